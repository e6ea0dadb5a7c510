#pragma once
// The scripted player's way from the title screen to the character screen: a new account, the
// login, a new character.

#include "E2EFixture.h"
#include "client/screens/AccountForm.h"
#include "client/screens/CharacterScreen.h"
#include "client/screens/CreationWindow.h"
#include "client/screens/LoginWindows.h"
#include "client/screens/TitleScreen.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_Window.h"

namespace e2e {

using TSteps = std::vector<TPlayer::TStep>;

/// What the screens before the game show, for a failure's message.
inline std::string DescribeScreen() {
    std::string text;
    if (const Tarn_NoticeWindow* n = TopNotice()) {
        text += "notice '" + n->CaptionLabel->Text + "':";
        for (int i = 0; i < n->LineCount; ++i) text += " " + n->TextLines[static_cast<size_t>(i)]->Text;
        text += "; ";
    }
    if (Shown(AccountForm.Form))
        for (const Tarn_Edit* e : AccountForm.Edits) text += "[" + e->Text + "]";
    if (Shown(CreationWindow.Window)) text += "name [" + CreationWindow.NameEdit->Text + "]";
    if (CharacterScreenShown()) text += "character screen with " + std::to_string(CharacterCount);
    if (GameScreenActive()) text += "game screen";
    return text;
}

struct TAccount {
    std::string Name = "annabel", Password = "secret42";
    std::string FullName = "ann bell", Location = "harbour", Email = "ann@example.org";
};

/// From the title screen through the account form and its accepted notice.
inline void CreateAccount(TPlayer& p, TSteps& steps, const TAccount& a) {
    steps.push_back({"the title's main menu", [] { return Shown(TitleScreen.MainMenu); },
                     [&p] { p.Click(ButtonOf(TitleScreen.MainMenu, 0)); }});
    steps.push_back({"the account form", [] { return Shown(AccountForm.Form); },
                     [&p, a] {
                         const std::string values[6] = {a.Name,     a.Password, a.Password,
                                                        a.FullName, a.Location, a.Email};
                         for (size_t i = 0; i < 6; ++i) p.Type(AccountForm.Edits[i], values[i]);
                         p.Click(ButtonOf(AccountForm.Form, 0));
                     }});
    steps.push_back({"the account accepted notice", [] { return NoticeShown("Account accepted"); },
                     [&p] { p.Click(TopNotice()->OkButton); }});
}

/// From the title screen through the login window to the character screen.
inline void LogIn(TPlayer& p, TSteps& steps, const TAccount& a) {
    steps.push_back({"the title's main menu", [] { return Shown(TitleScreen.MainMenu) && !TopNotice(); },
                     [&p] { p.Click(ButtonOf(TitleScreen.MainMenu, 1)); }});
    steps.push_back({"the login window", [] { return Shown(LoginWindows.StdLoginWindow); },
                     [&p, a] {
                         p.Type(LoginWindows.StdLoginAccountEdit, a.Name);
                         p.Type(LoginWindows.StdLoginPasswordEdit, a.Password);
                         p.Click(ButtonOf(LoginWindows.StdLoginWindow, 0));
                     }});
}

/// On the character screen: a new character (lower-case name) with the next hair style.
inline void CreateCharacter(TPlayer& p, TSteps& steps, const std::string& name) {
    steps.push_back({"the character screen before creating " + name,
                     [] { return CharacterScreenShown() && !TopNotice(); },
                     [&p] { p.Click(ButtonOf(CharacterScreen.Root, 0)); }});
    steps.push_back({"the creation window", [] { return Shown(CreationWindow.Window); },
                     [&p, name] {
                         p.Type(CreationWindow.NameEdit, name);
                         p.Click(ButtonOf(CreationWindow.Window, 1));  // the next hair style
                         p.Click(ButtonOf(CreationWindow.Window, 4));  // OK
                     }});
    steps.push_back({"the character accepted notice for " + name, [] { return NoticeShown("Character accepted"); },
                     [&p] { p.Click(TopNotice()->OkButton); }});
}

}  // namespace e2e

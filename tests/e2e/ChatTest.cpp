// Two players talking against the real tarnel-server, each client in its own process and game
// folder: local speech, a shout, whispers (one to a player who is not there), "#loc", the flood
// limit and the online list before and after one of them leaves by the exit button. The two
// scripts meet at marker files in the test's folder.

#include <filesystem>
#include <fstream>
#include <memory>

#include "E2eFixture.h"
#include "client/chat/ChatArea.h"
#include "client/chat/Tarn_ChatList.h"
#include "client/chat/Tarn_ChatTab.h"
#include "client/features/onlinelist/OnlineList.h"
#include "client/hud/GameScreenParts.h"
#include "client/player/CharacterState.h"
#include "client/screens/CharacterScreen.h"
#include "client/screens/TitleScreen.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "protocol/catalogue.h"

using namespace onlinelist;

namespace E2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Protocol::ServerType;
using Protocol::TypeByte;

constexpr const char* kFloodLine = "You are sending messages too fast; some were not sent.";
/// The server takes 5 texts in 3 seconds: one text's worth comes back every 600 ms.
constexpr auto kChatPause = std::chrono::milliseconds(700);
constexpr int kSpam = 8;

// ---- In the clients ------------------------------------------------------------------------------

std::vector<std::string> Lines(const Tarn_ChatList* list) {
    std::vector<std::string> lines;
    for (auto* n = list->Lines.FirstNode(); n; n = n->Next) lines.push_back(n->Item->Text);
    return lines;
}

bool Has(const Tarn_ChatList* list, const std::string& line) {
    for (const std::string& l : Lines(list))
        if (l == line) return true;
    return false;
}

int CountOf(const Tarn_ChatList* list, const std::string& line) {
    int n = 0;
    for (const std::string& l : Lines(list)) n += l == line;
    return n;
}

std::string Joined(const std::vector<std::string>& texts) {
    std::string joined;
    for (const std::string& t : texts) joined += (joined.empty() ? "" : "|") + t;
    return joined;
}

std::string OnlineNames() {
    std::vector<std::string> names;
    if (OnlineList)
        for (const auto& p : OnlineList->Players) names.push_back(p.Name);
    return Joined(names);
}

/// Menu button 6 (the online list) and the exit button, in the game screen's creation order.
Tarn_Button* OnlineButton() { return ButtonOf(GameScreenRoot, 6); }
Tarn_Button* ExitButton() { return ButtonOf(GameScreenRoot, 11); }
/// The exit button's question, or nullptr.
Tarn_PromptWindow* LeavePrompt() {
    for (int i = ControlList.Count() - 1; i >= 0; --i)
        if (auto* p = dynamic_cast<Tarn_PromptWindow*>(ControlList.Items(i))) return p;
    return nullptr;
}

class TMeeting {
public:
    explicit TMeeting(std::string folder) : Folder(std::move(folder)) {}
    void Arrive(const std::string& mark) const { std::ofstream(Folder + "/" + mark) << "1"; }
    bool Reached(const std::string& mark) const { return fs::exists(Folder + "/" + mark); }

private:
    std::string Folder;
};

/// The steps of a new player up to the game screen, with the server's greeting in "sys".
void IntoTheGame(TPlayer& p, TSteps& steps, TReport& report, const Platform::THeadlessPlatform& host,
                 const TAccount& account, const std::string& character) {
    NewAccount(p, steps, account);
    CreateCharacter(p, steps, character);
    EnterWithFirstSlot(p, steps, report, host);
    steps.push_back({"the greeting after arriving",
                     [] {
                         return GameScreenActive() && ChatArea.System &&
                                Has(ChatArea.System,
                                    "Tarnel  Welcome, " + CharacterState.Name + "! Type #usage for the commands.");
                     },
                     [] {}});
}

/// A step that sends text as the entry line's Enter does, at least kChatPause after the last.
void Send(TSteps& steps, const std::string& text, std::function<bool()> answered) {
    auto sentAt = std::make_shared<Clock::time_point>();
    steps.push_back({"time to send " + text, [] { return true; }, [sentAt] { *sentAt = Clock::now(); }});
    steps.push_back({"the pause before " + text, [sentAt] { return Clock::now() - *sentAt >= kChatPause; },
                     [text] { SubmitChatText(text); }});
    steps.push_back({"the answer to " + text, std::move(answered), [] {}});
}

TSteps Alpha(TPlayer& p, TReport& report, const Platform::THeadlessPlatform& host, const TMeeting& meet) {
    TSteps steps;
    IntoTheGame(p, steps, report, host, {"alphaacct", "secret42"}, "alpha");
    steps.push_back({"bravo in the game",
                     [meet] {
                         meet.Arrive("alpha-in");
                         return meet.Reached("bravo-in");
                     },
                     [&p] {
                         p.Type(ChatArea.Entry, "hello bravo");
                         p.Press(Platform::VK_RETURN);
                     }});
    steps.push_back({"the own line in loc", [] { return Has(ChatArea.Local, "Alpha  hello bravo"); }, [] {}});
    Send(steps, "~hello everyone", [] { return Has(ChatArea.Global, "Alpha  hello everyone"); });
    Send(steps, "!bravo psst", [] { return Has(ChatArea.Private[0], "Alpha  psst"); });
    Send(steps, "!Nobody hello",
         [] { return ChatArea.VisibleList() == ChatArea.System && Has(ChatArea.System, "Nobody couldn't be found"); });
    Send(steps, "#loc", [] {
        for (const std::string& line : Lines(ChatArea.System))
            if (line.rfind("Map ", 0) == 0) return true;
        return false;
    });
    steps.push_back({"the lines so far", [] { return true; },
                     [&p, &report] {
                         report["alpha_tab"] = ChatArea.WideTabs[0]->Visible ? ChatArea.WideTabs[0]->Text() : "";
                         report["alpha_sys"] = Joined(Lines(ChatArea.System));
                         p.Click(OnlineButton());
                     }});
    steps.push_back({"the online list", [] { return OnlineList != nullptr; },
                     [&report, meet] {
                         report["alpha_online"] = OnlineNames();
                         report["alpha_online_count"] = OnlinePanel.CountLabel->Text;
                         meet.Arrive("alpha-talked");
                     }});
    // A burst after a rest: five texts pass, the rest are dropped with one line.
    auto restFrom = std::make_shared<Clock::time_point>();
    steps.push_back({"bravo heard everything", [meet] { return meet.Reached("bravo-heard"); },
                     [restFrom] { *restFrom = Clock::now(); }});
    steps.push_back({"a rest of 3.5 s",
                     [restFrom] { return Clock::now() - *restFrom > std::chrono::milliseconds(3500); },
                     [&p] {
                         for (int i = 1; i <= kSpam; ++i) p.Then([i] { SubmitChatText("spam " + std::to_string(i)); });
                     }});
    auto floodAt = std::make_shared<Clock::time_point>();
    steps.push_back(
        {"the flood line", [] { return Has(ChatArea.System, kFloodLine); }, [floodAt] { *floodAt = Clock::now(); }});
    // Time for the burst's last texts to be refused too: still one line.
    steps.push_back({"the whole burst answered",
                     [floodAt] { return Clock::now() - *floodAt > std::chrono::milliseconds(300); },
                     [&p, &report] {
                         report["alpha_spam_echoed"] = std::to_string(CountOf(ChatArea.Local, "Alpha  spam 8"));
                         report["alpha_flood_lines"] = std::to_string(CountOf(ChatArea.System, kFloodLine));
                         p.Click(ExitButton());
                     }});
    steps.push_back({"the question before leaving", [] { return LeavePrompt() != nullptr; },
                     [&p] { p.Click(LeavePrompt()->YesButton); }});
    steps.push_back({"the title screen after the exit button",
                     [] { return !GameScreenActive() && Shown(TitleScreen.MainMenu); },
                     [&report, meet] {
                         report["alpha_notice"] = TopNotice() ? TopNotice()->CaptionLabel->Text : "";
                         report["alpha_chat_after_leaving"] = std::to_string(Lines(ChatArea.Local).size());
                         meet.Arrive("alpha-left");
                     }});
    return steps;
}

TSteps Bravo(TPlayer& p, TReport& report, const Platform::THeadlessPlatform& host, const TMeeting& meet) {
    TSteps steps;
    IntoTheGame(p, steps, report, host, {"bravoacct", "secret42"}, "bravo");
    steps.push_back({"alpha's shout and whisper",
                     [meet] {
                         meet.Arrive("bravo-in");
                         return meet.Reached("alpha-talked") && Has(ChatArea.Global, "Alpha  hello everyone") &&
                                ChatArea.Private[0] && Has(ChatArea.Private[0], "Alpha  psst");
                     },
                     [&report, meet] {
                         report["bravo_tab"] = ChatArea.WideTabs[0]->Visible ? ChatArea.WideTabs[0]->Text() : "";
                         report["bravo_tab_list"] = Joined(Lines(ChatArea.WideTabs[0]->List));
                         report["bravo_spoken_to"] = std::to_string(Seen(TypeByte(ServerType::ObjectSpeaks)));
                         meet.Arrive("bravo-heard");
                     }});
    auto leftAt = std::make_shared<Clock::time_point>();
    steps.push_back(
        {"alpha gone", [meet] { return meet.Reached("alpha-left"); }, [leftAt] { *leftAt = Clock::now(); }});
    // The server notices the closed connection within its next wake-up.
    steps.push_back({"a moment for the server",
                     [leftAt] { return Clock::now() - *leftAt > std::chrono::milliseconds(500); },
                     [&p] { p.Click(OnlineButton()); }});
    steps.push_back({"the online list", [] { return OnlineList != nullptr; },
                     [&report] {
                         report["bravo_online"] = OnlineNames();
                         report["bravo_online_count"] = OnlinePanel.CountLabel->Text;
                         report["bravo_spoken_to_at_end"] = std::to_string(Seen(TypeByte(ServerType::ObjectSpeaks)));
                     }});
    return steps;
}

// ---- The test ------------------------------------------------------------------------------------

class ChatEndToEnd : public E2eFixture {};

TEST_P(ChatEndToEnd, TwoPlayersTalkWhisperShoutAndSeeWhoIsOnline) {
    const TMeeting meet(Root);
    const auto [a, b] = PlayTogether(
        [meet](TPlayer& p, TReport& r, Platform::THeadlessPlatform& host) { return Alpha(p, r, host, meet); },
        [meet](TPlayer& p, TReport& r, Platform::THeadlessPlatform& host) { return Bravo(p, r, host, meet); }, "bravo");
    ASSERT_TRUE(Completed(a));
    ASSERT_TRUE(Completed(b));

    // Alpha: the whisper's tab keeps the name as typed; the missing player and "#loc" in "sys".
    EXPECT_EQ(a.at("alpha_tab"), "bravo");
    EXPECT_NE(a.at("alpha_sys").find("Nobody couldn't be found"), std::string::npos) << a.at("alpha_sys");
    EXPECT_NE(a.at("alpha_sys").find("|Map 1"), std::string::npos) << a.at("alpha_sys");
    EXPECT_EQ(a.at("alpha_online"), "Alpha|Bravo");
    EXPECT_EQ(a.at("alpha_online_count"), "   2");
    EXPECT_EQ(a.at("alpha_spam_echoed"), "1");
    EXPECT_EQ(a.at("alpha_flood_lines"), "1");
    EXPECT_EQ(a.at("alpha_notice"), "") << "the exit button is no lost connection";
    EXPECT_EQ(a.at("alpha_chat_after_leaving"), "0");

    // Bravo: the shout in "glb", the whisper in a tab named after its sender, the local line
    // (message 16) and five of the eight texts of the burst.
    EXPECT_EQ(b.at("bravo_tab"), "Alpha");
    EXPECT_EQ(b.at("bravo_tab_list"), "Alpha  psst");
    EXPECT_EQ(b.at("bravo_spoken_to"), "1");
    EXPECT_EQ(b.at("bravo_spoken_to_at_end"), "6");
    EXPECT_EQ(b.at("bravo_online"), "Bravo");
    EXPECT_EQ(b.at("bravo_online_count"), "   1");
}

E2E_ON_BOTH_ENGINES(ChatEndToEnd);

}  // namespace
}  // namespace E2e

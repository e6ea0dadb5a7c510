#pragma once
// The login screens against a scripted server over a real connection: the game's pictures, the
// client's modules registered as at start-up with the features the test composes (none unless it
// says), the screens built, and the real main-loop pass.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "client/net/TServerConnection.h"
#include "client/player/CharacterState.h"
#include "client/runtime/Events.h"
#include "client/runtime/Hooks.h"
#include "client/runtime/Settings.h"
#include "client/screens/AccountForm.h"
#include "client/screens/CharacterScreen.h"
#include "client/screens/CreationWindow.h"
#include "client/screens/LoginFlow.h"
#include "client/screens/LoginWindows.h"
#include "client/screens/PasswordWindow.h"
#include "client/screens/Screens.h"
#include "client/screens/TitleScreen.h"
#include "client/shell/Composition.h"
#include "client/shell/MainLoop.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_PlayerLabel.h"
#include "client/ui/Tarn_Window.h"
#include "support/ScriptedServer.h"
#include "support/UiFixture.h"

namespace screenstest {

using namespace Protocol;

class ScreensTest : public uitest::UiTest {
protected:
    uitest::TPictureSet Pictures() const override { return uitest::TPictureSet::Game; }
    /// The feature modules this test puts beside the rest of the client.
    virtual std::vector<const TClientModule*> Features() const { return {}; }
    /// The modules the test registers: the client's with the test's features.
    virtual std::vector<const TClientModule*> Composed() const { return ClientModulesWith(Features()); }
    void ResetClient() override { ResetComposition(Composed()); }

    void SetUp() override {
        UiTest::SetUp();
        RegisterComposition(Composed());
        SoftPad = 0;
        ServerHost = "127.0.0.1";
        ServerPort = Server.Port();
        PrepareMainLoop();
        RunStartupHooks(TStartupStep::MainMenu);
        RunStartupHooks(TStartupStep::Screens);
        SoundRequested.Subscribe([this](int n) { Sounds.push_back(n); });
        Server.On(TypeByte(ClientType::Hello),
                  [](TScriptedServer& s, const TScriptedServer::Message&) { s.Send(Server::Handshake{0x1234567}); });
    }

    void TearDown() override {
        ResetComposition(Composed());
        UiTest::TearDown();
    }

    /// One pass of the main loop, with the server pumped before and after.
    void Pass() {
        Server.Pump();
        MainLoopPass();
        Server.Pump();
    }
    /// A key pressed and released, dispatched by the next pass.
    static void PressKey(uint16_t key) {
        Input::Key(key, true);
        Input::Key(key, false);
    }
    /// Passes until done() holds (false after about two seconds).
    template <typename F>
    bool RunUntil(F done) {
        for (int i = 0; i < 2000; ++i) {
            if (done()) return true;
            Pass();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    /// A few passes with time for the loopback to deliver: for checking that nothing happens.
    void Settle() {
        for (int i = 0; i < 30; ++i) {
            Pass();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    /// Clicks the middle of a control through the mouse dispatch.
    void ClickOn(const Tarn_Control* control) {
        const int x = static_cast<int>(control->X()) + control->Width() / 2;
        const int y = static_cast<int>(control->Y()) + control->Height() / 2;
        Click(x, y);
        FlushMouse();
    }

    /// The newest open notice window, or null.
    Tarn_NoticeWindow* TopNotice() const {
        for (int i = ControlList.Count() - 1; i >= 0; --i)
            if (auto* n = dynamic_cast<Tarn_NoticeWindow*>(ControlList.Items(i))) return n;
        return nullptr;
    }
    static std::string NoticeText(const Tarn_NoticeWindow* n) {
        std::string text;
        for (int i = 0; i < n->LineCount; ++i) text += (i ? "\n" : "") + n->TextLines[static_cast<size_t>(i)]->Text;
        return text;
    }
    /// Closes the newest notice with its OK button.
    void CloseNotice() {
        if (Tarn_NoticeWindow* n = TopNotice()) ClickOn(n->OkButton);
    }

    /// Client message types the server has received, in order, hello excluded.
    std::vector<uint8_t> SentTypes() const {
        std::vector<uint8_t> types;
        for (const auto& m : Server.Received)
            if (m.Type != TypeByte(ClientType::Hello)) types.push_back(m.Type);
        return types;
    }
    size_t CountSent(ClientType type) const {
        size_t n = 0;
        for (const auto& m : Server.Received) n += m.Type == TypeByte(type);
        return n;
    }

    /// The last client message of M's type the server received, decoded (default when none).
    template <typename M>
    M LastSent() const {
        M decoded{};
        for (const auto& m : Server.Received) {
            if (m.Type != TypeByte(M::kType)) continue;
            TBitStream body;
            body.WriteBytes(m.Body.data(), static_cast<int64_t>(m.Body.size()));
            body.Seek(0);
            decoded = M{};
            decoded.Read(body);
        }
        return decoded;
    }

    /// Play, then the standard login window once the handshake came.
    void OpenLoginWindow() {
        PlayPressed();
        ASSERT_TRUE(RunUntil([] { return LoginWindows.StdLoginWindow->Visible != 0; }));
    }
    /// Logs in through the standard window; the server answers with characters.
    void LogInWith(const CharacterList& list) {
        Server.On(TypeByte(ClientType::Login), [list](TScriptedServer& s, const TScriptedServer::Message&) {
            Server::LoginAccepted accepted;
            accepted.List = list;
            s.Send(accepted);
        });
        OpenLoginWindow();
        LoginWindows.StdLoginAccountEdit->Text = "annabel";
        LoginWindows.StdLoginPasswordEdit->Text = "secret42";
        StdLoginPressed();
        ASSERT_TRUE(RunUntil([] { return CharacterScreenShown(); }));
    }

    static CharacterEntry Entry(const std::string& name, uint8_t level) {
        CharacterEntry e;
        e.Name = name;
        e.Level = level;
        e.Look.Female = true;
        e.Look.HairStyle = 3;
        e.Look.HairColour = 2;
        e.Look.Skin = 1;
        return e;
    }
    static CharacterList ListOf(std::initializer_list<CharacterEntry> entries) {
        CharacterList list;
        list.Characters = entries;
        return list;
    }

    TScriptedServer Server;
    std::vector<int> Sounds;
};

}  // namespace screenstest

#pragma once
// The game screen against the scripted server: logged in and entered with an enter-game message
// (on a map the client does not hold, so the world view stays black and only the interface
// shows).

#include "support/ScreensFixture.h"

#include "client/chat/ChatArea.h"
#include "client/chat/Tarn_ChatList.h"
#include "client/chat/Tarn_ChatTab.h"
#include "client/graphics/ScreenSurface.h"
#include "client/hud/GameScreenParts.h"
#include "client/ui/Tarn_PointBar.h"
#include "client/world/World.h"
#include "protocol/chat_messages.h"
#include "protocol/enter_game.h"

namespace screenstest {

class GameScreenTest : public ScreensTest {
protected:
    static Server::EnterGame Entering() {
        Server::EnterGame m;
        m.Name = "Annabel";
        m.Level = 12;
        m.HitPoints = 30;
        m.MaxHitPoints = 45;
        m.SecondPoints = 7;
        m.MaxSecondPoints = 20;
        m.MapNumber = 999;
        m.X = 40;
        m.Y = 41;
        m.CurrentNPCIDBits = 9;
        for (int i = 1; i <= 9; ++i) m.News.push_back({i == 2, "News line " + std::to_string(i)});
        m.News[0].Text = "Welcome to Tarnel! The market opens at noon.";
        return m;
    }

    /// Logs in and enters the game; the server answers the selection with message 12 and, unless
    /// told not to, "entered" (62) with the map's completion (46), which the client's arrival (18)
    /// answers.
    void EnterTheGame(const Server::EnterGame& message = Entering(), bool arrive = true) {
        if (!CharacterScreenShown()) LogInWith(ListOf({Entry(message.Name, message.Level)}));
        Server.On(TypeByte(ClientType::SelectCharacter),
                  [message](TScriptedServer& s, const TScriptedServer::Message&) { s.Send(message); });
        if (arrive)
            Server.On(TypeByte(ClientType::EnteredGame),
                      [](TScriptedServer& s, const TScriptedServer::Message&) { s.Send(Server::MapComplete{}); });
        else
            Server.On(TypeByte(ClientType::EnteredGame), [](TScriptedServer&, const TScriptedServer::Message&) {});
        const size_t entered = CountSent(ClientType::EnteredGame);
        const size_t arrived = CountSent(ClientType::ArrivedOnMap);
        SlotLoginPressed(0);
        ASSERT_TRUE(RunUntil([&] { return CountSent(ClientType::EnteredGame) == entered + 1; }));
        if (arrive) {
            ASSERT_TRUE(RunUntil([&] { return CountSent(ClientType::ArrivedOnMap) == arrived + 1; }));
        }
    }

    /// The server sends message and the client handles it.
    template <typename M>
    void Receive(const M& message) {
        Server.Send(message);
        Settle();
    }

    /// Client 9 texts the server received, in order.
    std::vector<std::string> ChatSent() const {
        std::vector<std::string> texts;
        for (const auto& m : Server.Received) {
            if (m.Type != TypeByte(ClientType::ChatText)) continue;
            TBitStream body;
            body.WriteBytes(m.Body.data(), static_cast<int64_t>(m.Body.size()));
            body.Seek(0);
            Client::ChatText text;
            text.Read(body);
            texts.push_back(text.Text);
        }
        return texts;
    }

    static std::vector<std::string> Texts(const Tarn_ChatList* list) {
        std::vector<std::string> texts;
        for (auto* n = list->Lines.FirstNode(); n; n = n->Next) texts.push_back(n->Item->Text);
        return texts;
    }

    void DrawFrame() {
        Screen->Clear();
        DrawAll();
    }
};

}  // namespace screenstest

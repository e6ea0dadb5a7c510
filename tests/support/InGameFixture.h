#pragma once
// The player in the game against a scripted server over a real connection: the street's map
// check and data, the enter-game message, the mini-map permission, a tint and the arrival; then
// the server speaks the world messages with the widths of its own mirror of the client's
// awareness list, and the client runs pass by pass on the headless clock.

#include <filesystem>
#include <fstream>
#include <type_traits>

#include "client/runtime/ProgramFolder.h"
#include "client/world/Tarn_MapCache.h"
#include "client/world/WorldRenderer.h"
#include "library/Crc32.h"
#include "protocol/screen_tint.h"
#include "protocol/world_messages.h"
#include "support/GameWorldFixture.h"
#include "support/ScreensFixture.h"
#include "support/TempFolder.h"
#include "support/WorldScenes.h"

namespace ingametest {

using namespace screenstest;
namespace ws = worldscene;

inline constexpr uint8_t kStreetNPCIdBits = 9;

class InGameTest : public ScreensTest {
protected:
    /// The middle of a tile's picture on screen, from the player's tile at (288, 176).
    static std::pair<int, int> TilePoint(int x, int y) {
        const int dx = x - MainChar->PrevPos.X, dy = y - MainChar->PrevPos.Y;
        return {288 + 32 * (dy - dx) + 32, 176 + 16 * (dx + dy) + 16};
    }
    /// Points at the tile until a drawn frame selects it, then clicks there.
    void ClickTile(int x, int y, uint16_t button) {
        const auto [mx, my] = TilePoint(x, y);
        Input::Mouse(Input::kMouseMove, mx, my, Input::kNoButton);
        RequestRedraw();
        ASSERT_TRUE(RunUntil([x, y] { return MapSelX == x && MapSelY == y; })) << x << "," << y;
        Input::Mouse(Input::kMouseDown, mx, my, button);
        Input::Mouse(Input::kMouseUp, mx, my, button);
        Settle();
    }

    void SetUp() override {
        ScreensTest::SetUp();
        ProgramFolder = Folder.Path();
        std::ofstream(Folder / "mapcache.dat").close();
        worldtest::UseMapPictures(true);
        RunStartupHooks(TStartupStep::World);
        RunStartupHooks(TStartupStep::MapCache);
        Street = ws::StreetMapBytes();
    }

    static Server::EnterGame EnterStreet() {
        Server::EnterGame m;
        m.Name = "Annabel";
        m.Level = 3;
        m.HitPoints = m.MaxHitPoints = 30;
        m.SecondPoints = m.MaxSecondPoints = 20;
        m.Look.Female = true;
        m.Look.Skin = 1;
        m.Look.HairStyle = 3;
        m.Look.HairColour = 2;
        m.Worn = {3, 2, 1, 5, 18};  // dressed, a windowed hat, a dagger, wings
        m.GuildMember = true;
        m.GuildName = "Wardens";
        m.RankName = "Scout";
        m.GuildTag = "WRD";
        m.MapNumber = ws::kStreetMapNumber;
        m.X = m.Y = ws::kCentre;
        m.Direction = 1;
        m.CurrentNPCIDBits = kStreetNPCIdBits;
        return m;
    }

    /// The server's side of entering: 44, then 45 when asked (26), 12, 113 and a tint; 46
    /// after the client's 62.
    void ServeEntry(const Server::EnterGame& enter, bool miniMap, Server::ScreenTint tint) {
        Server.On(TypeByte(ClientType::SelectCharacter),
                  [this, enter](TScriptedServer& s, const TScriptedServer::Message&) {
                      if (enter.MapNumber != ws::kStreetMapNumber) {
                          s.Send(enter);  // a map the client has never been told of
                          return;
                      }
                      s.Send(Server::MapCheck{ws::kStreetMapNumber, Crc32(Street.data(), Street.size()),
                                              static_cast<uint32_t>(Street.size())});
                  });
        Server.On(TypeByte(ClientType::MapAnswer),
                  [this, enter, miniMap, tint](TScriptedServer& s, const TScriptedServer::Message& m) {
                      Client::MapAnswer answer;
                      TBitStream body;
                      body.WriteBytes(m.Body.data(), static_cast<int64_t>(m.Body.size()));
                      body.Seek(0);
                      answer.Read(body);
                      if (!answer.Current) s.Send(Server::MapData{ws::kStreetMapNumber, Street, false});
                      s.Send(enter);
                      s.Send(Server::MiniMapPermission{miniMap ? 1u : 0u});
                      s.Send(tint);
                  });
        Server.On(TypeByte(ClientType::EnteredGame),
                  [](TScriptedServer& s, const TScriptedServer::Message&) { s.Send(Server::MapComplete{}); });
    }

    void Enter(const Server::EnterGame& enter, bool miniMap, Server::ScreenTint tint) {
        ServeEntry(enter, miniMap, tint);
        LogInWith(ListOf({Entry("Annabel", 3)}));
        SlotLoginPressed(0);
        ASSERT_TRUE(RunUntil([this] { return CountSent(ClientType::ArrivedOnMap) == 1; }));
    }

    /// In the street, standing at its centre facing 1, nothing else in view.
    void EnterPlaying() {
        Enter(EnterStreet(), false, {});
        Server.Received.clear();
    }

    /// A frame as a pass draws it: the tile under the mouse first, then the world.
    void DrawFrame() {
        UpdateMouseTile();
        Screen->Clear();
        DrawGameWorld();
    }

    /// The widths the server writes with: its mirror of the client's list, the street's size.
    Protocol::WorldWidths Widths() const { return {MirrorLength, ws::kStreetSize, ws::kStreetSize, MirrorNPCIdBits}; }

    /// A world message as the server sends it; 14 and 15 change the mirror's length after it.
    template <typename M>
    void SendWorld(const M& message) {
        Server.Send(message, Widths());
        if constexpr (std::is_same_v<M, Server::ObjectEntersView>) ++MirrorLength;
        if constexpr (std::is_same_v<M, Server::ObjectDisappears>) --MirrorLength;
    }

    /// Sends and runs passes until the client has handled everything sent (the list's length
    /// agrees with the mirror and the loopback had time to deliver).
    template <typename... M>
    void Receive(const M&... messages) {
        (SendWorld(messages), ...);
        Settle();
    }

    /// Client messages of M's type the server received since the last clear, decoded.
    template <typename M, typename... Context>
    std::vector<M> AllSent(const Context&... context) const {
        std::vector<M> all;
        for (const auto& m : Server.Received) {
            if (m.Type != TypeByte(M::kType)) continue;
            TBitStream body;
            body.WriteBytes(m.Body.data(), static_cast<int64_t>(m.Body.size()));
            body.Seek(0);
            M decoded{};
            decoded.Read(body, context...);
            all.push_back(decoded);
        }
        return all;
    }

    /// The headless clock moved on (doors, the tile use's throttle, spell cooldowns).
    void AdvanceClock(uint32_t ms) { Host.AdvanceClock(ms); }

    TTempFolder Folder{"in-game"};
    std::vector<uint8_t> Street;
    uint32_t MirrorLength = 0;
    uint8_t MirrorNPCIdBits = kStreetNPCIdBits;
};

}  // namespace ingametest

// The game's windows over the map, with every feature composed: a press on a window's row is the
// window's. The tile under it (an item, an NPC and another player on it, a board) neither picks
// up, opens the board, talks nor opens the player menu, whichever button; with the window closed
// the same presses reach the tile. While the window is open the arrow keys do not walk.

#include <functional>
#include <set>
#include <utility>

#include "client/app/Modules.h"
#include "client/features/chests/Tarn_ContainerWindow.h"
#include "client/features/market/Market.h"
#include "client/features/playermenu/Tarn_PlayerMenu.h"
#include "client/features/trade/Tarn_TradeWindow.h"
#include "client/hud/GameWindows.h"
#include "client/ui/Tarn_NPC_InteractionWindow.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "platform/platform.h"
#include "protocol/mail_messages.h"
#include "protocol/market_messages.h"
#include "protocol/shop_messages.h"
#include "protocol/storage_messages.h"
#include "protocol/trade_messages.h"
#include "support/InGameFixture.h"

using namespace ingametest;
using chests::Tarn_ChestWindow;
using chests::Tarn_ContainerWindow;
using playermenu::PlayerMenu;
using trade::Tarn_TradeWindow;
using trade::TradeWindow;

namespace {

using Point = std::pair<int, int>;

/// One kind of window: how the server opens it and a point on one of its rows.
struct TWindowCase {
    const char* Name;
    std::function<void(TScriptedServer&)> Open;
    std::function<Point()> Row;
};

Server::NPCWindowOpens NPCWindow(Server::NPCWindowKind kind, const char* name) {
    Server::NPCWindowOpens m;
    m.Kind = kind;
    m.NPCReference = 77;
    m.Name = name;
    m.Selling = {{1, 10}, {2, 25}};
    return m;
}

/// The middle of the NPC window's first entry.
Point FirstEntry() {
    const Tarn_Interaction_MenuPoint* p = NPC_InteractionWindow->Points->Items(0);
    return {static_cast<int>(p->X()) + 100, static_cast<int>(p->Y()) + 10};
}

/// The modal windows cover the view's middle; this point is off the player's own tile.
Point ViewMiddle() { return {380, 220}; }

const TWindowCase kWindows[] = {
    {"shop", [](TScriptedServer& s) { s.Send(NPCWindow(Server::NPCWindowKind::Shop, "General Store")); }, FirstEntry},
    {"guild master", [](TScriptedServer& s) { s.Send(NPCWindow(Server::NPCWindowKind::GuildMaster, "Guild master")); },
     FirstEntry},
    {"barber", [](TScriptedServer& s) { s.Send(NPCWindow(Server::NPCWindowKind::Barber, "Barber")); }, FirstEntry},
    {"locker",
     [](TScriptedServer& s) {
         s.Send(Server::LockerOpened{40, {{1, 3}, {2, 1}}});
     },
     FirstEntry},
    {"chest",
     [](TScriptedServer& s) {
         s.Send(Server::ChestContents{1, {{1, 3}, {2, 1}}});
     },
     [] {
         const Tarn_Window* f = Tarn_ChestWindow->Frame;
         return Point{static_cast<int>(f->X()) + Tarn_ContainerWindow::kRowsX + 100,
                      static_cast<int>(f->Y()) + Tarn_ContainerWindow::kRowsY + 10};
     }},
    {"trade",
     [](TScriptedServer& s) {
         s.Send(Server::TradeRequestOrStart{Server::TradeOpening::Start, "Bruno"});
     },
     [] {
         return Point{static_cast<int>(TradeWindow->X()) + Tarn_TradeWindow::kOwnX + 100,
                      static_cast<int>(TradeWindow->Y()) + Tarn_TradeWindow::kFirstRowY + 10};
     }},
    {"mailbox",
     [](TScriptedServer& s) {
         s.Send(Server::MailboxContents{1, {{"Mara", "Hello", 60, 0}}});
     },
     ViewMiddle},
    {"board",
     [](TScriptedServer& s) {
         s.Send(Server::TownBoardContents{"Notices", 1, 1, {{"Mara", "Hello"}}});
     },
     ViewMiddle},
    {"market",
     [](TScriptedServer& s) {
         s.Send(Server::Market{Server::MarketUpdate::Open, {}, 0});
         s.Send(Server::Market{Server::MarketUpdate::Items, {{1, 3}}, 0});
     },
     ViewMiddle},
};

class WindowsOverTheMap : public InGameTest {
protected:
    std::vector<const TClientModule*> Composed() const override {
        return {ClientModules().begin(), ClientModules().end()};
    }

    void SetUp() override {
        InGameTest::SetUp();
        EnterPlaying();
        if (HasFatalFailure()) return;
        Settle();
    }

    void OpenWindow(const TWindowCase& window) {
        window.Open(Server);
        ASSERT_TRUE(RunUntil([] { return OpenGameWindowCount() > 0; })) << window.Name;
        Settle();
    }

    /// The tile under the point, once a drawn frame selected it.
    Point TileUnder(Point at) {
        MapSelX = MapSelY = -1;
        Input::Mouse(Input::kMouseMove, at.first, at.second, Input::kNoButton);
        RequestRedraw();
        EXPECT_TRUE(RunUntil([] { return MapSelX >= 0 && MapSelY >= 0; }));
        return {MapSelX, MapSelY};
    }

    /// An item, an NPC and Mara on the tile (once per tile); a board there only for a left press:
    /// its box, modal, would keep the player menu of a right press shut.
    void Crowd(Point tile, bool board) {
        Tarn_Map_Tile& t = *CurrentMap->Tile(tile.first, tile.second);
        t.Warp = board ? 1 : 0;
        t.Text = std::make_unique<std::string>("Closed for repairs");
        if (!Crowded.insert(tile).second) return;
        const int dx = tile.first - ws::kCentre, dy = tile.second - ws::kCentre;
        Receive(ws::ItemAt(1, 1, dx, dy), ws::NPCAt(20, dx, dy, 3),
                ws::CharacterAt("Mara", nullptr, true, dx, dy, 3, {}));
    }

    void Press(Point at, uint16_t button) {
        Input::Mouse(Input::kMouseDown, at.first, at.second, button);
        Input::Mouse(Input::kMouseUp, at.first, at.second, button);
        Settle();
    }

    static Tarn_LargeMessageBox* BoardBox() {
        for (int i = 0; i < ControlList.Count(); ++i)
            if (auto* box = dynamic_cast<Tarn_LargeMessageBox*>(ControlList.Items(i))) return box;
        return nullptr;
    }

    /// Which of the tile's actions a press did.
    struct TReached {
        bool PickUp, Board, Talk, Menu;
        bool operator==(const TReached&) const = default;
    };
    TReached Reached() const {
        return {CountSent(ClientType::PickUp) > 0, BoardBox() != nullptr, CountSent(ClientType::TalkToNPC) > 0,
                PlayerMenu != nullptr};
    }

    std::set<Point> Crowded;
};

}  // namespace

TEST_F(WindowsOverTheMap, APressOnAWindowRowStaysOffTheTileBeneath) {
    struct TButton {
        uint16_t Button;
        TReached WithoutWindow;
    };
    const TButton kButtons[] = {
        {Input::kLeftButton, {true, true, false, false}},
        {Input::kOtherButton, {true, false, true, true}},
    };
    for (const TWindowCase& window : kWindows) {
        for (const TButton& b : kButtons) {
            SCOPED_TRACE(std::string(window.Name) + (b.Button == Input::kLeftButton ? ", left" : ", right"));
            OpenWindow(window);
            if (HasFatalFailure()) return;
            const Point row = window.Row();
            const Point tile = TileUnder(row);
            ASSERT_NE(tile, Point(ws::kCentre, ws::kCentre)) << "the player's own tile opens no menu";
            ASSERT_TRUE(GameWindowCovers(row.first, row.second)) << "the point lies on the window";
            Crowd(tile, b.Button == Input::kLeftButton);
            Server.Received.clear();
            Press(row, b.Button);
            EXPECT_EQ(Reached(), (TReached{false, false, false, false}));
            Input::Key(Platform::VK_DOWN, true);
            Pass();
            Input::Key(Platform::VK_DOWN, false);
            Pass();
            EXPECT_EQ(CountSent(ClientType::WalkOrTurn), 0u) << "the window holds the input: no turn, no step";

            CloseGameWindows();
            Settle();
            Server.Received.clear();
            ASSERT_EQ(TileUnder(row), tile);
            Press(row, b.Button);
            EXPECT_EQ(Reached(), b.WithoutWindow) << "without the window the press reaches the tile";
            delete BoardBox();
            CloseGameWindows();
            Settle();
        }
    }
}

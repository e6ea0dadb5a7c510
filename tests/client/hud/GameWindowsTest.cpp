// The game screen's registry of windows, with stand-in windows: what each is (holds the input,
// blocks Tab, closes on a lost connection, takes dropped items) and how leaving closes them; and
// the builder steps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/hud/GameScreenParts.h"
#include "client/hud/GameWindows.h"
#include "client/hud/Hud.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_ModalHandler.h"
#include "support/UiFixture.h"

using namespace uitest;

namespace {

class GameWindowsTest : public UiTest {
protected:
    void ResetClient() override {
        ResetModules({&RuntimeModule, &InputModule, &GraphicsModule, &NetModule, &InterfaceModule, &HudModule});
    }
};

// The third argument to JoinGameWindows is the close callback, and each callback here deletes its
// own window; a window joined without one is deleted by the registry when the game is left.
TEST_F(GameWindowsTest, LeavingClosesEveryMemberStillOpenNewestFirst) {
    std::vector<std::string> closed;
    auto* paperdoll = new Tarn_BlankLabel();
    auto* trade = new Tarn_BlankLabel();
    auto* menu = new Tarn_BlankLabel();
    JoinGameWindows(paperdoll, {}, [&] {
        closed.push_back("paperdoll");
        delete paperdoll;
    });
    JoinGameWindows(trade);  // deleted by the registry
    JoinGameWindows(menu, {}, [&] {
        closed.push_back("menu");
        delete menu;
    });
    // The first trade window is deleted before leaving, and the registry must drop it rather than
    // close it a second time.
    delete trade;  // closed by the player meanwhile
    trade = new Tarn_BlankLabel();
    JoinGameWindows(trade);
    // The deleted trade window no longer counts, so three members remain: paperdoll, menu and the
    // second trade window.
    EXPECT_EQ(OpenGameWindowCount(), 3);
    CloseGameWindows();
    // Only the windows with a callback record a name, and they close newest first: the menu,
    // joined after the paperdoll, closes before it.
    EXPECT_EQ(closed, (std::vector<std::string>{"menu", "paperdoll"}));
    EXPECT_EQ(OpenGameWindowCount(), 0);
    // No controls are left, which shows that the second trade window, which had no callback, was
    // deleted as well.
    EXPECT_EQ(ControlList.Count(), 0);
}

// Wait returns a handler that becomes ModalControl as soon as it is made; joining it ties its life
// to the game screen.
TEST_F(GameWindowsTest, AWaitingHandlerOfTheGameEndsWithIt) {
    Tarn_ModalHandler* handler = Wait({});
    JoinGameWindows(handler);
    EXPECT_EQ(ModalControl, handler);
    // Leaving the game deletes the handler, and that must clear both the modal and the focused
    // control instead of leaving them pointing at freed memory.
    CloseGameWindows();
    EXPECT_EQ(ModalControl, nullptr);
    EXPECT_EQ(FocusedControl, nullptr);
}

TEST_F(GameWindowsTest, BuildersRunAtTheirStepInRegistrationOrder) {
    std::vector<std::string> log;
    // Two builders share the PartyPanel step with a Hotkeys builder between them; running one step
    // must skip the other step's builders and keep the order they were registered in.
    RegisterGameScreenBuilder(TGameScreenStep::PartyPanel, [&](Tarn_Control*) { log.push_back("party a"); });
    RegisterGameScreenBuilder(TGameScreenStep::Hotkeys, [&](Tarn_Control*) { log.push_back("hotkeys"); });
    RegisterGameScreenBuilder(TGameScreenStep::PartyPanel,
                              [&](Tarn_Control* parent) { log.push_back(parent ? "party b" : "no parent"); });
    Tarn_BlankLabel panel;
    RunGameScreenBuilders(TGameScreenStep::PartyPanel, &panel);
    // "party b" rather than "no parent" shows the panel passed to RunGameScreenBuilders reaches
    // each builder.
    EXPECT_EQ(log, (std::vector<std::string>{"party a", "party b"}));
}

TEST_F(GameWindowsTest, WhatTheOpenWindowsAreAnswersForAllOfThem) {
    // holds  blocks Tab  keeps the map   → input free, Tab blocked, map blocked
    struct Case {
        TGameWindowKind Kind;
        bool InputFree, TabBlocked, MapBlocked;
    };
    // Each kind sets a single flag, so each row checks that a flag changes only its own question;
    // the default kind leaves input free and blocks nothing.
    TGameWindowKind holds, tab, map;
    holds.HoldsInput = true;
    tab.BlocksTab = true;
    map.BlocksMapDrop = true;
    const Case kCases[] = {
        {{}, true, false, false},
        {holds, false, false, false},
        {tab, true, true, false},
        {map, true, false, true},
    };
    for (const Case& c : kCases) {
        auto* plain = new Tarn_BlankLabel();
        auto* window = new Tarn_BlankLabel();
        // A plain member beside the tested one shows that a window with the default kind never
        // changes the answers.
        JoinGameWindows(plain);
        JoinGameWindows(window, c.Kind);
        EXPECT_EQ(InputIsFree(), c.InputFree);
        EXPECT_EQ(GameWindowBlocksTab(), c.TabBlocked);
        EXPECT_EQ(GameWindowBlocksMapDrop(), c.MapBlocked);
        // The answers return to their defaults before CloseGameWindows runs, so the registry
        // forgets a member the moment it is deleted.
        delete window;  // closed by the player: it answers no more
        EXPECT_TRUE(InputIsFree());
        EXPECT_FALSE(GameWindowBlocksTab());
        EXPECT_FALSE(GameWindowBlocksMapDrop());
        // Closing here deletes the plain label, so the next case starts with an empty registry.
        CloseGameWindows();
    }
}

TEST_F(GameWindowsTest, AModalControlOrAnItemOnThePointerOwnTheInput) {
    EXPECT_TRUE(InputIsFree());
    // An item on the pointer owns the input just as a modal control does; InputIsFree is the
    // reverse of InputOwned in every step here.
    SetItemOnPointer(true);
    EXPECT_TRUE(InputOwned());
    EXPECT_FALSE(InputIsFree());
    SetItemOnPointer(false);
    Tarn_ModalHandler* handler = Wait({});
    EXPECT_TRUE(InputOwned());
    // Deleting the waiting handler is enough to give the input back.
    delete handler;
    EXPECT_TRUE(InputIsFree());
}

TEST_F(GameWindowsTest, DropTargetsComeInTheOrderTheirWindowsJoined) {
    std::vector<std::string> taken;
    // Each kind's target accepts any item and records the window's name with the item and amount
    // passed to Take.
    auto target = [&taken](const char* name) {
        TGameWindowKind kind;
        kind.Drop = TDropTarget{
            [](int, int) { return true; }, nullptr,
            [&taken, name](int item, int amount) {
                taken.push_back(std::string(name) + " " + std::to_string(item) + " x" + std::to_string(amount));
            },
            true, "trade"};
        return kind;
    };
    auto* trade = new Tarn_BlankLabel();
    auto* locker = new Tarn_BlankLabel();
    JoinGameWindows(trade, target("trade"));
    // A window joined with the default kind adds no drop target, so only two come back.
    JoinGameWindows(new Tarn_BlankLabel());  // no target
    JoinGameWindows(locker, target("locker"));
    std::vector<TDropTarget> targets = OpenDropTargets();
    ASSERT_EQ(targets.size(), 2u);
    targets[0].Take(7, 2);
    targets[1].Take(8, 1);
    EXPECT_EQ(taken, (std::vector<std::string>{"trade 7 x2", "locker 8 x1"}));
    // Deleting the trade window removes its target from the next call, leaving the locker as the
    // only one.
    delete trade;
    targets = OpenDropTargets();
    ASSERT_EQ(targets.size(), 1u);
    targets[0].Take(9, 3);
    EXPECT_EQ(taken.back(), "locker 9 x3");
    CloseGameWindows();
}

TEST_F(GameWindowsTest, ALostConnectionClosesOnlyTheWindowsThatAskNewestFirst) {
    std::vector<std::string> closed;
    TGameWindowKind asks;
    asks.ClosesOnLostConnection = true;
    auto* trade = new Tarn_BlankLabel();
    auto* paperdoll = new Tarn_BlankLabel();
    auto* npc = new Tarn_BlankLabel();
    // Only the trade and NPC windows set ClosesOnLostConnection; the paperdoll must stay open.
    JoinGameWindows(trade, asks, [&] {
        closed.push_back("trade");
        delete trade;
    });
    JoinGameWindows(paperdoll);
    JoinGameWindows(npc, asks, [&] {
        closed.push_back("npc");
        delete npc;
    });
    CloseGameWindowsOnLostConnection();
    EXPECT_EQ(closed, (std::vector<std::string>{"npc", "trade"}));
    // The paperdoll is still registered after the lost connection, and it is closed here by the
    // ordinary leave.
    EXPECT_EQ(OpenGameWindowCount(), 1);
    CloseGameWindows();
    EXPECT_EQ(ControlList.Count(), 0);
}

}  // namespace

TEST_F(GameWindowsTest, APressIsAWindowsWhereItOrAShownPartOfItLies) {
    // A window at (100, 100) 50 × 40 with a part at (160, 100) 20 × 20, joined or not, shown or not.
    struct Case {
        const char* Name;
        bool Joined, WindowShown, PartShown;
        int X, Y;
        bool Covered;
    };
    const Case kCases[] = {
        {"on the window", true, true, true, 120, 120, true},
        {"on its last pixel", true, true, true, 149, 139, true},
        {"just beside it", true, true, true, 150, 139, false},
        {"on its part", true, true, true, 170, 110, true},
        {"on a hidden part", true, true, false, 170, 110, false},
        {"on a hidden window's part", true, false, true, 170, 110, false},
        {"on a hidden window", true, false, true, 120, 120, false},
        {"on a window outside the registry", false, true, true, 120, 120, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        auto* window = new Tarn_BlankLabel();
        auto* part = new Tarn_BlankLabel();
        window->MoveTo(100, 100);
        // The window spans x 100 to 149 and y 100 to 139, so (149, 139) is its last pixel and
        // (150, 139) lies beside it.
        window->Sprite->Width = 50;
        window->Sprite->Height = 40;
        part->MoveTo(160, 100);
        part->Sprite->Width = part->Sprite->Height = 20;
        // The part lies outside its parent's rectangle yet still counts, but only while both it
        // and the window are visible.
        part->SetParent(window);
        window->Visible = c.WindowShown;
        part->Visible = c.PartShown;
        if (c.Joined) JoinGameWindows(window);
        EXPECT_EQ(GameWindowCovers(c.X, c.Y), c.Covered);
        delete part;
        delete window;
        // Once deleted, the window must stop answering even though CloseGameWindows has not run
        // yet.
        EXPECT_FALSE(GameWindowCovers(c.X, c.Y)) << "a closed window covers nothing";
        CloseGameWindows();
    }
}

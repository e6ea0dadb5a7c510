/*
 * Checks the main loop pass by pass on the headless clock, where a pass is due every 25 ms and
 * sleeps when it is early. It covers when passes draw, how late passes catch up without drawing or
 * sleeping while a full pass still comes each second, quitting, the 32-bit tick wrap, redraw
 * requests, the order of a pass's steps, Alt+Enter full-screen switching, key repeat, animation
 * counters, preparation and the steps kept for the game screen. The loop's steps are replaced
 * through LoopHooks and the ClockTicked and ReportDue events, so a test records when and in what
 * order each runs. PrepareMainLoop, reached through Start, runs before the first pass.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "client/runtime/Events.h"
#include "support/HeadlessApp.h"

namespace {

// Drives the loop pass by pass on the headless clock. Draws are observed through the Present hook.
class MainLoop : public HeadlessApp {
protected:
    // Each draw is recorded by the LoopTick it happened in, so tests can compare draws against
    // lists of expected ticks.
    void SetUp() override {
        HeadlessApp::SetUp();
        LoopHooks.Present = [this] { Draws.push_back(LoopTick); };
    }

    // The clock is set before PrepareMainLoop, so the loop counts from this tick; hooks needed
    // during preparation must be in place before calling it.
    void Start(uint32_t tick = 50000) {
        Host.SetTick(tick);
        PrepareMainLoop();
    }

    // One result per pass, in order, so index n-1 is pass n.
    std::vector<TPassResult> Run(int passes) {
        std::vector<TPassResult> results;
        for (int i = 0; i < passes; ++i) results.push_back(MainLoopPass());
        return results;
    }

    std::vector<int32_t> Draws;
};

// Nothing costs time here, so each of the 100 passes sleeps once for its whole 25 ms (2500 ms in
// all), and draws land on ticks 5, 10, ... 100.
TEST_F(MainLoop, OnTimePassesSleepTheRestOfTheirPeriodAndDrawEveryFifth) {
    Start();
    const auto results = Run(100);
    for (TPassResult r : results) ASSERT_EQ(r, TPassResult::Full);
    EXPECT_EQ(Host.GetTickCount(), 50000u + 100 * 25);
    EXPECT_EQ(Host.SleepCalls, 100u);
    std::vector<int32_t> expected;
    for (int tick = 5; tick <= 100; tick += 5) expected.push_back(tick);
    EXPECT_EQ(Draws, expected);
}

TEST_F(MainLoop, SlowPassIsFollowedByCatchUpPassesWithoutDrawingOrSleeping) {
    Start(1000);
    // Pass 10 takes 200 ms, eight periods; the slow pass itself already reports CatchUp and skips
    // its draw.
    LoopHooks.UpdateAll = [this] {
        if (LoopTick == 10) Host.AdvanceClock(200);
    };
    // The tile under the mouse is still worked out: the next pass's clicks need it.
    LoopHooks.GameScreenShown = [] { return true; };
    int mouseTile = 0;
    LoopHooks.UpdateMouseTile = [&mouseTile] { ++mouseTile; };
    const auto results = Run(20);
    // Pass 10 ends at 1425 but was due at 1250: passes 10..16 (due 1250..1400) catch up, pass 17
    // (due 1425) is on time again.
    for (int pass = 1; pass <= 20; ++pass) {
        const bool behind = pass >= 10 && pass <= 16;
        EXPECT_EQ(results[pass - 1], behind ? TPassResult::CatchUp : TPassResult::Full) << pass;
    }
    EXPECT_EQ(Draws, (std::vector<int32_t>{5, 20}));  // 10 and 15 fell in the catch-up
    EXPECT_EQ(mouseTile, 20);
    EXPECT_EQ(Host.GetTickCount(), 1000u + 20 * 25);
    // Catch-up passes do not sleep, so the sleep total is the 500 ms of 20 periods minus the 200
    // ms the slow pass took, which is 300 ms.
    EXPECT_EQ(Host.SleptMilliseconds, 20u * 25 - 200);
}

// At 100 ms a pass, four periods each, the 60 passes take 6 s. So at least five full passes show
// up, each exactly 1000 ms after the previous one, and no pass ever sleeps.
TEST_F(MainLoop, AFullPassAtLeastEverySecondWhileBehind) {
    Start(1000);
    // Every pass costs 100 ms: the loop can never catch up.
    LoopHooks.UpdateAll = [this] { Host.AdvanceClock(100); };
    std::vector<uint32_t> fullPassTimes;
    for (int i = 0; i < 60; ++i) {
        if (MainLoopPass() == TPassResult::Full) fullPassTimes.push_back(Host.GetTickCount());
    }
    ASSERT_GE(fullPassTimes.size(), 5u);
    for (size_t i = 1; i < fullPassTimes.size(); ++i) EXPECT_EQ(fullPassTimes[i] - fullPassTimes[i - 1], 1000u);
    EXPECT_EQ(Host.SleepCalls, 0u);
    // Those full passes draw when due, so the window still updates about once a second.
    EXPECT_FALSE(Draws.empty());
}

// The close reaches QuitRequested through the message processing of a catch-up pass, and the Quit
// result must follow within 1000 ms, at the next full pass. The LoopTick bound stops the loop if
// Quit never comes.
TEST_F(MainLoop, QuitIsSeenAtTheNextFullPassEvenWhenBehind) {
    Start(1000);
    LoopHooks.UpdateAll = [this] {
        Host.AdvanceClock(100);
        if (LoopTick == 3) Host.PostClose();  // delivered by pass 3's catch-up message processing
    };
    TPassResult r;
    uint32_t closedAt = 0;
    do {
        r = MainLoopPass();
        if (QuitRequested && closedAt == 0) closedAt = Host.GetTickCount();
    } while (r != TPassResult::Quit && LoopTick < 1000);
    ASSERT_EQ(r, TPassResult::Quit);
    EXPECT_LE(Host.GetTickCount() - closedAt, 1000u);
}

// Starting 300 ms before the 32-bit tick wraps, the 40 passes cross the wrap. All of them are full
// and sleep their 25 ms, and the clock ends at 699 after wrapping.
TEST_F(MainLoop, TickWrapDoesNotStallTheLoop) {
    Start(0xFFFFFFFFu - 300);
    const auto results = Run(40);
    for (TPassResult r : results) ASSERT_EQ(r, TPassResult::Full);
    EXPECT_EQ(Host.SleptMilliseconds, 40u * 25);
    EXPECT_EQ(Host.GetTickCount(), static_cast<uint32_t>(0xFFFFFFFFu - 300 + 1000));
    // A pass delayed across the wrap still catches up.
    LoopHooks.UpdateAll = [this] {
        if (LoopTick == 45) Host.AdvanceClock(100);
    };
    const auto later = Run(10);
    EXPECT_EQ(later[4], TPassResult::CatchUp);
    EXPECT_EQ(later[9], TPassResult::Full);
}

// A redraw request adds a draw in its own pass, 3, to the regular draws at 5 and 10; an inactive
// window draws only when RedrawWhenInactive is set.
TEST_F(MainLoop, RedrawRequestsAndInactiveWindow) {
    struct Case {
        const char* name;
        bool active;
        uint8_t redrawWhenInactive;
        std::vector<int32_t> draws;  // over passes 1..10, with a redraw requested in pass 3
    } cases[] = {
        {"active", true, 0, {3, 5, 10}},
        {"inactive, keep drawing", false, 1, {3, 5, 10}},
        {"inactive, no drawing", false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loop state is reset for each row so the ticks start again from pass 1.
        ResetMainLoop();
        Draws.clear();
        Host.SetActive(c.active);
        RedrawWhenInactive = c.redrawWhenInactive;
        LoopHooks.UpdateAll = [] {
            if (LoopTick == 3) RequestRedraw();
        };
        Start();
        Run(10);
        EXPECT_EQ(Draws, c.draws);
    }
}

// Four warm-up passes run first and their steps are dropped. The fifth pass then has a key, a
// mouse move and two received messages waiting, and it is a pass that updates the world and draws.
TEST_F(MainLoop, PassRunsItsStepsInOrder) {
    std::vector<std::string> steps;
    // Builds a hook that records one step name.
    auto note = [&steps](const char* name) { return [&steps, name] { steps.push_back(name); }; };
    LoopHooks.DispatchKeys = [&steps](const Input::TKeyEvent&) { steps.push_back("keys"); };
    LoopHooks.DispatchMouse = note("mouse");
    LoopHooks.Receive = note("receive");
    LoopHooks.DispatchMessages = note("dispatch");
    std::vector<int> received;
    // Read while the handlers run, so the message added by handler 1 is counted and handled in the
    // same pass.
    LoopHooks.ReceivedCount = [&received] { return received.size(); };
    LoopHooks.HandleReceived = [&](size_t i) {
        steps.push_back("handle " + std::to_string(received[i]));
        // A handler that closes the connection queues one more message: handled in this pass.
        if (received[i] == 1) received.push_back(99);
    };
    LoopHooks.ClearReceived = [&] {
        steps.push_back("clear");
        received.clear();
    };
    LoopHooks.UpdateAll = note("updateall");
    LoopHooks.GameScreenShown = [] { return true; };
    // The clock text is checked only for shape: eight characters, with colons at positions 2 and
    // 5.
    ClockTicked.Subscribe([&steps](const std::string& text) {
        EXPECT_EQ(text.size(), 8u);
        EXPECT_EQ(text[2], ':');
        EXPECT_EQ(text[5], ':');
        steps.push_back("clock");
    });
    LoopHooks.UpdateWorldObjects = note("world");
    LoopHooks.Flush = note("flush");
    LoopHooks.UpdateMouseTile = note("mousetile");
    LoopHooks.ClearSurface = note("clearsurface");
    LoopHooks.DrawGameWorld = note("drawworld");
    LoopHooks.DrawAll = note("drawall");
    LoopHooks.Present = note("present");
    Host.OnProcessMessages = note("messages");
    Start();
    Run(4);
    steps.clear();
    received = {1, 2};
    // Posting and processing a key outside the loop queues it for pass 5. Steps are cleared
    // afterwards, because this processing also ran the messages hook.
    Host.PostKeyDown('A');
    Host.ProcessMessages();
    steps.clear();
    Input::Mouse(Input::kMouseMove, 1, 1, 0);
    MainLoopPass();  // pass 5: world update and drawing
    const std::vector<std::string> expected = {
        "keys",  "mouse", "receive", "dispatch", "handle 1",  "handle 2",     "handle 99", "clear",   "updateall",
        "clock", "world", "flush",   "messages", "mousetile", "clearsurface", "drawworld", "drawall", "present"};
    EXPECT_EQ(steps, expected);
    // The pass drains both input queues.
    EXPECT_EQ(Input::KeyQueue.Count(), 0);
    EXPECT_EQ(Input::MouseQueue.Count(), 0);
}

// Each key event gets its own pass, then one more pass follows. A toggle needs Enter pressed while
// Alt is held: auto-repeated Enter toggles only once, Enter already down before Alt never toggles,
// and F10 does nothing. An odd number of toggles leaves full screen on with no border; an even
// number returns to the sizeable border.
TEST_F(MainLoop, AltEnterTogglesFullScreenOncePerPress) {
    using K = Platform::TVirtualKey;
    struct Case {
        const char* name;
        std::vector<std::pair<uint16_t, bool>> keys;  // key, down
        int toggles;
    } cases[] = {
        {"held Alt+Enter with auto-repeat",
         {{K::VK_MENU, true},
          {K::VK_RETURN, true},
          {K::VK_RETURN, true},
          {K::VK_RETURN, true},
          {K::VK_RETURN, false},
          {K::VK_MENU, false}},
         1},
        {"Enter alone", {{K::VK_RETURN, true}, {K::VK_RETURN, false}}, 0},
        {"Enter held, then Alt", {{K::VK_RETURN, true}, {K::VK_MENU, true}, {K::VK_RETURN, true}}, 0},
        {"Alt+Enter twice",
         {{K::VK_MENU, true}, {K::VK_RETURN, true}, {K::VK_RETURN, false}, {K::VK_RETURN, true}, {K::VK_RETURN, false}},
         2},
        {"Alt and F10 alone", {{K::VK_MENU, true}, {K::VK_F10, true}, {K::VK_F10, false}, {K::VK_MENU, false}}, 0},
    };
    ScreenMode = kScreenWindow;
    Sizeable = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Input, full-screen state and host display state are put back for each row, so no row
        // inherits another row's toggles.
        Input::ResetInput();
        FullScreenActive = false;
        Host.DisplayFullScreen = false;
        Host.DisplayModeChanges = 0;
        Host.Border = Platform::TBorderStyle::Sizeable;
        Start();
        for (auto [key, down] : c.keys) {
            down ? Host.PostKeyDown(key) : Host.PostKeyUp(key);
            Run(1);
        }
        Run(1);
        EXPECT_EQ(Host.DisplayModeChanges, c.toggles);
        EXPECT_EQ(FullScreenActive, c.toggles % 2 == 1);
        EXPECT_EQ(Host.Border, c.toggles % 2 == 1 ? Platform::TBorderStyle::None : Platform::TBorderStyle::Sizeable);
    }
}

// A quick Alt+Enter (an input tool, or a fast hand on a slow pass) arrives whole between two
// passes: Alt is already up when the queue is read, yet Enter was pressed while it was held.
TEST_F(MainLoop, AltEnterArrivingWithinOnePassStillToggles) {
    using K = Platform::TVirtualKey;
    // Each round queues the whole press between passes, and two passes later it has toggled, so
    // the second round switches back.
    ScreenMode = kScreenWindow;
    Start();
    for (int round = 1; round <= 2; ++round) {
        Host.PostKeyDown(K::VK_MENU);
        Host.PostKeyDown(K::VK_RETURN);
        Host.PostKeyUp(K::VK_RETURN);
        Host.PostKeyUp(K::VK_MENU);
        Run(2);
        EXPECT_EQ(Host.DisplayModeChanges, round);
    }
    // Enter pressed after Alt was let go, in the same pass: no toggle.
    Host.PostKeyDown(K::VK_MENU);
    Host.PostKeyUp(K::VK_MENU);
    Host.PostKeyDown(K::VK_RETURN);
    Host.PostKeyUp(K::VK_RETURN);
    Run(2);
    // The count stays at 2: what decides is the order of events in the queue, not which keys are
    // held when the queue is read.
    EXPECT_EQ(Host.DisplayModeChanges, 2);
}

// Two toggles, with the keys held over two passes. The first toggle fills the 1920x1080 desktop
// without a border; the second gives back the player's 100,50 and 1000x700 with the sizeable
// border.
TEST_F(MainLoop, LeavingFullScreenRestoresTheWindowsSizeAndPlace) {
    using K = Platform::TVirtualKey;
    ScreenMode = kScreenWindow;
    Sizeable = 1;
    Host.Desktop = {0, 0, 1920, 1080};
    Host.SetBorderStyle(Platform::TBorderStyle::Sizeable);
    Host.SetPosition(100, 50);
    Host.SetClientSize(1000, 700);  // where the player put it
    PlaceWindow();                  // as start-up did before
    // Set again after PlaceWindow, so the player's place and size are what the window has when
    // full screen starts.
    Host.SetPosition(100, 50);
    Host.SetClientSize(1000, 700);
    Start();
    std::vector<Platform::TRect> seen;
    for (int toggle = 0; toggle < 2; ++toggle) {
        Host.PostKeyDown(K::VK_MENU);
        Host.PostKeyDown(K::VK_RETURN);
        Run(2);
        Host.PostKeyUp(K::VK_RETURN);
        Host.PostKeyUp(K::VK_MENU);
        Run(1);
        seen.push_back({Host.Left, Host.Top, Host.ClientWidth(), Host.ClientHeight()});
        EXPECT_EQ(Host.Border, toggle == 0 ? Platform::TBorderStyle::None : Platform::TBorderStyle::Sizeable);
    }
    EXPECT_EQ(seen, (std::vector<Platform::TRect>{{0, 0, 1920, 1080}, {100, 50, 1000, 700}}));
    EXPECT_FALSE(FullScreenActive);
}

// With the display mode change refused, SetFullScreen returns false and changes neither the border
// nor the window. The window stays where PlaceWindow centred it: (1920-1280)/2 = 320 across and
// (1080-960)/2 = 60 down.
TEST_F(MainLoop, RefusedFullScreenLeavesTheWindowAsItWas) {
    ScreenMode = kScreenWindow;
    Host.Desktop = {0, 0, 1920, 1080};
    PlaceWindow();
    Host.SetBorderStyle(Platform::TBorderStyle::Single);
    Host.DisplayModeWorks = false;
    EXPECT_FALSE(SetFullScreen(true));
    EXPECT_FALSE(FullScreenActive);
    EXPECT_EQ(Host.Border, Platform::TBorderStyle::Single);
    EXPECT_EQ((Platform::TRect{Host.Left, Host.Top, Host.ClientWidth(), Host.ClientHeight()}),
              (Platform::TRect{320, 60, 1280, 960}));
}

// Left arrow (37) and Control (17) come again with kind 2 at ticks 5 and 10, while the letter W is
// delivered only once.
TEST_F(MainLoop, HeldArrowsAndControlRepeatEveryFifthPass) {
    std::vector<std::pair<int32_t, Input::TKeyEvent>> seen;
    LoopHooks.DispatchKeys = [&seen](const Input::TKeyEvent& e) { seen.push_back({LoopTick, e}); };
    Start();
    Host.PostKeyDown(Platform::VK_LEFT);
    Host.PostKeyDown(Platform::VK_CONTROL);
    Host.PostKeyDown('W');
    Run(11);
    std::vector<std::tuple<int32_t, uint16_t, uint8_t>> got;
    for (auto& [tick, e] : seen) got.emplace_back(tick, e.Key, e.Kind);
    const std::vector<std::tuple<int32_t, uint16_t, uint8_t>> expected = {
        {2, 37, 0}, {2, 17, 0}, {2, 'W', 0},  // the presses, delivered during pass 1
        {5, 37, 2}, {5, 17, 2}, {10, 37, 2}, {10, 17, 2}};
    EXPECT_EQ(got, expected);
}

// AnimationCounter counts passes from 0 to 19 and wraps to 0 on the 20th, moving AnimationPhase on
// by one. UnloadSweep runs every 512 passes, here at ticks 512 and 1024.
TEST_F(MainLoop, AnimationCountersAndSweep) {
    std::vector<int32_t> sweeps;
    LoopHooks.UnloadSweep = [&sweeps] { sweeps.push_back(LoopTick); };
    Start();
    Run(19);
    EXPECT_EQ(AnimationCounter, 19u);
    EXPECT_EQ(AnimationPhase, 0u);
    Run(1);
    EXPECT_EQ(AnimationCounter, 0u);
    EXPECT_EQ(AnimationPhase, 1u);
    Run(60);  // 80 passes: four wraps, back to phase 0
    EXPECT_EQ(AnimationPhase, 0u);
    Run(1100 - 80);
    EXPECT_EQ(sweeps, (std::vector<int32_t>{512, 1024}));
}

// Preparing builds the world sprites, creates the server connection, starts the title music only
// when MusicEnabled is set, and turns the start-up timer off. Preparation runs a second time here,
// with music on.
TEST_F(MainLoop, PreparationAndMediaNotification) {
    std::vector<std::string> steps;
    LoopHooks.BuildWorldSprites = [&] { steps.push_back("sprites"); };
    LoopHooks.CreateServerConnection = [&] { steps.push_back("connection"); };
    LoopHooks.StartTitleMusic = [&] { steps.push_back("music"); };
    std::vector<intptr_t> finished;
    LoopHooks.MediaFinished = [&finished](intptr_t device) { finished.push_back(device); };
    Host.SetTimerEnabled(true);
    MusicEnabled = 0;
    Start();
    EXPECT_FALSE(Host.TimerEnabled());
    EXPECT_EQ(steps, (std::vector<std::string>{"sprites", "connection"}));
    MusicEnabled = 1;
    steps.clear();
    Start();
    EXPECT_EQ(steps, (std::vector<std::string>{"sprites", "connection", "music"}));

    // A wave file is opened and played; once the host reports it finished, the next pass hands its
    // device to MediaFinished.
    WriteFile("sfx1.wav", "RIFF");
    std::string note;
    ASSERT_TRUE(Host.OpenAudio(note));
    const auto device = Host.MediaOpen(Platform::TMediaType::WaveAudio, Folder / "sfx1.wav");
    ASSERT_NE(device, 0u);
    Host.MediaPlay(device, true);
    Host.FinishMedia(device);
    Run(1);
    EXPECT_EQ(finished, std::vector<intptr_t>{static_cast<intptr_t>(device)});
}

// During 2000 passes off the game screen, none of these steps run. Once the game screen is shown,
// the clock ticks and the mouse tile is updated every pass, and the world is updated and drawn
// every fifth pass (2400 / 5 = 480). A report comes every 30 s (1200 passes at 25 ms), counted
// from the first game pass, so pass 2401 brings the second report.
TEST_F(MainLoop, GameScreenStepsOnlyWhileShown) {
    bool gameScreen = false;
    int clock = 0, world = 0, reports = 0, drawnWorld = 0, mouseTile = 0;
    LoopHooks.GameScreenShown = [&gameScreen] { return gameScreen; };
    ClockTicked.Subscribe([&clock](const std::string&) { ++clock; });
    LoopHooks.UpdateWorldObjects = [&world] { ++world; };
    ReportDue.Subscribe([&reports] { ++reports; });
    LoopHooks.DrawGameWorld = [&drawnWorld] { ++drawnWorld; };
    LoopHooks.UpdateMouseTile = [&mouseTile] { ++mouseTile; };
    Start();
    Run(2000);
    EXPECT_EQ(clock + world + reports + drawnWorld + mouseTile, 0);
    gameScreen = true;
    Run(1199);
    EXPECT_EQ(reports, 0) << "the report's 30 s start when the game screen appears";
    Run(1201);  // one minute in all
    EXPECT_EQ(clock, 2400);
    EXPECT_EQ(world, 480);
    EXPECT_EQ(drawnWorld, 480);
    EXPECT_EQ(mouseTile, 2400);  // every pass, drawn or not
    Run(1);                      // the first game pass started the period: 60 s after it
    EXPECT_EQ(reports, 2);
}

// Receive throws in pass 3; the exception escapes the form's timer handler, which runs the loop,
// and the process exits with status 1. EXPECT_EXIT runs this in a child process.
TEST_F(MainLoop, EscapingFailureEndsTheProcessWithStatusOne) {
    LoopHooks.Receive = [] {
        if (LoopTick == 3) throw std::runtime_error("broken");
    };
    EXPECT_EXIT(Form.Timer1Timer(), ::testing::ExitedWithCode(1), "");
}

}  // namespace

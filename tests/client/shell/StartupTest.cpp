/*
 * Tests the client's start-up, which Form.FormCreate runs on a headless host. They cover writing
 * or rewriting config.ini depending on how many key lines it holds, running registered hooks step
 * by step in order, and how a throwing step leads to a fatal message box and skipped steps. They
 * also cover window shape and placement from the screen mode and desktop, the stay-on-top and
 * chat-log settings, and RunApplication's loop. Each test reads the outcome from the installed
 * host (boxes, border, size, frames, termination) and from globals such as MusicEnabled, ChatLog,
 * FullScreenActive and QuitRequested, which the fixture and ResetSettings/ResetWindowMode bring
 * back between cases.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/shell/Startup.h"
#include "support/HeadlessApp.h"

namespace {

using Startup = HeadlessApp;

// The caption that every fatal box in these tests must carry.
const std::string kFatalCaption = "Tarnel - Fatal error";

// Resets first so the count reflects this text alone; the tests take ApplySettingsText's result as
// the number of key lines it read.
int CountKeyLines(const std::string& text) {
    ResetSettings();
    return ApplySettingsText(text);
}

// Without config.ini, start-up shows no box, writes a file identical to SettingsText() with ten
// key lines, and also leaves a "screen" entry in the folder.
TEST_F(Startup, NoConfigWritesTenKeyLinesWithDefaults) {
    Form.FormCreate();
    EXPECT_TRUE(Host.Boxes.empty());
    ASSERT_TRUE(FileExists("config.ini"));
    EXPECT_EQ(CountKeyLines(ReadFile("config.ini")), 10);
    EXPECT_EQ(ReadFile("config.ini"), SettingsText());
    EXPECT_TRUE(FileExists("screen"));
    EXPECT_FALSE(Host.Terminated());
}

TEST_F(Startup, ConfigWithOtherThanTenKeyLinesIsRewritten) {
    // Ten key lines, each ended by CRLF.
    const std::string ten =
        "screenmode=window\r\nchatlog=off\r\nsfx=on\r\nmusic=off\r\nrunclient=on\r\n"
        "softpad=off\r\nsizeable=true\r\nresizingmethod=normal\r\nstayontop=off\r\n"
        "redrawwheninactive=on\r\n";
    struct Case {
        const char* name;
        std::string file;
        bool rewritten;
    } cases[] = {
        {"ten key lines", "; mine\r\n" + ten, false},
        {"nine key lines", ten.substr(0, ten.rfind("redraw")), true},
        {"eleven key lines", ten + "volume=7\r\n", true},
        // Any ten key lines count as complete, even with a key twice and one missing.
        {"ten lines, one a duplicate", ten.substr(0, ten.rfind("redraw")) + "music=on\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetSettings();
        WriteFile("config.ini", c.file);
        Form.FormCreate();
        const std::string after = ReadFile("config.ini");
        // A kept file must be unchanged; a rewritten one is checked below.
        if (!c.rewritten) {
            EXPECT_EQ(after, c.file);
            continue;
        }
        EXPECT_EQ(CountKeyLines(after), 10);
        // The rewritten file holds the values the old file produced.
        ResetSettings();
        ApplySettingsText(c.file);
        EXPECT_EQ(after, SettingsText());
        EXPECT_EQ(after.find("volume"), std::string::npos);
        EXPECT_NE(after.find("Screenmode=window"), std::string::npos);
        EXPECT_NE(after.find("Music=" + std::string(MusicEnabled ? "on" : "off")), std::string::npos);
    }
}

// One hook per step pushes its own index. The extra hook on Screens must push 100 right after
// Screens' own entry, not at the end.
TEST_F(Startup, StepsRunInOrder) {
    std::vector<int> order;
    for (int step = 0; step < static_cast<int>(TStartupStep::Count); ++step)
        RegisterStartupHook(static_cast<TStartupStep>(step), [&order, step] { order.push_back(step); });
    // Two hooks on one step keep their registration order.
    RegisterStartupHook(TStartupStep::Screens, [&order] { order.push_back(100); });
    Form.FormCreate();
    std::vector<int> expected;
    for (int step = 0; step < static_cast<int>(TStartupStep::Count); ++step) {
        expected.push_back(step);
        if (step == static_cast<int>(TStartupStep::Screens)) expected.push_back(100);
    }
    EXPECT_EQ(order, expected);
    // With no hook throwing, no box is shown.
    EXPECT_TRUE(Host.Boxes.empty());
}

// One start-up run in which the listed steps throw.
struct FailureCase {
    const char* name;
    std::vector<TStartupStep> failing;
    std::vector<std::string> boxes;    // texts in the order shown
    std::vector<TStartupStep> notRun;  // steps skipped because of the failures
    std::vector<TStartupStep> stillRun;
};

class StartupFailures : public HeadlessApp, public ::testing::WithParamInterface<FailureCase> {};

// Every step gets a hook that records it ran and throws when the case lists that step. The run
// then shows which boxes appear and which steps were skipped.
TEST_P(StartupFailures, EachGuardShowsItsTextAndStartupGoesOn) {
    const FailureCase& c = GetParam();
    std::vector<TStartupStep> ran;
    for (int i = 0; i < static_cast<int>(TStartupStep::Count); ++i) {
        const auto step = static_cast<TStartupStep>(i);
        const bool fails = std::find(c.failing.begin(), c.failing.end(), step) != c.failing.end();
        RegisterStartupHook(step, [&ran, step, fails] {
            ran.push_back(step);
            if (fails) throw std::runtime_error("broken");
        });
    }
    Form.FormCreate();
    std::vector<std::string> texts;
    // Every box must be an error box with the fatal caption; only the texts differ between cases.
    for (const auto& box : Host.Boxes) {
        EXPECT_EQ(box.Caption, kFatalCaption);
        EXPECT_EQ(box.Icon, Platform::TMessageIcon::Error);
        texts.push_back(box.Text);
    }
    EXPECT_EQ(texts, c.boxes);
    auto didRun = [&ran](TStartupStep s) { return std::find(ran.begin(), ran.end(), s) != ran.end(); };
    for (TStartupStep s : c.notRun) EXPECT_FALSE(didRun(s)) << static_cast<int>(s);
    for (TStartupStep s : c.stillRun) EXPECT_TRUE(didRun(s)) << static_cast<int>(s);
    // Any box means the fatal path: the app is terminated, quit is requested and the timer stays
    // off.
    if (!c.boxes.empty()) {
        // The fatal path closes the form and ends the application; the timer never fires.
        EXPECT_TRUE(Host.Terminated());
        EXPECT_TRUE(QuitRequested);
        EXPECT_FALSE(Host.TimerEnabled());
    }
}

using S = TStartupStep;
// A failing ChatLog shows nothing and later steps run, and Sound shows its text but later steps
// still run. A graphics failure skips the rest of the graphics steps but not Screens. An interface
// failure skips later steps up to NetworkAdapters. MainMenu and MapCache failing give two boxes in
// that order. ScreenSurface failing is caught only by the outer guard and stops everything after
// it.
const FailureCase kFailureCases[] = {
    {"ChatLogSilent", {S::ChatLog}, {}, {}, {S::NetworkAdapters}},
    {"Sound", {S::Sound}, {kSoundFailed}, {}, {S::Settings, S::NetworkAdapters}},
    {"GraphicsSkipsRestOfItsStage",
     {S::GraphicsFiles},
     {kGraphicsFailed},
     {S::ControlLists, S::MainMenu},
     {S::Screens, S::NetworkAdapters}},
    {"InterfaceSkipsRestOfItsStage", {S::Screens}, {kInterfaceFailed}, {S::HuffmanTree, S::NetworkAdapters}, {}},
    {"GraphicsThenInterfaceBothReported",
     {S::MainMenu, S::MapCache},
     {kGraphicsFailed, kInterfaceFailed},
     {S::FriendCache},
     {S::Screens}},
    {"OutsideInnerGuardsEndsStartup",
     {S::ScreenSurface},
     {kUnknownStartupError},
     {S::ServerHost, S::GraphicsFiles, S::Screens},
     {}},
};

// Each instance is named after its case, e.g.
// Stages/StartupFailures.EachGuardShowsItsTextAndStartupGoesOn/Sound.
INSTANTIATE_TEST_SUITE_P(Stages, StartupFailures, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Startup, WindowFollowsScreenMode) {
    using B = Platform::TBorderStyle;
    // On 1920 x 1080 the window is 1280 x 960 at (1920 - 1280) / 2 = 320, (1080 - 960) / 2 = 60.
    // If the display refuses full screen, the window falls back to that size and shows
    // kScreenSettingsFailed. With nofullscreen, sizeable=true still gives no border.
    struct Case {
        const char* config;
        bool displayWorks;
        B border;
        bool fullScreen;
        Platform::TRect window;  // position and client size
        std::vector<std::string> boxes;
    } cases[] = {
        // On a 1920 x 1080 desktop: full screen covers it, a window is twice 640 x 480, centred.
        // clang-format off
        {"screenmode=fullscreen",   true,  B::None,     true,  {0, 0, 1920, 1080},    {}},
        {"screenmode=fullscreen",   false, B::None,     false, {320, 60, 1280, 960},  {kScreenSettingsFailed}},
        {"screenmode=nofullscreen\r\nsizeable=true",
                                    true,  B::None,     false, {320, 60, 1280, 960},  {}},
        {"screenmode=window",       true,  B::Single,   false, {320, 60, 1280, 960},  {}},
        {"screenmode=window\r\nsizeable=true",
                                    true,  B::Sizeable, false, {320, 60, 1280, 960},  {}},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.config) + (c.displayWorks ? "" : " (display refuses)"));
        Platform::THeadlessPlatform host;
        Platform::InstallHost(&host);
        host.SetTitle(kApplicationTitle);
        host.CreateForm(Form, TForm1::kCaption);
        host.DisplayModeWorks = c.displayWorks;
        host.Desktop = {0, 0, 1920, 1080};
        // The form is resized to 800 x 600 first, so the expected size must come from FormCreate,
        // not from what the window was before.
        host.PostResize(800, 600);
        host.ProcessMessages();
        // Settings and window mode are reset so an earlier case's full screen does not carry over.
        ResetSettings();
        ResetWindowMode();
        WriteFile("config.ini", c.config);
        Form.FormCreate();
        EXPECT_EQ(host.Border, c.border);
        EXPECT_EQ(host.DisplayFullScreen, c.fullScreen);
        EXPECT_EQ(FullScreenActive, c.fullScreen);
        EXPECT_EQ((Platform::TRect{host.Left, host.Top, host.ClientWidth(), host.ClientHeight()}), c.window);
        std::vector<std::string> texts;
        for (const auto& box : host.Boxes) texts.push_back(box.Text);
        EXPECT_EQ(texts, c.boxes);
        Platform::InstallHost(&Host);
    }
}

// The sizes match the largest whole multiple of 640 x 480 that fits. On 1024 x 768, 2 x is too
// wide, so 640 x 480 sits at (192, 144). On a desktop starting at y 30 that is 2130 high, 5 x
// (2400) is too tall, so 2560 x 1920 sits at x 640 and y 30 + (2130 - 1920) / 2 = 135. Full screen
// covers the desktop.
TEST_F(Startup, WindowFitsTheDesktopAndTheSurfaceLearnsHowToFillIt) {
    std::vector<std::pair<Graphics::TFit, bool>> told;
    // Records the fit and the high-quality flag of each notification; the third argument is
    // ignored.
    FormHooks.PresentationChanged = [&told](Graphics::TFit fit, bool hq, bool) { told.emplace_back(fit, hq); };
    const struct {
        const char* config;
        Platform::TRect desktop;
        Platform::TRect window;
        Graphics::TFit fit;
    } kCases[] = {
        // clang-format off
        // config                                           desktop               window
        {"screenmode=window",                               {0, 0, 1024, 768},    {192, 144, 640, 480},   Graphics::TFit::Stretch},
        {"screenmode=window",                               {0, 30, 3840, 2130},  {640, 135, 2560, 1920}, Graphics::TFit::Stretch},
        {"screenmode=fullscreen\r\nresizingmethod=normal", {0, 0, 2560, 1440},   {0, 0, 2560, 1440},     Graphics::TFit::Aspect},
        // clang-format on
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.config);
        ResetSettings();
        ResetWindowMode();
        told.clear();
        Host.Desktop = c.desktop;
        WriteFile("config.ini", c.config);
        Form.FormCreate();
        EXPECT_EQ((Platform::TRect{Host.Left, Host.Top, Host.ClientWidth(), Host.ClientHeight()}), c.window);
        ASSERT_FALSE(told.empty());
        // Only the last notification counts; high quality is expected exactly when ResizingMethod
        // is kResizeHighQuality.
        EXPECT_EQ(told.back(), std::make_pair(c.fit, ResizingMethod == kResizeHighQuality));
    }
}

TEST_F(Startup, StayOnTopFromSettings) {
    WriteFile("config.ini", "stayontop=on");
    Form.FormCreate();
    EXPECT_TRUE(Host.StayOnTop);
}

// An existing chat log is appended to, not truncated: the earlier line comes before the new one.
TEST_F(Startup, ChatLogAppendsToExistingFile) {
    WriteFile("chatlog.txt", "earlier\r\n");
    Form.FormCreate();
    ASSERT_NE(ChatLog, nullptr);
    ChatLog->Append("later\r\n");
    CloseChatLog();
    EXPECT_EQ(ReadFile("chatlog.txt"), "earlier\r\nlater\r\n");
}

TEST_F(Startup, UncreatableChatLogIsSilent) {
    // A folder at the chat log's path makes the file impossible to create; start-up goes on with
    // no log, no box and no termination.
    std::filesystem::create_directory(Folder / "chatlog.txt");
    Form.FormCreate();
    EXPECT_EQ(ChatLog, nullptr);
    EXPECT_TRUE(Host.Boxes.empty());
    EXPECT_FALSE(Host.Terminated());
}

// A graphics failure ends start-up before the loop. RunApplication still returns 0, and UpdateAll
// never runs. AfterLoop runs once, nothing is presented, and the only box is kGraphicsFailed.
TEST_F(Startup, FailedStartNeverRunsTheLoop) {
    RegisterStartupHook(TStartupStep::GraphicsFiles, [] { throw std::runtime_error("no gfx.dat"); });
    int passes = 0, endings = 0;
    LoopHooks.UpdateAll = [&passes] { ++passes; };
    // The sound workers stop here; left running they would outlive the platform.
    LoopHooks.AfterLoop = [&endings] { ++endings; };
    EXPECT_EQ(RunApplication(), 0);
    EXPECT_EQ(passes, 0);
    EXPECT_EQ(endings, 1);
    EXPECT_EQ(Host.Presents, 0u);
    ASSERT_EQ(Host.Boxes.size(), 1u);
    EXPECT_EQ(Host.Boxes[0].Text, kGraphicsFailed);
}

TEST_F(Startup, ApplicationRunsUntilClosedAndShowsBlackFrames) {
    WriteFile("config.ini", "screenmode=window");
    // The close is posted during pass 30 and seen at pass 31, which ends the loop.
    LoopHooks.UpdateAll = [this] {
        if (LoopTick == 30) Host.PostClose();
    };
    int endings = 0;
    LoopHooks.AfterLoop = [&endings] { ++endings; };
    EXPECT_EQ(RunApplication(), 0);
    EXPECT_EQ(endings, 1);
    EXPECT_TRUE(QuitRequested);
    EXPECT_EQ(LoopTick, 31);  // closed while pass 30 processed messages, seen by pass 31
    EXPECT_EQ(ChatLog, nullptr);
    ASSERT_EQ(Host.FrameWidth, 640);
    ASSERT_EQ(Host.FrameHeight, 480);
    EXPECT_EQ(Host.Presents, 6u);
    // Every pixel of the last 640 x 480 frame is black.
    for (uint32_t pixel : Host.Frame) ASSERT_EQ(pixel, 0u);
}

}  // namespace

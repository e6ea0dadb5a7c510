// Starts the real tarnel executable under a private Xvfb server, checks its window, and closes it
// the way a window manager would.

#include <string>

#include "RealWindow.h"

// Xlib keeps some allocations of an opened display for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libX11.so\nleak:libxcb.so\n"; }

namespace {

using RealWindow = realwindow::RealWindowFixture;

TEST_F(RealWindow, OpensRunsAndClosesOnRequest) {
    StartScreen(1024, 768);
    if (IsSkipped() || HasFatalFailure()) return;
    std::ofstream(Home + "/config.ini") << "Screenmode=window\r\nMusic=off\r\nSfx=off\r\n";
    StartClient();
    if (HasFatalFailure()) return;

    std::this_thread::sleep_for(std::chrono::seconds(1));
    int status = 0;
    ASSERT_NE(::waitpid(ClientPid, &status, WNOHANG), ClientPid) << "tarnel ended while running";
    // A 1024 x 768 screen is too small for twice 640 x 480: the window is 640 x 480, centred.
    EXPECT_EQ(WindowBox(), (realwindow::TBox{192, 144, 640, 480})) << "tarnel said:\n"
                                                                   << realwindow::ReadFile(ClientLog);
    // What the window shows, for a person to look at: tarnel-window.ppm beside the test.
    Screenshot().Save("tarnel-window.ppm");

    CloseWindow();

    ASSERT_EQ(realwindow::WaitFor(ClientPid, std::chrono::seconds(10), status), 0) << "tarnel did not quit; it said:\n"
                                                                                   << realwindow::ReadFile(ClientLog);
    ClientPid = -1;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(realwindow::fs::exists(Home + "/screen"));
}

}  // namespace

namespace {

/// The client's one line about how frames reach the screen; empty when it said none.
std::string RendererLine(const std::string& log) {
    const size_t at = log.find("tarnel: frames scaled");
    return at == std::string::npos ? std::string() : log.substr(at, log.find('\n', at) - at);
}

}  // namespace

// The same title screen through the software scalers and through an accelerated renderer (forced,
// since a virtual screen's only one renders in software): the window shows the same pixels. The
// choice is said once; without TARNEL_RENDERER a software renderer is passed over.
TEST_F(RealWindow, BothRenderersShowTheSameFrame) {
    StartScreen(1024, 768);
    if (IsSkipped() || HasFatalFailure()) return;
    std::ofstream(Home + "/config.ini") << "Screenmode=window\r\nResizingMethod=normal\r\nMusic=off\r\nSfx=off\r\n";
    const realwindow::TBox window{192, 144, 640, 480};
    struct Run {
        std::string Setting, Log;
        realwindow::TShot Shot;
    };
    std::vector<Run> runs = {{"", {}, {}}, {"software", {}, {}}, {"accelerated", {}, {}}};
    for (Run& run : runs) {
        SCOPED_TRACE("TARNEL_RENDERER=" + run.Setting);
        realwindow::fs::remove(Home + "/tarnel.log");
        ClientEnv = {"TARNEL_RENDERER=" + run.Setting};
        StartClient();
        if (HasFatalFailure()) return;
        realwindow::TBox seen;
        EXPECT_TRUE(WaitForWindow(window, seen)) << seen;
        // The title screen has drawn itself by now.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        run.Shot = Screenshot();
        CloseWindow();
        int status = 0;
        ASSERT_EQ(realwindow::WaitFor(ClientPid, std::chrono::seconds(10), status), 0) << "tarnel did not quit";
        ClientPid = -1;
        run.Log = realwindow::ReadFile(ClientLog);
        const std::string line = RendererLine(run.Log);
        EXPECT_NE(line, "") << run.Log;
        EXPECT_EQ(run.Log.find("tarnel: frames scaled", run.Log.find(line) + 1), std::string::npos)
            << "said more than once:\n"
            << run.Log;
    }
    EXPECT_EQ(RendererLine(runs[1].Log), "tarnel: frames scaled in software (TARNEL_RENDERER=software)");
    // A virtual screen has no graphics card: left to itself the client keeps its own scalers.
    EXPECT_EQ(RendererLine(runs[0].Log).rfind("tarnel: frames scaled in software", 0), 0u) << runs[0].Log;
    // Passing over a renderer leaves the window to the software path, which draws it whole.
    int differentByDefault = 0;
    for (int y = window.Y; y < window.Y + window.Height; ++y)
        for (int x = window.X; x < window.X + window.Width; ++x)
            differentByDefault += runs[0].Shot.At(x, y) != runs[1].Shot.At(x, y);
    EXPECT_EQ(differentByDefault, 0);
    const Run& accelerated = runs[2];
    if (RendererLine(accelerated.Log).rfind("tarnel: frames scaled by the graphics card", 0) != 0)
        GTEST_SKIP() << "no accelerated renderer here: " << RendererLine(accelerated.Log);
    runs[1].Shot.Save("renderer-software.ppm");
    accelerated.Shot.Save("renderer-accelerated.ppm");
    int different = 0, lit = 0;
    for (int y = window.Y; y < window.Y + window.Height; ++y)
        for (int x = window.X; x < window.X + window.Width; ++x) {
            different += runs[1].Shot.At(x, y) != accelerated.Shot.At(x, y);
            lit += runs[1].Shot.At(x, y) != 0;
        }
    EXPECT_GT(lit, 640 * 480 / 4) << "the title screen was not drawn";
    EXPECT_EQ(different, 0) << "see renderer-software.ppm and renderer-accelerated.ppm";
}

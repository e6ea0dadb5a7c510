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

// The real tarnel executable with sound: no audio device is no reason to stop, and quitting while
// the title music still loads ends cleanly (the sanitizers of the dev build watch the exit).

#include <string>

#include "RealWindow.h"

namespace {

using RealWindow = realwindow::RealWindowFixture;
using namespace std::chrono_literals;

/// Waits for the client to end and checks it ended well and quietly.
void ExpectCleanExit(RealWindow& test, pid_t& pid, const std::string& log) {
    int status = 0;
    ASSERT_EQ(realwindow::WaitFor(pid, 30s, status), 0) << "tarnel did not quit; it said:\n"
                                                        << realwindow::ReadFile(log);
    pid = -1;
    const std::string said = realwindow::ReadFile(log);
    ASSERT_TRUE(WIFEXITED(status)) << said;
    EXPECT_EQ(WEXITSTATUS(status), 0) << said;
    EXPECT_EQ(said.find("Sanitizer"), std::string::npos) << said;
    EXPECT_EQ(said.find("runtime error"), std::string::npos) << said;
    (void)test;
}

TEST_F(RealWindow, WithoutAnAudioDeviceTheGameStartsAndRunsSilently) {
    StartScreen(1024, 768);
    if (IsSkipped() || HasFatalFailure()) return;
    std::ofstream(Home + "/config.ini") << "Screenmode=window\r\nMusic=on\r\nSfx=on\r\n";
    ClientEnv = {"SDL_AUDIODRIVER=no-such-driver"};
    StartClient();
    if (HasFatalFailure()) return;
    std::this_thread::sleep_for(1s);
    int status = 0;
    ASSERT_NE(::waitpid(ClientPid, &status, WNOHANG), ClientPid) << realwindow::ReadFile(ClientLog);
    EXPECT_EQ(realwindow::FindWindow(X, DefaultRootWindow(X), "Tarnel - Fatal error"), 0u);
    EXPECT_NE(realwindow::ReadFile(ClientLog).find("no audio device"), std::string::npos)
        << realwindow::ReadFile(ClientLog);
    CloseWindow();
    ExpectCleanExit(*this, ClientPid, ClientLog);
}

TEST_F(RealWindow, QuittingWhileTheTitleMusicLoadsEndsCleanly) {
    StartScreen(1024, 768);
    if (IsSkipped() || HasFatalFailure()) return;
    if (::access("/usr/share/sounds/sf2/FluidR3_GM.sf2", R_OK) != 0)
        GTEST_SKIP() << "no SoundFont: the music would not load at all";
    std::ofstream(Home + "/config.ini") << "Screenmode=window\r\nMusic=on\r\nSfx=on\r\n";
    ClientEnv = {"SDL_AUDIODRIVER=dummy"};
    StartClient();
    if (HasFatalFailure()) return;
    // The loop asks for the title music as it starts; FluidSynth then reads its SoundFont for a
    // few hundred milliseconds, and the close arrives meanwhile.
    CloseWindow();
    ExpectCleanExit(*this, ClientPid, ClientLog);
}

}  // namespace

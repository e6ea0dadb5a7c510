// Starts the real tarnel executable under a private Xvfb server, checks its window, and closes it
// the way a window manager would. Skipped when Xvfb is not installed or does not start.

#include <gtest/gtest.h>
// Xlib's macros (None, Bool, Status…) must not reach GoogleTest's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempFolder.h"

// Xlib keeps some allocations of an opened display for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libX11.so\nleak:libxcb.so\n"; }

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Children never keep the test's own output open: a child left running after a failure would
// otherwise hold the test runner's pipe until its time-out.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::string& logFile = "/dev/null") {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(log, 1);
    ::dup2(log, 2);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

/// Waits for the child to end; -1 when it is still running after the time-out.
int WaitFor(pid_t pid, std::chrono::milliseconds timeout, int& status) {
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

// A window can vanish between finding it and asking about it; Xlib's default handler would end
// the whole test program with the children still running.
int LastXError = 0;
int RecordXError(Display*, XErrorEvent* error) {
    LastXError = error->error_code;
    return 0;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Window FindWindow(Display* display, Window root, const char* title) {
    Window rootReturn, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name != nullptr) {
            if (std::string(name) == title) found = children[i];
            XFree(name);
        }
        if (found == 0) found = FindWindow(display, children[i], title);
    }
    if (children != nullptr) XFree(children);
    return found;
}

class RealWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (::access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        XvfbPid = Spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                         "1024x768x24", "-nolisten", "tcp"},
                        {});
        ::close(fds[1]);
        pollfd p{fds[0], POLLIN, 0};
        char number[16] = {};
        if (::poll(&p, 1, 10000) == 1) ::read(fds[0], number, sizeof number - 1);
        ::close(fds[0]);
        if (number[0] == 0) GTEST_SKIP() << "Xvfb did not start";
        DisplayName = ":" + std::string(number, std::strcspn(number, "\n"));

        Home = Temp.Path();
        std::ofstream(Home + "/config.ini") << "Screenmode=window\r\nMusic=off\r\nSfx=off\r\n";
        // Empty caches, as on a first start.
        std::ofstream(Home + "/mapcache.dat");
        std::ofstream(Home + "/filcache.dat");
        // The game folder's resource files and sound folders, when the build has made them.
        for (const char* name : {"gfx.dat", "gfx2.dat", "sfx", "mfx"}) {
            const fs::path source = fs::path(TARNEL_GAME_DIR) / name;
            if (fs::exists(source)) fs::create_symlink(source, fs::path(Home) / name);
        }
    }

    void TearDown() override {
        if (ClientPid > 0) {
            ::kill(ClientPid, SIGKILL);
            ::waitpid(ClientPid, nullptr, 0);
        }
        if (XvfbPid > 0) {
            ::kill(XvfbPid, SIGTERM);
            ::waitpid(XvfbPid, nullptr, 0);
        }
    }

    pid_t XvfbPid = -1;
    pid_t ClientPid = -1;
    std::string DisplayName;
    TTempFolder Temp{"window"};
    std::string Home;
};

TEST_F(RealWindow, OpensRunsAndClosesOnRequest) {
    const std::string executable = std::string(TARNEL_GAME_DIR) + "/tarnel";
    ASSERT_EQ(::access(executable.c_str(), X_OK), 0) << executable;
    ClientPid = Spawn({executable},
                      {"DISPLAY=" + DisplayName, "TARNEL_HOME=" + Home, "XDG_CONFIG_HOME=" + Home + "/config",
                       "LSAN_OPTIONS=suppressions=" TARNEL_SOURCE_DIR "/tests/support/lsan.supp"},
                      Home + "/tarnel.log");
    XSetErrorHandler(RecordXError);

    Display* display = XOpenDisplay(DisplayName.c_str());
    ASSERT_NE(display, nullptr);
    Window window = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (window == 0 && Clock::now() < deadline) {
        int status;
        ASSERT_NE(::waitpid(ClientPid, &status, WNOHANG), ClientPid) << "tarnel ended at start-up";
        window = FindWindow(display, DefaultRootWindow(display), "Tarnel v36");
        if (window == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_NE(window, 0u) << "no window titled \"Tarnel v36\"";

    std::this_thread::sleep_for(std::chrono::seconds(1));
    int status = 0;
    ASSERT_NE(::waitpid(ClientPid, &status, WNOHANG), ClientPid) << "tarnel ended while running";
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes))
        << "the window went away; tarnel said:\n" << ReadFile(Home + "/tarnel.log");
    EXPECT_EQ(attributes.width, 640);
    EXPECT_EQ(attributes.height, 480);
    EXPECT_EQ(attributes.map_state, IsViewable);

    // What the window shows, for a person to look at: tarnel-window.ppm beside the test.
    if (XImage* image = XGetImage(display, window, 0, 0, 640, 480, AllPlanes, ZPixmap)) {
        std::ofstream out("tarnel-window.ppm", std::ios::binary);
        out << "P6\n640 480\n255\n";
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                const char rgb[3] = {char(pixel >> 16), char(pixel >> 8), char(pixel)};
                out.write(rgb, 3);
            }
        XDestroyImage(image);
    }

    // Close as a window manager does.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);

    ASSERT_EQ(WaitFor(ClientPid, std::chrono::seconds(10), status), 0)
        << "tarnel did not quit; it said:\n" << ReadFile(Home + "/tarnel.log");
    ClientPid = -1;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fs::exists(Home + "/screen"));
}

}  // namespace

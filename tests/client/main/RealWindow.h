#pragma once
// The real tarnel executable in a real X window: a private Xvfb screen, optionally a tarnel-server
// on a free port, the client started from a fresh game folder, and the means to look at the
// window (Xlib) and to drive it as a player would (xdotool). Tests skip when Xvfb is not
// installed or does not start.

#include <gtest/gtest.h>
// Xlib's macros (None, Bool, Status…) must not reach GoogleTest's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempFolder.h"

namespace realwindow {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

/// A rectangle on the screen.
struct TBox {
    int X = 0, Y = 0, Width = 0, Height = 0;
    bool operator==(const TBox&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TBox& b) {
    return out << b.Width << "x" << b.Height << "+" << b.X << "+" << b.Y;
}

// Children never keep the test's own output open: a child left running after a failure would
// otherwise hold the test runner's pipe until its time-out.
inline pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const std::string& logFile = "/dev/null") {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ::dup2(log, 1);
    ::dup2(log, 2);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

/// Waits for the child to end; -1 when it is still running after the time-out.
inline int WaitFor(pid_t pid, std::chrono::milliseconds timeout, int& status) {
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

inline void Stop(pid_t& pid, int signal) {
    if (pid <= 0) return;
    ::kill(pid, signal);
    int status = 0;
    if (WaitFor(pid, std::chrono::seconds(5), status) != 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    pid = -1;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A window can vanish between finding it and asking about it; Xlib's default handler would end
// the whole test program with the children still running.
inline int RecordXError(Display*, XErrorEvent*) { return 0; }

inline Window FindWindow(Display* display, Window root, const char* title) {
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

/// A screenshot: 0x00RRGGBB, top row first.
struct TShot {
    int Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;
    uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }

    /// Written as a PPM beside the test program, for a person to look at.
    void Save(const std::string& name) const {
        std::ofstream out(name, std::ios::binary);
        out << "P6\n" << Width << " " << Height << "\n255\n";
        for (uint32_t pixel : Pixels) {
            const char rgb[3] = {char(pixel >> 16), char(pixel >> 8), char(pixel)};
            out.write(rgb, 3);
        }
    }
};

class RealWindowFixture : public ::testing::Test {
protected:
    static constexpr const char* kTitle = "Tarnel v36";

    /// Starts Xvfb with one screen of this size, and a fresh game folder.
    void StartScreen(int width, int height) {
        if (::access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        XvfbPid = Spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                         std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"},
                        {});
        ::close(fds[1]);
        pollfd p{fds[0], POLLIN, 0};
        char number[16] = {};
        if (::poll(&p, 1, 10000) == 1) ::read(fds[0], number, sizeof number - 1);
        ::close(fds[0]);
        if (number[0] == 0) GTEST_SKIP() << "Xvfb did not start";
        DisplayName = ":" + std::string(number, std::strcspn(number, "\n"));
        XSetErrorHandler(RecordXError);
        X = XOpenDisplay(DisplayName.c_str());
        ASSERT_NE(X, nullptr);

        Home = Temp.Path();
        // Empty caches, as on a first start.
        std::ofstream(Home + "/mapcache.dat");
        std::ofstream(Home + "/filcache.dat");
        // The game folder's resource files and sound folders, when the build has made them.
        for (const char* name : {"gfx.dat", "gfx2.dat", "sfx", "mfx"}) {
            const fs::path source = fs::path(TARNEL_GAME_DIR) / name;
            if (fs::exists(source)) fs::create_symlink(source, fs::path(Home) / name);
        }
    }

    /// tarnel-server on a free loopback port with its own data folder.
    void StartServer() {
        const std::string program = std::string(TARNEL_GAME_DIR) + "/tarnel-server";
        ASSERT_EQ(::access(program.c_str(), X_OK), 0) << program;
        fs::create_directories(Home + "/server");
        ServerLog = Home + "/server.log";
        ServerPid = Spawn(
            {program, "--port", "0", "--data", Home + "/server", "--maps", std::string(TARNEL_GAME_DIR) + "/maps"}, {},
            ServerLog);
        // The start-up line names the port the system picked.
        const std::string marker = "listening on 127.0.0.1:";
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (Port == 0 && Clock::now() < deadline) {
            const std::string text = ReadFile(ServerLog);
            const size_t at = text.find(marker);
            if (at != std::string::npos && text.find(',', at) != std::string::npos)
                Port = std::atoi(text.c_str() + at + marker.size());
            int status = 0;
            ASSERT_NE(::waitpid(ServerPid, &status, WNOHANG), ServerPid) << "tarnel-server ended:\n" << text;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_GT(Port, 0) << ReadFile(ServerLog);
    }

    /// Starts tarnel from the game folder and waits for its window to be shown.
    void StartClient() {
        const std::string executable = std::string(TARNEL_GAME_DIR) + "/tarnel";
        ASSERT_EQ(::access(executable.c_str(), X_OK), 0) << executable;
        std::vector<std::string> env = {"DISPLAY=" + DisplayName, "TARNEL_HOME=" + Home,
                                        "XDG_CONFIG_HOME=" + Home + "/config",
                                        "LSAN_OPTIONS=suppressions=" TARNEL_SOURCE_DIR "/tests/support/lsan.supp"};
        if (Port != 0) env.push_back("TARNEL_SERVER=127.0.0.1:" + std::to_string(Port));
        env.insert(env.end(), ClientEnv.begin(), ClientEnv.end());
        ClientLog = Home + "/tarnel.log";
        ClientPid = Spawn({executable}, env, ClientLog);
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < deadline) {
            int status;
            ASSERT_NE(::waitpid(ClientPid, &status, WNOHANG), ClientPid) << "tarnel ended at start-up:\n"
                                                                         << ReadFile(ClientLog);
            GameWindow = FindWindow(X, DefaultRootWindow(X), kTitle);
            XWindowAttributes attributes{};
            if (GameWindow != 0 && XGetWindowAttributes(X, GameWindow, &attributes) &&
                attributes.map_state == IsViewable)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        FAIL() << "no window titled \"" << kTitle << "\" was shown";
    }

    void TearDown() override {
        Stop(ClientPid, SIGKILL);
        Stop(ServerPid, SIGTERM);
        if (X != nullptr) XCloseDisplay(X);
        Stop(XvfbPid, SIGTERM);
    }

    /// Where the game window is on the screen now.
    TBox WindowBox() {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(X, GameWindow, &a)) return {};
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(X, GameWindow, DefaultRootWindow(X), 0, 0, &x, &y, &child);
        return {x, y, a.width, a.height};
    }

    /// Waits until the window is at `box`; false (and the last place seen) when it never gets
    /// there.
    bool WaitForWindow(const TBox& box, TBox& seen) {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        do {
            seen = WindowBox();
            if (seen == box) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (Clock::now() < deadline);
        return false;
    }

    TShot Screenshot() {
        TShot shot;
        const Window root = DefaultRootWindow(X);
        XWindowAttributes a{};
        XGetWindowAttributes(X, root, &a);
        XImage* image = XGetImage(X, root, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
        if (image == nullptr) return shot;
        shot.Width = a.width;
        shot.Height = a.height;
        shot.Pixels.resize(static_cast<size_t>(a.width) * a.height);
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                shot.Pixels[static_cast<size_t>(y) * a.width + x] =
                    static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
        XDestroyImage(image);
        return shot;
    }

    /// Runs xdotool on the test's screen; false when it is missing or fails.
    bool Xdotool(const std::vector<std::string>& args) {
        std::vector<std::string> all = {"/usr/bin/xdotool"};
        all.insert(all.end(), args.begin(), args.end());
        const pid_t pid = Spawn(all, {"DISPLAY=" + DisplayName});
        int status = 0;
        if (WaitFor(pid, std::chrono::seconds(20), status) != 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return false;
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    /// Waits for the server's log to contain `text`.
    bool ServerSays(const std::string& text, std::chrono::seconds timeout = std::chrono::seconds(20)) {
        const auto deadline = Clock::now() + timeout;
        do {
            if (ReadFile(ServerLog).find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (Clock::now() < deadline);
        return false;
    }

    /// Closes the game window as a window manager does.
    void CloseWindow() {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = GameWindow;
        event.xclient.message_type = XInternAtom(X, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(X, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(X, GameWindow, False, NoEventMask, &event);
        XFlush(X);
    }

    /// What the client and the server said, for failure messages.
    std::string Logs() {
        return "tarnel said:\n" + ReadFile(ClientLog) + "\ntarnel-server said:\n" + ReadFile(ServerLog);
    }

    /// More environment for the client ("NAME=value").
    std::vector<std::string> ClientEnv;
    pid_t XvfbPid = -1;
    pid_t ServerPid = -1;
    pid_t ClientPid = -1;
    int Port = 0;
    std::string DisplayName;
    TTempFolder Temp{"window"};
    std::string Home;
    std::string ServerLog;
    std::string ClientLog;
    Display* X = nullptr;
    Window GameWindow = 0;
};

}  // namespace realwindow

#pragma once
// The game client and the real tarnel-server together: the built server executable on a free
// loopback port with a fresh data folder, and whole clients (start-up from a game folder of their
// own, main loop, screens) on the headless platform, each a child process driven by a script of
// steps: a step waits for its condition, then clicks and types as a player would.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "client/app/Modules.h"
#include "client/app/TForm1.h"
#include "client/net/TServerConnection.h"
#include "client/runtime/Hooks.h"
#include "client/runtime/ProgramFolder.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Control.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "platform/headless/THeadlessPlatform.h"
#include "support/TempFolder.h"

namespace e2e {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// ---- The client's side, run in a child process ------------------------------------------------

/// What one client run saw, handed to the test as "key value" lines.
using TReport = std::map<std::string, std::string>;

/// Feeds the running client one step at a time from the headless platform's message pump: a step
/// waits for its condition, then posts input; typed keys go out one per pass, as a player's would.
class TPlayer {
public:
    struct TStep {
        std::string Name;
        std::function<bool()> Ready;
        std::function<void()> Act;
    };

    explicit TPlayer(Platform::THeadlessPlatform& host) : Host(host) {}

    /// The steps capture this player, so they are made after it.
    void Start(std::vector<TStep> steps) {
        Steps = std::move(steps);
        Deadline = Clock::now() + kStepTime;
    }

    void Pump() {
        if (!Input.empty()) {
            Input.front()();
            Input.pop_front();
            return;
        }
        if (Finished) return;
        if (Next == Steps.size()) return Finish("");
        if (Steps[Next].Ready()) {
            Steps[Next].Act();
            ++Next;
            Deadline = Clock::now() + kStepTime;
            return;
        }
        if (Clock::now() > Deadline)
            return Finish("timed out waiting for: " + Steps[Next].Name + " (" + Describe() + ")");
        // The server answers in real time while the client's clock is the platform's.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    void Click(const Tarn_Control* control) {
        const int x = static_cast<int>(control->X()) + control->Width() / 2;
        const int y = static_cast<int>(control->Y()) + control->Height() / 2;
        Input.push_back([this, x, y] {
            Host.PostMouseMove(x, y);
            Host.PostMouseDown(Platform::TMouseButton::Left, x, y);
            Host.PostMouseUp(Platform::TMouseButton::Left, x, y);
        });
    }

    /// Clicks into the edit and types the text (lower case, digits, space, '@' and '.').
    void Type(const Tarn_Control* edit, const std::string& text) {
        Click(edit);
        for (char c : text) {
            uint16_t key = static_cast<uint16_t>(c >= 'a' && c <= 'z' ? c - 32 : c);
            bool shift = false;
            if (c == ' ') key = Platform::VK_SPACE;
            if (c == '.') key = 190;
            if (c == '@') key = '2', shift = true;
            // The toolkit reads Shift when it handles the key, a pass later: release it after.
            Input.push_back([this, key, shift] {
                if (shift) Host.PostKeyDown(Platform::VK_SHIFT);
                Host.PostKeyDown(key);
                Host.PostKeyUp(key);
            });
            if (shift) Input.push_back([this] { Host.PostKeyUp(Platform::VK_SHIFT); });
        }
    }

    /// A key pressed and released.
    void Press(uint16_t key) {
        Input.push_back([this, key] {
            Host.PostKeyDown(key);
            Host.PostKeyUp(key);
        });
    }

    /// Runs action in the pass of its turn among the queued input.
    void Then(std::function<void()> action) { Input.push_back(std::move(action)); }

    std::string Failure;
    bool Finished = false;
    /// What the screen shows, for a failure's message.
    std::function<std::string()> Describe = [] { return std::string(); };

private:
    static constexpr std::chrono::seconds kStepTime{30};

    void Finish(const std::string& failure) {
        Failure = failure;
        Finished = true;
        Host.PostClose();
    }

    Platform::THeadlessPlatform& Host;
    std::vector<TStep> Steps;
    size_t Next = 0;
    Clock::time_point Deadline;
    std::deque<std::function<void()>> Input;
};

/// Server messages the client received, by type.
inline std::map<uint8_t, int> Seen;

/// An invisible control that counts every message it is offered (every control sees every
/// message); it lives as long as the client process.
class TMessageCounter : public Tarn_BlankLabel {
public:
    TMessageCounter() { Visible = 0; }
    void HandleMessage(ServerMessage& message) override { ++Seen[message.Type]; }
};

/// The n-th button whose parent is the given control, in creation order.
inline Tarn_Button* ButtonOf(const Tarn_Control* parent, int n) {
    for (int i = 0; i < ControlList.Count(); ++i) {
        auto* button = dynamic_cast<Tarn_Button*>(ControlList.Items(i));
        if (button && button->Parent == parent && n-- == 0) return button;
    }
    return nullptr;
}

inline Tarn_NoticeWindow* TopNotice() {
    for (int i = ControlList.Count() - 1; i >= 0; --i)
        if (auto* n = dynamic_cast<Tarn_NoticeWindow*>(ControlList.Items(i))) return n;
    return nullptr;
}

inline bool NoticeShown(const char* caption) {
    const Tarn_NoticeWindow* n = TopNotice();
    return n && n->CaptionLabel->Text == caption;
}

inline bool Shown(const Tarn_Control* c) { return c && c->Visible && c->IsShown(); }

/// How many messages of a type the run saw.
inline int SeenCount(const TReport& report, uint8_t type) {
    auto it = report.find("seen" + std::to_string(type));
    return it == report.end() ? 0 : std::stoi(it->second);
}

/// Makes the run's steps once the player exists.
using TScript =
    std::function<std::vector<TPlayer::TStep>(TPlayer& player, TReport& report, Platform::THeadlessPlatform& host)>;

/// Runs the client in this (child) process with its program folder at home and the server at
/// address, and writes what it saw to fd as "key value" lines.
[[noreturn]] inline void RunClient(const TScript& script, std::function<std::string()> describe,
                                   const std::string& home, const std::string& address, int fd) {
    ::setenv("TARNEL_HOME", home.c_str(), 1);
    ::setenv("TARNEL_SERVER", address.c_str(), 1);
    Platform::THeadlessPlatform host;
    Platform::InstallHost(&host);
    InitProgramFolder();
    RegisterClientModules();

    TReport report;
    // Count the messages as every control sees them, before their owners' handling.
    RegisterStartupHook(TStartupStep::NetworkAdapters, [] { new TMessageCounter(); });

    TPlayer player(host);
    player.Describe = std::move(describe);
    player.Start(script(player, report, host));
    host.OnProcessMessages = [&player] { player.Pump(); };
    const int status = RunApplication();

    report["status"] = std::to_string(status);
    report["failure"] = player.Finished ? player.Failure : "the client stopped before its last step";
    for (const auto& box : host.Boxes) report["box"] += box.Caption + ": " + box.Text + "; ";
    for (const auto& [type, count] : Seen) report["seen" + std::to_string(type)] = std::to_string(count);
    std::string text;
    for (const auto& [key, value] : report) text += key + " " + value + "\n";
    ssize_t ignored = ::write(fd, text.data(), text.size());
    (void)ignored;
    ::close(fd);
    std::fflush(nullptr);
    ::_exit(0);
}

// ---- The test's side ------------------------------------------------------------------------------

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class E2ETest : public ::testing::Test {
protected:
    /// A client started in its child process; its report comes with Finish.
    struct TClientRun {
        pid_t Pid = -1;
        int Fd = -1;
    };

    void SetUp() override {
        Root = Temp.Path();
        Home = Root + "/game";
        Data = Root + "/server";
        fs::create_directories(Data);
        MakeGameFolder(Home);
        // Cheap hashes: the tests are about the exchange, not about Argon2's cost.
        std::ofstream(Data + "/server.conf") << "hash_opslimit = 1\nhash_memlimit_mib = 1\n" << ExtraSettings;
        StartServer();
    }

    void TearDown() override { StopServer(); }

    /// A game folder as an install leaves it: settings, empty caches, the resource files.
    static void MakeGameFolder(const std::string& home) {
        fs::create_directories(home);
        std::ofstream(home + "/config.ini") << "Screenmode=window\r\nMusic=off\r\nSfx=off\r\nSoftpad=off\r\n";
        std::ofstream(home + "/mapcache.dat");
        std::ofstream(home + "/filcache.dat");
        for (const char* name : {"gfx.dat", "gfx2.dat", "sfx", "mfx"}) {
            const fs::path source = fs::path(TARNEL_GAME_DIR) / name;
            if (fs::exists(source)) fs::create_symlink(source, fs::path(home) / name);
        }
        ASSERT_TRUE(fs::exists(home + "/gfx.dat")) << "the game folder has no resource files";
    }

    void StartServer() {
        const std::string program = std::string(TARNEL_GAME_DIR) + "/tarnel-server";
        ASSERT_EQ(::access(program.c_str(), X_OK), 0) << program;
        const std::string log = Root + "/server.log";
        ServerPid = ::fork();
        ASSERT_GE(ServerPid, 0);
        if (ServerPid == 0) {
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 1);
            ::dup2(out, 2);
            const std::string maps = std::string(TARNEL_GAME_DIR) + "/maps";
            ::execl(program.c_str(), program.c_str(), "--port", "0", "--data", Data.c_str(), "--maps", maps.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // The start-up line names the port the system picked.
        const std::string marker = "listening on 127.0.0.1:";
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < deadline) {
            const std::string text = ReadText(log);
            const size_t at = text.find(marker);
            if (at != std::string::npos && text.find(',', at) != std::string::npos) {
                Port = std::atoi(text.c_str() + at + marker.size());
                break;
            }
            int status = 0;
            ASSERT_NE(::waitpid(ServerPid, &status, WNOHANG), ServerPid) << "tarnel-server ended:\n" << text;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_GT(Port, 0) << ReadText(log);
    }

    void StopServer() {
        if (ServerPid <= 0) return;
        ::kill(ServerPid, SIGTERM);
        int status = 0;
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (::waitpid(ServerPid, &status, WNOHANG) == 0) {
            if (Clock::now() > deadline) {
                ::kill(ServerPid, SIGKILL);
                ::waitpid(ServerPid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ServerPid = -1;
    }

    /// Starts a client with its program folder at home in a child process.
    TClientRun StartClient(const TScript& script, std::function<std::string()> describe, const std::string& home) {
        int fds[2];
        if (::pipe(fds) != 0) return {};
        const std::string address = "127.0.0.1:" + std::to_string(Port);
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            const int quiet = ::open((home + "/client.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            ::dup2(quiet, 1);
            RunClient(script, std::move(describe), home, address, fds[1]);
        }
        ::close(fds[1]);
        return {pid, fds[0]};
    }

    /// What the client saw once it ended, or an empty report when it broke down.
    TReport Finish(TClientRun run) {
        if (run.Pid < 0) return {};
        std::string text;
        char buffer[512];
        ssize_t n;
        while ((n = ::read(run.Fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
        ::close(run.Fd);
        int status = 0;
        ::waitpid(run.Pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "client run ended with " << status;
        TReport report;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            const size_t space = line.find(' ');
            report[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
        }
        return report;
    }

    /// Lines appended to the server's settings file before it starts.
    std::string ExtraSettings;
    TTempFolder Temp{"e2e"};
    std::string Root, Home, Data;
    pid_t ServerPid = -1;
    int Port = 0;
};

}  // namespace e2e

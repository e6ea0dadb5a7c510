#pragma once
// The client's side of the end-to-end tests: the whole game client on the headless platform in
// a child process, fed one step at a time from its message pump by a scripted player who only
// clicks on buttons and types keys (and, where the client has no control for it yet, sends the
// request its control would send). What the run saw comes back as "key value" lines.

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/headless/THeadlessPlatform.h"

class Tarn_Button;
class Tarn_Control;
class Tarn_NoticeWindow;
class Tarn_NPC;
class Tarn_PC;

namespace E2e {

/// What one client run saw.
using TReport = std::map<std::string, std::string>;

/// Feeds the running client one step at a time from the headless platform's message pump: a step
/// waits for its condition, then posts input; typed keys go out one per pass, as a player's would.
class TPlayer {
public:
    static constexpr std::chrono::seconds kStepTime{30};

    struct TStep {
        std::string Name;
        std::function<bool()> Ready;
        std::function<void()> Act;
        /// How long the step may wait for its condition.
        std::chrono::seconds Time = kStepTime;
    };

    explicit TPlayer(Platform::THeadlessPlatform& host) : Host(host) {}

    /// The steps capture this player, so they are made after it.
    void Start(std::vector<TStep> steps);
    void Pump();
    /// The pointer moved to (x, y) of the picture, or clicked there with the left button.
    void PointAt(int x, int y);
    void ClickAt(int x, int y);
    /// The left button pressed at (x, y), or let go there: what lies between is a drag.
    void PressAt(int x, int y);
    void ReleaseAt(int x, int y);
    /// A right click at (x, y): the player menu, taking an offered item back.
    void RightClickAt(int x, int y);
    /// A key pressed, or let go, as the keyboard sends it (held in between).
    void KeyDown(uint16_t key);
    void KeyUp(uint16_t key);
    /// The client's clock kept to the real one (40 passes a second), for play whose pace the
    /// server checks (walking); otherwise the client runs as fast as it can.
    bool RealTime = false;

    void Click(const Tarn_Control* control);
    /// Clicks into the edit and types the text (lower case, digits, space, '@' and '.').
    void Type(const Tarn_Control* edit, const std::string& text);
    /// A key pressed and released.
    void Press(uint16_t key);
    /// Runs action in the pass of its turn among the queued input.
    void Then(std::function<void()> action) { Input.push_back(std::move(action)); }

    std::string Failure;
    bool Finished = false;
    /// What the screen shows, for a failure's message.
    std::function<std::string()> Describe = [] { return std::string(); };

private:
    void Finish(const std::string& failure);
    /// Waits until the real time since the first pump catches up with the platform's clock.
    void KeepToRealTime();
    bool ClockStarted = false;
    std::chrono::steady_clock::time_point RealStart;
    uint32_t VirtualStart = 0;

    Platform::THeadlessPlatform& Host;
    std::vector<TStep> Steps;
    size_t Next = 0;
    std::chrono::steady_clock::time_point Deadline;
    std::deque<std::function<void()>> Input;
};

using TSteps = std::vector<TPlayer::TStep>;
/// A run's script: the steps of one evening, which may write what they saw into the report.
using TScenario = std::function<TSteps(TPlayer& player, TReport& report, Platform::THeadlessPlatform& host)>;

/// How many server messages of a type the client received (every control sees every message).
int Seen(uint8_t type);

/// The n-th button whose parent is the given control, in creation order.
Tarn_Button* ButtonOf(const Tarn_Control* parent, int n);
/// The notice window on top, or nullptr.
Tarn_NoticeWindow* TopNotice();
bool NoticeShown(const char* caption);
bool Shown(const Tarn_Control* c);
/// The player character of that name in the awareness list, or nullptr.
const Tarn_PC* InView(const std::string& name);
/// The first NPC in the awareness list of that name, or nullptr.
const Tarn_NPC* NPCNamed(const std::string& name);
/// The first NPC in the awareness list of that kind, or nullptr.
const Tarn_NPC* NPCOfKind(int kind);
/// MainChar stands placed on a map whose ground is drawn, not walking.
bool Arrived();

struct TAccount {
    std::string Name = "annabel", Password = "secret42";
};

/// From the title screen through the account form, its accepted notice, and the login window to
/// the character screen.
void NewAccount(TPlayer& p, TSteps& steps, const TAccount& a);
/// From the title screen through the login window to the character screen.
void LogIn(TPlayer& p, TSteps& steps, const TAccount& a);
/// On the character screen: the creation window, a name, the next hair style, OK, the notice.
void CreateCharacter(TPlayer& p, TSteps& steps, const std::string& name);
/// From the character screen into the game with the first slot's character, up to the first
/// frame drawn on the map ("slot0", "map", "map_width", "map_height", "name", "login_shown" and
/// the first frame's keys in the report).
void EnterWithFirstSlot(TPlayer& p, TSteps& steps, TReport& report, const Platform::THeadlessPlatform& host);

/// Runs the client in this (child) process with its program folder at home and the server at
/// address, and writes what it saw to fd as "key value" lines: the scenario's keys, "status",
/// "failure" (empty when every step ran), "box", and "seen44/45/46". With TARNEL_E2E_RECORD set to
/// a folder, every server message the client received is recorded there, one file per run
/// ("<suite>.<test>-<game folder>-<process>.frames"); fuzz/make_game_seeds.py turns them into
/// seeds.
[[noreturn]] void RunClient(const TScenario& scenario, const std::string& home, const std::string& address, int fd);

}  // namespace E2e

/*
 * Runs the whole game client inside a forked child on the headless platform and drives it with a
 * scripted player. RunClient installs the host, hooks TPlayer::Pump into the host's message
 * processing and hands control to RunApplication. Each pass, Pump either runs one queued input
 * action, or tests the current step's Ready and, once it holds, runs its Act, which queues more
 * input. A hidden control counts every server message by type and can also record them to a file.
 * The helpers read the global control and awareness lists, and the finished report goes back to
 * the parent through a pipe before the child calls _exit.
 */
#include "E2eClient.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "client/app/Modules.h"
#include "client/net/Messages.h"
#include "client/player/CharacterState.h"
#include "client/runtime/Hooks.h"
#include "client/runtime/LoopState.h"
#include "client/runtime/ProgramFolder.h"
#include "client/screens/AccountForm.h"
#include "client/screens/CharacterScreen.h"
#include "client/screens/CreationWindow.h"
#include "client/screens/LoginFlow.h"
#include "client/screens/LoginWindows.h"
#include "client/screens/TitleScreen.h"
#include "client/shell/Recording.h"
#include "client/shell/TForm1.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Control.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_Window.h"
#include "client/world/AwarenessList.h"
#include "client/world/GameWorld.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/Tarn_Map.h"
#include "client/world/World.h"
#include "protocol/catalogue.h"

namespace E2e {

namespace {

using Clock = std::chrono::steady_clock;
using Protocol::ServerType;
using Protocol::TypeByte;

/// Server messages the client received, by type.
std::map<uint8_t, int> SeenTypes;
/// Where the run's server messages are recorded, when TARNEL_E2E_RECORD names a folder.
std::unique_ptr<std::ofstream> Recording;

// Writes the low `bytes` bytes of value, least significant first; for example, 0x01020304 with 4
// bytes puts 04 03 02 01.
void PutLittleEndian(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>(value >> (8 * i) & 255));
}

/// Opens "<folder>/<suite>.<test>-<game folder>-<process>.frames" for this run (a test may play
/// several evenings from one folder).
void StartRecording(const std::string& home) {
    // When the variable is unset or empty, Recording stays null and TMessageCounter only counts.
    const char* folder = std::getenv("TARNEL_E2E_RECORD");
    if (!folder || !*folder) return;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running gtest test, current_test_info is null and the name starts with "run".
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "run";
    // Only the last path component of home is used, so "/tmp/x/game" gives "game". The process id
    // keeps apart the files of several runs made from one folder.
    name += "-" + home.substr(home.find_last_of('/') + 1) + "-" + std::to_string(::getpid()) + ".frames";
    Recording = std::make_unique<std::ofstream>(std::string(folder) + "/" + name, std::ios::binary | std::ios::trunc);
}

/// An invisible control that counts every message it is offered (every control sees every
/// message), and records it when asked: the pass it arrived in (4 bytes), its type (1), its body's
/// length (4) and the body, integers little endian. It lives as long as the client process.
class TMessageCounter : public Tarn_BlankLabel {
public:
    // Not visible, so it is never drawn, but it is still offered every message.
    TMessageCounter() { Visible = 0; }
    void HandleMessage(ServerMessage& message) override {
        // Counting comes before the recording check, so Seen works whether or not a recording is
        // open.
        ++SeenTypes[message.Type];
        if (!Recording) return;
        const std::vector<uint8_t> body = message.Body->ReadAll();
        // Each record is pass number (4 bytes), type (1 byte), body length (4 bytes), then the
        // body. LoopTick is cut to 32 bits.
        PutLittleEndian(*Recording, static_cast<uint32_t>(LoopTick), 4);
        Recording->put(static_cast<char>(message.Type));
        PutLittleEndian(*Recording, static_cast<uint32_t>(body.size()), 4);
        Recording->write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
        // Flushed after every record because the run ends with _exit, which skips destructors:
        // without this flush, buffered records would be lost.
        Recording->flush();
    }
};

// Several parts can appear together, e.g. "notice 'X': line one; character screen with 2". An
// empty result means none of the checked screens is up.
std::string DescribeScreen() {
    std::string text;
    if (const Tarn_NoticeWindow* n = TopNotice()) {
        text += "notice '" + n->CaptionLabel->Text + "':";
        for (int i = 0; i < n->LineCount; ++i) text += " " + n->TextLines[static_cast<size_t>(i)]->Text;
        text += "; ";
    }
    if (Shown(AccountForm.Form))
        for (const Tarn_Edit* e : AccountForm.Edits) text += "[" + e->Text + "]";
    if (Shown(CreationWindow.Window)) text += "name [" + CreationWindow.NameEdit->Text + "]";
    if (CharacterScreenShown()) text += "character screen with " + std::to_string(CharacterCount);
    if (GameScreenActive()) text += "game screen";
    return text;
}

/// What the first frame drawn on the map shows: the ground around the player's character, the
/// character at its fixed place, and the mini-map (blended half over the view, red for the
/// player's tile).
void ReportFirstWorldFrame(const Platform::THeadlessPlatform& host, TReport& report) {
    // Samples every third pixel, x 100..538 and y 60..297: 147 columns times 80 rows gives total
    // 11760. lit counts the non-zero pixels.
    int lit = 0, total = 0;
    for (int y = 60; y < 300; y += 3)
        for (int x = 100; x < 540; x += 3, ++total) lit += host.FramePixel(x, y) != 0;
    // Integer percent, rounded down: for example, 5880 lit of 11760 gives "50".
    report["view_lit_percent"] = std::to_string(lit * 100 / total);
    // Without MainChar the rectangle is all zeros and player_feet reads "0,0".
    const TFigureRect body = MainChar ? MainChar->SpriteRect : TFigureRect{};
    // The horizontal centre and the bottom edge: X 300, Width 40, Y 200, Height 60 gives
    // "320,260".
    report["player_feet"] = std::to_string(body.X + body.Width / 2) + "," + std::to_string(body.Y + body.Height);
    // One pixel at (MiniMapX + 20, MiniMapY), read as 0xRRGGBB.
    const uint32_t mark = host.FramePixel(MiniMapX + 20, MiniMapY);
    const int red = static_cast<int>(mark >> 16 & 255), green = static_cast<int>(mark >> 8 & 255),
              blue = static_cast<int>(mark & 255);
    // Red must be at least 128 and beat each of the other channels by more than 40. So
    // (200,100,100) gives "1", while (200,170,100) gives "0".
    report["minimap_player_red"] = red >= 128 && red > green + 40 && red > blue + 40 ? "1" : "0";
}

}  // namespace

// ---- The scripted player ------------------------------------------------------------------------

void TPlayer::Start(std::vector<TStep> steps) {
    // The first step's time limit starts now. With no steps there is no deadline and the first
    // Pump finishes at once with an empty failure.
    Steps = std::move(steps);
    if (!Steps.empty()) Deadline = Clock::now() + Steps.front().Time;
}

void TPlayer::Pump() {
    // The real-time wait comes first, so every pass, input or step, is held to the platform clock.
    if (RealTime) KeepToRealTime();
    // Exactly one queued action runs per pass, and no step is tested or timed out while input
    // remains. So all input from one Act lands before the next Ready is checked, although it
    // counts against that step's deadline.
    if (!Input.empty()) {
        Input.front()();
        Input.pop_front();
        return;
    }
    // Input still queued at Finish keeps draining through the branch above, but no further step is
    // tested.
    if (Finished) return;
    // Running past the last step is success: an empty failure, and the client is closed.
    if (Next == Steps.size()) return Finish("");
    // Ready is polled once per pass; Act runs once, and only then does the next step's clock
    // start.
    if (Steps[Next].Ready()) {
        Steps[Next].Act();
        ++Next;
        if (Next < Steps.size()) Deadline = Clock::now() + Steps[Next].Time;
        return;
    }
    // The message carries the step's name and what Describe reports of the screens at that moment.
    if (Clock::now() > Deadline) return Finish("timed out waiting for: " + Steps[Next].Name + " (" + Describe() + ")");
    // The server answers in real time while the client's clock is the platform's.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Clicks the control's centre: X 100 and Width 80 give x 140.
void TPlayer::Click(const Tarn_Control* control) {
    ClickAt(static_cast<int>(control->X()) + control->Width() / 2,
            static_cast<int>(control->Y()) + control->Height() / 2);
}

void TPlayer::ClickAt(int x, int y) {
    // Move, press and release all go out in one pass.
    Input.push_back([this, x, y] {
        Host.PostMouseMove(x, y);
        Host.PostMouseDown(Platform::TMouseButton::Left, x, y);
        Host.PostMouseUp(Platform::TMouseButton::Left, x, y);
    });
}

void TPlayer::Type(const Tarn_Control* edit, const std::string& text) {
    // The click is queued first, so the edit has focus before any key arrives.
    Click(edit);
    for (char c : text) {
        // Lower-case letters become their upper-case key codes ('a', 97, gives 65); digits keep
        // their own codes; only space, '.' and '@' are remapped below.
        uint16_t key = static_cast<uint16_t>(c >= 'a' && c <= 'z' ? c - 32 : c);
        bool shift = false;
        if (c == ' ') key = Platform::VK_SPACE;
        if (c == '.') key = 190;
        // '@' is sent as Shift held with '2'.
        if (c == '@') key = '2', shift = true;
        // The toolkit reads Shift when it handles the key, a pass later: release it after.
        Input.push_back([this, key, shift] {
            if (shift) Host.PostKeyDown(Platform::VK_SHIFT);
            Host.PostKeyDown(key);
            Host.PostKeyUp(key);
        });
        // So each '@' takes two passes, and every other character takes one.
        if (shift) Input.push_back([this] { Host.PostKeyUp(Platform::VK_SHIFT); });
    }
}

// Down and up go out in the same pass.
void TPlayer::Press(uint16_t key) {
    Input.push_back([this, key] {
        Host.PostKeyDown(key);
        Host.PostKeyUp(key);
    });
}

// An empty failure means success. PostClose ends RunApplication, which lets RunClient write the
// report.
void TPlayer::Finish(const std::string& failure) {
    Failure = failure;
    Finished = true;
    Host.PostClose();
}

// Leaves the button held. ReleaseAt, with any PointAt queued in between, completes a drag.
void TPlayer::PressAt(int x, int y) {
    Input.push_back([this, x, y] {
        Host.PostMouseMove(x, y);
        Host.PostMouseDown(Platform::TMouseButton::Left, x, y);
    });
}

void TPlayer::ReleaseAt(int x, int y) {
    Input.push_back([this, x, y] {
        Host.PostMouseMove(x, y);
        Host.PostMouseUp(Platform::TMouseButton::Left, x, y);
    });
}

// Like ClickAt, but with the right button.
void TPlayer::RightClickAt(int x, int y) {
    Input.push_back([this, x, y] {
        Host.PostMouseMove(x, y);
        Host.PostMouseDown(Platform::TMouseButton::Right, x, y);
        Host.PostMouseUp(Platform::TMouseButton::Right, x, y);
    });
}

void TPlayer::PointAt(int x, int y) {
    Input.push_back([this, x, y] { Host.PostMouseMove(x, y); });
}

// KeyDown and KeyUp are queued as separate actions, so the key stays held for at least one pass in
// between.
void TPlayer::KeyDown(uint16_t key) {
    Input.push_back([this, key] { Host.PostKeyDown(key); });
}

void TPlayer::KeyUp(uint16_t key) {
    Input.push_back([this, key] { Host.PostKeyUp(key); });
}

// The first call anchors both clocks. After that, the call sleeps whatever the platform's tick
// count is ahead of real time: 500 ms virtual against 420 ms real gives an 80 ms sleep. It never
// sleeps when real time is ahead.
void TPlayer::KeepToRealTime() {
    if (!ClockStarted) {
        ClockStarted = true;
        RealStart = Clock::now();
        VirtualStart = Host.GetTickCount();
    }
    const auto virtualElapsed = std::chrono::milliseconds(Host.GetTickCount() - VirtualStart);
    const auto realElapsed = Clock::now() - RealStart;
    if (virtualElapsed > realElapsed) std::this_thread::sleep_for(virtualElapsed - realElapsed);
}

// ---- What the screens show ----------------------------------------------------------------------

int Seen(uint8_t type) { return SeenTypes[type]; }

// Walks ControlList in order. n is decremented only for buttons with the given parent, so n = 0 is
// the first such button and n = 1 skips one. Returns nullptr when there are fewer.
Tarn_Button* ButtonOf(const Tarn_Control* parent, int n) {
    for (int i = 0; i < ControlList.Count(); ++i) {
        auto* button = dynamic_cast<Tarn_Button*>(ControlList.Items(i));
        if (button && button->Parent == parent && n-- == 0) return button;
    }
    return nullptr;
}

// The last notice window in ControlList counts as the top one; visibility is not checked.
Tarn_NoticeWindow* TopNotice() {
    for (int i = ControlList.Count() - 1; i >= 0; --i)
        if (auto* n = dynamic_cast<Tarn_NoticeWindow*>(ControlList.Items(i))) return n;
    return nullptr;
}

// The caption must match exactly.
bool NoticeShown(const char* caption) {
    const Tarn_NoticeWindow* n = TopNotice();
    return n && n->CaptionLabel->Text == caption;
}

// A null control counts as not shown; both the Visible flag and IsShown must hold.
bool Shown(const Tarn_Control* c) { return c && c->Visible && c->IsShown(); }

// Entries are identified as player characters by their Type field, then cast. Null entries are
// skipped.
const Tarn_PC* InView(const std::string& name) {
    for (int i = 0; i < AwarenessList.Count(); ++i) {
        const Tarn_Object* o = AwarenessList.At(i);
        if (o && o->Type == OT_PC && static_cast<const Tarn_PC*>(o)->Name == name)
            return static_cast<const Tarn_PC*>(o);
    }
    return nullptr;
}

namespace {

// dynamic_cast yields null for null entries and for objects that are not NPCs, so matches only
// sees real NPCs.
template <typename Matches>
const Tarn_NPC* FirstNPC(Matches matches) {
    for (int i = 0; i < AwarenessList.Count(); ++i)
        if (const auto* npc = dynamic_cast<const Tarn_NPC*>(AwarenessList.At(i)); npc && matches(*npc)) return npc;
    return nullptr;
}

}  // namespace

const Tarn_NPC* NPCNamed(const std::string& name) {
    return FirstNPC([&](const Tarn_NPC& npc) { return npc.Name == name; });
}

const Tarn_NPC* NPCOfKind(int kind) {
    // The kind is compared against the NPC's Record.Number.
    return FirstNPC([&](const Tarn_NPC& npc) { return npc.Record.Number == kind; });
}

// All five must hold: a character, a map under it, drawn ground, no arrival pending, and not
// walking.
bool Arrived() { return MainChar && MainChar->Pos.Map && GroundReady && !ArrivalPending && !MainChar->Walking; }

// ---- Steps shared by the evenings ---------------------------------------------------------------

void NewAccount(TPlayer& p, TSteps& steps, const TAccount& a) {
    // The first main-menu button opens the account form.
    steps.push_back({"the title's main menu", [] { return Shown(TitleScreen.MainMenu); },
                     [&p] { p.Click(ButtonOf(TitleScreen.MainMenu, 0)); }});
    steps.push_back({"the account form", [] { return Shown(AccountForm.Form); },
                     [&p, a] {
                         // The six edits in order: name, the password twice, then a full name,
                         // location and e-mail.
                         const std::string values[6] = {a.Name,     a.Password, a.Password,
                                                        "ann bell", "harbour",  "ann@example.org"};
                         for (size_t i = 0; i < 6; ++i) p.Type(AccountForm.Edits[i], values[i]);
                         p.Click(ButtonOf(AccountForm.Form, 0));
                     }});
    // LogIn's first step also requires that no notice is shown, so it waits until this OK click
    // has closed the notice.
    steps.push_back({"the account accepted notice", [] { return NoticeShown("Account accepted"); },
                     [&p] { p.Click(TopNotice()->OkButton); }});
    LogIn(p, steps, a);
}

// The main menu is not enough on its own: while any notice covers it, the step waits. The second
// menu button opens the login window.
void LogIn(TPlayer& p, TSteps& steps, const TAccount& a) {
    steps.push_back({"the title's main menu", [] { return Shown(TitleScreen.MainMenu) && !TopNotice(); },
                     [&p] { p.Click(ButtonOf(TitleScreen.MainMenu, 1)); }});
    steps.push_back({"the login window", [] { return Shown(LoginWindows.StdLoginWindow); },
                     [&p, a] {
                         p.Type(LoginWindows.StdLoginAccountEdit, a.Name);
                         p.Type(LoginWindows.StdLoginPasswordEdit, a.Password);
                         // The login's result is not awaited here; the next step's Ready covers
                         // that.
                         p.Click(ButtonOf(LoginWindows.StdLoginWindow, 0));
                     }});
}

// Ready requires the character screen with no notice over it; its first button opens the creation
// window.
void CreateCharacter(TPlayer& p, TSteps& steps, const std::string& name) {
    steps.push_back({"the character screen before creating " + name,
                     [] { return CharacterScreenShown() && !TopNotice(); },
                     [&p] { p.Click(ButtonOf(CharacterScreen.Root, 0)); }});
    steps.push_back({"the creation window", [] { return Shown(CreationWindow.Window); },
                     [&p, name] {
                         // The name is typed, then both clicks are queued within the same Act, so
                         // they land in that order, one per pass.
                         p.Type(CreationWindow.NameEdit, name);
                         p.Click(ButtonOf(CreationWindow.Window, 1));  // the next hair style
                         p.Click(ButtonOf(CreationWindow.Window, 4));  // OK
                     }});
    steps.push_back({"the character accepted notice for " + name, [] { return NoticeShown("Character accepted"); },
                     [&p] { p.Click(TopNotice()->OkButton); }});
}

// Three steps: pick slot 0, wait for a full arrival on the character's map, then wait for one more
// presented frame.
void EnterWithFirstSlot(TPlayer& p, TSteps& steps, TReport& report, const Platform::THeadlessPlatform& host) {
    steps.push_back({"a character in the first slot",
                     [] { return CharacterScreenShown() && CharacterCount >= 1 && !TopNotice(); },
                     [&p, &report] {
                         // The slot's name is read before the click, while the character screen is
                         // still showing.
                         report["slot0"] = CharacterScreen.Slots[0].NameLabel->Text;
                         p.Click(CharacterScreen.Slots[0].LoginButton);
                     }});
    steps.push_back({"the game screen on the character's map",
                     [] {
                         // The arrival is complete with message 46, which follows the placing.
                         return GameScreenActive() && CurrentMap && CurrentMap->MapNumber == CharacterState.MapNumber &&
                                GroundReady && Seen(TypeByte(ServerType::MapComplete)) > 0 && !ArrivalPending;
                     },
                     [&report, &host] {
                         report["map"] = std::to_string(CurrentMap->MapNumber);
                         report["map_width"] = std::to_string(CurrentMap->Width());
                         report["map_height"] = std::to_string(CurrentMap->Height());
                         report["name"] = CharacterState.Name;
                         report["login_shown"] = CharacterScreenShown() ? "1" : "0";
                         // The present count at arrival is kept in the report, so the next step
                         // can recognise a later frame.
                         report["presents_at_arrival"] = std::to_string(host.Presents);
                     }});
    // Parses the stored count back and becomes ready once the host has presented at least one more
    // frame.
    steps.push_back({"the first frame drawn on the map",
                     [&report, &host] { return host.Presents > std::stoul(report["presents_at_arrival"]); },
                     [&report, &host] { ReportFirstWorldFrame(host, report); }});
}

// ---- The run ------------------------------------------------------------------------------------

void RunClient(const TScenario& scenario, const std::string& home, const std::string& address, int fd) {
    ::setenv("TARNEL_HOME", home.c_str(), 1);
    ::setenv("TARNEL_SERVER", address.c_str(), 1);
    // Opened first, so the hidden counter can write from the very first server message.
    StartRecording(home);
    Platform::THeadlessPlatform host;
    Platform::InstallHost(&host);
    InitProgramFolder();
    RegisterClientModules();

    // Filled by the scenario's steps during the run, then by RunClient after RunApplication
    // returns.
    TReport report;
    // Count the map exchange as every control sees it, before the world's own handling.
    RegisterStartupHook(TStartupStep::NetworkAdapters, [] { new TMessageCounter(); });

    // TARNEL_E2E_SESSION names a folder for the run's session recording (tarnel --record's file),
    // "<suite>.<test>-<game folder>.trec": a fixture for the replay tests.
    if (const char* sessions = std::getenv("TARNEL_E2E_SESSION"); sessions && *sessions) {
        // The session file's name, unlike the frames file's, has no process id.
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string name = (test ? std::string(test->test_suite_name()) + "." + test->name() : "run") + "-" +
                                 home.substr(home.find_last_of('/') + 1) + ".trec";
        Recording::StartRecording(std::string(sessions) + "/" + name);
    }

    // Built before the scenario runs, because the steps capture the player by reference.
    TPlayer player(host);
    player.Describe = DescribeScreen;
    // The scenario gets player, report and host by reference; all three live until _exit.
    player.Start(scenario(player, report, host));
    // Pump runs on every message-processing pass of the host from here on.
    host.OnProcessMessages = [&player] { player.Pump(); };
    const int status = RunApplication();
    Recording::StopRecording();

    report["status"] = std::to_string(status);
    // If the player never finished, the client stopped on its own before the script was done.
    report["failure"] = player.Finished ? player.Failure : "the client stopped before its last step";
    // Any message boxes the host collected are joined into one value; Completed treats the
    // presence of a "box" key as a failure.
    for (const auto& box : host.Boxes) report["box"] += box.Caption + ": " + box.Text + "; ";
    // Three counts, keyed "seen" followed by each type's byte.
    for (ServerType type : {ServerType::MapCheck, ServerType::MapData, ServerType::MapComplete})
        report["seen" + std::to_string(TypeByte(type))] = std::to_string(Seen(TypeByte(type)));
    std::string text;
    // One "key value" line per entry, in the map's key order.
    for (const auto& [key, value] : report) text += key + " " + value + "\n";
    // The parent reads until end of file, so closing the descriptor marks the end of the report.
    ssize_t ignored = ::write(fd, text.data(), text.size());
    (void)ignored;
    ::close(fd);
    // _exit skips stdio flushing and static destructors in this forked child, so buffered output
    // is flushed by hand first.
    std::fflush(nullptr);
    ::_exit(0);
}

}  // namespace E2e

// A player's first evening against the real tarnel-server: the built server executable on a free
// loopback port with a fresh data folder, and the whole client (start-up from its game folder,
// main loop, screens, map cache) on the headless platform, driven only by clicks on its buttons
// and typed keys. Each client run is a child process, so the second one starts as fresh as a
// restarted game would and finds only what the first left in its folder.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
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
#include "client/features/Inventory.h"
#include "client/net/Net.h"
#include "client/net/TServerConnection.h"
#include "client/player/CharacterState.h"
#include "client/runtime/Hooks.h"
#include "client/runtime/ProgramFolder.h"
#include "client/screens/AccountForm.h"
#include "client/screens/CharacterScreen.h"
#include "client/screens/CreationWindow.h"
#include "client/screens/LoginFlow.h"
#include "client/screens/LoginWindows.h"
#include "client/screens/PasswordWindow.h"
#include "client/screens/TitleScreen.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Control.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_Window.h"
#include "client/world/GameWorld.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/Tarn_Map.h"
#include "client/world/World.h"
#include "platform/headless/THeadlessPlatform.h"
#include "protocol/action_messages.h"
#include "protocol/catalogue.h"
#include "protocol/inventory_messages.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Protocol::ServerType;
using Protocol::TypeByte;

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
std::map<uint8_t, int> Seen;

/// An invisible control that counts every message it is offered (every control sees every
/// message); it lives as long as the client process.
class TMessageCounter : public Tarn_BlankLabel {
public:
    TMessageCounter() { Visible = 0; }
    void HandleMessage(ServerMessage& message) override { ++Seen[message.Type]; }
};

/// The n-th button whose parent is the given control, in creation order.
Tarn_Button* ButtonOf(const Tarn_Control* parent, int n) {
    for (int i = 0; i < ControlList.Count(); ++i) {
        auto* button = dynamic_cast<Tarn_Button*>(ControlList.Items(i));
        if (button && button->Parent == parent && n-- == 0) return button;
    }
    return nullptr;
}

Tarn_NoticeWindow* TopNotice() {
    for (int i = ControlList.Count() - 1; i >= 0; --i)
        if (auto* n = dynamic_cast<Tarn_NoticeWindow*>(ControlList.Items(i))) return n;
    return nullptr;
}

bool NoticeShown(const char* caption) {
    const Tarn_NoticeWindow* n = TopNotice();
    return n && n->CaptionLabel->Text == caption;
}

bool Shown(const Tarn_Control* c) { return c && c->Visible && c->IsShown(); }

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

struct TAccount {
    std::string Name = "annabel", Password = "secret42";
};

/// Steps from the title screen through the login window to the character screen.
void LogIn(TPlayer& p, std::vector<TPlayer::TStep>& steps, const TAccount& a) {
    steps.push_back({"the title's main menu", [] { return Shown(TitleScreen.MainMenu) && !TopNotice(); },
                     [&p] { p.Click(ButtonOf(TitleScreen.MainMenu, 1)); }});
    steps.push_back({"the login window", [] { return Shown(LoginWindows.StdLoginWindow); },
                     [&p, a] {
                         p.Type(LoginWindows.StdLoginAccountEdit, a.Name);
                         p.Type(LoginWindows.StdLoginPasswordEdit, a.Password);
                         p.Click(ButtonOf(LoginWindows.StdLoginWindow, 0));
                     }});
}

/// What the first frame drawn on the map shows: the ground around the player's character, the
/// character at its fixed place, and the mini-map (blended half over the view, red for the
/// player's tile).
void ReportFirstWorldFrame(const Platform::THeadlessPlatform& host, TReport& report) {
    int lit = 0, total = 0;
    for (int y = 60; y < 300; y += 3)
        for (int x = 100; x < 540; x += 3, ++total) lit += host.FramePixel(x, y) != 0;
    report["view_lit_percent"] = std::to_string(lit * 100 / total);
    const TFigureRect body = MainChar ? MainChar->SpriteRect : TFigureRect{};
    report["player_feet"] = std::to_string(body.X + body.Width / 2) + "," + std::to_string(body.Y + body.Height);
    const uint32_t mark = host.FramePixel(MiniMapX + 20, MiniMapY);
    const int red = static_cast<int>(mark >> 16 & 255), green = static_cast<int>(mark >> 8 & 255),
              blue = static_cast<int>(mark & 255);
    report["minimap_player_red"] = red >= 128 && red > green + 40 && red > blue + 40 ? "1" : "0";
}

/// Steps from the character screen into the game with the first slot's character.
void EnterWithFirstSlot(TPlayer& p, std::vector<TPlayer::TStep>& steps, TReport& report,
                        const Platform::THeadlessPlatform& host) {
    steps.push_back({"a character in the first slot",
                     [] { return CharacterScreenShown() && CharacterCount >= 1 && !TopNotice(); },
                     [&p, &report] {
                         report["slot0"] = CharacterScreen.Slots[0].NameLabel->Text;
                         p.Click(CharacterScreen.Slots[0].LoginButton);
                     }});
    steps.push_back({"the game screen on the character's map",
                     [] {
                         // The arrival is complete with message 46, which follows the placing.
                         return GameScreenActive() && CurrentMap && CurrentMap->MapNumber == CharacterState.MapNumber &&
                                GroundReady && Seen[TypeByte(ServerType::MapComplete)] > 0 && !ArrivalPending;
                     },
                     [&report, &host] {
                         report["map"] = std::to_string(CurrentMap->MapNumber);
                         report["map_width"] = std::to_string(CurrentMap->Width());
                         report["map_height"] = std::to_string(CurrentMap->Height());
                         report["name"] = CharacterState.Name;
                         report["login_shown"] = CharacterScreenShown() ? "1" : "0";
                         report["presents_at_arrival"] = std::to_string(host.Presents);
                     }});
    steps.push_back({"the first frame drawn on the map",
                     [&report, &host] { return host.Presents > std::stoul(report["presents_at_arrival"]); },
                     [&report, &host] { ReportFirstWorldFrame(host, report); }});
}

/// The inventory as "item:amount@cell" in list order.
std::string HeldItems() {
    std::string held;
    for (const auto& e : Inventory.Entries())
        held += std::to_string(e.ItemType) + ":" + std::to_string(e.Amount) + "@" + std::to_string(e.Position()) + " ";
    return held;
}

/// What the inventory panel's drags send: the sword moved two columns right, 20 gold dropped on
/// the player's own tile and picked up again, each step waiting for the server's answer.
void CarryItems(std::vector<TPlayer::TStep>& steps, TReport& report) {
    using namespace Protocol::Client;
    steps.push_back({"the inventory loaded", [] { return Inventory.AmountOf(0) == 50; },
                     [&report] {
                         report["inventory_entered"] = HeldItems();
                         if (Inventory.Move(1, 5, 0)) SendToServer(MoveInventoryItem{1, 6});
                         const auto& c = CharacterState;
                         SendToServer(DropItem{static_cast<uint16_t>(c.MapNumber), static_cast<uint16_t>(c.X),
                                               static_cast<uint16_t>(c.Y), 0, 20});
                     }});
    steps.push_back({"the drop confirmed (19) and the gold seen on the ground (14)",
                     [] { return Inventory.AmountOf(0) == 30 && Seen[TypeByte(ServerType::ObjectEntersView)] > 0; },
                     [] {
                         const auto& c = CharacterState;
                         SendToServer(PickUp{static_cast<uint16_t>(c.MapNumber), static_cast<uint16_t>(c.X),
                                             static_cast<uint16_t>(c.Y)});
                     }});
    steps.push_back({"the pick-up confirmed (20)", [] { return Inventory.AmountOf(0) == 50; },
                     [&report] { report["inventory_played"] = HeldItems(); }});
}

/// The first evening: a new account, two characters, one deleted, into the game.
std::vector<TPlayer::TStep> FirstRun(TPlayer& p, TReport& report, const Platform::THeadlessPlatform& host) {
    std::vector<TPlayer::TStep> steps;
    steps.push_back({"the title's main menu", [] { return Shown(TitleScreen.MainMenu); },
                     [&p] { p.Click(ButtonOf(TitleScreen.MainMenu, 0)); }});
    steps.push_back({"the account form", [] { return Shown(AccountForm.Form); },
                     [&p] {
                         const char* values[6] = {"annabel",  "secret42", "secret42",
                                                  "ann bell", "harbour",  "ann@example.org"};
                         for (size_t i = 0; i < 6; ++i) p.Type(AccountForm.Edits[i], values[i]);
                         p.Click(ButtonOf(AccountForm.Form, 0));
                     }});
    steps.push_back({"the account accepted notice", [] { return NoticeShown("Account accepted"); },
                     [&p] { p.Click(TopNotice()->OkButton); }});
    LogIn(p, steps, TAccount{});
    for (const char* name : {"alpha", "bravo"}) {
        steps.push_back({std::string("the character screen before creating ") + name,
                         [] { return CharacterScreenShown() && !TopNotice(); },
                         [&p] { p.Click(ButtonOf(CharacterScreen.Root, 0)); }});
        steps.push_back({"the creation window", [] { return Shown(CreationWindow.Window); },
                         [&p, name] {
                             p.Type(CreationWindow.NameEdit, name);
                             p.Click(ButtonOf(CreationWindow.Window, 1));  // the next hair style
                             p.Click(ButtonOf(CreationWindow.Window, 4));  // OK
                         }});
        steps.push_back({std::string("the character accepted notice for ") + name,
                         [] { return NoticeShown("Character accepted"); }, [&p] { p.Click(TopNotice()->OkButton); }});
    }
    steps.push_back({"two characters listed", [] { return CharacterCount == 2 && !TopNotice(); },
                     [&p, &report] {
                         report["before_delete"] =
                             CharacterScreen.Slots[0].NameLabel->Text + "," + CharacterScreen.Slots[1].NameLabel->Text;
                         p.Click(CharacterScreen.Slots[0].DeleteButton);
                     }});
    steps.push_back({"the confirm deletion notice", [] { return NoticeShown("Confirm deletion"); },
                     [&p] { p.Click(TopNotice()->OkButton); }});
    steps.push_back({"the notice closed with both characters still listed",
                     [] { return !TopNotice() && CharacterScreenShown(); },
                     [&p, &report] {
                         report["after_first_click"] = std::to_string(CharacterCount);
                         p.Click(CharacterScreen.Slots[0].DeleteButton);
                     }});
    steps.push_back({"one character left", [] { return CharacterCount == 1; }, [] {}});
    EnterWithFirstSlot(p, steps, report, host);
    CarryItems(steps, report);
    return steps;
}

/// The next evening: the same account, straight into the game.
std::vector<TPlayer::TStep> SecondRun(TPlayer& p, TReport& report, const Platform::THeadlessPlatform& host) {
    std::vector<TPlayer::TStep> steps;
    LogIn(p, steps, TAccount{});
    EnterWithFirstSlot(p, steps, report, host);
    steps.push_back({"the inventory loaded", [] { return Inventory.AmountOf(0) == 50; },
                     [&report] { report["inventory_entered"] = HeldItems(); }});
    return steps;
}

/// Runs the client in this (child) process with its program folder at home and the server at
/// address, and writes what it saw to fd as "key value" lines.
[[noreturn]] void RunClient(bool first, const std::string& home, const std::string& address, int fd) {
    ::setenv("TARNEL_HOME", home.c_str(), 1);
    ::setenv("TARNEL_SERVER", address.c_str(), 1);
    Platform::THeadlessPlatform host;
    Platform::InstallHost(&host);
    InitProgramFolder();
    RegisterClientModules();

    TReport report;
    // Count the map exchange as every control sees it, before the world's own handling.
    RegisterStartupHook(TStartupStep::NetworkAdapters, [] { new TMessageCounter(); });

    TPlayer player(host);
    player.Describe = DescribeScreen;
    player.Start(first ? FirstRun(player, report, host) : SecondRun(player, report, host));
    host.OnProcessMessages = [&player] { player.Pump(); };
    const int status = RunApplication();

    report["status"] = std::to_string(status);
    report["failure"] = player.Finished ? player.Failure : "the client stopped before its last step";
    for (const auto& box : host.Boxes) report["box"] += box.Caption + ": " + box.Text + "; ";
    for (ServerType type : {ServerType::MapCheck, ServerType::MapData, ServerType::MapComplete})
        report["seen" + std::to_string(TypeByte(type))] = std::to_string(Seen[TypeByte(type)]);
    std::string text;
    for (const auto& [key, value] : report) text += key + " " + value + "\n";
    ssize_t ignored = ::write(fd, text.data(), text.size());
    (void)ignored;
    ::close(fd);
    std::fflush(nullptr);
    ::_exit(0);
}

// ---- The test's side ------------------------------------------------------------------------------

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class PlayThrough : public ::testing::Test {
protected:
    void SetUp() override {
        Root = Temp.Path();
        Home = Root + "/game";
        Data = Root + "/server";
        fs::create_directories(Home);
        fs::create_directories(Data);

        std::ofstream(Home + "/config.ini") << "Screenmode=window\r\nMusic=off\r\nSfx=off\r\nSoftpad=off\r\n";
        std::ofstream(Home + "/mapcache.dat");
        std::ofstream(Home + "/filcache.dat");
        for (const char* name : {"gfx.dat", "gfx2.dat", "sfx", "mfx"}) {
            const fs::path source = fs::path(TARNEL_GAME_DIR) / name;
            if (fs::exists(source)) fs::create_symlink(source, fs::path(Home) / name);
        }
        ASSERT_TRUE(fs::exists(Home + "/gfx.dat")) << "the game folder has no resource files";

        // Cheap hashes: the test is about the exchange, not about Argon2's cost.
        std::ofstream(Data + "/server.conf") << "hash_opslimit = 1\nhash_memlimit_mib = 1\n";
        StartServer();
    }

    void TearDown() override { StopServer(); }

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

    /// One client run in a child process; what it saw, or an empty report when it broke down.
    TReport PlayClient(bool first) {
        int fds[2];
        if (::pipe(fds) != 0) return {};
        const std::string address = "127.0.0.1:" + std::to_string(Port);
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            const int quiet = ::open((Root + "/client.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            ::dup2(quiet, 1);
            RunClient(first, Home, address, fds[1]);
        }
        ::close(fds[1]);
        std::string text;
        char buffer[512];
        ssize_t n;
        while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
        ::close(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "client run ended with " << status;
        TReport report;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            const size_t space = line.find(' ');
            report[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
        }
        return report;
    }

    /// Rows of a query against the server's database, opened read-only; columns joined with '|'.
    std::vector<std::string> Query(const std::string& sql) {
        std::vector<std::string> rows;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2((Data + "/tarnel.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open the server's database";
            sqlite3_close(db);
            return rows;
        }
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql;
        } else {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                std::string row;
                for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                    const unsigned char* value = sqlite3_column_text(statement, c);
                    row += (c ? "|" : "") + std::string(value ? reinterpret_cast<const char*>(value) : "NULL");
                }
                rows.push_back(row);
            }
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return rows;
    }

    TTempFolder Temp{"e2e"};
    std::string Root, Home, Data;
    pid_t ServerPid = -1;
    int Port = 0;
};

TEST_F(PlayThrough, NewAccountTwoCharactersOneDeletedThenBackWithTheCachedMap) {
    const TReport first = PlayClient(true);
    ASSERT_EQ(first.count("failure"), 1u) << "the first client run reported nothing";
    ASSERT_EQ(first.at("failure"), "") << ReadText(Root + "/server.log");
    EXPECT_EQ(first.at("status"), "0");
    EXPECT_EQ(first.count("box"), 0u) << first.at("box");
    EXPECT_EQ(first.at("before_delete"), "Alpha,Bravo");
    EXPECT_EQ(first.at("after_first_click"), "2") << "one click on delete must not delete";
    EXPECT_EQ(first.at("slot0"), "Bravo");
    EXPECT_EQ(first.at("name"), "Bravo");
    EXPECT_EQ(first.at("login_shown"), "0");
    EXPECT_NE(first.at("map_width"), "0");
    EXPECT_NE(first.at("map_height"), "0");
    EXPECT_EQ(first.at("seen44"), "1");
    EXPECT_EQ(first.at("seen45"), "1") << "an empty cache needs the map's data";
    EXPECT_EQ(first.at("seen46"), "1");
    // The first frame on the map: the ground all around the character standing at (288, 176),
    // whose feet are at the tile's middle, and the mini-map with the player's red tile.
    EXPECT_GE(std::stoi(first.at("view_lit_percent")), 90);
    EXPECT_EQ(first.at("player_feet"), "320,197");
    EXPECT_EQ(first.at("minimap_player_red"), "1");

    // The new character's gold and sword, the sword moved two columns, 20 gold dropped and taken
    // back; the next entry shows the same layout.
    EXPECT_EQ(first.at("inventory_entered"), "0:50@1 1:1@4 ");
    EXPECT_EQ(first.at("inventory_played"), "0:50@1 1:1@6 ");

    const std::string cache = ReadText(Home + "/mapcache.dat");
    EXPECT_FALSE(cache.empty()) << "the received map was not saved";

    const TReport second = PlayClient(false);
    ASSERT_EQ(second.count("failure"), 1u) << "the second client run reported nothing";
    ASSERT_EQ(second.at("failure"), "") << ReadText(Root + "/server.log");
    EXPECT_EQ(second.at("slot0"), "Bravo");
    EXPECT_EQ(second.at("map"), first.at("map"));
    EXPECT_EQ(second.at("map_width"), first.at("map_width"));
    EXPECT_EQ(second.at("seen44"), "1");
    EXPECT_EQ(second.at("seen45"), "0") << "the cached map is current: no map data";
    EXPECT_EQ(second.at("seen46"), "1");
    EXPECT_GE(std::stoi(second.at("view_lit_percent")), 90);
    EXPECT_EQ(second.at("player_feet"), "320,197");
    EXPECT_EQ(second.at("minimap_player_red"), "1");
    EXPECT_EQ(ReadText(Home + "/mapcache.dat"), cache);
    EXPECT_EQ(second.at("inventory_entered"), first.at("inventory_played"));

    StopServer();
    EXPECT_EQ(Query("SELECT name, full_name, location, email, activated, banned, last_login IS NOT NULL "
                    "FROM accounts"),
              std::vector<std::string>{"annabel|ann bell|harbour|ann@example.org|1|0|1"});
    const auto hashes = Query("SELECT password_hash FROM accounts");
    ASSERT_EQ(hashes.size(), 1u);
    EXPECT_EQ(hashes[0].rfind("$argon2id$", 0), 0u);
    EXPECT_EQ(hashes[0].find("secret42"), std::string::npos);
    EXPECT_EQ(Query("SELECT c.name, c.level, c.map = " + first.at("map") +
                    " FROM characters c JOIN accounts a ON a.id = c.account_id"),
              std::vector<std::string>{"Bravo|1|1"});
    EXPECT_EQ(Query("SELECT COUNT(*) FROM inventory WHERE character_id NOT IN (SELECT id FROM characters)"),
              std::vector<std::string>{"0"})
        << "the deleted character's items are gone with it";
    EXPECT_FALSE(Query("SELECT id FROM client_ids").empty());
    EXPECT_EQ(Query("SELECT item, amount, position FROM inventory ORDER BY item"),
              (std::vector<std::string>{"0|50|1", "1|1|6"}));
    EXPECT_EQ(Query("SELECT reason, item, amount FROM item_log WHERE reason IN ('drop', 'pick up') ORDER BY id"),
              (std::vector<std::string>{"drop|0|20", "pick up|0|20"}));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM ground_items"), std::vector<std::string>{"0"});
}

}  // namespace

// A player's first evening against the real tarnel-server: the built server executable on a free
// loopback port with a fresh data folder, and the whole client (start-up from its game folder,
// main loop, screens, map cache) on the headless platform, driven only by clicks on its buttons
// and typed keys. Each client run is a child process, so the second one starts as fresh as a
// restarted game would and finds only what the first left in its folder.

#include <sqlite3.h>

#include "E2ESteps.h"
#include "client/net/TServerConnection.h"
#include "client/player/CharacterState.h"
#include "client/screens/AccountForm.h"
#include "client/screens/CharacterScreen.h"
#include "client/screens/CreationWindow.h"
#include "client/screens/LoginFlow.h"
#include "client/screens/LoginWindows.h"
#include "client/screens/PasswordWindow.h"
#include "client/screens/TitleScreen.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_Window.h"
#include "client/world/GameWorld.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/Tarn_Map.h"
#include "client/world/World.h"
#include "protocol/catalogue.h"

namespace {

using namespace e2e;
using Protocol::ServerType;
using Protocol::TypeByte;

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

/// The first evening: a new account, two characters, one deleted, into the game.
std::vector<TPlayer::TStep> FirstRun(TPlayer& p, TReport& report, const Platform::THeadlessPlatform& host) {
    std::vector<TPlayer::TStep> steps;
    CreateAccount(p, steps, TAccount{});
    LogIn(p, steps, TAccount{});
    for (const char* name : {"alpha", "bravo"}) CreateCharacter(p, steps, name);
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
    return steps;
}

/// The next evening: the same account, straight into the game.
std::vector<TPlayer::TStep> SecondRun(TPlayer& p, TReport& report, const Platform::THeadlessPlatform& host) {
    std::vector<TPlayer::TStep> steps;
    LogIn(p, steps, TAccount{});
    EnterWithFirstSlot(p, steps, report, host);
    return steps;
}

class PlayThrough : public E2ETest {
protected:
    /// One client run; what it saw, or an empty report when it broke down.
    TReport PlayClient(bool first) { return Finish(StartClient(first ? FirstRun : SecondRun, DescribeScreen, Home)); }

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
    EXPECT_EQ(SeenCount(first, 44), 1);
    EXPECT_EQ(SeenCount(first, 45), 1) << "an empty cache needs the map's data";
    EXPECT_EQ(SeenCount(first, 46), 1);
    // The first frame on the map: the ground all around the character standing at (288, 176),
    // whose feet are at the tile's middle, and the mini-map with the player's red tile.
    EXPECT_GE(std::stoi(first.at("view_lit_percent")), 90);
    EXPECT_EQ(first.at("player_feet"), "320,197");
    EXPECT_EQ(first.at("minimap_player_red"), "1");

    const std::string cache = ReadText(Home + "/mapcache.dat");
    EXPECT_FALSE(cache.empty()) << "the received map was not saved";

    const TReport second = PlayClient(false);
    ASSERT_EQ(second.count("failure"), 1u) << "the second client run reported nothing";
    ASSERT_EQ(second.at("failure"), "") << ReadText(Root + "/server.log");
    EXPECT_EQ(second.at("slot0"), "Bravo");
    EXPECT_EQ(second.at("map"), first.at("map"));
    EXPECT_EQ(second.at("map_width"), first.at("map_width"));
    EXPECT_EQ(SeenCount(second, 44), 1);
    EXPECT_EQ(SeenCount(second, 45), 0) << "the cached map is current: no map data";
    EXPECT_EQ(SeenCount(second, 46), 1);
    EXPECT_GE(std::stoi(second.at("view_lit_percent")), 90);
    EXPECT_EQ(second.at("player_feet"), "320,197");
    EXPECT_EQ(second.at("minimap_player_red"), "1");
    EXPECT_EQ(ReadText(Home + "/mapcache.dat"), cache);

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
}

}  // namespace

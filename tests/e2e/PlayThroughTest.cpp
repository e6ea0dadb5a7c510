// A player's first evening against the real tarnel-server: the built server executable on a free
// loopback port with a fresh data folder, and the whole client (start-up from its game folder,
// main loop, screens, map cache) on the headless platform, driven only by clicks on its buttons
// and typed keys. Each client run is a child process, so the second one starts as fresh as a
// restarted game would and finds only what the first left in its folder.

#include <string>
#include <vector>

#include "E2eFixture.h"
#include "client/screens/CharacterScreen.h"
#include "client/screens/LoginFlow.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NoticeWindow.h"

namespace E2e {
namespace {

class PlayThrough : public E2eFixture {};

/// The first evening: a new account, two characters, one deleted, into the game.
TSteps FirstRun(TPlayer& p, TReport& report, const Platform::THeadlessPlatform& host) {
    TSteps steps;
    NewAccount(p, steps, TAccount{});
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
TSteps SecondRun(TPlayer& p, TReport& report, const Platform::THeadlessPlatform& host) {
    TSteps steps;
    LogIn(p, steps, TAccount{});
    EnterWithFirstSlot(p, steps, report, host);
    return steps;
}

TEST_P(PlayThrough, NewAccountTwoCharactersOneDeletedThenBackWithTheCachedMap) {
    const TReport first = PlayClient(FirstRun);
    ASSERT_TRUE(Completed(first));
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

    const std::string cache = ReadText(Home + "/mapcache.dat");
    EXPECT_FALSE(cache.empty()) << "the received map was not saved";

    const TReport second = PlayClient(SecondRun);
    ASSERT_TRUE(Completed(second));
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

E2E_ON_BOTH_ENGINES(PlayThrough);

}  // namespace
}  // namespace E2e

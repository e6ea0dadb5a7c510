/*
 * Tests how ParseCommandLine builds the server's settings, and how LoadNews reads the news panel's
 * lines. Settings start from defaults, then a config file (given with --config, or else the data
 * folder's server.conf), and then the command line overrides them. Any bad value, unknown key or
 * unreadable file becomes an entry in Errors instead of falling back to a default. Each test runs
 * in its own temporary folder, where the fixture writes the files it needs.
 */
#include "server/core/ServerSettings.h"

#include "server/core/News.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include "support/TempFolder.h"

namespace {

using namespace TarnelServer;

class SettingsTest : public ::testing::Test {
protected:
    // Returns the full path of the written file, ready to pass as --config's value.
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = Folder + "/" + name;
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(path) << text;
        return path;
    }

    CommandLine Parse(std::vector<const char*> args) {
        // The program name goes first, as in a real argv, so the parser sees options from index 1.
        // The last argument is the install folder that folder defaults come from, as the maps
        // folder "/opt/game/maps" shows.
        args.insert(args.begin(), "tarnel-server");
        return ParseCommandLine(static_cast<int>(args.size()), args.data(), "/opt/game");
    }

    TTempFolder Temp{"server-settings"};
    std::string Folder = Temp.Path();
};

TEST_F(SettingsTest, DefaultsFileThenCommandLine) {
    // The file mixes a comment line, spaces around keys and values, and a trailing comment after a
    // value, which all have to parse cleanly.
    std::string config =
        Write("a.conf",
              "# comment\n port = 5000 \nsignups = activation\n"
              "data = /tmp/x   # trailing comment\nhash_workers = 2\nlocker_capacity = 255\n");
    // The temporary folder has no server.conf yet, so every value checked here is a default.
    auto plain = Parse({"--data", Folder.c_str()});
    ASSERT_TRUE(plain.Errors.empty());
    EXPECT_EQ(plain.Settings.Port, 4610);
    EXPECT_EQ(plain.Settings.Address, "127.0.0.1");
    EXPECT_EQ(plain.Settings.MapsFolder, "/opt/game/maps");
    EXPECT_EQ(plain.Settings.SignUps, SignUpMode::Open);
    EXPECT_EQ(plain.Settings.LockerCapacity, 40);

    // --port comes before --config on this command line, yet its 6000 still beats the file's 5000.
    auto both = Parse({"--port", "6000", "--config", config.c_str()});
    ASSERT_TRUE(both.Errors.empty()) << both.Errors.front();
    EXPECT_EQ(both.Settings.Port, 6000);  // the command line wins over the file
    EXPECT_EQ(both.Settings.DataFolder, "/tmp/x");
    EXPECT_EQ(both.Settings.SignUps, SignUpMode::Activation);
    EXPECT_EQ(both.Settings.HashWorkers, 2);
    EXPECT_EQ(both.Settings.LockerCapacity, 255);

    // Without --config, the data folder's own server.conf is read.
    Write("server.conf", "port = 7000\n");
    auto implicit = Parse({"--data", Folder.c_str()});
    ASSERT_TRUE(implicit.Errors.empty());
    EXPECT_EQ(implicit.Settings.Port, 7000);
}

TEST_F(SettingsTest, MistakesAreErrorsNotDefaults) {
    std::string config =
        Write("bad.conf",
              "port = 70000\nsignups = maybe\nportt = 1\njunk\nlocker_capacity = 256\n"
              "locker_capacity = 0\n");
    // Each bad line gives one error: port 70000 is out of range, "maybe" is no sign-up mode,
    // "portt" is an unknown key, "junk" has no '=', and locker capacity rejects both 256 and 0
    // (255 passes in the test above).
    auto parsed = Parse({"--config", config.c_str()});
    EXPECT_EQ(parsed.Errors.size(), 6u);
    // args, expected error count
    const std::pair<std::vector<const char*>, size_t> cases[] = {
        {{"--port", "abc"}, 1},
        {{"--port", "-1"}, 1},
        {{"--port"}, 1},
        {{"--verbose"}, 1},
        {{"--config", "/nonexistent/x"}, 1},
        {{"--port", "0"}, 0},
    };
    // "--port 0" passes while "-1", a missing value and text fail, so 0 is within the accepted
    // range.
    for (const auto& [args, errors] : cases)
        EXPECT_EQ(Parse(args).Errors.size(), errors) << args.front();
}

// A shard's name goes into rows other processes read and into their logs, so only a plain name
// passes; anything else stops the start-up with what a name may be. The bus is PostgreSQL's.
TEST_F(SettingsTest, ShardSettingsAreCheckedOrTheStartUpStops) {
    EXPECT_EQ(Parse({}).Settings.Shard, "main");
    EXPECT_EQ(Parse({}).Settings.LeaseSeconds, 30);
    // name, accepted
    const std::pair<std::string, bool> cases[] = {
        {"north-2", true},  {std::string(32, 'a'), true},
        {"", false},        {std::string(33, 'a'), false},
        {"north_2", false}, {"n\u00f6rd", false},
        {"a b", false},     {"x'; --", false},
    };
    // Length is accepted up to 32 characters; 33, an empty name, '_', non-ASCII letters, spaces
    // and quotes are all refused.
    for (const auto& [name, accepted] : cases) {
        auto parsed = Parse({"--shard", name.c_str()});
        EXPECT_EQ(parsed.Errors.empty(), accepted) << name;
        if (accepted) {
            EXPECT_EQ(parsed.Settings.Shard, name);
        } else if (!parsed.Errors.empty()) {
            EXPECT_NE(parsed.Errors[0].find("letters, digits or '-'"), std::string::npos)
                << parsed.Errors[0];
        }
    }
    auto fromFile =
        Parse({"--config", Write("shard.conf", "shard = east\nlease_seconds = 5\n").c_str()});
    ASSERT_TRUE(fromFile.Errors.empty());
    EXPECT_EQ(fromFile.Settings.Shard, "east");
    EXPECT_EQ(fromFile.Settings.LeaseSeconds, 5);
    // A lease of 2 seconds is one error, while 5 from the file above is accepted.
    EXPECT_EQ(Parse({"--config", Write("lease.conf", "lease_seconds = 2\n").c_str()}).Errors.size(),
              1u);
    EXPECT_TRUE(Parse({}).Settings.Bus.empty());
    EXPECT_EQ(Parse({"--bus", "postgresql://tarnel@db/tarnel"}).Settings.Bus,
              "postgresql://tarnel@db/tarnel");
    for (const char* bad : {"", "sqlite", "mysql://db/tarnel", "db/tarnel"})
        EXPECT_EQ(Parse({"--bus", bad}).Errors.size(), 1u) << bad;
}

// The store is the data folder's SQLite file unless a PostgreSQL address names another; anything
// else stops the start-up rather than opening a file of that name.
TEST_F(SettingsTest, TheStoreIsSqliteOrAPostgresAddress) {
    EXPECT_EQ(Parse({}).Settings.Store, "sqlite");
    // value                                    accepted
    const std::pair<const char*, bool> cases[] = {
        {"sqlite", true},
        {"postgresql://tarnel@db/tarnel", true},
        {"postgres://tarnel@%2Ftmp%2Frun:5432/tarnel", true},
        {"", false},
        {"SQLite", false},
        {"mysql://db/tarnel", false},
        {"/var/lib/tarnel/tarnel.db", false},
    };
    for (const auto& [value, accepted] : cases) {
        auto parsed = Parse({"--store", value});
        EXPECT_EQ(parsed.Errors.empty(), accepted) << value;
        if (accepted) {
            EXPECT_EQ(parsed.Settings.Store, value);
        } else if (!parsed.Errors.empty()) {
            // "SQLite" failing in the cases above shows the match is case-sensitive.
            EXPECT_NE(parsed.Errors[0].find("sqlite or a postgresql:// address"), std::string::npos)
                << parsed.Errors[0];
        }
    }
    auto fromFile =
        Parse({"--config", Write("store.conf", "store = postgresql://tarnel@db/world\n").c_str()});
    ASSERT_TRUE(fromFile.Errors.empty());
    EXPECT_EQ(fromFile.Settings.Store, "postgresql://tarnel@db/world");
    EXPECT_EQ(Parse({"--config", Write("bad.conf", "store = tarnel.db\n").c_str()}).Errors.size(),
              1u);
}

// Staff are accounts marked in the database; a file naming staff characters would hand the right
// to whoever registers the name, so it is refused with the way to do it instead.
TEST_F(SettingsTest, StaffAreMarkedByTheCommandLineNotBySettings) {
    std::string config = Write("staff.conf", "staff = Alice\n");
    auto parsed = Parse({"--config", config.c_str()});
    // A staff key in a file is one error, and the message names the --staff option to use instead.
    ASSERT_EQ(parsed.Errors.size(), 1u);
    EXPECT_NE(parsed.Errors[0].find("--staff ACCOUNT"), std::string::npos) << parsed.Errors[0];

    auto marks = Parse({"--staff", "Keeper", "--not-staff", "Mallory"});
    ASSERT_TRUE(marks.Errors.empty());
    // Marks keep their command-line order, and --not-staff gives a mark whose Staff is false.
    ASSERT_EQ(marks.StaffMarks.size(), 2u);
    EXPECT_EQ(marks.StaffMarks[0].Account, "Keeper");
    EXPECT_TRUE(marks.StaffMarks[0].Staff);
    EXPECT_EQ(marks.StaffMarks[1].Account, "Mallory");
    EXPECT_FALSE(marks.StaffMarks[1].Staff);
    EXPECT_EQ(Parse({"--staff"}).Errors.size(), 1u);
}

TEST_F(SettingsTest, NewsComesFromTheDataFolderWhichGetsTheDefaultFirst) {
    // With no news.txt in the folder, LoadNews writes the default file there first and returns its
    // lines.
    NewsLines first = LoadNews(Folder);
    ASSERT_TRUE(std::filesystem::exists(Folder + "/news.txt"));
    EXPECT_GT(first.size(), 7u);  // more than the panel shows: its scroll bar has work
    EXPECT_TRUE(first[0].Highlighted);
    EXPECT_EQ(first[0].Text, "Welcome to Tarnel! Type #usage in the chat for its commands.");
    EXPECT_EQ(
        std::count_if(first.begin(), first.end(), [](const auto& l) { return l.Highlighted; }), 1);
    // An empty folder name gives the same default lines.
    EXPECT_EQ(LoadNews(""), first);

    // Traced: blank and whitespace-only lines are dropped; a leading '*' marks a line highlighted;
    // the tab becomes a space and trailing spaces go, giving "Fresh news"; " *" leaves no text and
    // is dropped; the 200 x's lose "\r" and are cut to 127.
    Write("news.txt", "Plain line\n\n   \n*Fresh\tnews  \n *\n" + std::string(200, 'x') + "\r\n");
    NewsLines edited = LoadNews(Folder);
    ASSERT_EQ(edited.size(), 3u);
    EXPECT_EQ(edited[0], (NewsLines::value_type{false, "Plain line"}));
    EXPECT_EQ(edited[1], (NewsLines::value_type{true, "Fresh news"}));
    EXPECT_EQ(edited[2].Text, std::string(127, 'x'));
}

}  // namespace

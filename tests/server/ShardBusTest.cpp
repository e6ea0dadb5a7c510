// Notes between shards: the payload they travel as, checked as outside input; the buses of one
// process; and the bus over a real PostgreSQL cluster, across an outage.

#include "server/core/Log.h"
#include "server/core/ShardBus.h"

#include "support/PgCluster.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <chrono>
#include <thread>

namespace {

using namespace TarnelServer;

TEST(ShardNotes, TravelAsPlainAsciiAndComeBackTheSame) {
    const ShardNote notes[] = {
        {"north", "alive", {}},
        {"north-2", "whisper", {"Bob", "17", "Alice", "meet me at the well"}},
        {"n", "shout", {"", "100%\ttab", "\xE4\xF6\xFC caf\xE9"}},
        {"x", "enter", {std::string(1, '\0'), "\x7F\x01\x1F", "%41"}},
    };
    for (const ShardNote& note : notes) {
        auto payload = EncodeShardNote(note);
        ASSERT_TRUE(payload) << note.Kind;
        for (unsigned char c : *payload)
            EXPECT_TRUE(c == '\t' || (c >= 32 && c < 127)) << note.Kind;
        std::string error;
        auto back = DecodeShardNote(*payload, error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->From, note.From);
        EXPECT_EQ(back->Kind, note.Kind);
        EXPECT_EQ(back->Fields, note.Fields);
    }
    // A note that would not fit is not sent at all, rather than cut.
    EXPECT_FALSE(EncodeShardNote({"north", "shout", {std::string(kMaxShardPayload, 'a')}}));
    EXPECT_FALSE(
        EncodeShardNote({"north", "shout", {std::string(kMaxShardPayload / 3 + 1, '\xff')}}));
}

TEST(ShardNotes, WhatAPeerSendsIsCheckedOnce) {
    // payload                                     decoded
    const std::pair<std::string, bool> cases[] = {
        {"s1\tnorth\tshout\t1\tAl\thi", true},
        {"s1\tnorth\thello", true},
        {"s1\tnorth\tshout\t", true},
        {std::string("s1\tnorth\tshout\t") + std::string(kMaxShardPayload, 'a'), false},
        {"s2\tnorth\tshout\t1", false},
        {"s1\tnorth", false},
        {"", false},
        {"s1\t\tshout", false},
        {"s1\tno rth\tshout", false},
        {"s1\tn%C3%B6rd\tshout", false},
        {std::string("s1\t") + std::string(33, 'n') + "\tshout", false},
        {"s1\tnorth\t", false},
        {"s1\tnorth\tshout\t%4", false},
        {"s1\tnorth\tshout\t%G1", false},
        {"s1\tnorth\tshout\t%a1", false},
        {"s1\tnorth\tshout\t\xC3\xA4", false},
        {"s1\tnorth\tshout\t\n", false},
    };
    for (const auto& [payload, decoded] : cases) {
        std::string error;
        EXPECT_EQ(DecodeShardNote(payload, error).has_value(), decoded) << payload.substr(0, 40);
        EXPECT_EQ(error.empty(), decoded) << payload.substr(0, 40);
    }
}

TEST(ShardNotes, BusesOfOneHubHearEachOtherButNotThemselves) {
    TLocalShardHub hub;
    auto north = hub.Join("north"), south = hub.Join("south"), east = hub.Join("east");
    for (auto* bus : {north.get(), south.get(), east.get()}) EXPECT_TRUE(bus->Receive().Joined);
    ASSERT_TRUE(north->Publish({"forged", "shout", {"1", "Al", "hi"}}));
    EXPECT_TRUE(north->Receive().Notes.empty());
    for (auto* bus : {south.get(), east.get()}) {
        ShardMail mail = bus->Receive();
        EXPECT_FALSE(mail.Joined);
        ASSERT_EQ(mail.Notes.size(), 1u);
        EXPECT_EQ(mail.Notes[0].From, "north");  // the bus names the sender, not the note
        EXPECT_EQ(mail.Notes[0].Fields, (std::vector<std::string>{"1", "Al", "hi"}));
        EXPECT_TRUE(bus->Receive().Notes.empty());
    }
    // A shard alone on its hub publishes into the void.
    TLocalShardHub alone;
    auto only = alone.Join("main");
    EXPECT_TRUE(only->Publish({{}, "alive", {}}));
    EXPECT_TRUE(only->Receive().Notes.empty());
}

class PostgresShardBusTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(Cluster.Url.empty()) << Cluster.Output; }

    /// Receives until the bus has joined, or a few seconds have passed.
    static bool Joins(IShardBus& bus) {
        for (int i = 0; i < 200; ++i) {
            if (bus.Receive().Joined) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }
    /// Receives until `count` notes came, or a few seconds have passed.
    static std::vector<ShardNote> Collect(IShardBus& bus, size_t count) {
        std::vector<ShardNote> notes;
        for (int i = 0; i < 200 && notes.size() < count; ++i) {
            for (ShardNote& note : bus.Receive().Notes) notes.push_back(std::move(note));
            if (notes.size() < count) std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return notes;
    }
    /// Notifies the shards' channel as a misbehaving peer would, payload as given.
    void Raw(const std::string& payload) {
        PGconn* conn = PQconnectdb(Cluster.Url.c_str());
        ASSERT_EQ(PQstatus(conn), CONNECTION_OK) << PQerrorMessage(conn);
        const char* values[] = {payload.c_str()};
        PGresult* result = PQexecParams(conn, "SELECT pg_notify('tarnel_shards', $1)", 1, nullptr,
                                        values, nullptr, nullptr, 0);
        EXPECT_EQ(PQresultStatus(result), PGRES_TUPLES_OK) << PQerrorMessage(conn);
        PQclear(result);
        PQfinish(conn);
    }

    TPgCluster Cluster;
};

TEST_F(PostgresShardBusTest, NotesCrossAndWhatAMisbehavingPeerSendsIsLeftOut) {
    auto north = MakePostgresShardBus(Cluster.Url, "north");
    auto south = MakePostgresShardBus(Cluster.Url, "south");
    ASSERT_TRUE(Joins(*north));
    ASSERT_TRUE(Joins(*south));
    const std::vector<ShardNote> sent = {
        {"north", "enter", {"7", "Alice", "", "0", ""}},
        {"north", "whisper", {"Bob", "7", "Alice", "psst \xE9"}},
        {"north", "shout", {"7", "Alice", "hello all"}},
    };
    for (const ShardNote& note : sent) ASSERT_TRUE(north->Publish(note));
    // Between them, what no shard of ours sends: garbage, another version, a forged escape, a
    // note as long as PostgreSQL allows; each is left out with a line of the log.
    Raw("garbage");
    Raw("s9\tnorth\tshout\t1\tAl\thi");
    Raw("s1\tnorth\tshout\t%ZZ");
    Raw("s1\tnorth\tshout\t" + std::string(7000, 'a'));
    ASSERT_TRUE(north->Publish({{}, "leave", {"7"}}));

    std::vector<ShardNote> got = Collect(*south, sent.size() + 1);
    ASSERT_EQ(got.size(), sent.size() + 1);
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(got[i].From, "north");
        EXPECT_EQ(got[i].Kind, sent[i].Kind);
        EXPECT_EQ(got[i].Fields, sent[i].Fields);
    }
    EXPECT_EQ(got.back().Kind, "leave");
    // The sender hears nothing of its own.
    EXPECT_TRUE(Collect(*north, 1).empty());
}

TEST_F(PostgresShardBusTest, AnOutageLosesNotesUntilTheBusJoinsAgain) {
    SetLogEnabled(false);
    auto north = MakePostgresShardBus(Cluster.Url, "north");
    auto south = MakePostgresShardBus(Cluster.Url, "south");
    ASSERT_TRUE(Joins(*north));
    ASSERT_TRUE(Joins(*south));
    Cluster.Stop();
    EXPECT_FALSE(north->Publish({{}, "alive", {}}));
    EXPECT_TRUE(south->Receive().Notes.empty());
    Cluster.Start();
    ASSERT_FALSE(Cluster.Url.empty()) << Cluster.Output;
    // Both come back by themselves, each telling its world it joined anew.
    EXPECT_TRUE(Joins(*north));
    EXPECT_TRUE(Joins(*south));
    ASSERT_TRUE(north->Publish({{}, "alive", {}}));
    EXPECT_EQ(Collect(*south, 1).size(), 1u);
    SetLogEnabled(true);
}

}  // namespace

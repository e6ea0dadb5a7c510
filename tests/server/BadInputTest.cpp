#include "ServerFixture.h"

namespace ServerTest {
namespace {

class BadInputTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        AnnabelWithAlpha();
    }

    std::vector<uint8_t> Body(const auto& message) {
        TBitStream s;
        message.Write(s);
        return s.ReadAll();
    }
};

// Each step leaves the session in a state; the last raw message must then end the session
// without an answer and without changing any stored row.
TEST_F(BadInputTest, OutOfOrderUnknownAndMalformedMessagesEndTheSession) {
    using Stage = SessionState;
    struct Case {
        const char* what;
        Stage stage;
        uint8_t type;
        std::vector<uint8_t> body;
    };
    auto login = Body(C::Login{"Annabel", "secret42"});
    auto loginLong = login;
    loginLong.push_back(0);
    auto loginShort = login;
    loginShort.pop_back();
    const Case cases[] = {
        {"login before the hello", Stage::AwaitHello, 3, login},
        {"select before login", Stage::Lobby, 7, Body(C::SelectCharacter{0})},
        {"delete before login", Stage::Lobby, 6, Body(C::DeleteCharacter{"Alpha", 0})},
        {"password change before login", Stage::Lobby, 47,
         Body(C::ChangePassword{"Annabel", "secret42", "x1234"})},
        {"map answer before login", Stage::Lobby, 26, Body(C::MapAnswer{7, 1})},
        {"type 0", Stage::Lobby, 0, {}},
        {"type 1", Stage::Lobby, 1, {}},
        {"type 80", Stage::Lobby, 80, {}},
        {"type 255", Stage::CharacterScreen, 255, {1, 2, 3}},
        {"a second hello", Stage::Lobby, 2, {}},
        {"login with a trailing byte", Stage::Lobby, 3, loginLong},
        {"login cut short", Stage::Lobby, 3, loginShort},
        {"ping with a body", Stage::Lobby, 14, {0}},
        {"a repeated login cut short", Stage::CharacterScreen, 3, loginShort},
        {"walk before entering", Stage::CharacterScreen, 8, {0}},
        {"answer for another map", Stage::AwaitMapAnswer, 26, Body(C::MapAnswer{8, 0})},
        {"answer value 2", Stage::AwaitMapAnswer, 26, Body(C::MapAnswer{7, 2})},
        {"entered before the map answer", Stage::AwaitMapAnswer, 62, {}},
        {"select with a trailing byte while in the game", Stage::InGame, 7, {0x00, 0x00}},
    };
    for (const auto& c : cases) {
        auto peer = InState(c.stage);
        ASSERT_FALSE(peer->Session->IsClosing()) << c.what;
        peer->End.Received.clear();
        peer->End.SendRaw(c.type, c.body);
        peer->Pump();
        EXPECT_TRUE(peer->Session->IsClosing()) << c.what;
        EXPECT_TRUE(peer->End.Received.empty()) << c.what;
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM characters WHERE name = 'Alpha'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM accounts"), 1);
}

// A login clicked twice, or a slot key pressed twice, sends its request again before the first
// answer arrives: the copy is dropped, the session goes on as if it had come once.
TEST_F(BadInputTest, AWellFormedRepeatOfAnAnsweredRequestIsDropped) {
    struct Case {
        const char* what;
        SessionState stage;
        uint8_t type;
        std::vector<uint8_t> body;
    };
    const Case cases[] = {
        {"login after it was accepted", SessionState::CharacterScreen, 3,
         Body(C::Login{"Annabel", "secret42"})},
        {"login with another password", SessionState::CharacterScreen, 3,
         Body(C::Login{"Annabel", "guess123"})},
        {"select while the map answer is awaited", SessionState::AwaitMapAnswer, 7,
         Body(C::SelectCharacter{0})},
        {"select in the game", SessionState::InGame, 7, Body(C::SelectCharacter{0})},
        {"create account after login", SessionState::CharacterScreen, 4,
         Body(AccountRequest("Other", "secret42"))},
        {"password change in the game", SessionState::InGame, 47,
         Body(C::ChangePassword{"Annabel", "secret42", "x1234"})},
    };
    for (const auto& c : cases) {
        auto peer = InState(c.stage);
        peer->End.SendRaw(c.type, c.body);
        peer->Pump();
        EXPECT_FALSE(peer->Session->IsClosing()) << c.what << ": " << peer->Session->CloseReason();
        EXPECT_EQ(peer->Session->State(), c.stage) << c.what;
        EXPECT_TRUE(peer->End.Received.empty()) << c.what;
    }
    // Both copies in one read, as a double click sends them: one answer each, and the way into
    // the world goes on.
    auto peer = InState(SessionState::Lobby);
    peer->End.Send(C::Login{"Annabel", "secret42"});
    peer->End.Send(C::Login{"Annabel", "secret42"});
    peer->Pump();
    EXPECT_TRUE(peer->Take<S::LoginAccepted>().has_value());
    EXPECT_FALSE(peer->Take<S::LoginAccepted>().has_value());
    EXPECT_FALSE(peer->Got(ServerType::LoginRefused));
    peer->End.Send(C::SelectCharacter{0});
    peer->End.Send(C::SelectCharacter{0});
    peer->Pump();
    EXPECT_TRUE(peer->Take<S::MapCheck>().has_value());
    EXPECT_FALSE(peer->Take<S::MapCheck>().has_value());
    peer->Send(C::MapAnswer{7, 1});
    EXPECT_TRUE(peer->Take<S::EnterGame>().has_value());
    EXPECT_FALSE(peer->Session->IsClosing());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM accounts"), 1);
    EXPECT_EQ(Count("SELECT password_hash LIKE '$argon2id$%' FROM accounts"), 1);
}

TEST_F(BadInputTest, BrokenFramingAndFloodsEndTheSession) {
    {
        auto peer = Connect();
        peer->End.SendUnframed({3, 2, 0});  // a total length below the header's own 3 bytes
        peer->Pump();
        EXPECT_TRUE(peer->Session->IsClosing());
    }
    {
        // A frame announcing 65535 bytes that never end is held, up to a limit.
        auto peer = Connect();
        peer->End.SendUnframed({9, 0xFF, 0xFF});
        peer->Pump();
        EXPECT_FALSE(peer->Session->IsClosing());
        std::vector<uint8_t> chunk(60000, 0x41);
        for (int i = 0; i < 30 && !peer->Session->IsClosing(); ++i) {
            peer->End.SendUnframed(chunk);
            peer->Pump();
        }
        // 65535 bytes complete the frame (type 9 before login), so the session ends either way;
        // what matters is that it does.
        EXPECT_TRUE(peer->Session->IsClosing());
    }
}

TEST_F(BadInputTest, RandomBytesNeverCrashAndNeverLogIn) {
    // Deterministic noise after a correct hello: whatever it decodes to, the session either
    // waits or ends, and no account changes.
    uint32_t state = 12345;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return static_cast<uint8_t>(state >> 24);
    };
    for (int run = 0; run < 200; ++run) {
        auto peer = Connect();
        std::vector<uint8_t> noise(1 + next() % 64);
        for (auto& b : noise) b = next();
        peer->End.SendUnframed(noise);
        peer->Pump();
        EXPECT_NE(peer->Session->State(), SessionState::CharacterScreen);
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM accounts"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM characters"), 1);
}

}  // namespace
}  // namespace ServerTest

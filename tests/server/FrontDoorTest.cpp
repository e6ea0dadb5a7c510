// What one address can do with many sessions at once. The hasher holds its jobs while the
// requests arrive, so every session is in flight together, as parallel connections are; the
// limits must hold all the same.

#include "ServerFixture.h"

namespace ServerTest {
namespace {

class FrontDoorTest : public ServerFixture {
protected:
    void TearDown() override { Hasher.Hold(false); }

    /// The code of the peer's first answer of type M, or -1 without one.
    template <typename M>
    static int Code(Peer& peer) {
        auto answer = peer.Take<M>();
        return answer ? static_cast<int>(answer->Code) : -1;
    }

    static std::string Name(const std::string& stem, int i) {
        return stem + static_cast<char>('a' + i / 26) + static_cast<char>('a' + i % 26);
    }

    std::vector<std::unique_ptr<Peer>> Peers;
};

TEST_F(FrontDoorTest, ParallelAccountCreationsFromOneAddressStayWithinTheDailyQuota) {
    Settings.HashesPerAddress = Settings.HashQueue = 100;
    Settings.AccountRequestsPerAddressPerMinute = 100;
    MakeServer();
    Hasher.Hold(true);
    for (int i = 0; i < 20; ++i) {
        Peers.push_back(Connect("10.1.1.1"));
        Peers.back()->Send(AccountRequest(Name("Parallel", i), "secret42"));
    }
    // Those beyond the quota are refused before any password is hashed.
    EXPECT_EQ(Hasher.Pending(), static_cast<size_t>(Settings.AccountsPerAddressPerDay));
    Hasher.Hold(false);
    int created = 0, refusedForQuota = 0;
    for (auto& peer : Peers) {
        peer->Pump();
        created += peer->Got(ServerType::AccountCreated);
        refusedForQuota += Code<S::AccountRefused>(*peer) == 4;
    }
    EXPECT_EQ(created, Settings.AccountsPerAddressPerDay);
    EXPECT_EQ(refusedForQuota, 20 - Settings.AccountsPerAddressPerDay);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM accounts WHERE created_from = '10.1.1.1'"),
              Settings.AccountsPerAddressPerDay);
}

TEST_F(FrontDoorTest, TheQuotaIsCheckedAgainWhenTheAccountIsInserted) {
    Settings.AccountsPerAddressPerDay = 2;
    MakeServer();
    Hasher.Hold(true);
    auto peer = Connect("10.1.1.2");
    peer->Send(AccountRequest("Latecomer", "secret42"));
    // While its password is hashed, the address's quota fills up another way (a second server
    // on the same database, say): the insert must see it.
    for (const char* name : {"Firsta", "Firstb"})
        Server->Store().CreateAccount({name, "hash", "F", "L", "f@e.org", true, "10.1.1.2"},
                                      Server->WallSeconds());
    Hasher.Hold(false);
    peer->Pump();
    EXPECT_EQ(Code<S::AccountRefused>(*peer), 4);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM accounts WHERE name = 'Latecomer'"), 0);
}

TEST_F(FrontDoorTest, ParallelWrongPasswordsSpendNoMoreGuessesThanTheLimit) {
    ASSERT_EQ(CreateAccount("Annabel", "secret42"), 5);
    // settings: per-address hash share, then what the guesses may be
    for (int share : {100, 4}) {
        Settings.HashesPerAddress = share;
        Settings.HashQueue = 100;
        Peers.clear();
        MakeServer();
        Hasher.Hold(true);
        for (int i = 0; i < 30; ++i) {
            Peers.push_back(Connect("10.1.2." + std::to_string(share)));
            Peers.back()->Send(C::Login{"Annabel", "guess" + std::to_string(i)});
        }
        int refusedAtOnce = 0;
        for (auto& peer : Peers) refusedAtOnce += Code<S::LoginRefused>(*peer) == 3;
        Hasher.Hold(false);
        int wrong = 0;
        for (auto& peer : Peers) {
            peer->Pump();
            wrong += Code<S::LoginRefused>(*peer) == 1;
        }
        const int guesses = std::min(share, Settings.LoginFailuresPerAccount);
        EXPECT_EQ(wrong, guesses) << "share " << share;
        EXPECT_EQ(refusedAtOnce, 30 - guesses) << "share " << share;
        // The failures were counted for the account, wherever the next attempt comes from.
        auto other = Connect("10.1.3." + std::to_string(share));
        other->Send(C::Login{"Annabel", "secret42"});
        EXPECT_EQ(Code<S::LoginRefused>(*other), share == 100 ? 3 : -1) << "share " << share;
        Advance(int64_t{Settings.LoginFailureWindowSeconds} * 1000);
    }
}

TEST_F(FrontDoorTest, AnAddressGetsItsShareOfTheHashQueueAndNothingWaitsBeyondIt) {
    Settings.HashQueue = 6;
    MakeServer();
    Hasher.Hold(true);
    auto login = [&](const std::string& address, int i) {
        Peers.push_back(Connect(address));
        Peers.back()->Send(C::Login{Name("Nobody", i), "guess123"});
        return Code<S::LoginRefused>(*Peers.back());
    };
    // Four checks from one address wait; the fifth is refused at once, as is an account request.
    for (int i = 0; i < Settings.HashesPerAddress; ++i) EXPECT_EQ(login("10.2.0.1", i), -1) << i;
    EXPECT_EQ(login("10.2.0.1", 10), 3);
    auto account = Connect("10.2.0.1");
    account->Send(AccountRequest("Newcomer", "secret42"));
    EXPECT_EQ(Code<S::AccountRefused>(*account), 4);
    // Other addresses fill the queue to its bound; beyond it everybody is told the server is busy.
    EXPECT_EQ(login("10.2.0.2", 20), -1);
    EXPECT_EQ(login("10.2.0.3", 21), -1);
    EXPECT_EQ(Hasher.Pending(), 6u);
    EXPECT_EQ(login("10.2.0.4", 22), 3);
    auto busy = Connect("10.2.0.4");
    busy->Send(AccountRequest("Newcomer", "secret42"));
    EXPECT_EQ(Code<S::AccountRefused>(*busy), 2);
    EXPECT_EQ(Hasher.Pending(), 6u);

    Hasher.Hold(false);
    int answered = 0;
    for (auto& peer : Peers) {
        peer->Pump();
        answered += Code<S::LoginRefused>(*peer) == 1;
    }
    EXPECT_EQ(answered, 6);
    EXPECT_EQ(Server->HashesOf("10.2.0.1"), 0);
    EXPECT_EQ(login("10.2.0.1", 30), 1) << "checked at once: the share is free again";
}

TEST_F(FrontDoorTest, AClosedSessionsCheckCostsNoGuessButHoldsItsShareUntilDone) {
    ASSERT_EQ(CreateAccount("Annabel", "secret42"), 5);
    Hasher.Hold(true);
    for (int i = 0; i < Settings.HashesPerAddress; ++i) {
        auto peer = Connect("10.3.0.1");
        peer->Send(C::Login{"Annabel", "guess123"});
    }  // each connection closes with its check still queued
    auto late = Connect("10.3.0.1");
    late->Send(C::Login{"Annabel", "secret42"});
    EXPECT_EQ(Code<S::LoginRefused>(*late), 3);
    Hasher.Hold(false);
    late->Send(C::Login{"Annabel", "secret42"});
    EXPECT_TRUE(late->Take<S::LoginAccepted>());
}

TEST_F(FrontDoorTest, ReconnectLoopsWriteNoRowsAndGetOnlySoManyIdentifiers) {
    const int64_t rows = Count("SELECT COUNT(*) FROM client_ids");
    int issued = 0;
    for (int i = 0; i < 30; ++i)
        issued += Connect("10.4.0.1")->Got(ServerType::NewClientIdentifier);
    EXPECT_EQ(issued, Settings.NewClientIdsPerAddressPerMinute);
    EXPECT_TRUE(Connect("10.4.0.2")->Got(ServerType::NewClientIdentifier));
    Advance(60000);
    EXPECT_TRUE(Connect("10.4.0.1")->Got(ServerType::NewClientIdentifier));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM client_ids"), rows);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM accounts"), 0);
}

TEST_F(FrontDoorTest, AccountNameProbingIsLimitedPerAddress) {
    ASSERT_EQ(CreateAccount("Annabel", "secret42"), 5);
    auto probe = [&](const std::string& address, const std::string& name) {
        auto peer = Connect(address);
        peer->Send(AccountRequest(name, "secret42"));
        return Code<S::AccountRefused>(*peer);
    };
    for (int i = 0; i < Settings.AccountRequestsPerAddressPerMinute; ++i)
        EXPECT_EQ(probe("10.5.0.1", "Annabel"), 1) << i;
    EXPECT_EQ(probe("10.5.0.1", "Annabel"), 4);
    EXPECT_EQ(probe("10.5.0.1", "Unused"), 4);
    EXPECT_EQ(probe("10.5.0.2", "Annabel"), 1);
    Advance(60000);
    EXPECT_EQ(probe("10.5.0.1", "Annabel"), 1);
}

// The caps on what a session holds for its client, reached the two ways a client can: sending
// while its login is checked (the network stops reading then, but the session's own cap stands
// behind it), and asking for answers it never reads.
TEST_F(FrontDoorTest, InputHeldDuringAPasswordCheckIsCapped) {
    ASSERT_EQ(CreateAccount("Annabel", "secret42"), 5);
    Hasher.Hold(true);
    auto peer = Connect();
    peer->Send(C::Login{"Annabel", "secret42"});
    ASSERT_TRUE(peer->Session->IsBusy());
    // Whatever comes now waits unread behind the login, up to the cap.
    const std::vector<uint8_t> flood(TSession::kMaxBufferedInput / 2 + 1, 0x41);
    peer->Session->Receive(flood.data(), flood.size());
    EXPECT_FALSE(peer->Session->IsClosing());
    EXPECT_EQ(peer->Session->BufferedInput(), flood.size());
    peer->Session->Receive(flood.data(), flood.size());
    EXPECT_TRUE(peer->Session->IsClosing());
    EXPECT_EQ(peer->Session->CloseReason(), "too much unread input");
}

TEST_F(FrontDoorTest, AClientThatDoesNotReadIsDroppedAtTheOutputCap) {
    auto peer = Connect();
    // Answers the client never took pile up in the session's output (the network removes only
    // what the socket accepted); the last ones before the cap stand for the many a debug build
    // would take minutes to produce one ping at a time.
    peer->Session->Outgoing().resize(TSession::kMaxBufferedOutput - 64);
    for (int i = 0; i < 100; ++i) peer->End.Send(C::PingRequest{});
    std::vector<uint8_t> bytes;
    bytes.swap(peer->End.Outgoing);
    peer->Session->Receive(bytes.data(), bytes.size());
    EXPECT_TRUE(peer->Session->IsClosing());
    EXPECT_EQ(peer->Session->CloseReason(), "not reading what it is sent");
    EXPECT_LE(peer->Session->Outgoing().size(), TSession::kMaxBufferedOutput + 2);
}

}  // namespace
}  // namespace ServerTest

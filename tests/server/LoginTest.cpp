/*
 * Exercises the front door on each store engine through the fixture's Peer: the hello and its
 * client identifier, the version refusal, account creation and its field rules, sign-up modes,
 * login refusals and their codes, the limits on failed logins, password changes, keep-alive and
 * time-outs, and the account leases that keep an account to one session across processes sharing a
 * database. Each test drives a session by sending requests and taking typed answers, then reads
 * the database directly to see which rows were written, renewed or left alone.
 */
#include "ServerFixture.h"

#include "support/TestStore.h"

namespace ServerTest {
namespace {

// The front door's requests on each store engine: the same answers and rows.
class LoginTest : public TEngineStore, public ServerFixture {
protected:
    // TEngineStore, the first base, is built from DatabasePath before ServerFixture; the
    // destructor puts DatabasePath back to ":memory:" so fixtures that follow find the in-memory
    // path.
    LoginTest() : TEngineStore(DatabasePath) {}
    ~LoginTest() override { DatabasePath = ":memory:"; }
};

INSTANTIATE_TEST_SUITE_P(Engines, LoginTest,
                         ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres), EngineName);

TEST_P(LoginTest, HelloIssuesAnIdentifierOnlyToClientsWithoutOneAndLoginStoresIt) {
    ASSERT_EQ(CreateAccount("Annabel", "secret42"), 5);
    // The row count before any connection, so the checks below measure only what this test writes.
    const int64_t before = Count("SELECT COUNT(*) FROM client_ids");
    auto fresh = Connect();
    auto issued = fresh->Take<S::NewClientIdentifier>();
    ASSERT_TRUE(issued);
    // A connection without a code is given a new non-zero one at once.
    EXPECT_NE(issued->Code, 0u);
    // Nothing is written for a connection that has not logged in.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM client_ids"), before);

    // Reconnecting with the issued code gets no new identifier; the row with its id and this
    // address is written only when the login succeeds.
    auto returning = Connect("10.0.0.7", issued->Code);
    EXPECT_FALSE(returning->Got(ServerType::NewClientIdentifier));
    returning->Send(C::Login{"Annabel", "secret42"});
    ASSERT_TRUE(returning->Take<S::LoginAccepted>());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM client_ids WHERE id = " + std::to_string(issued->Code) +
                    " AND address = '10.0.0.7'"),
              1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM client_ids"), before + 1);
}

TEST_P(LoginTest, AnotherVersionIsToldTheServersAndTheConnectionEnds) {
    Peer peer;
    peer.Session = std::make_unique<TSession>(*Server, "127.0.0.1");
    // The hello names a client version the server does not run; the answer carries the server's
    // version, 0.36.1, and the connection ends without completing the handshake.
    peer.End.SendHello(1, 0, 0, 35, 9);
    peer.Pump();
    auto outdated = peer.Take<S::ClientOutdated>();
    ASSERT_TRUE(outdated);
    EXPECT_EQ(outdated->Major, 0);
    EXPECT_EQ(outdated->Minor, 36);
    EXPECT_EQ(outdated->Patch, 1);
    EXPECT_FALSE(peer.End.Handshaken);
    EXPECT_TRUE(peer.Session->IsClosing());
    EXPECT_TRUE(peer.Session->FlushBeforeClose());
}

TEST_P(LoginTest, AccountCreationAcceptsValidFormsAndStoresOnlyAHash) {
    auto peer = Connect();
    peer->Send(AccountRequest("Annabel", "secret42"));
    auto created = peer->Take<S::AccountCreated>();
    ASSERT_TRUE(created);
    EXPECT_EQ(created->Code, 0u);

    TStatement row(Db, "SELECT password_hash, activated, full_name FROM accounts");
    ASSERT_TRUE(row.Step());
    // The stored hash must start with the argon2id prefix and hold no trace of the plain password,
    // and under the fixture's sign-up setting the account is active at once.
    EXPECT_EQ(row.Text(0).rfind("$argon2id$", 0), 0u);
    EXPECT_EQ(row.Text(0).find("secret42"), std::string::npos);
    EXPECT_EQ(row.Int(1), 1);
    EXPECT_EQ(row.Text(2), "Ann Smith");
}

TEST_P(LoginTest, AccountCreationRefusesInvalidFieldsWithReasonZero) {
    struct Case {
        const char* what;
        C::CreateAccount request;
    };
    auto valid = AccountRequest("Annabel", "secret42");
    auto with = [&](auto change) {
        C::CreateAccount r = valid;
        change(r);
        return r;
    };
    // Each case breaks exactly one field of the valid request, so a refusal with reason 0 can only
    // come from that field.
    const Case cases[] = {
        {"name of 2", with([](auto& r) { r.Account = "Ab"; })},
        {"digit in name", with([](auto& r) { r.Account = "Ann4"; })},
        {"space in name", with([](auto& r) { r.Account = "Ann B"; })},
        {"password of 3", with([](auto& r) { r.Password = "abc"; })},
        {"symbol in password", with([](auto& r) { r.Password = "abc$def"; })},
        {"empty full name", with([](auto& r) { r.FullName = ""; })},
        {"full name of 31", with([](auto& r) { r.FullName = std::string(31, 'a'); })},
        {"empty location", with([](auto& r) { r.Location = ""; })},
        {"e-mail of 5", with([](auto& r) { r.Email = "a@b.c"; })},
        {"e-mail without at", with([](auto& r) { r.Email = "ann.example.org"; })},
        {"control character", with([](auto& r) { r.Location = "Har\nbour"; })},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each from its own address: one address may send only so many requests a minute.
        auto peer = Connect("10.0.4." + std::to_string(++n));
        peer->Send(c.request);
        auto refused = peer->Take<S::AccountRefused>();
        ASSERT_TRUE(refused) << c.what;
        EXPECT_EQ(refused->Code, 0u) << c.what;
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM accounts"), 0);
}

TEST_P(LoginTest, AccountNamesAreUniqueWithoutRegardToCase) {
    EXPECT_EQ(CreateAccount("Annabel", "secret42"), 5);
    auto peer = Connect();
    // Case is ignored when names are compared, and the clash is refused with reason 1.
    peer->Send(AccountRequest("aNNABEL", "other123"));
    auto refused = peer->Take<S::AccountRefused>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->Code, 1u);
}

TEST_P(LoginTest, SignUpModesAndThePerAddressLimit) {
    // mode, expected answer type, code
    struct Case {
        SignUpMode mode;
        ServerType answer;
        uint32_t code;
    };
    // Under activation the account is still created but answered with code 1; closed and
    // invitation-only sign-ups refuse with codes 2 and 3.
    const Case cases[] = {
        {SignUpMode::Activation, ServerType::AccountCreated, 1},
        {SignUpMode::Closed, ServerType::AccountRefused, 2},
        {SignUpMode::Invitation, ServerType::AccountRefused, 3},
    };
    int n = 0;
    for (const auto& c : cases) {
        Settings.SignUps = c.mode;
        // MakeServer rebuilds the server so the changed Settings take effect; each pass uses a new
        // name, Persona, Personb, Personc, so no clash is counted.
        MakeServer();
        auto peer = Connect();
        peer->Send(
            AccountRequest("Person" + std::string(1, static_cast<char>('a' + n++)), "pw1234"));
        auto frame = peer->End.Take(TypeByte(c.answer));
        ASSERT_TRUE(frame) << static_cast<int>(c.mode);
        EXPECT_EQ(frame->Body.at(0), c.code);
    }

    Settings.SignUps = SignUpMode::Open;
    Settings.AccountsPerAddressPerDay = 2;  // one made above from this address already
    MakeServer();
    EXPECT_EQ(CreateAccount("Second", "pw1234"), 5);
    auto peer = Connect();
    peer->Send(AccountRequest("Third", "pw1234"));
    auto refused = peer->Take<S::AccountRefused>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->Code, 4u);
    EXPECT_EQ(CreateAccount("Third", "pw1234", "10.0.0.9"), 5);
}

TEST_P(LoginTest, LoginRefusalsByReason) {
    ASSERT_EQ(CreateAccount("Annabel", "secret42"), 5);
    ASSERT_EQ(CreateAccount("Banned", "secret42"), 5);
    Settings.SignUps = SignUpMode::Activation;
    MakeServer();
    ASSERT_EQ(CreateAccount("Waiting", "secret42"), 5);
    // Banned is banned through the store; Waiting is created under activation sign-ups, and the
    // table expects reason 4 for it.
    Server->Store().SetBanned(Server->Store().FindAccount("Banned")->Id, true);

    // account, password, expected reason (none: accepted)
    struct Case {
        const char* account;
        const char* password;
        std::optional<uint32_t> reason;
    };
    // A wrong password or an unknown name gives reason 1 whether or not the account is banned, so
    // reason 2 shows only with the right password; the lower-case name logs in.
    const Case cases[] = {
        {"Annabel", "wrong42", 1},   {"Nobody", "secret42", 1},  {"Banned", "wrong42", 1},
        {"Banned", "secret42", 2},   {"Waiting", "secret42", 4}, {"A", "secret42", 1},
        {"annabel", "secret42", {}},
    };
    for (const auto& c : cases) {
        auto peer = Connect();
        peer->Send(C::Login{c.account, c.password});
        auto refused = peer->Take<S::LoginRefused>();
        if (c.reason) {
            ASSERT_TRUE(refused) << c.account << "/" << c.password;
            EXPECT_EQ(refused->Code, *c.reason) << c.account << "/" << c.password;
            EXPECT_EQ(peer->Session->State(), SessionState::Lobby);
        } else {
            EXPECT_FALSE(refused);
            EXPECT_EQ(peer->Session->State(), SessionState::CharacterScreen);
        }
    }
}

TEST_P(LoginTest, AnAccountIsInUseUntilItsSessionEnds) {
    ASSERT_EQ(CreateAccount("Annabel", "secret42"), 5);
    auto first = LoggedIn("Annabel", "secret42");
    auto second = Connect();
    second->Send(C::Login{"Annabel", "secret42"});
    auto refused = second->Take<S::LoginRefused>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->Code, 0u);

    // Ending the first session frees the account at once, and the same second connection may
    // simply try again.
    first.reset();
    second->Send(C::Login{"Annabel", "secret42"});
    EXPECT_TRUE(second->Take<S::LoginAccepted>());
}

TEST_P(LoginTest, FailedLoginsAreLimitedPerAccountAndPerAddress) {
    ASSERT_EQ(CreateAccount("Annabel", "secret42"), 5);
    ASSERT_EQ(CreateAccount("Bertram", "secret42"), 5);
    auto attempt = [&](const std::string& account, const std::string& password,
                       const std::string& address) {
        auto peer = Connect(address);
        peer->Send(C::Login{account, password});
        auto refused = peer->Take<S::LoginRefused>();
        return refused ? static_cast<int>(refused->Code) : -1;
    };
    // Each failure comes from a different address, so only the account's count fills, not any
    // address's.
    for (int i = 0; i < Settings.LoginFailuresPerAccount; ++i)
        EXPECT_EQ(attempt("Annabel", "guess" + std::to_string(i), "10.0.0." + std::to_string(i)),
                  1);
    // Now even the right password is refused, from any address, but other accounts are not.
    EXPECT_EQ(attempt("Annabel", "secret42", "10.0.1.1"), 3);
    EXPECT_EQ(attempt("ANNABEL", "secret42", "10.0.1.2"), 3);
    EXPECT_EQ(attempt("Bertram", "secret42", "10.0.1.3"), -1);

    // Once the failure window has passed, the right password works again.
    Advance(int64_t{Settings.LoginFailureWindowSeconds} * 1000);
    EXPECT_EQ(attempt("Annabel", "secret42", "10.0.1.4"), -1);

    // Names without an account are counted under the name typed, each on its own.
    for (int i = 0; i < Settings.LoginFailuresPerAccount; ++i)
        EXPECT_EQ(attempt("Nobody", "guess123", "10.0.2." + std::to_string(i)), 1);
    // Past the limit a name without an account is refused with reason 3 like a real one, while
    // Someone has its own fresh count.
    EXPECT_EQ(attempt("Nobody", "guess123", "10.0.3.1"), 3);
    EXPECT_EQ(attempt("Someone", "guess123", "10.0.3.2"), 1);

    // One address guessing across many names is stopped too.
    for (int i = 0; i < Settings.LoginFailuresPerAddress; ++i)
        attempt("Guess" + std::string(1, static_cast<char>('a' + i % 26)), "nope1234", "10.9.9.9");
    // The address has spent its failures on made-up names, so even a correct login for Bertram
    // from it is refused.
    EXPECT_EQ(attempt("Bertram", "secret42", "10.9.9.9"), 3);
}

TEST_P(LoginTest, PasswordChangeResults) {
    ASSERT_EQ(CreateAccount("Annabel", "secret42"), 5);
    ASSERT_EQ(CreateAccount("Bertram", "secret42"), 5);
    auto peer = LoggedIn("Annabel", "secret42");
    // account, current, new, expected result
    struct Case {
        const char* account;
        const char* current;
        const char* fresh;
        uint32_t result;
    };
    // Result 1: the named account is not the one logged in; 2: the current password is wrong; 3:
    // the new password breaks the rules, being too short or holding a space; 0: changed, the name
    // matched without regard to case.
    const Case cases[] = {
        {"Bertram", "secret42", "newpass1", 1},  // another account's password stays
        {"Annabel", "wrong42", "newpass1", 2},  {"Annabel", "secret42", "no", 3},
        {"Annabel", "secret42", "bad pass", 3}, {"annabel", "secret42", "newpass1", 0},
    };
    for (const auto& c : cases) {
        peer->Send(C::ChangePassword{c.account, c.current, c.fresh});
        auto result = peer->Take<S::PasswordChangeResult>();
        ASSERT_TRUE(result) << c.fresh;
        EXPECT_EQ(result->Code, c.result) << c.account << " " << c.current << " " << c.fresh;
    }
    peer.reset();
    auto again = Connect();
    again->Send(C::Login{"Annabel", "secret42"});
    // A new session shows the change: the old password is refused, the new one accepted, and
    // Bertram's password still works.
    EXPECT_TRUE(again->Take<S::LoginRefused>());
    again->Send(C::Login{"Annabel", "newpass1"});
    EXPECT_TRUE(again->Take<S::LoginAccepted>());
    again.reset();
    LoggedIn("Bertram", "secret42");
}

TEST_P(LoginTest, KeepAliveEveryFewSecondsAndSilentClientsAreDropped) {
    auto peer = Connect();
    Advance(int64_t{Settings.KeepAliveSeconds} * 1000);
    Server->Tick();
    peer->Pump();
    EXPECT_TRUE(peer->Got(ServerType::KeepAlive));

    // Answering keeps the session; silence past the time-out ends it.
    for (int i = 0; i < 10; ++i) {
        // Answering each keep-alive over ten rounds keeps the session open.
        Advance(int64_t{Settings.KeepAliveSeconds} * 1000);
        Server->Tick();
        peer->Send(C::KeepAliveAnswer{});
    }
    EXPECT_FALSE(peer->Session->IsClosing());
    // One millisecond past the time-out with no answer, the next tick closes the session.
    Advance(int64_t{Settings.KeepAliveTimeoutSeconds} * 1000 + 1);
    Server->Tick();
    EXPECT_TRUE(peer->Session->IsClosing());

    Peer mute;
    mute.Session = std::make_unique<TSession>(*Server, "127.0.0.1");
    // A session that never sends its hello is closed one millisecond after HelloTimeoutSeconds.
    Advance(int64_t{Settings.HelloTimeoutSeconds} * 1000 + 1);
    Server->Tick();
    EXPECT_TRUE(mute.Session->IsClosing());
}

// Another process over the same database holds the account while its lease row of another shard
// has not run out by the database's clock; the shard's own row (left by this process) is no
// obstacle, and an expired one is taken over.
TEST_P(LoginTest, AnotherShardsLeaseRefusesTheLoginUntilItRunsOut) {
    ASSERT_EQ(CreateAccount("Annabel", "secret42"), 5);
    const int64_t account = Count("SELECT id FROM accounts WHERE name = 'Annabel'");
    const int64_t clock = Db.ClockSeconds();
    struct Case {
        const char* Shard;
        int64_t ExpiresIn;  ///< seconds from the database's clock
        bool Enters;
    };
    // shard    expires in  enters
    const Case cases[] = {
        {"east", 20, false},
        {"east", 0, true},
        {"east", -100, true},
        {"main", 20, true},
    };
    // A lease of shard east expiring exactly at the clock no longer holds, nor one 100 seconds
    // past; only the one with 20 seconds left refuses, and a row of main, this server's shard,
    // never does.
    for (const Case& c : cases) {
        TStatement lease(Db,
                         "INSERT INTO account_leases (account_id, shard, expires_at) "
                         "VALUES (?, ?, ?)");
        // Each case inserts one lease row; a refused case deletes it afterwards, and an entering
        // one must leave the table empty on leaving.
        lease.Bind(1, account).Bind(2, std::string(c.Shard)).Bind(3, clock + c.ExpiresIn).Run();
        auto peer = Connect();
        peer->Send(C::Login{"Annabel", "secret42"});
        const std::string which = std::string(c.Shard) + " " + std::to_string(c.ExpiresIn);
        if (!c.Enters) {
            auto refused = peer->Take<S::LoginRefused>();
            ASSERT_TRUE(refused) << which;
            EXPECT_EQ(refused->Code, 0u) << which;
            EXPECT_EQ(peer->Session->State(), SessionState::Lobby) << which;
            // The other shard's lease is left as it was.
            EXPECT_EQ(Count("SELECT COUNT(*) FROM account_leases WHERE shard = 'east' AND "
                            "expires_at = " +
                            std::to_string(clock + c.ExpiresIn)),
                      1)
                << which;
            Db.Exec("DELETE FROM account_leases");
            continue;
        }
        ASSERT_TRUE(peer->Take<S::LoginAccepted>()) << which;
        // On entry the server holds its own main lease until at least LeaseSeconds past the clock.
        EXPECT_EQ(Count("SELECT COUNT(*) FROM account_leases WHERE shard = 'main' AND "
                        "expires_at >= " +
                        std::to_string(clock + Settings.LeaseSeconds)),
                  1)
            << which;
        // Leaving gives the account back at once, not after the lease time.
        peer.reset();
        // No lease is left, so the expired east row or this shard's own old row was replaced on
        // entry, not kept.
        EXPECT_EQ(Count("SELECT COUNT(*) FROM account_leases"), 0) << which;
    }
}

// While the process lives its leases are renewed, all in one statement, and only its own; a
// process starting under the shard's name clears what a dead one of that name left.
TEST_P(LoginTest, AShardRenewsItsLeasesAndClearsThemWhenItStarts) {
    ASSERT_EQ(CreateAccount("Annabel", "secret42"), 5);
    ASSERT_EQ(CreateAccount("Bertram", "secret42"), 5);
    ASSERT_EQ(CreateAccount("Cordelia", "secret42"), 5);
    auto annabel = LoggedIn("Annabel", "secret42");
    auto bertram = LoggedIn("Bertram", "secret42");
    const int64_t clock = Db.ClockSeconds();
    // Both main leases are pushed into the past and Cordelia gets an east lease at 7, so the
    // tick's renewal shows on the first and its absence on the second.
    Db.Exec("UPDATE account_leases SET expires_at = 5");
    Db.Exec(
        "INSERT INTO account_leases (account_id, shard, expires_at) "
        "SELECT id, 'east', 7 FROM accounts WHERE name = 'Cordelia'");
    Advance(int64_t{Settings.LeaseSeconds} * 1000);
    // One tick after LeaseSeconds renews every main lease to at least clock plus LeaseSeconds; the
    // east lease keeps its 7.
    Server->Tick();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM account_leases WHERE shard = 'main' AND expires_at >= " +
                    std::to_string(clock + Settings.LeaseSeconds)),
              2);
    EXPECT_EQ(Count("SELECT expires_at FROM account_leases WHERE shard = 'east'"), 7);

    // A process of the shard's name that died left a lease behind; the next one starts clean and
    // leaves the other shard alone.
    annabel.reset();
    bertram.reset();
    // A main lease far in the future stands for one a dead process left behind; the new server
    // removes every main lease at start, keeps the east one, and Annabel can log in.
    Db.Exec(
        "INSERT INTO account_leases (account_id, shard, expires_at) "
        "SELECT id, 'main', 9999999999 FROM accounts WHERE name = 'Annabel'");
    MakeServer();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM account_leases WHERE shard = 'main'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM account_leases WHERE shard = 'east'"), 1);
    LoggedIn("Annabel", "secret42");
}

TEST_P(LoginTest, PingIsAnswered) {
    auto peer = Connect();
    peer->Send(C::PingRequest{});
    EXPECT_TRUE(peer->Got(ServerType::PingAnswer));
}

}  // namespace
}  // namespace ServerTest

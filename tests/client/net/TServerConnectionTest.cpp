/*
 * Tests the client's server connection at two levels. ConnectionFraming feeds scrambled bytes
 * straight into ReceiveBytes, with a scrambler set seeded like a fresh connection's, to check
 * header forms, partial frames and refused frames. LoopbackConnection installs a headless host
 * with a fixed tick and two adapters, then runs a real connection against a scripted server on
 * loopback, alternating Flush, the server's Pump and Receive until a condition holds. Received
 * messages pile up in ReceivedMessages, which tests clear between steps, and a lost connection
 * shows up there as a single type 1 message.
 */
#include "client/net/TServerConnection.h"

#include "client/net/Net.h"
#include "client/net/TarnID.h"
#include "client/runtime/Events.h"
#include "library/DateTime.h"
#include "platform/headless/THeadlessPlatform.h"
#include "protocol/constants.h"
#include "protocol/enter_game.h"
#include "protocol/map_messages.h"
#include "support/ModuleReset.h"
#include "support/ScriptedServer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <vector>

using namespace Protocol;

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a plain, unscrambled server frame whose body bytes count 1, 2, 3 upward so contents can
// be checked; the cast keeps the low byte, so bodies past 255 bytes wrap to 0.
Bytes ServerFrame(uint8_t type, size_t bodyLength) {
    Bytes body(bodyLength);
    for (size_t i = 0; i < bodyLength; ++i) body[i] = static_cast<uint8_t>(i + 1);
    Bytes frame;
    AppendServerFrame(frame, type, body.data(), body.size());
    return frame;
}

// Type bytes of the received messages, in arrival order.
std::vector<uint8_t> Types(TServerConnection& c) {
    std::vector<uint8_t> types;
    for (int i = 0; i < c.ReceivedMessages.Count(); ++i) types.push_back(c.ReceivedMessages[i]->Type);
    return types;
}

template <typename M>
M ReadBody(ServerMessage& message) {
    M m;
    m.Read(*message.Body);
    return m;
}

// Copies the server's raw body into a new stream, skipping WriteBytes when the body is empty, and
// rewinds it before the typed read.
template <typename M>
M ReadBody(const TScriptedServer::Message& message) {
    TBitStream body;
    if (!message.Body.empty()) body.WriteBytes(message.Body.data(), static_cast<int64_t>(message.Body.size()));
    body.Seek(0);
    M m;
    m.Read(body);
    return m;
}

// The connection's byte-level steps without a socket: a fresh connection's scramblers are all
// seeded with 0, and so are these.
class ConnectionFraming : public ::testing::Test {
protected:
    // Server and Connection each keep their scrambler state across calls, so every Deliver in a
    // test continues one byte stream; bytes must be delivered whole and in order.
    void Deliver(const Bytes& plain) {
        Bytes wire = plain;
        Server.ScrambleDownstream(wire.data(), wire.size());
        Connection.ReceiveBytes(wire.data(), wire.size());
    }
    TScramblerSet Server;
    TServerConnection Connection;
};

// A real client connection against the scripted server over 127.0.0.1.
class LoopbackConnection : public ::testing::Test {
protected:
    void SetUp() override {
        // The host must be installed before QueryNetworkAdapters, which reads these two adapters;
        // the fixed tick is checked later in the hello.
        Platform::InstallHost(&Host);
        Host.SetTick(0x01234567);
        Host.Adapters = {{0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, {0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x01}};
        QueryNetworkAdapters();
        // Connect uses this Port, so it points at the scripted server before any test connects.
        Connection.Port = Server.Port();
        NoticeRequested.Subscribe(
            [this](const std::string& caption, const std::string& text) { Notices.push_back(caption + "|" + text); });
    }
    void TearDown() override {
        ResetModules({&RuntimeModule, &NetModule});
        Platform::InstallHost(nullptr);
    }

    // Passes of client and server until done() holds (or a few seconds went by).
    bool RunUntil(const std::function<bool()>& done) {
        // Each pass flushes client output, lets the server handle its input and answer, then reads
        // the client side; the deadline makes a stalled exchange fail instead of hanging.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            Connection.Flush();
            Server.Pump();
            Connection.Receive();
            if (done()) return true;
            ::usleep(500);
        }
        return false;
    }
    bool ReceivedType(uint8_t type) {
        for (uint8_t t : Types(Connection))
            if (t == type) return true;
        return false;
    }
    // Connects, answers the hello with a handshake and waits for it.
    void Handshake(uint32_t seed) {
        Server.On(TypeByte(ClientType::Hello),
                  [seed](TScriptedServer& s, const TScriptedServer::Message&) { s.Send(Server::Handshake{seed}); });
        ASSERT_TRUE(Connection.Connect("127.0.0.1"));
        // Type 2 is the handshake; clearing it leaves each test to see only its own messages.
        ASSERT_TRUE(RunUntil([&] { return ReceivedType(2); }));
        Connection.ReceivedMessages.Clear();
    }

    Platform::THeadlessPlatform Host;
    TScriptedServer Server;
    TServerConnection Connection;
    std::vector<std::string> Notices;
};

}  // namespace

TEST_F(ConnectionFraming, HeadersAroundTheShortFormLimit) {
    Deliver(ServerFrame(5, 252));  // 254 bytes, short header
    // The long form is type, 255, then a two-byte length low byte first: 255, 0 means 255 bytes in
    // all, so four header bytes leave a 251-byte body.
    Bytes long255 = {6, 255, 255, 0};
    long255.resize(255, 0x42);  // 255 bytes, long header
    Deliver(long255);
    Deliver(ServerFrame(2, 4));  // handshake of total length 7: 2, 7, 0, four body bytes
    // Written by hand, not by the framing under test: message 10's short header has the extra
    // byte too, and 121 is the last type there is.
    Deliver({10, 5, 0, 0xAB, 0xCD});
    // A short length of 2 covers just the type and length bytes, so this body is empty.
    Deliver({121, 2});
    ASSERT_EQ(Types(Connection), (std::vector<uint8_t>{5, 6, 2, 10, 121}));
    EXPECT_EQ(Connection.ReceivedMessages[0]->Body->GetSize(), 252);
    EXPECT_EQ(Connection.ReceivedMessages[1]->Body->GetSize(), 251);
    EXPECT_EQ(Connection.ReceivedMessages[2]->Body->ReadAll(), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(Connection.ReceivedMessages[3]->Body->ReadAll(), (Bytes{0xAB, 0xCD}));
    // Bodies are handed over rewound to position 0, ready for a reader.
    EXPECT_EQ(Connection.ReceivedMessages[0]->Body->GetPosition(), 0);
    // Framing the handshake, type 2, moves the connection to answered even without a socket.
    EXPECT_EQ(Connection.State(), TServerConnection::kStateAnswered);
}

TEST_F(ConnectionFraming, TwoAndAHalfMessagesThenTheRest) {
    Bytes chunk = ServerFrame(24, 0);
    Bytes second = ServerFrame(44, 9), third = ServerFrame(45, 300);
    chunk.insert(chunk.end(), second.begin(), second.end());
    // Only 150 bytes of the third frame arrive; they stay buffered until the rest comes.
    chunk.insert(chunk.end(), third.begin(), third.begin() + 150);
    Deliver(chunk);
    EXPECT_EQ(Types(Connection), (std::vector<uint8_t>{24, 44}));
    EXPECT_EQ(Connection.BufferedReceiveBytes(), 150u);
    Deliver(Bytes(third.begin() + 150, third.end()));
    EXPECT_EQ(Types(Connection), (std::vector<uint8_t>{24, 44, 45}));
    EXPECT_EQ(Connection.BufferedReceiveBytes(), 0u);
    EXPECT_EQ(Connection.ReceivedMessages[2]->Body->GetSize(), 300);
}

TEST_F(ConnectionFraming, SplitHeadersWaitForTheirBytes) {
    Bytes frame = ServerFrame(13, 400);  // long header
    for (size_t i = 0; i < frame.size(); ++i) {
        // With one byte per call, no message may appear before the last byte, including while the
        // long header's own bytes are still incomplete.
        Deliver(Bytes{frame[i]});
        ASSERT_EQ(Connection.ReceivedMessages.Count(), i + 1 == frame.size() ? 1 : 0) << i;
    }
}

TEST_F(ConnectionFraming, BrokenFramesCloseWithoutNoticeWhenNotConnected) {
    // Each input is refused: a type past 121, or a length smaller than the header that carries it.
    for (const Bytes& bad : {Bytes{122, 2}, Bytes{5, 1}, Bytes{2, 2, 0}, Bytes{5, 255, 3, 0}}) {
        // A fresh connection and scrambler per input keep one refused frame from affecting the
        // next; a refusal drops the buffered bytes and, with nothing connected, reports no lost
        // connection.
        TServerConnection fresh;
        TScramblerSet server;
        Bytes wire = bad;
        server.ScrambleDownstream(wire.data(), wire.size());
        fresh.ReceiveBytes(wire.data(), wire.size());
        EXPECT_EQ(fresh.ReceivedMessages.Count(), 0);
        EXPECT_EQ(fresh.BufferedReceiveBytes(), 0u);
        EXPECT_EQ(fresh.State(), TServerConnection::kStateIdle);
    }
}

TEST_F(LoopbackConnection, HelloHandshakeLoginAndCharacterList) {
    // Stored before Connect because the hello carries it, checked as 4242 below.
    ASSERT_EQ(SetTarnID(4242), 0);
    const uint32_t kSeed = 0x5EED5EED;
    CharacterList list;
    list.Characters.push_back({"Mary-ann", 12, Look{true, 2, 3, 4}, {1, 2, 3, 4, 5}});
    list.Characters.push_back({"Bob", 1, Look{}, {}});
    Server.On(TypeByte(ClientType::Hello),
              [&](TScriptedServer& s, const TScriptedServer::Message&) { s.Send(Server::Handshake{kSeed}); });
    Server.On(TypeByte(ClientType::Login), [&](TScriptedServer& s, const TScriptedServer::Message& m) {
        auto login = ReadBody<Client::Login>(m);
        // Only the expected account and password get LoginAccepted, so a login body that reads
        // back wrong gets a refusal and type 4 never arrives.
        if (login.Account == "alice" && login.Password == "pw")
            s.Send(Server::LoginAccepted{list});
        else
            s.Send(Server::LoginRefused{1});
    });

    ASSERT_TRUE(Connection.Connect("127.0.0.1"));
    // Connect queues the hello and returns before it is flushed: one message waits and the state
    // is hello-sent.
    EXPECT_EQ(Connection.State(), TServerConnection::kStateHelloSent);
    EXPECT_EQ(Connection.QueuedMessages(), 1);
    ASSERT_TRUE(RunUntil([&] { return ReceivedType(2); }));
    EXPECT_EQ(Connection.State(), TServerConnection::kStateAnswered);

    // The server read the hello.
    ASSERT_TRUE(Server.Hello.has_value());
    EXPECT_EQ(Server.Hello->Tick, 0x01234567u);
    EXPECT_EQ(Server.Hello->Major, 0);
    EXPECT_EQ(Server.Hello->Minor, 36);
    EXPECT_EQ(Server.Hello->Patch, 1);
    EXPECT_EQ(Server.Hello->ClientIdentifier, 4242u);
    ASSERT_EQ(Server.Hello->Adapters.size(), 2u);
    EXPECT_EQ(Server.Hello->Adapters[0].Words, (std::array<uint16_t, 3>{0x0011, 0x2233, 0x4455}));
    int64_t now = DateTime::Now().Total;
    // The start time travels as 32 bits; it is widened through int32_t before comparing with the
    // current time.
    EXPECT_LE(int64_t{static_cast<int32_t>(Server.Hello->StartTime)}, now);

    // On the wire the hello's header was scrambled with C and D only.
    LaggedFibonacci c(kScramblerSeedC), d(kScramblerSeedD);
    ASSERT_GE(Server.Wire.size(), 3u);
    // The hello's frame is its body plus a 3-byte header, so its first three wire bytes can be
    // predicted.
    size_t helloLength = Server.Received[0].Body.size() + 3;
    const uint8_t header[3] = {2, static_cast<uint8_t>(helloLength), 0};
    // Each wire byte is the plain byte plus one byte from C and one from D, wrapped to 8 bits by
    // the cast.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Server.Wire[i], static_cast<uint8_t>(header[i] + c.ScrambleByte() + d.ScrambleByte()));

    Connection.ReceivedMessages.Clear();
    Connection.Queue(Client::Login{"alice", "pw"});
    ASSERT_TRUE(RunUntil([&] { return ReceivedType(4); }));
    ASSERT_EQ(Types(Connection), std::vector<uint8_t>{4});
    EXPECT_TRUE(ReadBody<Server::LoginAccepted>(*Connection.ReceivedMessages[0]).List == list);
}

TEST_F(LoopbackConnection, EmptyClientMessageIsItsThreeByteHeader) {
    Handshake(99);
    size_t before = Server.Wire.size();
    Connection.Queue(Client::KeepAliveAnswer{});
    ASSERT_TRUE(RunUntil([&] { return Server.Received.size() == 2; }));
    EXPECT_EQ(Server.Received[1].Type, 15);
    EXPECT_TRUE(Server.Received[1].Body.empty());
    // Counting from the wire size before queuing isolates this frame: a bodiless message is sent
    // as its 3-byte header alone.
    EXPECT_EQ(Server.Wire.size() - before, 3u);
}

TEST_F(LoopbackConnection, PeerClosingMidMessageGivesOneLostConnection) {
    Handshake(7);
    Bytes frame = ServerFrame(13, 40);
    // Only 20 of the frame's bytes go out before the server closes, leaving a partial message.
    Server.SendBytes(Bytes(frame.begin(), frame.begin() + 20));
    Server.Pump();
    Server.CloseClient();
    ASSERT_TRUE(RunUntil([&] { return !Connection.HasConnection(); }));
    EXPECT_EQ(Types(Connection), std::vector<uint8_t>{1});
    EXPECT_EQ(Connection.State(), TServerConnection::kStateIdle);
    EXPECT_EQ(Connection.BufferedReceiveBytes(), 0u);
    for (int i = 0; i < 5; ++i) Connection.Receive();
    // Further Receive calls without a connection add nothing: the lost connection is reported
    // once, and the partial bytes are gone.
    EXPECT_EQ(Types(Connection), std::vector<uint8_t>{1});
}

TEST_F(LoopbackConnection, InvalidTypeFromTheServerDisconnects) {
    Handshake(7);
    Server.SendFrame(24, {});
    // Type 200 is past the last type, so framing refuses it and drops the connection.
    Server.SendBytes({200, 2});
    ASSERT_TRUE(RunUntil([&] { return !Connection.HasConnection(); }));
    // The keep-alive framed before it is dropped with everything else.
    EXPECT_EQ(Types(Connection), std::vector<uint8_t>{1});
}

TEST_F(LoopbackConnection, DisconnectNotifiesOnlyAConnection) {
    Handshake(7);
    Connection.Queue(Client::PingRequest{});
    // Disconnect(false) empties the received and queued lists and reports nothing;
    // Disconnect(true) on an already closed connection reports nothing either.
    Connection.Disconnect(false);
    EXPECT_EQ(Connection.ReceivedMessages.Count(), 0);
    EXPECT_EQ(Connection.QueuedMessages(), 0);
    Connection.Disconnect(true);  // no connection any more
    EXPECT_EQ(Connection.ReceivedMessages.Count(), 0);

    TServerConnection other;
    other.Port = Server.Port();
    ASSERT_TRUE(other.Connect("127.0.0.1"));
    // On a live connection Disconnect(true) adds exactly one type 1 message and returns to idle.
    other.Disconnect(true);
    EXPECT_EQ(Types(other), std::vector<uint8_t>{1});
    EXPECT_EQ(other.State(), TServerConnection::kStateIdle);
}

TEST_F(LoopbackConnection, LargeMessagesLeaveAtMostAThousandBytesPerPass) {
    Handshake(3);
    Server::MapData big;  // any body will do; this one is easy to compare
    big.MapNumber = 5;
    big.Data.assign(2500, 0x5A);
    TBitStream* body = new TBitStream();
    big.Write(*body);
    // Client frames here have a 3-byte header, so total counts it with the body.
    int64_t total = body->GetSize() + 3;
    Connection.QueueClientMessage(26, body);
    size_t before = Server.Wire.size();
    Connection.Flush();
    // Each Flush sends at most 1000 bytes: one pass leaves total minus 1000, and with total
    // between 2000 and 3000 two more passes empty the buffer.
    EXPECT_EQ(Connection.BufferedSendBytes(), static_cast<size_t>(total - 1000));
    Connection.Flush();
    Connection.Flush();
    EXPECT_EQ(Connection.BufferedSendBytes(), 0u);
    ASSERT_TRUE(RunUntil([&] { return Server.Received.size() == 2; }));
    EXPECT_EQ(Server.Wire.size() - before, static_cast<size_t>(total));
    EXPECT_TRUE(ReadBody<Server::MapData>(Server.Received[1]) == big);
}

TEST_F(LoopbackConnection, OversizedClientMessageDisconnects) {
    Handshake(3);
    // 65535 bytes in all is the most a frame holds: it goes out. One byte more disconnects.
    auto* largest = new TBitStream();
    // 65532 body bytes plus the 3-byte header make 65535, the largest frame.
    Bytes most(65532, 1);
    largest->WriteBytes(most.data(), static_cast<int64_t>(most.size()));
    Connection.QueueClientMessage(9, largest);
    Connection.Flush();
    ASSERT_TRUE(Connection.HasConnection()) << "a frame of 65535 bytes was refused";
    auto* body = new TBitStream();
    // 65533 body bytes make a 65536-byte frame, one too many: Flush disconnects and reports the
    // lost connection.
    Bytes huge(65533, 1);
    body->WriteBytes(huge.data(), static_cast<int64_t>(huge.size()));
    Connection.QueueClientMessage(9, body);
    Connection.Flush();
    EXPECT_FALSE(Connection.HasConnection());
    EXPECT_EQ(Types(Connection), std::vector<uint8_t>{1});
}

TEST_F(LoopbackConnection, UnreachableServerShowsTheNoticeAndStaysIdle) {
    uint16_t closedPort;
    {
        // The server exists only to obtain a free port and is destroyed at the brace, so nothing
        // listens there.
        TScriptedServer gone;
        closedPort = gone.Port();
    }
    Connection.Port = closedPort;
    EXPECT_FALSE(Connection.Connect("127.0.0.1"));
    EXPECT_FALSE(Connection.HasConnection());
    EXPECT_EQ(Connection.State(), TServerConnection::kStateIdle);
    EXPECT_EQ(Connection.QueuedMessages(), 0);
    // A failed Connect raises exactly one notice through NoticeRequested and leaves no hello
    // queued.
    ASSERT_EQ(Notices.size(), 1u);
    EXPECT_EQ(Notices[0], std::string("Game server not found|Can't connect to the game server.\n"
                                      "Check your internet connection\nand try again."));
}

TEST_F(LoopbackConnection, EnterTheWorldWithMapExchange) {
    Handshake(11);
    Server::EnterGame enter;
    enter.Name = "Mary-ann";
    enter.MapNumber = 3;
    Server.On(TypeByte(ClientType::SelectCharacter), [&](TScriptedServer& s, const TScriptedServer::Message&) {
        s.Send(Server::MapCheck{3, 0xAABBCCDD, 4});
    });
    Server.On(TypeByte(ClientType::MapAnswer), [&](TScriptedServer& s, const TScriptedServer::Message& m) {
        // Map data is sent only when the answer's Current field is 0; the enter-game message
        // follows either way.
        if (ReadBody<Client::MapAnswer>(m).Current == 0) s.Send(Server::MapData{3, {9, 8, 7, 6}, false});
        s.Send(enter);
    });
    Connection.Queue(Client::SelectCharacter{1});
    ASSERT_TRUE(RunUntil([&] { return ReceivedType(44); }));
    Connection.Queue(Client::MapAnswer{3, 0});
    ASSERT_TRUE(RunUntil([&] { return ReceivedType(12); }));
    // The map check, map data and enter-game message arrive as 44, 45 and 12, in the order the
    // server sent them.
    ASSERT_EQ(Types(Connection), (std::vector<uint8_t>{44, 45, 12}));
    EXPECT_EQ(ReadBody<Server::MapData>(*Connection.ReceivedMessages[1]).Data, (Bytes{9, 8, 7, 6}));
    EXPECT_TRUE(ReadBody<Server::EnterGame>(*Connection.ReceivedMessages[2]) == enter);
}

/*
 * Tests how messages are framed and scrambled in each direction. A server frame is a type byte and
 * a one-byte total length, or 255 and a little-endian 16-bit total; types 2 and 10 add a zero byte
 * to the short form. A client frame is always a type and a 16-bit total. TScramblerSet adds
 * keystream bytes from several LaggedFibonacci generators, with F joining the upstream only after
 * SeedF. TClientLink buffers incoming bytes, descrambles them and splits them into messages as the
 * hello and handshake calls supply the seeds.
 */
#include "protocol/framing.h"

#include "library/LaggedFibonacci.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Protocol;

namespace {

using Bytes = std::vector<uint8_t>;

// Body byte i is i * 7 truncated to 8 bits, so a frame's bytes are not all equal. The EXPECT
// inside reports any case whose append is refused.
Bytes ServerFrame(uint8_t type, size_t bodyLength) {
    Bytes body(bodyLength);
    for (size_t i = 0; i < bodyLength; ++i) body[i] = static_cast<uint8_t>(i * 7);
    Bytes out;
    EXPECT_TRUE(AppendServerFrame(out, type, body.data(), body.size()));
    return out;
}

}  // namespace

// The total counts the header. For example, body 253 with a 2-byte header would total 255, which
// is the long-form marker, so the 4-byte header is used and the total is 257, written as 1, 1
// little-endian.
TEST(ServerFraming, HeaderFormByTotalLength) {
    struct Case {
        uint8_t type;
        size_t body;
        Bytes header;
    };
    // type  body  header bytes
    const Case kCases[] = {
        {5, 0, {5, 2}},           {5, 252, {5, 254}},  // 254 in all: short form
        {5, 253, {5, 255, 1, 1}},                      // 255 would not fit the short form: long, 257 in all
        {2, 4, {2, 7, 0}},                             // handshake of total length 7: the extra byte
        {10, 3, {10, 6, 0}},      {2, 251, {2, 254, 0}}, {2, 252, {2, 255, 0, 1}}, {121, 65531, {121, 255, 255, 255}},
    };
    for (const auto& c : kCases) {
        Bytes frame = ServerFrame(c.type, c.body);
        ASSERT_GE(frame.size(), c.header.size());
        // Only the header prefix is compared. The body pattern is checked implicitly through
        // TotalLength.
        EXPECT_EQ(Bytes(frame.begin(), frame.begin() + static_cast<long>(c.header.size())), c.header)
            << int(c.type) << " " << c.body;
        FrameHeader header;
        ASSERT_EQ(ParseServerFrame(frame.data(), frame.size(), header), FrameStatus::Complete);
        EXPECT_EQ(header.Type, c.type);
        EXPECT_EQ(header.TotalLength, frame.size());
        EXPECT_EQ(header.HeaderLength, c.header.size());
    }
    Bytes out;
    Bytes huge(65532);
    // A 65532-byte body with the 4-byte header totals 65536, one past 16 bits. It is refused, and
    // out must stay untouched.
    EXPECT_FALSE(AppendServerFrame(out, 5, huge.data(), huge.size()));
    EXPECT_TRUE(out.empty());
}

TEST(ServerFraming, ParsesEveryHeaderAPeerMaySend) {
    // Bytes past the count are not there yet: a header is judged without them, even where they
    // would make it invalid.
    FrameHeader partial;
    // The count, not the vector, bounds what the parser may read. Here only the type is visible,
    // so 122 cannot yet be judged invalid.
    EXPECT_EQ(ParseServerFrame(Bytes{122, 2}.data(), 1, partial), FrameStatus::Incomplete)
        << "the length was read before it arrived";
    EXPECT_EQ(ParseServerFrame(Bytes{5, 255, 2, 0}.data(), 3, partial), FrameStatus::Incomplete)
        << "the long length was read before it arrived";
    struct Case {
        Bytes bytes;
        FrameStatus status;
        uint32_t header, total;
    };
    // The long total 255 is written as 255, 0. resize then zero-fills the frame to that length so
    // the case is Complete.
    Bytes long255 = {5, 255, 255, 0};  // 255 bytes with the long header, as a peer may choose
    long255.resize(255);
    // bytes                       status                  header total
    const Case kCases[] = {
        {{}, FrameStatus::Incomplete, 0, 0},
        {{5}, FrameStatus::Incomplete, 0, 0},  // split after the type
        {{5, 4, 9}, FrameStatus::Incomplete, 0, 0},
        {{5, 4, 9, 9}, FrameStatus::Complete, 2, 4},
        {{5, 4, 9, 9, 1, 2}, FrameStatus::Complete, 2, 4},
        {{5, 255, 8}, FrameStatus::Incomplete, 0, 0},  // long header not complete yet
        {long255, FrameStatus::Complete, 4, 255},
        {{5, 255, 4, 0}, FrameStatus::Complete, 4, 4},
        {{0, 2}, FrameStatus::Complete, 2, 2},  // type 0 frames; nobody handles it
        {{121, 2}, FrameStatus::Complete, 2, 2},
        {{122}, FrameStatus::Incomplete, 0, 0},  // the type is judged with its length
        {{122, 2}, FrameStatus::Invalid, 0, 0},
        {{255, 255, 4}, FrameStatus::Incomplete, 0, 0},
        {{255, 255, 4, 0}, FrameStatus::Invalid, 0, 0},
        {{5, 1}, FrameStatus::Invalid, 0, 0},  // shorter than its own header
        {{5, 0}, FrameStatus::Invalid, 0, 0},
        {{2, 2}, FrameStatus::Invalid, 0, 0},  // the handshake's header is 3 bytes
        {{10, 2}, FrameStatus::Invalid, 0, 0},
        {{5, 255, 3, 0}, FrameStatus::Invalid, 0, 0},
    };
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const auto& c = kCases[i];
        FrameHeader header;
        ASSERT_EQ(ParseServerFrame(c.bytes.data(), c.bytes.size(), header), c.status) << "case " << i;
        // The header fields are only checked for complete frames, because a failed parse gives
        // them no defined content.
        if (c.status != FrameStatus::Complete) continue;
        EXPECT_EQ(header.HeaderLength, c.header) << "case " << i;
        EXPECT_EQ(header.TotalLength, c.total) << "case " << i;
    }
}

TEST(ClientFraming, HeaderIsTypeAndSixteenBitTotal) {
    Bytes out;
    ASSERT_TRUE(AppendClientFrame(out, 15, nullptr, 0));
    EXPECT_EQ(out, (Bytes{15, 3, 0}));  // the empty message

    Bytes body(300, 0xAB);
    out.clear();
    ASSERT_TRUE(AppendClientFrame(out, 9, body.data(), body.size()));
    // 300 + 3 = 303, sent low byte first.
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 3), (Bytes{9, 303 & 255, 303 >> 8}));

    // 65532 + 3 = 65535 is the largest total that fits; one more byte must fail and leave out
    // empty.
    Bytes most(65532), tooMany(65533);
    out.clear();
    EXPECT_TRUE(AppendClientFrame(out, 9, most.data(), most.size()));
    out.clear();
    EXPECT_FALSE(AppendClientFrame(out, 9, tooMany.data(), tooMany.size()));
    EXPECT_TRUE(out.empty());

    FrameHeader header;
    EXPECT_EQ(ParseClientFrame(Bytes{9, 3}.data(), 2, header), FrameStatus::Incomplete);
    // A total of 2 is below the client header's 3 bytes.
    EXPECT_EQ(ParseClientFrame(Bytes{9, 2, 0}.data(), 3, header), FrameStatus::Invalid);
    // The total is 5 but only 4 bytes are given.
    EXPECT_EQ(ParseClientFrame(Bytes{9, 5, 0, 1}.data(), 4, header), FrameStatus::Incomplete);
    Bytes whole{9, 5, 0, 1, 2};
    ASSERT_EQ(ParseClientFrame(whole.data(), whole.size(), header), FrameStatus::Complete);
    EXPECT_EQ(header.TotalLength, 5u);
}

// The keystreams, from generators seeded with the shared constants directly.
TEST(Scrambling, KeystreamsOfEachDirection) {
    const uint32_t kTick = 123456, kSeedF = 0xDEADBEEF;
    TScramblerSet set;
    set.Start(kTick);

    // The keystreams are rebuilt from independent generators; the summed order does not matter.
    // The two upstream generators c and d are seeded with fixed values, not the tick.
    LaggedFibonacci c(0x3C6EF372u), d(7), f(kSeedF), e(13), b(0xA54FF53Au), a(kTick);
    Bytes up(64, 0);
    set.ScrambleUpstream(up.data(), 32);
    // up starts at zero, so each scrambled byte is exactly the keystream sum.
    for (size_t i = 0; i < 32; ++i) ASSERT_EQ(up[i], static_cast<uint8_t>(c.ScrambleByte() + d.ScrambleByte())) << i;
    // SeedF changes the upstream mid-stream: c and d go on from byte 32, and f is added from that
    // point.
    set.SeedF(kSeedF);
    set.ScrambleUpstream(up.data() + 32, 32);
    for (size_t i = 32; i < 64; ++i)
        ASSERT_EQ(up[i], static_cast<uint8_t>(c.ScrambleByte() + f.ScrambleByte() + d.ScrambleByte())) << i;

    // Downstream sums e, b and a onto each byte; only a is seeded with the tick.
    Bytes down(64, 0x80);
    set.ScrambleDownstream(down.data(), down.size());
    for (size_t i = 0; i < down.size(); ++i)
        ASSERT_EQ(down[i], static_cast<uint8_t>(0x80 + e.ScrambleByte() + b.ScrambleByte() + a.ScrambleByte())) << i;
}

TEST(Scrambling, BothEndsAgreeOverManySplits) {
    TScramblerSet client, server;
    client.Start(99);
    // Start(0) followed by SeedA(99) must give the same downstream as Start(99), so the tick only
    // reaches the downstream through A.
    server.Start(0);
    server.SeedA(99);
    Bytes plain(5000);
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 31 + 7);
    Bytes wire = plain;
    server.ScrambleDownstream(wire.data(), wire.size());
    EXPECT_NE(wire, plain);
    // The chunk sizes run 1, 4, 13, 40, 121, 364, 96, … (step * 3 % 997 + 1). min clips the last
    // chunk, so the keystream position must carry across any split.
    for (size_t at = 0, step = 1; at < wire.size(); at += step, step = step * 3 % 997 + 1)
        client.DescrambleDownstream(wire.data() + at, std::min(step, wire.size() - at));
    EXPECT_EQ(wire, plain);
}

TEST(ClientLink, OnlyTheHelloIsDescrambledBeforeTheHandshake) {
    const uint32_t kTick = 4242, kSeedF = 77;
    TScramblerSet client;
    client.Start(kTick);
    Bytes hello = {2, 8, 0, 1, 2, 3, 4, 5};
    Bytes login = {3, 5, 0, 0xAA, 0xBB};
    client.ScrambleUpstream(hello.data(), hello.size());
    // Calling SeedF between the two messages scrambles the login with F but leaves the hello
    // without it, as a client would send them.
    client.SeedF(kSeedF);
    client.ScrambleUpstream(login.data(), login.size());
    Bytes wire = hello;
    wire.insert(wire.end(), login.begin(), login.end());

    TClientLink link;
    // A single byte carries no length, so nothing can be framed yet.
    link.Receive(wire.data(), 1);
    TClientLink::Message m;
    EXPECT_EQ(link.NextMessage(m), FrameStatus::Incomplete);
    link.Receive(wire.data() + 1, wire.size() - 1);  // hello and login in one read
    ASSERT_EQ(link.NextMessage(m), FrameStatus::Complete);
    EXPECT_EQ(m.Type, 2);
    EXPECT_EQ(m.Body, (Bytes{1, 2, 3, 4, 5}));
    // The login was scrambled with F, which the link has not been given.
    EXPECT_EQ(link.NextMessage(m), FrameStatus::Incomplete);  // waits for F

    link.HelloReceived(kTick);
    ASSERT_TRUE(link.Send(2, Bytes{0, 0, 0, 77}));
    // Only after HandshakeSent supplies F does the buffered login become readable.
    link.HandshakeSent(kSeedF);
    ASSERT_EQ(link.NextMessage(m), FrameStatus::Complete);
    EXPECT_EQ(m.Type, 3);
    EXPECT_EQ(m.Body, (Bytes{0xAA, 0xBB}));

    // What the link sent reads back on the client's side.
    client.DescrambleDownstream(link.Outgoing.data(), link.Outgoing.size());
    // The handshake's short header carries the extra zero byte: 3 + 4 = a total of 7.
    EXPECT_EQ(link.Outgoing, (Bytes{2, 7, 0, 0, 0, 0, 77}));
}

TEST(ClientLink, BrokenFramingIsReported) {
    TScramblerSet client;
    client.Start(1);
    // A total of 1 is below the 3-byte client header.
    Bytes bad = {2, 1, 0};
    client.ScrambleUpstream(bad.data(), bad.size());
    TClientLink link;
    link.Receive(bad.data(), bad.size());
    TClientLink::Message m;
    EXPECT_EQ(link.NextMessage(m), FrameStatus::Invalid);
}

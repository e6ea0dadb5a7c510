/*
 * Splits byte streams into frames and scrambles them for one connection. Server frames have a
 * 2-byte header, or 3 for the two types with an extra byte, or 4 once the total reaches 255.
 * Client frames always have a 3-byte header holding a 16-bit little-endian total. TScramblerSet
 * draws one key per byte from several lagged Fibonacci generators and adds or subtracts it mod
 * 256. TClientLink buffers raw socket bytes and descrambles only as many as the next frame needs.
 * After the first message it descrambles nothing until F exists. Outgoing frames are appended and
 * scrambled in place.
 */
#include "protocol/framing.h"

#include "protocol/catalogue.h"
#include "protocol/constants.h"

#include <algorithm>

namespace Protocol {

namespace {

// Server types whose short header carries an extra byte.
bool HasExtraHeaderByte(uint8_t type) {
    // The test is by type alone, so ParseServerFrame, AppendServerFrame and ServerHeaderLength
    // agree on which frames carry the extra byte.
    return type == TypeByte(ServerType::Handshake) || type == TypeByte(ServerType::ClientOutdated);
}

}  // namespace

// Example: a total of 300 gives 4 for any type, and a total of 254 gives 2, or 3 for the
// handshake.
uint32_t ServerHeaderLength(uint8_t type, uint32_t totalLength) {
    if (totalLength >= kLongFrameMarker) return 4;
    return HasExtraHeaderByte(type) ? 3 : 2;
}

FrameStatus ParseServerFrame(const uint8_t* data, size_t count, FrameHeader& header) {
    // The type is checked only after a long-form header is fully buffered, so an oversized type
    // with only 2 or 3 bytes present still reports Incomplete.
    if (count < 2) return FrameStatus::Incomplete;
    uint8_t type = data[0], length = data[1];
    bool longForm = length == kLongFrameMarker;
    if (longForm && count < 4) return FrameStatus::Incomplete;
    if (type > kMaxServerType) return FrameStatus::Invalid;
    header.Type = type;
    // Long form: bytes 2 and 3 are little-endian, so 0x2C, 0x01 gives 300. Short form: the length
    // byte itself is the total.
    header.TotalLength = longForm ? data[2] | data[3] << 8 : length;
    header.HeaderLength = longForm ? 4 : HasExtraHeaderByte(type) ? 3 : 2;
    // A frame shorter than its own header cannot be stepped over.
    if (header.TotalLength < header.HeaderLength) return FrameStatus::Invalid;
    return count < header.TotalLength ? FrameStatus::Incomplete : FrameStatus::Complete;
}

bool AppendServerFrame(std::vector<uint8_t>& out, uint8_t type, const uint8_t* body,
                       size_t bodyLength) {
    // The total is first tried with the short header. If it reaches 255 it no longer fits the
    // length byte and is recomputed for the 4-byte header. Example: a plain type with a 253-byte
    // body gives 255, then 257 in the long form.
    size_t total = bodyLength + (HasExtraHeaderByte(type) ? 3 : 2);
    if (total >= kLongFrameMarker) total = bodyLength + 4;
    // This is checked before any push, so a refused frame leaves out unchanged.
    if (total > kMaxFrameLength) return false;
    out.push_back(type);
    if (total >= kLongFrameMarker) {
        out.push_back(kLongFrameMarker);
        out.push_back(static_cast<uint8_t>(total & 255));
        out.push_back(static_cast<uint8_t>(total >> 8));
    } else {
        out.push_back(static_cast<uint8_t>(total));
        // The zero byte appears only in the short form, which matches the 3-byte header
        // ParseServerFrame expects.
        if (HasExtraHeaderByte(type)) out.push_back(0);
    }
    out.insert(out.end(), body, body + bodyLength);
    return true;
}

FrameStatus ParseClientFrame(const uint8_t* data, size_t count, FrameHeader& header) {
    if (count < kClientHeaderLength) return FrameStatus::Incomplete;
    header.Type = data[0];
    header.HeaderLength = kClientHeaderLength;
    header.TotalLength = data[1] | data[2] << 8;
    // A total below the header length would leave nothing to consume, so the stream could never
    // advance past this frame.
    if (header.TotalLength < kClientHeaderLength) return FrameStatus::Invalid;
    return count < header.TotalLength ? FrameStatus::Incomplete : FrameStatus::Complete;
}

bool AppendClientFrame(std::vector<uint8_t>& out, uint8_t type, const uint8_t* body,
                       size_t bodyLength) {
    size_t total = bodyLength + kClientHeaderLength;
    // This is checked before any push, so a refused frame leaves out unchanged.
    if (total > kMaxFrameLength) return false;
    out.push_back(type);
    out.push_back(static_cast<uint8_t>(total & 255));
    out.push_back(static_cast<uint8_t>(total >> 8));
    out.insert(out.end(), body, body + bodyLength);
    return true;
}

void TScramblerSet::Start(uint32_t tick) {
    // F is dropped so the new connection's hello is scrambled without it. The fixed seeds make C,
    // B, D and E produce the same sequences on both ends.
    F.reset();
    C.Seed(kScramblerSeedC);
    B.Seed(kScramblerSeedB);
    D.Seed(kScramblerSeedD);
    E.Seed(kScramblerSeedE);
    A.Seed(tick);
}

void TScramblerSet::SeedF(uint32_t seed) { F.emplace(seed); }

// Each call advances C, D and, when present, F by one step, so both ends must call it once per
// byte in the same order. The sum wraps: 200 + 100 gives 44.
uint8_t TScramblerSet::UpstreamKey() {
    uint8_t key = C.ScrambleByte();
    if (F) key = static_cast<uint8_t>(key + F->ScrambleByte());
    return static_cast<uint8_t>(key + D.ScrambleByte());
}

// E, B and A each advance one step per call; no generator here is optional.
uint8_t TScramblerSet::DownstreamKey() {
    uint8_t key = E.ScrambleByte();
    key = static_cast<uint8_t>(key + B.ScrambleByte());
    return static_cast<uint8_t>(key + A.ScrambleByte());
}

void TScramblerSet::ScrambleUpstream(uint8_t* data, size_t count) {
    for (size_t i = 0; i < count; ++i) data[i] = static_cast<uint8_t>(data[i] + UpstreamKey());
}

void TScramblerSet::DescrambleUpstream(uint8_t* data, size_t count) {
    for (size_t i = 0; i < count; ++i) data[i] = static_cast<uint8_t>(data[i] - UpstreamKey());
}

void TScramblerSet::ScrambleDownstream(uint8_t* data, size_t count) {
    for (size_t i = 0; i < count; ++i) data[i] = static_cast<uint8_t>(data[i] + DownstreamKey());
}

void TScramblerSet::DescrambleDownstream(uint8_t* data, size_t count) {
    for (size_t i = 0; i < count; ++i) data[i] = static_cast<uint8_t>(data[i] - DownstreamKey());
}

// A starts from tick 0 until HelloReceived reseeds it with the hello's tick.
TClientLink::TClientLink() { Scramblers.Start(0); }

// Bytes are only stored here; descrambling waits for NextMessage, so bytes after the hello stay
// raw until F exists.
void TClientLink::Receive(const uint8_t* data, size_t count) {
    Raw.insert(Raw.end(), data, data + count);
}

void TClientLink::DescrambleUpTo(size_t want) {
    // Nothing is done while the hello has been framed and F is not yet seeded, or when enough
    // plain bytes are already buffered.
    if (!MayDescramble() || Plain.size() >= want) return;
    // At most the missing count is taken, so the generators never run past the current frame.
    // Example: 3 plain bytes, want 10 and 20 raw bytes waiting move exactly 7.
    size_t take = std::min(want - Plain.size(), Raw.size() - RawStart);
    size_t at = Plain.size();
    Plain.insert(Plain.end(), Raw.begin() + static_cast<ptrdiff_t>(RawStart),
                 Raw.begin() + static_cast<ptrdiff_t>(RawStart + take));
    RawStart += take;
    Scramblers.DescrambleUpstream(Plain.data() + at, take);
    // The consumed prefix is tracked by RawStart, and Raw is cleared only when fully used rather
    // than erased on every call.
    if (RawStart == Raw.size()) {
        Raw.clear();
        RawStart = 0;
    }
}

FrameStatus TClientLink::NextMessage(Message& message) {
    // The 3-byte header is made plain first. If the frame is then incomplete, bytes are
    // descrambled up to its stated total and the header is parsed again.
    DescrambleUpTo(kClientHeaderLength);
    FrameHeader header;
    FrameStatus status = ParseClientFrame(Plain.data(), Plain.size(), header);
    if (status == FrameStatus::Incomplete) {
        // With fewer than 3 plain bytes the header was not read, so TotalLength is not set and
        // cannot be used.
        if (Plain.size() < kClientHeaderLength) return status;
        DescrambleUpTo(header.TotalLength);
        status = ParseClientFrame(Plain.data(), Plain.size(), header);
    }
    if (status != FrameStatus::Complete) return status;
    message.Type = header.Type;
    message.Body.assign(Plain.begin() + header.HeaderLength, Plain.begin() + header.TotalLength);
    Plain.erase(Plain.begin(), Plain.begin() + header.TotalLength);
    // Set after every complete message; once set, descrambling halts until HandshakeSent seeds F.
    HelloFramed = true;
    return status;
}

bool TClientLink::Send(uint8_t type, const uint8_t* body, size_t bodyLength) {
    // Outgoing may still hold earlier scrambled bytes, so only the part appended now is scrambled.
    size_t at = Outgoing.size();
    if (!AppendServerFrame(Outgoing, type, body, bodyLength)) return false;
    Scramblers.ScrambleDownstream(Outgoing.data() + at, Outgoing.size() - at);
    return true;
}

void TClientLink::SendBytes(const uint8_t* data, size_t count) {
    size_t at = Outgoing.size();
    Outgoing.insert(Outgoing.end(), data, data + count);
    Scramblers.ScrambleDownstream(Outgoing.data() + at, count);
}

}  // namespace Protocol

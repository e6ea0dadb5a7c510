/*
 * Records a session to a file and plays one back into the main loop. Recording wraps
 * LoopHooks.Receive so that each message the connection adds during a receive is encoded after it,
 * while the form's handlers call RecordKey and RecordMouse; each record is written and flushed by
 * itself. Replay wraps the same hook: after the earlier receive runs, FeedDue pushes every record
 * whose time has passed, adding server messages to the connection's received list and sending
 * events through Input. Recorder and Replayer are file-level state, and each keeps the hook it
 * replaced. Encode and Decode share the little-endian layout that AppendHeader and AppendRecord
 * produce.
 */
#include "client/shell/Recording.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "client/input/Input.h"
#include "client/net/TServerConnection.h"
#include "client/runtime/Hooks.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Control.h"
#include "client/ui/Tarn_Edit.h"
#include "platform/platform.h"

namespace Recording {

namespace {

// header: magic 4, version 2, reserved 2, wall start 8. record: time 4, kind 1, then its fields.
constexpr size_t kHeaderSize = 16;
// Time and kind; Decode needs this many bytes before it can look at a record's kind.
constexpr size_t kRecordHead = 5;
constexpr uint8_t kPasswordStandIn = 'X';

// Little-endian, low byte first; bits above `bytes` are dropped. Put(out, 0x0102, 2) appends 02
// then 01.
void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Inverse of Put; the caller must have checked that `bytes` bytes remain at `at`.
uint32_t Get(const uint8_t* at, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(at[i]) << (8 * i);
    return value;
}

struct TFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// A null File means no recording runs, and every record call returns at once. Receive is the hook
// this one replaced.
struct TRecorder {
    std::unique_ptr<std::FILE, TFileCloser> File;
    uint32_t Start = 0;
    std::function<void()> Receive;
};
TRecorder Recorder;

// Next indexes the first record not yet fed; Start is the tick count of StartReplay, and record
// times count from it.
struct TReplayer {
    std::vector<TRecord> Records;
    size_t Next = 0;
    uint32_t Start = 0;
    uint32_t SettleMs = 0;
    std::function<void()> Receive;
};
TReplayer Replayer;

uint32_t Since(uint32_t start) { return Platform::Host().GetTickCount() - start; }

// After a failed write or flush the file is closed, so every later record is dropped while the
// Receive hook stays in place.
void Write(const TRecord& record) {
    if (!Recorder.File) return;
    std::vector<uint8_t> bytes;
    AppendRecord(bytes, record);
    // Flushed at once: a session that crashes keeps everything up to the crash.
    if (std::fwrite(bytes.data(), 1, bytes.size(), Recorder.File.get()) != bytes.size() ||
        std::fflush(Recorder.File.get()) != 0)
        Recorder.File.reset();
}

// With no focused control, or one that is not a Tarn_Edit, the cast yields null and keys are kept
// as typed.
bool TypingIntoPassword() {
    const auto* edit = dynamic_cast<const Tarn_Edit*>(FocusedControl);
    return edit && edit->PasswordMode;
}

// Keys outside these ranges are recorded as they are, so the replay still moves and edits the same
// way.
bool IsCharacterKey(uint16_t key) {
    return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') ||
           (key >= Platform::VK_NUMPAD0 && key <= Platform::VK_NUMPAD9) || key >= 0xBA;
}

// A message replayed with no connection open is dropped. The body is rewound so that its reader
// starts at the first byte.
void Feed(const TRecord& r) {
    switch (r.Kind) {
        case TKind::ServerMessage: {
            if (!ServerConnection) return;
            auto* body = new TBitStream(0, 420, 420);
            if (!r.Body.empty()) body->WriteBytes(r.Body.data(), static_cast<int64_t>(r.Body.size()));
            body->Seek(0);
            ServerConnection->ReceivedMessages.Append(new ServerMessage(r.Type, body));
            return;
        }
        case TKind::Key: Input::Key(r.Key, r.Down); return;
        case TKind::Mouse: Input::Mouse(r.MouseKind, r.X, r.Y, r.Button); return;
    }
}

// Records at 0, 100 and 250 with now 120: the first two are fed and Next becomes 2. Once all are
// fed, with SettleMs 1000 the loop is asked to end from 1250 on; an empty list ends it after
// SettleMs alone.
void FeedDue() {
    const uint32_t now = Since(Replayer.Start);
    while (Replayer.Next < Replayer.Records.size() && Replayer.Records[Replayer.Next].Time <= now)
        Feed(Replayer.Records[Replayer.Next++]);
    const uint32_t last = Replayer.Records.empty() ? 0 : Replayer.Records.back().Time;
    if (Replayer.Next == Replayer.Records.size() && now >= last + Replayer.SettleMs) QuitRequested = true;
}

}  // namespace

// Sixteen bytes: magic, version, a zero reserved field, then wallStart as its low and high 32-bit
// halves.
void AppendHeader(std::vector<uint8_t>& out, int64_t wallStart) {
    out.insert(out.end(), kMagic, kMagic + 4);
    Put(out, kVersion, 2);
    Put(out, 0, 2);
    const auto wall = static_cast<uint64_t>(wallStart);
    Put(out, static_cast<uint32_t>(wall), 4);
    Put(out, static_cast<uint32_t>(wall >> 32), 4);
}

// Each kind writes exactly the field sizes Decode checks for: 1+4+body for a message, 3 for a key,
// 7 for a mouse event.
void AppendRecord(std::vector<uint8_t>& out, const TRecord& r) {
    Put(out, r.Time, 4);
    out.push_back(static_cast<uint8_t>(r.Kind));
    switch (r.Kind) {
        case TKind::ServerMessage:
            out.push_back(r.Type);
            Put(out, static_cast<uint32_t>(r.Body.size()), 4);
            out.insert(out.end(), r.Body.begin(), r.Body.end());
            return;
        case TKind::Key:
            Put(out, r.Key, 2);
            out.push_back(r.Down ? 1 : 0);
            return;
        case TKind::Mouse:
            out.push_back(r.MouseKind);
            Put(out, r.X, 2);
            Put(out, r.Y, 2);
            Put(out, r.Button, 2);
            return;
    }
}

std::vector<uint8_t> Encode(int64_t wallStart, const std::vector<TRecord>& records) {
    std::vector<uint8_t> out;
    AppendHeader(out, wallStart);
    for (const TRecord& r : records) AppendRecord(out, r);
    return out;
}

TDecoded Decode(const std::vector<uint8_t>& bytes) {
    TDecoded decoded;
    // Shorter than a header or wrong magic: nothing is read at all.
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, 4) != 0) {
        decoded.Error = "not a recording";
        return decoded;
    }
    if (const uint32_t version = Get(bytes.data() + 4, 2); version != kVersion) {
        decoded.Error =
            "recording version " + std::to_string(version) + " (this program reads " + std::to_string(kVersion) + ")";
        return decoded;
    }
    // The two 32-bit halves are joined back into the signed value AppendHeader split.
    decoded.WallStart =
        static_cast<int64_t>(Get(bytes.data() + 8, 4) | static_cast<uint64_t>(Get(bytes.data() + 12, 4)) << 32);
    size_t at = kHeaderSize;
    const uint8_t* data = bytes.data();
    // At never passes the size, so the subtraction cannot wrap.
    auto left = [&] { return bytes.size() - at; };
    while (at < bytes.size()) {
        const size_t start = at;
        if (left() < kRecordHead) {
            decoded.CutBytes = left();
            return decoded;
        }
        TRecord r;
        r.Time = Get(data + at, 4);
        const uint8_t kind = data[at + 4];
        at += kRecordHead;
        bool whole = false;
        // The check covers the type byte and the 4-byte length; the body's own length is checked
        // below.
        if (kind == static_cast<uint8_t>(TKind::ServerMessage) && left() >= 5) {
            r.Kind = TKind::ServerMessage;
            r.Type = data[at];
            const uint32_t length = Get(data + at + 1, 4);
            at += 5;
            if (left() >= length) {
                r.Body.assign(data + at, data + at + length);
                at += length;
                whole = true;
            }
        } else if (kind == static_cast<uint8_t>(TKind::Key) && left() >= 3) {
            r.Kind = TKind::Key;
            r.Key = static_cast<uint16_t>(Get(data + at, 2));
            r.Down = data[at + 2] != 0;
            at += 3;
            whole = true;
        } else if (kind == static_cast<uint8_t>(TKind::Mouse) && left() >= 7) {
            r.Kind = TKind::Mouse;
            r.MouseKind = data[at];
            r.X = static_cast<uint16_t>(Get(data + at + 1, 2));
            r.Y = static_cast<uint16_t>(Get(data + at + 3, 2));
            r.Button = static_cast<uint16_t>(Get(data + at + 5, 2));
            at += 7;
            whole = true;
        } else if (kind < 1 || kind > 3) {
            decoded.Error = "unknown record kind " + std::to_string(kind) + " at byte " + std::to_string(start);
            return decoded;
        }
        // The cut counts from the record's start: a key record needs 8 bytes, so with 6 left
        // CutBytes is 6 and the records before it are kept.
        if (!whole) {
            decoded.CutBytes = bytes.size() - start;
            return decoded;
        }
        decoded.Records.push_back(std::move(r));
    }
    return decoded;
}

// The header is written before the start tick is taken, and times count from that tick.
bool StartRecording(const std::string& path) {
    Recorder.File.reset(std::fopen(path.c_str(), "wb"));
    if (!Recorder.File) return false;
    std::vector<uint8_t> header;
    AppendHeader(header, Platform::Host().WallTime());
    std::fwrite(header.data(), 1, header.size(), Recorder.File.get());
    Recorder.Start = Platform::Host().GetTickCount();
    Recorder.Receive = LoopHooks.Receive;
    LoopHooks.Receive = [] {
        // Messages already waiting before this receive are left out, so none is recorded twice.
        const int32_t before = ServerConnection ? ServerConnection->ReceivedMessages.Count() : 0;
        if (Recorder.Receive) Recorder.Receive();
        if (!ServerConnection) return;
        const uint32_t time = Since(Recorder.Start);
        for (int32_t i = before; i < ServerConnection->ReceivedMessages.Count(); ++i) {
            const ServerMessage* message = ServerConnection->ReceivedMessages[i];
            TRecord r;
            r.Time = time;
            r.Kind = TKind::ServerMessage;
            r.Type = message->Type;
            // The body is read out whole and then rewound, so the game still reads it from its
            // start.
            r.Body = message->Body->ReadAll();
            message->Body->Seek(0);
            Write(r);
        }
    };
    return true;
}

void RecordKey(uint16_t key, bool down) {
    if (!Recorder.File) return;
    TRecord r;
    r.Time = Since(Recorder.Start);
    r.Kind = TKind::Key;
    // Only character keys are replaced, so a replay types as many characters into the edit.
    r.Key = TypingIntoPassword() && IsCharacterKey(key) ? kPasswordStandIn : key;
    r.Down = down;
    Write(r);
}

void RecordMouse(uint8_t kind, int x, int y, uint16_t button) {
    if (!Recorder.File) return;
    TRecord r;
    r.Time = Since(Recorder.Start);
    r.Kind = TKind::Mouse;
    r.MouseKind = kind;
    // The cast keeps the low 16 bits, so a coordinate of -1 is stored as 65535.
    r.X = static_cast<uint16_t>(x);
    r.Y = static_cast<uint16_t>(y);
    r.Button = button;
    Write(r);
}

// The hook is put back only when one was saved; resetting Recorder closes the file through its
// deleter.
void StopRecording() {
    if (Recorder.Receive) LoopHooks.Receive = Recorder.Receive;
    Recorder = {};
}

// Times count from this call; the records are fed in list order as their times come due.
void StartReplay(std::vector<TRecord> records, uint32_t settleMs) {
    Replayer.Records = std::move(records);
    Replayer.Next = 0;
    Replayer.SettleMs = settleMs;
    Replayer.Start = Platform::Host().GetTickCount();
    Replayer.Receive = LoopHooks.Receive;
    LoopHooks.Receive = [] {
        if (Replayer.Receive) Replayer.Receive();
        FeedDue();
    };
}

size_t ReplayPending() { return Replayer.Records.size() - Replayer.Next; }

}  // namespace Recording

#pragma once
// A session's recording: every server message the client received and every key and mouse event
// of the player, each with the milliseconds since the recording began, in one file (the format is
// docs/recording.md). Replaying feeds the same file back through the main loop: the messages in
// place of the connection's, the events in place of the form's, at the same times on the
// platform's clock.

#include <cstdint>
#include <string>
#include <vector>

namespace Recording {

inline constexpr char kMagic[4] = {'T', 'R', 'E', 'C'};
inline constexpr uint16_t kVersion = 1;

enum class TKind : uint8_t { ServerMessage = 1, Key = 2, Mouse = 3 };

struct TRecord {
    uint32_t Time = 0;  ///< milliseconds since the recording began
    TKind Kind = TKind::ServerMessage;
    uint8_t Type = 0;           ///< server message type
    std::vector<uint8_t> Body;  ///< server message body
    uint16_t Key = 0;           ///< virtual-key code
    bool Down = false;          ///< key pressed (else released)
    uint8_t MouseKind = 0;      ///< Input::kMouseDown, kMouseMove or kMouseUp
    uint16_t X = 0, Y = 0;      ///< picture pixels
    uint16_t Button = 0;        ///< Input's button code
};

/// The file's bytes for a header (with the wall clock's seconds when the recording began) and
/// records.
std::vector<uint8_t> Encode(int64_t wallStart, const std::vector<TRecord>& records);
void AppendHeader(std::vector<uint8_t>& out, int64_t wallStart);
void AppendRecord(std::vector<uint8_t>& out, const TRecord& record);

struct TDecoded {
    int64_t WallStart = 0;
    std::vector<TRecord> Records;
    /// Why the file cannot be replayed at all (not a recording, another version); empty if it can.
    std::string Error;
    /// Bytes after the last whole record: a recording cut short (a crash, a full disk).
    size_t CutBytes = 0;
};
/// Reads what the bytes hold: the whole records before a cut, and the size of the cut.
TDecoded Decode(const std::vector<uint8_t>& bytes);

/// From now on every received server message and every form key and mouse event go to path;
/// false when the file cannot be written. Called after the modules registered.
bool StartRecording(const std::string& path);
/// The form's events, recorded while a recording runs. A key typed while a password edit has the
/// focus is written as 'X': the replay types as many characters, never the password.
void RecordKey(uint16_t key, bool down);
void RecordMouse(uint8_t kind, int x, int y, uint16_t button);
void StopRecording();

/// Feeds records into the main loop from now on, each once the platform's clock has run its time
/// past this call; after the last, settleMs more and the loop is asked to end. Called after the
/// modules registered.
void StartReplay(std::vector<TRecord> records, uint32_t settleMs);
/// Records not yet fed.
size_t ReplayPending();

}  // namespace Recording

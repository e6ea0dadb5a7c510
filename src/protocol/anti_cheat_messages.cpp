/*
 * Reads and writes the four anti-cheat messages as fixed-width fields: 32 bits for counters, times
 * and nonces, and 8 bits for the server command. Each Write pads to a byte boundary, and each Read
 * reports failure when the stream runs short.
 */
#include "protocol/anti_cheat_messages.h"

namespace Protocol {
namespace Client {

bool AntiCheatReport::Read(TBitStream& stream) {
    PassCounter = stream.ReadBits(32);
    MillisecondsInGame = stream.ReadBits(32);
    return !stream.ReadPastEnd();
}

void AntiCheatReport::Write(TBitStream& stream) const {
    stream.WriteBits(PassCounter, 32);
    stream.WriteBits(MillisecondsInGame, 32);
    stream.PadToByte();
}

bool AntiCheatAnswer::Read(TBitStream& stream) {
    // The nonce comes before the pass counter, the same order Write uses.
    Nonce = stream.ReadBits(32);
    PassCounter = stream.ReadBits(32);
    return !stream.ReadPastEnd();
}

void AntiCheatAnswer::Write(TBitStream& stream) const {
    stream.WriteBits(Nonce, 32);
    stream.WriteBits(PassCounter, 32);
    stream.PadToByte();
}

}  // namespace Client

namespace Server {

bool AntiCheatRequest::Read(TBitStream& stream) {
    Nonce = stream.ReadBits(32);
    return !stream.ReadPastEnd();
}

void AntiCheatRequest::Write(TBitStream& stream) const {
    stream.WriteBits(Nonce, 32);
    stream.PadToByte();
}

bool AntiCheatCommand::Read(TBitStream& stream) {
    Command = static_cast<uint8_t>(stream.ReadBits(8));
    return !stream.ReadPastEnd();
}

void AntiCheatCommand::Write(TBitStream& stream) const {
    stream.WriteBits(Command, 8);
    stream.PadToByte();
}

}  // namespace Server
}  // namespace Protocol

/*
 * Reads and writes the chat message bodies on a TBitStream. Each Read decodes fields in the same
 * order as its Write and fails once the stream reports a read past its end. Each Write ends with
 * PadToByte. Names and Huffman texts go through the shared encodings, and OnlinePlayerList keeps
 * only the players it read whole.
 */
#include "protocol/chat_messages.h"

#include "library/TAssert.h"
#include "protocol/encodings.h"

#include <algorithm>

namespace Protocol {
namespace Client {

bool ChatText::Read(TBitStream& stream) {
    // The wire holds length - 1, so a field of 0 reads one character and 127 reads 128; an empty
    // text cannot be expressed.
    Text = stream.ReadFixedText(stream.ReadBits(kLengthBits) + 1);
    return !stream.ReadPastEnd();
}

void ChatText::Write(TBitStream& stream) const {
    TARN_ASSERT(!Text.empty(), "Text.Length()>=1", "chat_messages");
    // A 200-character text is cut to 128 and its field written as 127; the assertion above demands
    // at least one character, the minimum the length - 1 field can describe.
    const size_t length = std::min(Text.size(), kMaxLength);
    stream.WriteBits(static_cast<uint32_t>(length - 1), kLengthBits);
    stream.WriteRawText(Text.substr(0, length));
    stream.PadToByte();
}

bool ShowFriendOrIgnoreList::Read(TBitStream& stream) {
    // Kind is read in 4 bits, so values beyond kFriends and kIgnored arrive as read.
    Kind = static_cast<uint8_t>(stream.ReadBits(kKindBits));
    Checksum = stream.ReadBits(32);
    return !stream.ReadPastEnd();
}

void ShowFriendOrIgnoreList::Write(TBitStream& stream) const {
    stream.WriteBits(Kind, kKindBits);
    stream.WriteBits(Checksum, 32);
    stream.PadToByte();
}

}  // namespace Client

namespace Server {

bool WhisperReceived::Read(TBitStream& stream) {
    Name = ReadName(stream);
    Text = ReadHuffText(stream);
    return !stream.ReadPastEnd();
}

void WhisperReceived::Write(TBitStream& stream) const {
    WriteName(stream, Name);
    WriteHuffText(stream, Text);
    stream.PadToByte();
}

bool ChannelChat::Read(TBitStream& stream) {
    Channel = static_cast<uint8_t>(stream.ReadBits(kChannelBits));
    Name = ReadName(stream);
    Text = ReadHuffText(stream);
    return !stream.ReadPastEnd();
}

void ChannelChat::Write(TBitStream& stream) const {
    stream.WriteBits(Channel, kChannelBits);
    WriteName(stream, Name);
    WriteHuffText(stream, Text);
    stream.PadToByte();
}

bool WhisperNotDelivered::Read(TBitStream& stream) {
    // The name is plain 8-bit text with a 4-bit length, not the 5-bit Name code, so its case and
    // characters outside the name alphabet survive.
    Name = ReadText(stream, kNameBits);
    Reason = static_cast<uint8_t>(stream.ReadBits(kReasonBits));
    return !stream.ReadPastEnd();
}

void WhisperNotDelivered::Write(TBitStream& stream) const {
    WriteText(stream, Name, kNameBits);
    stream.WriteBits(Reason, kReasonBits);
    stream.PadToByte();
}

namespace {

OnlinePlayerList::Player ReadPlayer(TBitStream& stream) {
    OnlinePlayerList::Player player;
    player.Flag8 = stream.ReadBool();
    player.Flag16 = stream.ReadBool();
    player.Kind = static_cast<uint8_t>(stream.ReadBits(OnlinePlayerList::kKindBits));
    player.Name = ReadName(stream);
    if (stream.ReadBool()) player.Tag = ReadTag(stream);
    if (stream.ReadBool()) player.Title = ReadText5(stream);
    player.Symbol = static_cast<uint8_t>(stream.ReadBits(OnlinePlayerList::kSymbolBits));
    return player;
}

}  // namespace

bool OnlinePlayerList::Read(TBitStream& stream) {
    Players.clear();
    const uint32_t count = stream.ReadBits(kCountBits);
    // Only a body too short for the 16-bit count fails; the players are checked one by one below.
    if (stream.ReadPastEnd()) return false;
    for (uint32_t i = 0; i < count; ++i) {
        // Each player is read into a temporary first, so one cut off by the end of the body is
        // dropped rather than stored half-filled; the list then holds the players before it and
        // Read still returns true.
        Player player = ReadPlayer(stream);
        if (stream.ReadPastEnd()) break;  // the count promised more than the body holds
        Players.push_back(std::move(player));
    }
    return true;
}

void OnlinePlayerList::Write(TBitStream& stream) const {
    // Counts above 65535 do not fit the 16-bit field, so extra players are left out rather than
    // wrapping the count.
    const size_t count = std::min(Players.size(), kMaxPlayers);
    stream.WriteBits(static_cast<uint32_t>(count), kCountBits);
    for (size_t i = 0; i < count; ++i) {
        const Player& player = Players[i];
        stream.WriteBool(player.Flag8);
        stream.WriteBool(player.Flag16);
        stream.WriteBits(player.Kind, kKindBits);
        WriteName(stream, player.Name);
        stream.WriteBool(player.Tag.has_value());
        if (player.Tag) WriteTag(stream, *player.Tag);
        stream.WriteBool(player.Title.has_value());
        if (player.Title) WriteText5(stream, *player.Title);
        stream.WriteBits(player.Symbol, kSymbolBits);
    }
    stream.PadToByte();
}

}  // namespace Server
}  // namespace Protocol

/*
 * Serialises three server interface messages over a bit stream: a notice whose extra fields depend
 * on its mode, a friend's login state with a name, and a list box of columns and entries. Each
 * Write pads to a byte, and the Reads return nothing. List box entries carry four optional fields
 * behind presence bits, and Write omits a field exactly when it holds its default, so a written
 * message reads back equal.
 */
#include "protocol/interface_messages.h"

#include "library/TAssert.h"
#include "protocol/encodings.h"

namespace Protocol {
namespace Server {

void ServerNotice::Read(TBitStream& stream) {
    Mode = static_cast<uint8_t>(stream.ReadBits(kModeBits));
    Text = ReadText(stream, kTextLengthBits);
    // Resetting the mode-dependent fields first means a reused object keeps no caption or colour
    // from an earlier notice, so it compares equal to what was written.
    Caption.clear();
    Red = Green = Blue = 0;
    X = 0;
    // Mode 0 and every mode above 3 carry only the text.
    if (Mode == kNoticeWindow) {
        Caption = ReadText(stream, kTextLengthBits);
    } else if (Mode == kPrivate || Mode == kGlobal) {
        Red = static_cast<uint8_t>(stream.ReadBits(8));
        Green = static_cast<uint8_t>(stream.ReadBits(8));
        Blue = static_cast<uint8_t>(stream.ReadBits(8));
        X = static_cast<uint16_t>(stream.ReadBits(kXBits));
    }
}

void ServerNotice::Write(TBitStream& stream) const {
    stream.WriteBits(Mode, kModeBits);
    WriteText(stream, Text, kTextLengthBits);
    if (Mode == kNoticeWindow) {
        WriteText(stream, Caption, kTextLengthBits);
    } else if (Mode == kPrivate || Mode == kGlobal) {
        stream.WriteBits(Red, 8);
        stream.WriteBits(Green, 8);
        stream.WriteBits(Blue, 8);
        stream.WriteBits(X, kXBits);
    }
    stream.PadToByte();
}

void FriendLoggedInOrOff::Read(TBitStream& stream) {
    LoggedIn = stream.ReadBits(1) == 1;
    Name = ReadName(stream);
}

void FriendLoggedInOrOff::Write(TBitStream& stream) const {
    stream.WriteBits(LoggedIn ? 1 : 0, 1);
    WriteName(stream, Name);
    stream.PadToByte();
}

namespace {

// Red lands in the low byte: red 255, green 0, blue 128 gives 255 | 128 << 16 = 8388863, and all
// three at 255 give kWhite.
uint32_t ReadColour(TBitStream& stream) {
    const uint32_t red = stream.ReadBits(8), green = stream.ReadBits(8), blue = stream.ReadBits(8);
    return red | green << 8 | blue << 16;
}

}  // namespace

void ListBoxContents::Read(TBitStream& stream) {
    // The 4-bit count allows at most 15 columns.
    Columns.resize(stream.ReadBits(kColumnCountBits));
    for (Column& c : Columns) {
        c.X = static_cast<uint16_t>(stream.ReadBits(kColumnXBits));
        c.MaxWidth = static_cast<uint16_t>(stream.ReadBits(kMaxWidthBits));
    }
    const uint32_t count = stream.ReadBits(kEntryCountBits);
    Entries.clear();
    // The count may reach 65535; each Entry starts at its defaults, which stay in place whenever a
    // presence bit is 0.
    Entries.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        Entry e;
        e.Column = static_cast<uint8_t>(stream.ReadBits(kEntryColumnBits));
        e.Text = ReadText(stream, kTextLengthBits);
        e.Transparency = static_cast<uint8_t>(stream.ReadBits(8));
        if (stream.ReadBits(1)) e.Font = static_cast<uint8_t>(stream.ReadBits(kFontBits));
        if (stream.ReadBits(1))
            e.DX = static_cast<int8_t>(static_cast<int>(stream.ReadBits(8)) - 128);
        if (stream.ReadBits(1))
            e.DY = static_cast<int8_t>(static_cast<int>(stream.ReadBits(8)) - 128);
        if (stream.ReadBits(1)) e.Colour = ReadColour(stream);
        Entries.push_back(std::move(e));
    }
}

void ListBoxContents::Write(TBitStream& stream) const {
    // A count past its field would be cut and shift the rest of the body.
    TARN_ASSERT(Columns.size() < (1u << kColumnCountBits), "Columns fit their count",
                "interface_messages");
    TARN_ASSERT(Entries.size() < (1u << kEntryCountBits), "Entries fit their count",
                "interface_messages");
    stream.WriteBits(static_cast<uint32_t>(Columns.size()), kColumnCountBits);
    for (const Column& c : Columns) {
        stream.WriteBits(c.X, kColumnXBits);
        stream.WriteBits(c.MaxWidth, kMaxWidthBits);
    }
    stream.WriteBits(static_cast<uint32_t>(Entries.size()), kEntryCountBits);
    for (const Entry& e : Entries) {
        stream.WriteBits(e.Column, kEntryColumnBits);
        WriteText(stream, e.Text, kTextLengthBits);
        stream.WriteBits(e.Transparency, 8);
        // Default values travel as absent fields.
        stream.WriteBits(e.Font != 0, 1);
        if (e.Font != 0) stream.WriteBits(e.Font, kFontBits);
        stream.WriteBits(e.DX != 0, 1);
        // DX -5 goes out as 123; the int8 is promoted to int before adding, so -128 becomes 0.
        if (e.DX != 0) stream.WriteBits(static_cast<uint32_t>(e.DX + 128), 8);
        stream.WriteBits(e.DY != 0, 1);
        if (e.DY != 0) stream.WriteBits(static_cast<uint32_t>(e.DY + 128), 8);
        // An explicit colour equal to kWhite is sent as absent and reads back as kWhite, the same
        // value.
        const bool coloured = e.Colour != kWhite;
        stream.WriteBits(coloured, 1);
        if (coloured) {
            // Red, green, blue leave in the byte order that ReadColour reassembles.
            stream.WriteBits(e.Colour & 255, 8);
            stream.WriteBits(e.Colour >> 8 & 255, 8);
            stream.WriteBits(e.Colour >> 16 & 255, 8);
        }
    }
    stream.PadToByte();
}

}  // namespace Server
}  // namespace Protocol

#pragma once
// Messages that ask the client's interface to show something: a notice in one of four places, a
// friend's logging in or off, and the contents of a server-defined list box.

#include "protocol/message.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Protocol {
namespace Server {

/// Server message 104, server notice:
///   mode      4 bits   0 information bar, 1 notice window, 2 private notification,
///                      3 global notification (other values: the consumer ignores the message)
///   text      Text(10)
///   mode 1:   caption  Text(10)
///   mode 2/3: red, green, blue  8 bits each
///             x        10 bits  left edge of the text
struct ServerNotice {
    static constexpr ServerType kType = ServerType::ServerNotice;
    static constexpr int kModeBits = 4;
    static constexpr int kTextLengthBits = 10;
    static constexpr int kXBits = 10;
    enum : uint8_t { kInformation = 0, kNoticeWindow = 1, kPrivate = 2, kGlobal = 3 };

    uint8_t Mode = kInformation;
    std::string Text;
    std::string Caption;
    uint8_t Red = 0, Green = 0, Blue = 0;
    uint16_t X = 0;

    void Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const ServerNotice&) const = default;
};

/// Server message 73, a friend logged in or off:
///   logged in  1 bit  (1 = logged in)
///   name       Name
struct FriendLoggedInOrOff {
    static constexpr ServerType kType = ServerType::FriendLoggedInOrOff;
    bool LoggedIn = false;
    std::string Name;

    void Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const FriendLoggedInOrOff&) const = default;
};

/// Server message 107, list box contents:
///   column count C   4 bits
///   C times:  x          10 bits  offset of the column from the frame's left edge
///             max width  10 bits  0 = texts not shortened
///   entry count E    16 bits
///   E times:  column       4 bits   0 = title; may be C or more (the consumer ignores it)
///             text         Text(7)
///             transparency 8 bits
///             font         1 bit present, then 5 bits (0..31; the client has 14 fonts), else 0
///             dx           1 bit present, then 8 bits, value - 128, else 0
///             dy           1 bit present, then 8 bits, value - 128, else 0
///             colour       1 bit present, then red, green, blue 8 bits each, else white
struct ListBoxContents {
    static constexpr ServerType kType = ServerType::ListBoxContents;
    static constexpr int kColumnCountBits = 4;
    static constexpr int kColumnXBits = 10;
    static constexpr int kMaxWidthBits = 10;
    static constexpr int kEntryCountBits = 16;
    static constexpr int kEntryColumnBits = 4;
    static constexpr int kTextLengthBits = 7;
    static constexpr int kFontBits = 5;
    static constexpr uint32_t kWhite = 16777215;

    struct Column {
        uint16_t X = 0;
        uint16_t MaxWidth = 0;
        bool operator==(const Column&) const = default;
    };
    struct Entry {
        uint8_t Column = 0;
        std::string Text;
        uint8_t Transparency = 0;
        uint8_t Font = 0;
        int8_t DX = 0;
        int8_t DY = 0;
        uint32_t Colour = kWhite;  ///< red in the low byte
        bool operator==(const Entry&) const = default;
    };

    std::vector<Column> Columns;
    std::vector<Entry> Entries;

    void Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const ListBoxContents&) const = default;
};

}  // namespace Server
}  // namespace Protocol

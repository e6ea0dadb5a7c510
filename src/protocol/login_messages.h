#pragma once
// The messages that take a client from an open connection to a character standing in the world,
// and the connection-level messages used afterwards.

#include "protocol/content_widths.h"
#include "protocol/message.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Protocol {

/// Common widths of this family.
inline constexpr int kLevelBits = 7;
inline constexpr int kAccountTextBits = 4;  ///< length field of account names and passwords
inline constexpr int kVersionBits = 8;
inline constexpr int kSlotBits = 2;
inline constexpr int kSkinBits = 3;
inline constexpr int kHairStyleBits = 5;
inline constexpr int kHairColourBits = 4;
inline constexpr int kMaxCharacters = 3;

/// A network adapter's hardware address: three 16-bit words, each two bytes big-endian
/// (00-11-22-33-44-55 is 0x0011, 0x2233, 0x4455).
struct MacAddress {
    std::array<uint16_t, 3> Words{};

    static MacAddress FromBytes(const std::array<uint8_t, 6>& bytes);
    void Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const MacAddress&) const = default;
};

/// Look, 13 bits:
///   female        bool
///   skin + 1      3 bits
///   hair style + 1 5 bits
///   hair colour + 1 4 bits
/// The fields hold the values without the + 1. Read from outside they range over skin -1..6,
/// hair style -1..30, hair colour -1..14; IsValid() tells whether they are within the game's
/// 0..5, 0..19, 0..9.
struct Look {
    static constexpr int kSkins = 6, kHairStyles = 20, kHairColours = 10;

    bool Female = false;
    int8_t Skin = 0;
    int8_t HairStyle = 0;
    int8_t HairColour = 0;

    bool IsValid() const;
    void Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const Look&) const = default;
};

/// Worn5: the five items drawn on a character, each an ordinal within its equipment class
/// (0 = none), W(class list length - 1) bits:
///   armour   female armour (6 bits) if the look is female, else male armour (6 bits)
///   boots    6 bits
///   hat      6 bits
///   weapon   7 bits
///   shield   5 bits
/// An ordinal read from outside can exceed its class list; the consumer checks it.
struct Worn5 {
    uint8_t Armour = 0;
    uint8_t Boots = 0;
    uint8_t Hat = 0;
    uint8_t Weapon = 0;
    uint8_t Shield = 0;

    void Read(TBitStream& stream, bool female);
    void Write(TBitStream& stream, bool female) const;
    bool operator==(const Worn5&) const = default;
};

/// Character entry: Name; level (7 bits); Look; Worn5.
struct CharacterEntry {
    std::string Name;
    uint8_t Level = 0;
    Protocol::Look Look;
    Worn5 Worn;

    void Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const CharacterEntry&) const = default;
};

/// Character list: count (2 bits, 0..3), then that many character entries.
struct CharacterList {
    static constexpr int kCountBits = 2;
    std::vector<CharacterEntry> Characters;  ///< at most kMaxCharacters are written

    void Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const CharacterList&) const = default;
};

namespace Client {

/// Client message 2, hello, queued by Connect:
///   tick             32 bits  the tick count that seeds the server-to-client scrambler A
///   version          3 x 8 bits  major, minor, patch
///   start time       32 bits  seconds since 1 January 1990 at which the system started
///   identifier       32 bits  the client identifier the server gave earlier, 0 if none
///   adapter count    4 bits   at most 15
///   adapters         count x MacAddress (3 x 16 bits)
struct Hello {
    static constexpr ClientType kType = ClientType::Hello;
    static constexpr int kAdapterCountBits = 4;
    static constexpr size_t kMaxAdapters = 15;

    uint32_t Tick = 0;
    uint8_t Major = 0, Minor = 0, Patch = 0;
    uint32_t StartTime = 0;
    uint32_t ClientIdentifier = 0;
    std::vector<MacAddress> Adapters;  ///< only the first kMaxAdapters are written

    void Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const Hello&) const = default;
};

/// Client message 3, login: account name Text(4); password Text(4).
struct Login {
    static constexpr ClientType kType = ClientType::Login;
    std::string Account, Password;

    void Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const Login&) const = default;
};

/// Client message 4, create account: account name Text(4); password Text(4); full name Text(5);
/// location Text(4); e-mail address Text(5).
struct CreateAccount {
    static constexpr ClientType kType = ClientType::CreateAccount;
    static constexpr int kFullNameBits = 5, kLocationBits = 4, kEmailBits = 5;
    std::string Account, Password, FullName, Location, Email;

    void Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const CreateAccount&) const = default;
};

/// Client message 5, create character: name Text(4) (plain characters, not the Name encoding);
/// female (bool); skin (3 bits); hair style (5 bits); hair colour (4 bits), all 0-based.
struct CreateCharacter {
    static constexpr ClientType kType = ClientType::CreateCharacter;
    std::string Name;
    bool Female = false;
    uint8_t Skin = 0, HairStyle = 0, HairColour = 0;

    void Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const CreateCharacter&) const = default;
};

/// Client message 6, delete character: name Text(4) (as shown in the slot); slot (2 bits, 0..2).
struct DeleteCharacter {
    static constexpr ClientType kType = ClientType::DeleteCharacter;
    std::string Name;
    uint8_t Slot = 0;

    void Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const DeleteCharacter&) const = default;
};

/// Client message 7, select character: slot (2 bits, 0..2; 3 reaches the reader too).
struct SelectCharacter {
    static constexpr ClientType kType = ClientType::SelectCharacter;
    uint8_t Slot = 0;

    void Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const SelectCharacter&) const = default;
};

/// Client message 47, change password: account name Text(4); current password Text(4); new
/// password Text(4).
struct ChangePassword {
    static constexpr ClientType kType = ClientType::ChangePassword;
    std::string Account, Current, New;

    void Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const ChangePassword&) const = default;
};

/// Client message 14, ping request (the chat command "#ping"): empty.
using PingRequest = EmptyMessage<ClientType, ClientType::PingRequest>;
/// Client message 15, the answer to keep-alive 24: empty.
using KeepAliveAnswer = EmptyMessage<ClientType, ClientType::KeepAliveAnswer>;
/// Client message 62, sent while handling enter game (server 12): empty.
using EnteredGame = EmptyMessage<ClientType, ClientType::EnteredGame>;

}  // namespace Client

namespace Server {

/// Server message 1, lost connection: empty. The client also queues it itself on Disconnect.
using LostConnection = EmptyMessage<ServerType, ServerType::LostConnection>;
/// Server message 24, keep-alive: empty; answered with client 15.
using KeepAlive = EmptyMessage<ServerType, ServerType::KeepAlive>;
/// Server message 25, ping answer: empty.
using PingAnswer = EmptyMessage<ServerType, ServerType::PingAnswer>;

/// Server message 2, handshake: seed (32 bits) of the client-to-server scrambler F.
struct Handshake {
    static constexpr ServerType kType = ServerType::Handshake;
    uint32_t Seed = 0;

    void Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const Handshake&) const = default;
};

/// A message of one unsigned field: reason or result codes, flags and identifiers.
template <ServerType Type, int Bits>
struct CodeMessage {
    static constexpr ServerType kType = Type;
    static constexpr int kBits = Bits;
    uint32_t Code = 0;

    bool Read(TBitStream& stream) {
        Code = stream.ReadBits(Bits);
        return !stream.ReadPastEnd();
    }
    void Write(TBitStream& stream) const {
        stream.WriteBits(Code, Bits);
        stream.PadToByte();
    }
    bool operator==(const CodeMessage&) const = default;
};

/// Server message 3, login refused: reason (4 bits; 0 in use, 1 wrong password, 2 banned,
/// 3 too many attempts, 4 not activated).
using LoginRefused = CodeMessage<ServerType::LoginRefused, 4>;
/// Server message 5, account created: result (8 bits; 0 accepted, 1 waits for activation).
using AccountCreated = CodeMessage<ServerType::AccountCreated, 8>;
/// Server message 6, account refused: reason (8 bits, 0..4).
using AccountRefused = CodeMessage<ServerType::AccountRefused, 8>;
/// Server message 8, character refused: reason (8 bits; 1 name in use).
using CharacterRefused = CodeMessage<ServerType::CharacterRefused, 8>;
/// Server message 11, character login refused: reason (4 bits; 0 refused, 1 busy, 2 blocked).
using CharacterLoginRefused = CodeMessage<ServerType::CharacterLoginRefused, 4>;
/// Server message 75, password change result: result (4 bits; 0 changed, 1 bad account,
/// 2 bad password, 3 not changed).
using PasswordChangeResult = CodeMessage<ServerType::PasswordChangeResult, 4>;
/// Server message 95, new client identifier: identifier (32 bits).
using NewClientIdentifier = CodeMessage<ServerType::NewClientIdentifier, 32>;
/// Server message 113, mini-map permission: allowed (bool).
using MiniMapPermission = CodeMessage<ServerType::MiniMapPermission, 1>;
/// Server message 116, NPC identifier width: `CurrentNPCIDBits` (5 bits).
using NPCIdentifierWidth = CodeMessage<ServerType::NPCIdentifierWidth, 5>;

/// Server messages 4 (login accepted), 7 (character created) and 9 (character deleted): a
/// character list.
template <ServerType Type>
struct CharacterListMessage {
    static constexpr ServerType kType = Type;
    CharacterList List;

    void Read(TBitStream& stream) { List.Read(stream); }
    void Write(TBitStream& stream) const {
        List.Write(stream);
        stream.PadToByte();
    }
    bool operator==(const CharacterListMessage&) const = default;
};
using LoginAccepted = CharacterListMessage<ServerType::LoginAccepted>;
using CharacterCreated = CharacterListMessage<ServerType::CharacterCreated>;
using CharacterDeleted = CharacterListMessage<ServerType::CharacterDeleted>;

/// Server message 10, client outdated: the server's version, major, minor, patch (3 x 8 bits).
struct ClientOutdated {
    static constexpr ServerType kType = ServerType::ClientOutdated;
    uint8_t Major = 0, Minor = 0, Patch = 0;

    void Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const ClientOutdated&) const = default;
};

}  // namespace Server
}  // namespace Protocol

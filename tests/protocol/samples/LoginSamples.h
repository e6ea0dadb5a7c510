/*
 * Gives the round-trip samples for login, account, character and handshake messages, plus shared
 * builders. SampleLook, kTopLook and TopWorn are also used by the enter-game samples, and the
 * character-list builders feed every CharacterListMessage. Partial specializations cover each
 * CodeMessage and CharacterListMessage instance by their template arguments. Most messages get a
 * top case, a middle case and the default.
 */
#pragma once

#include "protocol/login_messages.h"

#include "MessageSamples.h"

#include <cstdint>
#include <string>

namespace ProtocolTest {

// A female look with mid-range skin, hair style and hair colour.
inline Protocol::Look SampleLook() {
    Protocol::Look look;
    look.Female = true;
    look.Skin = 5;
    look.HairStyle = 19;
    look.HairColour = 9;
    return look;
}

/// Each look field at the top of its field (the wire's all ones, less the one the reader takes off).
inline constexpr Protocol::Look kTopLook{true, 6, 30, 14};

/// Every worn item at the top of its class's field, the armour of the given gender's class.
inline Protocol::Worn5 TopWorn(bool female) {
    using namespace Protocol;
    // top gives the top of the ordinal field for a class, and ArmourClass picks the armour class
    // from the gender.
    auto top = [](EquipClass c) { return static_cast<uint8_t>(Top(OrdinalBits(c))); };
    return {top(ArmourClass(female)), top(kEquipBoots), top(kEquipHat), top(kEquipWeapon), top(kEquipShield)};
}

inline Protocol::CharacterList SampleCharacterList() {
    Protocol::CharacterList list;
    // Each character carries five worn ordinals, and the third one leaves them all default.
    list.Characters.push_back({"Mary-ann", 99, SampleLook(), {55, 55, 52, 79, 22}});
    list.Characters.push_back({"Bob", 1, Protocol::Look{}, {59, 0, 0, 1, 0}});
    list.Characters.push_back({"Old tom", 127, Protocol::Look{}, {}});
    return list;
}

/// Three characters, every field at its top, both genders' armour.
inline Protocol::CharacterList TopCharacterList() {
    // A male copy of kTopLook, so both genders' armour class reaches the wire at its top.
    Protocol::Look male = kTopLook;
    male.Female = false;
    Protocol::CharacterList list;
    list.Characters.push_back({kLongestName, 127, kTopLook, TopWorn(true)});
    list.Characters.push_back({kLongestName, 127, male, TopWorn(false)});
    // The low end sits beside the two top characters: an empty name, level 0, look fields at -1
    // and no worn items.
    list.Characters.push_back({"", 0, Protocol::Look{false, -1, -1, -1}, {}});
    return list;
}

inline Protocol::Client::Hello SampleHello() {
    // The two adapters are built two ways: one from six bytes through FromBytes, one from three
    // values, as the top case fills with three 0xFFFF.
    return {0x11223344,
            0,
            36,
            1,
            555555,
            0xCAFEBABE,
            {Protocol::MacAddress::FromBytes({0, 0x11, 0x22, 0x33, 0x44, 0x55}), Protocol::MacAddress{{1, 2, 3}}}};
}

inline Protocol::Client::CreateAccount SampleCreateAccount() {
    return {"account", "secret", "Full Name", "Somewhere", "someone@example.org"};
}

inline Protocol::Client::CreateCharacter SampleCreateCharacter() { return {"Newbie", true, 5, 19, 9}; }

template <>
struct Samples<Protocol::Client::Hello> {
    static void Each(auto&& check) {
        // Every scalar field is at its type's top, followed by kMaxAdapters adapters of all ones.
        Protocol::Client::Hello top{0xFFFFFFFFu, 255, 255, 255, 0xFFFFFFFFu, 0xFFFFFFFFu, {}};
        top.Adapters.assign(Protocol::Client::Hello::kMaxAdapters, Protocol::MacAddress{{0xFFFF, 0xFFFF, 0xFFFF}});
        check(top);
        check(SampleHello());
        check(Protocol::Client::Hello{});
    }
};

template <>
struct Samples<Protocol::Client::Login> {
    static void Each(auto&& check) {
        // The account name and password are both the longest text kAccountTextBits allows.
        check(
            Protocol::Client::Login{LongestText(Protocol::kAccountTextBits), LongestText(Protocol::kAccountTextBits)});
        check(Protocol::Client::Login{"account", "secret"});
        check(Protocol::Client::Login{});
    }
};

template <>
struct Samples<Protocol::Client::CreateAccount> {
    static void Each(auto&& check) {
        using Protocol::Client::CreateAccount;
        check(CreateAccount{LongestText(Protocol::kAccountTextBits), LongestText(Protocol::kAccountTextBits),
                            LongestText(CreateAccount::kFullNameBits), LongestText(CreateAccount::kLocationBits),
                            LongestText(CreateAccount::kEmailBits)});
        check(SampleCreateAccount());
        check(CreateAccount{});
    }
};

template <>
struct Samples<Protocol::Client::CreateCharacter> {
    static void Each(auto&& check) {
        using namespace Protocol;
        // The name is at its longest, and skin, hair style and hair colour are each at the top of
        // their fields.
        check(Client::CreateCharacter{LongestText(kAccountTextBits), true, static_cast<uint8_t>(Top(kSkinBits)),
                                      static_cast<uint8_t>(Top(kHairStyleBits)),
                                      static_cast<uint8_t>(Top(kHairColourBits))});
        check(SampleCreateCharacter());
        check(Client::CreateCharacter{});
    }
};

template <>
struct Samples<Protocol::Client::DeleteCharacter> {
    static void Each(auto&& check) {
        using namespace Protocol;
        // The name is at its longest, and the slot is at the top of kSlotBits.
        check(Client::DeleteCharacter{LongestText(kAccountTextBits), static_cast<uint8_t>(Top(kSlotBits))});
        check(Client::DeleteCharacter{"Mary-ann", 2});
        check(Client::DeleteCharacter{});
    }
};

template <>
struct Samples<Protocol::Client::SelectCharacter> {
    static void Each(auto&& check) {
        check(Protocol::Client::SelectCharacter{static_cast<uint8_t>(Top(Protocol::kSlotBits))});
        check(Protocol::Client::SelectCharacter{2});
        check(Protocol::Client::SelectCharacter{0});
    }
};

template <>
struct Samples<Protocol::Client::ChangePassword> {
    static void Each(auto&& check) {
        using namespace Protocol;
        check(Client::ChangePassword{LongestText(kAccountTextBits), LongestText(kAccountTextBits),
                                     LongestText(kAccountTextBits)});
        check(Client::ChangePassword{"account", "old", "new-one"});
        check(Client::ChangePassword{});
    }
};

template <>
struct Samples<Protocol::Server::Handshake> {
    static void Each(auto&& check) {
        check(Protocol::Server::Handshake{0xFFFFFFFFu});
        check(Protocol::Server::Handshake{0x89ABCDEF});
        check(Protocol::Server::Handshake{0});
    }
};

template <Protocol::ServerType Type, int Bits>
struct Samples<Protocol::Server::CodeMessage<Type, Bits>> {
    static void Each(auto&& check) {
        // Sends the field's top, then 2 only when it fits, then 0. For Bits = 1 the field holds
        // only 0 and 1, so just the top and zero are sent.
        check(Protocol::Server::CodeMessage<Type, Bits>{Top(Bits)});
        if constexpr (Bits > 1) check(Protocol::Server::CodeMessage<Type, Bits>{2});
        check(Protocol::Server::CodeMessage<Type, Bits>{0});
    }
};

template <Protocol::ServerType Type>
struct Samples<Protocol::Server::CharacterListMessage<Type>> {
    static void Each(auto&& check) {
        // The top list comes first, then the sample list, then an empty list.
        check(Protocol::Server::CharacterListMessage<Type>{TopCharacterList()});
        check(Protocol::Server::CharacterListMessage<Type>{SampleCharacterList()});
        check(Protocol::Server::CharacterListMessage<Type>{});
    }
};

template <>
struct Samples<Protocol::Server::ClientOutdated> {
    static void Each(auto&& check) {
        // Three bytes at 255, then mixed values, then the default.
        check(Protocol::Server::ClientOutdated{255, 255, 255});
        check(Protocol::Server::ClientOutdated{0, 37, 2});
        check(Protocol::Server::ClientOutdated{});
    }
};

}  // namespace ProtocolTest

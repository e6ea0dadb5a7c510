/*
 * Checks the message catalogue against itself and against the message structs. It covers which
 * type bytes are catalogued on each side, that client entries carry no handling flags while server
 * entries do, and the identifiers and handling masks of selected types. It also checks that each
 * catalogued type has a struct whose kType matches it, and that no struct exists for an
 * uncatalogued type.
 */
#include "protocol/catalogue.h"
#include "protocol/client_messages.h"
#include "protocol/server_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

using namespace Protocol;

TEST(Catalogue, CoversEveryTypeInUse) {
    int client = 0, server = 0;
    // All 256 byte values are probed, so both gaps and stray entries show up.
    for (int t = 0; t < 256; ++t) {
        const MessageInfo* c = FindClientMessage(static_cast<uint8_t>(t));
        const MessageInfo* s = FindServerMessage(static_cast<uint8_t>(t));
        if (c) {
            ++client;
            EXPECT_EQ(c->Type, t);
            EXPECT_EQ(c->Handling, kNoHandling);
        }
        if (s) {
            ++server;
            EXPECT_EQ(s->Type, t);
            EXPECT_NE(s->Handling, kNoHandling) << t;
        }
        // Client types are exactly 2 to kMaxClientType; server types are 1 to kMaxServerType, with
        // 86 the only gap.
        EXPECT_EQ(c != nullptr, t >= 2 && t <= kMaxClientType) << "client " << t;
        EXPECT_EQ(s != nullptr, t >= 1 && t <= kMaxServerType && t != 86) << "server " << t;
    }
}

TEST(Catalogue, NamesAndGating) {
    struct Case {
        const MessageInfo* info;
        const char* identifier;
        uint8_t handling;
    };
    // Handling is a bit mask, so an entry may combine kLoop, kWindow and kGameScreen.
    const Case kCases[] = {
        {FindServerMessage(TypeByte(ServerType::LostConnection)), "LostConnection", kLoop | kWindow},
        {FindServerMessage(12), "EnterGame", kWindow},
        {FindServerMessage(44), "MapCheck", kLoop},
        {FindServerMessage(106), "CharacterNamePrompt", kGameScreen | kWindow},
        {FindServerMessage(121), "ScreenTint", kGameScreen},
        // World and inventory messages handled outside the game screen too.
        {FindServerMessage(27), "HitPointsChanged", kLoop},
        {FindServerMessage(88), "DoorsOpen", kLoop},
        {FindServerMessage(111), "AreaEntered", kLoop},
        {FindServerMessage(50), "SoundEffect", kLoop},
        {FindServerMessage(51), "Paperdoll", kLoop},
        {FindServerMessage(74), "ItemDropped", kLoop},
        {FindServerMessage(43), "Music", kGameScreen},
        {FindServerMessage(93), "OwnLookChanged", kGameScreen},
        {FindClientMessage(TypeByte(ClientType::MapAnswer)), "MapAnswer", kNoHandling},
        {FindClientMessage(79), "StartWedding", kNoHandling},
    };
    for (const auto& c : kCases) {
        ASSERT_NE(c.info, nullptr) << c.identifier;
        EXPECT_EQ(std::string(c.info->Identifier), c.identifier);
        EXPECT_EQ(c.info->Handling, c.handling) << c.identifier;
    }
}

// Every catalogued type, both directions, has its struct in the one list of its side, and every
// listed struct names a catalogued type.
TEST(Catalogue, EveryTypeHasItsStructInItsList) {
    for (int t = 0; t < 256; ++t) {
        const auto type = static_cast<uint8_t>(t);
        // Only the pointer's type is used, to reach the struct's kType.
        const auto same = [t](auto* kind) { EXPECT_EQ(TypeByte(std::remove_pointer_t<decltype(kind)>::kType), t); };
        // The visit reports whether a struct was found for the byte, and that must match whether
        // the catalogue lists it.
        EXPECT_EQ(Server::VisitMessageStruct(type, same), FindServerMessage(type) != nullptr) << "server " << t;
        EXPECT_EQ(Client::VisitMessageStruct(type, same), FindClientMessage(type) != nullptr) << "client " << t;
    }
}

/*
 * Supplies round-trip samples for the party messages. Member ids come from kIds, which straddles
 * each step of the escalating integer. Member lists are sized to cross the count's steps.
 * PartyHealth is the one message here checked with an extra context: a PartySize equal to its
 * entry count, which its Read and Write take. Member builds a fixed-length member, so lists differ
 * only in their ids.
 */
#pragma once

#include "protocol/party_messages.h"

#include "MessageSamples.h"

#include <cstdint>
#include <vector>

namespace ProtocolTest {

namespace PartySample {

// Ids on both sides of each step of the member id's escalating integer.
inline constexpr uint32_t kIds[] = {0, 254, 255, 255 + 65534, 255 + 65535, Protocol::kMaxMemberId};

// The name is 15 characters and the other two fields are 31 and 127; only the id varies.
inline Protocol::Server::PartyMember Member(uint32_t id) { return {"Abcdefghijklmno", 31, 127, id}; }

}  // namespace PartySample

template <>
struct Samples<Protocol::Client::PartyRequest> {
    static void Each(auto&& check) {
        using M = Protocol::Client::PartyRequest;
        // Invite with a 15-character name, then Join with an empty one, covers both request kinds.
        check(M{Protocol::PartyRequestKind::Invite, "Abcdefghijklmno"});
        check(M{Protocol::PartyRequestKind::Join, ""});
    }
};

template <>
struct Samples<Protocol::Client::PartyRequestAccepted> {
    static void Each(auto&& check) {
        using M = Protocol::Client::PartyRequestAccepted;
        // The name mixes a hyphen and a space at full length.
        check(M{Protocol::PartyRequestKind::Invite, "Mary-ann zzzzzz"});
        check(M{Protocol::PartyRequestKind::Join, ""});
    }
};

template <>
struct Samples<Protocol::Client::PartyRemove> {
    static void Each(auto&& check) {
        // Six removals, one for each id in kIds.
        for (uint32_t id : PartySample::kIds) check(Protocol::Client::PartyRemove{id});
    }
};

template <>
struct Samples<Protocol::Server::PartyRequestRefused> {
    static void Each(auto&& check) {
        check(Protocol::Server::PartyRequestRefused{15});
        check(Protocol::Server::PartyRequestRefused{0});
    }
};

template <>
struct Samples<Protocol::Server::PartyRequest> {
    static void Each(auto&& check) {
        using M = Protocol::Server::PartyRequest;
        check(M{Protocol::PartyRequestKind::Invite, "Abcdefghijklmno"});
        check(M{Protocol::PartyRequestKind::Join, ""});
    }
};

template <>
struct Samples<Protocol::Server::PartyMemberJoined> {
    static void Each(auto&& check) {
        for (uint32_t id : PartySample::kIds) check(Protocol::Server::PartyMemberJoined{PartySample::Member(id)});
        // An all-zero member with an empty name.
        check(Protocol::Server::PartyMemberJoined{{"", 0, 0, 0}});
    }
};

template <>
struct Samples<Protocol::Server::PartyMemberLeft> {
    static void Each(auto&& check) {
        for (uint32_t id : PartySample::kIds) check(Protocol::Server::PartyMemberLeft{id});
    }
};

template <>
struct Samples<Protocol::Server::JoinedParty> {
    static void Each(auto&& check) {
        using M = Protocol::Server::JoinedParty;
        // The largest member id with no members.
        check(M{Protocol::kMaxMemberId, {}});
        // 14 members fit the count's first field, 15 is its escape to the next; 270 escapes
        // the second field too (short members keep that body small).
        for (size_t count : {size_t{14}, size_t{15}}) {
            M message{7, {}};
            // i % 6 cycles through kIds, so member 7 takes kIds[1] = 254. Every id step therefore
            // appears in the 14- and 15-member lists.
            for (size_t i = 0; i < count; ++i) message.Members.push_back(PartySample::Member(PartySample::kIds[i % 6]));
            check(message);
        }
        // 269 and 270 zero members cross the count's second step, as the comment above says.
        for (size_t count : {size_t{15 + 254}, size_t{15 + 255}})
            check(M{0, std::vector<Protocol::Server::PartyMember>(count, {"", 0, 0, 0})});
    }
};

template <>
struct Samples<Protocol::Server::PartyHealth> {
    static void Each(auto&& check) {
        using M = Protocol::Server::PartyHealth;
        // The PartySize given matches the health list's length: 0, 1 and then 9 entries.
        check(M{{}}, Protocol::Server::PartySize{0});
        check(M{{31}}, Protocol::Server::PartySize{1});
        check(M{{20, 0, 31, 10, 5, 4, 1, 31, 31}}, Protocol::Server::PartySize{9});
    }
};

}  // namespace ProtocolTest

/*
 * Gives the round-trip samples for guild messages in both directions. Texts come from FullText,
 * sized from each field's bit width, and most messages pair such a full case with an empty or zero
 * one. The action-driven messages get one sample per action, filling only the fields that action
 * uses and leaving the rest empty. Results and outcomes also include values cast from 15 that name
 * no enumerator.
 */
#pragma once

#include "protocol/guild_messages.h"

#include "MessageSamples.h"
#include "TextSamples.h"

#include <string>
#include <vector>

namespace ProtocolTest {

template <>
struct Samples<Protocol::Client::GuildLookup> {
    static void Each(auto&& check) {
        using M = Protocol::Client::GuildLookup;
        check(M{M::kMembers, "ZZZ"});
        check(M{M::kDetails, "AB"});
    }
};

template <>
struct Samples<Protocol::Client::GuildMembership> {
    static void Each(auto&& check) {
        using M = Protocol::Client::GuildMembership;
        using A = Protocol::GuildMembershipAction;
        // Join fills the member name to its field and leaves the other texts empty.
        check(M{A::Join, "ZZZ", FullText(Protocol::kGuildMemberNameBits), "", ""});
        check(M{A::Join, "AB", "", "", ""});
        check(M{A::Leave, "", "", "", ""});
        // Register fills the name and description to their fields and has a three-letter tag.
        check(M{A::Register, "XYZ", "", FullText(Protocol::kGuildNameBits), FullText(Protocol::kGuildDescriptionBits)});
        // Register has every text empty except the two-letter tag.
        check(M{A::Register, "AB", "", "", ""});
    }
};

template <>
struct Samples<Protocol::Client::GuildManagement> {
    static void Each(auto&& check) {
        using M = Protocol::Client::GuildManagement;
        using A = Protocol::GuildManagementAction;
        // SetDescription fills the description to the top of its field, then sends it empty below.
        check(M{A::SetDescription, FullText(Protocol::kGuildDescriptionBits), {}, "", 0});
        check(M{A::SetDescription, "", {}, "", 0});
        // RenameRanks has kMaxRankNames names, each filled to the rank-name field.
        check(M{A::RenameRanks, "", std::vector<std::string>(M::kMaxRankNames, FullText(Protocol::kGuildRankNameBits)),
                "", 0});
        check(M{A::RenameRanks, "", {}, "", 0});
        // AssignRank has a full member name and rank 15.
        check(M{A::AssignRank, "", {}, FullText(Protocol::kGuildMemberNameBits), 15});
        check(M{A::AssignRank, "", {}, "", 0});
        check(M{A::RemoveMember, "", {}, FullText(Protocol::kGuildMemberNameBits), 0});
        check(M{A::Disband, "", {}, "", 0});
    }
};

template <>
struct Samples<Protocol::Client::GuildDeposit> {
    static void Each(auto&& check) {
        // Sends kMaxAmount, then 1.
        check(Protocol::Client::GuildDeposit{Protocol::Client::GuildDeposit::kMaxAmount});
        check(Protocol::Client::GuildDeposit{1});
    }
};

template <>
struct Samples<Protocol::Client::GuildJoinAnswer> {
    static void Each(auto&& check) {
        // Acceptance is paired with a fifteen-letter name, and refusal with an empty one.
        check(Protocol::Client::GuildJoinAnswer{true, "Abcdefghijklmno"});
        check(Protocol::Client::GuildJoinAnswer{false, ""});
    }
};

template <>
struct Samples<Protocol::Server::GuildStateChanged> {
    static void Each(auto&& check) {
        using M = Protocol::Server::GuildStateChanged;
        using C = Protocol::Server::GuildStateChange;
        // A Left change carries no other fields.
        check(M{C::Left, "", "", 0, ""});
        // A Joined change has the guild name and rank name full, a three-letter tag and rank 15.
        check(M{C::Joined, FullText(Protocol::kGuildNameBits), "ZZZ", 15, FullText(Protocol::kGuildRankNameBits)});
        check(M{C::Joined, "", "AB", 0, ""});
        check(M{C::RankChanged, "", "", 15, FullText(Protocol::kGuildRankNameBits)});
        check(M{C::RankChanged, "", "", 0, ""});
    }
};

template <>
struct Samples<Protocol::Server::GuildLookupResult> {
    static void Each(auto&& check) {
        using M = Protocol::Server::GuildLookupResult;
        using R = Protocol::Server::GuildLookupOutcome;
        // Found carries three lines: one full, one empty and one short.
        check(M{R::Found, {FullText(M::kLineBits), "", "Members: 7"}});
        check(M{R::Found, {}});
        check(M{R::NotPermitted, {}});
        // The outcome is cast from 15 and carries no lines.
        check(M{static_cast<R>(15), {}});
    }
};

template <>
struct Samples<Protocol::Server::GuildManagementResult> {
    static void Each(auto&& check) {
        using M = Protocol::Server::GuildManagementResult;
        // The action is cast from 15, and the code is 15.
        check(M{static_cast<Protocol::GuildManagementAction>(15), 15});
        check(M{Protocol::GuildManagementAction::SetDescription, 0});
    }
};

template <>
struct Samples<Protocol::Server::GuildJoinRequest> {
    static void Each(auto&& check) {
        check(Protocol::Server::GuildJoinRequest{"Abcdefghijklmno"});
        check(Protocol::Server::GuildJoinRequest{""});
    }
};

template <>
struct Samples<Protocol::Server::GuildJoinResult> {
    static void Each(auto&& check) {
        check(Protocol::Server::GuildJoinResult{15});
        check(Protocol::Server::GuildJoinResult{0});
    }
};

template <>
struct Samples<Protocol::Server::GuildRegistrationResult> {
    static void Each(auto&& check) {
        check(Protocol::Server::GuildRegistrationResult{15});
        check(Protocol::Server::GuildRegistrationResult{0});
    }
};

}  // namespace ProtocolTest

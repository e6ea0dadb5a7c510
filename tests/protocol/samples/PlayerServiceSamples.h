/*
 * Supplies round-trip samples for the player-service messages: character and pet names, quest
 * dialogue and progress, pets, reputation and priest services. Texts at their longest come from
 * FullText for each length width. Lists are sized to straddle their count's first step.
 * QuestDialogue, QuestProgress and PetList also define AcceptsCut. It states which part of a sent
 * message a truncated body may keep, and it demands that something was actually lost.
 */
#pragma once

#include "protocol/player_service_messages.h"

#include "MessageSamples.h"
#include "TextSamples.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ProtocolTest {

template <>
struct Samples<Protocol::Client::NewCharacterName> {
    static void Each(auto&& check) {
        // A 15-character name with a hyphen, then an empty one.
        check(Protocol::Client::NewCharacterName{"Abcdefghijklm-o"});
        check(Protocol::Client::NewCharacterName{""});
    }
};

template <>
struct Samples<Protocol::Client::NewPetName> {
    static void Each(auto&& check) {
        // FullText is sized by kText5LengthBits.
        check(Protocol::Client::NewPetName{FullText(Protocol::kText5LengthBits)});
        check(Protocol::Client::NewPetName{""});
    }
};

template <>
struct Samples<Protocol::Client::QuestAnswer> {
    static void Each(auto&& check) {
        using M = Protocol::Client::QuestAnswer;
        // The four numbers run from (1u << 30) - 1 down to 255s, all at their widths' tops, and
        // the trailing field is 255.
        check(M{{(1u << 30) - 1, 0xFFFF, 255, 255}, 255});
        check(M{{}, 0});
    }
};

template <>
struct Samples<Protocol::Client::ReputationAdjustment> {
    static void Each(auto&& check) {
        using M = Protocol::Client::ReputationAdjustment;
        // All three rating values, with full, short and empty names.
        check(M{"Abcdefghijklmno", Protocol::Client::ReputationRating::Raise});
        check(M{"Charles", Protocol::Client::ReputationRating::Neutral});
        check(M{"", Protocol::Client::ReputationRating::Lower});
    }
};

template <>
struct Samples<Protocol::Client::SummonOrDismissPet> {
    static void Each(auto&& check) {
        // The flag true with the longest pet name, then false with none.
        check(Protocol::Client::SummonOrDismissPet{true, FullText(Protocol::kText5LengthBits)});
        check(Protocol::Client::SummonOrDismissPet{false, ""});
    }
};

template <>
struct Samples<Protocol::Client::MarriageDecision> {
    static void Each(auto&& check) {
        using M = Protocol::Client::MarriageDecision;
        // The partner name is sized by kPartnerNameBits.
        check(M{Protocol::PriestService::Divorce, FullText(Protocol::kPartnerNameBits)});
        check(M{Protocol::PriestService::Marriage, ""});
    }
};

template <>
struct Samples<Protocol::Client::StartWedding> {
    static void Each(auto&& check) {
        // Every bit of the NPC instance id is set.
        check(Protocol::Client::StartWedding{(1u << Protocol::kNPCInstanceIdBits) - 1});
        check(Protocol::Client::StartWedding{0});
    }
};

template <>
struct Samples<Protocol::Server::RequestRefusedWithWarning> {
    static void Each(auto&& check) {
        // 255 and 0 bound the warning field.
        check(Protocol::Server::RequestRefusedWithWarning{255});
        check(Protocol::Server::RequestRefusedWithWarning{0});
    }
};

template <>
struct Samples<Protocol::Server::CharacterNamePrompt> {
    static void Each(auto&& check) {
        check(Protocol::Server::CharacterNamePrompt{15});
        check(Protocol::Server::CharacterNamePrompt{0});
    }
};

template <>
struct Samples<Protocol::Server::PetNamePrompt> {
    static void Each(auto&& check) {
        check(Protocol::Server::PetNamePrompt{15});
        check(Protocol::Server::PetNamePrompt{0});
    }
};

template <>
struct Samples<Protocol::Server::QuestDialogue> {
    static void Each(auto&& check) {
        using M = Protocol::Server::QuestDialogue;
        using A = Protocol::Server::QuestDialogueAction;
        const std::string full = FullText(M::kTextBits);
        std::array<uint32_t, 4> largest;
        // MaxNumber(i) gives each of the four numbers its own ceiling.
        for (size_t i = 0; i < largest.size(); ++i) largest[i] = M::MaxNumber(i);
        // The line count's first field carries 0..62 and the option count's 0..6; one more
        // escapes to the second.
        std::vector<std::string> options(7, "x");
        // Only the last option is long. The other six are one character, which keeps the body
        // bounded.
        options.back() = full;
        // 63 lines and 7 options are one past each count's first field.
        check(M{A::Open, largest, full, std::vector<std::string>(63, "x"), options});
        // 62 lines and 6 options stay inside the first fields, with each number two below its
        // power of two.
        check(M{A::Open,
                {(1u << 22) - 2, (1u << 8) - 2, (1u << 5) - 2, (1u << 5) - 2},
                "Quest",
                std::vector<std::string>(62, ""),
                std::vector<std::string>(6, "")});
        // Open with nothing in it, then Close, checks both actions with empty lists.
        check(M{A::Open, {}, "", {}, {}});
        check(M{A::Close, {}, "", {}, {}});
    }
    // Lines or options promised past the body keep those wholly inside it; the options only
    // after every line; a body without its numbers, title or line count is refused.
    static bool AcceptsCut(size_t, const Protocol::Server::QuestDialogue& sent,
                           const Protocol::Server::QuestDialogue& cut) {
        // The options field follows every line, so options may survive only when all lines did.
        // For example, sent has 63 lines and 7 options. A cut keeping 40 lines must have no
        // options. A cut keeping 63 lines must hold fewer than 7 options. Action, numbers and
        // title must match exactly.
        const bool linesWhole = cut.Lines.size() == sent.Lines.size();
        return cut.Action == sent.Action && cut.Numbers == sent.Numbers && cut.Title == sent.Title &&
               IsCutPrefix(cut.Lines, sent.Lines) && IsCutPrefix(cut.Options, sent.Options) &&
               (linesWhole ? cut.Options.size() < sent.Options.size() : cut.Options.empty());
    }
};

template <>
struct Samples<Protocol::Server::QuestProgress> {
    static void Each(auto&& check) {
        using M = Protocol::Server::QuestProgress;
        // Index 3 and 15 go into the numeric fields, with every text at its FullText length.
        const M::Quest longest{3, FullText(M::kNameBits), FullText(M::kDescriptionBits), 15,
                               FullText(M::kProgressBits)};
        const M::Quest shortest{0, "", "", 0, ""};
        // One longest and one shortest quest, then no quests.
        check(M{{longest, shortest}});
        check(M{{}});
        // 254 quests fit the count's first field; 255 escapes to the second.
        check(M{std::vector<M::Quest>(254, shortest)});
        check(M{std::vector<M::Quest>(255, shortest)});
    }
    static bool AcceptsCut(size_t, const Protocol::Server::QuestProgress& sent,
                           const Protocol::Server::QuestProgress& cut) {
        // A cut must hold strictly fewer quests than were sent, in sent order. A cut that kept
        // every quest is therefore not accepted.
        return cut.Quests.size() < sent.Quests.size() && IsCutPrefix(cut.Quests, sent.Quests);
    }
};

template <>
struct Samples<Protocol::Server::ReputationAdjustmentResult> {
    static void Each(auto&& check) {
        check(Protocol::Server::ReputationAdjustmentResult{15});
        check(Protocol::Server::ReputationAdjustmentResult{0});
    }
};

template <>
struct Samples<Protocol::Server::PetList> {
    static void Each(auto&& check) {
        using M = Protocol::Server::PetList;
        // 255, the longest name, 255 and 127 fill each pet field.
        const M::Pet largest{255, FullText(Protocol::kText5LengthBits), 255, 127};
        const M::Pet smallest{0, "", 0, 0};
        check(M{true, {largest, smallest}});
        check(M{false, {}});
        // 14 pets fit the count's first field; 15 escapes to the second.
        check(M{false, std::vector<M::Pet>(14, smallest)});
        // 15 largest pets cross the count's first step at full size.
        check(M{true, std::vector<M::Pet>(15, largest)});
    }
    static bool AcceptsCut(size_t, const Protocol::Server::PetList& sent, const Protocol::Server::PetList& cut) {
        // The flag written before the list must survive, and the pet list must be a strictly
        // shorter prefix.
        return cut.FirstSummoned == sent.FirstSummoned && cut.Pets.size() < sent.Pets.size() &&
               IsCutPrefix(cut.Pets, sent.Pets);
    }
};

template <>
struct Samples<Protocol::Server::PriestServiceResult> {
    static void Each(auto&& check) {
        using M = Protocol::Server::PriestServiceResult;
        // Both priest services, with result 15 and 0.
        check(M{Protocol::PriestService::Divorce, 15});
        check(M{Protocol::PriestService::Marriage, 0});
    }
};

template <>
struct Samples<Protocol::Server::MarriedOrDivorced> {
    static void Each(auto&& check) {
        check(Protocol::Server::MarriedOrDivorced{false, "Abcdefghijklmno"});
        check(Protocol::Server::MarriedOrDivorced{false, ""});
        // The flag true with an empty name, next to false with full and empty names.
        check(Protocol::Server::MarriedOrDivorced{true, ""});
    }
};

}  // namespace ProtocolTest

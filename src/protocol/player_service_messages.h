#pragma once
// The player's remaining services: renaming the character and the pet, quest dialogues and the
// quest progress list, the pet list and summoning, reputation ratings, marriage and divorce at a
// priest, and the server's warnings.

#include "protocol/content_widths.h"
#include "protocol/encodings.h"
#include "protocol/login_messages.h"
#include "protocol/message.h"
#include "protocol/world_widths.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Protocol {

/// Pet names are Text5 (at most 31 characters); partner names in requests Text(4).
inline constexpr int kPartnerNameBits = 4;
inline constexpr int kServiceResultBits = 4;

/// Whom a priest's service is for (1 bit): messages 78 and 118.
enum class PriestService : uint8_t { Marriage = 0, Divorce = 1 };

namespace Client {

/// Client message 69, new character name: 0 (4 bits; any other value is refused); the Name.
struct NewCharacterName {
    static constexpr ClientType kType = ClientType::NewCharacterName;
    static constexpr int kLeadBits = 4;
    std::string Name;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const NewCharacterName&) const = default;
};

/// Client message 70, new pet name: 0 (4 bits; any other value is refused); the name Text5.
struct NewPetName {
    static constexpr ClientType kType = ClientType::NewPetName;
    static constexpr int kLeadBits = 4;
    std::string Name;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const NewPetName&) const = default;
};

/// Client message 71, quest dialogue answer: the dialogue's four numbers as message 109 gave them,
/// in 30, 16, 8 and 8 bits; the chosen option's index among the options, 8 bits.
struct QuestAnswer {
    static constexpr ClientType kType = ClientType::QuestAnswer;
    static constexpr std::array<int, 4> kNumberBits = {30, 16, 8, 8};
    static constexpr int kOptionBits = 8;
    std::array<uint32_t, 4> Numbers{};
    uint8_t Option = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const QuestAnswer&) const = default;
};

/// A reputation rating (2 bits; 3 is refused).
enum class ReputationRating : uint8_t { Lower = 0, Neutral = 1, Raise = 2 };

/// Client message 73, reputation adjustment: the rated player's Name; rating 2 bits.
struct ReputationAdjustment {
    static constexpr ClientType kType = ClientType::ReputationAdjustment;
    static constexpr int kRatingBits = 2;
    std::string Name;
    ReputationRating Rating = ReputationRating::Neutral;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const ReputationAdjustment&) const = default;
};

/// Client message 77, summon or dismiss a pet: dismiss 1 bit (0 summon); the pet's name Text5.
struct SummonOrDismissPet {
    static constexpr ClientType kType = ClientType::SummonOrDismissPet;
    bool Dismiss = false;
    std::string Name;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const SummonOrDismissPet&) const = default;
};

/// Client message 78, marriage approval or divorce: the service 1 bit (PriestService); the
/// partner's name Text(4).
struct MarriageDecision {
    static constexpr ClientType kType = ClientType::MarriageDecision;
    PriestService Service = PriestService::Marriage;
    std::string Partner;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const MarriageDecision&) const = default;
};

/// Client message 79, start the wedding ceremony: the priest's NPC instance id, 30 bits.
struct StartWedding {
    static constexpr ClientType kType = ClientType::StartWedding;
    uint32_t NPC = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const StartWedding&) const = default;
};

}  // namespace Client

namespace Server {

/// Message 105's warnings; other codes show nothing.
enum class RefusalWarning : uint8_t {
    Muted = 0,
    TradeTooSoon = 1,
    PartyRequestTooSoon = 2,
    GuildChannelBarred = 3,
    NoMapForArea = 4,
    NoPets = 5
};

/// Server message 105, request refused with a warning: code 8 bits (RefusalWarning).
using RequestRefusedWithWarning = CodeMessage<ServerType::RequestRefusedWithWarning, 8>;

/// The results of messages 106 and 108. Prompt asks for the new name; code 4 is unused.
enum class RenameOutcome : uint8_t {
    Prompt = 0,
    NameInUse = 1,
    NotApproved = 2,
    NotChanged = 3,
    Changed = 5
};

/// Server message 106, character name prompt or rename result: result 4 bits (RenameOutcome).
using CharacterNamePrompt = CodeMessage<ServerType::CharacterNamePrompt, kServiceResultBits>;
/// Server message 108, pet name prompt or rename result: result 4 bits (RenameOutcome).
using PetNamePrompt = CodeMessage<ServerType::PetNamePrompt, kServiceResultBits>;

/// What message 109 does (4 bits; 2 and above are refused).
enum class QuestDialogueAction : uint8_t { Open = 0, Close = 1 };

/// Server message 109, quest dialogue:
///   action     4 bits   QuestDialogueAction
///   Open:      four numbers, escalating integers (22, 30), (8, 16), (5, 10), (5, 10)
///              title Text(8)
///              line count escalating (6, 10), then each line Text(8)
///              option count escalating (3, 6), then each option Text(8)
/// Writers saturate the numbers and cut the lists at their counts' largest values. A count
/// beyond the body fails the read.
struct QuestDialogue {
    static constexpr ServerType kType = ServerType::QuestDialogue;
    static constexpr int kActionBits = 4;
    static constexpr std::array<std::array<int, 2>, 4> kNumberWidths = {
        {{22, 30}, {8, 16}, {5, 10}, {5, 10}}};
    static constexpr int kTextBits = 8;
    static constexpr int kLineCountBits1 = 6, kLineCountBits2 = 10;
    static constexpr int kOptionCountBits1 = 3, kOptionCountBits2 = 6;
    static constexpr size_t kMaxLines = EscalatingMax({kLineCountBits1, kLineCountBits2});
    static constexpr size_t kMaxOptions = EscalatingMax({kOptionCountBits1, kOptionCountBits2});
    static constexpr uint32_t MaxNumber(size_t i) {
        return static_cast<uint32_t>(EscalatingMax({kNumberWidths[i][0], kNumberWidths[i][1]}));
    }

    QuestDialogueAction Action = QuestDialogueAction::Open;
    std::array<uint32_t, 4> Numbers{};  ///< Open only, as are the texts
    std::string Title;
    std::vector<std::string> Lines;
    std::vector<std::string> Options;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const QuestDialogue&) const = default;
};

/// Server message 110, quest progress:
///   count        escalating integer (8, 16); writers cut the list at its largest value
///   per quest:   state 2 bits (0 in progress, others finished); name Text(6);
///                description Text(7); step 4 bits; progress Text(5)
/// A count beyond the body fails the read.
struct QuestProgress {
    static constexpr ServerType kType = ServerType::QuestProgress;
    static constexpr int kCountBits1 = 8, kCountBits2 = 16;
    static constexpr size_t kMaxQuests = EscalatingMax({kCountBits1, kCountBits2});
    static constexpr int kStateBits = 2, kNameBits = 6, kDescriptionBits = 7, kStepBits = 4,
                         kProgressBits = 5;

    struct Quest {
        uint8_t State = 0;
        std::string Name;
        std::string Description;
        uint8_t Step = 0;
        std::string Progress;
        bool operator==(const Quest&) const = default;
    };
    std::vector<Quest> Quests;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const QuestProgress&) const = default;
};

/// Message 112's results.
enum class ReputationOutcome : uint8_t { Adjusted = 0, TooSoon = 1, Ignored = 2, Failed = 3 };

/// Server message 112, reputation adjustment result: result 4 bits (ReputationOutcome).
using ReputationAdjustmentResult =
    CodeMessage<ServerType::ReputationAdjustmentResult, kServiceResultBits>;

/// Server message 117, pet list:
///   count            escalating integer (4, 16); writers cut the list at its largest value
///   first summoned   1 bit    the first pet is out
///   per pet:         NPC kind W(217) = 8 bits; name Text5; level 8 bits; a value 7 bits (shown as
///   %)
/// A count beyond the body fails the read.
struct PetList {
    static constexpr ServerType kType = ServerType::PetList;
    static constexpr int kCountBits1 = 4, kCountBits2 = 16;
    static constexpr size_t kMaxPets = EscalatingMax({kCountBits1, kCountBits2});
    static constexpr int kLevelBits = 8, kValueBits = 7;

    struct Pet {
        uint8_t Kind = 0;
        std::string Name;
        uint8_t Level = 0;
        uint8_t Value = 0;
        bool operator==(const Pet&) const = default;
    };
    bool FirstSummoned = false;
    std::vector<Pet> Pets;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const PetList&) const = default;
};

/// Message 118's results of a marriage approval.
enum class MarriageOutcome : uint8_t {
    Approved = 0,
    NoSuchCharacter = 1,
    MayNotMarryThem = 2,
    MayNotMarry = 3,
    NotEnoughGold = 4,
    AlreadyMarried = 5
};
/// Message 118's results of a divorce.
enum class DivorceOutcome : uint8_t {
    Divorced = 0,
    NoSuchCharacter = 1,
    MayNotDivorce = 2,
    NotMarriedToThem = 3,
    NotEnoughGold = 4
};

/// Server message 118, priest service result: the service 1 bit (PriestService); result 4 bits
/// (MarriageOutcome or DivorceOutcome).
struct PriestServiceResult {
    static constexpr ServerType kType = ServerType::PriestServiceResult;
    PriestService Service = PriestService::Marriage;
    uint8_t Result = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const PriestServiceResult&) const = default;
};

/// Server message 119, married or divorced: divorced 1 bit; when 0, the partner's Name.
struct MarriedOrDivorced {
    static constexpr ServerType kType = ServerType::MarriedOrDivorced;
    bool Divorced = false;
    std::string Partner;  ///< married only

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const MarriedOrDivorced&) const = default;
};

}  // namespace Server
}  // namespace Protocol

#pragma once
// Guilds: the guild master's requests (lookup, join, leave, register, management, deposits), the
// recruiter's answer to an applicant, and the server's results and state changes.
//
// Texts carry their own length widths: names of members and recruiters Text(4), guild and rank
// names Text(5), descriptions Text(8). A text longer than its field is cut when written.

#include "protocol/enter_game.h"
#include "protocol/login_messages.h"
#include "protocol/message.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Protocol {

inline constexpr int kGuildMemberNameBits = 4;
inline constexpr int kGuildNameBits = Server::EnterGame::kGuildTextBits;
inline constexpr int kGuildRankNameBits = Server::EnterGame::kGuildTextBits;
inline constexpr int kGuildDescriptionBits = 8;
/// A rank index, 0 (the owner) to 15.
inline constexpr int kGuildRankBits = Server::EnterGame::kGuildRankBits;
inline constexpr int kGuildResultBits = 4;
inline constexpr int kGuildManagementActionBits = 4;

/// What message 40 asks (2 bits; 3 is refused).
enum class GuildMembershipAction : uint8_t { Join = 0, Leave = 1, Register = 2 };

/// What message 42 asks and message 66 answers (4 bits; 5 and above are refused in 42).
enum class GuildManagementAction : uint8_t {
    SetDescription = 0,
    RenameRanks = 1,
    AssignRank = 2,
    RemoveMember = 3,
    Disband = 4
};

namespace Client {

/// Client message 39, guild lookup: mode 1 bit (0 details, 1 member list); the guild's Tag.
struct GuildLookup {
    static constexpr ClientType kType = ClientType::GuildLookup;
    enum : uint8_t { kDetails = 0, kMembers = 1 };
    uint8_t Mode = kDetails;
    std::string Tag;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const GuildLookup&) const = default;
};

/// Client message 40, guild join, leave or register:
///   action         2 bits   GuildMembershipAction
///   Join:          the guild's Tag; the recruiter Text(4)
///   Register:      the new guild's Tag; its name Text(5); its description Text(8)
struct GuildMembership {
    static constexpr ClientType kType = ClientType::GuildMembership;
    static constexpr int kActionBits = 2;
    GuildMembershipAction Action = GuildMembershipAction::Leave;
    std::string Tag;          ///< Join, Register
    std::string Recruiter;    ///< Join
    std::string GuildName;    ///< Register
    std::string Description;  ///< Register

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const GuildMembership&) const = default;
};

/// Client message 42, guild management:
///   action           4 bits   GuildManagementAction
///   SetDescription:  description Text(8)
///   RenameRanks:     count 4 bits, then each rank name Text(5)
///   AssignRank:      member Text(4); rank index 4 bits
///   RemoveMember:    member Text(4)
struct GuildManagement {
    static constexpr ClientType kType = ClientType::GuildManagement;
    static constexpr int kRankCountBits = 4;
    static constexpr size_t kMaxRankNames = (size_t{1} << kRankCountBits) - 1;
    GuildManagementAction Action = GuildManagementAction::Disband;
    std::string Description;             ///< SetDescription
    std::vector<std::string> RankNames;  ///< RenameRanks; at most kMaxRankNames are written
    std::string Member;                  ///< AssignRank, RemoveMember
    uint8_t Rank = 0;                    ///< AssignRank

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const GuildManagement&) const = default;
};

/// Client message 43, guild gold deposit: amount 31 bits (writers saturate).
struct GuildDeposit {
    static constexpr ClientType kType = ClientType::GuildDeposit;
    static constexpr int kAmountBits = 31;
    static constexpr uint32_t kMaxAmount = (1u << kAmountBits) - 1;
    uint32_t Amount = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const GuildDeposit&) const = default;
};

/// Client message 44, a recruiter answers a join request: accept 1 bit; the applicant's Name.
struct GuildJoinAnswer {
    static constexpr ClientType kType = ClientType::GuildJoinAnswer;
    bool Accept = false;
    std::string Applicant;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const GuildJoinAnswer&) const = default;
};

}  // namespace Client

namespace Server {

/// What message 63 says (2 bits; 3 is refused).
enum class GuildStateChange : uint8_t { Left = 0, Joined = 1, RankChanged = 2 };

/// Server message 63, guild state changed:
///   change        2 bits   GuildStateChange
///   Joined:       guild name Text(5); Tag; rank 4 bits; rank name Text(5)
///   RankChanged:  rank 4 bits; rank name Text(5)
struct GuildStateChanged {
    static constexpr ServerType kType = ServerType::GuildStateChanged;
    static constexpr int kChangeBits = 2;
    GuildStateChange Change = GuildStateChange::Left;
    std::string GuildName;  ///< Joined
    std::string Tag;        ///< Joined
    uint8_t Rank = 0;       ///< Joined, RankChanged
    std::string RankName;   ///< Joined, RankChanged

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const GuildStateChanged&) const = default;
};

/// Message 64's results.
enum class GuildLookupOutcome : uint8_t {
    Found = 0,
    NoSuchGuild = 1,
    NotPermitted = 2,
    Refused = 3
};

/// Server message 64, guild lookup result:
///   result    4 bits   GuildLookupOutcome
///   Found:    line count 16 bits, then each line Text(6)
/// A count beyond the body fails the read.
struct GuildLookupResult {
    static constexpr ServerType kType = ServerType::GuildLookupResult;
    static constexpr int kLineCountBits = 16;
    static constexpr int kLineBits = 6;
    static constexpr size_t kMaxLines = (size_t{1} << kLineCountBits) - 1;
    GuildLookupOutcome Result = GuildLookupOutcome::Found;
    std::vector<std::string> Lines;  ///< Found only; at most kMaxLines are written

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const GuildLookupResult&) const = default;
};

/// Message 66's results of AssignRank; 0 is done for every action, and SetDescription,
/// RenameRanks and Disband fail with any other code.
enum class AssignRankOutcome : uint8_t {
    Done = 0,
    MemberOutranks = 1,
    RankTooHigh = 2,
    Refused = 3,
    NotAMember = 4
};
/// Message 66's results of RemoveMember.
enum class RemoveMemberOutcome : uint8_t {
    Done = 0,
    MemberOutranks = 1,
    Refused = 2,
    NotAMember = 3
};

/// Server message 66, guild management result: the action answered, 4 bits
/// (GuildManagementAction); result 4 bits.
struct GuildManagementResult {
    static constexpr ServerType kType = ServerType::GuildManagementResult;
    GuildManagementAction Action = GuildManagementAction::SetDescription;
    uint8_t Result = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const GuildManagementResult&) const = default;
};

/// Message 67's results.
enum class GuildJoinOutcome : uint8_t {
    Joined = 0,
    Declined = 1,
    NoSuchGuild = 2,
    NotARecruiter = 3,
    RecruiterAbsent = 4,
    GuildTooPoor = 5
};

/// Server message 67, guild join result: result 4 bits (GuildJoinOutcome).
using GuildJoinResult = CodeMessage<ServerType::GuildJoinResult, kGuildResultBits>;

/// Server message 68, someone asks the recruiter to join his guild: the applicant's Name.
struct GuildJoinRequest {
    static constexpr ServerType kType = ServerType::GuildJoinRequest;
    std::string Applicant;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const GuildJoinRequest&) const = default;
};

/// Message 120's results; codes beyond these show nothing.
enum class GuildRegistrationOutcome : uint8_t {
    Registered = 0,
    PartyTooSmall = 1,
    MembersInGuilds = 2,
    InvalidTagOrName = 3,
    NameTaken = 4,
    TagTaken = 5,
    NotEnoughGold = 6,
    MembersAbsent = 7
};

/// Server message 120, guild registration result: result 4 bits (GuildRegistrationOutcome).
using GuildRegistrationResult = CodeMessage<ServerType::GuildRegistrationResult, kGuildResultBits>;

}  // namespace Server
}  // namespace Protocol

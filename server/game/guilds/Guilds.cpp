// Guilds. Every answer the client shows a text for is sent whatever the state (a stale window
// meets its refusal); a request no client sends in any state (a deposit without a guild, an
// answer to no join request) is logged and dropped.

#include "server/game/guilds/Guilds.h"

#include "protocol/interface_messages.h"
#include "protocol/inventory_messages.h"
#include "protocol/shop_messages.h"
#include "rules/Guilds.h"
#include "server/core/Characters.h"
#include "server/game/Ignoring.h"
#include "server/game/World.h"
#include "server/game/WorldRow.h"
#include "server/game/parties/Parties.h"

#include <strings.h>
#include <algorithm>
#include <cctype>

namespace TarnelServer {

namespace C = Protocol::Client;
namespace S = Protocol::Server;
using Protocol::GuildManagementAction;

namespace {

// The client waits for each answer before it asks again; this leaves room for a quick player
// and stops a flood.
constexpr TRate kGuildRate{3, 1000};
// The item number used as gold by every fee, deposit and recruiter check here; each transfer takes
// it from the inventory entry FindEntry returns for it.
constexpr uint16_t kGold = 0;
// Start claims this role, and OpenedMaster checks for it, so only creatures whose spawn has this
// role serve as guild masters.
constexpr const char* kRole = "guildmaster";
// Shown as the window's name when the master's spawn has an empty name.
constexpr const char* kDefaultMasterName = "Guild Master";
// LeaveGuild sends this instead of leaving when an owner still has other members.
constexpr const char* kOwnerLeavingWarning =
    "[Warning] Pass the guild on or remove its members before you leave it";

// Copied into each new guild's rank names at registration, one name per rank index.
const char* const kDefaultRanks[kGuildRanks] = {"Owner",    "Leader", "Officer", "Captain",
                                                "Sergeant", "Elder",  "Herald",  "Recruiter",
                                                "Veteran",  "Member", "Novice",  "Recruit"};

// Case-insensitive ASCII comparison through POSIX strcasecmp, so a typed 'bob' finds the member
// 'Bob' when looking up recruiters and management targets.
bool SameName(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The shared rule for guild and rank names: length within [least, most], a letter first, no
// trailing space, and only letters, digits, space, apostrophe and hyphen. For example, with rank
// limits (2-20), 'Ab-c' passes and 'Ab ' fails on its trailing space.
bool NameCharacters(const std::string& text, size_t least, size_t most) {
    if (text.size() < least || text.size() > most) return false;
    // Both callers pass least of at least 2, so the text is non-empty whenever front() and back()
    // run. The cast to unsigned char keeps negative chars out of isalpha.
    if (!std::isalpha(static_cast<unsigned char>(text.front()))) return false;
    if (text.back() == ' ') return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return std::isalnum(u) || c == ' ' || c == '\'' || c == '-';
    });
}

// Zero-pads one-digit numbers for the member list; rank index 0 is passed as 1 and shows as '01'.
std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Turns an outcome into the byte GuildManagementResult carries. Success is 0. A failed AssignRank
// or RemoveMember gets that action's Refused code, and any other failed action gets 1.
uint8_t ResultOf(GuildManagementAction action, bool done) {
    if (done) return 0;
    switch (action) {
        case GuildManagementAction::AssignRank: return S::Code(S::AssignRankOutcome::Refused);
        case GuildManagementAction::RemoveMember: return S::Code(S::RemoveMemberOutcome::Refused);
        default: return 1;
    }
}

}  // namespace

// The rules answer nullopt for a rank that manages nobody, and -1 then fails every 'lowest < 0'
// check in ManageResult.
int TGuilds::LowestManagedRank(uint8_t rank) { return Rules::LowestManagedRank(rank).value_or(-1); }

// Only the Valid outcome of the rules' tag check counts; every other result is invalid.
bool TGuilds::ValidTag(const std::string& tag) {
    return Rules::CheckGuildTag(tag) == Rules::TTagCheck::Valid;
}

bool TGuilds::ValidGuildName(const std::string& name) { return NameCharacters(name, 5, 25); }

bool TGuilds::ValidRankName(const std::string& name) { return NameCharacters(name, 2, 20); }

// Accepts printable ASCII only (32 to 126), so control bytes and bytes of 127 and above are
// refused.
bool TGuilds::ValidDescription(const std::string& text) {
    if (text.size() < 3 || text.size() > 250) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 32 && u < 127;
    });
}

// Greedy word wrap. Words are taken between runs of spaces and added to the current line while it
// stays within width. A word longer than width is cut into width-sized pieces, and its tail
// continues as an ordinary word. For example, width 5 and 'ab abcdefg' gives 'ab', 'abcde', 'fg'.
std::vector<std::string> TGuilds::WrapLines(const std::string& text, size_t width) {
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') ++at;
        if (at >= text.size()) break;
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        at = end;
        // The line in progress is flushed first, so the cut pieces follow it in order.
        while (word.size() > width) {
            if (!line.empty()) lines.push_back(std::move(line));
            line.clear();
            lines.push_back(word.substr(0, width));
            word.erase(0, width);
        }
        if (line.empty())
            line = word;
        else if (line.size() + 1 + word.size() <= width)
            line += " " + word;
        else {
            // The word does not fit together with its joining space, so the current line is closed
            // and the word starts the next one.
            lines.push_back(std::move(line));
            line = word;
        }
    }
    // Keeps the last partial line; an empty or all-space text gives no lines.
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

// Each of the five guild requests gets a row with the same kGuildRate and forwards to its handler.
// The deposit row passes only the amount, and the join answer passes its accept flag and the
// applicant's name.
void TGuilds::AddRows(TSessionTable& table, TWorldSessions& world) {
    using W = TWorld;
    using P = TPlayer;
    using Se = TSession;
    table.Add({
        WorldRow<C::GuildLookup>(
            world, kGuildRate,
            [this](W& w, Se&, P& p, const C::GuildLookup& m) { Lookup(w, p, m); }),
        WorldRow<C::GuildMembership>(
            world, kGuildRate,
            [this](W& w, Se&, P& p, const C::GuildMembership& m) { Membership(w, p, m); }),
        WorldRow<C::GuildManagement>(
            world, kGuildRate,
            [this](W& w, Se&, P& p, const C::GuildManagement& m) { Manage(w, p, m); }),
        WorldRow<C::GuildDeposit>(
            world, kGuildRate,
            [this](W& w, Se&, P& p, const C::GuildDeposit& m) { Deposit(w, p, m.Amount); }),
        WorldRow<C::GuildJoinAnswer>(world, kGuildRate,
                                     [this](W& w, Se&, P& p, const C::GuildJoinAnswer& m) {
                                         AnswerJoin(w, p, m.Accept, m.Applicant);
                                     }),
    });
}

// Claims the guild master role with Talk as its handler.
void TGuilds::Start(TWorld& world) {
    world.Roles().Claim(kRole, [this](TWorld& w, TPlayer& p, TCreature& c) { Talk(w, p, c); });
}

// Logs through the Ignored budget rather than straight to the log, so repeated dropped requests
// are limited.
void TGuilds::LogIgnored(TWorld& world, const TPlayer& player, const std::string& what) {
    Ignored.Log(world.Now(), "ignored " + what + " from '" + player.Character.Name + "'");
}

// A player out of reach gets no answer. Otherwise the master's instance id is stored in Opened,
// which OpenedMaster reads later during registration.
void TGuilds::Talk(TWorld&, TPlayer& player, TCreature& creature) {
    if (Distance(player, creature) > kReach) return;
    Opened[player] = creature.InstanceId;
    S::NPCWindowOpens window;
    window.Kind = S::NPCWindowKind::GuildMaster;
    window.NPCReference = creature.InstanceId;
    window.Name = creature.Spawn->Name.empty() ? kDefaultMasterName : creature.Spawn->Name;
    Send(player, window);
}

// Opened holds instance ids counted from 1 into the player's current map, with 0 meaning none; id
// 3 reads Creatures[2]. A master who left the map, lost the role or stands beyond reach gives
// nullptr.
const TCreature* TGuilds::OpenedMaster(TWorld& world, const TPlayer& player, int reach) {
    TMapWorld& map = world.MapOf(player);
    const uint32_t npc = Opened.Of(player, 0u);
    const TCreature* master =
        npc >= 1 && npc <= map.Creatures.size() ? map.Creatures[npc - 1].get() : nullptr;
    if (!master || !master->OnMap || !master->Spawn || master->Spawn->Role != kRole ||
        Distance(player, *master) > reach)
        return nullptr;
    return master;
}

// Scans everyone in the world and keeps those with the same guild id, the player included. A
// player without a guild gets an empty list, and members who are not in the world are never
// listed.
std::vector<TPlayer*> TGuilds::GuildMembers(TWorld& world, const TPlayer& player) {
    std::vector<TPlayer*> members;
    if (!player.Character.Guild) return members;
    const int64_t guild = player.Character.Guild->Guild;
    for (TPlayer* other : world.Everyone())
        if (other->Character.Guild && other->Character.Guild->Guild == guild)
            members.push_back(other);
    return members;
}

// Compares the store's membership with the copy cached on the character record, and sends nothing
// when they are equal. No membership sends Left, and a new or different guild sends Joined with
// full details. Any other difference within the same guild sends RankChanged with the rank and its
// name.
void TGuilds::Refresh(TWorld& world, int64_t character) {
    TPlayer* player = world.FindCharacter(character);
    IGuildStore* store = world.Store().Guilds();
    if (!player || !store) return;
    const std::optional<GuildMembership> now = store->MembershipOf(character);
    std::optional<GuildMembership>& before = player->Character.Guild;
    if (now == before) return;
    S::GuildStateChanged told;
    if (!now) {
        told.Change = S::GuildStateChange::Left;
    } else if (!before || before->Guild != now->Guild) {
        told = {S::GuildStateChange::Joined, now->GuildName, now->Tag, now->Rank, now->RankName};
    } else {
        told.Change = S::GuildStateChange::RankChanged;
        told.Rank = now->Rank;
        told.RankName = now->RankName;
    }
    // Both tags are read before `before` is overwritten. Gaining, losing or changing a tag is
    // re-shown after the state message.
    const std::string oldTag = before ? before->Tag : "", newTag = now ? now->Tag : "";
    before = now;
    Send(*player, told);
    if (oldTag != newTag) world.ShowNewLook(*player);
}

// An invalid tag or a missing store answers NoSuchGuild without searching the store.
void TGuilds::Lookup(TWorld& world, TPlayer& player, const C::GuildLookup& request) {
    IGuildStore* store = world.Store().Guilds();
    const auto guild =
        store && ValidTag(request.Tag) ? store->FindGuild(request.Tag) : std::nullopt;
    S::GuildLookupResult result;
    if (!guild) {
        result.Result = S::GuildLookupOutcome::NoSuchGuild;
        return Send(player, result);
    }
    const std::vector<GuildMemberRecord> members = store->Members(guild->Id);
    // Member mode lists each member as a padded rank number, the rank name and the member's name,
    // and only for members of that same guild. Any other mode shows the summary.
    if (request.Mode == C::GuildLookup::kMembers) {
        const bool member = player.Character.Guild && player.Character.Guild->Guild == guild->Id;
        if (!member) {
            result.Result = S::GuildLookupOutcome::NotPermitted;
            return Send(player, result);
        }
        for (const GuildMemberRecord& m : members)
            result.Lines.push_back(TwoDigits(m.Rank + 1) + " " + guild->Ranks[m.Rank] + ": " +
                                   m.Name);
    } else {
        // The first member record is named as owner only if it holds the owner rank; otherwise the
        // Owner line has no name.
        const std::string owner =
            !members.empty() && members.front().Rank == kGuildOwnerRank ? members.front().Name : "";
        result.Lines = {"Guild: " + guild->Name, "Tag: " + guild->Tag, "Owner: " + owner,
                        "Members: " + std::to_string(members.size()), "Description:"};
        for (std::string& line : WrapLines(guild->Description, kLookupLineLength))
            result.Lines.push_back(std::move(line));
    }
    // Cuts every line to kLookupLineLength, so long guild names, rank names or member names cannot
    // overrun the message.
    for (std::string& line : result.Lines)
        if (line.size() > kLookupLineLength) line.resize(kLookupLineLength);
    Send(player, result);
}

// Without a guild store, every membership request is logged and ignored here. That is why Join,
// LeaveGuild and Register may dereference the store unchecked.
void TGuilds::Membership(TWorld& world, TPlayer& player, const C::GuildMembership& request) {
    if (!player.Serving()) return world.DropRequest(player);
    if (!world.Store().Guilds()) return LogIgnored(world, player, "a guild request (no storage)");
    switch (request.Action) {
        case Protocol::GuildMembershipAction::Join:
            return Join(world, player, request.Tag, request.Recruiter);
        case Protocol::GuildMembershipAction::Leave: return LeaveGuild(world, player);
        case Protocol::GuildMembershipAction::Register: return Register(world, player, request);
    }
}

// Checks run in a fixed order of refusals: party size, existing memberships, the form rules, the
// name then the tag being taken, gold, and finally whether every member is near the opened master.
void TGuilds::Register(TWorld& world, TPlayer& player, const C::GuildMembership& m) {
    using O = S::GuildRegistrationOutcome;
    IGuildStore& store = *world.Store().Guilds();
    auto answer = [&](O outcome) { Send(player, S::GuildRegistrationResult{S::Code(outcome)}); };
    // Without the party feature the party is empty, and registration is refused as too small.
    IPartyMembers* parties = world.Feature<IPartyMembers>();
    const std::vector<TPlayer*> party =
        parties ? parties->PartyMembers(world, player) : std::vector<TPlayer*>{};
    if (party.size() < kRegisterPartySize) return answer(O::PartyTooSmall);
    for (TPlayer* member : party)
        if (store.MembershipOf(member->Character.Id)) return answer(O::MembersInGuilds);
    if (!ValidTag(m.Tag) || !ValidGuildName(m.GuildName) || !ValidDescription(m.Description))
        return answer(O::InvalidTagOrName);
    if (store.NameTaken(m.GuildName)) return answer(O::NameTaken);
    if (store.FindGuild(m.Tag)) return answer(O::TagTaken);
    CharacterRecord& c = player.Character;
    const InventoryEntry* gold = FindEntry(c, kGold);
    if (!gold || gold->Amount < kRegistrationFee) return answer(O::NotEnoughGold);
    // A missing master fails inside the loop as MembersAbsent; the size check has already made the
    // party non-empty.
    const TCreature* master = OpenedMaster(world, player, kRegisterReach);
    for (TPlayer* member : party)
        if (!master || member->Character.Map != player.Character.Map ||
            Distance(*member, *master) > kRegisterReach)
            return answer(O::MembersAbsent);

    GuildRecord guild;
    guild.Tag = m.Tag;
    guild.Name = m.GuildName;
    guild.Description = m.Description;
    std::copy(std::begin(kDefaultRanks), std::end(kDefaultRanks), guild.Ranks.begin());
    // The registrant owns it; the rest of the party in its order joins at the lowest rank.
    std::vector<int64_t> members = {c.Id};
    for (TPlayer* member : party)
        if (member != &player) members.push_back(member->Character.Id);
    // The fee leaves the inventory slot for Outside in the same store call that creates the guild.
    const ItemTransfer fee[] = {{kGold, kRegistrationFee,
                                 ItemPlace::Inventory(c.Id, gold->Position), ItemPlace::Outside(),
                                 "guild registration"}};
    // The inventory in memory is reduced, and the client told, only after the store commits, so a
    // refused registration changes neither.
    if (!store.Register(guild, members, fee)) {
        // Another registration took the tag or the name since the checks above.
        if (store.FindGuild(m.Tag)) return answer(O::TagTaken);
        if (store.NameTaken(m.GuildName)) return answer(O::NameTaken);
        return LogIgnored(world, player, "a guild registration the store refused");
    }
    TakeFromInventory(c, kGold, kRegistrationFee);
    Send(player, S::ItemTaken{kGold, kRegistrationFee});
    answer(O::Registered);
    // Refreshes every new member in the world, which sends each of them Joined and re-shows his
    // tag.
    for (int64_t member : members) Refresh(world, member);
}

void TGuilds::Join(TWorld& world, TPlayer& player, const std::string& tag,
                   const std::string& name) {
    using O = S::GuildJoinOutcome;
    IGuildStore& store = *world.Store().Guilds();
    auto answer = [&](O outcome) { Send(player, S::GuildJoinResult{S::Code(outcome)}); };
    // An applicant already in a guild is answered Declined.
    if (store.MembershipOf(player.Character.Id)) return answer(O::Declined);
    const auto guild = ValidTag(tag) ? store.FindGuild(tag) : std::nullopt;
    if (!guild) return answer(O::NoSuchGuild);
    const std::vector<GuildMemberRecord> members = store.Members(guild->Id);
    // Any member at kRecruiterRank or a smaller index may recruit. One at exactly kRecruiterRank
    // must carry the fee in gold himself, while smaller indexes draw on the guild bank.
    auto recruiter = std::find_if(members.begin(), members.end(), [&](const auto& member) {
        return SameName(member.Name, name) && member.Rank <= kRecruiterRank;
    });
    if (recruiter == members.end()) return answer(O::NotARecruiter);
    // A recruiter who ignores the applicant is as absent to him as one away from the world.
    TPlayer* present = world.FindCharacter(recruiter->Character);
    if (!present || Ignores(world, *present, player)) return answer(O::RecruiterAbsent);
    const uint32_t funds =
        recruiter->Rank == kRecruiterRank
            ? (FindEntry(present->Character, kGold) ? FindEntry(present->Character, kGold)->Amount
                                                    : 0)
            : guild->Bank;
    if (funds < kRecruitFee) return answer(O::GuildTooPoor);
    // The applicant gets no answer yet. A new request from the same applicant replaces the older
    // one, so only the latest recruiter may answer.
    Pending[player.Character.Id] = {guild->Id, recruiter->Character,
                                    world.Now() + kJoinRequestLifeMs};
    Send(*present, S::GuildJoinRequest{player.Character.Name});
}

void TGuilds::AnswerJoin(TWorld& world, TPlayer& recruiter, bool accept,
                         const std::string& applicantName) {
    // The applicant must still be in the world, and his pending entry must name this recruiter;
    // otherwise the answer is logged and dropped.
    TPlayer* applicant = world.FindPlayer(applicantName);
    auto it = applicant ? Pending.find(applicant->Character.Id) : Pending.end();
    if (it == Pending.end() || it->second.Recruiter != recruiter.Character.Id)
        return LogIgnored(world, recruiter, "a guild join answer without a request");
    const JoinRequest request = it->second;
    // The entry is erased before any other check, so each request is answered at most once,
    // whatever the outcome.
    Pending.erase(it);
    auto refused = [&] {
        Send(*applicant, S::GuildJoinResult{S::Code(S::GuildJoinOutcome::Declined)});
    };
    IGuildStore* store = world.Store().Guilds();
    if (!accept || !store) return refused();
    // Whatever changed since the request was made refuses it now.
    const auto rank = store->MembershipOf(recruiter.Character.Id);
    const auto guild = store->Guild(request.Guild);
    if (!rank || rank->Guild != request.Guild || rank->Rank > kRecruiterRank || !guild ||
        store->MembershipOf(applicant->Character.Id))
        return refused();
    CharacterRecord& c = recruiter.Character;
    const bool paysHimself = rank->Rank == kRecruiterRank;
    const InventoryEntry* gold = FindEntry(c, kGold);
    // The fee rule follows the current rank, so a recruiter promoted while the request waited now
    // charges the bank instead.
    if (paysHimself ? !gold || gold->Amount < kRecruitFee : guild->Bank < kRecruitFee)
        return Send(*applicant, S::GuildJoinResult{S::Code(S::GuildJoinOutcome::GuildTooPoor)});
    const ItemTransfer fee[] = {{kGold, kRecruitFee,
                                 paysHimself ? ItemPlace::Inventory(c.Id, gold->Position)
                                             : ItemPlace::GuildBank(request.Guild),
                                 ItemPlace::Outside(), "guild recruit fee"}};
    // The fee moves in the same store call that adds the member at the lowest rank, and the
    // recruiter's gold in memory is taken only after that call succeeds.
    if (!store->AddMember(request.Guild, applicant->Character.Id, kGuildLowestRank, fee))
        return refused();
    if (paysHimself) {
        TakeFromInventory(c, kGold, kRecruitFee);
        Send(recruiter, S::ItemTaken{kGold, kRecruitFee});
    }
    Send(*applicant, S::GuildJoinResult{S::Code(S::GuildJoinOutcome::Joined)});
    Refresh(world, applicant->Character.Id);
}

// Without a membership, Refresh sends Left to a client that believed it was in a guild.
void TGuilds::LeaveGuild(TWorld& world, TPlayer& player) {
    IGuildStore& store = *world.Store().Guilds();
    const auto membership = store.MembershipOf(player.Character.Id);
    if (!membership) {
        // The client believed otherwise: put its state right.
        Refresh(world, player.Character.Id);
        return LogIgnored(world, player, "leaving a guild without one");
    }
    // An owner may leave only as the last member, which ends the guild; while others remain he is
    // warned and stays. A failing store call returns without Refresh.
    if (membership->Rank == kGuildOwnerRank) {
        if (store.Members(membership->Guild).size() > 1) {
            S::ServerNotice warning;
            warning.Mode = S::ServerNotice::kInformation;
            warning.Text = kOwnerLeavingWarning;
            return Send(player, warning);
        }
        if (!store.EndGuild(membership->Guild, "guild ended by its owner")) return;
    } else if (!store.RemoveMember(membership->Guild, player.Character.Id)) {
        return;
    }
    Refresh(world, player.Character.Id);
}

// Every management request gets one result that carries its action, whether it succeeded or was
// refused.
void TGuilds::Manage(TWorld& world, TPlayer& player, const C::GuildManagement& request) {
    if (!player.Serving()) return world.DropRequest(player);
    Send(player, S::GuildManagementResult{request.Action, ManageResult(world, player, request)});
}

// Smaller rank indexes are higher. Setting the description needs rank 0 or 1, renaming needs rank
// 2 or better, removing a member needs rank 3 or better, and disbanding needs the owner rank.
uint8_t TGuilds::ManageResult(TWorld& world, TPlayer& player, const C::GuildManagement& m) {
    IGuildStore* store = world.Store().Guilds();
    const auto own = store ? store->MembershipOf(player.Character.Id) : std::nullopt;
    if (!own) return ResultOf(m.Action, false);
    const int64_t guild = own->Guild;
    const int lowest = LowestManagedRank(own->Rank);
    switch (m.Action) {
        case GuildManagementAction::SetDescription:
            if (own->Rank > 1 || !ValidDescription(m.Description)) return 1;
            return ResultOf(m.Action, store->SetDescription(guild, m.Description));

        case GuildManagementAction::RenameRanks: {
            // One name per rank from the lowest the renamer manages down to the last.
            if (own->Rank > 2 || lowest < 0 || m.RankNames.size() != kGuildRanks - lowest) return 1;
            std::vector<std::pair<uint8_t, std::string>> names;
            for (size_t i = 0; i < m.RankNames.size(); ++i) {
                // One bad name refuses the whole request before the store is touched.
                if (!ValidRankName(m.RankNames[i])) return 1;
                names.emplace_back(static_cast<uint8_t>(lowest + i), m.RankNames[i]);
            }
            if (!store->RenameRanks(guild, names)) return 1;
            // Every member in the world is refreshed, because a renamed rank may be his own.
            for (const GuildMemberRecord& member : store->Members(guild))
                Refresh(world, member.Character);
            return 0;
        }

        case GuildManagementAction::AssignRank: {
            using O = S::AssignRankOutcome;
            const auto members = store->Members(guild);
            auto target = std::find_if(members.begin(), members.end(),
                                       [&](const auto& r) { return SameName(r.Name, m.Member); });
            if (target == members.end()) return S::Code(O::NotAMember);
            // Changing one's own rank is refused outright.
            if (target->Character == player.Character.Id) return S::Code(O::Refused);
            // The target must sit at or below the lowest rank the assigner manages.
            if (lowest < 0 || target->Rank < lowest) return S::Code(O::MemberOutranks);
            // Numbers 1-12 only: a larger number typed into the form wraps in the 4-bit field.
            if (m.Rank >= kGuildRanks || m.Rank < lowest) return S::Code(O::RankTooHigh);
            std::vector<std::pair<int64_t, uint8_t>> ranks = {{target->Character, m.Rank}};
            // The owner who hands on rank 0 steps down to the next rank.
            if (m.Rank == kGuildOwnerRank) ranks.emplace_back(player.Character.Id, 1);
            if (!store->SetRanks(guild, ranks)) return S::Code(O::Refused);
            for (const auto& [character, rank] : ranks) Refresh(world, character);
            return S::Code(O::Done);
        }

        case GuildManagementAction::RemoveMember: {
            using O = S::RemoveMemberOutcome;
            const auto members = store->Members(guild);
            auto target = std::find_if(members.begin(), members.end(),
                                       [&](const auto& r) { return SameName(r.Name, m.Member); });
            if (target == members.end()) return S::Code(O::NotAMember);
            if (target->Character == player.Character.Id) return S::Code(O::Refused);
            if (own->Rank > 3 || lowest < 0 || target->Rank < lowest)
                return S::Code(O::MemberOutranks);
            if (!store->RemoveMember(guild, target->Character)) return S::Code(O::Refused);
            // Any pending join request keyed by the removed character is discarded as well.
            Pending.erase(target->Character);
            Refresh(world, target->Character);
            return S::Code(O::Done);
        }

        case GuildManagementAction::Disband: {
            if (own->Rank != kGuildOwnerRank) return 1;
            // Members are read before the guild ends, so each of them can be refreshed afterwards.
            const auto members = store->Members(guild);
            if (!store->EndGuild(guild, "guild disbanded")) return 1;
            for (const GuildMemberRecord& member : members) Refresh(world, member.Character);
            return 0;
        }
    }
    // An action outside the handled cases is refused with 1.
    return 1;
}

// Without a guild, or with an amount of zero or more than the gold carried, the deposit is logged
// with no answer. A store failure returns silently, and the gold in memory is reduced only after
// the commit.
void TGuilds::Deposit(TWorld& world, TPlayer& player, uint32_t amount) {
    if (!player.Serving()) return world.DropRequest(player);
    IGuildStore* store = world.Store().Guilds();
    const auto own = store ? store->MembershipOf(player.Character.Id) : std::nullopt;
    CharacterRecord& c = player.Character;
    const InventoryEntry* gold = FindEntry(c, kGold);
    if (!own || amount == 0 || !gold || gold->Amount < amount)
        return LogIgnored(world, player, "a guild deposit of " + std::to_string(amount));
    const ItemTransfer deposit[] = {{kGold, amount, ItemPlace::Inventory(c.Id, gold->Position),
                                     ItemPlace::GuildBank(own->Guild), "guild deposit"}};
    if (!world.Store().CommitItems(deposit)) return;
    TakeFromInventory(c, kGold, amount);
    Send(player, S::ItemTaken{kGold, amount});
}

// Requests whose Expires is at or before now are erased, and the applicant, if still in the world,
// is told Declined; the recruiter is told nothing.
void TGuilds::Tick(TWorld& world) {
    const int64_t now = world.Now();
    for (auto it = Pending.begin(); it != Pending.end();) {
        if (it->second.Expires > now) {
            ++it;
            continue;
        }
        if (TPlayer* applicant = world.FindCharacter(it->first))
            Send(*applicant, S::GuildJoinResult{S::Code(S::GuildJoinOutcome::Declined)});
        it = Pending.erase(it);
    }
}

void TGuilds::CharacterDeleted(TWorld& world, const CharacterDeletion& deletion) {
    // Only the successor named in the deletion is refreshed here.
    if (deletion.GuildSuccessor) Refresh(world, *deletion.GuildSuccessor);
}

// Forgets the opened master and the player's own request. Then it declines every request waiting
// on him as recruiter, so none stays pending until it expires.
void TGuilds::Leave(TWorld& world, TPlayer& player) {
    Opened.Erase(player);
    const int64_t id = player.Character.Id;
    Pending.erase(id);
    // Those waiting for him hear no more.
    for (auto it = Pending.begin(); it != Pending.end();) {
        if (it->second.Recruiter != id) {
            ++it;
            continue;
        }
        if (TPlayer* applicant = world.FindCharacter(it->first))
            Send(*applicant, S::GuildJoinResult{S::Code(S::GuildJoinOutcome::Declined)});
        it = Pending.erase(it);
    }
}

}  // namespace TarnelServer

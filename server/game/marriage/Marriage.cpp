/*
 * Runs the priest and wedding services. Start claims the two creature roles, so that talking to
 * such a creature opens a window and records which creature the player opened. AddRows routes the
 * client's decision and wedding messages to Decide and Wed. Both handlers first use OpenedBy to
 * check that the recorded creature still has its role and stands within kReach, then check the
 * request against the marriage store. They change the player's gold and partner name only after
 * the store call succeeds. Partners mirrors the marriages of players in the world: Enter fills it,
 * Leave drops it, and weddings, divorces and character deletions keep it and the partner names in
 * step.
 */
#include "server/game/marriage/Marriage.h"

#include "protocol/interface_messages.h"
#include "protocol/inventory_messages.h"
#include "protocol/shop_messages.h"
#include "rules/Names.h"
#include "server/core/Characters.h"
#include "server/core/Log.h"
#include "server/game/World.h"
#include "server/game/WorldRow.h"

namespace TarnelServer {

namespace S = Protocol::Server;
namespace C = Protocol::Client;

namespace {

constexpr TRate kDecisionRate{2, 1000};
constexpr TRate kWeddingRate{2, 1000};
// Item id of gold: both fees are taken from the inventory entry of this item.
constexpr uint16_t kGold = 0;
// Spawn roles the talk handlers are claimed for; OpenedBy compares a creature's Spawn->Role with
// the same strings.
constexpr const char* kPriestRole = "priest";
constexpr const char* kWeddingRole = "wedding";
constexpr const char* kDefaultPriestName = "Priest";

void LogIgnored(TPlayer& player, const std::string& what) {
    LogLine("ignored " + what + " from '" + player.Character.Name + "'");
}

// Sends free text as an information notice. Wed uses it for its refusals, while Decide answers
// with an outcome code instead.
void Inform(TPlayer& player, const std::string& text) {
    S::ServerNotice notice;
    notice.Mode = S::ServerNotice::kInformation;
    notice.Text = "[Information] " + text;
    Send(player, notice);
}

// Answers a priest request with an outcome cast to a byte; Approve and Divorce each pass values of
// their own enum.
void Answer(TPlayer& player, Protocol::PriestService service, uint8_t result) {
    S::PriestServiceResult m;
    m.Service = service;
    m.Result = result;
    Send(player, m);
}

void TellMarried(TPlayer& player, const std::string& partner) {
    S::MarriedOrDivorced m;
    m.Partner = partner;
    Send(player, m);
}

// The same message as a wedding, with the divorce flag set instead of a partner name.
void TellDivorced(TPlayer& player) {
    S::MarriedOrDivorced m;
    m.Divorced = true;
    Send(player, m);
}

}  // namespace

void TMarriage::AddRows(TSessionTable& table, TWorldSessions& world) {
    table.Add(
        {WorldRow<C::MarriageDecision>(world, kDecisionRate,
                                       [this](TWorld& w, TSession&, TPlayer& p,
                                              const C::MarriageDecision& m) { Decide(w, p, m); }),
         WorldRow<C::StartWedding>(world, kWeddingRate,
                                   [this](TWorld& w, TSession&, TPlayer& p,
                                          const C::StartWedding& m) { Wed(w, p, m); })});
}

void TMarriage::Start(TWorld& world) {
    world.Roles().Claim(kPriestRole,
                        [this](TWorld& w, TPlayer& p, TCreature& c) { TalkToPriest(w, p, c); });
    world.Roles().Claim(kWeddingRole,
                        [this](TWorld& w, TPlayer& p, TCreature& c) { TalkToWedding(w, p, c); });
}

// Without a store nothing is loaded, and a database error is only logged, so the player goes on
// without a Partners entry.
void TMarriage::Enter(TWorld& world, TPlayer& player) {
    IMarriageStore* store = world.Store().Marriages();
    if (!store) return;
    try {
        if (auto marriage = store->MarriageOf(player.Character.Id)) {
            Partners[player.Character.Id] = marriage->Partner;
            player.Character.Partner = marriage->PartnerName;
        }
    } catch (const TDatabaseError& e) {
        LogLine("error: marriage of '" + player.Character.Name + "': " + e.what());
    }
}

// Forgets the windows he opened, so a later request needs a fresh talk, and drops his own Partners
// entry; his partner's entry stays.
void TMarriage::Leave(TWorld&, TPlayer& player) {
    OpenedPriest.Erase(player);
    OpenedWedding.Erase(player);
    Partners.erase(player.Character.Id);
}

void TMarriage::CharacterDeleted(TWorld& world, const CharacterDeletion& deletion) {
    // His rows went with him: a partner in the world is no longer married.
    for (auto it = Partners.begin(); it != Partners.end();) {
        if (it->second != deletion.Character) {
            ++it;
            continue;
        }
        // Only a partner who is in the world is cleared and told. The entry is erased either way,
        // and erase returns the next iterator, which the loop goes on from.
        if (TPlayer* partner = world.FindCharacter(it->first)) {
            partner->Character.Partner.clear();
            TellDivorced(*partner);
        }
        it = Partners.erase(it);
    }
}

int64_t TMarriage::WallSeconds(const TWorld& world) {
    // Shifts the world clock by the configured offset in milliseconds and truncates to whole
    // seconds. For example, Now 10 500 with an offset of 2 000 gives 12.
    return (world.Now() + world.Settings().WallOffsetMs) / 1000;
}

const TCreature* TMarriage::OpenedBy(TWorld& world, TPlayer& player, TPlayerTable<uint32_t>& opened,
                                     const char* role) {
    TMapWorld& map = world.MapOf(player);
    const uint32_t npc = opened.Of(player, 0u);
    // Instance ids are one-based indices into the map's creatures, so id 3 is Creatures[2]. A
    // value of 0, the default for a player who opened nothing, and ids past the end both give
    // null.
    const TCreature* creature =
        npc >= 1 && npc <= map.Creatures.size() ? map.Creatures[npc - 1].get() : nullptr;
    // Checked again at request time, because since the window opened the creature may have left
    // the map or the player may have walked away.
    if (!creature || !creature->OnMap || !creature->Spawn || creature->Spawn->Role != role ||
        Distance(player, *creature) > kReach)
        return nullptr;
    return creature;
}

void TMarriage::TalkToPriest(TWorld&, TPlayer& player, TCreature& creature) {
    // Reach is checked before anything is recorded. Talking to another creature of the role
    // overwrites the recorded id.
    if (Distance(player, creature) > kReach) return;
    OpenedPriest[player] = creature.InstanceId;
    S::NPCWindowOpens window;
    window.Kind = S::NPCWindowKind::Priest;
    window.NPCReference = creature.InstanceId;
    window.Name = creature.Spawn->Name.empty() ? kDefaultPriestName : creature.Spawn->Name;
    Send(player, window);
}

void TMarriage::TalkToWedding(TWorld&, TPlayer& player, TCreature& creature) {
    if (Distance(player, creature) > kReach) return;
    OpenedWedding[player] = creature.InstanceId;
    S::NPCWindowOpens window;
    window.Kind = S::NPCWindowKind::Wedding;
    window.NPCReference = creature.InstanceId;
    Send(player, window);
}

void TMarriage::Decide(TWorld& world, TPlayer& player, const C::MarriageDecision& decision) {
    // A player who is not being served has his request dropped. The refusals that follow are only
    // logged and get no answer. Any service other than Marriage is handled as a divorce.
    if (!player.Serving()) return world.DropRequest(player);
    IMarriageStore* store = world.Store().Marriages();
    if (!store) return LogIgnored(player, "marriage request: no marriages kept");
    if (!OpenedBy(world, player, OpenedPriest, kPriestRole))
        return LogIgnored(player, "marriage request: no priest within reach");
    try {
        if (decision.Service == Protocol::PriestService::Marriage)
            Approve(world, player, *store, decision.Partner);
        else
            Divorce(world, player, *store, decision.Partner);
    } catch (const TDatabaseError& e) {
        LogLine("error: marriage request of '" + player.Character.Name + "': " + e.what());
    }
}

void TMarriage::Approve(TWorld& world, TPlayer& player, IMarriageStore& store,
                        const std::string& name) {
    using O = S::MarriageOutcome;
    auto answer = [&](O outcome) {
        Answer(player, Protocol::PriestService::Marriage, static_cast<uint8_t>(outcome));
    };
    CharacterRecord& c = player.Character;
    // An invalid name never reaches the store and gets the same answer as an unknown character.
    const std::optional<MarriageCandidate> partner =
        Rules::IsValidMarriageName(name) ? store.FindCandidate(name) : std::nullopt;
    if (!partner) return answer(O::NoSuchCharacter);
    // Refuses himself, any character of his own account, and anyone already married. These are
    // checked before his own level and marriage, so this order decides which outcome a player sees
    // when several apply.
    if (partner->Id == c.Id || partner->AccountId == c.AccountId || store.MarriageOf(partner->Id))
        return answer(O::MayNotMarryThem);
    if (c.Level < world.Settings().MarriageLevel) return answer(O::MayNotMarry);
    if (store.MarriageOf(c.Id)) return answer(O::AlreadyMarried);
    const InventoryEntry* gold = FindEntry(c, kGold);
    if (!gold || gold->Amount < kApprovalFee) return answer(O::NotEnoughGold);
    // The fee moves from the inventory position of his gold to outside, within the same store call
    // as the approval.
    const ItemTransfer fee[] = {{kGold, kApprovalFee, ItemPlace::Inventory(c.Id, gold->Position),
                                 ItemPlace::Outside(), "marriage approval"}};
    // If the store does not commit, nothing in memory changes and no answer is sent. The in-memory
    // gold is taken only after the commit.
    if (!store.Approve(c.Id, partner->Id, WallSeconds(world), fee)) return;
    TakeFromInventory(c, kGold, kApprovalFee);
    Send(player, S::ItemTaken{kGold, kApprovalFee});
    answer(O::Approved);
}

void TMarriage::Divorce(TWorld& world, TPlayer& player, IMarriageStore& store,
                        const std::string& name) {
    using O = S::DivorceOutcome;
    auto answer = [&](O outcome) {
        Answer(player, Protocol::PriestService::Divorce, static_cast<uint8_t>(outcome));
    };
    CharacterRecord& c = player.Character;
    const std::optional<MarriageCandidate> partner =
        Rules::IsValidMarriageName(name) ? store.FindCandidate(name) : std::nullopt;
    if (!partner) return answer(O::NoSuchCharacter);
    // The marriage is read from the store, not from Partners, so the check does not depend on the
    // in-memory map.
    const std::optional<MarriageRecord> marriage = store.MarriageOf(c.Id);
    if (!marriage || marriage->Partner != partner->Id) return answer(O::NotMarriedToThem);
    // Widening before the multiplication keeps the product in 64 bits. For example, 48 hours gives
    // 172 800 seconds, so a couple married at second 1 000 may divorce from second 173 800.
    const int64_t wait = int64_t{world.Settings().DivorceWaitHours} * 3600;
    if (WallSeconds(world) < marriage->MarriedAt + wait) return answer(O::MayNotDivorce);
    const InventoryEntry* gold = FindEntry(c, kGold);
    if (!gold || gold->Amount < kDivorceFee) return answer(O::NotEnoughGold);
    const ItemTransfer fee[] = {{kGold, kDivorceFee, ItemPlace::Inventory(c.Id, gold->Position),
                                 ItemPlace::Outside(), "divorce"}};
    // As with the approval, a failed commit leaves memory untouched and the player gets no answer.
    if (!store.Divorce(c.Id, partner->Id, fee)) return;
    TakeFromInventory(c, kGold, kDivorceFee);
    Send(player, S::ItemTaken{kGold, kDivorceFee});
    answer(O::Divorced);
    // His own name and entry are cleared, then his partner's, but only if the partner is in the
    // world.
    c.Partner.clear();
    Partners.erase(c.Id);
    TellDivorced(player);
    if (TPlayer* other = world.FindCharacter(partner->Id)) {
        other->Character.Partner.clear();
        Partners.erase(other->Character.Id);
        TellDivorced(*other);
    }
}

void TMarriage::Wed(TWorld& world, TPlayer& player, const C::StartWedding& start) {
    if (!player.Serving()) return world.DropRequest(player);
    IMarriageStore* store = world.Store().Marriages();
    if (!store) return LogIgnored(player, "wedding: no marriages kept");
    // Only the ceremony the player was offered, and only while he still stands by it.
    if (start.NPC == 0 || start.NPC != OpenedWedding.Of(player, 0u))
        return LogIgnored(player, "wedding at " + std::to_string(start.NPC) + ", not offered");
    const TCreature* place = OpenedBy(world, player, OpenedWedding, kWeddingRole);
    if (!place) return Inform(player, "You have to stand by the altar for the ceremony.");
    try {
        CharacterRecord& c = player.Character;
        if (store->MarriageOf(c.Id)) return Inform(player, "You are already married.");
        // The approval names the one character he may marry. That character must be in the world
        // on the same map, within reach of the same creature, unmarried, and hold an approval
        // naming him back.
        const std::optional<int64_t> approved = store->ApprovalOf(c.Id);
        if (!approved) return Inform(player, "You need a marriage approval from a priest first.");
        TPlayer* partner = world.FindCharacter(*approved);
        if (!partner || partner->Character.Map != c.Map || Distance(*partner, *place) > kReach)
            return Inform(player, "Your partner has to stand by the altar with you.");
        if (store->MarriageOf(partner->Character.Id))
            return Inform(player, "Your partner is already married.");
        if (store->ApprovalOf(partner->Character.Id) != c.Id)
            return Inform(player, "Your partner has no approval to marry you.");
        // On a failed Marry neither player changes or is told. After it, both names, both Partners
        // entries and both notices are set.
        if (!store->Marry(c.Id, partner->Character.Id, WallSeconds(world))) return;
        c.Partner = partner->Character.Name;
        partner->Character.Partner = c.Name;
        Partners[c.Id] = partner->Character.Id;
        Partners[partner->Character.Id] = c.Id;
        TellMarried(player, partner->Character.Name);
        TellMarried(*partner, c.Name);
    } catch (const TDatabaseError& e) {
        LogLine("error: wedding of '" + player.Character.Name + "': " + e.what());
    }
}

}  // namespace TarnelServer

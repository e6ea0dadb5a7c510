/*
 * Lets players rate other characters and rename their own, both through the reputation store. Rate
 * checks the target, the account, and the time since the rater's last rating before it writes. The
 * services dialogue offers a rename when MayRename allows it, and always the score. OfferName
 * marks the player in NameOffered, so that exactly one following Rename message is served. Times
 * are wall seconds from WallSeconds, and database errors are logged and answered as a failure.
 */
#include "server/game/reputation/Reputation.h"

#include "protocol/interface_messages.h"
#include "rules/Names.h"
#include "server/core/Characters.h"
#include "server/core/Log.h"
#include "server/game/World.h"
#include "server/game/WorldRow.h"

namespace TarnelServer {

namespace S = Protocol::Server;
namespace C = Protocol::Client;

namespace {

// Ratings: at most four a second. Renames: two a second.
constexpr TRate kRateRate{4, 1000};
constexpr TRate kRenameRate{2, 1000};

// Each outcome is sent as its byte code in the matching reply message.
void Answer(TPlayer& player, S::ReputationOutcome outcome) {
    Send(player, S::ReputationAdjustmentResult{static_cast<uint8_t>(outcome)});
}

void Answer(TPlayer& player, S::RenameOutcome outcome) {
    Send(player, S::CharacterNamePrompt{static_cast<uint8_t>(outcome)});
}

}  // namespace

// Integer division truncates. Example: Now 5500 ms with an offset of 1000 ms gives 6.
int64_t WallSeconds(const TWorld& world) {
    return (world.Now() + world.Settings().WallOffsetMs) / 1000;
}

void TReputation::AddRows(TSessionTable& table, TWorldSessions& world) {
    using W = TWorld;
    using P = TPlayer;
    using Se = TSession;
    table.Add({
        WorldRow<C::ReputationAdjustment>(
            world, kRateRate,
            [this](W& w, Se&, P& p, const C::ReputationAdjustment& m) { Rate(w, p, m); }),
        WorldRow<C::NewCharacterName>(
            world, kRenameRate,
            [this](W& w, Se&, P& p, const C::NewCharacterName& m) { Rename(w, p, m); }),
    });
}

// A player who returns must be offered a name again.
void TReputation::Leave(TWorld&, TPlayer& player) { NameOffered.Erase(player); }

// Without a reputation store, nothing is offered. Otherwise the rename comes first when allowed,
// then the score.
void TReputation::OfferServices(TWorld& world, TPlayer& player,
                                std::vector<TServiceOption>& options) {
    if (!world.Store().Reputation()) return;
    if (MayRename(world, player))
        options.push_back({"Change my name", [this](TWorld& w, TPlayer& p) { OfferName(w, p); }});
    options.push_back({"My reputation", [this](TWorld& w, TPlayer& p) { ShowScore(w, p); }});
}

// last == 0 means never renamed. Example: 30 days is 2,592,000 seconds, so a rename at t is
// allowed again from t+2,592,000. A database error counts as not allowed.
bool TReputation::MayRename(TWorld& world, TPlayer& player) {
    IReputationStore* store = world.Store().Reputation();
    if (!store) return false;
    try {
        const int64_t last = store->RenamedAt(player.Character.Id);
        const int64_t interval = int64_t{world.Settings().RenameIntervalDays} * 86400;
        return last == 0 || WallSeconds(world) - last >= interval;
    } catch (const TDatabaseError& e) {
        LogLine("error: rename time of '" + player.Character.Name + "': " + e.what());
        return false;
    }
}

// This checks again because time may have passed since the services dialogue was shown.
void TReputation::OfferName(TWorld& world, TPlayer& player) {
    if (!MayRename(world, player)) return;
    NameOffered[player] = true;
    Answer(player, S::RenameOutcome::Prompt);
}

void TReputation::ShowScore(TWorld& world, TPlayer& player) {
    IReputationStore* store = world.Store().Reputation();
    if (!store) return;
    int64_t score = 0;
    try {
        score = store->Score(player.Character.Id);
    } catch (const TDatabaseError& e) {
        LogLine("error: reputation of '" + player.Character.Name + "': " + e.what());
        return;
    }
    S::ServerNotice notice;
    notice.Mode = S::ServerNotice::kNoticeWindow;
    notice.Caption = "Reputation";
    // A positive score gets "+": 3 shows "+3", -2 shows "-2", and 0 shows "0".
    notice.Text = "Your reputation is " + std::string(score > 0 ? "+" : "") +
                  std::to_string(score) + ".\nRaises add one, lowers take one.";
    Send(player, notice);
}

void TReputation::Rate(TWorld& world, TPlayer& player, const C::ReputationAdjustment& m) {
    if (!player.Serving()) return world.DropRequest(player);
    IReputationStore* store = world.Store().Reputation();
    if (!store) return Answer(player, S::ReputationOutcome::Failed);
    try {
        const std::optional<NamedCharacter> rated = store->FindCharacter(m.Name);
        if (!rated) return Answer(player, S::ReputationOutcome::Failed);
        // The rater's own characters, himself included, never rate each other.
        if (rated->AccountId == player.Character.AccountId)
            return Answer(player, S::ReputationOutcome::Ignored);
        // The checks run in order: an unknown target gives Failed, the rater's own account gives
        // Ignored, and then the interval.
        const int64_t now = WallSeconds(world);
        const int64_t last = store->LastRatedAt(player.Character.Id);
        // last == 0 means never rated. Example: rated at 1000 and now 1500 gives 500 < 600, so
        // TooSoon.
        if (last != 0 && now - last < kRatingIntervalSeconds)
            return Answer(player, S::ReputationOutcome::TooSoon);
        if (!store->Rate(player.Character.Id, rated->Id, static_cast<uint8_t>(m.Rating), now))
            return Answer(player, S::ReputationOutcome::Failed);
        LogLine("'" + player.Character.Name + "' rated '" + rated->Name + "' " +
                std::to_string(static_cast<int>(m.Rating)));
        Answer(player, S::ReputationOutcome::Adjusted);
    } catch (const TDatabaseError& e) {
        LogLine("error: rating by '" + player.Character.Name + "': " + e.what());
        Answer(player, S::ReputationOutcome::Failed);
    }
}

void TReputation::Rename(TWorld& world, TPlayer& player, const C::NewCharacterName& m) {
    if (!player.Serving()) return world.DropRequest(player);
    bool* offered = NameOffered.Find(player);
    if (!offered || !*offered) return Answer(player, S::RenameOutcome::NotChanged);
    // The offer is used up before any check, so a refused name needs a new offer through the
    // services dialogue.
    NameOffered.Erase(player);  // one answer per offer
    IReputationStore* store = world.Store().Reputation();
    if (!store) return Answer(player, S::RenameOutcome::NotChanged);
    if (!Rules::IsValidCharacterName(m.Name) || IsReservedCharacterName(m.Name))
        return Answer(player, S::RenameOutcome::NotApproved);
    // The name is validated, then made canonical. Only the store decides whether it is taken.
    const std::string name = Rules::CanonicalName(m.Name);
    const std::string old = player.Character.Name;
    switch (store->Rename(player.Character.Id, name, WallSeconds(world))) {
        case RenameStatus::Taken: return Answer(player, S::RenameOutcome::NameInUse);
        case RenameStatus::Failed: return Answer(player, S::RenameOutcome::NotChanged);
        case RenameStatus::Renamed: break;
    }
    // The world's name changes only after the store has renamed the character.
    world.Rename(player, name);
    LogLine("'" + old + "' renamed to '" + name + "'");
    Answer(player, S::RenameOutcome::Changed);
}

}  // namespace TarnelServer

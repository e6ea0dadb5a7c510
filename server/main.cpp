// tarnel-server: the reference game server. See `tarnel-server --help`.

#include "server/core/CharacterStore.h"
#include "server/core/Database.h"
#include "server/core/GameServer.h"
#include "server/core/Log.h"
#include "server/core/MapStore.h"
#include "server/core/NetworkLoop.h"
#include "server/core/PasswordHasher.h"
#include "server/core/ServerSettings.h"
#include "server/core/ShardBus.h"
#include "server/game/CreatureTable.h"
#include "server/game/ItemLevels.h"
#include "server/game/WorldSessions.h"
#include "server/game/features/Features.h"
#include "server/game/masters/Masters.h"
#include "server/game/quests/Quests.h"
#include "server/game/shards/Shards.h"
#include "server/game/shops/Shops.h"
#include "server/game/spells/Spells.h"

#include <sodium.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <system_error>

using namespace TarnelServer;

namespace {

// Points at the loop only while it runs, so a stop signal that arrives before listening starts or
// after the loop has returned does nothing.
TNetworkLoop* RunningLoop = nullptr;

void OnStopSignal(int) {
    if (RunningLoop) RunningLoop->Stop();
}

// Gives the folder of the running program, which ParseCommandLine receives to resolve its
// defaults.
std::string ExecutableDir(const char* argv0) {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // When /proc/self/exe cannot be read, falls back to argv[0] made absolute against the working
    // directory; if that also fails the result is an empty string.
    if (ec) self = std::filesystem::absolute(argv0, ec);
    return self.parent_path().string();
}

/// The store setting as TDatabase opens it: the data folder's file, or the PostgreSQL address.
std::string DatabaseFile(const ServerSettings& settings) {
    // Any store setting other than "sqlite" goes to TDatabase unchanged; for "sqlite" a DataFolder
    // of "data" gives "data/tarnel.db".
    if (settings.Store != "sqlite") return settings.Store;
    return (std::filesystem::path(settings.DataFolder) / "tarnel.db").string();
}

/// The operator's --staff and --not-staff: the mark lives with the account in the database.
int MarkStaff(const ServerSettings& settings, const std::vector<CommandLine::StaffMark>& marks) {
    try {
        TDatabase db(DatabaseFile(settings));
        TAccountStore accounts(db);
        int status = 0;
        for (const auto& mark : marks) {
            // An unknown account is reported and turns the exit status to 1, but the loop goes on,
            // so the other marks on the same command line are still applied.
            if (!accounts.SetStaff(mark.Account, mark.Staff)) {
                std::fprintf(stderr, "tarnel-server: no account '%s'\n",
                             Printable(mark.Account).c_str());
                status = 1;
                continue;
            }
            std::printf("account '%s' %s\n", Printable(mark.Account).c_str(),
                        mark.Staff ? "is staff" : "is not staff");
        }
        return status;
    } catch (const std::exception& e) {
        // Failures to open the store or to write a mark end the command with status 1 rather than
        // escaping main.
        std::fprintf(stderr, "tarnel-server: %s\n", e.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine command = ParseCommandLine(argc, argv, ExecutableDir(argv[0]));
    if (command.ShowHelp) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    // Usage mistakes exit with 2, runtime failures with 1 and success with 0, so scripts can tell
    // them apart.
    if (!command.Errors.empty()) {
        for (const auto& e : command.Errors) std::fprintf(stderr, "tarnel-server: %s\n", e.c_str());
        std::fputs(UsageText(), stderr);
        return 2;
    }
    const ServerSettings& settings = command.Settings;
    // Marking staff only edits accounts: the server is not started, and no maps or content are
    // loaded.
    if (!command.StaffMarks.empty()) return MarkStaff(settings, command.StaffMarks);

    std::error_code ec;
    // An existing folder is not an error here; only a folder that cannot be created stops the
    // start-up.
    std::filesystem::create_directories(settings.DataFolder, ec);
    if (ec) {
        LogLine("error: data folder " + settings.DataFolder + ": " + ec.message());
        return 1;
    }
    TMapStore maps;
    // A broken map file is logged but not fatal; start-up stops only when no start map is left.
    for (const auto& e : maps.LoadFolder(settings.MapsFolder)) LogLine("error: map " + e);
    if (!maps.StartMap()) {
        LogLine("error: no usable map in " + settings.MapsFolder);
        return 1;
    }
    // Content mistakes stop the start-up: a world with a broken warp or an unknown creature
    // would fail its players later.
    TCreatureTable creatures;
    std::vector<std::string> contentErrors = creatures.Load(settings.CreaturesFile);
    // Spawns are checked only when the creature table loaded cleanly, and assigning here is safe
    // because the list is still empty.
    if (contentErrors.empty()) contentErrors = creatures.CheckSpawns(maps);
    for (const auto& e : CheckMapLinks(maps)) contentErrors.push_back(e);
    // The item table lies beside the creature table.
    std::map<uint16_t, uint8_t> minimumLevels;
    // Companion files are found beside the creatures file: "content/creatures.tsv" gives
    // "content/item_levels.tsv", while a bare "creatures.tsv" gives "item_levels.tsv" in the
    // working directory.
    for (const auto& e : LoadItemLevels(
             (std::filesystem::path(settings.CreaturesFile).parent_path() / "item_levels.tsv")
                 .string(),
             minimumLevels))
        contentErrors.push_back(e);
    // So do the shops.
    TShopTable shops;
    for (const auto& e :
         shops.Load(std::filesystem::path(settings.CreaturesFile).parent_path().string()))
        contentErrors.push_back(e);
    for (const auto& e : shops.CheckSpawns(maps)) contentErrors.push_back(e);
    // And what each spell does.
    TSpellRules spellRules;
    for (const auto& e : spellRules.Load(
             (std::filesystem::path(settings.CreaturesFile).parent_path() / "spell_rules.tsv")
                 .string()))
        contentErrors.push_back(e);
    // And the skill masters.
    TMasterTable masters;
    for (const auto& e :
         masters.Load(std::filesystem::path(settings.CreaturesFile).parent_path().string()))
        contentErrors.push_back(e);
    for (const auto& e : masters.CheckSpawns(maps)) contentErrors.push_back(e);
    // And the quests with their dialogue.
    TQuestTable quests;
    for (const auto& e :
         quests.Load(std::filesystem::path(settings.CreaturesFile).parent_path().string()))
        contentErrors.push_back(e);
    for (const auto& e : quests.CheckSpawns(maps)) contentErrors.push_back(e);
    for (const auto& e : quests.CheckPets(creatures)) contentErrors.push_back(e);
    // Every content error is collected before stopping, so one run shows the operator all of them.
    if (!contentErrors.empty()) {
        for (const auto& e : contentErrors) LogLine("error: " + e);
        return 1;
    }
    try {
        // Declared first inside the try, so every object built from it below is destroyed before
        // it.
        TDatabase db(DatabaseFile(settings));
        db.CheckpointInBackground();
        // Shifting by 20 turns mebibytes into bytes: 64 becomes 67,108,864.
        TPasswordHasher hasher(settings.HashWorkers, settings.HashOpsLimit,
                               settings.HashMemLimitMiB << 20);
        TGameServer server(settings, db, maps, hasher);
        server.SetNowMs(MonotonicMs());
        TCharacterStore characters(db, settings.Shard);
        // Alone on a hub of its own, nothing crosses; over PostgreSQL the other shards hear it.
        TLocalShardHub alone;
        std::unique_ptr<IShardBus> bus = settings.Bus.empty()
                                             ? alone.Join(settings.Shard)
                                             : MakePostgresShardBus(settings.Bus, settings.Shard);
        // A random 32-bit seed from libsodium; minimumLevels is moved away here and must not be
        // used afterwards.
        TWorldSessions world(server, creatures, characters, randombytes_random(),
                             std::move(minimumLevels));
        // The features must be registered before the lookups below, which hand each one its bus or
        // the content tables checked above.
        AddGameFeatures(server, world);
        world.World().Feature<TShardLink>()->UseBus(bus.get());
        world.World().Feature<TShops>()->UseTable(std::move(shops));
        world.World().Feature<TSpells>()->UseRules(std::move(spellRules));
        world.World().Feature<TMasters>()->UseTable(std::move(masters));
        world.World().Feature<TQuests>()->UseTable(std::move(quests));
        // Role checks need the installed features, so they run only after the tables are handed
        // over.
        if (auto roleErrors = world.World().Roles().CheckMaps(maps); !roleErrors.empty()) {
            for (const auto& e : roleErrors) LogLine("error: " + e);
            return 1;
        }
        TNetworkLoop loop(server);
        std::string error;
        if (!loop.Listen(settings.Address, settings.Port, error)) {
            LogLine("error: cannot listen on " + error);
            return 1;
        }
        // Set only after Listen succeeds and before the handlers are installed, so a signal always
        // finds a loop that is ready to stop.
        RunningLoop = &loop;
        std::signal(SIGINT, OnStopSignal);
        std::signal(SIGTERM, OnStopSignal);
        // Ignoring SIGPIPE keeps a write to a closed socket from killing the process; the write
        // fails instead.
        std::signal(SIGPIPE, SIG_IGN);
        // Reports the loop's port rather than the configured one.
        LogLine("tarnel-server listening on " + settings.Address + ":" +
                std::to_string(loop.Port()) + ", shard " + settings.Shard + ", data " +
                settings.DataFolder + (settings.Store == "sqlite" ? "" : ", store PostgreSQL") +
                ", " + std::to_string(maps.Count()) + " map(s)" +
                (settings.ConfigFile.empty() ? "" : ", settings " + settings.ConfigFile));
        loop.Run();
        // Cleared before the loop goes out of scope, so a late signal cannot reach a destroyed
        // loop.
        RunningLoop = nullptr;
        LogLine("tarnel-server stopped");
    } catch (const std::exception& e) {
        LogLine(std::string("error: ") + e.what());
        return 1;
    }
    return 0;
}

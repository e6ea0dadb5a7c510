#pragma once
// The server's settings: built-in defaults, then a small "key = value" file, then the command
// line. Unknown keys and bad values are errors, so a typo never silently runs a different server.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace TarnelServer {

enum class SignUpMode : uint8_t {
    Open,        ///< new accounts may log in at once
    Activation,  ///< new accounts wait for a staff member (created, result 1)
    Closed,      ///< refused with reason 2
    Invitation,  ///< refused with reason 3 ("try to talk with an existing member")
};

struct ServerSettings {
    std::string Address = "127.0.0.1";
    uint16_t Port = 4610;
    std::string DataFolder;     ///< holds the database; default under the user's data directory
    std::string MapsFolder;     ///< the map sources; default "maps" beside the executable
    std::string CreaturesFile;  ///< the creature table; default "creatures.tsv" beside it
    std::string ConfigFile;     ///< the file these came from, if any

    SignUpMode SignUps = SignUpMode::Open;
    /// Accounts one address may create per day before reason 4; 0 = no limit.
    int AccountsPerAddressPerDay = 10;
    /// Account requests (client 4) one address may send per minute before reason 4, so account
    /// names cannot be probed for at the speed of the network.
    int AccountRequestsPerAddressPerMinute = 10;
    /// New client identifiers (server 95) one address is given per minute; beyond it a hello
    /// without an identifier gets none.
    int NewClientIdsPerAddressPerMinute = 10;

    /// Failed logins tolerated per account name and per address within the window, after which
    /// further attempts are refused (reason 3) until the window has passed.
    int LoginFailuresPerAccount = 5;
    int LoginFailuresPerAddress = 20;
    int LoginFailureWindowSeconds = 300;

    int KeepAliveSeconds = 5;          ///< message 24 this often after the handshake
    int KeepAliveTimeoutSeconds = 30;  ///< silence after which a client is dropped
    int HelloTimeoutSeconds = 15;      ///< a connection without a hello is dropped after this

    /// Argon2id cost of new password hashes (libsodium's interactive limits by default) and the
    /// threads that compute them, so a login never stalls the event loop.
    uint64_t HashOpsLimit = 2;
    uint64_t HashMemLimitMiB = 64;
    int HashWorkers = 1;
    /// Password jobs queued or running at once, and per address; a request beyond either is
    /// refused with the busy answer its message allows, never queued. 64 jobs are about ten
    /// seconds of hashing at the defaults, as long as a player waits for a login.
    int HashQueue = 64;
    int HashesPerAddress = 4;

    int MaxClients = 4096;
    /// Connections one address may hold; a further one is closed at once.
    int ConnectionsPerAddress = 16;

    int SaveIntervalSeconds = 30;  ///< changed characters are saved this often
    int GroundItemSeconds = 180;   ///< items on the ground vanish after this
    int LockerCapacity = 40;       ///< entries a player's locker holds (the wire carries 255)
    int RenameIntervalDays = 7;    ///< a character takes a new name at most once in this many days
    int MarriageLevel = 5;         ///< the least level that may buy a marriage approval
    int DivorceWaitHours = 24;     ///< hours after the wedding before a divorce is granted

    /// This process's world among several over one database: its own ground items and the
    /// leases of the accounts in it carry the name. Letters, digits and '-', 1 to 32 of them.
    std::string Shard = "main";
    /// An account's lease on the shard it is in lasts this long unless renewed (a third of it);
    /// after a process dies, its players may log in elsewhere after at most this long.
    int LeaseSeconds = 30;
    /// Where the shards' notes cross (a PostgreSQL address, "postgresql://..."); empty: this
    /// process is alone and nothing crosses.
    std::string Bus;
    /// Where accounts, characters and items are kept: "sqlite" (the default) is the file
    /// tarnel.db in DataFolder; a PostgreSQL address ("postgresql://...") a database server,
    /// which several shards share.
    std::string Store = "sqlite";
};

/// Whether a shard name is usable: 1 to 32 letters, digits or '-'.
bool IsValidShardName(const std::string& name);

/// The default data folder: $XDG_DATA_HOME/tarnel/server, else ~/.local/share/tarnel/server.
std::string DefaultDataFolder();

/// Applies "key = value" lines ('#' starts a comment) to settings. Returns the error texts, one
/// per bad line (empty when the file is good); a missing file is an error too.
std::vector<std::string> LoadSettingsFile(const std::string& path, ServerSettings& settings);
/// Applies one setting; false for an unknown key or a value out of range.
bool ApplySetting(const std::string& key, const std::string& value, ServerSettings& settings);

/// Parses the command line (--port N, --data DIR, --config FILE, --maps DIR, --creatures FILE,
/// --shard NAME, --bus ADDRESS, --store ADDRESS, --help).
/// A config file is read first, then the other options override it. Without --config,
/// DIR/server.conf is read when it exists. Errors are returned as texts.
struct CommandLine {
    ServerSettings Settings;
    bool ShowHelp = false;
    /// --staff ACCOUNT / --not-staff ACCOUNT: mark the account in the database and exit.
    struct StaffMark {
        std::string Account;
        bool Staff = true;
    };
    std::vector<StaffMark> StaffMarks;
    std::vector<std::string> Errors;
};
CommandLine ParseCommandLine(int argc, const char* const* argv, const std::string& executableDir);

const char* UsageText();

}  // namespace TarnelServer

/*
 * Builds the server's settings in three layers: ParseCommandLine records options and staff marks,
 * fills in the path defaults, reads a settings file, then applies the command-line values on top.
 * Both the file and the command line pass each key and value through ApplySetting, which checks
 * the value against that key's range or form and writes it into the given ServerSettings. Every
 * rejected line or option becomes an error text instead of stopping the parse, so one run reports
 * all problems at once.
 */
#include "server/core/ServerSettings.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace TarnelServer {

namespace {

// Strips spaces, tabs and line ends from both ends, so "  port = 5 " becomes "port = 5"; a line of
// nothing but blanks comes back empty.
std::string Trim(const std::string& text) {
    size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return {};
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(start, end - start + 1);
}

// Accepts only a decimal number that fills the whole text and lies in [low, high], both inclusive.
// from_chars takes no leading blanks or '+', and for an unsigned T no '-', so "30s" fails because
// parsing stops before the end, and "70000" for a uint16_t fails as out of the type's range. On
// failure out is left untouched, so the setting keeps its earlier value.
template <typename T>
bool ParseNumber(const std::string& text, T low, T high, T& out) {
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return false;
    out = value;
    return true;
}

bool ParseInt(const std::string& text, int low, int high, int& out) {
    return ParseNumber<int>(text, low, high, out);
}

/// What a rejected value of the key should look like, where the key's name alone does not say.
std::string Expected(const std::string& key) {
    if (key == "shard") return " (1 to 32 letters, digits or '-')";
    if (key == "bus") return " (a postgresql:// address)";
    if (key == "store") return " (sqlite or a postgresql:// address)";
    // Any other key gets no hint, so its error text ends after the key's name.
    return {};
}

}  // namespace

std::string DefaultDataFolder() {
    namespace fs = std::filesystem;
    // An XDG_DATA_HOME that is set but empty counts as unset, and so does an empty HOME below.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return (fs::path(xdg) / "tarnel" / "server").string();
    const char* home = std::getenv("HOME");
    // Without any usable HOME the path is relative to the working directory:
    // ./.local/share/tarnel/server.
    return (fs::path(home && *home ? home : ".") / ".local" / "share" / "tarnel" / "server")
        .string();
}

bool IsValidShardName(const std::string& name) {
    if (name.empty() || name.size() > 32) return false;
    // The cast matters: isalnum is undefined for negative values, and bytes above 127 are negative
    // where char is signed.
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
    return true;
}

// Keys match exactly and case-sensitively, and anything unmatched falls through to the final
// false. Every branch validates before writing, so when it returns false the settings are
// unchanged.
bool ApplySetting(const std::string& key, const std::string& value, ServerSettings& s) {
    if (key == "address") {
        // Paths and the address accept any non-empty text; nothing here checks that they exist or
        // resolve.
        if (value.empty()) return false;
        s.Address = value;
        return true;
    }
    // Port 0 asks the system for a free port; the start-up line names it.
    if (key == "port") return ParseNumber<uint16_t>(value, 0, 65535, s.Port);
    if (key == "data") {
        if (value.empty()) return false;
        s.DataFolder = value;
        return true;
    }
    if (key == "maps") {
        if (value.empty()) return false;
        s.MapsFolder = value;
        return true;
    }
    if (key == "creatures") {
        if (value.empty()) return false;
        s.CreaturesFile = value;
        return true;
    }
    // Only these four lowercase words are accepted; "Open" or "OPEN" is an error.
    if (key == "signups") {
        if (value == "open")
            s.SignUps = SignUpMode::Open;
        else if (value == "activation")
            s.SignUps = SignUpMode::Activation;
        else if (value == "closed")
            s.SignUps = SignUpMode::Closed;
        else if (value == "invitation")
            s.SignUps = SignUpMode::Invitation;
        else
            return false;
        return true;
    }
    // The floor here is 0, which the header reads as no limit; the other rate settings start at 1.
    if (key == "accounts_per_address_per_day")
        return ParseInt(value, 0, 1000000, s.AccountsPerAddressPerDay);
    if (key == "account_requests_per_address_per_minute")
        return ParseInt(value, 1, 1000000, s.AccountRequestsPerAddressPerMinute);
    if (key == "new_client_ids_per_address_per_minute")
        return ParseInt(value, 1, 1000000, s.NewClientIdsPerAddressPerMinute);
    if (key == "login_failures_per_account")
        return ParseInt(value, 1, 1000000, s.LoginFailuresPerAccount);
    if (key == "login_failures_per_address")
        return ParseInt(value, 1, 1000000, s.LoginFailuresPerAddress);
    if (key == "login_failure_window")
        return ParseInt(value, 1, 86400, s.LoginFailureWindowSeconds);
    if (key == "keep_alive_interval") return ParseInt(value, 1, 3600, s.KeepAliveSeconds);
    // Each bound is checked on its own; nothing here relates the timeout to keep_alive_interval.
    if (key == "keep_alive_timeout") return ParseInt(value, 2, 86400, s.KeepAliveTimeoutSeconds);
    if (key == "hello_timeout") return ParseInt(value, 1, 3600, s.HelloTimeoutSeconds);
    // The floor is libsodium's own minimum for Argon2id; the ceilings keep a typo from asking
    // for gigabytes per login.
    if (key == "hash_opslimit") return ParseNumber<uint64_t>(value, 1, 20, s.HashOpsLimit);
    if (key == "hash_memlimit_mib") return ParseNumber<uint64_t>(value, 1, 1024, s.HashMemLimitMiB);
    // hash_workers may be 0, unlike the queue sizes below, which start at 1.
    if (key == "hash_workers") return ParseInt(value, 0, 16, s.HashWorkers);
    if (key == "hash_queue") return ParseInt(value, 1, 100000, s.HashQueue);
    if (key == "hashes_per_address") return ParseInt(value, 1, 100000, s.HashesPerAddress);
    if (key == "max_clients") return ParseInt(value, 1, 1000000, s.MaxClients);
    if (key == "connections_per_address")
        return ParseInt(value, 1, 1000000, s.ConnectionsPerAddress);
    if (key == "save_interval") return ParseInt(value, 1, 3600, s.SaveIntervalSeconds);
    if (key == "ground_item_seconds") return ParseInt(value, 1, 86400, s.GroundItemSeconds);
    if (key == "locker_capacity") return ParseInt(value, 1, 255, s.LockerCapacity);
    if (key == "rename_interval_days") return ParseInt(value, 0, 3650, s.RenameIntervalDays);
    if (key == "marriage_level") return ParseInt(value, 1, 255, s.MarriageLevel);
    if (key == "divorce_wait_hours") return ParseInt(value, 0, 100000, s.DivorceWaitHours);
    if (key == "shard") {
        if (!IsValidShardName(value)) return false;
        s.Shard = value;
        return true;
    }
    if (key == "bus") {
        // rfind(prefix, 0) only looks for the prefix at position 0, so both spellings of the
        // scheme pass and nothing after them is checked here.
        if (value.rfind("postgresql://", 0) != 0 && value.rfind("postgres://", 0) != 0)
            return false;
        s.Bus = value;
        return true;
    }
    if (key == "store") {
        // store accepts the exact word sqlite or the same two prefixes as bus; an empty value
        // matches neither.
        if (value != "sqlite" && value.rfind("postgresql://", 0) != 0 &&
            value.rfind("postgres://", 0) != 0)
            return false;
        s.Store = value;
        return true;
    }
    if (key == "lease_seconds") return ParseInt(value, 3, 3600, s.LeaseSeconds);
    return false;
}

// Parsing continues past a bad line so that every faulty line is reported, and good lines are
// applied even when others fail.
std::vector<std::string> LoadSettingsFile(const std::string& path, ServerSettings& settings) {
    std::vector<std::string> errors;
    std::ifstream in(path);
    if (!in) {
        errors.push_back(path + ": cannot be read");
        return errors;
    }
    // ConfigFile is recorded only after the file has opened, so an unreadable file leaves it as it
    // was.
    settings.ConfigFile = path;
    std::string line;
    // number counts every physical line, blank and comment lines included, so it matches the line
    // an editor shows.
    for (int number = 1; std::getline(in, line); ++number) {
        // A '#' anywhere ends the line's content, even inside a value, and this happens before
        // trimming: "port = 5 # test" becomes "port = 5".
        if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        line = Trim(line);
        if (line.empty()) continue;
        // The split is at the first '=', so a value may itself contain '='. An empty key or value
        // is passed on, and ApplySetting rejects both.
        size_t eq = line.find('=');
        std::string where = path + ":" + std::to_string(number) + ": ";
        if (eq == std::string::npos) {
            errors.push_back(where + "expected key = value");
            continue;
        }
        std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
        // A staff key gets its own text pointing to the command-line flag, not the generic
        // bad-setting one.
        if (key == "staff")
            errors.push_back(where +
                             "staff are accounts now, marked with tarnel-server --staff ACCOUNT");
        else if (!ApplySetting(key, value, settings))
            errors.push_back(where + "bad setting '" + key + "'" + Expected(key));
    }
    return errors;
}

// Works in two passes: the loop only records options, and the settings are built afterwards. The
// order defaults, file, overrides therefore does not depend on the order in which options were
// typed.
CommandLine ParseCommandLine(int argc, const char* const* argv, const std::string& executableDir) {
    CommandLine result;
    struct Override {
        std::string Key, Value;
    };
    std::vector<Override> overrides;
    std::string config;
    // argv[0] is skipped as the program's name.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // --help only sets a flag; the remaining arguments are still parsed and checked.
        if (arg == "--help" || arg == "-h") {
            result.ShowHelp = true;
            continue;
        }
        if (arg == "--staff" || arg == "--not-staff") {
            // A flag with no account after it ends parsing altogether, since there is nothing left
            // to read.
            if (i + 1 >= argc) {
                result.Errors.push_back(arg + " needs an account name");
                break;
            }
            // Marks keep their command-line order, so --staff A --not-staff A leaves both in that
            // sequence.
            result.StaffMarks.push_back({argv[++i], arg == "--staff"});
            continue;
        }
        std::string key;
        if (arg == "--port")
            key = "port";
        else if (arg == "--data")
            key = "data";
        else if (arg == "--maps")
            key = "maps";
        else if (arg == "--creatures")
            key = "creatures";
        else if (arg == "--shard")
            key = "shard";
        else if (arg == "--bus")
            key = "bus";
        else if (arg == "--store")
            key = "store";
        else if (arg == "--config")
            key = "config";
        else {
            // Unknown arguments, bare words included, are reported and skipped; the next argument
            // is read as an option of its own.
            result.Errors.push_back("unknown option '" + arg + "'");
            continue;
        }
        if (i + 1 >= argc) {
            result.Errors.push_back(arg + " needs a value");
            break;
        }
        // The value is taken as it stands, even when it begins with '--'.
        std::string value = argv[++i];
        // --config picks the file, not a setting, so it is kept apart from the overrides; a later
        // --config replaces an earlier one.
        if (key == "config")
            config = value;
        else
            overrides.push_back({key, value});
    }

    ServerSettings& s = result.Settings;
    // Path defaults are filled in before the file is read, so the file and then the overrides can
    // replace them.
    s.DataFolder = DefaultDataFolder();
    s.MapsFolder = (std::filesystem::path(executableDir) / "maps").string();
    s.CreaturesFile = (std::filesystem::path(executableDir) / "creatures.tsv").string();
    if (config.empty()) {
        // The data folder may name its own settings file; look where --data points.
        std::string data = s.DataFolder;
        // The last --data given wins, the same order in which overrides are applied below; for
        // example, --data /srv/w looks for /srv/w/server.conf. A data key inside the file does not
        // steer this search.
        for (const auto& o : overrides)
            if (o.Key == "data") data = o.Value;
        std::string candidate = (std::filesystem::path(data) / "server.conf").string();
        // A missing candidate is not an error, whereas an explicit --config that cannot be read
        // is, through LoadSettingsFile.
        if (std::filesystem::exists(candidate)) config = candidate;
    }
    if (!config.empty()) {
        auto errors = LoadSettingsFile(config, s);
        result.Errors.insert(result.Errors.end(), errors.begin(), errors.end());
    }
    // Applied after the file, so a command-line value beats the file's value for the same key.
    for (const auto& o : overrides)
        if (!ApplySetting(o.Key, o.Value, s))
            result.Errors.push_back("bad value for --" + o.Key + ": '" + o.Value + "'" +
                                    Expected(o.Key));
    return result;
}

// The defaults in this text are written out by hand, apart from the values that ServerSettings and
// ParseCommandLine actually set.
const char* UsageText() {
    return "usage: tarnel-server [--port N] [--data DIR] [--config FILE] [--maps DIR]\n"
           "                     [--creatures FILE] [--shard NAME] [--bus ADDRESS]\n"
           "                     [--store sqlite|ADDRESS]\n"
           "       tarnel-server [--data DIR] --staff ACCOUNT | --not-staff ACCOUNT ...\n"
           "  --port N       TCP port to listen on (default 4610; 0 picks a free one)\n"
           "  --data DIR     folder of the database (default $XDG_DATA_HOME/tarnel/server)\n"
           "  --config FILE  settings file (default DIR/server.conf when it exists)\n"
           "  --maps DIR     folder of the map sources (default: maps beside the program)\n"
           "  --creatures FILE  the creature table (default: creatures.tsv beside the program)\n"
           "  --shard NAME   this world's name among several over one database (default main)\n"
           "  --bus ADDRESS  postgresql:// address the shards' chat and presence cross\n"
           "  --store sqlite|ADDRESS  where accounts and characters are kept: the file\n"
           "                 tarnel.db in DIR (default), or a postgresql:// database\n"
           "  --staff ACCOUNT   let the account's characters use the staff commands, then exit\n"
           "  --not-staff ACCOUNT  take that right away again, then exit\n";
}

}  // namespace TarnelServer

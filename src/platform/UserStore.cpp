/*
 * Keeps per-user byte values as files at root/key/name. DefaultUserStoreRoot picks the root from
 * the environment. Both reading and writing fail on an empty root or on a key or name that
 * ValidUserStorePath rejects, so no path can climb out of the root. A write creates the folders
 * from the filesystem root down, writes the bytes to a ".new" sibling, fsyncs it, then renames it
 * over the value, so a reader sees either the old bytes or the new ones.
 */
#include "platform/UserStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace Platform {
namespace {

bool ValidName(const std::string& part) {
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part) {
        if (c == '/' || c == '\\' || c == '\0') return false;
    }
    return true;
}

// Empty parts are kept, so "a//b" gives "a", "", "b", a trailing '/' gives a last empty part, and
// "" gives one empty part; ValidName then rejects all of these.
std::vector<std::string> SplitKey(const std::string& key) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : key) {
        if (c == '/') {
            parts.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    parts.push_back(current);
    return parts;
}

// A folder that already exists counts as made. A non-folder of that name fails. errno is tested
// before stat runs, thanks to the && order. Mode 0700 applies only to folders created here.
bool MakeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) == 0) return true;
    struct stat st {};
    return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string DefaultUserStoreRoot() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Only absolute values are used; a relative one falls through to HOME.
    if (config != nullptr && config[0] == '/') return std::string(config) + "/tarnel";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/tarnel";
    // An empty root makes every read and write fail.
    return {};
}

bool ValidUserStorePath(const std::string& key, const std::string& name) {
    if (!ValidName(name)) return false;
    for (const std::string& part : SplitKey(key)) {
        if (!ValidName(part)) return false;
    }
    return true;
}

std::optional<std::vector<uint8_t>> ReadUserStoreFile(const std::string& root,
                                                      const std::string& key,
                                                      const std::string& name) {
    if (root.empty() || !ValidUserStorePath(key, name)) return std::nullopt;
    const std::string path = root + "/" + key + "/" + name;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::vector<uint8_t> data;
    // The values are a few bytes; anything beyond this bound is not ours.
    constexpr size_t kMaxValue = 65536;
    uint8_t chunk[4096];
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        data.insert(data.end(), chunk, chunk + got);
        // The size is checked after each chunk, so a file larger than kMaxValue gives no value at
        // all, not a truncated one.
        if (data.size() > kMaxValue) {
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return data;
}

bool WriteUserStoreFile(const std::string& root, const std::string& key, const std::string& name,
                        const std::vector<uint8_t>& data) {
    if (root.empty() || !ValidUserStorePath(key, name)) return false;
    // The root's parent (~/.config) may not exist yet either.
    std::string folder;
    // substr(1) drops the leading '/', so "/home/u/.config/tarnel" is rebuilt as "/home",
    // "/home/u", and so on down to the root, and each folder is created if it is missing.
    for (const std::string& part : SplitKey(root.substr(1))) {
        folder += "/" + part;
        if (!MakeFolder(folder)) return false;
    }
    for (const std::string& part : SplitKey(key)) {
        folder += "/" + part;
        if (!MakeFolder(folder)) return false;
    }
    const std::string path = folder + "/" + name;
    const std::string temporary = path + ".new";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < data.size()) {
        ssize_t put = ::write(fd, data.data() + done, data.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        done += static_cast<size_t>(put);
    }
    // The rename happens only when every byte went out and fsync succeeded; otherwise the
    // temporary file is removed and the old value stays.
    const bool written = done == data.size() && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace Platform

/*
 * Writes timestamped lines to stderr unless silenced, counting each one either way; TLogBudget
 * thins one client's lines through a rate limit and remembers how many it dropped.
 */
#include "server/core/Log.h"

#include <atomic>
#include <cstdio>
#include <ctime>

namespace TarnelServer {

namespace {
std::atomic<bool> Enabled{true};
std::atomic<uint64_t> Lines{0};
}  // namespace

void SetLogEnabled(bool enabled) { Enabled = enabled; }

uint64_t LogLineCount() { return Lines.load(); }

void LogLine(const std::string& text) {
    // Counted before the enabled check, so LogLineCount includes silenced lines.
    ++Lines;
    if (!Enabled) return;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::fprintf(stderr, "%s %s\n", stamp, text.c_str());
}

void TLogBudget::Log(int64_t now, const std::string& text) {
    if (!Lines.Take(now)) {
        ++Left;
        return;
    }
    // Example: three refused lines leave Left at 3, so the next admitted line ends with " (3 like
    // it not logged)" and Left restarts at 0.
    if (Left == 0) return LogLine(text);
    LogLine(text + " (" + std::to_string(Left) + " like it not logged)");
    Left = 0;
}

std::string Printable(const std::string& text) {
    std::string out = text;
    // Works whether char is signed or not: a high byte is either negative or above 126.
    for (char& c : out)
        if (c < 32 || c > 126) c = '?';
    return out;
}

}  // namespace TarnelServer

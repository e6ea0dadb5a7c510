#pragma once
// One line per event on stderr, with the local time: connections, logins and errors. Callers
// never pass a password; account names are logged as the client sent them only after the
// printable-character check, so a line cannot be forged with control characters.

#include "server/core/RateLimiter.h"

#include <cstdint>
#include <string>

namespace TarnelServer {

void LogLine(const std::string& text);
/// Lines about what one client does (refused requests): at most Count within any PeriodMs reach
/// the log; the rest are counted, and the next line let through says how many were left out.
class TLogBudget {
public:
    TLogBudget(int count, int64_t periodMs) : Lines(count, periodMs) {}
    void Log(int64_t now, const std::string& text);

private:
    TRateLimit Lines;
    uint64_t Left = 0;
};

/// Replaces every byte outside printable ASCII with '?', for logging names from the wire.
std::string Printable(const std::string& text);
/// Silences the log (tests and the fuzz target).
void SetLogEnabled(bool enabled);
/// Lines logged since the start, silenced ones included: tests bound what one client can log.
uint64_t LogLineCount();

}  // namespace TarnelServer

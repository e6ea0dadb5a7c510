#include "server/core/Log.h"

#include <atomic>
#include <cstdio>
#include <ctime>

namespace TarnelServer {

namespace {
std::atomic<bool> Enabled{true};
}

void SetLogEnabled(bool enabled) { Enabled = enabled; }

void LogLine(const std::string& text) {
    if (!Enabled) return;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::fprintf(stderr, "%s %s\n", stamp, text.c_str());
}

std::string Printable(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c < 32 || c > 126) c = '?';
    return out;
}

}  // namespace TarnelServer

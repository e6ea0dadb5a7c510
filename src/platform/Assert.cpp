/*
 * Prints a failed assertion to stderr and, when a host is installed, shows it in an error box
 * under the host's title, then aborts.
 */
#include "platform/Assert.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace Platform {

void AssertionFailed(const char* condition, const char* unit, int line) {
    const std::string text = std::string("Assertion failed: ") + condition + ", file " + unit +
                             ", line " + std::to_string(line);
    std::fprintf(stderr, "%s\n", text.c_str());
    // Host() must not be called before a platform is installed.
    if (HostInstalled()) Host().MessageBox(Host().Title(), text, TMessageIcon::Error);
    std::abort();
}

}  // namespace Platform

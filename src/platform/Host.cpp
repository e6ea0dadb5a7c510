/*
 * Keeps the one installed platform as a raw pointer; Host() checks it with assert, which only
 * works in builds without NDEBUG.
 */
#include "platform/platform.h"

#include <cassert>

namespace Platform {
namespace {
TPlatform* Installed = nullptr;
}

TPlatform& Host() {
    assert(Installed != nullptr && "no platform installed");
    return *Installed;
}

void InstallHost(TPlatform* platform) { Installed = platform; }

bool HostInstalled() { return Installed != nullptr; }

}  // namespace Platform

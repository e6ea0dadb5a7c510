#pragma once
// The per-user store of raw byte values (what the registry was), kept as small files:
// <root>/<key path>/<value name>. Shared by every platform that has a file system.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

/// $XDG_CONFIG_HOME/tarnel, or ~/.config/tarnel when the variable is unset or not absolute;
/// empty when neither can be found.
std::string DefaultUserStoreRoot();

/// Key paths are '/'-separated names; a name that is empty, "." or "..", or that holds a
/// backslash or a NUL, makes the path invalid (no value, no write).
bool ValidUserStorePath(const std::string& key, const std::string& name);

std::optional<std::vector<uint8_t>> ReadUserStoreFile(const std::string& root,
                                                      const std::string& key,
                                                      const std::string& name);
/// Creates the key folders as needed (private to the user) and replaces the value atomically.
bool WriteUserStoreFile(const std::string& root, const std::string& key, const std::string& name,
                        const std::vector<uint8_t>& data);

}  // namespace Platform

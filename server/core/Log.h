#pragma once
// One line per event on stderr, with the local time: connections, logins and errors. Callers
// never pass a password; account names are logged as the client sent them only after the
// printable-character check, so a line cannot be forged with control characters.

#include <string>

namespace TarnelServer {

void LogLine(const std::string& text);
/// Replaces every byte outside printable ASCII with '?', for logging names from the wire.
std::string Printable(const std::string& text);
/// Silences the log (tests and the fuzz target).
void SetLogEnabled(bool enabled);

}  // namespace TarnelServer

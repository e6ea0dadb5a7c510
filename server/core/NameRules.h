#pragma once
// What the server accepts in the texts of the login messages. The client's forms check the same
// rules, but a message is outside input: every rule is checked again here.

#include <string>

namespace TarnelServer {

/// Account names: 3 to 15 letters.
bool IsValidAccountName(const std::string& name);
/// Passwords: 4 to 15 letters or digits.
bool IsValidPassword(const std::string& password);
/// Full name: 1 to 30 letters and spaces.
bool IsValidFullName(const std::string& text);
/// Location: 1 to 15 letters and spaces.
bool IsValidLocation(const std::string& text);
/// E-mail: 6 to 30 letters, digits and "-._@", with an at sign and a full stop.
bool IsValidEmail(const std::string& text);
/// Character names: 4 to 13 letters.
bool IsValidCharacterName(const std::string& name);
/// The form a name reads back in from the Name encoding: first letter upper case, rest lower.
std::string CanonicalName(const std::string& name);
/// Lower case, for keys that compare names without case.
std::string LowerName(const std::string& name);

}  // namespace TarnelServer

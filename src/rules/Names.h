#pragma once
// What a login text may be: account names, passwords, the account form's fields and character
// names. The client's forms limit what can be typed by these rules and the server checks every
// message against them again, since a message is outside input.

#include <cstddef>
#include <string>

namespace Rules {

/// Account names: letters.
inline constexpr size_t kMinAccountName = 3, kMaxAccountName = 15;
/// Passwords: letters or digits.
inline constexpr size_t kMinPassword = 4, kMaxPassword = 15;
/// The account form's full name (letters and spaces), location (likewise) and e-mail address
/// (letters, digits and "-._@", with an at sign and a full stop).
inline constexpr size_t kMaxFullName = 30, kMaxLocation = 15;
inline constexpr size_t kMinEmail = 6, kMaxEmail = 30;
/// Character names: letters.
inline constexpr size_t kMinCharacterName = 4, kMaxCharacterName = 13;
/// Pet names: letters and spaces, beginning with a letter.
inline constexpr size_t kMinPetName = 3, kMaxPetName = 20;

bool IsValidAccountName(const std::string& name);
bool IsValidPassword(const std::string& password);
bool IsValidFullName(const std::string& text);
bool IsValidLocation(const std::string& text);
bool IsValidEmail(const std::string& text);
bool IsValidCharacterName(const std::string& name);
/// The partner's name asked at the priest: letters, 4 to 15 (what the request's length carries).
inline constexpr size_t kMinMarriageName = 4, kMaxMarriageName = 15;
bool IsValidMarriageName(const std::string& name);
bool IsValidPetName(const std::string& name);
/// The form a name reads back in from the Name encoding: first letter upper case, rest lower.
std::string CanonicalName(const std::string& name);
/// Lower case, for keys that compare names without case.
std::string LowerName(const std::string& name);

}  // namespace Rules

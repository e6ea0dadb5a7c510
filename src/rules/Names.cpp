/*
 * Implements the login text checks of Names.h through one template, Check, which tests a length
 * range and that every character passes a predicate. Letters and digits are plain ASCII ranges,
 * independent of the locale. CanonicalName builds on LowerName.
 */
#include "rules/Names.h"

#include <algorithm>

namespace Rules {

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

template <typename Allowed>
bool Check(const std::string& text, size_t low, size_t high, Allowed allowed) {
    // An empty text passes all_of, so the lower bound alone decides it; every caller here passes a
    // bound of at least 1.
    return text.size() >= low && text.size() <= high && std::all_of(text.begin(), text.end(), allowed);
}

}  // namespace

bool IsValidAccountName(const std::string& name) { return Check(name, kMinAccountName, kMaxAccountName, IsLetter); }

bool IsValidPassword(const std::string& password) {
    return Check(password, kMinPassword, kMaxPassword, [](char c) { return IsLetter(c) || IsDigit(c); });
}

bool IsValidFullName(const std::string& text) {
    return Check(text, 1, kMaxFullName, [](char c) { return IsLetter(c) || c == ' '; });
}

bool IsValidLocation(const std::string& text) {
    return Check(text, 1, kMaxLocation, [](char c) { return IsLetter(c) || c == ' '; });
}

bool IsValidEmail(const std::string& text) {
    auto allowed = [](char c) { return IsLetter(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '@'; };
    // The at sign and the full stop may stand anywhere and in either order: "ab.c@d" and "@a.bcd"
    // both pass.
    return Check(text, kMinEmail, kMaxEmail, allowed) && text.find('@') != std::string::npos &&
           text.find('.') != std::string::npos;
}

bool IsValidCharacterName(const std::string& name) {
    return Check(name, kMinCharacterName, kMaxCharacterName, IsLetter);
}

bool IsValidMarriageName(const std::string& name) { return Check(name, kMinMarriageName, kMaxMarriageName, IsLetter); }
bool IsValidPetName(const std::string& name) {
    // front() is reached only after Check proved at least 3 characters, since && stops on a
    // failure.
    return Check(name, kMinPetName, kMaxPetName, [](char c) { return IsLetter(c) || c == ' '; }) &&
           IsLetter(name.front());
}

std::string CanonicalName(const std::string& name) {
    std::string out = LowerName(name);
    // Only the first character is raised, and only when it is a letter: "mcDONALD" reads back as
    // "Mcdonald".
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 32);
    return out;
}

std::string LowerName(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

}  // namespace Rules

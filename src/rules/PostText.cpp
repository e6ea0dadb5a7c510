/*
 * Checks a post's subject and lines in a fixed order and returns the first fault, with
 * PostTextLength counting the joined text for the length check.
 */
#include "rules/PostText.h"

#include <algorithm>

namespace Rules {

namespace {

bool HasBreak(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\0'; });
}

}  // namespace

size_t PostTextLength(const std::vector<std::string>& lines) {
    // {"abc", "de"} counts 3 + 2 + 1 break = 6; no lines count 0, so an empty text fails the
    // length.
    size_t length = lines.empty() ? 0 : lines.size() - 1;
    for (const std::string& line : lines) length += line.size();
    return length;
}

TPostTextFault CheckPostText(const std::string& subject, const std::vector<std::string>& lines) {
    if (subject.size() < kMinSubject || subject.size() > kMaxSubject) return TPostTextFault::Subject;
    const size_t length = PostTextLength(lines);
    if (length < kMinPostText || length > kMaxPostText) return TPostTextFault::Length;
    // The limit is exclusive: 999 lines pass, 1000 fail.
    if (lines.size() >= kPostLineLimit) return TPostTextFault::Lines;
    for (const std::string& line : lines)
        if (line.size() > kMaxPostLine) return TPostTextFault::LineLength;
    // Break characters are looked for last, so a text with both a long line and a NUL reports
    // LineLength.
    if (HasBreak(subject) || std::any_of(lines.begin(), lines.end(), HasBreak)) return TPostTextFault::Character;
    return TPostTextFault::None;
}

}  // namespace Rules

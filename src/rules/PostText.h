#pragma once
// What a mail or a board post may hold. The post window checks it before sending, in the order
// of its notices, and the server checks every request against it again.

#include <cstddef>
#include <string>
#include <vector>

namespace Rules {

inline constexpr size_t kMinSubject = 3, kMaxSubject = 124;
/// The whole text, its lines joined with one line break each.
inline constexpr size_t kMinPostText = 10, kMaxPostText = 10000;
/// A text has fewer lines than this.
inline constexpr size_t kPostLineLimit = 1000;
/// Longer lines cannot be written; received lines may hold 255 characters.
inline constexpr size_t kMaxPostLine = 250;
/// The recipient's name as the write window takes it.
inline constexpr size_t kMinRecipient = 4, kMaxRecipient = 15;

enum class TPostTextFault { None, Subject, Length, Lines, LineLength, Character };

/// The characters of the text: the lines' lengths plus one break between each two.
size_t PostTextLength(const std::vector<std::string>& lines);
/// The first fault, in the order the window reports them: subject, length, lines, a line too long,
/// a line break or NUL inside a line or the subject.
TPostTextFault CheckPostText(const std::string& subject, const std::vector<std::string>& lines);

}  // namespace Rules

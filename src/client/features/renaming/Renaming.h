#pragma once
// A new name for the character. Message 106 with result 0, when no request waits for it, is the
// server's offer: the name box opens. A name of 4 to 13 letters is sent (69) and the answer, 106
// again, is awaited and taken from the type's owner; its listed results show a notice, any other
// ends the wait silently.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "client/runtime/Module.h"

class Tarn_InputBox;

namespace renaming {

/// The name box takes letters only and at most this many, what a character name may be.
inline constexpr int kMaxNameLength = 13;
/// Names this short or shorter are refused with a notice, and nothing is sent.
inline constexpr size_t kShortestRefused = 3;

/// The notice (caption, text) of a 106 answering a rename; none for an unlisted result.
std::optional<std::pair<std::string, std::string>> RenameResultNotice(uint32_t result);

/// The open name box, or none.
extern Tarn_InputBox* NameBox;
/// Opens the name box (one at a time); it joins the game's windows.
void OpenNameBox();
/// The box's OK: a short name gets its notice and the box stays; else 69 is sent, the box closes
/// and the answer is awaited.
void SubmitName(const std::string& name);

void RegisterRenaming();
void ResetRenaming();
extern const TClientModule RenamingFeature;

}  // namespace renaming

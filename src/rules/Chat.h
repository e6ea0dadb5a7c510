#pragma once
// The chat's grammar, as the client's entry line writes texts and the server reads them: how long a
// text may be, what its first character makes of it, and which texts are the server's commands.

#include <cstddef>
#include <string>

namespace Rules {

/// The longest text a client sends: its entry line plus the rewriting of "$" commands. The client
/// refuses a longer one; the server drops it.
inline constexpr size_t kMaxChatText = 124;

/// What a text's first character makes of it.
enum class TChatKind {
    Say,           ///< anything else: to those who see the speaker
    Whisper,       ///< "!Name text"
    Shout,         ///< "~text" or "%text": to everyone in the world
    Group,         ///< "'text"
    Guild,         ///< "&text"
    Staff,         ///< "$word arguments": a staff command
    Announcement,  ///< "@text" from staff, to everyone
};
constexpr TChatKind ChatKindOf(char first) {
    switch (first) {
        case '!': return TChatKind::Whisper;
        case '~':
        case '%': return TChatKind::Shout;
        case '\'': return TChatKind::Group;
        case '&': return TChatKind::Guild;
        case '$': return TChatKind::Staff;
        case '@': return TChatKind::Announcement;
        default: return TChatKind::Say;
    }
}

/// "#usage", "#loc" and "#arenarec": texts the server answers as commands, never spoken aloud.
inline bool IsServerCommand(const std::string& text) {
    return text == "#usage" || text == "#loc" || text == "#arenarec";
}

}  // namespace Rules

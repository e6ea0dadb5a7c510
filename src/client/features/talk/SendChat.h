#pragma once
// What the player types into the chat entry line: local speech, thoughts, shouts, whispers and
// commands, rewritten as the rules say and sent as client message 9 ("#ping" as message 14).

#include "rules/Chat.h"

#include <optional>
#include <string>

class Tarn_Edit;

namespace talk {

inline constexpr const char* kWhisperError = "[Error] To whisper someone, use this format: !Name Your message";
inline constexpr int kWhisperErrorTicks = 160;
/// The longest text client message 9 carries from this client.
inline constexpr size_t kMaxChatTextLength = Rules::kMaxChatText;

/// The entry line's submit (Enter, and F7's "$s x"): echoes, bubbles and logs what the rules say,
/// sends the text and clears the line. A bad whisper, or a text that rewriting made longer than
/// 124 characters, sends nothing and keeps the text, with the whisper error on the information
/// bar.
void SendChat(Tarn_Edit* edit);

struct TWhisper {
    std::string Name;
    std::string Message;
};
/// The addressee and message of a whisper text ("!" first): to partner when one is given, else
/// "!Name message". None for a name shorter than 4 or longer than 15 characters or an empty
/// message.
std::optional<TWhisper> ParseWhisper(const std::string& text, const std::string& partner);
/// "$w x", "$s x" and "$wpx…" with the map and the tile (x, y) put in; other texts unchanged.
std::string RewriteTileCommand(const std::string& text, int map, int x, int y);

/// A "#" command went out a moment ago: a system line now is its answer.
bool AwaitingCommandAnswer();
/// Brings the chat panel forward on its system lines, where the commands' answers stand.
void ShowSystemLines();

/// Installs SendChat as the entry line's submit; texts typed before the arrival on entering are
/// held until client message 18 has gone out.
void RegisterSendChat();
void ResetSendChat();

}  // namespace talk

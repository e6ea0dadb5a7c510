#pragma once
// The chat the server sends: whispers (17), channel lines (18) and undelivered whispers (33). Each
// is a G message, handled only while the game screen is shown.

namespace Protocol::Server {
struct WhisperReceived;
struct ChannelChat;
struct WhisperNotDelivered;
}  // namespace Protocol::Server

namespace talk {

inline constexpr int kWhisperSound = 9;

void HandleWhisperReceived(const Protocol::Server::WhisperReceived& message);
/// Channels 1 to 6; 0 and 7 carry nothing to show.
void HandleChannelChat(const Protocol::Server::ChannelChat& message);
/// Reasons 0 to 3; a higher reason is ignored.
void HandleWhisperNotDelivered(const Protocol::Server::WhisperNotDelivered& message);

/// Owns server messages 17, 18 and 33.
void RegisterChatMessages();

}  // namespace talk

#pragma once
// Speech bubbles the chat puts over characters: the player's own speech, and the group channel's
// lines over the speaker's character.

#include <string>

namespace talk {

/// Bubble styles: plain speech, and the group channel's tinted bubble.
enum TBubbleStyle : int { kBubbleSpeech = 0, kBubbleGroup = 1 };

/// A bubble over the player's own character (nothing outside the world).
void ShowOwnSpeech(const std::string& text, int style);
/// A bubble over every player character in view whose name is name (compared case-insensitively).
void ShowSpeechOver(const std::string& name, const std::string& text, int style);

}  // namespace talk

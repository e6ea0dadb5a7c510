#include "client/features/Speech.h"

// Filled in with the world objects' bubbles (MainChar, the awareness list).
void ShowOwnSpeech(const std::string&, int) {}
void ShowSpeechOver(const std::string&, const std::string&, int) {}

#pragma once
// Music and sound effects: one music channel and ten effect channels, each served by a worker so
// the window thread never waits for a file to load. Every caller plays through here (play sound,
// play music, or the SoundRequested event that PlayInterfaceSound emits), never through the platform.

#include <cstdint>
#include <string>

#include "client/runtime/Module.h"

namespace Sound {

class TEffectChannels;
class TMusicChannel;

/// Sound effect `number` (0..999), "sfx/sfx" + three digits + ".wav"; nothing with effects off.
/// Dropped when the channel whose turn it is still plays.
void PlaySound(int number);
/// "mfx/" + name from its beginning, replacing what plays; an empty name stops the music.
/// Nothing with music off.
void PlayMusic(const std::string& name);
/// The piece server message 43 names: "mfx", "jbox" or "oth" for kinds 0-2, the number in three
/// digits, ".mid"; empty (stop) for number 0 and for other kinds.
std::string MusicPieceName(uint8_t kind, uint8_t number);

/// The module's channels (tests step their workers when the start-up step has not started them).
TEffectChannels& EffectChannels();
TMusicChannel& MusicChannel();

/// Stops and joins the workers, then closes every device. Safe to call more than once.
void StopSound();
/// Stops the workers and frees every channel; the module can be started again.
void ResetSound();

/// Adds the start-up steps (workers; the audio output once the settings are read), the sounds
/// asked for by event, the title music, the end-of-play notification, the shutdown after the loop
/// and messages 43 and 50.
void RegisterSound();

}  // namespace Sound

extern const TClientModule SoundModule;

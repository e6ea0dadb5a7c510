#pragma once
// Media devices on SDL2_mixer: a "sequencer" device is a Mix_Music (one plays at a time), a
// "waveaudio" device a Mix_Chunk played on a free mixing channel. The calls may come from any
// thread: a mutex guards the device table, and loading a file happens outside it, so an effect
// never waits behind a MIDI load (FluidSynth reads the whole SoundFont for each piece).
//
// End of play: SDL_mixer's callbacks run on the audio thread with the audio device locked, so they
// must not take our mutex. Each mixing channel (and the music) has an atomic holding the device it
// plays, set before the play starts and taken by the callback, which pushes an SDL event tagged
// with that device; the window thread turns it into the notification. Stopping clears the atomic
// first, so a halt reports nothing.

#include <SDL2/SDL_mixer.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "platform/platform.h"

namespace Platform {

/// The General MIDI SoundFont of Debian's fluid-soundfont-gm, used unless SDL_SOUNDFONTS is set.
inline constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

/// An SDL event type for the media devices' ends of play, for a host that has no SDL window of
/// its own (initialises SDL's events).
uint32_t RegisterMediaFinishedEvent();

class TSdlMedia {
public:
    explicit TSdlMedia(uint32_t finishedEventType);
    ~TSdlMedia();

    /// Opens the audio device and the MIDI player; note says what is missing (see TPlatform).
    bool OpenAudio(std::string& note);
    TMediaDevice Open(TMediaType type, const std::string& file);
    bool Play(TMediaDevice device, bool notify);
    void Stop(TMediaDevice device);
    TMediaStatus Status(TMediaDevice device);
    void Close(TMediaDevice device);
    /// Closes every device and the audio device.
    void CloseAll();
    /// Handles a finished event tagged with `device`; returns the device to notify, 0 when the
    /// event is stale (the device plays again, was stopped or closed) or nobody asked to be told.
    TMediaDevice Finished(TMediaDevice device);

private:
    struct TDevice {
        TMediaType Type;
        Mix_Music* Music = nullptr;
        Mix_Chunk* Chunk = nullptr;
        int Channel = -1;
        bool Playing = false;
        bool Notify = false;
    };

    /// Halts the device's sound without reporting an end of play. Lock held.
    void Halt(TDevice& device);
    static void Free(TDevice& device);

    std::mutex Lock;
    std::map<TMediaDevice, TDevice> Devices;
    bool AudioOpen = false;
    bool SoundFontReadable = false;
};

}  // namespace Platform

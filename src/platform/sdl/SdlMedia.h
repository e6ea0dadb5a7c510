#pragma once
// Media devices on SDL2_mixer: a "sequencer" device is a Mix_Music (one plays at a time), a
// "waveaudio" device a Mix_Chunk on a channel of its own. The audio device opens with the first
// media device. End-of-play callbacks run on the audio thread and only push an SDL event; the
// window thread turns it into the notification.

#include <SDL2/SDL_mixer.h>

#include <cstdint>
#include <map>
#include <string>

#include "platform/platform.h"

namespace Platform {

class TSdlMedia {
public:
    explicit TSdlMedia(uint32_t finishedEventType);
    ~TSdlMedia();

    TMediaDevice Open(TMediaType type, const std::string& file);
    bool Play(TMediaDevice device, bool notify);
    void Stop(TMediaDevice device);
    TMediaStatus Status(TMediaDevice device);
    void Close(TMediaDevice device);
    void CloseAll();
    /// Handles a finished event (code: the channel, or -1 for music); returns the device to notify,
    /// 0 when nobody asked to be told.
    TMediaDevice Finished(int32_t code);

private:
    struct TDevice {
        TMediaType Type;
        Mix_Music* Music = nullptr;
        Mix_Chunk* Chunk = nullptr;
        int Channel = -1;
        bool Playing = false;
        bool Notify = false;
    };

    bool EnsureAudio();

    std::map<TMediaDevice, TDevice> Devices;
    TMediaDevice NextDevice = 1;
    bool AudioOpen = false;
    bool AudioFailed = false;
};

}  // namespace Platform

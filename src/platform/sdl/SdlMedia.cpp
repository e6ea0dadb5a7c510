#include "platform/sdl/SdlMedia.h"

#include <SDL2/SDL.h>

namespace Platform {
namespace {

uint32_t FinishedEventType = 0;

void PushFinished(int32_t code) {
    SDL_Event event{};
    event.type = FinishedEventType;
    event.user.code = code;
    SDL_PushEvent(&event);
}

void ChannelFinished(int channel) { PushFinished(channel); }
void MusicFinished() { PushFinished(-1); }

// One music channel and ten effects in the game; a few spare channels cost nothing.
constexpr int kChannels = 16;

}  // namespace

TSdlMedia::TSdlMedia(uint32_t finishedEventType) { FinishedEventType = finishedEventType; }

TSdlMedia::~TSdlMedia() { CloseAll(); }

bool TSdlMedia::EnsureAudio() {
    if (AudioOpen) return true;
    if (AudioFailed) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        AudioFailed = true;
        return false;
    }
    Mix_Init(MIX_INIT_MID);
    Mix_AllocateChannels(kChannels);
    Mix_ChannelFinished(ChannelFinished);
    Mix_HookMusicFinished(MusicFinished);
    AudioOpen = true;
    return true;
}

TMediaDevice TSdlMedia::Open(TMediaType type, const std::string& file) {
    if (!EnsureAudio()) return 0;
    TDevice device{type};
    if (type == TMediaType::Sequencer) {
        device.Music = Mix_LoadMUS(file.c_str());
        if (device.Music == nullptr) return 0;
    } else {
        device.Chunk = Mix_LoadWAV(file.c_str());
        if (device.Chunk == nullptr) return 0;
    }
    const TMediaDevice id = NextDevice++;
    Devices[id] = device;
    return id;
}

bool TSdlMedia::Play(TMediaDevice id, bool notify) {
    auto it = Devices.find(id);
    if (it == Devices.end()) return false;
    TDevice& device = it->second;
    if (device.Playing) Stop(id);
    if (device.Music != nullptr) {
        // Only one music plays; a device whose music is replaced counts as stopped.
        for (auto& [otherId, other] : Devices) {
            if (other.Music != nullptr) other.Playing = false;
        }
        if (Mix_PlayMusic(device.Music, 0) != 0) return false;
    } else {
        device.Channel = Mix_PlayChannel(-1, device.Chunk, 0);
        if (device.Channel < 0) return false;
    }
    device.Playing = true;
    device.Notify = notify;
    return true;
}

void TSdlMedia::Stop(TMediaDevice id) {
    auto it = Devices.find(id);
    if (it == Devices.end() || !it->second.Playing) return;
    TDevice& device = it->second;
    // Stopping is not the end of play: no notification follows.
    device.Playing = false;
    device.Notify = false;
    if (device.Music != nullptr) {
        Mix_HaltMusic();
    } else if (device.Channel >= 0) {
        Mix_HaltChannel(device.Channel);
        device.Channel = -1;
    }
}

TMediaStatus TSdlMedia::Status(TMediaDevice id) {
    auto it = Devices.find(id);
    if (it == Devices.end()) return TMediaStatus::NotOpen;
    return it->second.Playing ? TMediaStatus::Playing : TMediaStatus::Stopped;
}

void TSdlMedia::Close(TMediaDevice id) {
    auto it = Devices.find(id);
    if (it == Devices.end()) return;
    Stop(id);
    if (it->second.Music != nullptr) Mix_FreeMusic(it->second.Music);
    if (it->second.Chunk != nullptr) Mix_FreeChunk(it->second.Chunk);
    Devices.erase(it);
}

void TSdlMedia::CloseAll() {
    while (!Devices.empty()) Close(Devices.begin()->first);
    if (AudioOpen) {
        Mix_CloseAudio();
        Mix_Quit();
        AudioOpen = false;
    }
}

TMediaDevice TSdlMedia::Finished(int32_t code) {
    // A halt also reports "finished"; if the channel already plays again, the event is stale.
    if (code >= 0 ? Mix_Playing(code) != 0 : Mix_PlayingMusic() != 0) return 0;
    for (auto& [id, device] : Devices) {
        const bool match = code < 0 ? device.Music != nullptr : device.Channel == code;
        if (!match || !device.Playing) continue;
        device.Playing = false;
        device.Channel = -1;
        return device.Notify ? id : 0;
    }
    return 0;
}

}  // namespace Platform

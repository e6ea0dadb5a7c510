#include "platform/sdl/SdlMedia.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <atomic>
#include <string_view>

namespace Platform {
namespace {

// One music channel and ten effects in the game; a few spare mixing channels cost nothing.
constexpr int kChannels = 16;
// About 23 ms at 44.1 kHz: an effect starts within a frame or two of its request.
constexpr int kChunkFrames = 1024;
// FluidSynth's gain follows the music volume (1.2 at full). Rendered through the disk driver, the
// generated tunes peak at -6 to -10 dBFS at full volume and a dense General MIDI arrangement
// clips throughout; at half they sit 12 dB and more under the effects (which play at full) and
// such an arrangement clips only on rare peaks.
constexpr int kMusicVolume = MIX_MAX_VOLUME / 2;

uint32_t FinishedEventType = 0;
// What each mixing channel and the music play, read and cleared by SDL_mixer's callbacks.
std::atomic<TMediaDevice> ChannelDevice[kChannels];
std::atomic<TMediaDevice> MusicDevice{0};
// Process-wide, so an event left from an earlier platform never names a newer device.
std::atomic<TMediaDevice> NextDevice{1};

void PushFinished(TMediaDevice device) {
    if (device == 0) return;
    SDL_Event event{};
    event.type = FinishedEventType;
    event.user.code = static_cast<int32_t>(device);
    SDL_PushEvent(&event);
}

void ChannelFinished(int channel) {
    if (channel >= 0 && channel < kChannels) PushFinished(ChannelDevice[channel].exchange(0));
}
void MusicFinished() { PushFinished(MusicDevice.exchange(0)); }

bool AnyReadable(std::string_view paths) {
    // SDL_mixer separates SoundFont paths with ';'.
    while (!paths.empty()) {
        const size_t end = paths.find(';');
        const std::string path(paths.substr(0, end));
        if (!path.empty() && ::access(path.c_str(), R_OK) == 0) return true;
        if (end == std::string_view::npos) break;
        paths.remove_prefix(end + 1);
    }
    return false;
}

}  // namespace

TSdlMedia::TSdlMedia(uint32_t finishedEventType) { FinishedEventType = finishedEventType; }

TSdlMedia::~TSdlMedia() { CloseAll(); }

uint32_t RegisterMediaFinishedEvent() {
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    return SDL_RegisterEvents(1);
}

bool TSdlMedia::OpenAudio(std::string& note) {
    std::lock_guard guard(Lock);
    note.clear();
    if (AudioOpen) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        note = std::string("no audio device (") + SDL_GetError() + "); the game runs without sound";
        return false;
    }
    // FluidSynth reads the SoundFont when a piece loads; name Debian's unless the user chose one.
    // (SDL_mixer prefers a path set here to the environment's, hence the reset.)
    const char* chosen = SDL_getenv("SDL_SOUNDFONTS");
    Mix_SetSoundFonts(chosen == nullptr || *chosen == 0 ? kDefaultSoundFont : nullptr);
    // Checked before the audio opens: SDL_mixer would then quietly fall back to FluidSynth's own
    // default, a SoundFont we never chose and whose level nobody set.
    const std::string fonts = Mix_GetSoundFonts() != nullptr ? Mix_GetSoundFonts() : "";
    const bool midi = (Mix_Init(MIX_INIT_MID) & MIX_INIT_MID) != 0;
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, kChunkFrames) != 0) {
        note = std::string("cannot open the audio device (") + SDL_GetError() +
               "); the game runs without sound";
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    for (auto& device : ChannelDevice) device = 0;
    MusicDevice = 0;
    Mix_AllocateChannels(kChannels);
    Mix_VolumeMusic(kMusicVolume);
    Mix_ChannelFinished(ChannelFinished);
    Mix_HookMusicFinished(MusicFinished);
    SoundFontReadable = midi && AnyReadable(fonts);
    if (!midi)
        note = "no MIDI player; music stays silent";
    else if (!SoundFontReadable)
        note = "no readable SoundFont (" + fonts + "); music stays silent";
    AudioOpen = true;
    return true;
}

TMediaDevice TSdlMedia::Open(TMediaType type, const std::string& file) {
    {
        std::lock_guard guard(Lock);
        if (!AudioOpen || (type == TMediaType::Sequencer && !SoundFontReadable)) return 0;
    }
    // Loading runs unlocked: a MIDI load reads the whole SoundFont.
    TDevice device{type};
    if (type == TMediaType::Sequencer)
        device.Music = Mix_LoadMUS(file.c_str());
    else
        device.Chunk = Mix_LoadWAV(file.c_str());
    if (device.Music == nullptr && device.Chunk == nullptr) return 0;
    std::lock_guard guard(Lock);
    if (!AudioOpen) {  // closed while we loaded
        Free(device);
        return 0;
    }
    const TMediaDevice id = NextDevice++;
    Devices[id] = device;
    return id;
}

bool TSdlMedia::Play(TMediaDevice id, bool notify) {
    std::lock_guard guard(Lock);
    auto it = Devices.find(id);
    if (it == Devices.end()) return false;
    TDevice& device = it->second;
    Halt(device);
    device.Notify = notify;
    if (device.Music != nullptr) {
        // Only one piece plays; the one it replaces counts as stopped, without an end of play.
        for (auto& [otherId, other] : Devices) {
            if (other.Music != nullptr && other.Playing) Halt(other);
        }
        // The atomic is set before the piece starts, so even an instant end is reported.
        MusicDevice = id;
        if (Mix_PlayMusic(device.Music, 0) != 0) {
            MusicDevice = 0;
            return false;
        }
    } else {
        // We pick the channel ourselves, for the same reason. Only this class plays on channels,
        // under the lock, so a channel found idle stays idle until we start it.
        int channel = -1;
        for (int c = 0; c < kChannels && channel < 0; ++c) {
            if (ChannelDevice[c] == 0 && Mix_Playing(c) == 0) channel = c;
        }
        if (channel < 0) return false;
        ChannelDevice[channel] = id;
        if (Mix_PlayChannel(channel, device.Chunk, 0) < 0) {
            ChannelDevice[channel] = 0;
            return false;
        }
        device.Channel = channel;
    }
    device.Playing = true;
    return true;
}

void TSdlMedia::Halt(TDevice& device) {
    if (!device.Playing) return;
    device.Playing = false;
    if (device.Music != nullptr) {
        MusicDevice = 0;
        Mix_HaltMusic();
    } else if (device.Channel >= 0) {
        ChannelDevice[device.Channel] = 0;
        Mix_HaltChannel(device.Channel);
        device.Channel = -1;
    }
}

void TSdlMedia::Stop(TMediaDevice id) {
    std::lock_guard guard(Lock);
    auto it = Devices.find(id);
    if (it != Devices.end()) Halt(it->second);
}

TMediaStatus TSdlMedia::Status(TMediaDevice id) {
    std::lock_guard guard(Lock);
    auto it = Devices.find(id);
    if (it == Devices.end()) return TMediaStatus::NotOpen;
    return it->second.Playing ? TMediaStatus::Playing : TMediaStatus::Stopped;
}

void TSdlMedia::Free(TDevice& device) {
    if (device.Music != nullptr) Mix_FreeMusic(device.Music);
    if (device.Chunk != nullptr) Mix_FreeChunk(device.Chunk);
    device.Music = nullptr;
    device.Chunk = nullptr;
}

void TSdlMedia::Close(TMediaDevice id) {
    TDevice device{};
    {
        std::lock_guard guard(Lock);
        auto it = Devices.find(id);
        if (it == Devices.end()) return;
        Halt(it->second);
        device = it->second;
        Devices.erase(it);
    }
    // Freeing a piece releases its synthesiser and SoundFont: no reason to hold up the others.
    Free(device);
}

void TSdlMedia::CloseAll() {
    std::lock_guard guard(Lock);
    for (auto& [id, device] : Devices) {
        Halt(device);
        Free(device);
    }
    Devices.clear();
    if (AudioOpen) {
        Mix_ChannelFinished(nullptr);
        Mix_HookMusicFinished(nullptr);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        AudioOpen = false;
    }
}

TMediaDevice TSdlMedia::Finished(TMediaDevice id) {
    std::lock_guard guard(Lock);
    auto it = Devices.find(id);
    if (it == Devices.end() || !it->second.Playing) return 0;
    TDevice& device = it->second;
    // The callback took the atomic at the end; if it names this device again, a new play of it
    // began after the end this event reports, and that play will report its own end.
    if (device.Music != nullptr ? MusicDevice == id : ChannelDevice[device.Channel] == id) return 0;
    device.Playing = false;
    device.Channel = -1;
    return device.Notify ? id : 0;
}

}  // namespace Platform

/*
 * Routes every game sound to one music channel and a set of effect channels, each played from a
 * worker thread. RegisterSound ties the module in: the workers start at the Sound start-up step,
 * the audio device opens once settings are read, and effects arrive by event, through server
 * messages or as direct calls. Effect devices that finish are handed back to their channel through
 * the MediaFinished hook, and the workers stop and devices close after the loop.
 */
#include "client/sound/Sound.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "client/net/MessageRegistry.h"
#include "client/runtime/Events.h"
#include "client/runtime/Hooks.h"
#include "client/runtime/Log.h"
#include "client/runtime/ProgramFolder.h"
#include "client/runtime/Settings.h"
#include "client/sound/TEffectChannels.h"
#include "client/sound/TMusicChannel.h"
#include "library/TAssert.h"
#include "platform/platform.h"
#include "protocol/sound_messages.h"

namespace Sound {
namespace {

constexpr const char* kTitleMusic = "mfx041.mid";

TEffectChannels Effects;
TMusicChannel Music;

void StartWorkers() {
    // A thread that cannot be created throws, and the stage shows its fatal-error box.
    Music.Start();
    Effects.Start();
}

void OpenSoundOutput() {
    // With both off no request ever plays, so the device is not even opened.
    if (MusicEnabled == 0 && SfxEnabled == 0) return;
    std::string note;
    Platform::Host().OpenAudio(note);
    if (!note.empty()) Log("%s", note.c_str());
}

}  // namespace

TEffectChannels& EffectChannels() { return Effects; }
TMusicChannel& MusicChannel() { return Music; }

void PlaySound(int number) {
    // The range keeps the name within its buffer: "sfx/sfx999.wav" is 14 characters.
    TARN_ASSERT(number >= 0 && number <= 999, "(n>=0)&&(n<=999)", "tarn_sound");
    if (SfxEnabled == 0) return;
    char name[16];
    std::snprintf(name, sizeof name, "sfx/sfx%03d.wav", number);
    Effects.Request(ProgramPath(name));
}

void PlayMusic(const std::string& name) {
    if (MusicEnabled == 0) return;
    // An empty name stays empty instead of becoming the folder's path.
    Music.Request(name.empty() ? std::string() : ProgramPath("mfx/" + name));
}

std::string MusicPieceName(uint8_t kind, uint8_t number) {
    static const char* const kPrefixes[] = {"mfx", "jbox", "oth"};
    // Other kinds have no prefix; a bare "NNN.mid" names no piece, so they stop the music.
    if (number == 0 || kind >= std::size(kPrefixes)) return {};
    char name[16];
    std::snprintf(name, sizeof name, "%s%03u.mid", kPrefixes[kind], unsigned{number});
    return name;
}

void StopSound() {
    Music.Stop();
    Effects.Stop();
    // The workers stop before the devices close, so none opens a device after its channel was
    // cleared.
    Music.CloseAll();
    Effects.CloseAll();
}

void ResetSound() { StopSound(); }

void RegisterSound() {
    using MusicMessage = Protocol::Server::Music;
    using SoundMessage = Protocol::Server::SoundEffect;
    RegisterStartupHook(TStartupStep::Sound, StartWorkers);
    RegisterStartupHook(TStartupStep::Settings, OpenSoundOutput);
    SoundRequested.Subscribe(PlaySound);
    LoopHooks.StartTitleMusic = [] { PlayMusic(kTitleMusic); };
    // Non-positive values carry no device and are ignored.
    LoopHooks.MediaFinished = [](intptr_t device) {
        if (device > 0) Effects.Finished(static_cast<Platform::TMediaDevice>(device));
    };
    LoopHooks.AfterLoop = StopSound;
    OnServer<MusicMessage>([](const MusicMessage& m) { PlayMusic(MusicPieceName(m.Kind, m.Number)); });
    OnServer<SoundMessage>([](const SoundMessage& sound) {
        if (sound.Kind == 0) PlaySound(sound.Number);
    });
}

}  // namespace Sound

// The module's name, its registration and its reset.
const TClientModule SoundModule{"sound", Sound::RegisterSound, Sound::ResetSound};

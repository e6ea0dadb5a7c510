// Music changes on the SDL platform (dummy audio driver, the real SoundFont). What the window
// thread pays for server message 43 (the handler and play music, which hands the piece to the
// music worker) against what the worker pays to load the same piece (MediaOpen: Mix_LoadMUS,
// FluidSynth reading its SoundFont), in one run; the load again with the previous piece still
// loaded, which lets FluidSynth share the SoundFont it holds; and the memory while a piece plays.
#include "BenchGoals.h"
#include "client/net/MessageRegistry.h"
#include "client/net/Messages.h"
#include "client/runtime/Hooks.h"
#include "client/runtime/ProgramFolder.h"
#include "client/runtime/Settings.h"
#include "client/sound/Sound.h"
#include "client/sound/TMusicChannel.h"
#include "platform/sdl/SdlPlatform.h"
#include "protocol/sound_messages.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

std::unique_ptr<Platform::TPlatform> Sdl;

double ResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

std::string Piece(const char* name) { return std::string(TARNEL_GAME_DIR) + "/mfx/" + name; }

// The window thread's side: the 43 handler (through the loop's dispatch) and play music, with the
// music worker running and loading the pieces it is handed meanwhile, as in a game.
void BM_MusicChangeWindowThread(benchmark::State& state) {
    Sound::MusicChannel().Start();
    ServerMessage messages[2];
    for (int i = 0; i < 2; ++i) {
        messages[i].Type = Protocol::TypeByte(Protocol::ServerType::Music);
        Protocol::Server::Music{0, static_cast<uint8_t>(1 + i)}.Write(*messages[i].Body);
    }
    int next = 0;
    for (auto _ : state) {
        DispatchServerMessage(messages[next]);
        next ^= 1;
    }
    // The requests did reach the music channel: the worker loaded a piece, or one is pending.
    Sound::MusicChannel().Stop();
    const bool reached = Sound::MusicChannel().Device() != 0 || Sound::MusicChannel().Step();
    Sound::StopSound();
    if (!reached) state.SkipWithError("no piece was asked for");
}
BENCHMARK(BM_MusicChangeWindowThread)->Unit(benchmark::kMicrosecond);

// The worker's load of the same piece, from nothing loaded. Process time: FluidSynth reads the
// samples on threads of its own.
void BM_MusicLoad(benchmark::State& state) {
    Platform::TPlatform& host = Platform::Host();
    const double before = ResidentMiB();
    double playing = 0;
    for (auto _ : state) {
        const Platform::TMediaDevice device = host.MediaOpen(Platform::TMediaType::Sequencer, Piece("mfx001.mid"));
        if (device == 0) {
            state.SkipWithError("the piece did not load (no SoundFont?)");
            break;
        }
        state.PauseTiming();
        host.MediaPlay(device, false);
        playing = ResidentMiB();
        host.MediaClose(device);
        state.ResumeTiming();
    }
    state.counters["rss_before_MiB"] = before;
    state.counters["rss_playing_MiB"] = playing;
}
BENCHMARK(BM_MusicLoad)->Unit(benchmark::kMillisecond)->Iterations(6)->MeasureProcessCPUTime();

// The same load while the previous piece stays loaded, halted (what the music worker does).
void BM_MusicLoadPreviousKept(benchmark::State& state) {
    Platform::TPlatform& host = Platform::Host();
    const Platform::TMediaDevice previous = host.MediaOpen(Platform::TMediaType::Sequencer, Piece("mfx041.mid"));
    if (previous == 0) {
        state.SkipWithError("the piece did not load (no SoundFont?)");
        return;
    }
    for (auto _ : state) {
        const Platform::TMediaDevice device = host.MediaOpen(Platform::TMediaType::Sequencer, Piece("mfx001.mid"));
        state.PauseTiming();
        host.MediaClose(device);
        state.ResumeTiming();
    }
    host.MediaClose(previous);
}
BENCHMARK(BM_MusicLoadPreviousKept)->Unit(benchmark::kMillisecond)->Iterations(6)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string error;
    Sdl = Platform::CreateSdlPlatform(error);
    if (!Sdl || !Sdl->OpenAudio(error)) {
        std::fprintf(stderr, "bench_sound: no SDL audio: %s\n", error.c_str());
        return 1;
    }
    Platform::InstallHost(Sdl.get());
    ProgramFolder = TARNEL_GAME_DIR;
    MusicEnabled = 1;
    SoundModule.Register();
    LoopHooks.GameScreenShown = [] { return true; };
    const int status = bench::RunWithGoals(argc, argv, [](const bench::Times& times) {
        bench::Goal(times, "music_change_window_thread_vs_load", "BM_MusicChangeWindowThread",
                    "BM_MusicLoad/iterations:6/process_time", "<=", 0.01);
        bench::Goal(times, "music_load_previous_kept_vs_cold", "BM_MusicLoadPreviousKept/iterations:6/process_time",
                    "BM_MusicLoad/iterations:6/process_time", "<=", 1.0);
    });
    Platform::InstallHost(nullptr);
    Sdl.reset();
    return status;
}

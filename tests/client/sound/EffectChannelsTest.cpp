// The ten effect channels: taken in turn, busy from the request until the end of play, failures
// silent and leaving the channel free.

#include <chrono>
#include <functional>
#include <thread>

#include "SoundFixture.h"
#include "client/runtime/Events.h"

namespace soundtest {
namespace {

using Sound::PlaySound;
using Sound::TChannelState;

// Runs the effect channels without their workers. Step() does the pending work on the test thread,
// and the loop hook lets ProcessMessages deliver ends of play.
class EffectChannels : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        InstallLoopHook();
    }

    static Sound::TEffectChannels& Channels() { return Sound::EffectChannels(); }

    /// Each channel's state: '-' free, 'R' requested, 'P' playing.
    static std::string States() {
        std::string states;
        for (int c = 0; c < Sound::TEffectChannels::kChannels; ++c) {
            const TChannelState state = Channels().State(c);
            states += state == TChannelState::Free ? '-' : state == TChannelState::Requested ? 'R' : 'P';
        }
        return states;
    }

    // Ends play on the channel's device. The channel stays busy until ProcessMessages handles the
    // message this posts (see the row for channel 0 ending).
    void Finish(int channel) { Host.FinishMedia(Channels().Device(channel)); }
    // Ends every channel and then pumps, so all channels are free afterwards.
    void FinishAll() {
        for (int c = 0; c < Sound::TEffectChannels::kChannels; ++c) Finish(c);
        Host.ProcessMessages();
    }
};

// The rows run in order on shared state, each starting from where the last left off. After each
// row, the channel states, the next channel in turn and the files newly opened are checked.
TEST_F(EffectChannels, Rules) {
    struct TRow {
        const char* What;
        std::function<void()> Act;
        const char* States;  // after the row
        int Next;            // the channel the next request takes
        std::vector<std::string> Opened;
    };
    // Makes a row that requests each number and then runs the pending work.
    auto play = [](std::vector<int> numbers) {
        return [numbers] {
            for (int n : numbers) PlaySound(n);
            Step();
        };
    };
    const TRow kRows[] = {
        {"effects off: nothing is taken",
         [] {
             // With effects off, the request neither takes a channel nor moves the turn (Next
             // stays 0).
             SfxEnabled = 0;
             PlaySound(1);
             Step();
             SfxEnabled = 1;
         },
         "----------",
         0,
         {}},
        {"the first request opens on channel 0", play({1}), "P---------", 1, {"sfx/sfx001.wav"}},
        {"nine more fill every channel; the turn wraps to 0",
         play({2, 3, 4, 5, 6, 7, 8, 9, 10}),
         "PPPPPPPPPP",
         0,
         {"sfx/sfx002.wav", "sfx/sfx003.wav", "sfx/sfx004.wav", "sfx/sfx005.wav", "sfx/sfx006.wav", "sfx/sfx007.wav",
          "sfx/sfx008.wav", "sfx/sfx009.wav", "sfx/sfx010.wav"}},
        {"the eleventh finds channel 0 playing: dropped, the turn still advances", play({11}), "PPPPPPPPPP", 1, {}},
        {"nine more on busy channels are dropped", play({12, 13, 14, 15, 16, 17, 18, 19, 20}), "PPPPPPPPPP", 0, {}},
        {"channel 0 ended: after the pump a request plays there again",
         [this] {
             // The next channel is 0 here because the previous row wrapped the turn there.
             Finish(0);
             EXPECT_EQ(States(), "PPPPPPPPPP") << "freed before the message pump";
             Host.ProcessMessages();
             EXPECT_EQ(States(), "-PPPPPPPPP");
             PlaySound(21);
             Step();
         },
         "PPPPPPPPPP",
         1,
         {"sfx/sfx021.wav"}},
        {"eleven in one pass: the eleventh finds channel 1 requested",
         [this] {
             // Next is 1 here. Requests 30 to 39 take channels 1 to 9 and then 0, all still
             // requested before Step. Request 40 finds channel 1 requested and is dropped, which
             // moves the turn to 2.
             FinishAll();
             for (int n = 30; n <= 40; ++n) PlaySound(n);
             EXPECT_EQ(States(), "RRRRRRRRRR");
             Step();
         },
         "PPPPPPPPPP",
         2,
         {"sfx/sfx030.wav", "sfx/sfx031.wav", "sfx/sfx032.wav", "sfx/sfx033.wav", "sfx/sfx034.wav", "sfx/sfx035.wav",
          "sfx/sfx036.wav", "sfx/sfx037.wav", "sfx/sfx038.wav", "sfx/sfx039.wav"}},
        {"a missing file leaves its channel free",
         [this] {
             FinishAll();
             // Only numbers 0 to 255 exist in the folder, so 999 takes channel 2, opens nothing
             // and frees it; the turn moves to 3.
             PlaySound(999);
             Step();
         },
         "----------",
         3,
         {}},
        {"a refused play leaves its channel free and its device closed",
         [this] {
             // The file on channel 3 is opened and listed, but play is refused, so its device is
             // closed and the channel freed.
             Host.MediaPlayWorks = false;
             PlaySound(5);
             Step();
             Host.MediaPlayWorks = true;
             EXPECT_EQ(Host.OpenMediaCount(), 0u);
         },
         "----------",
         4,
         {"sfx/sfx005.wav"}},
        {"a notification for a device no channel plays changes nothing",
         [this] {
             PlaySound(6);
             Step();
             // Device values that no channel holds; the channel playing on 4 must stay playing.
             Host.PostMessage({Platform::kMM_MCINOTIFY, 1, 0x7FFF0000});
             Host.PostMessage({Platform::kMM_MCINOTIFY, 1, -3});
             Host.ProcessMessages();
         },
         "----P-----",
         5,
         {"sfx/sfx006.wav"}},
    };
    // A failing row is named by SCOPED_TRACE.
    for (const TRow& row : kRows) {
        SCOPED_TRACE(row.What);
        row.Act();
        EXPECT_EQ(States(), row.States);
        EXPECT_EQ(Channels().NextChannel(), row.Next);
        EXPECT_EQ(NewlyOpened(), row.Opened);
    }
}

TEST_F(EffectChannels, SoundsAskedForByEventPlayHere) {
    // The event carries only the number; the channel builds the file name from it.
    SoundRequested.Emit(20);
    Step();
    EXPECT_EQ(NewlyOpened(), std::vector<std::string>{"sfx/sfx020.wav"});
}

TEST_F(EffectChannels, ShutdownClosesEveryDeviceAndFreesEveryChannel) {
    for (int n = 1; n <= 4; ++n) PlaySound(n);
    Step();
    // A channel still in the requested state must also be freed by StopSound.
    PlaySound(5);  // still requested when the program ends
    Sound::StopSound();
    EXPECT_EQ(States(), "----------");
    EXPECT_EQ(Host.OpenMediaCount(), 0u);
}

// The workers on their own threads against requests and ends of play from this one, as in a
// game: a few hundred of each, then nothing is left busy or open. (The tsan preset runs this.)
TEST_F(EffectChannels, RealWorkersUnderLoad) {
    using namespace std::chrono_literals;
    // Real worker threads take the work here instead of Step.
    Sound::EffectChannels().Start();
    Sound::MusicChannel().Start();
    int requests = 0;
    for (int i = 0; i < 400; ++i) {
        // Every number from 0 to 255 has a file, so each request can open.
        PlaySound(i % 256);
        ++requests;
        if (i % 40 == 0) Sound::PlayMusic(i % 80 == 0 ? "mfx001.mid" : "mfx002.mid");
        // Ends play on some channel every third request and posts a notification every seventh.
        // This races the workers' own device bookkeeping.
        if (i % 3 == 0) Finish(i % 10);
        if (i % 7 == 0) Host.PostMessage({Platform::kMM_MCINOTIFY, 1, i});
        Host.ProcessMessages();
        if (i % 50 == 0) std::this_thread::sleep_for(1ms);
    }
    // End everything that plays until the workers have taken every request (one may be between
    // recording its device and starting it).
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // Keeps ending play until all channels are free or ten seconds pass.
    while (States() != "----------" && std::chrono::steady_clock::now() < deadline) {
        FinishAll();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(States(), "----------");
    EXPECT_GT(Host.OpenedMedia().size(), 20u);
    // Ten music requests (i = 0, 40, ..., 360) open files too, hence the extra 10 on top of the
    // effect requests.
    EXPECT_LE(Host.OpenedMedia().size(), static_cast<size_t>(requests) + 10);
    Sound::StopSound();
    // StopSound must also stop both workers and close every device.
    EXPECT_FALSE(Sound::EffectChannels().Running());
    EXPECT_FALSE(Sound::MusicChannel().Running());
    EXPECT_EQ(Host.OpenMediaCount(), 0u);
}

}  // namespace
}  // namespace soundtest

// The sound module in start-up and shutdown: the workers in their stage, the audio output once
// the settings are known, and everything stopped and closed after the main loop.

#include <atomic>
#include <chrono>
#include <thread>

#include "client/shell/Startup.h"
#include "client/sound/Sound.h"
#include "client/sound/TEffectChannels.h"
#include "client/sound/TMusicChannel.h"
#include "client/sound/TSoundWorker.h"
#include "support/HeadlessApp.h"

namespace {

using namespace std::chrono_literals;

// Each test gets a headless app with the sound module registered before any start-up runs. The
// tear-down clears the worker's static thread refusal so that one test's forced failure does not
// carry into the next.
class SoundStartup : public HeadlessApp {
protected:
    void SetUp() override {
        HeadlessApp::SetUp();
        SoundModule.Register();
    }
    void TearDown() override {
        Sound::TSoundWorker::RefuseThreads = false;
        HeadlessApp::TearDown();
    }
    // Writes config.ini with Music and Sfx lines separated by CRLF. The values are read by
    // RunStartup, so this must come before that call.
    void Settings(const char* music, const char* sfx) {
        WriteFile("config.ini", std::string("Music=") + music + "\r\nSfx=" + sfx + "\r\n");
    }
};

TEST_F(SoundStartup, TheAudioOutputOpensOnceAfterTheSettingsUnlessBothAreOff) {
    struct {
        const char *Music, *Sfx;
        int Opens;
    } const kCases[] = {{"on", "on", 1}, {"off", "on", 1}, {"on", "off", 1}, {"off", "off", 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.Music) + " " + c.Sfx);
        // The counter is reset for each case because the same host is used across the whole loop.
        Host.AudioOpens = 0;
        Settings(c.Music, c.Sfx);
        RunStartup();
        EXPECT_EQ(Host.AudioOpens, c.Opens);
        EXPECT_TRUE(Sound::EffectChannels().Running());
        EXPECT_TRUE(Sound::MusicChannel().Running());
        EXPECT_TRUE(Host.Boxes.empty());
        // Stopping the workers here lets the next case's RunStartup start them afresh.
        Sound::StopSound();
    }
}

TEST_F(SoundStartup, AWorkerThatCannotBeCreatedShowsTheSoundBox) {
    // Set before start-up so that creating a worker inside RunStartup fails.
    Sound::TSoundWorker::RefuseThreads = true;
    RunStartup();
    ASSERT_FALSE(Host.Boxes.empty());
    EXPECT_EQ(Host.Boxes[0].Caption, Host.Title() + " - Fatal error");
    EXPECT_EQ(Host.Boxes[0].Text, "Failed to initialize sound.");
}

TEST_F(SoundStartup, WithoutAnAudioDeviceTheGameRunsSilently) {
    // With no working device, a play request for an effect file that exists opens nothing, leaves
    // channel 0 free and shows no box.
    Host.AudioWorks = false;
    std::filesystem::create_directories(Folder / "sfx");
    WriteFile("sfx/sfx001.wav", "RIFF");
    RunStartup();
    EXPECT_TRUE(Host.Boxes.empty());
    Sound::PlaySound(1);
    Sound::StopSound();  // joins the worker: the request has been taken
    EXPECT_TRUE(Host.OpenedMedia().empty());
    EXPECT_EQ(Sound::EffectChannels().State(0), Sound::TChannelState::Free);
}

TEST_F(SoundStartup, QuittingDuringAMusicLoadStopsTheWorkersAndClosesEverything) {
    std::filesystem::create_directories(Folder / "mfx");
    WriteFile("mfx/mfx041.mid", "MThd");
    std::atomic<bool> loading = false;
    // The hook runs when the worker opens the MIDI file. It raises the flag before sleeping, so
    // the main thread can see that the load has begun while the worker is still inside it.
    Host.OnMediaOpen = [&loading](const std::string&) {
        loading = true;
        std::this_thread::sleep_for(100ms);  // a SoundFont being read
    };
    RunStartup();
    PrepareMainLoop();
    // Waits at most five seconds for the worker to reach the load; the assert then stops the test
    // rather than quitting before the load has started.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!loading && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(loading);
    // The quit comes while the worker is loading; the loop's end waits for it.
    QuitRequested = true;
    RunMainLoop();
    EXPECT_FALSE(Sound::MusicChannel().Running());
    EXPECT_FALSE(Sound::EffectChannels().Running());
    // No media are left open once the loop has ended.
    EXPECT_EQ(Host.OpenMediaCount(), 0u);
}

}  // namespace

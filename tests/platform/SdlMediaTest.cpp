// The SDL platform's media devices on SDL's dummy video and audio drivers (no display or sound
// card needed): a sound played with notify reports its end through the message hook, on the
// thread that processes messages; MIDI plays through FluidSynth with the system's SoundFont.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/sdl/SdlPlatform.h"
#include "support/TempFolder.h"

namespace {

using Platform::TMediaStatus;
using Platform::TMediaType;
using namespace std::chrono_literals;

constexpr const char* kSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

// A mono 16-bit PCM WAV of the given length in milliseconds, silent.
void WriteWav(const std::string& path, int milliseconds) {
    const uint32_t rate = 22050, samples = rate * milliseconds / 1000, data = samples * 2;
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(path, std::ios::binary);
    o.write("RIFF", 4);
    u32(o, 36 + data);
    o.write("WAVEfmt ", 8);
    u32(o, 16);
    u16(o, 1);
    u16(o, 1);
    u32(o, rate);
    u32(o, rate * 2);
    u16(o, 2);
    u16(o, 16);
    o.write("data", 4);
    u32(o, data);
    std::string silence(data, '\0');
    o.write(silence.data(), data);
}

class SdlMedia : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::unsetenv("SDL_SOUNDFONTS");
        WriteWav(Folder + "/short.wav", 30);
        WriteWav(Folder + "/long.wav", 600);
    }
    void TearDown() override {
        Host.reset();
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::unsetenv("SDL_SOUNDFONTS");
    }
    /// The platform with its hook; false (the test skips) when not even the dummy audio opens.
    bool Create() {
        std::string error;
        Host = Platform::CreateSdlPlatform(error);
        EXPECT_NE(Host, nullptr) << error;
        if (!Host) return false;
        Host->SetMessageHook([this](const Platform::TMessage& m) {
            if (m.Msg != Platform::kMM_MCINOTIFY) return false;
            Notified.push_back(m.LParam);
            return true;
        });
        std::string note;
        return Host->OpenAudio(note);
    }
    /// Processes messages until `count` notifications arrived or the time is up.
    void PumpUntilNotified(size_t count = 1, std::chrono::milliseconds limit = 5s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (Notified.size() < count && std::chrono::steady_clock::now() < deadline) {
            Host->ProcessMessages();
            std::this_thread::sleep_for(5ms);
        }
    }
    static intptr_t Id(Platform::TMediaDevice device) { return static_cast<intptr_t>(device); }

    std::unique_ptr<Platform::TPlatform> Host;
    std::vector<intptr_t> Notified;
    TTempFolder Temp{"media"};
    std::string Folder = Temp.Path();
};

TEST_F(SdlMedia, EndOfPlayIsNotifiedOnlyWhenAskedFor) {
    if (!Create()) GTEST_SKIP() << "no audio device, even the dummy one";
    const auto device = Host->MediaOpen(TMediaType::WaveAudio, Folder + "/short.wav");
    ASSERT_NE(device, 0u);
    EXPECT_EQ(Host->MediaStatus(device), TMediaStatus::Stopped);
    ASSERT_TRUE(Host->MediaPlay(device, true));
    EXPECT_EQ(Host->MediaStatus(device), TMediaStatus::Playing);
    PumpUntilNotified();
    EXPECT_EQ(Notified, std::vector<intptr_t>{Id(device)});
    EXPECT_EQ(Host->MediaStatus(device), TMediaStatus::Stopped);

    // Played without notify, and stopped early: no notification either way.
    Notified.clear();
    // (Ten times the sound's length is ample for a notification that should not come.)
    ASSERT_TRUE(Host->MediaPlay(device, false));
    PumpUntilNotified(1, 300ms);
    ASSERT_TRUE(Host->MediaPlay(device, true));
    Host->MediaStop(device);
    PumpUntilNotified(1, 300ms);
    EXPECT_TRUE(Notified.empty());

    Host->MediaClose(device);
    EXPECT_EQ(Host->MediaStatus(device), TMediaStatus::NotOpen);
    EXPECT_FALSE(Host->MediaPlay(device, true));
}

TEST_F(SdlMedia, EachEndIsCreditedToItsDeviceWhenTheChannelIsReusedBeforeMessagesRun) {
    if (!Create()) GTEST_SKIP() << "no audio device, even the dummy one";
    const auto first = Host->MediaOpen(TMediaType::WaveAudio, Folder + "/short.wav");
    const auto second = Host->MediaOpen(TMediaType::WaveAudio, Folder + "/long.wav");
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    ASSERT_TRUE(Host->MediaPlay(first, true));
    // The first ends while nobody processes messages; the second then takes the channel it left
    // (the lowest idle one) and is still playing when the first one's end is handled.
    std::this_thread::sleep_for(250ms);
    ASSERT_TRUE(Host->MediaPlay(second, true));
    PumpUntilNotified(1);
    EXPECT_EQ(Notified, std::vector<intptr_t>{Id(first)});
    EXPECT_EQ(Host->MediaStatus(second), TMediaStatus::Playing);
    PumpUntilNotified(2);
    EXPECT_EQ(Notified, (std::vector<intptr_t>{Id(first), Id(second)}));
    EXPECT_NE(first, second);
}

TEST_F(SdlMedia, MissingOrBrokenFilesDoNotOpen) {
    if (!Create()) GTEST_SKIP() << "no audio device, even the dummy one";
    EXPECT_EQ(Host->MediaOpen(TMediaType::WaveAudio, Folder + "/missing.wav"), 0u);
    EXPECT_EQ(Host->MediaOpen(TMediaType::Sequencer, Folder + "/missing.mid"), 0u);
    std::ofstream(Folder + "/short.wav", std::ios::binary) << "RIFF garbage";
    EXPECT_EQ(Host->MediaOpen(TMediaType::WaveAudio, Folder + "/short.wav"), 0u);
}

TEST_F(SdlMedia, GeneratedTitleMusicOpensAndPlaysThroughFluidSynth) {
    const std::string piece = std::string(TARNEL_GAME_DIR) + "/mfx/mfx041.mid";
    if (::access(kSoundFont, R_OK) != 0) GTEST_SKIP() << "no " << kSoundFont;
    ASSERT_EQ(::access(piece.c_str(), R_OK), 0) << piece;
    if (!Create()) GTEST_SKIP() << "no audio device, even the dummy one";
    const auto music = Host->MediaOpen(TMediaType::Sequencer, piece);
    ASSERT_NE(music, 0u);
    ASSERT_TRUE(Host->MediaPlay(music, true));
    std::this_thread::sleep_for(200ms);
    Host->ProcessMessages();
    EXPECT_EQ(Host->MediaStatus(music), TMediaStatus::Playing);
    EXPECT_TRUE(Notified.empty());
    // An effect plays beside the music, and stopping the music reports no end.
    const auto effect = Host->MediaOpen(TMediaType::WaveAudio, Folder + "/short.wav");
    ASSERT_TRUE(Host->MediaPlay(effect, true));
    Host->MediaStop(music);
    PumpUntilNotified(1);
    EXPECT_EQ(Notified, std::vector<intptr_t>{Id(effect)});
    EXPECT_EQ(Host->MediaStatus(music), TMediaStatus::Stopped);
    Host->MediaClose(music);
}

TEST_F(SdlMedia, WithoutAReadableSoundFontMusicFailsAndEffectsPlay) {
    ::setenv("SDL_SOUNDFONTS", (Folder + "/none.sf2").c_str(), 1);
    if (!Create()) GTEST_SKIP() << "no audio device, even the dummy one";
    EXPECT_EQ(Host->MediaOpen(TMediaType::Sequencer, std::string(TARNEL_GAME_DIR) + "/mfx/mfx041.mid"), 0u);
    const auto effect = Host->MediaOpen(TMediaType::WaveAudio, Folder + "/short.wav");
    ASSERT_NE(effect, 0u);
    ASSERT_TRUE(Host->MediaPlay(effect, true));
    PumpUntilNotified(1);
    EXPECT_EQ(Notified, std::vector<intptr_t>{Id(effect)});
}

TEST_F(SdlMedia, WithoutAnAudioDeviceEveryOpenGivesNone) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(Create());
    ASSERT_NE(Host, nullptr);
    EXPECT_EQ(Host->MediaOpen(TMediaType::WaveAudio, Folder + "/short.wav"), 0u);
    EXPECT_EQ(Host->MediaOpen(TMediaType::Sequencer, std::string(TARNEL_GAME_DIR) + "/mfx/mfx041.mid"), 0u);
    // Nor before the output was opened at all.
    Host.reset();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    Host = Platform::CreateSdlPlatform(error);
    ASSERT_NE(Host, nullptr);
    EXPECT_EQ(Host->MediaOpen(TMediaType::WaveAudio, Folder + "/short.wav"), 0u);
}

}  // namespace

// The SDL platform's media devices on SDL's dummy video and audio drivers (no display or sound
// card needed): a sound played with notify reports its end through the message hook, on the
// thread that processes messages.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/sdl/SdlPlatform.h"
#include "support/TempFolder.h"

namespace {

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
        std::string error;
        Host = Platform::CreateSdlPlatform(error);
        ASSERT_NE(Host, nullptr) << error;
        Host->SetMessageHook([this](const Platform::TMessage& m) {
            if (m.Msg != Platform::kMM_MCINOTIFY) return false;
            Notified.push_back(m.LParam);
            return true;
        });
        WriteWav(Folder + "/short.wav", 50);
    }
    void TearDown() override { Host.reset(); }
    /// Processes messages until a notification arrives or the time is up.
    void PumpUntilNotified(std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (Notified.empty() && std::chrono::steady_clock::now() < deadline) {
            Host->ProcessMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::unique_ptr<Platform::TPlatform> Host;
    std::vector<intptr_t> Notified;
    TTempFolder Temp{"media"};
    std::string Folder = Temp.Path();
};

TEST_F(SdlMedia, EndOfPlayIsNotifiedOnlyWhenAskedFor) {
    const auto device = Host->MediaOpen(Platform::TMediaType::WaveAudio, Folder + "/short.wav");
    if (device == 0) GTEST_SKIP() << "no audio device, even the dummy one";
    EXPECT_EQ(Host->MediaStatus(device), Platform::TMediaStatus::Stopped);
    ASSERT_TRUE(Host->MediaPlay(device, true));
    EXPECT_EQ(Host->MediaStatus(device), Platform::TMediaStatus::Playing);
    PumpUntilNotified();
    EXPECT_EQ(Notified, std::vector<intptr_t>{static_cast<intptr_t>(device)});
    EXPECT_EQ(Host->MediaStatus(device), Platform::TMediaStatus::Stopped);

    // Played without notify, and stopped early: no notification either way.
    Notified.clear();
    // (Ten times the sound's length is ample for a notification that should not come.)
    ASSERT_TRUE(Host->MediaPlay(device, false));
    PumpUntilNotified(std::chrono::milliseconds(500));
    ASSERT_TRUE(Host->MediaPlay(device, true));
    Host->MediaStop(device);
    PumpUntilNotified(std::chrono::milliseconds(500));
    EXPECT_TRUE(Notified.empty());

    Host->MediaClose(device);
    EXPECT_EQ(Host->MediaStatus(device), Platform::TMediaStatus::NotOpen);
    EXPECT_FALSE(Host->MediaPlay(device, true));
}

TEST_F(SdlMedia, MissingOrBrokenFilesDoNotOpen) {
    EXPECT_EQ(Host->MediaOpen(Platform::TMediaType::WaveAudio, Folder + "/missing.wav"), 0u);
    std::ofstream(Folder + "/short.wav", std::ios::binary) << "RIFF garbage";
    EXPECT_EQ(Host->MediaOpen(Platform::TMediaType::WaveAudio, Folder + "/short.wav"), 0u);
}

}  // namespace

#pragma once
// The sound module on the headless platform: its channels' workers are not started, so a test
// steps them on its own thread (Step) and sees exactly which files the platform opened. The main
// loop's message hook delivers the ends of play that FinishMedia posts.

#include <filesystem>
#include <string>
#include <vector>

#include "client/sound/Sound.h"
#include "client/sound/TEffectChannels.h"
#include "client/sound/TMusicChannel.h"
#include "support/HeadlessApp.h"

namespace soundtest {

class SoundTest : public HeadlessApp {
protected:
    void SetUp() override {
        HeadlessApp::SetUp();
        std::filesystem::create_directories(Folder / "sfx");
        std::filesystem::create_directories(Folder / "mfx");
        for (int n = 0; n <= 255; ++n) WriteFile(SfxName(n), "RIFF");
        for (const char* piece : {"mfx001.mid", "mfx002.mid", "mfx005.mid", "mfx041.mid", "jbox005.mid", "oth001.mid"})
            WriteFile(std::string("mfx/") + piece, "MThd");
        SoundModule.Register();
        std::string note;
        ASSERT_TRUE(Host.OpenAudio(note));
    }

    /// The loop's message hook, without the title music the loop would also start.
    void InstallLoopHook() {
        const uint8_t music = MusicEnabled;
        MusicEnabled = 0;
        PrepareMainLoop();
        MusicEnabled = music;
    }

    static std::string SfxName(int n) {
        char name[16];
        std::snprintf(name, sizeof name, "sfx/sfx%03d.wav", n);
        return name;
    }

    /// Runs both workers' pending work on this thread.
    static void Step() {
        while (Sound::EffectChannels().Step() || Sound::MusicChannel().Step()) {
        }
    }

    /// The files opened since the last call, without the folder.
    std::vector<std::string> NewlyOpened() {
        std::vector<std::string> all = Host.OpenedMedia(), fresh;
        for (size_t i = Seen; i < all.size(); ++i) fresh.push_back(Short(all[i]));
        Seen = all.size();
        return fresh;
    }

    std::vector<std::string> Playing() {
        std::vector<std::string> files;
        for (const std::string& file : Host.PlayingMedia()) files.push_back(Short(file));
        return files;
    }

    std::string Short(const std::string& file) const {
        const std::string root = Folder / "";
        return file.rfind(root, 0) == 0 ? file.substr(root.size()) : file;
    }

    size_t Seen = 0;
};

}  // namespace soundtest

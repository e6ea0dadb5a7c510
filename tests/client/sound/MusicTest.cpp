// The music channel: one piece at a time, the newest request wins, an empty name stops, failures
// are silent; the title music at the start of the main loop.

#include "SoundFixture.h"

namespace soundtest {
namespace {

using Sound::PlayMusic;
using Strings = std::vector<std::string>;

using Music = SoundTest;

TEST_F(Music, ARequestReplacesThePieceAndStartsTheNewOneFromItsBeginning) {
    PlayMusic("mfx001.mid");
    Step();
    EXPECT_EQ(Playing(), Strings{"mfx/mfx001.mid"});
    PlayMusic("mfx002.mid");
    Step();
    EXPECT_EQ(Playing(), Strings{"mfx/mfx002.mid"});
    // The same piece again starts over: it is opened anew.
    PlayMusic("mfx002.mid");
    Step();
    EXPECT_EQ(NewlyOpened(), (Strings{"mfx/mfx001.mid", "mfx/mfx002.mid", "mfx/mfx002.mid"}));
    EXPECT_EQ(Playing(), Strings{"mfx/mfx002.mid"});
    EXPECT_EQ(Host.OpenMediaCount(), 1u);
}

TEST_F(Music, ARequestDuringALoadWins) {
    // The worker is inside the load of the first piece when the second is asked for.
    Host.OnMediaOpen = [](const std::string& file) {
        if (file.ends_with("mfx001.mid")) PlayMusic("mfx005.mid");
    };
    PlayMusic("mfx001.mid");
    Step();
    EXPECT_EQ(NewlyOpened(), (Strings{"mfx/mfx001.mid", "mfx/mfx005.mid"}));
    EXPECT_EQ(Playing(), Strings{"mfx/mfx005.mid"});
    EXPECT_EQ(Host.OpenMediaCount(), 1u) << "the first piece is closed";
}

TEST_F(Music, OfSeveralRequestsInOnePassOnlyTheNewestIsOpened) {
    PlayMusic("mfx001.mid");
    PlayMusic("mfx002.mid");
    PlayMusic("mfx005.mid");
    Step();
    EXPECT_EQ(NewlyOpened(), Strings{"mfx/mfx005.mid"});
    EXPECT_EQ(Playing(), Strings{"mfx/mfx005.mid"});
}

TEST_F(Music, ThePreviousPieceStaysLoadedAndHaltedUntilTheNextHasLoaded) {
    PlayMusic("mfx001.mid");
    Step();
    size_t openDuringLoad = 0;
    Strings playingDuringLoad;
    Host.OnMediaOpen = [&](const std::string&) {
        openDuringLoad = Host.OpenMediaCount();
        playingDuringLoad = Host.PlayingMedia();
    };
    PlayMusic("mfx002.mid");
    Step();
    EXPECT_EQ(openDuringLoad, 1u);
    EXPECT_TRUE(playingDuringLoad.empty());
    EXPECT_EQ(Host.OpenMediaCount(), 1u);
}

TEST_F(Music, AnEmptyNameOrAMissingPieceStopsAndClosesIt) {
    for (const char* stop : {"", "mfx099.mid"}) {
        SCOPED_TRACE(stop);
        PlayMusic("mfx001.mid");
        Step();
        ASSERT_EQ(Playing(), Strings{"mfx/mfx001.mid"});
        PlayMusic(stop);
        Step();
        EXPECT_TRUE(Playing().empty());
        EXPECT_EQ(Host.OpenMediaCount(), 0u);
        EXPECT_EQ(Sound::MusicChannel().Device(), 0u);
    }
}

TEST_F(Music, WithMusicOffNothingHappens) {
    PlayMusic("mfx001.mid");
    Step();
    MusicEnabled = 0;
    PlayMusic("mfx002.mid");
    PlayMusic("");
    EXPECT_FALSE(Sound::MusicChannel().Step());
    EXPECT_EQ(Playing(), Strings{"mfx/mfx001.mid"});
}

TEST_F(Music, TheTitleMusicStartsWithTheLoopOnlyWithMusicOn) {
    for (uint8_t on : {0, 1}) {
        SCOPED_TRACE(int{on});
        MusicEnabled = on;
        PrepareMainLoop();
        Step();
        EXPECT_EQ(NewlyOpened(), on ? Strings{"mfx/mfx041.mid"} : Strings{});
    }
    EXPECT_EQ(Playing(), Strings{"mfx/mfx041.mid"});
}

}  // namespace
}  // namespace soundtest

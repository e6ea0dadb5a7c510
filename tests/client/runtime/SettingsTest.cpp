/*
 * Tests reading and writing config.ini. ApplySettingsText parses text line by line into the
 * settings globals and returns how many key lines it saw; ReadSettings does the same for
 * config.ini in the program folder and throws TFileError when the file is missing; WriteSettings
 * writes the current values with their explanatory comments. Each test first resets the runtime
 * module, which puts the settings back to their defaults, and points the program folder at a fresh
 * temporary folder.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/runtime/Module.h"
#include "client/runtime/ProgramFolder.h"
#include "client/runtime/Settings.h"
#include "library/TBitStream.h"
#include "support/TempFolder.h"

namespace {

/// The settings at their defaults, with a fresh program folder.
class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RuntimeModule.Reset();
        ProgramFolder = Folder.Path();
    }
    void TearDown() override { RuntimeModule.Reset(); }

    void WriteFile(const std::string& name, const std::string& content) { Folder.Write(name, content); }
    std::string ReadFile(const std::string& name) { return Folder.Read(name); }

    TTempFolder Folder{"settings"};
};

// A snapshot of all ten settings, compared as a whole so one failure shows every value.
struct SettingsValues {
    int32_t screenMode;
    uint8_t chatLog, sfx, music, runClient, softPad, sizeable, resizing, stayOnTop, redraw;
    bool operator==(const SettingsValues&) const = default;
};

SettingsValues Current() {
    return {ScreenMode, ChatLogEnabled, SfxEnabled,     MusicEnabled, RunClient,
            SoftPad,    Sizeable,       ResizingMethod, StayOnTop,    RedrawWhenInactive};
}

// Lets googletest print a SettingsValues in failure messages: screen mode, then the nine byte
// settings as one run of digits.
void PrintTo(const SettingsValues& v, std::ostream* os) {
    *os << "{" << v.screenMode << " " << int(v.chatLog) << int(v.sfx) << int(v.music) << int(v.runClient)
        << int(v.softPad) << int(v.sizeable) << int(v.resizing) << int(v.stayOnTop) << int(v.redraw) << "}";
}

// Same order as SettingsValues: screen mode 0 (fullscreen), then chat log, sfx, music and run
// client on, soft pad and sizeable off, resizing method 1 (highquality), stay on top off, redraw
// on.
constexpr SettingsValues kDefaults{0, 1, 1, 1, 1, 0, 0, 1, 0, 1};

// Changes a copy of v, so each case states only what differs from kDefaults.
SettingsValues With(SettingsValues v, void (*change)(SettingsValues&)) {
    change(v);
    return v;
}

struct LineCase {
    const char* name;
    std::string text;
    int keyLines;
    SettingsValues expected;
};

class SettingsRules : public SettingsFixture, public ::testing::WithParamInterface<LineCase> {};

// Each case starts from the defaults, as SetUp has just reset the module.
TEST_P(SettingsRules, AppliesLinesAndCountsKeyLines) {
    const LineCase& c = GetParam();
    EXPECT_EQ(ApplySettingsText(c.text), c.keyLines);
    EXPECT_EQ(Current(), c.expected);
}

// Keys and known values match without regard to case after the outer spaces are trimmed; a
// non-comment line holding '=' counts as a key line even when its key or value is unknown, zero
// bytes are removed before matching, and a later line overrides an earlier one.
const LineCase kLineCases[] = {
    // name                text                                   key lines  settings afterwards
    {"CapitalsSelectWindow", "SCREENMODE=WINDOW\r\n", 1, With(kDefaults, [](SettingsValues& v) { v.screenMode = 2; })},
    {"SpacesAroundEqualsMatchNothing", "music = off\r\n", 1, kDefaults},
    {"UnknownValueKeepsDefault", "music=yes\r\nsizeable=on\r\n", 2, kDefaults},
    {"UnknownKeyStillCounts", "colour=blue\r\n", 1, kDefaults},
    {"CommentsAndEmptyLinesDoNotCount", "; music=off\r\n# sfx=off\r\n/ chatlog=off\r\n\r\n   \r\n", 0, kDefaults},
    {"LineWithoutEqualsDoesNotCount", "music off\r\n", 0, kDefaults},
    {"LaterLineWins", "sfx=off\r\nsfx=on\r\nsfx=off\r\n", 3, With(kDefaults, [](SettingsValues& v) { v.sfx = 0; })},
    {"OuterSpacesTrimmed", "   ResizingMethod=Normal   \r\n", 1,
     With(kDefaults, [](SettingsValues& v) { v.resizing = 0; })},
    {"LineFeedOnlyAndNoFinalNewline", "stayontop=on\nsizeable=true", 2,
     With(kDefaults, [](SettingsValues& v) { v.stayOnTop = 1, v.sizeable = 1; })},
    {"ZeroBytesDropped", std::string("redraw\0wheninactive=off\r\n", 25), 1,
     With(kDefaults, [](SettingsValues& v) { v.redraw = 0; })},
    {"EqualsInValue", "chatlog==off\r\n", 1, kDefaults},
    {"EveryKeyAndValue",
     "screenmode=nofullscreen\r\nchatlog=off\r\nsfx=off\r\nmusic=off\r\nrunclient=off\r\n"
     "softpad=on\r\nsizeable=true\r\nresizingmethod=normal\r\nstayontop=on\r\n"
     "redrawwheninactive=off\r\n",
     10, SettingsValues{1, 0, 0, 0, 0, 1, 1, 0, 1, 0}},
};

// The case's name becomes the test name suffix, so a failure names its case.
INSTANTIATE_TEST_SUITE_P(Lines, SettingsRules, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

using SettingsFile = SettingsFixture;

TEST_F(SettingsFile, GarbageIsReadWithoutOverrunAndKeepsDefaults) {
    std::string binary;
    // Since 37 is odd, i * 37 runs through all 256 byte values, 16 times over, so the garbage
    // holds '=', line breaks and zero bytes.
    for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 37) & 0xFF));
    WriteFile("config.ini", binary);
    EXPECT_NO_THROW(ReadSettings());
    EXPECT_EQ(Current(), kDefaults);

    // A line of 100 000 characters is cut, its rest consumed; the next line still counts.
    std::string longLine(100000, 'x');
    longLine[60000] = '=';
    WriteFile("config.ini", longLine + "\r\nmusic=off");
    // Only music=off counts: the long line holds no '=' in the part kept after the cut, so it is
    // not a key line.
    EXPECT_EQ(ReadSettings(), 1);
    EXPECT_EQ(MusicEnabled, 0);
}

// Without config.ini, ReadSettings throws instead of returning a count.
TEST_F(SettingsFile, MissingFileThrows) { EXPECT_THROW(ReadSettings(), TFileError); }

TEST_F(SettingsFile, DefaultTextIsExact) {
    const char* expected =
        "; Tarnel Configuration File\r\n"
        "\r\n"
        "; Changes will take effect the next time you start the game\r\n"
        "\r\n"
        "; Screen Mode\r\n"
        "; fullscreen= enable fullscreen mode\r\n"
        "; nofullscreen= play without fullscreen\r\n"
        "; window= play in windowed mode\r\n"
        "Screenmode=fullscreen\r\n"
        "\r\n"
        "; Chatlog\r\n"
        "; on= record all chat to \"chatlog.txt\"\r\n"
        "; off= don't log any chat\r\n"
        "Chatlog=on\r\n"
        "\r\n"
        "; Sounds\r\n"
        "; on= enable sound effects\r\n"
        "; off= disable sound effects\r\n"
        "Sfx=on\r\n"
        "\r\n"
        "; Music\r\n"
        "; on= enable background music\r\n"
        "; off= disable background music\r\n"
        "Music=on\r\n"
        "\r\n"
        "; Run client after update\r\n"
        "; on= after having updated all game files, the auto-updater will run the game\r\n"
        "; off= the auto-updater will only update the game files, then exit\r\n"
        "Runclient=on\r\n"
        "\r\n"
        "; SoftPad\r\n"
        "; on= Enables SoftPad for entering your password; this method should keep your password "
        "from getting keylogged\r\n"
        "; off= Enter password the standard way; unsafe but more convenient\r\n"
        "Softpad=off\r\n"
        "\r\n"
        "; Window resizing\r\n"
        "; on= it is possible to resize the client when it is in windowed mode. Please note that a "
        "resized window needs considerably more CPU time.\r\n"
        "; off= the window size can't be changed\r\n"
        "Sizeable=false\r\n"
        "\r\n"
        "; Resizing method\r\n"
        "; normal= use standard resizing method\r\n"
        "; highquality= will result in a much smoother image, but takes much more CPU time. Do not "
        "use this on a slow machine.\r\n"
        "ResizingMethod=highquality\r\n"
        "\r\n"
        "; Stay on top\r\n"
        "; on= no other windows can overlap the Tarn window\r\n"
        "; off= behaves like a regular window\r\n"
        "StayOnTop=off\r\n"
        "\r\n"
        "; Rendering when inactive\r\n"
        "; on= will always keep on redrawing the game screen, even if the window is not "
        "active/visible\r\n"
        "; off= will only redraw the game screen if the window is active. Even if part of the "
        "window is visible but not active, it will still not be redrawn. Use this setting if you "
        "often run the game in the background, since it will use very little CPU time when "
        "minimized.\r\n"
        "RedrawWhenInactive=on\r\n";
    // With the defaults in place, the written file must match byte for byte, CRLF line ends
    // included.
    WriteSettings();
    EXPECT_EQ(ReadFile("config.ini"), expected);
}

TEST_F(SettingsFile, EveryWrittenValueReadsBack) {
    // Each setting flipped away from its default, one file per screen mode.
    for (int32_t mode : {0, 1, 2}) {
        ScreenMode = mode;
        // Every setting is moved off its default, and screen mode runs through all three values.
        ChatLogEnabled = SfxEnabled = MusicEnabled = RunClient = RedrawWhenInactive = 0;
        SoftPad = Sizeable = StayOnTop = 1;
        ResizingMethod = kResizeNormal;
        const SettingsValues written = Current();
        WriteSettings();
        ResetSettings();
        // ResetSettings has restored the defaults, so the ten key lines read from the file alone
        // must bring back every written value.
        EXPECT_EQ(ReadSettings(), 10);
        EXPECT_EQ(Current(), written) << "screen mode " << mode;
    }
}

}  // namespace

// The generated sound effects and tunes: well-formed files for every number the game plays.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty vector, which the callers' size assertions then
    // reject.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Builds the value from the highest byte down. For example, bytes 2C 01 give 0x012C, which is 300.
uint32_t Le(const std::vector<uint8_t>& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | b[at + i];
    return v;
}

// Bytes 00 06 give 6.
uint32_t Be(const std::vector<uint8_t>& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | b[at + i];
    return v;
}

}  // namespace

// The checks assume the 44-byte header with data starting at byte 44. Since the data length at
// offset 40 must equal all the remaining bytes, the file can hold nothing beyond the samples. A
// trailing odd byte is never read as a sample.
TEST(GfxgenSound, EverySoundNumberIsAPlayableWave) {
    for (int n = 0; n <= 255; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/sfx/sfx%03d.wav", n);
        std::vector<uint8_t> b = ReadFile(std::string(TARNEL_GAME_DIR) + name);
        ASSERT_GT(b.size(), 44u) << name;
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF") << name;
        EXPECT_EQ(Le(b, 4, 4), b.size() - 8) << name;
        EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ") << name;
        EXPECT_EQ(Le(b, 20, 2), 1u) << name << ": PCM";
        EXPECT_EQ(Le(b, 40, 4), b.size() - 44) << name << ": data length";
        bool sound = false;
        for (size_t i = 44; i + 1 < b.size() && !sound; i += 2) sound = Le(b, i, 2) != 0;
        EXPECT_TRUE(sound) << name << " is silent";
    }
}

// MThd and its 6-byte body fill bytes 0 to 13, so the one track of format 0 starts at 14. Its
// length at 18 must cover every byte after its header.
TEST(GfxgenSound, TunesAreStandardMidiFiles) {
    for (const char* name : {"mfx041.mid", "mfx001.mid", "jbox005.mid", "oth001.mid"}) {
        std::vector<uint8_t> b = ReadFile(std::string(TARNEL_GAME_DIR) + "/mfx/" + name);
        ASSERT_GT(b.size(), 22u) << name;
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "MThd") << name;
        EXPECT_EQ(Be(b, 8, 2), 0u) << name << ": format 0";
        EXPECT_EQ(std::string(b.begin() + 14, b.begin() + 18), "MTrk") << name;
        EXPECT_EQ(Be(b, 18, 4), b.size() - 22) << name << ": track length";
        // The track ends with the end-of-track event.
        EXPECT_EQ(std::vector<uint8_t>(b.end() - 3, b.end()), (std::vector<uint8_t>{0xFF, 0x2F, 0x00})) << name;
    }
}

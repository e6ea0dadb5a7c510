// Screenshots: the lowest free number, never another client's file, the 24-bit BMP's bytes, and
// nothing saved (and no sound) when no number or no folder is left.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "client/features/screenshots/Screenshot.h"
#include "client/graphics/ScreenSurface.h"
#include "client/runtime/Events.h"
#include "client/runtime/ProgramFolder.h"
#include "client/ui/Tarn_Control.h"
#include "platform/platform.h"
#include "support/TempFolder.h"
#include "support/UiFixture.h"

using namespace screenshots;

using namespace uitest;

namespace {

namespace fs = std::filesystem;

// Fixture pointing ProgramFolder at a temporary folder, so every save lands under it. It records
// each requested sound number in Sounds.
class ScreenshotTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ProgramFolder = Folder.Path();
        SoundRequested.Subscribe([this](int n) { Sounds.push_back(n); });
    }
    // The path of a numbered shot relative to the temporary folder, inside its "screen" subfolder.
    std::string Shot(int number) { return "screen/" + ScreenshotName(number); }
    void WriteFile(const std::string& name, const std::string& text) { Folder.Write(name, text); }
    std::string ReadFile(const std::string& name) { return Folder.Read(name); }
    bool FileExists(const std::string& name) { return Folder.Exists(name); }

    TTempFolder Folder{"screenshots"};
    std::vector<int> Sounds;
};

// Reads a little-endian 32-bit value at offset `at`, from the highest byte down, shifting 8 bits
// each step. For example, bytes 36 00 00 00 give 54. The string must hold at least at + 4 bytes.
uint32_t Le32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

TEST_F(ScreenshotTest, TheLowestFreeNumberIsTakenAndNoFileIsOverwritten) {
    EXPECT_EQ(ScreenshotName(1), "SKAL0001.bmp");
    EXPECT_EQ(ScreenshotName(9999), "SKAL9999.bmp");
    // No "screen" folder exists yet, so this save also shows the folder being created.
    EXPECT_EQ(SaveScreenshot(), 1);  // the folder is made when missing
    fs::create_directories(Folder.Path() + "/screen");
    WriteFile(Shot(3), "another client's");
    // Number 1 is replaced by a foreign file and number 3 is taken. The next saves must pick 2,
    // then 4, and leave both foreign files as they were.
    fs::remove(Folder.Path() + "/" + Shot(1));
    WriteFile(Shot(1), "kept");
    EXPECT_EQ(SaveScreenshot(), 2);
    EXPECT_EQ(SaveScreenshot(), 4);
    EXPECT_EQ(ReadFile(Shot(1)), "kept");
    EXPECT_EQ(ReadFile(Shot(3)), "another client's");
    // Each successful save requests sound 8 once: three saves give three 8s.
    EXPECT_EQ(Sounds, (std::vector<int>{8, 8, 8}));
}

TEST_F(ScreenshotTest, ABottomUpTwentyFourBitBitmapOfTheScreen) {
    uint8_t* pixel = Screen->PixelAt(10, 20);
    // Marks the pixel at x 10, y 20 with bytes 1, 2, 3 so its place in the file can be found.
    pixel[0] = 1, pixel[1] = 2, pixel[2] = 3;
    ASSERT_EQ(SaveScreenshot(), 1);
    const std::string file = ReadFile(Shot(1));
    // 640 pixels times 3 bytes is 1920 bytes per row, a multiple of 4, so rows carry no BMP
    // padding.
    constexpr size_t kRow = 640 * 3;
    // A 54-byte header plus 480 rows of 1920 bytes: 921654 bytes in all.
    ASSERT_EQ(file.size(), 54 + 480 * kRow);
    EXPECT_EQ(file.substr(0, 2), "BM");
    // These header fields are the total size, the pixel data offset, the info header size, the
    // width and the height. Byte 28 holds the bits per pixel.
    EXPECT_EQ(Le32(file, 2), file.size());
    EXPECT_EQ(Le32(file, 10), 54u);
    EXPECT_EQ(Le32(file, 14), 40u);
    EXPECT_EQ(Le32(file, 18), 640u);
    EXPECT_EQ(Le32(file, 22), 480u);
    EXPECT_EQ(static_cast<uint8_t>(file[28]), 24);
    // Rows are stored bottom-up: screen row 20 is file row 459, at 54 + 459 * 1920 + 30. The bytes
    // keep the surface's order.
    EXPECT_EQ(file.substr(54 + (479 - 20) * kRow + 10 * 3, 3), std::string("\x01\x02\x03"));
}

TEST_F(ScreenshotTest, NoNumberOrNoFolderLeftSavesNothingAndIsSilent) {
    fs::create_directories(Folder.Path() + "/screen");
    // Every number from 1 to kMaxScreenshots is taken by an empty file, so no name is free.
    for (int n = 1; n <= kMaxScreenshots; ++n) std::ofstream(Folder.Path() + "/" + Shot(n));
    EXPECT_EQ(SaveScreenshot(), std::nullopt);
    fs::remove_all(Folder.Path() + "/screen");
    // A plain file named "screen" stands where the folder has to be, so the folder cannot be made.
    WriteFile("screen", "a file where the folder belongs");
    EXPECT_EQ(SaveScreenshot(), std::nullopt);
    // Neither failed save requests a sound.
    EXPECT_TRUE(Sounds.empty());
}

TEST_F(ScreenshotTest, PrintScreenOrF12ReleasedOnTheGameScreenSaves) {
    RegisterScreenshots();
    // A key press alone saves nothing; only the release does.
    GameScreenKeys.Emit({Platform::VK_SNAPSHOT, Input::kKeyPressed});
    EXPECT_FALSE(FileExists(Shot(1)));
    GameScreenKeys.Emit({Platform::VK_SNAPSHOT, Input::kKeyReleased});
    GameScreenKeys.Emit({Platform::VK_F12, Input::kKeyReleased});
    // The Print Screen release saved number 1 and the F12 release saved number 2, so both keys
    // work.
    EXPECT_TRUE(FileExists(Shot(2)));
}

}  // namespace

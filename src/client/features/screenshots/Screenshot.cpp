/*
 * Saves the visible game screen as a numbered BMP file. SaveScreenshot makes the folder and reads
 * the numbers already taken once, through TakenNumbers. It copies the screen into a bitmap with
 * ScreenImage, then tries the free numbers in ascending order. Each file is opened exclusively and
 * written whole; on failure it is removed. RegisterScreenshots calls SaveScreenshot on the release
 * of either screenshot key.
 */
#include "client/features/screenshots/Screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "client/graphics/ScreenSurface.h"
#include "client/runtime/Log.h"
#include "client/runtime/ProgramFolder.h"
#include "client/ui/Tarn_Control.h"
#include "library/TFastBitmap.h"
#include "platform/platform.h"

namespace screenshots {

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr const char* kFolder = "screen";

/// The numbers the folder holds already, read once per save: trying every name in turn would cost
/// a failed open per existing file.
std::vector<bool> TakenNumbers(const std::filesystem::path& folder) {
    // Indexed by the number itself, so slot 0 is unused and the size is kMaxScreenshots + 1.
    // Through the error_code, a missing or unreadable folder gives no entries, and every number
    // counts as free.
    std::vector<bool> taken(kMaxScreenshots + 1, false);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // Only exact 12-character names count, compared case-sensitively: "SKAL0042.bmp" counts,
        // while "skal0042.bmp" and "SKAL42.bmp" do not.
        if (name.size() != 12 || name.compare(0, 4, "SKAL") != 0 || name.compare(8, 4, ".bmp") != 0) continue;
        int number = 0;
        bool digits = true;
        // The number keeps accumulating past a non-digit, but `digits` then discards it. Tracing
        // "0042" gives 0, 0, 4, 42.
        for (size_t i = 4; i < 8; ++i) {
            digits = digits && name[i] >= '0' && name[i] <= '9';
            number = number * 10 + (name[i] - '0');
        }
        if (digits && number >= 1 && number <= kMaxScreenshots) taken[static_cast<size_t>(number)] = true;
    }
    return taken;
}

TFastBitmap ScreenImage() {
    TFastBitmap image;
    image.SetSize(kWidth, kHeight);
    // Without a screen or a view, the blank image of full size is returned and still saved.
    if (!Screen || !ScreenView || !Screen->Pixels) return image;
    // BMP rows are stored bottom up, so screen row y goes to image row kHeight-1-y (row 0 to 479).
    // Each row copies 640 pixels of 3 bytes each, starting at the view's corner.
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(image.Data.data() + TFastBitmap::kHeaderSize + (kHeight - 1 - y) * image.RowStride,
                    Screen->PixelAt(ScreenView->X, ScreenView->Y + y), kWidth * 3);
    return image;
}

}  // namespace

std::string ScreenshotName(int number) {
    char name[16];
    // Pads to four digits: 7 gives "SKAL0007.bmp". Twelve characters plus the terminator fit in 16
    // bytes.
    std::snprintf(name, sizeof name, "SKAL%04d.bmp", number);
    return name;
}

std::optional<int> SaveScreenshot() {
    const std::filesystem::path folder = ProgramPath(kFolder);
    std::error_code error;
    // The error is ignored here; if the folder still can't be made, fopen fails below and the
    // failure is logged.
    std::filesystem::create_directories(folder, error);
    const std::vector<bool> taken = TakenNumbers(folder);
    const TFastBitmap image = ScreenImage();
    for (int number = 1; number <= kMaxScreenshots; ++number) {
        if (taken[static_cast<size_t>(number)]) continue;
        const std::string path = (folder / ScreenshotName(number)).string();
        // "x": created here or not at all, so another client's file is never overwritten.
        std::FILE* file = std::fopen(path.c_str(), "wbx");
        // EEXIST means the number was taken after TakenNumbers ran, so the next one is tried.
        if (!file && errno == EEXIST) continue;
        if (!file) {
            Log("screenshot not saved: %s: %s", path.c_str(), std::strerror(errno));
            return std::nullopt;
        }
        // The file is closed whatever the write did. Either failure removes the partial file.
        const bool written = std::fwrite(image.Data.data(), 1, image.Data.size(), file) == image.Data.size();
        if (std::fclose(file) != 0 || !written) {
            std::remove(path.c_str());
            Log("screenshot not saved: %s: write failed", path.c_str());
            return std::nullopt;
        }
        PlayInterfaceSound(kScreenshotSound);
        return number;
    }
    // Reached only when every number from 1 to 9999 is taken; no sound plays.
    return std::nullopt;
}

void RegisterScreenshots() {
    GameScreenKeys.Subscribe([](const Input::TKeyEvent& event) {
        // Acting on release only means a held key saves once.
        if (event.Kind != Input::kKeyReleased) return;
        if (event.Key == Platform::VK_SNAPSHOT || event.Key == Platform::VK_F12) SaveScreenshot();
    });
}

const TClientModule ScreenshotsFeature{"screenshots", RegisterScreenshots, [] {}};

}  // namespace screenshots

// The real client in full screen and in a window, on screens of 1024 x 768 and 1920 x 1080, driven
// with xdotool as a player would: where the window and the picture are, a click at the scaled
// place of "Create account" opens the form, typing fills it and the server creates the account;
// Alt+Enter switches mode, and clicks and typing still land (the player logs in).
// Screenshots are written beside the test program as display-<case>-<mode>.ppm.

#include <string>

#include "RealWindow.h"

namespace {

using realwindow::TBox;
using realwindow::TShot;

struct ModeCase {
    const char* Name;
    int ScreenWidth, ScreenHeight;
    const char* Config;  ///< null: a fresh game folder without config.ini (full screen by default)
    TBox StartWindow,
        StartPicture;                ///< the window on the screen, the picture in it (screen pixels)
    TBox OtherWindow, OtherPicture;  ///< the same after Alt+Enter
    bool Exact;                      ///< nearest-neighbour, so the picture reads back pixel for pixel
};

void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.Name; }

constexpr const char* kWindowNormal = "Screenmode=window\r\nResizingMethod=normal\r\nMusic=off\r\nSfx=off\r\n";
constexpr const char* kFullScreenNormal = "Screenmode=fullscreen\r\nResizingMethod=normal\r\nMusic=off\r\nSfx=off\r\n";

// clang-format off
const ModeCase kCases[] = {
    // case                       screen      config             window / picture at start                   after Alt+Enter
    {"DefaultConfig1024",         1024, 768,  nullptr,           {0, 0, 1024, 768},    {0, 0, 1024, 768},    {192, 144, 640, 480}, {192, 144, 640, 480}, false},
    {"Window1024",                1024, 768,  kWindowNormal,     {192, 144, 640, 480}, {192, 144, 640, 480}, {0, 0, 1024, 768},    {0, 0, 1024, 768},    true},
    {"Window1920",                1920, 1080, kWindowNormal,     {320, 60, 1280, 960}, {320, 60, 1280, 960}, {0, 0, 1920, 1080},   {240, 0, 1440, 1080}, true},
    {"FullScreen1920",            1920, 1080, kFullScreenNormal, {0, 0, 1920, 1080},   {240, 0, 1440, 1080}, {320, 60, 1280, 960}, {320, 60, 1280, 960}, true},
};
// clang-format on

/// The screen pixel under the centre of picture pixel (x, y).
void ToScreen(const TBox& picture, int x, int y, int& sx, int& sy) {
    sx = picture.X + static_cast<int>((2 * int64_t{x} + 1) * picture.Width / 1280);
    sy = picture.Y + static_cast<int>((2 * int64_t{y} + 1) * picture.Height / 960);
}

uint32_t PicturePixel(const TShot& shot, const TBox& picture, int x, int y) {
    int sx, sy;
    ToScreen(picture, x, y, sx, sy);
    return shot.At(sx, sy);
}

/// Empty when the shot shows the picture filling `picture` and black elsewhere in `window`.
std::string PictureProblem(const TShot& shot, const TBox& window, const TBox& picture) {
    if (shot.Pixels.empty()) return "no screenshot";
    int barPixels = 0, litBars = 0;
    for (int y = window.Y; y < window.Y + window.Height; ++y)
        for (int x = window.X; x < window.X + window.Width; ++x) {
            const bool inPicture =
                x >= picture.X && x < picture.X + picture.Width && y >= picture.Y && y < picture.Y + picture.Height;
            if (inPicture) continue;
            ++barPixels;
            if (shot.At(x, y) != 0) ++litBars;
        }
    if (litBars > 0) return std::to_string(litBars) + " of " + std::to_string(barPixels) + " bar pixels are not black";
    // The title screen has colour up to each of its edges.
    const int right = picture.X + picture.Width - 1, bottom = picture.Y + picture.Height - 1;
    int dark = 0, edge = 0;
    for (int x = picture.X; x <= right; ++x, edge += 2)
        dark += (shot.At(x, picture.Y) == 0) + (shot.At(x, bottom) == 0);
    for (int y = picture.Y; y <= bottom; ++y, edge += 2)
        dark += (shot.At(picture.X, y) == 0) + (shot.At(right, y) == 0);
    if (dark * 10 > edge) return std::to_string(dark) + " of the picture's edge pixels are black";
    return {};
}

/// Whether the edit box whose left top corner is at picture (x, y) is shown: a stretch of its flat
/// background, right of where text and caret go.
bool EditShown(const TShot& shot, const TBox& picture, int x, int y, int width) {
    const uint32_t first = PicturePixel(shot, picture, x + width / 2, y + 10);
    if (first == 0) return false;
    for (int px = x + width / 2; px < x + width - 4; ++px)
        if (PicturePixel(shot, picture, px, y + 10) != first) return false;
    return true;
}

class DisplayModes : public realwindow::RealWindowFixture, public ::testing::WithParamInterface<ModeCase> {
protected:
    bool Ready() const { return !IsSkipped() && !HasFatalFailure(); }

    void Click(const TBox& picture, int x, int y) {
        int sx, sy;
        ToScreen(picture, x, y, sx, sy);
        ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string(sx), std::to_string(sy), "click", "1"}));
    }

    void Type(const std::string& text) { ASSERT_TRUE(Xdotool({"type", "--delay", "30", text})); }

    /// Waits until the screenshot passes `test`; the last shot either way.
    template <typename Test>
    bool WaitForShot(Test test, TShot& shot) {
        const auto deadline = realwindow::Clock::now() + std::chrono::seconds(15);
        do {
            shot = Screenshot();
            if (test(shot)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } while (realwindow::Clock::now() < deadline);
        return false;
    }

    void ExpectWindowAndPicture(const TBox& window, const TBox& picture, const std::string& shotName, TShot& shot) {
        TBox seen;
        ASSERT_TRUE(WaitForWindow(window, seen)) << "window at " << seen << ", expected " << window;
        std::string problem;
        const bool shown = WaitForShot(
            [&](const TShot& s) {
                problem = PictureProblem(s, window, picture);
                return problem.empty();
            },
            shot);
        shot.Save(shotName);
        ASSERT_TRUE(shown) << problem << " (" << shotName << ")";
    }
};

TEST_P(DisplayModes, ClicksAndKeysLandInBothModes) {
    const ModeCase& c = GetParam();
    StartScreen(c.ScreenWidth, c.ScreenHeight);
    if (!Ready()) return;
    if (::access("/usr/bin/xdotool", X_OK) != 0) GTEST_SKIP() << "xdotool is not installed";
    StartServer();
    if (!Ready()) return;
    if (c.Config != nullptr) std::ofstream(Home + "/config.ini") << c.Config;
    StartClient();
    if (!Ready()) return;
    const std::string name = std::string("display-") + c.Name;

    TShot start;
    ExpectWindowAndPicture(c.StartWindow, c.StartPicture, name + "-start.ppm", start);
    if (!Ready()) return;

    // "Create account" on the title screen; the form opens once the server has answered.
    Click(c.StartPicture, 110, 299);
    TShot shot;
    ASSERT_TRUE(WaitForShot([&](const TShot& s) { return EditShown(s, c.StartPicture, 360, 68, 240); }, shot))
        << "the account form did not open\n"
        << Logs();
    // The first edit has the focus; every other one is clicked.
    const int editY[] = {68, 118, 168, 268, 318, 368};
    const char* const fields[] = {"Rowan", "secret12", "secret12", "Rowan Ash", "Oakvale", "rowan@example.com"};
    for (int k = 0; k < 6; ++k) {
        if (k > 0) Click(c.StartPicture, 480, editY[k] + 8);
        Type(fields[k]);
    }
    Click(c.StartPicture, 420, 435);  // Create
    ASSERT_TRUE(ServerSays("'Rowan': created")) << Logs();

    // Full screen on or off; the picture moves, the notice about the new account is still up.
    ASSERT_TRUE(Xdotool({"key", "alt+Return"}));
    TShot other;
    ExpectWindowAndPicture(c.OtherWindow, c.OtherPicture, name + "-other.ppm", other);
    if (!Ready()) return;
    if (c.Exact) {
        // The same picture pixels at both scales: the "Tarnel" lettering reads back identically.
        int differ = 0;
        for (int y = 40; y < 150; ++y)
            for (int x = 120; x < 520; ++x)
                differ += PicturePixel(start, c.StartPicture, x, y) != PicturePixel(other, c.OtherPicture, x, y);
        EXPECT_EQ(differ, 0);
    }

    Click(c.OtherPicture, 401, 292);  // the notice's OK
    Click(c.OtherPicture, 110, 340);  // Play
    ASSERT_TRUE(WaitForShot([&](const TShot& s) { return EditShown(s, c.OtherPicture, 390, 315, 140); }, shot))
        << "the login window did not open\n"
        << Logs();
    Type("Rowan");
    Click(c.OtherPicture, 420, 358);
    Type("secret12");
    ASSERT_TRUE(Xdotool({"key", "Return"}));
    EXPECT_TRUE(ServerSays("'Rowan': logged in")) << Logs();
}

INSTANTIATE_TEST_SUITE_P(Screens, DisplayModes, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

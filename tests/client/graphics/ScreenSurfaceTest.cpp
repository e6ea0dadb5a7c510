#include "client/graphics/ScreenSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "platform/headless/THeadlessPlatform.h"

namespace {

// A 640 x 480 frame with a recognisable pattern: a 2 x 2 checker of red and blue in the top-left
// corner, a white pixel at the bottom-right, black elsewhere.
struct Frame {
    Frame() : View(CreateSurfaceView(0, 0, 640, 480, &Host)) {
        Surface = static_cast<ScreenSurface*>(View->Surface);
        StoreColour(Surface->PixelAt(0, 0), 0x0000FF);
        StoreColour(Surface->PixelAt(1, 0), 0xFF0000);
        StoreColour(Surface->PixelAt(0, 1), 0xFF0000);
        StoreColour(Surface->PixelAt(1, 1), 0x0000FF);
        StoreColour(Surface->PixelAt(639, 479), 0xFFFFFF);
    }
    ~Frame() {
        delete Surface;
        delete View;
    }
    Platform::THeadlessPlatform Host;
    SurfaceView* View;
    ScreenSurface* Surface;
};

}  // namespace

TEST(ScreenSurface, ViewAndSurfaceLayout) {
    Platform::THeadlessPlatform host;
    SurfaceView* view = CreateSurfaceView(10, 20, 650, 500, &host);
    auto* s = static_cast<ScreenSurface*>(view->Surface);
    EXPECT_EQ(view->X, 0);
    EXPECT_EQ(view->Width, 640);
    EXPECT_EQ(view->Height, 480);
    EXPECT_EQ(s->DestX, 10);
    EXPECT_EQ(s->DestY, 20);
    EXPECT_EQ(s->Stride, 1920);
    EXPECT_EQ(s->TopRow, 479 * 1920);
    EXPECT_EQ(s->DestWidth, 640);
    EXPECT_EQ(s->Info.HeaderSize, 40u);
    EXPECT_EQ(s->Info.Height, 480);
    EXPECT_EQ(s->Info.BitCount, 24);
    EXPECT_EQ(s->Info.XPelsPerMeter, 3779);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(s->Pixels) % 64, 0u);
    s->Resize(320, 200);
    EXPECT_EQ(s->TopRow, 199 * 960);
    EXPECT_EQ(s->DestX, 10);
    delete s;
    delete view;
}

namespace {

using Graphics::TFit;

// Where the picture goes in windows of these sizes, and whether it is smoothed.
const struct PresentCase {
    int w, h;
    TFit fit;
    bool highQuality;
    Platform::TRect picture;
    bool smooth;
} kPresentCases[] = {
    // clang-format off
    // client     fit            hq     picture                  smoothed
    {640, 480,   TFit::Stretch, true,  {0, 0, 640, 480},        false},
    {1280, 960,  TFit::Stretch, false, {0, 0, 1280, 960},       false},
    {1280, 960,  TFit::Stretch, true,  {0, 0, 1280, 960},       false},  // whole multiple
    {800, 600,   TFit::Stretch, true,  {0, 0, 800, 600},        true},
    {320, 240,   TFit::Stretch, false, {0, 0, 320, 240},        false},
    {1920, 1080, TFit::Aspect,  false, {240, 0, 1440, 1080},    false},
    {1920, 1080, TFit::Aspect,  true,  {240, 0, 1440, 1080},    true},
    {1280, 1024, TFit::Aspect,  true,  {0, 32, 1280, 960},      false},
    // clang-format on
};

/// A window whose renderer scales frames itself: it keeps what it was given and has no pixels.
class ScalingWindow : public Platform::THeadlessPlatform {
public:
    bool ScalesFrames() const override { return true; }
    bool PresentScaled(const Platform::TPixelView& frame, const Platform::TRect& picture, bool smooth) override {
        ++Presents;
        Frame = frame;
        Picture = picture;
        Smooth = smooth;
        return Accept;
    }
    bool LockFrame(Platform::TFrameBuffer&) override {
        ++Locks;
        return false;
    }
    int Presents = 0, Locks = 0;
    Platform::TPixelView Frame;
    Platform::TRect Picture;
    bool Smooth = false, Accept = true;
};

}  // namespace

// What the window shows after a present: the picture at the viewport's rectangle, scaled, black
// everywhere else, and nothing left undrawn.
TEST(ScreenSurface, PresentsIntoTheWindowAtTheViewport) {
    for (const auto& c : kPresentCases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.highQuality ? " hq" : ""));
        Frame f;
        f.Host.SetClientSize(c.w, c.h);
        f.Surface->SetPresentation(c.fit, c.highQuality);
        ASSERT_TRUE(f.Surface->Present());
        const auto& h = f.Host;
        ASSERT_EQ(h.FrameWidth, c.w);
        ASSERT_EQ(h.FrameHeight, c.h);
        EXPECT_EQ((Platform::TRect{f.Surface->DestX, f.Surface->DestY, f.Surface->DestWidth, f.Surface->DestHeight}),
                  c.picture);
        // The first frame into a fresh window draws all of it.
        EXPECT_EQ(h.LastChanged, (Platform::TRect{0, 0, c.w, c.h}));
        const Platform::TRect& p = c.picture;
        std::vector<uint32_t> expected(static_cast<size_t>(p.Width) * p.Height);
        f.Surface->ScaleReference(expected.data(), p.Width, p.Width, p.Height, c.smooth);
        int wrong = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const bool inside = x >= p.X && x < p.X + p.Width && y >= p.Y && y < p.Y + p.Height;
                const uint32_t want = inside ? expected[static_cast<size_t>(y - p.Y) * p.Width + (x - p.X)] : 0u;
                if (h.FramePixel(x, y) != want) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
        // The checker in the top-left corner, in the platform's 0x00RRGGBB: red first; smoothing
        // mixes red and blue where the squares meet, nearest neighbour never does.
        EXPECT_EQ(h.FramePixel(p.X, p.Y), 0xFF0000u);
        int mixed = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const uint32_t pixel = h.FramePixel(p.X + x, p.Y + y);
                mixed += (pixel >> 16) > 0 && (pixel & 255) > 0;
            }
        EXPECT_EQ(mixed > 0, c.smooth);
    }
}

// A window that scales on the graphics card gets the frame at its own size, bottom-up 24-bit, with
// the same place and filter the software scalers would use; it is never asked for pixels, and a
// refusal counts as a failure.
TEST(ScreenSurface, ScalingWindowGetsTheFrameAndTheViewport) {
    for (const auto& c : kPresentCases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.highQuality ? " hq" : ""));
        ScalingWindow window;
        window.SetClientSize(c.w, c.h);
        ScreenSurface surface(640, 480, &window);
        surface.SetPresentation(c.fit, c.highQuality);
        ASSERT_TRUE(surface.Present());
        EXPECT_EQ(window.Presents, 1);
        EXPECT_EQ(window.Locks, 0);
        EXPECT_EQ(window.Picture, c.picture);
        EXPECT_EQ(window.Smooth, c.smooth);
        EXPECT_EQ(window.Frame.Pixels, surface.Pixels);
        EXPECT_EQ(window.Frame.Width, 640);
        EXPECT_EQ(window.Frame.Height, 480);
        EXPECT_EQ(window.Frame.Stride, 640 * 3);
        EXPECT_EQ(window.Frame.Format, Platform::TPixelFormat::BGR24BottomUp);
        EXPECT_EQ((Platform::TRect{surface.DestX, surface.DestY, surface.DestWidth, surface.DestHeight}), c.picture);
        window.Accept = false;
        EXPECT_FALSE(surface.Present());
        EXPECT_EQ(surface.ErrorCount, 1u);
    }
}

TEST(ScreenSurface, BarsAreRedrawnOnlyWhenTheWindowChanged) {
    Frame f;
    f.Host.SetClientSize(1920, 1080);
    f.Surface->SetPresentation(Graphics::TFit::Aspect, false);
    const Platform::TRect whole{0, 0, 1920, 1080}, picture{240, 0, 1440, 1080};
    ASSERT_TRUE(f.Surface->Present());
    EXPECT_EQ(f.Host.LastChanged, whole);
    ASSERT_TRUE(f.Surface->Present());
    EXPECT_EQ(f.Host.LastChanged, picture);
    f.Surface->RefreshDeviceContext();  // full screen switched
    ASSERT_TRUE(f.Surface->Present());
    EXPECT_EQ(f.Host.LastChanged, whole);
    // A window of another size is a fresh frame buffer, so everything is drawn again.
    f.Host.SetClientSize(1024, 768);
    ASSERT_TRUE(f.Surface->Present());
    EXPECT_EQ(f.Host.LastChanged, (Platform::TRect{0, 0, 1024, 768}));
    f.Host.SetClientSize(1280, 1024);
    ASSERT_TRUE(f.Surface->Present());
    EXPECT_EQ(f.Host.FramePixel(5, 5), 0u);
    EXPECT_EQ(f.Host.FramePixel(1279, 1023), 0u);
    EXPECT_EQ(f.Host.FramePixel(0, 32), 0xFF0000u);
    // A minimised window shows nothing and that is no failure.
    const uint32_t presents = f.Host.Presents;
    f.Host.SetClientSize(0, 0);
    EXPECT_TRUE(f.Surface->Present());
    EXPECT_EQ(f.Host.Presents, presents);
    EXPECT_EQ(f.Surface->ErrorCount, 0u);
}

TEST(ScreenSurface, EleventhFailureShowsTheBoxAndEveryLaterOne) {
    Frame f;
    f.Host.FrameWorks = false;
    for (int i = 1; i <= 12; ++i) {
        EXPECT_FALSE(f.Surface->Present());
        EXPECT_NE(f.Surface->Pixels, nullptr);
        EXPECT_EQ(f.Surface->ErrorCount, static_cast<uint32_t>(i));
        EXPECT_EQ(f.Host.Boxes.size(), static_cast<size_t>(i > 10 ? i - 10 : 0)) << i;
    }
    ASSERT_EQ(f.Host.Boxes.size(), 2u);
    EXPECT_EQ(f.Host.Boxes[0].Caption, "GetLastError");
    EXPECT_EQ(f.Host.Boxes[0].Icon, Platform::TMessageIcon::Error);
    const std::string& text = f.Host.Boxes[0].Text;
    EXPECT_NE(text.find("\nEncountered 11 surface reallocation errors."), std::string::npos) << text;
    EXPECT_NE(f.Host.Boxes[1].Text.find("Encountered 12 surface"), std::string::npos);
    EXPECT_EQ(f.Host.Presents, 0u);
    // A working present after failures draws again; the count is never reset.
    f.Host.FrameWorks = true;
    EXPECT_TRUE(f.Surface->Present());
    EXPECT_EQ(f.Surface->ErrorCount, 12u);
}

// The scalers' vector paths, each where the processor has it (the others fall back to the next).
struct VectorPath {
    bool Avx512, Avx2;
    const char* Name;
};
const VectorPath kVectorPaths[] = {{true, true, ""}, {false, true, " without AVX-512"}, {false, false, " plain"}};

void UseVectorPath(const VectorPath& path) {
    ScreenSurface::UseAvx512 = path.Avx512;
    ScreenSurface::UseAvx2 = path.Avx2;
}

// The scalers' fast paths (AVX2 shuffled rows, doubled rows, row copies, AVX2 bilinear) against
// the per-pixel loops, on random frames of sizes that exercise the leftover columns and both
// scaling directions, into rows with a pitch wider than the picture.
TEST(ScreenSurface, FastScalersMatchReference) {
    std::mt19937 rng(99);
    struct Case {
        int w, h, destW, destH;
    };
    const Case kCases[] = {{640, 480, 1280, 960}, {640, 480, 1440, 1080}, {640, 480, 1024, 768}, {7, 5, 14, 10},
                           {9, 3, 18, 7},         {13, 11, 40, 23},       {640, 480, 800, 600},  {640, 480, 320, 240},
                           {33, 17, 1, 1},        {1, 1, 5, 3},           {21, 9, 21, 9},        {10, 10, 21, 19},
                           {16, 4, 75, 18}};
    for (const Case& c : kCases) {
        Platform::THeadlessPlatform host;
        ScreenSurface surface(static_cast<int16_t>(c.w), static_cast<int16_t>(c.h), &host);
        for (int i = 0; i < c.w * c.h * 3; ++i) surface.Pixels[i] = static_cast<uint8_t>(rng());
        // Flat stretches keep the extremes of the weights in play.
        if (c.w > 4) std::memset(surface.Pixels, 255, 12);
        const int pitch = c.destW + 3;
        const size_t n = static_cast<size_t>(pitch) * c.destH;
        for (bool smooth : {false, true}) {
            std::vector<uint32_t> ref(n + 1, 0xDEADBEEF);
            ScreenSurface::UseFastPaths = false;
            surface.Scale(ref.data(), pitch, c.destW, c.destH, smooth);
            ScreenSurface::UseFastPaths = true;
            for (const VectorPath& path : kVectorPaths) {
                UseVectorPath(path);
                std::vector<uint32_t> fast(n + 1, 0xDEADBEEF);
                surface.Scale(fast.data(), pitch, c.destW, c.destH, smooth);
                EXPECT_EQ(ref, fast) << c.w << "x" << c.h << " -> " << c.destW << "x" << c.destH
                                     << (smooth ? " smooth" : " nearest") << path.Name;
                // Nothing beside or past the destination is touched, and the top byte stays clear.
                int outside = 0, topBytes = 0;
                for (size_t i = 0; i < n + 1; ++i) {
                    const bool inRow = i < n && static_cast<int>(i % pitch) < c.destW;
                    if (!inRow && fast[i] != 0xDEADBEEFu) ++outside;
                    if (inRow && fast[i] >> 24) ++topBytes;
                }
                EXPECT_EQ(outside, 0);
                EXPECT_EQ(topBytes, 0);
            }
            UseVectorPath(kVectorPaths[0]);
        }
    }
}

// A picture too large for the caches is written with streaming stores, one whole row after
// another (the smoothing scaler in strips of columns); one surface scaled to one size, another and
// back keeps its prepared tables apart. Full-screen sizes and odd ones, on every vector path, over
// frames of random pixels and of the extreme values.
TEST(ScreenSurface, StreamedAndResizedScalesMatchReference) {
    std::mt19937 rng(7);
    Platform::THeadlessPlatform host;
    ScreenSurface surface(640, 480, &host);
    struct Size {
        int w, h, pitch;
    };
    // 2 880 x 2 160 at a pitch of 3 840 streams, 2 881 x 2 163 too from rows 32-byte but not
    // 64-byte aligned; the others are written through the caches.
    const Size kSizes[] = {{2880, 2160, 3840}, {1440, 1080, 1440}, {1024, 768, 1031},
                           {2881, 2163, 2888}, {1443, 1079, 1920}, {2880, 2160, 3840}};
    for (int frame = 0; frame < 2; ++frame) {
        for (int i = 0; i < 640 * 480 * 3; ++i)
            surface.Pixels[i] = static_cast<uint8_t>(frame == 0 ? rng() : rng() % 2 * 255);
        for (bool smooth : {false, true}) {
            for (const Size& c : kSizes) {
                const size_t n = static_cast<size_t>(c.pitch) * c.h;
                auto* ref = reinterpret_cast<uint32_t*>(AllocatePixelBuffer(n * 4));
                auto* fast = reinterpret_cast<uint32_t*>(AllocatePixelBuffer(n * 4));
                std::memset(ref, 0xAB, n * 4);
                ScreenSurface::UseFastPaths = false;
                surface.Scale(ref, c.pitch, c.w, c.h, smooth);
                ScreenSurface::UseFastPaths = true;
                for (const VectorPath& path : kVectorPaths) {
                    UseVectorPath(path);
                    std::memset(fast, 0xAB, n * 4);
                    surface.Scale(fast, c.pitch, c.w, c.h, smooth);
                    EXPECT_EQ(std::memcmp(ref, fast, n * 4), 0)
                        << c.w << "x" << c.h << (smooth ? " smooth" : " nearest") << path.Name << " frame " << frame;
                }
                FreePixelBuffer(reinterpret_cast<uint8_t*>(ref));
                FreePixelBuffer(reinterpret_cast<uint8_t*>(fast));
            }
        }
    }
    UseVectorPath(kVectorPaths[0]);
}

#pragma once
// The toolkit under test: a headless host, the modules under the toolkit at their start values, a
// 640 x 480 screen surface presenting to the host, and small synthetic pictures at every registry
// address the toolkit cuts from, with fonts whose glyphs are all 5 x 10 (so a text of n characters
// is 5n pixels wide). Every test must delete what it created: the fixture checks that no control
// is left over.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/graphics/Graphics.h"
#include "client/graphics/ScreenSurface.h"
#include "client/input/Input.h"
#include "client/net/Messages.h"
#include "client/net/Net.h"
#include "client/runtime/LoopState.h"
#include "client/runtime/Module.h"
#include "client/ui/Interface.h"
#include "client/ui/Tarn_Control.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_Notification.h"
#include "library/TSprite.h"
#include "platform/headless/THeadlessPlatform.h"
#include "support/GfxTestFile.h"
#include "support/ModuleReset.h"

namespace uitest {

constexpr int kGlyphWidth = 5, kGlyphHeight = 10;

/// Which pictures the global registry and font table hold.
enum class TPictureSet { None, Synthetic, Game };

struct TSyntheticPicture {
    uint16_t Group, Index;
    int16_t Width, Height;
    uint32_t Fill;
};

/// Synthetic pictures at the addresses the toolkit uses, each at least as large as the rectangles
/// cut from it.
inline const std::vector<TSyntheticPicture>& SyntheticPictures() {
    static const std::vector<TSyntheticPicture> pictures = {
        {1, 16, 182, 290, 0x304050}, {1, 17, 272, 142, 0x203040}, {1, 22, 274, 112, 0x402030},
        {1, 24, 276, 175, 0x302020}, {1, 46, 290, 240, 0x101060}, {1, 47, 131, 119, 0x60A0A0},
        {2, 28, 303, 403, 0x205020}, {2, 30, 16, 75, 0x707070},   {2, 53, 268, 282, 0x202050},
        {2, 55, 225, 132, 0x502050}, {2, 58, 385, 420, 0x505020}, {2, 73, 24, 5, 0x111111},
        {2, 74, 24, 5, 0x222222},    {2, 75, 23, 4, 0x333333},    {2, 76, 23, 4, 0x444444},
        {2, 77, 40, 5, 0x555555},    {2, 78, 4, 30, 0x666666},    {2, 79, 4, 19, 0x777777},
        {2, 80, 4, 18, 0x888888},    {2, 82, 20, 300, 0x999999},  {2, 83, 340, 19, 0xAAAAAA},
        {2, 84, 60, 15, 0xBBBBBB},
    };
    return pictures;
}

inline std::vector<uint8_t> SyntheticGfx2() {
    std::vector<GfxEntry> entries;
    for (const auto& p : SyntheticPictures()) entries.push_back(Entry(p.Group, p.Index, {}, p.Fill, p.Width, p.Height));
    uint16_t index = 1;
    for (int f = 0; f < FontTable::kFontCount; ++f) {
        for (int c = 32; c < 256; ++c) {
            GfxEntry e = Entry(26, index++, FontTable::kFontNames[f] + std::to_string(c), 0, kGlyphWidth, kGlyphHeight);
            e.Pixels =
                PicturePixels(kGlyphWidth, kGlyphHeight, [](int x, int) { return x == 0 ? 0u : kColourPureGreen; });
            entries.push_back(e);
        }
    }
    return WriteGfx(entries);
}

/// Puts the wanted pictures into the global registry and fonts (only when they change: building
/// the fonts walks every glyph).
inline void UsePictures(TPictureSet set) {
    static TPictureSet current = TPictureSet::None;
    if (set == current) return;
    if (set == TPictureSet::Synthetic) {
        static const std::vector<uint8_t> bytes = SyntheticGfx2();
        auto gfx2 = std::make_unique<GfxFile>();
        gfx2->OpenStream(StreamOf(bytes));
        Sprites.Adopt(std::make_unique<GfxFile>(), std::move(gfx2));
    } else {
        const std::string folder = TARNEL_GAME_DIR;
        Sprites.IndexFiles(folder + "/gfx.dat", folder + "/gfx2.dat");
    }
    Fonts.Build(Sprites.Group(26));
    current = set;
}

class UiTest : public ::testing::Test {
protected:
    virtual TPictureSet Pictures() const { return TPictureSet::Synthetic; }

    /// Every module the toolkit stands on, and the toolkit, back to their start values.
    virtual void ResetClient() {
        ResetModules({&RuntimeModule, &InputModule, &GraphicsModule, &NetModule, &InterfaceModule});
    }

    void SetUp() override {
        Platform::InstallHost(&Host);
        ResetClient();
        UsePictures(Pictures());
        ScreenView = CreateSurfaceView(0, 0, 640, 480, &Host);
        Screen = static_cast<ScreenSurface*>(ScreenView->Surface);
        Screen->Clear();
    }

    void TearDown() override {
        EXPECT_EQ(ControlList.Count(), 0) << "controls left over";
        EXPECT_EQ(ModalControl, nullptr);
        EXPECT_EQ(FocusedControl, nullptr);
        EXPECT_EQ(InformationBar, nullptr);
        // Forget what a failed test left behind rather than crash the next one.
        ControlList.Clear(kRemoveKeep);
        for (auto& layer : LayerLists) layer.Clear(kRemoveKeep);
        ModalControl = FocusedControl = nullptr;
        InformationBar = nullptr;
        ResetClient();
        Platform::InstallHost(nullptr);
    }

    // ---- Input ----
    void Mouse(uint8_t kind, int x, int y, uint16_t button = Input::kLeftButton) {
        Input::Mouse(kind, x, y, kind == Input::kMouseMove ? uint16_t(Input::kNoButton) : button);
    }
    void Click(int x, int y, uint16_t button = Input::kLeftButton) {
        Mouse(Input::kMouseDown, x, y, button);
        Mouse(Input::kMouseUp, x, y, button);
    }
    /// Delivers the queued mouse events as one pass does.
    void FlushMouse() {
        DispatchMouse(Input::MouseQueue);
        Input::MouseQueue.Clear();
    }
    /// Delivers one key event to the toolkit, in a pass of its own.
    void Key(uint16_t key, uint8_t kind = Input::kKeyPressed) { DispatchKeys({key, kind}); }
    /// A key pressed and released in one pass (held keys such as Shift stay as they are).
    void Press(uint16_t key) {
        ++LoopTick;
        Key(key, Input::kKeyPressed);
        Key(key, Input::kKeyReleased);
    }
    /// Types text, one pass per character; upper-case letters with Shift held.
    void Type(const std::string& text) {
        for (char c : text) {
            const bool upper = c >= 'A' && c <= 'Z';
            uint16_t key = static_cast<uint16_t>(upper ? c : (c >= 'a' && c <= 'z') ? c - 32 : c);
            if (c == ' ') key = Platform::VK_SPACE;
            if (c == '.') key = 190;
            if (c == '-') key = 189;
            if (upper) Input::KeyState[Platform::VK_SHIFT] = 1;
            Press(key);
            if (upper) Input::KeyState[Platform::VK_SHIFT] = 0;
        }
    }
    /// Passes of UpdateAll.
    void Passes(int n) {
        for (int i = 0; i < n; ++i) {
            ++LoopTick;
            UpdateAll();
        }
    }

    uint32_t ScreenPixel(int x, int y) const { return LoadColour(Screen->PixelAt(x, y)); }

    Platform::THeadlessPlatform Host;
};

/// A received server message with the body a protocol struct writes.
template <typename M>
std::unique_ptr<ServerMessage> MessageOf(const M& m) {
    auto message = std::make_unique<ServerMessage>();
    message->Type = Protocol::TypeByte(M::kType);
    m.Write(*message->Body);
    message->Body->Seek(0);
    return message;
}

}  // namespace uitest

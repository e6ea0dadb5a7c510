// Group 1: the title picture, the login, account and character screens and the dialog frames and
// button sheets they share with the rest of the interface.

#include <algorithm>
#include <array>
#include <cmath>

#include "Art.h"
#include "ArtFigure.h"
#include "Noise.h"
#include "Scenes.h"
#include "Widgets.h"
#include "assets/AssetAddresses.h"

namespace gfxgen {

using namespace palette;
namespace A = assets;

namespace {

/// Where the title picture's name stands: the top-left corner is the one place that no screen
/// drawn over the picture covers (the main menu and the login windows stand lower, the account
/// form and the character screen right of x = 330 from y = 40, their side picture below y = 140,
/// the creation and password windows centred below y = 126).
constexpr int kTitleNameCentre = 162, kTitleNameTop = 4, kTitleNameSize = 78;
constexpr int kTitleSubtitleTop = 94, kTitleSubtitleSize = 18;

Image TitlePicture(FontRenderer& fonts) {
    Image img(640, 480, kBlack, kKeyGreen);
    // The keep of the castle scene would stand under the login windows and the character screen:
    // the title keeps the sky and the land, calm wherever a form is drawn, with the moon low on
    // the left between the name and the main menu.
    ScenePlan plan;
    plan.SunX = 96;
    plan.SunY = 196;
    plan.SunRadius = 18;
    plan.Landmark = false;
    PaintScene(img, 0, 0, 640, 480, SceneKind::Castle, 1, plan);
    // Darken the left column behind the main menu, the bottom edge behind the version label, the
    // right column behind the account form's captions (light text that the ridges' edges would
    // otherwise cross) and the corner behind the name.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            double shade = std::max(0.0, 1.0 - x / 260.0) * std::min(1.0, std::max(0.0, (y - 240) / 60.0)) * 0.55;
            shade = std::max(shade, std::max(0.0, (y - 430) / 50.0) * 0.5);
            const double right = std::clamp((x - 240) / 160.0, 0.0, 1.0), low = std::clamp(y / 160.0, 0.0, 1.0);
            shade = std::max(shade, right * right * (3 - 2 * right) * low * 0.5);
            shade = std::max(shade, std::max(0.0, 1.0 - std::hypot(x - kTitleNameCentre, (y - 60) * 2.2) / 220.0) * 0.35);
            if (shade > 0) img.Blend(x, y, kBlack, shade);
        }
    DrawFancyText(img, kTitleNameCentre, kTitleNameTop, "Tarnel", kTitleNameSize, fonts, Rgb(255, 236, 160), Rgb(190, 120, 40), Rgb(40, 20, 10));
    fonts.DrawCentred(img, kTitleNameCentre, kTitleSubtitleTop, "The Realm of Vazad", kTitleSubtitleSize, kCaption, kShadow, Face::Serif);
    return img;
}

/// Low enough (its top at 480 − 38 − 10 = 432) to stay clear of the login windows, which end at
/// y = 430.
Image CornerLogo(FontRenderer& fonts) {
    Image img(150, 38, Rgb(40, 20, 10), kKeyGreen);
    DrawFancyText(img, 75, 0, "Tarnel", 29, fonts, Rgb(255, 236, 160), Rgb(190, 120, 40), Rgb(40, 20, 10));
    img.KeyOut(Rgb(40, 20, 10), 0);
    return img;
}

Image SidePicture(int k) {
    static const SceneKind kKinds[8] = {SceneKind::Castle, SceneKind::Forest,  SceneKind::Lake,  SceneKind::Desert,
                                        SceneKind::Sea,    SceneKind::Village, SceneKind::Tower, SceneKind::Volcano};
    Image img(270, 330, kPanel, kKeyGreen);
    DrawPanel(img, 0, 0, 270, 330, 500 + k, 5);
    PaintScene(img, 8, 8, 254, 314, kKinds[k], 900 + k);
    img.Bevel(7, 7, 256, 316, kOutline, kBronzeLight);
    return img;
}

Image MenuButton(const char* caption, bool hover, FontRenderer& fonts) {
    Image img(180, 38, kKeyGreen, kKeyGreen);
    DrawButton(img, 0, 0, 180, 38, caption, hover, fonts, 17);
    return img;
}

Image LoginWindow(FontRenderer& fonts) {
    Image img = MakeWindow(310, 150, 11, fonts, "Log in");
    DrawLabel(img, 18, 37, "Account", fonts, 13);
    DrawLabel(img, 18, 72, "Password", fonts, 13);
    return img;
}

Image PadLoginWindow(FontRenderer& fonts) {
    Image img = MakeWindow(310, 150, 12, fonts, "Log in");
    DrawLabel(img, 18, 40, "Type your account name and press Enter.", fonts, 11);
    DrawLabel(img, 18, 70, "Account", fonts, 13);
    return img;
}

/// The password pad's keys: the characters a-z then 0-9 in 6 × 6 cells of 21 × 19 at a 22 × 20
/// pitch, either in their normal look (drawn into the pad window) or lit (the highlight sheet).
void PadKeys(Image& img, int ox, int oy, bool lit, FontRenderer& fonts) {
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 6; ++i) {
            int n = 6 * j + i;
            char ch = n < 26 ? static_cast<char>('a' + n) : static_cast<char>('0' + n - 26);
            int x = ox + 22 * i, y = oy + 20 * j;
            Colour face = lit ? Rgb(214, 170, 86) : Rgb(84, 62, 42);
            img.VerticalGradient(x, y, 21, 19, Shade(face, 1.25), Shade(face, 0.8));
            img.Frame(x, y, 21, 19, kOutline);
            img.Bevel(x + 1, y + 1, 19, 17, lit ? Rgb(255, 236, 170) : kBronze, kBronzeDark);
            fonts.DrawCentred(img, x + 10, y + 9, std::string(1, ch), 13, lit ? Rgb(40, 24, 10) : kCaption, lit ? Rgb(240, 210, 150) : kShadow);
        }
}

Image PasswordPad(FontRenderer& fonts) {
    Image img = MakeWindow(310, 250, 13, fonts, "Enter your password");
    DrawInset(img, 24, 62, 140, 128);
    PadKeys(img, 28, 66, false, fonts);
    DrawLabel(img, 180, 60, "Account", fonts, 11);
    DrawInset(img, 178, 74, 116, 18);
    DrawLabel(img, 180, 104, "Password", fonts, 11);
    DrawInset(img, 178, 118, 116, 18);
    DrawLabel(img, 180, 148, "Arrow keys move,", fonts, 10);
    DrawLabel(img, 180, 162, "Enter types.", fonts, 10);
    return img;
}

Image PadHighlight(FontRenderer& fonts) {
    Image img(132, 120, kKeyGreen, kKeyGreen);
    PadKeys(img, 0, 0, true, fonts);
    return img;
}

Image CharacterSlot(FontRenderer& fonts) {
    Image img(300, 120, kPanel, kKeyGreen);
    DrawPanel(img, 0, 0, 300, 120, 21, 3);
    // The slot's figure stands at (45, 71), which puts its feet at (77, 92); the level number is
    // written at (30, 100) and the name centred on x = 206 at y = 30.
    DrawInset(img, 8, 8, 112, 104);
    img.FillEllipse(77, 93, 24, 6, Rgb(70, 60, 50));
    img.FillEllipse(77, 92, 22, 5, Rgb(104, 90, 74));
    DrawInset(img, 124, 18, 164, 22);
    DrawLabel(img, 12, 86, "Level", fonts, 11);
    return img;
}

Image AccountCaptions(FontRenderer& fonts) {
    static const char* kCaptions[6] = {"Account name", "Password", "Password again", "Full name", "Location", "E-mail address"};
    // Painted on the shadow colour, which is then keyed out, so the smooth edges end dark.
    Image img(120, 90, kShadow, kKeyGreen);
    for (int k = 0; k < 6; ++k) fonts.DrawCaption(img, 0, 15 * k, kCaptions[k], 12, kCaption);
    img.KeyOut(kShadow, 20);
    return img;
}

/// A two-column sheet of buttons (normal left, hover right), each strip `pitch` rows apart and
/// one row shorter than the pitch so a strip read with or without its last row looks the same.
Image ButtonSheet(int buttonWidth, int pitch, const std::vector<std::string>& captions, FontRenderer& fonts, int pixelSize) {
    Image img(2 * buttonWidth, pitch * static_cast<int>(captions.size()), kKeyGreen, kKeyGreen);
    for (size_t k = 0; k < captions.size(); ++k) {
        if (captions[k].empty()) continue;
        for (int hover = 0; hover < 2; ++hover)
            DrawButton(img, hover * buttonWidth, static_cast<int>(k) * pitch, buttonWidth, pitch - 1, captions[k], hover == 1, fonts, pixelSize);
    }
    return img;
}

Image CreationWindow(FontRenderer& fonts) {
    Image img = MakeWindow(345, 228, 31, fonts, "New character");
    DrawLabel(img, 18, 58, "Name", fonts, 13);
    DrawEditSlot(img, 80, 54, 139, 22);
    static const char* kRows[4] = {"Gender", "Hair style", "Hair colour", "Skin"};
    for (int r = 0; r < 4; ++r) {
        DrawLabel(img, 18, 86 + 27 * r, kRows[r], fonts, 13);
        DrawInset(img, 168, 82 + 27 * r, 27, 23);
    }
    DrawInset(img, 232, 44, 100, 140);
    img.FillEllipse(282, 170, 34, 8, Rgb(70, 60, 50));
    img.FillEllipse(282, 169, 32, 7, Rgb(104, 90, 74));
    return img;
}

Image PasswordChangeWindow(FontRenderer& fonts) {
    Image img = MakeWindow(345, 228, 32, fonts, "Change password");
    static const char* kRows[4] = {"Account name", "Current password", "New password", "New password again"};
    for (int i = 0; i < 4; ++i) {
        DrawLabel(img, 18, 62 + 30 * i, kRows[i], fonts, 13);
        DrawEditSlot(img, 199, 58 + 30 * i, 124, 22);
    }
    return img;
}

Image CreationIcons(FontRenderer& fonts) {
    Image img(460, 57, kKeyGreen, kKeyGreen);
    auto tile = [&](int x, int y, Colour face) {
        img.VerticalGradient(x, y, 23, 19, Shade(face, 1.2), Shade(face, 0.8));
        img.Frame(x, y, 23, 19, kOutline);
    };
    for (int v = 0; v < 10; ++v) {  // hair colours: a swatch with a lock of hair
        tile(23 * v, 0, Rgb(60, 48, 40));
        img.FillEllipse(23 * v + 11, 9, 7, 6, HairColour(v));
        img.FillEllipse(23 * v + 9, 7, 2, 2, Mix(HairColour(v), kWhite, 0.5));
    }
    for (int v = 0; v < 20; ++v) {  // hair styles: the style number on a plate
        tile(23 * v, 19, Rgb(84, 62, 42));
        fonts.DrawCentred(img, 23 * v + 11, 28, std::to_string(v + 1), 11, kCaption, kShadow);
    }
    tile(0, 38, Rgb(120, 60, 90));  // female
    img.FillCircle(11, 45, 4, kCaption);
    img.FillCircle(11, 45, 2, Rgb(120, 60, 90));
    img.Line(11, 50, 11, 54, kCaption);
    img.Line(9, 52, 13, 52, kCaption);
    tile(23, 38, Rgb(50, 70, 120));  // male
    img.FillCircle(32, 49, 4, kCaption);
    img.FillCircle(32, 49, 2, Rgb(50, 70, 120));
    img.Line(35, 46, 39, 42, kCaption);
    img.Line(36, 42, 39, 42, kCaption);
    img.Line(39, 42, 39, 45, kCaption);
    static const Colour kSkins[6] = {Rgb(242, 206, 176), Rgb(226, 180, 140), Rgb(196, 142, 100), Rgb(150, 100, 66), Rgb(100, 66, 44), Rgb(190, 210, 170)};
    for (int v = 0; v < 6; ++v) {
        tile(46 + 23 * v, 38, Rgb(60, 48, 40));
        img.FillCircle(46 + 23 * v + 11, 47, 6, kSkins[v]);
    }
    for (int hover = 0; hover < 2; ++hover) {  // arrow: hover at 184, normal at 205
        int x = hover ? 184 : 205;
        Colour face = hover ? kLeatherHover : kLeather;
        img.VerticalGradient(x, 38, 21, 19, Shade(face, 1.3), Shade(face, 0.75));
        img.Frame(x, 38, 21, 19, kOutline);
        img.FillPolygon({{x + 6.0, 42.0}, {x + 16.0, 47.5}, {x + 6.0, 53.0}}, hover ? kCaptionHover : kCaption);
    }
    return img;
}

Image ExitButtons(FontRenderer& fonts) {
    Image img(36, 96, kKeyGreen, kKeyGreen);
    for (int hover = 0; hover < 2; ++hover) {
        int y = hover ? 64 : 11;
        DrawButton(img, 2, y, 32, 21, "", hover == 1, fonts);
        Colour x = hover ? kCaptionHover : kCaption;
        for (int d = -1; d <= 1; ++d) {
            img.Line(12 + d, y + 5, 23 + d, y + 15, x);
            img.Line(23 + d, y + 5, 12 + d, y + 15, x);
        }
    }
    return img;
}

}  // namespace

void BuildLoginArt(ArtContext& ctx) {
    FontRenderer& f = ctx.Fonts;
    ResourceWriter& out = ctx.Out;
    out.Add(A::kLoginWindow, LoginWindow(f));
    const char* kMenu[A::kMenuButtonCount] = {"Create account", "Play", "Credits", "Exit"};
    for (int k = 0; k < A::kMenuButtonCount; ++k) {
        out.Add(A::MenuButton(k, false), MenuButton(kMenu[k], false, f));
        out.Add(A::MenuButton(k, true), MenuButton(kMenu[k], true, f));
    }
    out.Add(A::kCharacterSlot, CharacterSlot(f));
    out.Add(A::kAccountCaptions, AccountCaptions(f));
    out.Add(A::kLargeButtons, ButtonSheet(120, 40, {"Create", "Cancel", "", "Password"}, f, 16));
    out.Add(A::kButtons, ButtonSheet(91, 29, {"Log in", "Cancel", "Log in", "Delete", "OK", "Back", "Write", "Next", "History", "Progress"}, f, 13));
    out.Add(A::kNoticeWindow, MakeWindow(290, 150, 17, f));
    out.Add(A::kCreationWindow, CreationWindow(f));
    out.Add(A::kPasswordChangeWindow, PasswordChangeWindow(f));
    out.Add(A::kCreationIcons, CreationIcons(f));
    out.Add(A::kSmallNoticeWindow, MakeWindow(290, 120, 22, f));
    out.Add(A::kExitButtons, ExitButtons(f));
    out.Add(A::kLargeNoticeWindow, MakeWindow(300, 185, 24, f));
    out.Add(A::kTitlePicture, TitlePicture(f));
    out.Add(A::kCornerLogo, CornerLogo(f));
    for (int k = 0; k < A::kSidePictureCount; ++k) out.Add(A::SidePicture(k), SidePicture(k));
    out.Add(A::kPadLoginWindow, PadLoginWindow(f));
    out.Add(A::kPasswordPad, PasswordPad(f));
    out.Add(A::kPadHighlight, PadHighlight(f));
}

}  // namespace gfxgen

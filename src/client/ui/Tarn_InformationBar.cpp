/*
 * Keeps one timed text bar on screen and builds a four-piece picture frame. ShowInformation
 * deletes any current bar, creates a new one with its text label and asks for a redraw. On each
 * Update the bar compares the loop tick with its creation tick and deletes itself once its
 * duration has passed; its destructor clears the global pointer. The border constructor clamps its
 * size to the minimum and makes four picture labels, each painted once into its own bitmap by a
 * lambda that draws pieces from the registry.
 */
#include "client/ui/Tarn_InformationBar.h"

#include <algorithm>

#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/UiPictures.h"
#include "library/TSprite.h"
#include "library/TSpriteBitmap.h"

// ---- Information bar ----------------------------------------------------------------------------

Tarn_InformationBar* InformationBar = nullptr;

Tarn_InformationBar::Tarn_InformationBar(const std::string& text, int duration)
    : Created(CreationTick), Duration(duration) {
    TextLabel = new Tarn_TextLabel(100, 455, 13, text, 0, 0);
    TextLabel->SetParent(this);
}

Tarn_InformationBar::~Tarn_InformationBar() {
    delete TextLabel;
    // The global is cleared only when it points at this bar, so deleting some other bar leaves the
    // one on screen registered.
    if (InformationBar == this) InformationBar = nullptr;
}

void Tarn_InformationBar::Update() {
    // After delete this nothing may touch the bar. It lives while LoopTick - Created <= Duration:
    // created at tick 100 with duration 50, it is deleted at the first Update on tick 151.
    if (LoopTick - Created > Duration) delete this;
}

void ShowInformation(const std::string& text, int duration) {
    delete InformationBar;
    InformationBar = new Tarn_InformationBar(text, duration);
    RequestRedraw();
}

// ---- Border -------------------------------------------------------------------------------------

namespace {

constexpr int kEndWidth = 24, kBottomEndWidth = 23;
constexpr int kTopHeight = 5, kBottomHeight = 4, kSideWidth = 4;
constexpr int kSideStartRows = 18;

Tarn_Label* EdgeLabel(Tarn_Control* owner, int width, int height, std::function<void(ui::TPictureCanvas&)> paint, int x,
                      int y) {
    // A border of the minimum height has sides of no rows at all.
    TSpriteBitmap* picture = width > 0 && height > 0 ? ui::MakePicture(width, height, std::move(paint)) : nullptr;
    auto* label = new Tarn_Label(picture, x, y);
    // The label takes over the bitmap, which is null when the edge has no width or no rows.
    label->AdoptBitmap(picture);
    label->SetParent(owner);
    return label;
}

/// A horizontal edge: an end piece at each side, the middle piece stretched between (a middle
/// piece with closed ends would show its seams if it were repeated).
void PaintRow(ui::TPictureCanvas& c, assets::PictureAddress leftPiece, assets::PictureAddress rightPiece,
              int endWidth) {
    TSpriteBitmap* left = ui::RegistryPicture(leftPiece);
    TSpriteBitmap* right = ui::RegistryPicture(rightPiece);
    TSpriteBitmap* middle = ui::RegistryPicture(assets::kBorderHorizontal);
    const int w = c.Width(), h = c.Height();
    // The middle fills what the two ends leave. At the minimum width of 48, the top middle gets 48
    // - 2 * 24 = 0 columns and the bottom middle gets 48 - 2 * 23 = 2.
    if (middle) c.Stretch(middle, 0, 0, middle->Width, h, endWidth, 0, w - 2 * endWidth, h);
    c.Copy(left, 0, 0, endWidth, h, 0, 0);
    // Takes the rightmost endWidth columns of the right piece, or all of it when it is narrower,
    // and places them flush with the right edge.
    if (right) c.Copy(right, std::max(right->Width - endWidth, 0), 0, right->Width, h, w - endWidth, 0);
}

void PaintSide(ui::TPictureCanvas& c, int borderHeight) {
    TSpriteBitmap* fill = ui::RegistryPicture(assets::kBorderSide);
    const int h = c.Height();
    if (fill) c.Tile(fill, 0, 0, kSideWidth, fill->Height, 0, 0, kSideWidth, h);
    // A border of height 46 or less gets only the tiled fill on its sides, with no start or end
    // pieces.
    if (borderHeight <= 46) return;
    c.Copy(ui::RegistryPicture(assets::kBorderSideStart), 0, 0, kSideWidth, kSideStartRows, 0, 0);
    // Side height is borderHeight - 9, so the end piece covers (borderHeight - 9) - (borderHeight
    // - 28) = 19 rows. At height 100 the side has 91 rows and the end starts at row 72.
    const int endFrom = borderHeight - 28;
    c.Copy(ui::RegistryPicture(assets::kBorderSideEnd), 0, 0, kSideWidth, h - endFrom, 0, endFrom);
}

}  // namespace

Tarn_Border::Tarn_Border(int left, int top, int right, int bottom) {
    // Sizes below the minimum are raised to it, so a frame is never smaller than 48 x 9, whatever
    // the corners passed.
    const int w = std::max(right - left, kMinWidth), h = std::max(bottom - top, kMinHeight);
    TopEdge = EdgeLabel(
        this, w, kTopHeight,
        [](ui::TPictureCanvas& c) { PaintRow(c, assets::kBorderTopLeft, assets::kBorderTopRight, kEndWidth); }, left,
        top);
    // The side painter captures the clamped height, because the start and end pieces are placed
    // from it.
    auto side = [h](ui::TPictureCanvas& c) { PaintSide(c, h); };
    // Sides start below the 5-row top and leave room for the 4-row bottom: h - 9 rows, which is
    // zero at the minimum height.
    LeftEdge = EdgeLabel(this, kSideWidth, h - 9, side, left, top + kTopHeight);
    RightEdge = EdgeLabel(this, kSideWidth, h - 9, side, left + w - kSideWidth, top + kTopHeight);
    BottomEdge = EdgeLabel(
        this, w, kBottomHeight,
        [](ui::TPictureCanvas& c) {
            PaintRow(c, assets::kBorderBottomLeft, assets::kBorderBottomRight, kBottomEndWidth);
        },
        left, top + h - kBottomHeight);
}

// The four edges were parented to the border, and each is deleted here explicitly.
Tarn_Border::~Tarn_Border() {
    delete TopEdge;
    delete LeftEdge;
    delete RightEdge;
    delete BottomEdge;
}

/*
 * Picture labels show their sprite's bitmap. Text labels draw themselves on each Draw with the
 * fonts: shortened to MaxWidth through ShortenText, plain or bold, and optionally underlined. They
 * call OnClick when a mouse press falls inside the text's box.
 */
#include "client/ui/Tarn_Label.h"

#include "client/graphics/Graphics.h"
#include "client/graphics/ScreenSurface.h"
#include "client/ui/UiPictures.h"
#include "library/TSprite.h"

Tarn_Label::Tarn_Label(TSpriteBitmap* bitmap, double x, double y) {
    Type = TARN_LABEL;
    Sprite->SetBitmap(bitmap, false);
    Sprite->X = x;
    Sprite->Y = y;
}

Tarn_BlankLabel::Tarn_BlankLabel() : Tarn_Label(nullptr, 0, 0) {}

void Tarn_BlankLabel::Draw() {}

Tarn_TextLabel::Tarn_TextLabel(double x, double y, int font, const std::string& text, uint32_t colour,
                               uint8_t transparency, TTextLabelEvent onClick)
    : Font(font), Text(text), Colour(colour), Transparency(transparency), OnClick(std::move(onClick)) {
    Type = TARN_LABEL;
    Sprite->X = x;
    Sprite->Y = y;
}

bool Tarn_TextLabel::HandleMouse(const Input::TMouseEvent& event) {
    if (!OnClick || !Enabled || !Visible || !IsShown() || event.Kind != Input::kMouseDown) return false;
    const double x = Sprite->X, y = Sprite->Y;
    // The hit box is measured from the full Text, not the shortened text that is drawn.
    if (event.X < x || event.X > x + Fonts.TextWidth(Font, Text)) return false;
    if (event.Y < y || event.Y > y + Fonts.TextHeight(Font, Text)) return false;
    TTextLabelEvent onClick = OnClick;  // the handler may delete this label
    onClick(this);
    return true;
}

std::string Tarn_TextLabel::ShownText() const {
    if (MaxWidth == -1) return Text;
    // Bold text may use the whole MaxWidth; plain text gets one pixel less.
    return ShortenText(Font, Text, Bold ? MaxWidth : MaxWidth - 1);
}

void Tarn_TextLabel::Draw() {
    if (!Visible || !IsShown()) return;
    const int x = static_cast<int>(Sprite->X), y = static_cast<int>(Sprite->Y);
    const std::string shown = ShownText();
    if (Bold)
        Fonts.DrawBoldText(ScreenView, x, y, Font, shown, Colour, Transparency);
    else
        Fonts.DrawText(ScreenView, x, y, Font, shown, Colour, Transparency);
    if (!Underline) return;
    // The underline is measured in font 0 over the full Text, whatever font is drawn, and sits two
    // rows above the bottom of the text box.
    const int w = Fonts.TextWidth(0, Text), h = Fonts.TextHeight(0, Text);
    for (int ux = x; ux < x + w; ++ux) ui::PutScreenPixel(ux, y + h - 2, Colour, Transparency);
}

std::string ShortenText(int font, const std::string& text, int width) {
    if (Fonts.TextWidth(font, text) <= width) return text;
    const int dots = Fonts.TextWidth(font, "...");
    if (dots > width) return {};
    std::string shortened = text;
    while (!shortened.empty() && Fonts.TextWidth(font, shortened) + dots > width) shortened.pop_back();
    return shortened + "...";
}

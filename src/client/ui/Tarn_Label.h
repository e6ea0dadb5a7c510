#pragma once
// Picture labels, blank labels and text labels. (The character preview label belongs with the
// character renderer of the world.)

#include <functional>
#include <string>

#include "client/ui/Tarn_Control.h"

/// A picture at a position. Type TARN_LABEL.
class Tarn_Label : public Tarn_Control {
public:
    /// The label shows bitmap, which it does not own (AdoptBitmap hands over a cut picture).
    Tarn_Label(TSpriteBitmap* bitmap, double x, double y);
};

/// A label that draws nothing: an invisible container, the root of screens, the base of modal
/// handlers.
class Tarn_BlankLabel : public Tarn_Label {
public:
    Tarn_BlankLabel();
    void Draw() override;
};

class Tarn_TextLabel;
using TTextLabelEvent = std::function<void(Tarn_TextLabel* Caller)>;

/// A line of text in one of the fonts. Type TARN_LABEL.
class Tarn_TextLabel : public Tarn_Control {
public:
    Tarn_TextLabel(double x, double y, int font, const std::string& text, uint32_t colour, uint8_t transparency,
                   TTextLabelEvent onClick = nullptr);

    bool HandleMouse(const Input::TMouseEvent& event) override;
    void Draw() override;

    /// The text as drawn: shortened to MaxWidth when that is set.
    std::string ShownText() const;

    int Font;
    std::string Text;
    uint32_t Colour;
    uint8_t Transparency;
    bool Bold = false;
    bool Underline = false;
    int MaxWidth = -1;
    TTextLabelEvent OnClick;
};

/// text when it fits in width pixels of font; otherwise as many leading characters as fit with
/// "..." after them; empty when not even "..." fits.
std::string ShortenText(int font, const std::string& text, int width);

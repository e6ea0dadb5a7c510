/*
 * Builds and tears down the scaffolding the dialogs share. Open places a frame window in the
 * dialog layer under the invisible dialog control and, for a modal dialog, records the previous
 * modal and focused controls before making the frame modal. Parts attached later become children
 * of the frame and are listed, so the destructor can delete them newest first, then the frame, and
 * only then restore modality. SplitDialogText and AddLines turn text into one label per line, and
 * KeepClearOf narrows the labels that would run under a button.
 */
#include "client/ui/Tarn_Dialog.h"

#include "client/graphics/Graphics.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_Window.h"
#include "library/TAssert.h"
#include "library/TSprite.h"

std::vector<std::string> SplitDialogText(const std::string& text, size_t maxLines, bool* overflowed) {
    // Starting with one empty line means an empty text gives one empty line, and a trailing line
    // feed gives an empty last line.
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    const bool over = maxLines > 0 && lines.size() > maxLines;
    if (over) {
        // Example: with maxLines 2, "a\nb\nc" becomes "a" and "b c". A maxLines of 0 means no
        // limit.
        for (size_t i = maxLines; i < lines.size(); ++i) lines[maxLines - 1] += " " + lines[i];
        lines.resize(maxLines);
    }
    if (overflowed) *overflowed = over;
    return lines;
}

Tarn_Dialog::~Tarn_Dialog() {
    // Restoring focus first moves it off any part of this dialog before those parts are deleted.
    Memory.RestoreFocus();
    // Parts are deleted newest first, and before the frame they are children of.
    for (auto it = Parts.rbegin(); it != Parts.rend(); ++it) delete *it;
    Parts.clear();
    // The frame is the modal control: its Hide clears it before the old one comes back.
    delete Frame;
    Frame = nullptr;
    // This runs after the frame's deletion has cleared ModalControl. When nothing had been
    // remembered, a dialog that expects to be topmost checks that no modal control remains.
    const bool remembered = Memory.RestoreModal();
    if (ExpectsTopmost && !remembered) TARN_ASSERT(ModalControl == nullptr, "ModalControl==NULL", "tarn_controls");
    RequestRedraw();
}

void Tarn_Dialog::Open(Tarn_Window* frame, bool modal) {
    Frame = frame;
    Frame->SetLayer(kDialogLayer);
    Frame->SetParent(this);
    // A non-modal dialog never fills Memory.
    if (!modal) return;
    Memory.Remember();
    // Remember must come before this assignment, or the frame itself would be remembered as the
    // previous modal control.
    ModalControl = Frame;
    RequestRedraw();
}

void Tarn_Dialog::AttachPart(Tarn_Control* control) {
    control->SetParent(Frame);
    Parts.push_back(control);
}

double Tarn_Dialog::FrameX() const { return Frame->X(); }
double Tarn_Dialog::FrameY() const { return Frame->Y(); }

Tarn_TextLabel* Tarn_Dialog::AddText(int dx, int dy, int font, const std::string& text, uint32_t colour,
                                     uint8_t transparency) {
    return Part(new Tarn_TextLabel(FrameX() + dx, FrameY() + dy, font, text, colour, transparency));
}

std::vector<Tarn_TextLabel*> Tarn_Dialog::AddLines(const std::string& text, size_t maxLines, int dx, int firstY,
                                                   int spacing) {
    bool overflowed = false;
    const std::vector<std::string> lines = SplitDialogText(text, maxLines, &overflowed);
    std::vector<Tarn_TextLabel*> labels;
    for (size_t i = 0; i < lines.size(); ++i)
        labels.push_back(AddText(dx, firstY + spacing * static_cast<int>(i), 1, lines[i], kColourWhite, 50));
    // Only the last line, which received the joined overflow, is limited. For example, a frame 300
    // wide at dx 20 gives 260.
    if (overflowed) labels.back()->MaxWidth = Frame->Width() - 2 * dx;
    return labels;
}

void Tarn_Dialog::KeepClearOf(const std::vector<Tarn_TextLabel*>& lines, const Tarn_Control* button) {
    constexpr int kGap = 4;
    for (Tarn_TextLabel* line : lines) {
        // A line whose bottom (its top plus one letter's height in its font) is at or above the
        // button's top keeps its width.
        if (line->Y() + Fonts.TextHeight(line->Font, "A") <= button->Y()) continue;
        // Example: a line at x 210 and a button at x 300 give a room of 86.
        const int room = static_cast<int>(button->X() - line->X()) - kGap;
        // A smaller MaxWidth that is already set is kept. A MaxWidth of -1 is always replaced.
        if (line->MaxWidth == -1 || line->MaxWidth > room) line->MaxWidth = room;
    }
}

/*
 * Builds two text-entry dialogs on Tarn_Dialog. Each opens a draggable window frame and adds OK
 * and Cancel buttons, boxless edits and labels as parts. OK runs a copy of the stored OnOK and
 * leaves closing to that callback; Cancel deletes the dialog. The multiple input box composes a
 * frame bitmap sized to its row count and shows at most kShownRows rows at once. When there are
 * more rows it adds a scroll bar, whose moves call ScrollRows to move the rows into the visible
 * slots.
 */
#include "client/ui/Tarn_InputBox.h"

#include <algorithm>

#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "client/ui/Tarn_Window.h"
#include "client/ui/UiPictures.h"
#include "library/TAssert.h"

namespace {

// The frame's start position: the input box stays there, and the multiple input box is centred
// afterwards.
constexpr int kFrameX = 188, kFrameY = 166;

// Both dialogs use the same edit style: no box, white text, 20 pixels high, with the given
// character filter and length limit.
Tarn_Edit* TextOnlyEdit(double x, double y, int width, uint8_t filter, int maxLength) {
    auto* edit = new Tarn_Edit(x, y, width, 20);
    edit->NoBox = true;
    edit->TextColour = kColourWhite;
    edit->Filter = filter;
    edit->MaxLength = maxLength;
    return edit;
}

}  // namespace

// ---- Input box ----------------------------------------------------------------------------------

Tarn_InputBox::Tarn_InputBox(const std::string& title, const std::string& prompt, TButtonEvent onOK,
                             Tarn_Control* creator, uint8_t filter, int maxLength)
    : OnOK(std::move(onOK)), Creator(creator) {
    Type = TARN_INPUTBOX;
    auto* frame = new Tarn_Window(ui::RegistryPicture(assets::kInputBoxWindow), kFrameX, kFrameY);
    frame->Draggable = true;
    Open(frame);
    OkButton = Part(MakeOkButton(FrameX() + 41, FrameY() + 103, [this](Tarn_Button* caller) {
        TButtonEvent onOK = OnOK;  // the feature usually deletes the box
        if (onOK) onOK(caller);
    }));
    // Cancel deletes the dialog with its parts; nothing is reported to the feature.
    CancelButton = Part(MakeCancelButton(FrameX() + 134, FrameY() + 103, [this](Tarn_Button*) { delete this; }));
    Edit = Part(TextOnlyEdit(FrameX() + 41, FrameY() + 73, 180, filter, maxLength));
    TitleLabel = AddText(22, 20, 1, title, kColourWhite, 50);
    PromptLabel = AddText(22, 37, 1, prompt, kColourWhite, 50);
    // The edit gets focus so typing goes into it at once.
    Edit->SetFocus();
}

// ---- Multiple input box -------------------------------------------------------------------------

TSpriteBitmap* MakeMultipleInputFrame(int rows) {
    // Frame height for fewer than five rows is 125 + 23 per row: 2 rows give 171 and 4 give 217.
    // Five or more rows keep 240 and scroll.
    const int height = rows < 5 ? 125 + 23 * rows : 240;
    return ui::MakePicture(
        Tarn_MultipleInputBox::kWidth, height,
        [rows](ui::TPictureCanvas& c) {
            TSpriteBitmap* piece = ui::RegistryPicture(assets::kMultiInputPiece);
            if (rows < 5) {
                // The frame's top part is 65 + 23 * rows high. The 60-row bottom strip comes from
                // source y = 60 * rows + 120, so each row count has its own strip: 2 rows copy
                // source rows 240..300 to y 111, making 171 in all.
                const int top = 65 + 23 * rows;
                c.Copy(piece, 0, 0, c.Width(), top, 0, 0);
                c.Copy(piece, 0, 60 * rows + 120, c.Width(), 60 * rows + 180, 0, top);
                return;
            }
            c.Copy(piece, 0, 0, c.Width(), 240, 0, 0);
            // Room for the scroll bar on the right.
            if (rows > 5) c.Copy(piece, 330, 0, 385, 240, c.Width() - 55, 0);
        },
        ui::kMagenta);
}

Tarn_MultipleInputBox::Tarn_MultipleInputBox(const std::string& caption, const std::string& text,
                                             const std::vector<std::string>& rowLabels, TButtonEvent onOK,
                                             int32_t userValue)
    : OnOK(std::move(onOK)), UserValue(userValue) {
    const int n = static_cast<int>(rowLabels.size());
    // At least two rows are required; the later Edits.front() relies on the list not being empty.
    TARN_ASSERT(n >= 2, "Size>=2", "tarn_controls");
    TSpriteBitmap* picture = MakeMultipleInputFrame(n);
    auto* frame = new Tarn_Window(picture, kFrameX, kFrameY);
    // The window takes over the composed picture, which is made for this box alone.
    frame->AdoptBitmap(picture);
    CenterInView(frame);
    frame->Draggable = true;
    Open(frame);

    // Buttons sit below the shown rows: 3 rows put them at y 149, and 7 rows (5 shown) at y 195.
    const int buttonY = 80 + 23 * std::min(n, kShownRows);
    OkButton = Part(MakeOkButton(FrameX() + 73, FrameY() + buttonY, [this](Tarn_Button* caller) {
        TButtonEvent onOK = OnOK;  // the feature deletes the box
        if (onOK) onOK(caller);
    }));
    CancelButton = Part(MakeCancelButton(FrameX() + 166, FrameY() + buttonY, [this](Tarn_Button*) { delete this; }));
    // The scroll range runs from 0 to n - 5: 8 rows give positions 0..3.
    if (n > kShownRows) {
        ScrollBar =
            Part(new Tarn_ScrollBar(static_cast<int>(FrameX()) + 284, static_cast<int>(FrameY()) + 69, 94, true, 0,
                                    n - kShownRows, false, [this](Tarn_ScrollBar* bar) { ScrollRows(bar->Position); }));
    }
    for (int i = 0; i < n; ++i) {
        auto* label = AddText(30, 69 + 23 * i, 1, rowLabels[static_cast<size_t>(i)], kColourWhite, 50);
        auto* edit = Part(TextOnlyEdit(FrameX() + 122, FrameY() + 69 + 23 * i, 150, kFilterLower | kFilterUpper, 30));
        // Rows past the fifth start hidden until scrolling brings them into view.
        if (i >= kShownRows) {
            label->Visible = 0;
            edit->Visible = 0;
        }
        RowLabels.push_back(label);
        Edits.push_back(edit);
    }
    TextLabel = AddText(22, 40, 1, text, kColourWhite, 20);
    CaptionLabel = AddText(22, 12, 1, caption, ui::kCaptionColour, 30);
    Edits.front()->SetFocus();
}

// Hides every row, then shows rows position .. end - 1 in the five slots, with end clamped by the
// bar's maximum + 5 and the row count. For example, n = 8 at position 2 shows rows 2..6, with row
// 2 at FrameY + 69 and row 6 at FrameY + 161.
void Tarn_MultipleInputBox::ScrollRows(int position) {
    const int n = static_cast<int>(Edits.size());
    for (int i = 0; i < n; ++i) {
        RowLabels[static_cast<size_t>(i)]->Hide();
        Edits[static_cast<size_t>(i)]->Hide();
    }
    const int max = ScrollBar ? ScrollBar->Max : 0;
    const int end = std::min({position + kShownRows, max + kShownRows, n});
    for (int row = std::max(position, 0); row < end; ++row) {
        const double y = FrameY() + 69 + 23 * (row - position);
        for (Tarn_Control* c : {static_cast<Tarn_Control*>(RowLabels[static_cast<size_t>(row)]),
                                static_cast<Tarn_Control*>(Edits[static_cast<size_t>(row)])}) {
            c->MoveTo(c->X(), y);
            c->Show();
        }
    }
    // Focus moves to the edit now in the top slot.
    if (position >= 0 && position < end) Edits[static_cast<size_t>(position)]->SetFocus();
}

/*
 * Builds the post window: a frame cut from the board sheet, Send and Cancel buttons, name and
 * subject edits, a memo and a vertical scroll bar, with every input made read-only when reading.
 * Each memo change calls FollowMemo, which moves the view and the scroll bar to the memo's last
 * page, while moving the bar sets the memo's top line instead. SetLines loads a text to be read,
 * and Lines copies the memo's lines back out.
 */
#include "client/features/mail/Tarn_PostWindow.h"

#include <algorithm>

#include "assets/AssetAddresses.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "client/ui/Tarn_Window.h"
#include "client/ui/UiPictures.h"

namespace mail {

namespace {

constexpr int kScrollLength = 156;
/// Lower case with the first letter capitalised, as names read back.
constexpr uint8_t kNameFilter = kFilterLower | kFilterCapitalise;

}  // namespace

Tarn_PostWindow::Tarn_PostWindow(bool readOnly) : ReadOnly(readOnly) {
    TSpriteBitmap* picture = ui::CutPicture(assets::kBoardSheet, 0, 290, 484, 580);
    auto* frame = new Tarn_Window(picture, kFrameX, kFrameY);
    frame->AdoptBitmap(picture);
    frame->Confined = true;
    frame->Center();
    Open(frame);
    const int x = static_cast<int>(FrameX()), y = static_cast<int>(FrameY());
    SendButton = Part(MakeOkButton(x + 285, y + 251, [this](Tarn_Button* b) {
        if (OnSend) OnSend(b);
    }));
    SendButton->Visible = !readOnly;
    // Cancel deletes the whole window from inside its own button handler, and the handler does
    // nothing after the delete.
    CancelButton = Part(MakeCancelButton(x + 380, y + 251, [this](Tarn_Button*) { delete this; }));
    Memo = Part(new Tarn_Memo(x + 15, y + 74, 410, 165));
    Memo->ReadOnly = readOnly;
    Memo->OnChange = [this](Tarn_Memo*) { FollowMemo(); };
    NameEdit = Part(new Tarn_Edit(x + 143, y + 13, 200, 19));
    NameEdit->TextColour = kColourWhite;
    NameEdit->NoBox = true;
    NameEdit->Filter = kNameFilter;
    NameEdit->ReadOnly = readOnly;
    SubjectEdit = Part(new Tarn_Edit(x + 143, y + 43, 300, 19));
    SubjectEdit->TextColour = kColourWhite;
    SubjectEdit->NoBox = true;
    SubjectEdit->Filter = kFilterAll;
    SubjectEdit->MaxLength = kSubjectLength;
    SubjectEdit->ReadOnly = readOnly;
    ScrollBar = Part(new Tarn_ScrollBar(x + 449, y + 72, kScrollLength, true, 0, 0, false, [this](Tarn_ScrollBar* bar) {
        Memo->TopLine = std::max(bar->Position, 0);
        RequestRedraw();
    }));
    Memo->SetFocus();
}

void Tarn_PostWindow::FollowMemo() {
    // Example: 20 lines with 8 visible give top 12, which becomes the bar's maximum and its
    // position; fewer lines than fit give 0.
    const int top = std::max(Memo->LineCount() - Memo->VisibleLines, 0);
    Memo->TopLine = top;
    ScrollBar->Max = top;
    ScrollBar->SetPosition(top);
    RequestRedraw();
}

void Tarn_PostWindow::SetLines(const std::vector<std::string>& lines) {
    Memo->Lines.Clear();
    for (const std::string& line : lines) Memo->Lines.Append(new std::string(line));
    // FollowMemo sizes the bar's range to the new lines and jumps to their last page before the
    // reset to the top below.
    FollowMemo();
    // A text being read starts at its top.
    ScrollBar->SetPosition(0);
}

std::vector<std::string> Tarn_PostWindow::Lines() const {
    std::vector<std::string> lines;
    // Each line's string is copied, so the result does not change when the memo later changes.
    for (auto* n = Memo->Lines.FirstNode(); n; n = n->Next) lines.push_back(*n->Item);
    return lines;
}

}  // namespace mail

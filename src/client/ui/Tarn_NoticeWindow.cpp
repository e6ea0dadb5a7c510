/*
 * Builds four dialogs: a notice with OK, a yes/no prompt, and large forms of a message box and a
 * prompt. Each constructor opens its frame picture first, because every button is placed at an
 * offset from FrameX() and FrameY(). It then adds buttons, text lines and caption, and ends by
 * focusing the frame. The OK and yes/no buttons hand their answer to AnswerAndClose through a copy
 * of the stored callback, since that callback may delete the dialog. The large message box's close
 * button simply deletes the box.
 */
#include "client/ui/Tarn_NoticeWindow.h"

#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_Window.h"
#include "client/ui/UiPictures.h"

namespace {
// Starting position given to the large frame before LargeFrame centres it in the view.
constexpr int kLargeFrameX = 175, kLargeFrameY = 145;
}

// ---- Notice -------------------------------------------------------------------------------------

Tarn_NoticeWindow::Tarn_NoticeWindow(const std::string& text, const std::string& caption, TButtonEvent onOK)
    : OnOK(std::move(onOK)) {
    ExpectsTopmost = true;
    auto* frame = new Tarn_Window(ui::RegistryPicture(assets::kNoticeWindow), 0, 0);
    frame->Center();
    Open(frame);
    OkButton = Part(MakeOkButton(FrameX() + 181, FrameY() + 113, [this](Tarn_Button* caller) {
        AnswerAndClose([&] {
            TButtonEvent onOK = OnOK;  // the callback may delete this window
            if (onOK) onOK(caller);
        });
    }));
    CaptionLabel = AddText(60, 24, 2, caption, kColourWhite, 0);
    // The line count is needed before any line is placed, because it picks the row of the
    // placement tables. The tables cover counts 0 to 3; two lines, for example, start at x 25, y
    // 65, 18 pixels apart.
    LineCount = static_cast<int>(SplitDialogText(text, kMaxLines).size());
    // Line placement by line count:     1    2    3
    static constexpr int kX[] = {0, 25, 20, 20};
    static constexpr int kFirstY[] = {0, 65, 60, 56};
    static constexpr int kSpacing[] = {0, 18, 18, 16};
    TextLines = AddLines(text, kMaxLines, kX[LineCount], kFirstY[LineCount], kSpacing[LineCount]);
    Frame->SetFocus();
}

// The constructor leaves the notice frame fixed. Only notices opened here become draggable, and
// only after they are built.
Tarn_NoticeWindow* ShowNotice(const std::string& text, const std::string& caption, TButtonEvent onOK) {
    auto* notice = new Tarn_NoticeWindow(text, caption, std::move(onOK));
    notice->Frame->Draggable = true;
    return notice;
}

// ---- Prompt -------------------------------------------------------------------------------------

Tarn_PromptWindow::Tarn_PromptWindow(const std::string& text, const std::string& caption, TPromptAnswer onAnswer)
    : OnAnswer(std::move(onAnswer)) {
    ExpectsTopmost = true;
    auto* frame = new Tarn_Window(ui::RegistryPicture(assets::kSmallNoticeWindow), 0, 0);
    frame->Center();
    frame->Draggable = true;
    Open(frame);
    YesButton = Part(MakeOkButton(FrameX() + 90, FrameY() + 83, [this](Tarn_Button*) { Answer(true); }));
    NoButton = Part(MakeCancelButton(FrameX() + 183, FrameY() + 83, [this](Tarn_Button*) { Answer(false); }));
    CaptionLabel = AddText(20, 12, 2, caption, kColourWhite, 40);
    TextLines = AddLines(text, kMaxLines, 20, 40, 16);
    // Unlike the notice, a prompt's placement does not depend on its line count, so the count is
    // simply taken from the lines already added.
    LineCount = static_cast<int>(TextLines.size());
    Frame->SetFocus();
}

// The callback receives the prompt itself with the answer; Yes passes true and No passes false.
void Tarn_PromptWindow::Answer(bool answer) {
    AnswerAndClose([&] {
        TPromptAnswer onAnswer = OnAnswer;  // the callback may delete this prompt
        if (onAnswer) onAnswer(this, answer);
    });
}

// ---- Large message box and large prompt ---------------------------------------------------------

namespace {

// Shared by both large dialogs, so their frames start at the same place and are centred and
// draggable alike.
Tarn_Window* LargeFrame() {
    auto* frame = new Tarn_Window(ui::RegistryPicture(assets::kLargeNoticeWindow), kLargeFrameX, kLargeFrameY);
    CenterInView(frame);
    frame->Draggable = true;
    return frame;
}

}  // namespace

Tarn_LargeMessageBox::Tarn_LargeMessageBox(const std::string& caption, const std::string& text, TButtonEvent callback)
    : Callback(std::move(callback)) {
    Open(LargeFrame());
    // Closing bypasses AnswerAndClose and deletes the box at once, so nothing runs after the
    // click.
    CloseButton = Part(MakeCancelButton(FrameX() + 185, FrameY() + 146, [this](Tarn_Button*) { delete this; }));
    TextLines = AddLines(text, kMaxLines, 20, 43, 16);
    KeepClearOf(TextLines, CloseButton);
    LineCount = static_cast<int>(TextLines.size());
    CaptionLabel = AddText(22, 12, 1, caption, ui::kCaptionColour, 30);
    Frame->SetFocus();
}

Tarn_LargePromptWindow::Tarn_LargePromptWindow(const std::string& caption, const std::string& text,
                                               TLargePromptAnswer onAnswer)
    : OnAnswer(std::move(onAnswer)) {
    Open(LargeFrame());
    YesButton = Part(MakeOkButton(FrameX() + 92, FrameY() + 146, [this](Tarn_Button*) { Answer(true); }));
    NoButton = Part(MakeCancelButton(FrameX() + 185, FrameY() + 146, [this](Tarn_Button*) { Answer(false); }));
    TextLines = AddLines(text, kMaxLines, 20, 43, 16);
    // The large prompt passes its left button (Yes, at +92) here, where the message box passes its
    // only button, at +185.
    KeepClearOf(TextLines, YesButton);
    LineCount = static_cast<int>(TextLines.size());
    CaptionLabel = AddText(22, 12, 1, caption, ui::kCaptionColour, 30);
    Frame->SetFocus();
}

void Tarn_LargePromptWindow::Answer(bool answer) {
    AnswerAndClose([&] {
        TLargePromptAnswer onAnswer = OnAnswer;  // the callback may delete this prompt
        if (onAnswer) onAnswer(this, answer);
    });
}

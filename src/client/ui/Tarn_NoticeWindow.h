#pragma once
// Message boxes and yes/no questions: the notice window, the prompt window, and their large
// (eight-line) forms.

#include <functional>
#include <string>
#include <vector>

#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Dialog.h"

class Tarn_TextLabel;

/// OK with up to 3 lines of text. The frame is (1, 17), centred on the screen.
class Tarn_NoticeWindow : public Tarn_Dialog {
public:
    static constexpr size_t kMaxLines = 3;

    Tarn_NoticeWindow(const std::string& text, const std::string& caption, TButtonEvent onOK);

    Tarn_Button* OkButton;
    std::vector<Tarn_TextLabel*> TextLines;
    int LineCount;
    Tarn_TextLabel* CaptionLabel;
    TButtonEvent OnOK;
};

/// Opens a notice window with a draggable frame.
Tarn_NoticeWindow* ShowNotice(const std::string& text, const std::string& caption, TButtonEvent onOK = nullptr);

class Tarn_PromptWindow;
using TPromptAnswer = std::function<void(Tarn_PromptWindow* prompt, bool answer)>;

/// Yes/No with up to 2 lines. The frame is (1, 22), centred on the screen and draggable.
class Tarn_PromptWindow : public Tarn_Dialog {
public:
    static constexpr size_t kMaxLines = 2;

    Tarn_PromptWindow(const std::string& text, const std::string& caption, TPromptAnswer onAnswer);

    Tarn_Button* YesButton;
    Tarn_Button* NoButton;
    Tarn_TextLabel* CaptionLabel;
    std::vector<Tarn_TextLabel*> TextLines;
    int LineCount;
    TPromptAnswer OnAnswer;

protected:
    void Answer(bool answer);
};

/// Up to 8 lines and a close button. The frame is (1, 24), centred in the view and draggable.
class Tarn_LargeMessageBox : public Tarn_Dialog {
public:
    static constexpr size_t kMaxLines = 8;

    Tarn_LargeMessageBox(const std::string& caption, const std::string& text, TButtonEvent callback = nullptr);

    Tarn_Button* CloseButton;
    std::vector<Tarn_TextLabel*> TextLines;
    int LineCount;
    Tarn_TextLabel* CaptionLabel;
    /// Kept for the creator; the box never calls it.
    TButtonEvent Callback;
};

class Tarn_LargePromptWindow;
using TLargePromptAnswer = std::function<void(Tarn_LargePromptWindow* prompt, bool answer)>;

/// The large message box with Yes and No.
class Tarn_LargePromptWindow : public Tarn_Dialog {
public:
    static constexpr size_t kMaxLines = 8;

    Tarn_LargePromptWindow(const std::string& caption, const std::string& text, TLargePromptAnswer onAnswer);

    Tarn_Button* NoButton;
    Tarn_Button* YesButton;
    int LineCount;
    std::vector<Tarn_TextLabel*> TextLines;
    Tarn_TextLabel* CaptionLabel;
    TLargePromptAnswer OnAnswer;

private:
    void Answer(bool answer);
};

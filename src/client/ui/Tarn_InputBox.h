#pragma once
// Dialogs that ask for text: the input box (one edit) and the multiple input box (a labelled
// edit per row, scrolling when there are more than five rows).

#include <string>
#include <vector>

#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Dialog.h"

class Tarn_Edit;
class Tarn_ScrollBar;
class Tarn_TextLabel;

/// Type TARN_INPUTBOX. OK calls OnOK and leaves the box open: the feature reads the edit, sends
/// its request and deletes the box. Cancel deletes it.
class Tarn_InputBox : public Tarn_Dialog {
public:
    Tarn_InputBox(const std::string& title, const std::string& prompt, TButtonEvent onOK, Tarn_Control* creator,
                  uint8_t filter, int maxLength);

    Tarn_Button* OkButton;
    Tarn_Button* CancelButton;
    Tarn_TextLabel* TitleLabel;
    Tarn_TextLabel* PromptLabel;
    Tarn_Edit* Edit;
    TButtonEvent OnOK;
    Tarn_Control* Creator;
};

/// OK calls OnOK (the feature collects the edits and deletes the box); Cancel deletes it.
class Tarn_MultipleInputBox : public Tarn_Dialog {
public:
    static constexpr int kShownRows = 5;
    static constexpr int kWidth = 330;

    Tarn_MultipleInputBox(const std::string& caption, const std::string& text,
                          const std::vector<std::string>& rowLabels, TButtonEvent onOK, int32_t userValue);

    /// Shows the five rows from the scroll position on.
    void ScrollRows(int position);

    Tarn_Button* OkButton;
    Tarn_Button* CancelButton;
    Tarn_ScrollBar* ScrollBar = nullptr;
    std::vector<Tarn_TextLabel*> RowLabels;
    std::vector<Tarn_Edit*> Edits;
    Tarn_TextLabel* CaptionLabel;
    Tarn_TextLabel* TextLabel;
    TButtonEvent OnOK;
    int32_t UserValue;
};

/// The multiple input box's frame for n rows, composed from the piece (2, 58).
TSpriteBitmap* MakeMultipleInputFrame(int rows);

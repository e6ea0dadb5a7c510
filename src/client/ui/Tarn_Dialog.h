#pragma once
// What the dialogs share: an invisible control that owns a frame window in the dialog layer, with
// every visible part a child of the frame (so a button's Parent->Parent is the dialog), and the
// modal set-up: on opening it remembers the modal and focused controls and makes the frame modal;
// on closing it gives focus back, deletes its parts and restores the modal control.

#include <string>
#include <vector>

#include "client/ui/Tarn_Control.h"

class Tarn_Button;
class Tarn_TextLabel;
class Tarn_Window;

class Tarn_Dialog : public Tarn_Control {
public:
    ~Tarn_Dialog() override;

    Tarn_Window* Frame = nullptr;
    Tarn_ModalMemory Memory;

protected:
    /// Adopts frame, puts it in the dialog layer and, when modal, makes it the modal control after
    /// remembering the modal and the focused control.
    void Open(Tarn_Window* frame, bool modal = true);
    /// Attaches a part to the frame; the dialog deletes its parts before its frame.
    template <typename T>
    T* Part(T* control) {
        AttachPart(control);
        return control;
    }
    /// A text label at (+dx, +dy) of the frame.
    Tarn_TextLabel* AddText(int dx, int dy, int font, const std::string& text, uint32_t colour, uint8_t transparency);
    /// Text lines at (+dx, +firstY + spacing i), font 1, white, transparency 50; a text with more
    /// lines than fit has the rest joined onto the last line, shortened to the frame's width.
    std::vector<Tarn_TextLabel*> AddLines(const std::string& text, size_t maxLines, int dx, int firstY, int spacing);
    /// Lines whose row reaches down to the button row are shortened to end before button, so
    /// the text never runs under the buttons of the eight-line boxes.
    static void KeepClearOf(const std::vector<Tarn_TextLabel*>& lines, const Tarn_Control* button);
    double FrameX() const;
    double FrameY() const;
    /// Runs the answer callback and then deletes the dialog, unless the callback already did.
    template <typename F>
    void AnswerAndClose(F&& callback) {
        Tarn_KillCheck* check = Reference();
        callback();
        const bool alive = !check->Killed;
        ReleaseKillCheck(check);
        if (alive) delete this;
    }

    /// Notice, prompt and drop windows expect to be the topmost modal layer when they close.
    bool ExpectsTopmost = false;

private:
    void AttachPart(Tarn_Control* control);
    std::vector<Tarn_Control*> Parts;
};

/// Splits text at its line feeds into at most maxLines lines; what does not fit is joined onto
/// the last line with spaces. Sets overflowed when that happened.
std::vector<std::string> SplitDialogText(const std::string& text, size_t maxLines, bool* overflowed = nullptr);

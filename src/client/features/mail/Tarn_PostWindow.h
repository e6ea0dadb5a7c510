#pragma once
// The post window: writing a mail or a board post (name, subject, memo, Send) or reading one
// (everything read-only, Send hidden). The memo's scroll bar follows its lines.

#include <functional>
#include <string>
#include <vector>

#include "client/ui/Tarn_Dialog.h"

class Tarn_Button;
class Tarn_Edit;
class Tarn_Memo;
class Tarn_ScrollBar;

namespace mail {

class Tarn_PostWindow : public Tarn_Dialog {
public:
    static constexpr int kFrameX = 320, kFrameY = 240;
    static constexpr int kSubjectLength = 120;

    explicit Tarn_PostWindow(bool readOnly);

    /// The memo's lines replaced (a post or mail being read).
    void SetLines(const std::vector<std::string>& lines);
    std::vector<std::string> Lines() const;

    Tarn_Button* SendButton = nullptr;
    Tarn_Button* CancelButton = nullptr;
    Tarn_Memo* Memo = nullptr;
    Tarn_Edit* NameEdit = nullptr;
    Tarn_Edit* SubjectEdit = nullptr;
    Tarn_ScrollBar* ScrollBar = nullptr;
    std::function<void(Tarn_Button*)> OnSend;
    /// The window that opened this one; the feature closes it after a successful send.
    Tarn_Control* Origin = nullptr;
    bool ReadOnly;

private:
    void FollowMemo();
};

}  // namespace mail

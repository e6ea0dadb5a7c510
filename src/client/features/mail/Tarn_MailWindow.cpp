/*
 * Draws the mail and town board list windows. Tarn_PostListWindow provides the frame, Write and
 * Cancel buttons, title, scroll bar and a part that turns left presses into row indices. Each
 * subclass keeps kRows fixed row controls. Refresh rebinds them to the slice VisibleRows picks for
 * the scroll position, and every scroll change calls Refresh. Constructors publish the window in a
 * global pointer, and destructors clear it only while it still points at them.
 */
#include "client/features/mail/Tarn_MailWindow.h"

#include <algorithm>

#include "assets/AssetAddresses.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "client/ui/Tarn_Window.h"
#include "client/ui/UiPictures.h"

namespace mail {

// Set by each window's constructor and cleared by its destructor; the Mail.cpp handlers read them
// to tell whether a window is open.
Tarn_TownBoardWindow* TownBoardWindow = nullptr;
Tarn_MailWindow* MailWindow = nullptr;

namespace {

// Normal and hover cuts of the Write button in the buttons sheet.
constexpr TCutRect kWriteNormal{0, 174, 91, 203}, kWriteHover{91, 174, 182, 203};
constexpr int kScrollLength = 186;
// Right edge of the pressable row area, relative to the frame, for each kind of window.
constexpr int kBoardPressRight = 440, kMailPressRight = 410;
constexpr uint8_t kReadTransparency = 50, kBoardTransparency = 30;
constexpr int kChatIconSize = 13;
/// The icons a mail row can show, in the order of Tarn_MailControl::Icons.
constexpr int kStateIcons[3] = {5, 6, 1};

/// The mouse reaches only the modal frame's children: this one hands presses to the window.
class TRowPresses : public Tarn_Control {
public:
    explicit TRowPresses(std::function<bool(const Input::TMouseEvent&)> press) : Press(std::move(press)) {}
    bool HandleMouse(const Input::TMouseEvent& event) override { return Press(event); }

private:
    std::function<bool(const Input::TMouseEvent&)> Press;
};

}  // namespace

int MailStateIcon(uint8_t flags) {
    // Bits are checked from 4 down to 1, so a higher bit wins. Flags 5 give 5, flags 1 give -1 (no
    // icon), and 0 gives 1.
    if (flags & 4) return 5;
    if (flags & 2) return 6;
    if (flags & 1) return -1;
    return 1;
}

TRowRange VisibleRows(int count, int position) {
    // A negative position counts as 0, and the last row is clamped to count - 1. With count 0,
    // Last is -1 and no row is bound.
    const int first = std::max(position, 0);
    return {first, std::min(first + Tarn_PostListWindow::kRows - 1, count - 1)};
}

Tarn_PostListWindow::Tarn_PostListWindow(const std::string& title, int count, std::function<void()> onWrite,
                                         TPress onPress, int pressRight) {
    TSpriteBitmap* picture = ui::CutPicture(assets::kBoardSheet, 0, 0, 484, 290);
    auto* frame = new Tarn_Window(picture, kFrameX, kFrameY);
    // The frame adopts the picture and takes it over.
    frame->AdoptBitmap(picture);
    frame->Confined = true;
    // The frame is centred before Open so the FrameX and FrameY read next are the final corner
    // from which all parts are placed.
    frame->Center();
    Open(frame);
    const int x = static_cast<int>(FrameX()), y = static_cast<int>(FrameY());
    WriteButton =
        Part(MakeCutButton(assets::kButtons, kWriteNormal, kWriteHover, x + 285, y + 251, [onWrite](Tarn_Button*) {
            if (onWrite) onWrite();
        }));
    // Cancel deletes the window itself; the subclass destructor then clears its global.
    CancelButton = Part(MakeCancelButton(x + 380, y + 251, [this](Tarn_Button*) { delete this; }));
    TitleLabel = AddText(20, 16, 0, title, kColourWhite, 0);
    // Max is the number of rows beyond one page, never negative, and each move of the bar
    // refreshes the rows.
    ScrollBar = Part(new Tarn_ScrollBar(x + 449, y + 42, kScrollLength, true, 0, std::max(count - kRows, 0), false,
                                        [this](Tarn_ScrollBar*) { Refresh(); }));
    Part(new TRowPresses([this, onPress, pressRight](const Input::TMouseEvent& event) {
        // The index can point past the list's end on a partly filled page; ReadMail and ReadPost
        // check it.
        const int index = RowAt(event.X, event.Y, pressRight);
        // Only a left button press calls onPress; moves, releases and other buttons fall through.
        if (index >= 0 && onPress && event.Kind == Input::kMouseDown && event.Button == Input::kLeftButton)
            onPress(index);
        return false;
    }));
}

int Tarn_PostListWindow::RowAt(int x, int y, int right) const {
    const int fx = static_cast<int>(FrameX()), fy = static_cast<int>(FrameY());
    if (x < fx + kPressLeft || x > fx + right || y < fy + kPressTop || y > fy + kPressBottom) return -1;
    // The row under the pointer plus the scroll offset. A point one pixel into the third row with
    // the bar at 4 gives 2 + 4 = 6.
    return (y - fy - kRowDy) / kRowPitch + std::max(ScrollBar->Position, 0);
}

void Tarn_PostListWindow::CountChanged(int count) {
    // After the list shrinks the position is clamped to the new Max, so the shown page never
    // starts past the end.
    ScrollBar->Max = std::max(count - kRows, 0);
    if (ScrollBar->Position > ScrollBar->Max) ScrollBar->SetPosition(ScrollBar->Max);
    Refresh();
}

Tarn_TownBoardWindow::Tarn_TownBoardWindow(const std::string& title, uint16_t boardID,
                                           std::vector<Tarn_TownBoardPost> posts, std::function<void()> onWrite,
                                           TPress onPress)
    : Tarn_PostListWindow(title, static_cast<int>(posts.size()), std::move(onWrite), std::move(onPress),
                          kBoardPressRight),
      Posts(std::move(posts)),
      BoardID(boardID) {
    for (int i = 0; i < kRows; ++i) {
        Rows[i].Author = AddText(kRowDx, kRowDy + kRowPitch * i, 0, "", kColourWhite, kBoardTransparency);
        Rows[i].Subject = AddText(kRowDx + 100, kRowDy + kRowPitch * i, 0, "", kColourWhite, kBoardTransparency);
        // Long subjects are kept within 310 pixels so they do not run into the scroll bar area.
        Rows[i].Subject->MaxWidth = 310;
    }
    Refresh();
    // Published only after the first Refresh, once the rows are filled.
    TownBoardWindow = this;
}

Tarn_TownBoardWindow::~Tarn_TownBoardWindow() {
    if (TownBoardWindow == this) TownBoardWindow = nullptr;
}

void Tarn_TownBoardWindow::Refresh() {
    const TRowRange range = VisibleRows(static_cast<int>(Posts.size()), ScrollBar->Position);
    for (int row = 0; row < kRows; ++row) {
        const int j = range.First + row;
        Tarn_TB_PostControl& r = Rows[row];
        // Rows past the range get no post and are hidden, with their text emptied.
        r.Post = j <= range.Last ? &Posts[static_cast<size_t>(j)] : nullptr;
        r.Author->Visible = r.Subject->Visible = r.Post != nullptr;
        r.Author->Text = r.Post ? r.Post->Author : std::string();
        r.Subject->Text = r.Post ? r.Post->Subject : std::string();
    }
    RequestRedraw();
}

Tarn_MailWindow::Tarn_MailWindow(const std::string& ownName, std::vector<Tarn_Mail> mails,
                                 std::function<void()> onWrite, TPress onPress, TMailAction onReply,
                                 TMailAction onDelete)
    : Tarn_PostListWindow(ownName + "'s Private Mails", static_cast<int>(mails.size()), std::move(onWrite),
                          std::move(onPress), kMailPressRight),
      Mails(std::move(mails)) {
    // The label is created only when the window opens empty; Refresh toggles it when present.
    if (Mails.empty()) EmptyLabel = AddText(20, 46, 0, "You have no private messages", kColourWhite, 30);
    const int x = static_cast<int>(FrameX()), y = static_cast<int>(FrameY());
    for (int i = 0; i < kRows; ++i) {
        Tarn_MailControl& r = Rows[i];
        const int rowY = kRowDy + kRowPitch * i;
        r.Date = AddText(kRowDx + 12, rowY, 0, "", kColourWhite, 0);
        r.Sender = AddText(kRowDx + 112, rowY, 0, "", kColourWhite, 0);
        r.Sender->MaxWidth = 80;
        r.Subject = AddText(kRowDx + 202, rowY, 0, "", kColourWhite, 0);
        r.Subject->MaxWidth = 188;
        for (size_t k = 0; k < r.Icons.size(); ++k) {
            // Each icon is a square cut from the chat icon sheet at the row given by
            // kStateIcons[k].
            TSpriteBitmap* icon = ui::CutPicture(assets::kChatIcons, 0, kChatIconSize * kStateIcons[k], kChatIconSize,
                                                 kChatIconSize * (kStateIcons[k] + 1));
            r.Icons[k] = Part(new Tarn_Label(icon, x + kRowDx - 5, y + rowY));
            r.Icons[k]->AdoptBitmap(icon);
        }
        // The buttons act on the mail their row shows when pressed.
        r.Reply = Part(MakeCutButton(assets::kMailRowButtons, {0, 0, 13, 13}, {13, 0, 26, 13}, x + kRowDx + 394,
                                     y + rowY, [this, i, onReply](Tarn_Button*) {
                                         // A row with no mail does nothing, though its buttons are
                                         // hidden then anyway.
                                         if (Rows[i].Mail && onReply) onReply(*Rows[i].Mail);
                                     }));
        r.Delete = Part(MakeCutButton(assets::kMailRowButtons, {0, 13, 13, 26}, {13, 13, 26, 26}, x + kRowDx + 408,
                                      y + rowY, [this, i, onDelete](Tarn_Button*) {
                                          if (Rows[i].Mail && onDelete) onDelete(*Rows[i].Mail);
                                      }));
    }
    Refresh();
    MailWindow = this;
}

Tarn_MailWindow::~Tarn_MailWindow() {
    if (MailWindow == this) MailWindow = nullptr;
}

void Tarn_MailWindow::Refresh() {
    const TRowRange range = VisibleRows(static_cast<int>(Mails.size()), ScrollBar->Position);
    for (int row = 0; row < kRows; ++row) {
        const int j = range.First + row;
        Tarn_MailControl& r = Rows[row];
        r.Mail = j <= range.Last ? &Mails[static_cast<size_t>(j)] : nullptr;
        const bool shown = r.Mail != nullptr;
        // Read mails (bit 1) are drawn at kReadTransparency, and unread ones at 0.
        const uint8_t transparency = shown && (r.Mail->Flags & 1) ? kReadTransparency : 0;
        for (Tarn_TextLabel* label : {r.Date, r.Sender, r.Subject}) {
            label->Visible = shown;
            label->Transparency = transparency;
        }
        r.Date->Text = shown ? r.Mail->DateText : std::string();
        r.Sender->Text = shown ? r.Mail->Sender : std::string();
        r.Subject->Text = shown ? r.Mail->Subject : std::string();
        r.Reply->Visible = r.Delete->Visible = shown;
        const int icon = shown ? MailStateIcon(r.Mail->Flags) : -1;
        // At most one icon is visible per row; -1 matches none of kStateIcons.
        for (size_t k = 0; k < r.Icons.size(); ++k) r.Icons[k]->Visible = icon == kStateIcons[k];
    }
    if (EmptyLabel) EmptyLabel->Visible = Mails.empty();
    RequestRedraw();
}

bool Tarn_MailWindow::RemoveMail(uint16_t id) {
    // Only the first mail with that id is erased; false when none has it.
    auto it = std::find_if(Mails.begin(), Mails.end(), [id](const Tarn_Mail& m) { return m.MailID == id; });
    if (it == Mails.end()) return false;
    Mails.erase(it);
    // CountChanged shrinks the scroll range, clamps the position and refreshes the rows.
    CountChanged(static_cast<int>(Mails.size()));
    return true;
}

}  // namespace mail

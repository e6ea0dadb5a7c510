#pragma once
// The two list windows of the feature, on the board and mail frame: the town board's posts
// (Tarn_TownBoardWindow, rows Tarn_TB_PostControl) and the private mails (Tarn_MailWindow, rows
// Tarn_MailControl with reply and delete buttons). Both show 13 rows from the scroll position;
// a press on a row asks the feature to show that entry.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/ui/Tarn_Dialog.h"

class Tarn_Button;
class Tarn_Label;
class Tarn_ScrollBar;
class Tarn_TextLabel;

namespace mail {

struct Tarn_TownBoardPost {
    std::string Author;
    std::string Subject;
    uint16_t PostID = 0;
};

struct Tarn_Mail {
    std::string Sender;
    std::string Subject;
    uint16_t MailID = 0;
    uint8_t Flags = 0;  ///< bit 1 read; bits 2 and 4 shown by icons
    std::string DateText;
};

/// The chat icon a mail's row shows for its flags, or -1 for none (a read mail).
int MailStateIcon(uint8_t flags);
/// The entries rows 0.. show from scroll position p: p .. min(p + 12, count - 1).
struct TRowRange {
    int First = 0, Last = -1;
};
TRowRange VisibleRows(int count, int position);

/// What both list windows share: frame, Write, Cancel, title, scroll bar and 13 rows.
class Tarn_PostListWindow : public Tarn_Dialog {
public:
    static constexpr int kRows = 13;
    static constexpr int kFrameX = 320, kFrameY = 240;
    static constexpr int kRowDx = 23, kRowDy = 46, kRowPitch = 15;
    /// Presses in x +20..+440 (the board) or +20..+410 (mail), y +46..+238 choose a row.
    static constexpr int kPressLeft = 20, kPressTop = 46, kPressBottom = 238;

    using TPress = std::function<void(int index)>;

    Tarn_ScrollBar* ScrollBar = nullptr;
    Tarn_Button* WriteButton = nullptr;
    Tarn_Button* CancelButton = nullptr;
    Tarn_TextLabel* TitleLabel = nullptr;

    /// The entry index under (x, y), or -1 outside the rows (right: their right end).
    int RowAt(int x, int y, int right) const;
    virtual void Refresh() = 0;

protected:
    Tarn_PostListWindow(const std::string& title, int count, std::function<void()> onWrite, TPress onPress,
                        int pressRight);
    /// The scroll range follows a new count; the position stays where it can.
    void CountChanged(int count);
};

class Tarn_TownBoardWindow : public Tarn_PostListWindow {
public:
    Tarn_TownBoardWindow(const std::string& title, uint16_t boardID, std::vector<Tarn_TownBoardPost> posts,
                         std::function<void()> onWrite, TPress onPress);
    ~Tarn_TownBoardWindow() override;
    void Refresh() override;

    struct Tarn_TB_PostControl {
        Tarn_TextLabel* Author = nullptr;
        Tarn_TextLabel* Subject = nullptr;
        const Tarn_TownBoardPost* Post = nullptr;
    };
    std::vector<Tarn_TownBoardPost> Posts;
    std::array<Tarn_TB_PostControl, kRows> Rows{};
    uint16_t BoardID;
};

class Tarn_MailWindow : public Tarn_PostListWindow {
public:
    using TMailAction = std::function<void(const Tarn_Mail&)>;

    Tarn_MailWindow(const std::string& ownName, std::vector<Tarn_Mail> mails, std::function<void()> onWrite,
                    TPress onPress, TMailAction onReply, TMailAction onDelete);
    ~Tarn_MailWindow() override;
    void Refresh() override;
    /// The mail with that id leaves the list; false when none has it.
    bool RemoveMail(uint16_t id);

    struct Tarn_MailControl {
        Tarn_TextLabel* Date = nullptr;
        Tarn_TextLabel* Sender = nullptr;
        Tarn_TextLabel* Subject = nullptr;
        std::array<Tarn_Label*, 3> Icons{};  ///< icons 5, 6 and 1
        Tarn_Button* Reply = nullptr;
        Tarn_Button* Delete = nullptr;
        const Tarn_Mail* Mail = nullptr;
    };
    std::vector<Tarn_Mail> Mails;
    std::array<Tarn_MailControl, kRows> Rows{};
    Tarn_TextLabel* EmptyLabel = nullptr;
};

/// The open windows, none when closed.
extern Tarn_TownBoardWindow* TownBoardWindow;
extern Tarn_MailWindow* MailWindow;

}  // namespace mail

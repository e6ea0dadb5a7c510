#pragma once
// A chat line, the list of lines the chat panel shows, and the look of each kind of line.

#include <cstdint>
#include <string>

#include "client/ui/Tarn_Control.h"
#include "library/LinkedList.h"

class Tarn_ChatTab;
class Tarn_ScrollBar;
class TSpriteBitmap;

/// Line kinds: each chooses an icon and a text colour (ChatLineLook).
enum TChatLineKind : int {
    kLineOthersLocal = 0,
    kLineOwn = 1,
    kLineGlobal = 2,
    kLineGuild = 3,
    kLineServer = 4,
    kLinePlain = 5,
    kLineAnnouncement = 6,
    kLineSystem9 = 9,
    kLineSystem10 = 10,
    kLineSystem11 = 11,
    kLineWhisperSent = 12,
    kLineWhisperReceived = 13,
    kLineWhisperProblem = 14,
    kLineGroup = 15,
    kLineStaffAnnouncement = 16,
    kLineSystem18 = 18,
};

struct TChatLineLook {
    int Icon;  ///< chat icon number, -1 for none
    uint32_t Colour;
};
TChatLineLook ChatLineLook(int kind);

inline constexpr int kChatIconCount = 27;
inline constexpr int kChatIconSize = 13;
/// Chat icon i (13 x 13, cut from (2, 33)); null outside 0..26 or before MakeChatIcons.
TSpriteBitmap* ChatIcon(int i);
/// Cuts the 27 icons once (the chat area's build does it); FreeChatIcons deletes them.
void MakeChatIcons();
void FreeChatIcons();

struct Tarn_ChatLine {
    TSpriteBitmap* Icon = nullptr;  ///< borrowed chat icon
    std::string Name;               ///< the speaker; may be empty
    std::string Text;               ///< as shown: Name, two spaces, the message (or the message alone)
    uint32_t Colour = 0;
};

/// One list of chat lines, drawn inside the chat panel: at most seven lines, from the chat scroll
/// bar's position on when there are more. Type TARN_NONE; it takes no input.
class Tarn_ChatList : public Tarn_Control {
public:
    static constexpr int MaxLines = 500;
    static constexpr int kShownLines = 7;
    static constexpr int kLineHeight = 14;
    static constexpr int kTextX = 22, kTextY = 2, kIconGap = 16;

    /// At the panel's position; scrollBar is the chat scroll bar every list shares.
    Tarn_ChatList(double panelX, double panelY, Tarn_ScrollBar* scrollBar, const std::string& name);
    ~Tarn_ChatList() override;

    void Draw() override;
    /// The tab's label turns to the selected look, then the list shows.
    void Show() override;
    /// A list that was visible gives its tab's label the idle look.
    void Hide() override;

    /// The first line shown: the scroll bar's position when there are more lines than fit.
    int FirstShownLine() const;
    /// The right edge of the lines' text (the scroll bar's left edge): a longer line is cut there.
    int TextRight() const;

    const std::string Name;  ///< "loc", "glb", "gld", "sys", or "P1".."P3"
    LinkedList<Tarn_ChatLine> Lines{true};
    Tarn_ChatTab* Tab = nullptr;
    Tarn_ScrollBar* ScrollBar;
};

#pragma once
// The NPC interaction window: a scrollable menu of entries an NPC offers (a shop's buy, sell and
// craft lists, a locker's contents, a barber's choices), with a back button for sub-menus. The
// features build the entries and their callbacks; the window lays them out and hands the mouse
// to the entry under it. One at a time: NPC_InteractionWindow points at the open one.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/ui/Tarn_Dialog.h"
#include "library/LinkedList.h"

class Tarn_Button;
class Tarn_Label;
class Tarn_NPC_InteractionWindow;
class Tarn_ScrollBar;
class Tarn_TextLabel;

/// pressed: a press (true) or any other mouse event over the entry (false); (x, y) relative to
/// the entry's row.
using TMenuPointCallback =
    std::function<void(bool pressed, int x, int y, Tarn_NPC_InteractionWindow* owner, int32_t data)>;
using TMenuPointDraw = std::function<void(Tarn_Control* point)>;

/// A menu entry. Its children draw it; it draws nothing itself.
class Tarn_Interaction_MenuPoint : public Tarn_Control {
public:
    Tarn_Interaction_MenuPoint(int32_t data, TMenuPointCallback callback);

    void Draw() override;
    virtual void PointPressed(int x, int y);
    virtual void PointMoved(int x, int y);

    Tarn_NPC_InteractionWindow* Owner = nullptr;
    uint8_t Flag = 0;
    int32_t Data;
    TMenuPointCallback Callback;
};

/// An entry of the small rows (16 pixels): one text, or DrawHook in its place.
class Tarn_SmallMenuPoint : public Tarn_Interaction_MenuPoint {
public:
    Tarn_SmallMenuPoint(const std::string& text, int32_t data, TMenuPointCallback callback,
                        TMenuPointDraw drawHook = nullptr);
    ~Tarn_SmallMenuPoint() override;

    void Draw() override;

    TMenuPointDraw DrawHook;
    Tarn_TextLabel* TextLabel = nullptr;
};

/// An entry of the big rows (38 pixels): a picture at its left and two lines beside it, or
/// DrawHook in place of the lines. ExtraDraw draws before the hook.
class Tarn_SymbolMenuPoint : public Tarn_Interaction_MenuPoint {
public:
    /// picture is borrowed (a registry picture) unless the caller hands it over with
    /// Picture->AdoptBitmap; none for an entry without one.
    Tarn_SymbolMenuPoint(TSpriteBitmap* picture, const std::string& line1, const std::string& line2, int32_t data,
                         TMenuPointCallback callback, TMenuPointDraw drawHook = nullptr);
    ~Tarn_SymbolMenuPoint() override;

    void Draw() override;

    Tarn_Label* Picture = nullptr;
    Tarn_TextLabel* Line1 = nullptr;
    Tarn_TextLabel* Line2 = nullptr;
    TMenuPointDraw DrawHook;
    TMenuPointDraw ExtraDraw;
};

// ---- Building an NPC's menus ---------------------------------------------------------------------

/// A callback that acts on a press only.
TMenuPointCallback OnMenuPress(std::function<void()> action);

/// A big row with the NPC menu symbol of that index (in the symbols' strip) at its left.
Tarn_SymbolMenuPoint* NPCSymbolPoint(int symbol, const std::string& line1, const std::string& line2,
                                     TMenuPointCallback callback, int32_t data = 0);

/// One big row of an NPC's menu: its two lines and what a press does.
struct Tarn_SymbolMenuEntry {
    const char* Title;
    const char* Line;
    std::function<void()> Action;
};

/// A menu of big rows, every one with the same symbol.
LinkedList<Tarn_Interaction_MenuPoint>* SymbolMenu(int symbol, const std::vector<Tarn_SymbolMenuEntry>& entries);

/// The room a small row's text has between the menu's left edge and the scroll bar.
constexpr int kNPCMenuRowTextWidth = 226;

/// A text as small rows that fit beside the scroll bar: a line too wide breaks at its last space
/// that fits (a word wider than the row stays whole).
void AppendTextRows(LinkedList<Tarn_Interaction_MenuPoint>& points, const std::string& text);

using TNPCWindowEvent = std::function<void(Tarn_NPC_InteractionWindow* Caller)>;

/// Type TARN_INTERACTIONWINDOW. Not modal; remembers the focused control and gives it back.
class Tarn_NPC_InteractionWindow : public Tarn_Dialog {
public:
    static constexpr int kFrameX = 178, kFrameY = 95, kLayer = 9;
    static constexpr int kSmallRowHeight = 16, kBigRowHeight = 38;
    static constexpr int kSmallRows = 12, kBigRows = 5;
    /// The menu's area relative to the frame, and its first row.
    static constexpr int kMenuLeft = 22, kMenuRight = 245, kMenuTop = 48, kMenuBottom = 235;

    /// data is the creator's, kept as long as the window.
    Tarn_NPC_InteractionWindow(const std::string& title, uint32_t npcValue, std::shared_ptr<void> data,
                               TNPCWindowEvent onBack);
    ~Tarn_NPC_InteractionWindow() override;

    bool HandleMouse(const Input::TMouseEvent& event) override;
    void HandleMessage(ServerMessage& message) override;

    /// Replaces the menu (the old entries are deleted) and shows it from its first entry; the
    /// window owns points. A null list leaves the menu empty.
    void SetMenu(LinkedList<Tarn_Interaction_MenuPoint>* points, bool smallRows);
    /// A sub-menu: back and the left cancel button.
    void ShowTwoButtons();
    /// The main menu: the middle cancel button alone.
    void ShowOneButton();
    void GoBack();
    /// Shows the entries from the scroll position on, hides the rest.
    void Layout();

    int RowHeight() const { return SmallRows ? kSmallRowHeight : kBigRowHeight; }
    int RowsPerPage() const { return SmallRows ? kSmallRows : kBigRows; }
    /// The entry under (x, y) on the screen, or null.
    Tarn_Interaction_MenuPoint* PointAt(double x, double y) const;

    Tarn_ScrollBar* ScrollBar;
    Tarn_Button* BackButton;
    Tarn_Button* LeftCancelButton;
    Tarn_Button* CancelButton;
    Tarn_TextLabel* TitleLabel;
    uint32_t NPCValue;
    LinkedList<Tarn_Interaction_MenuPoint>* Points = nullptr;
    bool SmallRows = false;
    std::shared_ptr<void> Data;
    TNPCWindowEvent OnBack;

private:
    void DeletePoints();
};

/// The open NPC window, or null.
extern Tarn_NPC_InteractionWindow* NPC_InteractionWindow;

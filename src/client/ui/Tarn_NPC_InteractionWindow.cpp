/*
 * Runs the single NPC interaction window, registered in NPC_InteractionWindow. Menu points are
 * controls parented to the frame, but the Points list owns them. SetMenu replaces that list and
 * resets the scroll, and Layout places the visible page. HandleMouse maps the pointer to a point
 * by row, converts it to coordinates within that row and forwards a press or move to the point's
 * callback with its Data. The back button runs OnBack and then returns to the one-button layout,
 * unless the window was deleted meanwhile. Helpers build menus of symbol rows and wrap text into
 * rows without callbacks.
 */
#include "client/ui/Tarn_NPC_InteractionWindow.h"

#include <algorithm>
#include <cmath>

#include "client/graphics/Graphics.h"
#include "client/net/Messages.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "client/ui/Tarn_Window.h"
#include "client/ui/UiPictures.h"
#include "library/TAssert.h"
#include "protocol/catalogue.h"

Tarn_NPC_InteractionWindow* NPC_InteractionWindow = nullptr;

namespace {
constexpr const char* kUnit = "tarn_npcwindow";
// Normal and hover cut rectangles of the back button in the button sheet.
constexpr TCutRect kBackNormal{0, 145, 91, 174}, kBackHover{91, 145, 182, 174};
}  // namespace

// ---- Menu points --------------------------------------------------------------------------------

Tarn_Interaction_MenuPoint::Tarn_Interaction_MenuPoint(int32_t data, TMenuPointCallback callback)
    : Data(data), Callback(std::move(callback)) {}

void Tarn_Interaction_MenuPoint::Draw() {}

// The callback may replace the menu, deleting this point: it runs from a copy.
void Tarn_Interaction_MenuPoint::PointPressed(int x, int y) {
    // The first argument is true for a press and false for a move; x and y are relative to the
    // point's row.
    if (TMenuPointCallback callback = Callback) callback(true, x, y, Owner, Data);
}

void Tarn_Interaction_MenuPoint::PointMoved(int x, int y) {
    if (TMenuPointCallback callback = Callback) callback(false, x, y, Owner, Data);
}

Tarn_SmallMenuPoint::Tarn_SmallMenuPoint(const std::string& text, int32_t data, TMenuPointCallback callback,
                                         TMenuPointDraw drawHook)
    : Tarn_Interaction_MenuPoint(data, std::move(callback)), DrawHook(std::move(drawHook)) {
    Flag = 1;
    // With a draw hook, the hook draws the row and no text label is made.
    if (DrawHook) return;
    TextLabel = new Tarn_TextLabel(X(), Y(), 0, text, kColourWhite, 60);
    TextLabel->SetParent(this);
}

Tarn_SmallMenuPoint::~Tarn_SmallMenuPoint() { delete TextLabel; }

void Tarn_SmallMenuPoint::Draw() {
    if (Visible && IsShown() && DrawHook) DrawHook(this);
}

Tarn_SymbolMenuPoint::Tarn_SymbolMenuPoint(TSpriteBitmap* picture, const std::string& line1, const std::string& line2,
                                           int32_t data, TMenuPointCallback callback, TMenuPointDraw drawHook)
    : Tarn_Interaction_MenuPoint(data, std::move(callback)), DrawHook(std::move(drawHook)) {
    // Without a picture, no picture label is made.
    if (picture) {
        Picture = new Tarn_Label(picture, X(), Y());
        Picture->SetParent(this);
    }
    if (DrawHook) return;
    // Both text lines sit right of the symbol, 64 pixels in, at 2 and 16 pixels below the top.
    Line1 = new Tarn_TextLabel(X() + 64, Y() + 2, 0, line1, kColourWhite, 70);
    Line1->SetParent(this);
    Line2 = new Tarn_TextLabel(X() + 64, Y() + 16, 0, line2, kColourWhite, 70);
    Line2->SetParent(this);
}

Tarn_SymbolMenuPoint::~Tarn_SymbolMenuPoint() {
    delete Line2;
    delete Line1;
    delete Picture;
}

void Tarn_SymbolMenuPoint::Draw() {
    if (!Visible || !IsShown()) return;
    // ExtraDraw runs before DrawHook, so the hook draws over it.
    if (ExtraDraw) ExtraDraw(this);
    if (DrawHook) DrawHook(this);
}

// ---- Window -------------------------------------------------------------------------------------

Tarn_NPC_InteractionWindow::Tarn_NPC_InteractionWindow(const std::string& title, uint32_t npcValue,
                                                       std::shared_ptr<void> data, TNPCWindowEvent onBack)
    : NPCValue(npcValue), Data(std::move(data)), OnBack(std::move(onBack)) {
    Type = TARN_INTERACTIONWINDOW;
    auto* frame = new Tarn_Window(ui::RegistryPicture(assets::kListBoxWindow), kFrameX, kFrameY);
    frame->Confined = true;
    frame->Center();
    Open(frame, false);
    Frame->SetLayer(kLayer);
    ScrollBar = Part(new Tarn_ScrollBar(static_cast<int>(FrameX()) + 252, static_cast<int>(FrameY()) + 42, 186, true, 0,
                                        10, false, [this](Tarn_ScrollBar*) { Layout(); }));
    // Only one such window may exist; the global points at it until its destructor.
    TARN_ASSERT(NPC_InteractionWindow == nullptr, "NPC_InteractionWindow==NULL", kUnit);
    NPC_InteractionWindow = this;
    // Not modal: only the focus is given back on closing.
    Memory.PrevFocus = FocusedControl;
    Memory.PrevFocusCheck = FocusedControl ? FocusedControl->Reference() : nullptr;
    BackButton = Part(MakeCutButton(assets::kButtons, kBackNormal, kBackHover, FrameX() + 145, FrameY() + 253,
                                    [this](Tarn_Button*) { GoBack(); }));
    // Starts with the lone Cancel centred. ShowTwoButtons swaps in Left Cancel at +53 and Back at
    // +145.
    BackButton->Hide();
    CancelButton = Part(MakeCancelButton(FrameX() + 93, FrameY() + 253, [this](Tarn_Button*) { delete this; }));
    LeftCancelButton = Part(MakeCancelButton(FrameX() + 53, FrameY() + 253, [this](Tarn_Button*) { delete this; }));
    LeftCancelButton->Hide();
    TitleLabel = AddText(21, 16, 0, title, kColourWhite, 0);
    // An empty menu has no scroll range until SetMenu sets one.
    ScrollBar->Max = 0;
    ScrollBar->SetPosition(0);
}

Tarn_NPC_InteractionWindow::~Tarn_NPC_InteractionWindow() {
    // Points go first, while the window they refer to as Owner still exists.
    DeletePoints();
    if (NPC_InteractionWindow == this) NPC_InteractionWindow = nullptr;
}

void Tarn_NPC_InteractionWindow::DeletePoints() {
    // The list owns its points; the frame's children list only refers to them.
    delete Points;
    Points = nullptr;
}

void Tarn_NPC_InteractionWindow::SetMenu(LinkedList<Tarn_Interaction_MenuPoint>* points, bool smallRows) {
    // The old list and its points are deleted before the new one is taken. A null list leaves an
    // empty menu with scroll maximum 0.
    DeletePoints();
    Points = points;
    SmallRows = smallRows;
    int count = 0;
    if (Points) {
        Points->OwnsItems = true;
        for (auto* n = Points->FirstNode(); n; n = n->Next) {
            // Owner lets each point's callback receive this window.
            n->Item->Owner = this;
            n->Item->SetParent(Frame);
        }
        count = Points->Count();
    }
    // 20 points with 12 rows per page give Max 8.
    ScrollBar->Max = std::max(count - RowsPerPage(), 0);
    ScrollBar->SetPosition(0);
    Layout();
    RequestRedraw();
}

void Tarn_NPC_InteractionWindow::Layout() {
    if (!Points) return;
    const int p = ScrollBar->Position;
    // The page ends at position + rows per page, clamped by the scroll maximum and the point
    // count.
    const int end = std::min({p + RowsPerPage(), ScrollBar->Max + RowsPerPage(), Points->Count()});
    int i = 0;
    for (auto* n = Points->FirstNode(); n; n = n->Next, ++i) {
        Tarn_Interaction_MenuPoint* point = n->Item;
        if (i < p || i >= end) {
            point->Hide();
            continue;
        }
        // Visible points fill the rows from the menu top: the point at index p goes to row 0.
        point->MoveTo(FrameX() + kMenuLeft, FrameY() + kMenuTop + (i - p) * RowHeight());
        point->Show();
    }
    RequestRedraw();
}

void Tarn_NPC_InteractionWindow::ShowTwoButtons() {
    LeftCancelButton->Show();
    BackButton->Show();
    CancelButton->Hide();
}

void Tarn_NPC_InteractionWindow::ShowOneButton() {
    LeftCancelButton->Hide();
    BackButton->Hide();
    CancelButton->Show();
}

void Tarn_NPC_InteractionWindow::GoBack() {
    // The check tells whether OnBack deleted the window, so the buttons are only touched while it
    // exists.
    Tarn_KillCheck* check = Reference();
    TNPCWindowEvent onBack = OnBack;  // the callback may replace it or close the window
    if (onBack) onBack(this);
    if (!check->Killed) ShowOneButton();
    ReleaseKillCheck(check);
}

Tarn_Interaction_MenuPoint* Tarn_NPC_InteractionWindow::PointAt(double x, double y) const {
    const double dx = x - FrameX(), dy = y - FrameY();
    if (!Points || dx < kMenuLeft || dx > kMenuRight || dy < kMenuTop || dy > kMenuBottom) return nullptr;
    // The row under the pointer plus the scroll position: with a row height of 16, dy - kMenuTop =
    // 40 and position 3, the index is 2 + 3 = 5. An index past the list gives null.
    const int index = static_cast<int>(std::floor((dy - kMenuTop) / RowHeight())) + ScrollBar->Position;
    TARN_ASSERT(index >= 0, "Index>=0", kUnit);
    int i = 0;
    for (auto* n = Points->FirstNode(); n; n = n->Next, ++i)
        if (i == index) return n->Item;
    return nullptr;
}

bool Tarn_NPC_InteractionWindow::HandleMouse(const Input::TMouseEvent& event) {
    if (!Frame->Visible) return false;
    Tarn_Interaction_MenuPoint* point = PointAt(event.X, event.Y);
    if (!point) return false;
    const int index = Points->IndexOf(point);
    const int x = static_cast<int>(event.X - (FrameX() + kMenuLeft));
    // y is relative to the top of the point's own row, the same row that Layout placed it in.
    const int y = static_cast<int>(event.Y - (FrameY() + kMenuTop + (index - ScrollBar->Position) * RowHeight()));
    if (event.Kind == Input::kMouseDown)
        point->PointPressed(x, y);
    else
        point->PointMoved(x, y);
    // Returns false even after forwarding the event to a point.
    return false;
}

void Tarn_NPC_InteractionWindow::HandleMessage(ServerMessage& message) {
    if (message.Type == Protocol::TypeByte(Protocol::ServerType::LostConnection)) delete this;
}

TMenuPointCallback OnMenuPress(std::function<void()> action) {
    // Only presses run the action; moves are ignored.
    return [action = std::move(action)](bool pressed, int, int, Tarn_NPC_InteractionWindow*, int32_t) {
        if (pressed) action();
    };
}

Tarn_SymbolMenuPoint* NPCSymbolPoint(int symbol, const std::string& line1, const std::string& line2,
                                     TMenuPointCallback callback, int32_t data) {
    // Symbol columns are kNpcMenuSymbolSize wide: symbol 2 is cut from 2 * size to 3 * size.
    TSpriteBitmap* picture = ui::CutPicture(assets::kNpcMenuSymbols, symbol * assets::kNpcMenuSymbolSize, 0,
                                            (symbol + 1) * assets::kNpcMenuSymbolSize, assets::kNpcMenuSymbolSize);
    auto* point = new Tarn_SymbolMenuPoint(picture, line1, line2, data, std::move(callback));
    // The label takes over the cut picture; when the picture is null no label exists.
    if (point->Picture) point->Picture->AdoptBitmap(picture);
    return point;
}

LinkedList<Tarn_Interaction_MenuPoint>* SymbolMenu(int symbol, const std::vector<Tarn_SymbolMenuEntry>& entries) {
    auto* points = new LinkedList<Tarn_Interaction_MenuPoint>(true);
    for (const Tarn_SymbolMenuEntry& entry : entries)
        points->Append(NPCSymbolPoint(symbol, entry.Title, entry.Line, OnMenuPress(entry.Action)));
    return points;
}

// Wraps text at spaces into rows no wider than kNPCMenuRowTextWidth. The cut starts at the last
// space and moves back to earlier spaces until the prefix fits. When no usable space is found, the
// rest becomes one row, which may be too wide. The rows have no callback and data 0.
void AppendTextRows(LinkedList<Tarn_Interaction_MenuPoint>& points, const std::string& text) {
    std::string rest = text;
    while (Fonts.TextWidth(0, rest) > kNPCMenuRowTextWidth) {
        size_t cut = rest.rfind(' ');
        while (cut != std::string::npos && cut > 0 && Fonts.TextWidth(0, rest.substr(0, cut)) > kNPCMenuRowTextWidth)
            cut = rest.rfind(' ', cut - 1);
        if (cut == std::string::npos || cut == 0) break;
        points.Append(new Tarn_SmallMenuPoint(rest.substr(0, cut), 0, nullptr));
        // The space at the cut is dropped, so the next row starts with its first word.
        rest = rest.substr(cut + 1);
    }
    points.Append(new Tarn_SmallMenuPoint(rest, 0, nullptr));
}

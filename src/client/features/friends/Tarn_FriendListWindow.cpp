/*
 * The list window shows one cached list's rows, sorted online first and then by name, twelve rows
 * per scroll step. The helper functions keep the rows in the same order and keep each row's cache
 * index in line with the cache when names are added or removed. The constructor builds the frame,
 * the scroll bar, the buttons and the labels, then registers itself as FriendListWindow.
 * ListChanged brings the scroll range, rows and title up to date after a change. Right presses
 * reach PressRow through a child control and call the remove callback with a copy of the row.
 */
#include "client/features/friends/Tarn_FriendListWindow.h"

#include <algorithm>

#include "assets/AssetAddresses.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "client/ui/Tarn_Window.h"
#include "client/ui/UiPictures.h"

namespace friends {

Tarn_FriendListWindow* FriendListWindow = nullptr;

namespace {

constexpr TCutRect kAddNormal{0, 174, 91, 203}, kAddHover{91, 174, 182, 203};
constexpr int kScrollLength = 186;

/// Whether a goes before b: online first, then the smaller name.
bool Precedes(const Tarn_FL_Friend& a, const Tarn_FL_Friend& b) {
    // An online row comes before an offline one whatever the names are.
    if (a.Online != b.Online) return a.Online;
    return a.Name < b.Name;  // char_traits<char> compares as unsigned bytes; a prefix is smaller
}

/// The mouse reaches only the modal frame's children: this one hands it to the window.
class TRowPresses : public Tarn_Control {
public:
    explicit TRowPresses(Tarn_FriendListWindow* window) : Window(window) {}
    bool HandleMouse(const Input::TMouseEvent& event) override { return Window->PressRow(event); }

private:
    // Not owned. The control is a part of this window and lives only as long as it does.
    Tarn_FriendListWindow* Window;
};

}  // namespace

// The sort is stable, so rows with the same state and name keep their cache order.
void SortFriends(std::vector<Tarn_FL_Friend>& rows) { std::stable_sort(rows.begin(), rows.end(), Precedes); }

size_t InsertPosition(const std::vector<Tarn_FL_Friend>& rows, const Tarn_FL_Friend& row) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (Precedes(row, rows[i])) return i;
    return rows.size();
}

bool RemoveCacheIndex(std::vector<Tarn_FL_Friend>& rows, uint16_t index) {
    // Only the first row with that index is removed.
    auto held = std::find_if(rows.begin(), rows.end(), [index](const Tarn_FL_Friend& r) { return r.Index == index; });
    if (held == rows.end()) return false;
    rows.erase(held);
    for (Tarn_FL_Friend& r : rows)
        if (r.Index > index) --r.Index;
    return true;
}

Tarn_FriendListWindow::Tarn_FriendListWindow(const std::string& title, bool isFriendList,
                                             std::vector<Tarn_FL_Friend> friends, TAddRequest onAdd,
                                             TRemoveRequest onRemove)
    : Title(title), FriendList(std::move(friends)), IsFriendList(isFriendList), OnRemove(std::move(onRemove)) {
    // Two open windows would clear each other's pointer: a new list replaces the open one.
    delete FriendListWindow;
    // This runs after the old window has been deleted. Its destructor has already cleared
    // FriendListWindow, and it is set to this window at the end.
    auto* frame = new Tarn_Window(ui::RegistryPicture(assets::kListBoxWindow), kFrameX, kFrameY);
    frame->Draggable = true;
    frame->Confined = true;
    frame->Center();
    Open(frame);
    const int x = static_cast<int>(FrameX()), y = static_cast<int>(FrameY());
    ScrollBar = Part(new Tarn_ScrollBar(x + 252, y + 42, kScrollLength, true, 0, 10, false,
                                        [this](Tarn_ScrollBar*) { RefreshRows(); }));
    AddButton =
        Part(MakeCutButton(assets::kButtons, kAddNormal, kAddHover, x + 49, y + 253, [this, onAdd](Tarn_Button*) {
            if (onAdd) onAdd(this);
        }));
    CancelButton = Part(MakeCancelButton(x + 145, y + 253, [this](Tarn_Button*) { delete this; }));
    TitleLabel = AddText(21, 16, 0, "", kColourWhite, 0);
    SortFriends(FriendList);
    for (int i = 0; i < kRows; ++i) RowLabels[i] = AddText(kRowDx, kRowDy + kRowPitch * i, 0, "", kColourWhite, 50);
    // The modal frame passes mouse events only to its children, so this part forwards them to
    // PressRow.
    Part(new TRowPresses(this));
    // The scroll range is the number of rows past the first twelve. For example, 15 names give
    // positions 0 to 3.
    ScrollBar->Max = std::max(static_cast<int>(FriendList.size()) - kRows, 0);
    ScrollBar->SetPosition(0);
    RefreshRows();
    UpdateTitle();
    FriendListWindow = this;
}

Tarn_FriendListWindow::~Tarn_FriendListWindow() {
    if (FriendListWindow == this) FriendListWindow = nullptr;
}

void Tarn_FriendListWindow::UpdateTitle() {
    TitleLabel->Text = Title + " [" + std::to_string(FriendList.size()) + "]";
    RequestRedraw();
}

void Tarn_FriendListWindow::RefreshRows() {
    // A negative position is treated as 0.
    const size_t first = static_cast<size_t>(std::max(ScrollBar->Position, 0));
    for (size_t row = 0; row < RowLabels.size(); ++row) {
        const size_t j = first + row;
        Tarn_TextLabel* label = RowLabels[row];
        // A label is blank past the end of the list. With 15 names at position 3, labels show rows
        // 3 to 14.
        const bool shown = j < FriendList.size() && j < static_cast<size_t>(ScrollBar->Max) + kRows;
        label->Text = shown ? FriendList[j].Name : std::string();
        label->Transparency = shown && !FriendList[j].Online ? kOfflineTransparency : kOnlineTransparency;
    }
    RequestRedraw();
}

void Tarn_FriendListWindow::ListChanged() {
    ScrollBar->Max = std::max(static_cast<int>(FriendList.size()) - kRows, 0);
    // The position is lowered only when it is past the new end. Otherwise it stays as it was.
    if (ScrollBar->Position > ScrollBar->Max) ScrollBar->SetPosition(ScrollBar->Max);
    RefreshRows();
    UpdateTitle();
}

bool Tarn_FriendListWindow::PressRow(const Input::TMouseEvent& event) {
    // Only a press-down of kOtherButton counts.
    if (event.Kind != Input::kMouseDown || event.Button != Input::kOtherButton) return false;
    const int fx = static_cast<int>(FrameX()), fy = static_cast<int>(FrameY());
    if (event.X < fx + kRowDx || event.X > fx + kRowsRight || event.Y < fy + kRowDy || event.Y > fy + kRowsBottom)
        return false;
    // The row is the press's offset below the first row, divided by the row pitch, plus the scroll
    // position. A press 35 pixels down at position 3 gives 35/16 = 2, then 2 + 3 = 5.
    const size_t index = static_cast<size_t>((event.Y - fy - kRowDy) / kRowPitch + std::max(ScrollBar->Position, 0));
    if (index >= FriendList.size() || !OnRemove) return false;
    // The request may replace this window: it gets a copy of the row.
    const Tarn_FL_Friend row = FriendList[index];
    // The callback is copied as well, so it outlives this window if the request deletes it.
    TRemoveRequest onRemove = OnRemove;
    onRemove(this, row);
    // The press is never consumed, so other controls still get it.
    return false;
}

}  // namespace friends

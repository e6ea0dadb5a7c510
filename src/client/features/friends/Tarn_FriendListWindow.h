#pragma once
// The friend or ignore list window: the rows of one cached list, online first and by name, twelve
// at a time; Add asks for a name, a right press on a row asks to remove it (the feature sends the
// requests, see Friends.h).

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/ui/Tarn_Dialog.h"

class Tarn_Button;
class Tarn_ScrollBar;
class Tarn_TextLabel;

namespace friends {

/// One row: the name, whether he is online, and where the name stands in the cached list.
struct Tarn_FL_Friend {
    std::string Name;
    bool Online = false;
    uint16_t Index = 0;
    bool operator==(const Tarn_FL_Friend&) const = default;
};

/// Online rows before offline ones, each group by name (byte order, a prefix first); stable.
void SortFriends(std::vector<Tarn_FL_Friend>& rows);
/// Where a new row goes: within its online group before the first row whose name is greater.
size_t InsertPosition(const std::vector<Tarn_FL_Friend>& rows, const Tarn_FL_Friend& row);
/// The cache dropped the name at index: its row goes and the rows after it in the cache move up.
/// False when no row holds that index.
bool RemoveCacheIndex(std::vector<Tarn_FL_Friend>& rows, uint16_t index);

class Tarn_FriendListWindow : public Tarn_Dialog {
public:
    static constexpr int kRows = 12;
    static constexpr int kFrameX = 178, kFrameY = 95;
    static constexpr int kRowDx = 22, kRowDy = 48, kRowPitch = 16;
    static constexpr int kRowsRight = 245, kRowsBottom = 235;
    static constexpr uint8_t kOnlineTransparency = 0, kOfflineTransparency = 80;

    using TAddRequest = std::function<void(Tarn_FriendListWindow*)>;
    using TRemoveRequest = std::function<void(Tarn_FriendListWindow*, const Tarn_FL_Friend&)>;

    /// Sorts the rows; onAdd runs on the Add button, onRemove on a right press over a row.
    Tarn_FriendListWindow(const std::string& title, bool isFriendList, std::vector<Tarn_FL_Friend> friends,
                          TAddRequest onAdd, TRemoveRequest onRemove);
    ~Tarn_FriendListWindow() override;

    /// A right press over the rows asks to remove the row under it; never consumed.
    bool PressRow(const Input::TMouseEvent& event);

    /// The title, then " [" count "]".
    void UpdateTitle();
    /// The rows from the scroll position on.
    void RefreshRows();
    /// After a row came or went: the scroll range follows, the position is kept (lowered to the
    /// new end when past it), the rows and the title are refreshed.
    void ListChanged();

    Tarn_ScrollBar* ScrollBar = nullptr;
    Tarn_Button* AddButton = nullptr;
    Tarn_Button* CancelButton = nullptr;
    std::array<Tarn_TextLabel*, kRows> RowLabels{};
    Tarn_TextLabel* TitleLabel = nullptr;
    std::string Title;
    std::vector<Tarn_FL_Friend> FriendList;
    bool IsFriendList;

private:
    TRemoveRequest OnRemove;
};

/// The open list window, none when closed.
extern Tarn_FriendListWindow* FriendListWindow;

}  // namespace friends

#pragma once
// The online player list (server 65, asked for with client 41): sorted by name, three filtered
// views besides the whole list, and the online panel that shows one view seven rows at a time.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/runtime/Module.h"
#include "client/ui/Tarn_Control.h"

class Tarn_Button;
class Tarn_ScrollBar;
class Tarn_TextLabel;
namespace Protocol::Server {
struct OnlinePlayerList;
}

namespace onlinelist {

struct Tarn_OnlineListPlayer {
    enum : uint8_t { kFlag2 = 2, kFlag8 = 8, kFlag16 = 16 };
    std::string Name, Title, GuildTag;
    uint8_t Kind = 0;    ///< 0..7, shown as a chat icon
    uint8_t Flags = 0;   ///< 8 and 16 from their bits, 2 from the kind's bit of value 2
    uint8_t Symbol = 0;  ///< the row shows "Peasant" when it is not 0
};

struct Tarn_OnlineList {
    static constexpr int kViews = 4;
    uint32_t ReceivedAt = 0;
    std::vector<Tarn_OnlineListPlayer> Players;
    /// View 0 all players, 1 flag 8, 2 flag 16, 3 flag 2; each in the list's order.
    std::array<std::vector<const Tarn_OnlineListPlayer*>, kViews> Views;
};
/// The last list received, or none.
extern std::unique_ptr<Tarn_OnlineList> OnlineList;

/// Sorted by name: by first letter A to Z (anything else after Z), then by name, equal names
/// keeping their order.
void SortOnlinePlayers(std::vector<Tarn_OnlineListPlayer>& players);
/// The chat icon of a player kind: 0 → 9, 1 → 10, 2 → 12, 3 → 13, 4 and 5 → 23, 6 and 7 → 24.
int OnlineKindIcon(uint8_t kind);

/// One row of the online panel. Type TARN_NONE.
class Tarn_OLPlayerControl : public Tarn_Control {
public:
    static constexpr int kNameDx = 12, kTitleDx = 125, kTitleWidth = 130, kGuildDx = 260, kRankDx = 353;
    static constexpr int kIconDx = -4;

    Tarn_OLPlayerControl(double x, double y);
    void Draw() override;

    const Tarn_OnlineListPlayer* Player = nullptr;
};

struct TOnlinePanel {
    static constexpr int kRows = 7;
    std::array<Tarn_OLPlayerControl*, kRows> Rows{};
    Tarn_TextLabel* CountLabel = nullptr;
    Tarn_ScrollBar* ScrollBar = nullptr;
    Tarn_Button* ViewSelector = nullptr;
    std::array<TSpriteBitmap*, Tarn_OnlineList::kViews> ViewPictures{};
    /// The view shown, none before a list arrived.
    std::optional<int> View;
};
extern TOnlinePanel OnlinePanel;

/// The rows, the count label, the scroll bar and the view selector, children of panel.
void BuildOnlinePanel(Tarn_Control* panel);
/// The rows from the scroll position on, and the count of the view.
void RefreshOnlineRows();
/// Shows view (0..3) once a list exists.
void SelectOnlineView(int view);
/// Client 41, unless a list arrived or a request went out in the last 20 seconds.
void RequestOnlineList();
void HandleOnlinePlayerList(const Protocol::Server::OnlinePlayerList& message);
/// Leaving the game: the list and its views go, the rows are refreshed, the next request goes out.
void DiscardOnlineList();

/// Owns server message 65.
void RegisterOnlineList();
void ResetOnlineList();
extern const TClientModule OnlineListFeature;

}  // namespace onlinelist

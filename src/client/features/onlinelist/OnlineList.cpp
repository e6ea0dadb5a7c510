/*
 * Keeps the last online player list the server sent and shows it on the online panel. A received
 * message is filtered, sorted and split into four views of pointers into its players, and the
 * panel's seven rows point into the chosen view from the scroll bar's position on. Requests are
 * held back for 20 seconds after a list arrived or a request went out. Before a list is replaced
 * or discarded the rows are refreshed with no view, so none keeps a pointer into it.
 */
#include "client/features/onlinelist/OnlineList.h"

#include <algorithm>
#include <cstdio>

#include "assets/AssetAddresses.h"
#include "client/chat/Tarn_ChatList.h"
#include "client/graphics/Graphics.h"
#include "client/graphics/ScreenSurface.h"
#include "client/hud/GameScreenParts.h"
#include "client/net/MessageRegistry.h"
#include "client/net/Net.h"
#include "client/player/Player.h"
#include "client/runtime/Log.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "client/ui/UiPictures.h"
#include "library/TSprite.h"
#include "platform/platform.h"
#include "protocol/chat_messages.h"

namespace onlinelist {

std::unique_ptr<Tarn_OnlineList> OnlineList;
TOnlinePanel OnlinePanel;

namespace {

// One pause serves both gates of RequestOnlineList: since the last list arrived and since the last
// request.
constexpr uint32_t kRequestPauseMs = 20000;
constexpr int kRowDx = 10, kRowDy = 22, kRowPitch = 13;
constexpr int kCountDx = 458, kCountDy = 2, kScrollDx = 467, kScrollDy = 18, kScrollLength = 84, kScrollMax = 10;
constexpr int kSelectorDx = 4, kSelectorDy = 3;
// One picture rectangle per view, indexed by view number; the selector shows the picture of the
// view on display.
constexpr TCutRect kViewPictures[Tarn_OnlineList::kViews] = {
    {0, 233, 12, 246}, {12, 233, 24, 246}, {12, 246, 24, 259}, {0, 246, 12, 259}};

// Empty until the first request and again after leaving the game, so the first request always goes
// out.
std::optional<uint32_t> LastRequest;

uint32_t Now() { return Platform::Host().GetTickCount(); }

// The unsigned subtraction survives the tick counter wrapping: since 4294967000 and now 500 give
// 796, which is still within 20000. An empty since is never within.
bool Within(std::optional<uint32_t> since, uint32_t ms) { return since && Now() - *since < ms; }

// A..Z give 0..25; any other first character, and an empty name, give 26. "Bob" is 1, "alice" is
// 26.
int Bucket(const std::string& name) {
    const char c = name.empty() ? 0 : name[0];
    return c >= 'A' && c <= 'Z' ? c - 'A' : 26;
}

// Right-aligned in four places, so 7 becomes "   7".
std::string CountText(size_t count) {
    char text[16];
    std::snprintf(text, sizeof text, "%4zu", count);
    return text;
}

}  // namespace

void SortOnlinePlayers(std::vector<Tarn_OnlineListPlayer>& players) {
    // Bucket first, so "Zed" (25) comes before "adam" (26); plain string order only breaks ties
    // within a bucket.
    std::stable_sort(players.begin(), players.end(),
                     [](const Tarn_OnlineListPlayer& a, const Tarn_OnlineListPlayer& b) {
                         const int ba = Bucket(a.Name), bb = Bucket(b.Name);
                         return ba != bb ? ba < bb : a.Name < b.Name;
                     });
}

int OnlineKindIcon(uint8_t kind) {
    static constexpr int kIcons[8] = {9, 10, 12, 13, 23, 23, 24, 24};
    // The mask keeps any byte inside the eight entries: kind 13 uses entry 5.
    return kIcons[kind & 7];
}

// ---- Rows -----------------------------------------------------------------------------------------

Tarn_OLPlayerControl::Tarn_OLPlayerControl(double x, double y) {
    Sprite->X = x;
    Sprite->Y = y;
}

void Tarn_OLPlayerControl::Draw() {
    // Rows cleared by RefreshOnlineRows have no player and draw nothing.
    if (!Visible || !IsShown() || !Player) return;
    const int x = static_cast<int>(Sprite->X), y = static_cast<int>(Sprite->Y);
    auto text = [y](int at, const std::string& value) { Fonts.DrawText(ScreenView, at, y, 0, value, kColourBlack); };
    // Without an icon for the kind the row still draws its texts.
    if (TSpriteBitmap* icon = ChatIcon(OnlineKindIcon(Player->Kind))) {
        TSprite sprite(ScreenView);
        sprite.SetBitmap(icon, false);
        sprite.Draw(x + kIconDx, y);
    }
    text(x + kNameDx, Player->Name);
    text(x + kTitleDx, Player->Title.empty() ? "-" : ShortenText(0, Player->Title, kTitleWidth));
    text(x + kGuildDx, Player->GuildTag.empty() ? "-" : Player->GuildTag);
    text(x + kRankDx, Player->Symbol != 0 ? "Peasant" : "-");
}

// ---- The panel ------------------------------------------------------------------------------------

void BuildOnlinePanel(Tarn_Control* panel) {
    // Positions are fixed from the panel's place at build time: row i sits at py + 22 + 13·i, so
    // row 6 is at py + 100.
    const double px = panel->X(), py = panel->Y();
    for (size_t i = 0; i < OnlinePanel.Rows.size(); ++i) {
        auto* row = OnlinePanel.Rows[i] =
            new Tarn_OLPlayerControl(px + kRowDx, py + kRowDy + kRowPitch * static_cast<int>(i));
        // Rows stay hidden until a list fills them.
        row->Visible = 0;
        row->SetParent(panel);
    }
    OnlinePanel.CountLabel = new Tarn_TextLabel(px + kCountDx, py + kCountDy, 0, "0", kColourWhite, 0);
    OnlinePanel.CountLabel->SetParent(panel);
    OnlinePanel.ScrollBar =
        new Tarn_ScrollBar(static_cast<int>(px) + kScrollDx, static_cast<int>(py) + kScrollDy, kScrollLength, true, 0,
                           kScrollMax, false, [](Tarn_ScrollBar*) { RefreshOnlineRows(); });
    OnlinePanel.ScrollBar->SetParent(panel);
    for (size_t v = 0; v < OnlinePanel.ViewPictures.size(); ++v) {
        const TCutRect& r = kViewPictures[v];
        OnlinePanel.ViewPictures[v] = ui::CutPicture(assets::kSharedSheet, r.Left, r.Top, r.Right, r.Bottom);
    }
    OnlinePanel.ViewSelector = new Tarn_Button(
        OnlinePanel.ViewPictures[0], OnlinePanel.ViewPictures[0], px + kSelectorDx, py + kSelectorDy, [](Tarn_Button*) {
            // Cycles 0 → 1 → 2 → 3 → 0; before any list View is empty and the press does nothing.
            if (OnlinePanel.View) SelectOnlineView((*OnlinePanel.View + 1) % Tarn_OnlineList::kViews);
        });
    // Every view's picture, not only the one shown, is handed to AdoptBitmap.
    for (TSpriteBitmap* picture : OnlinePanel.ViewPictures) OnlinePanel.ViewSelector->AdoptBitmap(picture);
    OnlinePanel.ViewSelector->SetParent(panel);
}

void RefreshOnlineRows() {
    for (Tarn_OLPlayerControl* row : OnlinePanel.Rows) {
        // Rows are null before BuildOnlinePanel, and this returns from the whole refresh, not just
        // the loop.
        if (!row) return;
        row->Player = nullptr;
        row->Hide();
    }
    RequestRedraw();
    // With no view or no list every row stays hidden and the count reads 0.
    if (!OnlinePanel.View || !OnlineList) {
        if (OnlinePanel.CountLabel) OnlinePanel.CountLabel->Text = CountText(0);
        return;
    }
    const auto& view = OnlineList->Views[static_cast<size_t>(*OnlinePanel.View)];
    // With 12 players and position 5, rows 0..6 show players 5..11 and the label reads "  12": the
    // count is the view's size, not the rows shown.
    const size_t first = static_cast<size_t>(std::max(OnlinePanel.ScrollBar->Position, 0));
    for (size_t i = 0; i < OnlinePanel.Rows.size() && first + i < view.size(); ++i) {
        OnlinePanel.Rows[i]->Player = view[first + i];
        OnlinePanel.Rows[i]->Show();
    }
    OnlinePanel.CountLabel->Text = CountText(view.size());
}

void SelectOnlineView(int view) {
    // Before a list arrives, before the panel is built, or for a view outside 0..3, nothing
    // changes.
    if (!OnlineList || !OnlinePanel.ScrollBar || view < 0 || view >= Tarn_OnlineList::kViews) return;
    OnlinePanel.View = view;
    const auto& players = OnlineList->Views[static_cast<size_t>(view)];
    Tarn_ScrollBar* bar = OnlinePanel.ScrollBar;
    // 12 players give a maximum of 5; 3 players give 0.
    bar->Max = std::max(static_cast<int>(players.size()) - TOnlinePanel::kRows, 0);
    // The current position goes back through SetPosition so it is applied against the new Max.
    bar->SetPosition(bar->Position);
    TSpriteBitmap* picture = OnlinePanel.ViewPictures[static_cast<size_t>(view)];
    OnlinePanel.ViewSelector->NormalBitmap = OnlinePanel.ViewSelector->HoverBitmap = picture;
    OnlinePanel.ViewSelector->Sprite->SetBitmap(picture, false);
    RefreshOnlineRows();
}

void RequestOnlineList() {
    // Example: a list received at tick 100000 blocks a request at 110000 but not one at 121000.
    if (Within(OnlineList ? std::optional(OnlineList->ReceivedAt) : std::nullopt, kRequestPauseMs)) return;
    if (Within(LastRequest, kRequestPauseMs)) return;
    // Stamped before sending, so repeated panel openings inside 20 seconds send only one request.
    LastRequest = Now();
    SendToServer(Protocol::Client::OnlineListRequest{});
}

void HandleOnlinePlayerList(const Protocol::Server::OnlinePlayerList& message) {
    auto list = std::make_unique<Tarn_OnlineList>();
    list->ReceivedAt = Now();
    list->Players.reserve(message.Players.size());
    size_t dropped = 0;
    for (const auto& p : message.Players) {
        // Every character name starts with a capital letter; an entry that does not is not one.
        if (Bucket(p.Name) == 26) {
            ++dropped;
            continue;
        }
        Tarn_OnlineListPlayer player;
        player.Name = p.Name;
        player.Title = p.Title.value_or("");
        player.GuildTag = p.Tag.value_or("");
        player.Kind = static_cast<uint8_t>(p.Kind & 7);
        // Kind 6 with Flag8 set gives Kind 6 and Flags 8 | 2 = 10: the kind's bit of value 2 also
        // counts as kFlag2.
        player.Flags = static_cast<uint8_t>((p.Flag8 ? Tarn_OnlineListPlayer::kFlag8 : 0) |
                                            (p.Flag16 ? Tarn_OnlineListPlayer::kFlag16 : 0) |
                                            (p.Kind & Tarn_OnlineListPlayer::kFlag2));
        player.Symbol = p.Symbol;
        list->Players.push_back(std::move(player));
    }
    if (dropped) Log("online list: %zu entries without a name starting A-Z dropped", dropped);
    // Sorting before the views are filled gives every view the sorted order.
    SortOnlinePlayers(list->Players);
    // Flag 0 lets every player into view 0.
    static constexpr uint8_t kViewFlags[Tarn_OnlineList::kViews] = {
        0, Tarn_OnlineListPlayer::kFlag8, Tarn_OnlineListPlayer::kFlag16, Tarn_OnlineListPlayer::kFlag2};
    // The views point into Players, which is not resized after this, and moving the unique_ptr
    // below leaves its elements in place.
    for (const Tarn_OnlineListPlayer& player : list->Players)
        for (size_t v = 0; v < list->Views.size(); ++v)
            if (kViewFlags[v] == 0 || (player.Flags & kViewFlags[v])) list->Views[v].push_back(&player);
    // The rows point into the old list: they let go of it before it goes.
    OnlinePanel.View.reset();
    RefreshOnlineRows();
    // The old list, if any, is destroyed here, after the rows have let go of it.
    OnlineList = std::move(list);
    // Each new list opens on view 0; the scroll position is re-applied against the new view's
    // size.
    SelectOnlineView(0);
}

// Same order as a new list: rows released, then the list destroyed; clearing LastRequest lets the
// first request after re-entering go out at once.
void DiscardOnlineList() {
    OnlinePanel.View.reset();
    RefreshOnlineRows();
    OnlineList.reset();
    LastRequest.reset();
}

void RegisterOnlineList() {
    OnServer<Protocol::Server::OnlinePlayerList>(HandleOnlinePlayerList);
    RegisterGameScreenBuilder(TGameScreenStep::OnlinePanel, BuildOnlinePanel);
    // The menu's online button asks for the list each time it shows the panel.
    PanelOpened.Subscribe([](Tarn_Label* panel) {
        // Other panels opening send nothing.
        if (panel && panel == GameScreen.OnlinePanel) RequestOnlineList();
    });
    GameLeft.Subscribe(DiscardOnlineList);
}

void ResetOnlineList() {
    OnlineList.reset();
    // Every field goes back to its default: null control pointers and no view.
    OnlinePanel = {};
    LastRequest.reset();
}

const TClientModule OnlineListFeature{"onlinelist", RegisterOnlineList, ResetOnlineList};

}  // namespace onlinelist

/*
 * Builds and drives the chat area's controls, all held through the global ChatArea. BuildChatPanel
 * and BuildChatEntry must run before the rest does anything: most functions return early while
 * ChatArea.Local is null. BindTab links each tab and list both ways, and a list's Show and Hide
 * set its tab's look. As a result, which list is visible and which private tabs are visible is the
 * only state; ThreeTabMode and VisibleList read it back. The lists share one scroll bar, which
 * RefitScrollBar and AddChatLine keep fitted to the visible list.
 */
#include "client/chat/ChatArea.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <span>

#include "assets/AssetAddresses.h"
#include "client/chat/Tarn_ChatList.h"
#include "client/chat/Tarn_ChatTab.h"
#include "client/runtime/ChatLog.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "client/ui/UiPictures.h"
#include "library/TSprite.h"
#include "rules/Chat.h"

TChatArea ChatArea;
TEvent<Tarn_Edit*> ChatEntrySubmitted;

namespace {

constexpr int kTabY = 433;
constexpr int kChannelTabX[4] = {391, 435, 479, 523};
constexpr const char* kChannelNames[4] = {"loc", "glb", "gld", "sys"};
constexpr int kWideTabX[2] = {125, 258};
constexpr int kNarrowTabX[3] = {125, 213, 301};
constexpr int kScrollBarDx = 467, kScrollBarLength = 84;
constexpr int kHoldX = 569, kHoldY = 432;
constexpr TCutRect kHoldOff{441, 16, 459, 32}, kHoldOn{460, 16, 478, 32};
constexpr int kEntryX = 120, kEntryY = 308, kEntryWidth = 380, kEntryHeight = 20, kEntryMaxLength = 110;
constexpr int kModeX = 16, kModeY = 309, kModeWidth = 83, kModeHeight = 21;

/// "bOBBY" → "Bobby".
std::string Capitalised(std::string name) {
    // Works byte by byte through unsigned char, so bytes outside ASCII reach toupper and tolower
    // without a negative value.
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        name[i] = static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
    }
    return name;
}

void ClearLines(Tarn_ChatList* list) { list->Lines.Clear(); }

/// Moves every line of from to the end of to.
void MoveLines(Tarn_ChatList* from, Tarn_ChatList* to) {
    // Each line is appended to `to` before it leaves `from` with kRemoveKeep, unlike the plain
    // Remove(0) in AddChatLine. Always taking index 0 keeps the lines in order.
    while (from->Lines.Count() > 0) {
        to->Lines.Append(from->Lines.Items(0));
        from->Lines.Remove(0, kRemoveKeep);
    }
}

void HideAllLists() {
    // The null check allows calls before the panel is built, when every list pointer is null.
    for (Tarn_ChatList* list : ChatArea.Lists())
        if (list) list->Hide();
}

/// The scroll bar's range follows the visible list; the position keeps its fraction of the range.
void RefitScrollBar() {
    Tarn_ScrollBar* bar = ChatArea.ScrollBar;
    if (!bar) return;
    // Example: Max 20, Position 10 gives a fraction of 0.5. With 15 lines in the newly visible
    // list, Max becomes 8 and the position trunc(4.0) = 4. Max 0 gives fraction 1, which means "at
    // the newest line".
    const double fraction = bar->Max == 0 ? 1.0 : static_cast<double>(bar->Position) / bar->Max;
    const Tarn_ChatList* visible = ChatArea.VisibleList();
    // With no visible list, the bar collapses to 0.
    bar->Max = visible ? std::max(visible->Lines.Count() - Tarn_ChatList::kShownLines, 0) : 0;
    bar->SetPosition(static_cast<int>(std::trunc(bar->Max * fraction)));
    RequestRedraw();
}

/// The private tabs of the current mode: W1, W2, or N1..N3 in 3-tab mode.
std::span<Tarn_ChatTab* const> PrivateTabs() {
    // The mode has no flag of its own: it is on exactly while some narrow tab is visible.
    if (ChatArea.ThreeTabMode()) return ChatArea.NarrowTabs;
    return ChatArea.WideTabs;
}

/// The open private tab showing list, or null.
Tarn_ChatTab* PrivateTabOf(const Tarn_ChatList* list) {
    for (Tarn_ChatTab* tab : PrivateTabs())
        if (tab->Visible && tab->List == list) return tab;
    return nullptr;
}

void ShowTab(Tarn_ChatTab* tab, const std::string& text) {
    tab->SetText(text);
    // A newly opened tab always starts idle, so an unread or selected look left on the control is
    // dropped.
    tab->SetLook(TTabLook::Idle);
    tab->Show();
}

void SwitchToThreeTabs() {
    // W1 and W2 already sit over P1 and P2, so no lines move. Only the labels, with their looks,
    // go to N1 and N2 by index.
    for (size_t i = 0; i < ChatArea.WideTabs.size(); ++i) {
        Tarn_ChatTab* wide = ChatArea.WideTabs[i];
        if (!wide->Visible) continue;
        ChatArea.NarrowTabs[i]->CopyLabelFrom(*wide);
        ChatArea.NarrowTabs[i]->Show();
    }
    for (Tarn_ChatTab* wide : ChatArea.WideTabs) wide->Hide();
    // Rebinding points each P list's Tab at its narrow tab, so later Show and Hide calls colour
    // the tabs that are visible.
    for (size_t i = 0; i < ChatArea.NarrowTabs.size(); ++i) BindTab(ChatArea.NarrowTabs[i], ChatArea.Private[i]);
}

/// Back to wide tabs: the open narrow tabs, in order, become W1 and W2. A conversation that
/// changes its list takes its lines along and stays shown if it was.
void SwitchToTwoTabs() {
    size_t next = 0;
    // Example: N1 was just closed, N2 and N3 are open. N2 becomes W1 and P2's lines move into P1,
    // then N3 becomes W2 and P3's lines move into the now empty P2. Handling tabs in order is what
    // keeps a target empty before it is filled.
    for (Tarn_ChatTab* narrow : ChatArea.NarrowTabs) {
        // The guard stops the loop at two wide tabs if more narrow tabs are visible than that.
        if (!narrow->Visible || next == ChatArea.WideTabs.size()) continue;
        Tarn_ChatTab* wide = ChatArea.WideTabs[next];
        Tarn_ChatList* target = ChatArea.Private[next];
        Tarn_ChatList* source = narrow->List;
        ++next;
        wide->CopyLabelFrom(*narrow);
        narrow->Hide();
        BindTab(wide, target);
        wide->Show();
        if (source == target) continue;
        MoveLines(source, target);
        if (source->Visible) {
            source->Tarn_Control::Hide();  // its old tab is gone: no look to change
            target->Tarn_Control::Show();  // the look came along with the label
        }
    }
    // This repeats the build-time binding: P1 and P2 over W1 and W2, P3 over the hidden N3. It
    // also covers wide tabs the loop did not reach.
    for (size_t i = 0; i < ChatArea.WideTabs.size(); ++i) BindTab(ChatArea.WideTabs[i], ChatArea.Private[i]);
    BindTab(ChatArea.NarrowTabs[2], ChatArea.Private[2]);
}

void ClickTab(Tarn_ChatTab* tab, int clickX) {
    // A private tab's close mark is the zone left of kCloseZone. Channel tabs always just select
    // their list. Closing the shown conversation leaves no list visible, and RefitScrollBar then
    // collapses the bar to 0.
    if (clickX < Tarn_ChatTab::kCloseZone && tab->IsPrivate()) {
        Tarn_ChatList* list = tab->List;
        if (list->Visible) HideAllLists();
        ClosePrivateChat(list);
        return;
    }
    SelectList(tab->List);
}

void ToggleHold(Tarn_Button* hold) {
    // Tag is the hold state, 0 or 1. It indexes HoldPictures and is read by AddChatLine.
    hold->Tag = hold->Tag ? 0 : 1;
    TSpriteBitmap* picture = ChatArea.HoldPictures[static_cast<size_t>(hold->Tag)];
    // Both looks get the same picture, so hovering does not show the other state.
    hold->NormalBitmap = hold->HoverBitmap = picture;
    hold->Sprite->SetBitmap(picture, false);
    RequestRedraw();
}

template <typename T>
void DeleteAndClear(T*& control) {
    // Nulling the pointer is what makes the `!ChatArea.Local` style checks see an unbuilt area
    // again.
    delete control;
    control = nullptr;
}

}  // namespace

// ---- The set of objects ---------------------------------------------------------------------------

std::array<Tarn_ChatList*, 7> TChatArea::Lists() const {
    // VisibleList returns the first visible list in this order.
    return {Private[0], Private[1], Private[2], Local, Global, Guild, System};
}

Tarn_ChatList* TChatArea::VisibleList() const {
    for (Tarn_ChatList* list : Lists())
        if (list && list->Visible) return list;
    return nullptr;
}

bool TChatArea::ThreeTabMode() const {
    // The null check lets the mode be asked before the tabs exist.
    return std::any_of(NarrowTabs.begin(), NarrowTabs.end(),
                       [](const Tarn_ChatTab* tab) { return tab && tab->Visible; });
}

void BuildChatEntry(Tarn_Control* root) {
    Tarn_Edit* entry = ChatArea.Entry = new Tarn_Edit(kEntryX, kEntryY, kEntryWidth, kEntryHeight);
    entry->NoBox = true;
    entry->TextColour = kColourBlack;
    entry->Filter = kFilterAll;
    entry->MaxLength = kEntryMaxLength;
    // 110 characters do not fit the box: the line shows its end as the player types on.
    entry->Scrolling = true;
    // Enter sends the text only through the event; what happens with it is up to the listeners.
    entry->OnEnter = [](Tarn_Edit* edit) { ChatEntrySubmitted.Emit(edit); };
    entry->OnChange = [](Tarn_Edit*) { UpdateChatMode(); };
    entry->SetParent(root);
    Tarn_Label* indicator = ChatArea.ModeIndicator = new Tarn_Label(nullptr, kModeX, kModeY);
    for (size_t m = 0; m < ChatArea.ModePictures.size(); ++m) {
        // The eight mode pictures are stacked in one strip, each kModeHeight high. For example, m
        // = 3 is cut from y = 63 to 84.
        const int top = kModeHeight * static_cast<int>(m);
        ChatArea.ModePictures[m] = ui::CutPicture(assets::kChatModes, 0, top, kModeWidth, top + kModeHeight);
        // The indicator is handed every picture, while ChatArea keeps the pointers so
        // UpdateChatMode can switch between them.
        indicator->AdoptBitmap(ChatArea.ModePictures[m]);
    }
    indicator->SetParent(root);
    // The text is still empty here, so the first picture shown is mode 0.
    UpdateChatMode();
}

void BuildChatPanel(Tarn_Control* chatPanel) {
    // The icons are needed before any line is added, because ChatIcon returns null until they are
    // made.
    MakeChatIcons();
    const double px = chatPanel->X(), py = chatPanel->Y();
    Tarn_ScrollBar* bar = ChatArea.ScrollBar = new Tarn_ScrollBar(
        static_cast<int>(px) + kScrollBarDx, static_cast<int>(py), kScrollBarLength, true, 0, 0, false, nullptr);
    auto list = [&](const std::string& name) {
        // Every list sits at the panel's origin, hidden, and uses the one shared bar. Only the
        // visible list draws.
        auto* l = new Tarn_ChatList(px, py, bar, name);
        l->Visible = 0;
        l->SetParent(chatPanel);
        return l;
    };
    for (size_t i = 0; i < ChatArea.Private.size(); ++i) ChatArea.Private[i] = list("P" + std::to_string(i + 1));
    ChatArea.Local = list(kChannelNames[0]);
    ChatArea.Global = list(kChannelNames[1]);
    ChatArea.Guild = list(kChannelNames[2]);
    ChatArea.System = list(kChannelNames[3]);

    // Both wide and narrow tabs are created over the P lists. BindTab's last call decides each
    // list's Tab.
    auto tab = [&](uint8_t kind, int x, Tarn_ChatList* l, const std::string& text, bool visible) {
        auto* t = new Tarn_ChatTab(kind, x, kTabY, l, text, ClickTab);
        t->SetParent(chatPanel);
        if (!visible) t->Hide();
        return t;
    };
    const std::array<Tarn_ChatList*, 4> channels = {ChatArea.Local, ChatArea.Global, ChatArea.Guild, ChatArea.System};
    for (size_t i = 0; i < channels.size(); ++i)
        ChatArea.ChannelTabs[i] = tab(Tarn_ChatTab::kChannel, kChannelTabX[i], channels[i], kChannelNames[i], true);
    for (size_t i = 0; i < ChatArea.WideTabs.size(); ++i)
        ChatArea.WideTabs[i] = tab(Tarn_ChatTab::kWide, kWideTabX[i], ChatArea.Private[i], "", false);
    for (size_t i = 0; i < ChatArea.NarrowTabs.size(); ++i)
        ChatArea.NarrowTabs[i] = tab(Tarn_ChatTab::kNarrow, kNarrowTabX[i], ChatArea.Private[i], "", false);
    for (size_t i = 0; i < channels.size(); ++i) BindTab(ChatArea.ChannelTabs[i], channels[i]);
    for (size_t i = 0; i < ChatArea.WideTabs.size(); ++i) BindTab(ChatArea.WideTabs[i], ChatArea.Private[i]);
    // After these bindings P1 and P2 point at W1 and W2, and P3 points at N3.
    BindTab(ChatArea.NarrowTabs[2], ChatArea.Private[2]);

    bar->SetParent(chatPanel);
    ChatArea.HoldPictures[0] =
        ui::CutPicture(assets::kChatTabs, kHoldOff.Left, kHoldOff.Top, kHoldOff.Right, kHoldOff.Bottom);
    ChatArea.HoldPictures[1] =
        ui::CutPicture(assets::kChatTabs, kHoldOn.Left, kHoldOn.Top, kHoldOn.Right, kHoldOn.Bottom);
    Tarn_Button* hold = ChatArea.HoldButton =
        new Tarn_Button(ChatArea.HoldPictures[0], ChatArea.HoldPictures[0], kHoldX, kHoldY, ToggleHold);
    hold->AdoptBitmap(ChatArea.HoldPictures[0]);
    hold->AdoptBitmap(ChatArea.HoldPictures[1]);
    hold->SetParent(chatPanel);
    // Showing "loc" also gives its tab the selected look and fits the bar.
    SelectList(ChatArea.Local);
}

void DestroyChatArea() {
    // Lists first: hiding, a list still gives its tab a look.
    for (Tarn_ChatList*& list : ChatArea.Private) DeleteAndClear(list);
    DeleteAndClear(ChatArea.Local);
    DeleteAndClear(ChatArea.Global);
    DeleteAndClear(ChatArea.Guild);
    DeleteAndClear(ChatArea.System);
    for (Tarn_ChatTab*& tab : ChatArea.ChannelTabs) DeleteAndClear(tab);
    for (Tarn_ChatTab*& tab : ChatArea.WideTabs) DeleteAndClear(tab);
    for (Tarn_ChatTab*& tab : ChatArea.NarrowTabs) DeleteAndClear(tab);
    DeleteAndClear(ChatArea.HoldButton);
    DeleteAndClear(ChatArea.ScrollBar);
    DeleteAndClear(ChatArea.Entry);
    DeleteAndClear(ChatArea.ModeIndicator);
    // Resetting the struct also drops the picture pointers, so ChatArea.Local is null again and
    // the area counts as unbuilt.
    ChatArea = {};
    FreeChatIcons();
}

void ClearChatArea() {
    // Before the panel is built there is nothing to clear.
    if (!ChatArea.Local) return;
    HideAllLists();
    for (Tarn_ChatList* list : ChatArea.Lists()) ClearLines(list);
    for (Tarn_ChatTab* tab : ChatArea.WideTabs) tab->Hide();
    for (Tarn_ChatTab* tab : ChatArea.NarrowTabs) tab->Hide();
    for (size_t i = 0; i < ChatArea.WideTabs.size(); ++i) BindTab(ChatArea.WideTabs[i], ChatArea.Private[i]);
    BindTab(ChatArea.NarrowTabs[2], ChatArea.Private[2]);
    // Channel tabs lose unread marks here; SelectList below then marks "loc" as selected.
    for (Tarn_ChatTab* tab : ChatArea.ChannelTabs) tab->SetLook(TTabLook::Idle);
    if (ChatArea.Entry) ChatArea.Entry->Text.clear();
    // The entry text is set directly, so the mode picture is brought back to mode 0 explicitly.
    UpdateChatMode();
    SelectList(ChatArea.Local);
}

bool SameName(const std::string& a, const std::string& b) {
    // Comparing sizes first means std::equal never reads past the end of b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// ---- Writing and selecting ------------------------------------------------------------------------

void AddChatLine(Tarn_ChatList* list, const std::string& name, const std::string& message, int kind) {
    if (!list) return;
    auto* line = new Tarn_ChatLine();
    const TChatLineLook look = ChatLineLook(kind);
    line->Icon = ChatIcon(look.Icon);
    line->Colour = look.Colour;
    line->Name = OneLine(name);
    // Example: name "Bob" and message "hi" give "Bob  hi"; an empty name gives "hi".
    line->Text = line->Name.empty() ? OneLine(message) : line->Name + "  " + OneLine(message);
    list->Lines.Append(line);
    // At 500 lines the 501st append drops the oldest line. That shift matters for the hold
    // handling below.
    const bool deleted = list->Lines.Count() > Tarn_ChatList::MaxLines;
    if (deleted) list->Lines.Remove(0);
    RequestRedraw();
    // A hidden list does not touch the shared bar: the bar belongs to the visible list.
    if (!list->Visible) {
        if (list->Tab) list->Tab->SetLook(TTabLook::Unread);
        return;
    }
    Tarn_ScrollBar* bar = list->ScrollBar;
    if (!bar) return;
    // This is the position that shows the last seven lines. For example, 10 lines give 3.
    const int newest = std::max(list->Lines.Count() - Tarn_ChatList::kShownLines, 0);
    // This returns when nothing moved, that is, while all lines still fit (Max stays 0) and none
    // was dropped.
    if (newest == bar->Max && !deleted) return;
    const int oldMax = bar->Max, position = bar->Position;
    bar->Max = newest;
    const bool held = ChatArea.HoldButton && ChatArea.HoldButton->Tag != 0;
    // Held and scrolled back: the view stays put. When the oldest line went, position − 1 keeps
    // the same lines in view. For example, at 500 lines with position 100, the bar moves to 99.
    // Otherwise the view follows the newest line.
    if (held && position != oldMax)
        bar->SetPosition(deleted ? std::max(position - 1, 0) : position);
    else
        bar->SetPosition(newest);
}

void AddSystemLine(const std::string& text, int kind) {
    AddChatLine(ChatArea.System, "", text, kind);
    LogChat(kLogSystem, "", text);
}

Tarn_ChatList* ExistingPrivateChat(const std::string& name) {
    if (!ChatArea.Local) return nullptr;
    for (Tarn_ChatTab* tab : PrivateTabs())
        if (tab->Visible && SameName(tab->Text(), name)) return tab->List;
    return nullptr;
}

Tarn_ChatList* FindPrivateChat(const std::string& name) {
    if (!ChatArea.Local) return nullptr;
    if (Tarn_ChatList* open = ExistingPrivateChat(name)) return open;
    auto& wide = ChatArea.WideTabs;
    auto& narrow = ChatArea.NarrowTabs;
    if (ChatArea.ThreeTabMode()) {
        // In 3-tab mode the first hidden slot i reuses P[i], emptied. With all three open there is
        // no room, so the result is null.
        for (size_t i = 0; i < narrow.size(); ++i) {
            if (narrow[i]->Visible) continue;
            ClearLines(ChatArea.Private[i]);
            BindTab(narrow[i], ChatArea.Private[i]);
            ShowTab(narrow[i], Capitalised(name));
            return ChatArea.Private[i];
        }
        return nullptr;
    }
    // In 2-tab mode W1 is filled first, even when W2 is already open after W1 was closed.
    if (!wide[0]->Visible) {
        // The first conversation keeps the name as it was typed.
        BindTab(wide[0], ChatArea.Private[0]);
        ShowTab(wide[0], name);
        return ChatArea.Private[0];
    }
    // Both wide tabs are open: the third conversation moves the area to 3-tab mode and opens on N3
    // over P3.
    if (wide[1]->Visible) {
        SwitchToThreeTabs();
        ClearLines(ChatArea.Private[2]);
        ShowTab(narrow[2], Capitalised(name));
        return ChatArea.Private[2];
    }
    BindTab(wide[1], ChatArea.Private[1]);
    ShowTab(wide[1], Capitalised(name));
    return ChatArea.Private[1];
}

void ClosePrivateChat(Tarn_ChatList* list) {
    if (!list) return;
    // The mode is read before the tab hides, so closing a narrow tab still returns to 2-tab mode
    // even if hiding it would make ThreeTabMode false.
    const bool threeTabs = ChatArea.ThreeTabMode();
    Tarn_ChatTab* tab = PrivateTabOf(list);
    if (!tab) return;
    tab->Hide();
    // The tab is hidden first; the list's Hide then still resets that tab's look to idle.
    list->Hide();
    ClearLines(list);
    if (threeTabs) SwitchToTwoTabs();
    // The visible list may have been closed or moved to another P list, so the bar is refitted.
    RefitScrollBar();
}

void SelectList(Tarn_ChatList* list) {
    if (!ChatArea.Local) return;
    HideAllLists();
    if (list) list->Show();
    RefitScrollBar();
}

std::string VisiblePartner() {
    const Tarn_ChatList* visible = ChatArea.VisibleList();
    // P3's Tab can be the hidden N3, so the tab must be visible as well as private.
    if (!visible || !visible->Tab || !visible->Tab->IsPrivate() || !visible->Tab->Visible) return {};
    return visible->Tab->Text();
}

// ---- The entry line -----------------------------------------------------------------------------

int ChatModeFor(const std::string& text) {
    // The result indexes the eight ModePictures; 6 is never returned.
    if (text.empty()) return 0;
    switch (Rules::ChatKindOf(text[0])) {
        case Rules::TChatKind::Whisper: return 2;
        case Rules::TChatKind::Shout: return 3;
        case Rules::TChatKind::Group: return 4;
        case Rules::TChatKind::Staff:
        case Rules::TChatKind::Announcement: return 5;
        case Rules::TChatKind::Guild: return 7;
        case Rules::TChatKind::Say: break;
    }
    return 1;
}

void UpdateChatMode() {
    if (!ChatArea.ModeIndicator || !ChatArea.Entry) return;
    TSpriteBitmap* picture = ChatArea.ModePictures[static_cast<size_t>(ChatModeFor(ChatArea.Entry->Text))];
    if (ChatArea.ModeIndicator->Sprite->SBitmap != picture) ChatArea.ModeIndicator->Sprite->SetBitmap(picture, false);
    RequestRedraw();
}

void ChatEntryPrefill(const std::string& text) {
    // Text the player has already typed is never overwritten.
    if (!ChatArea.Entry || !ChatArea.Entry->Text.empty()) return;
    ChatArea.Entry->Text = text;
    UpdateChatMode();
}

void SubmitChatText(const std::string& text) {
    if (!ChatArea.Entry) return;
    ChatArea.Entry->Text = text;
    UpdateChatMode();
    // This reaches the same listeners as pressing Enter.
    ChatEntrySubmitted.Emit(ChatArea.Entry);
}

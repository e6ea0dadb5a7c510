/*
 * Keeps at most one locker window open, recorded in a file-level TOpenLocker. HandleLockerOpened
 * builds the window around a shared TLocker and lists its entries. HandleLockerResult applies each
 * accepted store or take to that list and rebuilds the menu in place. Clicking a row sends a take
 * by the entry's index, and a stack released over the map view sends a store. Every later access
 * goes through LockerWindow, which notices through the kill check that the toolkit deleted the
 * window and forgets the record.
 */
#include "client/features/lockers/Lockers.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "client/hud/GameWindows.h"
#include "client/net/MessageRegistry.h"
#include "client/net/Net.h"
#include "client/player/CharacterState.h"
#include "client/runtime/Log.h"
#include "client/ui/Tarn_Control.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NPC_InteractionWindow.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "client/ui/UiPictures.h"
#include "content/Content.h"
#include "rules/LockerList.h"

namespace lockers {

namespace {

namespace S = Protocol::Server;
namespace C = Protocol::Client;

// How long each information bar message stays up, in the ticks ShowInformation takes.
constexpr int kInformationTicks = 160;
constexpr int kLockerSound = 4;
/// Stacks released here are stored: the map view above the chat entry line.
constexpr int kViewRight = 639, kViewBottom = 304;
// Largest total one entry may reach after a store. ApplyStoreOrTake refuses a result that would
// pass it and leaves the list unchanged.
constexpr uint64_t kMaxEntryAmount = INT32_MAX;

/// The locker window open now, with a reference that tells when the toolkit deleted it.
struct TOpenLocker {
    // Valid only while Check reports the window alive; read it through LockerWindow rather than
    // directly.
    Tarn_NPC_InteractionWindow* Window = nullptr;
    Tarn_KillCheck* Check = nullptr;
    // Points into the shared TLocker the window holds, so it is usable exactly as long as Window
    // is.
    TLocker* Locker = nullptr;  ///< owned by the window's Data
};
// The single open record; OpenLockerWindow clears it before filling it again.
TOpenLocker Open;

// Releases the kill check so the reference is not kept, then clears every field; it never deletes
// the window itself.
void Forget() {
    if (Open.Check) ReleaseKillCheck(Open.Check);
    Open = {};
}

// Gives null both for an item the content does not know and for one with no positive icon graphic;
// the menu row then has no picture.
TSpriteBitmap* IconOf(const Tarn_ItemData* data) {
    if (!data || data->IconGraphic <= 0) return nullptr;
    return ui::RegistryPicture({assets::kGroupItems, static_cast<uint16_t>(data->IconGraphic)});
}

// A take carries only the entry's index in the server's order; item and amount are sent as zero.
void Take(int index) { SendToServer(C::Locker{false, 0, 0, static_cast<uint32_t>(index)}); }

// Used as the drop target's store callback. A non-positive amount sends nothing.
void Store(int item, int amount) {
    if (amount <= 0) return;
    SendToServer(C::Locker{true, static_cast<uint16_t>(item), static_cast<uint32_t>(amount), 0});
}

/// The list and the title again from the locker's entries, kept at the rows it showed. An item
/// the client does not know keeps its row (the indices are the server's) without a name or
/// picture.
void Rebuild() {
    Tarn_NPC_InteractionWindow* window = LockerWindow();
    // Returns when the window is gone, so Open.Locker is only dereferenced while its owner is
    // alive.
    if (!window) return;
    // The scroll position is saved before the menu is replaced and put back clamped to the new
    // Max. For example, a list scrolled to 12 whose Max falls to 10 shows 10.
    const int scrolled = window->ScrollBar->Position;
    auto* points = new LinkedList<Tarn_Interaction_MenuPoint>(true);
    int index = 0;
    for (const Protocol::ItemEntry& entry : Open.Locker->Entries) {
        const Tarn_ItemData* data = Content::Item(entry.Item);
        // The point's data is the entry's index, and the press callback receives it as data and
        // takes that entry.
        points->Append(new Tarn_SymbolMenuPoint(IconOf(data), data ? std::string(data->Name) : std::string(),
                                                "x " + std::to_string(entry.Amount), index,
                                                [](bool pressed, int, int, Tarn_NPC_InteractionWindow*, int32_t data) {
                                                    // Only a press acts; the release of the same click
                                                    // is ignored.
                                                    if (pressed) Take(data);
                                                }));
        ++index;
    }
    window->SetMenu(points, false);
    if (scrolled > 0) window->ScrollBar->SetPosition(std::min(scrolled, window->ScrollBar->Max));
    window->ShowOneButton();
    // The title counts entries, so it is recomputed after every change.
    window->TitleLabel->Text = LockerTitle(CharacterState.Name, *Open.Locker);
}

void OpenLockerWindow(TLocker locker) {
    // The locker moves into a shared pointer that becomes the window's Data and keeps it alive
    // with the window.
    auto data = std::make_shared<TLocker>(std::move(locker));
    Forget();
    Open.Locker = data.get();
    auto* window = new Tarn_NPC_InteractionWindow(LockerTitle(CharacterState.Name, *data), 0, data, nullptr);
    Open.Window = window;
    // This is the reference LockerWindow polls; Forget releases it.
    Open.Check = window->Reference();
    TGameWindowKind kind;
    kind.HoldsInput = kind.ClosesOnLostConnection = true;
    // With the locker open a released stack goes into it, never onto the ground.
    kind.BlocksMapDrop = true;
    // A stack released inside the rectangle (0,0)-(639,304) goes to Store with its item and
    // amount.
    kind.Drop = TDropTarget{[](int x, int y) { return x >= 0 && x <= kViewRight && y >= 0 && y <= kViewBottom; },
                            nullptr, Store, true, "store"};
    // The game window set deletes the window through this callback when it closes it, for example
    // on a lost connection.
    JoinGameWindows(window, std::move(kind), [window] { delete window; });
    // The first Rebuild fills the empty window's menu and title.
    Rebuild();
}

}  // namespace

std::string LockerTitle(const std::string& player, const TLocker& locker) {
    // The count is the number of entries, not the sum of their amounts.
    return player + "'s Locker [" + std::to_string(locker.Entries.size()) + "/" + std::to_string(locker.Capacity) + "]";
}

bool ApplyStoreOrTake(TLocker& locker, const S::LockerResult& result) {
    if (!result.Stored) {
        // A take whose index is at or past the list's size is refused before anything is erased.
        if (result.Index >= locker.Entries.size()) return false;
        Rules::TakeEntry(locker.Entries, result.Index);
        return true;
    }
    // The overflow check runs before StoreEntry, so a refused store leaves the entries as they
    // were.
    if (Rules::AmountAfterStore(locker.Entries, result.Item, result.Amount) > kMaxEntryAmount) return false;
    Rules::StoreEntry(locker.Entries, result.Item, result.Amount);
    return true;
}

const char* LockerWarning(uint8_t result) {
    // Done and any code outside the enum give null, so no warning is shown for them.
    switch (static_cast<S::LockerOutcome>(result)) {
        case S::LockerOutcome::NoSpace: return "[Warning] Not enough inventory space to retrieve item from locker";
        case S::LockerOutcome::TooHeavy:
            return "[Warning] You have too much weight to retrieve the item from your locker";
        case S::LockerOutcome::CannotRetrieve: return "[Warning] You can't retrieve this item from your locker";
        case S::LockerOutcome::NoGold: return "[Warning] You can't store gold in your locker";
        case S::LockerOutcome::CannotStore: return "[Warning] You can't store this item in your locker";
        case S::LockerOutcome::Full: return "[Warning] Locker is full";
        case S::LockerOutcome::TooManyOfItem: return "[Warning] You can't store any more of this item in your locker";
        case S::LockerOutcome::Done: break;
    }
    return nullptr;
}

Tarn_NPC_InteractionWindow* LockerWindow() {
    // This is the only place a deletion by the toolkit is noticed; Rebuild and OpenLocker depend
    // on it.
    if (Open.Check && Open.Check->Killed) Forget();
    return Open.Window;
}

const TLocker* OpenLocker() { return LockerWindow() ? Open.Locker : nullptr; }

void HandleLockerOpened(const S::LockerOpened& m) {
    // An opened locker is ignored off the game screen or while another NPC interaction window is
    // open.
    if (!GameScreenActive() || NPC_InteractionWindow) return;
    OpenLockerWindow(TLocker{m.Entries, m.Capacity});
    PlayInterfaceSound(kLockerSound);
    ShowInformation("[Information] You opened your locker. Drag and drop a item to store or click it to retrieve.",
                    kInformationTicks);
}

void HandleLockerResult(const S::LockerResult& m) {
    if (!LockerWindow()) return;
    // A refusal only warns; the list changes only for Done.
    if (m.Result != Protocol::Server::Code(S::LockerOutcome::Done)) {
        if (const char* warning = LockerWarning(m.Result)) ShowInformation(warning, kInformationTicks);
        return;
    }
    // A result the list cannot take is logged and changes nothing: no rebuild and no sound.
    if (!ApplyStoreOrTake(*Open.Locker, m)) {
        if (m.Stored)
            Log("locker store of %u x item %u passes an entry's largest amount; ignored", m.Amount, m.Item);
        else
            Log("locker take of entry %u beyond the %zu entries; ignored", m.Index, Open.Locker->Entries.size());
        return;
    }
    Rebuild();
    PlayInterfaceSound(kLockerSound);
}

namespace {

void RegisterLockers() {
    OnServer<S::LockerOpened>(HandleLockerOpened);
    OnServer<S::LockerResult>(HandleLockerResult);
}

// Reset only forgets the record; the game window set owns the window's deletion.
void ResetLockers() { Forget(); }

}  // namespace

const TClientModule LockersFeature{"lockers", RegisterLockers, ResetLockers};

}  // namespace lockers

/*
 * Carries one item on the pointer, a grid stack or a worn paperdoll item, and settles it on the
 * left release. BeginItemDragAt fills the file-wide Drag record, gives the tracker control the
 * item's picture and marks the drag active. The tracker's HandleMouse then moves the picture on
 * each mouse move and calls Release on the left release. A grid release tries a move inside the
 * grid first, then asks DecideRelease for one destination, which HandOver serves. The tracker is
 * reached through LiveTracker, which ends the drag once the control has been destroyed.
 */
#include "client/hud/ItemDrag.h"

#include <cmath>
#include <string>

#include "assets/AssetAddresses.h"
#include "client/graphics/Graphics.h"
#include "client/hud/GameScreenParts.h"
#include "client/hud/GameWindows.h"
#include "client/net/Net.h"
#include "client/player/Equipment.h"
#include "client/player/Player.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Control.h"
#include "client/ui/Tarn_DropWindow.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/UiPictures.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/Tarn_Map.h"
#include "client/world/World.h"
#include "content/Content.h"
#include "library/TSprite.h"
#include "library/TSpriteBitmap.h"
#include "protocol/inventory_messages.h"

namespace {

constexpr int kDragLayer = 7;
constexpr int kCellSize = kInventoryCellSize;
constexpr int kGridDx = kInventoryGridDx, kGridDy = kInventoryGridDy;
// The last pixel column and row of the map view: a release inside 0..639 by 0..304 counts as over
// the map.
constexpr int kMapViewRight = 639, kMapViewBottom = 304;
constexpr int kDragStartSound = 20;
constexpr int kGridDropSound = 21;
/// The junk window's picture: the bin, cut from the shared sheet.
constexpr int kJunkPicture[4] = {39, 172, 130, 194};

/// Draws the item on the pointer on layer 7 and takes the mouse while one is there. It lives with
/// the game screen as a child of its root, so it is offered every mouse event of the pass in
/// which a drag starts, the release included.
class Tarn_DraggedItem : public Tarn_Control {
public:
    Tarn_DraggedItem() { SetLayer(kDragLayer); }
    bool HandleMouse(const Input::TMouseEvent& event) override;
    void Draw() override;
    void Update() override;
};

// Tracker is the control built by BuildItemDragTracker and TrackerCheck its kill check. Active is
// true only between BeginItemDragAt and EndDrag, and Drag keeps its last value after a drag ends.
Tarn_DraggedItem* Tracker = nullptr;
Tarn_KillCheck* TrackerCheck = nullptr;
bool Active = false;
TItemDrag Drag;

/// The game screen hears whether an item is on the pointer (its handlers are idle meanwhile).
void SetActive(bool active) {
    Active = active;
    SetItemOnPointer(active);
}

// Returns the tracker, or null. Once the kill check reports the control killed, it releases the
// check, forgets the control and clears the active flag, so a drag never outlives its picture.
Tarn_DraggedItem* LiveTracker() {
    if (TrackerCheck && TrackerCheck->Killed) {
        ReleaseKillCheck(TrackerCheck);
        TrackerCheck = nullptr;
        Tracker = nullptr;
        SetActive(false);
    }
    return Tracker;
}

// Unlike LiveTracker, this drops the tracker whether or not it was killed; it runs before a new
// tracker is built and on reset.
void ForgetTracker() {
    if (TrackerCheck) ReleaseKillCheck(TrackerCheck);
    TrackerCheck = nullptr;
    Tracker = nullptr;
    SetActive(false);
}

// Clears the flag and the picture but not Drag, so the record is still readable afterwards.
void EndDrag() {
    SetActive(false);
    if (Tarn_DraggedItem* tracker = LiveTracker()) tracker->Sprite->SetBitmap(nullptr, false);
    RequestRedraw();
}

void FollowMouse(int x, int y) {
    // The picture's top left corner goes to the mouse minus the grab offset: a stack grabbed at
    // 10,5 with the mouse at 300,200 has its corner at 290,195.
    if (Tarn_DraggedItem* tracker = LiveTracker()) tracker->MoveTo(x - Drag.OffsetX, y - Drag.OffsetY);
    RequestRedraw();
}

// Without an inventory panel the fixed panel position gives the grid's origin, so cell arithmetic
// still works.
int GridLeft() {
    return (GameScreen.InventoryPanel ? static_cast<int>(GameScreen.InventoryPanel->X()) : kPanelX) + kGridDx;
}
int GridTop() {
    return (GameScreen.InventoryPanel ? static_cast<int>(GameScreen.InventoryPanel->Y()) : kPanelY) + kGridDy;
}

bool InventoryShown() {
    const Tarn_Control* panel = GameScreen.InventoryPanel;
    return panel && panel->Visible && panel->IsShown();
}

// A hidden or unshown button never claims a release.
bool Over(const Tarn_Control* button, int x, int y) {
    return button && button->Visible && button->IsShown() && button->Contains(x, y);
}

/// Asks how many of a stack to hand over ("drop", "junk", "trade", "store"), then sends.
void AskAmount(const char* verb, int item, int held, bool junk, std::function<void(int amount)> send) {
    const Tarn_ItemData* data = Content::Item(item);
    if (!data) return;
    TSpriteBitmap* picture =
        junk ? ui::CutPicture(assets::kSharedSheet, kJunkPicture[0], kJunkPicture[1], kJunkPicture[2], kJunkPicture[3])
             : nullptr;
    auto* window =
        new Tarn_DropWindow("How many " + std::string(data->Name), std::string("would you like to ") + verb + "?", held,
                            picture, item, 0, item, [send](Tarn_Button* caller) {
                                // The button's parent is the frame, whose parent is the window.
                                auto* w = static_cast<Tarn_DropWindow*>(caller->Parent->Parent);
                                send(w->Amount());
                            });
    JoinGameWindows(window);
}

// Builds the send step for the decided target, then runs it with the whole stack or after
// AskAmount. At the feet uses the character's tile; on the map uses the tile under the mouse.
void HandOver(const TRelease& release, const std::vector<TDropTarget>& targets, int item, int held) {
    const auto amountOf = [](int amount) { return static_cast<uint32_t>(amount); };
    std::function<void(int)> send;
    const char* verb = "drop";
    switch (release.Target) {
        case TReleaseTarget::None: return;
        case TReleaseTarget::DropAtFeet:
        case TReleaseTarget::DropOnMap: {
            if (!CurrentMap || !MainChar) return;
            const bool feet = release.Target == TReleaseTarget::DropAtFeet;
            const int x = feet ? MainChar->Pos.X : MapSelX, y = feet ? MainChar->Pos.Y : MapSelY;
            if (x < 0 || y < 0) return;  // no tile under the mouse
            const auto map = static_cast<uint16_t>(CurrentMap->MapNumber);
            send = [=](int amount) {
                SendToServer(Protocol::Client::DropItem{map, static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                                                        static_cast<uint16_t>(item), amountOf(amount)});
            };
            break;
        }
        case TReleaseTarget::Junk:
            verb = "junk";
            send = [=](int amount) {
                SendToServer(Protocol::Client::JunkItem{static_cast<uint16_t>(item), amountOf(amount)});
            };
            break;
        case TReleaseTarget::Window: {
            // release.Window indexes the same vector that ReleaseGridStack built the answers from,
            // in the same order.
            const TDropTarget& target = targets[static_cast<size_t>(release.Window)];
            if (!target.Take) return;
            verb = target.AmountVerb;
            // Take is copied into the callback, so it stays usable after the targets vector is
            // gone.
            send = [take = target.Take, item](int amount) { take(item, amount); };
            break;
        }
    }
    // Without asking, the whole held amount goes at once, e.g. a single item or a window that
    // takes without asking.
    if (release.AsksAmount)
        AskAmount(verb, item, held, release.Target == TReleaseTarget::Junk, send);
    else
        send(held);
}

// Reads the stack again from the inventory and stops if it is gone. A move is tried only while the
// panel is shown and the aimed cell keeps the whole stack inside the grid; a 2-wide stack lands at
// most at column kColumns-2. The server hears the move only when Inventory.Move accepts it. The
// release then goes on to the destinations in either case.
void ReleaseGridStack(int x, int y) {
    const TInventoryEntry* entry = Inventory.Find(Drag.Item);
    if (!entry) return;
    const int item = entry->ItemType, held = entry->Amount, width = entry->Width, height = entry->Height;
    const TGridCell cell = GridCellAt(x, y, width, height);
    if (InventoryShown() && cell.Column >= 0 && cell.Row >= 0 &&
        cell.Column <= Rules::InventoryGrid::kColumns - width && cell.Row <= Rules::InventoryGrid::kRows - height) {
        PlayInterfaceSound(kGridDropSound);
        if (Inventory.Move(item, cell.Column, cell.Row))
            SendToServer(Protocol::Client::MoveInventoryItem{
                static_cast<uint16_t>(item),
                static_cast<uint8_t>(Rules::InventoryGrid::Position(cell.Column, cell.Row))});
    }
    TReleaseState state;
    state.X = x;
    state.Y = y;
    state.Amount = held;
    state.OverDropButton = Over(GameScreen.DropButton, x, y);
    state.OverJunkButton = Over(GameScreen.JunkButton, x, y);
    state.MapBlocked = GameWindowBlocksMapDrop();
    // Taken once, so the answers and the later HandOver refer to the same targets by index.
    const std::vector<TDropTarget> targets = OpenDropTargets();
    for (const TDropTarget& target : targets) {
        // A target takes the item when its Over test holds at the point and its Takes filter, if
        // it has one, accepts the item. A target without Over never takes.
        const bool takes = target.Over && target.Over(x, y) && (!target.Takes || target.Takes(item));
        state.Targets.push_back({takes, target.AsksAmount});
    }
    HandOver(DecideRelease(state), targets, item, held);
}

// Takes the item off only if its slot still holds it, the inventory is shown and the aimed cell's
// top left corner lies inside the grid. Any other release leaves the item worn.
void ReleasePaperdollItem(int x, int y) {
    const Tarn_ItemData* data = Content::Item(Drag.Item);
    if (!data || ItemInSlot(Drag.Slot) != Drag.Item || !InventoryShown()) return;
    const TGridCell cell = GridCellAt(x, y, data->Width, data->Height);
    if (cell.Column < 0 || cell.Row < 0 || cell.Column >= Rules::InventoryGrid::kColumns ||
        cell.Row >= Rules::InventoryGrid::kRows)
        return;
    TakeOff(Drag.Item, Drag.Slot);
}

void Release(int x, int y) {
    const TItemDrag drag = Drag;
    // Ending first clears the pointer picture and the active flag before any move, send or amount
    // window follows.
    EndDrag();
    if (drag.Source == TItemDragSource::Grid)
        ReleaseGridStack(x, y);
    else
        ReleasePaperdollItem(x, y);
}

// Returns false when no drag is active. Mouse moves are passed on (false), so other controls still
// see them. Other buttons' events are swallowed while dragging.
bool Tarn_DraggedItem::HandleMouse(const Input::TMouseEvent& event) {
    if (!Active) return false;
    if (event.Kind == Input::kMouseMove) {
        FollowMouse(event.X, event.Y);
        return false;
    }
    if (event.Button != Input::kLeftButton) return true;
    // A press while dragging means the release was lost (the window lost the mouse): the
    // stack goes back where it was.
    if (event.Kind == Input::kMouseDown)
        EndDrag();
    else
        Release(event.X, event.Y);
    return true;
}

void Tarn_DraggedItem::Draw() {
    if (Active && Sprite->SBitmap) Tarn_Control::Draw();
}

void Tarn_DraggedItem::Update() {
    // The stack or the worn item may go while it is dragged (a server message took it).
    if (!Active) return;
    // Grid: the stack is no longer in the inventory. Paperdoll: the slot no longer holds the
    // dragged item.
    const bool gone =
        Drag.Source == TItemDragSource::Grid ? Inventory.IndexOf(Drag.Item) < 0 : ItemInSlot(Drag.Slot) != Drag.Item;
    if (gone) EndDrag();
}

}  // namespace

TSpriteBitmap* InventoryPicture(int item) {
    const Tarn_ItemData* data = Content::Item(item);
    // An item unknown to the content, or one with a graphic index of 0 or less, has no picture.
    if (!data || data->InventoryGraphic <= 0) return nullptr;
    return ui::RegistryPicture({assets::kGroupItems, static_cast<uint16_t>(data->InventoryGraphic)});
}

void BuildItemDragTracker(Tarn_Control* root) {
    // Releases any earlier tracker's check first. The new control's kill check lets LiveTracker
    // notice when the control is destroyed.
    ForgetTracker();
    Tracker = new Tarn_DraggedItem();
    Tracker->SetParent(root);
    Tracker->SetLayer(kDragLayer);
    TrackerCheck = Tracker->Reference();
}

TGridCell GridCellAt(int x, int y, int width, int height) {
    // Subtracting half the stack's size turns the pointer into the picture's corner; floor(v+0.5)
    // rounds half up. E.g. panel X 100 gives GridLeft 113; a 2-wide stack released at x 200 gives
    // (200-26-113)/26 = 2.35, column 2.
    const double column = static_cast<double>(x - width * kCellSize / 2 - GridLeft()) / kCellSize;
    const double row = static_cast<double>(y - height * kCellSize / 2 - GridTop()) / kCellSize;
    return {static_cast<int>(std::floor(column + 0.5)), static_cast<int>(std::floor(row + 0.5))};
}

// Amount 1 hands over without asking and 2 or more asks. Amount 0 reaches only window targets that
// do not ask: gold at 0 over the drop button gives None, and over a window that asks it goes on to
// the next window. A window asks only if it asks itself and the stack has 2 or more.
TRelease DecideRelease(const TReleaseState& s) {
    const bool asks = s.Amount >= 2;
    const bool hasAny = s.Amount >= 1;
    const bool overMap = s.X >= 0 && s.X <= kMapViewRight && s.Y >= 0 && s.Y <= kMapViewBottom;
    if (s.OverDropButton) return hasAny ? TRelease{TReleaseTarget::DropAtFeet, asks} : TRelease{};
    if (s.OverJunkButton) return hasAny ? TRelease{TReleaseTarget::Junk, asks} : TRelease{};
    if (overMap && hasAny && !s.MapBlocked) return {TReleaseTarget::DropOnMap, asks};
    for (size_t i = 0; i < s.Targets.size(); ++i) {
        const TTargetAnswer& target = s.Targets[i];
        if (!target.Takes || (target.AsksAmount && !hasAny)) continue;
        return {TReleaseTarget::Window, target.AsksAmount && asks, static_cast<int>(i)};
    }
    return {};
}

void BeginItemDragAt(TItemDragSource source, int item, int slot, int mouseX, int mouseY) {
    // Does nothing while a drag is active or without a live tracker. Drag is filled before the
    // checks: a grid stack that is not found or not placed, or a slot outside
    // 0..kPaperdollSlotCount-1, leaves the drag inactive.
    if (Active) return;
    Tarn_DraggedItem* tracker = LiveTracker();
    if (!tracker) return;
    TSpriteBitmap* picture = InventoryPicture(item);
    Drag = {source, item, slot, 0, 0};
    if (source == TItemDragSource::Grid) {
        const TInventoryEntry* entry = Inventory.Find(item);
        if (!entry || !entry->Placed()) return;
        // The grab offset is the mouse minus the stack's cell corner; column 3 puts the corner at
        // GridLeft()+78.
        Drag.OffsetX = mouseX - (GridLeft() + entry->Column * kCellSize);
        Drag.OffsetY = mouseY - (GridTop() + entry->Row * kCellSize);
    } else {
        if (slot < 0 || slot >= Protocol::kPaperdollSlotCount) return;
        Drag.OffsetX = picture ? picture->Width / 2 : 0;
        Drag.OffsetY = picture ? picture->Height / 2 : 0;
    }
    // The picture is set before the drag turns active, and FollowMouse places it at once, so it
    // never shows at a stale position.
    tracker->Sprite->SetBitmap(picture, false);
    SetActive(true);
    FollowMouse(mouseX, mouseY);
    PlayInterfaceSound(kDragStartSound);
}

void BeginItemDrag(TItemDragSource source, int item, int slot) {
    BeginItemDragAt(source, item, slot, Input::MouseX, Input::MouseY);
}

// Calling LiveTracker can itself end a drag whose control was destroyed.
bool ItemDragActive() { return Active && LiveTracker(); }

void CancelItemDrag() {
    if (Active) EndDrag();
}

const TItemDrag& CurrentItemDrag() { return Drag; }

void RegisterItemDrag() {
    // The character state is ignored; entering and leaving the game both just cancel.
    GameEntered.Subscribe([](const TCharacterState&) { CancelItemDrag(); });
    GameLeft.Subscribe(CancelItemDrag);
}

void ResetItemDrag() {
    // Forgets the tracker without destroying it and clears the drag record.
    ForgetTracker();
    Drag = {};
}

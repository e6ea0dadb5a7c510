/*
 * Implements the base control and the framework that drives all controls: a creation-ordered
 * ControlList, per-layer lists for drawing, one focused and one modal control, and the loop's key,
 * mouse, message, update and draw passes. A control joins ControlList and a layer at construction
 * and leaves them in its destructor. Code that may outlive a control holds a Tarn_KillCheck from
 * Reference() and tests Killed before use. Per-event marks and snapshots keep handlers that create
 * or delete controls from disturbing the pass in progress.
 */
#include "client/ui/Tarn_Control.h"

#include <cmath>
#include <utility>

#include "client/graphics/ScreenSurface.h"
#include "client/net/Messages.h"
#include "client/runtime/Events.h"
#include "client/runtime/LoopState.h"
#include "library/TAssert.h"
#include "library/TSprite.h"
#include "library/TSpriteBitmap.h"

namespace {
constexpr const char* kUnit = "tarn_controls";
}

LinkedList<Tarn_Control> ControlList;
LinkedList<Tarn_Control> LayerLists[Control_Layers];
Tarn_Control* FocusedControl = nullptr;
Tarn_Control* ModalControl = nullptr;
int32_t LastTabTick = -1;
Tarn_Control* GameScreenRoot = nullptr;
TEvent<const Input::TKeyEvent&> GameScreenKeys;
TEvent<const Input::TMouseEvent&> GameScreenMouse;
void PlayInterfaceSound(int number) { SoundRequested.Emit(number); }

bool GameScreenActive() { return GameScreenRoot != nullptr && GameScreenRoot->Visible; }

// Drops one reference. The check is deleted here only when its control is gone and no reference
// remains; otherwise the control's destructor deletes it.
void ReleaseKillCheck(Tarn_KillCheck* check) {
    TARN_ASSERT(check->RefCount > 0, "RefCount>0", kUnit);
    --check->RefCount;
    if (check->Killed && check->RefCount == 0) {
        TARN_ASSERT(check->RefCount == 0, "RefCount==0", kUnit);
        delete check;
    }
}

// ---- Creation and destruction ---------------------------------------------------------------

Tarn_Control::Tarn_Control() { Tarn_Control::Initialise(); }

void Tarn_Control::Initialise() {
    // Created first, so Reference() works from the start.
    KillCheck = new Tarn_KillCheck();
    Type = TARN_NONE;
    CreationTick = LoopTick;
    ControlList.Append(this);
    OnFocus = nullptr;
    OnBlur = nullptr;
    Sprite = new TSprite(ScreenView);
    Visible = 1;
    Enabled = 1;
    Tag = Tag2 = Tag3 = Tag4 = Tag5 = 0;
    Parent = nullptr;
    Children = new LinkedList<Tarn_Control>();
    // Layer -1 means the control is in no layer list, so SetLayer below does not try to remove it
    // from one.
    Layer = -1;
    SetLayer(kDefaultLayer);
}

Tarn_Control::~Tarn_Control() {
    // Hide clears the focus and modality that point at this control before it goes.
    Hide();
    SetParent(nullptr);
    while (Children->Count() > 0) Children->Items(0)->SetParent(nullptr);
    ControlList.RemoveItem(this, kRemoveKeep);
    SetLayer(-1);
    delete Sprite;
    Sprite = nullptr;
    for (TSpriteBitmap* bitmap : OwnedBitmaps) delete bitmap;
    delete Children;
    Children = nullptr;
    // Killed is set for anyone still holding a reference. With no references left the check is
    // freed here; otherwise the last ReleaseKillCheck frees it.
    KillCheck->Killed = true;
    if (KillCheck->RefCount == 0) {
        TARN_ASSERT(KillCheck->RefCount == 0, "RefCount==0", kUnit);
        delete KillCheck;
    }
    KillCheck = nullptr;
}

void Tarn_Control::AdoptBitmap(TSpriteBitmap* bitmap) {
    if (bitmap) OwnedBitmaps.push_back(bitmap);
}

Tarn_KillCheck* Tarn_Control::Reference() {
    ++KillCheck->RefCount;
    return KillCheck;
}

// ---- Base behaviour of the virtual operations ----------------------------------------------

bool Tarn_Control::HandleMouse(const Input::TMouseEvent&) { return false; }
void Tarn_Control::HandleKey(const Input::TKeyEvent&) {}
void Tarn_Control::HandleMessage(ServerMessage&) {}
void Tarn_Control::Show() { Visible = 1; }

void Tarn_Control::Hide() {
    KillFocus();
    Visible = 0;
    // Only direct children lose focus here, and their own Visible is left unchanged.
    for (auto* n = Children->FirstNode(); n; n = n->Next) n->Item->KillFocus();
    if (ModalControl == this) ModalControl = nullptr;
}

void Tarn_Control::Draw() {
    if (!Visible || !IsShown()) return;
    Sprite->Draw(Sprite->X, Sprite->Y);
}

bool Tarn_Control::CanFocus() { return IsActive(); }
void Tarn_Control::Update() {}

// ---- Focus, relations, position --------------------------------------------------------------

bool Tarn_Control::IsFocused() const { return this == FocusedControl; }

int Tarn_Control::SetFocus() {
    // The old focus is dropped even when this control cannot take it, so a hidden or disabled
    // target leaves nothing focused. Returns 1 for hidden, 2 for disabled and 0 on success.
    if (FocusedControl) FocusedControl->KillFocus();
    if (!Visible) return 1;
    if (!Enabled) return 2;
    FocusedControl = this;
    if (OnFocus) OnFocus(this);
    return 0;
}

int Tarn_Control::KillFocus() {
    // Returns 3 when this control was not focused; OnBlur runs only on a real loss of focus.
    if (!IsFocused()) return 3;
    FocusedControl = nullptr;
    if (OnBlur) OnBlur(this);
    return 0;
}

void Tarn_Control::SetParent(Tarn_Control* parent) {
    if (Parent) {
        Parent->Children->RemoveItem(this, kRemoveKeep);
        Parent = nullptr;
    }
    if (!parent) return;
    Parent = parent;
    parent->Children->Append(this);
    // A child is never on a lower layer than its parent.
    if (Layer < parent->Layer) SetLayer(parent->Layer);
}

bool Tarn_Control::IsShown() const {
    for (const Tarn_Control* p = Parent; p; p = p->Parent)
        if (!p->Visible) return false;
    return true;
}

bool Tarn_Control::IsActive() const {
    for (const Tarn_Control* c = this; c; c = c->Parent)
        if (!c->Visible || !c->Enabled) return false;
    return true;
}

void Tarn_Control::FocusNext(bool sameTypeOnly) {
    // Walks the siblings as a ring, starting after this control and ending with it: with 4
    // siblings and this one at index 2, it tries 3, 0, 1, then 2. With sameTypeOnly, an edit may
    // pass focus to a memo, but a memo may not pass it to an edit.
    if (!Parent || Parent->Children->Count() <= 1) return;
    LinkedList<Tarn_Control>& siblings = *Parent->Children;
    const int self = siblings.IndexOf(this);
    TARN_ASSERT(self != -1, "SIndex!=-1", kUnit);
    const int count = siblings.Count();
    for (int step = 1; step <= count; ++step) {
        Tarn_Control* sibling = siblings.Items((self + step) % count);
        if (!sibling->CanFocus()) continue;
        if (sameTypeOnly && sibling->Type != Type && !(sibling->Type == TARN_MEMO && Type == TARN_EDIT)) continue;
        sibling->SetFocus();
        return;
    }
}

void Tarn_Control::MoveBy(double dx, double dy) {
    Sprite->MoveBy(dx, dy);
    for (auto* n = Children->FirstNode(); n; n = n->Next) n->Item->MoveBy(dx, dy);
}

// Offsets are truncated: from x=0, MoveTo(10.7, y) moves by 10.
void Tarn_Control::MoveTo(double x, double y) { MoveBy(std::trunc(x - Sprite->X), std::trunc(y - Sprite->Y)); }

void Tarn_Control::SetLayer(int layer) {
    if (Layer != -1) {
        TARN_ASSERT(Layer >= 0 && Layer < Control_Layers, "Layer>=0 && Layer<Control_Layers", kUnit);
        LayerLists[Layer].RemoveItem(this, kRemoveKeep);
        Layer = -1;
    }
    if (layer == -1) return;
    TARN_ASSERT(layer >= 0 && layer < Control_Layers, "NewLayer>=0 && NewLayer<Control_Layers", kUnit);
    LayerLists[layer].Append(this);
    Layer = layer;
    // Children are raised to the new layer but never lowered.
    for (auto* n = Children->FirstNode(); n; n = n->Next)
        if (n->Item->Layer < layer) n->Item->SetLayer(layer);
}

bool Tarn_Control::IsDescendantOf(const Tarn_Control* ancestor) const {
    for (const Tarn_Control* p = Parent; p; p = p->Parent)
        if (p == ancestor) return true;
    return false;
}

bool Tarn_Control::Contains(double x, double y) const { return Sprite->Contains(x, y); }

// Direct children are tested before deeper ones.
bool Tarn_Control::IsOverChild(double x, double y) const {
    for (auto* n = Children->FirstNode(); n; n = n->Next)
        if (n->Item->Contains(x, y)) return true;
    for (auto* n = Children->FirstNode(); n; n = n->Next)
        if (n->Item->IsOverChild(x, y)) return true;
    return false;
}

double Tarn_Control::X() const { return Sprite->X; }
double Tarn_Control::Y() const { return Sprite->Y; }
int Tarn_Control::Width() const { return Sprite->Width; }
int Tarn_Control::Height() const { return Sprite->Height; }

// ---- Modal memory -----------------------------------------------------------------------------

Tarn_ModalMemory::~Tarn_ModalMemory() {
    if (PrevFocusCheck) ReleaseKillCheck(PrevFocusCheck);
    if (PrevModalCheck) ReleaseKillCheck(PrevModalCheck);
}

void Tarn_ModalMemory::Remember() {
    // The references keep the checks alive, so a later restore can tell whether the remembered
    // controls were deleted.
    PrevModal = ModalControl;
    PrevModalCheck = PrevModal ? PrevModal->Reference() : nullptr;
    PrevFocus = FocusedControl;
    PrevFocusCheck = PrevFocus ? PrevFocus->Reference() : nullptr;
}

void Tarn_ModalMemory::RestoreFocus() {
    if (!PrevFocusCheck) return;
    // A deleted control is not refocused; the reference is released either way.
    if (!PrevFocusCheck->Killed) PrevFocus->SetFocus();
    ReleaseKillCheck(PrevFocusCheck);
    PrevFocusCheck = nullptr;
    PrevFocus = nullptr;
}

bool Tarn_ModalMemory::RestoreModal() {
    if (!PrevModalCheck) return false;
    // The old modal comes back only if it still exists and is visible. The result is true whenever
    // something was remembered, even if it was not restored.
    if (!PrevModalCheck->Killed && PrevModal->Visible) ModalControl = PrevModal;
    ReleaseKillCheck(PrevModalCheck);
    PrevModalCheck = nullptr;
    PrevModal = nullptr;
    return true;
}

// ---- Framework entry points -------------------------------------------------------------------

void ResetControlLists() {
    // Every control must already be deleted; the lists are emptied without deleting anything.
    TARN_ASSERT(ControlList.Count() == 0, "ControlList->Count==0", kUnit);
    for (auto& layer : LayerLists) layer.Clear(kRemoveKeep);
    FocusedControl = nullptr;
    ModalControl = nullptr;
    LastTabTick = -1;
}

void DispatchKeys(const Input::TKeyEvent& event) {
    // A running event number marks the controls that existed when this event began.
    static uint32_t lastEvent = 0;
    const uint32_t current = ++lastEvent;
    for (auto* n = ControlList.FirstNode(); n; n = n->Next) {
        Tarn_Control* c = n->Item;
        c->KeyEventSeen = current;
        // Visibility and focus are frozen before any handler runs, so a control that a handler
        // focuses or shows during this event does not get the same key.
        c->ShownAtKeyEvent = c->Visible && c->IsShown();
        c->FocusedAtKeyEvent = c->IsFocused();
    }
    const bool gameScreen = GameScreenActive();
    // The live list by index: a control deleted by a handler makes at most one control miss
    // this event.
    for (int32_t i = 0; i < ControlList.Count(); ++i) {
        Tarn_Control* c = ControlList.Items(i);
        if (c->KeyEventSeen != current) continue;  // created by a handler of this event
        if (!c->FocusedAtKeyEvent && c->IsFocused()) continue;
        if (!c->ShownAtKeyEvent && c->Visible && c->IsShown()) continue;
        c->HandleKey(event);
    }
    // The game screen hears the key only if it was shown both before and after the controls
    // handled it.
    if (gameScreen && GameScreenActive()) GameScreenKeys.Emit(event);
}

namespace {

struct TSnapshotEntry {
    Tarn_Control* Control;
    Tarn_KillCheck* Check;
};

std::vector<TSnapshotEntry> TakeSnapshot(bool activeOnly) {
    std::vector<TSnapshotEntry> snapshot;
    snapshot.reserve(static_cast<size_t>(ControlList.Count()));
    for (auto* n = ControlList.FirstNode(); n; n = n->Next) {
        Tarn_Control* c = n->Item;
        if (activeOnly) {
            if (!c->IsActive()) continue;
            // While a modal control is set, only it and its descendants take mouse events.
            if (ModalControl && c != ModalControl && !c->IsDescendantOf(ModalControl)) continue;
        }
        snapshot.push_back({c, c->Reference()});
    }
    return snapshot;
}

void ReleaseSnapshot(std::vector<TSnapshotEntry>& snapshot) {
    for (auto& entry : snapshot) ReleaseKillCheck(entry.Check);
    snapshot.clear();
}

}  // namespace

// Each event goes to the active controls in creation order until one handles it. The snapshot is
// taken once for the whole queue, so a control created by a handler gets no events from this
// batch, and a deleted one is skipped through its check.
void DispatchMouse(const Input::TEventQueue<Input::TMouseEvent>& events) {
    if (events.Count() == 0) return;
    std::vector<TSnapshotEntry> snapshot = TakeSnapshot(true);
    for (int i = 0; i < events.Count(); ++i) {
        const Input::TMouseEvent event = events[i];
        bool consumed = false;
        for (auto& entry : snapshot) {
            if (entry.Check->Killed) continue;
            if (entry.Control->HandleMouse(event)) {
                consumed = true;
                break;
            }
        }
        if (!consumed && GameScreenActive()) GameScreenMouse.Emit(event);
    }
    ReleaseSnapshot(snapshot);
}

void DispatchMessages(LinkedList<ServerMessage>& messages) {
    if (messages.Count() == 0) return;
    std::vector<TSnapshotEntry> snapshot = TakeSnapshot(false);
    for (auto* n = messages.FirstNode(); n; n = n->Next) {
        ServerMessage& message = *n->Item;
        for (auto& entry : snapshot) {
            if (entry.Check->Killed) continue;
            // Each control reads the message from its start, so every live control sees every
            // message.
            message.Body->Seek(0);
            entry.Control->HandleMessage(message);
        }
        // The body is left rewound for any later reader.
        message.Body->Seek(0);
    }
    ReleaseSnapshot(snapshot);
}

void UpdateAll() {
    // The loop is indexed against the live count, so controls created during the pass are updated
    // too.
    for (int32_t i = 0; i < ControlList.Count(); ++i) ControlList.Items(i)->Update();
}

void DrawAll() {
    // Lower layers draw first, so higher layers end up on top; within a layer, controls draw in
    // the order they joined it.
    for (auto& layer : LayerLists)
        for (auto* n = layer.FirstNode(); n; n = n->Next) n->Item->Draw();
}

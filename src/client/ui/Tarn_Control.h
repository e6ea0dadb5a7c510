#pragma once
// The interface toolkit's base control and the machinery every control shares: the global control
// list, fifteen drawing layers, parent/child relations, keyboard focus, the single modal control,
// kill-check records, and the per-pass delivery of key, mouse and server-message events.
//
// Lifetime rules, kept in one place:
// - Every control is created with `new` by its owner and deleted by that owner (or by itself,
//   where a control says so). Children are a relation only: deleting a parent leaves them alive
//   as top-level controls.
// - A control's Tarn_KillCheck record outlives it while anybody holds a reference: code that must
//   keep a control across calls that may delete it takes Reference() and asks Killed afterwards.
// - C++ reaches only the base version of a virtual operation from a constructor or destructor.
//   So `Initialise` is final (a subclass does its own set-up in its constructor, which runs after
//   the base registration), and a subclass that overrides `Hide`, or whose OnBlur handlers read
//   its own fields (edits, memos), calls Hide at the top of its own destructor, while its members
//   are alive; the base destructor's Hide then finds nothing left to do but is still what clears
//   focus and modality for every control.

#include <cstdint>
#include <functional>
#include <vector>

#include "client/input/Input.h"
#include "client/runtime/Event.h"
#include "library/LinkedList.h"

class TSprite;
class TSpriteBitmap;
struct ServerMessage;

inline constexpr int Control_Layers = 15;
/// The layer every control starts in, and the layer of dialogs and most feature windows.
inline constexpr int kDefaultLayer = 5;
inline constexpr int kDialogLayer = 10;

/// Kind codes (`Type`).
enum : uint8_t {
    TARN_NONE = 0,
    TARN_BUTTON = 1,
    TARN_EDIT = 2,
    TARN_WINDOW = 3,
    TARN_LABEL = 4,
    TARN_INTERACTIONWINDOW = 5,
    TARN_INPUTBOX = 6,
    TARN_MEMO = 7,
    TARN_TOWNBOARDWINDOW = 8,
};

struct Tarn_KillCheck {
    int32_t RefCount = 0;
    bool Killed = false;
};

/// Drops one reference; the last reference of a killed record frees it.
void ReleaseKillCheck(Tarn_KillCheck* check);

/// A control a feature opened and may close, held with a reference that tells when the toolkit
/// deleted it meanwhile (message 1, leaving the game): Get() is then null.
template <typename T>
struct TKeptControl {
    T* Control = nullptr;
    Tarn_KillCheck* Check = nullptr;

    T* Get() {
        if (Check && Check->Killed) Forget();
        return Control;
    }
    void Keep(T* control) {
        Forget();
        Control = control;
        Check = control->Reference();
    }
    void Forget() {
        if (Check) ReleaseKillCheck(Check);
        Control = nullptr;
        Check = nullptr;
    }
};

class Tarn_Control;
using TControlEvent = std::function<void(Tarn_Control* Caller)>;

class Tarn_Control {
public:
    Tarn_Control();
    Tarn_Control(const Tarn_Control&) = delete;
    Tarn_Control& operator=(const Tarn_Control&) = delete;

    // Virtual operations in slot order; subclasses append theirs after Update.
    /// True consumes the event: no later control is offered it.
    virtual bool HandleMouse(const Input::TMouseEvent& event);
    virtual void HandleKey(const Input::TKeyEvent& event);
    /// The message's body is positioned at its start.
    virtual void HandleMessage(ServerMessage& message);
    virtual void Show();
    virtual void Hide();
    virtual ~Tarn_Control();
    virtual void Initialise() final;
    virtual void Draw();
    virtual bool CanFocus();
    virtual void Update();

    bool IsFocused() const;
    /// 0 when focused; 1 when not Visible, 2 when not Enabled (the old focus is lost anyway).
    int SetFocus();
    /// 0 when focus was taken away, 3 when this control did not have it.
    int KillFocus();
    void SetParent(Tarn_Control* parent);
    /// Every ancestor is Visible (the control's own flag is not included).
    bool IsShown() const;
    /// Enabled and Visible, and so is every ancestor.
    bool IsActive() const;
    /// Tab: focus goes to the next sibling that can take it, wrapping; with sameTypeOnly only to
    /// one of this control's Type (an edit also passes focus to a memo).
    void FocusNext(bool sameTypeOnly);
    void MoveBy(double dx, double dy);
    void MoveTo(double x, double y);
    void SetLayer(int layer);
    bool IsDescendantOf(const Tarn_Control* ancestor) const;
    /// (x, y) lies inside the sprite rectangle of any descendant.
    bool IsOverChild(double x, double y) const;
    /// (x, y) lies inside this control's sprite rectangle.
    bool Contains(double x, double y) const;
    /// Takes a kill-check reference: the caller releases it with ReleaseKillCheck.
    Tarn_KillCheck* Reference();
    /// Deletes the bitmap together with the control (pictures cut or composed for it, never
    /// registry pictures).
    void AdoptBitmap(TSpriteBitmap* bitmap);

    double X() const;
    double Y() const;
    int Width() const;
    int Height() const;

    TControlEvent OnFocus;
    TControlEvent OnBlur;
    uint8_t Visible = 1;
    uint8_t Enabled = 1;
    Tarn_Control* Parent = nullptr;
    LinkedList<Tarn_Control>* Children = nullptr;
    uint8_t Type = TARN_NONE;
    TSprite* Sprite = nullptr;
    int Layer = -1;
    int32_t CreationTick = 0;
    Tarn_KillCheck* KillCheck = nullptr;
    intptr_t Tag = 0, Tag2 = 0, Tag3 = 0, Tag4 = 0, Tag5 = 0;

private:
    friend void DispatchKeys(const Input::TKeyEvent& event);

    std::vector<TSpriteBitmap*> OwnedBitmaps;
    /// The key event whose delivery this control last saw begin, and its state then.
    uint32_t KeyEventSeen = 0;
    bool ShownAtKeyEvent = false;
    bool FocusedAtKeyEvent = false;
};

/// What a modal dialog remembers of the state before it opened: the modal and the focused
/// control, each with a kill-check reference, so that closing restores only what still exists.
struct Tarn_ModalMemory {
    Tarn_Control* PrevModal = nullptr;
    Tarn_KillCheck* PrevModalCheck = nullptr;
    Tarn_Control* PrevFocus = nullptr;
    Tarn_KillCheck* PrevFocusCheck = nullptr;

    Tarn_ModalMemory() = default;
    Tarn_ModalMemory(const Tarn_ModalMemory&) = delete;
    Tarn_ModalMemory& operator=(const Tarn_ModalMemory&) = delete;
    ~Tarn_ModalMemory();

    /// Remembers ModalControl and FocusedControl.
    void Remember();
    /// Gives focus back to the remembered control if it still exists; drops the reference.
    void RestoreFocus();
    /// Makes the remembered modal control modal again if it still exists and is Visible; drops
    /// the reference. Returns whether a modal control had been remembered at all.
    bool RestoreModal();
};

// ---- Framework globals ----------------------------------------------------------------------
/// Every live control, in creation order.
extern LinkedList<Tarn_Control> ControlList;
extern LinkedList<Tarn_Control> LayerLists[Control_Layers];
extern Tarn_Control* FocusedControl;
/// While set, only it and its descendants are offered mouse events.
extern Tarn_Control* ModalControl;
/// The pass in which an edit last moved focus with Tab (every control sees every key event, so
/// without it the edit that just got focus would pass it on in the same pass).
extern int32_t LastTabTick;

/// The game screen's root control (a blank label built with the game screen interface); the game
/// screen counts as shown while it is Visible. Null until the game screen exists.
extern Tarn_Control* GameScreenRoot;
bool GameScreenActive();
/// The input no control consumed, emitted only while the game screen is shown. Each module
/// subscribes for its own keys and clicks (walking, chat keys, screenshots, …); the toolkit's
/// Reset clears them.
extern TEvent<const Input::TKeyEvent&> GameScreenKeys;
extern TEvent<const Input::TMouseEvent&> GameScreenMouse;
/// Asks for a sound effect by number (SoundRequested; the sound module plays it).
void PlayInterfaceSound(int number);

/// Start-up: the lists must be empty; focus, modality and the counters start from nothing.
void ResetControlLists();

/// One key event to every control (live list), then to the game screen when it is shown. A
/// control created, shown or given focus while the event is delivered does not receive it: the
/// Enter that opens the next window is not also typed into it.
void DispatchKeys(const Input::TKeyEvent& event);
/// Every queued mouse event to a snapshot of the active (and, under a modal control, modal)
/// controls taken before the first event; unconsumed events go to the game screen when shown.
void DispatchMouse(const Input::TEventQueue<Input::TMouseEvent>& events);
/// Every received message to a snapshot of all controls; each body is put back at its start
/// before every control and once more at the end for the handlers by type.
void DispatchMessages(LinkedList<ServerMessage>& messages);
void UpdateAll();
/// The controls layer by layer, 0 first.
void DrawAll();

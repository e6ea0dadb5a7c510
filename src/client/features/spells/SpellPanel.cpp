/*
 * Keeps one Tarn_SpellIcon for each filled spell slot in SpellIcons, built from
 * CharacterState.Spells: every slot on GameEntered, one slot on SpellSlotChanged, and all cleared
 * on GameLeft or reset. Each icon cuts its normal and lit pictures from the spell icon sheet by
 * the spell's icon row and stands at SlotPosition. An icon runs its own drag: a press grabs it,
 * moves carry it, and a release asks DropSlot for a target, sends MoveSpell and writes both slots
 * through SetSpellSlot. Both ClearSlot and the icon's destructor leave the table holding no
 * deleted icon.
 */
#include "client/features/spells/SpellPanel.h"

#include "assets/AssetAddresses.h"
#include "client/hud/GameScreenParts.h"
#include "client/net/Net.h"
#include "client/player/CharacterState.h"
#include "client/player/Player.h"
#include "client/player/PlayerEvents.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/UiPictures.h"
#include "content/Content.h"
#include "library/TSprite.h"
#include "protocol/skill_messages.h"

namespace spells {

std::array<Tarn_SpellIcon*, kSlotCount> SpellIcons{};

namespace {

/// Above the panel's pictures; a dragged icon above everything of the panel.
constexpr int kIconLayer = 6, kDraggedLayer = 9;

// Deleting a null entry does nothing, so clearing an empty slot is harmless, and the entry ends
// null either way.
void ClearSlot(int slot) {
    Tarn_SpellIcon*& icon = SpellIcons[static_cast<size_t>(slot)];
    delete icon;  // its destructor clears the entry
    icon = nullptr;
}

/// The slot's icon made again from the player's model.
void RefreshSlot(int slot) {
    // Ignores slot numbers from the event that lie outside the table, since they would index past
    // its end.
    if (slot < 0 || slot >= kSlotCount) return;
    ClearSlot(slot);
    Tarn_Control* panel = GameScreen.SpellPanel;
    const int spell = CharacterState.Spells[static_cast<size_t>(slot)];
    // A spell of 0 or less marks an empty slot; a spell Content does not know gets no icon,
    // because the constructor reads its IconNumber; without a built panel there is nothing to hang
    // the icon on.
    if (!panel || spell <= 0 || !Content::Spell(spell)) return;
    SpellIcons[static_cast<size_t>(slot)] = new Tarn_SpellIcon(slot, spell, panel);
    RequestRedraw();
}

void Fill(const TCharacterState&) {
    for (int slot = 0; slot < kSlotCount; ++slot) RefreshSlot(slot);
}

void Forget() {
    for (int slot = 0; slot < kSlotCount; ++slot) ClearSlot(slot);
}

}  // namespace

// Eight columns per row; slot 9 is column 1 of row 1, at kPanelX + 105 + 45 and kPanelY + 11 + 52.
std::pair<int, int> SlotPosition(int slot) {
    return {kPanelX + kSlotLeft + (slot % kSlotColumns) * kSlotStepX,
            kPanelY + kSlotTop + (slot / kSlotColumns) * kSlotStepY};
}

int DropSlot(int x, int y) {
    const int dx = x - kPanelX - kSlotLeft, dy = y - kPanelY - kSlotTop;
    // Division truncates toward zero: a point just left of or above the grid is no cell.
    if (dx < 0 || dy < 0) return -1;
    const int column = dx / kSlotStepX, row = dy / kSlotStepY;
    // Row 0 accepts columns 0..6 and row 1 accepts 0..7; dx 320, dy 60 gives column 7 of row 1, so
    // slot 15, while the same column on row 0 (slot 7) returns -1.
    if (row > 1 || column > (row == 0 ? kSlotColumns - 2 : kSlotColumns - 1)) return -1;
    return row * kSlotColumns + column;
}

Tarn_SpellIcon::Tarn_SpellIcon(int slot, int spell, Tarn_Control* panel) : Slot(slot), Spell(spell) {
    const int row = Content::Spell(spell)->IconNumber;
    const int size = assets::kSpellIconSize;
    // The sheet's first column of icons is the normal picture and the second the lit one; an icon
    // row r spans r*size to (r+1)*size.
    Normal = ui::CutPicture(assets::kSpellIcons, 0, row * size, size, (row + 1) * size);
    Lit = ui::CutPicture(assets::kSpellIcons, size, row * size, 2 * size, (row + 1) * size);
    if (Normal) AdoptBitmap(Normal);
    if (Lit) AdoptBitmap(Lit);
    SetParent(panel);
    Sprite->SetBitmap(Normal, false);
    Settle();
}

Tarn_SpellIcon::~Tarn_SpellIcon() {
    // The panel may go first: the feature's table must not keep a deleted icon.
    for (Tarn_SpellIcon*& icon : SpellIcons)
        if (icon == this) icon = nullptr;
}

void Tarn_SpellIcon::ShowLit(bool lit) {
    // Asks for a redraw only when the lit state changes; without a lit picture the normal one
    // stays.
    if (lit != Highlighted) RequestRedraw();
    Highlighted = lit;
    Sprite->SetBitmap(lit && Lit ? Lit : Normal, false);
}

void Tarn_SpellIcon::Settle() {
    auto [x, y] = SlotPosition(Slot);
    MoveTo(x, y);
    SetLayer(kIconLayer);
    Dragging = false;
}

bool Tarn_SpellIcon::HandleMouse(const Input::TMouseEvent& event) {
    if (!IsActive()) return false;
    // While dragging, every mouse event is claimed, so nothing under the icon reacts until
    // release.
    if (Dragging) {
        if (event.Kind == Input::kMouseMove) {
            MoveTo(event.X - GrabX, event.Y - GrabY);
            RequestRedraw();
            return true;
        }
        if (event.Kind != Input::kMouseUp) return true;
        const int from = Slot, to = DropSlot(event.X, event.Y);
        const int spell = Spell;
        // The icon goes back to its own slot first, so a refused drop leaves it where it was.
        Settle();
        RequestRedraw();
        // Refused when dropped outside the grid, on its own slot, or on a slot that already holds
        // a spell.
        if (to < 0 || to == from || CharacterState.Spells[static_cast<size_t>(to)] != 0) return true;
        SendToServer(Protocol::Client::MoveSpell{static_cast<uint8_t>(from), static_cast<uint8_t>(to)});
        // The refresh of the source slot deletes this icon: nothing of it is touched after.
        SetSpellSlot(to, spell);
        SetSpellSlot(from, 0);
        return true;
    }
    const bool over = Contains(event.X, event.Y);
    if (over != Highlighted) ShowLit(over);
    // Only a left press over the icon starts a drag; other events are left to other controls.
    if (!over || event.Kind != Input::kMouseDown || event.Button != Input::kLeftButton) return false;
    Dragging = true;
    // The grab offset keeps the same point of the icon under the pointer while it moves.
    GrabX = event.X - static_cast<int>(X());
    GrabY = event.Y - static_cast<int>(Y());
    SetLayer(kDraggedLayer);
    return true;
}

void RegisterSpells() {
    GameEntered.Subscribe(Fill);
    GameLeft.Subscribe(Forget);
    SpellSlotChanged.Subscribe(RefreshSlot);
}

void ResetSpells() { Forget(); }

const TClientModule SpellsFeature{"spells", RegisterSpells, ResetSpells};

}  // namespace spells

#pragma once
// The paperdoll window: what a character wears in fifteen slots over a figure, his name and
// seven texts down the right side. Only one is open at a time. On the player's own window the
// items can be taken off: a double click or a right press asks for it (client 20), and an item
// dragged away is released by the item drag.

#include <array>
#include <string>

#include "client/ui/Tarn_Window.h"
#include "protocol/content_widths.h"

class Tarn_Button;
class Tarn_TextLabel;

namespace paperdoll {

class Tarn_PaperdollWindow;

/// What a paperdoll window shows.
struct TPaperdollView {
    std::string Name;
    bool Female = false;
    /// Class, title, partner, standing, (unused), guild, rank: the seven texts of message 51.
    std::array<std::string, 7> Texts;
    /// Item id by paperdoll slot, 52 for an empty slot.
    std::array<int, Protocol::kPaperdollSlotCount> Slots{};
};

/// One slot's item, centred on the slot's rectangle. Type TARN_NONE.
class Tarn_Paperdoll_Item : public Tarn_Control {
public:
    Tarn_Paperdoll_Item(Tarn_PaperdollWindow* window, int slot, int item);

    bool HandleMouse(const Input::TMouseEvent& event) override;
    void Draw() override;

    /// Shows another item (52: nothing) centred on the slot.
    void SetItem(int item);
    /// The mouse is over the item's picture (never for an empty slot).
    bool OverPicture(double x, double y) const;
    /// The item is on the pointer, dragged out of this slot of the own window.
    bool OnPointer() const;

    Tarn_PaperdollWindow* Window;
    int Slot;
    int ItemType = Protocol::kNoneItem;
    int32_t LastClickTick = -100;
    /// A left press on the picture that has not been released yet: moving then starts a drag.
    bool Pressed = false;
};

/// Type TARN_WINDOW, layer 8.
class Tarn_PaperdollWindow : public Tarn_Window {
public:
    static constexpr int kLayer = 8;
    static constexpr int kTop = 16;
    /// Texts longer than the column are shortened with "...".
    static constexpr int kLabelWidth = 80;

    /// Slot rectangles on the window (left, top, right, bottom), by slot.
    static constexpr std::array<std::array<int, 4>, Protocol::kPaperdollSlotCount> kSlotRects = {{
        {155, 191, 174, 210},
        {188, 191, 207, 210},
        {155, 222, 174, 241},
        {188, 222, 207, 241},
        {155, 253, 174, 272},
        {188, 253, 207, 272},
        {88, 218, 142, 272},
        {92, 19, 142, 73},
        {25, 81, 77, 179},
        {153, 81, 207, 179},
        {58, 253, 77, 272},
        {157, 54, 207, 73},
        {90, 191, 142, 210},
        {90, 81, 142, 179},
        {21, 187, 77, 241},
    }};

    /// own: the player's own window, whose items can be taken off.
    Tarn_PaperdollWindow(const TPaperdollView& view, bool own);
    ~Tarn_PaperdollWindow() override;

    /// Presses on the window's own picture stay with it (dragging it), so the world under it
    /// does not act on them.
    bool HandleMouse(const Input::TMouseEvent& event) override;

    /// A slot shows another item; nothing for a slot outside 0..14.
    void SetSlot(int slot, int item);
    /// The seven texts under the name show anew.
    void SetTexts(const std::array<std::string, 7>& texts);
    /// The point lies on the window.
    bool Covers(double x, double y) const;

    const bool Own;
    const std::string Name;
    std::array<Tarn_Paperdoll_Item*, Protocol::kPaperdollSlotCount> Items{};
    /// The name, then the seven texts.
    std::array<Tarn_TextLabel*, 8> Labels{};
    Tarn_Button* CloseButton = nullptr;
};

/// The open paperdoll window, or null.
extern Tarn_PaperdollWindow* PaperdollWindow;

}  // namespace paperdoll

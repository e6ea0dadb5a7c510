#pragma once
// One row of the party panel: the member's name, level, "HP" and health bar, the leader or member
// symbol and the remove button.

#include "client/ui/Tarn_Control.h"
#include "client/ui/UiPictures.h"

#include <array>
#include <cstdint>
#include <functional>

class Tarn_Button;
class Tarn_Label;
class TSpriteBitmap;

namespace party {

struct Tarn_PartyMember;

class Tarn_PartyMemberControl : public Tarn_Control {
public:
    static constexpr int kNameDx = 13, kLevelDx = 132, kHpDx = 195, kBarDx = 220, kSymbolDx = 330, kRemoveDx = 395;
    static constexpr int kBarWidth = 100, kBarHeight = 11, kPixelsPerHealth = 5, kMaxHealth = 20;
    static constexpr uint32_t kGreen = ui::Rgb(0, 192, 0), kYellow = ui::Rgb(224, 224, 0), kRed = ui::Rgb(208, 0, 0);

    /// The remove button calls onRemove with the shown member's id.
    Tarn_PartyMemberControl(double x, double y, std::function<void(uint32_t id)> onRemove);
    void Draw() override;

    /// Shows the member (none: the row hides); removable enables its remove button.
    void ShowMember(const Tarn_PartyMember* member, bool removable);

    /// The bar's colour for a health value: green above 10, yellow from 5 to 10, red at 4 and
    /// below.
    static uint32_t BarColour(int health);

    const Tarn_PartyMember* Member = nullptr;
    Tarn_Label* Symbol = nullptr;
    Tarn_Button* RemoveButton = nullptr;

    /// The symbols a row shows: 0 the leader's, 1 a member's.
    std::array<TSpriteBitmap*, 2> Symbols{};

private:
    void DrawBar(int x, int y, int health) const;
};

}  // namespace party

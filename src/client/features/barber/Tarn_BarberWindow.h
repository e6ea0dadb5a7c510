#pragma once
// The barber's window: an NPC interaction window with three big rows (the hair style, the hair
// colour and the purchase, each showing its "current: " value) and a preview of the character
// standing at the rows' left with the choice, bare-headed and empty-handed. Pressing a row advances its value or buys;
// pressing the preview advances the skin. Every value wraps to 0 after its last.

#include <cstdint>
#include <string>

#include "client/graphics/CharacterPicture.h"
#include "client/ui/Tarn_NPC_InteractionWindow.h"
#include "protocol/login_messages.h"

class Tarn_PlayerLabel;

namespace barber {

/// The hair colours' names by number.
std::string HairColourName(int colour);

class Tarn_BarberWindow : public Tarn_NPC_InteractionWindow {
public:
    enum TRow { kStyleRow = 0, kColourRow = 1, kBuyRow = 2 };
    /// Where the preview's tile point stands, relative to the frame: the figure's feet at the
    /// bottom of the rows' left column, centred in it.
    static constexpr int kPreviewPointX = 22, kPreviewPointY = 133;
    /// The area whose press advances the skin, relative to the frame: the rows' left column
    /// (64 pixels wide, where the rows show no picture) over the three rows.
    static constexpr int kPreviewLeft = kMenuLeft, kPreviewTop = kMenuTop;
    static constexpr int kPreviewRight = kMenuLeft + 63, kPreviewBottom = kMenuTop + 3 * kBigRowHeight - 1;

    /// Opens with the character's look as the choice.
    explicit Tarn_BarberWindow(uint32_t npcReference);
    ~Tarn_BarberWindow() override;

    bool HandleMouse(const Input::TMouseEvent& event) override;

    void AdvanceHairStyle();
    void AdvanceHairColour();
    void AdvanceSkin();
    /// The gold the choice costs at the character's level and look; 0 when it changes nothing.
    uint32_t Price() const;
    /// Nothing at price 0; with the gold held, asks and then sends 63; else says it is not enough.
    void Buy();
    /// The rows' values and the preview after a change of the choice or of the character.
    void Refresh();

    Protocol::Look Choice;
    TCharacterAppearance PreviewLook;
    Tarn_PlayerLabel* Preview;
};

}  // namespace barber

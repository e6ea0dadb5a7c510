#pragma once
// The pet window: the player's pets in five rows of 38 pixels (picture, name, "Level " level and
// the value in percent), scrolled when there are six or more. A press on a row asks whether to
// summon or dismiss that pet; yes sends 77 and closes the window.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/ui/Tarn_Dialog.h"

class Tarn_Button;
class Tarn_Label;
class Tarn_PromptWindow;
class Tarn_ScrollBar;
class Tarn_TextLabel;
class TSpriteBitmap;

namespace pets {

/// One pet as message 117 lists it.
struct Tarn_PetInfo {
    uint8_t Kind = 0;  ///< NPC kind; 217..255 name no kind and show no picture
    std::string Name;
    uint8_t Level = 0;
    uint8_t Value = 0;  ///< 7 bits, shown as sent with "%"
    bool Summoned = false;
};

/// One row: draws nothing itself (its parts draw).
class Tarn_PetItem : public Tarn_Control {
public:
    static constexpr int kPictureWidth = 64, kPictureHeight = 32;

    Tarn_PetItem(double x, double y, const Tarn_PetInfo* info);
    ~Tarn_PetItem() override;
    void Draw() override {}

    /// Shows the pet, or hides every part for none.
    void SetPet(const Tarn_PetInfo* info);

    const Tarn_PetInfo* Info = nullptr;
    Tarn_Label* Picture;
    Tarn_TextLabel* NameLabel;
    Tarn_TextLabel* LevelLabel;
    Tarn_TextLabel* ValueLabel;

private:
    std::unique_ptr<TSpriteBitmap> Fitted;  ///< the picture scaled into 64 x 32
};

/// Type TARN_NONE, the frame on layer 9; not modal. At most one exists (GlobalPetWindow).
class Tarn_PetWindow : public Tarn_Dialog {
public:
    static constexpr int kFrameX = 178, kFrameY = 95, kLayer = 9;
    static constexpr int kRows = 5, kRowX = 20, kRowY = 20, kRowHeight = 38;
    /// The rows' area for a press, relative to the frame.
    static constexpr int kPressRight = 200, kPressBottom = 210;

    explicit Tarn_PetWindow(std::vector<Tarn_PetInfo> pets);
    ~Tarn_PetWindow() override;
    bool HandleMouse(const Input::TMouseEvent& event) override;
    void HandleMessage(ServerMessage& message) override;

    void FillRows();
    /// Asks to summon or dismiss the pet at index (of Pets).
    void AskAbout(size_t index);

    std::vector<Tarn_PetInfo> Pets;
    std::array<Tarn_PetItem*, kRows> Rows{};
    Tarn_ScrollBar* ScrollBar = nullptr;  ///< only with six pets or more
    Tarn_Button* OkButton = nullptr;
    int FirstShown = 0;
};

/// The open window, none when closed.
extern Tarn_PetWindow* GlobalPetWindow;

/// The prompt's question for a pet: {caption, text}.
std::pair<std::string, std::string> PetQuestion(const Tarn_PetInfo& pet);

}  // namespace pets

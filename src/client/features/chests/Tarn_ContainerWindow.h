#pragma once
// The container window: the first five entries of a chest as item rows, and a Close button. A
// right press on a row showing an entry takes it (49); the server's answer refills the rows. However
// the window goes, it tells the server with 48 exactly once (its destructor).

#include <array>
#include <cstdint>
#include <vector>

#include "client/hud/Tarn_TradeItem.h"
#include "client/ui/Tarn_Dialog.h"
#include "protocol/item_entries.h"

class Tarn_Button;

namespace chests {

/// Type TARN_NONE, the frame on layer 9; not modal. At most one exists (Tarn_ChestWindow).
class Tarn_ContainerWindow : public Tarn_Dialog {
public:
    static constexpr int kLayer = 9;
    static constexpr int kRows = 5, kRowHeight = 38;
    static constexpr int kRowsX = 20, kRowsY = 20;
    /// The rows' area for a take, relative to the frame.
    static constexpr int kRowsRight = 245, kRowsBottom = 210;

    explicit Tarn_ContainerWindow(uint16_t containerId);
    ~Tarn_ContainerWindow() override;
    bool HandleMouse(const Input::TMouseEvent& event) override;
    void HandleMessage(ServerMessage& message) override;

    /// Shows the first five entries in rows 0..4 and hides the rest.
    void ShowContents(const std::vector<Protocol::ItemEntry>& entries);
    /// Rows showing an entry.
    int ShownRows() const { return Shown; }

    uint16_t ContainerID;
    std::array<Tarn_TradeItem*, kRows> Rows{};
    Tarn_Button* CloseButton = nullptr;

private:
    int Shown = 0;
};

/// The open container window, or none.
extern Tarn_ContainerWindow* Tarn_ChestWindow;

}  // namespace chests

/*
 * Builds the chest window and keeps it registered as the one open chest. The constructor sets
 * Tarn_ChestWindow and creates five hidden item rows, and ShowContents fills and shows the first
 * entries. A press with the other button on a shown row sends a take for that row's index. The
 * Close button, a lost connection or the server's close for the same id all delete the window. The
 * destructor then sends the close and clears the global.
 */
#include "client/features/chests/Tarn_ContainerWindow.h"

#include <algorithm>

#include "assets/AssetAddresses.h"
#include "client/net/Messages.h"
#include "client/net/Net.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Window.h"
#include "client/ui/UiPictures.h"
#include "library/TAssert.h"
#include "library/TBitStream.h"
#include "library/TSprite.h"
#include "protocol/login_messages.h"
#include "protocol/storage_messages.h"

namespace chests {

Tarn_ContainerWindow* Tarn_ChestWindow = nullptr;

namespace {

constexpr assets::PictureAddress kContainerFrame{2, 52};
constexpr int kFrameX = 178, kFrameY = 95;
constexpr int kFrameWidth = 252, kFrameHeight = 256;
constexpr const char* kUnit = "tarn_containerwindow";

namespace C = Protocol::Client;
namespace S = Protocol::Server;

}  // namespace

Tarn_ContainerWindow::Tarn_ContainerWindow(uint16_t containerId) : ContainerID(containerId) {
    auto* frame = new Tarn_Window(ui::RegistryPicture(kContainerFrame), kFrameX, kFrameY);
    // Without its picture the window keeps its size: its parts sit on it.
    if (!frame->Sprite->SBitmap) {
        frame->Sprite->Width = kFrameWidth;
        frame->Sprite->Height = kFrameHeight;
    }
    frame->Draggable = true;
    frame->Confined = true;
    frame->Center();
    Open(frame, false);
    Frame->SetLayer(kLayer);
    // Only one window may exist. OpenChestWindow reuses the open window, so a second construction
    // never happens through it.
    TARN_ASSERT(Tarn_ChestWindow == nullptr, "Tarn_ChestWindow==NULL", kUnit);
    Tarn_ChestWindow = this;
    // Not modal: only the focus is given back on closing.
    Memory.PrevFocus = FocusedControl;
    // The reference makes it possible to tell later whether the earlier focused control has been
    // deleted.
    Memory.PrevFocusCheck = FocusedControl ? FocusedControl->Reference() : nullptr;
    for (int i = 0; i < kRows; ++i) {
        // Each row sits kRowHeight below the one before it: row 4's top is at frame y 20 + 38 × 4
        // = 172.
        Tarn_TradeItem* row = Part(new Tarn_TradeItem(FrameX() + kRowsX, FrameY() + kRowsY + kRowHeight * i, 0, 0));
        row->Visible = 0;
        Rows[static_cast<size_t>(i)] = row;
    }
    // The Close button deletes the window outright, and all cleanup is left to the destructor.
    CloseButton = Part(MakeCancelButton(FrameX() + 92, FrameY() + 227, [this](Tarn_Button*) { delete this; }));
    RequestRedraw();
}

Tarn_ContainerWindow::~Tarn_ContainerWindow() {
    // Sent on every deletion path, including the server's own close and a lost connection.
    SendToServer(C::ChestClosed{ContainerID});
    // Cleared only while the global still names this window.
    if (Tarn_ChestWindow == this) Tarn_ChestWindow = nullptr;
}

void Tarn_ContainerWindow::ShowContents(const std::vector<Protocol::ItemEntry>& entries) {
    // Never more than five rows: with seven entries, Shown is 5 and entries 5 and 6 are not shown.
    Shown = static_cast<int>(std::min(entries.size(), static_cast<size_t>(kRows)));
    for (int i = 0; i < kRows; ++i) {
        Tarn_TradeItem* row = Rows[static_cast<size_t>(i)];
        row->Visible = i < Shown ? 1 : 0;
        if (i >= Shown) continue;
        // An item this client does not know keeps its row (empty name): rows are the server's indices.
        const Protocol::ItemEntry& e = entries[static_cast<size_t>(i)];
        row->Set(e.Item, e.Amount);
    }
    RequestRedraw();
}

bool Tarn_ContainerWindow::HandleMouse(const Input::TMouseEvent& event) {
    if (event.Kind != Input::kMouseDown || event.Button != Input::kOtherButton || !Frame->Visible) return false;
    const int rx = static_cast<int>(event.X - FrameX()), ry = static_cast<int>(event.Y - FrameY());
    if (rx < kRowsX || rx > kRowsRight || ry < kRowsY || ry > kRowsBottom) return false;
    // The row comes from the frame y: y 100 gives (100 − 20) / 38 = 2. At the bottom edge, 210,
    // the quotient is 5, which no Shown value exceeds, so nothing is sent.
    const int row = (ry - kRowsY) / kRowHeight;
    TARN_ASSERT(row >= 0, "Index>=0", kUnit);
    // Only a row showing an entry takes: an empty row names nothing the server could hand out.
    if (row < Shown) SendToServer(C::Chest{false, ContainerID, 0, 0, static_cast<uint8_t>(row)});
    return false;  // the press is not consumed
}

void Tarn_ContainerWindow::HandleMessage(ServerMessage& message) {
    // A lost connection closes the window, and its destructor still sends the close.
    if (message.Type == Protocol::TypeByte(S::LostConnection::kType)) {
        delete this;
        return;
    }
    if (message.Type != Protocol::TypeByte(S::ChestClosed::kType)) return;
    S::ChestClosed closed;
    const bool read = closed.Read(*message.Body);
    // Rewinds the body so later handlers of this message can read it from the start.
    message.Body->Seek(0);
    // A close for another container, or one that fails to read, leaves this window open.
    if (read && closed.ContainerId == ContainerID) delete this;
}

}  // namespace chests

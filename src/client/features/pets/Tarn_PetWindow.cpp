/*
 * Builds the pet window, its rows and the summon or dismiss prompt. The window keeps its own copy
 * of the pet list, opens a draggable frame on layer 9 and registers itself as GlobalPetWindow. It
 * then creates five Tarn_PetItem rows that point into Pets. FillRows shows the pets from
 * FirstShown on in those rows, and the scroll bar, made only for more than five pets, moves
 * FirstShown. A press on a row opens a prompt whose yes sends the pet's name and dismiss flag and
 * then deletes the window if it still exists; OK and a lost connection also delete it.
 */
#include "client/features/pets/Tarn_PetWindow.h"

#include <algorithm>

#include "assets/AssetAddresses.h"
#include "client/graphics/DerivedPictures.h"
#include "client/graphics/FrameTables.h"
#include "client/hud/GameWindows.h"
#include "client/net/Messages.h"
#include "client/net/Net.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "client/ui/Tarn_Window.h"
#include "client/ui/UiPictures.h"
#include "content/Content.h"
#include "library/TAssert.h"
#include "library/TSprite.h"
#include "library/TSpriteBitmap.h"
#include "protocol/content_widths.h"
#include "protocol/login_messages.h"
#include "protocol/player_service_messages.h"

namespace pets {

Tarn_PetWindow* GlobalPetWindow = nullptr;

namespace {

constexpr assets::PictureAddress kPetFrame{2, 52};
constexpr int kFrameWidth = 252, kFrameHeight = 256;
constexpr int kOkDx = 92, kOkDy = 227;
constexpr int kScrollDx = 236, kScrollDy = 16, kScrollLength = 187;
constexpr const char* kUnit = "tarn_controls";

/// The kill-check reference a prompt holds on the pet window: message 1 can delete the window
/// while the prompt stays open, so the answer must find out whether it still exists.
struct TWindowReference {
    // The kill-check reference is taken here and released exactly once in the destructor, which is
    // why copying is deleted. Alive returns null once the window is killed, and deleting null does
    // nothing.
    explicit TWindowReference(Tarn_PetWindow* window) : Window(window), Check(window->Reference()) {}
    ~TWindowReference() { ReleaseKillCheck(Check); }
    TWindowReference(const TWindowReference&) = delete;
    TWindowReference& operator=(const TWindowReference&) = delete;
    Tarn_PetWindow* Alive() const { return Check->Killed ? nullptr : Window; }

    Tarn_PetWindow* Window;
    Tarn_KillCheck* Check;
};

}  // namespace

// A summoned pet gets the dismiss question and any other pet the summon question, with the name on
// the second line.
std::pair<std::string, std::string> PetQuestion(const Tarn_PetInfo& pet) {
    if (pet.Summoned) return {"Dismiss pet", "Are you sure that you want to dismiss\n" + pet.Name + "?"};
    return {"Summon pet", "Are you sure that you want to summon\n" + pet.Name + "?"};
}

// The name and level sit at x + 64, right of the 64-wide picture; the value sits at x + 135 on the
// level's line.
Tarn_PetItem::Tarn_PetItem(double x, double y, const Tarn_PetInfo* info) {
    Sprite->X = x;
    Sprite->Y = y;
    Picture = new Tarn_Label(nullptr, x, y);
    NameLabel = new Tarn_TextLabel(x + 64, y + 2, 0, "", kColourWhite, 0);
    LevelLabel = new Tarn_TextLabel(x + 64, y + 16, 0, "", kColourWhite, 0);
    ValueLabel = new Tarn_TextLabel(x + 135, y + 16, 0, "", kColourWhite, 0);
    for (Tarn_Control* part : std::initializer_list<Tarn_Control*>{Picture, NameLabel, LevelLabel, ValueLabel})
        part->SetParent(this);
    SetPet(info);
}

// The row deletes its four parts itself.
Tarn_PetItem::~Tarn_PetItem() {
    delete Picture;
    delete NameLabel;
    delete LevelLabel;
    delete ValueLabel;
}

void Tarn_PetItem::SetPet(const Tarn_PetInfo* info) {
    Info = info;
    // The label is cleared before Fitted is reset, because it still points at the old scaled
    // picture.
    Picture->Sprite->SetBitmap(nullptr, false);
    Fitted.reset();
    if (!info) {
        for (Tarn_Control* part : std::initializer_list<Tarn_Control*>{Picture, NameLabel, LevelLabel, ValueLabel})
            part->Hide();
        RequestRedraw();
        return;
    }
    // Kinds past the NPC table (217..255 fit the field) have no picture set: the row shows none.
    if (info->Kind < Protocol::kNPCCount)
        if (const Tarn_NPCData* npc = Content::NPC(info->Kind))
            Fitted.reset(Fit(WorldSprites.NpcFrame(npc->Graphic, 0, 1), kPictureWidth, kPictureHeight));
    Picture->Sprite->SetBitmap(Fitted.get(), false);
    const int w = Fitted ? Fitted->Width : 0, h = Fitted ? Fitted->Height : 0;
    // This centres the picture on (28, 16) from the row's corner: a 40 x 20 picture goes to x + 8,
    // y + 6, and with no picture the label moves to x + 28, y + 16.
    Picture->Tarn_Control::MoveTo(X() + 28 - w / 2, Y() + 16 - h / 2);
    NameLabel->Text = info->Name;
    LevelLabel->Text = "Level " + std::to_string(info->Level);
    ValueLabel->Text = std::to_string(info->Value) + "%";
    for (Tarn_Control* part : std::initializer_list<Tarn_Control*>{Picture, NameLabel, LevelLabel, ValueLabel})
        part->Show();
    RequestRedraw();
}

Tarn_PetWindow::Tarn_PetWindow(std::vector<Tarn_PetInfo> pets) : Pets(std::move(pets)) {
    auto* frame = new Tarn_Window(ui::RegistryPicture(kPetFrame), kFrameX, kFrameY);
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
    // Only one pet window may exist at a time.
    TARN_ASSERT(GlobalPetWindow == nullptr, "GlobalPetWindow==NULL", kUnit);
    GlobalPetWindow = this;
    // Not modal: only the focus is given back on closing.
    Memory.PrevFocus = FocusedControl;
    Memory.PrevFocusCheck = FocusedControl ? FocusedControl->Reference() : nullptr;
    const double x = FrameX(), y = FrameY();
    // Row i's top is y + 20 + 38i, so the fifth row starts at y + 172.
    for (int i = 0; i < kRows; ++i)
        Rows[static_cast<size_t>(i)] = Part(new Tarn_PetItem(x + kRowX, y + kRowY + kRowHeight * i, nullptr));
    OkButton = Part(MakeOkButton(x + kOkDx, y + kOkDy, [this](Tarn_Button*) { delete this; }));
    // The scroll range is 0 to size - 5: with 8 pets, positions run from 0 to 3 and each position
    // becomes FirstShown.
    if (Pets.size() > kRows)
        ScrollBar =
            Part(new Tarn_ScrollBar(static_cast<int>(x) + kScrollDx, static_cast<int>(y) + kScrollDy, kScrollLength,
                                    true, 0, static_cast<int>(Pets.size()) - kRows, true, [this](Tarn_ScrollBar* bar) {
                                        FirstShown = bar->Position;
                                        FillRows();
                                    }));
    FirstShown = 0;
    FillRows();
    RequestRedraw();
}

Tarn_PetWindow::~Tarn_PetWindow() {
    if (GlobalPetWindow == this) GlobalPetWindow = nullptr;
}

void Tarn_PetWindow::FillRows() {
    // Every row is cleared first, so rows past the list's end stay empty.
    for (Tarn_PetItem* row : Rows) {
        row->SetPet(nullptr);
        row->Hide();
    }
    const size_t shown = std::min(Pets.size(), static_cast<size_t>(kRows));
    // With 8 pets and FirstShown 3, the rows show pets 3 to 7.
    for (size_t i = 0; i < shown && FirstShown + i < Pets.size(); ++i) {
        Rows[i]->SetPet(&Pets[FirstShown + i]);
        Rows[i]->Show();
    }
    RequestRedraw();
}

bool Tarn_PetWindow::HandleMouse(const Input::TMouseEvent& event) {
    if (event.Kind != Input::kMouseDown || !Frame->Visible) return false;
    const int rx = static_cast<int>(event.X - FrameX()), ry = static_cast<int>(event.Y - FrameY());
    // Presses count only inside x 20 to 200 and y 20 to 210, relative to the frame.
    if (rx < kRowX || rx > kPressRight || ry < kRowY || ry > kPressBottom) return false;
    // A press at ry 96 gives (96 - 20) / 38 = 2, the third row; a press at ry 210 gives 190 / 38 =
    // 5, which is rejected below.
    const int row = (ry - kRowY) / kRowHeight;
    TARN_ASSERT(row >= 0, "Index>=0", kUnit);
    // The area reaches a sixth row's top, which shows nothing: only the five rows count.
    if (row >= kRows) return false;
    const size_t index = static_cast<size_t>(row + FirstShown);
    if (index < Pets.size()) AskAbout(index);
    return false;  // the press is not consumed
}

void Tarn_PetWindow::AskAbout(size_t index) {
    const Tarn_PetInfo& pet = Pets[index];
    const auto [caption, text] = PetQuestion(pet);
    // The name and summoned flag are copied into the callback, so the answer does not read Pets,
    // which can be gone by then.
    auto window = std::make_shared<TWindowReference>(this);
    auto* prompt = new Tarn_PromptWindow(
        text, caption, [window, name = pet.Name, dismiss = pet.Summoned](Tarn_PromptWindow*, bool yes) {
            if (!yes) return;
            Protocol::Client::SummonOrDismissPet m;
            m.Dismiss = dismiss;
            m.Name = name;
            SendToServer(m);
            delete window->Alive();
        });
    TGameWindowKind kind;
    // The prompt holds input and blocks tab and map drops, but no lost-connection flag is set for
    // it.
    kind.HoldsInput = kind.BlocksTab = kind.BlocksMapDrop = true;
    JoinGameWindows(prompt, std::move(kind));
}

void Tarn_PetWindow::HandleMessage(ServerMessage& message) {
    // A lost connection deletes the window, and the destructor clears GlobalPetWindow.
    if (message.Type == Protocol::TypeByte(Protocol::Server::LostConnection::kType)) delete this;
}

}  // namespace pets

#include "client/features/paperdoll/Paperdoll.h"

#include "client/hud/GameScreenParts.h"
#include "client/hud/GameWindows.h"
#include "client/net/MessageRegistry.h"
#include "client/net/Net.h"
#include "client/player/Equipment.h"
#include "client/player/Player.h"
#include "content/Content.h"

namespace paperdoll {

namespace {

/// An item the window can show: a known item id, else the empty slot.
int ShownItem(int item) { return Content::Item(item) ? item : Protocol::kNoneItem; }

}  // namespace

TPaperdollView OwnPaperdollView() {
    const TCharacterState& c = CharacterState;
    TPaperdollView view;
    view.Name = c.Name;
    view.Female = c.Look.Female;
    const std::string guild = c.GuildMember ? c.GuildName : "", rank = c.GuildMember ? c.RankName : "";
    view.Texts = {"Wanderer", c.Title, c.Partner, "Peasant", "", guild, rank};
    for (size_t slot = 0; slot < view.Slots.size(); ++slot) view.Slots[slot] = ShownItem(c.Equipment[slot]);
    return view;
}

TPaperdollView PaperdollViewOf(const Protocol::Server::Paperdoll& message) {
    TPaperdollView view;
    view.Name = message.Name;
    view.Female = message.Female;
    view.Texts = message.Texts;
    for (int slot = 0; slot < Protocol::kPaperdollSlotCount; ++slot) {
        const auto s = static_cast<size_t>(slot);
        view.Slots[s] = EquippedItem(Protocol::PaperdollSlotClass(slot, message.Female), message.Ordinals[s]);
    }
    return view;
}

Tarn_PaperdollWindow* OpenPaperdoll(const TPaperdollView& view) {
    ClosePaperdoll();
    Tarn_PaperdollWindow* window = new Tarn_PaperdollWindow(view, view.Name == CharacterState.Name);
    PaperdollWindow = window;
    TGameWindowKind kind;
    kind.BlocksTab = true;
    kind.BlocksMapDrop = true;
    // Only the own window equips what is released over it.
    if (window->Own)
        kind.Drop = TDropTarget{[window](int x, int y) { return window->Covers(x, y); }, nullptr,
                                [](int item, int) { EquipThisItem(item); }, false};
    JoinGameWindows(window, std::move(kind), ClosePaperdoll);
    return window;
}

void ClosePaperdoll() { delete PaperdollWindow; }

void OpenOwnPaperdollWindow() {
    if (!PaperdollWindow) OpenPaperdoll(OwnPaperdollView());
}

void RequestPaperdoll(const std::string& name) { SendToServer(Protocol::Client::ShowPaperdoll{name}); }

void HandlePaperdoll(const Protocol::Server::Paperdoll& message) {
    // An answer still in flight when the player left the game opens nothing over the screens
    // before it.
    if (!GameScreenActive()) return;
    OpenPaperdoll(PaperdollViewOf(message));
}

void RegisterPaperdoll() {
    OnServer<Protocol::Server::Paperdoll>(HandlePaperdoll);
    OwnPaperdollRequested.Subscribe(OpenOwnPaperdollWindow);
    EquipmentChanged.Subscribe([](int slot) {
        if (PaperdollWindow && PaperdollWindow->Own)
            PaperdollWindow->SetSlot(slot, ShownItem(CharacterState.Equipment[static_cast<size_t>(slot)]));
    });
    // The partner and the guild's lines follow a wedding, a divorce or a guild change while open.
    auto texts = [] {
        if (PaperdollWindow && PaperdollWindow->Own) PaperdollWindow->SetTexts(OwnPaperdollView().Texts);
    };
    PartnerChanged.Subscribe(texts);
    GuildChanged.Subscribe(texts);
}

void ResetPaperdoll() { PaperdollWindow = nullptr; }

const TClientModule PaperdollFeature{"paperdoll", RegisterPaperdoll, ResetPaperdoll};

}  // namespace paperdoll

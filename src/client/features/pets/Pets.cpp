/*
 * Handles the pet server messages. Message 117 builds a Tarn_PetWindow, but only while none is
 * open. Message 108 with the Prompt outcome opens a name box. The box's OK goes through
 * RequestPetName, which checks the length, sends the new name and installs a wait handler that
 * passes the answering 108 to ShowRenameResult. Each box, window and wait handler joins the game
 * window list with its own flags for input, tab, map drop and lost connection.
 */
#include "client/features/pets/Pets.h"

#include "client/features/pets/Tarn_PetWindow.h"
#include "client/hud/GameWindows.h"
#include "client/net/MessageRegistry.h"
#include "client/net/Net.h"
#include "client/runtime/Log.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_InputBox.h"
#include "client/ui/Tarn_ModalHandler.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "rules/Names.h"

namespace pets {

namespace S = Protocol::Server;
namespace C = Protocol::Client;

namespace {

constexpr const char* kPrompt = "Please enter your pet's new name:";

// Name boxes hold input, block tab and close when the connection is lost.
void JoinAsBox(Tarn_Dialog* box) {
    TGameWindowKind kind;
    kind.HoldsInput = kind.BlocksTab = kind.ClosesOnLostConnection = true;
    JoinGameWindows(box, std::move(kind));
}

// Each known outcome shows a notice, captioned "Changed name" only on success; an unknown code is
// logged and shows nothing.
void ShowRenameResult(const S::PetNamePrompt& m) {
    switch (static_cast<S::RenameOutcome>(m.Code)) {
        case S::RenameOutcome::NameInUse: ShowNotice("This name is already in use.", "Not changed"); return;
        case S::RenameOutcome::NotApproved: ShowNotice("This name is not approved of.", "Not changed"); return;
        case S::RenameOutcome::NotChanged: ShowNotice("Can't change name.", "Not changed"); return;
        case S::RenameOutcome::Changed: ShowNotice("Your pet's name has been changed.", "Changed name"); return;
        default:
            // The wait ends either way, so input is never left locked.
            Log("pets: rename result %u not known", static_cast<unsigned>(m.Code));
            return;
    }
}

}  // namespace

// A second 117 that arrives while a window is open is dropped. On closing, the window list deletes
// whatever GlobalPetWindow points to.
void HandlePetList(const S::PetList& m) {
    if (GlobalPetWindow) return;
    std::vector<Tarn_PetInfo> infos;
    for (size_t i = 0; i < m.Pets.size(); ++i) {
        const auto& p = m.Pets[i];
        // Only the first listed pet can be marked summoned, and only when FirstSummoned is set.
        infos.push_back({p.Kind, p.Name, p.Level, p.Value, i == 0 && m.FirstSummoned});
    }
    auto* window = new Tarn_PetWindow(std::move(infos));
    TGameWindowKind kind;
    kind.HoldsInput = kind.BlocksMapDrop = kind.ClosesOnLostConnection = true;
    JoinGameWindows(window, std::move(kind), [] { delete GlobalPetWindow; });
}

void RequestPetName(const std::string& name) {
    // A name shorter than the minimum gets a notice and nothing is sent.
    if (name.size() < Rules::kMinPetName) {
        ShowNotice("A pet name must be\nat least 3 characters long.", "Name too short");
        return;
    }
    C::NewPetName request;
    request.Name = name;
    SendToServer(request);
    // The handler holds input and blocks tab until the answering 108 arrives, and it is deleted
    // when it leaves the window list.
    auto* handler = Wait({Taking(Answer<S::PetNamePrompt>(ShowRenameResult))});
    TGameWindowKind kind;
    kind.HoldsInput = kind.BlocksTab = true;
    JoinGameWindows(handler, std::move(kind), [handler] { delete handler; });
}

void HandlePetNamePrompt(const S::PetNamePrompt& m) {
    // Outcomes other than Prompt that reach this handler are ignored.
    if (static_cast<S::RenameOutcome>(m.Code) != S::RenameOutcome::Prompt) return;
    auto* box = new Tarn_InputBox(
        kPrompt, "",
        [](Tarn_Button* ok) {
            // The OK button's parent's parent is taken to be the box itself.
            auto* self = static_cast<Tarn_InputBox*>(ok->Parent->Parent);
            // The name is copied before the box may be deleted on the next line, because Edit is
            // gone after that.
            const std::string name = self->Edit->Text;
            // A short name keeps the box open for another try; a sent one closes it.
            if (name.size() >= Rules::kMinPetName) delete self;
            RequestPetName(name);
        },
        nullptr, kFilterLower | kFilterUpper | kFilterSpace, static_cast<int>(Rules::kMaxPetName));
    JoinAsBox(box);
}

void RegisterPets() {
    OnServer<S::PetList>(HandlePetList);
    OnServer<S::PetNamePrompt>(HandlePetNamePrompt);
}

void ResetPets() {
    // Deleting null does nothing, so resetting with no window open is harmless.
    delete GlobalPetWindow;
    GlobalPetWindow = nullptr;
}

const TClientModule PetsFeature{"pets", RegisterPets, ResetPets};

}  // namespace pets

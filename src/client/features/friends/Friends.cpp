/*
 * Connects the cached lists to the server and the list window. RequestList sends the cached
 * checksum, and HandleListContents stores fresh names or just makes sure the list exists.
 * HandleOnlineStates builds the window rows from the cached list. Add and remove requests send
 * client 23 and register an AwaitChange handler, which waits for the matching answer. A done
 * answer updates the cache, saves its file and patches the open window's rows. A refused answer
 * shows a notice.
 */
#include "client/features/friends/Friends.h"

#include <cctype>
#include <stdexcept>

#include "client/hud/GameScreenParts.h"
#include "client/hud/GameWindows.h"
#include "client/net/MessageRegistry.h"
#include "client/net/Net.h"
#include "client/player/Player.h"
#include "client/runtime/Hooks.h"
#include "client/runtime/Log.h"
#include "client/runtime/ProgramFolder.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_InputBox.h"
#include "client/ui/Tarn_ModalHandler.h"
#include "client/ui/Tarn_NoticeWindow.h"

namespace friends {

// Created by LoadFriendCache and reset by ResetFriends. Every function that uses it first checks
// for null, directly or through OwnList.
std::unique_ptr<Tarn_FIL_Cache> FriendCache;

namespace {

namespace C = Protocol::Client;
namespace S = Protocol::Server;

// RequestAdd refuses typed names shorter than this before anything is sent.
constexpr size_t kShortestName = 4;
// The input box stops typing at 13 characters, below the cache's 15-character name limit.
constexpr int kLongestTypedName = 13;
/// The player menu's adds name no cached list: their checksum field is all ones.
constexpr uint32_t kMenuChecksum = 0xFFFFFFFF;

/// What a waiting 23 asked for; its answer (40) must name the same kind and action.
struct TPendingChange {
    // The protocol kind, compared with the answer's kind.
    uint8_t Kind = 0;
    bool Add = false;
    std::string Name;
    // For a remove, the name's position in the cached list. The answer does not repeat it.
    uint16_t Index = 0;
    Tarn_Control* Box = nullptr;  ///< the add input box, closed with a done answer
    // Present only for typed adds. Its Killed flag tells whether Box was destroyed elsewhere, so
    // it is never deleted twice.
    Tarn_KillCheck* BoxCheck = nullptr;
};

void SaveOwnCache() {
    // Every change writes the whole file. A failed save is only logged by Save.
    if (FriendCache) FriendCache->Save(ProgramPath(Tarn_FIL_Cache::kFileName));
}

// Only typed adds have a check. The box is deleted when asked to close and not already killed. The
// check is released in every case, so a refused add leaves the box open for another try.
void ReleaseBox(const TPendingChange& change, bool close) {
    if (!change.BoxCheck) return;
    if (close && !change.BoxCheck->Killed) delete change.Box;
    ReleaseKillCheck(change.BoxCheck);
}

void RefuseChange(const TPendingChange& change, S::FriendListChange result) {
    // Every refused remove gets the same notice, whatever the result code.
    if (!change.Add) {
        ShowNotice("Couldn't delete the specified player.", "Not deleted");
        return;
    }
    switch (result) {
        case S::FriendListChange::NoSuchPlayer: ShowNotice("This player doesn't exist.", "Not added"); break;
        case S::FriendListChange::AlreadyListed: ShowNotice("You already added this player.", "Not added"); break;
        default: ShowNotice("You can't add this player.", "Not added"); break;
    }
}

void ApplyAdd(const TPendingChange& change, bool online) {
    // The list is created if missing, so an add works before any list was received.
    Tarn_CacheFIL& list = FriendCache->FindOrCreate(CharacterState.Name, ListKindOf(change.Kind));
    // The name is stored in its normal form, for example "bOB" becomes "Bob".
    const std::string name = NormaliseName(change.Name);
    list.CharNameList.push_back(name);
    list.Recompute();
    SaveOwnCache();
    Tarn_FriendListWindow* window = FriendListWindow;
    // Only the window showing the same kind gets the row. A closed window or one of the other kind
    // is left alone.
    if (!window || window->IsFriendList != (change.Kind == Protocol::kFriendList)) return;
    // The new name was appended, so its cache index is the last one. For example, 5 names means
    // index 4.
    const Tarn_FL_Friend row{name, online, static_cast<uint16_t>(list.CharNameList.size() - 1)};
    window->FriendList.insert(
        window->FriendList.begin() + static_cast<ptrdiff_t>(InsertPosition(window->FriendList, row)), row);
    window->ListChanged();
}

void ApplyRemove(const TPendingChange& change) {
    Tarn_CacheFIL* list = OwnList(change.Kind);
    // The stored index comes from the row pressed earlier. It is checked again because the cached
    // list may have shrunk since.
    if (!list || change.Index >= list->CharNameList.size()) {
        Log("friends: removal of name %u beyond the cached list ignored", static_cast<unsigned>(change.Index));
        return;
    }
    list->CharNameList.erase(list->CharNameList.begin() + change.Index);
    list->Recompute();
    SaveOwnCache();
    Tarn_FriendListWindow* window = FriendListWindow;
    if (!window || window->IsFriendList != (change.Kind == Protocol::kFriendList)) return;
    if (RemoveCacheIndex(window->FriendList, change.Index)) window->ListChanged();
}

/// The waiting handler of a 23: the answer with the same kind and action ends it, as does a lost
/// connection, which also closes the input box.
void AwaitChange(TPendingChange change) {
    // The change is copied into the lambda. Messages of other types, or answers of another kind or
    // action, return without deleting the handler, so it keeps waiting.
    auto* handler = new Tarn_ModalHandler([change](Tarn_ModalHandler* caller, ServerMessage& message) {
        if (message.Type == Protocol::TypeByte(Protocol::ServerType::LostConnection)) {
            // The change is copied out first because deleting the caller destroys this lambda and
            // the change it holds.
            const TPendingChange lost = change;
            delete caller;
            ReleaseBox(lost, true);
            return;
        }
        if (message.Type != Protocol::TypeByte(S::FriendListChangeAnswer::kType)) return;
        message.Body->Seek(0);
        S::FriendListChangeAnswer answer;
        if (!Protocol::ReadMessage(answer, *message.Body)) return;
        const uint8_t action = change.Add ? S::FriendListChangeAnswer::kAdd : S::FriendListChangeAnswer::kRemove;
        if (answer.Kind != change.Kind || answer.Action != action) return;
        const TPendingChange done = change;  // deleting the caller destroys this callback
        delete caller;
        if (answer.Result != S::FriendListChange::Done) {
            RefuseChange(done, answer.Result);
            ReleaseBox(done, false);
            return;
        }
        if (done.Add) {
            ApplyAdd(done, answer.Online);
            ReleaseBox(done, true);
        } else {
            ApplyRemove(done);
        }
    });
    TGameWindowKind kind;
    kind.HoldsInput = kind.BlocksTab = true;
    // The game windows take the handler, and their callback deletes it when they drop it.
    JoinGameWindows(handler, std::move(kind), [handler] { delete handler; });
    handler->SetFocus();
}

void OpenAddBox(Tarn_FriendListWindow* window) {
    const bool friends = window->IsFriendList;
    const uint8_t kind = friends ? Protocol::kFriendList : Protocol::kIgnoreList;
    // A typed add asks for letters only, up to kLongestTypedName characters. The kind is captured
    // so the answer matches the window's list.
    auto* box = new Tarn_InputBox(
        friends ? "Who do you want to add" : "Who do you want to ignore?", friends ? " to your friend list?" : "",
        [kind](Tarn_Button* ok) {
            // The OK button's parent's parent is taken to be the input box, and its edit text is
            // sent.
            auto* box = static_cast<Tarn_InputBox*>(ok->Parent->Parent);
            RequestAdd(kind, box->Edit->Text, box);
        },
        window, kFilterLower | kFilterUpper, kLongestTypedName);
    TGameWindowKind windowKind;
    windowKind.HoldsInput = windowKind.BlocksTab = windowKind.ClosesOnLostConnection = true;
    JoinGameWindows(box, std::move(windowKind));
}

}  // namespace

void LoadFriendCache() {
    // The cache object is created once and then reloaded in place on later calls.
    if (!FriendCache) FriendCache = std::make_unique<Tarn_FIL_Cache>();
    const std::string path = ProgramPath(Tarn_FIL_Cache::kFileName);
    if (!FriendCache->Load(path)) {
        Log("%s cannot be opened", path.c_str());
        // Only a file that cannot be opened throws. A damaged file loads as an empty cache.
        throw std::runtime_error("friend cache missing");
    }
}

Tarn_CacheFIL* OwnList(uint8_t kind) {
    // Finds the current character's list. It is null before loading, after reset, or when no list
    // of that kind was received or added.
    return FriendCache ? FriendCache->Find(CharacterState.Name, ListKindOf(kind)) : nullptr;
}

S::CachedListSizes OwnListSizes() {
    S::CachedListSizes sizes;
    // A missing list leaves that field at its CachedListSizes default.
    if (const Tarn_CacheFIL* list = OwnList(Protocol::kFriendList))
        sizes.Friends = static_cast<uint32_t>(list->CharNameList.size());
    if (const Tarn_CacheFIL* list = OwnList(Protocol::kIgnoreList))
        sizes.Ignored = static_cast<uint32_t>(list->CharNameList.size());
    return sizes;
}

std::string NormaliseName(const std::string& name) {
    std::string normal = name;
    for (size_t i = 0; i < normal.size(); ++i) {
        const auto c = static_cast<unsigned char>(normal[i]);
        // Example: "aNNa" becomes "Anna". An empty name stays empty.
        normal[i] = static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
    }
    return normal;
}

void RequestList(uint8_t kind) {
    const Tarn_CacheFIL* list = OwnList(kind);
    SendToServer(C::ShowFriendOrIgnoreList{kind, list ? list->Checksum : 0});
}

void HandleListContents(const S::FriendOrIgnoreList& message) {
    if (!FriendCache) return;
    const TListKind kind = ListKindOf(message.Kind);
    // When the names did not change, the cached ones stand. The list is still created so that
    // OwnList finds it when message 39 arrives. Nothing is saved.
    if (message.Changed != S::FriendOrIgnoreList::kChanged) {
        FriendCache->FindOrCreate(CharacterState.Name, kind);
        return;
    }
    Tarn_CacheFIL& list = FriendCache->FindOrCreate(CharacterState.Name, kind);
    // The server's names replace the cached ones in the server's order.
    list.CharNameList = message.Names;
    list.Recompute();
    SaveOwnCache();
}

void HandleOnlineStates(const S::ListWithOnlineStates& message) {
    const Tarn_CacheFIL* list = OwnList(message.Kind);
    // Message 39 is read with OwnListSizes, so it needs the cached list. Without one there are no
    // names to build rows from.
    if (!list) {
        Log("friends: online states of a list that is not cached ignored");
        return;
    }
    std::vector<Tarn_FL_Friend> rows;
    rows.reserve(list->CharNameList.size());
    for (size_t i = 0; i < list->CharNameList.size(); ++i)
        rows.push_back(
            {list->CharNameList[i], i < message.Online.size() && message.Online[i], static_cast<uint16_t>(i)});
    const bool friends = message.Kind == Protocol::kFriendList;
    const uint8_t kind = friends ? Protocol::kFriendList : Protocol::kIgnoreList;
    // The window constructor deletes any open list window, so only one is ever shown.
    auto* window = new Tarn_FriendListWindow(
        CharacterState.Name + (friends ? "'s Friend List" : "'s Ignore List"), friends, std::move(rows), OpenAddBox,
        [kind](Tarn_FriendListWindow*, const Tarn_FL_Friend& row) { RequestRemove(kind, row); });
    TGameWindowKind windowKind;
    windowKind.HoldsInput = windowKind.BlocksTab = windowKind.ClosesOnLostConnection = true;
    JoinGameWindows(window, std::move(windowKind));
}

void RequestAdd(uint8_t kind, const std::string& typed, Tarn_Control* box) {
    // Too short a name shows a notice and sends nothing, and the box stays open.
    if (typed.size() < kShortestName) {
        ShowNotice("A character name must be\nat least 4 characters long.", "Name too short");
        return;
    }
    const Tarn_CacheFIL* list = OwnList(kind);
    // The current checksum of the list goes with the request, 0 when nothing is cached.
    SendToServer(C::ChangeFriendOrIgnoreList{kind, list ? list->Checksum : 0, true, typed, 0});
    AwaitChange(TPendingChange{kind, true, typed, 0, box, box ? box->Reference() : nullptr});
}

void RequestRemove(uint8_t kind, const Tarn_FL_Friend& row) {
    // While another change waits, nothing is sent, so two answers cannot cross.
    if (RequestPending()) return;
    const Tarn_CacheFIL* list = OwnList(kind);
    // A remove names its target by cache index, not by name. This is why ApplyRemove checks the
    // index again.
    SendToServer(C::ChangeFriendOrIgnoreList{kind, list ? list->Checksum : 0, false, {}, row.Index});
    AwaitChange(TPendingChange{kind, false, row.Name, row.Index, nullptr, nullptr});
}

void RequestAddFromMenu(uint8_t kind, const std::string& name) {
    if (RequestPending()) return;
    SendToServer(C::ChangeFriendOrIgnoreList{kind, kMenuChecksum, true, name, 0});
    AwaitChange(TPendingChange{kind, true, name, 0, nullptr, nullptr});
}

void RegisterFriends() {
    RegisterStartupHook(TStartupStep::FriendCache, LoadFriendCache);
    ListRequested.Subscribe(RequestList);
    ListAddRequested.Subscribe(RequestAddFromMenu);
    OnServer<S::FriendOrIgnoreList>(HandleListContents);
    // OwnListSizes supplies the sizes that message 39 is read with, before HandleOnlineStates gets
    // it.
    OnServer<S::ListWithOnlineStates>(OwnListSizes, HandleOnlineStates);
}

void ResetFriends() {
    // The window's destructor also clears the pointer. It is cleared again here for the case where
    // no window was open.
    delete FriendListWindow;
    FriendListWindow = nullptr;
    // After reset, OwnList returns null and the handlers do nothing until the cache is loaded
    // again.
    FriendCache.reset();
}

const TClientModule FriendsFeature{"friends", RegisterFriends, ResetFriends};

}  // namespace friends

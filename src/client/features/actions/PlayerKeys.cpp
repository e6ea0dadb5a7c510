// The game screen's keys: arrows walk, Ctrl attacks, the numeric pad emotes, F11 sits or stands,
// F1..F8 cast or select spells (F7..F10 without a spell: a tile command and item hotkeys), and a
// released Tab starts a global chat message. Also the registration of the player's actions.

#include <algorithm>
#include <array>

#include "client/chat/ChatArea.h"
#include "client/features/actions/PlayerActions.h"
#include "client/hud/GameWindows.h"
#include "client/net/Net.h"
#include "client/player/CharacterState.h"
#include "client/player/Player.h"
#include "client/player/PlayerEvents.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Control.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/world/GameWorld.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/World.h"
#include "content/Content.h"
#include "platform/platform.h"
#include "protocol/action_messages.h"

namespace actions {

TPlayerActions PlayerActions;

namespace {

constexpr int kInformationTicks = 160;
constexpr int kSelectSound = 4;
constexpr int kSitKey = 122;  // F11
constexpr int kEmoteRepeatPasses = 8;
constexpr int kSpellKeys = 8;  // F1..F8, spell slots 0..7

/// The emote of each numeric pad key 0..9, and of its decimal point.
constexpr std::array<int, 10> kPadEmotes = {13, 0, 7, 1, 5, 3, 2, 6, 4, 9};
constexpr int kDecimalEmote = 8;

bool NeedsTarget(uint8_t spell) {
    const Tarn_SpellData* data = Content::Spell(spell);
    return data && data->NeedsTarget;
}

int ArrowDirection(int key) {
    switch (key) {
        case Platform::VK_UP: return 4;
        case Platform::VK_DOWN: return 1;
        case Platform::VK_LEFT: return 2;
        case Platform::VK_RIGHT: return 3;
        default: return 0;
    }
}

bool CooldownPassed(const Tarn_SpellData& spell) {
    if (!PlayerActions.HasCast) return true;
    const uint32_t since = Platform::Host().GetTickCount() - PlayerActions.LastCastTick;
    return spell.CastDelay <= 0 || since >= static_cast<uint32_t>(spell.CastDelay);
}

/// MainChar's own state allows an emote or an attack: no emote showing nor its face.
bool NoEmote(const Tarn_PC& pc) { return !pc.Emote && pc.Look.EmoteFace < 0; }

void EmoteRequest(int emote, bool repeat) {
    if (repeat && LoopTick % kEmoteRepeatPasses != 0) return;
    if (!InputIsFree() || !MainCharOnMap()) return;
    const Tarn_PC& pc = *MainChar;
    if (!NoEmote(pc) || pc.SpellEffect || pc.Walking || pc.Attacking) return;
    // The emote shows when the server's 32 comes back, for everyone alike.
    SendToServer(Protocol::Client::Emote{static_cast<uint8_t>(emote)});
}

void SitRequest() {
    if (!InputIsFree() || !MainCharOnMap()) return;
    const int frame = MainChar->Frame();
    if (frame == 0 || frame == 9) SendToServer(Protocol::Client::SitOrStand{});
}

void SpellKey(int slot, bool pressed) {
    const int spellId = CharacterState.Spells[static_cast<size_t>(slot)];
    const Tarn_SpellData* spell = spellId > 0 ? Content::Spell(spellId) : nullptr;
    if (!spell) {
        // A held key would send the command again and again. F8 without a spell is an item hotkey,
        // the hotkeys' own key when they exist.
        if (pressed && slot == 6) SubmitChatText("$s x");
        return;
    }
    if (!MainCharOnMap()) return;
    if (CharacterState.SecondPoints < spell->TPCost) {
        ShowInformation("[Warning] You're burned out (not enough TP points to cast spell)", kInformationTicks);
        return;
    }
    if (!spell->NeedsTarget) {
        CastSpellAt(spellId, nullptr, 0, false);
        return;
    }
    if (PlayerActions.SelectedSpell == spellId) return;
    PlayerActions.SelectedSpell = spellId;
    PlayInterfaceSound(kSelectSound);
    ShowInformation("[Information] You selected " + std::string(spell->Name), kInformationTicks);
}

void TabReleased() {
    if (Input::IsHeld(Platform::VK_MENU)) return;
    if (GameWindowBlocksTab()) return;
    ChatEntryPrefill("~");
}

}  // namespace

void AttackRequest() {
    if (!InputIsFree() || !MainCharOnMap() || Input::IsHeld(Platform::VK_MENU)) return;
    Tarn_PC& pc = *MainChar;
    if (!NoEmote(pc) || pc.Walking || pc.Sitting || pc.Attacking) return;
    SendToServer(Protocol::Client::Attack{PassCounter()});
    pc.Look.EmoteFace = -1;
    pc.FaceCount = 0;
    pc.StartAttack();
    RequestRedraw();
}

bool CastSpellAt(int spellId, const Tarn_PC* pc, uint32_t npcId, bool atNPC) {
    const Tarn_SpellData* spell = Content::Spell(spellId);
    if (!spell || !CooldownPassed(*spell)) return false;
    Protocol::Client::CastSpell m;
    m.Spell = static_cast<uint8_t>(spellId);
    if (spell->NeedsTarget) {
        Protocol::Client::CastSpell::Target target;
        target.AtNPC = atNPC;
        if (atNPC)
            target.InstanceId = npcId;
        else if (pc)
            target.Name = pc->Name;
        m.At = target;
    }
    SendToServer(m, Protocol::Client::SpellNeedsTarget{&NeedsTarget});
    PlayerActions.HasCast = true;
    PlayerActions.LastCastTick = Platform::Host().GetTickCount();
    return true;
}

void HandleGameScreenKey(const Input::TKeyEvent& event) {
    if (InputOwned()) return;
    const bool down = event.Kind != Input::kKeyReleased;
    const bool pressed = event.Kind == Input::kKeyPressed;
    const int key = event.Key;
    if (!down) {
        if (key == Platform::VK_TAB) TabReleased();
        return;
    }
    if (const int direction = ArrowDirection(key)) return WalkRequest(direction);
    if (key == Platform::VK_CONTROL) return AttackRequest();
    if (key >= Platform::VK_NUMPAD0 && key <= Platform::VK_NUMPAD9)
        return EmoteRequest(kPadEmotes[static_cast<size_t>(key - Platform::VK_NUMPAD0)], !pressed);
    if (key == Platform::VK_DECIMAL) return EmoteRequest(kDecimalEmote, !pressed);
    if (key == kSitKey && pressed) return SitRequest();
    if (key >= Platform::VK_F1 && key < Platform::VK_F1 + kSpellKeys) return SpellKey(key - Platform::VK_F1, pressed);
}

void RegisterPlayerActions() {
    GameScreenKeys.Subscribe(HandleGameScreenKey);
    GameScreenMouse.Subscribe(HandleGameScreenMouse);
    MainCharAttackEnded.Subscribe([] {
        if (Input::IsHeld(Platform::VK_CONTROL)) AttackRequest();
    });
    MainCharStepEnded.Subscribe([] { ContinueWalking(true); });
    MainCharUpdated.Subscribe([] { ContinueWalking(false); });
    // A new game starts with nothing selected and nothing cast.
    GameEntered.Subscribe([](const TCharacterState&) { PlayerActions = {}; });
    // A selected spell forgotten or reset away is no longer cast by the next click.
    SpellSlotChanged.Subscribe([](int) {
        const auto& slots = CharacterState.Spells;
        if (std::find(slots.begin(), slots.end(), PlayerActions.SelectedSpell) == slots.end())
            PlayerActions.SelectedSpell = 0;
    });
}

void ResetPlayerActions() { PlayerActions = {}; }

const TClientModule ActionsFeature{"actions", RegisterPlayerActions, ResetPlayerActions};

}  // namespace actions

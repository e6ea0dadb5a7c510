/*
 * Implements the common world object: its entry in the world object list, its tile position, the
 * sprite and kill-check record made on first use, and the attachments. Damage queues damage
 * records, and ReleaseDamageNumbers turns them into shown numbers at a paced rate.
 * UpdateAttachments, run at the start of each update, ages and expires every attachment before
 * releasing more numbers.
 */
#include "client/world/Tarn_Object.h"

#include <cstdlib>

#include "client/graphics/ScreenSurface.h"
#include "client/player/CharacterState.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Control.h"
#include "client/world/Attachments.h"
#include "client/world/AwarenessList.h"
#include "client/world/GameWorld.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/Tarn_Map.h"
#include "client/world/World.h"
#include "library/TSprite.h"

LinkedList<Tarn_Object>* WorldObjectList = nullptr;

Tarn_Object::Tarn_Object(uint8_t type) : Type(type) {
    // Qualified so this class's version runs; the node is kept so the destructor can unlink the
    // object without a search.
    Tarn_Object::Initialise();
    if (WorldObjectList) WorldNode = WorldObjectList->Append(this);
}

Tarn_Object::~Tarn_Object() {
    TakeOffMap();
    AwarenessList.Forget(this);
    // kRemoveKeep unlinks without deleting, as the object is already being destroyed.
    if (WorldObjectList && WorldNode) WorldObjectList->RemoveNode(WorldNode, kRemoveKeep);
    if (KillCheck) {
        KillCheck->Killed = true;
        // While references are still held, the record outlives the object so its holders can read
        // Killed.
        if (KillCheck->RefCount == 0) delete KillCheck;
    }
}

void Tarn_Object::Initialise() {
    Pos = {};
    Sprite.reset();
    CreationPass = LoopTick;
    Dying = false;
    DyingCount = 0;
}

TSprite& Tarn_Object::ObjectSprite() {
    if (!Sprite) Sprite = std::make_unique<TSprite>(ScreenView);
    return *Sprite;
}

Tarn_KillCheck* Tarn_Object::Reference() {
    // Most objects are never referenced (scenery, walls), so the record is made on first use.
    if (!KillCheck) KillCheck = new Tarn_KillCheck();
    ++KillCheck->RefCount;
    return KillCheck;
}

bool Tarn_Object::Place(Tarn_Map* map, int x, int y) {
    Tarn_Map_Tile* target = nullptr;
    if (map) {
        target = map->Tile(x, y);
        // The target is checked before the old tile is left, so a refused position changes
        // nothing.
        if (!target) return false;
    }
    if (Pos.Map) {
        if (Tarn_Map_Tile* old = Pos.Map->Tile(Pos.X, Pos.Y)) old->Objects.RemoveItem(this, kRemoveKeep);
    }
    Pos = {};
    if (target) {
        target->Objects.Append(this);
        Pos = {map, static_cast<uint16_t>(x), static_cast<uint16_t>(y)};
    }
    return true;
}

bool Tarn_Object::Step(int dx, int dy) {
    if (!Pos.Map) return false;
    return Place(Pos.Map, Pos.X + dx, Pos.Y + dy);
}

void Tarn_Object::ShowSpeech(const std::string& text, uint32_t colour) {
    SpeechBubble = std::make_unique<Tarn_SpeechBubble>(text, colour);
    SpeechBubblePass = LoopTick;
}

void Tarn_Object::Damage(int amount, int level) {
    // The amount is widened before abs so the most negative int still gives its digits; a negative
    // amount is healing.
    WaitingDamage.push_back({std::to_string(std::abs(static_cast<long long>(amount))), amount < 0});
    // When a 65th record arrives the oldest is dropped, keeping at most 64.
    if (WaitingDamage.size() > kMaxWaitingDamage) WaitingDamage.erase(WaitingDamage.begin());
    if (level == -1)
        Killed();
    else if (level >= 0 && level < 16)
        HPBar = std::make_unique<Tarn_HPBar>(level);
    if (this == MainChar) LoseHitPoints(amount);
    ReleaseDamageNumbers();
}

void Tarn_Object::ReleaseDamageNumbers() {
    while (!WaitingDamage.empty()) {
        const int newest = DamageNumbers.empty() ? -1 : DamageNumbers.back()->Age;
        // A lone waiting record waits until the newest shown number is 5 updates old; a queue
        // waits only 4.
        const int needed = WaitingDamage.size() == 1 ? 5 : 4;
        if (newest >= 0 && newest < needed) {
            // Many records waiting: the numbers on show move on together, without expiring
            // earlier, until the newest is old enough.
            if (WaitingDamage.size() < 6 || DamageNumbers.size() >= 10) return;
            // For example, with newest age 1 and 7 waiting, skip is 3: all shown numbers age and
            // live 3 more, and the next pass finds age 4 and releases a number.
            const int skip = 4 - newest;
            for (auto& number : DamageNumbers) {
                number->Age += skip;
                number->Lifetime += skip;
            }
            continue;
        }
        auto number = std::make_unique<Tarn_DamageNumber>();
        const Tarn_DamageRecord first = WaitingDamage.front();
        WaitingDamage.erase(WaitingDamage.begin());
        number->First = first.Amount;
        number->Healing = first.Healing;
        // Pairs the first record with the next waiting record of the same kind, shown as its
        // second amount.
        for (auto it = WaitingDamage.begin(); it != WaitingDamage.end(); ++it) {
            if (it->Healing != first.Healing) continue;
            number->Second = it->Amount;
            WaitingDamage.erase(it);
            break;
        }
        DamageNumbers.push_back(std::move(number));
    }
}

void Tarn_Object::StartEffect(int effect, bool reverse) {
    if (effect < 1 || effect > 58) return;
    SpellEffect = std::make_unique<Tarn_SpellAnimation>(effect, reverse);
    if (const int sound = Tarn_SpellAnimation::Sound(effect)) PlayInterfaceSound(sound);
}

void Tarn_Object::StartEmote(int emote) {
    if (emote < 0 || emote > 14) return;
    Emote = std::make_unique<Tarn_Emoticon>(emote);
}

void Tarn_Object::StartDying() {}

int Tarn_Object::EffectNumber() const { return SpellEffect ? SpellEffect->Effect : 0; }

void Tarn_Object::UpdateAttachments() {
    for (auto& number : DamageNumbers) ++number->Age;
    std::erase_if(DamageNumbers, [](const auto& number) { return number->Age >= number->Lifetime; });
    // The bar is removed on the update its age reaches 9, one past kHealthBarLife.
    if (HPBar && ++HPBar->Age > kHealthBarLife) HPBar.reset();
    ReleaseDamageNumbers();
    if (SpellEffect && ++SpellEffect->Age >= SpellEffect->Duration) SpellEffect.reset();
    // An emote lasts four of its frames.
    if (Emote && ++Emote->Age >= 4 * Emote->UpdatesPerFrame) Emote.reset();
    if (SpeechBubble && LoopTick - SpeechBubblePass >= SpeechBubble->Lifetime()) SpeechBubble.reset();
}

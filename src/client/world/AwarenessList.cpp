#include "client/world/AwarenessList.h"

#include "client/world/Tarn_Actor.h"
#include "client/world/World.h"
#include "protocol/encodings.h"

Tarn_AwarenessList AwarenessList;

namespace {
/// The spell effect that, playing when the object leaves view, makes it die instead.
constexpr int kVanishEffect = 5;
}  // namespace

int Tarn_AwarenessList::IndexBits() const { return Protocol::BitWidth(static_cast<uint32_t>(Slots.size())); }
int Tarn_AwarenessList::NumberBits() const { return Protocol::BitWidth(static_cast<uint32_t>(Slots.size()) + 1); }

Tarn_Object* Tarn_AwarenessList::At(int index) const {
    return index >= 0 && index < Count() ? Slots[static_cast<size_t>(index)] : nullptr;
}

Tarn_Object* Tarn_AwarenessList::ByNumber(int number) const { return number == 0 ? MainChar : At(number - 1); }

int Tarn_AwarenessList::IndexOf(const Tarn_Object* object) const {
    if (!object) return -1;
    for (size_t i = 0; i < Slots.size(); ++i)
        if (Slots[i] == object) return static_cast<int>(i);
    return -1;
}

bool Tarn_AwarenessList::Remove(int index) {
    if (index < 0 || index >= Count()) return false;
    Tarn_Object* object = Slots[static_cast<size_t>(index)];
    Slots.erase(Slots.begin() + index);
    if (!object) return true;
    if (object->EffectNumber() == kVanishEffect && !object->Dying) object->StartDying();
    // A player character's dying sequence is drawn only for others; MainChar is never listed.
    if (!object->Dying) delete object;
    return true;
}

void Tarn_AwarenessList::Forget(const Tarn_Object* object) {
    for (Tarn_Object*& slot : Slots)
        if (slot == object) slot = nullptr;
}

void Tarn_AwarenessList::Clear() {
    // Deleting an object empties its slot through Forget, so take the list first.
    std::vector<Tarn_Object*> objects;
    objects.swap(Slots);
    for (Tarn_Object* object : objects) delete object;
}

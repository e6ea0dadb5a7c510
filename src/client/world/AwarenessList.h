#pragma once
// The awareness list: every object the server told the client about (server message 14), in
// order of arrival; MainChar is not in it. Messages address an object by its position in the
// list (W(L) bits, L the list's length) or by a number where 0 means MainChar and k position
// k − 1 (W(L + 1) bits).
//
// An object that is deleted while still listed (a dying character ends its own sequence before
// the server's removal arrives) leaves its slot empty: the other positions do not move, the
// lookups give none for it, and the server's removal takes the slot out.

#include <cstdint>
#include <vector>

class Tarn_Object;

class Tarn_AwarenessList {
public:
    /// Slots, empty ones included: the L of the message widths.
    int Count() const { return static_cast<int>(Slots.size()); }
    /// W(L) and W(L + 1).
    int IndexBits() const;
    int NumberBits() const;

    void Append(Tarn_Object* object) { Slots.push_back(object); }
    /// The object at a list position; none past the end or at an empty slot.
    Tarn_Object* At(int index) const;
    /// The object of an object number: 0 is MainChar, k list position k − 1.
    Tarn_Object* ByNumber(int number) const;
    int IndexOf(const Tarn_Object* object) const;
    /// Server message 15: takes the position out of the list. An object whose spell effect is
    /// effect 5 starts dying; a dying object stays in the world until its sequence ends; any
    /// other object is deleted. False for a position past the end.
    bool Remove(int index);
    /// The object is being deleted: its slot becomes empty.
    void Forget(const Tarn_Object* object);
    /// Deletes every listed object and empties the list.
    void Clear();

private:
    std::vector<Tarn_Object*> Slots;
};

extern Tarn_AwarenessList AwarenessList;

#pragma once
// A busy street for measuring the game screen: the street map with about 200 objects in view
// (60 dressed player characters walking and standing, 60 NPCs, 80 items), speech bubbles on 10,
// and damage numbers, health bars, spell effects and emotes on about 20 each, with the mouse on
// a player character so its name label shows. Built with the world's own operations; the frame
// benchmark and the test that checks its replay share it.

#include <cstdint>

#include "support/WorldSceneApply.h"

namespace worldscene {

/// The tile the mouse points at: a player character standing there without a health bar.
inline constexpr int kLabelledDx = 1, kLabelledDy = 2;

inline void BuildBusyStreet() {
    EnterStreet();
    using Protocol::Worn5;
    int n = 0;
    // Positions around the player in a spiral-free sweep that keeps everyone inside the view.
    auto place = [&n](int& dx, int& dy) {
        static const int kSpots[][2] = {{-8, -1}, {-7, 2}, {-6, 5},  {-5, -3}, {-4, 0}, {-3, 3}, {-2, 6}, {-2, -5},
                                        {-1, -2}, {0, 1},  {0, 4},   {1, -7},  {1, -4}, {2, 2},  {2, 7},  {3, -1},
                                        {3, 4},   {4, -6}, {4, 1},   {5, -2},  {5, 5},  {6, 2},  {6, -5}, {7, -1},
                                        {7, 4},   {8, 1},  {-6, -4}, {-3, -6}, {-1, 7}, {6, 7}};
        const int* s = kSpots[n % 30];
        dx = s[0] + (n / 30) % 2;
        dy = s[1] - (n / 60);
        ++n;
    };
    for (int i = 0; i < 60; ++i) {
        int dx, dy;
        place(dx, dy);
        const Worn5 worn{static_cast<uint8_t>(1 + i % 50), static_cast<uint8_t>(1 + i % 40),
                         static_cast<uint8_t>(i % 45), static_cast<uint8_t>(1 + i % 70), static_cast<uint8_t>(i % 22)};
        Apply(CharacterAt(i % 2 ? "Walker" : "Stander", i % 3 ? nullptr : "ASH", i % 2 == 0, dx, dy, 1 + i % 4, worn));
    }
    for (int i = 0; i < 60; ++i) {
        int dx, dy;
        place(dx, dy);
        Apply(NPCAt(1 + (i * 7) % 200, dx, dy + 1, 1 + i % 4));
    }
    for (int i = 0; i < 80; ++i) {
        int dx, dy;
        place(dx, dy);
        Apply(ItemAt(1 + (i * 13) % 700, 1 + i % 3, dx + 1, dy));
    }
    Apply(CharacterAt("Label", "TAG", true, kLabelledDx, kLabelledDy, 3, Worn5{5, 5, 5, 5, 5}));
    // Half the characters take a step, at different points of it.
    for (int i = 1; i < 60; i += 2) {
        auto* pc = static_cast<Tarn_PC*>(AwarenessList.At(i));
        pc->Walk(pc->Facing());
        pc->Look.Frame = static_cast<uint8_t>(1 + i % 4);
        pc->StepCount = i % 3;
    }
    for (int i = 0; i < 200; i += 20) AwarenessList.At(i)->ShowSpeech("Busy day in the street, is it not?");
    for (int i = 0; i < 200; i += 10) {
        Tarn_Object* o = AwarenessList.At(i + 3);
        o->Damage(7 + i, 1 + i % 15);
        AwarenessList.At(i + 5)->StartEffect(1 + i % 58, i % 20 == 0);
        AwarenessList.At(i + 7)->StartEmote(i % 15);
    }
}

}  // namespace worldscene

// What each world update does to characters: frames, flags, sounds, step by step.

#include "platform/platform.h"
#include "support/GameWorldFixture.h"

using namespace worldtest;

namespace {

// The state expected right after one Update call, matched field by field by Expect below.
struct Step {
    int Frame;
    bool Busy;  ///< walking or attacking
    // The sounds played during that one update, compared as a whole list, so order and count
    // matter; empty means silence.
    std::vector<int> Sounds;
};

/// Runs one update per row and checks the frame, the flag and the sounds after it.
template <typename Actor, typename Flag>
void Expect(GameWorldTest& test, Actor& actor, Flag busy, const std::vector<Step>& rows) {
    // Row i is checked after the (i+1)-th Update call, so rows must be listed in update order;
    // busy is any callable taking the actor, which lets one helper check walking or attacking.
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "update " << i + 1);
        test.Update();
        EXPECT_EQ(actor.Frame(), rows[i].Frame);
        EXPECT_EQ(busy(actor), rows[i].Busy);
        // Later rows expect an empty list after a row with a sound, so each TakeSounds call yields
        // only what played since the previous one.
        EXPECT_EQ(test.TakeSounds(), rows[i].Sounds);
    }
}

// Plain functions reading one flag each, passed to Expect as its busy argument.
bool IsWalking(const Tarn_Actor& a) { return a.Walking; }
bool IsAttacking(const Tarn_Actor& a) { return a.Attacking; }

}  // namespace

TEST_F(GameWorldTest, MainCharWalksAStepInFourUpdatesOthersWaitOneFirst) {
    MakeMap(10, 10);
    Tarn_PC& me = MakeMainChar(5, 5);
    Tarn_PC& other = AddPC("Bob", 2, 2);
    int stepsEnded = 0;
    MainCharStepEnded.Subscribe([&] { ++stepsEnded; });

    // Walk moves Pos to the new tile at once and shows frame 1 immediately, while PrevPos keeps
    // the old tile until the step ends.
    ASSERT_TRUE(me.Walk(1));
    EXPECT_EQ(me.Pos, (Tarn_Position{CurrentMap, 6, 5}));
    EXPECT_EQ(me.PrevPos, (Tarn_Position{CurrentMap, 5, 5}));
    EXPECT_EQ(me.Frame(), 1);
    // A character other than MainChar starts at frame 0, so its frames run one update behind: 1,
    // 2, 3, 4, then 0 on update 5, against MainChar's 2, 3, 4, then 0 on update 4.
    ASSERT_TRUE(other.Walk(3));
    EXPECT_EQ(other.Frame(), 0);  // the first update is the wait

    // update   MainChar (frame, walking)   the other character
    const std::vector<std::pair<Step, Step>> rows = {
        {{2, true, {}}, {1, true, {}}},  {{3, true, {}}, {2, true, {}}},   {{4, true, {}}, {3, true, {}}},
        {{0, false, {}}, {4, true, {}}}, {{0, false, {}}, {0, false, {}}},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "update " << i + 1);
        Update();
        EXPECT_EQ(me.Frame(), rows[i].first.Frame);
        EXPECT_EQ(me.Walking, rows[i].first.Busy);
        EXPECT_EQ(other.Frame(), rows[i].second.Frame);
        EXPECT_EQ(other.Walking, rows[i].second.Busy);
    }
    // Both characters finished a step, but the event counts only MainChar's.
    EXPECT_EQ(stepsEnded, 1);
    EXPECT_EQ(me.PrevPos, me.Pos);
    EXPECT_EQ(other.PrevPos, other.Pos);
}

TEST_F(GameWorldTest, NpcWalksAStepInThreeUpdatesAndAStepOffTheMapOnlyTurns) {
    MakeMap(10, 10);
    Tarn_NPC& npc = AddNPC(5, 0, 4);
    // Direction 3 takes the NPC from (0, 4) to (0, 5); an NPC step starts at frame 2, so it ends
    // on the third update.
    ASSERT_TRUE(npc.Walk(3));
    EXPECT_EQ(npc.Frame(), 2);
    Expect(*this, npc, IsWalking, {{3, true, {}}, {4, true, {}}, {0, false, {}}});
    EXPECT_EQ(npc.PrevPos, npc.Pos);

    testing::internal::CaptureStderr();
    // Direction 4 from x = 0 would leave the map: Walk returns false and keeps the position, yet
    // the NPC still turns to face 4 and a warning goes to stderr.
    EXPECT_FALSE(npc.Walk(4));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(npc.Pos, (Tarn_Position{CurrentMap, 0, 5}));
    EXPECT_EQ(npc.Facing(), 4);
    EXPECT_FALSE(npc.Walking);
    EXPECT_NE(err.find("walk off the map"), std::string::npos);
}

TEST_F(GameWorldTest, MeleeAttacksShowTheWindUpThenTheStrikeWithItsSound) {
    MakeMap(10, 10);
    struct Case {
        int Weapon;  ///< item in the weapon slot
        int NPCForm;
        int Sound;
    };
    const Case cases[] = {
        {Tarn_WornSlot::kNoItem, -1, 10},  // bare hands
        {71, -1, 15},                      // a dagger
        {71, 5, 10},                       // in NPC form
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Weapon);
        Tarn_PC& pc = AddPC("Bob", 3, 3);
        pc.Look.SetWorn(Tarn_Look::kWeapon, c.Weapon);
        pc.Look.NPCForm = static_cast<int16_t>(c.NPCForm);
        pc.StartAttack();
        // Frame 6 on update 1, the strike frame 7 with its sound on update 2, held for two more
        // updates, and the attack ends on update 5.
        Expect(*this, pc, IsAttacking,
               {{6, true, {}}, {7, true, {c.Sound}}, {7, true, {}}, {7, true, {}}, {0, false, {}}});
    }
}

TEST_F(GameWorldTest, RangedAttacksShootOnTheFirstUpdate) {
    MakeMap(10, 10);
    struct Case {
        int Weapon, NPCForm, Sound;
    };
    const Case cases[] = {{393, -1, 53}, {99, -1, 38}, {393, 5, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Weapon);
        Tarn_PC& pc = AddPC("Bob", 3, 3);
        pc.Look.SetWorn(Tarn_Look::kWeapon, c.Weapon);
        // Checked before NPCForm is set, so the case is known to use a ranged weapon; in NPC form
        // the sound becomes 10, the same as bare hands.
        ASSERT_TRUE(pc.Look.RangedWeapon());
        pc.Look.NPCForm = static_cast<int16_t>(c.NPCForm);
        pc.StartAttack();
        // A ranged attack shows frame 10 and plays its sound on the first update, then holds it
        // until the fifth.
        Expect(*this, pc, IsAttacking,
               {{10, true, {c.Sound}}, {10, true, {}}, {10, true, {}}, {10, true, {}}, {0, false, {}}});
    }
}

TEST_F(GameWorldTest, MainCharsAttackEndsAfterFourUpdatesWhenTheKeyIsUp) {
    MakeMap(10, 10);
    Tarn_PC& me = MakeMainChar(4, 4);
    int ended = 0;
    MainCharAttackEnded.Subscribe([&] { ++ended; });
    me.StartAttack();
    // With the key up, MainChar's attack ends on update 4, one earlier than another character's.
    Expect(*this, me, IsAttacking, {{6, true, {}}, {7, true, {10}}, {7, true, {}}, {0, false, {}}});
    EXPECT_EQ(ended, 1);
    // Holding the key stretches the same attack by one update; the end event still fires once per
    // attack.
    Input::Key(Platform::VK_CONTROL, true);
    me.StartAttack();
    Expect(*this, me, IsAttacking, {{6, true, {}}, {7, true, {10}}, {7, true, {}}, {7, true, {}}, {0, false, {}}});
    EXPECT_EQ(ended, 2);
}

TEST_F(GameWorldTest, NpcAttackStrikesOnTheThirdUpdateAndEndsAfterTheSixth) {
    MakeMap(10, 10);
    Tarn_NPC& npc = AddNPC(5, 3, 3);
    npc.HasIdleFrame = false;
    npc.StartAttack();
    // Two updates on frame 0, the strike with sound 10 on update 3, held to update 5, ended on
    // update 6.
    Expect(*this, npc, IsAttacking,
           {{0, true, {}}, {0, true, {}}, {7, true, {10}}, {7, true, {}}, {7, true, {}}, {0, false, {}}});
}

TEST_F(GameWorldTest, IdleNpcsShowTheirSecondStandingFrameFromTheFourthToTheSeventhUpdate) {
    MakeMap(10, 10);
    Tarn_NPC& npc = AddNPC(5, 3, 3);
    npc.HasIdleFrame = true;
    std::vector<int> frames;
    for (int i = 0; i < 16; ++i) {
        Update();
        frames.push_back(npc.Frame());
    }
    // The cycle repeats every 8 updates: frame 1 on updates 4 to 7 and 12 to 15, frame 0
    // otherwise.
    EXPECT_EQ(frames, (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0}));
    npc.HasIdleFrame = false;
    // With the idle frame off and the frame reset, eight updates, one full cycle, never leave
    // frame 0.
    npc.SetFrame(0);
    Updates(8);
    EXPECT_EQ(npc.Frame(), 0);
}

TEST_F(GameWorldTest, KilledNpcFadesOutOverEightUpdatesAndIsRemoved) {
    MakeMap(10, 10);
    Tarn_NPC& npc = AddNPC(5, 3, 3);
    Tarn_NPC& ghost = AddNPC(72, 4, 4);
    // The reference is taken before the fade starts so the removal can be observed after the NPC
    // is gone; it is released once checked.
    Tarn_KillCheck* check = npc.Reference();
    npc.Damage(30, -1);
    ghost.Damage(30, -1);
    std::vector<int> fades, ghostFades;
    for (int i = 0; i < 7; ++i) {
        Update();
        fades.push_back(npc.Translucency());
        ghostFades.push_back(ghost.Translucency());
    }
    // The fade adds 32 each update and shows one less: update k gives 32k - 1, so 223 after seven.
    EXPECT_EQ(fades, (std::vector<int>{31, 63, 95, 127, 159, 191, 223}));
    // Kind 72 is already at 180, so it shows the larger of the two values: 159 at update 5 stays
    // 180, and 191 at update 6 takes over.
    EXPECT_EQ(ghostFades, (std::vector<int>{180, 180, 180, 180, 180, 191, 223}));
    EXPECT_FALSE(check->Killed);
    Update();
    // Removal comes only with the eighth update.
    EXPECT_TRUE(check->Killed);
    ReleaseKillCheck(check);
    // Its slot stays, empty, until the server's removal arrives.
    EXPECT_EQ(AwarenessList.Count(), 2);
    // The killed NPC was list entry 0.
    EXPECT_EQ(AwarenessList.At(0), nullptr);
    EXPECT_EQ(CurrentMap->Tile(3, 3)->Objects.Count(), 0);
}

TEST_F(GameWorldTest, SpecialNpcsTranslucency) {
    MakeMap(10, 10);
    // kind  attacking  translucency
    const std::tuple<int, bool, int> cases[] = {{72, false, 180}, {76, false, 180}, {191, false, 255},
                                                {191, true, 180}, {5, false, 0},    {189, false, 0}};
    // Kinds 72 and 76 show 180; kind 191 shows 255 unless it is attacking, when it shows 180;
    // kinds 5 and 189 are opaque.
    for (auto [kind, attacking, expected] : cases) {
        Tarn_NPC& npc = AddNPC(kind, 1, 1);
        npc.Attacking = attacking;
        EXPECT_EQ(npc.Translucency(), expected) << kind;
    }
}

TEST_F(GameWorldTest, DyingPlayerCharacterIsHiddenAfterFourUpdatesAndRemovedAfterEight) {
    MakeMap(10, 10);
    MakeMainChar(5, 5);
    Tarn_PC& pc = AddPC("Bob", 2, 2);
    pc.StartEffect(5, false);
    EXPECT_EQ(TakeSounds(), std::vector<int>{32});
    // Remove returns true and, because effect 5 is playing, marks the character Dying instead of
    // dropping it at once.
    ASSERT_TRUE(AwarenessList.Remove(0));  // leaving view while effect 5 plays: it dies
    EXPECT_TRUE(pc.Dying);
    Tarn_KillCheck* check = pc.Reference();
    for (int i = 1; i <= 7; ++i) {
        Update();
        // Hidden from the fourth update on; the kill check is set only after the eighth.
        EXPECT_EQ(pc.Hidden(), i >= 4) << i;
    }
    Update();
    EXPECT_TRUE(check->Killed);
    ReleaseKillCheck(check);
    // MainChar never dies away.
    MainChar->StartDying();
    EXPECT_FALSE(MainChar->Dying);
}

TEST_F(GameWorldTest, EmoteFaceFollowsForEightUpdatesAndLevelUpRaisesMainChar) {
    MakeMap(10, 10);
    Tarn_PC& me = MakeMainChar(5, 5);
    CharacterState.Level = 9;
    CharacterState.StatPoints = 1;
    int refreshed = 0;
    PointsChanged.Subscribe([&] { ++refreshed; });
    me.StartEmote(12);
    EXPECT_EQ(TakeSounds(), std::vector<int>{39});
    // Emote 12 by MainChar raises the level from 9 to 10, adds 3 stat points (1 to 4) and fires
    // PointsChanged once.
    EXPECT_EQ(CharacterState.Level, 10);
    EXPECT_EQ(CharacterState.StatPoints, 4);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(me.Look.EmoteFace, 1);  // 12 mod 11
    Updates(7);
    EXPECT_EQ(me.Look.EmoteFace, 1);
    // The face lasts exactly eight updates, then goes back to -1.
    Update();
    EXPECT_EQ(me.Look.EmoteFace, -1);

    Tarn_PC& other = AddPC("Bob", 2, 2);
    // The same emote by another character plays the sound but leaves MainChar's level alone.
    other.StartEmote(12);
    EXPECT_EQ(TakeSounds(), std::vector<int>{39});
    EXPECT_EQ(CharacterState.Level, 10);
    // Outside the table: nothing, no sound.
    for (int bad : {-1, 15}) {
        // Emotes -1 and 15 and effects 0 and 59 each start nothing and play no sound.
        other.StartEmote(bad);
        other.StartEffect(bad == -1 ? 0 : 59, false);
    }
    EXPECT_TRUE(TakeSounds().empty());
}

TEST_F(GameWorldTest, EffectsAndEmotesRunTheirFramesAndEnd) {
    MakeMap(10, 10);
    Tarn_PC& pc = AddPC("Bob", 2, 2);
    pc.StartEffect(7, true);
    const assets::SpellEffectInfo info = assets::SpellEffect(7);
    const int duration = info.Frames * info.UpdatesPerFrame;
    EXPECT_EQ(pc.SpellEffect->Duration, duration);
    // A reversed effect counts down one frame every UpdatesPerFrame updates; with, say, 5 frames
    // of 2 updates, it lasts 10 updates and is at frame 5 - 1 - 3/2 = 3 at age 3.
    EXPECT_EQ(pc.SpellEffect->CurrentFrame(), info.Frames - 1);  // reversed
    pc.StartEmote(3);
    const int emoteUpdates = 4 * assets::EmoteUpdatesPerFrame(3);
    // Emote 3 runs four cells from 12, moving on every EmoteUpdatesPerFrame(3) updates.
    EXPECT_EQ(pc.Emote->Cell(), 12);
    // The loop runs to the longer of the two so that each one's end is checked.
    for (int age = 1; age <= std::max(duration, emoteUpdates); ++age) {
        Update();
        if (age < duration) {
            ASSERT_TRUE(pc.SpellEffect);
            EXPECT_EQ(pc.SpellEffect->CurrentFrame(), info.Frames - 1 - age / info.UpdatesPerFrame);
        } else {
            EXPECT_FALSE(pc.SpellEffect);
        }
        EXPECT_EQ(pc.Emote != nullptr, age < emoteUpdates) << age;
        if (pc.Emote) {
            EXPECT_EQ(pc.Emote->Cell(), 12 + age / assets::EmoteUpdatesPerFrame(3));
        }
    }
}

TEST_F(GameWorldTest, SteppingOnARuneStartsEffectTwelve) {
    Tarn_Map& map = MakeMap(10, 10);
    map.Tile(4, 3)->Ground = 104;
    Tarn_PC& me = MakeMainChar(3, 3);
    // Direction 1 moves from (3, 3) onto the rune at (4, 3): effect 12 and sound 42 start on the
    // step itself.
    me.Walk(1);
    EXPECT_EQ(me.EffectNumber(), 12);
    EXPECT_EQ(TakeSounds(), std::vector<int>{42});
    Updates(4);
    Tarn_PC& other = AddPC("Bob", 5, 3);
    // Direction 4 moves from (5, 3) onto the same rune, so any character's step triggers it.
    other.Walk(4);
    EXPECT_EQ(other.EffectNumber(), 12);
    me.Walk(3);
    EXPECT_EQ(me.EffectNumber(), 12);  // still the old one, nothing new
}

TEST_F(GameWorldTest, SittingAndStandingStopWalkingAndAttacking) {
    MakeMap(10, 10);
    Tarn_PC& pc = AddPC("Bob", 2, 2);
    pc.Walk(3);
    pc.StartAttack();
    // Sitting cancels both the walk and the attack and sets PrevPos back to Pos; posture 1 shows
    // frame 9 and posture 2 frame 8.
    pc.Sit(1);
    EXPECT_EQ(pc.Frame(), 9);
    EXPECT_TRUE(pc.Sitting);
    EXPECT_FALSE(pc.Walking);
    EXPECT_FALSE(pc.Attacking);
    EXPECT_EQ(pc.PrevPos, pc.Pos);
    pc.Sit(2);
    EXPECT_EQ(pc.Frame(), 8);
    pc.Stand();
    EXPECT_EQ(pc.Frame(), 0);
    EXPECT_FALSE(pc.Sitting);
}

// Damage numbers, speech bubbles and health bars: pacing, lines, sizes and lifetimes.

#include "support/GameWorldFixture.h"

using namespace worldtest;

namespace {

/// The numbers on show: their text (a pair as "a+b"), healing flag, age and lifetime.
std::string Numbers(const Tarn_Object& o) {
    std::string out;
    for (const auto& n : o.DamageNumbers) {
        if (!out.empty()) out += " ";
        out += (n->Healing ? "h" : "d") + n->First + (n->Second.empty() ? "" : "+" + n->Second) + "@" +
               std::to_string(n->Age) + "/" + std::to_string(n->Lifetime);
    }
    return out;
}

}  // namespace

TEST_F(GameWorldTest, DamageNumbersArriveInTheirPacing) {
    MakeMap(10, 10);
    struct Case {
        const char* Name;
        std::vector<int> Amounts;         // arrive together, negative = healing
        std::vector<std::string> States;  // after arrival, then after each update
    };
    const Case cases[] = {
        {"one", {12}, {"d12@0/7", "d12@1/7", "d12@2/7", "d12@3/7", "d12@4/7", "d12@5/7", "d12@6/7", ""}},
        // Every arrival is offered at once, so the first of several shows alone; two of the same
        // kind waiting behind it pair up.
        {"two alike pair up behind a number on show",
         {5, 12, 30},
         {"d5@0/7", "d5@1/7", "d5@2/7", "d5@3/7", "d5@4/7 d12+30@0/7"}},
        // A damage and a heal never pair: the heal waits until the damage is 5 updates old (one
        // record left).
        {"damage and heal in turn",
         {12, -8},
         {"d12@0/7", "d12@1/7", "d12@2/7", "d12@3/7", "d12@4/7", "d12@5/7 h8@0/7", "d12@6/7 h8@1/7", "h8@2/7"}},
        // Seven at once: with six waiting, the number on show moves on to 4 updates old (its
        // lifetime with it, so it does not die early) and the first pair starts.
        {"seven at once",
         {1, 2, 3, -4, 5, 6, 7},
         {"d1@4/11 d2+3@0/7", "d1@5/11 d2+3@1/7", "d1@6/11 d2+3@2/7", "d1@7/11 d2+3@3/7", "d1@8/11 d2+3@4/7 h4@0/7",
          "d1@9/11 d2+3@5/7 h4@1/7", "d1@10/11 d2+3@6/7 h4@2/7", "h4@3/7", "h4@4/7 d5+6@0/7", "h4@5/7 d5+6@1/7",
          "h4@6/7 d5+6@2/7", "d5+6@3/7", "d5+6@4/7", "d5+6@5/7 d7@0/7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Tarn_NPC& npc = AddNPC(5, 2, 2);
        for (int amount : c.Amounts) npc.Damage(amount, 10);
        for (size_t i = 0; i < c.States.size(); ++i) {
            if (i > 0) Update();
            EXPECT_EQ(Numbers(npc), c.States[i]) << "after " << i << " updates";
        }
    }
}

TEST_F(GameWorldTest, ManyWaitingRecordsSpeedTheNumbersOnShowUp) {
    MakeMap(10, 10);
    Tarn_NPC& npc = AddNPC(5, 2, 2);
    npc.Damage(1, 10);
    Update();
    // Six more arrive while the first is one update old: it moves on to 4 updates old (its
    // lifetime moves with it) and the next pair starts.
    for (int amount : {2, 3, 4, 5, 6, 7}) npc.Damage(amount, 10);
    EXPECT_EQ(Numbers(npc), "d1@4/10 d2+3@0/7");
    EXPECT_EQ(npc.WaitingDamage.size(), 4u);
}

TEST_F(GameWorldTest, WaitingDamageIsCappedOldestFirst) {
    MakeMap(10, 10);
    Tarn_NPC& npc = AddNPC(5, 2, 2);
    npc.Damage(1, 10);  // shows at once
    for (int i = 0; i < 100; ++i) npc.Damage(i, 10);
    EXPECT_EQ(npc.WaitingDamage.size(), Tarn_Object::kMaxWaitingDamage);
    EXPECT_EQ(npc.WaitingDamage.back().Amount, "99");
}

TEST_F(GameWorldTest, DamageSetsTheBarAndMainCharsHitPoints) {
    MakeMap(10, 10);
    Tarn_PC& me = MakeMainChar(5, 5);
    CharacterState.HitPoints = 50;
    CharacterState.MaxHitPoints = 60;
    int refreshed = 0;
    PointsChanged.Subscribe([&] { ++refreshed; });
    // amount  level  hit points  text
    const std::tuple<int, int, int, const char*> cases[] = {
        {20, 7, 30, "30 / 60"}, {-100, 15, 60, "60 / 60"}, {70, 0, 0, "0 / 60"}, {-5, -1, 5, "5 / 60"}};
    for (auto [amount, level, points, text] : cases) {
        me.Damage(amount, level);
        EXPECT_EQ(CharacterState.HitPoints, points);
        EXPECT_EQ(CharacterState.HitPointText, text);
        if (level >= 0) {
            ASSERT_TRUE(me.HPBar);
            EXPECT_EQ(me.HPBar->Level, level);
        }
    }
    EXPECT_EQ(refreshed, 4);
    EXPECT_EQ(TakeSounds(), std::vector<int>{40});  // the kill of a player character
    Updates(8);
    EXPECT_TRUE(me.HPBar);
    Update();
    EXPECT_FALSE(me.HPBar);
}

// The toolkit's synthetic glyphs are 5 pixels wide: 29 characters make exactly 145 pixels.
class BubbleTest : public GameWorldTest {
protected:
    uitest::TPictureSet Pictures() const override { return uitest::TPictureSet::Synthetic; }
};

TEST_F(BubbleTest, LinesBreakAtTheLastSpaceOr145Pixels) {
    const std::string word29(29, 'a'), word30(30, 'b');
    struct Case {
        std::string Text;
        std::vector<std::string> Lines;
    };
    const Case cases[] = {
        {"hello", {"hello"}},
        {word29, {word29}},                     // exactly 145 pixels fit
        {word30, {std::string(29, 'b'), "b"}},  // no space: cut before the 30th
        {"aaaa " + word29, {"aaaa", word29}},   // a word that would overflow moves down
        {word29 + " next", {word29, "next"}},   // the overflowing character is the space
        {std::string(10, 'c') + " " + std::string(10, 'd') + " " + std::string(10, 'e') + " x",
         {std::string(10, 'c') + " " + std::string(10, 'd'), std::string(10, 'e') + " x"}},
        {std::string(3, '\x01') + std::string(29, 'f'),
         {std::string(3, '\x01') + std::string(29, 'f')}},  // codes 0-31 are 0 wide
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(Tarn_SpeechBubble::BreakLines(c.Text), c.Lines);
    }
}

TEST_F(BubbleTest, SizeAndLifetimeFollowTheLines) {
    // lines  width             height                  lifetime
    const Tarn_SpeechBubble one("hi");
    EXPECT_EQ(one.Width, 10 + 13);
    EXPECT_EQ(one.Height, 10 + 8);
    EXPECT_EQ(one.Lifetime(), 150);
    const Tarn_SpeechBubble three(std::string(29, 'a') + " " + std::string(29, 'b') + " ccc");
    ASSERT_EQ(three.Lines.size(), 3u);
    EXPECT_EQ(three.Width, 145 + 13 + 2);
    EXPECT_EQ(three.Height, 30 + 8 + 2);
    EXPECT_EQ(three.Lifetime(), 150 + 60);
    std::string many;
    for (int i = 0; i < 12; ++i) many += std::string(29, 'x') + " ";
    EXPECT_EQ(Tarn_SpeechBubble(many).Lifetime(), 150 + 160);
}

TEST_F(BubbleTest, ABubbleIsDroppedAtTheFirstUpdateAfterItsLifetime) {
    MakeMap(10, 10);
    Tarn_PC& pc = AddPC("Bob", 2, 2);
    LoopTick = 1000;
    pc.ShowSpeech("hello");
    LoopTick = 1145;
    UpdateWorldObjects();
    EXPECT_TRUE(pc.SpeechBubble);
    LoopTick = 1150;
    UpdateWorldObjects();
    EXPECT_FALSE(pc.SpeechBubble);
}

TEST_F(GameWorldTest, TintsChangeRowsTenTo309ByTheRuleAndClampEveryChannel) {
    // Random pixels, tinted, against the rule applied pixel by pixel.
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) StoreColour(Screen->PixelAt(x, y), next() >> 8);
    const std::vector<uint8_t> before(Screen->Pixels, Screen->Pixels + 640 * 480 * 3);
    const TScreenTints cases[] = {{true, false, 0, 0, 0}, {false, true, -255, 256, 17}, {true, true, 200, -90, 5}};
    for (const TScreenTints& t : cases) {
        std::copy(before.begin(), before.end(), Screen->Pixels);
        ScreenTints = t;
        ApplyScreenTints();
        for (int y = 0; y < 480; y += 3)
            for (int x = 0; x < 640; x += 1) {
                const uint8_t* old = &before[static_cast<size_t>(Screen->PixelAt(x, y) - Screen->Pixels)];
                int b = old[0], g = old[1], r = old[2];
                if (y >= 10 && y <= 309) {
                    if (t.Blue) r = 0, b = std::min(b + 70, 255);
                    if (t.Offset) {
                        r = std::clamp(r + t.Red, 0, 255);
                        g = std::clamp(g + t.Green, 0, 255);
                        b = std::clamp(b + t.BlueOffset, 0, 255);
                    }
                }
                ASSERT_EQ(ScreenPixel(x, y), static_cast<uint32_t>(b << 16 | g << 8 | r)) << x << "," << y;
            }
    }
}

TEST_F(BubbleTest, AMissingPictureLeavesItsObjectOutWithOneLine) {
    // The toolkit's picture set has none of the world's pictures.
    MakeMap(10, 10);
    MakeMainChar(5, 5);
    testing::internal::CaptureStderr();
    Tarn_NPC& npc = AddNPC(5, 4, 5);
    DrawFrame();
    DrawFrame();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(npc.SpriteRect.Empty());
    EXPECT_TRUE(MainChar->SpriteRect.Empty());
    const std::string npcLine = "picture (21, 11) is missing";  // set 5, view 0
    ASSERT_NE(err.find(npcLine), std::string::npos) << err;
    EXPECT_EQ(err.find(npcLine, err.find(npcLine) + 1), std::string::npos) << "reported twice:\n" << err;
}

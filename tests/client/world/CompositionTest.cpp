// Composed characters: the one picture the figure cache keeps holds every layer the layered
// composition draws, at the same place, for every frame, facing and gender.

#include <map>
#include <vector>

#include "support/GameWorldFixture.h"

using namespace worldtest;

namespace {

TCharacterAppearance Dressed(int gender, int shield) {
    TCharacterAppearance a;
    a.Gender = gender;
    a.Skin = 2;
    a.HairColour = 4;
    a.HairStyle = 7;
    a.Armour = 12;
    a.Boots = 9;
    a.Hat = 14;  // a band: the hair is drawn again over it
    a.Weapon = 20;
    a.Shield = shield;
    a.Face = 3;
    return a;
}

}  // namespace

TEST_F(GameWorldTest, EveryLayerLiesInsideTheComposedFigure) {
    for (int gender = 0; gender <= 1; ++gender)
        for (int shield : {5, 18})  // a shield, wings
            for (int frame = 0; frame <= 10; ++frame)
                for (int direction = 1; direction <= 4; ++direction) {
                    SCOPED_TRACE(testing::Message() << "gender " << gender << " shield " << shield << " frame " << frame
                                                    << " direction " << direction);
                    const TCharacterAppearance look = Dressed(gender, shield);
                    std::map<std::pair<int, int>, uint32_t> drawn;
                    const TFigureRect body = ComposeCharacter(
                        [&](int x, int y, uint32_t c) {
                            drawn[{x, y}] = c;
                        },
                        look, frame, direction, 0, 0);
                    const TComposedFigure figure = ComposeFigure(look, frame, direction);
                    ASSERT_FALSE(body.Empty());
                    EXPECT_EQ(figure.Body, body);
                    int outside = 0, wrong = 0;
                    for (const auto& [at, colour] : drawn) {
                        const int x = at.first - figure.Left, y = at.second - figure.Top;
                        if (x < 0 || y < 0 || x >= figure.Width || y >= figure.Height) {
                            ++outside;
                            continue;
                        }
                        const uint8_t* p =
                            &figure.Pixels[(static_cast<size_t>(figure.Height - 1 - y) * figure.Width + x) * 3];
                        wrong += LoadColour(p) != colour;
                    }
                    EXPECT_EQ(outside, 0);
                    EXPECT_EQ(wrong, 0);
                    EXPECT_GT(drawn.size(), static_cast<size_t>(body.Width * body.Height / 3));
                }
}

TEST_F(GameWorldTest, ASteadyFrameComposesNothing) {
    MakeMap(12, 12);
    MakeMainChar(6, 6);
    Tarn_PC& other = AddPC("Bob", 5, 6);
    other.Look.SetWorn(Tarn_Look::kHat, 28);
    DrawFrame();
    const uint64_t composed = Figures.Composed;
    DrawFrame();
    DrawFrame();
    EXPECT_EQ(Figures.Composed, composed);
    other.StartEmote(4);  // a new face is a new figure
    DrawFrame();
    EXPECT_EQ(Figures.Composed, composed + 1);
}

TEST_F(GameWorldTest, AFullFigureCacheDropsTheLeastRecentlyUsedFigure) {
    Figures.Clear();
    const TCharacterAppearance look = Dressed(0, 5);
    // Figures (frame, facing) by their place in the cache's key space: fill it to capacity.
    std::vector<std::pair<int, int>> kept;
    for (int shield = 1; kept.size() < FigureCache::kCapacity; ++shield)
        for (int frame = 0; frame <= 10 && kept.size() < FigureCache::kCapacity; ++frame)
            for (int facing = 1; facing <= 4 && kept.size() < FigureCache::kCapacity; ++facing) {
                TCharacterAppearance a = look;
                a.Shield = shield % 256;
                Figures.Get(a, frame, facing);
                kept.emplace_back(shield, frame * 4 + facing);
            }
    ASSERT_EQ(Figures.Size(), FigureCache::kCapacity);
    auto get = [&](size_t i) {
        TCharacterAppearance a = look;
        a.Shield = kept[i].first % 256;
        return &Figures.Get(a, (kept[i].second - 1) / 4, (kept[i].second - 1) % 4 + 1);
    };
    // The oldest entry is used again, so the second oldest is the one to go.
    const TFigure* first = get(0);
    const uint64_t composed = Figures.Composed;
    TCharacterAppearance fresh = look;
    fresh.Face = 9;
    const TFigure& added = Figures.Get(fresh, 0, 1);
    EXPECT_EQ(Figures.Composed, composed + 1);
    EXPECT_EQ(Figures.Size(), FigureCache::kCapacity);
    // The figure used again is still the same picture; the second oldest is composed anew.
    EXPECT_EQ(get(0), first);
    EXPECT_EQ(Figures.Composed, composed + 1);
    ASSERT_TRUE(added.Picture);
    get(1);
    EXPECT_EQ(Figures.Composed, composed + 2);
}

TEST_F(GameWorldTest, BadLooksAndIdsDrawNothingForThatPart) {
    MakeMap(12, 12);
    MakeMainChar(6, 6);
    // An NPC kind and an item outside the tables are listed but draw nothing and have no label.
    Tarn_NPC& npc = AddNPC(250, 5, 6);
    Tarn_Item& item = AddItem(800, 1, 6, 5);
    Tarn_Item& none = AddItem(52, 1, 6, 5);
    Tarn_PC& pc = AddPC("Bob", 7, 6);
    pc.Look.NPCForm = 300;
    pc.Look.Normalise();
    EXPECT_EQ(pc.Look.NPCForm, -1);
    pc.Look.Skin = 6;
    pc.Look.Normalise();
    EXPECT_EQ(pc.Look.Skin, 5);
    DrawFrame();
    EXPECT_TRUE(npc.SpriteRect.Empty());
    EXPECT_TRUE(item.SpriteRect.Empty());
    EXPECT_TRUE(none.SpriteRect.Empty());
    EXPECT_FALSE(pc.SpriteRect.Empty());
    EXPECT_EQ(LabelOf(*CurrentMap->Tile(5, 6)).Object, nullptr);
    EXPECT_EQ(LabelOf(*CurrentMap->Tile(6, 5)).Object, nullptr);
    // A position outside the map is refused: the object waits off the map, still listed.
    Tarn_Item& away = AddItem(1, 1, 40, 40);
    EXPECT_EQ(away.Pos.Map, nullptr);
    EXPECT_EQ(AwarenessList.At(AwarenessList.Count() - 1), &away);
}

TEST_F(GameWorldTest, NothingToShowGivesABlackGameAreaAndNoSelection) {
    Input::MouseX = 320;
    Input::MouseY = 200;
    auto blackAndUnselected = [&] {
        Screen->Clear();
        UpdateMouseTile();
        DrawGameWorld();
        EXPECT_EQ(MapSelX, -1);
        for (int y = 0; y < 480; y += 7)
            for (int x = 0; x < 640; x += 7) ASSERT_EQ(ScreenPixel(x, y), 0u) << x << "," << y;
    };
    blackAndUnselected();  // no MainChar, no map
    MakeMap(0, 0);
    MakeMainChar(0, 0);
    blackAndUnselected();  // a 0 x 0 map: MainChar stays off it
    MakeMap(10, 10);
    blackAndUnselected();  // MainChar not on this map
}

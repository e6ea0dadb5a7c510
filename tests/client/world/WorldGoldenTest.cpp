// Golden frames of the game screen drawn from the generated pictures: the street in both water
// phases, the view while walking, name labels, attachments, the mini-map and the screen tints.
// Frames (or the part of a frame that matters) are compared byte for byte with
// tests/fixtures/world; run with --update-golden after a change someone has looked at.

#include "support/GameWorldFixture.h"
#include "support/GoldenImage.h"
#include "support/WorldSceneApply.h"

using namespace worldtest;
namespace ws = worldscene;

namespace {

constexpr const char* kFolder = "world";

class WorldGoldenTest : public GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        ws::EnterStreet();
        ws::Apply(ws::StreetScene());
        TakeSounds();
    }

    /// The object entered as list index i.
    template <typename T>
    T& Listed(int i) {
        return *static_cast<T*>(AwarenessList.At(i));
    }

    /// Puts the mouse on the middle of tile (kCentre + dx, kCentre + dy) as the frame projects it.
    void PointAt(int dx, int dy) {
        TWorldProjection view;
        ASSERT_TRUE(CurrentProjection(view));
        const int x = ws::kCentre + dx, y = ws::kCentre + dy;
        Input::MouseX = view.ScreenX(x, y) + 32;
        Input::MouseY = view.ScreenY(x, y) + 16;
    }

    ::testing::AssertionResult Region(const std::string& name, int x, int y, int w, int h) {
        return golden::MatchesGolden(golden::Crop(golden::ScreenImage(), x, y, w, h), name, kFolder);
    }
};

}  // namespace

TEST_F(WorldGoldenTest, StreetInBothWaterPhases) {
    DrawFrame();
    EXPECT_TRUE(golden::MatchesGolden("street-phase0", kFolder));
    AnimationPhase = 2;
    DrawFrame();
    EXPECT_TRUE(golden::MatchesGolden("street-phase2", kFolder));
}

TEST_F(WorldGoldenTest, ObjectsNotReadyShowTheGroundOnly) {
    ObjectsReady = false;
    DrawFrame();
    EXPECT_TRUE(golden::MatchesGolden("objects-not-ready", kFolder));
}

TEST_F(WorldGoldenTest, MainCharMidStepInEachDirectionBesideAnotherWalker) {
    for (int d = 1; d <= 4; ++d) {
        SCOPED_TRACE(d);
        ws::EnterStreet(d);
        // A companion beside the player walks the same way, one update ahead, since other
        // characters wait one update before their first step frame.
        const Rules::TStep side = Rules::StepOf(d == 1 || d == 4 ? 3 : 1);
        Tarn_PC& other = AddPC("Ro", ws::kCentre + side.Dx, ws::kCentre + side.Dy, d);
        other.Walk(d);
        Update();
        MainChar->Walk(d);
        Update();
        ASSERT_EQ(MainChar->Frame(), 2);
        ASSERT_EQ(other.Frame(), 2);
        DrawFrame();
        EXPECT_TRUE(Region("mainchar-step-" + std::to_string(d), 160, 40, 320, 240));
    }
}

TEST_F(WorldGoldenTest, NameLabels) {
    Listed<Tarn_NPC>(5).Damage(0, 9);  // the fading NPC shows a bar: no label for it
    struct Case {
        const char* Name;
        int Dx, Dy;
        const char* Text;  // nullptr: no label
    };
    const Case cases[] = {
        {"label-item", 2, 1, "Wooden Sword"},  // under the barricade, which has no label
        {"label-gold", 3, 0, "Gold x 5"},     {"label-pc-tag", -2, 3, "Olaf ASH"},
        {"label-npc", -1, 3, "Ghost"},        {"label-bar", 4, -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        PointAt(c.Dx, c.Dy);
        DrawFrame();
        ASSERT_EQ(MapSelX, ws::kCentre + c.Dx);
        ASSERT_EQ(MapSelY, ws::kCentre + c.Dy);
        const TWorldLabel label = LabelOf(*CurrentMap->Tile(MapSelX, MapSelY));
        EXPECT_EQ(label.Text, c.Text ? c.Text : "");
        EXPECT_TRUE(Region(c.Name, Input::MouseX - 120, Input::MouseY - 110, 240, 140));
    }
}

TEST_F(WorldGoldenTest, BubblesNumbersAndBars) {
    MainChar->ShowSpeech("Hello there!");
    ws::Apply(ws::TalkAndFightScene());
    DrawFrame();
    EXPECT_TRUE(golden::MatchesGolden("bubbles-numbers-bars", kFolder));
}

TEST_F(WorldGoldenTest, EffectsAndAnEmote) {
    ws::Apply(ws::MagicScene());
    DrawFrame();
    EXPECT_TRUE(golden::MatchesGolden("effects-emote", kFolder));
}

TEST_F(WorldGoldenTest, MiniMap) {
    MiniMapAllowed = true;
    DrawFrame();
    EXPECT_TRUE(Region("minimap", 440, 0, 200, 200));
    MiniMapX = -10;  // dragged half off the screen: clipped, no crash
    MiniMapY = 470;
    DrawFrame();
}

TEST_F(WorldGoldenTest, ScreenTints) {
    struct Case {
        const char* Name;
        TScreenTints Tints;
    };
    const Case cases[] = {
        {"tint-night", {true, false, 0, 0, 0}},
        {"tint-minus-255", {false, true, -255, -255, -255}},
        {"tint-plus-256", {false, true, 256, 256, 256}},
        {"tint-both", {true, true, 40, -20, -60}},
    };
    for (const Case& c : cases) {
        ScreenTints = c.Tints;
        DrawFrame();
        EXPECT_TRUE(Region(c.Name, 160, 0, 320, 320)) << c.Name;
    }
}

TEST_F(WorldGoldenTest, TheHouseDoorOpenAfterItsMessageAndClosedFourSecondsLater) {
    // The street scene opened the house's door (message 88) at (kCentre - 5, kCentre + 1).
    const Tarn_Map_Tile& door = *CurrentMap->Tile(ws::kCentre - 5, ws::kCentre + 1);
    ASSERT_TRUE(door.Walkable);
    DrawFrame();
    EXPECT_TRUE(Region("door-open", 400, 20, 240, 200));
    Host.AdvanceClock(Tarn_WallPart::kDoorOpenMs + 1);
    Update();
    ASSERT_FALSE(door.Walkable);
    DrawFrame();
    EXPECT_TRUE(Region("door-closed", 400, 20, 240, 200));
}

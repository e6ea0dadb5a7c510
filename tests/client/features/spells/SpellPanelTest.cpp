// The spell panel in the game: icons from the enter-game message at their slots, highlighted under
// the pointer, following the player's model, gone on leaving; dragging an icon to another slot.

#include "support/GameScreenFixture.h"

#include "client/features/spells/SpellPanel.h"
#include "client/hud/GameScreen.h"
#include "client/hud/GameScreenParts.h"
#include "client/player/CharacterState.h"
#include "protocol/skill_messages.h"
#include "support/GoldenImage.h"

using namespace spells;
using namespace screenstest;
using golden::MatchesGolden;

namespace {

// Spell ids that Caster places; slots holding 0 count as empty, so these only need to be distinct
// and nonzero.
constexpr int kSmallThunder = 1, kSelfHeal = 3, kFireBolt = 2;

class SpellPanelTest : public GameScreenTest {
protected:
    std::vector<const TClientModule*> Features() const override { return {&spells::SpellsFeature}; }

    /// Small Thunder on F1, Self Heal on F2, Fire Bolt in the second row's first slot.
    static Server::EnterGame Caster() {
        Server::EnterGame m = Entering();
        // Clears whatever Entering() put in the spell slots, so exactly slots 0, 1 and 8 are
        // filled and FilledSlots() starts as {0, 1, 8}.
        m.Spells = {};
        m.Spells[0] = kSmallThunder;
        m.Spells[1] = kSelfHeal;
        // Rows hold eight slots, so index 8 is the second row's first cell, as DropSlot's cases
        // show (row 1 column 0 gives 8).
        m.Spells[8] = kFireBolt;
        return m;
    }

    void SetUp() override {
        GameScreenTest::SetUp();
        // The game is entered before the panel is shown, and Settle() lets pending updates run
        // before any test reads the icons.
        EnterTheGame(Caster());
        ShowPanel(GameScreen.SpellPanel);
        Settle();
    }

    /// A left press on slot from's icon, dragged to (x, y) and released there.
    void Drag(int from, int x, int y) {
        auto [fx, fy] = SlotPosition(from);
        // The pointer moves onto the icon, 10 pixels inside its corner, before the press, so the
        // press lands on that icon.
        Mouse(Input::kMouseMove, fx + 10, fy + 10);
        Mouse(Input::kMouseDown, fx + 10, fy + 10);
        Mouse(Input::kMouseMove, x, y);
        Mouse(Input::kMouseUp, x, y);
        FlushMouse();
        Settle();
    }
    // Decodes every MoveSpell the fake server received by copying its body into a bit stream and
    // rewinding to 0 before Read; a failed read fails the test, but the move is still collected.
    std::vector<Client::MoveSpell> MovesSent() const {
        std::vector<Client::MoveSpell> moves;
        for (const auto& m : Server.Received) {
            if (m.Type != TypeByte(ClientType::MoveSpell)) continue;
            TBitStream body;
            body.WriteBytes(m.Body.data(), static_cast<int64_t>(m.Body.size()));
            body.Seek(0);
            Client::MoveSpell move;
            EXPECT_TRUE(move.Read(body));
            moves.push_back(move);
        }
        return moves;
    }
    // Lists the indices that currently have an icon in ascending order, so results compare
    // directly with sorted vectors.
    std::vector<int> FilledSlots() const {
        std::vector<int> filled;
        for (int i = 0; i < kSlotCount; ++i)
            if (SpellIcons[static_cast<size_t>(i)]) filled.push_back(i);
        return filled;
    }
};

// Where a release lands: the grid's cells only, with F8's slot and the strips just left of and
// above the grid taking nothing (division would round their negative offsets to the first column
// or row).
TEST(SpellDropSlotTest, OnlyCellsOfTheGridTakeADrop) {
    // Cells are 45 pixels wide and rows 52 apart: top + 51 is still row 0, top + 52 starts row 1,
    // top + 104 is past row 1, and left + 8 * 45 is past column 7.
    const int left = kPanelX + kSlotLeft, top = kPanelY + kSlotTop;
    const struct {
        const char* Name;
        int X, Y, Slot;
    } cases[] = {
        {"first cell's corner", left, top, 0},
        {"row 0 column 6", left + 6 * 45 + 44, top + 51, 6},
        {"row 0 column 7 (F8)", left + 7 * 45 + 5, top + 5, -1},
        {"row 1 column 0", left, top + 52, 8},
        {"row 1 column 7", left + 7 * 45 + 5, top + 52 + 5, 15},
        {"just left of the grid", left - 1, top + 5, -1},
        {"44 left of the grid", left - 44, top + 60, -1},
        {"just above the grid", left + 5, top - 1, -1},
        {"below the second row", left + 5, top + 104, -1},
        {"right of the grid", left + 8 * 45, top + 60, -1},
    };
    // DropSlot gives -1 wherever no slot takes the drop.
    for (const auto& c : cases) EXPECT_EQ(DropSlot(c.X, c.Y), c.Slot) << c.Name;
}

TEST_F(SpellPanelTest, IconsStandAtTheirSlotsAndFollowTheModelUntilTheGameIsLeft) {
    EXPECT_EQ(FilledSlots(), (std::vector<int>{0, 1, 8}));
    for (int slot : {0, 1, 8}) {
        const Tarn_SpellIcon& icon = *SpellIcons[static_cast<size_t>(slot)];
        EXPECT_EQ(std::make_pair(static_cast<int>(icon.X()), static_cast<int>(icon.Y())), SlotPosition(slot));
        EXPECT_EQ(icon.Spell, CharacterState.Spells[static_cast<size_t>(slot)]);
    }
    // A slot set to 0 loses its icon, and a slot set to a spell gains one, here at 12, outside the
    // starting layout.
    SetSpellSlot(1, 0);
    SetSpellSlot(12, kSelfHeal);
    EXPECT_EQ(FilledSlots(), (std::vector<int>{0, 8, 12}));
    EXPECT_EQ(SpellIcons[12]->Spell, kSelfHeal);
    // Leaving the game removes every icon.
    LeaveGame();
    EXPECT_EQ(FilledSlots(), std::vector<int>{});
}

TEST_F(SpellPanelTest, TheIconUnderThePointerIsHighlighted) {
    auto [x, y] = SlotPosition(1);
    // 18 pixels into slot 1's icon; the later move to x - 20 puts the pointer left of it, off the
    // icon.
    Mouse(Input::kMouseMove, x + 18, y + 18);
    FlushMouse();
    EXPECT_TRUE(SpellIcons[1]->Highlighted);
    EXPECT_FALSE(SpellIcons[0]->Highlighted);
    DrawFrame();
    // Compares a 460 by 120 crop at the panel's corner with the stored image.
    EXPECT_TRUE(MatchesGolden(golden::Crop(golden::ScreenImage(), kPanelX, kPanelY, 460, 120), "spell-panel-hovered",
                              "screens"));
    Mouse(Input::kMouseMove, x - 20, y + 18);
    FlushMouse();
    EXPECT_FALSE(SpellIcons[1]->Highlighted);
}

TEST_F(SpellPanelTest, ADragMovesTheSpellOnlyToAnEmptyCellOfTheGrid) {
    const int left = kPanelX + kSlotLeft, top = kPanelY + kSlotTop;
    const struct {
        const char* Name;
        int X, Y;
        int To;  ///< -1: nothing moves
    } cases[] = {
        {"left of the grid", left - 20, top + 10, -1},
        {"row 0 column 7", left + 7 * 45 + 10, top + 10, -1},
        {"onto a filled slot", left + 45 + 10, top + 10, -1},
        {"onto itself", left + 10, top + 10, -1},
        {"an empty slot", left + 4 * 45 + 10, top + 52 + 10, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case restores the starting layout: slot 0 refilled after an earlier move may have
        // emptied it, and slots 2 and up cleared except 8; slot 1 stays filled to serve as the
        // occupied target.
        SetSpellSlot(0, kSmallThunder);
        for (int slot = 2; slot < kSlotCount; ++slot)
            if (slot != 8) SetSpellSlot(slot, 0);
        // Clearing the received messages makes MovesSent() count only this case's drag.
        Server.Received.clear();
        Drag(0, c.X, c.Y);
        const auto moves = MovesSent();
        if (c.To < 0) {
            EXPECT_TRUE(moves.empty());
            EXPECT_EQ(FilledSlots(), (std::vector<int>{0, 1, 8}));
            // A refused drop puts the icon back at its own slot's x position.
            EXPECT_EQ(SpellIcons[0]->X(), SlotPosition(0).first) << "back in its place";
            continue;
        }
        ASSERT_EQ(moves.size(), 1u);
        // The message names the source slot first, then the target.
        EXPECT_EQ(moves[0], (Client::MoveSpell{0, static_cast<uint8_t>(c.To)}));
        EXPECT_EQ(CharacterState.Spells[0], 0);
        EXPECT_EQ(CharacterState.Spells[static_cast<size_t>(c.To)], kSmallThunder);
        EXPECT_EQ(FilledSlots(), (std::vector<int>{1, 8, c.To}));
    }
}

}  // namespace

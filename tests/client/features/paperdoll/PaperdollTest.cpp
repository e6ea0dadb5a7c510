// The paperdoll window in the game: the own one from the inventory panel's button, another's from
// message 51, one at a time, closed by its button and by leaving the game; taking items off the
// own one (client 20) and following 34 and 35; the frames a person has looked at.

#include "support/GameScreenFixture.h"

#include "client/features/actions/PlayerActions.h"
#include "client/features/inventory/InventoryFeature.h"
#include "client/features/paperdoll/Paperdoll.h"
#include "client/hud/GameScreen.h"
#include "client/hud/GameWindows.h"
#include "client/hud/ItemDrag.h"
#include "client/player/CharacterState.h"
#include "client/player/Equipment.h"
#include "client/player/Inventory.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_Label.h"
#include "content/Content.h"
#include "protocol/inventory_messages.h"
#include "support/GoldenImage.h"

using namespace paperdoll;

using namespace screenstest;
using golden::MatchesGolden;

namespace {

constexpr int kSword = 1, kLeatherArmour = 17, kMaleShirt = 21, kSilverRing = 132, kGoldenRing = 309, kBow = 99,
              kBronzeHelm = 116, kIronBoots = 122, kKiteShield = 218, kLeatherGloves = 219, kLeatherBelt = 308,
              kEmeraldNecklace = 205, kBoneBracelet = 220, kMagicCharm = 310;

uint8_t Ordinal(int item) { return static_cast<uint8_t>(Content::Equip(item)->Ordinal); }

/// An open window takes a stack released at the point.
bool DropTargetAt(int x, int y) {
    for (const TDropTarget& target : OpenDropTargets())
        if (target.Over && target.Over(x, y)) return true;
    return false;
}

class PaperdollTest : public GameScreenTest {
protected:
    // An item dragged off goes to the inventory's grid, and Tab is the player's key: the paperdoll
    // meets both through the registry of game windows.
    std::vector<const TClientModule*> Features() const override {
        return {&paperdoll::PaperdollFeature, &inventory::InventoryFeature, &actions::ActionsFeature};
    }

    /// Annabel, female, wearing both rings, leather armour and the wooden sword, a bow in her bag.
    static Server::EnterGame Annabel() {
        Server::EnterGame m = Entering();
        m.Title = "the Brave";
        m.Look.Female = true;
        m.Worn.Armour = Ordinal(kLeatherArmour);
        m.Worn.Weapon = Ordinal(kSword);
        m.Rings = {Ordinal(kSilverRing), Ordinal(kGoldenRing)};
        m.GuildMember = true;
        m.GuildName = "Ashen Guard";
        m.RankName = "Squire";
        m.GuildTag = "ASH";
        m.HasPartner = true;
        m.Partner = "Bruno";
        m.Inventory = {{0, 120, 1}, {kBow, 1, 3}};
        m.Weight = 2;
        m.MaxWeight = 80;
        return m;
    }

    /// Bruno's paperdoll as the server sends it: male, a slot in every class.
    static Server::Paperdoll Bruno() {
        Server::Paperdoll m;
        m.Name = "Bruno";
        m.Texts = {"Wanderer", "Keeper of the Gate", "Annabel", "Peasant", "", "", ""};
        const std::pair<int, int> worn[] = {{13, kMaleShirt},   {7, kBronzeHelm},       {6, kIronBoots},
                                            {8, kBow},          {9, kKiteShield},       {14, kLeatherGloves},
                                            {12, kLeatherBelt}, {11, kEmeraldNecklace}, {2, kBoneBracelet},
                                            {10, kMagicCharm},  {0, kSilverRing}};
        for (auto [slot, item] : worn) m.Ordinals[static_cast<size_t>(slot)] = Ordinal(item);
        return m;
    }

    void SetUp() override {
        GameScreenTest::SetUp();
        EnterTheGame(Annabel());
    }

    void PressPaperdollButton() {
        ShowPanel(GameScreen.InventoryPanel);
        Click(490, 342);
        FlushMouse();
    }

    /// The slot's item as the open window shows it.
    static int Shown(int slot) { return PaperdollWindow->Items[static_cast<size_t>(slot)]->ItemType; }
    static std::vector<std::string> Labels() {
        std::vector<std::string> texts;
        for (const Tarn_TextLabel* label : PaperdollWindow->Labels) texts.push_back(label->Text);
        return texts;
    }
    /// The middle of a slot's picture.
    static std::pair<int, int> At(int slot) {
        const Tarn_Control* item = PaperdollWindow->Items[static_cast<size_t>(slot)];
        return {static_cast<int>(item->X()) + item->Width() / 2, static_cast<int>(item->Y()) + item->Height() / 2};
    }
    static std::string Bar() { return InformationBar ? InformationBar->TextLabel->Text : ""; }

    /// The frame with the clock at a fixed time, cut to the view where the window stands.
    ::testing::AssertionResult FrameMatches(const std::string& name) {
        GameScreen.Clock->Text = "21:47:05";
        DrawFrame();
        return MatchesGolden(golden::Crop(golden::ScreenImage(), 0, 0, 640, 309), name, "screens");
    }
};

TEST_F(PaperdollTest, TheButtonOpensTheOwnWindowOnce) {
    PressPaperdollButton();
    ASSERT_NE(PaperdollWindow, nullptr);
    Tarn_PaperdollWindow* first = PaperdollWindow;
    EXPECT_TRUE(first->Own);
    EXPECT_EQ(first->Layer, Tarn_PaperdollWindow::kLayer);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Annabel", "Wanderer", "the Brave", "Bruno", "Peasant", "",
                                                  "Ashen Guard", "Squire"}));
    EXPECT_EQ(Shown(13), kLeatherArmour);
    EXPECT_EQ(Shown(0), kSilverRing);
    EXPECT_EQ(Shown(1), kGoldenRing);
    EXPECT_EQ(Shown(8), kSword);
    EXPECT_EQ(Shown(9), NONE_ITEM);
    // A second press while it is open does nothing; nothing was asked of the server.
    PressPaperdollButton();
    EXPECT_EQ(PaperdollWindow, first);
    EXPECT_EQ(CountSent(ClientType::ShowPaperdoll), 0u);
    EXPECT_TRUE(FrameMatches("paperdoll-own"));
    ClickOn(PaperdollWindow->CloseButton);
    EXPECT_EQ(PaperdollWindow, nullptr);
}

TEST_F(PaperdollTest, MessageFiftyOneShowsAnotherAndReplacesTheOpenWindow) {
    PressPaperdollButton();
    Receive(Bruno());
    ASSERT_NE(PaperdollWindow, nullptr);
    EXPECT_FALSE(PaperdollWindow->Own);
    EXPECT_EQ(OpenGameWindowCount(), 1) << "the own window closed first";
    EXPECT_EQ(Labels(),
              (std::vector<std::string>{"Bruno", "Wanderer", "Keeper of the Gate", "Annabel", "Peasant", "", "", ""}));
    const std::pair<int, int> expected[] = {
        {13, kMaleShirt},     {7, kBronzeHelm},   {6, kIronBoots},        {8, kBow},          {9, kKiteShield},
        {14, kLeatherGloves}, {12, kLeatherBelt}, {11, kEmeraldNecklace}, {2, kBoneBracelet}, {10, kMagicCharm},
        {0, kSilverRing},     {1, NONE_ITEM},     {3, NONE_ITEM},         {4, NONE_ITEM},     {5, NONE_ITEM}};
    for (auto [slot, item] : expected) EXPECT_EQ(Shown(slot), item) << "slot " << slot;
    EXPECT_TRUE(FrameMatches("paperdoll-other"));
    // Another's items cannot be taken off, and a press on them does not reach the world.
    auto [x, y] = At(8);
    Click(x, y, Input::kOtherButton);
    Click(x, y);
    Click(x, y);
    FlushMouse();
    EXPECT_EQ(CountSent(ClientType::Unequip), 0u);
    Mouse(Input::kMouseMove, x, y);
    FlushMouse();
    EXPECT_EQ(Bar(), "");
}

TEST_F(PaperdollTest, OrdinalsOutsideTheirListShowAnEmptySlot) {
    // ordinals by slot                                 expected
    struct Case {
        const char* What;
        bool Female;
        int Slot;
        uint8_t Ordinal;
        int Item;
    };
    const auto& femaleArmour = Content::ClassItems(kEquipFemaleArmour);
    const auto& maleArmour = Content::ClassItems(kEquipMaleArmour);
    const auto& bracers = Content::ClassItems(kEquipBracer);
    const Case kCases[] = {
        {"armour of the female list", true, 13, 1, femaleArmour[1]},
        {"armour of the male list", false, 13, 1, maleArmour[1]},
        {"last female armour", true, 13, static_cast<uint8_t>(femaleArmour.size() - 1), femaleArmour.back()},
        {"one past the female list", true, 13, static_cast<uint8_t>(femaleArmour.size()), NONE_ITEM},
        {"the field's top for the male list", false, 13, 63, NONE_ITEM},
        {"ordinal 0", false, 8, 0, NONE_ITEM},
        {"the bracer's one bit", false, 5, 1, bracers[1]},
        {"a ring past its list", false, 1, 7, NONE_ITEM},
    };
    for (const Case& c : kCases) {
        Server::Paperdoll m;
        m.Name = "Cedric";
        m.Female = c.Female;
        m.Ordinals[static_cast<size_t>(c.Slot)] = c.Ordinal;
        Receive(m);
        ASSERT_NE(PaperdollWindow, nullptr) << c.What;
        EXPECT_EQ(Shown(c.Slot), c.Item) << c.What;
        EXPECT_EQ(OpenGameWindowCount(), 1) << c.What;
    }
    // The player's own name makes it his own window, whoever asked for it.
    Server::Paperdoll own;
    own.Name = "Annabel";
    Receive(own);
    EXPECT_TRUE(PaperdollWindow->Own);
}

TEST_F(PaperdollTest, OwnItemsComeOffByDoubleClickOrRightPress) {
    PressPaperdollButton();
    auto [ringX, ringY] = At(0);
    // Hovering names the item on an empty bar, and never over another text.
    Mouse(Input::kMouseMove, ringX, ringY);
    FlushMouse();
    EXPECT_EQ(Bar(), "[Item] Silver Ring");
    auto [swordX, swordY] = At(8);
    Mouse(Input::kMouseMove, swordX, swordY);
    FlushMouse();
    EXPECT_EQ(Bar(), "[Item] Wooden Sword");
    ShowInformation("[Warning] You have too much weight", 160);
    Mouse(Input::kMouseMove, ringX, ringY);
    FlushMouse();
    EXPECT_EQ(Bar(), "[Warning] You have too much weight");

    // One press sends nothing; a second within 15 ticks does, a later one does not.
    Click(ringX, ringY);
    FlushMouse();
    EXPECT_EQ(CountSent(ClientType::Unequip), 0u);
    LoopTick += 14;
    Click(ringX, ringY);
    FlushMouse();
    Settle();
    ASSERT_EQ(CountSent(ClientType::Unequip), 1u);
    EXPECT_EQ(LastSent<Client::Unequip>(), (Client::Unequip{kSilverRing, 0}));
    Click(swordX, swordY);
    FlushMouse();
    LoopTick += 15;
    Click(swordX, swordY);
    FlushMouse();
    Settle();
    EXPECT_EQ(CountSent(ClientType::Unequip), 1u);
    // A right press asks at once.
    Click(swordX, swordY, Input::kOtherButton);
    FlushMouse();
    Settle();
    ASSERT_EQ(CountSent(ClientType::Unequip), 2u);
    EXPECT_EQ(LastSent<Client::Unequip>(), (Client::Unequip{kSword, 8}));
    // A press on the window's own picture stays with it: nothing walks or picks up.
    const size_t sent = Server.Received.size();
    Click(static_cast<int>(PaperdollWindow->X()) + 250, static_cast<int>(PaperdollWindow->Y()) + 270);
    FlushMouse();
    Settle();
    EXPECT_EQ(Server.Received.size(), sent);
}

TEST_F(PaperdollTest, AnOwnItemDraggedToTheGridComesOff) {
    PressPaperdollButton();
    auto [x, y] = At(8);
    // A press alone puts nothing on the pointer; moving with the button held does.
    Mouse(Input::kMouseDown, x, y);
    FlushMouse();
    EXPECT_FALSE(ItemDragActive());
    Mouse(Input::kMouseMove, x + 3, y + 3);
    FlushMouse();
    ASSERT_TRUE(ItemDragActive());
    EXPECT_EQ(CurrentItemDrag().Source, TItemDragSource::Paperdoll);
    EXPECT_EQ(CurrentItemDrag().Item, kSword);
    EXPECT_EQ(CurrentItemDrag().Slot, 8);
    EXPECT_TRUE(PaperdollWindow->Items[8]->OnPointer()) << "drawn on the pointer, not in its slot";
    Mouse(Input::kMouseMove, 80, 150);
    FlushMouse();
    EXPECT_TRUE(FrameMatches("paperdoll-drag"));
    Mouse(Input::kMouseMove, x + 3, y + 3);
    FlushMouse();
    // Released on the window it only ends.
    Mouse(Input::kMouseUp, x + 3, y + 3);
    FlushMouse();
    EXPECT_FALSE(ItemDragActive());
    Settle();
    EXPECT_EQ(CountSent(ClientType::Unequip), 0u);
    // Released over the grid's last column it asks to take it off.
    LoopTick += 20;
    Mouse(Input::kMouseDown, x, y);
    Mouse(Input::kMouseMove, 400, 360);
    Mouse(Input::kMouseUp, 115 + 13 * 26 + 13, 339 + 39);
    FlushMouse();
    Settle();
    ASSERT_EQ(CountSent(ClientType::Unequip), 1u);
    EXPECT_EQ(LastSent<Client::Unequip>(), (Client::Unequip{kSword, 8}));
    Receive(Server::Unequipped{kSword, 8, true});
    EXPECT_EQ(Shown(8), NONE_ITEM);
}

TEST_F(PaperdollTest, AStackReleasedOnTheOwnWindowIsEquipped) {
    PressPaperdollButton();
    const int insideX = static_cast<int>(PaperdollWindow->X()) + 250,
              insideY = static_cast<int>(PaperdollWindow->Y()) + 250;
    EXPECT_TRUE(DropTargetAt(insideX, insideY));
    EXPECT_FALSE(DropTargetAt(static_cast<int>(PaperdollWindow->X()) - 1, insideY));
    EXPECT_TRUE(GameWindowBlocksMapDrop());
    EXPECT_TRUE(GameWindowBlocksTab());
    Mouse(Input::kMouseMove, insideX, insideY);
    FlushMouse();
    BeginItemDrag(TItemDragSource::Grid, kBow, 0);
    ASSERT_TRUE(ItemDragActive());
    Mouse(Input::kMouseUp, insideX, insideY);
    FlushMouse();
    Settle();
    EXPECT_EQ(LastSent<Client::Equip>(), (Client::Equip{kBow, 8}));
    // Another's window takes nothing; without a window nothing is open.
    Receive(Bruno());
    EXPECT_FALSE(DropTargetAt(insideX, insideY));
    EXPECT_TRUE(GameWindowBlocksMapDrop());
    ClickOn(PaperdollWindow->CloseButton);
    EXPECT_FALSE(GameWindowBlocksMapDrop());
    EXPECT_FALSE(GameWindowBlocksTab());
}

TEST_F(PaperdollTest, EquipAndUnequipUpdateTheOwnWindowOnly) {
    PressPaperdollButton();
    Receive(Server::Unequipped{kSword, 8, true});
    EXPECT_EQ(Shown(8), NONE_ITEM);
    Receive(Server::Equipped{kBow, 8});
    EXPECT_EQ(Shown(8), kBow);
    // A confirmation the inventory refuses leaves the window as it was.
    Receive(Server::Unequipped{kSword, 8, true});
    EXPECT_EQ(Shown(8), kBow);
    Receive(Bruno());
    Receive(Server::Unequipped{kBow, 8, true});
    EXPECT_EQ(Shown(8), kBow) << "Bruno's bow stays on his paperdoll";
    EXPECT_EQ(ItemInSlot(8), NONE_ITEM);
}

TEST_F(PaperdollTest, TheOwnWindowsLinesFollowAWeddingAndAGuildWhileOpen) {
    PressPaperdollButton();
    ASSERT_TRUE(PaperdollWindow);
    SetPartner("Hedda");
    SetOwnGuild(true, "Wolves", "WLF", 2, "Scout");
    EXPECT_EQ(PaperdollWindow->Labels[3]->Text, "Hedda");
    EXPECT_EQ(PaperdollWindow->Labels[6]->Text, "Wolves");
    EXPECT_EQ(PaperdollWindow->Labels[7]->Text, "Scout");
    SetPartner("");
    SetOwnGuild(false, "", "", 0, "");
    EXPECT_EQ(PaperdollWindow->Labels[3]->Text, "");
    EXPECT_EQ(PaperdollWindow->Labels[6]->Text, "");
    // Another's window keeps his own lines.
    Receive(Bruno());
    const std::string brunos = PaperdollWindow->Labels[3]->Text;
    SetPartner("Hedda");
    EXPECT_EQ(PaperdollWindow->Labels[3]->Text, brunos);
}

TEST_F(PaperdollTest, TabStartsNoShoutWhileAWindowIsOpen) {
    PressPaperdollButton();
    PressKey(Platform::VK_TAB);
    Pass();
    EXPECT_EQ(ChatArea.Entry->Text, "");
    ClickOn(PaperdollWindow->CloseButton);
    PressKey(Platform::VK_TAB);
    Pass();
    EXPECT_EQ(ChatArea.Entry->Text, "~");
}

TEST_F(PaperdollTest, LeavingTheGameClosesItAndFiftyOneOutsideTheGameOpensNothing) {
    PressPaperdollButton();
    ASSERT_NE(PaperdollWindow, nullptr);
    LeaveGame();
    EXPECT_EQ(PaperdollWindow, nullptr);
    EXPECT_EQ(OpenGameWindowCount(), 0);
    Receive(Bruno());
    EXPECT_EQ(PaperdollWindow, nullptr);
}

}  // namespace

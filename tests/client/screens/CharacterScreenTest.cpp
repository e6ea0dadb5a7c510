// The character screen over a real connection: slots, creation, deletion, selection and entering
// the game; the lost connection's way back to the title.

#include "support/ScreensFixture.h"

#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_PlayerLabel.h"
#include "client/ui/Tarn_Window.h"
#include "client/world/Tarn_Map.h"
#include "client/world/World.h"
#include "content/Content.h"

using namespace screenstest;

// The login answer lists two characters, so slots 0 and 1 fill and slot 2 is hidden with no
// appearance pointer. Sound 5 is the only sound played. Slot 1's figure points at the slot's own
// Appearance copy rather than at the list entry. The title's main menu hides while its side
// picture stays.
TEST_F(ScreensTest, LoginAcceptedFillsTheSlotsAndEmptiesTheRest) {
    LogInWith(ListOf({Entry("Annabel", 12), Entry("Bors", 3)}));
    EXPECT_EQ(CharacterCount, 2);
    EXPECT_EQ(Sounds, std::vector<int>{5});
    const auto& slots = CharacterScreen.Slots;
    EXPECT_EQ(slots[0].NameLabel->Text, "Annabel");
    EXPECT_EQ(slots[0].LevelLabel->Text, "12");
    EXPECT_TRUE(slots[1].Figure->Visible);
    EXPECT_EQ(slots[1].Figure->Appearance, &slots[1].Appearance);
    EXPECT_EQ(slots[1].Appearance.Gender, 1);
    EXPECT_EQ(slots[1].Appearance.HairStyle, 3);
    EXPECT_FALSE(slots[2].NameLabel->Visible);
    EXPECT_FALSE(slots[2].Figure->Visible);
    EXPECT_EQ(slots[2].Figure->Appearance, nullptr);
    EXPECT_FALSE(TitleScreen.MainMenu->Visible);
    EXPECT_TRUE(TitleScreen.SidePicture->Visible);
}

TEST_F(ScreensTest, NumericPadAndLoginButtonsOnlyReachFilledSlots) {
    LogInWith(ListOf({Entry("Annabel", 12)}));
    // The pad's 2 and 3 name empty slots; 4 and the main keyboard's 2 are no slot keys.
    for (uint16_t key : {98, 99, 100, int{'2'}}) PressKey(key);
    // Slot 1 is empty here, so its login button must send nothing either.
    SlotLoginPressed(1);
    Settle();
    EXPECT_EQ(CountSent(ClientType::SelectCharacter), 0u);
    // Only on the character screen, and only a fresh press.
    CharacterScreen.Root->Hide();
    // Input::Key is called directly so the key stays down. While the root is hidden the press is
    // ignored, and when the root shows again with the key still down, the next down event counts
    // only as a repeat.
    Input::Key(97, true);
    Settle();
    CharacterScreen.Root->Show();
    Input::Key(97, true);  // still held: a repeat
    Settle();
    EXPECT_EQ(CountSent(ClientType::SelectCharacter), 0u);
    // Releasing the key first makes the following PressKey a fresh press, which selects the one
    // filled slot.
    Input::Key(97, false);
    PressKey(97);
    ASSERT_TRUE(RunUntil([this] { return CountSent(ClientType::SelectCharacter) == 1; }));
    EXPECT_EQ(LastSent<Client::SelectCharacter>().Slot, 0);
}

TEST_F(ScreensTest, CreateWithThreeCharactersShowsTheLimitAndSendsNothing) {
    // Three listed characters is the limit here, so the create press only raises the notice and
    // the creation window never opens.
    LogInWith(ListOf({Entry("Annabel", 12), Entry("Bors", 3), Entry("Cedric", 1)}));
    CharacterCreatePressed();
    Settle();
    ASSERT_NE(TopNotice(), nullptr);
    EXPECT_EQ(TopNotice()->CaptionLabel->Text, "Character limit reached");
    EXPECT_EQ(NoticeText(TopNotice()), "You can't have more than 3 characters.");
    EXPECT_FALSE(CreationWindow.Window->Visible);
    EXPECT_EQ(CountSent(ClientType::CreateCharacter), 0u);
}

TEST_F(ScreensTest, DeleteNeedsTwoClicksOnTheSameButton) {
    LogInWith(ListOf({Entry("Annabel", 12), Entry("Bors", 3)}));
    // The scripted server answers any delete request with the list left over, which is only Bors.
    Server.On(TypeByte(ClientType::DeleteCharacter), [](TScriptedServer& s, const TScriptedServer::Message&) {
        Server::CharacterDeleted deleted;
        deleted.List = ListOf({Entry("Bors", 3)});
        s.Send(deleted);
    });
    // Cleared so the final check sees only the sound that comes with the deletion answer.
    Sounds.clear();
    ClickOn(CharacterScreen.Slots[1].DeleteButton);
    ASSERT_NE(TopNotice(), nullptr);
    EXPECT_EQ(NoticeText(TopNotice()), "Character 'Bors' will be deleted.\nDelete again to confirm.");
    CloseNotice();
    // A click on a different slot's button does not confirm the first one. It starts a new
    // confirmation, now for Annabel.
    ClickOn(CharacterScreen.Slots[0].DeleteButton);
    ASSERT_NE(TopNotice(), nullptr);
    EXPECT_EQ(TopNotice()->CaptionLabel->Text, "Confirm deletion");
    EXPECT_EQ(NoticeText(TopNotice()), "Character 'Annabel' will be deleted.\nDelete again to confirm.");
    CloseNotice();
    Settle();
    EXPECT_EQ(CountSent(ClientType::DeleteCharacter), 0u);

    // This is the second click in a row on slot 0's button, so it confirms. The request carries
    // the name and slot 0.
    ClickOn(CharacterScreen.Slots[0].DeleteButton);
    // Sounds stays empty until the server's answer is handled, so waiting on it waits for that
    // answer.
    ASSERT_TRUE(RunUntil([this] { return !Sounds.empty(); }));
    EXPECT_EQ(LastSent<Client::DeleteCharacter>(), (Client::DeleteCharacter{"Annabel", 0}));
    EXPECT_EQ(Sounds, std::vector<int>{6});
    // The list from the answer refills the screen: Bors moves up to slot 0 and slot 1 hides.
    EXPECT_EQ(CharacterCount, 1);
    EXPECT_EQ(CharacterScreen.Slots[0].NameLabel->Text, "Bors");
    EXPECT_FALSE(CharacterScreen.Slots[1].NameLabel->Visible);
    EXPECT_EQ(ModalControl, nullptr);  // the waiting handler is gone
}

TEST_F(ScreensTest, CreationArrowsWrapAndTheAnswersRefillOrRefuse) {
    // An empty list leaves room to create a character.
    LogInWith(ListOf({}));
    CharacterCreatePressed();
    ASSERT_TRUE(CreationWindow.Window->Visible);
    const TCharacterAppearance& v = CreationWindow.VPlayerInformation;
    EXPECT_EQ(v.Gender, 1);
    // Twenty, ten and six presses of arrows 1, 2 and 3 must leave hair style, hair colour and skin
    // at 0, which checks that the arrows wrap at the ends of their ranges.
    for (int i = 0; i < 20; ++i) CreationArrowPressed(1);
    for (int i = 0; i < 10; ++i) CreationArrowPressed(2);
    for (int i = 0; i < 6; ++i) CreationArrowPressed(3);
    EXPECT_EQ(v.HairStyle, 0);
    EXPECT_EQ(v.HairColour, 0);
    EXPECT_EQ(v.Skin, 0);
    // Arrow 0 turns the gender from 1 to 0. From the zeros, one press of arrow 3 and two of arrow
    // 1 give the skin 1 and hair style 2 that the final create request carries.
    CreationArrowPressed(0);
    CreationArrowPressed(3);
    CreationArrowPressed(1);
    CreationArrowPressed(1);
    EXPECT_EQ(v.Gender, 0);

    // A three-letter name is refused on the client before anything is sent.
    CreationWindow.NameEdit->Text = "Ann";
    CreationOkPressed();
    ASSERT_NE(TopNotice(), nullptr);
    EXPECT_EQ(TopNotice()->CaptionLabel->Text, "Name too short");
    CloseNotice();

    uint32_t refusal = 1;
    // While refusal is nonzero the server refuses with that reason. Zero makes it accept with a
    // one-character list.
    Server.On(TypeByte(ClientType::CreateCharacter), [&refusal](TScriptedServer& s, const TScriptedServer::Message&) {
        if (refusal != 0) {
            s.Send(Server::CharacterRefused{refusal});
            return;
        }
        Server::CharacterCreated created;
        created.List = ListOf({Entry("Annabel", 1)});
        s.Send(created);
    });
    CreationWindow.NameEdit->Text = "Annabel";
    // Reason 1 has its own text. Reason 7 falls back to the general rejection text.
    for (uint32_t reason : {1u, 7u}) {
        refusal = reason;
        CreationOkPressed();
        ASSERT_TRUE(RunUntil([this] { return TopNotice() != nullptr; }));
        EXPECT_EQ(TopNotice()->CaptionLabel->Text, "Character rejected");
        EXPECT_EQ(NoticeText(TopNotice()), reason == 1 ? "The character name is already in use."
                                                       : "The server rejected your character\ncreation request.");
        CloseNotice();
    }
    refusal = 0;
    // Acceptance closes the creation window and takes the character count from the returned list.
    CreationOkPressed();
    ASSERT_TRUE(RunUntil([this] { return TopNotice() != nullptr; }));
    EXPECT_EQ(TopNotice()->CaptionLabel->Text, "Character accepted");
    EXPECT_FALSE(CreationWindow.Window->Visible);
    EXPECT_EQ(CharacterCount, 1);
    const auto sent = LastSent<Client::CreateCharacter>();
    EXPECT_EQ(sent.Name, "Annabel");
    EXPECT_FALSE(sent.Female);
    EXPECT_EQ(sent.Skin, 1);
    EXPECT_EQ(sent.HairStyle, 2);
}

TEST_F(ScreensTest, CharacterLoginRefusalsShowTheirTexts) {
    LogInWith(ListOf({Entry("Annabel", 12)}));
    uint32_t reason = 0;
    // Every select request is refused with the reason the loop has set at that moment.
    Server.On(TypeByte(ClientType::SelectCharacter), [&reason](TScriptedServer& s, const TScriptedServer::Message&) {
        s.Send(Server::CharacterLoginRefused{reason});
    });
    const char* texts[] = {"The server refused your login request.", "The server is busy, try again later.",
                           "This character has been blocked."};
    // Reasons 0, 1 and 2 index the texts array in order.
    for (reason = 0; reason < 3; ++reason) {
        SlotLoginPressed(0);
        ASSERT_TRUE(RunUntil([this] { return TopNotice() != nullptr; }));
        EXPECT_EQ(TopNotice()->CaptionLabel->Text, "Login refused");
        EXPECT_EQ(NoticeText(TopNotice()), texts[reason]);
        CloseNotice();
    }
}

namespace {

// Gives each field of the enter-game message a distinct value, so that each one can be traced into
// the character state.
Server::EnterGame SampleEnterGame() {
    Server::EnterGame m;
    m.Name = "Annabel";
    m.Title = "the brave";
    m.Level = 12;
    m.HitPoints = 30;
    m.MaxHitPoints = 45;
    m.SecondPoints = 7;
    m.MaxSecondPoints = 20;
    m.Experience = 123456;
    m.Look.Female = true;
    m.Look.Skin = 2;
    m.Look.HairStyle = 5;
    m.Look.HairColour = 4;
    m.Worn.Armour = 1;
    m.Rings = {1, 2};
    m.StatPoints = 3;
    m.Stats = {10, 11, 12, 13, 14, 15};
    m.GuildMember = true;
    m.GuildName = "Wardens";
    m.RankName = "Scout";
    m.GuildTag = "WRD";
    m.GuildRank = 2;
    m.Spells[0] = 1;
    m.Spells[9] = 31;   // no such spell: the slot stays empty
    m.MapNumber = 999;  // not in any cache
    m.X = 40;
    m.Y = 41;
    m.Direction = 3;
    m.Posture = 1;
    // Wooden swords weigh 1.5 each, a rusty one 3.0, gold nothing: 4.5 carried, shown as 5; the
    // rusty sword is not placed and the one at 57 stands on no cell, so neither weighs.
    m.Inventory = {{0, 250, 1}, {1000, 1, 2}, {53, 2, 0}, {1, 3, 3}, {2, 1, 0}, {2, 1, 57}};
    m.Weight = 5;
    m.MaxWeight = 80;
    m.CurrentNPCIDBits = 9;
    m.HasPartner = true;
    m.Partner = "Bors";
    m.Hotkeys[2] = 53;
    m.News = {{true, "Welcome"}};
    return m;
}

}  // namespace

TEST_F(ScreensTest, EnterGameBuildsTheStateFieldByFieldAndSurvivesAMissingMap) {
    LogInWith(ListOf({Entry("Annabel", 12)}));
    const Server::EnterGame sample = SampleEnterGame();
    Server.On(TypeByte(ClientType::SelectCharacter),
              [&sample](TScriptedServer& s, const TScriptedServer::Message&) { s.Send(sample); });
    // With no map cache the map cannot be loaded. Entering must still make a map object with the
    // sent number.
    MapCache = nullptr;
    SlotLoginPressed(0);
    // The client sends EnteredGame once it has handled EnterGame, so the state is complete when
    // the wait ends.
    ASSERT_TRUE(RunUntil([this] { return CountSent(ClientType::EnteredGame) == 1; }));

    const TCharacterState& c = CharacterState;
    EXPECT_EQ(c.Name, "Annabel");
    EXPECT_EQ(c.Title, "the brave");
    EXPECT_EQ(c.Level, 12);
    EXPECT_EQ(c.HitPointText, "30 / 45");
    EXPECT_EQ(c.SecondPointText, "7 / 20");
    EXPECT_EQ(c.ThirdPointText, "40 / 40");
    EXPECT_EQ(c.Experience, 123456u);
    EXPECT_EQ(c.Appearance.Gender, 1);
    EXPECT_EQ(c.Appearance.Skin, 2);
    // Armour 1 on a female look becomes the female armour class item 1, and the second ring shows
    // up in equipment slot 1.
    EXPECT_EQ(c.Equipment[Protocol::kArmourSlot], *Content::ClassItem(kEquipFemaleArmour, 1));
    EXPECT_EQ(c.Equipment[1], *Content::ClassItem(kEquipRing, 2));
    EXPECT_EQ(c.Equipment[Protocol::kBootsSlot], kNoneItem);
    EXPECT_EQ(c.Stats, (std::array<int, 6>{10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(c.GuildTag, "WRD");
    EXPECT_EQ(c.GuildRank, 2);
    EXPECT_EQ(c.Spells[0], 1);
    EXPECT_EQ(c.Spells[9], 0);
    EXPECT_EQ(c.MapNumber, 999);
    EXPECT_EQ(c.X, 40);
    EXPECT_EQ(c.Direction, 3);
    // Posture 1 is shown as seated.
    EXPECT_TRUE(c.Seated);
    EXPECT_EQ(c.Frame, 9);
    // Item 1000 does not exist; the stacks at 0 and at 57 (no cell) are not laid out.
    ASSERT_EQ(c.Inventory.Entries().size(), 2u);
    // Of the six stacks, only those at positions 1 (gold) and 3 are laid out.
    EXPECT_EQ(c.Inventory.Entries()[0].Position(), 1);
    EXPECT_EQ(c.Inventory.Entries()[1].Position(), 3);
    EXPECT_EQ(c.Inventory.GetIntWeight(), 5);
    EXPECT_EQ(c.Inventory.MaxWeight(), 80);
    EXPECT_EQ(c.Partner, "Bors");
    EXPECT_EQ(c.Hotkeys[2], 53);
    // Hotkeys the message leaves unset hold kNoneItem.
    EXPECT_EQ(c.Hotkeys[0], kNoneItem);
    ASSERT_EQ(c.News.size(), 1u);
    EXPECT_EQ(CurrentNPCIDBits, 9);

    EXPECT_TRUE(GameScreenActive());
    EXPECT_FALSE(CharacterScreenShown());
    EXPECT_FALSE(TitleScreen.TitlePicture->Visible);
    ASSERT_NE(CurrentMap, nullptr);
    EXPECT_EQ(CurrentMap->MapNumber, 999);
    // Entering the game leaves no modal control behind.
    EXPECT_EQ(ModalControl, nullptr);

    // In the game the NPC identifier width follows message 116.
    Server.Send(Server::NPCIdentifierWidth{12});
    ASSERT_TRUE(RunUntil([] { return CurrentNPCIDBits == 12; }));
    // The test owns the map made on entry and frees it so that later tests start without one.
    delete CurrentMap;
    CurrentMap = nullptr;
}

TEST_F(ScreensTest, GameScreenMessagesAreIgnoredOnTheCharacterScreen) {
    LogInWith(ListOf({Entry("Annabel", 12)}));
    // Set by hand so the test can see whether the width message changes it.
    CurrentNPCIDBits = 5;
    Server.Send(Server::NPCIdentifierWidth{12});
    Server.Send(Server::MiniMapPermission{1});
    // Both messages are sent in order, so once the minimap permission is seen the width message
    // has been handled too. The width is still 5 because it was ignored.
    ASSERT_TRUE(RunUntil([] { return MiniMapAllowed; }));
    EXPECT_EQ(CurrentNPCIDBits, 5);
    // Reset because this global outlives the test.
    MiniMapAllowed = false;
}

TEST_F(ScreensTest, WindowOnlyAnswersWithoutAWaitingHandlerDoNothing) {
    LogInWith(ListOf({Entry("Annabel", 12)}));
    // Each of these three answers is only acted on by a waiting window, and none is waiting. Frame
    // 86 goes out bare, with no body.
    Server.Send(Server::CharacterDeleted{});
    Server.SendFrame(86, {});
    Server.Send(Server::CharacterLoginRefused{1});
    Settle();
    // With no handler waiting there is no notice, the count stays 1 and the character screen
    // stays.
    EXPECT_EQ(TopNotice(), nullptr);
    EXPECT_EQ(CharacterCount, 1);
    EXPECT_TRUE(CharacterScreenShown());
}

TEST_F(ScreensTest, LostConnectionReturnsToTheTitleAfterItsNotice) {
    LogInWith(ListOf({Entry("Annabel", 12)}));
    // The server drops the client while the character screen is up.
    Server.CloseClient();
    ASSERT_TRUE(RunUntil([this] { return TopNotice() != nullptr; }));
    EXPECT_EQ(TopNotice()->CaptionLabel->Text, "Lost connection");
    EXPECT_EQ(NoticeText(TopNotice()), "The connection with the game server\nhas been lost.");
    EXPECT_TRUE(CharacterScreenShown());  // until the notice is closed
    CloseNotice();
    EXPECT_FALSE(CharacterScreenShown());
    EXPECT_TRUE(TitleScreen.MainMenu->Visible);
    EXPECT_TRUE(TitleScreen.TitlePicture->Visible);
    // Going back to the title also clears the pending action.
    EXPECT_EQ(PendingAction, kPendingNone);
}

// Dialogs drawn with the generated game pictures, compared with frames a person has looked at.

#include <gtest/gtest.h>

#include <cstdlib>

#include "client/ui/Tarn_DropWindow.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_InputBox.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_ListBox.h"
#include "client/ui/Tarn_NPC_InteractionWindow.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_Notification.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "client/ui/Tarn_Window.h"
#include "client/ui/UiPictures.h"
#include "support/GoldenImage.h"
#include "support/UiFixture.h"

using namespace uitest;
using golden::MatchesGolden;

namespace {

// Draws dialogs with the game pictures and compares whole frames against stored golden images.
class GoldenFrames : public UiTest {
protected:
    // Selects the game picture set so the frames use the real pictures the goldens were made with.
    TPictureSet Pictures() const override { return TPictureSet::Game; }

    /// A frame as the main loop draws it: cleared, then every control by layer.
    void DrawFrame() {
        Screen->Clear();
        DrawAll();
    }
};

}  // namespace

TEST_F(GoldenFrames, NoticeWindow) {
    Tarn_NoticeWindow* notice = ShowNotice("A guild tag must consist of\n2 or 3 characters.", "Invalid guild tag");
    DrawFrame();
    EXPECT_TRUE(MatchesGolden("notice"));
    delete notice;
}

TEST_F(GoldenFrames, PromptWindow) {
    auto* prompt = new Tarn_PromptWindow("Do you really want to leave\nyour guild?", "Leave guild", nullptr);
    DrawFrame();
    EXPECT_TRUE(MatchesGolden("prompt"));
    delete prompt;
}

TEST_F(GoldenFrames, InputBoxWithText) {
    auto* box = new Tarn_InputBox("Add a friend", "Enter the player's name:", nullptr, nullptr, 28, 20);
    // Typing goes to the focused edit, so the name appears in the box's field.
    Type("Old Tom");
    DrawFrame();
    EXPECT_TRUE(MatchesGolden("input-box"));
    delete box;
}

TEST_F(GoldenFrames, MultipleInputBoxes) {
    auto* few =
        new Tarn_MultipleInputBox("Create a guild", "Enter the guild's name and tag:", {"Name", "Tag"}, nullptr, 0);
    Type("Wanderers");
    DrawFrame();
    EXPECT_TRUE(MatchesGolden("multiple-input-2"));
    delete few;

    std::vector<std::string> rows;
    for (int i = 1; i <= 7; ++i) rows.push_back("Member " + std::to_string(i));
    auto* many = new Tarn_MultipleInputBox("Party names", "Seven rows scroll five at a time:", rows, nullptr, 0);
    // One pass lets the scroll bar report its position so that only five of the seven rows are
    // drawn.
    Passes(1);
    DrawFrame();
    EXPECT_TRUE(MatchesGolden("multiple-input-7"));
    delete many;
}

TEST_F(GoldenFrames, LargeMessageBoxAndLargePrompt) {
    auto* box = new Tarn_LargeMessageBox(
        "Rules of the arena",
        "Fights in the arena cost no experience.\nItems are never lost here.\nLeave through the north gate.\n"
        "Spells work as everywhere.\nHealing potions are allowed.\nNo trading while fighting.\n"
        "The master of the arena decides.\nGood luck!");
    DrawFrame();
    EXPECT_TRUE(MatchesGolden("large-message"));
    delete box;

    auto* prompt = new Tarn_LargePromptWindow("Wedding", "Do you take this player\nto be your partner?", nullptr);
    DrawFrame();
    EXPECT_TRUE(MatchesGolden("large-prompt"));
    delete prompt;
}

TEST_F(GoldenFrames, DropWindow) {
    auto* drop = new Tarn_DropWindow("Red apple (109)", "How many would you like to drop?", 109,
                                     ui::CutPicture(assets::kSharedSheet, 39, 172, 130, 194), 0, 0, 5, nullptr);
    DrawFrame();
    EXPECT_TRUE(MatchesGolden("drop-window"));
    delete drop;
}

TEST_F(GoldenFrames, NPCWindowOfTwentySmallRowsScrolledByEight) {
    auto* window = new Tarn_NPC_InteractionWindow("Mira's Locker [20/40]", 1, nullptr, nullptr);
    auto* points = new LinkedList<Tarn_Interaction_MenuPoint>(true);
    for (int i = 0; i < 20; ++i)
        points->Append(
            new Tarn_SmallMenuPoint("Entry " + std::to_string(i + 1) + "  x " + std::to_string(3 * i + 1), i, nullptr));
    window->SetMenu(points, true);
    window->ShowTwoButtons();
    // Scrolls the twenty rows down by eight, and one pass later the visible rows are brought into
    // line.
    window->ScrollBar->SetPosition(8);
    Passes(1);
    DrawFrame();
    EXPECT_TRUE(MatchesGolden("npc-window-small-rows"));
    delete window;
}

TEST_F(GoldenFrames, ListBox) {
    Protocol::Server::ListBoxContents m;
    m.Columns = {{0, 0}, {22, 0}, {70, 110}, {190, 0}};
    // Entries default to colour 16777215 and font 0 unless a caller overrides them.
    auto add = [&](int column, const std::string& text, uint32_t colour = 16777215, uint8_t font = 0) {
        Protocol::Server::ListBoxContents::Entry e;
        e.Column = static_cast<uint8_t>(column);
        e.Text = text;
        e.Colour = colour;
        e.Font = font;
        m.Entries.push_back(e);
    };
    add(0, "Best fighters", ui::kCaptionColour, 2);
    for (int r = 0; r < 15; ++r) {
        add(1, std::to_string(r + 1) + ".");
        // The third row carries a long name to show how the 110 limit of column 2 handles it.
        add(2, r == 2 ? "Somebody with a very long name" : "Fighter " + std::to_string(r + 1));
        add(3, std::to_string(200 - 7 * r), 0x80FFFF);
    }
    Tarn_ListBox* box = HandleListBoxContents(m);
    Passes(1);
    DrawFrame();
    EXPECT_TRUE(MatchesGolden("list-box"));
    delete box;
}

TEST_F(GoldenFrames, PasswordPad) {
    // A fixed seed makes anything the pad draws from std::rand repeat from run to run.
    std::srand(3);
    auto* pad = new Tarn_Password_Window(ui::RegistryPicture(assets::kPasswordPad), 250, 180);
    pad->Caption = "Wanderer";
    pad->SetFocus();
    Press(Platform::VK_RETURN);
    Press(Platform::VK_RETURN);
    DrawFrame();
    EXPECT_TRUE(MatchesGolden("password-pad"));
    // Focus is given back before deletion, the reverse of the SetFocus above.
    pad->KillFocus();
    delete pad;
}

TEST_F(GoldenFrames, NotificationsAndInformationBar) {
    // A stack label stands in for the game screen so the notifications have somewhere to attach.
    Tarn_BlankLabel root;
    GameScreenRoot = &root;
    // The lower part of the game screen's frame, with the light strip the information bar sits on.
    Tarn_Label panel(ui::RegistryPicture({2, 92}), 0, 306);
    ShowPrivateNotification("Old tom logged in", kFriendInColour, kFriendNoticeX);
    ShowPrivateNotification("Mira logged off", kFriendOffColour, kFriendNoticeX);
    ShowGlobalNotification("The arena opens in five minutes!", 0x40C0FF, 180);
    ShowInformation("[Information] You dropped 3 red apples.", kInformationTicks);
    // A bordered area in the middle of the screen, so its frame is drawn in the same golden image.
    Tarn_Border border(200, 120, 440, 200);
    DrawFrame();
    EXPECT_TRUE(MatchesGolden("notifications"));
    // The information bar and the notifications belong to nobody, so they are deleted by hand, and
    // GameScreenRoot is cleared before the stack label goes out of scope.
    delete InformationBar;
    while (root.Children->Count() > 0) delete root.Children->Items(0);
    GameScreenRoot = nullptr;
}

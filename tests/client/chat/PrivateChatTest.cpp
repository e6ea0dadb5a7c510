#include "ChatFixture.h"

namespace chattest {
namespace {

using Lines = std::vector<std::string>;

class PrivateChatTest : public ChatTest {
protected:
    /// Three conversations, a line in each list; Carol's is shown and Dave's has an unread line.
    void OpenThree() {
        Bobby = FindPrivateChat("bobby");
        Carol = FindPrivateChat("CAROL");
        Dave = FindPrivateChat("dave");
        AddChatLine(ChatArea.Local, "Ann", "local", kLineOthersLocal);
        AddChatLine(Bobby, "bobby", "b1", kLineWhisperReceived);
        AddChatLine(Carol, "Carol", "c1", kLineWhisperReceived);
        SelectList(Carol);
        AddChatLine(Dave, "Dave", "d1", kLineWhisperReceived);
    }
    /// The open tabs of the current mode: their texts.
    static std::vector<std::string> OpenTabs() {
        std::vector<std::string> names;
        for (Tarn_ChatTab* tab : ChatArea.WideTabs)
            if (tab->Visible) names.push_back("W:" + tab->Text());
        for (Tarn_ChatTab* tab : ChatArea.NarrowTabs)
            if (tab->Visible) names.push_back("N:" + tab->Text());
        return names;
    }
    static Tarn_ChatTab* OpenTab(const std::string& name) {
        for (Tarn_ChatTab* tab : ChatArea.WideTabs)
            if (tab->Visible && tab->Text() == name) return tab;
        for (Tarn_ChatTab* tab : ChatArea.NarrowTabs)
            if (tab->Visible && tab->Text() == name) return tab;
        return nullptr;
    }
    static bool LooksUnread(const Tarn_ChatTab* tab) {
        return tab->NameLabel->Colour == kColourWhite && tab->NameLabel->Transparency == 100;
    }
    static bool LooksSelected(const Tarn_ChatTab* tab) {
        return tab->NameLabel->Colour == kColourWhite && tab->NameLabel->Transparency == 0;
    }

    Tarn_ChatList* Bobby = nullptr;
    Tarn_ChatList* Carol = nullptr;
    Tarn_ChatList* Dave = nullptr;
};

TEST_F(PrivateChatTest, ConversationsOpenInWideTabsThenSwitchToThreeNarrowOnes) {
    EXPECT_EQ(FindPrivateChat("bobby"), ChatArea.Private[0]);
    EXPECT_EQ(OpenTabs(), (Lines{"W:bobby"}));  // the first keeps the name as typed
    EXPECT_EQ(FindPrivateChat("CAROL"), ChatArea.Private[1]);
    EXPECT_EQ(OpenTabs(), (Lines{"W:bobby", "W:Carol"}));
    EXPECT_EQ(FindPrivateChat("BOBBY"), ChatArea.Private[0]);  // names compare case-insensitively
    EXPECT_EQ(FindPrivateChat("dave"), ChatArea.Private[2]);
    EXPECT_TRUE(ChatArea.ThreeTabMode());
    EXPECT_EQ(OpenTabs(), (Lines{"N:bobby", "N:Carol", "N:Dave"}));
    EXPECT_EQ(ChatArea.NarrowTabs[0]->List, ChatArea.Private[0]);
    EXPECT_EQ(ChatArea.Private[0]->Tab, ChatArea.NarrowTabs[0]);
    // A fourth is not opened: its lines go to "loc".
    EXPECT_EQ(FindPrivateChat("Erin"), nullptr);
    EXPECT_EQ(ExistingPrivateChat("Erin"), nullptr);
    EXPECT_EQ(ExistingPrivateChat("carol"), ChatArea.Private[1]);
}

TEST_F(PrivateChatTest, ClosingAnyOfThreeKeepsTheOtherTwoWithTheirLinesAndLooks) {
    // closed  tabs left             their lines                    shown
    const struct {
        int Close;
        Lines Tabs;
        std::vector<Lines> TabLines;
        const char* Shown;
    } kCases[] = {
        {0, {"W:Carol", "W:Dave"}, {{"Carol  c1"}, {"Dave  d1"}}, "Carol"},
        {1, {"W:bobby", "W:Dave"}, {{"bobby  b1"}, {"Dave  d1"}}, nullptr},
        {2, {"W:bobby", "W:Carol"}, {{"bobby  b1"}, {"Carol  c1"}}, "Carol"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.Close);
        ClearChatArea();
        OpenThree();
        ClosePrivateChat(ChatArea.Private[static_cast<size_t>(c.Close)]);
        EXPECT_FALSE(ChatArea.ThreeTabMode());
        EXPECT_EQ(OpenTabs(), c.Tabs);
        for (size_t w = 0; w < 2; ++w) {
            EXPECT_EQ(ChatArea.WideTabs[w]->List, ChatArea.Private[w]);
            EXPECT_EQ(ChatArea.Private[w]->Tab, ChatArea.WideTabs[w]);
            EXPECT_EQ(Texts(ChatArea.Private[w]), c.TabLines[w]);
        }
        EXPECT_TRUE(ChatArea.Private[2]->Lines.Count() == 0);
        EXPECT_EQ(Texts(ChatArea.Local), (Lines{"Ann  local"}));
        // Dave's unread line keeps its look; Carol's conversation stays shown where it was.
        if (Tarn_ChatTab* dave = OpenTab("Dave")) {
            EXPECT_TRUE(LooksUnread(dave));
        }
        Tarn_ChatList* shown = ChatArea.VisibleList();
        if (c.Shown) {
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->Tab, OpenTab(c.Shown));
            EXPECT_TRUE(LooksSelected(shown->Tab));
            EXPECT_TRUE(shown->Tab->Visible);
        } else {
            EXPECT_EQ(shown, nullptr);
        }
    }
}

TEST_F(PrivateChatTest, AThirdNameClosedAgainLeavesTheSecondConversationsLines) {
    // A whisper to a missing third name while two are open: opened, then closed at once.
    FindPrivateChat("bobby");
    Carol = FindPrivateChat("carol");
    AddChatLine(Carol, "Carol", "c1", kLineWhisperReceived);
    ClosePrivateChat(FindPrivateChat("Nobody"));
    EXPECT_EQ(OpenTabs(), (Lines{"W:bobby", "W:Carol"}));
    EXPECT_EQ(Texts(ChatArea.Private[1]), (Lines{"Carol  c1"}));
}

TEST_F(PrivateChatTest, ClosingNothingOrAConversationNotOpenChangesNothing) {
    OpenThree();
    ClosePrivateChat(FindPrivateChat("Erin"));  // null: three are open
    ClosePrivateChat(ChatArea.Local);           // no private tab shows it
    EXPECT_EQ(OpenTabs(), (Lines{"N:bobby", "N:Carol", "N:Dave"}));
    EXPECT_EQ(ChatArea.VisibleList(), Carol);
    EXPECT_EQ(Texts(Dave), (Lines{"Dave  d1"}));
}

TEST_F(PrivateChatTest, TabClicksCloseAtTheLeftEndAndSelectElsewhere) {
    OpenThree();
    Tarn_ChatTab* dave = OpenTab("Dave");
    ClickTabAt(dave, 20);
    EXPECT_EQ(ChatArea.VisibleList(), Dave);
    EXPECT_TRUE(LooksSelected(dave));
    EXPECT_FALSE(LooksSelected(OpenTab("Carol")));
    // The close mark's place: the shown conversation closes and no list is left shown.
    ClickTabAt(dave, 13);
    EXPECT_EQ(OpenTabs(), (Lines{"W:bobby", "W:Carol"}));
    EXPECT_EQ(ChatArea.VisibleList(), nullptr);
    // A channel tab has no close zone.
    ClickTabAt(ChatArea.ChannelTabs[3], 2);
    EXPECT_EQ(ChatArea.VisibleList(), ChatArea.System);
    // Closing a hidden conversation leaves the shown list.
    ClickTabAt(OpenTab("bobby"), 5);
    EXPECT_EQ(OpenTabs(), (Lines{"W:Carol"}));
    EXPECT_EQ(ChatArea.VisibleList(), ChatArea.System);
    EXPECT_EQ(VisiblePartner(), "");
    SelectList(Carol);
    EXPECT_EQ(VisiblePartner(), "Carol");
}

TEST_F(PrivateChatTest, LeavingTheGameEmptiesEverythingAndShowsLoc) {
    OpenThree();
    ChatArea.Entry->Text = "!bobby hi";
    ClearChatArea();
    EXPECT_EQ(OpenTabs(), Lines{});
    for (Tarn_ChatList* list : ChatArea.Lists()) EXPECT_EQ(list->Lines.Count(), 0) << list->Name;
    EXPECT_EQ(ChatArea.VisibleList(), ChatArea.Local);
    EXPECT_EQ(ChatArea.Entry->Text, "");
    EXPECT_EQ(FindPrivateChat("Zed"), ChatArea.Private[0]);
}

}  // namespace
}  // namespace chattest

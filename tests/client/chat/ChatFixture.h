#pragma once
// The chat area alone, with the game's pictures: a root with the entry line, a chat panel at
// (102, 330) with the lists, tabs, hold button and scroll bar, as the game screen builds them.

#include "client/chat/Chat.h"
#include "client/chat/ChatArea.h"
#include "client/chat/Tarn_ChatList.h"
#include "client/chat/Tarn_ChatTab.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "client/ui/UiPictures.h"
#include "support/UiFixture.h"

namespace chattest {

class ChatTest : public uitest::UiTest {
protected:
    uitest::TPictureSet Pictures() const override { return uitest::TPictureSet::Game; }
    void ResetClient() override {
        ResetModules({&RuntimeModule, &InputModule, &GraphicsModule, &NetModule, &InterfaceModule, &ChatModule});
    }

    void SetUp() override {
        UiTest::SetUp();
        Root = new Tarn_BlankLabel();
        Panel = new Tarn_Label(ui::RegistryPicture(assets::kChatPanel), kChatPanelX, kChatPanelY);
        Panel->SetParent(Root);
        BuildChatEntry(Root);
        BuildChatPanel(Panel);
    }
    void TearDown() override {
        DestroyChatArea();
        delete Panel;
        delete Root;
        UiTest::TearDown();
    }

    /// Lines of a list as shown.
    static std::vector<std::string> Texts(const Tarn_ChatList* list) {
        std::vector<std::string> texts;
        for (auto* n = list->Lines.FirstNode(); n; n = n->Next) texts.push_back(n->Item->Text);
        return texts;
    }
    /// Clicks a tab at ClickX = dx from its left edge.
    void ClickTabAt(const Tarn_ChatTab* tab, int dx) {
        Click(static_cast<int>(tab->X()) + dx, static_cast<int>(tab->Y()) + 5);
        FlushMouse();
    }
    static Tarn_ScrollBar& Bar() { return *ChatArea.ScrollBar; }
    void ClickOnHold() {
        const Tarn_Button* hold = ChatArea.HoldButton;
        Click(static_cast<int>(hold->X()) + 3, static_cast<int>(hold->Y()) + 3);
        FlushMouse();
    }

    Tarn_BlankLabel* Root = nullptr;
    Tarn_Label* Panel = nullptr;
};

}  // namespace chattest

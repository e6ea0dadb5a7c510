// The toolkit as the main loop reaches it: through the start-up step, the loop hooks and the
// message owners that RegisterInterface installs.

#include <gtest/gtest.h>

#include "client/net/MessageRegistry.h"
#include "client/net/TServerConnection.h"
#include "client/runtime/Events.h"
#include "client/runtime/Hooks.h"
#include "client/ui/Interface.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/UiPictures.h"
#include "protocol/interface_messages.h"
#include "support/UiFixture.h"

using namespace uitest;

namespace {

class InterfaceHooksTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RegisterInterface();
        InstallServerMessageDispatch();
        RunStartupHooks(TStartupStep::ControlLists);
    }
};

/// A control that notes the type of every message it is offered.
class TMessageWatcher : public Tarn_BlankLabel {
public:
    void HandleMessage(ServerMessage& message) override { Seen.push_back(message.Type); }
    std::vector<uint8_t> Seen;
};

}  // namespace

// A press at (10, 10) lands inside the 50 by 50 button at the origin, while the key goes to the
// focused edit and arrives as a lower-case "q". After an update and a draw, the pixel one in from
// the edit's corner at (101, 101) shows the focus ring.
TEST_F(InterfaceHooksTest, InputReachesTheControlsThroughTheLoopHooks) {
    int clicks = 0;
    Tarn_Button button(nullptr, nullptr, 0, 0, [&](Tarn_Button*) { ++clicks; });
    button.Sprite->Width = button.Sprite->Height = 50;
    Tarn_Edit edit(100, 100, 100, 20);
    edit.SetFocus();
    Input::Mouse(Input::kMouseDown, 10, 10, Input::kLeftButton);
    LoopHooks.DispatchMouse();
    // Empties the mouse queue once the press has been dispatched, so only the key is left for the
    // next hook.
    Input::MouseQueue.Clear();
    LoopHooks.DispatchKeys({'Q', Input::kKeyPressed});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(edit.Text, "q");
    LoopHooks.UpdateAll();
    LoopHooks.DrawAll();
    EXPECT_EQ(ScreenPixel(101, 101), ui::kEditRingColour);
    // Drops the focus before the edit goes out of scope, so the global focus is not left on a
    // destroyed control.
    edit.KillFocus();
}

// Two messages are queued: a notice that the watcher sees as type 104, and a bare type 25. The
// watcher must see both, in arrival order. The notice's owner must also open a notice window that
// carries the notice's caption.
TEST_F(InterfaceHooksTest, ReceivedMessagesGoToEveryControlAndThenToTheToolkitsOwners) {
    Tarn_BlankLabel root;
    GameScreenRoot = &root;
    // Setting GameScreenRoot is what makes this hook report the game screen as shown.
    EXPECT_TRUE(LoopHooks.GameScreenShown());
    TMessageWatcher watcher;

    ServerConnection = new TServerConnection();
    Protocol::Server::ServerNotice notice;
    notice.Mode = Protocol::Server::ServerNotice::kNoticeWindow;
    notice.Text = "The server restarts soon.";
    notice.Caption = "Server";
    ServerConnection->ReceivedMessages.Append(MessageOf(notice).release());
    ServerConnection->ReceivedMessages.Append(new ServerMessage(25, new TBitStream()));
    LoopHooks.DispatchMessages();
    LoopHooks.HandleReceived(0);
    LoopHooks.HandleReceived(1);
    EXPECT_EQ(watcher.Seen, (std::vector<uint8_t>{104, 25}));
    // The root sits at index 0 and the watcher at index 1, so the window opened for the notice is
    // the next control, at index 2.
    auto* shown = dynamic_cast<Tarn_NoticeWindow*>(ControlList.Items(2));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->CaptionLabel->Text, "Server");
    // Deleting the window frees index 2 again for the window the next notice opens.
    delete shown;

    // The network's own notices ("not found") open a notice window too.
    NoticeRequested.Emit("Game server not found", "Can't connect to the game server.");
    shown = dynamic_cast<Tarn_NoticeWindow*>(ControlList.Items(2));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->CaptionLabel->Text, "Game server not found");
    delete shown;
    // Clears the global root so it does not point at this test's stack object after the test
    // returns.
    GameScreenRoot = nullptr;
}

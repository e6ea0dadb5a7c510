// The experience details: the small button asks (56), 87 opens the window with its eight figures
// and a second 87 replaces it where the player moved it; OK and leaving the game close it.

#include "client/features/experience/Experience.h"
#include "client/features/experience/Tarn_DetailExpWindow.h"
#include "client/hud/GameWindows.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_Window.h"
#include "client/world/WorldRenderer.h"
#include "support/GoldenImage.h"
#include "support/InGameFixture.h"

using namespace experience;
using namespace ingametest;

namespace {

using V = Server::ExperienceDetails;

class ExperienceTest : public InGameTest {
protected:
    std::vector<const TClientModule*> Features() const override { return {&ExperienceFeature}; }

    void SetUp() override {
        InGameTest::SetUp();
        EnterPlaying();
    }

    static V Figures(std::array<uint32_t, 8> values) {
        V m;
        m.Values = values;
        return m;
    }
    /// The server's answer; the window that it opens (the open one replaced).
    Tarn_DetailExpWindow* Receive(const V& m) {
        Tarn_DetailExpWindow* before = DetailExpWindow;
        Server.Send(m);
        if (!RunUntil([before] { return DetailExpWindow && DetailExpWindow != before; })) return nullptr;
        return DetailExpWindow;
    }
    static std::vector<std::string> Shown(const Tarn_DetailExpWindow& w) {
        std::vector<std::string> shown;
        for (size_t i = 0; i < w.Values.size(); ++i) shown.push_back(w.Captions[i]->Text + "=" + w.Values[i]->Text);
        return shown;
    }
};

}  // namespace

TEST_F(ExperienceTest, TheSmallButtonAsksAndTheAnswerShowsTheEightFigures) {
    // Clicks 10 right and 7 down from (77, 0), inside the small button the test name refers to.
    // FlushMouse delivers the queued events before the wait for the request starts.
    Click(77 + 10, 0 + 7);
    FlushMouse();
    ASSERT_TRUE(RunUntil([this] { return CountSent(ClientType::ExperienceDetailsRequest) == 1; }));
    // The request alone must not create the window; only the server's answer in Receive does.
    EXPECT_EQ(DetailExpWindow, nullptr) << "nothing opens before the answer";
    // The figures include 2147483647, the largest signed 32-bit value, and 0. Both ends print as
    // plain decimal text in the labels.
    Tarn_DetailExpWindow* w = Receive(Figures({1500, 2035, 535, 320, 906, 640, 2147483647, 0}));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Shown(*w), (std::vector<std::string>{"Total exp=1500", "Next level=2035", "Exp needed=535",
                                                   "Today exp=320", "Total av/hour=906", "Today av/hour=640",
                                                   "Best kill=2147483647", "Last kill=0"}));
    EXPECT_EQ(w->TitleLabel->Text, "Exp details");
    // Not modal: the game keeps the input.
    EXPECT_EQ(ModalControl, nullptr);
    ClickOn(w->OkButton);
    Settle();
    // Pressing OK clears the DetailExpWindow pointer as well as closing the window.
    EXPECT_EQ(DetailExpWindow, nullptr);
}

TEST_F(ExperienceTest, ASecondAnswerReplacesTheWindowWhereThePlayerMovedIt) {
    Tarn_DetailExpWindow* first = Receive(Figures({1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_NE(first, nullptr);
    // The frame's position before the drag. Every later position check is relative to these two
    // values.
    const int x = static_cast<int>(first->Frame->X()), y = static_cast<int>(first->Frame->Y());
    // Dragged by its title row, 60 left and 20 down.
    Mouse(Input::kMouseDown, x + 120, y + 8);
    Mouse(Input::kMouseMove, x + 60, y + 28);
    Mouse(Input::kMouseUp, x + 60, y + 28);
    FlushMouse();
    ASSERT_EQ(first->Frame->X(), x - 60);
    ASSERT_EQ(first->Frame->Y(), y + 20);
    // Two further answers in a row, so the dragged position must survive each replacement, not
    // just the first. Each value of total tells the windows apart through the first figure.
    for (uint32_t total : {10u, 20u}) {
        Tarn_DetailExpWindow* next = Receive(Figures({total, 2, 3, 4, 5, 6, 7, 8}));
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->Frame->X(), x - 60) << total;
        EXPECT_EQ(next->Frame->Y(), y + 20) << total;
        EXPECT_EQ(next->Values[0]->Text, std::to_string(total));
        // Its parts moved with the frame.
        EXPECT_EQ(next->OkButton->X(), x - 60 + 97);
        EXPECT_EQ(next->Captions[7]->Y(), y + 20 + 50 + 16 * 7);
    }
    int windows = 0;
    // Counts detail windows among all controls. A count of one means each replaced window has left
    // ControlList.
    for (int i = 0; i < ControlList.Count(); ++i)
        windows += dynamic_cast<Tarn_DetailExpWindow*>(ControlList.Items(i)) != nullptr;
    EXPECT_EQ(windows, 1) << "the replaced window is gone";
    CloseGameWindows();  // as leaving the game does
    EXPECT_EQ(DetailExpWindow, nullptr) << "leaving the game closes it";
}

TEST_F(ExperienceTest, ExperienceWindowGolden) {
    // The world and every control are drawn onto a cleared screen. A 220x270 area starting 10
    // pixels left of and above the frame is then compared with the stored image.
    Tarn_DetailExpWindow* w = Receive(Figures({48213, 56910, 8697, 1250, 3120, 960, 410, 35}));
    ASSERT_NE(w, nullptr);
    Screen->Clear();
    DrawGameWorld();
    DrawAll();
    const int x = static_cast<int>(w->Frame->X()), y = static_cast<int>(w->Frame->Y());
    EXPECT_TRUE(golden::MatchesGolden(golden::Crop(golden::ScreenImage(), x - 10, y - 10, 220, 270),
                                      "experience-window", "experience"));
}

// Message 52's one owner: which opener a window-opening message reaches, by the rules every kind
// shares (the game screen shown, no NPC window open, a kind up to 5 that a feature registered).

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/hud/Hud.h"
#include "client/hud/NPCWindows.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NPC_InteractionWindow.h"
#include "support/UiFixture.h"

using namespace uitest;
namespace S = Protocol::Server;

namespace {

class NPCWindowsTest : public UiTest {
protected:
    void ResetClient() override {
        ResetModules({&RuntimeModule, &InputModule, &GraphicsModule, &NetModule, &InterfaceModule, &HudModule});
    }
};

TEST_F(NPCWindowsTest, AMessageReachesItsKindsOpenerOnlyWhenTheSharedRulesAllow) {
    struct Case {
        bool ScreenShown, NPCWindowOpen;
        int Kind;
        int Opened;  ///< the opener reached, -1 for none
    };
    const Case cases[] = {
        {true, false, 0, 0},   {true, false, 3, 3},    // registered kinds
        {false, false, 0, -1}, {true, true, 3, -1},    // screen hidden, a window open
        {true, false, 1, -1},  {true, false, 5, -1},   // kinds nobody registered
        {true, false, 6, -1},  {true, false, 15, -1},  // kinds above 5
    };
    std::vector<int> opened;
    RegisterNPCWindowKind(S::NPCWindowKind::Shop, [&](const S::NPCWindowOpens&) { opened.push_back(0); });
    RegisterNPCWindowKind(S::NPCWindowKind::Barber, [&](const S::NPCWindowOpens& m) {
        EXPECT_EQ(m.NPCReference, 77u);
        opened.push_back(3);
    });
    Tarn_BlankLabel screen;
    GameScreenRoot = &screen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        screen.Visible = c.ScreenShown;
        std::unique_ptr<Tarn_NPC_InteractionWindow> open;
        if (c.NPCWindowOpen) open = std::make_unique<Tarn_NPC_InteractionWindow>("Open", 1, nullptr, nullptr);
        opened.clear();
        S::NPCWindowOpens m;
        m.Kind = static_cast<S::NPCWindowKind>(c.Kind);
        m.NPCReference = 77;
        HandleNPCWindowOpens(m);
        EXPECT_EQ(opened, c.Opened < 0 ? std::vector<int>{} : std::vector<int>{c.Opened});
    }
    GameScreenRoot = nullptr;
}

}  // namespace

// The "#" commands against the real tarnel-server, typed on the very pass the game screen first
// shows (before the map exchange and the arrival): every one answers on the system lines, which
// the chat panel brings forward over the news the game opens with.

#include <string>
#include <vector>

#include "E2eFixture.h"
#include "client/chat/ChatArea.h"
#include "client/chat/Tarn_ChatList.h"
#include "client/hud/GameScreenParts.h"
#include "client/screens/CharacterScreen.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Label.h"
#include "client/world/World.h"

namespace E2e {
namespace {

class ChatCommandsEndToEnd : public E2eFixture {};

std::string SystemLines() {
    std::string joined;
    for (auto* n = ChatArea.System->Lines.FirstNode(); n; n = n->Next) joined += n->Item->Text + "|";
    return joined;
}

bool HasLineStarting(const std::string& start) {
    for (auto* n = ChatArea.System->Lines.FirstNode(); n; n = n->Next)
        if (n->Item->Text.rfind(start, 0) == 0) return true;
    return false;
}

TSteps FirstMoments(TPlayer& p, TReport& report, const Platform::THeadlessPlatform&) {
    TSteps steps;
    NewAccount(p, steps, TAccount{});
    CreateCharacter(p, steps, "alpha");
    steps.push_back({"a character in the first slot",
                     [] { return CharacterScreenShown() && CharacterCount >= 1 && !TopNotice(); },
                     [&p] { p.Click(CharacterScreen.Slots[0].LoginButton); }});
    steps.push_back({"the game screen's first pass", [] { return GameScreenActive(); },
                     [&p, &report] {
                         // As the entry line's Enter submits them, one pass apart.
                         p.Then([] { SubmitChatText("#loc"); });
                         p.Then([] { SubmitChatText("#usage"); });
                     }});
    steps.push_back({"both answers", [] { return HasLineStarting("Map ") && HasLineStarting("Commands: "); },
                     [&report] {
                         report["system"] = SystemLines();
                         report["chat_panel_shown"] = Shown(GameScreen.ChatPanel) ? "1" : "0";
                         report["system_visible"] = ChatArea.VisibleList() == ChatArea.System ? "1" : "0";
                     }});
    return steps;
}

TEST_P(ChatCommandsEndToEnd, LocAndUsageTypedOnTheFirstPassAnswerWhereThePlayerLooks) {
    const TReport run = PlayClient(FirstMoments);
    ASSERT_TRUE(Completed(run));
    const std::string& lines = run.at("system");
    EXPECT_NE(lines.find("Map 1"), std::string::npos) << lines;
    EXPECT_NE(lines.find("Commands: #usage, #loc (where you are), #arenarec, #ping.|"), std::string::npos) << lines;
    EXPECT_NE(lines.find("!Name text whispers"), std::string::npos) << lines;
    EXPECT_EQ(run.at("chat_panel_shown"), "1");
    EXPECT_EQ(run.at("system_visible"), "1");
}

E2E_ON_BOTH_ENGINES(ChatCommandsEndToEnd);

}  // namespace
}  // namespace E2e

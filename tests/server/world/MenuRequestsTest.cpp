// The game screen's requests through real sessions: the online list (41 → 65) and the buttons
// whose features do not exist yet.

#include "BotFixture.h"

#include "protocol/game_menu_messages.h"

#include <algorithm>

namespace WorldTest {
namespace {

namespace C = Protocol::Client;
namespace S = Protocol::Server;
using Protocol::ServerType;

class MenuRequestsTest : public BotFixture {
public:
    static std::vector<std::string> Names(const S::OnlinePlayerList& list) {
        std::vector<std::string> names;
        for (const auto& p : list.Players) names.push_back(p.Name);
        std::sort(names.begin(), names.end());
        return names;
    }
    void Leave(TBot& bot) {
        std::erase_if(Bots, [&](const auto& b) { return b.get() == &bot; });
        PumpAll();
    }
};

TEST_F(MenuRequestsTest, TheOnlineListHoldsEveryoneInTheGameAtMostEveryTenSeconds) {
    TBot& a = Enter("Alice", 5, 5);
    TBot& b = Enter("Bruno", 3, 28);
    Enter("Carla", 5, 5, 6);
    a.Send(C::OnlineListRequest{});
    PumpAll();
    ASSERT_EQ(a.Count(ServerType::OnlinePlayerList), 1);
    EXPECT_EQ(Names(*a.LastAs<S::OnlinePlayerList>()),
              (std::vector<std::string>{"Alice", "Bruno", "Carla"}));
    a.Send(C::OnlineListRequest{});
    Run(9000);
    a.Send(C::OnlineListRequest{});
    PumpAll();
    EXPECT_EQ(a.Count(ServerType::OnlinePlayerList), 1);
    // A player who leaves is off the next list and cannot be whispered to.
    Leave(b);
    Run(1000);
    a.Send(C::OnlineListRequest{});
    a.Send(C::ChatText{"!Bruno still there?"});
    PumpAll();
    ASSERT_EQ(a.Count(ServerType::OnlinePlayerList), 2);
    EXPECT_EQ(Names(*a.LastAs<S::OnlinePlayerList>()),
              (std::vector<std::string>{"Alice", "Carla"}));
    ASSERT_TRUE(a.LastAs<S::WhisperNotDelivered>());
    EXPECT_EQ(a.LastAs<S::WhisperNotDelivered>()->Name, "Bruno");
    ExpectClean();
}

TEST_F(MenuRequestsTest, ButtonsWithoutTheirFeatureAreAnsweredOnTheInformationBar) {
    TBot& a = Enter("Alice", 5, 5);
    a.Send(C::ExperienceDetailsRequest{});
    a.Send(C::PetListRequest{});
    a.Send(C::GameMenuRequest74{});
    a.Send(C::GameMenuRequest76{});
    a.Send(C::ShowFriendOrIgnoreList{C::ShowFriendOrIgnoreList::kFriends, 0});
    a.Send(C::ShowFriendOrIgnoreList{C::ShowFriendOrIgnoreList::kIgnored, 0x12345678});
    a.Send(C::OpenMailbox{});
    PumpAll();
    auto notices = a.All(ServerType::ServerNotice);
    ASSERT_EQ(notices.size(), 7u);
    for (const SeenMessage* n : notices) {
        const auto& notice = std::get<S::ServerNotice>(n->Message);
        EXPECT_EQ(notice.Mode, S::ServerNotice::kInformation);
        EXPECT_EQ(notice.Text, "[Information] Not available yet.");
    }
    ExpectClean();
}

}  // namespace
}  // namespace WorldTest

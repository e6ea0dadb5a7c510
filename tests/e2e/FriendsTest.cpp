// Friend and ignore lists against the real server, three players: Aldo made a character earlier
// and is away. Adela opens her empty friend list, adds Aldo and Bert (who stands beside her) in its
// add box and sees Bert listed first, being online; the list opened again comes from her cache
// (the server's 38 says "not changed"). Bert leaves and comes back: she is told both. He puts
// her on his ignore list; her whisper to him is refused, and her local speech does not reach
// him. The lists' rows and both computers' filcache.dat hold what the windows showed.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "E2eFixture.h"
#include "client/chat/ChatArea.h"
#include "client/chat/Tarn_ChatList.h"
#include "client/features/friends/FriendCache.h"
#include "client/features/friends/Tarn_FriendListWindow.h"
#include "client/net/Messages.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_InputBox.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_Notification.h"
#include "library/TBitStream.h"
#include "protocol/catalogue.h"
#include "protocol/friend_list_messages.h"

namespace E2e {
namespace {

namespace fs = std::filesystem;
namespace S = Protocol::Server;
using friends::FriendListWindow;

const TAccount kAldo{"aldo", "secret42"}, kAdela{"adela", "secret42"}, kBert{"bert", "secret42"};
/// The friend and ignore list buttons beside the mini-map.
constexpr int kFriendsX = 603, kFriendsY = 319, kIgnoredX = 619, kIgnoredY = 319;

/// Whether the file marks stands in the test's folder; the scripts of two clients meet so.
class TMeeting {
public:
    explicit TMeeting(std::string folder) : Folder(std::move(folder)) {}
    void Arrive(const std::string& mark) const { std::ofstream(Folder + "/" + mark) << "1"; }
    bool Reached(const std::string& mark) const { return fs::exists(Folder + "/" + mark); }

private:
    std::string Folder;
};

/// Keeps the "changed" flag of every 38 the client receives ("0" or "1", in order).
class TListContents : public Tarn_BlankLabel {
public:
    TListContents() { Visible = 0; }
    void HandleMessage(ServerMessage& message) override {
        if (message.Type != Protocol::TypeByte(S::FriendOrIgnoreList::kType)) return;
        message.Body->Seek(0);
        S::FriendOrIgnoreList list;
        if (Protocol::ReadMessage(list, *message.Body)) Flags += std::to_string(list.Changed);
        message.Body->Seek(0);
    }
    std::string Flags;
};

template <typename W>
W* OpenWindow() {
    for (auto* n = ControlList.FirstNode(); n && n->Item; n = n->Next)
        if (auto* w = dynamic_cast<W*>(n->Item)) return w;
    return nullptr;
}

/// A line in the local list or any private conversation.
bool Heard(const std::string& line) {
    std::vector<const Tarn_ChatList*> lists = {ChatArea.Local};
    for (const Tarn_ChatList* list : ChatArea.Private) lists.push_back(list);
    for (const Tarn_ChatList* list : lists)
        for (auto* n = list ? list->Lines.FirstNode() : nullptr; n; n = n->Next)
            if (n->Item->Text == line) return true;
    return false;
}

bool Notified(const std::string& text) {
    for (auto* n = ControlList.FirstNode(); n && n->Item; n = n->Next)
        if (auto* note = dynamic_cast<Tarn_PrivateNotification*>(n->Item); note && note->Label->Text == text)
            return true;
    return false;
}

/// The open list window's rows as drawn: "Name" for an online row, "(Name)" for an offline one.
std::string Rows() {
    std::string rows;
    if (!FriendListWindow) return rows;
    for (const Tarn_TextLabel* label : FriendListWindow->RowLabels) {
        if (label->Text.empty()) continue;
        const bool online = label->Transparency == friends::Tarn_FriendListWindow::kOnlineTransparency;
        rows += (rows.empty() ? "" : " ") + (online ? label->Text : "(" + label->Text + ")");
    }
    return rows;
}

size_t Listed() { return FriendListWindow ? FriendListWindow->FriendList.size() : 0; }

/// With the list window open: Add, the name typed into the box, OK; done when the row is in.
void AddName(TPlayer& p, TSteps& steps, const std::string& name, size_t listedAfter) {
    steps.push_back({"the list window before adding " + name, [] { return FriendListWindow != nullptr; },
                     [&p] { p.Click(FriendListWindow->AddButton); }});
    steps.push_back({"the add box for " + name, [] { return OpenWindow<Tarn_InputBox>() != nullptr; },
                     [&p, name] {
                         p.Type(OpenWindow<Tarn_InputBox>()->Edit, name);
                         p.Then([&p] {
                             if (Tarn_InputBox* box = OpenWindow<Tarn_InputBox>()) p.Click(box->OkButton);
                         });
                     }});
    steps.push_back(
        {name + " listed", [listedAfter] { return Listed() == listedAfter && !OpenWindow<Tarn_InputBox>(); }, [] {}});
}

void NewPlayer(TPlayer& p, TSteps& steps, TReport& report, Platform::THeadlessPlatform& host, const TAccount& account) {
    p.RealTime = true;
    NewAccount(p, steps, account);
    CreateCharacter(p, steps, account.Name);
    EnterWithFirstSlot(p, steps, report, host);
}

TScenario AldoMakesHisCharacter() {
    return [](TPlayer& p, TReport&, Platform::THeadlessPlatform&) {
        TSteps steps;
        NewAccount(p, steps, kAldo);
        CreateCharacter(p, steps, kAldo.Name);
        return steps;
    };
}

TScenario Adela(TMeeting meet) {
    return [meet](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        TSteps steps;
        NewPlayer(p, steps, report, host, kAdela);
        auto contents = std::make_shared<TListContents*>(nullptr);
        steps.push_back({"Bert in view", [] { return Arrived() && InView("Bert"); },
                         [&p, contents] {
                             *contents = new TListContents();
                             p.ClickAt(kFriendsX, kFriendsY);
                         },
                         std::chrono::seconds(60)});
        steps.push_back({"the empty friend list", [] { return FriendListWindow != nullptr; },
                         [&report] { report["first_title"] = FriendListWindow->TitleLabel->Text; }});
        AddName(p, steps, "aldo", 1);
        AddName(p, steps, "bert", 2);
        steps.push_back({"both listed", [] { return Listed() == 2; },
                         [&p, &report] {
                             report["rows"] = Rows();
                             report["title"] = FriendListWindow->TitleLabel->Text;
                             p.Click(FriendListWindow->CancelButton);
                         }});
        steps.push_back({"the window closed", [] { return FriendListWindow == nullptr; },
                         [&p] { p.ClickAt(kFriendsX, kFriendsY); }});
        steps.push_back({"the list opened again", [] { return FriendListWindow != nullptr; },
                         [&p, &report, contents] {
                             report["rows_again"] = Rows();
                             report["changed_flags"] = (*contents)->Flags;
                             p.Click(FriendListWindow->CancelButton);
                             SubmitChatText("!bert you are on my list");
                         }});
        steps.push_back(
            {"Bert logged off", [] { return Notified("Bert logged off"); }, [] {}, std::chrono::seconds(60)});
        steps.push_back({"Bert logged in", [] { return Notified("Bert logged in"); }, [] {}, std::chrono::seconds(90)});
        steps.push_back({"Bert's word that he ignores her", [] { return Heard("Bert  i ignore you now"); },
                         [] { SubmitChatText("!bert are you there"); }, std::chrono::seconds(60)});
        steps.push_back({"the refusal", [] { return Heard("Server  Bert ignores you"); },
                         [&report, meet] {
                             report["refused"] = "yes";
                             SubmitChatText("hello street");
                             meet.Arrive("adela-spoke");
                         }});
        steps.push_back({"her own line", [] { return Heard("Adela  hello street"); }, [] {}});
        return steps;
    };
}

TScenario BertFirstEvening() {
    return [](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        TSteps steps;
        NewPlayer(p, steps, report, host, kBert);
        // He leaves once her word shows she has listed him.
        steps.push_back(
            {"Adela's whisper", [] { return Heard("Adela  you are on my list"); }, [] {}, std::chrono::seconds(90)});
        return steps;
    };
}

TScenario BertSecondEvening(TMeeting meet) {
    return [meet](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        TSteps steps;
        p.RealTime = true;
        LogIn(p, steps, kBert);
        EnterWithFirstSlot(p, steps, report, host);
        steps.push_back({"Adela in view", [] { return Arrived() && InView("Adela"); },
                         [&p] { p.ClickAt(kIgnoredX, kIgnoredY); }, std::chrono::seconds(60)});
        steps.push_back({"the ignore list", [] { return FriendListWindow != nullptr; },
                         [&report] { report["ignore_title"] = FriendListWindow->TitleLabel->Text; }});
        AddName(p, steps, "adela", 1);
        steps.push_back({"Adela ignored", [] { return Listed() == 1; },
                         [&p, &report] {
                             report["ignored_rows"] = Rows();
                             p.Click(FriendListWindow->CancelButton);
                             SubmitChatText("!adela i ignore you now");
                         }});
        // Her local line went out before she left, so it would have come before she vanished.
        steps.push_back({"Adela spoke and went", [meet] { return meet.Reached("adela-spoke") && !InView("Adela"); },
                         [&report] {
                             report["heard_adela"] = Heard("Adela  hello street") ? "heard" : "not heard";
                             report["whisper_from_adela"] = Heard("Adela  are you there") ? "heard" : "not heard";
                         },
                         std::chrono::seconds(60)});
        return steps;
    };
}

std::vector<std::string> CachedNames(const std::string& home, const std::string& owner, friends::TListKind kind) {
    friends::Tarn_FIL_Cache cache;
    if (!cache.Load(home + "/" + friends::Tarn_FIL_Cache::kFileName)) return {"(no file)"};
    const friends::Tarn_CacheFIL* list = cache.Find(owner, kind);
    return list ? list->CharNameList : std::vector<std::string>{"(no list)"};
}

class FriendsPlayThrough : public E2eFixture {};

TEST_P(FriendsPlayThrough, ListsFollowTheirOwnersFriendsLoggingInAndOffAndIgnoringRefusesWhispersAndSpeech) {
    const std::string aldoHome = Root + "/aldo", bertHome = Root + "/bert";
    MakeGameFolder(aldoHome);
    MakeGameFolder(bertHome);
    const TReport aldo = Finish(StartClient(AldoMakesHisCharacter(), aldoHome));
    ASSERT_TRUE(Completed(aldo));

    const TMeeting meet(Root);
    const TClientRun adelaRun = StartClient(Adela(meet), Home);
    const TReport bert1 = Finish(StartClient(BertFirstEvening(), bertHome));
    ASSERT_TRUE(Completed(bert1));
    const TReport bert2 = Finish(StartClient(BertSecondEvening(meet), bertHome));
    const TReport adela = Finish(adelaRun);
    ASSERT_TRUE(Completed(adela));
    ASSERT_TRUE(Completed(bert2));

    EXPECT_EQ(adela.at("first_title"), "Adela's Friend List [0]");
    // Online first, though Aldo sorts before Bert by name.
    EXPECT_EQ(adela.at("rows"), "Bert (Aldo)");
    EXPECT_EQ(adela.at("title"), "Adela's Friend List [2]");
    EXPECT_EQ(adela.at("rows_again"), "Bert (Aldo)");
    // The second open named the cached list by its checksum: the names were not sent again.
    EXPECT_EQ(adela.at("changed_flags"), "00");
    EXPECT_EQ(adela.at("refused"), "yes");
    EXPECT_EQ(bert2.at("ignore_title"), "Bert's Ignore List [0]");
    EXPECT_EQ(bert2.at("ignored_rows"), "Adela");
    EXPECT_EQ(bert2.at("heard_adela"), "not heard");
    EXPECT_EQ(bert2.at("whisper_from_adela"), "not heard");

    EXPECT_EQ(Query("SELECT o.name, l.kind, l.position, c.name FROM friend_lists l "
                    "JOIN characters o ON o.id = l.character_id JOIN characters c ON c.id = l.listed_id "
                    "ORDER BY o.name, l.kind, l.position"),
              (std::vector<std::string>{"Adela|0|0|Aldo", "Adela|0|1|Bert", "Bert|1|0|Adela"}));
    EXPECT_EQ(CachedNames(Home, "Adela", friends::TListKind::Friends), (std::vector<std::string>{"Aldo", "Bert"}));
    EXPECT_EQ(CachedNames(bertHome, "bert", friends::TListKind::Ignored), (std::vector<std::string>{"Adela"}));
}

E2E_ON_BOTH_ENGINES(FriendsPlayThrough);

}  // namespace
}  // namespace E2e

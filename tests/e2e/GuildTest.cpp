// A guild registered against the real tarnel-server: six peers (the protocol's client end, no
// interface) enter the town and form a party, the player's client accepts their invitation, and
// the player, given 25,000 gold by the operator, right-presses the guild master beside the start,
// goes through the menu to the register form, types its rows and presses OK. His character then
// wears the tag, a peer in view sees it, the founders' rows are stored with the fee in the item
// log, and the player's guild chat reaches a peer on the guild channel.

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "E2eFixture.h"
#include "client/chat/ChatArea.h"
#include "client/features/guild/GuildMaster.h"
#include "client/features/party/Party.h"
#include "client/player/CharacterState.h"
#include "client/player/Inventory.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_InputBox.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NPC_InteractionWindow.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "client/world/AwarenessList.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/World.h"
#include "protocol/catalogue.h"
#include "protocol/server_messages.h"
#include "server/clientend/TClientEnd.h"
#include "server/clientend/TWorldMirror.h"

namespace E2e {
namespace {

namespace C = Protocol::Client;
namespace S = Protocol::Server;
using Protocol::ServerType;
using Protocol::TypeByte;
using TarnelClientEnd::ServerFrame;
using TarnelClientEnd::TLoopbackClient;
using Clock = std::chrono::steady_clock;

const TAccount kRegina{"regina", "secret42"};
constexpr const char* kPeerNames[] = {"Abel", "Bruno", "Cato", "Dirk", "Egon", "Finn"};
constexpr int kGold = 0;
constexpr uint32_t kFee = 25000, kStartingGold = 50;
constexpr uint8_t kGuildChannel = 2;

/// A player without an interface: it logs in, enters, answers what a client answers by itself,
/// accepts every party invitation and keeps what the tests look at.
class TPeer {
public:
    explicit TPeer(std::string name) : Name(std::move(name)) {}

    bool CreateAccount(uint16_t port) {
        TLoopbackClient account;
        if (!account.Connect(port)) return false;
        account.End.SendHello(3, 2000);
        if (!account.WaitFor(TypeByte(ServerType::Handshake))) return false;
        account.End.Send(C::CreateAccount{Account(), "secret42", Name, "Here", Account() + "@example.org"});
        return account.WaitFor<S::AccountCreated>(10000).has_value();
    }
    bool Connect(uint16_t port, uint32_t identifier) {
        if (!Client.Connect(port)) return false;
        Client.End.SendHello(identifier, identifier);
        return true;
    }
    /// Sends what is queued, reads what came and answers it.
    void Pump(int ms) {
        Client.Pump(ms);
        while (!Client.End.Received.empty()) {
            ServerFrame f = std::move(Client.End.Received.front());
            Client.End.Received.pop_front();
            Handle(f);
        }
    }
    void Send(const auto& message) { Client.End.Send(message); }

    const std::string Name;
    std::atomic<bool> InWorld{false};
    std::atomic<bool> InParty{false};
    int DecodeErrors = 0;
    /// Characters that came into view: name -> the tag they showed ("" without one), newest last.
    std::map<std::string, std::string> TagsSeen;
    /// Reasons of the party refusals (57) received.
    std::vector<int> PartyRefusals;
    /// Guild channel lines as "name|text".
    std::vector<std::string> GuildLines;
    mutable std::mutex Lock;

private:
    std::string Account() const {
        std::string a = Name;
        for (char& ch : a) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return a;
    }
    void Handle(const ServerFrame& f) {
        TarnelClientEnd::SeenMessage seen;
        if (!Mirror.Apply(f, seen)) ++DecodeErrors;
        const uint8_t t = f.Type;
        if (t == TypeByte(ServerType::KeepAlive)) {
            Send(C::KeepAliveAnswer{});
        } else if (t == TypeByte(ServerType::Handshake)) {
            Send(C::Login{Account(), "secret42"});
        } else if (auto* list = std::get_if<S::LoginAccepted>(&seen.Message)) {
            if (list->List.Characters.empty()) {
                C::CreateCharacter create;
                create.Name = Name;
                Send(create);
            } else {
                Send(C::SelectCharacter{0});
            }
        } else if (t == TypeByte(ServerType::CharacterCreated)) {
            Send(C::SelectCharacter{0});
        } else if (auto* check = std::get_if<S::MapCheck>(&seen.Message)) {
            Send(C::MapAnswer{check->MapNumber, 0});
        } else if (t == TypeByte(ServerType::EnterGame)) {
            Send(C::EnteredGame{});
        } else if (t == TypeByte(ServerType::MapComplete)) {
            Send(C::ArrivedOnMap{});
            InWorld = true;
        } else if (auto* request = std::get_if<S::PartyRequest>(&seen.Message)) {
            C::PartyRequestAccepted accept;
            accept.Kind = request->Kind;
            accept.Requester = request->Name;
            Send(accept);
        } else if (auto* refused = std::get_if<S::PartyRequestRefused>(&seen.Message)) {
            std::lock_guard<std::mutex> hold(Lock);
            PartyRefusals.push_back(static_cast<int>(refused->Code));
        } else if (t == TypeByte(ServerType::JoinedParty)) {
            InParty = true;
        } else if (auto* enters = std::get_if<S::ObjectEntersView>(&seen.Message)) {
            if (auto* pc = std::get_if<S::ObjectEntersView::Character>(&enters->Object)) {
                std::lock_guard<std::mutex> hold(Lock);
                TagsSeen[pc->Name] = pc->Tag.value_or("");
            }
        } else if (auto* line = std::get_if<S::ChannelChat>(&seen.Message); line && line->Channel == kGuildChannel) {
            std::lock_guard<std::mutex> hold(Lock);
            GuildLines.push_back(line->Name + "|" + line->Text);
        }
    }

    TLoopbackClient Client;
    TarnelClientEnd::TWorldMirror Mirror;
};

/// Pumps the peers until done() holds or the time is up; whether it held.
bool PumpUntil(std::vector<std::unique_ptr<TPeer>>& peers, const std::function<bool()>& done,
               std::chrono::seconds time = std::chrono::seconds(60)) {
    const auto deadline = Clock::now() + time;
    while (Clock::now() < deadline) {
        for (auto& peer : peers) peer->Pump(10);
        if (done()) return true;
    }
    return false;
}

const Tarn_NPC* Gunther() { return NPCNamed("Gunther"); }

std::pair<int, int> TilePoint(int x, int y) {
    const int dx = x - MainChar->Pos.X, dy = y - MainChar->Pos.Y;
    return {288 + 32 * (dy - dx) + 32, 176 + 16 * (dx + dy) + 16};
}

template <typename W>
W* OpenWindowOf() {
    for (auto* n = ControlList.FirstNode(); n && n->Item; n = n->Next)
        if (auto* w = dynamic_cast<W*>(n->Item)) return w;
    return nullptr;
}

/// The guild master's entries: a big row's first line, a small row's text.
std::vector<std::string> EntryList() {
    std::vector<std::string> entries;
    Tarn_NPC_InteractionWindow* w = guild::GuildMasterWindow();
    if (!w || !w->Points) return entries;
    for (auto* n = w->Points->FirstNode(); n; n = n->Next) {
        if (auto* p = dynamic_cast<Tarn_SymbolMenuPoint*>(n->Item))
            entries.push_back(p->Line1->Text);
        else if (auto* s = dynamic_cast<Tarn_SmallMenuPoint*>(n->Item))
            entries.push_back(s->TextLabel ? s->TextLabel->Text : "");
    }
    return entries;
}

std::string Entries() {
    std::string joined;
    for (const std::string& entry : EntryList()) joined += (joined.empty() ? "" : "|") + entry;
    return joined;
}

bool HasEntry(const std::string& start) { return ("|" + Entries()).find("|" + start) != std::string::npos; }

/// Scrolls the entry starting with `start` into view and clicks it, once the window has laid the
/// rows of a menu just shown out.
void PressEntry(TPlayer& p, const std::string& start) {
    p.Then([&p, start] {
        Tarn_NPC_InteractionWindow* w = guild::GuildMasterWindow();
        const std::vector<std::string> entries = EntryList();
        for (size_t i = 0; w && i < entries.size(); ++i) {
            if (entries[i].rfind(start, 0) != 0) continue;
            const int row = static_cast<int>(i);
            w->ScrollBar->Position = std::max(0, row - w->RowsPerPage() + 1);
            w->Layout();
            const Tarn_Interaction_MenuPoint* point = w->Points->Items(row);
            // The row's middle, over the information board's tile: the press is the window's.
            p.ClickAt(static_cast<int>(point->X()) + 110, static_cast<int>(point->Y()) + 8);
            return;
        }
    });
}

Tarn_MultipleInputBox* RegisterForm() { return dynamic_cast<Tarn_MultipleInputBox*>(guild::GuildInputBox()); }

TScenario ReginaRegisters(std::string data) {
    return [data](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        TSteps steps;
        p.RealTime = true;
        NewAccount(p, steps, kRegina);
        CreateCharacter(p, steps, kRegina.Name);
        EnterWithFirstSlot(p, steps, report, host);
        // The fee comes from the operator between the creation and the entering: the starting
        // gold grows to 25,000.
        for (TPlayer::TStep& step : steps)
            if (step.Name == "a character in the first slot")
                step.Act = [act = step.Act, data, &report] {
                    report["grant"] = Grant(data, "Regina", kGold, kFee - kStartingGold, 0) ? "granted" : "refused";
                    act();
                };
        steps.push_back({"the party request", [] { return OpenWindowOf<Tarn_PromptWindow>() != nullptr; },
                         [&p] { p.Click(OpenWindowOf<Tarn_PromptWindow>()->YesButton); }, std::chrono::seconds(90)});
        steps.push_back(
            {"a party of seven and the guild master in view",
             [] { return party::CurrentParty && party::CurrentParty->Members.size() == 7 && Arrived() && Gunther(); },
             [&p] {
                 const auto [x, y] = TilePoint(Gunther()->Pos.X, Gunther()->Pos.Y);
                 p.PointAt(x, y);
             },
             std::chrono::seconds(60)});
        steps.push_back({"his tile under the pointer",
                         [] { return MapSelX == Gunther()->Pos.X && MapSelY == Gunther()->Pos.Y; },
                         [&p] {
                             const auto [x, y] = TilePoint(Gunther()->Pos.X, Gunther()->Pos.Y);
                             p.RightClickAt(x, y);
                         }});
        steps.push_back({"the guild master's main menu", [] { return HasEntry("Administration"); },
                         [&p, &report] {
                             report["main"] = Entries();
                             p.Describe = [] { return "the guild master's entries: " + Entries(); };
                             PressEntry(p, "Administration");
                         }});
        steps.push_back({"the administration menu", [] { return HasEntry("Register guild"); },
                         [&p] { PressEntry(p, "Register"); }});
        steps.push_back({"the register page", [] { return HasEntry("Click here to create a guild"); },
                         [&p] { PressEntry(p, "Click here"); }});
        steps.push_back({"the register form", [] { return RegisterForm() && RegisterForm()->Edits.size() == 3; },
                         [&p] {
                             Tarn_MultipleInputBox* form = RegisterForm();
                             p.Type(form->Edits[0], "owl");
                             p.Type(form->Edits[1], "night owls");
                             p.Type(form->Edits[2], "we hunt at night.");
                             p.Then([&p] {
                                 if (Tarn_MultipleInputBox* typed = RegisterForm()) p.Click(typed->OkButton);
                             });
                         }});
        steps.push_back({"the tag on the own character",
                         [] { return CharacterState.GuildMember && MainChar && MainChar->Tag == "OWL"; },
                         [&report] {
                             report["state"] = CharacterState.GuildName + "|" + CharacterState.GuildTag + "|" +
                                               CharacterState.RankName;
                             report["gold"] = std::to_string(Inventory.AmountOf(kGold));
                             report["form_closed"] = RegisterForm() ? "no" : "yes";
                             SubmitChatText("&hello guild");
                         },
                         std::chrono::seconds(60)});
        steps.push_back({"the guild line back", [] { return Seen(TypeByte(ServerType::ChannelChat)) > 0; }, [] {}});
        return steps;
    };
}

class GuildPlayThrough : public E2eFixture {};

TEST_P(GuildPlayThrough, ASevenPartyRegistersAGuildAndTheTagShows) {
    std::vector<std::unique_ptr<TPeer>> peers;
    for (const char* name : kPeerNames) peers.push_back(std::make_unique<TPeer>(name));
    for (auto& peer : peers) ASSERT_TRUE(peer->CreateAccount(static_cast<uint16_t>(Port))) << peer->Name;
    uint32_t identifier = 3000;
    for (auto& peer : peers) ASSERT_TRUE(peer->Connect(static_cast<uint16_t>(Port), ++identifier)) << peer->Name;
    ASSERT_TRUE(PumpUntil(peers, [&] {
        for (auto& peer : peers)
            if (!peer->InWorld) return false;
        return true;
    })) << ServerLog();
    // The first peer leads: he invites the others one at a time, as the server paces requests,
    // and each accepts.
    TPeer& leader = *peers[0];
    // An invitation may find the invitee still arriving; it goes out again after the spacing.
    for (size_t i = 1; i < peers.size(); ++i) {
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (!peers[i]->InParty && Clock::now() < deadline) {
            leader.Send(C::PartyRequest{Protocol::PartyRequestKind::Invite, peers[i]->Name});
            PumpUntil(
                peers, [&] { return peers[i]->InParty.load(); }, std::chrono::seconds(3));
        }
        ASSERT_TRUE(peers[i]->InParty) << peers[i]->Name << ServerLog();
    }

    // The client's process is forked before the peers' thread starts: a fork beside a running
    // thread could copy a lock that thread holds.
    const TClientRun client = StartClient(ReginaRegisters(Data), Home);
    // The peers play on beside the client's run; the leader invites Regina once she is in view.
    std::atomic<bool> stop{false};
    std::thread play([&] {
        bool asked = false;
        Clock::time_point invited;
        while (!stop) {
            for (auto& peer : peers) peer->Pump(10);
            bool inView = false;
            {
                std::lock_guard<std::mutex> hold(leader.Lock);
                inView = leader.TagsSeen.count("Regina") > 0;
            }
            // Again every 3 s until she is in, in case the first found her still arriving.
            if (inView && !leader.PartyRefusals.empty() && Clock::now() - invited > std::chrono::seconds(3)) {
                std::lock_guard<std::mutex> hold(leader.Lock);
                leader.PartyRefusals.clear();
                asked = false;
            }
            if (inView && !asked) {
                leader.Send(C::PartyRequest{Protocol::PartyRequestKind::Invite, "Regina"});
                asked = true;
                invited = Clock::now();
            }
        }
    });
    const TReport run = Finish(client);
    // The peers play on until the guild line reached them too (or the time is up).
    for (const auto deadline = Clock::now() + std::chrono::seconds(10); Clock::now() < deadline;) {
        {
            std::lock_guard<std::mutex> hold(peers[1]->Lock);
            if (!peers[1]->GuildLines.empty()) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    stop = true;
    play.join();

    ASSERT_TRUE(Completed(run));
    EXPECT_EQ(run.at("grant"), "granted");
    EXPECT_EQ(run.at("main"), "Information|Administration");
    EXPECT_EQ(run.at("state"), "night owls|OWL|Owner");
    EXPECT_EQ(run.at("gold"), "0");
    EXPECT_EQ(run.at("form_closed"), "yes");
    {
        // A peer in view saw her come back with the tag, and heard her on the guild channel.
        std::lock_guard<std::mutex> hold(peers[1]->Lock);
        EXPECT_EQ(peers[1]->TagsSeen["Regina"], "OWL");
        EXPECT_EQ(peers[1]->GuildLines, (std::vector<std::string>{"Regina|hello guild"}));
    }
    for (auto& peer : peers) EXPECT_EQ(peer->DecodeErrors, 0) << peer->Name;

    EXPECT_EQ(Query("SELECT tag, name, description, bank FROM guilds"),
              (std::vector<std::string>{"OWL|night owls|we hunt at night.|0"}));
    EXPECT_EQ(
        Query("SELECT c.name, m.rank FROM guild_members m JOIN characters c ON c.id = m.character_id "
              "ORDER BY m.rank, c.name"),
        (std::vector<std::string>{"Regina|0", "Abel|11", "Bruno|11", "Cato|11", "Dirk|11", "Egon|11", "Finn|11"}));
    EXPECT_EQ(
        Query("SELECT rank || ' ' || name FROM guild_ranks ORDER BY rank"),
        (std::vector<std::string>{"0 Owner", "1 Leader", "2 Officer", "3 Captain", "4 Sergeant", "5 Elder", "6 Herald",
                                  "7 Recruiter", "8 Veteran", "9 Member", "10 Novice", "11 Recruit"}));
    EXPECT_EQ(Query("SELECT item, amount, from_place LIKE 'inventory:%', to_place FROM item_log "
                    "WHERE reason = 'guild registration'"),
              (std::vector<std::string>{"0|25000|1|outside"}));
    EXPECT_EQ(Query("SELECT COALESCE(SUM(i.amount), 0) FROM inventory i JOIN characters c ON c.id = i.character_id "
                    "WHERE i.item = 0 AND c.name = 'Regina'"),
              (std::vector<std::string>{"0"}));
}

E2E_ON_BOTH_ENGINES(GuildPlayThrough);

}  // namespace
}  // namespace E2e

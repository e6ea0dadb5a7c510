#pragma once
// The party feature: the model of the player's party (Tarn_Party), kept from server 61, 59, 60
// and 62; the seven member rows of the game screen's party panel with the count label and the
// scroll bar; the request prompts (58, answered with 37), the refusals (57) and the remove
// buttons (38). Message 36 is sent from the player menu.

#include "client/features/party/Tarn_PartyMemberControl.h"
#include "client/runtime/Module.h"
#include "protocol/party_messages.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace party {

struct Tarn_PartyMember {
    static constexpr uint8_t kLeader = 3, kMember = 2;
    std::string Name;
    uint16_t Level = 0;
    uint32_t Id = 0;
    uint8_t Role = kMember;
    uint8_t Health = 0;
};

/// The current party: its members in the server's order, the first the leader.
struct Tarn_Party {
    std::vector<Tarn_PartyMember> Members;
    int64_t OwnId = -1;

    Tarn_PartyMember* Find(uint32_t id);
    bool Leads() const { return !Members.empty() && Members.front().Id == OwnId; }
};

/// The party, none outside one.
extern std::optional<Tarn_Party> CurrentParty;

/// Whether the remove button of the member with that id may be used: every row's for the
/// leader, only his own row's for a member, none outside a party.
bool RemoveEnabled(const std::optional<Tarn_Party>& party, uint32_t id);

struct TPartyPanel {
    static constexpr int kRows = 7;
    std::array<Tarn_PartyMemberControl*, kRows> Rows{};
};
extern TPartyPanel PartyPanel;

/// The rows from the scroll position on, the scroll range and the count label.
void RefreshPartyPanel();

/// The refusal's text on the information bar ("" for a reason that has none).
std::string RefusalText(uint32_t reason);
void HandleRefused(const Protocol::Server::PartyRequestRefused& message);
void HandleRequest(const Protocol::Server::PartyRequest& message);
void HandleJoinedParty(const Protocol::Server::JoinedParty& message);
void HandleMemberJoined(const Protocol::Server::PartyMemberJoined& message);
void HandleMemberLeft(const Protocol::Server::PartyMemberLeft& message);
void HandleHealth(const Protocol::Server::PartyHealth& message);

void RegisterParty();
void ResetParty();
extern const TClientModule PartyFeature;

}  // namespace party

#pragma once
// The one list of every client message struct. The server reads a request only through a struct
// of this list, and the round-trip table covers each, so a struct left out can neither be served
// nor escape the tests.

#include "protocol/action_messages.h"
#include "protocol/anti_cheat_messages.h"
#include "protocol/chat_messages.h"
#include "protocol/friend_list_messages.h"
#include "protocol/game_menu_messages.h"
#include "protocol/guild_messages.h"
#include "protocol/hotkey_messages.h"
#include "protocol/inventory_messages.h"
#include "protocol/login_messages.h"
#include "protocol/mail_messages.h"
#include "protocol/map_messages.h"
#include "protocol/market_messages.h"
#include "protocol/message_list.h"
#include "protocol/party_messages.h"
#include "protocol/player_service_messages.h"
#include "protocol/shop_messages.h"
#include "protocol/skill_messages.h"
#include "protocol/storage_messages.h"
#include "protocol/trade_messages.h"

#include <cstdint>
#include <tuple>

namespace Protocol::Client {

using AllMessages =
    std::tuple<Hello, Login, CreateAccount, CreateCharacter, DeleteCharacter, SelectCharacter,
               WalkOrTurn, ChatText, DropItem, MoveInventoryItem, PickUp, JunkItem, PingRequest,
               KeepAliveAnswer, Attack, SitOrStand, ArrivedOnMap, Emote, Unequip, Equip,
               ShowFriendOrIgnoreList, ChangeFriendOrIgnoreList, CastSpell, UseItem, MapAnswer,
               TradeRequest, TradeAction, ShowPaperdoll, TalkToNPC, BuyFromShop, SellToShop, Craft,
               RaiseStat, MoveSpell, PartyRequest, PartyRequestAccepted, PartyRemove, GuildLookup,
               GuildMembership, OnlineListRequest, GuildManagement, GuildDeposit, GuildJoinAnswer,
               UseTile, Locker, ChangePassword, ChestClosed, Chest, BoardPost, BoardRead,
               OpenMailbox, SendMail, DeleteMail, ReadMail, ExperienceDetailsRequest,
               HotkeyAssignment, LearnSpell, ForgetSpell, ResetCharacter, AntiCheatReport,
               EnteredGame, BarberPurchase, MarketOffers, LeaveMarket, MarketSale, MarketRetrieve,
               MarketPurchase, NewCharacterName, NewPetName, QuestAnswer, PetListRequest,
               ReputationAdjustment, GameMenuRequest74, AntiCheatAnswer, GameMenuRequest76,
               SummonOrDismissPet, MarriageDecision, StartWedding>;

static_assert(MessageList::DistinctTypes(static_cast<AllMessages*>(nullptr)),
              "two structs of one client type");

/// Whether M is a client message struct of the list.
template <typename M>
inline constexpr bool kListed = MessageList::InList<M, AllMessages>::value;

/// Calls visitor with a null M* for the struct of a client type byte; false when the type has
/// none yet.
template <typename F>
bool VisitMessageStruct(uint8_t type, F&& visitor) {
    return MessageList::Visit<AllMessages>(type, visitor);
}

}  // namespace Protocol::Client

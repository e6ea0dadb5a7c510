#pragma once
// The one list of every server message struct. The client reads a body only through a struct of
// this list (its registry refuses any other at compile time), and the fuzzer reads every catalogue
// type through it, so a struct left out of the list can neither be handled nor escape fuzzing.

#include "protocol/anti_cheat_messages.h"
#include "protocol/character_messages.h"
#include "protocol/chat_messages.h"
#include "protocol/enter_game.h"
#include "protocol/friend_list_messages.h"
#include "protocol/guild_messages.h"
#include "protocol/interface_messages.h"
#include "protocol/inventory_messages.h"
#include "protocol/login_messages.h"
#include "protocol/mail_messages.h"
#include "protocol/map_messages.h"
#include "protocol/market_messages.h"
#include "protocol/message_list.h"
#include "protocol/party_messages.h"
#include "protocol/player_service_messages.h"
#include "protocol/screen_tint.h"
#include "protocol/shop_messages.h"
#include "protocol/skill_messages.h"
#include "protocol/sound_messages.h"
#include "protocol/storage_messages.h"
#include "protocol/trade_messages.h"
#include "protocol/world_messages.h"

#include <cstdint>
#include <tuple>

namespace Protocol::Server {

using AllMessages =
    std::tuple<LostConnection, Handshake, LoginRefused, LoginAccepted, AccountCreated,
               AccountRefused, CharacterCreated, CharacterRefused, CharacterDeleted, ClientOutdated,
               CharacterLoginRefused, EnterGame, ObjectMoved, ObjectEntersView, ObjectDisappears,
               ObjectSpeaks, WhisperReceived, ChannelChat, DropHappened, PickedUp, JunkHappened,
               DropRefused, PickUpRefused, KeepAlive, PingAnswer, ObjectAttacks, HitPointsChanged,
               ExperienceGained, SitOrStand, PlayerPlaced, SpellEffect, Emote, WhisperNotDelivered,
               Equipped, Unequipped, EquipRefused, UnequipRefused, FriendOrIgnoreList,
               ListWithOnlineStates, FriendListChangeAnswer, ItemGiven, ItemTaken, Music, MapCheck,
               MapData, MapComplete, TradeRequestOrStart, TradeRequestRefused, TradeUpdate,
               SoundEffect, Paperdoll, NPCWindowOpens, ShopPurchaseResult, ShopSaleResult,
               CraftResult, StatRaiseResult, PartyRequestRefused, PartyRequest, PartyMemberJoined,
               PartyMemberLeft, JoinedParty, PartyHealth, GuildStateChanged, GuildLookupResult,
               OnlinePlayerList, GuildManagementResult, GuildJoinResult, GuildJoinRequest,
               TownBoardContents, LockerOpened, ChestContents, LockerResult, FriendLoggedInOrOff,
               ItemDropped, PasswordChangeResult, ChestContentsChanged, ChestClosed, ChestRefusal,
               BoardPostResult, BoardPostText, MailboxContents, MailSendResult, MailDeleteResult,
               MailText, NewMail, ExperienceDetails, DoorsOpen, SpellLearnResult, SpellForgetResult,
               CharacterResetResult, SecondBarChanged, OwnLookChanged, OwnStatusValues,
               NewClientIdentifier, EntranceRefused, BaseStatistics, Market, OwnMarketOffers,
               MarketOffersOfOneKind, MarketRetrieveResult, MarketPurchaseResult, MarketSaleRefused,
               ServerNotice, RequestRefusedWithWarning, CharacterNamePrompt, ListBoxContents,
               PetNamePrompt, QuestDialogue, QuestProgress, AreaEntered, ReputationAdjustmentResult,
               MiniMapPermission, AntiCheatRequest, AntiCheatCommand, NPCIdentifierWidth, PetList,
               PriestServiceResult, MarriedOrDivorced, GuildRegistrationResult, ScreenTint>;

static_assert(MessageList::DistinctTypes(static_cast<AllMessages*>(nullptr)),
              "two structs of one server type");

/// Whether M is a server message struct of the list.
template <typename M>
inline constexpr bool kListed = MessageList::InList<M, AllMessages>::value;

/// Calls visitor with a null M* for the struct of a server type byte; false when the type has
/// none (a type no part of the client reads yet, or a number no message uses).
template <typename F>
bool VisitMessageStruct(uint8_t type, F&& visitor) {
    return MessageList::Visit<AllMessages>(type, visitor);
}

}  // namespace Protocol::Server

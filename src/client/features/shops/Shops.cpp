/*
 * Runs an NPC shop in the NPC interaction window. OpenShop builds the window around shared
 * Tarn_Shop_NPC_Info and records it in Open. ShowMenu rebuilds the list for one TShopMenu; its
 * entries open an amount box (AskAmount) or a craft prompt (AskCraft), which send the buy, sell or
 * craft request. The server's answers come to HandlePurchaseResult, HandleSaleResult and
 * HandleCraftResult, which validate before touching the inventory and report through Tell. Open is
 * shared state: ShopWindow checks the kill check before anything uses Open.Info, and
 * FollowInventory rebuilds inventory-dependent menus on every inventory change.
 */
#include "client/features/shops/Shops.h"

#include <algorithm>
#include <climits>

#include "client/chat/ChatArea.h"
#include "client/hud/GameWindows.h"
#include "client/hud/NPCWindows.h"
#include "client/net/MessageRegistry.h"
#include "client/net/Net.h"
#include "client/player/Inventory.h"
#include "client/player/PlayerEvents.h"
#include "client/runtime/Log.h"
#include "client/ui/Tarn_Control.h"
#include "client/ui/Tarn_DropWindow.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NPC_InteractionWindow.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/UiPictures.h"
#include "content/Content.h"

namespace shops {

namespace {

namespace S = Protocol::Server;
namespace C = Protocol::Client;

// Used for every information-bar message in this file.
constexpr int kInformationTicks = 160;
constexpr int kShopLineKind = 11;
constexpr int kCraftSound = 27;
constexpr int kMaxBuyAmount = 20;
/// The NPC menu symbols: a coin for trading, an anvil for crafting.
constexpr int kTradeSymbol = 0, kCraftSymbol = 6;

/// The shop window open now, with a reference that tells when the toolkit deleted it.
struct TOpenShop {
    // Cleared by Forget when the kill check reports the window deleted.
    Tarn_NPC_InteractionWindow* Window = nullptr;
    // Reference from the window, released in Forget.
    Tarn_KillCheck* Check = nullptr;
    // Borrowed raw from the shared_ptr that the window holds, so it is valid only while
    // ShopWindow() returns non-null.
    Tarn_Shop_NPC_Info* Info = nullptr;  ///< owned by the window's Data
};
TOpenShop Open;

// Releases the kill check and clears all three fields; it never deletes the window.
void Forget() {
    if (Open.Check) ReleaseKillCheck(Open.Check);
    Open = {};
}

// An item the content doesn't know gives an empty name.
std::string ItemName(int item) {
    const Tarn_ItemData* data = Content::Item(item);
    return data ? std::string(data->Name) : std::string();
}

// An unknown item, or a graphic number of 0 or less, has no icon.
TSpriteBitmap* IconOf(int item) {
    const Tarn_ItemData* data = Content::Item(item);
    if (!data || data->IconGraphic <= 0) return nullptr;
    return ui::RegistryPicture({assets::kGroupItems, static_cast<uint16_t>(data->IconGraphic)});
}

// Declared ahead because the menu points built below call back into it.
void ShowMenu(TShopMenu menu);

// Needs a live shop, because Open.Info is read. A verb starting with 'b' sends BuyFromShop and any
// other verb sends SellToShop. The OK lambda captures the reference and item and never reads Open,
// so it still sends after the shop window has closed.
void AskAmount(const Tarn_Shop_Item& entry, const char* verb, int maximum, int initial) {
    const std::string name = ItemName(entry.Item);
    const uint32_t reference = Open.Info->NPCReference;
    const bool buying = verb[0] == 'b';
    new Tarn_DropWindow(
        "How many " + name, std::string("would you like to ") + verb + "?", maximum, nullptr, 0, 0, entry.Item,
        [reference, buying, item = entry.Item](Tarn_Button* ok) {
            const auto* window = static_cast<Tarn_DropWindow*>(ok->Parent->Parent);
            const uint32_t amount = static_cast<uint32_t>(window->Amount());
            if (buying)
                SendToServer(C::BuyFromShop{reference, static_cast<uint16_t>(item), amount});
            else
                SendToServer(C::SellToShop{reference, static_cast<uint16_t>(item), amount});
        },
        initial);
}

// Checks every ingredient against the inventory. If any is short, the box lists all ingredients,
// not only the missing ones. An empty ingredient list passes all_of and goes straight to the
// prompt.
void AskCraft(const Tarn_Craft_Item& craft) {
    const std::string name = ItemName(craft.Item);
    const bool all = std::all_of(craft.Ingredients.begin(), craft.Ingredients.end(),
                                 [](const Tarn_Craft_Ingredient& i) { return Inventory.Holds(i.Item, i.Amount); });
    if (!all) {
        new Tarn_LargeMessageBox("Ingredients for " + name, MissingIngredientsText(craft));
        return;
    }
    const uint32_t reference = Open.Info->NPCReference;
    new Tarn_PromptWindow("Put ingredients together?", "Craft " + name,
                          [reference, item = craft.Item](Tarn_PromptWindow*, bool yes) {
                              if (yes) SendToServer(C::Craft{reference, static_cast<uint16_t>(item)});
                          });
}

// An entry appears only when it has something to offer. For example, a shop buying 5 kinds of
// which the player holds 2 shows "2 items accepted"; holding none hides Sell.
LinkedList<Tarn_Interaction_MenuPoint>* MainMenu(const Tarn_Shop_NPC_Info& shop) {
    auto* points = new LinkedList<Tarn_Interaction_MenuPoint>(true);
    if (!shop.Selling.empty())
        points->Append(NPCSymbolPoint(kTradeSymbol, "Buy item(s)",
                                      std::to_string(shop.Selling.size()) + " items in store",
                                      OnMenuPress([] { ShowMenu(TShopMenu::Buy); })));
    if (const int held = HeldKinds(shop); held > 0)
        points->Append(NPCSymbolPoint(kTradeSymbol, "Sell item(s)", std::to_string(held) + " items accepted",
                                      OnMenuPress([] { ShowMenu(TShopMenu::Sell); })));
    if (!shop.Craftable.empty())
        points->Append(NPCSymbolPoint(kCraftSymbol, "Craft item(s)",
                                      std::to_string(shop.Craftable.size()) + " items craftable",
                                      OnMenuPress([] { ShowMenu(TShopMenu::Craft); })));
    return points;
}

LinkedList<Tarn_Interaction_MenuPoint>* BuyList(const Tarn_Shop_NPC_Info& shop) {
    auto* points = new LinkedList<Tarn_Interaction_MenuPoint>(true);
    for (const Tarn_Shop_Item& entry : shop.Selling)
        points->Append(new Tarn_SymbolMenuPoint(IconOf(entry.Item), ItemName(entry.Item),
                                                std::to_string(entry.Price) + " gold", entry.Item,
                                                OnMenuPress([entry] { AskAmount(entry, "buy", kMaxBuyAmount, 1); })));
    return points;
}

LinkedList<Tarn_Interaction_MenuPoint>* SellList(const Tarn_Shop_NPC_Info& shop) {
    auto* points = new LinkedList<Tarn_Interaction_MenuPoint>(true);
    // Items the player holds none of are left out of the list.
    for (const Tarn_Shop_Item& entry : shop.Buying) {
        const int64_t held = Inventory.AmountOf(entry.Item);
        if (held < 1) continue;
        points->Append(new Tarn_SymbolMenuPoint(IconOf(entry.Item), ItemName(entry.Item),
                                                std::to_string(entry.Price) + " gold", entry.Item, OnMenuPress([entry] {
                                                    // Read again at press time, since the amount may
                                                    // have changed after the list was built. The box
                                                    // then offers everything held, clamped to INT_MAX
                                                    // for the box's int.
                                                    const int64_t now = Inventory.AmountOf(entry.Item);
                                                    if (now < 1) return;
                                                    const int most = static_cast<int>(std::min<int64_t>(now, INT_MAX));
                                                    AskAmount(entry, "sell", most, most);
                                                })));
    }
    return points;
}

LinkedList<Tarn_Interaction_MenuPoint>* CraftList(const Tarn_Shop_NPC_Info& shop) {
    auto* points = new LinkedList<Tarn_Interaction_MenuPoint>(true);
    for (const Tarn_Craft_Item& craft : shop.Craftable)
        points->Append(new Tarn_SymbolMenuPoint(IconOf(craft.Item), CraftName(craft.Item),
                                                std::to_string(craft.Ingredients.size()) + " ingredient(s)", craft.Item,
                                                OnMenuPress([craft] { AskCraft(craft); })));
    return points;
}

// Does nothing once the window is gone. It records the menu in Showing so FollowInventory knows
// what to rebuild. Main uses one button; every list uses two.
void ShowMenu(TShopMenu menu) {
    Tarn_NPC_InteractionWindow* window = ShopWindow();
    if (!window) return;
    Tarn_Shop_NPC_Info& shop = *Open.Info;
    shop.Showing = menu;
    switch (menu) {
        case TShopMenu::Main:
            window->SetMenu(MainMenu(shop), false);
            window->ShowOneButton();
            return;
        case TShopMenu::Buy: window->SetMenu(BuyList(shop), false); break;
        case TShopMenu::Sell: window->SetMenu(SellList(shop), false); break;
        case TShopMenu::Craft: window->SetMenu(CraftList(shop), false); break;
    }
    window->ShowTwoButtons();
}

/// The sell list and the main menu count what the player holds: they follow every change.
void FollowInventory() {
    // The buy and craft lists don't depend on held amounts, so only Main and Sell are rebuilt.
    if (!ShopWindow()) return;
    if (Open.Info->Showing == TShopMenu::Main || Open.Info->Showing == TShopMenu::Sell) ShowMenu(Open.Info->Showing);
}

// Forget drops the previous shop's reference without deleting its window before the new one is
// recorded. The window holds the data's shared_ptr and its closer deletes it; the callback handed
// to the window shows the main menu.
void OpenShop(Tarn_Shop_NPC_Info info) {
    auto data = std::make_shared<Tarn_Shop_NPC_Info>(std::move(info));
    Forget();
    Open.Info = data.get();
    auto* window = new Tarn_NPC_InteractionWindow(data->Name, data->NPCReference, data,
                                                  [](Tarn_NPC_InteractionWindow*) { ShowMenu(TShopMenu::Main); });
    Open.Window = window;
    Open.Check = window->Reference();
    TGameWindowKind kind;
    kind.HoldsInput = kind.ClosesOnLostConnection = true;
    JoinGameWindows(window, std::move(kind), [window] { delete window; });
    ShowMenu(TShopMenu::Main);
}

/// The texts of a result: the chat line and the bar's.
void Tell(const std::string& what) {
    // The chat line gets the plain text and the bar gets it with the "[Information] " prefix.
    AddSystemLine(what, kShopLineKind);
    ShowInformation("[Information] " + what, kInformationTicks);
}

}  // namespace

// Each list keeps its server order, minus entries whose item the content doesn't know. Ingredients
// are copied without that check.
Tarn_Shop_NPC_Info ShopInfoOf(const S::NPCWindowOpens& m) {
    Tarn_Shop_NPC_Info info;
    info.Name = m.Name;
    info.NPCReference = m.NPCReference;
    auto known = [](int item) { return Content::Item(item) != nullptr; };
    for (const auto& s : m.Selling)
        if (known(s.Item)) info.Selling.push_back({s.Item, s.Price});
    for (const auto& s : m.Buying)
        if (known(s.Item)) info.Buying.push_back({s.Item, s.Price});
    for (const auto& c : m.Craftable) {
        if (!known(c.Item)) continue;
        Tarn_Craft_Item craft{c.Item, {}};
        for (const auto& i : c.Ingredients) craft.Ingredients.push_back({i.Item, i.Amount});
        info.Craftable.push_back(std::move(craft));
    }
    return info;
}

Tarn_NPC_InteractionWindow* ShopWindow() {
    // Forgetting happens lazily here, the first time the deleted window is noticed.
    if (Open.Check && Open.Check->Killed) Forget();
    return Open.Window;
}

// Counts list entries, not distinct items: an item listed twice and held counts twice.
int HeldKinds(const Tarn_Shop_NPC_Info& shop) {
    return static_cast<int>(std::count_if(shop.Buying.begin(), shop.Buying.end(),
                                          [](const Tarn_Shop_Item& s) { return Inventory.AmountOf(s.Item) >= 1; }));
}

std::string CraftName(int item) {
    const Tarn_ItemData* data = Content::Item(item);
    if (!data) return {};
    std::string name(data->Name);
    // Any other category gets no suffix.
    if (data->Category == kCategoryMaleArmour) name += " (m)";
    if (data->Category == kCategoryFemaleArmour) name += " (f)";
    return name;
}

// One "+ amount name" line per ingredient, separated by newlines, with none after the last.
std::string MissingIngredientsText(const Tarn_Craft_Item& craft) {
    std::string text = "You don't have all ingredients.\n\n";
    for (size_t i = 0; i < craft.Ingredients.size(); ++i) {
        if (i > 0) text += "\n";
        text += "+ " + std::to_string(craft.Ingredients[i].Amount) + " " + ItemName(craft.Ingredients[i].Item);
    }
    return text;
}

void HandlePurchaseResult(const S::ShopPurchaseResult& m) {
    switch (m.Result) {
        // Refused when the item is unknown or has no width, when the amount is 0, or when the new
        // total would pass INT32_MAX. For example, holding INT32_MAX - 5 and receiving 10 is
        // logged and ignored.
        case 0: {
            // Both halves are checked before either is applied: a purchase is never half done.
            const Tarn_ItemData* data = Content::Item(m.Item);
            const bool canAdd =
                data && data->Width > 0 && m.Amount >= 1 && Inventory.AmountOf(m.Item) + int64_t{m.Amount} <= INT32_MAX;
            // Gold is item 0; a free purchase skips the gold check.
            const bool canPay = m.Cost == 0 || Inventory.Holds(0, m.Cost);
            if (!canAdd || !canPay) {
                Log("shop purchase of %u x item %u for %u gold cannot stand; ignored", m.Amount, m.Item, m.Cost);
                return;
            }
            if (m.Cost > 0) Inventory.Remove(0, m.Cost);
            Inventory.Add(m.Item, m.Amount);
            Tell("You bought " + std::to_string(m.Amount) + " " + std::string(data->Name));
            return;
        }
        case 1:
            ShowInformation("[Warning] Not enough inventory space to buy the requested items", kInformationTicks);
            return;
        case 2:
            ShowInformation("[Warning] You don't have enough gold to buy the requested items", kInformationTicks);
            return;
        // Codes beyond 2 are dropped silently.
        default: return;
    }
}

// Every nonzero result shows the same warning. A success is applied only if the player still holds
// the amount sold and the gold fits below INT32_MAX.
void HandleSaleResult(const S::ShopSaleResult& m) {
    if (m.Result != 0) {
        ShowInformation("[Warning] Failed to sell item", kInformationTicks);
        return;
    }
    const Tarn_ItemData* data = Content::Item(m.Item);
    const bool canAdd = m.Gold == 0 || Inventory.AmountOf(0) + int64_t{m.Gold} <= INT32_MAX;
    if (!data || !Inventory.Holds(m.Item, m.Amount) || !canAdd) {
        Log("shop sale of %u x item %u for %u gold cannot stand; ignored", m.Amount, m.Item, m.Gold);
        return;
    }
    Inventory.Remove(m.Item, m.Amount);
    if (m.Gold > 0) Inventory.Add(0, m.Gold);
    Tell("You sold " + std::to_string(m.Amount) + " " + std::string(data->Name));
}

// Only reports the result; the inventory is not changed here.
void HandleCraftResult(const S::CraftResult& m) {
    if (m.Result == 0) {
        PlayInterfaceSound(kCraftSound);
        const std::string name = ItemName(m.Item);
        AddSystemLine("You crafted " + name, kShopLineKind);
        ShowInformation("[Information] You crafted 1 " + name, kInformationTicks);
    } else if (m.Result == 1) {
        ShowInformation("[Warning] Not enough inventory space to craft item", kInformationTicks);
    } else {
        ShowInformation("[Warning] Failed to craft item", kInformationTicks);
    }
}

namespace {

void RegisterShops() {
    // Shop-kind NPC windows open here, with the message's data filtered through ShopInfoOf.
    RegisterNPCWindowKind(S::NPCWindowKind::Shop, [](const S::NPCWindowOpens& m) { OpenShop(ShopInfoOf(m)); });
    OnServer<S::ShopPurchaseResult>(HandlePurchaseResult);
    OnServer<S::ShopSaleResult>(HandleSaleResult);
    OnServer<S::CraftResult>(HandleCraftResult);
    // Keeps the sell list and main menu counts current while they show.
    InventoryChanged.Subscribe(FollowInventory);
}

// Forgets the shop without deleting its window.
void ResetShops() { Forget(); }

}  // namespace

const TClientModule ShopsFeature{"shops", RegisterShops, ResetShops};

}  // namespace shops

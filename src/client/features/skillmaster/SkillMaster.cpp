/*
 * Runs a skill master in the NPC interaction window: learning offered spells, forgetting one by
 * name, and resetting the character. OpenMaster keeps only a weak_ptr to the master's data, which
 * the window owns. SkillMasterWindow returns the global NPC_InteractionWindow only while its Data
 * is that same object, and every menu and close goes through it. Each request (learn, forget,
 * reset) is sent and then the master window is closed. The results update CharacterState's spell
 * slots, gold and stats, and report through chat, the information bar and notices.
 */
#include "client/features/skillmaster/SkillMaster.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "assets/AssetAddresses.h"
#include "client/chat/ChatArea.h"
#include "client/chat/Tarn_ChatList.h"
#include "client/hud/GameWindows.h"
#include "client/hud/NPCWindows.h"
#include "client/net/MessageRegistry.h"
#include "client/net/Net.h"
#include "client/player/CharacterState.h"
#include "client/player/Inventory.h"
#include "client/runtime/Log.h"
#include "client/ui/Tarn_Control.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_InputBox.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NPC_InteractionWindow.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/UiPictures.h"
#include "content/Content.h"
#include "rules/CharacterStats.h"

namespace skillmaster {

namespace {

namespace S = Protocol::Server;
namespace C = Protocol::Client;

// Used for every information-bar message here.
constexpr int kInformationTicks = 160;
/// The chat line of a learned spell has the system icon 9, a forgotten one's none.
constexpr int kLearnedLineKind = kLineSystem9, kForgottenLineKind = kLinePlain;
// Played after a successful reset.
constexpr int kResetSound = 34;
// Every master menu point uses this NPC symbol.
constexpr int kMasterSymbol = 2;
// Bounds the slot index the server sends in a learn result, and the reset's loop over the spell
// slots.
constexpr int kSlotCount = 16;
/// The longest spell name a player types into the forget box.
constexpr int kLongestSpellName = 30;
/// Stat names by index, as the requirement lines read them.
constexpr const char* kStatNames[6] = {" strength", " intelligence", " wisdom",
                                       " agility",  " constitution", " charisma"};

/// The open master's data, owned by its window: expired once the window is gone.
std::weak_ptr<Tarn_Spell_NPC_Info> Open;

// Spell 0 and negatives skip the lookup and, like an unknown spell, give an empty name.
std::string SpellName(int spell) {
    const Tarn_SpellData* data = spell > 0 ? Content::Spell(spell) : nullptr;
    return data ? std::string(data->Name) : std::string();
}

// Zero is excluded because a 0 in a slot marks it empty; Tarn_SpellCount is an exclusive upper
// bound.
bool KnownSpell(int spell) { return spell >= 1 && spell < Tarn_SpellCount; }

/// The slot holding the spell, or -1.
int SlotOf(int spell) {
    // Finds the first slot holding the spell. Spell 0 always gives -1, so empty slots never match.
    const auto& slots = CharacterState.Spells;
    auto it = std::find(slots.begin(), slots.end(), spell);
    return spell != 0 && it != slots.end() ? static_cast<int>(it - slots.begin()) : -1;
}

/// The spell's icon, normal half of its pair; owned by the caller.
TSpriteBitmap* SpellIcon(int spell) {
    // Icons are stacked in rows of kSpellIconSize, so icon number 2 is cut from 2*size to 3*size
    // at the left edge. A number outside the rows gives no icon.
    const Tarn_SpellData* data = Content::Spell(spell);
    if (!data || data->IconNumber < 0 || data->IconNumber >= assets::kSpellIconRows) return nullptr;
    const int top = data->IconNumber * assets::kSpellIconSize;
    return ui::CutPicture(assets::kSpellIcons, 0, top, assets::kSpellIconSize, top + assets::kSpellIconSize);
}

// Whenever the new point has a Picture, ownership of the cut bitmap is handed to it.
Tarn_SymbolMenuPoint* PointWithPicture(TSpriteBitmap* picture, const std::string& line1, const std::string& line2,
                                       int32_t data, TMenuPointCallback callback) {
    auto* point = new Tarn_SymbolMenuPoint(picture, line1, line2, data, std::move(callback));
    if (point->Picture) point->Picture->AdoptBitmap(picture);
    return point;
}

Tarn_SymbolMenuPoint* SymbolPoint(const std::string& line1, const std::string& line2, std::function<void()> action) {
    return NPCSymbolPoint(kMasterSymbol, line1, line2, OnMenuPress(std::move(action)));
}

// Deletes only while the current interaction window still belongs to this master.
void CloseMasterWindow() {
    if (Tarn_NPC_InteractionWindow* window = SkillMasterWindow()) delete window;
}

// Joins without a closer of its own.
void JoinAsBox(Tarn_Dialog* box) {
    TGameWindowKind kind;
    kind.HoldsInput = kind.BlocksTab = kind.ClosesOnLostConnection = true;
    JoinGameWindows(box, std::move(kind));
}

// Does nothing once the master's data has expired. The prompt's lambda captures the reference and
// spell, narrowed to uint8_t.
void AskLearn(const Tarn_Spell_Item& offer) {
    const auto master = Open.lock();
    if (!master) return;
    auto* prompt =
        new Tarn_PromptWindow("Do you want to learn the secret of\n" + SpellName(offer.Spell) + "?", "Learn secret",
                              [reference = master->NPCReference, spell = offer.Spell](Tarn_PromptWindow*, bool yes) {
                                  if (!yes) return;
                                  SendToServer(C::LearnSpell{reference, static_cast<uint8_t>(spell)});
                                  // The window may be gone by now (message 1 closes it): reached afresh, never kept.
                                  CloseMasterWindow();
                              });
    JoinAsBox(prompt);
}

/// The forget box's OK: the typed name must be a spell in a slot.
void RequestForget(Tarn_InputBox* box) {
    // The name match ignores case. Both failures leave the box open for another try; only a
    // learned spell is sent, and then the box and master window close.
    const int spell = SpellNamed(box->Edit->Text);
    if (spell == 0) {
        ShowNotice("This skill does not exist.", "Invalid skill");
        return;
    }
    if (SlotOf(spell) < 0) {
        ShowNotice("You haven't learned this skill.", "Not learned");
        return;
    }
    SendToServer(C::ForgetSpell{static_cast<uint8_t>(spell)});
    delete box;
    CloseMasterWindow();
}

// The box is parented to the master window, or to none if it is gone. It takes letters and spaces,
// up to 30 characters.
void AskForget() {
    auto* box = new Tarn_InputBox(
        "Enter the full name of the skill that you", "want to remove permanently:",
        [](Tarn_Button* ok) { RequestForget(static_cast<Tarn_InputBox*>(ok->Parent->Parent)); }, SkillMasterWindow(),
        kFilterLower | kFilterUpper | kFilterSpace, kLongestSpellName);
    JoinAsBox(box);
}

// Learn always shows and counts only offers not in a slot: 3 offers with 1 already learned reads
// "2 spells to learn". Forget counts the filled slots.
LinkedList<Tarn_Interaction_MenuPoint>* MainMenu(const Tarn_Spell_NPC_Info& master) {
    auto* points = new LinkedList<Tarn_Interaction_MenuPoint>(true);
    points->Append(SymbolPoint("Learn", SpellCount(Learnable(master).size()) + " to learn",
                               [] { ShowMasterMenu(TMasterMenu::Learn); }));
    if (master.MayForget) {
        const auto filled = std::count_if(CharacterState.Spells.begin(), CharacterState.Spells.end(),
                                          [](int spell) { return spell != 0; });
        points->Append(SymbolPoint("Forget", SpellCount(static_cast<size_t>(filled)) + " learned", AskForget));
    }
    if (master.MayReset)
        points->Append(SymbolPoint("Forget all", "Reset your character", [] { ShowMasterMenu(TMasterMenu::Reset); }));
    return points;
}

LinkedList<Tarn_Interaction_MenuPoint>* LearnList(const Tarn_Spell_NPC_Info& master) {
    auto* points = new LinkedList<Tarn_Interaction_MenuPoint>(true);
    for (const Tarn_Spell_Item& offer : Learnable(master)) {
        // The lower half right of the icon is the link; the rest asks to learn.
        auto* point =
            PointWithPicture(SpellIcon(offer.Spell), SpellName(offer.Spell), "requirements", offer.Spell,
                             [offer](bool pressed, int x, int y, Tarn_NPC_InteractionWindow*, int32_t) {
                                 // x and y are relative to the point. Both must pass the icon's
                                 // width and the half height for the requirements page; anything
                                 // else asks to learn.
                                 if (!pressed) return;
                                 if (x >= assets::kSpellIconSize && y >= Tarn_NPC_InteractionWindow::kBigRowHeight / 2)
                                     ShowMasterMenu(TMasterMenu::Requirements, offer.Spell);
                                 else
                                     AskLearn(offer);
                             });
        point->Line2->Underline = true;
        points->Append(point);
    }
    return points;
}

// The lines are inert points; only the optional last line runs the action.
LinkedList<Tarn_Interaction_MenuPoint>* TextPage(const std::vector<std::string>& lines, const std::string& click = {},
                                                 std::function<void()> action = nullptr) {
    auto* points = new LinkedList<Tarn_Interaction_MenuPoint>(true);
    for (const std::string& line : lines) points->Append(new Tarn_SmallMenuPoint(line, 0, nullptr));
    if (!click.empty()) points->Append(new Tarn_SmallMenuPoint(click, 0, OnMenuPress(std::move(action))));
    return points;
}

// The reset request carries no data. The window closes right after sending, without waiting for
// the result.
void RequestReset() {
    SendToServer(C::ResetCharacter{});
    CloseMasterWindow();
}

// The two empty lines put space before the click line TextPage appends.
const std::vector<std::string> kResetLines = {
    "You can now reset your stats and then",
    "redistribute them as you wish. This will",
    "also remove all your spells and reset any",
    "achieved spell level. You will be able to",
    "redistribute your skill points as well.",
    "This is free of charge, however there will",
    "be no refund of your spell costs.",
    "",
    "",
};

// Replaces Open, so any earlier master's data no longer counts as open. The closer goes through
// CloseMasterWindow rather than deleting a kept pointer.
void OpenMaster(const S::NPCWindowOpens& m) {
    auto data = std::make_shared<Tarn_Spell_NPC_Info>(SpellInfoOf(m));
    Open = data;
    auto* window = new Tarn_NPC_InteractionWindow(
        data->Name, data->NPCReference, data, [](Tarn_NPC_InteractionWindow*) { ShowMasterMenu(TMasterMenu::Main); });
    TGameWindowKind kind;
    kind.ClosesOnLostConnection = true;
    JoinGameWindows(window, std::move(kind), [] { CloseMasterWindow(); });
    ShowMasterMenu(TMasterMenu::Main);
}

/// A notice box, caption first as the texts are listed.
void Notice(const std::string& caption, const std::string& text) { ShowNotice(text, caption); }

}  // namespace

// Offers of unknown spells are logged and left out; the rest keep their order and stat
// requirements.
Tarn_Spell_NPC_Info SpellInfoOf(const S::NPCWindowOpens& m) {
    Tarn_Spell_NPC_Info info;
    info.Name = m.Name;
    info.NPCReference = m.NPCReference;
    info.MayForget = m.MayForget;
    info.MayReset = m.MayReset;
    for (const auto& s : m.Spells) {
        if (!KnownSpell(s.Spell)) {
            Log("skill master offer of unknown spell %d left out", s.Spell);
            continue;
        }
        info.Spells.push_back({s.Spell, s.Price, s.Level, s.StatRequirements});
    }
    return info;
}

Tarn_NPC_InteractionWindow* SkillMasterWindow() {
    const auto master = Open.lock();
    // Compares data identity, so another NPC's window in the same global gives null.
    return master && NPC_InteractionWindow && NPC_InteractionWindow->Data == master ? NPC_InteractionWindow : nullptr;
}

// `spell` matters only for Requirements; a spell not offered shows an empty menu. Main uses one
// button, the other pages two.
void ShowMasterMenu(TMasterMenu menu, int spell) {
    Tarn_NPC_InteractionWindow* window = SkillMasterWindow();
    const auto master = Open.lock();
    if (!window || !master) return;
    master->Showing = menu;
    switch (menu) {
        case TMasterMenu::Main:
            window->SetMenu(MainMenu(*master), false);
            window->ShowOneButton();
            return;
        case TMasterMenu::Learn: window->SetMenu(LearnList(*master), false); break;
        case TMasterMenu::Requirements: {
            auto offer = std::find_if(master->Spells.begin(), master->Spells.end(),
                                      [spell](const Tarn_Spell_Item& o) { return o.Spell == spell; });
            window->SetMenu(offer == master->Spells.end() ? nullptr : TextPage(RequirementLines(*offer)), true);
            break;
        }
        case TMasterMenu::Reset:
            window->SetMenu(TextPage(kResetLines, "Click here to reset your character", RequestReset), true);
            break;
    }
    window->ShowTwoButtons();
}

// 1 gives "1 spell", and 0 or more than 1 gives "N spells".
std::string SpellCount(size_t count) { return std::to_string(count) + (count == 1 ? " spell" : " spells"); }

// Keeps the offers whose spell is in no slot, in offer order.
std::vector<Tarn_Spell_Item> Learnable(const Tarn_Spell_NPC_Info& master) {
    std::vector<Tarn_Spell_Item> offers;
    for (const Tarn_Spell_Item& offer : master.Spells)
        if (SlotOf(offer.Spell) < 0) offers.push_back(offer);
    return offers;
}

// For example, a spell needing 10 intelligence at level 5 for 200 gold gives the title, a blank
// line, "10 intelligence", a blank line, "Level 5" and "200 gold". Zero stats, level and price are
// skipped.
std::vector<std::string> RequirementLines(const Tarn_Spell_Item& offer) {
    std::vector<std::string> lines = {SpellName(offer.Spell) + " [All]", ""};
    for (size_t i = 0; i < offer.Stats.size(); ++i)
        if (offer.Stats[i] > 0) lines.push_back(std::to_string(offer.Stats[i]) + kStatNames[i]);
    lines.push_back("");
    if (offer.Level > 0) lines.push_back("Level " + std::to_string(offer.Level));
    if (offer.Price > 0) lines.push_back(std::to_string(offer.Price) + " gold");
    return lines;
}

// Compares lower-cased full names over spells 1 to Tarn_SpellCount-1, and the first match wins, so
// "fireball" finds "Fireball".
int SpellNamed(const std::string& text) {
    auto lower = [](std::string_view s) {
        std::string out(s);
        std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
        return out;
    };
    const std::string wanted = lower(text);
    for (int spell = 1; spell < Tarn_SpellCount; ++spell)
        if (lower(Content::Spell(spell)->Name) == wanted) return spell;
    return 0;  // no name, or the empty slot's
}

void HandleLearnResult(const S::SpellLearnResult& m) {
    switch (static_cast<int>(m.Result)) {
        case 0: {
            // Ignored unless the spell is known, the slot is below 16, and the slot is empty.
            if (!KnownSpell(m.Spell) || m.Slot >= kSlotCount || CharacterState.Spells[m.Slot] != 0) {
                Log("learned spell %d in slot %d ignored: an unknown spell or a filled slot", m.Spell, m.Slot);
                return;
            }
            // Never below 0: a price above the gold held takes what there is.
            const int64_t gold = std::min<int64_t>(m.Gold, Inventory.AmountOf(0));
            // A price of 500 with 300 held removes 300; the information line below still reports
            // 500.
            if (gold > 0) Inventory.Remove(0, gold);
            SetSpellSlot(m.Slot, m.Spell);
            const std::string name = SpellName(m.Spell);
            AddSystemLine("You learned " + name, kLearnedLineKind);
            ShowInformation("[Information] You learned the skill " + name + " for " + std::to_string(m.Gold) + " gold",
                            kInformationTicks);
            Notice("Skill learned", "You successfully learned the skill.");
            return;
        }
        // Codes 1 to 4 each have their own notice; any other code is dropped silently.
        case 1: Notice("Skill not learned", "You don't have enough gold for this skill."); return;
        case 2: Notice("Skill not learned", "You don't have the required stats for this\nskill."); return;
        case 3: Notice("Skill not learned", "You can't learn this skill."); return;
        case 4: Notice("Skill not learned", "Your class doesn't allow you to learn this\nskill."); return;
        default: return;
    }
}

void HandleForgetResult(const S::SpellForgetResult& m) {
    switch (static_cast<int>(m.Result)) {
        case 0: {
            // The spell is cleared from the first slot that holds it.
            const int slot = KnownSpell(m.Spell) ? SlotOf(m.Spell) : -1;
            if (slot < 0) {
                Log("forgotten spell %d ignored: not in a slot", m.Spell);
                return;
            }
            SetSpellSlot(slot, 0);
            const std::string name = SpellName(m.Spell);
            AddSystemLine("You forgot " + name, kForgottenLineKind);
            ShowInformation("[Information] You forgot the skill " + name, kInformationTicks);
            Notice("Forgot skill", "You forgot " + name + ".");
            return;
        }
        case 1: Notice("Skill not forgotten", "You can't forget this skill."); return;
        default: return;
    }
}

void HandleResetResult(const S::CharacterResetResult& m) {
    switch (m.Code) {
        case 0:
            // On success, every filled slot is emptied and each of the 6 stats is set from the
            // rules for the current level.
            for (int slot = 0; slot < kSlotCount; ++slot)
                if (CharacterState.Spells[static_cast<size_t>(slot)] != 0) SetSpellSlot(slot, 0);
            // The base stats come with 97 right after; the points are those of the levels gained.
            for (int index = 0; index < 6; ++index)
                SetStat(index, Rules::kBaseStat, Rules::ResetStatPoints(CharacterState.Level));
            // Codes other than 0 and 1 are dropped silently.
            PlayInterfaceSound(kResetSound);
            return;
        case 1: Notice("Reset failed", "You can't reset your character."); return;
        default: return;
    }
}

namespace {

// Skill-master NPC windows open through OpenMaster.
void RegisterSkillMaster() {
    RegisterNPCWindowKind(S::NPCWindowKind::SkillMaster, OpenMaster);
    OnServer<S::SpellLearnResult>(HandleLearnResult);
    OnServer<S::SpellForgetResult>(HandleForgetResult);
    OnServer<S::CharacterResetResult>(HandleResetResult);
}

// Drops the weak reference only; the window itself is not deleted here.
void ResetSkillMaster() { Open.reset(); }

}  // namespace

const TClientModule SkillMasterFeature{"skillmaster", RegisterSkillMaster, ResetSkillMaster};

}  // namespace skillmaster

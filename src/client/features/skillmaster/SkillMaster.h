#pragma once
// The skill master an NPC opens (server 52, kind 2, handed over by hud/NPCWindows.h) in the NPC
// interaction window: a main menu of learning, forgetting and resetting; the learn list, whose
// entries ask to learn (58) or show the spell's requirements; the forget box (59) and the reset
// page (60). The server's results (89, 90, 91) change the spell slots through the player's model,
// so the spell panel follows, and say so in the chat, on the information bar and in a notice.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/runtime/Module.h"
#include "protocol/shop_messages.h"
#include "protocol/skill_messages.h"

class Tarn_NPC_InteractionWindow;

namespace skillmaster {

/// One spell a master teaches: its price, the least level and the least value of each stat.
struct Tarn_Spell_Item {
    int Spell = 0;
    uint32_t Price = 0;
    uint32_t Level = 0;
    std::array<uint32_t, 6> Stats{};  ///< by stat index
};

/// Which page the master's window shows.
enum class TMasterMenu { Main, Learn, Requirements, Reset };

/// One opened master, owned by its window. Offers of spells the client does not know (0 and
/// above 24) are left out.
struct Tarn_Spell_NPC_Info {
    std::string Name;
    std::vector<Tarn_Spell_Item> Spells;
    bool MayForget = false;
    bool MayReset = false;
    uint32_t NPCReference = 0;
    TMasterMenu Showing = TMasterMenu::Main;
};

Tarn_Spell_NPC_Info SpellInfoOf(const Protocol::Server::NPCWindowOpens& m);
/// The open master's window (the NPC window while it shows a master), or null.
Tarn_NPC_InteractionWindow* SkillMasterWindow();
/// Shows a page of the open master's window; Requirements shows the spell's.
void ShowMasterMenu(TMasterMenu menu, int spell = 0);

/// "3 spells": the count and the noun, singular for one.
std::string SpellCount(size_t count);
/// The offers the player has in no slot.
std::vector<Tarn_Spell_Item> Learnable(const Tarn_Spell_NPC_Info& master);
/// The requirements page's lines: the name with " [All]", an empty line, the stats needed, an
/// empty line, the level and the price when above 0.
std::vector<std::string> RequirementLines(const Tarn_Spell_Item& offer);
/// The spell whose name the text is, compared without regard to case; 0 for none.
int SpellNamed(const std::string& text);

void HandleLearnResult(const Protocol::Server::SpellLearnResult& m);
void HandleForgetResult(const Protocol::Server::SpellForgetResult& m);
void HandleResetResult(const Protocol::Server::CharacterResetResult& m);

extern const TClientModule SkillMasterFeature;

}  // namespace skillmaster

#pragma once
// Marriage: the priest an NPC opens (server 52 kind 4, handed over by hud/NPCWindows.h) sells a
// marriage approval or grants a divorce for a partner's name (78), and the answer 118 of the same
// service shows its notice; the wedding ceremony (52 kind 5) asks the large prompt whose yes
// starts the wedding (79); 119 tells of a wedding or a divorce and sets the partner.

#include "client/runtime/Module.h"

class Tarn_Dialog;
class Tarn_LargePromptWindow;
class Tarn_NPC_InteractionWindow;

namespace marriage {

enum class TPriestMenu { Main, Services, MarriagePage, DivorcePage };

/// The open priest's window, or null.
Tarn_NPC_InteractionWindow* PriestWindow();
/// The menu the priest's window shows.
TPriestMenu ShownPriestMenu();
void ShowPriestMenu(TPriestMenu menu);
/// The open name box, or null.
Tarn_Dialog* PriestInputBox();
/// The open wedding prompt, or null.
Tarn_LargePromptWindow* WeddingPrompt();

extern const TClientModule MarriageFeature;

}  // namespace marriage

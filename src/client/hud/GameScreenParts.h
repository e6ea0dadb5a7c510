#pragma once
// What the game screen's interface shares with the features that fill it: the seven panels, the
// point bars, the panel scroll bars and count labels, the builder hooks through which features put
// their controls at their place in the construction order, and the events of its buttons. The
// game screen itself (hud/GameScreen) builds and owns them; the game's windows join the registry
// of hud/GameWindows.h.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "client/runtime/Event.h"

class Tarn_Control;
class Tarn_Label;
class Tarn_ModalHandler;
class Tarn_PointBar;
class Tarn_ScrollBar;
class Tarn_TextLabel;

/// Where the panels stand; every panel's controls are placed from here.
inline constexpr int kPanelX = 102, kPanelY = 330;

struct TGameScreenParts {
    Tarn_Label* InventoryPanel = nullptr;
    Tarn_Label* ChatPanel = nullptr;
    Tarn_Label* CharacterPanel = nullptr;
    Tarn_Label* SpellPanel = nullptr;
    Tarn_Label* PartyPanel = nullptr;
    Tarn_Label* OnlinePanel = nullptr;
    Tarn_Label* NewsPanel = nullptr;
    /// 0 hit points, 1 second points, 2 the third value, 3 experience within the level.
    std::array<Tarn_PointBar*, 4> PointBars{};
    Tarn_TextLabel* Clock = nullptr;
    Tarn_TextLabel* WeightLabel = nullptr;
    /// The inventory panel's drop and junk buttons: a dragged stack released over them.
    Tarn_Control* DropButton = nullptr;
    Tarn_Control* JunkButton = nullptr;
    /// The character panel's eighteen value labels, in the character window's order.
    std::array<Tarn_TextLabel*, 18> CharacterLabels{};
    std::array<Tarn_Control*, 6> RaiseButtons{};
    /// The party panel's member count and scroll bar (the party feature fills the rows).
    Tarn_ScrollBar* PartyScrollBar = nullptr;
    Tarn_TextLabel* PartyCountLabel = nullptr;

    std::array<Tarn_Label*, 7> Panels() const {
        return {InventoryPanel, ChatPanel, CharacterPanel, SpellPanel, PartyPanel, OnlinePanel, NewsPanel};
    }
};
extern TGameScreenParts GameScreen;

/// Hides the seven panels.
void HidePanels();
/// HidePanels, then shows panel.
void ShowPanel(Tarn_Control* panel);
/// Sets a point bar's current and maximum (and its text); nothing for an index outside 0..3 or
/// before the game screen exists.
void SetPointBar(int bar, int32_t current, int32_t maximum);
/// The same with a text of its own instead of "current / maximum" (the experience bar's).
void SetPointBar(int bar, int32_t current, int32_t maximum, const std::string& text);

/// The experience bar (bar 3) as it shows the experience within the level against the level's span,
/// and as text the experience and what the next level still needs. At the last level the bar is
/// full and nothing is needed.
struct TExperienceBar {
    int32_t Current = 0, Maximum = 1;
    std::string Text;
};
TExperienceBar ExperienceBar(uint32_t experience, int level);
/// Bar 3 from the player's experience and level (the level counts up by emote 12).
void ShowExperienceBar();

/// The places in the game screen's construction where features add their controls (creation
/// order is mouse order). Each builder gets the parent its controls belong to.
enum class TGameScreenStep : uint8_t {
    ExitButton,      ///< after the menu buttons, a child of the root
    InventoryPanel,  ///< after the paperdoll, drop and junk buttons and the weight label
    CharacterPanel,  ///< after the value labels and raise buttons
    SpellPanel,      ///< after the key-name pictures
    PartyPanel,      ///< the member rows, before the count label and scroll bar
    OnlinePanel,     ///< the online list's controls
    NewsPanel,       ///< the news lines
    Hotkeys,         ///< the last step: the hotkey slots, children of the root
    Count
};
using TGameScreenBuilder = std::function<void(Tarn_Control* parent)>;
void RegisterGameScreenBuilder(TGameScreenStep step, TGameScreenBuilder builder);
void RunGameScreenBuilders(TGameScreenStep step, Tarn_Control* parent);

/// The player opened a panel with its menu button (the panel is shown already).
extern TEvent<Tarn_Label*> PanelOpened;
/// The inventory panel's paperdoll button was pressed.
extern TEvent<> OwnPaperdollRequested;
/// The friend list (kind 0) or ignore list (kind 1) button was pressed.
extern TEvent<uint8_t> ListRequested;
/// The player asks to put a character on his friend list (kind 0) or ignore list (kind 1) from
/// elsewhere than the list window (the player menu); features/friends sends the request.
extern TEvent<uint8_t, std::string> ListAddRequested;

/// The builders and the events back to nothing; the parts' pointers cleared.
void ResetGameScreenParts();

#pragma once
// The player menu: eight picture buttons stacked beside another player's character, with the
// three reputation buttons in a row below. Only one is open at a time. It follows the character
// and closes a second after the character walked away, or at once when it leaves the world.

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "client/ui/Tarn_Control.h"
#include "client/world/Tarn_Object.h"
#include "protocol/player_service_messages.h"

class Tarn_Button;
class Tarn_PC;

namespace playermenu {

/// The buttons in the order of the menu's picture.
enum TPlayerMenuAction : int {
    kShowPaperdoll = 0,
    kUnused = 1,
    kAskToJoinParty = 2,
    kInviteToParty = 3,
    kRequestTrade = 4,
    kWhisper = 5,
    kAddFriend = 6,
    kIgnore = 7,
};

/// The reputation row's buttons, left to right; each sends its rating (2 raise, 1, 0 lower).
enum TReputationButton : int { kRaiseReputation = 0, kNeutralReputation = 1, kLowerReputation = 2 };

/// "Charles'" for a name ending in a lower-case s, else "Anna's".
std::string Possessive(const std::string& name);
/// The question the reputation button asks about the player of that name.
std::string ReputationQuestion(int button, const std::string& name);
/// The prompt's caption: the button's name.
std::string ReputationCaption(int button);
/// The rating message 73 carries for the button.
Protocol::Client::ReputationRating RatingOf(int button);
/// Asks the reputation button's question; yes sends 73 for the name, no sends nothing.
void AskReputation(int button, const std::string& name);

/// Type TARN_NONE, layer 8; draws nothing itself (its buttons draw).
class Tarn_PlayerMenu : public Tarn_Control {
public:
    static constexpr int kLayer = 8;
    /// Gap between the character's picture and the buttons, and above the reputation row.
    static constexpr int kGap = 4;
    static constexpr int kReputationSpacing = 4;
    /// The menu closes this long after the character was first seen away.
    static constexpr uint32_t kFollowMs = 1000;

    explicit Tarn_PlayerMenu(Tarn_PC* character);
    ~Tarn_PlayerMenu() override;
    void Update() override;
    void Draw() override {}

    /// The button does something (button 1 has no action).
    static bool Available(int action);
    /// Where the menu's top left corner goes for a character picture at rect: right of it, or
    /// left when the right side has no room, inside the view.
    static std::pair<int, int> PlaceBeside(int x, int y, int width, int height);
    static int MenuWidth();
    static int MenuHeight();

    std::string Name;
    std::array<Tarn_Button*, 8> Buttons{};
    std::array<Tarn_Button*, 3> ReputationButtons{};

private:
    void Act(int action);
    void Rate(int button);
    void Follow();

    Tarn_PC* Character;
    Tarn_KillCheck* CharacterCheck;
    Tarn_Position OpenedAt;
    bool CountingDown = false;
    uint32_t CountdownStart = 0;
};

/// The open menu, or none.
extern Tarn_PlayerMenu* PlayerMenu;

}  // namespace playermenu

#pragma once
// The chat area of the game screen: seven chat lists (the channels "loc", "glb", "gld", "sys" and
// three private conversations P1..P3), the tabs that select them, the chat scroll bar with its hold
// button, and the entry line with its mode indicator. Private conversations live in 2-tab mode
// (wide tabs W1, W2 over P1, P2) or 3-tab mode (narrow tabs N1..N3 over P1..P3); the mode is 3-tab
// while any narrow tab is visible. At most one list is visible at a time.
//
// Everything that writes chat calls AddChatLine or AddSystemLine; what the player types is sent by
// the entry line's submit event (ChatEntrySubmitted, heard by the features above the world).

#include <array>
#include <functional>
#include <string>

#include "client/runtime/Event.h"

class Tarn_Button;
class Tarn_ChatList;
class Tarn_ChatTab;
class Tarn_Control;
class Tarn_Edit;
class Tarn_Label;
class Tarn_ScrollBar;
class TSpriteBitmap;

struct TChatArea {
    std::array<Tarn_ChatList*, 3> Private{};
    Tarn_ChatList* Local = nullptr;   ///< "loc"
    Tarn_ChatList* Global = nullptr;  ///< "glb"
    Tarn_ChatList* Guild = nullptr;   ///< "gld"
    Tarn_ChatList* System = nullptr;  ///< "sys"
    std::array<Tarn_ChatTab*, 4> ChannelTabs{};
    std::array<Tarn_ChatTab*, 2> WideTabs{};
    std::array<Tarn_ChatTab*, 3> NarrowTabs{};
    Tarn_ScrollBar* ScrollBar = nullptr;
    Tarn_Button* HoldButton = nullptr;
    Tarn_Edit* Entry = nullptr;
    Tarn_Label* ModeIndicator = nullptr;
    std::array<TSpriteBitmap*, 8> ModePictures{};
    std::array<TSpriteBitmap*, 2> HoldPictures{};

    /// The seven lists: P1..P3, then "loc", "glb", "gld", "sys".
    std::array<Tarn_ChatList*, 7> Lists() const;
    /// The visible list, or null.
    Tarn_ChatList* VisibleList() const;
    bool ThreeTabMode() const;
};
extern TChatArea ChatArea;

// ---- Building (the game screen's construction steps) -------------------------------------------
inline constexpr int kChatPanelX = 102, kChatPanelY = 330;
/// The entry line at (120, 308) and the mode indicator at (16, 309), children of root.
void BuildChatEntry(Tarn_Control* root);
/// The lists, tabs, hold button and scroll bar, children of the chat panel at (102, 330); "loc"
/// is shown.
void BuildChatPanel(Tarn_Control* chatPanel);
/// Deletes every control of the chat area (and the chat icons).
void DestroyChatArea();
/// Leaving the game: every list emptied, the private conversations closed, their tabs hidden,
/// the entry line cleared, "loc" shown.
void ClearChatArea();

// ---- Writing and selecting --------------------------------------------------------------------
/// Appends a line to list (nothing without a list): name + two spaces + message, or the message
/// alone without a name; control characters become spaces. At most 500 lines are kept. A hidden
/// list gives its tab the unread look; the visible list follows the newest line unless the hold
/// button is on and the player has scrolled back.
void AddChatLine(Tarn_ChatList* list, const std::string& name, const std::string& message, int kind);
/// A line in "sys" without a speaker, logged on the system channel.
void AddSystemLine(const std::string& text, int kind);
/// The private conversation with name (compared case-insensitively), opened when there is none;
/// null when three are open already.
Tarn_ChatList* FindPrivateChat(const std::string& name);
/// The open private conversation with name, or null; opens nothing.
Tarn_ChatList* ExistingPrivateChat(const std::string& name);
/// Closes the conversation of list (nothing for null or a list no private tab shows); leaving
/// 3-tab mode keeps the two others with their lines and looks.
void ClosePrivateChat(Tarn_ChatList* list);
/// Hides every list and shows list (none for null); the scroll bar keeps its relative position.
void SelectList(Tarn_ChatList* list);
/// Player names compare without letter case.
bool SameName(const std::string& a, const std::string& b);
/// The partner of the private conversation shown, or empty.
std::string VisiblePartner();

// ---- The entry line ---------------------------------------------------------------------------
/// The entry line was submitted (Enter, or SubmitChatText): the chat sending hears it.
extern TEvent<Tarn_Edit*> ChatEntrySubmitted;
/// Mode indicator picture for a text: empty 0, "!" 2, "~" or "%" 3, "'" 4, "$" or "@" 5, "&" 7,
/// anything else 1.
int ChatModeFor(const std::string& text);
/// Shows the picture for the entry line's text.
void UpdateChatMode();
/// Puts text into the entry line when it is empty (Tab starts a global message with "~").
void ChatEntryPrefill(const std::string& text);
/// Sets the entry line to text and submits it, as Enter would (F7's "$s x").
void SubmitChatText(const std::string& text);

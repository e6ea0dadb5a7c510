#pragma once
// The tabs that select a chat list: four fixed channel tabs and the private conversations' wide
// (two at a time) and narrow (three at a time) tabs, each with its name label and, for a private
// tab, a close mark over its left end.

#include <cstdint>
#include <functional>
#include <string>

#include "client/ui/Tarn_Control.h"

class Tarn_Button;
class Tarn_ChatList;
class Tarn_TextLabel;

/// How a tab's name label looks: its list shown, a line arrived in its hidden list, or neither.
enum class TTabLook : uint8_t { Idle, Selected, Unread };

class Tarn_ChatTab : public Tarn_Control {
public:
    enum : uint8_t { kWide = 0, kChannel = 1, kNarrow = 2 };
    /// A click this far from the tab's left edge (ClickX <= 13) closes a private tab.
    static constexpr int kCloseZone = 14;
    static constexpr int kUnreadTransparency = 100;

    /// onClick hears the tab button's clicks with the tab and where it was pressed.
    Tarn_ChatTab(uint8_t kind, double x, double y, Tarn_ChatList* list, const std::string& text,
                 std::function<void(Tarn_ChatTab*, int clickX)> onClick);
    ~Tarn_ChatTab() override;

    bool IsPrivate() const { return TabKind != kChannel; }
    const std::string& Text() const;
    void SetText(const std::string& text);
    void SetLook(TTabLook look);
    /// Takes over another tab's text and label look (the 2- and 3-tab switches).
    void CopyLabelFrom(const Tarn_ChatTab& other);

    uint8_t TabKind;
    Tarn_Button* TabButton = nullptr;
    Tarn_Button* CloseMark = nullptr;  ///< none on a channel tab
    Tarn_TextLabel* NameLabel = nullptr;
    Tarn_ChatList* List;
};

/// Binds a tab and a list to each other.
void BindTab(Tarn_ChatTab* tab, Tarn_ChatList* list);

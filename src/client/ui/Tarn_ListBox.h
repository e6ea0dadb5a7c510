#pragma once
// The list box window: a table whose columns and entries the server defines (server message 107),
// twelve rows at a time with a scroll bar. Not modal; several may be open at once.

#include <array>
#include <string>
#include <vector>

#include "client/ui/Tarn_Dialog.h"
#include "protocol/interface_messages.h"

class Tarn_Button;
class Tarn_ScrollBar;
class Tarn_TextLabel;

struct Tarn_ListBoxColumn {
    int Index = 0;
    int X = 0;         ///< from the frame's left edge
    int MaxWidth = 0;  ///< 0 = texts are not shortened
};

struct Tarn_ListBoxEntry {
    int Column = 0;
    std::string Text;
    uint8_t Transparency = 0;
    uint8_t Font = 0;
    int8_t DX = 0;
    int8_t DY = 0;
    uint32_t Colour = 16777215;
};

class Tarn_ListBox : public Tarn_Dialog {
public:
    static constexpr int kRows = 12;

    /// Takes over both lists. Entries whose column is not below the column count are dropped;
    /// a font the client does not have is drawn in font 0.
    Tarn_ListBox(LinkedList<Tarn_ListBoxColumn>* columns, LinkedList<Tarn_ListBoxEntry>* entries);
    ~Tarn_ListBox() override;

    void HandleMessage(ServerMessage& message) override;

    /// Fills the rows from the scroll position on.
    void Refresh();

    Tarn_ScrollBar* ScrollBar;
    Tarn_Button* CloseButton;
    Tarn_TextLabel* TitleLabel;
    /// Cells[c][r] for columns 1 .. C - 1 (index 0 unused).
    std::vector<std::array<Tarn_TextLabel*, kRows>> Cells;
    LinkedList<Tarn_ListBoxColumn>* Columns;
    LinkedList<Tarn_ListBoxEntry>* Entries;
    std::vector<std::vector<Tarn_ListBoxEntry*>> ByColumn;
    int RowCount = 0;
};

/// Server message 107: opens a list box with the message's columns and entries.
Tarn_ListBox* HandleListBoxContents(const Protocol::Server::ListBoxContents& message);

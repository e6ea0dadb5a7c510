/*
 * Shows a table that the server defines. HandleListBoxContents turns the message into two owned
 * lists and passes them to the constructor. The constructor opens a non-modal window, sorts the
 * entries into ByColumn by column index and uses the last entry of column 0 as the title. Each
 * column from 1 on gets a fixed grid of kRows text labels. The scroll bar calls Refresh, which
 * copies entry texts into the grid from the scroll position on. The destructor gives focus back
 * and frees both lists.
 */
#include "client/ui/Tarn_ListBox.h"

#include <algorithm>

#include "client/graphics/Fonts.h"
#include "client/net/Messages.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "client/ui/Tarn_Window.h"
#include "client/ui/UiPictures.h"
#include "protocol/catalogue.h"

namespace {
constexpr int kFrameX = 178, kFrameY = 95;
constexpr int kRowHeight = 16;
}  // namespace

Tarn_ListBox::Tarn_ListBox(LinkedList<Tarn_ListBoxColumn>* columns, LinkedList<Tarn_ListBoxEntry>* entries)
    : Columns(columns), Entries(entries) {
    // The lists delete their items, so the ByColumn pointers stay valid for as long as the box
    // lives.
    Columns->OwnsItems = true;
    Entries->OwnsItems = true;
    auto* frame = new Tarn_Window(ui::RegistryPicture(assets::kListBoxWindow), kFrameX, kFrameY);
    frame->Draggable = true;
    frame->Confined = true;
    frame->Center();
    Open(frame, false);
    ScrollBar = Part(new Tarn_ScrollBar(static_cast<int>(FrameX()) + 252, static_cast<int>(FrameY()) + 42, 186, true, 0,
                                        10, false, [this](Tarn_ScrollBar*) { Refresh(); }));
    // Not modal: only the focus is given back on closing.
    Memory.PrevFocus = FocusedControl;
    Memory.PrevFocusCheck = FocusedControl ? FocusedControl->Reference() : nullptr;
    CloseButton = Part(MakeOkButton(FrameX() + 97, FrameY() + 253, [this](Tarn_Button*) { delete this; }));

    const int columnCount = Columns->Count();
    ByColumn.resize(static_cast<size_t>(columnCount));
    for (auto* n = Entries->FirstNode(); n; n = n->Next) {
        Tarn_ListBoxEntry* e = n->Item;
        if (e->Column < 0 || e->Column >= columnCount) continue;
        // Font numbers outside the table fall back to font 0.
        if (e->Font >= FontTable::kFontCount) e->Font = 0;
        ByColumn[static_cast<size_t>(e->Column)].push_back(e);
    }
    // RowCount is the longest column from 1 on; column 0 holds only the title and does not count.
    for (size_t c = 1; c < ByColumn.size(); ++c) RowCount = std::max(RowCount, static_cast<int>(ByColumn[c].size()));

    // The last entry in column 0 is the title; any earlier column-0 entries are not shown.
    const Tarn_ListBoxEntry* title = columnCount > 0 && !ByColumn[0].empty() ? ByColumn[0].back() : nullptr;
    if (title)
        TitleLabel =
            AddText(21 + title->DX, 16 + title->DY, title->Font, title->Text, title->Colour, title->Transparency);
    else
        TitleLabel = AddText(21, 16, 0, "", kColourWhite, 0);
    // At least one slot, so index 0 exists even with no columns; slot 0 is never filled.
    Cells.resize(static_cast<size_t>(std::max(columnCount, 1)));
    for (int c = 1; c < columnCount; ++c) {
        const int x = Columns->Items(c)->X;
        for (int r = 0; r < kRows; ++r)
            Cells[static_cast<size_t>(c)][static_cast<size_t>(r)] =
                AddText(x, 48 + kRowHeight * r, 0, "", kColourWhite, 50);
    }
    // 30 rows give Max 18, so positions 0..18 show rows 0..11 through rows 18..29.
    ScrollBar->Max = std::max(RowCount - kRows, 0);
    ScrollBar->SetPosition(0);
    Refresh();
}

Tarn_ListBox::~Tarn_ListBox() {
    Memory.RestoreFocus();
    delete Columns;
    delete Entries;
}

void Tarn_ListBox::HandleMessage(ServerMessage& message) {
    // A lost connection closes the box.
    if (message.Type == Protocol::TypeByte(Protocol::ServerType::LostConnection)) delete this;
}

void Tarn_ListBox::Refresh() {
    const int first = ScrollBar->Position;
    // The last row is bounded by position + 12, by Max + 12 and by RowCount, so an out-of-range
    // position shows no stray rows.
    const int last = std::min(first + kRows, std::min(ScrollBar->Max + kRows, RowCount));
    for (size_t c = 1; c < Cells.size(); ++c) {
        const auto& column = ByColumn[c];
        const int maxWidth = Columns->Items(static_cast<int>(c))->MaxWidth;
        for (int r = 0; r < kRows; ++r) {
            Tarn_TextLabel* label = Cells[c][static_cast<size_t>(r)];
            const int j = first + r;
            // A column with fewer entries than the longest one shows empty cells below its end.
            if (j >= last || j < 0 || j >= static_cast<int>(column.size())) {
                label->Text.clear();
                continue;
            }
            const Tarn_ListBoxEntry* e = column[static_cast<size_t>(j)];
            // A MaxWidth of 0 shows the text in full.
            label->Text = maxWidth != 0 ? ShortenText(e->Font, e->Text, maxWidth) : e->Text;
            label->Transparency = e->Transparency;
            label->Font = e->Font;
            label->Colour = e->Colour;
        }
    }
}

// Columns are numbered in the order the message lists them; that number is what an entry's Column
// refers to.
Tarn_ListBox* HandleListBoxContents(const Protocol::Server::ListBoxContents& message) {
    auto* columns = new LinkedList<Tarn_ListBoxColumn>(true);
    int index = 0;
    for (const auto& c : message.Columns) columns->Append(new Tarn_ListBoxColumn{index++, c.X, c.MaxWidth});
    auto* entries = new LinkedList<Tarn_ListBoxEntry>(true);
    for (const auto& e : message.Entries)
        entries->Append(new Tarn_ListBoxEntry{e.Column, e.Text, e.Transparency, e.Font, e.DX, e.DY, e.Colour});
    return new Tarn_ListBox(columns, entries);
}

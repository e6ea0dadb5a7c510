#pragma once
// The news panel: the lines the enter-game message brings, seven at a time, a marker before the
// highlighted ones.

#include <string>
#include <vector>

#include "client/runtime/Module.h"
#include "client/ui/Tarn_Control.h"
#include "protocol/enter_game.h"

class Tarn_ScrollBar;

namespace news {

/// One news line, a child of the news panel. Type TARN_NONE.
class Tarn_NewsLine : public Tarn_Control {
public:
    static constexpr int kTextDx = 12, kMarkerDx = -4, kMarkerDy = 1, kMarkerIcon = 1;

    Tarn_NewsLine(const std::string& text, bool marker);
    void Draw() override;

    std::string Text;
    bool Marker;
};

struct TNewsPanel {
    static constexpr int kShownLines = 7;
    Tarn_Control* Panel = nullptr;
    Tarn_ScrollBar* ScrollBar = nullptr;
    std::vector<Tarn_NewsLine*> Lines;
};
extern TNewsPanel NewsPanel;

/// The scroll bar, a child of panel (the lines come when the game is entered).
void BuildNewsPanel(Tarn_Control* panel);
/// Replaces the lines with those of the enter-game message, from the first one.
void SetNewsLines(const std::vector<Protocol::Server::EnterGame::NewsLine>& lines);
/// Places and shows the seven lines from the scroll position on; hides the others.
void RefreshNews();
/// Deletes the lines.
void ClearNews();
/// The panel's builder; the lines of each entry into the game, gone on leaving it.
void RegisterNews();
void ResetNews();
extern const TClientModule NewsFeature;

}  // namespace news

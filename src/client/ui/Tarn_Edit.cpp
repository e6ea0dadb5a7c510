/*
 * Implements the single-line edit and the multi-line memo. Key events act only on the focused,
 * active, writable control. Typed keys pass through TranslateKey, which drops non-printable and
 * keypad keys; for an edit they also pass the filter and the length and width limits. A Tab
 * release moves focus to the next control of the same kind at most once per pass, because every
 * control sees each key event. While focused, both controls blink their caret in Update, and each
 * draws a box picture made at construction and deleted with it. A click inside either control
 * takes focus but never consumes the mouse event.
 */
#include "client/ui/Tarn_Edit.h"

#include <algorithm>
#include <cstring>

#include "client/graphics/Graphics.h"
#include "client/graphics/ScreenSurface.h"
#include "client/runtime/LoopState.h"
#include "client/ui/UiPictures.h"
#include "library/TSprite.h"
#include "library/TSpriteBitmap.h"
#include "platform/platform.h"

using Platform::VK_BACK;
using Platform::VK_RETURN;
using Platform::VK_TAB;

bool FilterCharacter(uint8_t filter, bool textEmpty, char& c) {
    // The bits are checked in order, so a filter with both kFilterNone and kFilterAll rejects
    // everything.
    if (filter & kFilterNone) return false;
    if (filter & kFilterAll) return true;
    if (c >= 'a' && c <= 'z') {
        if (!(filter & kFilterLower)) return false;
        // Example: under lower case with capitalise, 'a' typed into an empty edit becomes 'A', and
        // later letters stay lower case.
        if ((filter & kFilterCapitalise) && textEmpty) c = static_cast<char>(c - 32);
        return true;
    }
    if (c >= 'A' && c <= 'Z') {
        // An upper-case letter is kept when upper case is allowed or when it is the capitalised
        // first letter. Otherwise a filter allowing lower case turns it into lower case: 'B'
        // becomes 'b'.
        if ((filter & kFilterUpper) || ((filter & kFilterCapitalise) && textEmpty)) return true;
        if (!(filter & kFilterLower)) return false;
        c = static_cast<char>(c + 32);
        return true;
    }
    if (c >= '0' && c <= '9') return filter & kFilterDigits;
    if (c == ' ') return filter & kFilterSpace;
    // strchr would match the terminating zero, so c == 0 is excluded before the lookup.
    if (c != 0 && std::strchr("-.@_", c)) return filter & kFilterSymbols;
    return false;
}

bool IsKeypadCharacterKey(uint16_t key) {
    return (key >= Platform::VK_NUMPAD0 && key <= Platform::VK_NUMPAD9) || key == Platform::VK_DECIMAL;
}

char TranslateKey(uint16_t key) {
    // Without an installed host there is no keyboard layout, and every key gives 0.
    if (!Platform::HostInstalled()) return 0;
    return Platform::Host().KeyToChar(key, Input::IsHeld(Platform::VK_SHIFT));
}

namespace {

bool IsTyping(const Input::TKeyEvent& event) {
    return event.Kind == Input::kKeyPressed || event.Kind == Input::kKeyHeld;
}

/// Tab moves focus once per pass, however many controls see the key.
void TabOnce(Tarn_Control* control) {
    // Comparing with LoopTick lets only the first Tab release of a pass move focus.
    if (LastTabTick == LoopTick) return;
    control->FocusNext(true);
    LastTabTick = LoopTick;
    RequestRedraw();
}

/// A printable character from a key that is not on the keypad, or 0.
char TypedCharacter(uint16_t key) {
    const char c = TranslateKey(key);
    // The cast keeps characters above 127 from counting as negative and being dropped as control
    // characters.
    if (static_cast<unsigned char>(c) < 32 || IsKeypadCharacterKey(key)) return 0;
    return c;
}

void DrawCaret(int x, int y1, int y2) { ui::DrawScreenVLine(x, y1, y2, ui::kEditRingColour); }

TSpriteBitmap* MakeBox(Tarn_Control* control, int width, int height) {
    TSpriteBitmap* box = ui::MakePicture(width, height, ui::PaintEditBox);
    control->AdoptBitmap(box);
    return box;
}

}  // namespace

// ---- Edit ----------------------------------------------------------------------------------------

Tarn_Edit::Tarn_Edit(double x, double y, int width, int height) {
    Type = TARN_EDIT;
    Sprite->SetBitmap(MakeBox(this, width, height), false);
    Sprite->X = x;
    Sprite->Y = y;
}

Tarn_Edit::~Tarn_Edit() { Hide(); }

bool Tarn_Edit::HandleMouse(const Input::TMouseEvent& event) {
    if (IsActive() && event.Kind == Input::kMouseDown && Contains(event.X, event.Y) && !ReadOnly) {
        SetFocus();
        RequestRedraw();
    }
    return false;
}

void Tarn_Edit::TypeCharacter(uint16_t key) {
    // At the maximum length the key is not translated at all, so nothing can be typed.
    if (static_cast<int>(Text.size()) >= MaxLength) return;
    char c = TypedCharacter(key);
    if (c == 0 || !FilterCharacter(Filter, Text.empty(), c)) return;
    std::string typed = Text + c;
    // Without Scrolling, a character is refused when the text would come within 5 pixels of the
    // box's right edge. With Scrolling the text may grow, and ShownText keeps only its end.
    if (!Scrolling && Fonts.TextWidth(0, typed) + 5 >= Sprite->Width) return;
    Text = std::move(typed);
    // OnChange fires only when the text actually changed.
    if (OnChange) OnChange(this);
    RequestRedraw();
}

void Tarn_Edit::HandleKey(const Input::TKeyEvent& event) {
    if (!IsActive() || !IsFocused() || ReadOnly) return;
    if (IsTyping(event)) {
        if (event.Key == VK_BACK) {
            // Backspace on an empty text changes nothing and fires no OnChange.
            if (Text.empty()) return;
            Text.pop_back();
            if (OnChange) OnChange(this);
            RequestRedraw();
        } else if (event.Key == VK_RETURN) {
            if (OnEnter) OnEnter(this);
            RequestRedraw();
        } else {
            TypeCharacter(event.Key);
        }
    } else if (event.Kind == Input::kKeyReleased && event.Key == VK_TAB) {
        TabOnce(this);
    }
}

std::string Tarn_Edit::ShownText() const {
    std::string shown = PasswordMode ? std::string(Text.size(), '*') : Text;
    if (Scrolling) {
        size_t from = 0;
        while (from < shown.size() && Fonts.TextWidth(0, shown.substr(from)) >= Sprite->Width - 5) ++from;
        shown.erase(0, from);
    }
    return shown;
}

void Tarn_Edit::Draw() {
    if (!Visible || !IsShown()) return;
    if (!NoBox) Sprite->Draw(Sprite->X, Sprite->Y);
    const int x = static_cast<int>(Sprite->X), y = static_cast<int>(Sprite->Y);
    const std::string shown = ShownText();
    Fonts.DrawText(ScreenView, x + 6, y + 3, 0, shown, TextColour);
    if (IsFocused() && CaretOn && !ReadOnly)
        DrawCaret(shown.empty() ? x + 5 : x + 7 + Fonts.TextWidth(0, shown), y + 4, y + Sprite->Height - 5);
}

void Tarn_Edit::Update() {
    if (!IsFocused()) return;
    // Example: the caret toggles on every 30th Update while the control is focused. The counter
    // keeps its value while focus is away.
    if (++BlinkCounter < kBlinkTicks) return;
    BlinkCounter = 0;
    CaretOn = !CaretOn;
    RequestRedraw();
}

// ---- Memo ----------------------------------------------------------------------------------------

Tarn_Memo::Tarn_Memo(double x, double y, int width, int height) : VisibleLines(height / kLineHeight) {
    Type = TARN_MEMO;
    Sprite->SetBitmap(MakeBox(this, width, height), false);
    Sprite->X = x;
    Sprite->Y = y;
}

// Hide runs here while the lines are alive, so OnBlur handlers can still read them.
Tarn_Memo::~Tarn_Memo() { Hide(); }

int Tarn_Memo::TextLength() {
    int length = 0;
    for (auto* n = Lines.FirstNode(); n; n = n->Next) length += static_cast<int>(n->Item->size());
    // There is one line break fewer than there are lines, and max keeps an empty memo at 0 rather
    // than -1.
    return std::max(length + Lines.Count() - 1, 0);
}

std::string Tarn_Memo::Line(int index) {
    if (index < 0 || index >= Lines.Count()) return {};
    return *Lines.Items(index);
}

bool Tarn_Memo::HandleMouse(const Input::TMouseEvent& event) {
    if (IsActive() && event.Kind == Input::kMouseDown && Contains(event.X, event.Y) && !ReadOnly) {
        SetFocus();
        RequestRedraw();
    }
    return false;
}

void Tarn_Memo::Changed() {
    if (OnChange) OnChange(this);
}

void Tarn_Memo::FollowLastLine() {
    // With fewer lines than the memo shows, the first line stays at the top.
    const int wanted = std::max(Lines.Count() - VisibleLines, 0);
    if (wanted == TopLine) return;
    // When OnChange is set, it is called instead and TopLine is not changed here.
    if (OnChange)
        OnChange(this);
    else
        TopLine = wanted;
}

void Tarn_Memo::NewLine() {
    Lines.Append(new std::string());
    // Example: with 6 rows, appending a seventh line moves TopLine from 0 to 1, so the new last
    // line stays in view.
    if (TopLine > 0 || Lines.Count() > VisibleLines) ++TopLine;
    Changed();
}

void Tarn_Memo::TypeCharacter(char c) {
    // The first character typed into an empty memo creates its first line.
    if (Lines.Count() == 0) {
        Lines.Append(new std::string(1, c));
        Changed();
        return;
    }
    std::string& last = *Lines.LastNode()->Item;
    // The width is measured before the character is added, and a character that does not fit is
    // dropped silently.
    if (Fonts.TextWidth(0, last) < Sprite->Width) last += c;
    FollowLastLine();
}

void Tarn_Memo::DeleteCharacter() {
    if (Lines.Count() == 0) return;
    std::string& last = *Lines.LastNode()->Item;
    // Backspace on an empty last line removes that line, so the caret returns to the end of the
    // line before it.
    if (last.empty()) {
        Lines.RemoveNode(Lines.LastNode());
        if (TopLine > 0) --TopLine;
        Changed();
        return;
    }
    last.pop_back();
    FollowLastLine();
}

void Tarn_Memo::HandleKey(const Input::TKeyEvent& event) {
    if (!IsActive() || !IsFocused() || ReadOnly) return;
    if (event.Kind == Input::kKeyReleased && event.Key == VK_TAB) {
        TabOnce(this);
        return;
    }
    if (!IsTyping(event)) return;
    if (event.Key == VK_RETURN) {
        NewLine();
    } else if (event.Key == VK_BACK) {
        DeleteCharacter();
    } else if (const char c = TypedCharacter(event.Key)) {
        // Only printable characters: Tab, Esc and Ctrl combinations never reach the text.
        TypeCharacter(c);
    } else {
        return;
    }
    RequestRedraw();
}

void Tarn_Memo::Draw() {
    if (!Visible || !IsShown()) return;
    Sprite->Draw(Sprite->X, Sprite->Y);
    const int x = static_cast<int>(Sprite->X), y = static_cast<int>(Sprite->Y);
    // last is clipped both to the rows shown and to the lines that exist.
    const int first = std::max(TopLine, 0), last = std::min(TopLine + VisibleLines - 1, Lines.Count() - 1);
    for (int i = first; i <= last; ++i)
        Fonts.DrawText(ScreenView, x + 6, y + 3 + kLineHeight * (i - TopLine), 0, *Lines.Items(i), TextColour);
    // The caret is drawn only at the end of the last line, and only while that line is within the
    // rows shown.
    if (!IsFocused() || !CaretOn || ReadOnly || Lines.Count() == 0 || Lines.Count() - 1 > last) return;
    const std::string& line = *Lines.LastNode()->Item;
    // Example: with TopLine 3 and 9 lines, the last line is in row 5, which is 75 pixels below the
    // top.
    const int row = y + kLineHeight * (Lines.Count() - 1 - TopLine);
    DrawCaret(line.empty() ? x + 5 : x + 7 + Fonts.TextWidth(0, line), row + 4, row + 15);
}

void Tarn_Memo::Update() {
    if (!IsFocused()) return;
    // The memo blinks at the edit's rate.
    if (++BlinkCounter < Tarn_Edit::kBlinkTicks) return;
    BlinkCounter = 0;
    CaretOn = !CaretOn;
    RequestRedraw();
}

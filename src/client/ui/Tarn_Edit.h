#pragma once
// The single-line edit field and the multi-line memo. Both turn key events into characters with
// the platform's keyboard layout; keypad digits and the keypad point never type into them.

#include <functional>
#include <string>

#include "client/ui/Tarn_Control.h"

/// Filter bits: which characters an edit accepts.
enum : uint8_t {
    kFilterNone = 1,  ///< rejects every character
    kFilterDigits = 2,
    kFilterLower = 4,  ///< also turns upper-case letters into lower case when 8 is not set
    kFilterUpper = 8,
    kFilterSpace = 16,
    kFilterSymbols = 32,     ///< "-", ".", "@", "_"
    kFilterCapitalise = 64,  ///< the first letter of an empty edit becomes upper case
    kFilterAll = 128,        ///< every printable character
};
inline constexpr uint8_t kDefaultFilter = kFilterDigits | kFilterLower | kFilterUpper | kFilterSpace;

/// Decides whether c may be typed into an edit with `filter` whose text is empty or not, turning
/// its case where the filter says so. False when it is rejected.
bool FilterCharacter(uint8_t filter, bool textEmpty, char& c);
/// Keys of the numeric keypad that give characters an edit must not take.
bool IsKeypadCharacterKey(uint16_t key);
/// The character of a key under the current shift state, 0 for none. Ctrl leaves the character
/// as it is (Ctrl+key types the plain key).
char TranslateKey(uint16_t key);

class Tarn_Edit;
using TEditEvent = std::function<void(Tarn_Edit* Caller)>;

/// Type TARN_EDIT.
class Tarn_Edit : public Tarn_Control {
public:
    static constexpr int kBlinkTicks = 30;

    Tarn_Edit(double x, double y, int width, int height);
    /// Loses focus while still an edit, so an OnBlur handler sees the whole control.
    ~Tarn_Edit() override;

    bool HandleMouse(const Input::TMouseEvent& event) override;
    void HandleKey(const Input::TKeyEvent& event) override;
    void Draw() override;
    void Update() override;

    /// The text as drawn: stars in password mode, only its end when scrolling.
    std::string ShownText() const;

    uint32_t TextColour = 0;
    std::string Text;
    bool PasswordMode = false;
    int MaxLength = 15;
    uint8_t Filter = kDefaultFilter;
    bool NoBox = false;
    bool ReadOnly = false;
    bool Scrolling = false;
    TEditEvent OnEnter;
    TEditEvent OnChange;
    int BlinkCounter = 0;
    bool CaretOn = true;

private:
    void TypeCharacter(uint16_t key);
};

class Tarn_Memo;
using TMemoEvent = std::function<void(Tarn_Memo* Caller)>;

/// Type TARN_MEMO. Lines are typed at the end only; there is no word wrap.
class Tarn_Memo : public Tarn_Control {
public:
    static constexpr int kLineHeight = 15;

    Tarn_Memo(double x, double y, int width, int height);
    ~Tarn_Memo() override;

    bool HandleMouse(const Input::TMouseEvent& event) override;
    void HandleKey(const Input::TKeyEvent& event) override;
    void Draw() override;
    void Update() override;

    /// Characters of all lines plus one per line break.
    int TextLength();
    int LineCount() const { return Lines.Count(); }
    std::string Line(int index);

    uint32_t TextColour = 16777215;
    LinkedList<std::string> Lines{true};
    int VisibleLines;
    int TopLine = 0;
    TMemoEvent OnChange;
    int BlinkCounter = 0;
    bool CaretOn = true;
    bool ReadOnly = false;
    Tarn_Control* OwnerWindow = nullptr;

private:
    void TypeCharacter(char c);
    void NewLine();
    void DeleteCharacter();
    void FollowLastLine();
    void Changed();
};

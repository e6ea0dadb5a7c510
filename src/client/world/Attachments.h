#pragma once
// The short-lived pictures an object carries: speech bubble, damage numbers, health bar, spell
// effect and emote. Each counts its own age in world updates (the bubble in loop passes) and is
// dropped by its object when its time is up.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/graphics/CharacterPicture.h"
#include "library/TSpriteBitmap.h"

class Tarn_SpeechBubble {
public:
    static constexpr int kFont = 0;
    static constexpr int kMaxLineWidth = 145;
    static constexpr int kTranslucency = 80;
    static constexpr int32_t kOneLineLife = 150;

    /// colour: the text's (black for speech; the group channel's bubble is tinted).
    explicit Tarn_SpeechBubble(const std::string& text, uint32_t colour = 0);
    ~Tarn_SpeechBubble();
    Tarn_SpeechBubble(const Tarn_SpeechBubble&) = delete;
    Tarn_SpeechBubble& operator=(const Tarn_SpeechBubble&) = delete;

    /// The text broken into lines of at most kMaxLineWidth pixels of font 0.
    static std::vector<std::string> BreakLines(const std::string& text);
    /// Main loop passes it lives, counted from its creation.
    int32_t Lifetime() const;
    /// Draws the background and the lines with the bubble's top-left corner at (x, y).
    void Draw(int x, int y);

    std::vector<std::string> Lines;
    int Width = 0, Height = 0;

private:
    /// The translucent background, built once from the nine-slice piece, and the lines.
    std::unique_ptr<TSpriteBitmap> Background;
    std::unique_ptr<TSpriteBitmap> Text;
};

/// One or two amounts of the same kind rising over an object.
class Tarn_DamageNumber {
public:
    static constexpr int kLife = 7;
    static constexpr int kRise = 3;

    std::string First, Second;  ///< Second is empty unless two amounts were paired
    bool Healing = false;
    int Age = 0;
    int Lifetime = kLife;

    /// The digits side by side, a pair one digit's width apart.
    int Width() const;
    void Draw(int centreX, int bottom);
};

class Tarn_HPBar {
public:
    explicit Tarn_HPBar(int level) : Level(level) {}
    int Level;  ///< 0..15
    int Age = 0;
};

class Tarn_SpellAnimation {
public:
    static constexpr int kFaintEffect = 32;
    static constexpr int kFaintTranslucency = 80;

    Tarn_SpellAnimation(int effect, bool reverse);
    /// The frame to show now, and whether the effect has run its course.
    int CurrentFrame() const;
    bool Finished() const { return Age >= Duration; }
    /// The effect's sound, 0 for a silent one.
    static int Sound(int effect);
    /// Drawn against the object's sprite rectangle (for a player character, its body).
    void Draw(const TFigureRect& sprite, bool playerCharacter) const;

    int Effect;
    bool Reverse;
    int Age = 0;
    int Frames;
    int UpdatesPerFrame;
    int Duration;
};

class Tarn_Emoticon {
public:
    static constexpr int kTranslucency = 60;

    explicit Tarn_Emoticon(int emote);
    int Cell() const { return Emote * 4 + Age / UpdatesPerFrame; }
    bool Finished() const { return Age >= 4 * UpdatesPerFrame; }
    void Draw(const TFigureRect& sprite) const;

    int Emote;
    int UpdatesPerFrame;
    int Age = 0;
};

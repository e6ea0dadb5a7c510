#pragma once
// The amount chooser: an amount edit and a slider kept in step, for dropping, junking, trading
// or storing part of a stack.

#include <string>

#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Dialog.h"

class Tarn_Edit;
class Tarn_Label;
class Tarn_ScrollBarButton;
class Tarn_TextLabel;

class Tarn_DropWindow : public Tarn_Dialog {
public:
    /// The slider's track relative to the frame, and the thumb's travel on it.
    static constexpr int kTrackStart = 24, kTrackEnd = 148;
    static constexpr int kTravel = kTrackEnd - kTrackStart - 16;

    /// picture, when given, is shown at (+11, +10) and deleted with the window (a cut picture,
    /// never a registry one). A maximum below 1 is taken as 1. The edit starts at initialAmount
    /// (within 1..maximum) when given, else at 1 for the single-piece items and at the maximum.
    Tarn_DropWindow(const std::string& text1, const std::string& text2, int maxAmount, TSpriteBitmap* picture,
                    int32_t user1, int32_t user2, int32_t itemType, TButtonEvent onOK, int initialAmount = 0);

    void Update() override;

    /// The amount the edit shows, 1..MaxAmount (1 when it holds no number).
    int Amount() const;
    /// The thumb's x for an amount.
    double ThumbXFor(int amount) const;

    Tarn_Button* OkButton;
    Tarn_Button* CancelButton;
    Tarn_Label* PictureLabel = nullptr;
    Tarn_TextLabel* Text1Label;
    Tarn_TextLabel* Text2Label;
    Tarn_Edit* Edit;
    Tarn_ScrollBarButton* Thumb;
    int MaxAmount;
    int32_t User1, User2, ItemType;
    TButtonEvent OnOK;
    std::string LastText;
    double LastThumbX;

private:
    /// Amounts per thumb pixel: (MaxAmount - 1) / travel.
    double Step() const;
    void ShowAmount(int amount);
};

/// The decimal number at the start of text, stopping at 2^31 - 1 instead of overflowing; -1 when
/// text does not start with a digit.
int64_t ParseAmount(const std::string& text);

#pragma once
// The experience details window: eight captions with their values and an OK button. Not modal: the
// game goes on around it.

#include <array>
#include <cstdint>

#include "client/ui/Tarn_Dialog.h"

class Tarn_Button;
class Tarn_TextLabel;

namespace experience {

class Tarn_DetailExpWindow : public Tarn_Dialog {
public:
    static constexpr int kFrameX = 320, kFrameY = 240;
    static constexpr int kCaptionDx = 23, kValueDx = 160, kRowDy = 50, kRowPitch = 16;
    static constexpr int kLayer = 9;
    static constexpr const char* kCaptions[8] = {"Total exp",     "Next level",    "Exp needed", "Today exp",
                                                 "Total av/hour", "Today av/hour", "Best kill",  "Last kill"};

    /// The values in the order of the captions.
    explicit Tarn_DetailExpWindow(const std::array<uint32_t, 8>& values);
    ~Tarn_DetailExpWindow() override;

    Tarn_Button* OkButton = nullptr;
    Tarn_TextLabel* TitleLabel = nullptr;
    std::array<Tarn_TextLabel*, 8> Captions{};
    std::array<Tarn_TextLabel*, 8> Values{};
};

/// The open window, none when closed.
extern Tarn_DetailExpWindow* DetailExpWindow;

}  // namespace experience

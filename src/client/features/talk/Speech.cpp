/*
 * Puts speech bubbles over characters, tinting only the group style: own speech goes over
 * MainChar, and another speaker's goes over each matching player character in the awareness list.
 */
#include "client/features/talk/Speech.h"

#include "client/chat/ChatArea.h"
#include "client/ui/UiPictures.h"
#include "client/world/AwarenessList.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/World.h"

namespace talk {

namespace {

/// The group channel's bubble has the group line's brown text.
constexpr uint32_t kGroupBubbleColour = ui::Rgb(80, 60, 0);

// Any style other than kBubbleGroup gives colour 0.
uint32_t ColourOf(int style) { return style == kBubbleGroup ? kGroupBubbleColour : 0; }

}  // namespace

void ShowOwnSpeech(const std::string& text, int style) {
    if (MainChar) MainChar->ShowSpeech(text, ColourOf(style));
}

void ShowSpeechOver(const std::string& name, const std::string& text, int style) {
    for (int i = 0; i < AwarenessList.Count(); ++i) {
        Tarn_Object* object = AwarenessList.At(i);
        // Objects that are not player characters are skipped before the cast, which relies on Type
        // being OT_PC.
        if (!object || object->Type != OT_PC) continue;
        auto* pc = static_cast<Tarn_PC*>(object);
        if (SameName(pc->Name, name)) pc->ShowSpeech(text, ColourOf(style));
    }
}

}  // namespace talk

#include "client/features/talk/SendChat.h"

#include <cstring>
#include <vector>

#include "client/chat/ChatArea.h"
#include "client/chat/Tarn_ChatList.h"
#include "client/features/talk/Ping.h"
#include "client/features/talk/Speech.h"
#include "client/hud/GameScreenParts.h"
#include "client/net/Net.h"
#include "client/player/CharacterState.h"
#include "client/player/Player.h"
#include "client/runtime/ChatLog.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_Label.h"
#include "client/world/Tarn_Map.h"
#include "client/world/World.h"
#include "platform/platform.h"
#include "protocol/chat_messages.h"
#include "rules/Chat.h"

namespace talk {

namespace {

constexpr size_t kMinNameLength = 4, kMaxNameLength = 15;

/// How long after a "#" command went out its answers bring the system lines forward.
constexpr uint32_t kCommandAnswerMs = 3000;

struct TSending {
    /// Client message 18 went out since entering: the server serves chat texts.
    bool Arrived = false;
    /// Texts typed before that, sent in order once it has.
    std::vector<std::string> Held;
    /// The tick count when the last "#" command went out; valid with CommandSent.
    uint32_t CommandAt = 0;
    bool CommandSent = false;
};
TSending Sending;

void SendText(const std::string& text) {
    if (!Sending.Arrived) {
        Sending.Held.push_back(text);
        return;
    }
    if (Rules::IsServerCommand(text)) {
        Sending.CommandAt = Platform::Host().GetTickCount();
        Sending.CommandSent = true;
    }
    SendToServer(Protocol::Client::ChatText{text});
}

void SendHeldTexts() {
    Sending.Arrived = true;
    std::vector<std::string> held;
    held.swap(Sending.Held);
    for (const std::string& text : held) SendText(text);
}

void ForgetSending() { Sending = {}; }

bool IsSpeech(const std::string& text) {
    return Rules::ChatKindOf(text[0]) == Rules::TChatKind::Say && !Rules::IsServerCommand(text);
}

void ClearEntry(Tarn_Edit* edit) {
    edit->Text.clear();
    UpdateChatMode();
}

void RefuseText() { ShowInformation(kWhisperError, kWhisperErrorTicks); }

/// The "$" texts that name the tile under the pointer get its map and coordinates.
std::string WithSelectedTile(const std::string& text) {
    if (!CurrentMap || MapSelX < 0 || MapSelY < 0 || !CurrentMap->IsInMap(MapSelX, MapSelY)) return text;
    return RewriteTileCommand(text, CurrentMap->MapNumber, MapSelX, MapSelY);
}

}  // namespace

std::optional<TWhisper> ParseWhisper(const std::string& text, const std::string& partner) {
    TWhisper whisper;
    if (!partner.empty()) {
        whisper = {partner, text.substr(1)};
    } else {
        const size_t space = text.find(' ');
        // No space, or only a last one, leaves no room for a message.
        if (space == std::string::npos || space + 1 == text.size()) return std::nullopt;
        whisper = {text.substr(1, space - 1), text.substr(space + 1)};
    }
    if (whisper.Name.size() < kMinNameLength || whisper.Name.size() > kMaxNameLength || whisper.Message.empty())
        return std::nullopt;
    return whisper;
}

std::string RewriteTileCommand(const std::string& text, int map, int x, int y) {
    const std::string place = std::to_string(map) + " " + std::to_string(x) + " " + std::to_string(y);
    if (text == "$w x") return "$w " + place;
    if (text == "$s x") return "$s " + place;
    if (text.compare(0, 4, "$wpx") == 0) return "$wp " + place + text.substr(4);
    return text;
}

void SendChat(Tarn_Edit* edit) {
    std::string text = edit->Text;
    if (text == "#ping") {
        SendPing();
        return ClearEntry(edit);
    }
    if (text.empty()) return ClearEntry(edit);
    const std::string& own = CharacterState.Name;
    const Rules::TChatKind kind = Rules::ChatKindOf(text[0]);
    if (IsSpeech(text)) {
        ShowOwnSpeech(text, kBubbleSpeech);
        AddChatLine(ChatArea.Local, own, text, kLineOwn);
        LogChat(kLogLocal, own, text);
    }
    if (kind == Rules::TChatKind::Group) ShowOwnSpeech(text.substr(1), kBubbleGroup);
    if (kind == Rules::TChatKind::Staff) text = WithSelectedTile(text);
    if (kind == Rules::TChatKind::Shout) {
        AddChatLine(ChatArea.Global, own, text.substr(1), kLineOwn);
        LogChat(kLogGlobal, own, text.substr(1));
    }
    if (kind == Rules::TChatKind::Whisper) {
        const std::optional<TWhisper> whisper = ParseWhisper(text, VisiblePartner());
        if (!whisper) return RefuseText();
        text = "!" + whisper->Name + " " + whisper->Message;
        if (text.size() > kMaxChatTextLength) return RefuseText();
        if (Tarn_ChatList* list = FindPrivateChat(whisper->Name))
            AddChatLine(list, own, whisper->Message, kLineWhisperSent);
        else
            AddChatLine(ChatArea.Local, own, whisper->Name + " " + whisper->Message, kLineWhisperSent);
        LogChat(kLogWhisperSent, own, "->" + whisper->Name + " " + whisper->Message);
    }
    // Rewriting can outgrow what the entry line allows: such a text is refused, never cut.
    if (text.size() > kMaxChatTextLength) return RefuseText();
    SendText(text);
    ClearEntry(edit);
}

bool AwaitingCommandAnswer() {
    return Sending.CommandSent && Platform::Host().GetTickCount() - Sending.CommandAt <= kCommandAnswerMs;
}

void ShowSystemLines() {
    if (!GameScreen.ChatPanel) return;
    if (!GameScreen.ChatPanel->Visible) ShowPanel(GameScreen.ChatPanel);
    SelectList(ChatArea.System);
}

void RegisterSendChat() {
    ChatEntrySubmitted.Subscribe(SendChat);
    // The server drops chat texts that come before the arrival (18): what the player types in the
    // first moments on the game screen waits for it instead of vanishing unanswered.
    GameEntered.Subscribe([](const TCharacterState&) { ForgetSending(); });
    GameLeft.Subscribe(ForgetSending);
    ArrivalSent.Subscribe(SendHeldTexts);
}

void ResetSendChat() { ForgetSending(); }

}  // namespace talk

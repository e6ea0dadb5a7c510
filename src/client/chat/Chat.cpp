#include "client/chat/Chat.h"

#include "client/chat/ChatArea.h"

namespace {

void ResetChat() {
    DestroyChatArea();
    ChatEntrySubmit = nullptr;
}

}  // namespace

const TClientModule ChatModule{"chat", [] {}, ResetChat};

/*
 * Chat module: nothing to register; reset deletes controls, drops listeners.
 */
#include "client/chat/Chat.h"

#include "client/chat/ChatArea.h"

namespace {

void ResetChat() {
    DestroyChatArea();
    ChatEntrySubmitted.Clear();
}

}  // namespace

const TClientModule ChatModule{"chat", [] {}, ResetChat};

/*
 * Counts the live waiting handlers; RequestPending reports whether any exists. A handler remembers
 * the focus and the modal control when created, becomes modal, and gives both back when deleted.
 * Wait builds a handler whose callback checks the answers in order. The first match, or a lost
 * connection, ends the wait: the handler is deleted first, then the answer's Handle or onLost
 * runs.
 */
#include "client/ui/Tarn_ModalHandler.h"

namespace {
int WaitingHandlers = 0;
}

bool RequestPending() { return WaitingHandlers > 0; }

Tarn_ModalHandler::Tarn_ModalHandler(TModalCallback callback) : Callback(std::move(callback)) {
    ++WaitingHandlers;
    Memory.Remember();
    ModalControl = this;
}

Tarn_ModalHandler::~Tarn_ModalHandler() {
    --WaitingHandlers;
    Memory.RestoreFocus();
    Memory.RestoreModal();
}

void Tarn_ModalHandler::HandleMessage(ServerMessage& message) {
    if (!Callback) return;
    TModalCallback callback = Callback;  // the callback usually deletes this handler
    callback(this, message);
}

Tarn_ModalHandler* Wait(std::vector<TAwaitedAnswer> answers, std::function<void()> onLost) {
    auto* handler = new Tarn_ModalHandler(
        [answers = std::move(answers), onLost = std::move(onLost)](Tarn_ModalHandler* caller, ServerMessage& message) {
            const bool lost = message.Type == Protocol::TypeByte(Protocol::ServerType::LostConnection);
            const TAwaitedAnswer* answer = nullptr;
            for (const TAwaitedAnswer& a : answers)
                if (a.Type == message.Type && (!a.Matches || a.Matches(message))) {
                    answer = &a;
                    break;
                }
            // Messages that are neither an awaited answer nor a lost connection pass by, and the
            // handler stays.
            if (!lost && !answer) return;
            if (answer && answer->Takes) message.Taken = true;
            // Deleting the caller destroys this callback and what it holds: copy out what is needed.
            const TServerMessageHandler handle = answer ? answer->Handle : nullptr;
            const std::function<void()> lostAction = onLost;
            // The handler is deleted before the answer runs, so the modal control and focus are
            // back when Handle runs.
            delete caller;
            if (handle)
                handle(message);
            else if (lostAction)
                lostAction();
        });
    handler->SetFocus();
    return handler;
}

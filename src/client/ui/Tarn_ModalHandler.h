#pragma once
// A pending request: while the program waits for the server's answer, the handler is the modal
// control (so no control gets mouse events) and holds focus (so no edit takes keys). Every server
// message goes to its Callback, which deletes the handler once the expected answer has come.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "client/net/MessageRegistry.h"
#include "client/ui/Tarn_Label.h"

class Tarn_ModalHandler;
using TModalCallback = std::function<void(Tarn_ModalHandler* Caller, ServerMessage& message)>;

class Tarn_ModalHandler : public Tarn_BlankLabel {
public:
    /// Remembers the modal and the focused control and becomes the modal control; the creator
    /// then calls SetFocus().
    explicit Tarn_ModalHandler(TModalCallback callback = nullptr);
    ~Tarn_ModalHandler() override;

    void HandleMessage(ServerMessage& message) override;

    TModalCallback Callback;
    Tarn_ModalMemory Memory;
};

/// Whether a request waits for its answer (a waiting handler exists): keys, which reach controls
/// whatever is modal, must not send a second request meanwhile.
bool RequestPending();

/// One answer a request waits for: its type, what to do with it, and optionally which messages of
/// the type are the answer (Matches; others pass by and the wait goes on) and whether the type's
/// owner must skip the answer once it was taken here (Takes: a type both owned and awaited).
struct TAwaitedAnswer {
    uint8_t Type;
    TServerMessageHandler Handle;
    std::function<bool(ServerMessage&)> Matches = nullptr;
    bool Takes = false;
};

/// The answer of type M, read once through its protocol struct.
template <typename M>
TAwaitedAnswer Answer(std::function<void(const M&)> handler) {
    return {Protocol::TypeByte(M::kType), ReadingAs<M>(std::move(handler))};
}

/// The answer of type M whose body satisfies matches; a body M refuses matches nothing.
template <typename M>
TAwaitedAnswer Answer(std::function<void(const M&)> handler, std::function<bool(const M&)> matches) {
    TAwaitedAnswer answer = Answer<M>(std::move(handler));
    answer.Matches = [matches = std::move(matches)](ServerMessage& message) {
        message.Body->Seek(0);
        M body;
        const bool read = Protocol::ReadMessage(body, *message.Body);
        message.Body->Seek(0);
        return read && matches(body);
    };
    return answer;
}

/// The same answer, marked Taken when it ends the wait, so the type's owner does not handle it too.
inline TAwaitedAnswer Taking(TAwaitedAnswer answer) {
    answer.Takes = true;
    return answer;
}

/// Creates the waiting handler of a request just queued: the first message of one of the answers'
/// types (that its Matches accepts) ends the wait and goes to the first such answer; message 1 (the connection was
/// lost) ends it with onLost, if any. The handler gives the modal control back before the answer runs, so an answer may
/// open a notice (which becomes modal itself). A request of the game joins the handler to the game's windows
/// (GameScreenParts.h), so leaving the game ends the wait.
///     Wait({Answer<Server::CharacterDeleted>([](const Server::CharacterDeleted& m) { ... })});
Tarn_ModalHandler* Wait(std::vector<TAwaitedAnswer> answers, std::function<void()> onLost = nullptr);

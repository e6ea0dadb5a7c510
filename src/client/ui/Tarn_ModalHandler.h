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

/// One answer a request waits for: its type and what to do with it.
struct TAwaitedAnswer {
    uint8_t Type;
    TServerMessageHandler Handle;
};

/// The answer of type M, read once through its protocol struct.
template <typename M>
TAwaitedAnswer Answer(std::function<void(const M&)> handler) {
    return {Protocol::TypeByte(M::kType), ReadingAs<M>(std::move(handler))};
}

/// Creates the waiting handler of a request just queued: the first message of one of the answers'
/// types ends the wait and goes to its answer; message 1 (the connection was lost) ends it with
/// onLost, if any. The handler gives the modal control back before the answer runs, so an answer
/// may open a notice (which becomes modal itself). A request of the game joins the handler to the
/// game's windows (GameScreenParts.h), so leaving the game ends the wait.
///     Wait({Answer<Server::CharacterDeleted>([](const Server::CharacterDeleted& m) { ... })});
Tarn_ModalHandler* Wait(std::vector<TAwaitedAnswer> answers, std::function<void()> onLost = nullptr);

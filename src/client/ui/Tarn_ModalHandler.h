#pragma once
// A pending request: while the program waits for the server's answer, the handler is the modal
// control (so no control gets mouse events) and holds focus (so no edit takes keys). Every server
// message goes to its Callback, which deletes the handler once the expected answer has come.

#include <functional>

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

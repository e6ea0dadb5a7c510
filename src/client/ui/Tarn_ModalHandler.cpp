#include "client/ui/Tarn_ModalHandler.h"

Tarn_ModalHandler::Tarn_ModalHandler(TModalCallback callback) : Callback(std::move(callback)) {
    Memory.Remember();
    ModalControl = this;
}

Tarn_ModalHandler::~Tarn_ModalHandler() {
    Memory.RestoreFocus();
    Memory.RestoreModal();
}

void Tarn_ModalHandler::HandleMessage(ServerMessage& message) {
    if (!Callback) return;
    TModalCallback callback = Callback;  // the callback usually deletes this handler
    callback(this, message);
}

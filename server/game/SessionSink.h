#pragma once
// A player's sink that frames each message the world sends onto the session's connection.

#include "server/core/Session.h"
#include "server/game/Outbound.h"

namespace TarnelServer {

class TSessionSink : public TPlayerSink {
public:
    explicit TSessionSink(TSession& session) : Session(session) {}

    void Write(uint8_t type, const std::vector<uint8_t>& body, const ViewWidths*) override {
        Session.SendBytes(type, body);
    }
    void RequestDropped(const std::string& what) override { Session.DropRequest(what); }

private:
    TSession& Session;
};

}  // namespace TarnelServer

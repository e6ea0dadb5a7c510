/*
 * The socket side of the scripted server. The constructor listens on loopback at a port the system
 * picks. Each Pump accepts at most one client, reads everything waiting into Wire and the link,
 * frames the complete messages, records them and runs their handlers, then writes pending bytes.
 * The first message of each connection, if it is a hello, is decoded and its tick handed to the
 * link. AcceptAgain starts a fresh link and marks where the next connection's messages begin.
 */
#include "support/ScriptedServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

TScriptedServer::TScriptedServer() {
    ListenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    // sin_port stays zero, so bind takes an ephemeral port, which getsockname then reads back into
    // address.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (ListenFd < 0 || ::bind(ListenFd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(ListenFd, 4) != 0 || ::getsockname(ListenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("scripted server: cannot listen on 127.0.0.1");
    ListenPort = ntohs(address.sin_port);
}

TScriptedServer::~TScriptedServer() {
    CloseClient();
    if (ListenFd >= 0) ::close(ListenFd);
}

void TScriptedServer::Pump() {
    Accept();
    Read();
    Write();
}

void TScriptedServer::Accept() {
    // Serves one client at a time: once one went, none is accepted until AcceptAgain clears
    // ClientGone.
    if (ClientFd >= 0 || ClientGone) return;
    int fd = ::accept4(ListenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) ClientFd = fd;
}

void TScriptedServer::Read() {
    if (ClientFd < 0) return;
    uint8_t chunk[4096];
    for (;;) {
        ssize_t got = ::recv(ClientFd, chunk, sizeof chunk, 0);
        // Zero means the peer closed; EAGAIN, EWOULDBLOCK or EINTR only means nothing more is
        // waiting now.
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            ClientGone = true;
            break;
        }
        if (got < 0) break;
        Wire.insert(Wire.end(), chunk, chunk + got);
        Link.Receive(chunk, static_cast<size_t>(got));
    }
    Message message;
    for (;;) {
        auto status = Link.NextMessage(message);
        if (status == Protocol::FrameStatus::Invalid) FramingBroken = true;
        if (status != Protocol::FrameStatus::Complete) break;
        // Received.size() equal to ConnectionStart means nothing has yet been recorded on this
        // connection.
        if (Received.size() == ConnectionStart && message.Type == Protocol::TypeByte(Protocol::ClientType::Hello)) {
            TBitStream body;
            if (!message.Body.empty()) body.WriteBytes(message.Body.data(), static_cast<int64_t>(message.Body.size()));
            body.Seek(0);
            Hello.emplace();
            Hello->Read(body);
            Link.HelloReceived(Hello->Tick);
        }
        // Recorded before the handler runs, so a handler sees this message in Received.
        Received.push_back(message);
        auto handler = Handlers.find(message.Type);
        if (handler != Handlers.end()) handler->second(*this, Received.back());
    }
}

void TScriptedServer::Write() {
    if (ClientFd < 0 || Link.Outgoing.empty()) return;
    ssize_t sent = ::send(ClientFd, Link.Outgoing.data(), Link.Outgoing.size(), MSG_NOSIGNAL);
    // On a partial send the unsent tail stays in Outgoing for the next Pump.
    if (sent > 0) Link.Outgoing.erase(Link.Outgoing.begin(), Link.Outgoing.begin() + sent);
}

void TScriptedServer::SendFrame(uint8_t type, const std::vector<uint8_t>& body) {
    if (!Link.Send(type, body)) throw std::runtime_error("scripted server: body too long");
}

void TScriptedServer::SendBytes(const std::vector<uint8_t>& plain) { Link.SendBytes(plain.data(), plain.size()); }

void TScriptedServer::AcceptAgain() {
    CloseClient();
    ClientGone = false;
    // A fresh link so the next hello and handshake seed it again.
    Link = Protocol::TClientLink();
    Hello.reset();
    ConnectionStart = Received.size();
}

void TScriptedServer::CloseClient() {
    if (ClientFd >= 0) {
        // One last write so bytes still pending get a chance to leave before the socket closes.
        Write();
        ::close(ClientFd);
    }
    ClientFd = -1;
    ClientGone = true;
}

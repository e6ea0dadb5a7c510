// The shard bus over PostgreSQL: LISTEN on a connection of its own (never the store's, whose
// transactions would hold notifications back and whose outage handling is its own), pg_notify to
// publish, and the socket read without blocking each time the world asks.

#include "server/core/Log.h"
#include "server/core/ShardBus.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <chrono>

namespace TarnelServer {

namespace {

constexpr const char* kChannel = "tarnel_shards";
constexpr int64_t kFirstRetryMs = 500;
constexpr int64_t kLastRetryMs = 30000;

int64_t MonotonicMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class TPostgresShardBus : public IShardBus {
public:
    TPostgresShardBus(std::string address, std::string shard)
        : Address(std::move(address)), Name(std::move(shard)) {
        Connect();
    }
    ~TPostgresShardBus() override {
        if (Conn) PQfinish(Conn);
    }

    const std::string& Shard() const override { return Name; }

    bool Publish(ShardNote note) override {
        note.From = Name;
        std::optional<std::string> payload = EncodeShardNote(note);
        if (!payload) {
            LogLine("shards: a " + note.Kind + " note too long to send");
            return false;
        }
        // Only Receive connects: the world learns of a join there and announces itself then, so
        // nothing it says before that is taken for the whole story.
        if (!Listening) return false;
        const char* values[] = {kChannel, payload->c_str()};
        PGresult* result =
            PQexecParams(Conn, "SELECT pg_notify($1, $2)", 2, nullptr, values, nullptr, nullptr, 0);
        const bool sent = PQresultStatus(result) == PGRES_TUPLES_OK;
        PQclear(result);
        if (!sent) Lost(PQerrorMessage(Conn));
        return sent;
    }

    ShardMail Receive() override {
        ShardMail mail;
        if (!Ready()) return mail;
        mail.Joined = JustJoined;
        JustJoined = false;
        if (!PQconsumeInput(Conn)) {
            Lost(PQerrorMessage(Conn));
            return mail;
        }
        while (PGnotify* notify = PQnotifies(Conn)) {
            std::string error;
            std::optional<ShardNote> note = DecodeShardNote(notify->extra, error);
            PQfreemem(notify);
            if (!note)
                LogLine("shards: ignored " + error);
            else if (note->From != Name)  // our own notes come back too
                mail.Notes.push_back(std::move(*note));
        }
        return mail;
    }

private:
    /// Connected and listening; otherwise moves the connection on, without blocking except for
    /// the LISTEN once the connection is made.
    bool Ready() {
        if (Listening) return true;
        if (!Conn) {
            if (MonotonicMs() < RetryAt) return false;
            Connect();
            if (!Conn) return false;
        }
        // The connection moves on only when its socket is ready for what it waits for.
        pollfd ready{PQsocket(Conn),
                     static_cast<short>(Waiting == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (::poll(&ready, 1, 0) <= 0) return false;
        Waiting = PQconnectPoll(Conn);
        if (Waiting == PGRES_POLLING_FAILED) {
            Lost(PQerrorMessage(Conn));
            return false;
        }
        if (Waiting != PGRES_POLLING_OK) return false;
        const std::string listen = std::string("LISTEN ") + kChannel;
        PGresult* result = PQexec(Conn, listen.c_str());
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
        if (!ok) {
            Lost(PQerrorMessage(Conn));
            return false;
        }
        Listening = true;
        JustJoined = true;
        RetryDelay = kFirstRetryMs;
        if (Down) LogLine("shards: the bus is back");
        Down = false;
        return true;
    }

    void Connect() {
        Waiting = PGRES_POLLING_WRITING;
        Conn = PQconnectStart(Address.c_str());
        if (!Conn) {
            Lost("out of memory");
        } else if (PQstatus(Conn) == CONNECTION_BAD) {
            Lost(PQerrorMessage(Conn));
        }
    }

    /// The connection is gone: tried again after a pause that doubles up to half a minute.
    void Lost(const std::string& why) {
        if (!Down) {
            std::string reason = why;
            while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' '))
                reason.pop_back();
            LogLine("error: shards: the bus is down, notes are lost until it is back: " + reason);
        }
        Down = true;
        if (Conn) PQfinish(Conn);
        Conn = nullptr;
        Listening = false;
        RetryAt = MonotonicMs() + RetryDelay;
        RetryDelay = std::min(RetryDelay * 2, kLastRetryMs);
    }

    std::string Address, Name;
    PGconn* Conn = nullptr;
    PostgresPollingStatusType Waiting = PGRES_POLLING_WRITING;
    bool Listening = false;
    bool JustJoined = false;
    bool Down = false;
    int64_t RetryAt = 0;
    int64_t RetryDelay = kFirstRetryMs;
};

}  // namespace

std::unique_ptr<IShardBus> MakePostgresShardBus(const std::string& address,
                                                const std::string& shard) {
    return std::make_unique<TPostgresShardBus>(address, shard);
}

}  // namespace TarnelServer

#pragma once
// What the event loop's work costs: reading and handling the clients' messages, writing, the
// ticks (the loop thread's CPU time, so a busy machine's waits are not counted), and how much
// output leaves per tick or waits queued in the sessions. In fixed memory
// however long the server runs; logged beside the tick statistics when the server stops, so a
// load run's figures are the server's own, not its clients'.

#include <array>
#include <cstdint>
#include <string>

namespace TarnelServer {

/// Counts one client message handled on this thread's loop (sessions run on their loop's
/// thread; several loops in one process, as in the tests, keep apart).
void CountHandledMessage();
/// Messages handled on this thread so far.
uint64_t HandledMessages();
/// Counts one frame queued for a client on this thread's loop.
void CountSentFrame();
uint64_t SentFrames();

class TLoopStats {
public:
    /// Reading and handling one socket's input: its time and the messages it held.
    void AddRead(int64_t us, uint64_t messages) {
        ReadUs += us;
        Messages += messages;
    }
    /// Writing to sockets and settling the connections.
    void AddWrite(int64_t us, uint64_t bytes) {
        WriteUs += us;
        BytesSinceTick += bytes;
        BytesSent += bytes;
    }
    /// At a tick: its own time, the bytes sent since the last one and the output queued in every
    /// session now.
    void RecordTick(int64_t tickUs, uint64_t queuedBytes, uint64_t largestQueue);
    /// The loop thread's whole CPU time so far (the work above and the rest: epoll, accepting,
    /// settling), read on that thread before Summary.
    void SetThreadCpuUs(int64_t us) { ThreadCpuUs = us; }
    uint64_t MessagesHandled() const { return Messages; }
    /// Microseconds of reading and handling per message, 0 without messages.
    double UsPerMessage() const;
    /// The KiB below which the share p of the ticks lie: sent in a tick, queued at a tick.
    int64_t SentKiBPercentile(double p) const { return Percentile(Sent, p); }
    int64_t QueuedKiBPercentile(double p) const { return Percentile(Queued, p); }
    std::string Summary() const;

private:
    // 1 KiB buckets up to 64 MiB, then one for everything larger.
    static constexpr size_t kBuckets = 65537;
    using Histogram = std::array<uint32_t, kBuckets>;
    static void Add(Histogram& h, uint64_t bytes);
    int64_t Percentile(const Histogram& h, double p) const;

    Histogram Sent{}, Queued{};
    int64_t ReadUs = 0, WriteUs = 0, TickUs = 0, Ticks = 0, ThreadCpuUs = 0;
    uint64_t Messages = 0, BytesSent = 0, BytesSinceTick = 0, MaxSent = 0, MaxQueued = 0,
             MaxSessionQueue = 0;
};

}  // namespace TarnelServer

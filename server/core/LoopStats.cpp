/*
 * Counts handled messages and sent frames in per-thread counters, and gathers one loop's read,
 * write and tick times with two per-tick histograms of bytes sent and queued in 1 KiB buckets.
 * Summary turns all of it into one log line. RecordTick files the bytes AddWrite gathered since
 * the previous tick and resets that count, so each tick's writes must come before its RecordTick.
 */
#include "server/core/LoopStats.h"

#include <algorithm>
#include <cstdio>

namespace TarnelServer {

namespace {
thread_local uint64_t HandledOnThisThread = 0, SentOnThisThread = 0;
}

void CountHandledMessage() { ++HandledOnThisThread; }
uint64_t HandledMessages() { return HandledOnThisThread; }
void CountSentFrame() { ++SentOnThisThread; }
uint64_t SentFrames() { return SentOnThisThread; }

void TLoopStats::Add(Histogram& h, uint64_t bytes) {
    // bytes / 1024 picks the bucket, clamped to the last: 3000 bytes go to bucket 2, 100 MiB to
    // bucket 65536.
    ++h[std::min<uint64_t>(bytes / 1024, kBuckets - 1)];
}

void TLoopStats::RecordTick(int64_t tickUs, uint64_t queuedBytes, uint64_t largestQueue) {
    TickUs += tickUs;
    Add(Sent, BytesSinceTick);
    Add(Queued, queuedBytes);
    ++Ticks;
    MaxSent = std::max(MaxSent, BytesSinceTick);
    MaxQueued = std::max(MaxQueued, queuedBytes);
    MaxSessionQueue = std::max(MaxSessionQueue, largestQueue);
    BytesSinceTick = 0;
}

double TLoopStats::UsPerMessage() const {
    return Messages ? static_cast<double>(ReadUs) / static_cast<double>(Messages) : 0;
}

int64_t TLoopStats::Percentile(const Histogram& h, double p) const {
    if (Ticks == 0) return 0;
    // wanted is the 1-based rank of the tick at share p: with 100 ticks and p 0.99, 0.99 * 99 =
    // 98.01 truncates to 98, so the 99th tick is wanted.
    int64_t wanted = static_cast<int64_t>(p * static_cast<double>(Ticks - 1)) + 1, seen = 0;
    for (size_t i = 0; i < kBuckets; ++i) {
        seen += h[i];
        // Reports the bucket's upper edge in KiB: a tick of 3000 bytes lies in bucket 2 and gives
        // 3.
        if (seen >= wanted) return static_cast<int64_t>(i + 1);
    }
    return static_cast<int64_t>(kBuckets);
}

std::string TLoopStats::Summary() const {
    // Frames are counted per thread from the start; one loop runs on its thread.
    const uint64_t frames = SentFrames();
    // The per-frame cost below divides reading, writing and tick time together by the frames sent,
    // and is 0 when none were sent.
    const double workUs = static_cast<double>(ReadUs + WriteUs + TickUs);
    char line[512];
    std::snprintf(line, sizeof line,
                  "loop statistics: %llu messages handled in %.1f ms, %.2f us each; ticks %.1f "
                  "ms; writing %.1f ms; %llu frames sent, %.2f us of all that work each; sent "
                  "%.1f MiB, per tick median %lld KiB, p99 %lld KiB, most %.1f KiB; queued at a "
                  "tick median %lld KiB, p99 %lld KiB, most %.1f KiB, one session most %.1f "
                  "KiB; loop thread CPU %.1f s",
                  static_cast<unsigned long long>(Messages), ReadUs / 1000.0, UsPerMessage(),
                  TickUs / 1000.0, WriteUs / 1000.0, static_cast<unsigned long long>(frames),
                  frames ? workUs / static_cast<double>(frames) : 0.0, BytesSent / 1048576.0,
                  static_cast<long long>(SentKiBPercentile(0.5)),
                  static_cast<long long>(SentKiBPercentile(0.99)), MaxSent / 1024.0,
                  static_cast<long long>(QueuedKiBPercentile(0.5)),
                  static_cast<long long>(QueuedKiBPercentile(0.99)), MaxQueued / 1024.0,
                  MaxSessionQueue / 1024.0, ThreadCpuUs / 1e6);
    // snprintf cuts the line to 511 characters if it would be longer.
    return line;
}

}  // namespace TarnelServer

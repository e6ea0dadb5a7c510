#pragma once
// How well the world tick keeps its beat: how long each tick took and how late it started, in
// fixed memory however long the server runs.

#include <array>
#include <cstdint>
#include <string>

namespace TarnelServer {

class TTickStats {
public:
    /// A tick that started lateUs after its time and ran for durationUs; skipped ticks were
    /// left out entirely because an earlier one ran that late.
    void Record(int64_t lateUs, int64_t durationUs, int skipped);
    int64_t Ticks() const { return Count; }
    int64_t Skipped() const { return SkippedCount; }
    /// The value below which the share p (0..1) of the ticks lie, in microseconds.
    int64_t DurationPercentile(double p) const { return Percentile(Durations, p); }
    int64_t LatenessPercentile(double p) const { return Percentile(Lateness, p); }
    int64_t SlowestUs() const { return Slowest; }
    int64_t LatestUs() const { return Latest; }
    /// One log line with the figures.
    std::string Summary() const;

private:
    // Buckets of 10 µs up to 200 ms, then one bucket for everything longer.
    static constexpr int64_t kBucketUs = 10;
    static constexpr size_t kBuckets = 20001;
    using Histogram = std::array<uint32_t, kBuckets>;
    static void Add(Histogram& h, int64_t us);
    int64_t Percentile(const Histogram& h, double p) const;

    Histogram Durations{}, Lateness{};
    int64_t Count = 0, SkippedCount = 0, Slowest = 0, Latest = 0;
};

}  // namespace TarnelServer

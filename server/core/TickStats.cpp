/*
 * Keeps tick durations and start lateness in two fixed histograms of 10 µs buckets, plus counts,
 * the skipped total and the two maxima. Percentiles walk a histogram to the requested rank and
 * report that bucket's upper edge. Summary formats all figures in milliseconds.
 */
#include "server/core/TickStats.h"

#include <algorithm>
#include <cstdio>

namespace TarnelServer {

void TTickStats::Add(Histogram& h, int64_t us) {
    // Negative values count as 0, and anything from 200 ms up lands in the last bucket; for
    // example, 1234 µs goes to bucket 123.
    size_t bucket = static_cast<size_t>(std::max<int64_t>(0, us) / kBucketUs);
    ++h[std::min(bucket, kBuckets - 1)];
}

void TTickStats::Record(int64_t lateUs, int64_t durationUs, int skipped) {
    Add(Durations, durationUs);
    Add(Lateness, lateUs);
    ++Count;
    SkippedCount += skipped;
    Slowest = std::max(Slowest, durationUs);
    Latest = std::max(Latest, lateUs);
}

int64_t TTickStats::Percentile(const Histogram& h, double p) const {
    if (Count == 0) return 0;
    // The 1-based rank of the wanted tick. With Count = 100 and p = 0.99, wanted = floor(98.01) +
    // 1 = 99.
    int64_t wanted = static_cast<int64_t>(p * static_cast<double>(Count - 1)) + 1, seen = 0;
    for (size_t i = 0; i < kBuckets; ++i) {
        seen += h[i];
        // Reports the upper edge of the bucket, so a tick of 1234 µs reads as 1240 µs.
        if (seen >= wanted) return static_cast<int64_t>(i + 1) * kBucketUs;
    }
    return static_cast<int64_t>(kBuckets) * kBucketUs;
}

std::string TTickStats::Summary() const {
    char line[320];
    std::snprintf(line, sizeof line,
                  "tick statistics: %lld ticks, duration median %.2f ms, p99 %.2f ms, slowest "
                  "%.2f ms; start lateness median %.2f ms, p99 %.2f ms, latest %.2f ms; %lld "
                  "skipped",
                  static_cast<long long>(Count), DurationPercentile(0.5) / 1000.0,
                  DurationPercentile(0.99) / 1000.0, Slowest / 1000.0,
                  LatenessPercentile(0.5) / 1000.0, LatenessPercentile(0.99) / 1000.0,
                  Latest / 1000.0, static_cast<long long>(SkippedCount));
    // snprintf cuts the text to fit the 320-byte buffer; the figures as formatted stay well below
    // that.
    return line;
}

}  // namespace TarnelServer

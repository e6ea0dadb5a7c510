// Descrambling and framing throughput of the client's receive path, over a stream of typical
// server messages, beside memcpy of the same bytes in the same run.
#include "BenchGoals.h"
#include "client/net/TServerConnection.h"

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

// What a busy pass brings: many small world updates, some chat, now and then a map.
std::vector<uint8_t> TypicalStream() {
    std::mt19937 random(42);
    std::vector<uint8_t> plain;
    auto add = [&](uint8_t type, size_t length) {
        std::vector<uint8_t> body(length);
        for (auto& b : body) b = static_cast<uint8_t>(random());
        Protocol::AppendServerFrame(plain, type, body.data(), body.size());
    };
    while (plain.size() < (4u << 20)) {
        int pick = static_cast<int>(random() % 100);
        if (pick < 70)
            add(13, 4 + random() % 8);  // object moved
        else if (pick < 90)
            add(16, 20 + random() % 60);  // speech
        else if (pick < 99)
            add(14, 30 + random() % 40);  // object enters view
        else
            add(45, 2000 + random() % 4000);  // map data
    }
    Protocol::TScramblerSet server;  // all seeds 0, like a fresh connection
    server.ScrambleDownstream(plain.data(), plain.size());
    return plain;
}

const std::vector<uint8_t>& Stream() {
    static const std::vector<uint8_t> stream = TypicalStream();
    return stream;
}

void BM_DescrambleAndFrame(benchmark::State& state) {
    const auto& wire = Stream();
    for (auto _ : state) {
        TServerConnection connection;
        for (size_t at = 0; at < wire.size(); at += TServerConnection::kReceiveChunk) {
            size_t n = std::min<size_t>(TServerConnection::kReceiveChunk, wire.size() - at);
            connection.ReceiveBytes(wire.data() + at, n);
            connection.ReceivedMessages.Clear();  // what the main loop does after handling them
        }
        benchmark::DoNotOptimize(connection.BufferedReceiveBytes());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(wire.size()));
}
BENCHMARK(BM_DescrambleAndFrame)->Unit(benchmark::kMillisecond);

// The scrambler alone, to tell its share from the framing's.
void BM_DescrambleOnly(benchmark::State& state) {
    std::vector<uint8_t> wire = Stream();
    for (auto _ : state) {
        Protocol::TScramblerSet client;
        client.DescrambleDownstream(wire.data(), wire.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(wire.size()));
}
BENCHMARK(BM_DescrambleOnly)->Unit(benchmark::kMillisecond);

void BM_MemcpyPeer(benchmark::State& state) {
    const auto& wire = Stream();
    std::vector<uint8_t> copy(TServerConnection::kReceiveChunk);
    for (auto _ : state) {
        for (size_t at = 0; at < wire.size(); at += copy.size()) {
            size_t n = std::min(copy.size(), wire.size() - at);
            std::memcpy(copy.data(), wire.data() + at, n);
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(wire.size()));
}
BENCHMARK(BM_MemcpyPeer)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithGoals(argc, argv, [](const bench::Times& t) {
        // No goal is set for this path; the figures say how far it is from the limit of a
        // 20000-byte read per pass at 40 passes a second (0.8 MB/s).
        auto frame = t.find("BM_DescrambleAndFrame"), copy = t.find("BM_MemcpyPeer");
        if (frame == t.end() || copy == t.end() || frame->second <= 0) return;
        double mbPerSecond = static_cast<double>(Stream().size()) / frame->second / 1e6;
        std::printf("INFO descramble-frame %.1f MB/s, %.1f x memcpy time, %.0f x the most a pass reads\n", mbPerSecond,
                    frame->second / copy->second, mbPerSecond / 0.8);
    });
}

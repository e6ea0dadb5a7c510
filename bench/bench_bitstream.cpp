// WriteBits and ReadBits over a mix of field widths as messages use them, beside a plain memcpy
// of the same number of bytes for scale.

#include <cstring>
#include <vector>

#include "BenchGoals.h"
#include "library/TBitStream.h"

namespace {

// A message-like mix: flags, small counts, ids of 10 bits, bytes, 16- and 24-bit values, and the
// wide values that take the split path.
constexpr int kWidths[] = {1, 3, 10, 8, 16, 1, 5, 24, 7, 32, 2, 12, 8, 31, 4, 6};
constexpr int kFields = 1 << 16;

uint64_t TotalBits() {
    uint64_t bits = 0;
    for (int i = 0; i < kFields; ++i) bits += kWidths[i % 16];
    return bits;
}

void WriteMixed(benchmark::State& state) {
    for (auto _ : state) {
        TBitStream s;
        for (int i = 0; i < kFields; ++i) s.WriteBits(static_cast<uint32_t>(i * 2654435761u), kWidths[i % 16]);
        s.PadToByte();
        benchmark::DoNotOptimize(s.GetSize());
    }
    state.SetItemsProcessed(state.iterations() * kFields);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (TotalBits() / 8)));
}

void ReadMixed(benchmark::State& state) {
    TBitStream s;
    for (int i = 0; i < kFields; ++i) s.WriteBits(static_cast<uint32_t>(i * 2654435761u), kWidths[i % 16]);
    s.PadToByte();
    for (auto _ : state) {
        s.Seek(0);
        uint32_t sum = 0;
        for (int i = 0; i < kFields; ++i) sum += s.ReadBits(kWidths[i % 16]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kFields);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (TotalBits() / 8)));
}

void Memcpy(benchmark::State& state) {
    std::vector<uint8_t> from(TotalBits() / 8, 0x5A), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * from.size()));
}

}  // namespace

BENCHMARK(WriteMixed);
BENCHMARK(ReadMixed);
BENCHMARK(Memcpy);

int main(int argc, char** argv) {
    // No goal is set for the bit stream; its figures are printed for comparison over time.
    return bench::RunWithGoals(argc, argv, [](const bench::Times&) {});
}

// ZIZOD decoding against zlib's inflate on the same original bytes: a map-like grid, as the map
// cache holds, and plain text. Both decoders produce the full output into a fresh buffer.

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "BenchGoals.h"
#include "library/TBitStream.h"
#include "library/ZIZOD_compression.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A 256 × 256 map in three layers of 16-bit tile numbers: ground with patches and a road,
// scattered objects, walls in rows.
Bytes MapData() {
    std::mt19937 rng(7);
    Bytes out;
    const int size = 256;
    for (int layer = 0; layer < 3; ++layer)
        for (int x = 0; x < size; ++x)
            for (int y = 0; y < size; ++y) {
                uint32_t tile = 0;
                if (layer == 0) {
                    // rng() % 3 / 2 is 0 for remainders 0 and 1 and 1 for remainder 2, so the
                    // ground is tile 3 about two thirds of the time and tile 4 otherwise.
                    tile = 3 + rng() % 3 / 2;
                    // Patches are blocks 13 wide and 9 tall: x 0..12 and y 0..8 give (0 + 0) % 5
                    // == 0, so they are a patch, and (x ^ y) % 3 varies the tile inside it.
                    if ((x / 13 + y / 9) % 5 == 0) tile = 17 + (x ^ y) % 3;
                    // Checked after the patches, so the road's row and column override them.
                    if (y == 128 || x == 60) tile = 40;
                } else if (layer == 1) {
                    // The second rng() call happens only on a hit, so which cells get objects
                    // changes whenever this test changes.
                    if (rng() % 19 == 0) tile = 200 + rng() % 40;
                } else if (x % 32 < 12 && y % 24 == 0) {
                    // Twelve of every 32 columns on every 24th row, e.g. x = 0..11 at y = 0, 24,
                    // 48.
                    tile = 1000 + x % 4;
                }
                // Each tile is written low byte first, so tile 1003 (0x3EB) becomes 0xEB then
                // 0x03; the grid totals 3 × 256 × 256 × 2 = 393,216 bytes.
                out.push_back(static_cast<uint8_t>(tile));
                out.push_back(static_cast<uint8_t>(tile >> 8));
            }
    return out;
}

Bytes TextData() {
    std::mt19937 rng(11);
    const char* words[] = {"the", "guard", "sells", "iron", "swords",   "at",    "market", "north", "gate",
                           "of",  "town",  "with",  "a",    "friendly", "smile", "and",    "gold"};
    std::string s;
    // The loop stops at the first size of 300,000 or more, so the text may run a few characters
    // over.
    while (s.size() < 300000) {
        // 17 is the count of entries in words; a word added to the list needs this modulus raised.
        s += words[rng() % 17];
        s += rng() % 9 == 0 ? ". " : " ";
    }
    return Bytes(s.begin(), s.end());
}

struct Sample {
    Bytes Original;
    Bytes Zizod;
    Bytes Deflated;
};

Sample Make(Bytes original) {
    Sample s;
    s.Original = std::move(original);
    // ZIZOD's output is made once here, outside any timed loop.
    s.Zizod = Compress(s.Original.data(), s.Original.size());
    // compressBound gives zlib's worst-case size; the buffer is cut to the real length after
    // compress2 sets it.
    uLongf length = compressBound(s.Original.size());
    s.Deflated.resize(length);
    if (compress2(s.Deflated.data(), &length, s.Original.data(), s.Original.size(), Z_DEFAULT_COMPRESSION) != Z_OK)
        std::abort();
    s.Deflated.resize(length);
    Bytes check;
    // Setup aborts unless ZIZOD round-trips exactly, so the benchmarks only time decodes of valid
    // data.
    if (Decompress(s.Zizod.data(), s.Zizod.size(), check) != ZizodError::None || check != s.Original) std::abort();
    return s;
}

const Sample& Map() {
    // Built on first use by whichever benchmark runs first, before its timed loop, and shared by
    // the rest.
    static const Sample s = Make(MapData());
    return s;
}
const Sample& Text() {
    static const Sample s = Make(TextData());
    return s;
}

void ZizodDecode(benchmark::State& state, const Sample& sample) {
    Bytes out;
    for (auto _ : state) {
        if (Decompress(sample.Zizod.data(), sample.Zizod.size(), out) != ZizodError::None)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.data());
    }
    // Throughput counts decoded bytes, the same for every codec, so the map and text figures
    // compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample.Original.size()));
    // The packed counter shows each codec's compressed size next to its speed.
    state.counters["packed"] = static_cast<double>(sample.Zizod.size());
}

void ZizodDecodeStream(benchmark::State& state, const Sample& sample) {
    TBitStream in;
    in.WriteBytes(sample.Zizod.data(), static_cast<int64_t>(sample.Zizod.size()));
    for (auto _ : state) {
        TBitStream out;
        if (Decompress(in, out) != ZizodError::None) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.GetSize());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample.Original.size()));
}

void Inflate(benchmark::State& state, const Sample& sample) {
    for (auto _ : state) {
        // uncompress needs room for the whole output; the allocation is timed with it.
        Bytes out(sample.Original.size());
        uLongf length = out.size();
        if (uncompress(out.data(), &length, sample.Deflated.data(), sample.Deflated.size()) != Z_OK)
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample.Original.size()));
    state.counters["packed"] = static_cast<double>(sample.Deflated.size());
}

void ZizodEncode(benchmark::State& state, const Sample& sample) {
    for (auto _ : state) {
        Bytes packed = Compress(sample.Original.data(), sample.Original.size());
        benchmark::DoNotOptimize(packed.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample.Original.size()));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("ZizodDecode/map", [](benchmark::State& s) { ZizodDecode(s, Map()); });
    benchmark::RegisterBenchmark("Inflate/map", [](benchmark::State& s) { Inflate(s, Map()); });
    benchmark::RegisterBenchmark("ZizodDecode/text", [](benchmark::State& s) { ZizodDecode(s, Text()); });
    benchmark::RegisterBenchmark("Inflate/text", [](benchmark::State& s) { Inflate(s, Text()); });
    benchmark::RegisterBenchmark("ZizodDecodeStream/map", [](benchmark::State& s) { ZizodDecodeStream(s, Map()); });
    benchmark::RegisterBenchmark("ZizodEncode/map", [](benchmark::State& s) { ZizodEncode(s, Map()); });
    return bench::RunWithGoals(argc, argv, [](const bench::Times& t) {
        // These names must match the ones registered above exactly, since the goals look
        // benchmarks up by name.
        bench::Goal(t, "zizod-decode-vs-inflate", "ZizodDecode/map", "Inflate/map", "<=", 2);
        bench::Goal(t, "zizod-decode-vs-inflate-text", "ZizodDecode/text", "Inflate/text", "<=", 2);
    });
}

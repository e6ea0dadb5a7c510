// Decoding map data and building the client's map model from it: a 256 × 256 map with 30 000
// scenery objects and wall parts, as a player arriving on a large map gets it from the cache.
// The goals are the budget of a map switch: at most 20 ms and at most 16 MB from the compressed
// data to the finished map (time and the peak of live heap bytes above the start). Their ratio is
// measured / budget; the peers in the same run (ZIZOD alone, zlib's inflate of the same records)
// show where the time goes.
//
// Crafted data (the fuzz seeds crafted-*.zz, about a hundred bytes each, decoding to megabytes
// of identical records) must be refused within 50 ms and 16 MB: a million tiles, and a grid
// with 17 objects on every tile.

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "BenchGoals.h"
#include "client/world/Tarn_Map.h"
#include "client/world/Tarn_Object.h"
#include "library/ZIZOD_compression.h"
#include "mapdata/MapData.h"

// Live heap bytes and their peak, counted by the program's own allocation functions.
namespace {
std::atomic<int64_t> LiveBytes{0};
std::atomic<int64_t> PeakBytes{0};
constexpr size_t kHeader = 16;  // keeps the block's size in front of it, aligned for any type

void* Allocate(size_t size) {
    void* block = std::malloc(size + kHeader);
    if (!block) throw std::bad_alloc();
    *static_cast<size_t*>(block) = size;
    const int64_t live = LiveBytes += static_cast<int64_t>(size);
    int64_t peak = PeakBytes.load();
    while (live > peak && !PeakBytes.compare_exchange_weak(peak, live)) {
    }
    return static_cast<char*>(block) + kHeader;
}

void Release(void* p) {
    if (!p) return;
    void* block = static_cast<char*>(p) - kHeader;
    LiveBytes -= static_cast<int64_t>(*static_cast<size_t*>(block));
    std::free(block);
}
}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kSide = 256;
constexpr int kObjects = 30000;
constexpr double kTimeBudgetSeconds = 0.020;
constexpr double kMemoryBudgetBytes = 16.0 * 1024 * 1024;

// Ground in patches with a road, walls in rows, trees and rocks scattered, a few signs.
MapDataContent LargeMap() {
    std::mt19937 rng(5);
    MapDataContent map;
    map.Resize(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            MapTileData& tile = map.At(x, y);
            tile.Ground = static_cast<uint16_t>(3 + rng() % 3 / 2);
            if ((x / 13 + y / 9) % 5 == 0) tile.Ground = static_cast<uint16_t>(17 + (x ^ y) % 3);
            if (y == 128 || x == 60) tile.Ground = 40;
            if (x % 40 == 0 && y % 40 == 0) {
                tile.HasText = true;
                tile.Text = "Road to the northern gate";
            }
        }
    int placed = 0;
    for (int y = 0; y < kSide && placed < kObjects; y += 24)
        for (int x = 0; x < kSide && placed < kObjects; ++x)
            if (x % 32 < 12) {
                map.At(x, y).Objects.push_back(WallPartValue(static_cast<uint16_t>(100 + x % 4)));
                map.At(x, y).Walkable = false;
                ++placed;
            }
    while (placed < kObjects) {
        MapTileData& tile = map.At(static_cast<int>(rng() % kSide), static_cast<int>(rng() % kSide));
        if (tile.Objects.size() >= 3) continue;
        tile.Objects.push_back(SceneryValue(static_cast<uint16_t>(rng() % 40)));
        ++placed;
    }
    return map;
}

struct Sample {
    Bytes Records;
    Bytes Data;      // ZIZOD, as the cache holds it
    Bytes Deflated;  // the same records for the zlib peer
};

const Sample& TheSample() {
    static const Sample sample = [] {
        Sample s;
        const MapDataContent map = LargeMap();
        if (!EncodeMapRecords(map, s.Records).Ok() || !EncodeMapData(map, s.Data).Ok()) std::abort();
        uLongf length = compressBound(s.Records.size());
        s.Deflated.resize(length);
        compress2(s.Deflated.data(), &length, s.Records.data(), s.Records.size(), 9);
        s.Deflated.resize(length);
        return s;
    }();
    return sample;
}

std::unique_ptr<Tarn_Map> Build(const Sample& s) {
    MapDecodeReport report;
    std::unique_ptr<Tarn_Map> map = Tarn_Map::FromMapData(s.Data.data(), s.Data.size(), report);
    if (!report.Ok()) std::abort();
    return map;
}

void MapBuild(benchmark::State& state) {
    const Sample& s = TheSample();
    WorldObjectList = new LinkedList<Tarn_Object>();
    int64_t peakAbove = 0, kept = 0;
    for (auto _ : state) {
        const int64_t before = LiveBytes.load();
        PeakBytes = before;
        std::unique_ptr<Tarn_Map> map = Build(s);
        peakAbove = PeakBytes.load() - before;
        kept = LiveBytes.load() - before;
        state.PauseTiming();
        map.reset();
        state.ResumeTiming();
    }
    delete WorldObjectList;
    WorldObjectList = nullptr;
    state.counters["peak_MB"] = static_cast<double>(peakAbove) / (1024 * 1024);
    state.counters["map_MB"] = static_cast<double>(kept) / (1024 * 1024);
    state.counters["data_KB"] = static_cast<double>(s.Data.size()) / 1024;
}

void MapDecodePlain(benchmark::State& state) {
    const Sample& s = TheSample();
    for (auto _ : state) {
        MapDataContent map;
        benchmark::DoNotOptimize(DecodeMapData(s.Data.data(), s.Data.size(), map));
    }
}

void ZizodOnly(benchmark::State& state) {
    const Sample& s = TheSample();
    for (auto _ : state) {
        Bytes out;
        benchmark::DoNotOptimize(Decompress(s.Data.data(), s.Data.size(), out));
    }
}

void InflateRecords(benchmark::State& state) {
    const Sample& s = TheSample();
    for (auto _ : state) {
        Bytes out(s.Records.size());
        uLongf length = out.size();
        benchmark::DoNotOptimize(uncompress(out.data(), &length, s.Deflated.data(), s.Deflated.size()));
    }
}

constexpr double kCraftedTimeBudgetSeconds = 0.050;
const char* const kCrafted[] = {"crafted-million-tiles.zz", "crafted-object-flood.zz"};

Bytes CraftedData(const char* name) {
    std::ifstream in(std::string(TARNEL_SOURCE_DIR) + "/fuzz/seeds/fuzz_mapdata/" + name, std::ios::binary);
    Bytes data(std::istreambuf_iterator<char>(in), {});
    if (data.empty()) std::abort();
    return data;
}

/// Refusing crafted data, all the way from the bytes to the (empty) map model.
void RefuseCrafted(const Bytes& data) {
    MapDecodeReport report;
    std::unique_ptr<Tarn_Map> map = Tarn_Map::FromMapData(data.data(), data.size(), report);
    if (!report.Refused() || map->Width() != 0) std::abort();
}

void CraftedRefused(benchmark::State& state) {
    const Bytes data = CraftedData(kCrafted[state.range(0)]);
    for (auto _ : state) RefuseCrafted(data);
    state.SetLabel(kCrafted[state.range(0)]);
}

BENCHMARK(MapBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(CraftedRefused)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(MapDecodePlain)->Unit(benchmark::kMillisecond);
BENCHMARK(ZizodOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(InflateRecords)->Unit(benchmark::kMillisecond);

/// A goal against a fixed budget, in the GOAL line form: ratio = measured / budget.
void BudgetGoal(const char* name, double measured, double budget) {
    const double ratio = measured / budget;
    std::printf("GOAL %s ratio=%.2f target<=1 %s\n", name, ratio, ratio <= 1 ? "MET" : "MISSED");
}

/// The peak heap of one build, measured outside the timing loop.
double PeakBuildBytes() {
    const Sample& s = TheSample();
    WorldObjectList = new LinkedList<Tarn_Object>();
    const int64_t before = LiveBytes.load();
    PeakBytes = before;
    { std::unique_ptr<Tarn_Map> map = Build(s); }
    delete WorldObjectList;
    WorldObjectList = nullptr;
    return static_cast<double>(PeakBytes.load() - before);
}

/// The larger peak heap of refusing either crafted input.
double PeakCraftedBytes() {
    double peak = 0;
    for (const char* name : kCrafted) {
        const Bytes data = CraftedData(name);
        const int64_t before = LiveBytes.load();
        PeakBytes = before;
        RefuseCrafted(data);
        peak = std::max(peak, static_cast<double>(PeakBytes.load() - before));
    }
    return peak;
}

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithGoals(argc, argv, [](const bench::Times& t) {
        auto build = t.find("MapBuild");
        BudgetGoal("map-build-256x256-30000-time-vs-20ms", build == t.end() ? 1e9 : build->second, kTimeBudgetSeconds);
        BudgetGoal("map-build-256x256-30000-peak-heap-vs-16MB", PeakBuildBytes(), kMemoryBudgetBytes);
        double crafted = 0;
        for (const char* arg : {"CraftedRefused/0", "CraftedRefused/1"}) {
            auto found = t.find(arg);
            crafted = std::max(crafted, found == t.end() ? 1e9 : found->second);
        }
        BudgetGoal("map-crafted-refused-time-vs-50ms", crafted, kCraftedTimeBudgetSeconds);
        BudgetGoal("map-crafted-refused-peak-heap-vs-16MB", PeakCraftedBytes(), kMemoryBudgetBytes);
    });
}

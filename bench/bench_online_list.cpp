// The online player list (server 65) as long as one frame holds (some 7,800 players of 4 to 12
// letters, a quarter with a guild tag): read from the body in the server's order, sorted by name
// and dealt into the four views as the client does when the list arrives; against a copy of the
// same names sorted with std::stable_sort in the same run. Sorting by repeated selection, as the
// list was first described, would be quadratic.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "BenchGoals.h"
#include "client/features/onlinelist/OnlineList.h"
#include "library/TBitStream.h"
#include "platform/headless/THeadlessPlatform.h"
#include "protocol/chat_messages.h"
#include "protocol/framing.h"

namespace {

namespace S = Protocol::Server;

/// More than one frame holds; the list keeps the players that fit.
constexpr size_t kCandidates = 12000;

std::string RandomName(std::mt19937& random) {
    const size_t length = 4 + random() % 9;  // 4..12 letters
    std::string name(1, static_cast<char>('A' + random() % 26));
    while (name.size() < length) name += static_cast<char>('a' + random() % 26);
    return name;
}

struct TFullList {
    TFullList() {
        Platform::InstallHost(&Host);
        std::mt19937 random(65);
        S::OnlinePlayerList all;
        for (size_t i = 0; i < kCandidates; ++i) {
            S::OnlinePlayerList::Player p;
            p.Flag8 = random() % 10 == 0;
            p.Flag16 = random() % 5 == 0;
            p.Kind = static_cast<uint8_t>(random() % 8);
            p.Name = RandomName(random);
            if (random() % 4 == 0) p.Tag = std::string(1, static_cast<char>('A' + random() % 26)) + "OW";
            if (random() % 8 == 0) p.Title = "Wanderer";
            all.Players.push_back(p);
        }
        // The longest first part of the candidates whose body fits one frame.
        size_t low = 0, high = all.Players.size();
        while (low < high) {
            const size_t mid = (low + high + 1) / 2;
            if (EncodedBytes(all, mid) <= static_cast<int64_t>(Protocol::kMaxFrameLength))
                low = mid;
            else
                high = mid - 1;
        }
        all.Players.resize(low);
        all.Write(Body);
        BodyBytes = Body.GetSize();
        for (const auto& p : all.Players) Names.push_back(p.Name);
    }

    static int64_t EncodedBytes(const S::OnlinePlayerList& all, size_t count) {
        S::OnlinePlayerList part;
        part.Players.assign(all.Players.begin(), all.Players.begin() + static_cast<ptrdiff_t>(count));
        TBitStream body;
        part.Write(body);
        return body.GetSize();
    }

    /// What the client does with the body: read, sort, views.
    size_t Receive() {
        Body.Seek(0);
        S::OnlinePlayerList message;
        if (!message.Read(Body)) return 0;
        onlinelist::HandleOnlinePlayerList(message);
        return onlinelist::OnlineList ? onlinelist::OnlineList->Views[0].size() : 0;
    }

    Platform::THeadlessPlatform Host;
    TBitStream Body;
    int64_t BodyBytes = 0;
    std::vector<std::string> Names;  ///< in the server's order
};

TFullList& List() {
    static TFullList list;
    return list;
}

void BM_OnlineListReceived(benchmark::State& state) {
    TFullList& list = List();
    if (list.Receive() != list.Names.size()) {
        state.SkipWithError("the list was not read whole");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(list.Receive());
    state.counters["players"] = static_cast<double>(list.Names.size());
    state.counters["body_bytes"] = static_cast<double>(list.BodyBytes);
}
BENCHMARK(BM_OnlineListReceived)->Unit(benchmark::kMicrosecond);

void BM_StableSortOfTheNames(benchmark::State& state) {
    const std::vector<std::string>& names = List().Names;
    for (auto _ : state) {
        std::vector<std::string> sorted = names;
        std::stable_sort(sorted.begin(), sorted.end());
        benchmark::DoNotOptimize(sorted.data());
    }
}
BENCHMARK(BM_StableSortOfTheNames)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithGoals(argc, argv, [](const bench::Times& t) {
        bench::Goal(t, "online-list-one-frame-read-sorted-viewed-vs-stable-sort-of-names", "BM_OnlineListReceived",
                    "BM_StableSortOfTheNames", "<=", 3);
    });
}

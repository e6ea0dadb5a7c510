// Seeds from the protocol's round-trip samples (tests/protocol/samples): the named message structs
// of both lists (s<type> a server message, c<type> a client message; none named: every one) write
// each sample that needs no context, and the bodies are put in the input format of each fuzzer
// that reads them, so a new message starts its fuzzing from valid bodies at the limits of its
// widths. The seeds in fuzz/seeds came from
//
//     build/fuzz/fuzz/make_sample_seeds fuzz/seeds s63 s64 s66 s67 s68 s69 s79 s80 s81 s82 s83 \
//         s84 s85 s87 s98 s99 s100 s101 s102 s103 c39 c40 c42 c43 c44 c50 c51 c52 c53 c54 c55 \
//         c56 c64 c65 c66 c67 c68
//
// fuzz_server_messages and fuzz_client_messages get one input per sample (the type, the context
// bytes left at zero, the body); fuzz_game_handlers, fuzz_world_session and fuzz_server_session
// one input per message with all its samples in a row, in their record formats (see each target).
// A body longer than a record's length field takes, or than kMaxBody, is left out.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "protocol/client_messages.h"
#include "protocol/server_messages.h"
#include "samples/AllSamples.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

template <typename Tuple, typename F>
void ForEachType(F&& f) {
    [&]<size_t... I>(std::index_sequence<I...>) { (f(static_cast<std::tuple_element_t<I, Tuple>*>(nullptr)), ...); }
    (std::make_index_sequence<std::tuple_size_v<Tuple>>{});
}

/// Longer sample bodies (whole maps, the longest texts) would make the corpus heavy.
constexpr size_t kMaxBody = 4096;

/// The bodies of M's samples that need no context.
template <typename M>
std::vector<Bytes> BodiesOf() {
    std::vector<Bytes> bodies;
    ProtocolTest::Samples<M>::Each([&bodies](const auto& message, const auto&... context) {
        if constexpr (sizeof...(context) == 0) {
            TBitStream body;
            message.Write(body);
            std::vector<uint8_t> bytes = body.ReadAll();
            if (bytes.size() <= kMaxBody) bodies.push_back(std::move(bytes));
        }
    });
    return bodies;
}

int Written = 0;
std::set<std::string> Named;

/// The message is one of those named, or none was named.
bool Wanted(char side, uint8_t type) { return Named.empty() || Named.contains(side + std::to_string(type)); }

void Write(const fs::path& folder, const std::string& name, const Bytes& data) {
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    ++Written;
}

void Append(Bytes& to, const Bytes& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_sample_seeds <seeds folder> [s<type>|c<type> ...]\n");
        return 2;
    }
    const fs::path seeds = argv[1];
    for (int i = 2; i < argc; ++i) Named.insert(argv[i]);

    ForEachType<Protocol::Server::AllMessages>([&](auto* kind) {
        using M = std::remove_pointer_t<decltype(kind)>;
        const auto type = static_cast<uint8_t>(M::kType);
        if (!Wanted('s', type)) return;
        const std::vector<Bytes> bodies = BodiesOf<M>();
        if (bodies.empty()) return;
        const std::string name = "sample-s" + std::to_string(type);
        Bytes handlers{1};  // the objects listed first, so the world's messages have something to name
        for (size_t i = 0; i < bodies.size(); ++i) {
            Bytes decoder{type, 0, 0, 0, 0, 0, 0, 0};
            Append(decoder, bodies[i]);
            Write(seeds / "fuzz_server_messages", name + "-" + std::to_string(i + 1), decoder);
            if (bodies[i].size() > 0xFFFF) continue;
            const auto length = static_cast<uint16_t>(bodies[i].size());
            Append(handlers, {type, 2, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)});
            Append(handlers, bodies[i]);
        }
        if (handlers.size() > 1) Write(seeds / "fuzz_game_handlers", name, handlers);
    });

    ForEachType<Protocol::Client::AllMessages>([&](auto* kind) {
        using M = std::remove_pointer_t<decltype(kind)>;
        const auto type = static_cast<uint8_t>(M::kType);
        if (!Wanted('c', type)) return;
        const std::vector<Bytes> bodies = BodiesOf<M>();
        if (bodies.empty()) return;
        const std::string name = "sample-c" + std::to_string(type);
        Bytes world, session{1};  // the server session logs in first
        for (size_t i = 0; i < bodies.size(); ++i) {
            Bytes decoder{type, 0};
            Append(decoder, bodies[i]);
            Write(seeds / "fuzz_client_messages", name + "-" + std::to_string(i + 1), decoder);
            if (bodies[i].size() > 0xFF) continue;
            const auto length = static_cast<uint8_t>(bodies[i].size());
            Append(world, {1, type, length});
            Append(world, bodies[i]);
            Append(session, {type, length});
            Append(session, bodies[i]);
        }
        if (!world.empty()) Write(seeds / "fuzz_world_session", name, world);
        if (session.size() > 1) Write(seeds / "fuzz_server_session", name, session);
    });
    std::printf("%d seeds in %s\n", Written, seeds.c_str());
    return 0;
}

// Random bytes from the server, in random splits, into the client connection's framing. The
// messages framed must not depend on how the bytes were split, and nothing may crash or hang.
#include "client/net/TServerConnection.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

namespace {

struct Framed {
    uint8_t Type;
    std::vector<uint8_t> Body;
    bool operator==(const Framed&) const = default;
};

std::vector<Framed> Collect(TServerConnection& c) {
    std::vector<Framed> out;
    for (int i = 0; i < c.ReceivedMessages.Count(); ++i)
        out.push_back({c.ReceivedMessages[i]->Type, c.ReceivedMessages[i]->Body->ReadAll()});
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    std::vector<uint8_t> splits = input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange<size_t>(0, 64));
    std::vector<uint8_t> stream = input.ConsumeRemainingBytes<uint8_t>();

    TServerConnection whole;
    if (!stream.empty()) whole.ReceiveBytes(stream.data(), stream.size());

    TServerConnection split;
    size_t at = 0, step = 0;
    // After a broken header the real connection is gone: no later bytes arrive.
    while (at < stream.size() && split.FramingErrors == 0) {
        size_t n = splits.empty() ? 1 : splits[step++ % splits.size()] + 1u;
        n = std::min(n, stream.size() - at);
        split.ReceiveBytes(stream.data() + at, n);
        at += n;
    }
    if (whole.FramingErrors != split.FramingErrors || whole.BufferedReceiveBytes() != split.BufferedReceiveBytes() ||
        Collect(whole) != Collect(split))
        __builtin_trap();
    if (whole.FramingErrors != 0 && (whole.ReceivedMessages.Count() != 0 || whole.BufferedReceiveBytes() != 0))
        __builtin_trap();
    return 0;
}

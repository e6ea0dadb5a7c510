// Every client message struct reads any body without fault: these are what the server reads from
// the network. The first byte is the client type as the catalogue numbers it, read through that
// type's struct from the one list (protocol/client_messages.h), so a struct added there is fuzzed
// without a change here; bit 0 of the second byte answers whether a spell needs a target (the
// cast request's context), the rest is the body.
#include "protocol/catalogue.h"
#include "protocol/client_messages.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace {

constexpr size_t kHeaderBytes = 2;
bool TargetedSpells = false;

bool SpellNeedsTarget(uint8_t) { return TargetedSpells; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHeaderBytes) return 0;
    const uint8_t type = data[0];
    if (!Protocol::FindClientMessage(type)) return 0;
    TargetedSpells = (data[1] & 1) != 0;
    TBitStream body(0, 420, 420);
    if (size > kHeaderBytes) body.WriteBytes(data + kHeaderBytes, static_cast<int64_t>(size - kHeaderBytes));
    body.Seek(0);
    Protocol::Client::VisitMessageStruct(type, [&](auto* kind) {
        using M = std::remove_pointer_t<decltype(kind)>;
        M message;
        if constexpr (requires { message.Read(body, &SpellNeedsTarget); })
            Protocol::ReadMessage(message, body, &SpellNeedsTarget);
        else
            Protocol::ReadMessage(message, body);
    });
    return 0;
}

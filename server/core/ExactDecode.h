#pragma once
// Reading a client message as outside input: the body must be exactly the encoding of the
// fields read from it. A short body (read as zero bits), trailing bytes or stray padding bits all
// mean a client that does not speak the protocol.

#include "library/TBitStream.h"

#include <cstdint>
#include <vector>

namespace TarnelServer {

/// Reads body as M (passing any context, such as a spell look-up, to Read and Write) and checks
/// that writing the fields back gives the same bytes.
template <typename M, typename... Context>
bool DecodeExact(const std::vector<uint8_t>& body, M& out, const Context&... context) {
    TBitStream in;
    if (!body.empty()) {
        in.WriteBytes(body.data(), static_cast<int64_t>(body.size()));
        in.Seek(0);
    }
    out.Read(in, context...);
    TBitStream again;
    out.Write(again, context...);
    return again.ReadAll() == body;
}

}  // namespace TarnelServer

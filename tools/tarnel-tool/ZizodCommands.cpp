// zizod-decode and zizod-encode: map data files in and out of the ZIZOD format.

#include "ToolCommand.h"
#include "library/ZIZOD_compression.h"

namespace {

// A person decoding a file by hand may have more than a map; the data still has to prove every
// byte before memory is taken for it.
constexpr uint64_t kToolMaxDecoded = uint64_t{1} << 32;

int Decode(const std::vector<std::string>& args) {
    std::vector<uint8_t> packed, data;
    std::string error;
    if (!ReadWholeFile(args[0], packed, error)) return ToolError("zizod-decode", error);
    ZizodDecodeOptions options;
    options.MaxSize = kToolMaxDecoded;
    ZizodError result = Decompress(packed.data(), packed.size(), data, options);
    if (result != ZizodError::None)
        return ToolError("zizod-decode", args[0] + ": " + ZizodErrorText(result));
    if (!WriteWholeFile(args[1], data, error)) return ToolError("zizod-decode", error);
    return 0;
}

int Encode(const std::vector<std::string>& args) {
    std::vector<uint8_t> data;
    std::string error;
    if (!ReadWholeFile(args[0], data, error)) return ToolError("zizod-encode", error);
    if (data.size() > kZizodMaxInput)
        return ToolError("zizod-encode", args[0] + ": larger than the format's 4 GiB limit");
    std::vector<uint8_t> packed = Compress(data.data(), data.size());
    if (!WriteWholeFile(args[1], packed, error)) return ToolError("zizod-encode", error);
    return 0;
}

const ToolCommand kCommands[] = {
    {"zizod-decode", "IN OUT", "decompress ZIZOD data (map data) from IN into OUT", 2, Decode},
    {"zizod-encode", "IN OUT", "compress IN into ZIZOD data in OUT", 2, Encode},
};

}  // namespace

std::span<const ToolCommand> ZizodCommands() { return kCommands; }

#pragma once
// ZIZOD: an LZ77 byte compressor with Huffman-coded match lengths, used for map data.
//
// Layout, every field through TBitStream::ReadBits:
//   "K" "C"                  2 × 8 bits, not checked
//   total size               32 bits
//   block size - 1           24 bits
//   largest offset width - 1  7 bits
//   Huffman-wrapped          1 bit; if set: byte count n (32 bits), a serial tree, n symbols coded
//                            with it; those n bytes are the stream everything below is read from
//   length tree              serial form, symbols 0..258
//   blocks                   ceil(total / block size), the last one holding the remainder; each
//                            starts with its mode in 2 bits: 1 (flag bit per token: 0 literal,
//                            1 match) or 3 (a length symbol per token, 258 meaning literal)
// A literal is 8 bits. A match is a length symbol s (length s + 1 below 256; 256 + a 16-bit
// field for 256; 65792 + a 24-bit field for 257), then an offset o in w bits: it copies the bytes
// starting o + 1 back. The offset width w starts at 1 with threshold t = 2; after each token, while
// w is below the largest width, one step: if the output passed t, t doubles and w grows by one.
// That state runs once over the whole data, across blocks.
//
// The decoder rejects what the format cannot mean (a match before the start, overlapping its own
// source or running past its block, block modes 0 and 2, data that ends early) instead of guessing;
// nothing reaches the output unless the whole data decodes.

#include <cstddef>
#include <cstdint>
#include <vector>

class TBitStream;

enum class ZizodError {
    None,
    Truncated,          ///< the data ends before the last token
    TooLarge,           ///< the total size is above the caller's limit
    BadWrap,            ///< the wrapping tree or byte count cannot be right
    BadTree,            ///< a code tree is malformed
    StoredBlock,        ///< block mode 0: never written by our coder, not accepted
    BadBlockMode,       ///< block mode 2
    BadSymbol,          ///< a length symbol the block mode does not define
    OffsetBeforeStart,  ///< a match reaching before the first byte
    MatchOverlap,       ///< a match longer than its distance to the source
    MatchPastBlock,     ///< a match running past the end of its block
};

/// One line describing the error, for messages to a person.
const char* ZizodErrorText(ZizodError error);

/// Decoded data above this is refused unless the caller allows more: map data is a few hundred
/// kilobytes, and a header is not allowed to ask for gigabytes.
constexpr uint64_t kZizodDefaultMaxSize = 256u << 20;

struct ZizodDecodeOptions {
    uint64_t MaxSize = kZizodDefaultMaxSize;
};

/// Decodes the input stream's whole content and appends the bytes to output (at its current
/// position). On an error output is left untouched.
ZizodError Decompress(TBitStream& input, TBitStream& output,
                      const ZizodDecodeOptions& options = {});
/// The same on memory; out is replaced by the decoded bytes (empty on an error).
ZizodError Decompress(const uint8_t* data, size_t size, std::vector<uint8_t>& out,
                      const ZizodDecodeOptions& options = {});

struct ZizodOptions {
    enum class BlockMode { Auto, Flags, Symbols };  // Flags = mode 1, Symbols = mode 3
    enum class Wrap { Auto, Never, Always };

    BlockMode Mode = BlockMode::Auto;
    Wrap Wrapping = Wrap::Auto;
    /// 1 .. 2^24 bytes; a match never crosses a block's end.
    uint32_t BlockSize = 1u << 20;
    /// Largest offset width in bits (1..32); smaller keeps offsets short but the window small.
    int MaxOffsetWidth = 32;
    /// Candidates tried per position; more finds longer matches and costs time.
    int ChainLength = 48;
    /// Look one byte ahead before taking a match.
    bool Lazy = true;
};

/// Largest input Compress accepts: the total size is a 32-bit field.
constexpr uint64_t kZizodMaxInput = 0xFFFFFFFFu;

/// Encodes data; false (and nothing written) when the input is too large or an option is out of
/// range. The result is appended to output at its current position and padded to a byte.
bool Compress(const uint8_t* data, size_t size, TBitStream& output,
              const ZizodOptions& options = {});
/// Encodes the input stream's whole content.
bool Compress(TBitStream& input, TBitStream& output, const ZizodOptions& options = {});
/// The same returning the bytes (empty on failure).
std::vector<uint8_t> Compress(const uint8_t* data, size_t size, const ZizodOptions& options = {});

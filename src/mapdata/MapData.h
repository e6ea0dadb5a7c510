#pragma once
// Map data: the tile grid the server sends in message 45 and the client keeps in its map cache.
// Shared by the client (decoding into its map model), the server (encoding its maps) and tools.
//
// The data is a ZIZOD stream. Decompressed, it is a bit stream (TBitStream bit order):
//   width          16 bits
//   height         16 bits
//   one record per tile, row by row (y outer, x inner), each starting on a whole byte:
//     ground       10 bits            ground tile number, 0..865 valid
//     object count 1 bit 0            no objects
//                  1 bit 1, 1 bit 0   one object
//                  1 bit 1, 1 bit 1, 4 bits v
//                                     v + 2 objects (2..17)
//     objects      11 bits each       v < 700: scenery v - 1 (v 1..569 valid),
//                                     else wall part v - 700 (v 700..1793 valid)
//     walkable     1 bit
//     overlay      1 bit
//     warp         1 bit
//     text present 1 bit; if set, a length in 8 bits and that many 8-bit characters
//     padding      to the next byte (the writer pads with one-bits)
//
// The data comes from the server or a file, so the reader trusts none of it: values outside the
// picture tables are dropped and counted, never passed on; data that ends early gives the tiles it
// holds. A few hundred bytes of ZIZOD can ask for megabytes of identical records, so the decoded
// size, the grid and the objects of a map have caps well above any real map; data beyond one is
// refused whole before anything is built.

#include "library/ZIZOD_compression.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace MapFormat {

inline constexpr int kSizeBits = 16;
inline constexpr int kGroundBits = 10;
inline constexpr int kObjectValueBits = 11;
inline constexpr int kObjectCountBits = 4;
inline constexpr int kTextLengthBits = 8;
inline constexpr int kMaxObjectsPerTile = 17;
inline constexpr size_t kMaxTextLength = 255;

/// Sizes of the picture tables the values index.
inline constexpr uint16_t kGroundCount = 866;
inline constexpr uint16_t kSceneryCount = 569;
inline constexpr uint16_t kWallPartCount = 1094;
/// Object values from here on are wall parts.
inline constexpr uint16_t kWallPartValueBase = 700;

/// A ground number the data gave outside the table: the tile has no ground picture.
inline constexpr uint16_t kInvalidGround = 0xFFFF;

/// Largest grid the reader builds (width × height): 256 × 256. The fields allow 65535 × 65535,
/// which no map needs and no client could hold; a header above this is refused instead of
/// allocated. (The starting town is 48 × 36, 1 728 tiles.)
inline constexpr uint32_t kMaxTiles = 1u << 16;
/// Largest decompressed tile records: the whole largest grid with a few objects on every tile.
/// (The town's records are 4 082 bytes.)
inline constexpr uint32_t kMaxDecodedBytes = 1u << 20;
/// Most scenery objects and wall parts one map places. (The town has 245.)
inline constexpr uint32_t kMaxObjects = 1u << 16;

inline bool IsValidGround(uint32_t ground) { return ground < kGroundCount; }

}  // namespace MapFormat

/// What an 11-bit object value places on its tile.
struct MapObjectRef {
    enum class Kind : uint8_t { Invalid, Scenery, WallPart };
    Kind ObjectKind = Kind::Invalid;
    uint16_t Number = 0;  ///< scenery number or wall part number; 0 when invalid

    bool IsValid() const { return ObjectKind != Kind::Invalid; }
    bool operator==(const MapObjectRef&) const = default;
};

/// Value 0, values 570..699 and values above 1793 name no picture and are Invalid.
MapObjectRef ClassifyObjectValue(uint32_t value);
/// The object value of a scenery number (0..568) or a wall part number (0..1093).
uint16_t SceneryValue(uint16_t sceneryNumber);
uint16_t WallPartValue(uint16_t wallPartNumber);

/// One tile in plain form.
struct MapTileData {
    uint16_t Ground = 0;            ///< 0..865, or MapFormat::kInvalidGround after decoding
    std::vector<uint16_t> Objects;  ///< object values in placement order, all valid after decoding
    bool Walkable = true;           ///< a tile the data never reached stays walkable
    bool Overlay = false;
    bool Warp = false;
    bool HasText = false;
    std::string Text;  ///< board text when HasText, at most 255 characters

    bool operator==(const MapTileData&) const = default;
};

/// A whole map in plain form, tiles row by row (index y * Width + x).
struct MapDataContent {
    uint16_t Width = 0;
    uint16_t Height = 0;
    std::vector<MapTileData> Tiles;

    /// Sets the size and resets every tile to a new tile.
    void Resize(uint16_t width, uint16_t height);
    bool IsInMap(int x, int y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
    /// The tile at (x, y); the position must be inside the map.
    MapTileData& At(int x, int y) { return Tiles[static_cast<size_t>(y) * Width + x]; }
    const MapTileData& At(int x, int y) const { return Tiles[static_cast<size_t>(y) * Width + x]; }

    bool operator==(const MapDataContent&) const = default;
};

/// What decoding found besides the tiles. Ok() is true for data without any fault.
struct MapDecodeReport {
    ZizodError Zizod = ZizodError::None;  ///< the compressed stream was refused (TooLarge: it
                                          ///< decodes to more than kMaxDecodedBytes)
    bool TooLarge = false;                ///< the header asked for more than kMaxTiles tiles
    bool TooManyObjects = false;          ///< the records place more than kMaxObjects objects
    bool Truncated = false;               ///< the data ended inside the header or a tile record
    uint32_t TilesDecoded = 0;            ///< whole tile records read
    uint32_t InvalidGrounds = 0;          ///< grounds above 865, marked kInvalidGround
    uint32_t InvalidObjects = 0;          ///< object values naming no picture, dropped

    bool Ok() const {
        return !Refused() && !Truncated && InvalidGrounds == 0 && InvalidObjects == 0;
    }
    /// Nothing was handed on: the data is beyond a cap or no ZIZOD stream.
    bool Refused() const { return Zizod != ZizodError::None || TooLarge || TooManyObjects; }
    /// One line for a person (no trailing newline); empty when Ok().
    std::string Summary() const;
};

/// Receives a map while it is decoded: the size once, then each whole tile record in data order.
/// The tile passed holds only valid values (see MapTileData).
class MapDataSink {
public:
    virtual ~MapDataSink() = default;
    virtual void OnSize(uint16_t width, uint16_t height) = 0;
    virtual void OnTile(uint16_t x, uint16_t y, const MapTileData& tile) = 0;
};

/// Reads decompressed tile records. OnSize is called unless the header is cut or the data is
/// refused; then every whole record the data holds is handed on.
MapDecodeReport DecodeMapRecords(const uint8_t* data, size_t size, MapDataSink& sink);
/// Decompresses ZIZOD data (at most kMaxDecodedBytes) and reads its tile records.
MapDecodeReport DecodeMapData(const uint8_t* data, size_t size, MapDataSink& sink);
/// The same into plain form; out is replaced (0 × 0 when nothing could be read).
MapDecodeReport DecodeMapData(const uint8_t* data, size_t size, MapDataContent& out);
MapDecodeReport DecodeMapRecords(const uint8_t* data, size_t size, MapDataContent& out);

enum class MapEncodeError {
    None,
    BadTileCount,    ///< Tiles.size() differs from Width × Height, or the grid is above kMaxTiles
    TooLarge,        ///< more than kMaxObjects objects, or records above kMaxDecodedBytes
    InvalidGround,   ///< a ground outside 0..865
    InvalidObject,   ///< an object value naming no picture
    TooManyObjects,  ///< more than 17 objects on a tile
    TextTooLong,     ///< a board text above 255 characters
    Compression,     ///< the compressor refused the records
};

struct MapEncodeResult {
    MapEncodeError Error = MapEncodeError::None;
    int X = -1, Y = -1;  ///< the offending tile, when the error is about one

    bool Ok() const { return Error == MapEncodeError::None; }
    std::string Summary() const;
};

/// Writes the tile records uncompressed; nothing is written unless the whole map is valid.
MapEncodeResult EncodeMapRecords(const MapDataContent& map, std::vector<uint8_t>& out);
/// Writes the records and compresses them: the bytes message 45 carries and the cache stores.
MapEncodeResult EncodeMapData(const MapDataContent& map, std::vector<uint8_t>& out,
                              const ZizodOptions& options = {});

#pragma once
// The friend and ignore lists this computer has seen ("filcache.dat" in the program folder): one
// cached list per owner and kind, named to the server by a checksum of its names, so a list that
// did not change is not sent again.
//
// File content, a bit stream once the bytes are restored (the obscuring of mapdata/MapCacheFile.h):
//   list count       16 bits
//   per list:        name count 16 bits, owner length 4 bits, owner 8 bits a character,
//                    kind 1 bit (0 friends, 1 ignored)
//   per name:        length 4 bits, 8 bits a character
// then padding to a whole byte. Names and owners hold at most 15 characters there.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace friends {

/// The cache's kinds; the protocol counts 0 as friends and anything else as ignored.
enum class TListKind : uint8_t { Friends = 1, Ignored = 2 };
TListKind ListKindOf(uint8_t protocolKind);
uint8_t ProtocolKind(TListKind kind);

/// CRC-32 of the lower-cased names in order (their concatenation); 0 for no names.
uint32_t ListChecksum(const std::vector<std::string>& names);

/// One cached list.
struct Tarn_CacheFIL {
    std::vector<std::string> CharNameList;  ///< in the server's order
    uint32_t Checksum = 0;                  ///< of CharNameList, kept by Recompute
    std::string Owner;
    TListKind Kind = TListKind::Friends;

    void Recompute() { Checksum = ListChecksum(CharNameList); }
    bool operator==(const Tarn_CacheFIL&) const = default;
};

inline constexpr size_t kCacheNameMax = 15;
inline constexpr size_t kCacheMaxLists = 0xFFFF;
inline constexpr size_t kCacheMaxNames = 0xFFFF;

enum class FriendCacheFileError { None, Missing, Damaged, WriteFailed, TooLarge };
const char* FriendCacheFileErrorText(FriendCacheFileError error);

/// Parses obscured file bytes; an empty file is an empty cache. On an error lists is left empty:
/// a damaged file is discarded as a whole. Lists whose owner is empty are dropped.
FriendCacheFileError ParseFriendCache(std::vector<uint8_t> fileBytes, std::vector<Tarn_CacheFIL>& lists);
/// The obscured file bytes; false when a count or a name is longer than its field.
bool SerializeFriendCache(const std::vector<Tarn_CacheFIL>& lists, std::vector<uint8_t>& fileBytes);

class Tarn_FIL_Cache {
public:
    static constexpr const char* kFileName = "filcache.dat";

    /// In the order first created or read from the file; pointers stay valid until Load.
    std::vector<std::unique_ptr<Tarn_CacheFIL>> Lists;

    /// The list of owner (compared case-insensitively) and kind, or none.
    Tarn_CacheFIL* Find(const std::string& owner, TListKind kind);
    /// The list of owner and kind, appended empty when missing.
    Tarn_CacheFIL& FindOrCreate(const std::string& owner, TListKind kind);

    /// Replaces the cache with the file's lists. False only when the file cannot be opened; a
    /// damaged file leaves an empty cache with one line on stderr.
    bool Load(const std::string& path);
    /// Writes path.new and renames it over path; false (one line on stderr) when that fails.
    bool Save(const std::string& path) const;
};

}  // namespace friends

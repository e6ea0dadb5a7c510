/*
 * Reads and writes the cached friend and ignore lists, in memory and in their file.
 * ParseFriendCache restores the file bytes, reads them as a bit stream and keeps them only if the
 * whole file reads cleanly. SerializeFriendCache checks every limit, writes the same fields in the
 * same order and obscures the result. Tarn_FIL_Cache holds the lists as heap objects, finds them
 * by owner and kind, and uses these two functions in Load and Save. Each list's checksum is
 * recomputed from its names after reading, because the file does not store it.
 */
#include "client/features/friends/FriendCache.h"

#include "client/runtime/Log.h"
#include "library/Crc32.h"
#include "library/TBitStream.h"
#include "mapdata/MapCacheFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace friends {

namespace {

// Field widths in bits. A 4-bit length caps an owner or name at 15 characters and a 16-bit count
// caps at 0xFFFF, which are the limits SerializeFriendCache checks.
constexpr int kCountBits = 16, kLengthBits = 4, kCharBits = 8;

std::string Lower(std::string text) {
    // The cast to unsigned char keeps std::tolower's argument in range for bytes above 127.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string ReadShortText(TBitStream& stream) {
    // Names are never longer than 15 characters because the length field has only 4 bits.
    const uint32_t length = stream.ReadBits(kLengthBits);
    std::string text;
    // Reading stops as soon as the stream has run past its end, so a cut file gives a short name
    // instead of a long loop. ParseFriendCache sees the past-end state afterwards.
    for (uint32_t i = 0; i < length && !stream.ReadPastEnd(); ++i)
        text.push_back(static_cast<char>(stream.ReadBits(kCharBits)));
    return text;
}

void WriteShortText(TBitStream& stream, const std::string& text) {
    // SerializeFriendCache has already refused any text over kCacheNameMax, so the size fits the
    // 4-bit field.
    stream.WriteBits(static_cast<uint32_t>(text.size()), kLengthBits);
    for (char c : text) stream.WriteBits(static_cast<uint8_t>(c), kCharBits);
}

}  // namespace

// Protocol kind 0 is Friends and any other value is Ignored, so 1 and 7 both map to Ignored.
// ProtocolKind maps back to 0 or 1.
TListKind ListKindOf(uint8_t protocolKind) { return protocolKind == 0 ? TListKind::Friends : TListKind::Ignored; }

uint8_t ProtocolKind(TListKind kind) { return kind == TListKind::Friends ? 0 : 1; }

// Each name's CRC is seeded with the previous result, so order matters. Case does not: "Bob" and
// "BOB" give the same checksum. Name boundaries are not marked, so ["ab","c"] and ["a","bc"] feed
// the same bytes.
uint32_t ListChecksum(const std::vector<std::string>& names) {
    uint32_t crc = 0;
    for (const std::string& name : names) {
        const std::string lower = Lower(name);
        crc = Crc32(lower.data(), lower.size(), crc);
    }
    return crc;
}

const char* FriendCacheFileErrorText(FriendCacheFileError error) {
    switch (error) {
        case FriendCacheFileError::None: return "no error";
        case FriendCacheFileError::Missing: return "the file cannot be opened";
        case FriendCacheFileError::Damaged: return "the file is damaged";
        case FriendCacheFileError::WriteFailed: return "the file cannot be written";
        case FriendCacheFileError::TooLarge: return "a list or a name is longer than the file holds";
    }
    // Reached only for a value outside the enumerators.
    return "unknown error";
}

// The bytes are taken by value because RestoreCacheBytes changes them in place before they are
// read.
FriendCacheFileError ParseFriendCache(std::vector<uint8_t> fileBytes, std::vector<Tarn_CacheFIL>& lists) {
    lists.clear();
    // An empty file has no count field. It is taken as a valid, empty cache rather than as damage.
    if (fileBytes.empty()) return FriendCacheFileError::None;
    // The size is taken before restoring, and is used later to count the unread bits.
    const size_t size = fileBytes.size();
    RestoreCacheBytes(fileBytes);
    TBitStream stream;
    stream.WriteBytes(fileBytes.data(), static_cast<int64_t>(size));
    // WriteBytes leaves the position at the end, so the stream is rewound before reading.
    stream.Seek(0);
    // Lists are read into a local vector so that the caller's lists stay empty unless the whole
    // file passes.
    std::vector<Tarn_CacheFIL> read;
    const uint32_t count = stream.ReadBits(kCountBits);
    for (uint32_t i = 0; i < count && !stream.ReadPastEnd(); ++i) {
        Tarn_CacheFIL list;
        // The name count comes before the owner, matching the write order in SerializeFriendCache.
        const uint32_t names = stream.ReadBits(kCountBits);
        list.Owner = ReadShortText(stream);
        list.Kind = stream.ReadBool() ? TListKind::Ignored : TListKind::Friends;
        for (uint32_t n = 0; n < names && !stream.ReadPastEnd(); ++n)
            list.CharNameList.push_back(ReadShortText(stream));
        // The file holds no checksum, so it is rebuilt from the names just read.
        list.Recompute();
        if (!list.Owner.empty()) read.push_back(std::move(list));
    }
    // A cut file reads past its end; our writer pads only to the next byte, so whole bytes left
    // over mean the counts are wrong.
    if (stream.ReadPastEnd()) return FriendCacheFileError::Damaged;
    // Unread bits are the bits ReadBitCount reports plus eight for each byte between the position
    // and the file size. If 3 bits remain at the last byte, 3 + 8*0 = 3 is accepted as padding.
    // One more unread byte gives 11, which counts as damage.
    const int64_t bitsLeft = stream.ReadBitCount() + 8 * (static_cast<int64_t>(size) - stream.GetPosition());
    if (bitsLeft >= 8) return FriendCacheFileError::Damaged;
    lists = std::move(read);
    return FriendCacheFileError::None;
}

// All limits are checked before anything is written, so a false return leaves fileBytes empty.
bool SerializeFriendCache(const std::vector<Tarn_CacheFIL>& lists, std::vector<uint8_t>& fileBytes) {
    fileBytes.clear();
    if (lists.size() > kCacheMaxLists) return false;
    for (const Tarn_CacheFIL& list : lists) {
        if (list.Owner.size() > kCacheNameMax || list.CharNameList.size() > kCacheMaxNames) return false;
        for (const std::string& name : list.CharNameList)
            if (name.size() > kCacheNameMax) return false;
    }
    TBitStream stream;
    // The header writes the list count, then for each list its name count, owner, kind bit and
    // names. This is the order ParseFriendCache reads.
    stream.WriteBits(static_cast<uint32_t>(lists.size()), kCountBits);
    for (const Tarn_CacheFIL& list : lists) {
        stream.WriteBits(static_cast<uint32_t>(list.CharNameList.size()), kCountBits);
        WriteShortText(stream, list.Owner);
        stream.WriteBool(list.Kind == TListKind::Ignored);
        for (const std::string& name : list.CharNameList) WriteShortText(stream, name);
    }
    // Padding only to the next byte keeps fewer than 8 spare bits, which is what ParseFriendCache
    // allows.
    stream.PadToByte();
    fileBytes = stream.ReadAll();
    ObscureCacheBytes(fileBytes);
    return true;
}

// This is a linear search that lower-cases every stored owner on each call. The pointer points
// into a unique_ptr held by Lists.
Tarn_CacheFIL* Tarn_FIL_Cache::Find(const std::string& owner, TListKind kind) {
    const std::string wanted = Lower(owner);
    for (const auto& list : Lists)
        if (list->Kind == kind && Lower(list->Owner) == wanted) return list.get();
    return nullptr;
}

Tarn_CacheFIL& Tarn_FIL_Cache::FindOrCreate(const std::string& owner, TListKind kind) {
    if (Tarn_CacheFIL* list = Find(owner, kind)) return *list;
    auto list = std::make_unique<Tarn_CacheFIL>();
    // A new owner keeps the spelling it was given. Later finds match it in any case.
    list->Owner = owner;
    list->Kind = kind;
    Lists.push_back(std::move(list));
    // Lists holds unique_ptrs, so the returned reference survives later push_backs.
    return *Lists.back();
}

bool Tarn_FIL_Cache::Load(const std::string& path) {
    std::vector<uint8_t> bytes;
    try {
        TBitStream file;
        // If the file cannot be opened, TFileError returns false before Lists is touched, so the
        // old cache stays.
        file.LoadFromFile(path, 0);
        bytes = file.ReadAll();
    } catch (const TFileError&) {
        return false;
    }
    std::vector<Tarn_CacheFIL> lists;
    const FriendCacheFileError error = ParseFriendCache(std::move(bytes), lists);
    // The old lists are cleared only after parsing. A damaged file still gives an empty cache and
    // a true result.
    Lists.clear();
    if (error != FriendCacheFileError::None)
        Log("%s: %s; starting with an empty friend cache", path.c_str(), FriendCacheFileErrorText(error));
    for (Tarn_CacheFIL& list : lists) Lists.push_back(std::make_unique<Tarn_CacheFIL>(std::move(list)));
    return true;
}

bool Tarn_FIL_Cache::Save(const std::string& path) const {
    std::vector<Tarn_CacheFIL> lists;
    lists.reserve(Lists.size());
    // SerializeFriendCache takes plain values, so each held list is copied.
    for (const auto& list : Lists) lists.push_back(*list);
    std::vector<uint8_t> bytes;
    FriendCacheFileError error = FriendCacheFileError::None;
    const std::string temporary = path + ".new";
    // The limits are checked first. On TooLarge nothing is written, and the remove below finds no
    // file.
    if (!SerializeFriendCache(lists, bytes)) {
        error = FriendCacheFileError::TooLarge;
    } else {
        try {
            TBitStream file;
            if (!bytes.empty()) file.WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
            file.SaveToFile(temporary);
        } catch (const TFileError&) {
            error = FriendCacheFileError::WriteFailed;
        }
        // The stream does not report a short write (a full disk); the size on disk does.
        std::error_code sizeError;
        // The checks run in order and short-circuit, so the rename happens only when the temporary
        // file's size matches and file_size reported no error. The old file is replaced only by a
        // complete new one.
        if (error == FriendCacheFileError::None && (std::filesystem::file_size(temporary, sizeError) != bytes.size() ||
                                                    sizeError || std::rename(temporary.c_str(), path.c_str()) != 0))
            error = FriendCacheFileError::WriteFailed;
    }
    if (error == FriendCacheFileError::None) return true;
    // On any failure the temporary file is deleted and the old file is left as it was.
    std::remove(temporary.c_str());
    Log("%s: %s; the friend cache was not saved", path.c_str(), FriendCacheFileErrorText(error));
    return false;
}

}  // namespace friends

#pragma once
// One graphics resource file ("gfx.dat" or "gfx2.dat"), indexed but not decoded. Layout (integers
// little-endian; a 32-bit field is its top byte, then its low three bytes little-endian):
//   0   4  not read
//   4   2  entry count
//   6   3  payload start: byte offset of the first payload
//   9   …  index records, back to back:
//          width 2, height 2, key colour 3 (red, green, blue), tag x 2, tag y 2, group 2,
//          index 2, name length 1 + name, compressed flag 1, reserved 1, unused 4, stored size 4
//   then the payloads back to back in index order, the first at the payload start.
// A record cut off by the end of the file ends the index; the records before it are kept.

#include <memory>
#include <string>

#include "library/LinkedList.h"
#include "library/TBitStream.h"
#include "library/TSpriteBitmap.h"

class GfxFile {
public:
    /// Bytes of an index record without its name.
    static constexpr int kRecordSize = 26;

    GfxFile() = default;
    ~GfxFile();
    GfxFile(const GfxFile&) = delete;
    GfxFile& operator=(const GfxFile&) = delete;

    /// Opens the file (shared for reading, denying writers) and reads its index. False when the
    /// file cannot be opened; a short or damaged index still gives the records read completely.
    bool Open(const std::string& path);
    /// Reads the index from an already filled stream (tests, fuzzing). Takes the stream.
    void OpenStream(std::unique_ptr<TBitStream> stream);

    const std::string& Path() const { return FilePath; }
    /// The pictures in file order; they point into this file's stream, which lives as long as the
    /// file object does. The list does not own them: see TakePictures.
    LinkedList<TSpriteBitmap> Pictures;
    /// Entry count announced by the file; Pictures.Count() is less when the index was cut short.
    uint32_t AnnouncedCount = 0;
    uint32_t PayloadStart = 0;
    /// What was wrong with the index, for the reader's log ("index cut short after 3 of 5
    /// entries"); empty when the index is whole.
    std::string IndexProblem;

private:
    void ReadIndex();

    std::string FilePath;
    std::unique_ptr<TBitStream> Stream;
};

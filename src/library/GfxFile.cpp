/*
 * Reads the index of a graphics resource file into a list of picture records without decoding any
 * payload. Open and OpenStream both hand a stream to ReadIndex. ReadIndex clears any earlier
 * result, reads the header, then reads records until the announced count or the end of the data.
 * It gives each record the stream and the offset of its payload.
 */
#include "library/GfxFile.h"

GfxFile::~GfxFile() { Pictures.Clear(kRemoveDelete); }

bool GfxFile::Open(const std::string& path) {
    FilePath = path;
    auto stream = std::make_unique<TBitStream>(path, kOpenFileBacked | kOpenDenyWriters);
    if (!stream->IsFileBacked()) return false;
    Stream = std::move(stream);
    ReadIndex();
    return true;
}

void GfxFile::OpenStream(std::unique_ptr<TBitStream> stream) {
    Stream = std::move(stream);
    ReadIndex();
}

void GfxFile::ReadIndex() {
    Pictures.Clear(kRemoveDelete);
    IndexProblem.clear();
    TBitStream& s = *Stream;
    const int64_t size = s.GetSize();
    // The header takes 9 bytes; an empty stream gives an empty index with no problem text.
    if (size < 9) {
        AnnouncedCount = PayloadStart = 0;
        if (size > 0) IndexProblem = "too short for a header";
        return;
    }
    s.Seek(4);
    AnnouncedCount = s.ReadU16();
    PayloadStart = s.ReadBits(24);
    int64_t payload = PayloadStart;
    for (uint32_t i = 0; i < AnnouncedCount; ++i) {
        // The fixed 26 bytes must fit before the record is allocated. The name length is only
        // known from within them.
        if (s.GetPosition() + kRecordSize > size) break;
        auto* b = new TSpriteBitmap();
        b->Width = static_cast<int16_t>(s.ReadU16());
        b->Height = static_cast<int16_t>(s.ReadU16());
        b->KeyColour = s.ReadBits(24);  // red, green, blue bytes: red lands in the low byte
        b->TagX = static_cast<int16_t>(s.ReadU16());
        b->TagY = static_cast<int16_t>(s.ReadU16());
        b->Group = s.ReadU16();
        b->Index = s.ReadU16();
        const uint32_t nameLength = s.ReadBits(8);
        // After the name come 10 bytes: two flag bytes, 4 unused and the 4-byte stored size.
        if (s.GetPosition() + nameLength + 10 > size) {
            delete b;
            break;
        }
        b->Name = s.ReadFixedText(nameLength);
        b->Compressed = static_cast<uint8_t>(s.ReadBits(8));
        b->Reserved = static_cast<uint8_t>(s.ReadBits(8));
        s.ReadBits(32);
        b->StoredSize = s.ReadBits(32);
        b->UnpackedSize = GetSpriteBitmapSize(b->Width, b->Height);
        b->Stream = Stream.get();
        b->PayloadOffset = payload;
        b->FreeOnDestroy = 1;
        // Payloads follow in index order, so each offset is the payload start plus all earlier
        // stored sizes.
        payload += b->StoredSize;
        Pictures.Append(b);
    }
    if (static_cast<uint32_t>(Pictures.Count()) < AnnouncedCount)
        IndexProblem = "index cut short after " + std::to_string(Pictures.Count()) + " of " +
                       std::to_string(AnnouncedCount) + " entries";
}

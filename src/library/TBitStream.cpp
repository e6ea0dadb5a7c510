/*
 * Implements TBitStream over two byte stores, a growable memory block and an open file descriptor,
 * with a write buffer and a read-ahead buffer between the stream and its store. Bits collect in
 * one 32-bit accumulator per direction and move to or from the buffers a byte at a time. A write
 * first gives back any unread read-ahead, and a read first flushes pending writes, so at most one
 * buffer holds bytes. GetPosition derives the logical byte position from that buffer and the store
 * position. Seek, SetSize, WriteBytes and LoadFromFile settle both buffers and drop partial bits.
 */
#include "library/TBitStream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Memory store: Pos may lie beyond the end of Data. A read there returns 0 bytes, and a write
// there grows Data, zero-filling the gap. Data is public so LoadFromFile can fill it directly.
class TMemoryStore final : public TByteStore {
public:
    int64_t Position() const override { return Pos; }
    void SetPosition(int64_t position) override { Pos = std::max<int64_t>(position, 0); }
    int64_t Size() const override { return static_cast<int64_t>(Data.size()); }
    void SetSize(int64_t size) override {
        Data.resize(static_cast<size_t>(std::max<int64_t>(size, 0)));
    }
    int64_t Read(uint8_t* data, int64_t n) override {
        // Clamped at 0 because Pos may lie past Size.
        int64_t avail = std::max<int64_t>(Size() - Pos, 0);
        int64_t count = std::min(n, avail);
        if (count > 0) std::memcpy(data, Data.data() + Pos, static_cast<size_t>(count));
        Pos += count;
        return count;
    }
    void Write(const uint8_t* data, int64_t n) override {
        if (n <= 0) return;
        if (Pos + n > Size()) Data.resize(static_cast<size_t>(Pos + n));
        std::memcpy(Data.data() + Pos, data, static_cast<size_t>(n));
        Pos += n;
    }
    std::vector<uint8_t> Data;

private:
    int64_t Pos = 0;
};

// File store: it owns the descriptor and closes it in its destructor. It keeps its own position
// and reads and writes at explicit offsets with pread and pwrite, so the descriptor's file offset
// is never used.
class TFileStore final : public TByteStore {
public:
    explicit TFileStore(int fd) : Fd(fd) {}
    ~TFileStore() override { ::close(Fd); }
    int64_t Position() const override { return Pos; }
    void SetPosition(int64_t position) override { Pos = std::max<int64_t>(position, 0); }
    int64_t Size() const override {
        struct stat st {};
        // A failed fstat reports size 0.
        return ::fstat(Fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
    }
    void SetSize(int64_t size) override {
        if (::ftruncate(Fd, std::max<int64_t>(size, 0)) != 0) {
            // The store keeps its old size; a later read simply finds what is there.
        }
    }
    int64_t Read(uint8_t* data, int64_t n) override {
        int64_t done = 0;
        // pread may return fewer bytes than asked. The loop retries after a signal and stops at
        // end of file or on an error, so the count returned can be short.
        while (done < n) {
            ssize_t r = ::pread(Fd, data + done, static_cast<size_t>(n - done), Pos + done);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            done += r;
        }
        Pos += done;
        return done;
    }
    void Write(const uint8_t* data, int64_t n) override {
        int64_t done = 0;
        while (done < n) {
            ssize_t w = ::pwrite(Fd, data + done, static_cast<size_t>(n - done), Pos + done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) break;
            done += w;
        }
        Pos += done;
    }

private:
    int Fd;
    int64_t Pos = 0;
};

/// Opens name with the access and sharing of the open flags. Sharing rules become advisory locks:
/// a stream that denies others anything holds a lock, exclusive when it writes or denies readers.
int OpenWithFlags(const std::string& name, uint32_t flags) {
    // The file is created with mode 0644 unless kOpenNoCreate is set.
    const bool create = (flags & kOpenNoCreate) == 0;
    int access;
    bool denyReaders = false, denyWriters = false;
    // kOpenExclusiveRW overrides the access and deny bits: read/write, denying other writers.
    if (flags & kOpenExclusiveRW) {
        access = O_RDWR;
        denyWriters = true;
    } else {
        if ((flags & kOpenWritable) == 0)
            access = O_RDONLY;
        else if (flags & kOpenReadWrite)
            access = O_RDWR;
        else
            access = O_WRONLY;
        // kOpenDenyReaders counts the same way in both branches; only kOpenDenyWriters adds the
        // write denial.
        if (flags & kOpenDenyWriters) {
            denyWriters = true;
            denyReaders = (flags & kOpenDenyReaders) != 0;
        } else {
            denyReaders = (flags & kOpenDenyReaders) != 0;
        }
    }
    int fd = ::open(name.c_str(), access | (create ? O_CREAT : 0) | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    if (denyReaders || denyWriters) {
        // Example: read-only with kOpenDenyWriters alone takes a shared lock, so several such
        // readers can hold the file together. Any writable access, or a reader denial, takes an
        // exclusive lock.
        const bool exclusive = denyReaders || access != O_RDONLY;
        // LOCK_NB makes a lock held elsewhere fail the open at once instead of waiting. flock is
        // advisory, so it only holds back other flock users.
        if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            ::close(fd);
            return -1;
        }
    }
    return fd;
}

}  // namespace

TBitStream::TBitStream() {
    OpenMemory();
    // Memory stream with an 8 KiB read-ahead buffer and a 64 KiB write buffer.
    InitBuffers(8192, 65536);
}

TBitStream::TBitStream(int64_t initialSize, int32_t readCapacity, int32_t writeCapacity) {
    OpenMemory();
    InitBuffers(readCapacity, writeCapacity);
    // The memory block is zero-filled to initialSize, and the position returns to 0 so reading
    // starts at the front.
    Store->SetSize(initialSize);
    Store->SetPosition(0);
}

TBitStream::TBitStream(const std::string& name, uint32_t openFlags, int32_t readCapacity,
                       int32_t writeCapacity) {
    // Either file flag makes the file itself the store. If the open or its lock fails, the stream
    // quietly becomes an empty memory stream, and only IsFileBacked tells the two apart.
    if (openFlags & (kOpenFileBacked | kOpenExclusiveRW)) {
        int fd = OpenWithFlags(name, openFlags);
        if (fd >= 0) {
            FileBacked = true;
            Name = name;
            Store = std::make_unique<TFileStore>(fd);
        } else {
            OpenMemory();
        }
        // Runs after FileBacked is set, so zero capacities pick the file defaults.
        InitBuffers(readCapacity, writeCapacity);
    } else {
        OpenMemory();
        InitBuffers(readCapacity, writeCapacity);
        // Without a file flag the whole file is copied into memory; LoadFromFile throws TFileError
        // if the file cannot be opened.
        LoadFromFile(name, 'd');
    }
}

TBitStream::~TBitStream() {
    // Buffered bytes are written out, but bits still held in WriteAccumulator are not, so a writer
    // pads to a byte first.
    if (FileBacked) FlushWriteBuffer();
}

void TBitStream::OpenMemory() {
    FileBacked = false;
    Name.clear();
    Store = std::make_unique<TMemoryStore>();
}

void TBitStream::InitBuffers(int32_t readCapacity, int32_t writeCapacity) {
    // A capacity of 0 or less picks a default: 32 KiB each for a file, or 64 KiB read and 8 KiB
    // write for memory.
    if (readCapacity <= 0) readCapacity = FileBacked ? 32768 : 65536;
    if (writeCapacity <= 0) writeCapacity = FileBacked ? 32768 : 8192;
    ReadBuffer.assign(static_cast<size_t>(readCapacity), 0);
    WriteBuffer.assign(static_cast<size_t>(writeCapacity), 0);
    WriteCount = 0;
    ReadRemaining = 0;
}

void TBitStream::FlushWriteBuffer() {
    if (WriteCount > 0) {
        Store->Write(WriteBuffer.data(), WriteCount);
        WriteCount = 0;
    }
}

void TBitStream::DropReadAhead() {
    if (ReadRemaining > 0) {
        // Read-ahead bytes have already left the store. Stepping back by the unread count makes
        // the store position equal the logical one again, e.g. a store at 8192 with 8000 unread
        // goes back to 192.
        Store->SetPosition(Store->Position() - ReadRemaining);
        ReadRemaining = 0;
    }
}

void TBitStream::ClearBits() {
    WriteAccumulator = 0;
    WriteBitCountValue = 0;
    ReadAccumulator = 0;
    ReadBitCountValue = 0;
    ReadPastEndValue = false;
}

void TBitStream::WriteBits(uint32_t value, int n) {
    if (n <= 0) return;
    if (n > 32) n = 32;
    // The store must sit at the logical position before bytes are buffered. This step, together
    // with ReadBits flushing, keeps WriteCount and ReadRemaining from both being non-zero.
    DropReadAhead();
    // Bits above n are cleared so they cannot spill into later fields.
    if (n < 32) value &= (1u << n) - 1;
    // The accumulator may already hold up to 7 bits, so a field of at most 24 bits keeps the total
    // within 31. Wider fields go as two pieces, high part first, matching ReadBits.
    if (n > 24) {
        WriteBits(value >> 24, n - 24);
        WriteBits(value & 0xFFFFFFu, 24);
        return;
    }
    // New bits go above those already held. Each complete byte then moves to the write buffer,
    // which is flushed when it fills.
    WriteAccumulator |= value << WriteBitCountValue;
    WriteBitCountValue += n;
    while (WriteBitCountValue >= 8) {
        WriteBuffer[static_cast<size_t>(WriteCount++)] = static_cast<uint8_t>(WriteAccumulator);
        WriteAccumulator >>= 8;
        WriteBitCountValue -= 8;
        if (WriteCount == static_cast<int32_t>(WriteBuffer.size())) FlushWriteBuffer();
    }
}

uint32_t TBitStream::ReadBits(int n) {
    if (n <= 0) return 0;
    if (n > 32) n = 32;
    // Pending writes reach the store first, so the read sees them and the store position is the
    // logical one.
    FlushWriteBuffer();
    if (n > 24) {
        uint32_t high = ReadBits(n - 24);
        uint32_t low = ReadBits(24);
        return (high << 24) + low;
    }
    const int32_t capacity = static_cast<int32_t>(ReadBuffer.size());
    // Whole bytes enter the accumulator above the held bits until n bits are there or the data
    // ends.
    while (ReadBitCountValue < n) {
        if (ReadRemaining == 0) {
            // Fetch ahead into the end of the buffer, fewer bytes at the end of the store.
            int64_t avail = std::max<int64_t>(Store->Size() - Store->Position(), 0);
            // When the store delivers all want bytes, they fill the last want slots, so capacity -
            // ReadRemaining indexes the next unread byte.
            int32_t want = static_cast<int32_t>(std::min<int64_t>(capacity, avail));
            if (want > 0) {
                ReadRemaining =
                    static_cast<int32_t>(Store->Read(ReadBuffer.data() + (capacity - want), want));
            }
            if (ReadRemaining == 0) break;
        }
        uint32_t byte = ReadBuffer[static_cast<size_t>(capacity - ReadRemaining)];
        --ReadRemaining;
        ReadAccumulator |= byte << ReadBitCountValue;
        ReadBitCountValue += 8;
    }
    // n is at most 24 here, so the shift cannot overflow.
    const uint32_t mask = (1u << n) - 1;
    uint32_t result = ReadAccumulator & mask;
    if (ReadBitCountValue >= n) {
        ReadAccumulator >>= n;
        ReadBitCountValue -= n;
    } else {
        // Past the end: the missing bits read as zeros, and the count stays at zero rather than
        // going negative, so alignment after such a read still ends.
        ReadAccumulator = 0;
        ReadBitCountValue = 0;
        ReadPastEndValue = true;
    }
    return result;
}

// Fills the write accumulator with 1 bits up to the next byte boundary and returns how many were
// added, 0 when already aligned.
int TBitStream::PadToByte() {
    int count = 0;
    while (WriteBitCountValue != 0) {
        WriteBits(1, 1);
        ++count;
    }
    return count;
}

// After any ReadBits fewer than 8 bits stay held, so this discards 0 to 7 bits and returns how
// many.
int TBitStream::AlignRead() {
    int count = 0;
    while (ReadBitCountValue > 0) {
        ReadBits(1);
        ++count;
    }
    return count;
}

// Bytes buffered for writing are not in the store yet, and read-ahead bytes are already past its
// position. Example: a store at 100 with 10 bytes buffered gives 110; a store at 8292 with 8000
// unread gives 292.
int64_t TBitStream::GetPosition() const { return Store->Position() + WriteCount - ReadRemaining; }

// Buffered writes can reach past the store's end, hence the maximum.
int64_t TBitStream::GetSize() const { return std::max(Store->Size(), GetPosition()); }

void TBitStream::Seek(int64_t bytePosition) {
    FlushWriteBuffer();
    // The store position is set outright, so read-ahead is dropped without rewinding. Partial bits
    // in both directions are lost and ReadPastEnd resets.
    ReadRemaining = 0;
    Store->SetPosition(bytePosition);
    ClearBits();
}

void TBitStream::SetSize(int64_t bytes) {
    FlushWriteBuffer();
    DropReadAhead();
    Store->SetSize(bytes);
    // After resizing, the stream returns to byte 0.
    Seek(0);
}

int64_t TBitStream::WriteBytes(const void* data, int64_t n) {
    // Settles both buffers and drops partial bits, so the bytes go straight to the store at the
    // logical position. The second Seek clears state again after them. Returns n as given, not a
    // count written.
    Seek(GetPosition());
    if (n > 0) Store->Write(static_cast<const uint8_t*>(data), n);
    Seek(GetPosition());
    return n;
}

// Byte-level read that ignores bits held in ReadAccumulator, so callers use it at a byte boundary.
// Unread read-ahead goes first, then the rest comes straight from the store. The count is short at
// the end of data, and ReadPastEnd is not set.
int64_t TBitStream::ReadBytes(void* data, int64_t n) {
    if (n <= 0) return 0;
    FlushWriteBuffer();
    auto* out = static_cast<uint8_t*>(data);
    const int32_t capacity = static_cast<int32_t>(ReadBuffer.size());
    int64_t fromAhead = std::min<int64_t>(n, ReadRemaining);
    if (fromAhead > 0) {
        std::memcpy(out, ReadBuffer.data() + (capacity - ReadRemaining),
                    static_cast<size_t>(fromAhead));
        ReadRemaining -= static_cast<int32_t>(fromAhead);
    }
    int64_t fromStore = n > fromAhead ? Store->Read(out + fromAhead, n - fromAhead) : 0;
    return fromAhead + fromStore;
}

// Whole content from byte 0; the vector shrinks to what was actually read, and the stream is left
// just after it.
std::vector<uint8_t> TBitStream::ReadAll() {
    int64_t size = GetSize();
    Seek(0);
    std::vector<uint8_t> data(static_cast<size_t>(size));
    int64_t got = ReadBytes(data.data(), size);
    data.resize(static_cast<size_t>(got));
    return data;
}

// Writes count bytes of other, taken from its logical position, at this stream's store position,
// going store to store in chunks of up to 64 KiB. A count of 0 means all of other from its start.
// Bits held in either stream's accumulators are not copied.
void TBitStream::CopyFrom(TBitStream& other, int64_t count) {
    FlushWriteBuffer();
    DropReadAhead();
    // The other stream's pending bytes belong to its content; settle them so its store position
    // is its logical position.
    other.FlushWriteBuffer();
    other.DropReadAhead();
    if (count == 0) {
        other.Store->SetPosition(0);
        count = other.Store->Size();
    }
    std::vector<uint8_t> chunk(static_cast<size_t>(std::min<int64_t>(count, 65536)));
    while (count > 0) {
        int64_t got = other.Store->Read(chunk.data(), std::min<int64_t>(count, chunk.size()));
        if (got <= 0) break;
        Store->Write(chunk.data(), got);
        count -= got;
    }
}

void TBitStream::LoadFromFile(const std::string& name, char kind) {
    // Example: kind 'd' reloads a memory stream into memory and reopens a file-backed one as a
    // file; 0 forces memory, and any other value forces a file.
    const bool fileBacked = kind == 'd' ? FileBacked : kind != 0;
    FlushWriteBuffer();
    ReadRemaining = 0;
    if (fileBacked) {
        // Opened read/write with an exclusive lock, and created if missing because kOpenNoCreate
        // is not passed.
        int fd = OpenWithFlags(name, kOpenExclusiveRW);
        if (fd < 0) throw TFileError("Cannot open file \"" + name + "\". " + std::strerror(errno));
        Store = std::make_unique<TFileStore>(fd);
        FileBacked = true;
        Name = name;
    } else {
        int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw TFileError("Cannot open file \"" + name + "\". " + std::strerror(errno));
        auto memory = std::make_unique<TMemoryStore>();
        // This temporary store closes the descriptor when the block ends.
        TFileStore file(fd);
        memory->SetSize(file.Size());
        int64_t got = file.Read(memory->Data.data(), memory->Size());
        // Trims the block to what was actually read.
        memory->SetSize(got);
        Store = std::move(memory);
        FileBacked = false;
        Name.clear();
    }
    Store->SetPosition(0);
    ClearBits();
}

// Copies the whole store, whatever the current position, into a new or truncated file, then
// restores the store position. Bits held in the write accumulator are not saved.
void TBitStream::SaveToFile(const std::string& name) {
    FlushWriteBuffer();
    DropReadAhead();
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw TFileError("Cannot create file \"" + name + "\". " + std::strerror(errno));
    TFileStore out(fd);
    const int64_t keep = Store->Position();
    Store->SetPosition(0);
    std::vector<uint8_t> chunk(65536);
    for (;;) {
        int64_t got = Store->Read(chunk.data(), static_cast<int64_t>(chunk.size()));
        if (got <= 0) break;
        out.Write(chunk.data(), got);
    }
    Store->SetPosition(keep);
}

void TBitStream::Write24LE(uint32_t v) {
    WriteBits(v & 255, 8);
    WriteBits((v >> 8) & 255, 8);
    WriteBits((v >> 16) & 255, 8);
}

uint32_t TBitStream::Read24LE() {
    uint32_t b0 = ReadBits(8);
    uint32_t b1 = ReadBits(8);
    uint32_t b2 = ReadBits(8);
    return b0 | (b1 << 8) | (b2 << 16);
}

// Sign bit, then 7 bits holding v, or ~v for a negative v. Example: -5 gives 1 then 4, and ReadS8
// turns 4 back into ~4 = -5. ~v of a negative int8 lies in 0..127, so every value from -128 to 127
// round-trips.
void TBitStream::WriteS8(int8_t v) {
    WriteBits(v < 0 ? 1 : 0, 1);
    WriteBits(static_cast<uint32_t>(v < 0 ? ~v : v) & 0x7F, 7);
}

int8_t TBitStream::ReadS8() {
    bool negative = ReadBits(1) == 1;
    int32_t magnitude = static_cast<int32_t>(ReadBits(7));
    return static_cast<int8_t>(negative ? ~magnitude : magnitude);
}

// Same scheme with 31 bits; ~INT32_MIN is INT32_MAX, so every int32 fits.
void TBitStream::WriteS32(int32_t v) {
    WriteBits(v < 0 ? 1 : 0, 1);
    WriteBits(static_cast<uint32_t>(v < 0 ? ~v : v) & 0x7FFFFFFFu, 31);
}

int32_t TBitStream::ReadS32() {
    bool negative = ReadBits(1) == 1;
    int32_t magnitude = static_cast<int32_t>(ReadBits(31));
    return negative ? ~magnitude : magnitude;
}

void TBitStream::WriteText(const std::string& text, int lengthBits) {
    // WriteBits keeps only the low lengthBits bits of the size, so the text must be shorter than
    // 2^lengthBits for ReadText to get it back whole.
    WriteBits(static_cast<uint32_t>(text.size()), lengthBits);
    WriteRawText(text);
}

std::string TBitStream::ReadText(int lengthBits) { return ReadFixedText(ReadBits(lengthBits)); }

void TBitStream::WriteRawText(const std::string& text) {
    for (unsigned char c : text) WriteBits(c, 8);
}

std::string TBitStream::ReadFixedText(int64_t length) {
    std::string text;
    if (length <= 0) return text;
    // A text stops where the data ends: characters wholly past the end are dropped rather than
    // read as zeros, so a length field from outside data cannot make gigabytes of them.
    const int64_t bitsLeft =
        ReadBitCountValue + 8 * std::max<int64_t>(GetSize() - GetPosition(), 0);
    // Example: 3 bits held and 2 bytes left make 19 bits, so at most 3 characters are kept, the
    // last partly zero bits. A length of 10 then keeps 3 and sets ReadPastEnd.
    const int64_t keep = std::min(length, (bitsLeft + 7) / 8);
    if (keep < length) ReadPastEndValue = true;
    text.reserve(static_cast<size_t>(keep));
    // At a byte boundary the characters are copied in bulk through ReadBytes. Otherwise, and for
    // any shortfall, they are read 8 bits at a time.
    if (ReadBitCountValue == 0) {
        text.resize(static_cast<size_t>(keep));
        int64_t got = ReadBytes(text.data(), keep);
        text.resize(static_cast<size_t>(got));
    }
    while (static_cast<int64_t>(text.size()) < keep) text.push_back(static_cast<char>(ReadBits(8)));
    return text;
}

void TBitStream::WriteLine(const std::string& text) {
    WriteRawText(text);
    WriteBits(13, 8);
    WriteBits(10, 8);
}

std::string TBitStream::ReadLine() {
    std::string line;
    // Runs while a whole byte is held or bytes remain. Characters past kMaxLineLength are consumed
    // but dropped, so the next call starts on the next line.
    while (ReadBitCountValue >= 8 || GetPosition() < GetSize()) {
        char c = static_cast<char>(ReadBits(8));
        if (c == '\r') {
            // The byte after a carriage return is consumed whatever it is, if there is one.
            if (ReadBitCountValue >= 8 || GetPosition() < GetSize()) ReadBits(8);
            break;
        }
        if (c == '\n') break;
        if (c == 0) continue;
        if (static_cast<int32_t>(line.size()) < kMaxLineLength) line.push_back(c);
    }
    return line;
}

namespace {
// The all-ones value of a w-bit field: the largest value it holds, and the escape code. The shift
// is done in 64 bits, so w up to 32 fits.
uint64_t Capacity(int w) { return (uint64_t{1} << w) - 1; }
}  // namespace

// Example with w1=2 and w2=4, whose capacities are 3 and 15. Value 2 is written as 2 in 2 bits.
// Value 5 writes the escape 3, then 5-3=2 in 4 bits. A value at or above the sum of all capacities
// (18 here) writes only escape fields. The first zero width ends the list.
void TBitStream::WriteEscalating(uint32_t value, int w1, int w2, int w3, int w4, int w5, int w6) {
    const int widths[6] = {w1, w2, w3, w4, w5, w6};
    uint64_t prefix = 0, sum = 0;
    for (int w : widths) {
        if (w <= 0) break;
        sum += Capacity(w);
        if (value < sum) {
            WriteBits(static_cast<uint32_t>(value - prefix), w);
            return;
        }
        WriteBits(static_cast<uint32_t>(Capacity(w)), w);
        prefix += Capacity(w);
    }
}

// Each field equal to its capacity adds that capacity and moves on to the next width; for the
// example above, 3 then 2 reads as 2+3=5. If every field escapes, or there are no widths, the
// result is 0.
uint32_t TBitStream::ReadEscalating(int w1, int w2, int w3, int w4, int w5, int w6) {
    const int widths[6] = {w1, w2, w3, w4, w5, w6};
    uint64_t prefix = 0;
    for (int w : widths) {
        if (w <= 0) break;
        uint64_t c = ReadBits(w);
        if (c != Capacity(w)) return static_cast<uint32_t>(c + prefix);
        prefix += Capacity(w);
    }
    return 0;
}

#pragma once
// TBitStream: the serialisation primitive for messages and files. A byte store (memory or an open
// file) written and read a given number of bits at a time.
//
// Bit order: bits fill bytes from the least significant bit up. A value of at most 24 bits is
// written low bit first; a wider value is written as its upper (n - 24) bits, then its low 24 bits,
// so a 32-bit value v at a byte boundary becomes the bytes v>>24, v, v>>8, v>>16.
//
// Reading past the end yields zero bits and is remembered until the next Seek, so a reader can tell
// a short body from one that held zeros. Position and size count whole bytes only; bits still held
// in an accumulator are not counted.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct Huffman_Tree;

/// Raised where the stream cannot do what the caller asked of a file (LoadFromFile, SaveToFile).
class TFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The byte store underneath a TBitStream: a growable memory block or an open file.
class TByteStore {
public:
    virtual ~TByteStore() = default;
    virtual int64_t Position() const = 0;
    virtual void SetPosition(int64_t position) = 0;
    virtual int64_t Size() const = 0;
    virtual void SetSize(int64_t size) = 0;
    /// Reads up to n bytes at the position and advances it; returns the count read.
    virtual int64_t Read(uint8_t* data, int64_t n) = 0;
    /// Writes n bytes at the position (growing the store) and advances it.
    virtual void Write(const uint8_t* data, int64_t n) = 0;
};

/// Open flags of the file-backed constructor.
enum TBitStreamOpenFlag : uint32_t {
    kOpenFileBacked = 1u << 0,
    kOpenReadWrite = 1u << 2,    ///< with kOpenWritable: read/write, else write-only
    kOpenWritable = 1u << 3,     ///< clear: read-only
    kOpenDenyReaders = 1u << 4,  ///< with kOpenDenyWriters: deny all
    kOpenDenyWriters = 1u << 5,
    kOpenNoCreate = 1u << 6,
    kOpenExclusiveRW = 1u << 7,  ///< file-backed, read/write, deny other writers
};

class TBitStream {
public:
    static constexpr int32_t kMaxLineLength = 2048;

    TBitStream();
    TBitStream(int64_t initialSize, int32_t readCapacity, int32_t writeCapacity);
    TBitStream(const std::string& name, uint32_t openFlags, int32_t readCapacity = 0,
               int32_t writeCapacity = 0);
    ~TBitStream();
    TBitStream(const TBitStream&) = delete;
    TBitStream& operator=(const TBitStream&) = delete;

    // Bit primitives.
    void WriteBits(uint32_t value, int n);
    uint32_t ReadBits(int n);
    int PadToByte();
    int AlignRead();

    // Position and store.
    int64_t GetPosition() const;
    int64_t GetSize() const;
    void Seek(int64_t bytePosition);
    void SetSize(int64_t bytes);
    int64_t WriteBytes(const void* data, int64_t n);
    int64_t ReadBytes(void* data, int64_t n);
    std::vector<uint8_t> ReadAll();
    void CopyFrom(TBitStream& other, int64_t count);
    /// kind 'd' keeps the stream's kind, 0 makes it a memory stream, anything else file-backed.
    void LoadFromFile(const std::string& name, char kind = 'd');
    void SaveToFile(const std::string& name);

    bool IsFileBacked() const { return FileBacked; }
    const std::string& FileName() const { return Name; }
    int ReadBitCount() const { return ReadBitCountValue; }
    /// A bit read since the last Seek wanted bits beyond the end (they read as zeros).
    bool ReadPastEnd() const { return ReadPastEndValue; }
    int WriteBitCount() const { return WriteBitCountValue; }

    // Value forms.
    void WriteBool(bool v) { WriteBits(v ? 1 : 0, 1); }
    bool ReadBool() { return ReadBits(1) == 1; }
    void WriteU16(uint16_t v) { WriteBits(v, 16); }
    uint16_t ReadU16() { return static_cast<uint16_t>(ReadBits(16)); }
    void Write24LE(uint32_t v);
    uint32_t Read24LE();
    void WriteS8(int8_t v);
    int8_t ReadS8();
    void WriteS32(int32_t v);
    int32_t ReadS32();
    /// Text with its length in lengthBits, then each character as 8 bits.
    void WriteText(const std::string& text, int lengthBits);
    std::string ReadText(int lengthBits);
    /// Each character as 8 bits, no length.
    void WriteRawText(const std::string& text);
    std::string ReadFixedText(int64_t length);
    /// Each character as 8 bits, then 13 and 10.
    void WriteLine(const std::string& text);
    /// Reads up to a carriage return (skipping the character after it) or a line feed; drops
    /// character 0; keeps at most kMaxLineLength characters of a longer line.
    std::string ReadLine();
    /// Escalating integer: small values take w1 bits, each all-ones field escapes to the next
    /// width.
    void WriteEscalating(uint32_t value, int w1, int w2 = 0, int w3 = 0, int w4 = 0, int w5 = 0,
                         int w6 = 0);
    uint32_t ReadEscalating(int w1, int w2 = 0, int w3 = 0, int w4 = 0, int w5 = 0, int w6 = 0);

    /// Optional code tree for symbol reads and writes; borrowed, never owned.
    Huffman_Tree* CodeTree = nullptr;

private:
    void InitBuffers(int32_t readCapacity, int32_t writeCapacity);
    void FlushWriteBuffer();
    void DropReadAhead();
    void ClearBits();
    void OpenMemory();

    bool FileBacked = false;
    std::string Name;
    std::unique_ptr<TByteStore> Store;
    std::vector<uint8_t> WriteBuffer;
    int32_t WriteCount = 0;
    std::vector<uint8_t> ReadBuffer;
    int32_t ReadRemaining = 0;
    uint32_t WriteAccumulator = 0;
    int WriteBitCountValue = 0;
    uint32_t ReadAccumulator = 0;
    int ReadBitCountValue = 0;
    bool ReadPastEndValue = false;
};

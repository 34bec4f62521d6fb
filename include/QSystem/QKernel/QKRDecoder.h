// Yay0 (SZP) and Yaz0 (SZS) expansion over bounded input.
//
// These are the decoders under the decompression thread, the disc ripper and
// the auxiliary-RAM loaders. Every read of compressed data is bounded by the
// size of what was given or read, and every back-reference by what has been
// produced: a stream that ends early or refers before the start of its output
// fails with a log line instead of reading or writing out of bounds.
#pragma once

#include <cstdint>

namespace QKRDecoder {

enum Compression : int { kNone = 0, kSZP = 1, kSZS = 2 };

// 1 for "Yay0", 2 for "Yaz0", 0 otherwise; only the four magic bytes count.
int checkCompressed(const void* bytes);
// The expanded size of a Yay0 or Yaz0 header (big-endian at offset 4).
uint32_t expandedSize(const void* bytes);

enum Status : int {
    kOk = 0,
    kBadMagic,     // the data does not carry the expected magic
    kTruncated,    // the compressed data ended before the output was complete
    kBadReference, // a back-reference before the start of the output
    kReadError,    // the source could not be read
    kWriteError,   // the output could not take the bytes
    kSkipTooLarge, // the output skip lies beyond the expanded size
};

struct Result {
    Status status = kOk;
    uint32_t written = 0; // bytes stored at the output
    bool ok() const { return status == kOk; }
};

const char* statusText(Status status);

// Both in-memory decoders write min(expanded size - skip, length) bytes to
// `dst` after discarding the first `skip` decoded bytes; nothing (and kOk)
// when the length is 0 or the skip is not below the expanded size (Yaz0) or
// above it (Yay0). `srcSize` bounds every read of `src`.
Result decodeSZS(const uint8_t* src, uint32_t srcSize, uint8_t* dst, uint32_t length, uint32_t skip);
Result decodeSZP(const uint8_t* src, uint32_t srcSize, uint8_t* dst, uint32_t length, uint32_t skip);

// ---- streamed Yaz0 ----

// The window a streamed expansion with an output skip or an output writer
// keeps of what it produced.
inline constexpr uint32_t kRingSize = 4384;
// The most bytes one group of eight items can take: a header and eight
// three-byte back-references.
inline constexpr uint32_t kGroupMax = 25;

// Where a streamed expansion gets its compressed bytes.
class Reader {
public:
    // Reads `length` bytes at `offset` of the source; the count read, or a
    // negative value on failure.
    virtual int32_t read(uint8_t* buffer, uint32_t length, uint32_t offset) = 0;

protected:
    ~Reader() = default;
};

// Where a streamed expansion puts its output when it is not one memory block.
class Writer {
public:
    // Takes `count` decoded bytes, in order. False stops the expansion.
    virtual bool write(const uint8_t* bytes, uint32_t count) = 0;

protected:
    ~Writer() = default;
};

struct StreamJob {
    Reader* reader = nullptr;
    uint32_t sourceSize = 0;   // size of the whole source
    uint32_t sourceOffset = 0; // where the Yaz0 data begin in it
    uint8_t* readBuffer = nullptr;
    uint32_t readSize = 0; // a multiple of 32, at least 64
    // kRingSize bytes; needed with a skip or a writer.
    uint8_t* ring = nullptr;
    // The output: a memory block, or a writer fed through outBuffer.
    uint8_t* dst = nullptr;
    Writer* writer = nullptr;
    uint8_t* outBuffer = nullptr;
    uint32_t outSize = 0;
    uint32_t skip = 0;   // decoded bytes to discard first
    uint32_t maxOut = 0; // at most this many bytes are stored

    // A job whose output is one memory block.
    static StreamJob toMemory(Reader* reader, uint32_t sourceSize, uint32_t sourceOffset, uint8_t* readBuffer,
                              uint32_t readSize, uint8_t* ring, uint8_t* dst, uint32_t skip, uint32_t maxOut);
};

// The compressed data are read in readSize pieces from sourceOffset; before
// each group header whose read position lies less than kGroupMax bytes before
// the end of the buffer, the unread tail moves to the start of the buffer
// (placed to end on a 32-byte boundary) and the rest is filled from the
// source. Stores min(expanded size - skip, maxOut) bytes; an expanded size
// below the skip is kSkipTooLarge, one equal to it (or maxOut 0) stores
// nothing.
Result streamSZS(const StreamJob& job);

} // namespace QKRDecoder

/*
 * Moves raw bytes and strings with a 16-bit length prefix through streams whose readData,
 * writeData and seekPos do the transfer. Calls that fall short set a state flag as well as
 * returning the count reached, so a caller can check once after several reads.
 */
#include "QSystem/QSupport/QSUInputStream.h"

#include <algorithm>
#include <cstring>

int32_t QSUInputStream::read(void* buffer, int32_t count) {
    const int32_t got = readData(buffer, count);
    if (got != count) setState(kQSUStateShort);
    return got;
}

// The buffer must hold the stored length plus a terminator, up to 65536 bytes, as nothing here
// limits it.
char* QSUInputStream::readString(char* buffer) {
    uint16_t length;
    if (readData(&length, 2) != 2) {
        buffer[0] = '\0';
        setState(kQSUStateShort);
        return nullptr;
    }
    // A negative result counts as zero, so the terminator cannot land before the buffer.
    const int32_t got = std::max(0, readData(buffer, length));
    buffer[got] = '\0';
    if (got < length) setState(kQSUStateShort);
    return buffer;
}

char* QSUInputStream::readString(char* buffer, uint32_t capacity) {
    if (capacity == 0) return nullptr;
    uint16_t length;
    if (readData(&length, 2) != 2) {
        buffer[0] = '\0';
        setState(kQSUStateShort);
        return nullptr;
    }
    // One byte is kept for the terminator. With capacity 8 and length 10, 7 bytes are stored and 3
    // skipped, leaving the stream just past the string.
    const int32_t keep = int32_t(std::min<uint32_t>(length, capacity - 1));
    const int32_t got = std::max(0, readData(buffer, keep));
    buffer[got] = '\0';
    if (got < keep) {
        setState(kQSUStateShort);
    } else if (keep < length) {
        const int32_t rest = length - keep;
        if (skip(rest) != rest) setState(kQSUStateShort);
    }
    return buffer;
}

int32_t QSURandomInputStream::skip(int32_t count) {
    const int32_t moved = seekPos(count, 1);
    if (moved != count) setState(kQSUStateShort);
    return moved;
}

int32_t QSURandomInputStream::align(int32_t alignment) {
    const int32_t p = getPosition();
    // The mask needs a power of two: position 13 with alignment 8 gives 16, a move of 3.
    const int32_t q = (p + alignment - 1) & ~(alignment - 1);
    if (q != p) {
        if (seekPos(q, 0) != q - p) setState(kQSUStateShort);
    }
    return q - p;
}

int32_t QSURandomInputStream::peek(void* buffer, int32_t count) {
    const int32_t at = getPosition();
    const int32_t got = readData(buffer, count);
    if (got != count) setState(kQSUStateShort);
    // Only the position is put back; a short flag set above stays.
    if (got > 0) seekPos(at, 0);
    return got;
}

int32_t QSURandomInputStream::seek(int32_t offset, int32_t origin) {
    const int32_t moved = seekPos(offset, origin);
    clearState(kQSUStateShort);
    return moved;
}

// Returns the distance really moved. With length 100 and position 90, origin 1 and offset 20 give
// 110, clamped to 100, so the result is 10. Origin 2 counts offset back from the end.
int32_t QSURandomInputStream::movePosition(int32_t& position, int32_t length, int32_t offset, int32_t origin) {
    const int64_t old = position;
    int64_t next = old;
    switch (origin) {
    case 0: next = offset; break;
    case 1: next = old + offset; break;
    case 2: next = int64_t(length) - offset; break;
    default: break;
    }
    next = std::clamp<int64_t>(next, 0, std::max(0, length));
    position = int32_t(next);
    return int32_t(next - old);
}

void QSUMemoryInputStream::setBuffer(const void* buffer, int32_t length) {
    // The data is not copied, so it must outlive its use by the stream.
    mBuffer = static_cast<const uint8_t*>(buffer);
    mLength = length;
    mPosition = 0;
}

int32_t QSUMemoryInputStream::readData(void* buffer, int32_t count) {
    int32_t n = count;
    // Added in 64 bits so that a large count cannot overflow.
    if (int64_t(mPosition) + count > mLength) n = mLength - mPosition;
    if (n <= 0) return 0;
    std::memcpy(buffer, mBuffer + mPosition, size_t(n));
    mPosition += n;
    return n;
}

int32_t QSUOutputStream::write(const void* buffer, int32_t count) {
    const int32_t put = writeData(buffer, count);
    if (put != count) setState(kQSUStateShort);
    return put;
}

void QSUOutputStream::writeString(const char* string) {
    const size_t length = string ? std::strlen(string) : 0;
    // A longer string does not fit the prefix and is refused before anything is written.
    if (length > 0xFFFF) {
        setState(kQSUStateTooLong);
        return;
    }
    const uint16_t prefix = uint16_t(length);
    write(&prefix, 2);
    if (length) write(string, int32_t(length));
}

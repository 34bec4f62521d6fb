// Byte streams of the in-house library: an input stream with an error state,
// a random-access input stream with length, position and seek, a stream over
// a memory range, and the output stream interface. Streams never swap byte
// order; callers convert what they read.
#pragma once

#include <cstdint>

// State bits.
enum : uint8_t {
    kQSUStateShort = 0x01,   // a read, write, skip or alignment moved fewer bytes than asked
    kQSUStateTooLong = 0x02, // a string longer than 65535 characters was not written
};

class QSUIosBase {
public:
    virtual ~QSUIosBase() = default;

    uint8_t getState() const { return mState; }
    bool isGood() const { return mState == 0; }
    void clearState(uint8_t bits) { mState = uint8_t(mState & ~bits); }
    void setState(uint8_t bits) { mState = uint8_t(mState | bits); }

protected:
    uint8_t mState = 0;
};

class QSUInputStream : public QSUIosBase {
public:
    ~QSUInputStream() override = default;

    virtual int32_t getAvailable() = 0;
    virtual int32_t skip(int32_t count) = 0;
    virtual int32_t readData(void* buffer, int32_t count) = 0;

    // readData; the short bit when fewer bytes came. Returns the count read.
    int32_t read(void* buffer, int32_t count);

    // A 16-bit length in host byte order, then that many characters, stored
    // with a NUL after them. The buffer must hold 65536 bytes. When the length
    // does not come, the buffer gets an empty string, the short bit is set and
    // the result is null; fewer characters set the short bit.
    char* readString(char* buffer);
    // The same into a buffer of `capacity` bytes: at most capacity - 1
    // characters are kept and the rest of the string is skipped. A capacity of
    // 0 stores nothing and gives null.
    char* readString(char* buffer, uint32_t capacity);
};

class QSURandomInputStream : public QSUInputStream {
public:
    ~QSURandomInputStream() override = default;

    int32_t getAvailable() override { return getLength() - getPosition(); }
    // seekPos(count, 1); the short bit when it moved by another amount.
    int32_t skip(int32_t count) override;

    virtual int32_t getLength() = 0;
    virtual int32_t getPosition() = 0;
    // Origin 0 from the start, 1 from the position, 2 back from the end; any
    // other origin stays. The result is clamped to [0, length]. Returns the
    // movement.
    virtual int32_t seekPos(int32_t offset, int32_t origin) = 0;

    // Moves to the next multiple of `alignment` (a power of two); returns the
    // distance.
    int32_t align(int32_t alignment);
    // Reads without moving.
    int32_t peek(void* buffer, int32_t count);
    // seekPos, then the short bit is cleared.
    int32_t seek(int32_t offset, int32_t origin);

protected:
    // The shared seekPos rule on a position of a stream of `length` bytes.
    static int32_t movePosition(int32_t& position, int32_t length, int32_t offset, int32_t origin);
};

class QSUMemoryInputStream : public QSURandomInputStream {
public:
    QSUMemoryInputStream() = default;
    QSUMemoryInputStream(const void* buffer, int32_t length) { setBuffer(buffer, length); }
    ~QSUMemoryInputStream() override = default;

    void setBuffer(const void* buffer, int32_t length);

    int32_t readData(void* buffer, int32_t count) override;
    int32_t getLength() override { return mLength; }
    int32_t getPosition() override { return mPosition; }
    int32_t seekPos(int32_t offset, int32_t origin) override {
        return movePosition(mPosition, mLength, offset, origin);
    }

private:
    const uint8_t* mBuffer = nullptr;
    int32_t mLength = 0;
    int32_t mPosition = 0;
};

class QSUOutputStream : public QSUIosBase {
public:
    ~QSUOutputStream() override = default;

    // The place of a position operation, which no output stream here has:
    // it does nothing.
    virtual void positionOperation() {}
    virtual int32_t writeData(const void* buffer, int32_t count) = 0;

    // writeData; the short bit when fewer bytes were taken.
    int32_t write(const void* buffer, int32_t count);
    // A string longer than 65535 characters sets the too-long bit and writes
    // nothing; otherwise its length (16 bits, host order) and its characters.
    // Null writes the length 0.
    void writeString(const char* string);
};

// The game's one serialisation channel. A stream reads or writes either
// binary data (fixed-width values, big-endian by default) or text
// (whitespace-separated tokens with '#' comments); every value operation has
// both forms, so one routine serialises an object to either kind of file.
#pragma once

#include <cstdarg>
#include <cstdint>

enum StreamMode : uint32_t {
    STREAM_MODE_BINARY = 0,
    STREAM_MODE_TEXT = 1,
};

class Stream {
public:
    static constexpr int TOKEN_BUFFER_SIZE = 1024;

    Stream();
    virtual ~Stream() = default;

    // Block access at the current position; neither moves the position.
    virtual void readData(void* dest, int length) = 0;
    virtual void writeData(const void* src, int length) = 0;
    // True when nothing more can be read.
    virtual bool eof();
    virtual int reservedQuery();

    // Block access that advances the position by the length.
    void read(void* dest, int length);
    void write(const void* src, int length);

    uint8_t readRawByte();
    void writeRawByte(uint8_t value);

    // Values: text mode reads and writes tokens, binary mode raw bytes.
    uint8_t readByte();
    int16_t readShort();
    int32_t readInt();
    float readFloat();
    void writeByte(uint8_t value);
    void writeShort(int16_t value);
    void writeInt(int32_t value);
    void writeFloat(float value);

    // Reads the next string into `buffer` (which holds maxLength + 1 bytes),
    // or into a new array when `buffer` is null. Returns the string.
    char* readString(char* buffer, int maxLength);
    void writeString(const char* string);
    char* readFixedString();
    void writeFixedString(const char* string);

    // Text helpers.
    char* getNextToken();
    char skipSpaces();
    static bool isSpace(char c);
    void printf(const char* format, ...) __attribute__((format(__printf__, 2, 3)));
    void textPrintf(const char* format, ...) __attribute__((format(__printf__, 2, 3)));
    void writeTab(int count);
    void textWriteTab(int count);
    void textBeginGroup(const char* name);
    void textEndGroup();
    void skipReading(int count);
    void skipReadingText();

    bool isTextMode() const { return mode == STREAM_MODE_TEXT; }

    uint32_t endian;     // 1: multi-byte values are big-endian; 0: host order
    int32_t position;    // offset of the next byte to read or write
    uint32_t mode;       // StreamMode
    int32_t tokenLength; // bytes in tokenBuffer, terminator included
    char tokenBuffer[TOKEN_BUFFER_SIZE];
    int32_t tabDepth; // tabs in front of a line of the text writer
    // Text tokens read as numbers that hold none (each read as 0): a reader
    // that knows its file's name says so once it is done.
    int32_t numberlessTokens = 0;

private:
    // The next token of a text value, counted when it holds no number.
    const char* nextNumberToken();
    // First character of the next token; -1 when the stream ends first.
    int skipToToken();
    void storeTokenChar(char c);
    void skipLine();
    void writeFormatted(const char* format, va_list args);
    void readValue(void* dest, int width);
    void writeValue(const void* src, int width);
};

// A stream over a block of memory the caller owns. A bound of -1 leaves the
// stream unbounded: readers then rely on the data's own end marker, so readers
// of whole files should pass the file's length.
class RamStream : public Stream {
public:
    RamStream(void* buffer, int bound);

    void readData(void* dest, int length) override;
    void writeData(const void* src, int length) override;
    bool eof() override;

    uint8_t* buffer;
    int32_t bound;
};

// Bytes the stream can still deliver: what lies between the position and the
// bound of a bounded RamStream, or -1 when the stream has no known end.
// Readers of counts from files check them against it before allocating.
int64_t streamBytesLeft(Stream& stream);

// Whether a text stream holds another token before its end, for readers of
// files that may be cut short: reading past the last token stops the program.
// The position is kept. A stream without a known end (not a bounded memory
// stream) is taken to hold one.
bool textTokenFollows(Stream& stream);

// Whether the stream still holds a value of `bytes` bytes: a token in a text
// stream, the bytes in a bounded binary one; a stream without a known end is
// trusted to hold it.
bool streamValueFollows(Stream& stream, int bytes);

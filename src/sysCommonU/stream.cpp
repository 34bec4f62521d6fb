/*
 * Moves typed values to and from a stream as binary or as text, depending on the mode. Binary
 * values pass through readValue() and writeValue(), which handle byte order; text values are
 * tokens from getNextToken() and formatted output. Both end in read() and write(), which call the
 * storage's readData() and writeData() and then advance the position. RamStream supplies that
 * storage from memory, and the helpers at the end let a caller test for remaining data before a
 * read that would panic.
 */
#include "Stream.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "QSystem/QUtility/QUTException.h"
#include "src/sysCommonU/sysAssert.h"

namespace {

const char* const kStreamSource = "sysCommonU/stream";

bool isSeparator(int c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// "%d" of the standard formatted input: leading blanks, a sign and digits;
// anything else converts to 0, and the result is cut to 32 bits.
int32_t tokenToInt(const char* token) {
    if (!token) return 0;
    long long v = std::strtoll(token, nullptr, 10);
    // The text 4294967301, which is 2^32 + 5, gives 5.
    return int32_t(uint32_t(static_cast<unsigned long long>(v)));
}

float tokenToFloat(const char* token) {
    if (!token) return 0.0f;
    return std::strtof(token, nullptr);
}

// A token that does not begin with a number.
bool holdsNoNumber(const char* token) {
    if (!token) return false;
    char* end = nullptr;
    std::strtod(token, &end);
    // strtod() leaves end at the start when it converts nothing: "abc" counts as no number,
    // "12abc" does not.
    return end == token;
}

} // namespace

Stream::Stream() : endian(1), position(0), mode(STREAM_MODE_BINARY), tokenLength(0), tokenBuffer{}, tabDepth(0) {}

// The base class knows of no end, so loops that run until eof() depend on the derived class to
// stop them.
bool Stream::eof() { return false; }

int Stream::reservedQuery() { return 0; }

void Stream::read(void* dest, int length) {
    if (length <= 0) return;
    readData(dest, length);
    // Advanced after the transfer, because RamStream uses position as the offset of the data being
    // read.
    position += length;
}

void Stream::write(const void* src, int length) {
    if (length <= 0) return;
    writeData(src, length);
    position += length;
}

uint8_t Stream::readRawByte() {
    // Zero is the result if readData() delivers nothing.
    uint8_t b = 0;
    read(&b, 1);
    return b;
}

void Stream::writeRawByte(uint8_t value) { write(&value, 1); }

// Binary values of two or four bytes, most significant byte first when the
// endian flag is set, host order otherwise.
void Stream::readValue(void* dest, int width) {
    uint8_t b[4] = {};
    read(b, width);
    if (endian == 1) {
        uint32_t v = 0;
        // The bytes 0x12 0x34 build 0x1234.
        for (int i = 0; i < width; ++i) v = (v << 8) | b[i];
        if (width == 2) {
            // Narrowed to 16 bits before copying, since which two bytes of the 32-bit value hold
            // the number depends on the host.
            uint16_t s = uint16_t(v);
            std::memcpy(dest, &s, 2);
        } else {
            std::memcpy(dest, &v, 4);
        }
    } else {
        std::memcpy(dest, b, size_t(width));
    }
}

void Stream::writeValue(const void* src, int width) {
    uint8_t b[4] = {};
    if (endian == 1) {
        uint32_t v = 0;
        if (width == 2) {
            uint16_t s;
            std::memcpy(&s, src, 2);
            v = s;
        } else {
            std::memcpy(&v, src, 4);
        }
        // Filled from the end, so 0x1234 goes out as 0x12, 0x34, the order readValue() expects.
        for (int i = width - 1; i >= 0; --i) {
            b[i] = uint8_t(v);
            v >>= 8;
        }
    } else {
        std::memcpy(b, src, size_t(width));
    }
    write(b, width);
}

const char* Stream::nextNumberToken() {
    const char* token = getNextToken();
    // A word where a number belongs is counted but does not stop the read; it still converts to 0.
    if (holdsNoNumber(token)) ++numberlessTokens;
    return token;
}

uint8_t Stream::readByte() {
    // The number is cut to eight bits, so 300 reads as 44.
    if (isTextMode()) return uint8_t(tokenToInt(nextNumberToken()));
    return readRawByte();
}

int16_t Stream::readShort() {
    if (isTextMode()) return int16_t(uint16_t(tokenToInt(nextNumberToken())));
    int16_t v;
    readValue(&v, 2);
    return v;
}

int32_t Stream::readInt() {
    if (isTextMode()) return tokenToInt(nextNumberToken());
    int32_t v;
    readValue(&v, 4);
    return v;
}

float Stream::readFloat() {
    if (isTextMode()) return tokenToFloat(nextNumberToken());
    float v;
    readValue(&v, 4);
    return v;
}

void Stream::writeByte(uint8_t value) {
    if (isTextMode()) {
        // This is the member printf(), which writes to the stream. The trailing blank separates
        // the value from the next token.
        printf("%d ", unsigned(value));
        return;
    }
    writeRawByte(value);
}

void Stream::writeShort(int16_t value) {
    if (isTextMode()) {
        printf("%d ", int(value));
        return;
    }
    writeValue(&value, 2);
}

void Stream::writeInt(int32_t value) {
    if (isTextMode()) {
        printf("%d ", int(value));
        return;
    }
    writeValue(&value, 4);
}

void Stream::writeFloat(float value) {
    if (isTextMode()) {
        // Six decimals are written, so 0.0000001 reads back as 0.
        printf("%f ", double(value));
        return;
    }
    writeValue(&value, 4);
}

// With a null buffer the string is allocated with new[] and belongs to the caller. A buffer passed
// in needs maxLength + 1 bytes.
char* Stream::readString(char* buffer, int maxLength) {
    const char* chars;
    int count;
    char binary[TOKEN_BUFFER_SIZE + 1];
    if (isTextMode()) {
        chars = getNextToken();
        // tokenLength includes the terminator: "abc" leaves 4, and the count is 3.
        count = tokenLength - 1;
    } else {
        // Bytes up to a NUL, at most 1024 of them; the end of the stream also
        // ends the string.
        count = 0;
        while (count < TOKEN_BUFFER_SIZE && !eof()) {
            char c = char(readRawByte());
            if (c == 0) break;
            binary[count++] = c;
        }
        binary[count] = 0;
        chars = binary;
    }
    if (buffer) {
        if (count > maxLength) QUTException::panic(kStreamSource, __LINE__, "Z2Assert");
    } else {
        buffer = new char[size_t(count) + 1];
    }
    std::memcpy(buffer, chars, size_t(count));
    buffer[count] = 0;
    return buffer;
}

void Stream::writeString(const char* string) {
    if (!string) string = "";
    int length = int(std::strlen(string));
    if (isTextMode()) {
        // No quotes are written, so a string comes back whole only if it holds no blanks, braces
        // or '#'.
        write(string, length);
        write(" ", 1);
    } else {
        // The terminator is written too, as it is what ends the string for readString().
        write(string, length + 1);
    }
}

char* Stream::readFixedString() {
    if (isTextMode()) QUTException::panic(kStreamSource, __LINE__, "can not use readFixedString in text mode\n");
    sysUnimplemented("char* Stream::readFixedString()");
}

void Stream::writeFixedString(const char*) {
    if (isTextMode()) QUTException::panic(kStreamSource, __LINE__, "can not use writeFixedString in text mode\n");
}

bool Stream::isSpace(char c) { return isSeparator(c) || c == '#' || c == '{' || c == '}'; }

// Skips blanks, braces and comments and returns the first character after them, already consumed.
// From "# note", a line break and "{12" it returns '1'. The value is an unsigned byte, so the
// character 0xFF cannot be mistaken for -1 at the end.
int Stream::skipToToken() {
    bool comment = false;
    while (!eof()) {
        char c = char(readRawByte());
        if (comment) {
            if (c == '\r' || c == '\n') comment = false;
            continue;
        }
        if (c == '#') {
            comment = true;
            continue;
        }
        if (isSpace(c)) continue;
        return uint8_t(c);
    }
    return -1;
}

char Stream::skipSpaces() {
    int c = skipToToken();
    // A zero byte in the data gives the same 0 as the end of the stream.
    return c < 0 ? 0 : char(c);
}

void Stream::skipLine() {
    while (!eof()) {
        char c = char(readRawByte());
        // Of a "\r\n" pair the '\n' stays unread; the next token search passes over it as a blank.
        if (c == '\r' || c == '\n') return;
    }
}

// Tokens longer than the buffer keep their first 1023 characters; the rest of
// the token is consumed.
void Stream::storeTokenChar(char c) {
    if (tokenLength < TOKEN_BUFFER_SIZE - 1) tokenBuffer[tokenLength++] = c;
}

// The result points into tokenBuffer and is overwritten by the next call. The character that ends
// the token is consumed with it, and tokenLength counts the terminator.
char* Stream::getNextToken() {
    if (!isTextMode()) return nullptr;
    tokenLength = 0;
    int first = skipToToken();
    if (first < 0) QUTException::panic(kStreamSource, __LINE__, "Reached EOF\n");
    storeTokenChar(char(first));
    // A bounded stream that ends inside a token ends the token there, as a
    // file without a line break after its last word expects.
    while (!eof()) {
        char c = char(readRawByte());
        if (isSeparator(c)) break;
        if (c == '#') {
            // The comment must be consumed here: its '#' is already gone, and the next call would
            // take its words for tokens.
            skipLine();
            break;
        }
        if (c == '{' || c == '}' || c == 0) break;
        storeTokenChar(c);
    }
    // storeTokenChar() stops one short of the buffer size, which leaves room for this terminator.
    tokenBuffer[tokenLength++] = 0;
    return tokenBuffer;
}

void Stream::writeFormatted(const char* format, va_list args) {
    char text[TOKEN_BUFFER_SIZE];
    va_list copy;
    // Formatting uses up an argument list, and long text needs a second pass over args.
    va_copy(copy, args);
    int n = std::vsnprintf(text, sizeof text, format, copy);
    va_end(copy);
    if (n <= 0) return;
    // n leaves out the terminator. Text exactly as long as the buffer has lost its last character
    // and must take the long path.
    if (n < int(sizeof text)) {
        write(text, n);
        return;
    }
    std::string longText(size_t(n) + 1, '\0');
    std::vsnprintf(longText.data(), longText.size(), format, args);
    write(longText.data(), n);
}

void Stream::printf(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    writeFormatted(format, ap);
    va_end(ap);
}

void Stream::textPrintf(const char* format, ...) {
    if (!isTextMode()) return;
    va_list ap;
    va_start(ap, format);
    writeFormatted(format, ap);
    va_end(ap);
}

void Stream::writeTab(int count) {
    for (int i = 0; i < count; ++i) write("\t", 1);
}

void Stream::textWriteTab(int count) {
    if (isTextMode()) writeTab(count);
}

void Stream::textBeginGroup(const char* name) {
    if (!isTextMode()) return;
    writeTab(tabDepth);
    // The name goes out as a comment, and braces count as blanks, so group markup is invisible to
    // the token reader.
    printf("# %s\r\n", name);
    writeTab(tabDepth);
    printf("{\r\n");
    ++tabDepth;
}

void Stream::textEndGroup() {
    if (!isTextMode()) return;
    // Lowered before the brace is written, so the brace lines up with the opening one.
    --tabDepth;
    writeTab(tabDepth);
    printf("}\r\n");
}

void Stream::skipReading(int count) {
    if (isTextMode()) {
        // Text ignores the count and drops the rest of the line, which fits Parameters::write(),
        // where each value ends its line with a comment.
        skipLine();
        return;
    }
    // Moves over the bytes without touching them; a negative count skips
    // nothing, so a corrupt size never moves the reader backwards.
    while (count > 0 && !eof() && position < INT32_MAX) {
        ++position;
        --count;
    }
}

void Stream::skipReadingText() {
    if (isTextMode()) {
        skipLine();
        return;
    }
    while (!eof()) {
        if (readRawByte() == 0) return;
    }
}

// Works directly on the caller's memory, which must outlive the stream. A bound of -1 means that
// the end is unknown: eof() stays false and transfers go unchecked.
RamStream::RamStream(void* buffer_, int bound_) : buffer(static_cast<uint8_t*>(buffer_)), bound(bound_) {
    endian = 1;
    position = 0;
    mode = STREAM_MODE_BINARY;
}

bool textTokenFollows(Stream& stream) {
    // Without a known end the data's own end marker is trusted, as before.
    if (streamBytesLeft(stream) < 0) return true;
    const int32_t at = stream.position;
    const bool any = stream.skipSpaces() != 0;
    // Looking for a token consumes bytes, so the position is put back. That is enough to undo the
    // reads, because RamStream addresses its data by position.
    stream.position = at;
    return any;
}

// In binary, 3 bytes left and 4 wanted gives false, while an unknown end passes. In text the byte
// count is ignored and any further token will do.
bool streamValueFollows(Stream& stream, int bytes) {
    if (stream.isTextMode()) return textTokenFollows(stream);
    const int64_t left = streamBytesLeft(stream);
    return left < 0 || left >= bytes;
}

bool RamStream::eof() { return bound != -1 && position >= bound; }

void RamStream::readData(void* dest, int length) {
    if (length <= 0) return;
    // Added in 64 bits, so a position near the 32-bit limit cannot wrap round and pass the test.
    if (bound != -1 && int64_t(position) + length > bound)
        QUTException::panic(kStreamSource, __LINE__, "RamStream::read out of bounds (pos=%d,bound=%d)\n", position,
                            bound);
    std::memcpy(dest, buffer + position, size_t(length));
}

void RamStream::writeData(const void* src, int length) {
    if (length <= 0) return;
    if (bound != -1 && int64_t(position) + length > bound)
        QUTException::panic(kStreamSource, __LINE__, "RamStream::write out of bounds (pos=%d,bound=%d)\n", position,
                            bound);
    std::memcpy(buffer + position, src, size_t(length));
}

// Returns -1 when no end is known, that is for other stream types and for a negative bound, and 0
// at or past the end.
int64_t streamBytesLeft(Stream& stream) {
    auto* ram = dynamic_cast<RamStream*>(&stream);
    if (!ram || ram->bound < 0) return -1;
    int64_t left = int64_t(ram->bound) - stream.position;
    return left < 0 ? 0 : left;
}

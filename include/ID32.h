// The four-character identifier of the game's data (parameter codes,
// generator and object kinds, part names). It keeps the characters as a
// printable string and as a 32-bit code whose numeric value has the first
// character in the most significant byte, like a multi-character literal.
#pragma once

#include <cstdint>

class Stream;

// The code of four characters, first character most significant.
constexpr uint32_t makeID32(const char (&four)[5]) {
    return uint32_t(uint8_t(four[0])) << 24 | uint32_t(uint8_t(four[1])) << 16 | uint32_t(uint8_t(four[2])) << 8 |
           uint32_t(uint8_t(four[3]));
}

class ID32 {
public:
    static constexpr uint32_t EOF_CODE = makeID32("_eof");
    static constexpr uint32_t NONE_CODE = makeID32("none");

    ID32();
    constexpr explicit ID32(uint32_t code_)
        : str{char(code_ >> 24), char(code_ >> 16), char(code_ >> 8), char(code_), 0}, code(code_) {}

    void setID(uint32_t code);
    ID32& operator=(uint32_t code_) {
        setID(code_);
        return *this;
    }
    uint32_t getID() const { return code; }
    const char* getStr() const { return str; }

    // Code from the string's four characters, or string from the code.
    void updateID();
    void updateString();

    bool operator==(uint32_t other) const { return code == other; }
    bool operator!=(uint32_t other) const { return code != other; }
    // True when each position of `pattern` equals the stored character or
    // holds the wildcard.
    bool match(uint32_t pattern, char wildcard) const;
    bool isEof() const { return code == EOF_CODE; }
    // The four characters and a 0 into a buffer of five bytes.
    void copyString(char* out) const;

    // Text: "{abcd} "; binary: four bytes, the fourth character first.
    void write(Stream& stream) const;
    // Text: the first four characters of the next token; binary: four bytes
    // in the written order.
    void read(Stream& stream);

    char str[5];
    uint32_t code;
};

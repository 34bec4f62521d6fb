/*
 * Keeps a four-character tag in two forms, a 32-bit code and a terminated string, with the code's
 * top byte as the first character. Setting the code rebuilds the string and reading the string
 * rebuilds the code, so the two agree afterwards.
 */
#include "ID32.h"

#include <cstring>

#include "Stream.h"
#include "pc_port/platform/bytes.h"

ID32::ID32() { setID(NONE_CODE); }

void ID32::setID(uint32_t value) {
    code = value;
    updateString();
}

void ID32::updateID() { code = pcplat::read_be32(str); }

void ID32::updateString() {
    // The code 0x41424344 becomes "ABCD".
    for (int i = 0; i < 4; ++i) str[i] = char(code >> (24 - 8 * i));
    str[4] = 0;
}

bool ID32::match(uint32_t pattern, char wildcard) const {
    for (int i = 0; i < 4; ++i) {
        char c = char(pattern >> (24 - 8 * i));
        if (c != wildcard && c != str[i]) return false;
    }
    return true;
}

void ID32::copyString(char* out) const {
    std::memcpy(out, str, 4);
    out[4] = 0;
}

void ID32::write(Stream& stream) const {
    if (stream.isTextMode()) {
        stream.printf("{%.4s} ", str);
        return;
    }
    // Binary tags are stored last character first, "ABCD" as D, C, B, A; read() fills from index 3
    // down to match.
    for (int i = 3; i >= 0; --i) stream.writeRawByte(uint8_t(str[i]));
}

void ID32::read(Stream& stream) {
    if (stream.isTextMode()) {
        // A token shorter than four characters leaves zeros in the rest.
        const char* token = stream.getNextToken();
        // tokenLength counts the terminator.
        int length = stream.tokenLength - 1;
        for (int i = 0; i < 4; ++i) str[i] = i < length ? token[i] : 0;
    } else {
        for (int i = 3; i >= 0; --i) str[i] = char(stream.readRawByte());
    }
    str[4] = 0;
    updateID();
}

// The checked reading of the cave's text files (cave definitions, unit
// lists, spawn-point lists): every value comes through here, so a text cut
// short or a count larger than the text can hold ends the read at the token
// where it happens, with one line naming the file, instead of reading past
// the buffer.
#pragma once

#include <cstdint>

#include "Stream.h"

class Parameters;

namespace Game {

struct CaveTextReader {
    CaveTextReader(Stream& stream, const char* file_) : s(stream), file(file_) {}

    // Prints "[Cave] <file> refused: <why>" once; always false.
    bool refuse(const char* why);
    // A token follows, or the read is refused.
    bool more();
    bool readInt(int& v);
    bool readShort(int16_t& v);
    bool readByte(uint8_t& v);
    bool readFloat(float& v);
    // The next token (in the stream's buffer until the next read), or null.
    const char* readToken();
    // A count of entries of at least `tokens` tokens each, refused when
    // negative or larger than the rest of the text could hold.
    bool readCount(int& n, int tokens);
    // A parameter block in its text form; a text value longer than its
    // parameter holds is refused.
    bool readParms(Parameters& parms);

    Stream& s;
    const char* file;
    bool failed = false;
};

} // namespace Game

/*
 * Reads a cave's text token by token and gives up at the first thing that does not fit. Each read
 * checks beforehand that a token follows, and a refusal sticks: later reads fail without touching
 * their output, so callers can chain them with || and simply return false.
 */
#include "Game/CaveTextReader.h"

#include <cstdio>
#include <cstring>

#include "ID32.h"
#include "Parameters.h"
#include "QSystem/QUtility/QUTException.h"
#include "pc_port/bramlow_stubs/disc/missing_game_file.h"

namespace Game {

bool CaveTextReader::refuse(const char* why) {
    if (!failed) {
        std::printf("[Cave] %s refused: %s\n", file, why);
        // The disc file it came from: a member's archive while one is read.
        const char* reading = QUTException::ReadingGameFile::current();
        pc_note_refused_game_file(reading ? reading : file);
    }
    failed = true;
    return false;
}

bool CaveTextReader::more() { return !failed && (textTokenFollows(s) || refuse("the text ends early")); }

bool CaveTextReader::readInt(int& v) {
    if (!more()) return false;
    v = s.readInt();
    return true;
}

bool CaveTextReader::readShort(int16_t& v) {
    if (!more()) return false;
    v = s.readShort();
    return true;
}

bool CaveTextReader::readByte(uint8_t& v) {
    if (!more()) return false;
    v = s.readByte();
    return true;
}

bool CaveTextReader::readFloat(float& v) {
    if (!more()) return false;
    v = s.readFloat();
    return true;
}

const char* CaveTextReader::readToken() { return more() ? s.getNextToken() : nullptr; }

// The second argument is the least number of tokens one record takes. With 3 tokens and 9 bytes
// left, a count of 2 compares 10 with 10 and passes, while 3 compares 15 with 10 and is refused. A
// negative byte count from the stream skips this test.
bool CaveTextReader::readCount(int& n, int tokens) {
    if (!readInt(n)) return false;
    if (n < 0) return refuse("a negative count");
    // Each token takes a character and a separator; the last may end the text.
    const int64_t left = streamBytesLeft(s);
    if (left >= 0 && int64_t(n) * (2 * tokens - 1) > left + 1) return refuse("a count beyond what the text holds");
    return true;
}

bool CaveTextReader::readParms(Parameters& parms) {
    for (;;) {
        if (!more()) return false;
        ID32 id;
        id.read(s);
        if (id.isEof()) return true;
        int size = 0;
        // The second check makes sure a value follows the size, as the branches below take it
        // without asking again.
        if (!readInt(size) || !more()) return false;
        BaseParm* parm = parms.findParm(id.getID());
        if (!parm) {
            if (size == -1)
                s.skipReadingText();
            else
                s.skipReading(size);
            continue;
        }
        if (ParmString* text = dynamic_cast<ParmString*>(parm)) {
            const char* token = s.getNextToken();
            // A token of exactly maxLength characters still passes.
            if (int(std::strlen(token)) > text->maxLength) return refuse("a text parameter is too long");
            std::strcpy(text->value, token);
        } else {
            parm->read(s);
        }
    }
}

} // namespace Game

/*
 * Reads values in either form of the stream and remembers the first failure. Every read asks take
 * first; once one has failed, the rest return zero and leave the stream alone. A caller can thus
 * read many fields in a row and test ok() once.
 */
#include "Game/PlayData/SaveReader.h"

#include <cstdarg>
#include <cstdio>

#include "ID32.h"
#include "Stream.h"

namespace Game {

bool SaveReader::take(int bytes) {
    if (!mOk) return false;
    const bool there = stream.isTextMode() ? textTokenFollows(stream) : [&] {
        const std::int64_t left = streamBytesLeft(stream);
        // A negative count passes as no known limit.
        return left < 0 || left >= bytes;
    }();
    if (!there) fail("the stream ends early at byte %d", int(stream.position));
    return there;
}

std::uint8_t SaveReader::readByte() { return take(1) ? stream.readByte() : 0; }
std::int16_t SaveReader::readShort() { return take(2) ? stream.readShort() : 0; }
std::int32_t SaveReader::readInt() { return take(4) ? stream.readInt() : 0; }
float SaveReader::readFloat() { return take(4) ? stream.readFloat() : 0.0f; }

std::uint32_t SaveReader::readTag() {
    if (!take(4)) return 0;
    if (stream.isTextMode()) {
        ID32 id;
        id.read(stream);
        return id.getID();
    }
    std::uint32_t code = 0;
    for (int i = 0; i < 4; i++) code = code << 8 | stream.readRawByte();
    return code;
}

void SaveReader::fail(const char* format, ...) {
    // Only the first reason is printed; later ones would merely follow from it.
    if (!mOk) return;
    mOk = false;
    char reason[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(reason, sizeof reason, format, args);
    va_end(args);
    std::printf("[PC Port] play data in save ignored: %s\n", reason);
}

} // namespace Game

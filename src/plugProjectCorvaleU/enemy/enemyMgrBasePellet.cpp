// The pellet drop settings as species and generators write and read them.
#include <cstdio>

#include "Game/Enemies/EnemyBase.h"
#include "Stream.h"

namespace Game {

namespace {

void writeLine(Stream& stream, uint8_t value, const char* comment) {
    stream.textWriteTab(stream.tabDepth);
    stream.writeByte(value);
    stream.textPrintf("\t\t# %s \r\n", comment);
}

// Reads one byte when the stream still holds it; false when it does not.
bool readByteInto(Stream& stream, uint8_t& value) {
    if (!streamValueFollows(stream, 1)) return false;
    value = stream.readByte();
    return true;
}

} // namespace

// The drop chance carries the minimum's comment: files written before keep
// that line, and readers skip comments anyway.
void EnemyPelletInfo::write(Stream& stream) {
    writeLine(stream, color, "Pellet color");
    writeLine(stream, size, "Pellet size");
    writeLine(stream, minPellets, "Pellet Min");
    writeLine(stream, maxPellets, "Pellet Max");
    stream.textWriteTab(stream.tabDepth);
    stream.writeFloat(dropChance);
    stream.textPrintf("\t\t# %s \r\n", "Pellet Min");
}

void EnemyPelletInfo::read(Stream& stream) {
    const bool whole = readByteInto(stream, color) && readByteInto(stream, size) && readByteInto(stream, minPellets) &&
                       readByteInto(stream, maxPellets) && streamValueFollows(stream, 4);
    if (!whole) {
        std::printf("[Enemy] pellet settings cut short: the missing values are kept\n");
        return;
    }
    dropChance = stream.readFloat();
}

} // namespace Game

// The stone-shell placements of a species, read from its text file.
#include <cstdio>

#include "Game/Enemies/EnemyMgrBase.h"
#include "Stream.h"
#include "sysMath.h"

namespace Game {

namespace {

// Tokens of one stone entry: the joint, its number and three float triples.
constexpr int kStoneEntryTokens = 11;

// Whether the stream still holds `count` tokens; the position is kept.
bool tokensFollow(Stream& stream, int count) {
    const int32_t at = stream.position;
    bool all = true;
    for (int i = 0; i < count && all; ++i) {
        all = textTokenFollows(stream);
        if (all) stream.getNextToken();
    }
    stream.position = at;
    return all;
}

Vector3f readTriple(Stream& stream) {
    Vector3f v;
    v.x = stream.readFloat();
    v.y = stream.readFloat();
    v.z = stream.readFloat();
    return v;
}

void readStoneEntry(Stream& stream, EnemyStoneEntry& entry) {
    entry.jointName = stream.readString(nullptr, 0);
    entry.value = stream.readInt();
    const Vector3f translation = readTriple(stream);
    Vector3f rotation = readTriple(stream);
    rotation.x = rotation.x * (1.0f / 180.0f) * kPi;
    rotation.y = rotation.y * (1.0f / 180.0f) * kPi;
    rotation.z = rotation.z * (1.0f / 180.0f) * kPi;
    const Vector3f scale = readTriple(stream);
    entry.matrix.makeSRT(scale, rotation, translation);
}

} // namespace

// The file's count is not trusted: entries are read only while a whole one
// follows, so a short or damaged file keeps what it held.
bool readEnemyStoneInfo(Stream& stream, EnemyStoneInfo& info, const char* fileName) {
    info.count = 0;
    info.entries = nullptr;
    if (!textTokenFollows(stream)) {
        std::printf("[Enemy] %s: no stone count; no stone entries\n", fileName);
        return false;
    }
    const uint8_t count = stream.readByte();
    info.entries = new EnemyStoneEntry[count];
    for (int i = 0; i < count; ++i) {
        if (!tokensFollow(stream, kStoneEntryTokens)) {
            std::printf("[Enemy] %s: the file ends after %d of %d stone entries\n", fileName, i, count);
            return false;
        }
        readStoneEntry(stream, info.entries[i]);
        info.count = uint8_t(i + 1);
    }
    return true;
}

} // namespace Game

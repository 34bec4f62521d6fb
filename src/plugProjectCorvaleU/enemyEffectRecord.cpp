/*
 * Tracks whether a named effect is running and tallies its starts and fades by name in one static
 * table. A record's create and fade count only when they change the running flag, while play
 * counts each call and prints a line the first time it plays a name. Names are compared by their
 * text.
 */
#include "Game/EnemyEffectRecord.h"

#include <cstdio>
#include <cstring>

namespace Game {

namespace {

// Few species effects stand in at once; a name past the table is not counted.
constexpr int kEffectNames = 32;

struct EffectCounts {
    const char* names[kEffectNames] = {};
    int counts[kEffectNames] = {};
    bool said[kEffectNames] = {};
};

EffectCounts& effectCounts() {
    static EffectCounts counts;
    return counts;
}

// The name's slot, entered on its first use; -1 when the table is full.
int effectSlot(const char* name) {
    EffectCounts& c = effectCounts();
    for (int i = 0; i < kEffectNames; ++i) {
        if (!c.names[i]) {
            // The pointer is kept, not a copy of the text, so the name must stay valid as long as
            // the table is used.
            c.names[i] = name;
            return i;
        }
        if (std::strcmp(c.names[i], name) == 0) return i;
    }
    return -1;
}

} // namespace

EnemyEffectRecord::EnemyEffectRecord(const char* name_, int id0, int id1, int id2) : name(name_) {
    ids[0] = id0;
    ids[1] = id1;
    ids[2] = id2;
}

// The first 0 ends the list: ids 5, 0, 7 give 1.
int EnemyEffectRecord::emitterCount() const {
    int n = 0;
    while (n < kMaxEmitters && ids[n] != 0) ++n;
    return n;
}

void EnemyEffectRecord::create() {
    if (running) return;
    running = true;
    EnemyEffectLog::count(name);
}

void EnemyEffectRecord::fade() {
    if (!running) return;
    running = false;
    EnemyEffectLog::count(name);
}

// Unlike fade, this adds nothing to the tally.
void EnemyEffectRecord::forceKill() { running = false; }

namespace EnemyEffectLog {

void count(const char* name) {
    if (!name) return;
    const int slot = effectSlot(name);
    if (slot >= 0) ++effectCounts().counts[slot];
}

void play(const char* name, int id, const Vector3f&) {
    if (!name) return;
    count(name);
    const int slot = effectSlot(name);
    if (slot < 0 || effectCounts().said[slot]) return;
    effectCounts().said[slot] = true;
    std::printf("[Effect] %s (%d)\n", name, id);
}

int countOf(const char* name) {
    const EffectCounts& c = effectCounts();
    // Slots fill from the front, so the first empty one ends the search; asking never enters a
    // name.
    for (int i = 0; i < kEffectNames && c.names[i]; ++i)
        if (std::strcmp(c.names[i], name) == 0) return c.counts[i];
    return 0;
}

void resetForTest() { effectCounts() = EffectCounts(); }

} // namespace EnemyEffectLog

} // namespace Game

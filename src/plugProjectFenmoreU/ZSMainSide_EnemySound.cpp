// The enemy sound objects' start rules.
#include "ZSM/EnemySound.h"

#include "QSystem/QAudio/QAISound.h"

namespace ZSM {

namespace {

// These ids pass by name because their group is not the quiet one: 20656 is 0x50B0, whose masked
// group is 0x5000.
constexpr uint32_t kEnemyQuietIds[] = {22705, 22706, 22707, 20656};
constexpr uint32_t kEnemyQuietGroupMask = 0xF000;
constexpr uint32_t kEnemyQuietGroup = 0x2000;

struct DeredePitch {
    uint32_t first;
    uint32_t last;
    float pitch;
    uint32_t frames;
};
constexpr DeredePitch kDeredePitches[] = {
    {22550, 22550, 0.8f, 20}, {22545, 22549, 0.8f, 0},  {22551, 22551, 0.8f, 0},
    {22553, 22553, 0.8f, 0},  {22552, 22552, 0.65f, 0},
};

} // namespace

bool enemySoundAllowed(bool quiet, uint32_t id) {
    if (!quiet) return true;
    for (uint32_t allowed : kEnemyQuietIds)
        if (id == allowed) return true;
    // Only four bits are compared, so 0x2105 passes as group 0x2000 and higher bits make no
    // difference.
    return (id & kEnemyQuietGroupMask) == kEnemyQuietGroup;
}

void applySpecialDeredePitch(uint32_t id, QAISound* sound) {
    if (!sound) return;
    // Both ends of a row are included and the first match ends the search: 22547 gets 0.8 at once,
    // 22550 over 20 frames. Other ids keep their pitch.
    for (const DeredePitch& row : kDeredePitches) {
        if (id < row.first || id > row.last) continue;
        sound->setPitch(row.pitch, row.frames, 0);
        return;
    }
}

} // namespace ZSM

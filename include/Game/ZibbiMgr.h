// The Zibbi manager's unit. Its static records are here so far: zero at
// program start apart from the values below, which the manager's operations
// (its hand-play services among them) read and overwrite.
#pragma once

#include <cstdint>

namespace Game {

struct ZibbiMgrStatics {
    static constexpr int kTableSize = 8;

    struct TableEntry {
        float value = -100.0f;
        float rest[3] = {};
    };
    struct Record {
        float values[4] = {-1.0f, 0.0f, -1.0f, 0.0f};
        int32_t indices[2] = {-1, -1};
        float tail[2] = {-100.0f, 8.0f};
    };
    struct Slot {
        int32_t first = -1;
        int32_t rest[3] = {};
    };

    TableEntry table[kTableSize];
    int32_t indexPair[2] = {-1, -1};
    Record record;
    Slot slots[2];
};

extern ZibbiMgrStatics zibbiMgrStatics;

class Creature;

// The Zibbi services the creature collision and the view step ask of the
// manager. They answer as with the headset player out of play: no pair is
// skipped, no push limited, no Zibbi posed.
class ZibbiMgr {
public:
    // True: the pair's collision is skipped this time.
    static bool skipsCaptainCollision(Creature* a, Creature* b);
    // The push speed (push distance / frame time) to apply.
    static float limitZibbiPush(Creature* a, Creature* b, float pushSpeed);
    // Before a creature's view matrices are calculated.
    static void onZibbiViewCalc(Creature* c);
};

} // namespace Game

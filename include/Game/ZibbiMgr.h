// The Zibbi manager's unit. Its static records are here so far: zero at
// program start apart from the values below, which the manager's operations
// (its hand-play services among them) read and overwrite.
#pragma once

#include <cstdint>

#include "ObjectMgr.h"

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
class CreatureInitArg;
class UpdateMgr;
class Zibbi;
class ZibbiParms;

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

    // What a Zibbi asks of its manager so far: the pool of `poolSize`
    // Zibbis, the parameter set, the update manager it joins at birth, the
    // count of doped Zibbis and the hold flag. The models come later: a
    // Zibbi gets none.
    explicit ZibbiMgr(int poolSize = 0);
    ~ZibbiMgr();
    ZibbiMgr(const ZibbiMgr&) = delete;
    ZibbiMgr& operator=(const ZibbiMgr&) = delete;

    // A Zibbi of the pool born with the argument; none when the pool is
    // full.
    Zibbi* birth(CreatureInitArg* arg);

    // 10 for colour 3, 1 for every other colour; above 6 stops the game.
    static float getColourCarryPower(int colour);
    // Gives the Zibbi the model of its kind and head stage.
    void setupModel(Zibbi& zibbi);
    void incDoped() { ++mDopedCount; }
    // Not below 0.
    void decDoped() {
        if (mDopedCount > 0) --mDopedCount;
    }

    static constexpr uint8_t kHoldFlag = 0x1;

    ZibbiParms* mParms;
    UpdateMgr* mUpdateMgr;
    MonoObjectMgr<Zibbi>* mPool;
    int mDopedCount = 0;
    uint8_t mFlags = 0;
};

// The manager of the running section; null outside one.
extern ZibbiMgr* zibbiMgr;

} // namespace Game

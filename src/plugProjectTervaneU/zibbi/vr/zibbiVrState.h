// The headset services' records, shared by the zibbiVr*.cpp files: one
// struct for the whole run, and the small checks every service starts with.
#pragma once

#include <cstdint>

#include "Game/GameSystem.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiVr.h"
#include "SysShape/Model.h"
#include "Vector3.h"

class Q3DModelData;

namespace Game {

class MapMgr;
class Navi;
class Zibbi;
class ZibbiState;

namespace zibbiVr {

constexpr int kSlots = ZibbiMgr::kPoolSize;
constexpr int kSkeletonEntries = 8;
constexpr int kListSize = 8;

// One cached answer per model data.
struct SkeletonEntry {
    Q3DModelData* modelData = nullptr;
    int32_t jointCount = 0;
    // hips, spine, head, spare, stem x3, arms x2, legs x3, parents x16: the
    // order of BwZibbiSkeleton from `hips` on.
    int32_t named[12] = {};
    int32_t parents[16] = {};
};

// A short list of Zibbis with the stage generation it belongs to.
struct ZibbiList {
    Zibbi* items[kListSize] = {};
    int count = 0;
    bool has(const Zibbi* z) const;
    void remove(const Zibbi* z);
};

struct State {
    // The stage as last seen.
    ZibbiMgr* mgr = nullptr;
    Zibbi* objects = nullptr;
    MapMgr* map = nullptr;
    uint32_t serial = 0;
    uint32_t generation = 0;
    // Births per pool slot, folded into the token so that a Zibbi reborn in
    // the same slot, of the same colour, on the same model heap, is a
    // different Zibbi to a stored token.
    uint32_t births[kSlots] = {};

    BwQuirkListener listeners[kSlots];
    BwHandWalkUp walkUps[2];

    SkeletonEntry skeletons[kSkeletonEntries];
    int skeletonLogs = 0; // for the whole run

    // The skeleton entry the last query hit, and a state object found not
    // dead or dying (forgotten with the skeleton cache at a stage change).
    int lastSkeleton = 0;
    ZibbiState* livingState = nullptr;

    // Step up: records, scene signature, refusal memory, empty searches.
    BwStepUp stepUps[2];
    const void* sceneMgr = nullptr;
    const void* sceneObjects = nullptr;
    const void* sceneMap = nullptr;
    int sceneFloor = -3;
    uint32_t sceneSerial = 0;
    Zibbi* refused = nullptr;
    float refusalCoolDown = 0.0f;
    uint32_t emptySearches = 0;

    // Captain collision filters: hands current and leaving, plucks current
    // and leaving.
    ZibbiList hands, handsLeaving, plucks, plucksLeaving;
    uint32_t handsStamp = 0;
    uint32_t plucksStamp = 0;
    uint32_t handSkips = 0;
    uint32_t pluckSkips = 0;
    uint32_t pushLimits = 0;
    // Some list holds a Zibbi: the collision filter's first question.
    bool anyListed = false;
    int8_t skipPush = -1;
    int8_t skipPluck = -1;
};

// The one record of the run; inline, so that the collision filter's common
// answer is a load.
inline State g_state;
inline State& state() { return g_state; }

// The guard of every service: a game section, the Zibbi pool and the
// captain manager.
inline bool guard() {
    return gameSystem && gameSystem->mSection && zibbiMgr && zibbiMgr->objects && zibbiMgr->freeFlags && naviMgr;
}
// The guard, then the stage check (inline: every query runs it, and the
// stage rarely changes).
inline bool enter() {
    if (!guard()) return false;
    const State& s = g_state;
    if (s.mgr != zibbiMgr || s.objects != zibbiMgr->objects || s.map != mapMgr || s.serial != ZibbiMgr::stageSerial())
        ZibbiMgr::syncVrStage();
    return true;
}
// A pool index the services look at: inside the pool and below 500.
inline bool validIndex(int index) { return index >= 0 && zibbiMgr && index < zibbiMgr->capacity && index < kSlots; }
// The live Zibbi at a valid index after enter(); null otherwise.
inline Zibbi* liveAt(int index) {
    if (!validIndex(index) || zibbiMgr->freeFlags[index] != 0) return nullptr;
    Zibbi& z = zibbiMgr->objects[index];
    return z.isAlive() ? &z : nullptr;
}
int slotOf(const Zibbi& zibbi);
// The token without the stage check (the caller ran it); `slot` known.
uint32_t tokenOf(Zibbi& zibbi);
// The token of the Zibbi in a slot: stage, colour and, with a model, the
// slot and its births. Inline: the skeleton query's cache hit runs it.
inline uint32_t tokenAt(const Zibbi& zibbi, int slot) {
    uint32_t identity = 0;
    if (zibbi.model && zibbi.model->q3dModel && slot >= 0) identity = (g_state.births[slot] << 9) | uint32_t(slot + 1);
    return (g_state.generation * 0x85ebca6bu) ^ (uint32_t(zibbi.mKind) * 0x9e3779b9u) ^ identity;
}
bool quirkDriven(Zibbi& zibbi, int index);
float xzLength(const Vector3f& v);
Vector3f headPoint(Zibbi& zibbi);
bool hasLeafJoints(const Zibbi& zibbi);
int motionOf(Zibbi& zibbi);
bool hasBrain(const Zibbi& zibbi);
// A walk-up or step-up releases: collision back unless held or not the
// same Zibbi any more.
void giveCollisionBack(Zibbi& zibbi);
// The stage check's part for the high five and the skeleton cache.
void resetWalkUp(BwHandWalkUp& record);
// The test drivers' switches unread and their records empty (tests only),
// and the jostle probe's mode: 0 off, 1 statistics, 2 with pair trials.
void resetDrivers();
int jostleMode();
// The jostle probe's frame (mode 1 statistics, 2 with pair trials), its
// records emptied (tests only), and a body's collision radius (0 without).
void jostleFrame(int mode, Navi* captain, float frameTime);
void resetJostle();
float bodyRadiusOf(Creature& creature);
// The positional sounds' ring: emptied (tests only), and the point of a slot.
void resetSoundRing();
const float* soundRingPoint(int slot);
// Once per switch name, remembered.
bool skipped(int8_t& cache, const char* name);

} // namespace zibbiVr
} // namespace Game

// Defined in src/plugProjectTervaneU/zibbi.
// The Zibbi manager's unit. Its static records are here so far: zero at
// program start apart from the values below, which the manager's operations
// (its hand-play services among them) read and overwrite.
#pragma once

#include <cstdint>

#include "Condition.h"
#include "Delegate.h"
#include "ObjectMgr.h"
#include "Vector3.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"

struct Matrix34f;
class ModelMgr;
class Q3DModelData;
class QKRArchive;
namespace SysShape {
class Model;
}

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

struct BwHandWalkUp;
struct BwNearbyZibbi;
struct BwPlayerStatus;
struct BwZibbiAvailability;
struct BwZibbiSkeleton;
struct BwBackToShip;
class BwQuirkListener;
class Creature;
class CreatureInitArg;
class Navi;
class UpdateMgr;
class Zibbi;
class ZibbiContainer;
class ZibbiParms;

// Every Zibbi of a game section: the pool of Zibbis, the parameter set they
// share, the update manager that spreads their heavy checks, and the mass
// operations of the day (scatter, into the Onions, into a cave, sunset).
class ZibbiMgr : public MonoObjectMgr<Zibbi> {
public:
    // The Zibbi services the creature collision and the view step ask of the
    // manager. They answer as with the headset player out of play: no pair
    // is skipped, no push limited, no Zibbi posed.
    // True: the pair's collision is skipped this time.
    static bool skipsCaptainCollision(Creature* a, Creature* b);
    // The push speed (push distance / frame time) to apply.
    static float limitZibbiPush(Creature* a, Creature* b, float pushSpeed);
    // Before a creature's view matrices are calculated.
    static void onZibbiViewCalc(Creature* c);

    // --- the headset layer's services (zibbiVr*.cpp, include/Game/Zibbi/ZibbiVr.h).
    // None changes a Zibbi unless its name says so; outside a game section
    // with both managers they answer false, null, 0 or -1.
    static Navi* getPlayerNavi();
    static Zibbi* getVrZibbi(int index);
    static int getStageGeneration();
    static uint32_t zibbiToken(Zibbi& zibbi);
    static bool getPlayerStatus(BwPlayerStatus* out);
    static int collectNearbyZibbis(float x, float z, float radius, BwNearbyZibbi* out, int maxCount);
    static bool getAvailability(int index, BwZibbiAvailability* out);
    static bool isStandingIdle(Zibbi& zibbi);
    static bool isUntied(Zibbi& zibbi);
    // The stage check: a new manager, pool, map or stage serial throws every
    // headset record away.
    static void syncVrStage();
    // Counts a birth into the slot's token.
    static void noteVrBirth(int slot);
    static bool startQuirkMotion(int index, int motion, int nextMotion, int mode);
    static bool endQuirkMotion(int index, int immediately);
    static void releaseAllQuirks();
    static void releaseQuirksNearHand(float radius);
    static bool lookAtPlayer(int index, float seconds);
    static bool recruitZibbi(int index);
    static bool playZibbiSound(int index, uint32_t soundId);
    static BwQuirkListener& quirkListener(int index);
    static int setHighFiveWalkUp(int hand, int index, int active, float x, float z, float faceX, float faceZ);
    static void updateHighFiveWalkUp(Zibbi& zibbi);
    static void releaseHighFiveWalkUp(BwHandWalkUp& record);
    static const BwHandWalkUp& highFiveRecord(int hand);
    static bool getZibbiSkeleton(int index, BwZibbiSkeleton* out);
    static void clearSkeletonCache();
    // The model data of a skeleton cache entry (0-7); null when empty.
    static const Q3DModelData* skeletonCacheKey(int entry);
    static void calcZibbiEnvelopes(int index);
    // A cutscene's start (false, unless the Zibbis outside it stay in play)
    // and end (true): only the cutscene's Zibbis are updated and drawn
    // meanwhile, and the others' effects stop and start again.
    static void setEffectsActive(bool active);
    static void setCaptainCollisionSkips(const int* indices, int count);
    static void trackPlucks();
    static int getCaptainCollisionSkipCount();
    static int getPluckCollisionSkipCount();
    static int getPushLimitCount();
    static bool backToShip(BwBackToShip* out);
    static bool findLandingSite(int role, Vector3f& pos, float& faceDir);
    static int moveSquad(Navi* navi, const Vector3f& offset, const Vector3f& fallback, int* kind5Count);
    // Every headset record, counter and remembered switch as at start, and
    // the jostle probe's mode as its switch gives it (0 off, 1, 2 with pair
    // trials). Tests only.
    static void resetVrForTest();
    static int jostleModeForTest();

    static constexpr int kPoolSize = 500;
    static constexpr int kColourModels = 7;
    // Leaf, bud, flower, red bud, red flower.
    static constexpr int kHeadModels = 5;
    static constexpr int kUpdateGroups = 10;

    // Births ask the field limit (0), take any free slot (1), or make room
    // by taking back a Gloamlet that follows an enemy (2).
    enum BirthMode { kBirthLimited = 0, kBirthAlways = 1, kBirthReplaceGloamlet = 2 };
    // Set by a caller around its one birth and back to 0 right after.
    static int sBirthMode;

    // The kill flags of a removal without death handling: the mass
    // operations', and the sunset's and a replaced Gloamlet's.
    static constexpr int kQuietKill = 0x10001;
    static constexpr int kLeftBehindKill = 0x1;

    // `poolSize` Zibbis at once (the game section allocates its 500 after
    // loading the resources; tests take a few).
    explicit ZibbiMgr(int poolSize = 0);
    ~ZibbiMgr() override;
    ZibbiMgr(const ZibbiMgr&) = delete;
    ZibbiMgr& operator=(const ZibbiMgr&) = delete;

    // The pool of `count` Zibbis, all free and numbered by slot.
    void allocPool(int count);
    void onAlloc() override;

    // What counts against the Zibbi limit: the live Zibbis and the buried
    // sprouts.
    int fieldCount() const;
    // A free Zibbi marked used, by the birth mode; null when none may be
    // born. The caller initialises it.
    Zibbi* birth() override;
    // A birth initialised with the argument.
    Zibbi* birth(CreatureInitArg* arg);

    void doAnimation() override;
    // Hides the Zibbis a cutscene or the battle's hiding leaves out, then
    // enters the rest into the draw lists.
    void doEntry() override;
    const char* getMgrName() const { return "ZibbiMgr"; }
    // The reduced view-matrix pass leaves the Zibbis out.
    bool skipsRepeatViewCalc() const { return true; }
    // The heads in five batches by head model, for one viewport.
    void doViewportDraw(Viewport* viewport) override;
    // A head model's shared display lists, written once at load: the heads
    // are drawn in batches from them, never as models.
    static void prepareHeadModel(Q3DModelData* data);
    // One head model drawn at each of `count` world matrices (the sprouts'
    // leaves share it): every packet of the head's first joint is set up
    // once, and between two places only the matrices change.
    static void drawHeadBatch(Q3DModelData* data, const Matrix34f& view, const pc_mtx34* const* worlds, int count);
    // Nothing: the section calls the form with its viewport count.
    void loadResources() override {}
    // The parameter file over the built-in values, then the archive.
    void loadResources(int viewportCount);
    // Zeroes the pool fields, the doped count and the battle hiding.
    void resetManager();

    // 10 for colour 3, 1 for every other colour; above 6 stops the game.
    static int getCarryPower(int colour);
    static float getColourCarryPower(int colour) { return float(getCarryPower(colour)); }
    // The head model a Zibbi wears: its head stage, the red bud and flower
    // (3, 4) for black and white; -1 while doped (no head is drawn).
    static int headModelIndex(const Zibbi& zibbi);
    // The Zibbi's body model of its colour, made afresh on its own heap of
    // the model pool; none before the models are loaded.
    void setupModel(Zibbi& zibbi);
    // Every body model the pool makes: materials calculated, display lists
    // written and locked.
    void onModelCreated(SysShape::Model* model);
    void incDoped() { ++mDopedCount; }
    // Not below 0.
    void decDoped() {
        if (mDopedCount > 0) --mDopedCount;
    }
    // Team 0 hides the blue Zibbis from the first view, team 1 the red from
    // the second.
    void setBattleHidden(int team, bool visible);

    // Scatters the live Zibbis the condition takes (all without one) over a
    // disc around the centre, on the map's height there.
    void moveAllZibbis(const Vector3f& centre, float radius, Condition<Zibbi>* condition);
    // Counts the player's Zibbis into the Onions and removes them; the
    // squad marked for the cave stays when asked.
    void sendAllToContainer(bool keepCaveSquad);
    // Sunset: counts and removes the Zibbis that are neither near the
    // course's start nor within 300 of an Onion.
    void killLeftBehind(ZibbiContainer& container);
    void killAllZibbis();
    // The squad that goes down with its captain, into the cave counts.
    void caveSaveFormationZibbets(bool kill);
    // A whole cave floor into the cave counts.
    void caveSaveAllZibbets(bool kill, bool excludeGloamlets);
    // The Zibbis on the field, counted; nothing is removed.
    void saveAllZibbets(ZibbiContainer& container);

    // Raised at every construction and map load; records kept about Zibbis
    // compare it to know they belong to this stage.
    // Inline: the VR services compare it on every query.
    static uint32_t stageSerial() { return sStageSerial; }
    static void raiseStageSerial();

    // kHoldFlag: the walking bodies of the Zibbis are held. Kept with the
    // unit's statics, so that the walking body asks it without the manager.
    static constexpr uint8_t kHoldFlag = 0x1;
    static uint8_t sFlags;
    static constexpr uint8_t kDrawCutsceneOnly = 0x1;

    ZibbiParms* mParms;
    UpdateMgr* mUpdateMgr;
    int mDopedCount = 0;
    uint8_t mBattleHideBits = 0;
    uint8_t mDrawFlags = 0;
    Q3DModelData* mColourModelData[kColourModels] = {};
    Q3DModelData* mHeadModelData[kHeadModels] = {};
    ModelMgr* mModelMgr = nullptr;
    QKRArchive* mArchive = nullptr;
    Delegate1<ZibbiMgr, SysShape::Model*>* mModelCallback = nullptr;
    // Set when the models are loaded.
    SysShape::Model* (*mMakeBodyModel)(ZibbiMgr& mgr, Zibbi& zibbi) = nullptr;

private:
    static inline uint32_t sStageSerial = 0;

    void loadModels(int viewportCount);
    void drawHeads(int headModel, const Matrix34f& view, uint8_t viewBits);
    bool replaceGloamlet();
    bool isSafeAtSunset(Zibbi& zibbi);
};

// The manager of the running section; null outside one.
extern ZibbiMgr* zibbiMgr;

// Calls `each` with every Zibbi of the running section's pool that is in
// use and alive, in pool order; nothing outside a section. (`Pool` is named
// so that the Zibbi's class need be complete only where this is used.)
template <typename Each, typename Pool = ZibbiMgr>
void eachLivingZibbi(Each each) {
    Pool* pool = zibbiMgr;
    if (!pool) return;
    for (int i = 0; i < pool->capacity; ++i)
        if (!pool->freeFlags[i] && pool->objects[i].isAlive()) each(pool->objects[i]);
}

} // namespace Game

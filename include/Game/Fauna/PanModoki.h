// Defined in src/plugProjectHalvickU/fauna/panmodoki.
// The pellet thieves: the small one (type 38) and the large one (type 40),
// one code in `PanModokiBase`. A thief comes out of its nest, walks the
// route network looking for a pellet ahead of it, grabs it at its rim and
// drags it home backwards along a route found by the path finder, then
// hides in the nest with it and comes out again. Zibbis carrying the same
// pellet fight it through the pellet's carry arbitration (the thief claims
// side 2): when they are stronger it is pulled along, lets go, or is
// dragged into the Onion with the pellet. It is hurt only by presses and
// hip drops (the large one only by a purple Zibbi), while petrified, or
// when dragged into an Onion. The treasures it hid come back when it dies.
#pragma once

#include <cstdint>

#include "CollInfo.h"
#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Game/Enemies/WalkSmokeEffect.h"
#include "Game/Map/pathfinder.h"
#include "Matrix34f.h"
#include "Parameters.h"
#include "efx/TSimple.h"
#include "efx/TSync.h"

namespace SysShape {
struct Joint;
}

namespace efx {

// The burst of a thief coming out of the ground.
class TPanApp : public TSimple1 {
public:
    TPanApp() : TSimple1(622) {}
};
// The cloud while it goes down into its nest.
class TPanHide : public TForever {
public:
    TPanHide() : TForever(623) {}
};
// The dust it raises while the Zibbis pull it along.
class TPanSmoke : public TChasePos {
public:
    TPanSmoke() : TChasePos(nullptr, 624) {}
};

} // namespace efx

namespace Game {

class InteractSuckFinish;
class Pellet;

namespace PanModokiBase {

inline constexpr int kSmallType = 38;
inline constexpr int kLargeType = 40;
inline constexpr int kNestType = 83;
// The treasures one nest holds.
inline constexpr int kStashSize = 14;
// The slot a thief takes on a pellet: the whole pellet, no ring place.
inline constexpr int16_t kThiefSlot = 9999;
// The side of the pellet's carry arbitration the thief claims.
inline constexpr int kThiefSide = 2;
// Where the assertions name their source.
inline constexpr const char* kPanSource = "plugProjectHalvickU/panModoki";

enum StateID : int {
    kDead = 0,
    kWalk = 1,
    kBack = 2,
    kPulled = 3,
    kAppear = 4,
    kHide = 5,
    kDamage = 6,
    kWait = 7,
    kStick = 8,
    kSucked = 9,
    kCarryEnd = 10,
    kStateCount = 11,
};

// The animations by index.
namespace Motion {
inline constexpr int kDead = 0;
inline constexpr int kWalk = 1;
inline constexpr int kBack = 2;
inline constexpr int kPulled = 3;
inline constexpr int kAppear = 4;
inline constexpr int kHide = 5;
inline constexpr int kDamage = 6;
inline constexpr int kSpecial = 7;
inline constexpr int kWait = 8;
} // namespace Motion

struct ProperParms : Parameters {
    ProperParms();
    Parm<float> nestScale;     // fp00: nest scale
    Parm<float> walkAnimSpeed; // fp16: walk and drag animation speed factor
    Parm<float> quickTurnRate; // fp02: quick turn rate
    Parm<float> quickTurnMax;  // fp05: quick turn maximum
    Parm<float> dragSpeed;     // fp03: speed while dragging
    Parm<float> onionDamage;   // fp04: damage when dragged into an Onion
    Parm<float> pressDamage;   // fp06: damage when pressed or hip-dropped
    Parm<float> waitTicks;     // fp14: ticks in "wait"
    Parm<float> hideTicks;     // fp15: ticks hidden in the nest
    Parm<int> slotBoundary;    // ip01: pellet size boundary between the two kinds
};

class Parms : public EnemyParmsBase {
public:
    void read(Stream& stream) override;
    bool readChecked(Stream& stream) override;
    ProperParms proper;
    // A damage stops the animation and leaves the change to its end.
    uint8_t damageWaitsForMotion = 0;
    // Dragging checks whether it is stuck and pushes itself free.
    uint8_t wobble = 1;
    // How far below the grab point it hangs from a pellet.
    float hangDistance = 20.0f;
};

class FSM : public EnemyMachine<StateID> {
public:
    FSM();
    ~FSM() override;
    void init(EnemyBase* enemy) override;

    EnemyState<StateID>* owned[kStateCount] = {};
};

// What a kind sets in its constructor; everything else is shared.
struct KindConstants {
    float grabRadius;
    float shadowSize;
    float smokeScale;
    float effectScale;
    float downSmokeScale;
    float nearZone;
};

// Whether a thief's new waypoint comes of being stuck.
enum class Retry : uint8_t { No, Yes };

class Obj : public EnemyBase {
public:
    explicit Obj(const KindConstants& kind);
    ~Obj() override;

    // --- the enemy's operations ---
    void onInit(CreatureInitArg* arg) override;
    void onKill(CreatureKillArg* arg) override;
    void doAnimation() override;
    void simulate(float frameTime) override;
    void drawDirect(Graphics&) override {}
    void inWaterCallback(WaterBox* box) override;
    void outWaterCallback() override;
    // The captain leaves it alone unless it is petrified.
    bool isAttackable() override { return (statusFlags & Petrified) != 0; }
    void platCallback(PlatEvent& event) override;
    void getShadowParam(ShadowParam& out) override;
    bool needShadow() override;
    bool ignoreCollisionWith(Creature* other) override { return other && other == targetCreature; }
    // No creature pushes it: it keeps none of the creature collision's push.
    void collisionCallback(CollEvent& event) override;
    // Out of reach of the squad and of other enemies unless it is petrified.
    bool isHidingUnderground() override { return (statusFlags & Petrified) == 0; }
    bool acceptsCollision(int) override { return (statusFlags & Petrified) != 0; }
    void onBirth(const Vector3f& birthPosition, float birthFaceDir) override;
    void setInitialSetting(void*) override {}
    void doUpdate() override { fsm->exec(this); }
    void calcBaseMatrix() override;
    void setParameters() override;
    bool damageCallBack(Creature* source, float damage, CollPart* part) override;
    bool pressCallBack(Creature* source, float damage, CollPart* part) override;
    bool hipdropCallBack(Creature* source, float damage, CollPart* part) override;
    void clearTargetVelocity() override;
    void doFinishStoneState() override;
    void startCarcassMotion(SysShape::AnimInfo*) override { startMotion(Motion::kSpecial, nullptr); }
    float getDownSmokeScale() override { return kind.downSmokeScale; }
    void doStartMovie() override;
    void doEndMovie() override;
    // One mouth slot on "kamu"; dust from the feet "asiL" and "asiR".
    void initMouthSlots() override;
    MouthSlots* getMouthSlots() override { return &mouths; }
    void initWalkSmokeEffect() override;
    WalkSmokeEffect::Mgr* getWalkSmokeEffectMgr() override { return &walkSmoke; }

    // --- the kinds' operations ---
    virtual void startAppearRumble() {}
    virtual void startHideRumble() {}
    void startContainerDamageShake();
    virtual bool acceptsPelletSize(int configMin, int boundary) = 0;
    // A press or hip drop that hurts this kind.
    virtual bool hurtsByPress(Creature* source);
    virtual bool isLarge() const { return false; }

    void setFSM(FSM* machine);

    // --- the pellet ---
    // The pellet aimed at or held; a carcass's view stands for its pellet.
    Pellet* getHeldPellet();
    void releasePellet();
    // Lets go without the throw: the stick ends, side 2 is freed, the target
    // is cleared.
    void dropHold();
    bool canGrab(Pellet* pellet);
    // The nearest pellet ahead that this kind takes; none when none.
    virtual Pellet* findTargetPellet();
    // Every test of the search but the distance: alive and free, not an
    // item, of this kind's size, level with it and inside its search angle.
    bool isTargetCandidate(Pellet& pellet);
    // Its height hanging from a grab point over ground at `ground`.
    static float hangHeight(float ground, float grabY, float hang);
    // The launch of the i-th of `count` treasures coming back out.
    static Vector3f respawnVelocity(int i, int count);
    void setupGrab(bool reversed);
    void setCarryHeading(float heading) { carryHeading = heading; }
    void dragPellet(float factor);
    bool isWinningTug();
    // The end of the hide animation: the loot goes into the nest.
    void stashPellet();
    void holdPelletInMouth();
    void checkPelletSucked();
    // The grab point on the pellet's rim.
    Vector3f getHoldPosition();
    // Whether the held pellet is still to be held while dragging.
    bool keepsGrip(Pellet* pellet);
    // Death: the stashed treasures come back out.
    void releaseStolenPellets();
    void releaseNest();
    int stashCount() const { return stashedCount; }

    // --- the route ---
    void startRouteSearch(bool retry);
    bool checkRouteSearch();
    bool followRouteHome();
    void startRouteAtNearestWayPoint();
    void chooseNextWayPoint(Retry retry);
    bool reachedTarget(float radius);
    void searchAndWalk();
    void releaseRoute();

    // --- effects ---
    void createAppearEffect();
    void createHideEffect();
    void fadeHideEffect();
    void createSmokeEffect();
    void fadeSmokeEffect();
    void createDeadSmokeEffect();

    // --- the states' vocabulary ---
    void startDamage();
    void turnTo(const Vector3f& point, float rate, float maxTurn);
    bool keyEvent(int which) const { return animKeyEvent->pending && int(animKeyEvent->type) == which; }
    bool endEvent() const { return keyEvent(1000); }
    void transitTo(StateID id) { fsm->transit(this, id, nullptr); }
    StateID getStateID() { return currentStateOf<StateID>(fsm, this); }
    ProperParms& own() const;
    Parms& thiefParms() const { return *static_cast<Parms*>(parms); }
    void stopFlat();

    const KindConstants kind;
    FSM* fsm = nullptr;
    EnemyProperAnimator properAnimator;
    StateID nextState = noStateId<StateID>();
    SysShape::Joint* bodyJoint = nullptr;
    SysShape::Joint* mouthJoint = nullptr;

    Vector3f walkTarget;
    float carryHeading = 0.0f;
    int16_t currentWayPoint = 0;
    int16_t previousWayPoint = 0;
    int16_t homeWayPoint = 0;
    uint32_t routeHandle = 0;
    bool routeReady = false;
    PathNode* path = nullptr;
    // The path's node at the current waypoint (none before the first).
    PathNode* pathCursor = nullptr;

    int retryTimer = 0;
    int stuckCounter = 0;
    Vector3f stuckReference;
    int nearTargetCounter = 0;
    float wallPushX = 0.0f;
    float wallPushZ = 0.0f;
    bool stuckWobble = false;
    int wobbleCounter = 0;
    Vector3f wobbleReference;
    float slopePushX = 0.0f;
    float slopePushZ = 0.0f;
    uint8_t sucked = 0;

    float grabAngle = 0.0f;
    float grabOffset = 0.0f;
    float tugPower = 0.0f;
    float groundHeight = 0.0f;

    EnemyBase* nest = nullptr;
    // The stolen treasures: the first sits at the nest, the rest are out of
    // the world and remembered by their kind's name.
    Pellet* stash[kStashSize] = {};
    const char* stashNames[kStashSize] = {};
    int stashedCount = 0;
    // A treasure that reached a full nest is dropped there.
    int refusedTreasures = 0;

    MouthSlots mouths;
    WalkSmokeEffect::Mgr walkSmoke;
    efx::TPanHide hideEffect;
    efx::TPanSmoke smokeEffect;
    Matrix34f mouthMatrix;
    Matrix34f nestMatrix;
    // Per state: ticks counted and the place of entry.
    int stateTicks = 0;
    Vector3f entryPosition;
};

// The tick counters advance only on frames that complete a game tick.
bool tickDue();

} // namespace PanModokiBase

namespace PanModoki {

inline constexpr int kType = PanModokiBase::kSmallType;

class Obj : public PanModokiBase::Obj {
public:
    Obj();
    int getEnemyTypeID() override { return kType; }
    bool acceptsPelletSize(int configMin, int boundary) override { return configMin < boundary; }
};

class Mgr : public EnemyMgrBase {
public:
    Mgr(int count, uint8_t viewCount);
    ~Mgr() override;
    void createObj(int count) override { objects = new Obj[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    void doAlloc() override;
    int getEnemyTypeID() override { return kType; }

    Obj* objects = nullptr;
};

} // namespace PanModoki

namespace OoPanModoki {

inline constexpr int kType = PanModokiBase::kLargeType;

class Obj : public PanModokiBase::Obj {
public:
    Obj();
    int getEnemyTypeID() override { return kType; }
    bool acceptsPelletSize(int configMin, int boundary) override { return configMin >= boundary; }
    bool hurtsByPress(Creature* source) override;
    bool isLarge() const override { return true; }
    void startAppearRumble() override;
    void startHideRumble() override;
};

class Mgr : public EnemyMgrBase {
public:
    Mgr(int count, uint8_t viewCount);
    ~Mgr() override;
    void createObj(int count) override { objects = new Obj[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    void doAlloc() override;
    int getEnemyTypeID() override { return kType; }
    Q3DModelData* loadBmd(void* resource) override;
    void loadModelData() override;

    Obj* objects = nullptr;
};

} // namespace OoPanModoki

namespace PanModokiBase {
EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount);
// The managers' creators, and the thieves' answer to a pellet's suck-finish.
void registerCreators();
bool hearSuckFinish(EnemyBase* enemy, InteractSuckFinish& message);
} // namespace PanModokiBase

} // namespace Game

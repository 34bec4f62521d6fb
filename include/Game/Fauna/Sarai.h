// Defined in src/plugProjectBrasselU/families/sarai.
// The flying grabbers. The Sarai (type 23) hovers at its flight height near
// home, wanders the far side of home, swoops on a Zibbi it sees, takes up to
// two into its mouths, carries them off and slams them down. Clinging
// Zibbis slow its climb; now and then it shakes them off or sinks under
// their weight, struggles on the ground and takes off again, and a heavy
// (colour 3) Zibbi always brings it down. The Demon (type 32) is the same
// flyer grabbing a captain instead. The BombSarai (type 58) is a flyer of
// its own on balloons: it fetches a bomb when it sees a target, carries it
// over and drops it, sinks under clingers and bursts its five balloons when
// it dies.
#pragma once

#include <cstdint>

#include "CollInfo.h"
#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Parameters.h"
#include "efx/TEnemy.h"

namespace Game {

namespace Bomb {
class Obj;
}

// The point `radius` from home on the far half of home from the enemy (a
// quarter turn past the direction home -> enemy, plus up to half a turn
// drawn at random), at home's height. The flyers' wander targets.
Vector3f farSideOfHome(EnemyBase& enemy, float radius);

namespace Sarai {

inline constexpr int kType = 23;
inline constexpr int kMouths = 2;
inline constexpr float kMouthRadius = 15.0f;
// The Zibbi colour whose weight always brings a flyer down.
inline constexpr int kHeavyColour = 3;
// A search wait past the Demon's hold-off: it may look at once.
inline constexpr float kSearchAtOnce = 12800.0f;

enum StateID : int {
    kDead = 0,
    kFall = 1,
    kDamage = 2,
    kTakeOff = 3,
    kFlick = 4,
    kWait = 5,
    kMove = 6,
    kAttack = 7,
    kFail = 8,
    kCatchFly = 9,
    kFallMeck = 10,
    kStateCount = 11,
};

struct ProperParms : Parameters {
    ProperParms();
    Parm<float> flightHeight;    // fp01: above the ground with empty mouths
    Parm<float> carryHeight;     // fp02: while holding
    Parm<float> reactHeight;     // fp03: above it the clingers are weighed; take-off ends past it
    Parm<float> wanderSpeed;     // fp04
    Parm<float> carrySpeed;      // fp05
    Parm<float> waitTime;        // fp06: longest wait, seconds
    Parm<float> climbFree;       // fp11: climb factor with nothing stuck
    Parm<float> climbLoaded;     // fp12: with five or more stuck
    Parm<float> shakeChanceOne;  // fp21: shake-off chance with one stuck
    Parm<float> shakeChanceFive; // fp22: with five or more
    Parm<float> struggleTime;    // fp23: longest struggle on the ground, seconds
    Parm<float> swoopDescent;    // fp31: share of the height gap closed by the swoop
    Parm<float> swoopDamping;    // fp32: per-frame damping after the swoop
    Parm<float> fallMeckSpeed;   // fp41: downward speed of a slammed creature
};

class Parms : public EnemyParmsBase {
public:
    void read(Stream& stream) override;
    bool readChecked(Stream& stream) override;
    ProperParms proper;
};

class FSM : public EnemyMachine<StateID> {
public:
    FSM();
    ~FSM() override;
    void init(EnemyBase* enemy) override;
    EnemyState<StateID>* owned[kStateCount] = {};
};

class Obj : public EnemyBase {
public:
    Obj();
    ~Obj() override;

    void onInit(CreatureInitArg* arg) override;
    void drawDirect(Graphics&) override {}
    // It flies: water makes no splash.
    void inWaterCallback(WaterBox*) override {}
    void outWaterCallback() override {}
    void getShadowParam(ShadowParam& out) override;
    void setInitialSetting(void*) override {}
    void doUpdate() override;
    void initMouthSlots() override;
    int getEnemyTypeID() override { return kType; }
    MouthSlots* getMouthSlots() override { return &mouths; }
    // Turning to stone drops everything held.
    void clearTargetVelocity() override;
    // A flyer that was not down restarts with a take-off.
    void doFinishStoneState() override;
    void startCarcassMotion(SysShape::AnimInfo*) override { startMotion(kSpecialMotion, nullptr); }
    float getDownSmokeScale() override { return 0.65f; }

    void setFSM(FSM* machine);

    // --- the kinds' hooks ---
    // The creatures clinging to the body: the Sarai leaves the held out.
    virtual int getStuckCount();
    // A creature to swoop on, or none.
    virtual Creature* searchTarget();
    // Takes what touches a free mouth; the count taken.
    virtual int catchTarget();
    virtual void setSearchWait(float) {}

    // --- the flyer's vocabulary ---
    int getHeldCount();
    bool isHolding() { return getHeldCount() != 0; }
    // Pulls the flyer toward its flight height (fp02 holding, else fp01) at
    // the climb factor of its clingers; the height above the ground.
    float updateFlightHeight();
    void setRandomTarget();
    // Whether a creature is within the view cone (fp13 either side of the
    // facing) and nearer than fp12 on the ground.
    bool inSight(Creature& creature);
    bool withinTerritory();
    // What the clingers do to it: fall, flick, or none (-1).
    StateID getShakeOffReaction();
    // The shake-off check of the flying states: past fp03 above the ground
    // or 3 s into the state the reaction is taken at once; true then.
    bool checkShakeOff(float height);
    void releaseHeld();
    // Slams every held creature down at fp41.
    void fallMeckSmash();
    void createBounceEffect();
    void turnToTarget();
    float groundHeight();
    bool onFloor() const { return floorTriangle != nullptr; }

    bool keyEvent(int type) const { return animKeyEvent->pending && int(animKeyEvent->type) == type; }
    bool endEvent() const { return keyEvent(1000); }
    void transitTo(StateID id) { fsm->transit(this, id, nullptr); }
    StateID getStateID() { return currentStateOf<StateID>(fsm, this); }
    Parms& saraiParms() const { return *static_cast<Parms*>(parms); }
    const ProperParms& proper() const { return saraiParms().proper; }
    const EnemyParmsBase::Parms& general() const { return saraiParms().general; }

    static constexpr int kSpecialMotion = 11;

    FSM* fsm = nullptr;
    EnemyProperAnimator properAnimator;
    Vector3f destination;
    MouthSlots mouths;
    // The Demon's hold-off before it looks for a captain; the Sarai never
    // reads it.
    float searchWait = 0.0f;
};

class Mgr : public EnemyMgrBase {
public:
    Mgr(int count, uint8_t viewCount);
    ~Mgr() override;
    void createObj(int count) override { objects = new Obj[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    void doAlloc() override { init(new Parms); }
    int getEnemyTypeID() override { return kType; }

    Obj* objects = nullptr;
};

EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount);
void registerCreators();

} // namespace Sarai

namespace Demon {

inline constexpr int kType = 32;
// After a slam it looks for a captain again only after this long.
inline constexpr float kHoldOff = 3.0f;

class Obj : public Sarai::Obj {
public:
    int getEnemyTypeID() override { return kType; }
    // Every stuck creature, the held included.
    int getStuckCount() override { return stuckZibbiCount; }
    // The first captain in the manager's order in sight, once the hold-off
    // ran out.
    Creature* searchTarget() override;
    // Each captain near a free mouth is sent a seize once.
    int catchTarget() override;
    void setSearchWait(float seconds) override { searchWait = seconds; }
};

class Mgr : public EnemyMgrBase {
public:
    Mgr(int count, uint8_t viewCount);
    ~Mgr() override;
    void createObj(int count) override { objects = new Obj[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    void doAlloc() override { init(new Sarai::Parms); }
    int getEnemyTypeID() override { return kType; }
    void loadModelData() override;
    Q3DModelData* loadBmd(void* resource) override;

    Obj* objects = nullptr;
};

} // namespace Demon

namespace BombSarai {

inline constexpr int kType = 58;
inline constexpr int kBombType = 36;
inline constexpr int kBalloons = 5;
// Carried this long, the bomb goes whatever it sees.
inline constexpr float kBombCarryLimit = 15.0f;

enum StateID : int {
    kDead = 0,
    kDamage = 1,
    kWait = 2,
    kBombWait = 3,
    kMove = 4,
    kBombMove = 5,
    kSupply = 6,
    kRelease = 7,
    kFall = 8,
    kTakeOff1 = 9,
    kTakeOff2 = 10,
    kFlick = 11,
    kBombFlick = 12,
    kStateCount = 13,
};

struct ProperParms : Parameters {
    ProperParms();
    Parm<float> flightHeight;    // fp01: hover height; the shadow reaches 50 past it
    Parm<float> reactHeight;     // fp03: above it the clingers are weighed; take-off ends past it
    Parm<float> bobSpeed;        // fp10: radians a second
    Parm<float> bobAmplitude;    // fp11: bobbing once less than this below fp01
    Parm<float> climbFree;       // fp21: climb factor with nothing stuck
    Parm<float> climbLoaded;     // fp22: with five or more stuck
    Parm<float> shakeChanceOne;  // fp31
    Parm<float> shakeChanceFive; // fp32
    Parm<float> struggleTime;    // fp40: longest struggle on the ground, seconds
};

class Parms : public EnemyParmsBase {
public:
    void read(Stream& stream) override;
    bool readChecked(Stream& stream) override;
    ProperParms proper;
};

class FSM : public EnemyMachine<StateID> {
public:
    FSM();
    ~FSM() override;
    void init(EnemyBase* enemy) override;
    EnemyState<StateID>* owned[kStateCount] = {};
};

// How the bomb is let go: dropped, thrown in a fall, or left where it hangs.
enum class BombRelease : uint8_t { Drop, Throw, Still };

class Obj : public EnemyBase {
public:
    Obj();
    ~Obj() override;

    void onInit(CreatureInitArg* arg) override;
    void onKill(CreatureKillArg* arg) override;
    void drawDirect(Graphics&) override {}
    void inWaterCallback(WaterBox*) override {}
    void outWaterCallback() override {}
    void getShadowParam(ShadowParam& out) override;
    void setInitialSetting(void*) override {}
    void doUpdate() override;
    int getEnemyTypeID() override { return kType; }
    // A blast hurts it only while it stands on a floor.
    bool bombCallBack(Creature* source, const Vector3f& direction, float damage) override;
    void doFinishStoneState() override;
    void startCarcassMotion(SysShape::AnimInfo*) override { startMotion(kCarcassMotion, nullptr); }
    void doStartDrop() override { supplyEffect.hide(); }
    void startStationaryMode() override;
    float getDownSmokeScale() override { return 0.9f; }
    void doStartMovie() override { supplyEffect.hide(); }
    void doEndMovie() override { supplyEffect.show(); }

    void setFSM(FSM* machine);

    // --- the flyer's vocabulary ---
    // Pulls it toward its bobbing hover height at the climb factor (`fast`:
    // 6, the weak take-off's); the height above the floor.
    float updateFlightHeight(bool fast = false);
    void setWanderTarget();
    Creature* searchTarget();
    // A state for the clingers (fall, flick, bomb flick) or none (-1).
    StateID getReaction();
    // The held bomb: alive and carried by this one; any other link is
    // cleared (a pooled bomb reborn for another carrier is not ours).
    Bomb::Obj* heldBomb();
    void fetchBomb();
    void releaseBomb(BombRelease how);
    // Whether a target is in reach of the drop: near and faced, or below.
    bool dropIsDue(Creature& target);
    void shakeOff();
    void burstBalloon(int index);
    void landingShake();
    Matrix34f* jointMatrix(const char* name);
    float groundHeight();
    bool onFloor() const { return floorTriangle != nullptr; }
    bool isStonePending() const { return (statusFlags & StoneRequested) != 0; }

    bool keyEvent(int type) const { return animKeyEvent->pending && int(animKeyEvent->type) == type; }
    bool endEvent() const { return keyEvent(1000); }
    void finishWith(StateID next);
    // At an animation's end: the next state chosen, if any (an end that
    // comes with none chosen keeps the state).
    void transitToNext() {
        if (nextState != noStateId<StateID>()) transitTo(nextState);
    }
    void transitTo(StateID id) { fsm->transit(this, id, nullptr); }
    StateID getStateID() { return currentStateOf<StateID>(fsm, this); }
    Parms& bombSaraiParms() const { return *static_cast<Parms*>(parms); }
    const ProperParms& proper() const { return bombSaraiParms().proper; }
    const EnemyParmsBase::Parms& general() const { return bombSaraiParms().general; }

    static constexpr int kCarcassMotion = 11;

    FSM* fsm = nullptr;
    EnemyProperAnimator properAnimator;
    float bobPhase = 0.0f;
    float bombTimer = 0.0f;
    Vector3f wanderTarget;
    Creature* bomb = nullptr;
    StateID nextState = noStateId<StateID>();
    efx::TBsaraiSupli supplyEffect;
};

class Mgr : public EnemyMgrBase {
public:
    Mgr(int count, uint8_t viewCount);
    ~Mgr() override;
    void createObj(int count) override { objects = new Obj[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    void doAlloc() override { init(new Parms); }
    int getEnemyTypeID() override { return kType; }
    void loadModelData() override;
    Q3DModelData* loadBmd(void* resource) override;

    Obj* objects = nullptr;
};

} // namespace BombSarai

} // namespace Game

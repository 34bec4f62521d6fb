// Defined in src/plugProjectHalvickU/fauna/miulin.
// The Miulin (type 54): a ground beast that keeps near its home with five
// butterflies resting on it, turns towards a captain or Zibbi it notices,
// walks or dashes up to it and bites the ground in front of it. Zibbis
// caught in the bite are pressed back into the ground as sprouts; captains
// take damage. Walls and being stuck send it home for a while.
#pragma once

#include <cstdint>

#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Game/Enemies/WalkSmokeEffect.h"
#include "Parameters.h"
#include "efx/TSimple.h"

namespace SysShape {
struct Joint;
}

namespace efx {

// The dust of the bite.
class TMiuAttack : public TSimple2 {
public:
    TMiuAttack() : TSimple2(0x1f7, 0x1f8) {}
};

} // namespace efx

namespace Game {

namespace Miulin {

inline constexpr int kType = 54;
inline constexpr const char* kSource = "plugProjectHalvickU/miulin";
// The butterflies resting on it: how many and how high above it.
inline constexpr int kFlockSize = 5;
inline constexpr float kFlockHeight = 80.0f;
// Ticks after a wall or being stuck in which the walking searches find nothing.
inline constexpr int kStayHomeTicks = 120;

enum StateID : int {
    kWait = 0,
    kWalk = 1,
    kAttackStart = 2,
    kAttacking = 3,
    kAttackEnd = 4,
    kTurn = 5,
    kFlick = 6,
    kDead = 7,
    kStateCount = 8,
};

namespace Motion {
inline constexpr int kAttackStart = 0;
inline constexpr int kAttacking = 1;
inline constexpr int kAttackEnd = 2;
inline constexpr int kDead = 3;
inline constexpr int kFlick = 4;
inline constexpr int kWalk = 5;
inline constexpr int kCarcass = 6;
inline constexpr int kWait = 7;
inline constexpr int kTurn = 8;
} // namespace Motion

struct ProperParms : Parameters {
    ProperParms();
    Parm<int> returnTicks;       // ip01: ticks walking without a target before it turns home
    Parm<float> biteAngle;       // fp03: bite angle, degrees either side
    Parm<float> dashSpeedFactor; // fp04: dash speed factor
    Parm<float> dashAnimFactor;  // fp05: dash animation factor
    Parm<float> turnEndAngle;    // fp06: turn end angle, degrees
    Parm<float> dashAngle;       // fp07: dash angle, degrees
    Parm<float> biteReach;       // fp08: the bite's centre ahead of it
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
    void simulate(float frameTime) override;
    void getShadowParam(ShadowParam& out) override;
    void onBirth(const Vector3f& birthPosition, float birthFaceDir) override;
    void setInitialSetting(void*) override {}
    void doUpdate() override;
    void initWalkSmokeEffect() override;
    WalkSmokeEffect::Mgr* getWalkSmokeEffectMgr() override { return &walkSmokeMgr; }
    int getEnemyTypeID() override { return kType; }
    void startCarcassMotion(SysShape::AnimInfo*) override { startMotion(Motion::kCarcass, nullptr); }
    void wallCallback(const MoveInfo&) override;
    float getDownSmokeScale() override { return 0.85f; }
    // Creatures walking into it never push it aside.
    void collisionCallback(CollEvent& event) override;
    Vector3f* getGoalPosition() { return &targetPosition; }

    // --- the behaviour's steps ---
    void setFSM(FSM* machine);
    // Whether a creature is in reach of the bite: the target, else the first
    // Zibbi in pool order (which becomes the target). (The captains' own
    // question whether they may attack it is the framework's.)
    bool isAttackableTarget();
    bool searchTarget();
    bool isOutOfTerritory();
    bool searchTargetInView();
    void startReturnHome();
    void walkForward();
    float turnToTarget(float k);
    bool isReachedDestination(float radius);
    void setRandomDestination();
    bool chooseDestination();
    // The bite's dust at the offset turned by the facing; answers its place.
    Vector3f createAttackEffect(const Vector3f& offset);
    void createDownEffect() { createBounceEffect(position, 0.9f); }
    // The bite at key event 2: Zibbis inside are buried, captains hurt.
    void bite();
    // The creatures the bite reaches: the Zibbis alive and not clinging to
    // it, then the captains alive, inside the height band and the radius.
    int collectBitten(Creature** out, int capacity);
    bool insideBite(const Vector3f& at) const;
    // A captain takes 5; a Zibbi none: it is buried.
    static float buryDamage(Creature& victim);
    static constexpr int kMaxBitten = 128;
    void flickAll();
    bool inBiteReach(Creature& creature);

    bool keyEvent(int which) const { return animKeyEvent->pending && int(animKeyEvent->type) == which; }
    bool endEvent() const { return keyEvent(1000); }
    void transitTo(StateID id) { fsm->transit(this, id, nullptr); }
    StateID getStateID() { return currentStateOf<StateID>(fsm, this); }
    Parms& miulinParms() const { return *static_cast<Parms*>(parms); }
    ProperParms& own() const { return miulinParms().proper; }
    EnemyParmsBase::Parms& general() const { return enemyParms()->general; }

    FSM* fsm = nullptr;
    EnemyProperAnimator properAnimator;
    Vector3f targetPosition;
    StateID nextState = noStateId<StateID>();
    SysShape::Joint* waistJoint = nullptr;
    int stayHomeTimer = 0;
    Vector3f lastCheckPosition;
    int stuckCheckTimer = 0;
    bool isReturningHome = false;
    float alertTimer = 0.0f;
    WalkSmokeEffect::Mgr walkSmokeMgr;
    // The walk state's counters and the bite's turn.
    int returnCounter = 0;
    int walkTicks = 0;
    bool isTurning = false;

private:
    // The searches' alarm: all around while alarmed or soon after; false
    // when nothing may be searched at all.
    bool searchAngle(float& angle);
    // The nearest captain, then any nearer Zibbi; none nearer than 10.
    Creature* nearestCandidate(float angle);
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

EnemyMgrBase* createMgr(int typeID, int count, uint8_t views);
void registerCreators();

} // namespace Miulin
} // namespace Game

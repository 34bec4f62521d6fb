// Defined in src/plugProjectCorvaleU/derede.
// The KumaDerede: a large Derede that patrols the course's waypoint routes,
// turning at each waypoint it reaches to a random open one linked to it
// (back the way it came only when there is no other), and turns to, chases
// and bites the captains and Zibbis it notices. Killed, its carcass shows a
// life gauge after a while, fills it, and the KumaDerede stands up again
// where its body lay unless the carcass was carried off first. It leads the
// KumaKoderedes: their relation records hang under its own.
//
// The LeafDerede walks the routes the same way with ten Gloamlets following
// its footmarks, and never comes back from its carcass.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "CollInfo.h"
#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Game/Enemies/WalkSmokeEffect.h"
#include "Parameters.h"

namespace Game {

struct WayPoint;
class Footmarks;

// The leader relation of the Derede family: a follower's record hangs under
// its leader's, so a leader's followers are its record's children in list
// order and a follower's rank is its index among them.
class DeredeRelation : public CNode {
public:
    explicit DeredeRelation(EnemyBase* owner_) : owner(owner_) { name = nullptr; }
    ~DeredeRelation() override {}
    EnemyBase* owner;
};

namespace KumaDerede {

inline constexpr int kType = 35;

enum StateID : int {
    kDead = 0,
    kRebirth = 1,
    kLost = 2,
    kAttack = 3,
    kFlick = 4,
    kTurn = 5,
    kTurnPath = 6,
    kWalk = 7,
    kWalkPath = 8,
    kStateCount = 9,
};

struct ProperParms : Parameters {
    ProperParms();
    Parm<float> whiteDamage; // fp01: damage for each white Zibbi eaten
    Parm<float> gaugeDelay;  // fp11: seconds from the carcass to its life gauge
    Parm<float> reviveTime;  // fp12: seconds the gauge takes to fill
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
    static constexpr float kPathTimeout = 5.0f;
    // Room for the waypoints a turn at a waypoint draws from.
    static constexpr int kCandidateRoom = 10;

    Obj();
    ~Obj() override;

    // --- the framework's hooks ---
    void onInit(CreatureInitArg* arg) override;
    void setInitialSetting(void*) override {}
    void drawDirect(Graphics&) override {}
    void getShadowParam(ShadowParam& out) override;
    void doUpdate() override;
    void doUpdateCarcass() override;
    Vector3f getCollisionOffset() override;
    void initMouthSlots() override;
    void initWalkSmokeEffect() override;
    WalkSmokeEffect::Mgr* getWalkSmokeEffectMgr() override { return &walkSmokeMgr; }
    int getEnemyTypeID() override { return kType; }
    MouthSlots* getMouthSlots() override { return &mouthSlots; }
    void fillLifeGaugeParam(LifeGaugeParam& out) override;
    bool damageCallBack(Creature* source, float damage, CollPart* part) override;
    void startCarcassMotion(SysShape::AnimInfo* info) override;
    bool doBecomeCarcass() override;
    float getDownSmokeScale() override { return 1.0f; }

    // --- the kind's hooks ---
    void setFSM(FSM* machine);
    virtual void createDeredeRelation();
    virtual DeredeRelation* getDeredeRelation() { return deredeRelation; }
    // The jaw hitting the ground: a rumble and the bounce effect under it.
    virtual void createJawImpactEffect();

    // --- the route and the senses ---
    Creature* findTarget();
    float getViewAngle();
    WayPoint* selectNextWayPoint();
    void findNearestWayPoint();
    void checkWayPointArrival();
    void setHomeAhead();
    // The nearest waypoint, closed or not; none without a route.
    WayPoint* nearestWayPoint();
    // The open waypoints linked to the current one other than `back`, in
    // link order, at most `room`; their count.
    int gatherCandidates(int16_t back, WayPoint** out, int room);
    // The carcass's refill, and the new life born where the body lies.
    void rebirth();

    // --- the states' vocabulary ---
    bool keyEvent(int type) const { return animKeyEvent->pending && int(animKeyEvent->type) == type; }
    bool endEvent() const { return keyEvent(1000); }
    void transitTo(StateID id, void* arg = nullptr) { fsm->transit(this, id, arg); }
    StateID getStateID() { return currentStateOf<StateID>(fsm, this); }
    Parms& kumaParms() const { return *static_cast<Parms*>(parms); }
    Vector3f jointPlace(const char* name);

    FSM* fsm = nullptr;
    EnemyProperAnimator properAnimator;
    WalkSmokeEffect::Mgr walkSmokeMgr;
    float sightTimer = 0.0f;
    float pathTimer = 0.0f;
    StateID nextState = noStateId<StateID>();
    MouthSlots mouthSlots;
    Vector3f targetPosition{0.0f, 0.0f, 0.0f};
    WayPoint* currWayPoint = nullptr;
    WayPoint* prevWayPoint = nullptr;
    DeredeRelation* deredeRelation = nullptr;
    // Shown by the carcass; hidden when the carcass goes first.
    bool gaugeShown = false;
    // The birth's two settings, handed on to the new life.
    uint8_t birthExtraSetting = 0;
    float birthExtraValue = 0.0f;
};

class Mgr : public EnemyMgrBase {
public:
    Mgr(int count, uint8_t viewCount);
    ~Mgr() override {}
    void createObj(int count) override { objects = new Obj[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    void doAlloc() override { init(new Parms); }
    int getEnemyTypeID() override { return kType; }
    EnemyBase* birth(EnemyBirthArg& arg) override;

    Obj* objects = nullptr;
};

EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount);
void registerCreators();

} // namespace KumaDerede

namespace LeafDerede {

inline constexpr int kType = 67;
inline constexpr int kGloamletCount = 10;
inline constexpr int kFootmarkCount = 10;

class Obj : public KumaDerede::Obj {
public:
    Obj();
    ~Obj() override;

    int getEnemyTypeID() override { return kType; }
    void getShadowParam(ShadowParam& out) override;
    Footmarks* getFootmarks() override { return footmarks; }
    void doUpdate() override;
    void doUpdateCarcass() override {}
    void initMouthSlots() override;
    void initWalkSmokeEffect() override;
    void fillLifeGaugeParam(LifeGaugeParam& out) override { EnemyBase::fillLifeGaugeParam(out); }
    bool doBecomeCarcass() override { return true; }
    float getDownSmokeScale() override { return 0.55f; }
    void createDeredeRelation() override {}
    DeredeRelation* getDeredeRelation() override { return nullptr; }
    void createJawImpactEffect() override;

    Footmarks* footmarks = nullptr;
};

// Ten Gloamlets in a line behind the leader's birth point, 17.5 to 40 away;
// a place the Zibbi pool refuses stays empty.
void birthFollowerZibbis(EnemyBase* leader, const EnemyBirthArg& arg);

class Mgr : public EnemyMgrBase {
public:
    Mgr(int count, uint8_t viewCount);
    ~Mgr() override {}
    void createObj(int count) override { objects = new Obj[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    void doAlloc() override { init(new KumaDerede::Parms); }
    int getEnemyTypeID() override { return kType; }
    EnemyBase* birth(EnemyBirthArg& arg) override;

    Obj* objects = nullptr;
};

} // namespace LeafDerede

} // namespace Game

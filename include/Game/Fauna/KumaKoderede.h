// Defined in src/plugProjectCorvaleU/derede.
// The KumaKoderede: a small Derede that keeps beside the nearest living
// KumaDerede in reach, its leader. Its relation record hangs under the
// leader's; its place lies 15 units from the leader for the first follower,
// 10 more for each after it, on its own side. It waits, walks to its place,
// chases and bites what it notices, shakes off clinging Zibbis, and a press
// or a hip drop squashes it.
#pragma once

#include <cstdint>

#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Game/Fauna/KumaDerede.h"
#include "Game/Enemies/WalkSmokeEffect.h"
#include "Parameters.h"

namespace Game::KumaKoderede {

inline constexpr int kType = 76;

enum StateID : int {
    kDead = 0,
    kPress = 1,
    kWait = 2,
    kAttack = 3,
    kFlick = 4,
    kWalk = 5,
    kWalkPath = 6,
    kStateCount = 7,
};

struct ProperParms : Parameters {
    ProperParms();
    Parm<float> whiteDamage; // fp01: damage for each white Zibbi eaten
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

    // --- the framework's hooks ---
    void onInit(CreatureInitArg* arg) override;
    void onKill(CreatureKillArg* arg) override;
    void setInitialSetting(void*) override {}
    void drawDirect(Graphics&) override {}
    void getShadowParam(ShadowParam& out) override;
    void doUpdate() override;
    void initMouthSlots() override;
    void initWalkSmokeEffect() override;
    WalkSmokeEffect::Mgr* getWalkSmokeEffectMgr() override { return &walkSmokeMgr; }
    int getEnemyTypeID() override { return kType; }
    MouthSlots* getMouthSlots() override { return &mouthSlots; }
    bool pressCallBack(Creature* source, float damage, CollPart* part) override;
    bool hipdropCallBack(Creature* source, float damage, CollPart* part) override;
    void startCarcassMotion(SysShape::AnimInfo* info) override;
    float getDownSmokeScale() override { return 0.4f; }
    void setFSM(FSM* machine);

    // --- the leader ---
    // Under the nearest living KumaDerede within the search distance and
    // angle, or under none.
    void findLeader();
    // The place beside the leader (after a new search); null without one.
    Vector3f* getFollowPosition();
    void setLeader(EnemyBase* leader);
    void leaveLeader();
    DeredeRelation* getLeaderRelation();
    void getFollowerIndex(int& out);
    Creature* findTarget();
    void setHomeHere() { homePosition = position; }
    // Whether the leader search passes a candidate at that angle
    // difference (radians) from the facing: the common fp15 is compared
    // unconverted.
    bool withinLeaderAngle(float difference) const;

    // --- the states' vocabulary ---
    bool keyEvent(int type) const { return animKeyEvent->pending && int(animKeyEvent->type) == type; }
    bool endEvent() const { return keyEvent(1000); }
    void transitTo(StateID id, void* arg = nullptr) { fsm->transit(this, id, arg); }
    StateID getStateID() { return currentStateOf<StateID>(fsm, this); }
    Parms& koParms() const { return *static_cast<Parms*>(parms); }
    Vector3f jointPlace(const char* name);

    FSM* fsm = nullptr;
    EnemyProperAnimator properAnimator;
    WalkSmokeEffect::Mgr walkSmokeMgr;
    StateID nextState = noStateId<StateID>();
    MouthSlots mouthSlots;
    Vector3f followPosition{0.0f, 0.0f, 0.0f};
    DeredeRelation* deredeRelation = nullptr;
};

class Mgr : public EnemyMgrBase {
public:
    Mgr(int count, uint8_t viewCount);
    ~Mgr() override {}
    void createObj(int count) override { objects = new Obj[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    void doAlloc() override { init(new Parms); }
    int getEnemyTypeID() override { return kType; }

    Obj* objects = nullptr;
};

EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount);
void registerCreators();

} // namespace Game::KumaKoderede

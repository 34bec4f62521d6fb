// Defined in src/plugProjectBrasselU/families/tadpole.
// The tadpole (type 27): a harmless water creature. In water it idles,
// swims to random points round its home and flees from a captain it sees,
// first with a startled burst that knocks near captains back. On land it
// flops on the spot in a spinning leap, drifting toward the edge of its
// home range, until it lands in water again. A hip drop kills it.
#pragma once

#include <cstdint>

#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Parameters.h"

namespace Game::Tadpole {

inline constexpr int kType = 27;

enum StateID : int {
    kDead = 0,
    kWait = 1,
    kMove = 2,
    kAmaze = 3,
    kEscape = 4,
    kLeap = 5,
    kStateCount = 6,
};

struct ProperParms : Parameters {
    ProperParms();
    Parm<float> flopSpeed; // fp01: drift speed while flopping on land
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

// Where a wander target may lie: anywhere in the ring, or on the home
// range's edge.
enum class TargetRing : uint8_t { Anywhere, Edge };

class Obj : public EnemyBase {
public:
    Obj();
    ~Obj() override;

    void onInit(CreatureInitArg* arg) override;
    void drawDirect(Graphics&) override {}
    void inWaterCallback(WaterBox*) override {}
    void outWaterCallback() override {}
    void getShadowParam(ShadowParam& out) override;
    void setInitialSetting(void*) override {}
    void doUpdate() override { fsm->exec(this); }
    int getEnemyTypeID() override { return kType; }
    bool hipdropCallBack(Creature* source, float damage, CollPart* part) override;
    void startCarcassMotion(SysShape::AnimInfo* info) override;

    void setFSM(FSM* machine);

    // --- helpers of the states ---
    void setMoveTarget(TargetRing ring);
    // Away from `from` by the swim speed, kept inside the territory.
    Vector3f getEscapeTarget(Creature* from);
    void createDiveEffect();
    // The flop of the leap, from its animation's frame 15 on.
    void flop();
    // A captain within the view angle and range; Zibbis never scare it.
    virtual Creature* findCaptain();
    bool outOfWater() const { return waterBox == nullptr; }

    bool keyEvent(int which) const { return animKeyEvent->pending && int(animKeyEvent->type) == which; }
    bool endEvent() const { return keyEvent(1000); }
    void transitTo(StateID id) { fsm->transit(this, id, nullptr); }
    StateID getStateID() { return currentStateOf<StateID>(fsm, this); }

    FSM* fsm = nullptr;
    EnemyProperAnimator properAnimator;
    StateID nextState = noStateId<StateID>();
    Vector3f moveTarget;
    bool spinUp = true;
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

} // namespace Game::Tadpole

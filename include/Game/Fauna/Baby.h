// Defined in src/plugProjectBrasselU/families/baby.
// The Queen's young (type 31): a newborn that hatches, turns to and runs at
// the nearest Zibbi or captain in view and bites, hurting captains and
// swallowing and eating Zibbis (a white one poisons it). A press or a hip
// drop crushes it; dying it may leave a honey drop. In the encyclopedia
// view it wanders round its home instead of standing still.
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

namespace Game::Baby {

inline constexpr int kType = 31;

enum StateID : int {
    kDead = 0,
    kPress = 1,
    kBorn = 2,
    kMove = 3,
    kAttack = 4,
    kStateCount = 5,
};

namespace Motion {
inline constexpr int kDead = 0;
inline constexpr int kPress = 1;
inline constexpr int kMove = 2;
inline constexpr int kAttack = 3;
inline constexpr int kAttackEmpty = 4;
inline constexpr int kBorn = 5;
} // namespace Motion

struct ProperParms : Parameters {
    ProperParms();
    Parm<float> whiteDamage; // fp01: damage it takes for eating a white Zibbi
    Parm<float> honeyChance; // fp11: chance of a honey drop at its death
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
    void inWaterCallback(WaterBox*) override {}
    void outWaterCallback() override {}
    void getShadowParam(ShadowParam& out) override;
    void setInitialSetting(void*) override {}
    void doUpdate() override;
    void initMouthSlots() override;
    int getEnemyTypeID() override { return kType; }
    MouthSlots* getMouthSlots() override { return &mouths; }
    bool pressCallBack(Creature* source, float damage, CollPart* part) override;
    bool hipdropCallBack(Creature* source, float damage, CollPart* part) override {
        return pressCallBack(source, damage, part);
    }
    void doFinishStoneState() override;
    // Falling at a drop birth the born effect is not drawn; it comes back
    // when the Baby stands.
    void doStartDrop() override { bornEffect.hide(); }
    void startStationaryMode() override;
    void doStartMovie() override { bornEffect.hide(); }
    void doEndMovie() override { bornEffect.show(); }

    void setFSM(FSM* machine);

    // --- helpers of the states ---
    // The frame's chase: turn to the nearest in view, run at it and bite
    // when near and faced; with nobody, stand (or wander in the encyclopedia).
    void updateMove();
    void wander();
    virtual Creature* findTarget();
    // A honey drop by the species' chance (the draw alone in `honeyDrawn`).
    void dropHoney();
    bool honeyDrawn();
    bool mouthHolds();

    bool keyEvent(int which) const { return animKeyEvent->pending && int(animKeyEvent->type) == which; }
    bool endEvent() const { return keyEvent(1000); }
    void transitTo(StateID id) { fsm->transit(this, id, nullptr); }
    StateID getStateID() { return currentStateOf<StateID>(fsm, this); }

    FSM* fsm = nullptr;
    EnemyProperAnimator properAnimator;
    MouthSlots mouths;
    Vector3f wanderTarget;
    efx::TBabyBorn bornEffect{&position};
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

} // namespace Game::Baby

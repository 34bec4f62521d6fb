// Defined in src/plugProjectBrasselU/families/sokkuri.
// The hiding look-alike (`Game::Sokkuri`, type 79): harmless, it lies hidden
// at home, invisible and ignored by captains. A captain in view brings it
// up; it runs about in random zigzags on land or swims in water, pausing now
// and then, shaking off Zibbis that latch on, staying inside its territory,
// and hides again back in its home range with no captain in view. A Zibbi's
// press kills it in every state but "dead" and "press", hidden included.
#pragma once

#include <cstdint>

#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Parameters.h"
#include "efx/TEnemy.h"

namespace Game {

namespace Sokkuri {

inline constexpr int kType = 79;

enum StateID : int {
    kDead = 0,
    kPress = 1,
    kStay = 2,
    kAppear = 3,
    kDisappear = 4,
    kWait = 5,
    kMoveGround = 6,
    kMoveWater = 7,
    kFlick = 8,
    kStateCount = 9,
};

class FSM : public EnemyMachine<StateID> {
public:
    FSM();
    ~FSM() override;
    void init(EnemyBase* enemy) override;
    EnemyState<StateID>* owned[kStateCount] = {};
};

struct ProperParms : Parameters {
    ProperParms();
    Parm<float> legMax;        // fp01: longest leg of a run, seconds
    Parm<float> legMin;        // fp02: shortest leg
    Parm<float> turnMax;       // fp03: largest turn between legs, degrees
    Parm<float> turnMin;       // fp04: smallest turn
    Parm<float> pauseChance;   // fp11: chance to pause after a leg on land
    Parm<float> pauseMax;      // fp12: longest pause, seconds
    Parm<float> pauseMin;      // fp13: shortest pause
    Parm<float> swimSpeed;     // fp21: speed in water
    Parm<float> swimTurnRate;  // fp22: rotation rate in water
    Parm<float> swimTurnLimit; // fp23: maximum rotation in water, degrees
};

class Parms : public EnemyParmsBase {
public:
    void read(Stream& stream) override;
    bool readChecked(Stream& stream) override;
    ProperParms proper;
};

class Obj : public EnemyBase {
public:
    Obj();
    ~Obj() override;

    void onInit(CreatureInitArg* arg) override;
    void drawDirect(Graphics&) override {}
    void getShadowParam(ShadowParam& out) override;
    void setInitialSetting(void*) override {}
    void doUpdate() override { fsm->exec(this); }
    Vector3f getCollisionOffset() override;
    int getEnemyTypeID() override { return kType; }
    bool pressCallBack(Creature* presser, float damage, CollPart* part) override;
    bool hipdropCallBack(Creature* source, float damage, CollPart* part) override {
        return pressCallBack(source, damage, part);
    }
    void clearTargetVelocity() override;
    void startCarcassMotion(SysShape::AnimInfo*) override { startMotion(kSpecialMotion, nullptr); }
    void wallCallback(const MoveInfo& info) override;
    float getDownSmokeScale() override { return 0.55f; }
    // Hidden, the captain and the Zibbis pass it by.
    bool isHidingUnderground() override { return hidden; }

    void setFSM(FSM* machine);

    // --- the vocabulary of the states ---
    // A new leg: its length in seconds and a point 1000 away, turned left
    // or right of the facing.
    void chooseMoveTarget();
    // Home beyond the territory; the speed ramped toward the land or water
    // speed.
    void updateMoveSpeed();
    void resetMoveSpeed();
    void resetWaitTimer();
    // In the creature viewer a Zibbi, else a captain, in view (fp13, fp12).
    bool isTargetInView();
    bool shouldHide();
    // The down smoke on land (s > 0) or the splash at a near surface (w > 0).
    void createGroundEffect(float smoke, float splash);
    void createBubbleEffect();
    bool shakeOffDue();

    bool keyEvent(int type) const { return animKeyEvent->pending && int(animKeyEvent->type) == type; }
    bool endEvent() const { return keyEvent(kEndEvent); }
    void finishWith(StateID next);
    void transitTo(StateID id) { fsm->transit(this, id, nullptr); }
    // The next state chosen; with none chosen (-1) the state stays.
    void transitToNext() {
        if (nextState != noStateId<StateID>()) transitTo(nextState);
    }
    StateID getStateID() { return currentStateOf<StateID>(fsm, this); }
    const EnemyParmsBase::Parms& general() const { return enemyParms()->general; }
    const ProperParms& proper() const { return static_cast<const Parms*>(parms)->proper; }

    static constexpr int kEndEvent = 1000;
    static constexpr int kSpecialMotion = 8;
    static constexpr const char* kLeafJoint = "leaf_joint1";

    FSM* fsm = nullptr;
    EnemyProperAnimator properAnimator;
    bool hidden = true;
    float timer = 0.0f;
    StateID nextState = noStateId<StateID>();
    float moveSpeed = 0.0f;
    Vector3f moveTarget;
    efx::TJgmBubble bubbleEffect;
};

class Mgr : public EnemyMgrBase {
public:
    Mgr(int count, uint8_t views);
    ~Mgr() override { delete[] objects; }
    void createObj(int count) override { objects = new Obj[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    void doAlloc() override { init(new Parms); }
    int getEnemyTypeID() override { return kType; }
    void loadModelData() override;

    Obj* objects = nullptr;
};

EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount);
void registerCreators();

} // namespace Sokkuri

} // namespace Game

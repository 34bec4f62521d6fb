// Defined in src/plugProjectBrasselU/families/fuefuki.
// The whistling insect (`Game::Fuefuki`, type 41): it lives hidden around
// its home, surfaces at a random spot in its territory, wanders and, at
// intervals, whistles. A ring grows round it to fp22 in one second, and every
// free Zibbi inside leaves its captain and follows the footmarks it leaves.
// While Zibbis follow it whistles less often and stays up; otherwise it jumps
// back into the ground when a captain or free Zibbi comes within its private
// distance or its time above ground is over. A press while it stands throws
// it on its back. While one lives the radar is jammed.
#pragma once

#include <cstdint>

#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Game/Footmarks.h"
#include "Parameters.h"
#include "efx/TEnemy.h"
#include "efx/TNaviEffect.h"

namespace Game {

class Zibbi;

namespace Fuefuki {

inline constexpr int kType = 41;

enum StateID : int {
    kDead = 0,
    kStay = 1,
    kLand = 2,
    kJump = 3,
    kWait = 4,
    kTurn = 5,
    kWalk = 6,
    kWhistle = 7,
    kStruggle = 8,
    kStateCount = 9,
};

// A following Zibbi's reset keeps the formation this many game ticks.
inline constexpr float kFormationTicks = 5.0f;
inline constexpr int kFootmarkCount = 10;
inline constexpr int kRingKind = 3;
inline constexpr int kRingDots = 10;

class FSM : public EnemyMachine<StateID> {
public:
    FSM();
    ~FSM() override;
    void init(EnemyBase* enemy) override;
    EnemyState<StateID>* owned[kStateCount] = {};
};

struct ProperParms : Parameters {
    ProperParms();
    Parm<float> appearMax;         // fp01: longest time above ground, seconds
    Parm<float> appearMin;         // fp02: shortest time above ground
    Parm<float> hiddenTime;        // fp03: time hidden before surfacing again
    Parm<float> firstWhistle;      // fp11: the first whistle's delay after landing
    Parm<float> whistleAlone;      // fp12: the interval without a formation
    Parm<float> whistleFollowed;   // fp13: the interval with one
    Parm<float> struggleTime;      // fp21: the longest struggle
    Parm<float> escapeJumpTime;    // fp22: after this the escape jump may end
    Parm<float> normalAppearShare; // fp31: chance of the normal surfacing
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
    void onKill(CreatureKillArg* arg) override;
    void onBirth(const Vector3f& at, float facing) override;
    void drawDirect(Graphics&) override {}
    void inWaterCallback(WaterBox*) override {}
    void outWaterCallback() override {}
    void getShadowParam(ShadowParam& out) override;
    Footmarks* getFootmarks() override { return &footmarks; }
    void setInitialSetting(void*) override {}
    void doUpdate() override;
    Vector3f getCollisionOffset() override;
    int getEnemyTypeID() override { return kType; }
    bool stimulate(Interaction& interaction) override;
    bool pressCallBack(Creature* presser, float damage, CollPart* part) override;
    bool hipdropCallBack(Creature* source, float damage, CollPart* part) override {
        return pressCallBack(source, damage, part);
    }
    void clearTargetVelocity() override;
    void doFinishStoneState() override { restartWhistleIfWhistling(); }
    void doStartFitState() override { fadeWhistleIfWhistling(); }
    void doFinishFitState() override { restartWhistleIfWhistling(); }
    void startCarcassMotion(SysShape::AnimInfo*) override { startMotion(kSpecialMotion, nullptr); }
    // Falling at a drop birth and during cutscenes the ring and the notes
    // are not drawn; they come back when it stands and when the cutscene
    // ends.
    void doStartDrop() override { hideWhistleEffects(); }
    void startStationaryMode() override;
    void doStartMovie() override { hideWhistleEffects(); }
    void doEndMovie() override { showWhistleEffects(); }
    // Hidden in the ground it leaves no ripple on the water.
    void updateEffects() override;

    void setFSM(FSM* machine);

    // --- the vocabulary of the states ---
    void resetAppearTimer();
    // Time above ground over, or (without followers) a captain or free
    // Zibbi within the private distance.
    bool shouldEscape();
    bool isWhistleTime();
    // A Zibbi the whistle may call and that counts as an intruder: alive,
    // callable, in no mouth and not already following this Fuefuki.
    bool isFreeZibbi(Zibbi& zibbi);
    // One frame of the whistle: the ring grows and calls the Zibbis inside;
    // answers how many accepted.
    int emitWhistle();
    void startWhistleEffect();
    void stopWhistleEffect();
    void chooseLandingTarget();
    void chooseWanderTarget();
    bool isTargetReached();
    bool hasFormation() const { return formationTimer > 0.0f; }
    bool isWhistling() const { return whistleGrowth > 0.0f; }
    void hideWhistleEffects();
    void showWhistleEffects();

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
    static constexpr int kSpecialMotion = 9;
    static constexpr uint16_t kWhistleEndSound = 22893;

    FSM* fsm = nullptr;
    EnemyProperAnimator properAnimator;
    bool flippable = false;
    float appearTimer = 0.0f;
    float stateTimer = 0.0f;
    float whistleTimer = 0.0f;
    float whistleGrowth = 0.0f;
    float formationTimer = 0.0f;
    StateID nextState = noStateId<StateID>();
    Vector3f target;
    Footmarks footmarks;
    efx::TCursor whistleRing;
    efx::TFuebugOnpa noteEffect;

private:
    void fadeWhistleEffects();
    void fadeWhistleIfWhistling();
    void restartWhistleIfWhistling();
    // The distance of a new point from home: near home in a cave, else
    // between the home range and the territory.
    float targetDistance();
};

class Mgr : public EnemyMgrBase {
public:
    Mgr(int count, uint8_t views);
    ~Mgr() override { delete[] objects; }
    void createObj(int count) override { objects = new Obj[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    void doAlloc() override { init(new Parms); }
    int getEnemyTypeID() override { return kType; }

    Obj* objects = nullptr;
};

EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount);
void registerCreators();

} // namespace Fuefuki

} // namespace Game

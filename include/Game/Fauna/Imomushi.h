// Defined in src/plugProjectBrasselU/families/imomushi.
// The caterpillar (`Game::Imomushi`, type 65): it lives under the ground
// near home and feeds on the berry plants. With no Zibbi near it surfaces,
// crawls to a plant in its territory, climbs the stem along its tubes and
// sits at the top, taking a bite every fp11 seconds; when the plant is gone
// it drops and looks for the next one, or crawls home and digs in. A drop
// at the top, or its death while climbing, makes it fall. In the creature
// viewer it comes up and wanders round home for ever.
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

namespace ItemPlant {
class Plant;
}

namespace Imomushi {

inline constexpr int kType = 65;
// No more plants than this are candidates of one search.
inline constexpr int kMaxCandidates = 32;

enum StateID : int {
    kDead = 0,
    kWait = 1,
    kFallDive = 2,
    kFallMove = 3,
    kStay = 4,
    kAppear = 5,
    kDive = 6,
    kMove = 7,
    kGoHome = 8,
    kAttack = 9,
    kClimb = 10,
    kZukanStay = 11,
    kZukanAppear = 12,
    kZukanMove = 13,
    kStateCount = 14,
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
    Parm<float> climbSpeed;     // fp01: along a stem tube
    Parm<float> circleSpeed;    // fp02: round the plant's top
    Parm<float> biteInterval;   // fp11: seconds between two bites
    Parm<float> placementLimit; // fp90: drawn x, z within this of the climb's start
    Parm<float> upTurnShare;    // fp91: share a 1/30 s frame the drawn up turns to its goal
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
    void drawDirect(Graphics&) override {}
    void getShadowParam(ShadowParam& out) override;
    void setInitialSetting(void*) override {}
    void doUpdate() override { fsm->exec(this); }
    void calcBaseMatrix() override;
    int getEnemyTypeID() override { return kType; }
    bool dropCallBack(Creature* source) override;
    bool earthquakeCallBack(Creature* source, float power) override;
    void clearTargetVelocity() override;
    void doFinishStoneState() override { restartSmokeIfCrawling(); }
    void doStartEarthquakeState(float power) override;
    void doFinishEarthquakeState() override { restartSmokeIfCrawling(); }
    void doStartFitState() override { smokeEffect.fade(); }
    void doFinishFitState() override { restartSmokeIfCrawling(); }
    void startCarcassMotion(SysShape::AnimInfo*) override { startMotion(kSpecialMotion, nullptr); }
    float getDownSmokeScale() override { return 0.42f; }
    // Hidden, the captain and the Zibbis pass it by.
    bool isHidingUnderground() override { return hidden; }

    void setFSM(FSM* machine);

    // --- the vocabulary of the states ---
    // A random one of the first 32 living plants with berries within fp09
    // of home; none without.
    ItemPlant::Plant* findPlant();
    ItemPlant::Plant* targetPlant();
    // Stuck to a plant that is gone.
    bool plantGone();
    bool plantEdible();
    void attachToTube(CollPart* part);
    // The plant's first stem tube, its top part.
    CollPart* firstStemPart();
    CollPart* topPart();
    // Where the stick point lies along the current tube, 0 at its start.
    float tubeRatio();
    void circleOnTop();
    void eat();
    void chooseWanderTarget();
    void startSmoke();
    void createAppearEffect() { startOnBody(appearEffect); }
    void createHideEffect() { startOnBody(hideEffect); }
    float groundDistance2To(const Vector3f& at) const;
    // The damaged mark and this frame's damage forgotten.
    void clearPendingDamage() {
        statusFlags &= ~uint32_t(Damaged);
        frameDamage = 0.0f;
    }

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
    static constexpr const char* kHeadJoint = "headjnt";
    static constexpr const char* kBodyJoint = "imomushi";
    static constexpr const char* kShadowJoint = "koshi1jnt";

    FSM* fsm = nullptr;
    EnemyProperAnimator properAnimator;
    bool hidden = false;
    bool smoothPlacement = false;
    bool placementStarted = false;
    StateID nextState = noStateId<StateID>();
    float stateTimer = 0.0f;
    Vector3f climbAxis;
    Vector3f upVector{0.0f, 1.0f, 0.0f};
    Vector3f forwardVector{0.0f, 0.0f, 1.0f};
    float inverseTubeLength = 0.0f;
    float anchorX = 0.0f;
    float anchorZ = 0.0f;
    Vector3f wanderTarget;
    efx::TImoEat eatEffect;
    efx::TImoSmoke smokeEffect;
    efx::TUjinkoAp_Imo appearEffect;
    efx::TUjinkoHd_Imo hideEffect;

private:
    void restartSmokeIfCrawling();
    void startOnBody(efx::TSimpleMtxN<2>& effect);
    Matrix34f* jointMatrix(const char* name);
    // The drawn up vector's goal while stuck: along the tube, or out from
    // the part's centre.
    void turnDrawnAxes();
    void clampPlacement(Vector3f& drawn);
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

} // namespace Imomushi

} // namespace Game

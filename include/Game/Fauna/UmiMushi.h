// Defined in src/plugProjectHalvickU/fauna/umimushi.
// The sea slug (type 71) and its blind half-size kind (type 101), both made
// by one manager under their parent type 100: a water boss that wanders a
// territory round its home, turns red (blue for the second captain) when a
// captain comes near, turns and lunges to swallow, eats, shakes off
// clingers, calms down when the captain escapes and melts when it dies. The
// blind kind bites only what comes close and never hunts a captain. Its
// glows, effects and boss music are records on its signals until the
// particle classes and boss sound objects come.
#pragma once

#include <cstdint>

#include "CollInfo.h"
#include "Game/Bosses/BossFrame.h"
#include "Game/Bosses/BossSignals.h"
#include "efx/TEnemyBoss.h"
#include "efx/TEnemyCatalogue.h"
#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Game/ShadowMgr.h"
#include "Parameters.h"
#include "SysShape/Model.h"
#include "Vector3.h"

class Q3DJoint;
class Q3DMaterial;

namespace Sys {
class MatTexAnimation;
class MatLoopAnimator;
} // namespace Sys

namespace Game {

class Navi;

namespace UmiMushi {

inline constexpr int kBaseType = 100;
inline constexpr int kNormalType = 71;
inline constexpr int kBlindType = 101;
inline constexpr int kMouthCount = 7;

enum StateID : int32_t {
    kWait = 0,
    kWalk = 1,
    kFind = 2,
    kSearch = 3,
    kTurn = 4,
    kFlick = 5,
    kAttack = 6,
    kEat = 7,
    kDead = 8,
    kLost = 9,
    kStateCount = 10,
};

// The animations by index of the species' list.
namespace Motion {
inline constexpr int kAttack = 0;
inline constexpr int kDead = 1;
inline constexpr int kEat = 2;
inline constexpr int kFlick = 3;
inline constexpr int kWalk = 4;
inline constexpr int kFindAgain = 5;
inline constexpr int kWait = 6;
inline constexpr int kTurn = 7;
inline constexpr int kCarcass = 8;
inline constexpr int kLost = 9;
inline constexpr int kFindFromCalm = 10;
} // namespace Motion

namespace Sound {
inline constexpr uint32_t kMove = 20796;
inline constexpr uint32_t kFlick = 14409;
inline constexpr uint32_t kGrowlFirst = 22842;
inline constexpr uint32_t kGrowlSecond = 22843;
inline constexpr uint32_t kDie = 22845;
inline constexpr uint32_t kMelt = 22846;
} // namespace Sound

// A body colour as the material's TEV colour 0 takes it.
struct Colour {
    int16_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Colour&) const = default;
};

// The one alpha every body colour carries.
inline constexpr int16_t kBodyAlpha = 255;
inline constexpr Colour kRedLow{60, -115, -115, kBodyAlpha};
inline constexpr Colour kRedHigh{0, -180, -180, kBodyAlpha};
inline constexpr Colour kBlueLow{-30, -30, 50, kBodyAlpha};
inline constexpr Colour kBlueHigh{-80, -80, 0, kBodyAlpha};
inline constexpr Colour kCalm{0, -25, -75, kBodyAlpha};
inline constexpr Colour kDying{-25, -100, -30, kBodyAlpha};

// a x (1 - t) + b x t per channel, truncated; the alpha stays a's.
Colour mixColour(const Colour& a, const Colour& b, float t);

struct ProperParms : BossProperParms {
    ProperParms();
    Parm<float> damageRate;       // fp01: damage rate from below and while petrified
    Parm<float> turnStartAngle;   // fp02: angle beyond which it turns (degrees)
    Parm<float> turnEndAngle;     // fp03: angle at which a turn ends (degrees)
    Parm<float> searchSpeed;      // fp04: search move speed
    Parm<float> searchTurnRate;   // fp06: search turn rate
    Parm<float> searchTurnMax;    // fp07: search turn limit (degrees a frame)
    Parm<float> purpleDamageRate; // fp09: damage rate of purple Zibbis' press, hip drop and earthquake
    Parm<float> caveTerritory;    // fp10: territory radius in caves
    Parm<float> whiteDamage;      // fp11: damage from eating a white Zibbi
    Parm<float> blindLife;        // fp12: life of the blind kind
    Parm<float> blindWaitTicks;   // fp13: blind kind's pause (ticks)
    Parm<float> blindWalkTicks;   // fp14: blind kind's walk (ticks)
    Parm<int> attackWaitTicks;    // ip01: wait after an attack (ticks)
};

class Parms : public BossParms<ProperParms> {
public:
    // Fixed by the species, read from no file.
    bool wobbleOn = true;
    bool waitDecidesAtOnce = true;
    bool turnRechecksCaptain = true;
    bool mouthHitsCaptains = true;
    float wobbleAmplitude = 10.0f; // degrees
    float wobblePhaseStep = 0.05f; // a 1/30 s frame
    float blindTurnFactor = 0.3f;
    float weakPointScale = 1.4f;
};

class ProperAnimator : public EnemyProperAnimator {};

class FSM : public BossStateMachine<kStateCount, StateID> {
public:
    FSM() : BossStateMachine("UmiMushi::FSM") {}
    void init(EnemyBase* enemy) override;
};

class UmimushiTubeShadowNode : public JointShadowNode {
public:
    UmimushiTubeShadowNode() : JointShadowNode(2) {}
    ~UmimushiTubeShadowNode() override {}
};
class UmimushiSphereShadowNode : public JointShadowNode {
public:
    UmimushiSphereShadowNode() : JointShadowNode(2) { mShapeIndex = 1; }
    ~UmimushiSphereShadowNode() override {}
};

class Obj;

// The tube between the two weak-point joints and the sphere at the second,
// off while the carcass is carried.
class UmimushiShadowMgr {
public:
    explicit UmimushiShadowMgr(Obj* owner);
    ~UmimushiShadowMgr();
    UmimushiShadowMgr(const UmimushiShadowMgr&) = delete;
    UmimushiShadowMgr& operator=(const UmimushiShadowMgr&) = delete;
    void init();
    void update();
    bool tubeAttached() const;

    pc_mtx34* weak1 = nullptr;
    pc_mtx34* weak2 = nullptr;
    Obj* owner;
    JointShadowRootNode* root = nullptr;
    UmimushiTubeShadowNode tube;
    UmimushiSphereShadowNode sphere;
};

class Obj : public EnemyBase {
public:
    Obj();
    ~Obj() override;
    Obj(const Obj&) = delete;
    Obj& operator=(const Obj&) = delete;

    // --- framework operations ---
    void onInit(CreatureInitArg* arg) override;
    void simulate(float frameTime) override;
    void drawDirect(Graphics&) override {}
    float getBodyRadius() override;
    void getShadowParam(ShadowParam& out) override;
    void collisionCallback(CollEvent&) override {}
    void setInitialSetting(void*) override {}
    void doUpdate() override;
    void calcModelMatrix() override;
    void onEnterDrawLists() override;
    void setParameters() override;
    void initMouthSlots() override;
    MouthSlots* getMouthSlots() override { return &mouths; }
    int getEnemyTypeID() override { return enemyType; }
    void fillLifeGaugeParam(LifeGaugeParam& out) override;
    bool damageCallBack(Creature* source, float damage, CollPart* part) override;
    bool pressCallBack(Creature* source, float damage, CollPart* part) override;
    bool hipdropCallBack(Creature* source, float damage, CollPart* part) override;
    bool earthquakeCallBack(Creature* source, float power) override;
    bool eatWhiteZibbiCallBack(Creature* source, float damage) override;
    void clearTargetVelocity() override;
    void doFinishStoneState() override;
    float getStoneDamageScale() override { return proper().damageRate.value; }
    void startCarcassMotion(SysShape::AnimInfo* info) override;
    void doStartMovie() override { hideBossEffects(*this); }
    void doEndMovie() override { showBossEffects(*this); }

    // --- body ---
    Parms& parmSet() const { return *static_cast<Parms*>(parms); }
    const ProperParms& proper() const { return parmSet().proper; }
    EnemyParmsBase::Parms& common() const { return enemyParms()->general; }
    bool isBlind() const { return enemyType == kBlindType; }
    StateID getStateID() { return currentStateOf<StateID>(&machine, this); }
    void transitTo(StateID id, void* arg = nullptr) { machine.transit(this, id, arg); }
    int keyEvent() const { return animKeyEvent && animKeyEvent->pending ? int(animKeyEvent->type) : -1; }
    void sound(uint32_t id);
    // The blind kind's two reshaped joints, while its model calculation runs.
    void reshapeEyes(pc_mtx34& eyes);
    void reshapeWeakPoint(pc_mtx34& weak);
    // The territory radius: the cave's own in a cave.
    float territory() const;
    // The captain targeted is the second player's.
    bool targetIsSecond() const;

    // --- colour, glows and effects ---
    void createWeakEyeEffects();
    void fadeWeakEyeEffects();
    void fadeAllEffects();
    void updateAngryColour();
    void updateCalmColour();
    void createAttackEffect();
    void createFlickEffect();
    void createEatEffect();
    void createDeadBubbleEffect();
    void createDeadMeltEffect();
    void removeRoundShadow();
    void startFindMotion();

    // --- hunting ---
    bool isWalkTargetReached(float radius);
    void setRandomWalkTarget();
    bool isOutsideTerritory(float factor) const;
    void resetWalkHeading();
    void walkToTarget();
    bool searchPrey();
    bool updateCaptainTarget();
    bool canAttack();
    bool needsTurn();
    float turnToTarget();
    bool checkTerritory();
    bool moveToTerritoryEdge();
    // The three shake-offs of the flick and of the lunge's end.
    void flickAll();
    // Key event 5 of the lunge: each mouth slot's reach hurts a captain.
    void biteCaptains();
    // The captain a game with two captains hunts, or the one played.
    virtual Navi* captainCandidate();

    // --- fields ---
    StateID nextState = noStateId<StateID>();
    MouthSlots mouths;
    SysShape::Joint* headJoint = nullptr;
    Creature* target = nullptr;
    bool effectsLit = false;
    bool melted = false;
    float stuckCooldown = 0.0f;
    Vector3f checkpoint;
    float stuckCounter = 0.0f;
    float walkTimer = 0.0f;
    float walkHeading = 0.0f;
    float wobblePhase = 0.0f;
    float growlCounter = 0.0f;
    Vector3f returnPoint;
    Vector3f targetPosition;
    Q3DMaterial* bodyMaterial = nullptr;
    Colour current = kCalm;
    Colour saved = kCalm;
    Sys::MatLoopAnimator* materialAnimator = nullptr;
    UmimushiShadowMgr shadows;
    float eyeScale = 0.45f;
    SysShape::Joint* eyesJoint = nullptr;
    SysShape::Joint* weakJoint = nullptr;
    SysShape::Joint* kutiJoint = nullptr;
    // The ripple at the water round it; the others on its joints (its own
    // matrix on a model without them), set at each life's start.
    efx::TUmiHamon ripple{&ripplePosition};
    efx::TUmiWeakRed weakRed;
    efx::TUmiWeakBlue weakBlue;
    efx::TUmiEyeRed eyeRed[2];
    efx::TUmiEyeBlue eyeBlue[2];
    efx::TUmiEat eat;
    efx::TUmiDeadawa deadBubbles;
    // Every kept effect, each once (see hideBossEffects).
    template <class Fn>
    void forEachEffect(Fn fn) {
        fn(ripple), fn(weakRed), fn(weakBlue), fn(eyeRed[0]), fn(eyeRed[1]), fn(eyeBlue[0]), fn(eyeBlue[1]);
        fn(eat), fn(deadBubbles);
    }

    pc_mtx34* tongueMatrix = nullptr;
    Vector3f ripplePosition;
    int32_t enemyType = kNormalType;
    BossSignals signals;
    ProperAnimator properAnimator;
    FSM machine;
};

// The blind sea slug whose joints its model calculation reshapes; set and
// cleared inside that calculation only.
extern Obj* currentJointOwner;

struct State : EnemyState<StateID> {
    State(StateID id, const char* stateName) : EnemyState(id, stateName) {}
    static Obj& slug(EnemyBase* enemy) { return *static_cast<Obj*>(enemy); }
};

class Mgr : public EnemyMgrBase {
public:
    Mgr(int count, uint8_t viewCount_);
    ~Mgr() override;
    // The normal kind's reserved number first, then the blind kind's.
    void createObj(int count) override;
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    void doAlloc() override { init(new Parms); }
    int getEnemyTypeID() override { return kBaseType; }
    SysShape::Model* createModel() override;
    void loadModelData() override;
    void loadTexData() override;
    Q3DModelData* loadBmd(void* resource) override;

    Obj* objects = nullptr;
    Sys::MatTexAnimation* texAnimation = nullptr;
};

EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount);
void registerCreators();

} // namespace UmiMushi
} // namespace Game

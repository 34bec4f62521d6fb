// Defined in src/plugProjectHalvickU/fauna/jigumo.
// The spider (type 63). It waits hidden in its nest hole, comes up when a
// captain or a Zibbi enters its territory, lunges out along the ground to
// bite or bites at close range, drags what it caught home backwards, eats it
// in the nest and hides again. Its body tilts to follow the walls and slopes
// it runs over. It is hurt only while it drags prey or walks home, and then
// only by hits near its body; petrified, it is fully exposed. Its nest is a
// type-83 enemy born with it, which fades away after the spider's death.
#pragma once

#include <cstdint>

#include "CollInfo.h"
#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Game/Zibbi/Zibbi.h"
#include "Parameters.h"
#include "Quat.h"
#include "efx/TEnemy.h"
#include "efx/TSync.h"

class Q3DJoint;

namespace SysShape {
struct Joint;
}

namespace Game {

namespace Nest {
class Obj;
}

namespace Jigumo {

inline constexpr int kType = 63;
inline constexpr const char* kSource = "plugProjectHalvickU/jigumo";

enum StateID : int {
    kWait = 0,
    kAppear = 1,
    kHide = 2,
    kDead = 3,
    kAttack = 4,
    kMiss = 5,
    kReturn = 6,
    kCarry = 7,
    kFlick = 8,
    kEat = 9,
    kSearch = 10,
    kSAttack = 11,
    kSMiss = 12,
    kStateCount = 13,
};

// The animations by index.
namespace Motion {
inline constexpr int kAppear = 0;
inline constexpr int kAttack = 1;
inline constexpr int kCarry = 2;
inline constexpr int kCarryPause = 3;
inline constexpr int kDead = 4;
inline constexpr int kEat = 5;
inline constexpr int kFlickCalm = 6;
inline constexpr int kHideCalm = 7;
inline constexpr int kHideSlide = 8;
inline constexpr int kFlick = 9;
inline constexpr int kReturn = 10;
inline constexpr int kSAttack = 11;
inline constexpr int kSMiss = 12;
inline constexpr int kTurn = 13;
inline constexpr int kCarcass = 14;
inline constexpr int kWait = 15;
inline constexpr int kMiss = 16;
} // namespace Motion

struct ProperParms : Parameters {
    ProperParms();
    Parm<float> carrySpeed;  // fp01: carry speed
    Parm<float> returnSpeed; // fp02: return speed
    Parm<float> scaleMin;    // fp03: smallest scale
    Parm<float> scaleMax;    // fp04: largest scale
    Parm<float> whiteDamage; // fp05: damage from eating a white Zibbi
    Parm<int> hideTicks;     // ip01: ticks hidden before it looks for prey
};

class Parms : public EnemyParmsBase {
public:
    void read(Stream& stream) override;
    bool readChecked(Stream& stream) override;

    ProperParms proper;
    uint8_t tiltToSurface = 1;
    uint8_t carryPause = 1;
    uint8_t slowByStuck = 1;
    uint8_t headingWobble = 1;
    // Miss and return use the framework's walk and the miss turns to the goal.
    uint8_t walkHomeMode = 0;
    // A Zibbi's press kills it while it drags prey or returns.
    uint8_t pressKills = 0;
    float minSurfaceNormalY = 0.75f;
    float wobbleAmplitude = 20.0f;
    float wobbleFrequency = 0.05f;
    float slopePush = 30.0f;
    uint8_t surfaceHoldFrames = 8;
    float carryPauseMaxInterval = 35.0f;
    float carryPauseSpeed = 0.15f;
    float surfaceLift = 1.0f;
    float shortAttackHitFrame = 13.0f;
    float mouthRadiusFactor = 18.0f;
    float biteJointScale = 1.4f;
    float lifeGaugeHeight = 20.0f;
};

class FSM : public EnemyMachine<StateID> {
public:
    FSM();
    ~FSM() override;
    void init(EnemyBase* enemy) override;

    EnemyState<StateID>* owned[kStateCount] = {};
};

// A Zibbi the lunge may catch: free, alive, not on this spider nor in a
// mouth, and between the two heights.
class ConditionHeightCheckZibbi final : public Condition<Zibbi> {
public:
    ConditionHeightCheckZibbi(Creature* owner_, float minY_, float maxY_) : owner(owner_), minY(minY_), maxY(maxY_) {}
    bool satisfy(Zibbi* zibbi) override;

    Creature* owner;
    float minY;
    float maxY;
};

class Obj : public EnemyBase {
public:
    Obj();
    ~Obj() override;

    // --- the enemy's operations ---
    void onInit(CreatureInitArg* arg) override;
    void onKill(CreatureKillArg* arg) override;
    void drawDirect(Graphics&) override {}
    float getBodyRadius() override { return bodyRadius; }
    float getCellRadius() override;
    void inWaterCallback(WaterBox* box) override;
    void outWaterCallback() override;
    void collisionCallback(CollEvent& event) override;
    void getShadowParam(ShadowParam& out) override;
    bool needShadow() override;
    Vector3f* getGoalPosition() { return &goalPos; }
    void onBirth(const Vector3f& birthPosition, float birthFaceDir) override;
    void setInitialSetting(void*) override {}
    void doUpdate() override;
    void calcBaseMatrix() override;
    void calcModelMatrix() override;
    void updateVelocity(float frameTime) override;
    Vector3f getCollisionOffset() override;
    void setParameters() override;
    void initMouthSlots() override;
    int getEnemyTypeID() override { return kType; }
    MouthSlots* getMouthSlots() override { return &mouthSlots; }
    void fillLifeGaugeParam(LifeGaugeParam& out) override;
    bool damageCallBack(Creature* source, float damage, CollPart* part) override;
    bool pressCallBack(Creature* source, float damage, CollPart* part) override;
    bool earthquakeCallBack(Creature* source, float power) override;
    bool eatWhiteZibbiCallBack(Creature* source, float damage) override;
    void clearTargetVelocity() override;
    void doFinishStoneState() override;
    void startCarcassMotion(SysShape::AnimInfo*) override { startMotion(Motion::kCarcass, nullptr); }
    float getDownSmokeScale() override { return 0.65f; }
    void doStartMovie() override { hideEffects(); }
    void doEndMovie() override { showEffects(); }

    // --- the spider's own steps ---
    void setFSM(FSM* machine);
    // Each tick of the lunge, the return and the drag home.
    void moveStep();
    void boostStartVelocity();
    // The nearer of the nearest Zibbi and captain inside the angle and range;
    // the captain on a tie.
    Creature* findTarget(float angleDegrees, float range);
    void slideToHome(float t);
    void turnToward(const Vector3f& point);
    void startStateEffects();
    void fadeAllEffects();
    void hideEffects();
    void showEffects();
    void createMouthDiveEffect();
    void createBounceEffectHere() { createBounceEffect(position, 0.75f * scaleFactor); }
    // The up direction of the body from the last trace's wall and floor.
    void updateSurfaceNormal(const Vector3f* wallContact, const Vector3f* floorContact);
    void updateBodyOrientation();
    void setTags(uint32_t body, uint32_t head);
    void scaleNest();
    float mouthRadius() const;
    // The bite joint grows while prey is held and vanishes while swallowed.
    float biteJointFactor() const;

    // Scales the bite joint of the spider whose model is being calculated
    // with prey in its mouth.
    static void biteJointCallback(Q3DJoint* joint, int pass);
    static Obj* biteOwner;

    // --- the states' vocabulary ---
    bool keyEvent(int which) const { return animKeyEvent->pending && int(animKeyEvent->type) == which; }
    bool endEvent() const { return keyEvent(1000); }
    void transitTo(StateID id) { fsm->transit(this, id, nullptr); }
    StateID getStateID() { return currentStateOf<StateID>(fsm, this); }
    Parms& spiderParms() const { return *static_cast<Parms*>(parms); }
    ProperParms& own() const { return spiderParms().proper; }
    EnemyParmsBase::Parms& general() const { return enemyParms()->general; }
    bool isStationaryOrConstrained() const { return (statusFlags & (HoldStill | Constrained)) != 0; }

    FSM* fsm = nullptr;
    EnemyProperAnimator properAnimator;
    Vector3f slideStart;
    Vector3f goalPos;
    StateID nextState = noStateId<StateID>();
    MouthSlots mouthSlots;
    SysShape::Joint* bodyJoint = nullptr;
    Nest::Obj* nest = nullptr;
    uint8_t calmHide = 0;
    uint8_t biteJointShrunk = 0;
    float baseHeading = 0.0f;
    float bodyRadius = 0.0f;
    float liftFactor = 1.0f;
    Vector3f surfaceNormal{0.0f, 1.0f, 0.0f};
    Vector3f targetSurfaceNormal{0.0f, 1.0f, 0.0f};
    Quat orientation;
    Quat targetOrientation;
    float orientationBlend = 0.0f;
    int surfaceHoldTimer = 0;
    float carryTimer = 0.0f;
    float carryInterval = 0.0f;
    uint8_t carryPaused = 1;
    float wobbleRamp = 0.0f;
    int airborneTimer = 0;
    Vector3f checkpoint;
    int checkpointTimer = 0;
    Vector3f effectPos;
    efx::TJgmAttack attackEffect;
    efx::TJgmAttackW attackWaterEffect;
    efx::TJgmBack backEffect;
    efx::TJgmBackW backWaterEffect;
    efx::TImoSmoke smokeEffect;
    uint8_t keepAttackTags = 0;
    uint8_t quakeStunnable = 1;
    // Per state: the appear state's tick counter, the search state's
    // animation to switch to, the attack's and the short bite's flags.
    int appearTicks = 0;
    int switchMotion = -1;
    uint8_t attackMoving = 0;
    uint8_t attackTracking = 0;
    uint8_t biteCaught = 0;
    uint8_t biteActive = 0;
    // The short bite's frame last tick, to see it pass its hit frame once.
    float lastBiteFrame = 0.0f;
};

class Mgr : public EnemyMgrBase {
public:
    Mgr(int count, uint8_t viewCount);
    ~Mgr() override;
    void createObj(int count) override { objects = new Obj[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    void doAlloc() override;
    int getEnemyTypeID() override { return kType; }
    void loadModelData() override;
    Q3DModelData* loadBmd(void* resource) override;

    Obj* objects = nullptr;
};

// Whether the short bite's frame passed its hit frame between two ticks.
inline bool passesFrame(float previous, float current, float hitFrame) {
    return previous < hitFrame && current >= hitFrame;
}

EnemyMgrBase* createMgr(int typeID, int count, uint8_t views);
void registerCreators();

} // namespace Jigumo
} // namespace Game

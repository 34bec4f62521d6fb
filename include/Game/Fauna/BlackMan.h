// Defined in src/plugProjectHalvickU/fauna/blackman.
// The BlackMan (enemy type 99): a tall see-through shadow that rides its
// tyre (type 98) along the route network of a cave floor. It drops in from
// high above when the floor's timer runs out, rides in two stages, flicks
// away the Zibbis that touch it and is hurt only through its stopped tyre;
// without the tyre it flees from the captain on foot and tires, and a
// purple Zibbi landing on it while it is tired freezes it so that it can be
// beaten. Its body shows the screen copy behind it (kage material).
#pragma once

#include <cstdint>
#include <cstdio>

#include "Game/Bosses/BossSignals.h"
#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Game/Enemies/WalkSmokeEffect.h"
#include "Game/Map/pathfinder.h"
#include "Matrix34f.h"
#include "Parameters.h"
#include "Sys/MatAnimation.h"
#include "efx/TEnemyCatalogue.h"

class Q3DJoint;
class Q3DMaterial;
class QUTTexture;
struct QUTImageHeader;

namespace Game {

namespace Tyre {
class Obj;
}
struct RouteCandidates;

namespace BlackMan {

inline constexpr int kType = 99;
inline constexpr int kTyreType = 98;
inline constexpr const char* kManSource = "plugProjectHalvickU/blackMan";
inline constexpr const char* kManMgrSource = "plugProjectHalvickU/blackManMgr";

enum StateID : int {
    kWalk = 0,
    kDead = 1,
    kFreeze = 2,
    kBend = 3,
    kEscape = 4,
    kFall = 5,
    kFlick = 6,
    kRecover = 7,
    kTired = 8,
    kStateCount = 9,
};

// The animations by index.
namespace Motion {
inline constexpr int kBend = 0;
inline constexpr int kFreeze = 1;
inline constexpr int kDead = 2;
inline constexpr int kFlickTyre = 3;
inline constexpr int kFlickFoot = 4;
inline constexpr int kEscape = 5;
inline constexpr int kWalkTyre = 6;
inline constexpr int kRecover = 7;
inline constexpr int kRun = 8;
inline constexpr int kIdle = 9;
inline constexpr int kTired = 10;
inline constexpr int kSlowWalk = 11;
inline constexpr int kWalkNearPod = 12;
inline constexpr int kFall = 13;
inline constexpr int kCount = 14;
} // namespace Motion

// The parts of the boss music its states jump to.
namespace BossBgm {
inline constexpr int kRecover = 3;
inline constexpr int kFlickOnTyre = 4;
inline constexpr int kEscape = 11;
inline constexpr int kFlickOnFoot = 12;
} // namespace BossBgm

// How it picks its next waypoint.
enum WalkMode : int {
    kModeRandom = 0,
    kModeNearPrey = 1,
    kModeOnFoot = 2, // no tyre
    kModeSideways = 3,
    kModeHome = 4, // back to the start waypoint by path search
};

// Why it looks for its next waypoint: it reached its target, or it stood
// stuck and its stuck check wants it out.
enum class RouteChoice { Onward, Unstick };

struct ProperParms : Parameters {
    ProperParms();
    Parm<float> podSpeed;       // fp01: speed going home
    Parm<float> fleeSpeed;      // fp02: on foot, close to the captain
    Parm<float> fleeTurnRate;   // fp03: turn rate on foot
    Parm<float> fleeTurnMax;    // fp04: maximum turn on foot
    Parm<float> stage2Speed;    // fp05: stage 2 speed
    Parm<float> stage2TurnRate; // fp06: stage 2 turn rate
    Parm<float> stage2TurnMax;  // fp07: stage 2 maximum turn
    Parm<float> walkSpeed;      // fp11: on foot, middle distance
    Parm<int> stage1Ticks;      // ip01: ticks of stage 1
    Parm<int> bentTicks;        // ip03: ticks bent
    Parm<int> frozenTicks;      // ip04: ticks frozen
    Parm<int> fleeTicks;        // ip05: ticks of fleeing before it tires
    Parm<int> tiredTicks;       // ip06: ticks tired
};

class Parms : public EnemyParmsBase {
public:
    void read(Stream& stream) override;
    bool readChecked(Stream& stream) override;
    ProperParms proper;

    // Fixed tuning values, not read from the file.
    uint8_t walkMode = kModeNearPrey;
    bool tyreOffsetForHands = false;
    bool quakeFreezes = true;
    bool jointCallbacksOn = true;
    bool uTurnsAllowed = false;
    bool translucentDrawBuffer = true;
    bool steeringPoseOn = true;
    int16_t forcedStage = -1;
    float arrivalRadius = 50.0f;
    float bodyScale = 1.0f;
    float chestPull = 5.0f;
    float chestTurn = 1.0f;
    float firstLinkFollow = 0.9f;
    float secondLinkFollow = 0.6f;
    float rootFollow = 0.2f;
    float colourFadeRate = 0.08f;
    float handSwing = 20.0f;
    float handSwingHeight = -10.0f;
    float landingHeight = 10.0f;
    float bodyDelay = 1.25f;
    float dropHeight = 1100.0f;
    float bossRevealDistance = 300.0f;
    float revealTime = 1.0f;
};

class FSM : public EnemyMachine<StateID> {
public:
    FSM();
    ~FSM() override;
    void init(EnemyBase* enemy) override;

    EnemyState<StateID>* owned[kStateCount] = {};
};

struct RGBA8 {
    uint8_t r, g, b, a;
};

// The rule of its landing: where it may come down, given the captain's
// horizontal distance (negative: no captain).
enum class Landing : uint8_t { Hold, Land };
Landing landingRule(bool bossFloor, float captainDistance, float bossReveal);

// The body colour's fade one step on (`stickable`: the waist is clingable or
// it is dead, so colour C's alpha rises with the fade).
void stepColourFade(float& fade, RGBA8& colourA, const RGBA8& colourB, RGBA8& colourC, bool stickable, float rate,
                    float factor);

// A screen-copy header in the console's order brought to host order once
// (byte 25 marked 0xA5); a marked header is left alone.
void convertImageHeaderOnce(QUTImageHeader& header);

// The "[PHANTOM]" trace: counts every call while `on`; answers whether this
// call prints (the first, then every 60th).
struct PhantomTrace {
    bool due(bool on) {
        if (!on) return false;
        return (calls++ % 60) == 0;
    }
    uint32_t calls = 0;
};

class Obj : public EnemyBase {
public:
    static constexpr int kTypeID = kType;

    Obj();
    ~Obj() override;

    // --- the enemy's operations ---
    void onInit(CreatureInitArg* arg) override;
    void onKill(CreatureKillArg* arg) override;
    void doAnimation() override;
    void simulate(float frameTime) override;
    // The captain and the Zibbis leave it alone while it rides.
    bool isAttackable() override;
    void getShadowParam(ShadowParam& out) override;
    void collisionCallback(CollEvent& event) override;
    void setInitialSetting(void*) override {}
    void doUpdate() override;
    void calcModelMatrix() override;
    void onEnterDrawLists() override;
    void setParameters() override;
    void initWalkSmokeEffect() override;
    WalkSmokeEffect::Mgr* getWalkSmokeEffectMgr() override;
    void startWaterEffect() override;
    void updateEffects() override;
    int getEnemyTypeID() override { return kType; }
    void fillLifeGaugeParam(LifeGaugeParam& out) override;
    void throwupItem() override {}
    bool damageCallBack(Creature* source, float damage, CollPart* part) override;
    bool hipdropCallBack(Creature* source, float damage, CollPart* part) override;
    bool earthquakeCallBack(Creature* source, float power) override;
    bool bombCallBack(Creature*, const Vector3f&, float) override { return false; }
    void clearTargetVelocity() override;
    void doFinishStoneState() override;
    void setFSM(FSM* machine);

    // --- what the cave floor sets and reads ---
    float getAppearTimer() const { return appearTimer; }
    void setAppearTimer(float seconds) { appearTimer = seconds; }
    Tyre::Obj* getTyre() const { return tyre; }

    // --- appearance ---
    void updateAppearance();
    void releaseTyre();
    // Its start waypoint and first target where it stands now.
    void takeStartWayPoint();
    // Rides `ridden`: its grip joints are looked up and the pose callbacks
    // are installed on its own joints.
    void attachTyre(Tyre::Obj* ridden);

    // --- the walking controller and the route ---
    void walkUpdate();
    void chooseNextRoutePoint(RouteChoice why);
    bool isNearTarget(float radius) const;
    bool checkTyreLost();
    bool canLand();
    void startPathToHome(bool restart);
    bool updatePath();
    void releasePath();
    bool advanceAlongPath();
    // The candidate index of its walk mode (`tookPrevious`: the way back was
    // among those weighed, near prey with U-turns allowed).
    int pickRouteCandidate(const RouteCandidates& candidates, bool& tookPrevious);
    int nearPreyCandidate(const RouteCandidates& candidates, bool& tookPrevious);
    int awayFromCaptainCandidate(const RouteCandidates& candidates);
    int sidewaysCandidate(const RouteCandidates& candidates);
    static int randomCandidate(int count);
    // The speed on foot after this frame's smoothing towards `wanted`.
    static float smoothSpeed(float smoothed, float wanted, float ratio);

    // --- the body ---
    void setBodyStickable();
    void clearBodyStickable();
    void setBodyCode(uint32_t code);
    void flickStuckZibbis();
    void flickAll();
    void holdTyre();
    void slamTyre();
    void restartTyre();
    void startMoveEffect();
    void fadeMoveEffect();
    void startFlickEffect();
    void fadeFlickEffect();
    void startBendEffect();
    void startTyreUpEffect();
    void startTyreLandEffect();
    void startDeadEffect();
    void startDeathEffects();
    // The move, run and dead effects' colour: its body colour in stage 2 on
    // the tyre, else white.
    RGBA8 effectColour() const;

    // --- the boss music (its sound object is a middle boss's) ---
    // A jump of the boss music, sent only once its sound object showed it.
    void jumpBossBgm(int part);
    void setEnemyAppear(bool shown);
    bool soundAppeared();
    // Off the boss floor a treasure it carries is not shown on the radar.
    void hideTreasureFromRadar();
    // Its landing in its playing cutscene: the cutscene's landing is told
    // once (what the sound scene makes of it is not settled).
    void notifyCutsceneLanding();
    void shake(int cameraType, int rumbleType);

    // --- the pose on the tyre (the model's joint callbacks) ---
    void placeFoot(int side);
    void reachForTyre(int hand);
    void pullHandsToTyre();
    // The one BlackMan whose model is being calculated; none outside.
    static Obj* current;

    // --- the states' vocabulary ---
    bool keyEvent(int which) const { return animKeyEvent->pending && int(animKeyEvent->type) == which; }
    bool endEvent() const { return keyEvent(1000); }
    void transitTo(StateID id) { fsm->transit(this, id, nullptr); }
    StateID getStateID() { return currentStateOf<StateID>(fsm, this); }
    ProperParms& own() const { return manParms().proper; }
    Parms& manParms() const { return *static_cast<Parms*>(parms); }
    bool hasTyre() const { return tyre != nullptr; }
    bool isPetrified() const { return (statusFlags & Petrified) != 0; }
    float captainDistance();
    void letMotionEnd() { stopMotion(); }

    FSM* fsm = nullptr;
    EnemyProperAnimator properAnimator;

    Matrix34f* tyreJoints[4] = {};
    int stateTicks = 0;
    Vector3f routeTarget;
    int flickReturn = -1;
    int walkMode = kModeNearPrey;
    int stuckCooldown = 0;
    int stage1Ticks = 0;
    int stage2 = 0;
    int chaseTicks = 0;
    Vector3f stuckCheckPosition;
    Vector3f chestPosition;
    Vector3f leftHand;
    Vector3f rightHand;
    Vector3f handsMidpoint;
    int stuckCheckTicks = 0;
    float appearTimer = 10.0f;
    int16_t currentWayPoint = -1;
    int16_t previousWayPoint = -1;
    int16_t startWayPoint = -1;
    uint32_t pathHandle = 0;
    bool pathReady = false;
    bool uTurned = false;
    WalkSmokeEffect::Mgr walkSmoke;
    Sys::MatLoopAnimator matAnimator;
    PathNode* path = nullptr;
    Tyre::Obj* tyre = nullptr;
    int16_t joints[6] = {-1, -1, -1, -1, -1, -1}; // waist, chest, handLend, handRend, footL, footR
    // Legs (left, right: lower, upper, hip) then arms (left, right: hand,
    // arm, shoulder), looked up when it takes its tyre.
    static constexpr int kLimbCount = 12;
    int16_t limbJoints[kLimbCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    float smoothedSpeed = 0.0f;
    float colourFade = 1.0f;
    int kageMaterial = -1;
    RGBA8 colourA = {0xB5, 0xC0, 0xAE, 0xFF};
    RGBA8 colourB = {0xB5, 0xC0, 0xAE, 0xFF};
    RGBA8 colourC = {0x30, 0x3F, 0x57, 0x00};
    bool musicStarted = false;
    bool landed = false;
    bool cutscenePending = false;
    bool cutscenePlayed = false;
    // Ticks the tired state has counted.
    int tiredTicks = 0;
    PhantomTrace trace;
    // The animation whose end the walk waits for before starting the next.
    int wantedWalkMotion = -1;

    efx::TKageMove moveEffect{&chestPosition, &faceDir};
    efx::TKageRun runEffect{&chestPosition, &faceDir};
    efx::TKageTyreup tyreUpEffect{&handsMidpoint, &faceDir};
    efx::TKageDead1 deadEffect;
    efx::TKageFlick flickLeft{&leftHand};
    efx::TKageFlick flickRight{&rightHand};
    // What it asked of its sound object's boss music, in order.
    BossSignals signals;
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
    void loadTexData() override;
    SysShape::Model* createModel() override;

    Obj* objects = nullptr;
    Sys::MatTexAnimation texAnimation;
};

// The boss floor: not the encyclopedia view, the cave "y_04" and its last
// floor.
bool isBossFloor();
// The cave "y_01", where it walks without a tyre.
bool isTyrelessCave();

EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount);
void registerCreators();

} // namespace BlackMan
} // namespace Game

// Defined in src/plugProjectBrasselU/families/balloon.
// The balloon blowers: the Hanachirashi (type 55) and the Mar (type 29)
// float under their balloons at a set height with a slow sway, wait, wander
// round home, turn to a Zibbi they see, chase it within their territory and
// blow a cone of wind from the mouth at it. Captains in the cone are knocked
// aside and Zibbis blown away: the Hanachirashi's wind strips their flower or
// bud, the Mar's blows them far. Ten clinging Zibbis, or one purple, sink
// the balloon; on the ground the Zibbis beat it until it shakes them off and
// takes off again, and fewer clingers are shaken off in the air after a
// while. The Hanachirashi laughs after a blow that sent a Zibbi flying.
// Both are one design with other values: one body of code runs over a record
// of them (`Balloon::Kind`), each keeping its own class names and its own
// state table (13 states for the Hanachirashi, 12 for the Mar).
#pragma once

#include <cstdint>
#include <vector>

#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Parameters.h"
#include "Sys/MatAnimation.h"
#include "efx/TEnemy.h"

namespace Game::Balloon {

enum StateID : int {
    kDead = 0,
    kWait = 1,
    kMove = 2,
    kChase = 3,
    kChaseInside = 4,
    kAttack = 5,
    kFall = 6,
    kLand = 7,
    kGround = 8,
    kTakeOff = 9,
    kFlyFlick = 10,
    kGroundFlick = 11,
    kLaugh = 12, // the Hanachirashi's alone
    kMostStates = 13,
};

// What the wind does to a creature at offset ratio q of the cone (0 on the
// axis, 1 at the rim): the horizontal push is the offset times
// axis * (1 - q) + rim * q, the Zibbis' lift likewise.
struct PushShare {
    float axis, rim;
    float at(float q) const { return axis * (1.0f - q) + rim * q; }
};

// What tells the two balloons apart.
struct Kind {
    int typeID;
    const char* mgrName;
    const char* logName;     // the species in its log lines
    const char* parmsGroup;  // the name of its own parameter group
    const char* mgrSource;   // where the manager's assertions name their source
    const char* texAnimPath; // the material animations the manager binds
    const char* colourAnimPath;
    int stateCount;
    bool laughs;                   // a blow that sent a Zibbi flying ends in the laugh
    bool stripsFlowers;            // the Zibbis get the flower-stripping wind
    bool shadowBetweenChestHead;   // the shadow's place: between "mune" and "head", or "mune"
    float shadowAir, shadowGround; // the shadow's height offset in the air and on the ground
    float shadowSize;
    float shadowShrink;      // a step of the dead balloon's shrinking shadow
    float deadShrinkFrom[2]; // the death animation's frame (in the air, on the ground) it starts after
    float downSmoke;
    PushShare captainPush;
    PushShare zibbiPush;
    PushShare zibbiLift;
    std::uint16_t windHitIDs[2];
    std::uint16_t windIDs[3];
};

extern const Kind kHanachirashi;
extern const Kind kMar;

// The species group; its tags repeat tags of the common group.
struct ProperParms : Parameters {
    explicit ProperParms(const char* groupName);
    Parm<float> hoverHeight;    // fp01: base hover height above the ground
    Parm<float> riseGain;       // fp02: gain of the height control
    Parm<float> airWaitTime;    // fp03: seconds of waiting in the air before wandering
    Parm<float> groundWaitTime; // fp10: seconds on the ground before shaking Zibbis off
    Parm<float> clingFallTime;  // fp04: seconds of clinging after which it shakes Zibbis off in the air
    Parm<int> sinkCount;        // ip01: stuck Zibbis that sink the balloon
    Parm<float> swaySpeed;      // fp05: sway speed, radians of phase a second
    Parm<float> swayAmplitude;  // fp06: sway amplitude
};

class Parms : public EnemyParmsBase {
public:
    explicit Parms(const Kind& kind);
    void read(Stream& stream) override;
    bool readChecked(Stream& stream) override;
    ProperParms proper;
};

class FSM : public EnemyMachine<StateID> {
public:
    explicit FSM(const Kind& kind);
    ~FSM() override;
    void init(EnemyBase* enemy) override;
    std::vector<EnemyState<StateID>*> owned;
};

// The wind's ground point, apart from the balloon: from `origin` along the
// unit `direction` for `range`, sampled every 25 units from 100 out, each
// sample brought down onto the floor below it until one lies under the
// floor. `floorBelow` answers the floor's height under a point. A range of
// 100 or less takes no sample: the point is the floor below the cone's end.
template <class FloorBelow>
Vector3f windGroundPoint(const Vector3f& origin, const Vector3f& direction, float range, FloorBelow floorBelow);

class Obj : public EnemyBase {
public:
    explicit Obj(const Kind& kind);
    ~Obj() override;

    void onInit(CreatureInitArg* arg) override;
    void onKill(CreatureKillArg* arg) override;
    void setInitialSetting(void*) override {}
    void drawDirect(Graphics&) override {}
    void inWaterCallback(WaterBox*) override {}
    void outWaterCallback() override {}
    void getShadowParam(ShadowParam& out) override;
    void doUpdate() override;
    void onEnterDrawLists() override;
    Vector3f getCollisionOffset() override;
    int getEnemyTypeID() override { return kind.typeID; }
    void getThrowupItemPosition(Vector3f& out) override;
    void getThrowupItemVelocity(Vector3f& out) override;
    void throwupItemInDeathProcedure() override {}
    void clearTargetVelocity() override;
    void doFinishStoneState() override;
    void doStartDrop() override { hideEffects(); }
    void startStationaryMode() override;
    float getDownSmokeScale() override { return kind.downSmoke; }
    void doStartMovie() override { hideEffects(); }
    void doEndMovie() override { showEffects(); }

    void setFSM(FSM* machine);

    // --- what the searches and the wind walk (the tests give stubs) ---
    // The live Zibbis of the Zibbi manager, in its order.
    virtual void gatherZibbis(std::vector<Creature*>& out);
    // The live captains of the captain manager.
    virtual void gatherCaptains(std::vector<Creature*>& out);
    // Living Zibbis of colour 3 clinging to it.
    virtual int heavyClingers();
    // The floor's height under a point.
    virtual float floorBelow(const Vector3f& at);
    // The world position of a joint; false when the model lacks it.
    virtual bool jointPosition(const char* name, Vector3f& out);

    // --- the species' operations ---
    float updateFlightHeight();
    void chooseMoveTarget();
    StateID getFallState();
    Creature* searchTargetInView();
    bool isTargetLost();
    Creature* searchTargetInFront();
    // The cone's work of a frame; true when the last Zibbi it reached was
    // blown away.
    bool blowWind();
    void startBlowing();
    void createLandEffect();
    void updateWindDirection();
    Vector3f getWindHitPosition();
    // Turns toward `aim` by the frame-rate turn of the common group.
    void turnTo(const Vector3f& aim);
    void shadowStepUp();
    void shadowStepDown();
    void shadowShrink();

    // Whether a Zibbi may be found: alive, targetable, in no mouth and not
    // stuck to this balloon.
    bool mayTarget(Creature& c);
    float horizontalDistance2(const Vector3f& p) const;

    void fadeEffects();
    void hideEffects();
    void showEffects();

    bool keyEvent(int type) const { return animKeyEvent->pending && int(animKeyEvent->type) == type; }
    bool endEvent() const { return keyEvent(1000); }
    void transitTo(StateID id) { fsm->transit(this, id, nullptr); }
    StateID getStateID() { return currentStateOf<StateID>(fsm, this); }
    bool flying() const { return (statusFlags & Underground) != 0; }
    void setFlying(bool on);
    Parms& balloonParms() const { return *static_cast<Parms*>(parms); }

    const Kind& kind;
    FSM* fsm = nullptr;
    EnemyProperAnimator properAnimator;
    StateID nextState = noStateId<StateID>();
    float stuckTime = 0.0f;
    float shadowOffsetY = 0.0f;
    float shadowSize = 0.0f;
    Vector3f moveTarget;
    // The mouth's place: the "hana3" joint's world matrix, or the body's
    // place while the model lacks it (the wind is then off).
    Matrix34f* windJoint = nullptr;
    Matrix34f placeMtx;
    Vector3f windOrigin;
    Vector3f windDirection;
    Vector3f windHitPosition;
    float windRamp = 0.0f;
    bool isBlowing = false;
    float swayPhase = 0.0f;
    // Off for this object when its model lacks "hana3" (no wind) or "mune"
    // and "head" (no look round: its shadow and collision stay at its body).
    bool windOff = false;
    bool lookOff = false;
    efx::TChaseMtx2 deadEffect;
    efx::TChasePosYRot2 windHitEffect;
    efx::TChaseMtx3 windEffect;
    efx::TChaseMtx breathEffect;
    Sys::MatLoopAnimator matAnimators[2];
    std::vector<Creature*> scratch;
};

// The manager both share: the species' model with the flags and own lists
// its material animation needs, and the two material animations.
class MgrBase : public EnemyMgrBase {
public:
    MgrBase(const Kind& kind, int count, uint8_t viewCount);
    ~MgrBase() override {}
    void doAlloc() override { init(new Parms(kind)); }
    int getEnemyTypeID() override { return kind.typeID; }
    SysShape::Model* createModel() override;
    void loadTexData() override;

    const Kind& kind;
    Sys::MatTexAnimation texAnimation;
    Sys::MatTevRegAnimation colourAnimation;
};

template <class Species>
class Mgr : public MgrBase {
public:
    Mgr(const Kind& kind_, int count, uint8_t viewCount_) : MgrBase(kind_, count, viewCount_) {}
    // The pool lies in the enemy heap and goes with it.
    ~Mgr() override {}
    void createObj(int count) override { objects = new Species[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    Species* objects = nullptr;
};

EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount);
void registerCreators();

template <class FloorBelow>
Vector3f windGroundPoint(const Vector3f& origin, const Vector3f& direction, float range, FloorBelow floorBelow) {
    constexpr float kFirstSample = 100.0f;
    constexpr float kSampleStep = 25.0f;
    if (!(range > kFirstSample)) {
        // No sample lies inside the cone: the floor below its end.
        Vector3f end = origin + direction * (range > 0.0f ? range : 0.0f);
        end.y = floorBelow(end);
        return end;
    }
    Vector3f result;
    bool first = true;
    for (float along = kFirstSample; along < range; along += kSampleStep) {
        Vector3f sample = origin + direction * along;
        const float ground = floorBelow(sample);
        if (ground > sample.y) {
            // Under the floor: the wind stopped at the sample before.
            if (first) result = sample;
            return result;
        }
        sample.y = ground;
        result = sample;
        first = false;
    }
    return result;
}

} // namespace Game::Balloon

namespace Game::Hanachirashi {

inline constexpr int kType = 55;

class Obj : public Balloon::Obj {
public:
    Obj() : Balloon::Obj(Balloon::kHanachirashi) {}
};

class Parms : public Balloon::Parms {
public:
    Parms() : Balloon::Parms(Balloon::kHanachirashi) {}
};

} // namespace Game::Hanachirashi

namespace Game::Mar {

inline constexpr int kType = 29;

class Obj : public Balloon::Obj {
public:
    Obj() : Balloon::Obj(Balloon::kMar) {}
};

class Parms : public Balloon::Parms {
public:
    Parms() : Balloon::Parms(Balloon::kMar) {}
};

} // namespace Game::Mar

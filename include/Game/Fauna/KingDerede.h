// Defined in src/plugProjectHalvickU/fauna/kingderede.
// The giant Derede (type 53): a huge frog-mouthed boss that lies buried,
// rises when the squad comes near, walks about its home with its feet
// planted, lashes its tongue to swallow Zibbis and bomb rocks (a swallowed
// bomb goes off inside it), flops to crush what stands behind it, roars to
// scatter the squad and rouse the other giants, and buries itself again
// after a while without prey. Its effects, music and appear sounds are
// records on its signals until the particle classes and boss sound objects
// come.
#pragma once

#include <cstdint>
#include <vector>

#include "CollInfo.h"
#include "Game/Bosses/BossFrame.h"
#include "Game/Bosses/BossSignals.h"
#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Game/Enemies/WalkSmokeEffect.h"
#include "Parameters.h"
#include "Vector3.h"
#include "efx/TEnemyBoss.h"
#include "efx/TEnemyGeneral.h"

class Q3DJoint;

namespace Game {

struct MoveInfo;

namespace Bomb {
class Obj;
}

namespace KingDerede {

inline constexpr int kType = 53;
inline constexpr int kMouthCount = 9;

enum StateID : int32_t {
    kWalk = 0,
    kAttack = 1,
    kDead = 2,
    kFlick = 3,
    kWarCry = 4,
    kDamage = 5,
    kTurn = 6,
    kEat = 7,
    kHide = 8,
    kHideWait = 9,
    kAppear = 10,
    kCaution = 11,
    kSwallow = 12,
    kStateCount = 13,
};

// The animations by index of the species' list.
namespace Motion {
inline constexpr int kAttack = 0;
inline constexpr int kWarCry = 1;
inline constexpr int kDamage = 2;
inline constexpr int kDead = 3;
inline constexpr int kHide = 4;
inline constexpr int kFlick = 5;
inline constexpr int kWalk = 6;
inline constexpr int kSwallow = 7;
inline constexpr int kEat = 8;
inline constexpr int kAppear = 9;
inline constexpr int kHiddenWait = 10;
inline constexpr int kTurn = 11;
inline constexpr int kCaution = 12;
inline constexpr int kCarcass = 13;
} // namespace Motion

// The effect set by index (the `createEffect` / `fadeEffect` numbers).
enum EffectIndex : int {
    kDrool = 0,
    kDive = 1,
    kCryBlast = 2,
    kCryLeadIn = 3,
    kDamageBurst = 4,
    kNoseSmoke = 5,
    kTongueDrool = 6,
    kDeathDrool = 7,
    kEyeRipples = 8,
    kEffectCount = 9,
};

struct ProperParms : BossProperParms {
    ProperParms();
    Parm<float> turnStartAngle;    // fp01: angle beyond which it turns first (degrees)
    Parm<float> appearDistance;    // fp02: appear distance
    Parm<float> warCryAngle;       // fp03: war cry angle (degrees)
    Parm<float> warCryRange;       // fp04: war cry range
    Parm<float> bombDamage;        // fp05: damage of a swallowed bomb
    Parm<float> blindRange;        // fp06: range too close to see
    Parm<float> turnEndAngle;      // fp07: angle at which a turn ends (degrees)
    Parm<float> trampleRange;      // fp08: trample range
    Parm<float> appearShakeRange;  // fp09: shake-off range on appearing
    Parm<float> appearShakeForce;  // fp10: shake-off force on appearing
    Parm<float> walkAnimSpeed;     // fp11: walk animation speed
    Parm<float> deathWarCryChance; // fp12: chance of a war cry at death
    Parm<float> flickWarCryChance; // fp13: chance of a war cry instead of a flick below half life
    Parm<float> whiteDamage;       // fp14: damage from eating a white Zibbi
    Parm<float> bigScale;          // fp15: big scale
    Parm<float> bigLife;           // fp16: big life
    Parm<float> bigSpeed;          // fp17: big speed
    Parm<float> bigTurnRate;       // fp18: big rotation speed rate
    Parm<float> bigTurnMax;        // fp19: big maximum rotation speed
    Parm<float> bigAttackAngle;    // fp20: big attackable angle
    Parm<float> bigAttackHitRange; // fp21: big attack hit range
    Parm<int> hideTicks;           // ip01: game ticks without a target until it goes home to hide
    Parm<int> reappearTicks;       // ip02: game ticks hidden before it may appear again
    Parm<int> bombDamageTicks;     // ip03: game ticks the bomb damage animation runs
};

class Parms : public BossParms<ProperParms> {
public:
    // Switches for a maintainer, set by no file.
    bool hideNow = false;
    bool noWander = false;
    bool footPlanting = true;
    bool bombCheck = true;
    bool forceBig = false;
    float footLiftThreshold = 3.0f;
};

class ProperAnimator : public EnemyBlendAnimatorBase {};

class FSM : public BossStateMachine<kStateCount, StateID> {
public:
    FSM() : BossStateMachine("KingDerede::FSM") {}
    void init(EnemyBase* enemy) override;
};

// One planted foot: its joint, where it was set down, how far it is lifted.
struct Foot {
    const char* jointName = "";
    SysShape::Joint* joint = nullptr;
    Vector3f saved;
    float blend = 0.0f;
};

class Obj : public EnemyBase {
public:
    Obj();
    ~Obj() override;

    // --- framework operations ---
    void onInit(CreatureInitArg* arg) override;
    void onKill(CreatureKillArg* arg) override;
    void simulate(float frameTime) override;
    void drawDirect(Graphics&) override {}
    float getBodyRadius() override;
    float getCellRadius() override;
    void inWaterCallback(WaterBox* box) override;
    bool isHidingUnderground() override { return (statusFlags & (HoldStill | Constrained)) != 0; }
    void collisionCallback(CollEvent& event) override;
    void getShadowParam(ShadowParam& out) override;
    void setInitialSetting(void*) override {}
    void doUpdate() override;
    void updateAnimation() override;
    void calcModelMatrix() override;
    void setParameters() override;
    void initMouthSlots() override;
    MouthSlots* getMouthSlots() override { return &mouths; }
    void initWalkSmokeEffect() override;
    WalkSmokeEffect::Mgr* getWalkSmokeEffectMgr() override { return &walkSmoke; }
    void startWaterEffect() override;
    int getEnemyTypeID() override { return kType; }
    bool damageCallBack(Creature* source, float damage, CollPart* part) override;
    bool pressCallBack(Creature* source, float damage, CollPart* part) override;
    bool bombCallBack(Creature* source, const Vector3f& direction, float damage) override;
    bool eatWhiteZibbiCallBack(Creature* source, float damage) override;
    void clearTargetVelocity() override;
    void doFinishStoneState() override;
    void startCarcassMotion(SysShape::AnimInfo* info) override;
    void wallCallback(const MoveInfo& info) override;
    float getDownSmokeScale() override { return 1.3f; }
    void doStartMovie() override { hideBossEffects(*this); }
    void doEndMovie() override { showBossEffects(*this); }

    // --- the neighbours it looks at (the game's own managers by default) ---
    virtual void gatherZibbis(std::vector<Creature*>& out);
    virtual void gatherCaptains(std::vector<Creature*>& out);
    virtual void gatherBombs(std::vector<Bomb::Obj*>& out);
    // A captain, or else a Zibbi, within the distance.
    virtual bool preyWithin(float distance);

    // --- body, effects and manager ---
    Parms& parmSet() const { return *static_cast<Parms*>(parms); }
    const ProperParms& proper() const { return parmSet().proper; }
    // The common enemy group of the species' set.
    EnemyParmsBase::Parms& common() const { return enemyParms()->general; }
    StateID getStateID() { return currentStateOf<StateID>(&machine, this); }
    void transitTo(StateID id, void* arg = nullptr) { machine.transit(this, id, arg); }
    bool requestState(StateID id);
    void requestOthers(StateID id);
    void startMotionBlended(int index);
    void endBlend();
    bool isBlending() const { return blendAnimator.blend.blending; }
    void createEffect(EffectIndex index);
    void fadeEffect(EffectIndex index);
    void fadeAllEffects();
    void createDownSmoke();
    int killMouthStickers(bool kill);
    int catchBombs();
    void getTonguePosition(Vector3f& at, Vector3f& direction);
    bool isBig() const { return big; }
    // Shake v and rumble r at the boss for both cameras and players.
    void shake(int vibration, int rumble);
    void requestBossBgm(int code);
    void setEnemyAppear(bool shown);
    int keyEvent() const { return animKeyEvent && animKeyEvent->pending ? int(animKeyEvent->type) : -1; }
    void resetFootPositions();
    // One foot's planting for this frame's joint matrix.
    void updateFoot(Foot& foot, Matrix34f& jointMatrix);

    // --- senses and decisions ---
    float walkSpeed() const;
    float rotationRate() const;
    float maxRotation() const;
    float attackReach() const;
    float attackAngle() const;
    void findTarget();
    void walkStep();
    void pickWalkTarget();
    bool isOutsideTerritory(float factor) const;
    bool isNearTarget(float radius) const;
    float turnToTarget(float rateFactor);
    void checkTurn(bool blend);
    void checkDead(bool blend);
    void checkFlick(bool blend);
    void checkAttack(bool blend);
    // The signed angle from the facing to the point, in (-pi, pi].
    float angleTo(const Vector3f& p) const;

    // --- fields ---
    Vector3f targetPosition;
    MouthSlots mouths;
    SysShape::Joint* mouthJoint = nullptr;
    SysShape::Joint* waistJoint = nullptr;
    SysShape::Joint* tongueTip = nullptr;
    SysShape::Joint* tongueBack = nullptr;
    bool blendRequest = false;
    StateID pendingWalkExit = noStateId<StateID>();
    bool firstAppearance = true;
    // Game ticks during which no target is searched.
    float searchPause = 0.0f;
    Vector3f lastCheckPosition;
    Vector3f pointBehind;
    // Game ticks since the last stuck check.
    float stuckCounter = 0.0f;
    Foot leftFoot;
    Foot rightFoot;
    bool bombContact = false;
    WaterBox* waterAround = nullptr;
    WalkSmokeEffect::Mgr walkSmoke;
    Vector3f ripplePositions[2];
    bool big = false;
    BossSignals signals;
    // The effect set beside the drools: the dive in water and on ground and
    // the war cry's blast at his place and facing, its lead-in on his mouth,
    // the nose's smoke and the death's on his nose, the two eye ripples on
    // the water (the joints' set once the model is known).
    efx::TKchDiveWat diveWater{&position, &faceDir};
    efx::TKchDiveSand diveSand{&position, &faceDir};
    efx::TKchCryAB cryBlast{&position};
    efx::TKchCryInd cryLeadIn;
    efx::TKchSmokeHana noseSmoke;
    efx::TKchDeadHana deathNose;
    efx::TEnemyHamonChasePos eyeRipples[2];
    // The kept effects a cutscene hides (the ripples stay on the water).
    template <class Fn>
    void forEachEffect(Fn fn) {
        fn(diveWater), fn(diveSand), fn(cryBlast), fn(cryLeadIn), fn(noseSmoke), fn(deathNose);
        fn(drool), fn(tongueDrool), fn(deathDrool);
    }
    // Started at his size.
    template <class Effect>
    void startSized(Effect& effect) {
        startBossEffect(effect);
        effect.setParticleScale(scaleFactor);
    }
    // The drools whose drops splash where they land, on the ground and on
    // the water the beast stands in: the mouth's, the tongue's, the death's.
    efx::TKchYodare drool;
    efx::TKchAttackYodare tongueDrool;
    efx::TKchDeadYodare deathDrool;
    efx::TKchYodareBaseChaseMtx* droolOf(EffectIndex index);
    ProperAnimator blendAnimator;
    FSM machine;
};

// The giant Derede whose feet its model calculation plants; set and
// cleared inside that calculation only.
extern Obj* currentFootOwner;

struct State : EnemyState<StateID> {
    State(StateID id, const char* stateName) : EnemyState(id, stateName) {}
    static Obj& boss(EnemyBase* enemy) { return *static_cast<Obj*>(enemy); }
};

class Mgr : public EnemyMgrBase {
public:
    Mgr(int count, uint8_t viewCount_);
    ~Mgr() override;
    void createObj(int count) override { objects = new Obj[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    void doAlloc() override { init(new Parms); }
    int getEnemyTypeID() override { return kType; }
    // Every other living giant not dead and not already in that state is
    // asked; true at the first that takes it.
    bool requestState(Obj* self, StateID id);

    Obj* objects = nullptr;
};

EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount);
void registerCreators();

} // namespace KingDerede
} // namespace Game

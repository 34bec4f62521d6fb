// Defined in src/plugProjectCorvaleU/enemy.
// The base of every enemy species. A species manager builds its enemies once
// into a fixed pool and gives each a new life at every birth; all the per-frame
// work (update, animation, draw-list entry, view set-up and calculation,
// simulation) runs through the enemy's life-cycle machine, so that a species
// only supplies its behaviour for the frame (`doUpdate`) and the hooks it
// needs. Everything an enemy owns lives in the enemy heap and goes with it.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "Game/Creature.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Game/Pellets/PelletView.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "SysShape/AnimMgr.h"
#include "SysShape/Animator.h"
#include "Sys/Sphere.h"
#include "Vector3.h"

class Graphics;
class MouthSlots;
class Stream;
class Q3DMtxCalc;

namespace Sys {
struct Triangle;
}

namespace WalkSmokeEffect {
class Mgr;
}

namespace SysShape {
struct AnimInfo;
class BlendFunction;
} // namespace SysShape

namespace Game {

class EnemyMgrBase;
class EnemyAnimatorBase;
class EnemyEffectNodeHamon;
class EnemySoundObj;
class Interaction;
class WaterBox;
class EnemyParmsBase;
struct PelletViewArg;
struct MoveInfo;

namespace EnemyStone {
class Obj;
}
namespace EnemyBaseFSM {
class StateMachine;
// The life-cycle states, by id: the five drop births, then the rest.
enum StateID : int {
    BirthTypeDrop = 0,
    BirthTypeDropZibbet = 1,
    BirthTypeDropKestor = 2,
    BirthTypeDropTreasure = 3,
    BirthTypeDropEarthquake = 4,
    Appear = 5,
    Living = 6,
    Stone = 7,
    Earthquake = 8,
    Fit = 9,
    StateCount = 10,
};
} // namespace EnemyBaseFSM

// The number pellets an enemy drops: their colour and size, how many at least
// and at most, and the chance that any drop at all.
struct EnemyPelletInfo {
    uint8_t color = 0;
    uint8_t size = 1;
    uint8_t minPellets = 0;
    uint8_t maxPellets = 0;
    float dropChance = 0.0f;

    // Each value on its own commented line in a text stream.
    void write(Stream& stream);
    // The values in the order written; one the stream no longer holds keeps
    // what it was, so a file cut short does not stop the game.
    void read(Stream& stream);
};

// The last key event of the animator, kept for one frame: species see it
// during exactly the frame in which it arrived.
struct EnemyAnimKeyEvent : SysShape::KeyEvent {
    EnemyAnimKeyEvent() { name = "EnemyAnimKeyEvent"; }
    ~EnemyAnimKeyEvent() override {}

    int16_t value = -1;
    uint8_t pending = 0;
};

// An effect of the enemy that hides while the enemy is unseen or a cutscene
// runs (the water ripple and the species' own). The enemy's `effectNodes`
// holds only such nodes.
class EnemyEffectNodeBase : public CNode {
public:
    EnemyEffectNodeBase() { name = "EnemyEffectNode"; }
    ~EnemyEffectNodeBase() override {}
    virtual void hide() { hidden = true; }
    virtual void show() { hidden = false; }

    bool hidden = false;
};

// The birth types of a generator's enemy; 1 to 5 drop the enemy from above.
enum EnemyBirthType : uint8_t {
    kBirthNormal = 0,
    kBirthDrop = 1,
    kBirthDropZibbet = 2,
    kBirthDropKestor = 3,
    kBirthDropTreasure = 4,
    kBirthDropEarthquake = 5,
};

class EnemyBase : public Creature, public SysShape::MotionListener, public virtual PelletView {
public:
    // Flag word A (`statusFlags`).
    enum StatusFlag : uint32_t {
        Invincible = 0x1,
        Damaged = 0x2,
        Underground = 0x4,
        DamageWobble = 0x8,
        CollisionEventSet = 0x10,
        CountShakeHits = 0x20,
        ViewCulling = 0x40,
        LeaveCarcass = 0x80,
        DeathPop = 0x100,
        Petrified = 0x200,
        HoldStill = 0x400,
        LifeGauge = 0x800,
        PlatformTrace = 0x1000,
        CullWhenUnseen = 0x2000,
        Poisoned = 0x4000,
        CalcModelMatrix = 0x8000,
        HitByCaptain1 = 0x10000,
        HitByCaptain2 = 0x20000,
        Constrained = 0x40000,
        HardHit = 0x80000,
        StoneRequested = 0x100000,
        StoneDeferred = 0x200000,
        NoInterrupt = 0x400000,
        AnimKindMask = 0x0f000000,
        Alive = 0x10000000,
        Airborne = 0x20000000,
        NoDraw = 0x40000000,
    };
    // What `onInit` gives every new life: alive, counting shake hits, culled
    // when unseen, leaving a carcass, popping at death, with a life gauge,
    // tracing platforms and computing its model matrix.
    static constexpr uint32_t kStatusAtInit = 0x100099e8;
    static constexpr int kAnimKindShift = 24;
    enum AnimKind : uint32_t { kAnimNone = 0, kAnimMotion = 1, kAnimOther = 2, kAnimBlend = 4 };

    // Flag word B (`physicsFlags`).
    enum PhysicsFlag : uint32_t {
        EarthquakeStun = 0x1,
        FitStun = 0x2,
        FallImpact = 0x10,
        MassSuspended = 0x20,
    };

    enum BattleState : uint8_t { kBattleCalm = 0, kBattleAggressive = 1, kBattleCautious = 2 };

    // Where the assertions of the enemy base name their source.
    static constexpr const char* kSource = "src/plugProjectCorvaleU/enemyBase";

    EnemyBase();
    EnemyBase(const EnemyBase&) = delete;
    EnemyBase& operator=(const EnemyBase&) = delete;

    // --- creature operations the enemy answers (the creature's order) -------
    Vector3f getPosition() override { return position; }
    void getBoundingSphere(Sys::Sphere& out) override { out = boundingSphere; }
    void postConstruct() override;
    void onInit(CreatureInitArg* arg) override;
    void onKill(CreatureKillArg* arg) override;
    void onInitPost(CreatureInitArg* arg) override;
    void doAnimation() override;
    void enterDrawLists() override;
    void setupViewport(int viewport) override;
    void calcViewMatrices() override;
    void simulate(float frameTime) override;
    float getBodyRadius() override;
    float getCellRadius() override;
    float getFaceDir() override { return faceDir; }
    void setVelocity(const Vector3f& v) override { velocity = v; }
    Vector3f getVelocity() override { return velocity; }
    void onSetPosition(const Vector3f& p) override { position = p; }
    void onSetPositionPost() override { updateBoundingSphere(); }
    void updateTrMatrix() override;
    bool isLivingThing() override { return true; }
    void inWaterCallback(WaterBox* box) override;
    void outWaterCallback() override;
    bool inWater() override { return waterBox != nullptr; }
    bool isUnderground() override { return (statusFlags & Underground) != 0; }
    void collisionCallback(CollEvent& event) override;
    ZSM::SoundObj* getSoundObject() override;
    ZSM::CreatureObj* getSoundCreatureObj() override;
    Vector3f* getSoundPosition() override { return &position; }
    bool isSoundCulled() override { return isCulled(); }
    float getSoundAnimFrame() override;
    float getSoundAnimSpeed() override;
    bool needShadow() override;
    void getLifeGaugeParam(LifeGaugeParam& out) override;
    void getLODSphere(Sys::Sphere& out) override { out = lodSphere; }
    void onStickStart(Creature* creature) override;
    void onStickEnd(Creature* creature) override;
    void getVelocityAt(const Vector3f&, Vector3f& out) override { out = velocity; }
    bool ignoresCollisionWith(Creature* other) override { return ignoreCollisionWith(other); }
    bool stimulate(Interaction& interaction) override;
    const char* getCreatureName() override;
    int getCreatureID() override { return poolIndex; }

    // --- operations the enemy adds, in slot order ----------------------------
    ~EnemyBase() override = 0;
    virtual void onBirth(const Vector3f& birthPosition, float birthFaceDir);
    virtual void setInitialSetting(void* param) = 0;
    virtual void update();
    virtual void doUpdate() = 0;
    virtual void updateDamageAnimation();
    virtual void doUpdateCarcass() {}
    virtual void updateAnimation();
    virtual void calcModelMatrix();
    virtual void detachModelAnimation();
    virtual void calcBaseMatrix();
    virtual void updateWater();
    virtual void drawDebugInfo(Graphics&) {}
    virtual void drawDebugExtra(Graphics&) {}
    virtual void updateVelocity(float frameTime);
    virtual void updateVelocityUnderground(float frameTime);
    virtual void updateVelocityStuck(float frameTime);
    virtual void onEnterDrawLists() {}
    virtual void getCollisionCentre(Vector3f& out);
    virtual Vector3f* getStunEffectPosition() { return &boundingSphere.center; }
    virtual SysShape::Model* getModel() { return model; }
    virtual void startViewMotionA(SysShape::AnimInfo* info) { startCarcassMotion(info); }
    virtual void stopMotion();
    virtual void startViewMotionB(SysShape::AnimInfo* info);
    virtual void restartMotion();
    virtual void onPelletViewKilled();
    // As a carcass's body: the enemy's model carries the pellet's collision
    // sphere; lifting lets its animation run on, putting down stops it; the
    // carcass pellet's death is the end of the enemy.
    SysShape::Model* viewGetShape() override { return model; }
    void viewStartCarryMotion() override { restartMotion(); }
    void viewEndCarryMotion() override { stopMotion(); }
    void viewOnPelletKilled() override { onPelletViewKilled(); }
    virtual Vector3f getCollisionOffset() { return Vector3f(0.0f, 0.0f, 0.0f); }
    virtual void setParameters();
    virtual void initMouthSlots() {}
    virtual void initWalkSmokeEffect() {}
    virtual WalkSmokeEffect::Mgr* getWalkSmokeEffectMgr() { return nullptr; }
    void onKeyEvent(const SysShape::KeyEvent& event) override;
    virtual bool applyDamage();
    virtual void setCollisionEvent(CollEvent& event);
    virtual Vector3f getWaterEffectPosition() { return position; }
    virtual void createEffects();
    virtual void updateEffects();
    virtual void startWaterEffect();
    virtual void finishWaterEffect();
    virtual int getEnemyTypeID() = 0;
    virtual MouthSlots* getMouthSlots() { return nullptr; }
    virtual void fillLifeGaugeParam(LifeGaugeParam& out);
    virtual void throwupItem();
    virtual void getThrowupItemPosition(Vector3f& out) { out = boundingSphere.center; }
    virtual void getThrowupItemVelocity(Vector3f& out) { out = Vector3f(0.0f, 200.0f, 0.0f); }
    virtual void throwupItemInDeathProcedure() { throwupItem(); }
    virtual void setLODSphere(const Sys::Sphere& sphere) { lodSphere = sphere; }
    virtual bool damageCallBack(Creature* source, float damage, CollPart* part);
    virtual bool pressCallBack(Creature*, float, CollPart*) { return false; }
    virtual bool flyCollisionCallBack(Creature*, float, CollPart*) { return false; }
    virtual bool hipdropCallBack(Creature* source, float damage, CollPart* part);
    virtual bool dropCallBack(Creature*) { return false; }
    virtual bool earthquakeCallBack(Creature* source, float power);
    virtual bool farmCallBack(Creature*, float) { return false; }
    virtual bool bombCallBack(Creature* source, const Vector3f& direction, float damage);
    virtual bool eatWhiteZibbiCallBack(Creature* source, float damage);
    virtual bool dopeCallBack(Creature* source, int sprayKind);
    virtual bool acceptsSpray(int) { return true; }
    virtual void clearTargetVelocity() { targetVelocity = Vector3f(0.0f, 0.0f, 0.0f); }
    virtual void doFinishStoneState() {}
    virtual float getStoneDamageScale() { return 1.5f; }
    virtual void doStartEarthquakeState(float power);
    virtual void doFinishEarthquakeState() {}
    virtual void doStartFitState() {}
    virtual void doFinishFitState() {}
    virtual void recoverLife();
    virtual void startCarcassMotion(SysShape::AnimInfo* info);
    virtual void setCarcassArg(PelletViewArg& arg);
    virtual float getBoundingRadius() { return boundingSphere.radius; }
    virtual bool doBecomeCarcass() { return true; }
    virtual void startDropStateHook() { doStartDrop(); }
    virtual void finishDrop() { startStationaryMode(); }
    virtual bool isNaviOrZibbiNearby();
    virtual void doStartDrop() {}
    virtual void startStationaryMode();
    virtual void wallCallback(const MoveInfo&) {}
    virtual float getDownSmokeScale() { return 0.0f; }
    virtual void doStartMovie() {}
    virtual void doEndMovie() {}
    // Asked by the Zibbis and the captain: an enemy hiding under the ground is
    // no target; a species may let other creatures pass through it.
    virtual bool isHidingUnderground() { return false; }
    virtual bool ignoreCollisionWith(Creature*) { return false; }
    // Asked by another enemy's collision filter (with that enemy's type):
    // false keeps that enemy from reacting to this one at all.
    virtual bool acceptsCollision(int) { return true; }

    // --- what the Zibbis and captains ask (neutral until the species say) ---
    // A whistling enemy that has let its followers go.
    virtual bool releasesFollowers() { return false; }
    // A Pom's colour (its seeds' Zibbi colour: 3 purple, 4 white); -1 for
    // every other kind.
    virtual int getPomColour() { return -1; }
    // Whether its kind is one an idle captain watches, and walks round while
    // he does; from its type's row of the enemy info table.
    virtual bool idleWatchable();
    virtual bool circledWhenWatched();

    // --- non-virtual operations -----------------------------------------------
    bool isViewCalcNeeded();
    void updateBoundingSphere();
    // Seen in the main view (creature view bit 0x4), or in any (0x4 or 0x8).
    bool isSeenInMainView() const { return (lodFlags & kLODVisible) != 0; }
    bool isSeenInSomeView() const { return (lodFlags & (kLODVisible | kLODKinInCell)) != 0; }
    bool isCulled() { return (statusFlags & CullWhenUnseen) && !isSeenInSomeView(); }
    // Carried as the body of a carcass pellet.
    bool isCarcass() const { return getCarrier() != nullptr; }
    // While carried as a carcass the base matrix follows the pellet; false
    // otherwise.
    bool followCarcassPellet();
    void startMotion(int index, SysShape::MotionListener* listener);
    // A blend from animation index1 to index2 on a blend animator (the
    // linear curve over 30 frames unless told), heard by the listener or the
    // enemy; on a single animator only the animation kind changes.
    void startBlendAnimation(int index1, int index2, SysShape::MotionListener* listener);
    void startBlendAnimation(int index1, int index2, SysShape::BlendFunction* function, float blendSpeed,
                             SysShape::MotionListener* listener);
    void endBlendAnimation();
    void setMotionFrame(float frame);
    float getMotionFrame();
    float getMotionFrameMax();
    int getMotionKeyEventCount();
    // The frame of the current animation's first key event; 0 without one.
    float getFirstKeyEventFrame();
    void finishMotion();
    bool isStopMotion();
    bool isFinishMotion();
    int getCurrAnimIndex();
    void setAnimSpeed(float speed);
    void resetAnimSpeed() { setAnimSpeed(30.0f); }
    void syncAnimSound();
    // The current state's table number, for the reports that list the
    // enemies of every species side by side; -1 before the first. A
    // species answers `getStateID` with its own id type (`currentStateOf`).
    int getStateNumber() const;
    bool isBirthTypeDrop() const { return birthType >= kBirthDrop && birthType <= kBirthDropEarthquake; }
    void releaseHoldStill() { statusFlags &= ~uint32_t(HoldStill); }
    void constraintOn();
    void constraintOff();
    // The treasure or equipment code it carries (0 none; the high byte tells
    // the kind), as the pellets' `PelletCode` holds it.
    void setTreasureCode(uint16_t code);
    void setBattleStateAggressive();
    void setBattleStateCautious();
    void setBattleStateCalm();
    void suspendEffects();
    void resumeEffects();
    void enterModel();
    void showOrHideModel();
    void doCommonUpdate();
    // The second half of the common update, once the view bits are this
    // frame's: model matrix or none, and the effects shown or hidden when the
    // need for view work changed.
    void followViewChange(bool wasNeeded);
    void leaveManagers();
    uint32_t animKind() const { return (statusFlags & AnimKindMask) >> kAnimKindShift; }
    void setAnimKind(uint32_t kind);
    void showEffectNodes();
    void hideEffectNodes();
    // The general enemy parameters of the species' set.
    EnemyParmsBase* enemyParms() const { return static_cast<EnemyParmsBase*>(parms); }
    // --- damage, death and carcass (enemyDamage.cpp) ---------------------------
    // Gathered until the frame's `applyDamage`; `hits` count towards shaking
    // stuck Zibbis off while the enemy counts them.
    void addDamage(float damage, float hits);
    // Past its life limit the enemy takes its whole life as damage.
    void checkLifeLimit();
    void stepDamageWobble();
    void becomeCarcass();
    void createEnemyBombEffect();
    void updateTekiStat(bool countKill);
    void releaseHeldPellet();
    // Waiting in the air to drop (a life-cycle state below Appear): a bomb
    // does not reach it.
    bool isInDropBirthState();
    // An enemy waiting for a quake to drop appears; false for any other.
    bool finishEarthquakeDrop();
    // The life-cycle state the machine is in; -1 before the first birth.
    EnemyBaseFSM::StateID getLifeStateID() const;
    // The state the machine starts in for the birth type.
    EnemyBaseFSM::StateID lifeStateForBirth();
    Vector3f rotationSum() const;
    // The collision tree follows the enemy; the bounding sphere and the
    // centre of the LOD sphere come from its root part.
    void takeBoundsFromCollision();
    // The model enters the draw lists unless `NoDraw`.
    void enterModelIntoLists();
    // The animation calculator of the model's root joint; none detaches it.
    void setRootCalc(Q3DMtxCalc* calc);

    // --- movement, map collision and water (enemyMove.cpp) ---------------------
    // The Living state's simulation: the full trace or the constrained step
    // while view work is needed, then the fall-out test.
    void livingSimulation(float frameTime);
    void moveAndTrace(float frameTime);
    void simulateConstrained(float frameTime);
    void onLand(Sys::Triangle* floor);
    void finishFallImpact(bool snapToGround);
    void createDownSmokeEffect(const Vector3f& at, float effectScale);
    void createDropEffect(const Vector3f& at, float effectScale);
    void createBounceEffect(const Vector3f& at, float effectScale);
    // The guards that report numeric faults on standard error; the velocity
    // guard only reports, the numeric guard repairs.
    void checkVelocity(const char* stage, float frameTime);
    void checkNumbers();
    // The bad pose's report and repair, out of the guard's common path.
    [[gnu::noinline]] void repairNumbers();
    void recoverFallOut();
    // A hard hit of no damage: the landing of a fall.
    void takeHardHit();

    // --- fields ---------------------------------------------------------------
    EnemyMgrBase* manager = nullptr;
    EnemyAnimatorBase* animator = nullptr;
    EnemyAnimKeyEvent* animKeyEvent = nullptr;
    Vector3f position;
    Vector3f homePosition;
    Vector3f rotation;
    Vector3f damageRotation;
    Vector3f stunRotation;
    // (The velocity is the creature's own `velocity`.)
    Vector3f targetVelocity;
    uint32_t statusFlags = 0;
    uint32_t physicsFlags = 0;
    uint32_t savedStatusFlags = 0;
    uint32_t savedPhysicsFlags = 0;
    uint8_t battleState = kBattleAggressive;
    uint8_t poolIndex = 255;
    uint8_t countsInStats = 0;
    // Counts the lives the pool gave this object: a link kept to an enemy
    // with its serial sees that the object lives a new life.
    uint32_t birthSerial = 0;
    int32_t stuckZibbiCount = 0;
    float scaleFactor = 1.0f;
    float faceDir = 0.0f;
    float life = 0.0f;
    float maxLife = 0.0f;
    float frameDamage = 0.0f;
    float shakeHitCount = 0.0f;
    float damageAnimTimer = 0.0f;
    float stateTimer = 0.0f;
    float defaultMass = 0.0f;
    float stoneTimer = 0.0f;
    Sys::Sphere boundingSphere;
    Creature* targetCreature = nullptr;
    CollEvent collisionEvent;
    Vector3f collisionOffset;
    EnemyStone::Obj* stoneShell = nullptr;
    uint16_t treasureCode = 0;
    Creature* heldPellet = nullptr;
    EnemyPelletInfo pelletInfo;
    CreatureLODParm lodParm;
    Sys::Sphere lodSphere;
    WaterBox* waterBox = nullptr;
    EnemyEffectNodeHamon* rippleNode = nullptr;
    Sys::Triangle* wallTriangle = nullptr;
    EnemySoundObj* soundObj = nullptr;
    CNode effectNodes;
    float livingTime = 0.0f;
    float lifetime = 0.0f;
    uint8_t birthType = kBirthNormal;
    EnemyStateCore* currentState = nullptr;
    EnemyBaseFSM::StateMachine* stateMachine = nullptr;
    float lastGoodFaceDir = 0.0f;
    Vector3f lastGoodScale{1.0f, 1.0f, 1.0f};
    float lastGoodScaleFactor = 1.0f;
    Vector3f lastGoodPosition;
    uint8_t lastGoodValid = 0;
    // The creature's mass as the enemy sets it (its parameters' fp05, 0
    // while fixed or suspended): the weight the creature collision shares
    // its pushes by, so that a fixed enemy is not pushed at all.
    float& mass = inverseMass;
    // The creature collision's push: the trace adds it to the velocity for
    // one step and clears it, so that a Zibbi or captain walking into an
    // enemy shoves it by its share of the overlap.
    Vector3f& acceleration = collisionPush;
};

// Test-only: the [VEL] and [NAN] lines count from 0 again.
void resetEnemyDiagnosticsForTest();

// The enemy's manager takes it back into its pool.
void releaseEnemyToManager(EnemyMgrBase& manager, EnemyBase& enemy);

} // namespace Game

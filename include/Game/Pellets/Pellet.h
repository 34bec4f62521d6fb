// Defined in src/plugProjectTervaneU/pellets.
// A carried object (number pellet, carcass, fruit, treasure, equipment). It
// is a rigid body that owns a ring of carry slots round it: Zibbis take the
// slots, and once their carry power reaches the pellet's minimum the pellet
// is lifted and moves by the velocity the carriers claim on its carry
// target, as a rigid body of particles or as one sphere traced through the
// map, until its state machine takes it into its goal. Where it must be
// brought is its own choice (the carriers' majority colour, the ship or the
// pod); the carriers only plan the way.
#pragma once

#include <cstdint>

#include "Game/DynCreature.h"
#include "Game/Pellets/PelletCarryTarget.h"
#include "Game/Pellets/PelletParms.h"
#include "Game/StateMachine.h"
#include "SysShape/Animator.h"

class CarryInfoList;
class Stream;

namespace SysShape {
class AnimMgr;
class Model;
} // namespace SysShape
namespace TexCaster {
struct Caster;
}

namespace Game {

class Pellet;
class PelletFSM;
// A pellet's own kill argument: `removes` takes its pool slot out of use
// for good.
class PelletKillArg : public CreatureKillArg {
public:
    explicit PelletKillArg(bool removes_) : removes(removes_) {}
    const char* getName() override { return "PelletKillArg"; }
    bool removes;
};

// The pellet machine's state ids (Game/Pellets/PelletState.h).
enum class PelletStateID : int;
class PelletInitArg;
class PelletView;
struct PelletConfig;

// Where the pellet must be brought now (an onyon, the ship or a treasure
// goal): the creature that takes it in, its waypoint and its kind field.
struct PelletGoal {
    Creature* creature = nullptr;
    int16_t wayPoint = -1;
    int kind = 0;
};

// What a pellet asks of the manager whose pool holds it. The pellet kind
// managers implement it; a pellet without one (tests) has no config look-up,
// no model and no collision of its manager's making.
class PelletKeeper {
public:
    // A config found by name: its record, the values the pellet reads (shared
    // by every pellet of the config), its name and its index in the list.
    struct Found {
        PelletConfig* config = nullptr;
        PelletParms* parms = nullptr;
        const char* name = "";
        int index = 0;
    };
    // The first config in list order whose name begins with `name`; false
    // when none does.
    virtual bool findConfig(const char* name, Found& out) = 0;
    virtual SysShape::Model* createModel(int /*configIndex*/, int /*poolIndex*/) { return nullptr; }
    virtual SysShape::AnimMgr* getAnimMgr(int /*configIndex*/) { return nullptr; }
    virtual void setupCollision(Pellet&) {}
    // The pool slot is free again; `markRemoved` keeps it from reuse.
    virtual void kill(Pellet&) {}
    virtual void markRemoved(Pellet&) {}
    // While a cutscene shows only its actors, other pellets neither move
    // nor draw.
    virtual bool onlyMovieActors() { return false; }

protected:
    ~PelletKeeper() = default;
};

// What the pellet's carry pop-up shows: the anchor, how high it rises, the
// team colour, the minimum and the present carry power. The pop-up manager
// (a higher layer) reads it through its owner for the pellet.
struct PelletCarryInfo {
    int useType = 0;
    Vector3f position;
    float riseHeight = 0.0f;
    uint8_t flag = 1;
    uint8_t colorKind = 5;
    uint16_t firstCount = 0;
    uint16_t secondCount = 0;
    int orderFlag = 1;
};

class Pellet : public DynCreature, public SysShape::MotionListener {
public:
    static constexpr int kMaxSlotChanges = 10;
    static constexpr int kColours = 7;
    static constexpr int kMaxSlots = 128;
    // The slot code of the whole pellet: no ring position, always free.
    static constexpr int16_t kAnySlot = 9999;
    // The top-slot query's answers.
    static constexpr int kTopSlotFree = 9999;
    static constexpr int kTopSlotTaken = -1;
    static constexpr int kNeutralTeam = 5;
    static constexpr float kLiftOffset = 4.0f;
    static constexpr int kMaxStuckCount = 10;
    static constexpr int kMaxWallPush = 101;

    enum Kind { KindNumber = 0, KindCarcass = 1, KindFruit = 2, KindTreasure = 3, KindItem = 4 };
    enum DynamicsMode : uint8_t { DynamicsFull = 0, DynamicsLod = 1, DynamicsNever = 2 };
    enum SpecialType : uint8_t {
        SpecialWemsy = 0,
        SpecialKesto = 1,
        SpecialNone = 2,
        SpecialFlowerRed = 3,
        SpecialMarbleRed = 4,
        SpecialMarbleBlue = 5,
        SpecialMarbleYellow = 6
    };
    enum : uint8_t { LiftNow = 1, LiftedBefore = 2 };
    enum : uint8_t { AnimRestartOnLift = 2 };

    // What burying at placement asks of the buried-treasure manager: a new
    // item that holds the pellet. False when the manager gives none (which
    // stops the program); with no hook set nothing is buried.
    using BuryHook = bool (*)(Pellet& pellet);
    static BuryHook buryHook;
    // The carry pop-up manager's side: a pop-up list for the pellet (null
    // when none is free), and its release. Unset, no pop-up is shown.
    using CarryInfoAppear = CarryInfoList* (*)(Pellet& pellet);
    using CarryInfoDisappear = void (*)(CarryInfoList* info);
    static CarryInfoAppear carryInfoAppear;
    static CarryInfoDisappear carryInfoDisappear;

    Pellet();
    ~Pellet() override;

    // --- Creature and DynCreature ----------------------------------------------
    Vector3f getPosition() override { return mPosition; }
    void getBoundingSphere(Sys::Sphere& out) override { out = mBoundingSphere; }
    bool sortsCollisionBufferByKind() override { return true; }
    void onInit(CreatureInitArg* arg) override;
    void onKill(CreatureKillArg* arg) override;
    void doAnimation() override;
    void enterDrawLists() override;
    void simulate(float dt) override;
    void drawDirect(Graphics&) override {}
    float getFaceDir() override { return mFaceDir; }
    void onSetPosition(const Vector3f& position) override;
    void updateTrMatrix() override;
    bool inWater() override { return mInWater; }
    void onStartCapture() override;
    void onUpdateCapture(Matrix34f& matrix) override;
    void onEndCapture() override;
    void doSave(Stream& stream) override { saveState(stream); }
    void doLoad(Stream& stream) override { loadState(stream); }
    void bounceCallback(Sys::Triangle* triangle) override { onBounce(triangle); }
    bool needShadow() override;
    void getShadowParam(ShadowParam& out) override;
    void getLODSphere(Sys::Sphere& out) override;
    ZSM::SoundObj* getSoundObject() override;
    ZSM::CreatureObj* getSoundCreatureObj() override { return mSoundObj; }
    // The sounds follow the pellet's own position field.
    Vector3f* getSoundPosition() override { return &mPosition; }
    bool isSlotFree(int16_t slot) override;
    int16_t getFreeStickSlot() override { return getFirstFreeSlot(); }
    int16_t getNearFreeStickSlot(const Vector3f& from) override { return getNearestFreeSlot(from); }
    int16_t getRandomFreeStickSlot() override { return getRandomFreeSlot(); }
    void calcStickSlotGlobal(int16_t slot, Vector3f& out) override;
    void onSlotStickStart(Creature* carrier, int16_t slot) override;
    void onSlotStickEnd(Creature* carrier, int16_t slot) override;
    bool stimulate(Interaction& interaction) override;
    const char* getCreatureName() override;
    int getCreatureID() override;
    void onDynamicsStep() override {}
    // Burying, then the rigid body at rest where the pellet was put.
    virtual void onDynamicsPlaced();
    // The kind's part of a birth, at its end.
    virtual void onInitKind(PelletInitArg*) {}

    // --- hooks of the kinds -----------------------------------------------------
    virtual void onModelCreated() {}
    virtual void entryModel();
    virtual void onLanded() {}
    virtual void addShadow();
    virtual void delShadow();
    virtual int getBattleTeam() { return -1; }
    virtual void updateKind() {}
    void onKeyEvent(const SysShape::KeyEvent& event) override;
    virtual int getKind() { return mKind; }
    virtual void changeMaterial() {}
    virtual void onReleased(const Vector3f&) {}
    virtual void getCarryInfoParam(PelletCarryInfo& param);
    virtual bool isPickedOrFixed() { return isPicked(); }
    virtual bool isPicked() { return (mLiftFlags & LiftNow) != 0; }
    virtual void onFirstLift() {}
    virtual void onLiftAgain() {}
    virtual void onDrop() {}
    virtual void onCarryStop() {}
    // The pellet's colour where it has one (number pellets, carcasses in
    // the versus battle), else -1.
    virtual int getPelletColor() { return -1; }

    // --- lifting ----------------------------------------------------------------
    void startLift();
    void endLift(bool keepMotion);
    void stopCarryMotion();
    // Tells the body (if any) that its pellet is dead and parts the two.
    void forgetBody();
    // The collision tree's parts go back to the kind's pool.
    void releaseCollision();
    void setCarryTeam(int team);

    // --- slots: on a circle of "p_radius" round the pellet, slot k at
    // 2 pi k / count plus the slots' turn -------------------------------------
    // Set at birth; before one (a pellet a test made) the carriers' limit.
    int getSlotCount() const {
        const int max = getPelletConfigMax();
        return mSlotCount > 0 ? mSlotCount : max < 1 ? 1 : max > kMaxSlots ? kMaxSlots : max;
    }
    int16_t getFirstFreeSlot();
    int16_t getNearestFreeSlot(const Vector3f& from);
    // The free slot nearest (in index) to a drawn one, no wrap-around.
    int16_t getRandomFreeSlot();
    static int16_t getAnySlot() { return kAnySlot; }

    // --- carriers ---------------------------------------------------------------
    int getCarriers() const { return mCarriers; }
    int getCarriers(int colour) const { return colour >= 0 && colour < kColours ? mColourCarriers[colour] : 0; }
    // One colour's count; a colour above 6 stops the program.
    int getCarrierCount(int colour) const;
    int getZibbiCarrierCount() const;
    // Each carrier counts by its colour: a purple one 10, any other 1.
    int getTotalCarryPower() const;
    // The first Zibbi in the list of creatures stuck to the pellet; none
    // when no Zibbi is.
    Creature* getFirstZibbiSticker();
    void countSlotChange() {
        if (mSlotChanges < kMaxSlotChanges) ++mSlotChanges;
    }
    // The goal for the present carriers. An explicit goal (set by the
    // carriers' code or a test) wins; else the onion of the carriers'
    // majority colour, the ship or the pod.
    virtual bool getCarryGoal(PelletGoal& out);
    Creature* chooseGoal();
    // In the versus battle the pellet is told when its goal's kind changes.
    void setGoalKind(int kind);

    // --- config -----------------------------------------------------------------
    // What the Zibbis' work search asks before taking a pellet up: true only
    // in story mode while the pick-up delay runs.
    bool isPickupBlocked() const;
    int getPelletConfigMax() const { return mMaxOverride > 0 ? mMaxOverride : mConfigMax; }
    int getPelletConfigMin() const { return mMinOverride > 0 ? mMinOverride : mConfigMin; }
    const char* getConfigName() const { return mConfigName; }
    // The config's index, for the find-item cutscene flag of an item pellet.
    int getConfigIndex() const { return mConfigIndex; }
    float getPRadius() const { return mConfigRadius; }
    float getHeight() const { return mConfigHeight; }
    float getRadius() const { return mConfigBodyRadius; }
    bool hasStaticShadow() const { return (parms().code & 1) == 0; }
    void getZibbiCountRange(int& min, int& max) const;
    float getBuryDepth() const { return parms().depth; }
    float getBuryDepthMax() const { return parms().depthMax; }
    // The depth curve at t, clamped to 0..1.
    float getBuryDepthCurve(float t) const;
    PelletStateID getStateID() const { return mStateID; }
    // Changes the state machine's state.
    void transitState(PelletStateID id, StateArg* arg = nullptr);
    PelletFSM* mFsm = nullptr;
    FSMState<Pellet, PelletStateID>* mCurrentState = nullptr;
    // The config record, or the defaults for a pellet without one.
    const PelletParms& parms() const;
    // Takes the config's record and the values the carriers read.
    void setConfig(const PelletKeeper::Found& found);

    // --- on the way -------------------------------------------------------------
    bool isLifted() const { return (mLiftFlags & LiftNow) != 0; }
    bool isCarried() const { return mCarried; }
    bool isMoving() const { return mMoving; }
    Creature* getHolder() const { return mHolder; }
    int getTopSlot() const { return mTopSlotTaken ? kTopSlotTaken : kTopSlotFree; }
    void resetStuckCounter() { mStuckCounter = 0; }
    void clearStuckCount() { mStuckCount = 0; }
    void addStuckCount() {
        if (mStuckCount < kMaxStuckCount) ++mStuckCount;
    }
    int getWallPushCount() const { return mWallPushCount; }
    void onCarryStart() override;
    void onCarryEnd(bool arrived) override;

    // --- movement ---------------------------------------------------------------
    void updateMovement();
    void pushTowardCarriers();
    void setOrientation(const Matrix34f& matrix);
    void setFaceDir(float angle);
    void setupTexCaster();
    void initParticles();
    void onBounce(Sys::Triangle* floor);
    void saveState(Stream& stream);
    void loadState(Stream& stream);
    // The base matrix moved by the model's scale and half the height down:
    // the world matrix of a carried body.
    void makeViewMatrix(Matrix34f& out);
    // The base matrix's unit up axis (its second column).
    Vector3f upAxis() const { return {baseMatrix.m[0][1], baseMatrix.m[1][1], baseMatrix.m[2][1]}; }
    CarryInfoList* registerCarryInfo();
    void releaseCarryInfo();
    // The pellet's sounds, started on its sound object (none without the
    // creature sound manager).
    virtual void playPelletSound(int id);

private:
    void startAnimations();
    void setDynamicsMode();
    void placeAwayFromGoals();
    bool buriesAtPlacement();
    void moveAsSphere(float dt);
    void callFromTheGround();
    void animate();
    void updateDetail();
    void moveAsBody(float dt);
    bool restsOnGround(float dt);
    void updateWallPush(bool wall, const Vector3f& wallNormal, const Vector3f& move);

public:
    // --- fields (in the order of the pellet's record) --------------------------
    float mLODRadius = 0.0f;
    bool mLanded = false;
    bool mInWater = false;
    TexCaster::Caster* mTexCaster = nullptr;
    // By the config's name; its first three values are also whose body the
    // pellet is (the second captain's, the first's, no captain's).
    uint8_t mSpecialType = SpecialNone;
    uint8_t mPickupDelay = 0; // frames (story mode only)
    ZSM::CreatureObj* mSoundObj = nullptr;
    PelletCarryTarget mCarryTarget;
    uint8_t mMotionCount = 0;
    SysShape::Animator mMotionAnimator;
    PelletView* mBody = nullptr;
    PelletConfig* mConfig = nullptr;
    PelletParms* mParms = nullptr;
    int mParticleCount = 0;
    uint8_t mDynamicsMode = DynamicsFull;
    CarryInfoList* mCarryInfo = nullptr;
    bool mDynamicsActive = false;
    Vector3f mPosition;
    float mFaceDir = 0.0f;
    uint8_t mWallPushCount = 0;
    int mStuckCount = 0;
    bool mDugOut = false;
    PelletStateID mStateID = stateIdAt<PelletStateID>(-1); // the current state's id; -1 none
    uint8_t mLiftFlags = 0;
    int mCarryTeam = kNeutralTeam;
    int mMinOverride = -1;
    int mMaxOverride = -1;
    float mSlotAngle = 0.0f; // the turn of the slots round the pellet
    Creature* mSlotOwners[kMaxSlots] = {};
    int16_t mSlotCount = 0;
    int mColourCarriers[kColours] = {};
    int mOtherCarriers = 0;
    float mCarryStrength = 0.0f;
    SysShape::Animator mAnimator;
    SysShape::AnimMgr* mAnimMgr = nullptr;
    uint8_t mAnimFlags = 0;
    float mAnimStep = 0.0f;
    int mConfigIndex = 0;
    int16_t mColour = 4;
    int mPoolIndex = 0;
    Sys::Sphere mBoundingSphere;
    PelletKeeper* mMgr = nullptr;
    WaterBox* mWaterBox = nullptr; // of the last water check
    float mImpulseScale = 0.0f;
    bool mPlaced = false; // the rigid body was reset where the pellet was put

    // The config values the carriers read, copied at birth (tests set them).
    int mKind = KindNumber;
    int mConfigMin = 1;             // "min"
    int mConfigMax = 1;             // "max"
    float mConfigHeight = 0.0f;     // "height"
    float mConfigRadius = 0.0f;     // "p_radius"
    float mConfigBodyRadius = 0.0f; // "radius"
    const char* mConfigName = "";

    // What the carriers' actions keep on the pellet.
    int mCarriers = 0; // every carrier, Zibbi or not
    int mSlotChanges = 0;
    PelletGoal mGoal;
    int mGoalKind = -1;
    int mGoalKindChanges = 0;    // told in the versus battle
    uint32_t mStuckCounter = 0;  // the carriers' own count of frames not moving
    Creature* mHolder = nullptr; // a captain holding it up, or none
    bool mCarried = false;
    bool mMoving = false;
    bool mTopSlotTaken = false;
    // Whether the pellet may be taken up at all (the lock-on's question).
    bool mPickable = true;
    // Carrying starts only in the normal state; a pellet not born yet (no
    // state) answers by the flag alone.
    bool isPickable() const;
    // Whether an enemy that a pellet bumps may take notice: not while a
    // captain holds it up or a creature carries it on its body.
    bool isTouchable() const { return !mHolder && !captureMatrix; }
};

} // namespace Game

// Defined in src/plugProjectBrasselU/families/kabuto.
// The Kabuto family: three beetle kinds on one shared model and animation
// set. The walking kinds (green and red) wander round their home, turn to a
// captain or Zibbi they see and fire a stone from the mouth when it stands in
// the line of fire; the buried kind lies hidden, surfaces, turns on the spot,
// fires and digs in again. Each kind lays its own texture over the shared
// model (FamilyTexOverlay) every frame it is drawn.
#pragma once

#include <cstdint>

#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Game/Fauna/Rock.h"
#include "Game/Enemies/WalkSmokeEffect.h"
#include "Parameters.h"
#include "efx/TEnemy.h"

namespace Game {

class GeneralEnemyMgr;

namespace Kabuto {

inline constexpr int kGreenType = 75;
inline constexpr int kRedType = 95;
inline constexpr int kFixType = 96;
inline constexpr int kStoneType = Rock::kStoneType;
inline constexpr int kRockMgrType = Rock::kRockType;

enum StateID : int {
    kDead = 0,
    kWait = 1,
    kTurn = 2,
    kMove = 3,
    kFlick = 4,
    kAttack = 5,
    kFixStay = 6,
    kFixAppear = 7,
    kFixHide = 8,
    kFixWait = 9,
    kFixTurn = 10,
    kFixAttack = 11,
    kFixFlick = 12,
    kStateCount = 13,
};

// The family's own group: named like the common one and empty; the family
// reads only common parameters.
struct ParmParms : Parameters {
    ParmParms() : Parameters("EnemyParmsBase") {}
};

class Parms : public EnemyParmsBase {
public:
    void read(Stream& stream) override;
    bool readChecked(Stream& stream) override;
    ParmParms proper;
};

class FSM : public EnemyMachine<StateID> {
public:
    FSM();
    ~FSM() override;
    void init(EnemyBase* enemy) override;

    EnemyState<StateID>* owned[kStateCount] = {};
};

class Obj : public EnemyBase {
public:
    Obj();
    ~Obj() override;

    void onInit(CreatureInitArg* arg) override;
    void setInitialSetting(void*) override {}
    void drawDirect(Graphics&) override {}
    bool isHidingUnderground() override { return hidden; }
    void getShadowParam(ShadowParam& out) override;
    void doUpdate() override;
    // The kind's texture overlay, once the model took its pose.
    void onEnterDrawLists() override;
    int getEnemyTypeID() override { return kGreenType; }
    void clearTargetVelocity() override;
    void doFinishStoneState() override;
    void startCarcassMotion(SysShape::AnimInfo* info) override;
    float getDownSmokeScale() override { return 0.9f; }
    // Dust under both front claws and both legs, once the model exists.
    void initWalkSmokeEffect() override;
    WalkSmokeEffect::Mgr* getWalkSmokeEffectMgr() override { return &walkSmoke; }
    void doStartMovie() override { hideFixEffects(); }
    void doEndMovie() override { showFixEffects(); }

    void setFSM(FSM* machine);
    // The buried kind's effects; empty for the walking kinds.
    virtual void createFixEffects() {}
    virtual void setupFixEffects() {}
    virtual void startRotEffect() {}
    virtual void finishRotEffect() {}
    virtual void startWaitEffect() {}
    virtual void finishWaitEffect() {}
    virtual void showFixEffects() {}
    virtual void hideFixEffects() {}
    // The stone's place: the mouth joint's x and z at the beetle's height
    // plus 25. False without a mouth joint (firing is then off).
    virtual bool getMouthPosition(Vector3f& out);

    // --- helpers of the states ---
    // The nearest captain, or a nearer Zibbi, in sight; resets the alert
    // timer when it finds one.
    virtual Creature* findTarget();
    float getSearchAngle();
    void updateAlertTimer();
    // A living captain, or a Zibbi that may be attacked, in the line of fire.
    virtual bool isTargetInShotLine();
    // Whether a point lies in the line of fire of a beetle at `at` facing
    // `faceDir`: within `height` above or below, less than 15 aside, and
    // more than 15 but less than `range` ahead.
    static bool inShotLine(const Vector3f& at, float faceDir, const Vector3f& point, float range, float height);
    void pickWalkTarget();
    void fireStone();
    void createShotEffect();
    // Turns toward `p` by the frame-rate-scaled step; answers the angle to
    // it before turning.
    float turnToPoint(const Vector3f& p);
    // Whether the end key event arrived this frame.
    bool endEvent() const;
    bool keyEvent(int type) const;
    // Next state and let the animation run out.
    void finishWith(StateID next);
    // The end event moves on to the next state; with none chosen the
    // current state stays.
    void transitOnEnd();
    void transitTo(StateID id);

    // The state it is in, by its own ids.
    StateID getStateID() { return currentStateOf<StateID>(fsm, this); }

    FSM* fsm = nullptr;
    EnemyProperAnimator properAnimator;
    WalkSmokeEffect::Mgr walkSmoke;
    StateID nextState = noStateId<StateID>();
    Vector3f walkTarget;
    float alertTimer = 0.0f;
    bool moving = false;
    bool hidden = false;
    // The joints' indices in the model; -1 when the model lacks one.
    int mouthJoint = -1;
    int headJoint = -1;
    int centerJoint = -1;
};

class Mgr : public EnemyMgrBase {
public:
    Mgr(int count, uint8_t viewCount);
    ~Mgr() override = 0;
    int getEnemyTypeID() override { return kGreenType; }
    void doAlloc() override;
    SysShape::Model* createModel() override;
    void loadModelData() override;
    void loadAnimData() override;
    Q3DModelData* loadBmd(void* resource) override;
    // The kind's texture header (followed by its image), null before
    // `loadTexData`.
    virtual uint8_t* getChangeTexture() { return texture; }

    // Loads the kind's texture file; a missing one stops the game naming
    // `source`.
    void loadKindTexture(const char* path, const char* source);
    // The kind lends the first family manager's model data or animations
    // that holds them already.
    EnemyMgrBase* findLender(bool animations);

    uint8_t* texture = nullptr;
};

template <class Species>
class KindMgr : public Mgr {
public:
    KindMgr(int count, uint8_t viewCount_, const char* nodeName) : Mgr(count, viewCount_) { name = nodeName; }
    ~KindMgr() override {}
    void createObj(int count) override { objects = new Species[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    Species* objects = nullptr;
};

// The material names that get display lists of their own per object.
inline constexpr const char* kOwnListMaterials[] = {"mat_babykabuto_body", "mat_babykabuto_eye", "mat_babykabuto_head"};
inline constexpr uint32_t kOwnListFlags = 0x4020000;

// The turn step the families share: toward `p` by the common fp08 as the
// fraction and fp28 degrees as the largest step, both scaled to the frame
// time against 1/30 s; the enemy's facing and rotation about y follow.
// Answers the angle to `p` before turning.
float turnStep(EnemyBase& enemy, const Vector3f& p);
// The same step with a fraction and a largest step of the caller's.
float turnStep(EnemyBase& enemy, const Vector3f& p, float fraction, float maxDegrees);
// The alert timer: back to 0 when the enemy was hit or touched this frame or
// has creatures clinging to it, else grown by the frame time up to fp29.
void stepAlertTimer(EnemyBase& enemy, float& timer);
// The sight angle in degrees: 180 while alert, else the common fp13.
float searchAngle(EnemyBase& enemy, float timer);

// The kind's manager of that type; null for a type of no kind.
EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount);
// Enters the three kinds' creators with the general enemy manager.
void registerCreators();

} // namespace Kabuto

namespace GreenKabuto {
class Obj : public Kabuto::Obj {
public:
    int getEnemyTypeID() override { return Kabuto::kGreenType; }
};
class Mgr : public Kabuto::KindMgr<Obj> {
public:
    Mgr(int count, uint8_t viewCount);
    int getEnemyTypeID() override { return Kabuto::kGreenType; }
    void loadTexData() override;
};
} // namespace GreenKabuto

namespace RedKabuto {
class Obj : public Kabuto::Obj {
public:
    int getEnemyTypeID() override { return Kabuto::kRedType; }
};
class Mgr : public Kabuto::KindMgr<Obj> {
public:
    Mgr(int count, uint8_t viewCount);
    int getEnemyTypeID() override { return Kabuto::kRedType; }
    void loadTexData() override;
};
} // namespace RedKabuto

namespace FixKabuto {
class Obj : public Kabuto::Obj {
public:
    Obj() { createFixEffects(); }
    int getEnemyTypeID() override { return Kabuto::kFixType; }
    void onKill(CreatureKillArg* arg) override;
    void createFixEffects() override {}
    void setupFixEffects() override {}
    void startRotEffect() override;
    void finishRotEffect() override;
    void startWaitEffect() override;
    void finishWaitEffect() override;
    void showFixEffects() override {
        effectsHidden = false;
        rotEffect.show();
        waitEffect.show();
    }
    void hideFixEffects() override {
        effectsHidden = true;
        rotEffect.hide();
        waitEffect.hide();
    }
    // A beetle freed with a looping effect held takes it with it.
    ~Obj() override {
        rotEffect.forceKill();
        waitEffect.forceKill();
    }

    // The two looping effects: running or not, and hidden for a cutscene.
    bool rotRunning = false;
    bool waitRunning = false;
    bool effectsHidden = false;
    efx::TKkabutoRot rotEffect{&position};
    efx::TKkabutoWait waitEffect{&position};
};
class Mgr : public Kabuto::KindMgr<Obj> {
public:
    Mgr(int count, uint8_t viewCount);
    int getEnemyTypeID() override { return Kabuto::kFixType; }
    void loadTexData() override;
};
} // namespace FixKabuto

} // namespace Game

// Defined in src/plugProjectCorvaleU/derede.
// The Derede family: the big-mouthed beasts that sleep at home, wake when
// hurt or touched (the blue one when a Zibbi or captain comes near), turn on
// the nearest prey, chase and bite it (captains are hurt, Zibbis swallowed),
// shake off the Zibbis clinging to them and walk home to sleep again. The
// red, blue and yellow Deredes share one model and one animation set; each
// lays its own body and swallow textures over the shared model
// (FamilyTexOverlay) every frame it is drawn. The yellow one glows.
#pragma once

#include <cstdint>
#include <memory>

#include "CollInfo.h"
#include "Game/Enemies/EffectAnimator.h"
#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Game/Enemies/WalkSmokeEffect.h"
#include "Parameters.h"
#include "efx/TEnemy.h"
#include "efx/TEnemyCatalogue.h"

namespace Game {

namespace DeredeBase {

inline constexpr int kRedType = 2;
inline constexpr int kBlueType = 42;
inline constexpr int kYellowType = 43;
// The colours in the order their managers lend the shared model.
inline constexpr int kFamilyTypes[] = {kRedType, kBlueType, kYellowType};

enum StateID : int {
    kTurn = 0,
    kDead = 1,
    kFlick = 2,
    kWalk = 3,
    kAttack = 4,
    kTurnToHome = 5,
    kGoHome = 6,
    kSleep = 7,
    kStateCount = 8,
};

// How the sleep state is entered: lying down, or (a birth) already asleep
// with the sleep animation well under way.
enum class SleepStart : uint8_t { LieDown, JustBorn };
struct SleepArg {
    SleepStart start = SleepStart::LieDown;
};

struct ProperParms : Parameters {
    ProperParms();
    Parm<float> footRange;   // fp01: free Zibbis within it slow the turn
    Parm<float> whitePoison; // fp02: damage a swallowed white Zibbi deals
    Parm<float> wakeRange;   // fp03: the blue one wakes at prey within it
};

class Parms : public EnemyParmsBase {
public:
    void read(Stream& stream) override;
    bool readChecked(Stream& stream) override;
    ProperParms proper;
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
    static constexpr int kMouthSlotCount = 5;
    static constexpr float kMouthRadius = 35.0f;

    Obj();
    ~Obj() override;

    // --- the framework's hooks ---
    void onInit(CreatureInitArg* arg) override;
    void collisionCallback(CollEvent& event) override;
    void getShadowParam(ShadowParam& out) override;
    void onBirth(const Vector3f& birthPosition, float birthFaceDir) override;
    void setInitialSetting(void*) override {}
    void drawDirect(Graphics&) override {}
    void doUpdate() override;
    Vector3f getCollisionOffset() override;
    void initMouthSlots() override;
    void initWalkSmokeEffect() override;
    WalkSmokeEffect::Mgr* getWalkSmokeEffectMgr() override { return &walkSmoke; }
    // The touch the framework records (and that wakes a sleeper), pellets
    // only while alive and touchable.
    void setCollisionEvent(CollEvent& event) override;
    MouthSlots* getMouthSlots() override { return &mouthSlots; }
    bool damageCallBack(Creature* source, float damage, CollPart* part) override;
    void clearTargetVelocity() override;
    void startCarcassMotion(SysShape::AnimInfo* info) override;
    float getDownSmokeScale() override { return 0.9f; }
    // The colour's body and swallow textures over the shared model, once
    // the model took its pose.
    void onEnterDrawLists() override;

    // --- the family's hooks ---
    void setFSM(FSM* machine);
    virtual bool shouldWakeUp();
    virtual void setAnimationSpeed(float speed) { setAnimSpeed(speed); }
    virtual void flickStickingZibbi();
    virtual void flickAround();
    // The slam of the body on the ground: a splash in water, smoke on land,
    // and a rumble for both players.
    virtual void createDownEffect();
    virtual int swallowTargets();
    virtual void onSleepEnd() {}
    virtual void onSleepStart() {}
    virtual void setupEffects();
    virtual void startSleepEffect() { sleepBubble->create(nullptr); }
    virtual void finishSleepEffect() { sleepBubble->fade(); }
    virtual void onFlickStart() {}
    virtual void onExtraKeyEvent() {}

    // --- the states' vocabulary ---
    // Whether the collision filter lets an event with `other` through to
    // the framework.
    bool reactsTo(Creature* other);
    // The blue one's waking test: a living captain or Zibbi nearer than
    // fp03 on the ground.
    bool isPreyWithinWakeRange();
    // Prey within the caution range, or life below the caution life.
    bool hasCautionReason();
    // The caution update of a frame: the timer and the current angles.
    void updateCaution();
    // The nearest captain or Zibbi in the current search angle and fp14; it
    // becomes the target (none when nothing is found).
    Creature* searchPrey();
    // The angle from the facing to the target (0 without one).
    float targetAngleDifference();
    bool isTargetInBitePosition();
    bool isTargetLost();
    // The frame's turn toward a point, slowed by the free Zibbis at its
    // feet; true when the point lay within the attackable angle before it.
    bool turnToPoint(const Vector3f& point);
    // The largest turn of a frame in radians: fp28, less a tenth for each
    // free Zibbi within the foot range (ten at most), times the frame ratio.
    static float turnLimit(int freeZibbis, float maxDegrees, float ratio);
    // The free Zibbis (alive, stuck to nothing) within the foot range.
    virtual int countFreeZibbiNear();
    float homeDistance() const;
    bool keyEvent(int type) const { return animKeyEvent->pending && int(animKeyEvent->type) == type; }
    bool anyKeyEvent() const { return animKeyEvent->pending != 0; }
    bool endEvent() const { return keyEvent(1000); }
    void transitTo(StateID id, void* arg = nullptr) { fsm->transit(this, id, arg); }
    Matrix34f* jointMatrix(const char* name);
    Parms& deredeParms() const { return *static_cast<Parms*>(parms); }
    StateID getStateID() { return currentStateOf<StateID>(fsm, this); }
    bool isBlue() { return getEnemyTypeID() == kBlueType; }

    FSM* fsm = nullptr;
    EnemyProperAnimator properAnimator;
    MouthSlots mouthSlots;
    SysShape::Joint* jaw = nullptr;
    float cautionTimer = 0.0f;
    WalkSmokeEffect::Mgr walkSmoke;
    // Made with the beast (the FireDerede makes its fiery one instead); its
    // emitters while it sleeps.
    std::unique_ptr<efx::TChaseMtx> sleepBubble = std::make_unique<efx::THanachoN>();
    float sightAngle = 0.0f;  // degrees either side, this frame
    float searchAngle = 0.0f; // degrees either side, this frame
    StateID nextState = noStateId<StateID>();
};

class Mgr : public EnemyMgrBase {
public:
    Mgr(int count, uint8_t viewCount);
    ~Mgr() override = 0;
    void doAlloc() override { init(new Parms); }
    SysShape::Model* createModel() override;
    void loadModelData() override;
    void loadAnimData() override;
    // The colour's textures (header then image); null before `loadTexData`
    // or when the file was missing or bad.
    virtual uint8_t* getBodyTexture() { return bodyTexture; }
    virtual uint8_t* getSwallowTexture() { return swallowTexture; }

    uint8_t* bodyTexture = nullptr;
    uint8_t* swallowTexture = nullptr;
};

// One colour: its object's type, its manager's pool, name and textures.
template <int kType>
class ColourObj : public Obj {
public:
    int getEnemyTypeID() override { return kType; }
};

template <class Species, int kType>
class ColourMgr : public Mgr {
public:
    ColourMgr(int count, uint8_t viewCount_, const char* nodeName, const char* bodyPath_, const char* swallowPath_)
        : Mgr(count, viewCount_), bodyPath(bodyPath_), swallowPath(swallowPath_) {
        name = nodeName;
    }
    // The pool lies in the enemy heap and goes with it.
    ~ColourMgr() override {}
    void createObj(int count) override { objects = new Species[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    int getEnemyTypeID() override { return kType; }
    void loadTexData() override;

    Species* objects = nullptr;
    const char* bodyPath;
    const char* swallowPath;
};

// Loads a colour's texture as checked: a missing or bad file is said and
// leaves that image of the shared model as it is.
uint8_t* loadColourTexture(const char* path);

template <class Species, int kType>
void ColourMgr<Species, kType>::loadTexData() {
    bodyTexture = loadColourTexture(bodyPath);
    swallowTexture = loadColourTexture(swallowPath);
}

EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount);
void registerCreators();

// The jaw joint the shadow and map collision of both Derede families follow:
// a model without it is said once per species, naming the joint, and the
// body's place stands in (null).
SysShape::Joint* findJaw(EnemyBase& enemy, const char* jointName);

} // namespace DeredeBase

namespace Derede {
using Obj = DeredeBase::ColourObj<DeredeBase::kRedType>;
using Mgr = DeredeBase::ColourMgr<Obj, DeredeBase::kRedType>;
} // namespace Derede

namespace BlueDerede {
using Obj = DeredeBase::ColourObj<DeredeBase::kBlueType>;
using Mgr = DeredeBase::ColourMgr<Obj, DeredeBase::kBlueType>;
} // namespace BlueDerede

namespace YellowDerede {

// The electric glow: three emitters on the "body" joint; below half life it
// bursts off once and fades, above half it climbs back and is armed again.
class Obj : public DeredeBase::ColourObj<DeredeBase::kYellowType> {
public:
    static constexpr const char* kSource = "plugProjectCorvaleU/YellowDerede";

    // The glow's emitters would outlive the beast.
    ~Obj() override { glow.forceKill(); }

    void onInit(CreatureInitArg* arg) override;
    void onKill(CreatureKillArg* arg) override;
    void updateDamageAnimation() override;
    void doStartDrop() override;
    void startStationaryMode() override;
    void doStartMovie() override { glowAlpha = 0; }
    void setupEffects() override;

    // One frame of the glow: the new alpha from the old, the life and the
    // petrification.
    void updateGlow();
    static uint8_t nextGlowAlpha(uint8_t alpha, bool petrified, bool belowHalf, bool& armed, bool& burst);

    efx::TKederedeTest glow;
    uint8_t glowAlpha = 255;
    bool glowArmed = true;
    EffectAnimator::Mgr* effectAnimations = nullptr;
};

class Mgr : public DeredeBase::ColourMgr<Obj, DeredeBase::kYellowType> {
public:
    using ColourMgr::ColourMgr;
    // The shared animations, then the glow's curves.
    void loadAnimData() override;
    EffectAnimator::Mgr effectAnimations;
};

} // namespace YellowDerede

} // namespace Game

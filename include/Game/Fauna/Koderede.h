// Defined in src/plugProjectCorvaleU/derede.
// The small Derede family: the little cousins of the Derede that wait at
// home, turn on a Zibbi or captain in sight, chase and bite it, shake off
// clinging Zibbis and walk home; a Zibbi's hip drop squashes them. Before
// story flag 35 they turn and bite but never move. The red, blue and yellow
// share one model and animation set and each writes its own body texture
// over it (FamilyTexOverlay); the catfish has a model of its own, two
// mouths, no splash in water, and is not squashed.
#pragma once

#include <cstdint>

#include "CollInfo.h"
#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Game/Enemies/WalkSmokeEffect.h"
#include "Parameters.h"

namespace Game {

namespace KoderedeBase {

inline constexpr int kRedType = 1;
inline constexpr int kBlueType = 44;
inline constexpr int kYellowType = 45;
inline constexpr int kCatfishType = 26;
// The colours in the order their managers lend the shared model.
inline constexpr int kFamilyTypes[] = {kRedType, kBlueType, kYellowType};
// Before it the small Deredes stand where they are.
inline constexpr int kWalkStoryFlag = 35;
// With it the story timer of a death is no longer asked for.
inline constexpr int kNoTimerStoryFlag = 37;
inline constexpr uint32_t kDeathStoryTimer = 3;
inline constexpr float kDeathStorySeconds = 5.0f;

enum StateID : int {
    kWait = 0,
    kDead = 1,
    kTurn = 2,
    kWalk = 3,
    kAttack = 4,
    kFlick = 5,
    kTurnToHome = 6,
    kGoHome = 7,
    kPress = 8,
    kDemo = 9,
    kStateCount = 10,
};

// How the wait state is entered: at a random frame of its animation (a
// birth, so that a group does not move as one) or from the start.
enum class WaitStart : uint8_t { FromStart, RandomFrame };
struct WaitArg {
    WaitStart start = WaitStart::FromStart;
};
// Where the shake-off goes on to; none goes back where it came from.
struct FlickArg {
    StateID next = noStateId<StateID>();
};

struct ProperParms : Parameters {
    ProperParms();
    Parm<float> idleTime;    // fp01 (read by no state)
    Parm<float> whitePoison; // fp02: damage a swallowed white Zibbi deals
    Parm<float> turnEnd;     // fp03: within it of the facing turning ends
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
    static constexpr float kMouthRadius = 15.0f;

    Obj();
    ~Obj() override;

    void onInit(CreatureInitArg* arg) override;
    // A small Derede that lands while waiting stays put.
    void bounceCallback(Sys::Triangle* triangle) override;
    void getShadowParam(ShadowParam& out) override;
    void onBirth(const Vector3f& birthPosition, float birthFaceDir) override;
    void setInitialSetting(void*) override {}
    void drawDirect(Graphics&) override {}
    void doUpdate() override;
    Vector3f getCollisionOffset() override;
    void initMouthSlots() override;
    void initWalkSmokeEffect() override;
    WalkSmokeEffect::Mgr* getWalkSmokeEffectMgr() override { return &walkSmoke; }
    MouthSlots* getMouthSlots() override { return &mouthSlots; }
    // A Zibbi's press or hip drop squashes a living, unpetrified one.
    bool pressCallBack(Creature* presser, float damage, CollPart* part) override;
    void startCarcassMotion(SysShape::AnimInfo* info) override;
    float getDownSmokeScale() override { return 0.4f; }

    void setFSM(FSM* machine);
    virtual void setAnimationSpeed(float speed) { setAnimSpeed(speed); }
    // The joint the shadow and the map collision follow: the jaw, the
    // catfish's waist.
    virtual const char* jawJointName() { return "ago"; }
    virtual void onFlickLand() {}
    virtual void onFlickBlow() {}

    // --- the states' vocabulary ---
    // The jaw's place (the body's without a jaw).
    Vector3f jawPosition();
    // Prey within the private distance, or life below the caution life.
    bool hasCautionReason();
    // The caution update of turn and walk: the timer and this frame's
    // search angle (and the turn's give-up angle).
    void updateCaution();
    // The nearest captain or Zibbi within `viewAngle` degrees and `range`;
    // it becomes the target.
    virtual Creature* searchPrey(float viewAngle, float range);
    float angleTo(const Vector3f& point);
    // One frame's turn toward a point; answers the angle before it.
    float turnStep(const Vector3f& point);
    bool isTargetInAttackRange();
    bool isTargetOutOfSight();
    float homeDistance() const;
    bool keyEvent(int type) const { return animKeyEvent->pending && int(animKeyEvent->type) == type; }
    bool endEvent() const { return keyEvent(1000); }
    void transitTo(StateID id, void* arg = nullptr) { fsm->transit(this, id, arg); }
    Parms& koderedeParms() const { return *static_cast<Parms*>(parms); }
    StateID getStateID() { return currentStateOf<StateID>(fsm, this); }

    FSM* fsm = nullptr;
    EnemyProperAnimator properAnimator;
    MouthSlots mouthSlots;
    SysShape::Joint* jaw = nullptr;
    float cautionTimer = 0.0f;
    WalkSmokeEffect::Mgr walkSmoke;
    float searchAngle = 0.0f; // degrees, this frame
    float giveUpAngle = 0.0f; // degrees, this frame
    StateID nextState = noStateId<StateID>();
};

// The colours' shared model and animations.
class Mgr : public EnemyMgrBase {
public:
    Mgr(int count, uint8_t viewCount);
    ~Mgr() override = 0;
    int getEnemyTypeID() override { return kRedType; }
    void doAlloc() override { init(new Parms); }
    SysShape::Model* createModel() override;
    void loadModelData() override;
    void loadAnimData() override;
    // The colour's body texture (header then image); null before
    // `loadTexData` or when the file was missing or bad.
    virtual uint8_t* getChangeTexture() { return bodyTexture; }

    uint8_t* bodyTexture = nullptr;
};

// One colour: its object writes its manager's body texture each frame.
template <int kType>
class ColourObj : public Obj {
public:
    int getEnemyTypeID() override { return kType; }
    void onEnterDrawLists() override { writeBodyTexture(*this); }
};

// The body texture over the shared model's image 0, once the model took
// its pose; nothing while the colour has none.
void writeBodyTexture(Obj& obj);

// Loads a colour's body texture as checked (a missing or bad one is said).
uint8_t* loadBodyTexture(const char* path);

template <class Species, int kType>
class ColourMgr : public Mgr {
public:
    ColourMgr(int count, uint8_t viewCount_, const char* nodeName, const char* texturePath_)
        : Mgr(count, viewCount_), texturePath(texturePath_) {
        name = nodeName;
    }
    ~ColourMgr() override {}
    void createObj(int count) override { objects = new Species[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    int getEnemyTypeID() override { return kType; }
    void loadTexData() override { bodyTexture = loadBodyTexture(texturePath); }

    Species* objects = nullptr;
    const char* texturePath;
};

EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount);
void registerCreators();

} // namespace KoderedeBase

namespace Koderede {
using Obj = KoderedeBase::ColourObj<KoderedeBase::kRedType>;
using Mgr = KoderedeBase::ColourMgr<Obj, KoderedeBase::kRedType>;
} // namespace Koderede

namespace BlueKoderede {
using Obj = KoderedeBase::ColourObj<KoderedeBase::kBlueType>;
using Mgr = KoderedeBase::ColourMgr<Obj, KoderedeBase::kBlueType>;
} // namespace BlueKoderede

namespace YellowKoderede {
using Obj = KoderedeBase::ColourObj<KoderedeBase::kYellowType>;
using Mgr = KoderedeBase::ColourMgr<Obj, KoderedeBase::kYellowType>;
} // namespace YellowKoderede

namespace Catfish {

class Obj : public KoderedeBase::Obj {
public:
    // Set between the flick's blow and its landing: a petrification then
    // waits.
    static constexpr uint32_t kFlickJump = StoneDeferred;

    const char* jawJointName() override { return "kosi"; }
    void inWaterCallback(WaterBox*) override {}
    void outWaterCallback() override {}
    void getShadowParam(ShadowParam& out) override;
    void initMouthSlots() override;
    int getEnemyTypeID() override { return KoderedeBase::kCatfishType; }
    // The press adds its damage and one shake-off hit; the hip drop's own
    // damage follows, and the catfish is never squashed.
    bool pressCallBack(Creature* presser, float damage, CollPart* part) override;
    void onFlickLand() override;
    void onFlickBlow() override { statusFlags |= kFlickJump; }
};

class Mgr : public EnemyMgrBase {
public:
    Mgr(int count, uint8_t viewCount);
    ~Mgr() override {}
    void createObj(int count) override { objects = new Obj[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    int getEnemyTypeID() override { return KoderedeBase::kCatfishType; }
    void doAlloc() override { init(new KoderedeBase::Parms); }

    Obj* objects = nullptr;
};

} // namespace Catfish

} // namespace Game

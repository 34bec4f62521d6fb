// Defined in src/plugProjectHalvickU/fauna/tyre.
// The rolling tyre (enemy type 98) that another enemy rides and drives: the
// rider births it, steers it by its own movement, tells it when to roll and
// when it lands, and lets go of it when it is spent. On its own the tyre
// lands, waits frozen, rolls, presses what it runs over, hops over pellets
// and freezes in an earthquake. It smokes as it rolls out of water, rings
// the water under its back wheel, raises dust or a splash where it lands
// and bursts where it dies. It casts two box shadows along its tubes.
#pragma once

#include <cstdint>

#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Game/ShadowMgr.h"
#include "Matrix34f.h"
#include "Parameters.h"
#include "efx/TEnemyCatalogue.h"
#include "efx/TEnemyGeneral.h"

class Q3DJoint;

namespace Game {

namespace Tyre {
class Obj;
}

// One tube's box shadow (the four-sided volume, shape 2).
class TyreTubeShadowNode : public JointShadowNode {
public:
    static constexpr int kShape = 2;
    struct Tube {
        Vector3f position;
        Vector3f direction;
        float length;
        float radius;
        float drop;
    };
    explicit TyreTubeShadowNode(int viewCount);
    // The node's world matrix from the tube parameters and the tube joint's
    // matrix; `floorY` is the floor height under the tube's top.
    void makeShadowSRT(const Tube& tube, const Matrix34f& tubeMatrix, float floorY);
    // The shadow's world matrix, the base's own.
    Matrix34f& world() { return *mMatrix; }
};

// The tyre's two tube shadows, grown with the tyre's shadow scale.
class TyreTubeShadowSet {
public:
    static constexpr float kLength = 31.5f;
    static constexpr float kRadius = 17.5f;
    static constexpr float kDrop = -17.5f;
    explicit TyreTubeShadowSet(Tyre::Obj* tyre);
    ~TyreTubeShadowSet();
    TyreTubeShadowSet(const TyreTubeShadowSet&) = delete;
    TyreTubeShadowSet& operator=(const TyreTubeShadowSet&) = delete;
    void init();
    void update();

    float scale = 1.0f;
    Matrix34f* frontTube = nullptr;
    Matrix34f* backTube = nullptr;
    Tyre::Obj* tyre;
    JointShadowRootNode* root = nullptr;
    TyreTubeShadowNode* front = nullptr;
    TyreTubeShadowNode* back = nullptr;
};

namespace Tyre {

inline constexpr int kType = 98;
inline constexpr int kRiderType = 99;
inline constexpr const char* kTyreSource = "plugProjectHalvickU/tyre";
inline constexpr const char* kTyreMgrSource = "plugProjectHalvickU/tyreMgr";

enum StateID : int { kMove = 0, kLand = 1, kFreeze = 2, kDead = 3, kStateCount = 4 };

struct ProperParms : Parameters {
    ProperParms();
    Parm<float> wheelTurnRate; // fp01: wheel turn per unit of driving speed
};

class Parms : public EnemyParmsBase {
public:
    void read(Stream& stream) override;
    bool readChecked(Stream& stream) override;
    ProperParms proper;
    bool spinWheelJoints = true;
    int hopTicks = 10;
    float fixedSteer = 0.0f;
    float steerGain = 0.75f;
    float steerReturn = 0.05f;
    float steerDeadZone = 0.025f;
    float steerLimit = 0.5f;
    float hopHeightFactor = 1.2f;
};

// The steering angle one call on, for a facing change `d` (radians).
float steerStep(const Parms& p, float steering, float d);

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
    void drawDirect(Graphics&) override {}
    bool isHidingUnderground() override { return hidden != 0; }
    void collisionCallback(CollEvent& event) override;
    void inWaterCallback(WaterBox* box) override;
    void outWaterCallback() override;
    void getShadowParam(ShadowParam& out) override;
    bool needShadow() override { return true; }
    void setInitialSetting(void*) override {}
    void doUpdate() override { fsm->exec(this); }
    void calcModelMatrix() override;
    int getEnemyTypeID() override { return kType; }
    bool damageCallBack(Creature* source, float damage, CollPart* part) override;
    bool hipdropCallBack(Creature*, float, CollPart*) override { return false; }
    bool earthquakeCallBack(Creature* source, float power) override;
    bool bombCallBack(Creature*, const Vector3f&, float) override { return false; }
    void clearTargetVelocity() override;
    void doFinishStoneState() override;
    void setFSM(FSM* machine);

    // --- what the rider calls ---
    bool isStopped();
    void startMoving();
    void landingPress();
    void createLandingEffect(const Vector3f& at);
    void growShadow();

    // --- its own ---
    void spinWheels();
    void steer();
    void startHop(float pelletHeight);
    // One frame of a hop: the rise, scaled to the frame time.
    void stepHop(bool tick, float ratio);
    void setClingable(bool on);
    void shakeOffClingers();
    void pressCreature(Creature& c);
    // Both smokes, which trail it while it rolls out of water.
    void startSmokes();
    void fadeSmokes();
    // The ring on the water under the back wheel standing at `at`.
    void followWater(const Vector3f& at);
    void createDeathEffects();
    void frontWheelCallback(pc_mtx34& joint);
    void backWheelCallback(pc_mtx34& joint);
    StateID getStateID() { return currentStateOf<StateID>(fsm, this); }
    void transitTo(StateID id) { fsm->transit(this, id, nullptr); }
    Parms& tyreParms() const { return *static_cast<Parms*>(parms); }
    static Obj* current;

    EnemyBase* rider = nullptr;
    float wheelAngle = 0.0f;
    float wheelSpeed = 0.0f;
    float groundHeight = 0.0f;
    float steering = 0.0f;
    uint8_t gripOverride = 0;
    uint8_t hidden = 1;
    uint8_t shadowOn = 0;
    Vector3f gripPosition;
    Vector3f frontLeft;
    Vector3f frontRight;
    FSM* fsm = nullptr;
    float shadowScale = 0.01f;
    float drivingSpeed = 0.0f;
    int16_t frontJoint = -1;
    int16_t backJoint = -1;
    float referenceHeading = 0.0f;
    int bounceTicks = 0;
    float bounceSpeed = 0.0f;
    uint8_t landingPending = 1;
    uint8_t damageEnabled = 0;
    uint8_t bouncing = 0;
    // Where the rider stood last frame, for its roll rate.
    Vector3f riderPosition;
    // The rider holds it (lifting it back onto the ground).
    bool held = false;
    Vector3f heldPoint;
    int freezeTicks = 0;
    EnemyProperAnimator properAnimator;
    TyreTubeShadowSet shadows;
    // The front wheel's two ends ("tyreFL", "TyreFR").
    int16_t frontLeftJoint = -1;
    int16_t frontRightJoint = -1;
    // The back wheel on the water surface, and the water it rings.
    Vector3f ripplePosition;
    WaterBox* rippleWater = nullptr;
    efx::TKageTyresmoke smokes[2] = {efx::TKageTyresmoke(&position, &faceDir),
                                     efx::TKageTyresmoke(&position, &faceDir)};
    efx::TEnemyHamonChasePos ripple{&ripplePosition};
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

    Obj* objects = nullptr;
};

EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount);
void registerCreators();

} // namespace Tyre
} // namespace Game

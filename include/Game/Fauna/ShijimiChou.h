// Defined in src/plugProjectHalvickU/fauna/shijimichou.
// The butterfly swarms (type 77): one leader, the swarm's unseen guide, and
// its followers flocking round it. A swarm hovers at its birth spot until a
// Zibbi comes near, roams its territory for its flight time and flies off
// behind the nearest captain; a swarm resting on a host creature lands on
// it, rests and comes back. A Zibbi latching onto a butterfly brings it
// down; it may leave a honey drop. Swarms come from generators (kind 0),
// from a boss that releases them (1), from plants that hide them (2) and
// resting on a creature (3).
#pragma once

#include <cstdint>
#include <memory>

#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Parameters.h"
#include "Sys/Sphere.h"
#include "ZSM/Cluster.h"
#include "efx/TSwarms.h"

class Q3DMaterial;

namespace Game {

namespace ShijimiChou {

inline constexpr int kType = 77;
inline constexpr const char* kSource = "plugProjectHalvickU/shijimiChou";
inline constexpr const char* kWingMaterial = "mat_shijimi_hane_v";

enum StateID : int {
    kWait = 0,
    kFly = 1,
    kFall = 2,
    kDead = 3,
    kLeave = 4,
    kRest = 5,
    kStateCount = 6,
};

enum SwarmKind : int { kGenerator = 0, kReleased = 1, kPlant = 2, kResting = 3 };
enum Colour : int { kNormal = 0, kRed = 1, kBlack = 2 };
// Whether a resting swarm starts at the given point or behind its host.
enum class Placement : bool { BehindHost = false, Exact = true };

struct ProperParms : Parameters {
    ProperParms();
    Parm<float> flightTime;      // fp01
    Parm<float> plantFlightTime; // fp08
    Parm<float> honeyRate;       // fp02
    Parm<float> flightHeight;    // fp03
    Parm<float> bobRate;         // fp04
    Parm<float> bobHeight;       // fp05
    Parm<float> redRate;         // fp06
    Parm<float> blackRate;       // fp07
};

class Parms : public EnemyParmsBase {
public:
    void read(Stream& stream) override;
    bool readChecked(Stream& stream) override;

    ProperParms proper;
    // Fixed, not read from the file.
    uint8_t leaderStyle = 0;
    uint8_t swarmSize = 25;
    uint8_t fallSway = 1;
    float followSpread = 4.0f;
    float leaveSpeedFactor = 0.8f;
    float scaleMax = 1.0f;
    float scaleMin = 1.0f;
    float swayStep = 0.3f;
    float fallSpeedCap = 70.0f;
    float swayWidth = 5.0f;
};

class Obj;

class FSM : public EnemyMachine<StateID> {
public:
    ~FSM() override;
    void init(EnemyBase* enemy) override;
    EnemyState<StateID>* owned[kStateCount] = {};
};

class Obj : public EnemyBase {
public:
    Obj();
    ~Obj() override;

    void onInit(CreatureInitArg* arg) override;
    void onKill(CreatureKillArg* arg) override;
    void doAnimation() override;
    void simulate(float frameTime) override;
    void drawDirect(Graphics&) override {}
    void collisionCallback(CollEvent& event) override;
    void getShadowParam(ShadowParam& out) override;
    bool ignoreCollisionWith(Creature* other) override;
    void setInitialSetting(void*) override {}
    void doUpdate() override;
    void calcModelMatrix() override;
    void detachModelAnimation() override;
    void onEnterDrawLists() override;
    void setParameters() override;
    int getEnemyTypeID() override { return kType; }
    bool damageCallBack(Creature*, float, CollPart*) override { return false; }
    bool hipdropCallBack(Creature*, float, CollPart*) override { return false; }
    bool earthquakeCallBack(Creature*, float) override { return false; }
    void clearTargetVelocity() override;
    void startCarcassMotion(SysShape::AnimInfo*) override { startMotion(0, nullptr); }
    void wallCallback(const MoveInfo& info) override;
    void doStartMovie() override { downEffect.hide(); }
    void doEndMovie() override { downEffect.show(); }

    // --- links -----------------------------------------------------------------
    bool isLeader() const { return leader == this; }
    // The leader while it is still the life the link was made to; null once
    // the pool gave its object a new life.
    Obj* liveLeader() const;
    EnemyBase* liveHost() const;
    void setLeader(Obj* lead);
    void setHost(EnemyBase* host);

    // --- flight (the states' vocabulary) ----------------------------------------
    void setNextTarget();
    void aimNearLeader();
    void flyUpdate();
    void hostApproachUpdate();
    void leaveUpdate();
    void headForCaptainRear();
    void prepareLeader();
    void startDownEffect();
    void fadeDownEffect() { downEffect.fade(); }
    bool isFlightClockRunning();
    void dropHoney();
    // A creature latched on: the fall, once.
    void struckByZibbi();
    // The kill after the death animation; the death note goes first.
    void dieNow();

    // --- resting on the host ------------------------------------------------------
    bool alightOnHost();
    void rideHost();
    bool stepOffHost();
    void holdRestOrTakeOff();
    bool hostHeld() const;

    StateID getStateID() { return currentStateOf<StateID>(fsm, this); }
    void transitTo(StateID id) { fsm->transit(this, id, nullptr); }
    bool endEvent() const { return animKeyEvent->pending && int(animKeyEvent->type) == 1000; }
    Parms& swarmParms() const { return *static_cast<Parms*>(parms); }

    int colour = kNormal;
    int kind = kGenerator;
    int flightTime = 0;
    EnemyBase* restHost = nullptr;
    uint32_t restHostSerial = 0;
    FSM* fsm = nullptr;
    Obj* leader = nullptr;
    uint32_t leaderSerial = 0;
    Q3DMaterial* wingMaterial = nullptr;
    float bobPhase = 0.0f;
    float bobValue = 0.0f;
    float groundHeight = 0.0f;
    Vector3f target;
    Sys::Sphere hostSphere;
    bool struck = false;
    bool wallHitFalling = false;
    float swayAngle = 0.0f;
    int followerCount = 0;
    int style = 0;
    float birthHeight = 0.0f;
    Vector3f fallStart;
    EnemyProperAnimator properAnimator;
    efx::TChouDown downEffect;
    // The swarm's hum, made with the first birth where the sound layer
    // keeps creature sounds; only a leader plays it.
    std::unique_ptr<ZSM::Cluster> swarmSound;
    int soundedMembers = 0; // what the leader last told it

private:
    void bob();
    void walkToTarget();
    void easeHeight(float perFrame);
    void leaderUpkeep();
    void makeSwarmSound();
    void strayCheck();
    void petrifiedLanding();
    void setFSM(FSM* machine);
};

class Mgr : public EnemyMgrBase {
public:
    Mgr(int count, uint8_t views);
    ~Mgr() override;
    EnemyBase* birth(EnemyBirthArg& arg) override;
    void createObj(int count) override { objects = new Obj[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    void doAlloc() override;
    int getEnemyTypeID() override { return kType; }
    SysShape::Model* createModel() override;

    // Swarms other species ask for (virtual, so that their tests can hear
    // the request).
    virtual void createReleasedFlock(EnemyBirthArg& arg, int count);
    virtual void createPlantFlock(EnemyBirthArg& arg, int count);
    virtual EnemyBase* createRestingFlock(EnemyBirthArg& arg, EnemyBase* host, int count, Placement placement);

    Obj* lastLeader = nullptr;
    Obj* objects = nullptr;

private:
    Obj* createLeader(EnemyBirthArg& arg, SwarmKind kind, EnemyBase* host, Placement placement);
    void createFollowers(Obj& lead, int count);
};

EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount);
void registerCreators();

// The wing colours (TEV colour 0 and konstant colour 0) by colour.
struct WingColours {
    int16_t tev[4];
    uint8_t konst[4];
};
const WingColours& wingColours(int colour);

} // namespace ShijimiChou

} // namespace Game

// Defined in src/plugProjectHalvickU/fauna/tamagomushi.
// The egg insects (type 68): small insects that come in numbers. One born
// by a generator lies hidden until a captain or a Zibbi comes near, then
// leads a group of ten that surface one after another, hop out startling
// the Zibbis round them, scurry about in wobbling runs and burrow away when
// their lifetime runs out. Broods also come thrown out of eggs and
// scattered by a boss. Zibbis squash them, bombs kill them, a petrified one
// shatters; a dying one may leave a honey drop.
#pragma once

#include <cstdint>

#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Parameters.h"
#include "efx/TSwarms.h"

namespace SysShape {
struct Joint;
}

namespace Game {

namespace TamagoMushi {

inline constexpr int kType = 68;
inline constexpr const char* kSource = "plugProjectHalvickU/tamagoMushi";
inline constexpr const char* kMgrSource = "plugProjectHalvickU/tamagoMushiMgr";
inline constexpr const char* kHipJoint = "koshijnt";
// A surfacing group and an egg's brood.
inline constexpr int kGroupSize = 10;

enum StateID : int {
    kWalk = 0,
    kTurn = 1,
    kAppear = 2,
    kHide = 3,
    kDead = 4,
    kWait = 5,
    kStateCount = 6,
};

// How a group's members are placed round their leader.
enum class GroupPlacement : bool { Surfacing = false, Thrown = true };

struct ProperParms : Parameters {
    ProperParms();
    Parm<float> lifetime;    // fp01
    Parm<float> appearRange; // fp02
    Parm<float> honeyRate;   // fp03
    Parm<int> walkMin;       // ip01
    Parm<int> walkMax;       // ip02
    Parm<int> appearMin;     // ip03
    Parm<int> appearMax;     // ip04
};

class Parms : public EnemyParmsBase {
public:
    void read(Stream& stream) override;
    bool readChecked(Stream& stream) override;

    ProperParms proper;
    // Fixed, not read from the file.
    uint8_t noWobble = 0;
    float wobbleAmplitude = 40.0f;
    float wobbleStep = 0.3f;
    float hopHeightSpeed = 50.0f;
    float hopSpeed = 80.0f;
    float firstTargetDistance = 80.0f;
    float astonishValue = 30.0f;
    float astonishRadius = 150.0f;
};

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
    void drawDirect(Graphics&) override {}
    void bounceCallback(Sys::Triangle* floor) override;
    void collisionCallback(CollEvent& event) override;
    void getShadowParam(ShadowParam& out) override;
    void setInitialSetting(void*) override {}
    void doUpdate() override;
    void calcModelMatrix() override;
    int getEnemyTypeID() override { return kType; }
    bool damageCallBack(Creature* source, float damage, CollPart* part) override;
    bool pressCallBack(Creature* source, float, CollPart*) override { return squash(source); }
    bool hipdropCallBack(Creature* source, float, CollPart*) override { return squash(source); }
    bool earthquakeCallBack(Creature* source, float) override { return squash(source); }
    bool bombCallBack(Creature* source, const Vector3f& direction, float damage) override;
    void startCarcassMotion(SysShape::AnimInfo*) override { startMotion(5, nullptr); }
    float getDownSmokeScale() override { return 0.35f; }

    // --- the group ------------------------------------------------------------------
    void setLeader(Obj* lead);
    // The leader while the link is to the life it was made to.
    Obj* liveLeader() const;
    void startThrown();
    bool isAppearTriggered();
    void getLeaderOrCreateGroup();
    void astonishNearbyZibbis();
    void leaderAstonish();
    void dropHoney();

    // --- movement ---------------------------------------------------------------------
    void startWalk();
    void walkWobble();
    void airMove();
    bool turnToTarget();
    void pickWalkTarget();
    bool isNearTarget(float radius) const;
    void createSurfaceEffect();
    void createBurrowEffect();

    StateID getStateID() { return currentStateOf<StateID>(fsm, this); }
    void transitTo(StateID id) { fsm->transit(this, id, nullptr); }
    bool keyEvent(int type) const { return animKeyEvent->pending && int(animKeyEvent->type) == type; }
    bool endEvent() const { return keyEvent(1000); }
    Parms& insectParms() const { return *static_cast<Parms*>(parms); }
    const EnemyParmsBase::Parms& general() const { return enemyParms()->general; }

    int lifeCounter = 0;
    int lifetimeTicks = 0;
    float turnFactor = 1.0f;
    float speedFactor = 1.0f;
    float wobbleFactor = 1.0f;
    float wobbleRamp = 0.0f;
    Vector3f walkTarget;
    float heading = 0.0f;
    bool entering = false;
    Obj* leader = nullptr;
    uint32_t leaderSerial = 0;
    SysShape::Joint* hipJoint = nullptr;
    float wobbleAngle = 0.0f;
    bool hopPending = false;
    int petrifiedHits = 0;
    FSM* fsm = nullptr;
    EnemyProperAnimator properAnimator;

private:
    bool squash(Creature* source);
    void killWithBomb();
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

    // Broods other species ask for (virtual, so that their tests can hear
    // the request): the first insect, or null when none was made.
    virtual EnemyBase* birthBrood(EnemyBirthArg& arg, int count, const Vector3f& velocity);
    virtual EnemyBase* birthScatteredBrood(EnemyBirthArg& arg, int count, const Vector3f& velocity, float spread);
    void createGroup(Obj* lead, int count, GroupPlacement placement);
    void scatterBrood(Obj* lead, int count, float spread);
    int freeObjects() const { return maxObjects - numObjects; }

    Obj* objects = nullptr;

private:
    Obj* birthMember(const Vector3f& at, float faceDir);
};

EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount);
void registerCreators();

} // namespace TamagoMushi

} // namespace Game

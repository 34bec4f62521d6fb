// Defined in src/plugProjectBrasselU/families/rock.
// The falling rocks (type 19) and the stones the beetles spit (type 74): one
// species on one manager. A rock waits unseen until a captain or Zibbi comes
// near (or, born with a life span, after a short random delay), lets its
// growing shadow mark the spot, drops, presses what stands under it and
// breaks. A stone rolls for at most 15 seconds, pressing the Zibbis and
// captains it runs into, homing on its prey when its beetle says so, and
// breaks on a wall, a hip drop or any other creature. The species' one
// parameter set is shared by every rock and stone of the manager; the bosses
// that rain rocks widen its sight for all of them.
#pragma once

#include <cstdint>

#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Parameters.h"
#include "efx/TEnemy.h"

namespace Game::Rock {

inline constexpr int kRockType = 19;
inline constexpr int kStoneType = 74;
// A stone breaks after this long even when nothing stops it.
inline constexpr float kStoneLifeSpan = 15.0f;
// The spitting enemy passes through its own stone for this long.
inline constexpr float kOwnerGrace = 1.0f;
// A rock born with a life span comes into view within this long.
inline constexpr float kLifeSpanDelay = 1.5f;
// What a stone does to any creature but a Zibbi or captain it runs into.
inline constexpr float kStoneHitDamage = 250.0f;

enum StateID : int {
    kWait = 0,
    kAppear = 1,
    kDropWait = 2,
    kFall = 3,
    kMove = 4,
    kDead = 5,
    kStateCount = 6,
};

struct ProperParms : Parameters {
    ProperParms();
    Parm<float> homingRollSpeed; // fp01: rolling speed of a homing stone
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

// The three settings a birth gives a rock, in the generator record's order.
struct Settings {
    float fallSpeed;
    float startHeight;
    float growthRate;
};

class Obj : public EnemyBase {
public:
    Obj();
    ~Obj() override;

    void onInit(CreatureInitArg* arg) override;
    void onKill(CreatureKillArg* arg) override;
    void drawDirect(Graphics&) override {}
    void inWaterCallback(WaterBox* box) override;
    void outWaterCallback() override;
    // The press of what the rock lands on or the stone runs into.
    void collisionCallback(CollEvent& event) override;
    void getShadowParam(ShadowParam& out) override;
    bool needShadow() override;
    bool ignoreCollisionWith(Creature* other) override;
    bool isAttackable() override { return false; }
    void onBirth(const Vector3f& birthPosition, float birthFaceDir) override;
    // Whatever record a birth hands over, the settings come from the
    // parameter set.
    void setInitialSetting(void* record) override;
    void doUpdate() override;
    int getEnemyTypeID() override { return type; }
    bool hipdropCallBack(Creature* source, float damage, CollPart* part) override;
    void wallCallback(const MoveInfo& info) override;
    // The three looping effects hide with the enemy and show again.
    void doStartMovie() override { setEffectsHidden(true); }
    void doEndMovie() override { setEffectsHidden(false); }

    void setFSM(FSM* machine);

    // --- helpers of the states ---
    // Grows toward full size by the growth rate (a stone by 5 a second);
    // true once at full size.
    bool growDuringAppear();
    bool growWhileRolling();
    void startRolling();
    // The stone's steering for the frame: homing on its prey, or easing its
    // target velocity toward its velocity.
    void updateRolling();
    // Turns toward `aim` by the species' turn rate and limit at the frame's
    // ratio; the model's rotation follows.
    void turnTo(const Vector3f& aim);
    void startWaterRollEffect();
    void updateWaterRollEffect();
    void fadeWaterRoll();
    void setEffectsHidden(bool hidden);
    // Someone near enough to bring a waiting rock down: captains asked
    // first, then Zibbis.
    virtual bool captainNear(float range);
    virtual bool zibbiNear(float range);
    // What a homing stone rolls at: the player's captain in one-captain
    // play, else the nearest captain or Zibbi within sight.
    virtual Creature* findHomingPrey();

    bool keyEvent(int which) const { return animKeyEvent->pending && int(animKeyEvent->type) == which; }
    bool endEvent() const { return keyEvent(1000); }
    void transitTo(StateID id) { fsm->transit(this, id, nullptr); }
    StateID getStateID() { return currentStateOf<StateID>(fsm, this); }
    float sizeNow() const { return scale.x; }
    void setSize(float s);

    FSM* fsm = nullptr;
    EnemyProperAnimator properAnimator;
    int type = kRockType;
    Creature* owner = nullptr;
    bool homing = false;
    float rockTimer = 0.0f;
    Settings settings{100.0f, 500.0f, 0.4f};
    Vector3f waterPoint;
    bool waterRollActive = false;
    efx::TRockRun runGlow{&position};
    efx::TRockGrRun groundRoll{&position};
    efx::TRockWRun waterRoll{&waterPoint};
};

class Mgr : public EnemyMgrBase {
public:
    Mgr(int count, uint8_t viewCount);
    ~Mgr() override;
    // The pool's first entries are rocks and the rest stones, by the counts
    // the general manager reserved; past the pool's end the counts stop.
    void createObj(int count) override;
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    void doAlloc() override { init(new Parms); }
    int getEnemyTypeID() override { return kRockType; }
    // The two counts, rocks first; the general manager's by default.
    virtual int reservedCount(int typeID);

    Obj* objects = nullptr;
};

EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount);
void registerCreators();

} // namespace Game::Rock

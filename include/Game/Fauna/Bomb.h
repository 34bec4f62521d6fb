// Defined in src/plugProjectBrasselU/families/bomb.
// The bomb rock (type 36): an explosive the enemy framework treats as an
// enemy. It lies with its fuse frozen until two hits, a touchdown after a
// holder let go of it, a nearby blast or its carrier light it; then it burns
// down one life a second and explodes, hurting every enemy, Zibbi and
// captain in its blast and setting off the bombs round it.
#pragma once

#include <cstdint>

#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Parameters.h"
#include "efx/TEnemy.h"

namespace Game::Bomb {

inline constexpr int kBombType = 36;

enum StateID : int {
    kWait = 0,
    kBomb = 1,
    kStateCount = 2,
};

// Sounds of the fuse burning and of the blast.
inline constexpr uint32_t kBurnSound = 0x5009;
inline constexpr uint32_t kBlastSound = 0x5800;
// The camera shake and the rumble of a blast.
inline constexpr int kBlastShake = 12;
inline constexpr int kBlastRumble = 15;

struct ProperParms : Parameters {
    ProperParms();
    Parm<float> enemyDamage; // fp01: blast damage to enemies
    Parm<float> blastHeight; // fp02: blast height range
    Parm<int> lightHits;     // ip01: hits that light a waiting bomb
    Parm<int> chainTicks;    // ip02: game ticks a chain counter runs to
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
    Obj();
    ~Obj() override;

    // --- framework operations ---
    void onInit(CreatureInitArg* arg) override;
    void onKill(CreatureKillArg* arg) override;
    void doAnimation() override;
    void simulate(float frameTime) override;
    void drawDirect(Graphics&) override {}
    void onStartCapture() override;
    void onEndCapture() override;
    bool isHidingUnderground() override;
    bool acceptsCollision(int) override;
    void bounceCallback(Sys::Triangle* floor) override;
    void collisionCallback(CollEvent& event) override;
    void getShadowParam(ShadowParam& out) override;
    bool needShadow() override { return EnemyBase::needShadow() && !captureMatrix; }
    void setInitialSetting(void*) override {}
    void doUpdate() override;
    void calcModelMatrix() override;
    int getEnemyTypeID() override { return kBombType; }
    bool damageCallBack(Creature* source, float damage, CollPart* part) override;
    bool pressCallBack(Creature*, float, CollPart*) override { return false; }
    bool bombCallBack(Creature* source, const Vector3f& direction, float damage) override;
    void clearTargetVelocity() override;
    void doFinishStoneState() override;

    void setFSM(FSM* machine);

    // --- what its carriers and the giant Derede ask ---
    // In wait: the invincible flag goes and the bomb enters "bomb" at once,
    // skipping the fuse animation. Elsewhere nothing.
    void igniteNow();
    // Alive and still waiting to be lit.
    bool isIdle();
    // The fuse light fades (a mouth holds the bomb).
    void fadeFuseLight();

    // --- the states' vocabulary ---
    // Asked while the fuse is frozen: the hits reached the hit limit, a
    // released bomb touched down, or a chain counter ran out.
    bool shouldIgnite();
    bool fuseFrozen() { return isFinishMotion(); }
    void lightFuse();
    // The blast: effects, sound, shake and rumble, every creature in reach
    // hurt, the bomb gone.
    void explode();
    void blast();
    void burn();
    // Sets the chain counter from the distance to the bomb that went off.
    void startChain(Creature* source);
    bool keyEvent(int which) const { return animKeyEvent->pending && int(animKeyEvent->type) == which; }
    bool endEvent() const { return keyEvent(1000); }
    void transitTo(StateID id) { fsm->transit(this, id, nullptr); }
    StateID getStateID() { return currentStateOf<StateID>(fsm, this); }
    const ProperParms& proper() const { return static_cast<const Parms*>(parms)->proper; }
    const EnemyParmsBase::Parms& general() const { return enemyParms()->general; }

    // Set when a holder lets the bomb go.
    bool released = false;
    // While set the animation does not advance (a mouth holds it).
    bool animationOff = false;
    // 0: no chain pending; else game ticks since a nearby blast reached it.
    float chainCounter = 0.0f;
    int stoneHits = 0;
    bool lightStarted = false;
    // Damped each frame once a dropped bomb landed on a creature.
    bool sliding = false;
    // The enemy carrying it, set by that enemy; none when it lies free.
    Creature* carrier = nullptr;
    // Game ticks in the current state (idle time in wait, fuse-out in bomb).
    float stateTicks = 0.0f;

    FSM* fsm = nullptr;
    EnemyProperAnimator properAnimator;
    efx::TBombrockLight fuseLight;
};

class Mgr : public EnemyMgrBase {
public:
    Mgr(int count, uint8_t viewCount_);
    ~Mgr() override;
    void createObj(int count) override { objects = new Obj[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    int getEnemyTypeID() override { return kBombType; }
    void doAlloc() override { init(new Parms); }

    Obj* objects = nullptr;
};

EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount);
void registerCreators();

} // namespace Game::Bomb

// Defined in src/plugProjectBrasselU/families/minihoudai.
// The MiniHoudai: a small walking cannon that follows the map's waypoint
// routes, turns toward the Zibbis and captains it sees, and lobs volleys of
// three shells along an arc at one standing in a narrow corridor before its
// mouth. Its shells push and hurt what is near their path and blast where
// they land. Dead, its carcass shows a life gauge after a while and, unless
// carried off, the MiniHoudai is born again on the spot. The normal kind
// walks; the fixed kind turns and fires where it stands.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "Game/Bosses/BossFrame.h"
#include "Game/Bosses/BossSignals.h"
#include "efx/TEnemyCatalogue.h"
#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Game/OwningFSM.h"
#include "Game/Enemies/WalkSmokeEffect.h"
#include "Vector3.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"

class Q3DJoint;

namespace Game {

struct WayPoint;

namespace MiniHoudai {

inline constexpr int kNormType = 78;
inline constexpr int kFixType = 97;
inline constexpr int kShellCount = 6;
inline constexpr int kVolley = 3;

enum StateID : int32_t {
    kDead = 0,
    kRebirth = 1,
    kLost = 2,
    kAttack = 3,
    kFlick = 4,
    kTurn = 5,
    kTurnHome = 6,
    kTurnPath = 7,
    kWalk = 8,
    kWalkHome = 9,
    kWalkPath = 10,
    kStateCount = 11
};

// The own group: when the carcass's gauge shows, and how long it fills.
struct ProperParms : BossProperParms {
    ProperParms()
        : gaugeDelay(this, makeID32("fp11"), "死亡 ～ ゲージ出現", 30.0f, 1.0f, 500.0f),
          reviveTime(this, makeID32("fp12"), "ゲージ出現 ～ 復活", 10.0f, 1.0f, 500.0f) {}
    Parm<float> gaugeDelay; // fp11: seconds from the carcass to its life gauge
    Parm<float> reviveTime; // fp12: seconds the gauge takes to fill
};
using Parms = BossParms<ProperParms>;

class Obj;

class MiniHoudaiShotGunNode : public CNode {
public:
    MiniHoudaiShotGunNode() = default;
    ~MiniHoudaiShotGunNode() override {}

    // One frame of flight; true when the shell has ended.
    bool update(float frameTime);
    // The sweep's hits; with `blast` also what stands near the end point.
    void hitAlong(const Vector3f& from, bool blast);

    bool lead = false;
    Obj* owner = nullptr;
    Vector3f position{0.0f, 0.0f, 0.0f};
    Vector3f velocity{0.0f, 0.0f, 0.0f};
    // Following the shell in flight.
    efx::TChibiShell effect{&position};
};

class MiniHoudaiShotGunMgr {
public:
    explicit MiniHoudaiShotGunMgr(Obj* owner_);
    ~MiniHoudaiShotGunMgr();
    MiniHoudaiShotGunMgr(const MiniHoudaiShotGunMgr&) = delete;
    MiniHoudaiShotGunMgr& operator=(const MiniHoudaiShotGunMgr&) = delete;

    // Flags, speed and angle cleared; the callback on "kuti". A model
    // without "kuti" has no cannon this life (one line per object).
    void reset(SysShape::Model* model);
    void startAim();
    void startReturn();
    bool isAiming() const { return aiming; }
    bool isAimDone() const { return aimDone; }
    bool isReturning() const { return returning; }
    void setAimPoint(const Vector3f& p) { aimPoint = p; }
    // Up to three shells from the free list; the shoot effect always.
    int fireVolley();
    void update();
    void updateShells();
    void killShells();
    void hideShellEffects();
    void showShellEffects();
    int flyingCount();
    Vector3f cannonPosition() const;
    // One aiming step; true once aimed.
    bool aim();

    static void kutiJointCallBack(Q3DJoint* joint, int phase);
    static MiniHoudaiShotGunMgr* current();
    void setCurrent();
    void clearCurrent();

    Obj* owner;
    bool aiming = false;
    bool aimDone = false;
    bool returning = false;
    bool missingJoint = false;
    bool reportedMissing = false;
    float shotSpeed = 0.0f;
    float angle = 0.0f;
    pc_mtx34* cannonMatrix = nullptr;
    Vector3f aimPoint{0.0f, 0.0f, 0.0f};
    MiniHoudaiShotGunNode active;
    MiniHoudaiShotGunNode free;
    MiniHoudaiShotGunNode shells[kShellCount];
};

using FSM = OwningFSM<kStateCount, StateID>;
// Registers the eleven states.
void makeStates(FSM& machine);

class Obj : public EnemyBase {
public:
    explicit Obj(int typeID_ = kNormType);
    ~Obj() override;

    void onInit(CreatureInitArg* arg) override;
    void onKill(CreatureKillArg* arg) override;
    void setInitialSetting(void*) override {}
    void drawDirect(Graphics&) override {}
    void getShadowParam(ShadowParam& out) override;
    void doUpdate() override;
    void updateDamageAnimation() override;
    void doUpdateCarcass() override;
    void calcModelMatrix() override;
    void initWalkSmokeEffect() override;
    WalkSmokeEffect::Mgr* getWalkSmokeEffectMgr() override { return &walkSmoke; }
    int getEnemyTypeID() override { return typeID; }
    void fillLifeGaugeParam(LifeGaugeParam& out) override;
    bool damageCallBack(Creature* source, float damage, CollPart* part) override;
    void clearTargetVelocity() override;
    void doFinishStoneState() override {}
    void doStartFitState() override { chargeEffect.fade(); }
    void doFinishFitState() override {}
    void startCarcassMotion(SysShape::AnimInfo* info) override;
    bool doBecomeCarcass() override;
    void doStartDrop() override { hideEffects(); }
    void startStationaryMode() override;
    float getDownSmokeScale() override { return 0.9f; }
    void doStartMovie() override { hideEffects(); }
    void doEndMovie() override { showEffects(); }

    void setFSM(EnemyMachineCore* machine);
    float getViewAngle();
    Creature* searchTarget();
    bool findAttackTarget();
    void setNextWayPoint();
    void setHomeAhead();
    void stepPath();
    // Toward a point by the fraction and the largest step in degrees;
    // answers the angle to the point before the turn.
    float turnTo(const Vector3f& p, float fraction, float maxDegrees);
    float turnTo(const Vector3f& p);
    void createSmokeS(bool first);
    void createSmokeL();
    void createBounceEffect(float effectScale);
    void startChargeEffect() { chargeEffect.create(nullptr); }
    void fadeChargeEffect() { chargeEffect.fade(); }
    void startDeadLightEffect() { deadLight.create(nullptr); }
    // On the joint's world matrix, or the body's own on a model without it.
    template <class Effect>
    void playOnJoint(const char* name) {
        Effect effect(bossEffectMatrix(*this, name));
        effect.create(nullptr);
    }
    void createDeadEffect();
    void hideEffects();
    void showEffects();
    bool isFixed() const { return typeID == kFixType; }
    int keyEvent() const;
    bool isDead() const { return life <= 0.0f; }
    Vector3f jointPlace(const char* name);
    WayPoint* nearestWayPoint();
    // The carcass's timer, gauge and rebirth; the rebirth itself is the
    // last thing this object does in the frame.
    void rebirth();
    // The state it is in, by its own ids.
    StateID getStateID() { return currentStateOf<StateID>(&machine, this); }

    int typeID;
    FSM machine{"MiniHoudai::FSM", &makeStates};
    EnemyProperAnimator properAnimator;
    WalkSmokeEffect::Mgr walkSmoke;
    float alertTimer = 0.0f;
    float attackTimer = 0.0f;
    float stuckTimer = 0.0f;
    StateID nextState = noStateId<StateID>();
    Vector3f aimPoint{0.0f, 0.0f, 0.0f};
    Vector3f pathTarget{0.0f, 0.0f, 0.0f};
    WayPoint* currentWayPoint = nullptr;
    WayPoint* previousWayPoint = nullptr;
    BossSignals signals;
    MiniHoudaiShotGunMgr shotGun{this};
    // On the "kuti" and "head" joints, set once the model is known.
    efx::TChibiCharge chargeEffect;
    efx::TChibiDeadLight deadLight;
    // The two settings of its own birth, handed on to the one reborn.
    uint8_t birthExtraSetting = 0;
    float birthExtraValue = 0.0f;
    bool gaugeShown = false;
};

namespace detail {
template <int kType>
struct KindObj : Obj {
    KindObj() : Obj(kType) {}
};
} // namespace detail

// The family's manager: the model and animations are loaded once between
// the two kinds.
class Mgr : public EnemyMgrBase {
public:
    Mgr(int count, uint8_t viewCount_, int typeID_);
    ~Mgr() override {}
    int getEnemyTypeID() override { return typeID; }
    void doAlloc() override { init(new Parms); }
    void loadModelData() override;
    void loadAnimData() override;
    Q3DModelData* loadBmd(void* resource) override;
    // The framework's birth; the new MiniHoudai keeps the argument's two
    // extra settings for its own rebirth.
    EnemyBase* birth(EnemyBirthArg& arg) override;
    EnemyMgrBase* findLender(bool animations);

    int typeID;
};

template <class Kind>
class KindMgr : public Mgr {
public:
    KindMgr(int count, uint8_t viewCount_, int type, const char* nodeName) : Mgr(count, viewCount_, type) {
        name = nodeName;
    }
    ~KindMgr() override {}
    void createObj(int count) override { objects = new Kind[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    Kind* objects = nullptr;
};

EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount);
void registerCreators();

} // namespace MiniHoudai

namespace NormMiniHoudai {
using Obj = MiniHoudai::detail::KindObj<MiniHoudai::kNormType>;
class Mgr : public MiniHoudai::KindMgr<Obj> {
public:
    Mgr(int count, uint8_t viewCount_)
        : KindMgr(count, viewCount_, MiniHoudai::kNormType, "ノーマルチビホウダイマネージャ") {}
};
} // namespace NormMiniHoudai

namespace FixMiniHoudai {
using Obj = MiniHoudai::detail::KindObj<MiniHoudai::kFixType>;
class Mgr : public MiniHoudai::KindMgr<Obj> {
public:
    Mgr(int count, uint8_t viewCount_)
        : KindMgr(count, viewCount_, MiniHoudai::kFixType, "固定チビホウダイマネージャ") {}
};
} // namespace FixMiniHoudai

} // namespace Game

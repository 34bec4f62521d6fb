// Defined in src/plugProjectBrasselU/bosses/houdai.
// Houdai: the walking cannon boss on four solved legs. It waits unseen
// where it was born until someone comes near or hurts it, lands, then
// stands, walks its territory, shakes clinging Zibbis off and, once calm for
// long enough, aims its cannon with a sight on the ground and fires shells
// in bursts. Only Zibbis clinging to it hurt it; weak it smokes and sheds
// fragments where its feet land; dying it explodes along its legs.
#pragma once

#include <cstdint>

#include "Game/Bosses/BossFrame.h"
#include "Game/Bosses/BossMgrs.h"
#include "Game/Bosses/BossSignals.h"
#include "efx/TEnemyBoss.h"
#include "efx/TEnemyCatalogue.h"
#include "Game/Fauna/HoudaiShotGun.h"
#include "Game/Bosses/IKLegSystem.h"
#include "Game/Bosses/JointShadowShapes.h"
#include "Game/Bosses/LeggedBoss.h"
#include "ID32.h"
#include "Vector3.h"

namespace Game {

namespace Houdai {

enum StateID : int32_t {
    kDead = 0,
    kStay = 1,
    kLand = 2,
    kWait = 3,
    kFlick = 4,
    kWalk = 5,
    kShot = 6,
    kStateCount = 7
};

inline constexpr int kLegCount = kBossLegCount;
inline constexpr int kLegPoints = kBossLegPoints;
inline constexpr float kLowLifeRatio = 0.35f;
inline constexpr float kWeakRatio = 0.175f;

// Its sounds, by what each marks.
namespace Sound {
inline constexpr uint32_t kBody = 20782;           // every frame while it waits, shakes off, walks or shoots
inline constexpr uint32_t kShootingMotion = 20793; // the shot's motion before the gun is ready
inline constexpr uint32_t kShot = 22836;           // a shell is fired
} // namespace Sound

// The foot-up sound of a leg at this share of life: the front right leg
// has its own three.
uint32_t footUpSound(int leg, float lifeRatio);

class Obj;

class HoudaiGroundCallBack : public JointGroundCallBack {
public:
    explicit HoudaiGroundCallBack(Obj* owner_) : owner(owner_) {}
    void onFootDown(int leg, WaterBox* water) override;
    void onFootUp(int leg, WaterBox* water) override;
    Obj* owner;
};

// The boss's joint shadows: two body spheres and per leg four tubes from
// the raised waist down the three joints, with spheres at three bends.
class HoudaiShadowMgr {
public:
    explicit HoudaiShadowMgr(Obj* owner_) : owner(owner_) {}
    ~HoudaiShadowMgr();
    HoudaiShadowMgr(const HoudaiShadowMgr&) = delete;
    HoudaiShadowMgr& operator=(const HoudaiShadowMgr&) = delete;

    void init(SysShape::Model* model);
    void setJointPosPtr(int leg, int point, Vector3f* at) { points[leg][point] = at; }
    void update();

    Obj* owner;
    SysShape::Joint* waist = nullptr;
    SysShape::Joint* vents[3] = {};
    Vector3f* points[kLegCount][kLegPoints] = {};
    JointShadowRootNode* root = nullptr;
    TubeShadowSetNode* tubes[4][kLegCount] = {};
    SphereShadowNode* body1 = nullptr;
    SphereShadowNode* spheres[3][kLegCount] = {};
    SphereShadowNode* body2 = nullptr;
    bool attached = false;
};

class ProperAnimator : public BossProperAnimator {};

using FSM = OwningFSM<kStateCount, StateID>;
// Registers the seven states.
void makeStates(FSM& machine);

class Obj : public LeggedBoss {
public:
    Obj();
    ~Obj() override;

    // The state the running one leads to once its motion or walk ends.
    StateID nextState = noStateId<StateID>();

    void onInit(CreatureInitArg* arg) override;
    void onKill(CreatureKillArg* arg) override;
    void doUpdate() override;
    void updateDamageAnimation() override;
    void calcModelMatrix() override;
    void setParameters() override;
    void getThrowupItemPosition(Vector3f& out) override;
    void getThrowupItemVelocity(Vector3f& out) override { out = Vector3f(0.0f, 0.0f, 0.0f); }
    void throwupItemInDeathProcedure() override {}
    bool damageCallBack(Creature* source, float damage, CollPart* part) override;
    void clearTargetVelocity() override;
    void doFinishStoneState() override;
    void doStartMovie() override;
    void doEndMovie() override;

    Parms& parmSet() const { return *static_cast<Parms*>(parms); }
    // The state it is in, by its own ids.
    StateID getStateID() { return currentStateOf<StateID>(&machine, this); }
    void setIKParms() override;
    void initLegCollParts();
    void updateShotTarget();
    void chooseTargetMode();
    void updateCalmTimer();
    bool isCalmTimeOver() const;
    // The shared wait's and shake-off's view of the Houdai: its shake-off
    // also bursts and fades its steam.
    void beginWait() { startWaitTimer(1.5f); }
    void afterShakeOff() { requestBossBgm(4); }
    void flickKey(int key);
    void resetFireTimer();
    void resetPauseTimer();
    // One shell, and the shot's sound whether a shell was free or not.
    void fireShell();
    // Every kept effect of the body, each once (see hideBossEffects); the
    // cannon keeps its own.
    template <class Fn>
    void forEachEffect(Fn fn) {
        for (auto& e : damageSmoke) fn(e);
        for (auto& e : legFragment) fn(e);
        for (auto& e : elec) fn(e);
        for (auto& e : legLandFragment) fn(e);
        for (auto& e : ventSteam) fn(e);
        for (auto& e : ventBurst) fn(e);
        fn(landFragment), fn(landSteam), fn(bodySteam), fn(deadBomb), fn(deadSteam);
    }
    void setupEffects();
    void createFootDownEffect(int leg, WaterBox* water);
    void createFootRaiseSound(int leg);
    void startDamageSmoke();
    void fadeDamageSmoke();
    void updateDamageSmoke();
    void createLandEffects();
    void createLandFragment();
    void createLegFragment(int leg);
    void startSteam(bool withBody);
    void fadeSteam();
    void startSteamBurst();
    void fadeSteamBurst();
    void createOpenEffect();
    void createDeadEffects();
    void createDeadFragments();
    void startBattleBossBgm();
    void finishBattleBossBgm();
    void pauseBattleBossBgm();
    void resumeBattleBossBgm();

    float calmTimer = 0.0f;
    float fireTimer = 0.0f;
    Vector3f shotTarget{0.0f, 0.0f, 0.0f};
    bool firing = false;
    bool targetEveryone = true;
    bool battleMusic = false;
    HoudaiGroundCallBack groundCallBack{this};
    HoudaiShadowMgr legShadows{this};
    HoudaiShotGunMgr shotGun{this, signals};
    Vector3f legPoint[kLegCount][kLegPoints] = {};
    efx::TDamaSmoke damageSmoke[2];
    efx::THdamaHahen legFragment[3];
    efx::TDamaDeadElecA elec[3];
    efx::THdamaOnHahen1 landFragment;
    efx::THdamaOnHahen2 legLandFragment[kLegCount];
    efx::THdamaOnSteam1 landSteam;
    efx::THdamaSteamBd bodySteam;
    efx::THdamaSteam ventSteam[3];
    efx::THdamaSteamSt ventBurst[3];
    efx::THdamaDeadbomb deadBomb;
    efx::THdamaDeadSteam deadSteam;
    // The waist and the three vents, where their effects sit.
    Vector3f waistPoint{0.0f, 0.0f, 0.0f};
    Vector3f ventPoints[3] = {};
    FSM machine{"Houdai::FSM", &makeStates};
};

struct State : EnemyState<StateID> {
    using EnemyState::EnemyState;
    static Obj& boss(EnemyBase* enemy) { return *static_cast<Obj*>(enemy); }
};

} // namespace Houdai

} // namespace Game

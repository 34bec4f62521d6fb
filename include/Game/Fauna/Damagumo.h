// Defined in src/plugProjectBrasselU/bosses/damagumo.
// Damagumo: the spider boss on four solved legs. It stays hidden until a
// captain or a Zibbi comes near, lands, then waits and walks toward the
// nearest Zibbi (or about its home), pressing what its descending feet
// meet; only Zibbis clinging to it hurt it. Weak, it smokes and its steps
// shed fragments; dying it bursts along its legs, leaves its carcass and,
// holding no uncollected treasure, a flock of butterflies.
#pragma once

#include <cstdint>

#include "Game/Bosses/BossFrame.h"
#include "Game/Bosses/BossMgrs.h"
#include "Game/Bosses/BossSignals.h"
#include "Game/Bosses/IKLegSystem.h"
#include "Game/Bosses/LeggedBoss.h"
#include "Game/Bosses/LeggedBossStates.h"
#include "ID32.h"
#include "Sys/MatAnimation.h"
#include "Vector3.h"
#include "efx/TEnemyCatalogue.h"

namespace Game {

namespace Damagumo {

enum StateID : int32_t { kDead = 0, kStay = 1, kLand = 2, kWait = 3, kFlick = 4, kWalk = 5, kStateCount = 6 };

inline constexpr int kLegCount = kBossLegCount;
inline constexpr int kLegPoints = kBossLegPoints;
inline constexpr float kLowLifeRatio = 0.35f;
inline constexpr float kWeakRatio = 0.175f;
inline constexpr int kButterflyType = 77;
inline constexpr int kButterflyCount = 25;
// The collision parts of the legs made tube trees, and the lowering feet.
inline constexpr auto& kTubeTags = kBossLegTubeTags;
// The body sphere 30 below the waist; leg spheres widening to the foot.
inline constexpr LegShadowShape kShadowShape{
    30.0f, 30.0f, -50.0f, {66.0f, -71.0f}, {10.0f, 10.0f, 17.5f}, {-5.0f, -8.0f, 5.0f}};

// The step sound of a foot leaving the ground at this share of life.
uint32_t footUpSound(float lifeRatio);

class Obj;

class DamagumoGroundCallBack : public JointGroundCallBack {
public:
    explicit DamagumoGroundCallBack(Obj* owner_) : owner(owner_) {}
    void onFootDown(int leg, WaterBox* water) override;
    void onFootUp(int leg, WaterBox* water) override;
    Obj* owner;
};

class ProperAnimator : public BossProperAnimator {};

using FSM = OwningFSM<kStateCount, StateID>;
// Registers the six states.
void makeStates(FSM& machine);

class Obj : public LeggedBoss, public LeggedStateHost {
public:
    Obj();
    ~Obj() override;

    // The state the running one leads to once its motion or walk ends.
    StateID nextState = noStateId<StateID>();

    void onInit(CreatureInitArg* arg) override;
    void collisionCallback(CollEvent& event) override;
    bool needShadow() override;
    void doUpdate() override;
    void updateDamageAnimation() override;
    void calcModelMatrix() override;
    void getThrowupItemPosition(Vector3f& out) override;
    void getThrowupItemVelocity(Vector3f& out) override { out = Vector3f(0.0f, 0.0f, 0.0f); }
    void throwupItemInDeathProcedure() override {}
    void clearTargetVelocity() override;
    void doFinishStoneState() override;
    void doStartMovie() override { hideBossEffects(*this); }
    void doEndMovie() override { showBossEffects(*this); }

    Parms& parmSet() const { return *static_cast<Parms*>(parms); }
    // The state it is in, by its own ids.
    StateID getStateID() { return currentStateOf<StateID>(&machine, this); }
    void setIKParms() override;
    void updateDamageSmoke();
    void startDamageSmoke();
    void fadeDamageSmoke();
    void updateShadowScale();
    void createFootDownEffect(int leg, WaterBox* water);
    void createFootUpEffect(int leg, WaterBox* water);
    void createDeadEffects();
    void releaseShijimiChou();
    void updateMatAnimators();
    // Every kept effect, each once (see hideBossEffects).
    template <class Fn>
    void forEachEffect(Fn fn) {
        for (int leg = 0; leg < kLegCount; ++leg) {
            fn(footEffect[leg]);
            fn(footWaterEffect[leg]);
            for (auto& e : legFragment[leg]) fn(e);
            for (auto& e : deadElecA[leg]) fn(e);
            for (auto& e : deadElecB[leg]) fn(e);
            for (auto& e : deadFragmentA[leg]) fn(e);
            fn(deadFragmentB[leg]);
        }
        for (auto& e : damageSmoke) fn(e);
        fn(deadBodyFragment1);
        fn(deadBodyFragment2);
    }
    void setupEffects();
    void initLegCollParts();
    void startFlickBossBgm();
    // The shared wait's and shake-off's view of the Damagumo.
    void beginWait() { startWaitTimer(1.75f); }
    void afterShakeOff() { startFlickBossBgm(); }

    // The shared stay, land and dead states' view of the Damagumo.
    IKLegSystem& legSystem() override { return ikSystem; }
    void clearTarget() override { LeggedBoss::clearTarget(); }
    void clearNextState() override { nextState = noStateId<StateID>(); }
    void setAppearScale(float to) override { shadowScale = to; }
    void growAppearScale() override { updateShadowScale(); }
    void footDown(int leg, WaterBox* water) override { createFootDownEffect(leg, water); }
    void startDeadEffects() override { createDeadEffects(); }
    void releaseBrood() override { releaseShijimiChou(); }
    void startDeathFade() override { deadFade = true; }
    void announceLanding() override {
        checkBossSound();
        BossSignals::record(signals.appear, true);
    }

    float shadowScale = 0.0f;
    bool deadFade = false;
    DamagumoGroundCallBack groundCallBack{this};
    LegShadowSet legShadows{this, &ikSystem, &shadowScale, kShadowShape};
    Vector3f legJointPos[kLegCount][kLegPoints] = {};
    efx::TDamaFoot footEffect[kLegCount];
    efx::TDamaFootw footWaterEffect[kLegCount];
    efx::TDamaSmoke damageSmoke[3];
    efx::TDamaHahen legFragment[kLegCount][3];
    efx::TDamaDeadElecA deadElecA[kLegCount][3];
    efx::TDamaDeadElecB deadElecB[kLegCount][2];
    efx::TDamaDeadHahenA deadFragmentA[kLegCount][2];
    efx::TDamaDeadHahenB deadFragmentB[kLegCount];
    efx::TDamaDeadHahenC1 deadBodyFragment1;
    efx::TDamaDeadHahenC2 deadBodyFragment2;
    // The texture animator plays on; the colour animator shows the damage.
    Sys::MatLoopAnimator matAnimators[2];
    float colourFrame = 0.0f;
    FSM machine{"Damagumo::FSM", &makeStates};
};

struct State : EnemyState<StateID> {
    using EnemyState::EnemyState;
    static Obj& boss(EnemyBase* enemy) { return *static_cast<Obj*>(enemy); }
    static LeggedStateHost& host(EnemyBase* enemy) { return boss(enemy); }
};

} // namespace Damagumo

} // namespace Game

// Defined in src/plugProjectBrasselU/bosses/bigfoot.
// BigFoot: a ball-shaped body carried high on four long legs that walk by
// the leg system. It stays hidden until someone comes near, lands, waits and
// walks its home area stamping on what is under a descending foot, shakes
// off the Zibbis clinging to it, turns furious at low life and dies with its
// treasure or a brood of egg bugs. Its effects, joint shadows, colour and
// sounds follow the legs.
#pragma once

#include <cstdint>

#include "Game/Bosses/BossFrame.h"
#include "Game/Bosses/BossMgrs.h"
#include "Game/Bosses/BossSignals.h"
#include "Game/Bosses/IKLegSystem.h"
#include "ID32.h"
#include "Game/Bosses/JointShadowShapes.h"
#include "Game/Bosses/LeggedBoss.h"
#include "Game/Bosses/LeggedBossStates.h"
#include "Matrix34f.h"
#include "Sys/MatAnimation.h"
#include "Vector3.h"
#include "efx/TEnemyCatalogue.h"

namespace Game {

namespace BigFoot {

enum StateID : int32_t {
    kNoState = -1,
    kDead = 0,
    kStay = 1,
    kLand = 2,
    kWait = 3,
    kFlick = 4,
    kWalk = 5,
    kStateCount = 6
};

inline constexpr int kLegCount = kBossLegCount;
inline constexpr int kLegPoints = kBossLegPoints;
inline constexpr float kFuryRatio = 0.35f;
inline constexpr float kWeakRatio = 0.175f;
inline constexpr float kWaitTime = 5.0f;

// The leg joints; the foot spheres' and tube roots' tags.
inline constexpr auto& kLegJoints = kBossLegJoints;
inline constexpr auto& kTubeTags = kBossLegTubeTags;

// A walk's length for the mean time p and a random integer r (0 to 32767):
// half to one and a half times p.
float walkTimeFrom(float p, int r);
// The step sound of a foot leaving the ground.
uint32_t footUpSound(bool fastWalk, float lifeRatio);

class Obj;

class GroundCallBack : public JointGroundCallBack {
public:
    explicit GroundCallBack(Obj* owner_) : owner(owner_) {}
    void onFootDown(int leg, WaterBox* water) override;
    void onFootUp(int leg, WaterBox* water) override;
    Obj* owner;
};

// BigFoot's shadow numbers: a wide body sphere far below the waist and
// large foot spheres.
inline constexpr LegShadowShape kShadowShape{
    75.0f, 60.0f, -65.0f, {72.5f, -65.0f}, {2.5f, 2.5f, 40.0f}, {-5.0f, -8.0f, -5.0f}};

class ProperAnimator : public BossProperAnimator {};

class FSM : public BossStateMachine<kStateCount, StateID> {
public:
    FSM() : BossStateMachine("BigFoot::FSM") {}
    void init(EnemyBase* enemy) override;
};

class Obj : public BossObj, public LeggedStateHost {
public:
    Obj();
    ~Obj() override;

    void onInit(CreatureInitArg* arg) override;
    void onKill(CreatureKillArg* arg) override;
    void collisionCallback(CollEvent& event) override;
    void getShadowParam(ShadowParam& out) override;
    bool needShadow() override;
    void doUpdate() override;
    void updateDamageAnimation() override;
    void calcModelMatrix() override;
    void getThrowupItemPosition(Vector3f& out) override;
    void getThrowupItemVelocity(Vector3f& out) override { out = Vector3f(0.0f, 0.0f, 0.0f); }
    void throwupItemInDeathProcedure() override {}
    bool damageCallBack(Creature* source, float damage, CollPart* part) override;
    void clearTargetVelocity() override;
    void doFinishStoneState() override;
    void doStartMovie() override { hideBossEffects(*this); }
    void doEndMovie() override { showBossEffects(*this); }

    Parms& parmSet() const { return *static_cast<Parms*>(parms); }
    // The state it is in, by its own ids.
    StateID getStateID() { return currentStateOf<StateID>(&machine, this); }
    float lifeRatio() const;
    void setNormalWalkTime();
    void setShakeOffWalkTime();
    void setIKParameter();
    void setupIK();
    void setTargetPosition();
    void clearTarget() override;
    void updateFury();
    void startFurySmokes();
    void fadeFurySmokes();
    void growAppearScale() override;
    void updateFurScale();
    void footUp(int leg, WaterBox* water);
    void footDown(int leg, WaterBox* water) override;
    void startDeadEffects() override;
    void birthEggBugs();
    void updateMaterialAnimation();
    void setupEffectJoints();
    // Every kept effect, each once (see hideBossEffects).
    template <class Fn>
    void forEachEffect(Fn fn) {
        for (int leg = 0; leg < kLegCount; ++leg) {
            fn(footLand[leg]);
            fn(footWater[leg]);
            for (auto& e : legDebris[leg]) fn(e);
            for (auto& e : deadSparkA[leg]) fn(e);
            for (auto& e : deadSparkB[leg]) fn(e);
            for (auto& e : deadFragA[leg]) fn(e);
            fn(deadFragB[leg]);
            fn(kneeFur[leg]);
        }
        for (auto& e : furySmokes) fn(e);
        fn(bodyFragmentC1);
        fn(bodyFragmentC2);
        fn(bodyFur);
    }
    void startFurs();
    void fadeFurs();
    // The boss sound object; stops the program for one of another kind.
    void checkBossSound();
    void requestBossBgm(int code);
    // The boss track's vote: on while Zibbis cling to the boss.
    void setFaderVote(bool on);
    // The key event of this frame, or -1.
    int keyEvent() const;
    bool isDead() const { return life <= 0.0f; }

    // The shared stay, land and dead states' view of BigFoot.
    IKLegSystem& legSystem() override { return legs; }
    void clearNextState() override { nextState = kNoState; }
    void setAppearScale(float to) override { appearScale = to; }
    void releaseBrood() override { birthEggBugs(); }
    void startDeathFade() override { deathFade = true; }
    void updateDeadFrame() override { updateFurScale(); }
    void announceLanding() override { BossSignals::record(signals.appear, true); }

    // The shared wait's and shake-off's view of BigFoot: a fixed wait on
    // the system's clock, its own walk time before and after, the music at
    // the shake-off's start.
    void beginWait();
    bool advanceWait();
    void startFlick();
    void afterShakeOff() {}
    void flickKey(int) {}
    void endFlick();

    float phaseTimer = 0.0f;
    StateID nextState = kNoState;
    Vector3f targetPosition{0.0f, 0.0f, 0.0f};
    float appearScale = 0.0f;
    float walkTime = 0.0f;
    bool deathFade = false;
    bool furious = false;
    bool fastWalk = false;
    IKLegSystem legs;
    IKLegParms legParm;
    GroundCallBack groundCallBack{this};
    LegShadowSet legShadows{this, &legs, &appearScale, kShadowShape};
    Vector3f legPoints[kLegCount][kLegPoints] = {};
    BossSignals signals;
    // The effect objects, made with the beast; legs 0 to 3.
    efx::TOdamaFoot footLand[kLegCount];
    efx::TDamaFootw footWater[kLegCount];
    efx::TDamaSmoke furySmokes[3];
    efx::TOdamaHahen legDebris[kLegCount][3];
    efx::TDamaDeadElecA deadSparkA[kLegCount][3];
    efx::TDamaDeadElecB deadSparkB[kLegCount][2];
    efx::TOdamaDeadHahenA deadFragA[kLegCount][2];
    efx::TOdamaDeadHahenB deadFragB[kLegCount];
    efx::TOdamaDeadHahenC1 bodyFragmentC1;
    efx::TOdamaDeadHahenC2 bodyFragmentC2;
    efx::TOdamaFur1 bodyFur;
    efx::TOdamaFur2 kneeFur[kLegCount];
    // The colour animation's frame this frame.
    float colourFrame = 0.0f;
    Sys::MatLoopAnimator matAnimator;
    FSM machine;
};

// The wait, walk and other states; each knows its BigFoot.
struct State : EnemyState<StateID> {
    using EnemyState::EnemyState;
    static Obj& boss(EnemyBase* enemy) { return *static_cast<Obj*>(enemy); }
    static LeggedStateHost& host(EnemyBase* enemy) { return boss(enemy); }
};

} // namespace BigFoot

} // namespace Game

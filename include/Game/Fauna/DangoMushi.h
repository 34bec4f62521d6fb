// Defined in src/plugProjectBrasselU/bosses/dangomushi.
// The DangoMushi: an armoured pill bug that lies hidden until someone comes
// near, then curls up and rolls at whatever stands in front of it. Only its
// belly can be hurt, and only once a fast roll into a wall has knocked it on
// its back (rocks and sometimes an egg come down then); it rights itself,
// turns round and sweeps with its claw. Its effects and sounds are records
// on its signals until the particle classes and boss sound objects come.
#pragma once

#include <cstdint>

#include "Game/Bosses/BossFrame.h"
#include "Game/Bosses/BossMgrs.h"
#include "Game/Bosses/BossSignals.h"
#include "efx/TEnemyBoss.h"
#include "efx/TEnemyCatalogue.h"
#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Sys/MatAnimation.h"
#include "Vector3.h"

struct MoveInfo;

namespace Game {

class Creature;

namespace DangoMushi {

enum StateID : int32_t {
    kDead = 0,
    kStay = 1,
    kAppear = 2,
    kWait = 3,
    kMove = 4,
    kAttack = 5,
    kTurn = 6,
    kRecover = 7,
    kFlick = 8,
    kStateCount = 9
};

// The map-collision radius rolled and standing, and its rate per second.
inline constexpr float kRollingRadius = 60.0f;
inline constexpr float kStandingRadius = 120.0f;
inline constexpr float kRadiusRate = 250.0f;
inline constexpr int kRockCount = 10;
inline constexpr int kRockType = 19;
inline constexpr int kEggType = 37;

// Where fall object `index` of a kind lands around `centre`: `u` the draws
// of that object (distance, then angle), `g` the kind's one turn.
Vector3f fallOffset(int index, float g, float uDistance, float uAngle);

class ProperAnimator : public EnemyBlendAnimatorBase {};

class FSM : public BossStateMachine<kStateCount, StateID> {
public:
    FSM() : BossStateMachine("DangoMushi::FSM") {}
    void init(EnemyBase* enemy) override;
};

class Obj : public BossObj {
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
    void updateAnimation() override;
    void calcModelMatrix() override;
    bool damageCallBack(Creature* source, float damage, CollPart* part) override;
    bool earthquakeCallBack(Creature*, float) override { return false; }
    void clearTargetVelocity() override;
    void doFinishStoneState() override;
    void wallCallback(const MoveInfo& info) override;
    void doStartMovie() override { hideBossEffects(*this); }
    void doEndMovie() override { showBossEffects(*this); }

    Parms& parmSet() const { return *static_cast<Parms*>(parms); }
    // The state it is in, by its own ids.
    StateID getStateID() { return currentStateOf<StateID>(&machine, this); }
    // The wall crash of a roll: the test on the remembered velocity and the
    // wall's normal, then the crash and the turn onto the back.
    void hitWall(const Vector3f& normal);
    Creature* getNearestTarget();
    bool canAttack(Creature* target);
    void setRandomTarget();
    bool isReachedTarget() const;
    void turnToward(const Vector3f& at, float rate, float capDegrees);
    void updateRolling();
    Vector3f getFallTarget();
    bool isEggDrop();
    void createFallObjects();
    bool isHandHitWall();
    void updateHandGround();
    void handHitCreature(Creature* other);
    void setBodyGuard(bool on);
    void startBlendMotion(int index, bool blend);
    void finishBlendMotion();
    void updateAppearFade() { appearFade += 0.6f * frameTime(); }
    void updateMapCollisionRadius();
    bool isBodyUnstickable();
    void createRunEffect() { startBossEffect(runEffect); }
    void fadeRunEffect() { runEffect.fade(); }
    void createWallBreakEffect();
    void createBodyBounceEffect() { createBounceEffect(position, getDownSmokeScale()); }
    // The damage and death one-shots on the "stomach" joint (where the boss
    // stands, unturned, on a model without it).
    void createDamageEffect();
    void createDeadSmokeEffect();
    void createDeadEffect();
    void createFlyEffect();
    void createTurnEffect();
    const Matrix34f& stomachMatrix(Matrix34f& standIn);
    // Every kept effect, each once (see hideBossEffects).
    template <class Fn>
    void forEachEffect(Fn fn) {
        fn(wallBreakEffect), fn(attackEffect), fn(runEffect);
    }
    // Shake v and rumble r at the boss for both cameras and players.
    void shake(int vibration, int rumble = -1);
    void requestBossBgm(int code);
    void setAppearSound(bool on);
    // The key event of this frame, or -1.
    int keyEvent() const;
    bool isDead() const { return life <= 0.0f; }
    bool jointPoint(const char* joint, const Vector3f& local, Vector3f& out);

    bool rolling = false;
    bool clawActive = false;
    bool rollingCollision = false;
    bool clawOnGround = false;
    float appearFade = 0.0f;
    StateID nextState = noStateId<StateID>();
    Vector3f randomTarget{0.0f, 0.0f, 0.0f};
    Vector3f savedVelocity{0.0f, 0.0f, 0.0f};
    // The claw part; none when the model lacks it, and the claw then hits
    // nothing.
    CollPart* claw = nullptr;
    BossSignals signals;
    // On the "hand_R" and "arm_R02" joints (set once the model is known),
    // and at the boss's place.
    efx::TDangoWallBreak wallBreakEffect;
    efx::TDangoAttack2 attackEffect;
    efx::TDangoRun runEffect{&position};
    Sys::MatLoopAnimator colourAnimator;
    ProperAnimator blendAnimator;
    FSM machine;
};

struct State : EnemyState<StateID> {
    using EnemyState::EnemyState;
    static Obj& boss(EnemyBase* enemy) { return *static_cast<Obj*>(enemy); }
};

} // namespace DangoMushi

} // namespace Game

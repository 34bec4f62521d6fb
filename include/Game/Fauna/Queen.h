// Defined in src/plugProjectBrasselU/bosses/queen.
// The Queen: a huge, nearly immobile boss that bears young. Awake it bears
// while few of its young live, throwing each out behind itself; Zibbis that
// cling to it hurt it, and it thrashes them off by body part, then rolls
// sideways across its territory pressing what lies under it, bouncing off
// the edge until its rolling time is up near its home line. Left alone it
// sleeps. Its special caves change its life, its births and bring rocks
// down. Six disc shadows follow its neck, head and body.
#pragma once

#include <cstdint>

#include "Game/Bosses/BossFrame.h"
#include "Game/Bosses/BossMgrs.h"
#include "Game/Bosses/BossSignals.h"
#include "efx/TEnemyCatalogue.h"
#include "Game/ShadowMgr.h"
#include "Matrix34f.h"
#include "Sys/MatAnimation.h"
#include "Vector3.h"

namespace SysShape {
struct Joint;
}

namespace Game {

namespace Queen {

enum StateID : int32_t {
    kDead = 0,
    kSleep = 1,
    kWait = 2,
    kDamage = 3,
    kFlick = 4,
    kRolling = 5,
    kBorn = 6,
    kStateCount = 7
};

// Its animations; the rolls, one a side, also tell the side it rolls to.
namespace Motion {
inline constexpr int kDead = 0;
inline constexpr int kSleep = 1;
inline constexpr int kWait = 2;
inline constexpr int kDamage = 3;
inline constexpr int kFlick = 4;
inline constexpr int kRollLeft = 5;
inline constexpr int kRollRight = 6;
inline constexpr int kBorn = 7;
} // namespace Motion

inline constexpr int kBabyType = 31;
inline constexpr int kRockType = 19;
inline constexpr int kShadowCount = 6;
inline constexpr int kRockCount = 7;

// Whether a point `offset` from the boss lies in its press box: `halfWidth`
// across the facing `f`, `halfLength` along it.
bool inPressBox(const Vector3f& offset, float f, float halfWidth, float halfLength);

class Obj;

// A disc shadow of the radius of its joint's scaled local matrix, flat on
// the ground under the joint whatever the joint's orientation.
class QueenShadowNode : public JointShadowNode {
public:
    QueenShadowNode() : JointShadowNode(2) {}
    ~QueenShadowNode() override {}
    void update();

    SysShape::Joint* joint = nullptr;
    Matrix34f local;
};

} // namespace Queen

class QueenShadowMgr {
public:
    explicit QueenShadowMgr(Queen::Obj* owner_);
    ~QueenShadowMgr();
    QueenShadowMgr(const QueenShadowMgr&) = delete;
    QueenShadowMgr& operator=(const QueenShadowMgr&) = delete;

    // The joints of the boss's model; a joint the model lacks leaves its
    // disc where it was.
    void init();
    void update();

    Queen::Obj* owner;
    JointShadowRootNode* root = nullptr;
    Queen::QueenShadowNode nodes[Queen::kShadowCount];
};

namespace Queen {

class ProperAnimator : public BossProperAnimator {};

class FSM : public BossStateMachine<kStateCount, StateID> {
public:
    FSM() : BossStateMachine("Queen::FSM") {}
    void init(EnemyBase* enemy) override;
};

class Obj : public BossObj {
public:
    Obj();
    ~Obj() override;

    void onInit(CreatureInitArg* arg) override;
    void onKill(CreatureKillArg* arg) override;
    void inWaterCallback(WaterBox*) override {}
    void outWaterCallback() override {}
    void getShadowParam(ShadowParam& out) override;
    bool ignoreCollisionWith(Creature* other) override;
    void doUpdate() override;
    void updateDamageAnimation() override;
    void calcModelMatrix() override;
    void setParameters() override;
    bool damageCallBack(Creature* source, float damage, CollPart* part) override;
    bool earthquakeCallBack(Creature*, float) override { return false; }
    void clearTargetVelocity() override;
    void doFinishStoneState() override;
    void doStartMovie() override { hideBossEffects(*this); }
    void doEndMovie() override { showBossEffects(*this); }

    Parms& parmSet() const { return *static_cast<Parms*>(parms); }
    // The state it is in, by its own ids.
    StateID getStateID() { return currentStateOf<StateID>(&machine, this); }
    bool canBearNow() const;
    bool isHitSinceStateStart() const { return shakeHitCount > hitCountAtStart; }
    int countBabies() const;
    void updateBirthLimit();
    void bearBaby();
    void dropRocks();
    bool chooseRollLeft();
    void pressCreatures();
    void flickByPart(float angle);
    // The offset of the boss from home along its roll direction.
    float rollOffset() const;
    bool rollsLeft() { return getCurrAnimIndex() == 5; }
    void startRollEffects();
    void stopRollEffects(bool crashed);
    void fadeRollEffects();
    void swapToNormalShadow();
    void appearBossSound();
    void disappearBossSound();
    void startBattleBossBgm();
    void finishBattleBossBgm();
    void requestBossBgm(int code);
    void shake(int vibration, int rumble = -1);
    int keyEvent() const;
    bool isDead() const { return life <= 0.0f; }

    bool bearing = true;
    bool birthsAllowed = false;
    bool rolling = false;
    bool fleeFirstRoll = false;
    bool appeared = false;
    bool battleMusic = false;
    float birthTimer = 0.0f;
    float hitCountAtStart = 0.0f;
    StateID nextState = noStateId<StateID>();
    // The boss sound object's sequence flag byte, set when a bearing boss
    // is born appeared.
    uint8_t soundSequenceFlag = 0;
    QueenShadowMgr shadows{this};
    Sys::MatLoopAnimator matAnimator;
    BossSignals signals;
    // Three on joints of the body (set once the model is known), the others
    // at the Queen's place, turned with her.
    efx::TQueenLay lay;
    efx::TQueenRollCR rollRight{&position, &faceDir};
    efx::TQueenRollCL rollLeft{&position, &faceDir};
    efx::TQueenRoll roll{&position, &faceDir};
    efx::TQueenCrashR crashRight{&position, &faceDir};
    efx::TQueenCrashL crashLeft{&position, &faceDir};
    efx::TQueenCrashRock crashRock{&position, &faceDir};
    efx::TQueenDamage damage{&position, &faceDir};
    efx::TQueenFlick flick{&position, &faceDir};
    efx::TQueenDead dead;
    efx::TQueenWakeup wakeup{&position, &faceDir};
    efx::TQueenHanacho snore;
    // Every kept effect, each once (see hideBossEffects).
    template <class Fn>
    void forEachEffect(Fn fn) {
        fn(lay), fn(rollRight), fn(rollLeft), fn(roll), fn(crashRight), fn(crashLeft), fn(crashRock);
        fn(damage), fn(flick), fn(dead), fn(wakeup), fn(snore);
    }
    // The rolls' effects on the side the Queen rolls to.
    efx::TBase& sideRoll(bool right) { return right ? static_cast<efx::TBase&>(rollRight) : rollLeft; }
    ProperAnimator properAnimator;
    FSM machine;
};

struct State : EnemyState<StateID> {
    using EnemyState::EnemyState;
    static Obj& boss(EnemyBase* enemy) { return *static_cast<Obj*>(enemy); }
};

} // namespace Queen

} // namespace Game

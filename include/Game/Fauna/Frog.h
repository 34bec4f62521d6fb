// Defined in src/plugProjectBrasselU/families/frog.
// The Frog family: a frog sits and looks round, leaps at a captain or Zibbi
// close in front, hangs above the spot, drops and presses flat every
// grounded captain and Zibbi under it, and hops home after a far landing.
// The MaroFrog differs only in preferring a captain as its jump target.
#pragma once

#include <cstdint>

#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Parameters.h"
#include "efx/TEnemy.h"

namespace Game::Frog {

inline constexpr int kFrogType = 17;
inline constexpr int kMaroFrogType = 18;

enum StateID : int {
    kDead = 0,
    kWait = 1,
    kTurn = 2,
    kJump = 3,
    kJumpWait = 4,
    kFall = 5,
    kAttack = 6,
    kFail = 7,
    kTurnToHome = 8,
    kGoHome = 9,
    kStateCount = 10,
};

// The family's own group; its ids reuse fp01 to fp04 of the common group for
// meanings of their own.
struct ProperParms : Parameters {
    ProperParms();
    Parm<float> airTime;    // fp01: air time
    Parm<float> jumpSpeed;  // fp02: take-off speed
    Parm<float> failChance; // fp03: failure chance with creatures clinging
    Parm<float> fallSpeed;  // fp04: first fall speed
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

    void onInit(CreatureInitArg* arg) override;
    void onKill(CreatureKillArg* arg) override;
    void setInitialSetting(void*) override {}
    void drawDirect(Graphics&) override {}
    void inWaterCallback(WaterBox*) override {}
    void outWaterCallback() override {}
    // The press, for each creature the frog touches.
    void collisionCallback(CollEvent& event) override;
    void getShadowParam(ShadowParam& out) override;
    void doUpdate() override;
    // The jump arc replaces the ground step while airborne.
    void updateVelocityUnderground(float frameTime) override { simulateFlying(frameTime); }
    int getEnemyTypeID() override { return kFrogType; }
    void clearTargetVelocity() override;
    void doFinishStoneState() override;
    void doStartFitState() override { finishPotaEffect(); }
    void doFinishFitState() override;
    void startCarcassMotion(SysShape::AnimInfo* info) override;
    void doStartDrop() override { hidePotaEffect(); }
    void startStationaryMode() override;
    float getDownSmokeScale() override { return 0.62f; }
    // Carried dead, the sphere sits ahead of the body and below its root.
    Vector3f viewGetCollTreeOffset() override { return Vector3f(20.0f, -15.0f, 0.0f); }
    void doStartMovie() override { hidePotaEffect(); }
    void doEndMovie() override { showPotaEffect(); }

    void setFSM(FSM* machine);
    // The MaroFrog's captain preference; nothing for the frog.
    virtual void adjustJumpTarget() {}
    virtual Creature* findTarget();

    void simulateFlying(float frameTime);
    void launchJump();
    void landPress();
    void createLandingEffect(float effectScale);
    void resetHomeAhead();
    void updateAlertTimer();
    float getSearchAngle();
    float turnToPoint(const Vector3f& p);
    void startPotaEffect();
    void finishPotaEffect();
    void showPotaEffect() {
        potaHidden = false;
        pota.show();
    }
    void hidePotaEffect() {
        potaHidden = true;
        pota.hide();
    }
    Vector3f centre() const;

    bool keyEvent(int type) const;
    bool endEvent() const { return keyEvent(1000); }
    void finishWith(StateID next);
    void transitOnEnd();
    void transitTo(StateID id);

    Parms& frogParms() const { return *static_cast<Parms*>(parms); }

    // The state it is in, by its own ids.
    StateID getStateID() { return currentStateOf<StateID>(fsm, this); }

    FSM* fsm = nullptr;
    EnemyProperAnimator properAnimator;
    float airTimer = 0.0f;
    float alertTimer = 128.0f;
    Vector3f jumpTarget;
    StateID nextState = noStateId<StateID>();
    bool hopping = false;
    bool pressing = false;
    bool potaRunning = false;
    bool potaHidden = false;
    efx::TFrogPota pota{&position};
};

// The kind's manager of that type; null for a type of no kind.
EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount);
// Enters both kinds' creators with the general enemy manager.
void registerCreators();

} // namespace Game::Frog

namespace Game::MaroFrog {
class Obj : public Frog::Obj {
public:
    int getEnemyTypeID() override { return Frog::kMaroFrogType; }
    void adjustJumpTarget() override;
};
} // namespace Game::MaroFrog

namespace Game::Frog {
template <class Species, int kType>
class KindMgr : public EnemyMgrBase {
public:
    KindMgr(int count, uint8_t viewCount_, const char* nodeName) : EnemyMgrBase(count, viewCount_) { name = nodeName; }
    void createObj(int count) override { objects = new Species[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    void doAlloc() override { init(new Parms); }
    int getEnemyTypeID() override { return kType; }
    Species* objects = nullptr;
};
using Mgr = KindMgr<Obj, kFrogType>;
} // namespace Game::Frog

namespace Game::MaroFrog {
using Mgr = Frog::KindMgr<Obj, Frog::kMaroFrogType>;
}

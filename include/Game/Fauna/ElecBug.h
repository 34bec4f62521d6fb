// Defined in src/plugProjectBrasselU/families/elecbug.
// The electric beetles (type 28): each wanders its territory ring and, once
// its charge timer passes 15 seconds, looks for a second beetle within 300.
// The pair turn their backs to each other, charge and let an arc run between
// them that shocks every Zibbi and captain in the band between the two. On
// its legs a beetle takes no damage; a Zibbi landing on it, a hip drop or a
// quake flips it onto its back, and only then can it be hurt. A beetle
// flipped or touched while discharging shocks who did it.
#pragma once

#include <cstdint>

#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Parameters.h"
#include "efx/TEnemy.h"

namespace Game::ElecBug {

inline constexpr int kType = 28;
// A partner is another beetle closer than this.
inline constexpr float kPairRange = 300.0f;
inline constexpr int kMostCandidates = 32;
// The charge timer past which a beetle looks for a partner.
inline constexpr float kChargeAfter = 15.0f;
// The arc's band: this far to either side of the line, this far above or
// below it.
inline constexpr float kBandSide = 10.0f;
inline constexpr float kBandHeight = 15.0f;
// A pair closer than this has no line to shock along.
inline constexpr float kLeastArc = 0.001f;

enum StateID : int {
    kDead = 0,
    kWait = 1,
    kTurn = 2,
    kMove = 3,
    kCharge = 4,
    kDischarge = 5,
    kChildCharge = 6,
    kChildDischarge = 7,
    kReverse = 8,
    kReturn = 9,
    kStateCount = 10,
};

struct ProperParms : Parameters {
    ProperParms();
    Parm<float> overturnedTime; // fp01: seconds on its back before it turns over
    Parm<float> waitTime;       // fp02: seconds of the wait state
    Parm<float> dischargeTime;  // fp11: longest discharge, seconds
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

// The beetle's five effects: a glow on itself and one on its partner and
// the two arcs between them while discharging, its own glow while charging.
struct EffectSet {
    explicit EffectSet(const Vector3f* own);
    void setPartner(const Vector3f* partner);
    void fade();
    void forceKill();
    void hide();
    void show();

    const Vector3f* ownPos;
    const Vector3f* partnerPos = nullptr;
    efx::TDnkmsHoudenA ownGlow;
    efx::TDnkmsHoudenA partnerGlow;
    efx::TDnkmsHoudenB chargeGlow;
    efx::TDnkmsThunderA arcA;
    efx::TDnkmsThunderB arcB;
};

class Obj : public EnemyBase {
public:
    Obj();
    ~Obj() override;

    void onInit(CreatureInitArg* arg) override;
    void onKill(CreatureKillArg* arg) override;
    void drawDirect(Graphics&) override {}
    // A Zibbi or captain touching a discharging beetle is shocked.
    void collisionCallback(CollEvent& event) override;
    void getShadowParam(ShadowParam& out) override;
    void setInitialSetting(void*) override {}
    void doUpdate() override;
    int getEnemyTypeID() override { return kType; }
    bool pressCallBack(Creature* source, float damage, CollPart* part) override;
    bool hipdropCallBack(Creature* source, float damage, CollPart* part) override {
        return pressCallBack(source, damage, part);
    }
    bool earthquakeCallBack(Creature* source, float power) override;
    // Petrified: no longer invincible, no pair, no effects.
    void clearTargetVelocity() override;
    void doFinishStoneState() override;
    void startCarcassMotion(SysShape::AnimInfo* info) override;
    float getDownSmokeScale() override { return 0.55f; }
    void doStartMovie() override { effects.hide(); }
    void doEndMovie() override { effects.show(); }

    void setFSM(FSM* machine);

    // --- helpers of the states ---
    void setTargetPosition();
    // Turns toward `aim` by the share `rate` a base frame and the species'
    // largest step; answers the angle still left.
    float turnToward(const Vector3f& aim, float rate);
    // Turns its back to the partner.
    void faceAwayFromPartner();
    static bool isPairable(Obj& other);
    // The partner search of the charge state: true when one was taken.
    bool searchPartner();
    void pairWith(Obj* other);
    void unpair();
    void endPair() {
        unpair();
        effects.fade();
    }
    void startChargeEffect();
    void startDischargeEffect();
    // Every Zibbi and captain in the band between the pair gets its shock.
    void shockBetween();
    // Whether `p` lies in the band of the arc from `a` to `b`; `side`
    // receives its signed distance to the side.
    static bool inShockBand(const Vector3f& a, const Vector3f& b, const Vector3f& p, float& side);
    // The shock of a touch or a flip: away from the beetle, up by fp26 for
    // a Zibbi.
    void shockByContact(Creature* creature);
    void sendShock(Creature* creature, const Vector3f& knockback);
    // The captains and Zibbis the cell pyramid holds round the arc.
    virtual void gatherShockCandidates(const Vector3f& centre, float radius);
    void addCandidate(Creature* creature);
    // The flip of a press, hip drop or quake by a Zibbi: true when it
    // turned the beetle over.
    bool flipBy(Creature* source, bool shock);

    bool keyEvent(int which) const { return animKeyEvent->pending && int(animKeyEvent->type) == which; }
    bool endEvent() const { return keyEvent(1000); }
    void transitTo(StateID id) { fsm->transit(this, id, nullptr); }
    StateID getStateID() { return currentStateOf<StateID>(fsm, this); }
    void redrawChargeTimer();

    static constexpr int kCandidateRoom = 128;

    FSM* fsm = nullptr;
    EnemyProperAnimator properAnimator;
    float chargeTimer = 0.0f;
    Vector3f moveTarget;
    bool searched = false;
    Obj* partner = nullptr;
    Vector3f partnerAt;
    EffectSet effects{&position};
    Creature* candidates[kCandidateRoom] = {};
    int candidateCount = 0;
};

class Mgr : public EnemyMgrBase {
public:
    Mgr(int count, uint8_t viewCount);
    ~Mgr() override;
    void createObj(int count) override { objects = new Obj[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    void doAlloc() override { init(new Parms); }
    int getEnemyTypeID() override { return kType; }

    Obj* objects = nullptr;
};

EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount);
void registerCreators();

} // namespace Game::ElecBug

// Defined in src/plugProjectBrasselU/families/ujinko.
// The Ujinko pair: small burrowers, the female (`Game::Ujia`, type 12) and
// the male (`Game::Ujib`, type 13). Each lies buried at home and comes up
// for a built bridge in its territory or a creature in view; above ground it
// walks onto the bridge's built end and chews it stage by stage, or follows
// what it saw, and walks home to dig in when nothing is left to do. The
// male also bites captains, takes Zibbis into its mouth and eats them (a
// white one hurts it). Water hurts both every frame they walk in it, and a
// Zibbi landing on one above ground crushes it.
//
// Both kinds are one design, `Ujinko::Body`, over a kind record: its type,
// names and motions, and whether it is the male with its mouth and its two
// states more.
#pragma once

#include <cstdint>

#include "CollInfo.h"
#include "Game/Fauna/BridgeWalk.h"
#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Parameters.h"
#include "efx/TEnemy.h"

namespace Game {

namespace Ujinko {

enum StateID : int {
    kDead = 0,
    kPress = 1,
    kStay = 2,
    kAppear = 3,
    kDive = 4,
    kMove = 5,
    kMoveSide = 6,
    kMoveCentre = 7,
    kMoveTop = 8,
    kGoHome = 9,
    kAttack1 = 10,
    kAttack2 = 11,
    kEat = 12,
    kStateCount = 13,
};

// The Ujinko walk onto bridges as the small burrowers do.
inline constexpr BridgeWalk::Constants kBridgeWalk = BridgeWalk::kSmallBurrower;
// Each stay frame past the appear delay's count lets it come up.
inline constexpr int kMaxAppearWait = 255;

// The state machine of either kind: the male registers its two states more.
class FSM : public EnemyMachine<StateID> {
public:
    explicit FSM(bool male);
    ~FSM() override;
    void init(EnemyBase* enemy) override;
    int stateCount;
    EnemyState<StateID>* owned[kStateCount] = {};
};

// What the kinds differ in.
struct Kind {
    int type;
    int specialMotion;
    bool male;
};

class Body : public EnemyBase {
public:
    explicit Body(const Kind& kind);
    ~Body() override;

    void onInit(CreatureInitArg* arg) override;
    void drawDirect(Graphics&) override {}
    void getShadowParam(ShadowParam& out) override;
    void setInitialSetting(void*) override {}
    void doUpdate() override;
    void initMouthSlots() override;
    int getEnemyTypeID() override { return kind.type; }
    MouthSlots* getMouthSlots() override { return kind.male ? &mouths : nullptr; }
    bool pressCallBack(Creature* presser, float damage, CollPart* part) override;
    bool hipdropCallBack(Creature* source, float damage, CollPart* part) override {
        return pressCallBack(source, damage, part);
    }
    void startCarcassMotion(SysShape::AnimInfo*) override { startMotion(kind.specialMotion, nullptr); }
    float getDownSmokeScale() override { return 0.35f; }
    // Buried, the captain and the Zibbis pass it by.
    bool isHidingUnderground() override { return hidden; }

    void setFSM(FSM* machine);

    // --- the kinds' numbers ---
    virtual float bitePower() = 0;
    virtual float whiteZibbiDamage() { return 0.0f; }

    // --- the vocabulary of the states ---
    void setAppearDelay();
    bool isAppearDelayOver();
    void updateBridgeSearch();
    bool hasBridgeStages() { return BridgeWalk::hasBuiltStages(walk); }
    StateID chooseBridgeApproach() { return StateID(BridgeWalk::chooseApproach(walk, *this, kBridgeWalk)); }
    bool moveAlongSide() { return BridgeWalk::moveAlongSide(walk, *this, kBridgeWalk); }
    bool moveToCentre() { return BridgeWalk::moveToCentre(walk, *this, kBridgeWalk); }
    bool moveToTop() { return BridgeWalk::moveToTop(walk, *this, kBridgeWalk); }
    void breakBridge() { BridgeWalk::biteBridge(walk, *this, bitePower()); }
    void takeWaterDamage();
    void resetForAppear();
    // The creature in view (fp13, fp12), or another cone and range.
    Creature* findInView();
    Creature* findInCone(float angle, float range);
    // Whether this kind comes up now (the target is set as it says).
    bool appearTest();
    void createAppearEffect() { startOnBody(appearEffect); }
    void createHideEffect() { startOnBody(hideEffect); }
    void createEatEffect() { startAtMouth(eatEffect); }
    void createPkateEffect() { startAtMouth(zbkateEffect); }
    float distanceFromHome();
    float groundHeight();
    Matrix34f* jointMatrix(const char* name);

    bool keyEvent(int type) const { return animKeyEvent->pending && int(animKeyEvent->type) == type; }
    bool endEvent() const { return keyEvent(1000); }
    void finishWith(StateID next);
    // At an animation's end: the next state chosen, if any (an end that
    // comes with none chosen keeps the state).
    void transitToNext() {
        if (nextState != noStateId<StateID>()) transitTo(nextState);
    }
    void transitTo(StateID id) { fsm->transit(this, id, nullptr); }
    StateID getStateID() { return currentStateOf<StateID>(fsm, this); }
    const EnemyParmsBase::Parms& general() const { return enemyParms()->general; }

    static constexpr const char* kBodyJoint = "ujinnko_m";
    static constexpr const char* kMouthJoint = "kamujnt";

    const Kind& kind;
    FSM* fsm = nullptr;
    EnemyProperAnimator properAnimator;
    bool searchPending = false;
    bool hidden = false;
    uint16_t appearDelay = 0;
    StateID nextState = noStateId<StateID>();
    BridgeWalk::Walk walk;
    MouthSlots mouths;
    efx::TUjinkoAp appearEffect;
    efx::TUjinkoHd hideEffect;
    efx::TUjinkoEat eatEffect;
    efx::TUjinkoZbkate zbkateEffect;

private:
    // On the body joint's matrix; turned at the body without the joint.
    void startOnBody(efx::TSimpleMtxN<2>& effect);
    // Where the mouth joint is; at the body without the joint.
    void startAtMouth(efx::TSimple1& effect);
};

// The manager of either kind over its object and parameter classes.
template <class ObjType, class ParmsType>
class MgrOf : public EnemyMgrBase {
public:
    MgrOf(int count, uint8_t views, const char* mgrName, int type) : EnemyMgrBase(count, views), mgrType(type) {
        name = mgrName;
    }
    ~MgrOf() override {}
    void createObj(int count) override { objects = new ObjType[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    void doAlloc() override { init(new ParmsType); }
    int getEnemyTypeID() override { return mgrType; }

    int mgrType;
    ObjType* objects = nullptr;
};

EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount);
void registerCreators();

} // namespace Ujinko

namespace Ujia {

inline constexpr int kType = 12;
inline constexpr Ujinko::Kind kKind{kType, 6, false};
using StateID = Ujinko::StateID;

struct ProperParms : Parameters {
    ProperParms();
    Parm<float> bitePower; // fp01: the damage each bite deals the bridge
};

class Parms : public EnemyParmsBase {
public:
    void read(Stream& stream) override;
    bool readChecked(Stream& stream) override;
    ProperParms proper;
};

class Obj : public Ujinko::Body {
public:
    Obj() : Ujinko::Body(kKind) {}
    float bitePower() override { return static_cast<Parms*>(parms)->proper.bitePower.value; }
};

using Mgr = Ujinko::MgrOf<Obj, Parms>;

} // namespace Ujia

namespace Ujib {

inline constexpr int kType = 13;
inline constexpr Ujinko::Kind kKind{kType, 8, true};
using StateID = Ujinko::StateID;

struct ProperParms : Parameters {
    ProperParms();
    Parm<float> whiteDamage; // fp01: what eating a white Zibbi costs it
    Parm<float> bitePower;   // fp02: the damage each bite deals the bridge
};

class Parms : public EnemyParmsBase {
public:
    void read(Stream& stream) override;
    bool readChecked(Stream& stream) override;
    ProperParms proper;
};

class Obj : public Ujinko::Body {
public:
    Obj() : Ujinko::Body(kKind) {}
    float bitePower() override { return static_cast<Parms*>(parms)->proper.bitePower.value; }
    float whiteZibbiDamage() override { return static_cast<Parms*>(parms)->proper.whiteDamage.value; }
};

using Mgr = Ujinko::MgrOf<Obj, Parms>;

} // namespace Ujib

} // namespace Game

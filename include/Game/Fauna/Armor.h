// Defined in src/plugProjectBrasselU/families/armor.
// The bridge-eaters that lie buried at home: the armoured Armor (type 15)
// and the small Tobi (type 14). Each comes up for a Zibbi or captain in view
// or a bridge with a built stage in its territory; above ground it chases and
// bites into its one mouth and eats, or walks onto the bridge and chews its
// front stage away, and walks home to dig in when nothing is left to do.
//
// Both are one design, `BridgeEater::Body`, over a kind record (its type,
// joints, mouth, bridge-walk constants and the ids of the states they
// share). The Armor adds its shell: only hits on its weak part 'dmg1' hurt
// it unless it is stone, and it shakes off climbers. The Tobi adds its
// flight: hurt below fp01 of its life it takes off invincible, heals in the
// air and lands above fp02; a thrown Zibbi kills it in the air, a Zibbi's
// press crushes it on the ground, and water hurts it every frame.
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

namespace BridgeEater {

// The states both species have, by their table numbers in each species.
struct SharedStates {
    int dead;
    int stay;
    int appear;
    int dive;
    int move;
    int goHome;
    int attack1;
    int attack2;
    int eat;
};

// What the two species differ in.
struct Kind {
    int type;
    const char* bodyJoint;
    float mouthRadius;
    float downSmokeScale;
    BridgeWalk::Constants walk;
    SharedStates states;
};

class Body : public EnemyBase {
public:
    explicit Body(const Kind& kind);
    ~Body() override;

    void drawDirect(Graphics&) override {}
    void setInitialSetting(void*) override {}
    void initMouthSlots() override;
    int getEnemyTypeID() override { return kind.type; }
    MouthSlots* getMouthSlots() override { return &mouths; }
    void startCarcassMotion(SysShape::AnimInfo*) override { startMotion(kSpecialMotion, nullptr); }
    float getDownSmokeScale() override { return kind.downSmokeScale; }

    // --- the species' numbers ---
    virtual float bitePower() = 0;
    virtual float whiteZibbiDamage() = 0;

    // --- the vocabulary of the states ---
    // Once a life, from the buried state: the nearest bridge in the territory.
    void updateBridgeSearch();
    bool hasBuiltBridge() const { return BridgeWalk::hasBuiltStages(walk); }
    int chooseBridgeApproach() { return BridgeWalk::chooseApproach(walk, *this, kind.walk); }
    bool moveToBridgeSide() { return BridgeWalk::moveAlongSide(walk, *this, kind.walk); }
    bool moveToBridgeCentre() { return BridgeWalk::moveToCentre(walk, *this, kind.walk); }
    bool moveToBridgeTop() { return BridgeWalk::moveToTop(walk, *this, kind.walk); }
    void biteBridge() { BridgeWalk::biteBridge(walk, *this, bitePower()); }
    // The damaged mark and this frame's damage forgotten; a spent life is 1.
    void clearPendingDamage();
    Creature* findInCone(float angle, float range);
    // The nearest in view (fp13, fp12).
    Creature* findInView();
    float distanceFromHome();
    // The creatures held in the mouth.
    int getHeldCount();
    Matrix34f* jointMatrix(const char* name);

    bool keyEvent(int type) const { return animKeyEvent->pending && int(animKeyEvent->type) == type; }
    bool endEvent() const { return keyEvent(kEndEvent); }
    // A decision of a walking state: kept for the animation's end.
    void finishWith(int next);
    // What the walking states decide, each kept for the animation's end:
    // the chase (attack, home, or the bridge when nothing is in view), a
    // move onto the bridge (`step` arriving hands on to `arrived`), the walk
    // home; and the bridge bite's next state, without ending its animation.
    void decideChase();
    void decideBridgeMove(bool (Body::*step)(), int arrived);
    void decideGoHome();
    void decideBridgeBite();
    // On the bite's key, while a built stage is left.
    void biteBridgeOnKey();
    // The next state chosen; with none chosen (-1) the state stays.
    void transitToNext() {
        if (nextState != -1) transitTo(nextState);
    }
    virtual void transitTo(int id) = 0;
    virtual int getStateNumber() = 0;
    const EnemyParmsBase::Parms& general() const { return enemyParms()->general; }

    static constexpr int kEndEvent = 1000;
    static constexpr int kSpecialMotion = 9;
    static constexpr const char* kMouthJoint = "kamujnt";

    const Kind& kind;
    EnemyProperAnimator properAnimator;
    bool searchPending = false;
    int nextState = -1;
    BridgeWalk::Walk walk;
    MouthSlots mouths;

protected:
    // The new life's common start, in the state `stay`.
    void initLife();
    void startOnBody(efx::TSimpleMtxN<2>& effect);
    void startAtMouth(efx::TSimple1& effect);
};

// The manager of either species over its object and parameter classes.
template <class ObjType, class ParmsType>
class MgrOf : public EnemyMgrBase {
public:
    MgrOf(int count, uint8_t views, const char* mgrName, int type) : EnemyMgrBase(count, views), mgrType(type) {
        name = mgrName;
    }
    ~MgrOf() override { delete[] objects; }
    void createObj(int count) override { objects = new ObjType[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    void doAlloc() override { init(new ParmsType); }
    int getEnemyTypeID() override { return mgrType; }

    int mgrType;
    ObjType* objects = nullptr;
};

EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount);
void registerCreators();

} // namespace BridgeEater

namespace Armor {

inline constexpr int kType = 15;

enum StateID : int {
    kDead = 0,
    kStay = 1,
    kAppear = 2,
    kDive = 3,
    kMove = 4,
    kMoveSide = 5,
    kMoveCentre = 6,
    kMoveTop = 7,
    kGoHome = 8,
    kAttack1 = 9,
    kAttack2 = 10,
    kEat = 11,
    kFlick = 12,
    kFail = 13,
    kStateCount = 14,
};

// The Armor's walk onto bridges: wider margins than the small burrowers'.
inline constexpr BridgeWalk::Constants kBridgeWalk{50.0f,  50.0f,     50.0f,       50.0f,   25.0f,
                                                   750.0f, kMoveSide, kMoveCentre, kMoveTop};
inline constexpr BridgeEater::Kind kKind{
    kType, "yoroimushi", 25.0f,
    0.9f,  kBridgeWalk,  {kDead, kStay, kAppear, kDive, kMove, kGoHome, kAttack1, kAttack2, kEat}};
// "attack2" bites into its mouth on the frames strictly between these.
inline constexpr float kBiteFrameFirst = 17.0f;
inline constexpr float kBiteFrameLast = 27.0f;

class FSM : public EnemyMachine<StateID> {
public:
    FSM();
    ~FSM() override;
    void init(EnemyBase* enemy) override;
    EnemyState<StateID>* owned[kStateCount] = {};
};

struct ProperParms : Parameters {
    ProperParms();
    Parm<float> whiteDamage; // fp01: what eating a white Zibbi costs it
    Parm<float> attackLoop;  // fp11: seconds the bite keeps looping
    Parm<float> bitePower;   // fp12: the damage each bite deals the bridge
};

class Parms : public EnemyParmsBase {
public:
    void read(Stream& stream) override;
    bool readChecked(Stream& stream) override;
    ProperParms proper;
};

class Obj : public BridgeEater::Body {
public:
    Obj();
    ~Obj() override;

    void onInit(CreatureInitArg* arg) override;
    void getShadowParam(ShadowParam& out) override;
    void doUpdate() override;
    bool damageCallBack(Creature* source, float damage, CollPart* part) override;
    bool hipdropCallBack(Creature* source, float damage, CollPart* part) override;
    void clearTargetVelocity() override;
    void doFinishStoneState() override { shakeHitCount = 0.0f; }

    float bitePower() override { return proper().bitePower.value; }
    float whiteZibbiDamage() override { return proper().whiteDamage.value; }
    void transitTo(int id) override { fsm->transit(this, StateID(id), nullptr); }
    int getStateNumber() override { return currentStateOf<StateID>(fsm, this); }
    StateID getStateID() { return currentStateOf<StateID>(fsm, this); }
    void setFSM(FSM* machine);

    // Zibbis touching an empty mouth slot are taken in; answers how many.
    int biteZibbis();
    void eatHeldZibbis();
    void createAppearEffect() { startOnBody(appearEffect); }
    void createHideEffect() { startOnBody(hideEffect); }
    void createEatEffect() { startAtMouth(eatEffect); }
    void createAttackEffect();
    const ProperParms& proper() const { return static_cast<const Parms*>(parms)->proper; }

    FSM* fsm = nullptr;
    float attackTimer = 0.0f;
    efx::TYoroiAp appearEffect;
    efx::TYoroiHd hideEffect;
    efx::TYoroiEat eatEffect;
    efx::TYoroiAttack attackEffect;
    efx::TYoroiAttackhit biteHitEffect;
};

using Mgr = BridgeEater::MgrOf<Obj, Parms>;

} // namespace Armor

namespace Tobi {

inline constexpr int kType = 14;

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
    kFly = 10,
    kAttack1 = 11,
    kAttack2 = 12,
    kEat = 13,
    kStateCount = 14,
};

inline constexpr BridgeEater::Kind kKind{kType,
                                         "tobinnko",
                                         15.0f,
                                         0.35f,
                                         BridgeWalk::kSmallBurrower,
                                         {kDead, kStay, kAppear, kDive, kMove, kGoHome, kAttack1, kAttack2, kEat}};
inline constexpr float kWaterDamage = 2.5f;
// In the creature viewer the burrowers of a pool come up one after another.
inline constexpr float kAppearSpread = 30.0f;
inline constexpr int kAppearPerIndex = 5;

class FSM : public EnemyMachine<StateID> {
public:
    FSM();
    ~FSM() override;
    void init(EnemyBase* enemy) override;
    EnemyState<StateID>* owned[kStateCount] = {};
};

struct ProperParms : Parameters {
    ProperParms();
    Parm<float> takeOffLife;  // fp01: takes off below this share of fp00
    Parm<float> landingLife;  // fp02: lands above this share of fp00
    Parm<float> flightHeight; // fp03: how high above the ground it flies
    Parm<float> whiteDamage;  // fp11: what eating a white Zibbi costs it
    Parm<float> bitePower;    // fp12: the damage each bite deals the bridge
};

class Parms : public EnemyParmsBase {
public:
    void read(Stream& stream) override;
    bool readChecked(Stream& stream) override;
    ProperParms proper;
};

class Obj : public BridgeEater::Body {
public:
    Obj();
    ~Obj() override;

    void onInit(CreatureInitArg* arg) override;
    void getShadowParam(ShadowParam& out) override;
    void doUpdate() override;
    bool pressCallBack(Creature* presser, float damage, CollPart* part) override;
    bool hipdropCallBack(Creature* source, float damage, CollPart* part) override {
        return pressCallBack(source, damage, part);
    }
    bool flyCollisionCallBack(Creature* source, float damage, CollPart* part) override;
    void clearTargetVelocity() override;
    void doFinishStoneState() override { landIfFlying(); }
    void doStartFitState() override { statusFlags &= ~uint32_t(Invincible); }
    void doFinishFitState() override { landIfFlying(); }
    void recoverLife() override;
    // Buried, the captain and the Zibbis pass it by.
    bool isHidingUnderground() override { return buried; }

    float bitePower() override { return proper().bitePower.value; }
    float whiteZibbiDamage() override { return proper().whiteDamage.value; }
    void transitTo(int id) override { fsm->transit(this, StateID(id), nullptr); }
    int getStateNumber() override { return currentStateOf<StateID>(fsm, this); }
    StateID getStateID() { return currentStateOf<StateID>(fsm, this); }
    void setFSM(FSM* machine);

    void resetAppearDelay();
    bool waitAppearDelay();
    // Life below fp01 of fp00.
    bool shouldTakeOff();
    // Life above fp02 of fp00.
    bool shouldLand();
    void takeWaterDamage();
    void updateFlyTarget();
    void landIfFlying();
    void createAppearEffect() { startOnBody(appearEffect); }
    void createHideEffect() { startOnBody(hideEffect); }
    void createEatEffect() { startAtMouth(eatEffect); }
    void createPkateEffect() { startAtMouth(zbkateEffect); }
    const ProperParms& proper() const { return static_cast<const Parms*>(parms)->proper; }

    static constexpr const char* kShadowJoint = "kosijnt";

    FSM* fsm = nullptr;
    bool buried = false;
    uint16_t appearDelay = 0;
    Vector3f flyTarget;
    efx::TUjinkoAp appearEffect;
    efx::TUjinkoHd hideEffect;
    efx::TUjinkoEat eatEffect;
    efx::TUjinkoZbkate zbkateEffect;
};

using Mgr = BridgeEater::MgrOf<Obj, Parms>;

} // namespace Tobi

} // namespace Game

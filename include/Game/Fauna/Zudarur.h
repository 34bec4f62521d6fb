// Defined in src/plugProjectBrasselU/families/zudarur.
// The Zudarur family: small six-legged bugs of five kinds on one shared
// model and animation set, each in its own texture (FamilyTexOverlay). An
// empty-handed one that sees a free treasure in its territory carries it off
// on its back; the treasure's own life shields it until it is spent and the
// treasure pops off. Captains and Zibbis in sight make it flee; clinging
// Zibbis are shaken off and, for a second after, the fire, water, gas and
// electric kinds strike everything close by with their element. The bomb
// kind carries a bomb instead and runs at the player's creatures until it
// goes off.
#pragma once

#include <cstdint>

#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Parameters.h"
#include "efx/TEnemy.h"

namespace Game {

class Pellet;

namespace Bomb {
class Obj;
}

namespace ZudarurBase {

inline constexpr int kFireType = 59;
inline constexpr int kWaterType = 60;
inline constexpr int kGasType = 61;
inline constexpr int kElecType = 62;
inline constexpr int kBombType = 93;
inline constexpr int kBombEnemyType = 36;
// The family's types in the order their managers lend the shared model.
inline constexpr int kFamilyTypes[] = {kFireType, kWaterType, kGasType, kElecType, kBombType};

// A timer that has not started: no discharge window, no catch delay.
inline constexpr float kTimerIdle = 12800.0f;

enum StateID : int {
    kDead = 0,
    kFlick = 1,
    kWait = 2,
    kMove = 3,
    kTurn = 4,
    kTake = 5,
    kItemWait = 6,
    kItemMove = 7,
    kItemTurn = 8,
    kItemFlick = 9,
    kItemDrop = 10,
    kBombWait = 11,
    kBombMove = 12,
    kBombTurn = 13,
    kStateCount = 14,
};

struct ProperParms : Parameters {
    ProperParms();
    Parm<float> treasureLife; // fp01
    Parm<float> flickCharge;  // fp10: seconds of charge before a flick may end
    Parm<float> itemCharge;   // fp11: the same while carrying
    Parm<float> catchDelay;   // fp21: seconds after a drop before a treasure counts again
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

// Whether a release pops the treasure up into the air.
enum class Release : uint8_t { Quiet, Popped };

class Obj : public EnemyBase {
public:
    Obj();
    ~Obj() override;

    void onInit(CreatureInitArg* arg) override;
    void onKill(CreatureKillArg* arg) override;
    void setInitialSetting(void*) override {}
    void drawDirect(Graphics&) override {}
    float getCellRadius() override { return bodyRadius; }
    void getShadowParam(ShadowParam& out) override;
    void doUpdate() override;
    void updateDamageAnimation() override;
    void calcModelMatrix() override;
    // The kind's texture over the shared model, once the model took its pose.
    void onEnterDrawLists() override;
    int getEnemyTypeID() override { return kFireType; }
    bool damageCallBack(Creature* source, float damage, CollPart* part) override;
    bool hipdropCallBack(Creature* source, float damage, CollPart* part) override;
    bool earthquakeCallBack(Creature* source, float power) override;
    bool bombCallBack(Creature* source, const Vector3f& direction, float damage) override;
    void clearTargetVelocity() override;
    void doFinishStoneState() override { restartCharge(); }
    void doStartEarthquakeState(float power) override;
    void doFinishEarthquakeState() override { restartCharge(); }
    void doStartFitState() override;
    void doFinishFitState() override { restartCharge(); }
    void startCarcassMotion(SysShape::AnimInfo*) override { startMotion(kSpecialMotion, nullptr); }
    void doStartDrop() override { hideEffect(); }
    void startStationaryMode() override;
    float getDownSmokeScale() override { return 0.7f; }
    void doStartMovie() override { hideEffect(); }
    void doEndMovie() override { showEffect(); }

    void setFSM(FSM* machine);

    // --- the kinds' hooks (empty here) ---
    // Once per creature in the discharge area, each frame of the window.
    virtual void interactCreature(Creature*) {}
    virtual void createEffect() {}
    virtual void setupEffect() {}
    virtual void startChargeEffect() {}
    virtual void finishChargeEffect() {}
    virtual void createDischargeEffect() {}
    virtual void showEffect() {}
    virtual void hideEffect() {}
    // Each frame of the walking and turning states.
    virtual void updateMoveSound();
    // Each frame of the discharge window.
    virtual void playDischargeSound() {}

    // --- treasure ---
    // The horizontally nearest free, resting pellet in the territory and in
    // sight; the first found wins a tie.
    virtual Pellet* findNearestTreasure();
    // Whether a pellet may be taken: alive, held by nobody, resting.
    static bool isFreeTreasure(Pellet& pellet);
    // Away from the threat by fp06, kept on the territory circle.
    Vector3f getFleePosition(Creature* threat);
    // Aims at a treasure (once the catch delay ran out and not holding) or
    // away from a threat; false with neither.
    bool searchTarget(bool holding);
    // The captain or Zibbi in sight that is not clinging to it or its
    // treasure.
    virtual Creature* findThreat();
    bool isTreasureInReach();
    bool takeTreasure();
    void dropTreasure(Release release);
    void resetTreasure();
    bool isTreasureLifeEmpty() const { return treasureLife <= 0.0f; }
    bool isHolding() const { return heldTreasure != nullptr; }
    // Whether this frame a held treasure (or the own life in the two-player
    // battle) is spent.
    bool isTreasureGone();
    void createPartsOffEffect();
    // A hit's damage: the held treasure's life while it holds one, else its
    // own (one shake-off count).
    void routeDamage(float damage);
    // The pop's scale from the body radius (treasure included): 0.0285 a
    // unit past 10, raised halfway to 1 below 1.
    static float partsOffScale(float bodyRadius);

    // --- the discharge ---
    // Every living captain and Zibbi in the band and the circle, once each.
    void attackArea();
    // The creatures the cells round `centre` hold (the cell iterator gives
    // each once).
    virtual void gatherNearby(const Vector3f& centre, float radius);
    // Whether a point lies in the discharge area of a bug at `at`: strictly
    // between `below` under and `above` over its height, and nearer than
    // `radius` on the ground.
    static bool inDischargeArea(const Vector3f& at, const Vector3f& point, float radius, float above, float below);
    // The element's damage to `target` this frame (fp24 a frame of 1/30 s),
    // so a second of the window costs the same at any frame rate.
    float elementDamage(Creature& target) const;
    void startDischarge();

    // --- the bomb kind ---
    void createBomb();
    // The held bomb: alive and carried by this bug. Any other link is
    // cleared (a pooled bomb reborn for another carrier is not ours).
    Bomb::Obj* heldBomb();
    void checkBomb();
    bool isAlarmed();
    virtual Creature* searchBombTarget();
    void updateBombTimer();
    bool isBombKind() { return getEnemyTypeID() == kBombType; }

    // --- the states' vocabulary ---
    // Within 60 degrees (inclusive) of the direction to `p`.
    bool facesPoint(const Vector3f& p) const;
    float turnToPoint(const Vector3f& p);
    void walkToPoint(const Vector3f& p);
    bool keyEvent(int type) const { return animKeyEvent->pending && int(animKeyEvent->type) == type; }
    bool endEvent() const { return keyEvent(1000); }
    void finishWith(StateID next);
    void transitOnEnd();
    void transitTo(StateID id) { fsm->transit(this, id, nullptr); }
    void restartCharge() {
        if (charging) startChargeEffect();
    }
    Parms& zudarurParms() const { return *static_cast<Parms*>(parms); }
    StateID getStateID() { return currentStateOf<StateID>(fsm, this); }
    Matrix34f* jointMatrix(const char* name);

    static constexpr int kSpecialMotion = 11;

    FSM* fsm = nullptr;
    EnemyProperAnimator properAnimator;
    StateID nextState = noStateId<StateID>();
    float chargeTimer = 0.0f;
    float dischargeTimer = kTimerIdle;
    float moveSoundTimer = 0.0f;
    bool charging = false;
    Vector3f targetPosition;
    Pellet* heldTreasure = nullptr;
    float treasureLife = 0.0f;
    float catchTimer = kTimerIdle;
    float heldLift = 0.0f;
    float bodyRadius = 10.0f;
    // The discharge area's creatures of this frame.
    Creature* nearby[64] = {};
    int nearbyCount = 0;
};

class Mgr : public EnemyMgrBase {
public:
    Mgr(int count, uint8_t viewCount);
    ~Mgr() override = 0;
    int getEnemyTypeID() override { return kFireType; }
    void doAlloc() override { init(new Parms); }
    SysShape::Model* createModel() override;
    void loadModelData() override;
    void loadAnimData() override;
    // The kind's texture header (followed by its image); null before
    // `loadTexData`.
    virtual uint8_t* getChangeTexture() { return texture; }
    // Loads the kind's texture; a missing one stops the game naming `source`.
    void loadKindTexture(const char* path, const char* source);

    uint8_t* texture = nullptr;
};

// One manager per kind: its pool, type, node name and texture.
template <class Species, int kType>
class KindMgr : public Mgr {
public:
    KindMgr(int count, uint8_t viewCount_, const char* nodeName, const char* texturePath_, const char* source_)
        : Mgr(count, viewCount_), texturePath(texturePath_), source(source_) {
        name = nodeName;
    }
    // The pool lies in the enemy heap and goes with it.
    ~KindMgr() override {}
    void createObj(int count) override { objects = new Species[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    int getEnemyTypeID() override { return kType; }
    void loadTexData() override { loadKindTexture(texturePath, source); }

    Species* objects = nullptr;
    const char* texturePath;
    const char* source;
};

EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount);
void registerCreators();

// An element kind: its charge effect on the "center" joint, its discharge
// burst, sound and interaction.
template <class Charge, class Burst>
class ElementObj : public Obj {
public:
    void setupEffect() override {
        chargeAt = jointMatrix("center");
        charge.setMtxPtr(chargeAt);
    }
    // A bug without the joint to follow makes no charge.
    void startChargeEffect() override {
        if (!chargeAt) return;
        charge.create(nullptr);
        if (effectsHidden) charge.hide();
    }
    void finishChargeEffect() override { charge.fade(); }
    void createDischargeEffect() override {
        efx::Arg at(position);
        Burst().create(&at);
    }
    void showEffect() override {
        effectsHidden = false;
        charge.show();
    }
    void hideEffect() override {
        effectsHidden = true;
        charge.hide();
    }
    // A bug freed with its charge held takes it with it.
    ~ElementObj() override { charge.forceKill(); }

    Charge charge{nullptr};
    const Matrix34f* chargeAt = nullptr;
    bool effectsHidden = false;
};

} // namespace ZudarurBase

namespace FireZudarur {
class Obj : public ZudarurBase::ElementObj<efx::TOtaChargefire, efx::TOtaFire> {
public:
    int getEnemyTypeID() override { return ZudarurBase::kFireType; }
    void interactCreature(Creature* creature) override;
    void playDischargeSound() override;
};
} // namespace FireZudarur

namespace WaterZudarur {
class Obj : public ZudarurBase::ElementObj<efx::TOtaChargewat, efx::TOtaWat> {
public:
    int getEnemyTypeID() override { return ZudarurBase::kWaterType; }
    void interactCreature(Creature* creature) override;
    void playDischargeSound() override;
};
} // namespace WaterZudarur

namespace GasZudarur {
class Obj : public ZudarurBase::ElementObj<efx::TOtaChargegas, efx::TOtaGas> {
public:
    int getEnemyTypeID() override { return ZudarurBase::kGasType; }
    void interactCreature(Creature* creature) override;
    void playDischargeSound() override;
};
} // namespace GasZudarur

namespace ElecZudarur {
class Obj : public ZudarurBase::ElementObj<efx::TOtaChargeelec, efx::TOtaElec> {
public:
    int getEnemyTypeID() override { return ZudarurBase::kElecType; }
    void interactCreature(Creature* creature) override;
    void playDischargeSound() override;
    // The knock-back away from the bug: fp14 along the ground, fp26 up for
    // a Zibbi and none for a captain.
    static Vector3f knockBack(const Vector3f& from, const Vector3f& to, float along, float up);
};
} // namespace ElecZudarur

namespace BombZudarur {
class Obj : public ZudarurBase::Obj {
public:
    int getEnemyTypeID() override { return ZudarurBase::kBombType; }
    bool damageCallBack(Creature* source, float damage, CollPart* part) override;
    bool hipdropCallBack(Creature* source, float damage, CollPart* part) override {
        return damageCallBack(source, damage, part);
    }
    bool bombCallBack(Creature* source, const Vector3f&, float damage) override {
        return damageCallBack(source, damage, nullptr);
    }
    bool earthquakeCallBack(Creature* source, float power) override;
    void updateMoveSound() override;
};
} // namespace BombZudarur

} // namespace Game

// Defined in src/plugProjectBrasselU/families/kurage.
// The floating enemies: the Kurage hovers over the ground near its home,
// bobs, wanders, follows Zibbis it sees below it and sucks them up into its
// body; clinging Zibbis weigh it down until it falls, lies on the ground and
// throws them off. The larger OniKurage does the same with values of its
// own and also seizes captains into two mouth parts, carries them down and
// spits them out. Both run one body of code over a record of their values
// (`Floater::Kind`), so that what differs between them is data.
#pragma once

#include <cstdint>
#include <vector>

#include "CollInfo.h"
#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Parameters.h"
#include "efx/TEnemy.h"

namespace Game::Floater {

// One breakpoint of a height curve: the animation frame and the offset.
struct Breakpoint {
    float frame;
    float offset;
};

// A piecewise linear height curve: 0 before the first breakpoint and from
// the last one on.
struct Curve {
    const Breakpoint* points;
    int count;
    float at(float frame) const;
};

// A floater's state id. The two kinds number their states each their own
// way (the Kurage has no drop state, so its later states come one sooner):
// the names are the fields of a kind's `StateIDs`, and the type keeps any
// other number from reaching the machine.
enum StateID : int32_t {};

// The state ids of a kind; -1 where the kind has no such state.
struct StateIDs {
    StateID dead, wait, move, chase, attack, fall, drop, land, ground, takeOff, flyFlick, groundFlick;
    int count;
};

// What tells the two floaters apart.
struct Kind {
    int typeID;
    const char* mgrName;
    const char* logName;
    StateIDs ids;
    float bobAmplitude;
    float hoverGainAttack; // extra gain in attack and fly flick
    float hoverGainFall;   // extra gain in fall and take-off
    float shadowRadius;
    float shadowFlyLength; // < 0: 50 plus the hover height
    float shadowGroundLength;
    float smokeScale;
    uint32_t flySound;
    uint32_t hurtSound;
    uint32_t idleSound; // every frame of wait and move; 0 none
    int flickRumble;
    int landVibration;
    uint32_t deathSound;
    int deathVibration; // -1 none
    int deathRumble;
    // The hire particles' lifetime in death: `hireStart` frames at frame 65,
    // falling by (hireStart - 1) over 30 frames.
    int hireStart;
    // Emitter ids of the effects.
    int eyeID, hireIDs[3], kiraID, suiIDs[2], deadrunID, flickID, bombIDs[2], gepuID;
    const char* effectPrefix; // "TNewkurage" or "TKurage"
    Curve attackCurve, flyFlickCurve, takeOffCurve, fallCurve;
    bool seizesCaptains;
};

extern const Kind kKurage;
extern const Kind kOniKurage;

// The species group; its ids repeat ids of the common group.
struct ProperParms : Parameters {
    ProperParms();
    Parm<float> hoverHeight;    // fp01: hover height
    Parm<float> riseGain;       // fp02: rise gain
    Parm<float> groundWaitTime; // fp10: ground wait
    Parm<float> suckTime;       // fp11: suction time
    Parm<float> suckChance;     // fp12: suction chance per 1/30 s
    Parm<float> clingFallTime;  // fp04: cling time limit
    Parm<int> sinkCount;        // ip01: fall count
    Parm<int> suckCount;        // ip11: suction count
};

class Parms : public EnemyParmsBase {
public:
    void read(Stream& stream) override;
    bool readChecked(Stream& stream) override;
    ProperParms proper;
};

class FSM : public EnemyMachine<StateID> {
public:
    explicit FSM(const Kind& kind);
    ~FSM() override;
    void init(EnemyBase* enemy) override;
    std::vector<EnemyState<StateID>*> owned;
};

// A looping effect of the floater: running, and hidden for a cutscene.
struct Effect {
    bool running = false;
    bool hidden = false;
};

class Obj : public EnemyBase {
public:
    explicit Obj(const Kind& kind);
    ~Obj() override;

    void onInit(CreatureInitArg* arg) override;
    void onKill(CreatureKillArg* arg) override;
    void setInitialSetting(void*) override {}
    void drawDirect(Graphics&) override {}
    void inWaterCallback(WaterBox*) override {}
    void outWaterCallback() override {}
    void getShadowParam(ShadowParam& out) override;
    void doUpdate() override;
    int getEnemyTypeID() override { return kind.typeID; }
    bool damageCallBack(Creature* source, float damage, CollPart* part) override;
    void clearTargetVelocity() override;
    void doFinishStoneState() override;
    void doStartDrop() override { hideEffects(); }
    void startStationaryMode() override;
    float getDownSmokeScale() override { return kind.smokeScale; }
    void doStartMovie() override { hideEffects(); }
    void doEndMovie() override { showEffects(); }

    void setFSM(FSM* machine);

    // --- what the searches walk (the tests give stubs) ---
    // The live Zibbis of the Zibbi manager, in its order.
    virtual void gatherZibbis(std::vector<Creature*>& out);
    // The creatures the target search and the below test visit: the Zibbis
    // for the Kurage, captains and Zibbis of the cell pyramid for the
    // OniKurage.
    virtual void gatherTargets(float radius, std::vector<Creature*>& out);
    // Living Zibbis of colour 3 clinging to it.
    virtual int heavyClingers();
    // The world position of the "suck" part; false when the collision data
    // lacks it (suction stays off, one line).
    virtual bool suckPoint(Vector3f& out);

    // --- the species' operations ---
    float updateFlightHeight(float offset, float extraGain);
    float updateBobOffset();
    void chooseMoveTarget();
    StateID checkStickState();
    Creature* findTarget(float height);
    bool isTargetBelow(float height, Creature* creature);
    bool suckZibbis(float height);
    // Whether a creature counts for the searches: alive, not stuck here,
    // a captain or a targetable Zibbi, and strictly inside the height band
    // from 50 below the ground under the body up to the body.
    bool counts(Creature& c, float height);
    float groundHeight();
    float horizontalDistanceTo(const Vector3f& p) const;
    void setHireParticleLife(int frames);
    void startSuckEffect(const Vector3f& at);
    void fadeSuckEffect();
    void createBurstEffect();
    void createLandEffect();
    void startLiveEffects();
    void endEffects();
    void startDeadEffects();
    void fadeDeadEffects();
    virtual void hideEffects();
    virtual void showEffects();
    void createFlickEffect();
    // The world matrix of a joint of the model; the body's place without it.
    const Matrix34f* jointMtx(const char* name);
    // The chance of one Zibbi being sucked this frame: the per-1/30 s chance
    // taken over this frame's length.
    float suctionChanceThisFrame();

    // After the state's step: the OniKurage's mouth parts follow the body.
    virtual void updateParts() {}

    // --- the captain hold (the OniKurage's; nothing for the Kurage) ---
    virtual bool catchNavis(float) { return false; }
    virtual void updateHeldNavis() {}
    virtual bool areHeldNavisSettled() { return true; }
    virtual bool isHoldingNavi() { return false; }
    virtual void releaseNavis(bool) {}

    bool keyEvent(int type) const { return animKeyEvent->pending && int(animKeyEvent->type) == type; }
    bool endEvent() const { return keyEvent(1000); }
    void finishWith(StateID next);
    void transitTo(StateID id);
    bool flying() const { return (statusFlags & Underground) != 0; }
    void setFlying(bool on);
    Parms& floaterParms() const { return *static_cast<Parms*>(parms); }
    // The state it is in, by its own ids.
    StateID getStateID() { return currentStateOf<StateID>(fsm, this); }

    const Kind& kind;
    FSM* fsm = nullptr;
    EnemyProperAnimator properAnimator;
    StateID nextState = noStateId<StateID>();
    float timer = 0.0f;
    float bobPhase = 3.5f;
    float clingTimer = 0.0f;
    Vector3f moveTarget;
    bool suction = false;
    int32_t suckedCount = 0;
    // Off for this object when its data lack the "suck" part.
    bool suctionOff = false;
    Effect eyes, hire, kira, sui, deadrun;
    // The looping effects themselves, on the kind's emitter ids: the eyes on
    // the feelers' joints, the fins on the tail's, the death's smoke on the
    // centre's, the glitter on the body, the suction on the ground below.
    efx::TChaseMtx eyeFx[2];
    efx::TChaseMtx3 hireFx;
    efx::TChasePos kiraFx;
    efx::TForever2 suiFx;
    efx::TChaseMtxT deadrunFx;
    // Where a joint's effects stand when the model lacks the joint: the body.
    Matrix34f placeMtx;
    int hireLife = 0;
    Vector3f suiAt;
    std::vector<Creature*> scratch;
};

} // namespace Game::Floater

namespace Game::Kurage {

inline constexpr int kType = 57;

class Obj : public Floater::Obj {
public:
    Obj() : Floater::Obj(Floater::kKurage) {}
};

} // namespace Game::Kurage

namespace Game::OniKurage {

inline constexpr int kType = 72;

class Obj : public Floater::Obj {
public:
    static constexpr int kMouths = 2;

    Obj();
    ~Obj() override;
    void onInit(CreatureInitArg* arg) override;
    void updateParts() override;
    void updateDamageAnimation() override;
    void initMouthSlots() override;
    MouthSlots* getMouthSlots() override { return &mouths; }
    void doFinishStoneState() override;
    void gatherTargets(float radius, std::vector<Creature*>& out) override;
    // The living captains of the captain manager.
    virtual void gatherCaptains(std::vector<Creature*>& out);
    // The "Proom" joint's world matrix axes; identity axes without it.
    virtual void proomAxes(Vector3f& x, Vector3f& y, Vector3f& z);

    bool catchNavis(float height) override;
    void updateHeldNavis() override;
    bool areHeldNavisSettled() override;
    bool isHoldingNavi() override { return held[0] || held[1]; }
    void releaseNavis(bool dying) override;
    void watchMouths();
    void createGepuEffect();
    void hideEffects() override;
    void showEffects() override;
    static float restX(int part) { return part == 0 ? 7.5f : -7.5f; }
    bool settled(int part);

    MouthSlots mouths;
    Creature* held[kMouths] = {nullptr, nullptr};
    // The burp as a held captain gets free; it ends by itself.
    efx::TKurageGepu gepu{&position};
    // Off for this object when its model lacks the "Proom" joint.
    bool holdOff = false;
    // Each captain's arrival is announced once.
    bool arrived[kMouths] = {false, false};
};

} // namespace Game::OniKurage

namespace Game::Floater {

// The manager both kinds share: model data loaded with the floaters' own
// loader flags and the shapes' matrix mode set after loading.
class MgrBase : public EnemyMgrBase {
public:
    MgrBase(const Kind& kind, int count, uint8_t viewCount);
    ~MgrBase() override {}
    void doAlloc() override { init(new Parms); }
    int getEnemyTypeID() override { return kind.typeID; }
    Q3DModelData* loadBmd(void* resource) override;
    void loadModelData() override;

    const Kind& kind;
};

template <class Species>
class Mgr : public MgrBase {
public:
    Mgr(const Kind& kind_, int count, uint8_t viewCount_) : MgrBase(kind_, count, viewCount_) {}
    // The pool lies in the enemy heap and goes with it.
    ~Mgr() override {}
    void createObj(int count) override { objects = new Species[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    Species* objects = nullptr;
};

EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount);
void registerCreators();

} // namespace Game::Floater

// Defined in src/plugProjectBrasselU/families/hiba.
// The vents: the fire vent, the gas vent and the electric pole pair stand
// still, wait, blast their element at the captains and Zibbis around them
// for a while and start over; Zibbis destroy them by attacking, after which
// they stay where they are, harmless. They are three parallel species on the
// enemy base, not a family; what they share is the small set of steps in
// `Vent`. The electric poles are born in pairs from one generator, linked by
// a wire that discharges, and in two-player battle play they take the
// element of the colour of Zibbis that hit them more.
#pragma once

#include <cstdint>
#include <vector>

#include "CNode.h"
#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Game/OwningFSM.h"
#include "Parameters.h"
#include "efx/TEnemy.h"

class Stream;

namespace Game::ItemBridge {
class Item;
}

namespace Game::Vent {

enum StateID : int { kDead = 0, kWait = 1, kAttack = 2, kSign = 2, kElecAttack = 3 };
// The vents' two animations: at rest (also its death and the electric
// poles' every phase) and the fire's or gas's blast.
namespace Motion {
inline constexpr int kRest = 0;
inline constexpr int kBlast = 1;
} // namespace Motion

// The captains and Zibbis standing in a vent's blast: alive, strictly
// between `below` under and `above` over the vent, and horizontally nearer
// than `reach`. The cell visit's sphere covers the whole band, so what is
// hit does not depend on the pyramid's cell size.
void gatherInBand(EnemyBase& vent, float above, float below, float reach, std::vector<Creature*>& out);
bool inBand(const Vector3f& vent, const Vector3f& p, float above, float below, float reach);
// The set-up all three share after the enemy base's.
void setUp(EnemyBase& vent, float lodNear, float lodMiddle);
// The first wait's start: drawn in [0, wait).
float startValue(float wait);
// The death all three share: no more damage, skipped by targeting, the
// death sounds and effect; the vent stays where it is.
void die(EnemyBase& vent, bool& stickable);
// The frame's level of detail: 0 near, 1 middle, 2 far.
int levelOfDetail(EnemyBase& vent);

// The cycle's animation and states as the three use them.
struct Cycle {
    float timer = 0.0f;
    bool stickable = true;
    bool effectRunning = false;
    int lod = 0;
};

// The parameter set every vent reads: the common groups, then its own.
template <class Proper>
class ParmsOf : public EnemyParmsBase {
public:
    void read(Stream& stream) override {
        EnemyParmsBase::read(stream);
        proper.read(stream);
    }
    bool readChecked(Stream& stream) override {
        return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream);
    }
    Proper proper;
};

// What each vent species' object has alike: no motion, no splash, no life
// recovery, its machine of `kStates` states, and press, ground pound and
// bomb all answered through its damage acceptance, true even when refused.
// Each species derives its own object from its own instance, straight on
// the enemy base.
template <class Parms, int kStates>
class Body : public EnemyBase {
public:
    using ParmsType = Parms;
    using Machine = OwningFSM<kStates, StateID>;

    Body(const char* machineName, typename Machine::Maker make, float shadowSize_)
        : machine(machineName, make), shadowSize(shadowSize_) {
        animator = &properAnimator;
        setFSM(&machine);
    }
    ~Body() override { animator = nullptr; }

    void setInitialSetting(void*) override {}
    void updateVelocity(float) override {}
    void inWaterCallback(WaterBox*) override {}
    void outWaterCallback() override {}
    void recoverLife() override {}
    // The shadow is deleted at set-up; this is what it would be.
    void getShadowParam(ShadowParam& out) override {
        out.position = position;
        out.up = Vector3f(0.0f, 1.0f, 0.0f);
        out.height = out.radius = shadowSize;
    }
    bool pressCallBack(Creature* s, float d, CollPart* p) override {
        damageCallBack(s, d, p);
        return true;
    }
    bool hipdropCallBack(Creature* s, float d, CollPart* p) override {
        damageCallBack(s, d, p);
        return true;
    }
    bool bombCallBack(Creature* s, const Vector3f&, float d) override {
        damageCallBack(s, d, nullptr);
        return true;
    }
    void setFSM(EnemyMachineCore* m) {
        m->init(this);
        m->setCurrState(this, nullptr);
    }
    // Whether a flying Zibbi may stick to it (not asked by the Zibbis yet).
    bool isStickable() const { return cycle.stickable; }
    Parms& ventParms() const { return *static_cast<Parms*>(parms); }
    // The set-up after the enemy base's, and the first wait's seeded start.
    void startCycle() {
        setUp(*this, ventParms().proper.lodNear.value, ventParms().proper.lodMiddle.value);
        cycle = Cycle();
    }
    void startWaiting() {
        float start = startValue(ventParms().proper.waitTime.value);
        machine.start(this, kWait, &start);
    }

    // The state it is in, by its own ids.
    StateID getStateID() { return currentStateOf<StateID>(fsm, this); }

    Machine machine;
    Machine* fsm = &machine;
    EnemyProperAnimator properAnimator;
    Cycle cycle;
    float shadowSize;
    std::vector<Creature*> scratch;
};

} // namespace Game::Vent

namespace Game::Hiba {

inline constexpr int kType = 20;

struct ProperParms : Parameters {
    ProperParms();
    Parm<float> waitTime;   // fp02: wait
    Parm<float> attackTime; // fp01: blast
    Parm<float> stopTime;   // fp03: stop (read and written only)
    Parm<float> lodNear;    // fp90: LOD near
    Parm<float> lodMiddle;  // fp91: LOD middle
};

using Parms = Vent::ParmsOf<ProperParms>;

class Obj : public Vent::Body<Parms, 3> {
public:
    using FSM = Vent::Body<Parms, 3>::Machine;
    Obj();
    // A vent freed mid-blast takes its flames along.
    ~Obj() override { flames.forceKill(); }
    void onInit(CreatureInitArg* arg) override;
    void doUpdate() override { fsm->exec(this); }
    int getEnemyTypeID() override { return kType; }
    bool damageCallBack(Creature* source, float damage, CollPart* part) override;

    void interactFireAttack();
    // The steps the shared cycle asks of the vent.
    void onWaitFrame() {}
    bool blastOver();
    void startBlast();
    void fadeBlast();
    void onAttackFrame() { interactFireAttack(); }
    void updateEffectLOD() { flames.setRateLevel(cycle.lod); }

    efx::THibaFire flames;
};

} // namespace Game::Hiba

namespace Game::GasHiba {

inline constexpr int kType = 21;

struct ProperParms : Parameters {
    ProperParms();
    Parm<float> waitTime;   // fp02: wait; 0: the blast is not ended by its length
    Parm<float> attackTime; // fp01: blast
    Parm<float> hurtDelay;  // fp03: delay until the gas hurts
    Parm<float> stopTime;   // fp04: stop (read and written only)
    Parm<float> lodNear;    // fp90: LOD near
    Parm<float> lodMiddle;  // fp91: LOD middle
};

using Parms = Vent::ParmsOf<ProperParms>;

class Obj : public Vent::Body<Parms, 3> {
public:
    using FSM = Vent::Body<Parms, 3>::Machine;
    Obj();
    ~Obj() override { gasCloud.forceKill(); }
    void onInit(CreatureInitArg* arg) override;
    void doUpdate() override { fsm->exec(this); }
    int getEnemyTypeID() override { return kType; }
    bool damageCallBack(Creature* source, float damage, CollPart* part) override;

    void interactGasAttack();
    void updateEffectLOD() { gasCloud.setRateLevel(cycle.lod); }
    // The steps the shared cycle asks of the vent.
    void onWaitFrame();
    bool blastOver();
    void startBlast();
    void fadeBlast();
    void onAttackFrame();
    // Once per life, on the first wait frame: the bridge or gate standing
    // over the vent in story play above ground.
    void findBlocker();
    void updateBlocker();
    // The first bridge and gate within 25 up or down and 75 along x and z.
    virtual ItemBridge::Item* findBridge();
    virtual Creature* findGate();

    bool blockerPending = true;
    ItemBridge::Item* bridge = nullptr;
    Creature* gate = nullptr;
    efx::TGasuHiba gasCloud;
};

} // namespace Game::GasHiba

namespace Game::ElecHiba {

inline constexpr int kType = 22;
inline constexpr float kPairSpacing = 100.0f;

enum Element : int { kElectric = 0, kFire = 1, kBubble = 2 };

struct ProperParms : Parameters {
    ProperParms();
    Parm<float> waitTime;    // fp02: wait
    Parm<float> warningTime; // fp03: warning
    Parm<float> attackTime;  // fp01: discharge; in versus play also the shortest wait
    Parm<float> stopTime;    // fp04: stop (read and written only)
    Parm<float> lodNear;     // fp90: LOD near
    Parm<float> lodMiddle;   // fp91: LOD middle
};

using Parms = Vent::ParmsOf<ProperParms>;

class Obj;

// Links the poles of a pair: the second pole's node is the first's child.
class TeamList : public CNode {
public:
    explicit TeamList(Obj* owner_) : owner(owner_) { name = "TeamList"; }
    Obj* owner;
};

// The pair's generator payload: the pole distance. The pair always stands
// 100 apart; the distance only moves each pole before its placement.
class Generator : public EnemyGeneratorBase {
public:
    static constexpr uint32_t kVersion = 0x30303030; // "0000"
    Generator() : EnemyGeneratorBase("電撃ヒバジェネレータ") {}
    uint32_t getLatestVersion() override { return kVersion; }
    void* getInitialParam() override { return &distance; }
    // One tab line from the stream's indent: the distance and its comment.
    void doWrite(Stream& stream) override;
    // The payload of the version the entry gave (`id`).
    void doRead(Stream& stream) override { readPayload(stream, id); }
    // Reads the distance of a payload of version "0000". Another version, a
    // payload cut short or a value that is not a finite number keeps 100,
    // with one line naming the generator; false then.
    bool readPayload(Stream& stream, uint32_t version);

    float distance = 100.0f;
};

class Obj : public Vent::Body<Parms, 4> {
public:
    using FSM = Vent::Body<Parms, 4>::Machine;
    Obj();
    ~Obj() override { effects.forceKill(); }
    void onInit(CreatureInitArg* arg) override;
    void onBirth(const Vector3f& at, float face) override;
    // The payload's distance (this tree's birth-setting hook).
    void setInitialSetting(void* param) override;
    void doUpdate() override;
    bool applyDamage() override;
    int getEnemyTypeID() override { return kType; }
    void fillLifeGaugeParam(LifeGaugeParam& out) override;
    bool damageCallBack(Creature* source, float damage, CollPart* part) override;

    Obj* getPartner();
    // The first pole: the parent's owner, or this pole without a parent.
    Obj* leader();
    void applyBirthSetting(float distance);
    void placeAtOffset(float distance, float sign);
    void interactDenkiAttack();
    void updateElementByHits();
    void resetHitCounts() { hitsA = hitsB = 0; }
    bool isVersusWaitEnd();
    bool isVersusAttackEnd();
    void startSignEffect();
    void startDischargeEffect();
    void fadeEffects();

    TeamList team{this};
    Vector3f birthPoint;
    // The wire and pole effects: the first pole of a pair owns them.
    bool ownsEffects = false;
    int effectPhase = 0; // 0 none, 1 warning sparks, 2 discharge
    // Used by the first pole only.
    efx::TDenkiHibaMgr effects;
    bool versus = false;
    int element = kElectric;
    int hitsA = 0; // by colour 1
    int hitsB = 0; // by colour 0
};

} // namespace Game::ElecHiba

namespace Game::Vent {

template <class Species, int kType>
class Mgr : public EnemyMgrBaseAlwaysMovieActor {
public:
    Mgr(int count, uint8_t viewCount_, const char* nodeName) : EnemyMgrBaseAlwaysMovieActor(count, viewCount_) {
        name = nodeName;
    }
    // The pool lies in the enemy heap and goes with it.
    ~Mgr() override {}
    void createObj(int count) override { objects = new Species[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    void doAlloc() override { init(new typename Species::ParmsType); }
    int getEnemyTypeID() override { return kType; }
    Species* objects = nullptr;
};

} // namespace Game::Vent

namespace Game::ElecHiba {

// Births the poles in pairs; answers the first pole.
class Mgr : public Vent::Mgr<Obj, kType> {
public:
    using Vent::Mgr<Obj, kType>::Mgr;
    EnemyBase* birth(EnemyBirthArg& arg) override;
};

} // namespace Game::ElecHiba

namespace Game::Vent {

EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount);
void registerCreators();

} // namespace Game::Vent

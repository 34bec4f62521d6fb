// Defined in src/plugProjectBrasselU/bosses.
// The frame every boss species is built on: a manager over a fixed array of
// the species' objects, a parameter set of three groups read in one order,
// and an object base that answers the species' fixed members from its row
// of the boss table (include/Game/Bosses/BossKinds.h) and empties the framework
// hooks no boss uses. The species add their states and behaviour.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "Game/Bosses/BossKinds.h"
#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemyStateMachine.h"
#include "Parameters.h"
#include "efx/TBase.h"

class QAISound;

class Stream;

namespace Game {

class EnemySoundObj;
struct BossSignals;

inline constexpr float kBossDegToRad = 3.1415927f / 180.0f;

// One frame's turn toward a gap `difference`: the species' shared turn
// (EnemyFunc::frameTurn) with the fraction `rate`, cut to `cap` radians, at
// the frame-rate ratio `k`.
float bossTurnStep(float difference, float rate, float cap, float k);
// A boss's sound object must be a boss's (kinds 5, 6 and 7); any other stops
// the program, naming the kind and the species.
void requireBossSound(const EnemySoundObj* sound, const char* species);
// A boss's appear and disappear sounds need the mid boss's sound object
// (kind 6); any other stops the program, naming the kind and the species.
void requireMidBossSound(const EnemySoundObj* sound, const char* species);
// The boss's calls of its sound object: a sound on it, a request of the
// boss music's part, the boss's member of the fader's track vote and its
// showing or hiding. Each is kept in `signals` too, in the order asked (what
// the species' tests read); in a run without creature sounds the boss has
// no sound-layer object and only the record is made.
void bossSound(EnemySoundObj* sound, BossSignals& signals, uint32_t id);
void bossRequestBgm(EnemySoundObj* sound, BossSignals& signals, int part);
void bossFaderVote(EnemySoundObj* sound, BossSignals& signals, bool on);
void bossAppear(EnemySoundObj* sound, BossSignals& signals, bool shown);
// A one-shot sound at a point of the boss, for the listener nearest it: the
// sound reads the point while it plays, so `at` must be a field of the boss
// or of its shot (they live as long as the sound), never a copy on the
// stack. Kept in `signals` with the point as it was; null when refused or
// in a silent run.
QAISound* bossSoundAt(BossSignals& signals, uint32_t id, const Vector3f& at);
// The same for a splash in water, its pitch (the last asked kept in
// `signals`) and volume the splash's size.
QAISound* bossSplashAt(BossSignals& signals, uint32_t id, const Vector3f& at, float pitch, float volume = 1.0f);
// Story play in a cave whose identifier reads these four characters.
bool inStoryCave(uint32_t caveID);

// A species' own parameter group; the files name it like the common one.
struct BossProperParms : Parameters {
    BossProperParms() : Parameters("EnemyParmsBase") {}
};

// The creature group, the common enemy group, then the species' own: the
// order the species' parameter files are written in.
template <class Proper>
class BossParms : public EnemyParmsBase {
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

// A boss species' machine that owns its states: each init makes them anew,
// registered in id order. `ID` is the species' state enum.
template <int kCount, typename ID = int>
class BossStateMachine : public EnemyMachine<ID> {
public:
    explicit BossStateMachine(const char* name) { this->machineName = name; }
    ~BossStateMachine() override { clearStates(); }
    BossStateMachine(const BossStateMachine&) = delete;
    BossStateMachine& operator=(const BossStateMachine&) = delete;

    EnemyState<ID>* owned[kCount] = {};

protected:
    void ownStates(std::initializer_list<EnemyState<ID>*> made) {
        clearStates();
        this->create(kCount);
        int i = 0;
        for (EnemyState<ID>* state : made) this->registerState(owned[i++] = state);
    }

private:
    void clearStates() {
        for (EnemyState<ID>*& state : owned) {
            delete state;
            state = nullptr;
        }
    }
};

// A single-animator boss: whatever index is asked, its one animator answers.
using BossProperAnimator = EnemyProperAnimator;

class BossObj : public EnemyBase {
public:
    explicit BossObj(const BossKindInfo& info_) : info(&info_) {}
    ~BossObj() override {}

    // Stores the species' machine, lets it register its states and leaves
    // the boss in none of them until a state starts.
    void setFSM(EnemyMachineCore* machine);

    // The legged bosses' matrix work: the base matrix from the scale, the
    // rotation and the body's place the legs carry (not `position`), the
    // model's matrices (the legs are solved inside) and the collision tree.
    void calcModelOnLegs(const Vector3f& bodyPos);

    // Generators may carry a setting record: the bosses ignore it.
    void setInitialSetting(void*) override {}
    void drawDirect(Graphics&) override {}
    void inWaterCallback(WaterBox* box) override;
    void outWaterCallback() override;
    // The death path when not petrified: most bosses leave neither their
    // items nor their carcass there; their own dead state makes the carcass.
    // A petrified boss always becomes its carcass.
    void onKill(CreatureKillArg* arg) override;
    void throwupItemInDeathProcedure() override;
    int getEnemyTypeID() override { return info->typeID; }
    float getStoneDamageScale() override { return info->stoneDamageScale; }
    float getDownSmokeScale() override { return info->downSmokeScale; }

    const BossKindInfo* info;
    EnemyMachineCore* fsm = nullptr;
};

// `Obj` is default-constructible with its species' row; `SpeciesParms` the
// species' parameter set.
template <class Obj, class SpeciesParms>
class BossMgr : public EnemyMgrBase {
public:
    BossMgr(const BossKindInfo& info_, int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_), info(&info_) {
        name = info_.name;
    }
    ~BossMgr() override {}

    void createObj(int count) override { objects = new Obj[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }
    void doAlloc() override { init(new SpeciesParms); }
    int getEnemyTypeID() override { return info->typeID; }
    Q3DModelData* loadBmd(void* resource) override { return loadModelFile(resource, info->loaderFlags); }

    Obj& object(int index) { return objects[index]; }

    const BossKindInfo* info;
    Obj* objects = nullptr;
};

// A kept effect of the bosses' own starts where its owner set it to chase.
void startBossEffect(efx::TBase& effect);
// The joint's world matrix a kept effect follows; null without the model or
// the joint.
const Matrix34f* bossEffectJointMatrix(SysShape::Model* model, const char* joint);
// The joint's world matrix, or the creature's own on a model without it.
const Matrix34f* bossEffectMatrix(Creature& body, const char* joint);
// Every kept effect of a boss (its `forEachEffect`) hidden, shown again, or
// ended at once as the boss goes (their emitters would outlive it).
template <class Boss>
void hideBossEffects(Boss& boss) {
    boss.forEachEffect([](auto& e) { e.hide(); });
}
template <class Boss>
void showBossEffects(Boss& boss) {
    boss.forEachEffect([](auto& e) { e.show(); });
}
template <class Boss>
void killBossEffects(Boss& boss) {
    boss.forEachEffect([](auto& e) { e.forceKill(); });
}

} // namespace Game

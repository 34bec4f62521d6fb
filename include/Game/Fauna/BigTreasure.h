// Defined in src/plugProjectBrasselU/bosses/bigtreasure.
// BigTreasure: the final boss. A four-legged body that carries four weapon
// treasures (electricity, fire, gas, water) and one more treasure on its
// joints. It waits until found, lands, walks on its legs, attacks with a
// weapon it still carries, is battered on its treasures until each falls
// free, and only once unarmed can be hurt on its body and die. Its colours
// show its state; its effects, shadows and sounds follow the legs.
#pragma once

#include <cstdint>
#include <vector>

#include "Game/Bosses/BossFrame.h"
#include "Game/Bosses/BossMgrs.h"
#include "Game/Bosses/BossSignals.h"
#include "efx/TEnemyBoss.h"
#include "efx/TEnemyCatalogue.h"
#include "Game/Bosses/IKLegSystem.h"
#include "Game/Bosses/JointShadowShapes.h"
#include "Game/Bosses/LeggedBoss.h"
#include "ID32.h"
#include "Matrix34f.h"
#include "Vector3.h"

class CollPart;

namespace Game {

class Pellet;

namespace BigTreasure {

enum StateID : int32_t {
    kDead = 0,
    kStay = 1,
    kLand = 2,
    kWait = 3,
    kItemWait = 4,
    kFlick = 5,
    kPreAttack = 6,
    kAttack = 7,
    kPutItem = 8,
    kDropItem = 9,
    kWalk = 10,
    kItemWalk = 11,
    kStateCount = 12
};

// Its animations outside the weapons' tables, by the state that plays them;
// the landing, frozen at its first frame, is also the hidden pose.
namespace Motion {
inline constexpr int kLand = 0;
inline constexpr int kLandUnarmed = 1; // the landing's end when it carries nothing
inline constexpr int kItemWait = 2;
// The fire's pre-attack, facing the captain or turned toward him, by the
// quarter he stands in: ahead, the first quarter turn, behind, the third.
inline constexpr int kFireAhead = 3;
inline constexpr int kFireThirdQuarter = 6;
inline constexpr int kFireFirstQuarter = 9;
inline constexpr int kFireBehind = 12;
inline constexpr int kFireAttackFallback = 13;
inline constexpr int kFirePutFallback = 14;
inline constexpr int kDropItem = 24; // also the attack of no weapon
inline constexpr int kWait = 25;
inline constexpr int kFlick = 26;
inline constexpr int kDead = 27;
inline constexpr int kItemWalk = 28;
inline constexpr int kWalk = 29;
} // namespace Motion

// Its sounds, by what each marks.
namespace Sound {
inline constexpr uint32_t kFootUp = 22857;           // a foot lifts
inline constexpr uint32_t kTreasureReleased = 22863; // a carried weapon treasure is let go
inline constexpr uint32_t kLastWeaponLost = 22811;   // the body changes: no weapon is left
inline constexpr uint32_t kUnarmedWaitKey = 22862;   // the unarmed wait's first key
} // namespace Sound

// Weapons and their treasures share one order everywhere.
enum Weapon : int32_t { kNoWeapon = -1, kElec = 0, kFire = 1, kGas = 2, kWater = 3, kWeaponCount = 4 };

inline constexpr int kTypeID = 73;
inline constexpr int kLegCount = kBossLegCount;
inline constexpr int kLegPoints = kBossLegPoints;
inline constexpr int kTreasureCount = 5; // the four weapons, then the plain one
inline constexpr int kPlainTreasure = 4;
inline constexpr float kTreasureLife = 6000.0f;
// A weapon is in its second phase from this life of its treasure down.
inline constexpr float kPhaseLife = 3000.0f;

inline constexpr const char* kTreasureKinds[kTreasureCount] = {"elec", "fire", "gas", "water", "wemsy"};
inline constexpr const char* kTreasureJoints[kTreasureCount] = {"zudarur_elec", "zudarur_fire", "zudarur_gas",
                                                                "zudarur_water", "zudarur_wemsy"};
inline constexpr uint32_t kTreasurePartTags[kWeaponCount] = {makeID32("elec"), makeID32("fire"), makeID32("gasi"),
                                                             makeID32("mizu")};
inline constexpr auto& kLegJoints = kBossLegJoints;
inline constexpr auto& kLegTubeTags = kBossLegTubeTags;

// The world place of a model joint.
Vector3f jointPlace(SysShape::Joint* joint);

// The random source the boss draws from (0 to 32767); tests script it.
using RandomSource = int (*)();
RandomSource& randomSource();
inline float randomFraction() { return float(randomSource()()) / 32768.0f; }

// The randomizer's treasure-name substitution for a carried slot; the
// manager and the object ask the same one, so both always agree.
using NameSubstitute = const char* (*)(const char* name, int slot);
NameSubstitute& nameSubstitute();
// The kind a slot carries: slots 0 to 3 through the substitution, the plain
// treasure as it is.
const char* treasureKindName(int slot);
// A kind the pellet lists hold is marked used (a unique treasure already
// collected stays unmarked); an unknown kind says so in one line.
void markBossTreasureUsed(const char* kind);
// A new pellet of the kind; none for an unknown kind, a full pool or a
// unique treasure already collected.
Pellet* birthBossTreasure(const char* kind);

// One electric discharge pattern's nine values, in file order.
struct ElecPatternParms {
    ElecPatternParms(Parameters* owner, int pattern);
    Parm<float> bounce;
    Parm<float> friction;
    Parm<float> xzBase;
    Parm<float> xzRand;
    Parm<float> yBase;
    Parm<float> yRand;
    Parm<float> start;
    Parm<float> interval;
    Parm<int> count;
};

struct ProperParms : BossLegParms {
    ProperParms();
    Parm<float> prepElec;        // fp10: preparation: electricity
    Parm<float> prepFire1;       // fp11: preparation: fire, phase 1
    Parm<float> prepFire2;       // fp31: preparation: fire, phase 2
    Parm<float> prepGas;         // fp12: preparation: gas
    Parm<float> prepWater;       // fp13: preparation: water
    Parm<float> attackTimeElec;  // fp20: attack time: electricity
    Parm<float> attackTimeFire;  // fp21: attack time: fire
    Parm<float> attackTimeGas;   // fp22: attack time: gas
    Parm<float> attackTimeWater; // fp23: attack time: water
    // Patterns (1-1), (1-2), (2-1), (2-2).
    ElecPatternParms elec[4];
    Parm<int> elecPatternCheck; // fe99: pattern check, electricity: read and kept, no attack reads it
    Parm<float> flameScale1;    // ff00: flame scale, phase 1
    Parm<float> flameScale2;    // ff10: flame scale, phase 2
    // The flame group's check carries the gas group's tag: a file's two
    // values both land in the first one.
    Parm<int> firePatternCheck;     // ff99: pattern check, fire
    Parm<float> gasTurn1;           // fg00: gas turn per update, phase 1
    Parm<float> gasTurn2;           // fg10: gas turn per update, phase 2
    Parm<float> gasReverse2a;       // fg30: reversal time, phase 2, first choice
    Parm<float> gasReverse2b;       // fg40: reversal time, phase 2, second choice
    Parm<int> gasPatternCheck;      // fg99: pattern check, gas
    Parm<float> waterInterval1;     // fw00: water-shot interval, phase 1
    Parm<float> waterAimScatter1;   // fw01: aim scatter, phase 1
    Parm<float> waterRangeScatter1; // fw02: range scatter, phase 1
    Parm<float> waterInterval2;     // fw10: water-shot interval, phase 2
    Parm<float> waterAimScatter2;   // fw11: aim scatter, phase 2
    Parm<float> waterRangeScatter2; // fw12: range scatter, phase 2
    Parm<int> waterPatternCheck;    // fw99: pattern check, water: read and kept, no attack reads it
};
using Parms = BossParms<ProperParms>;

class Obj;

class Mgr : public BossKindMgr<Obj, Parms> {
public:
    Mgr(int count, uint8_t viewCount_);
    ~Mgr() override;
    SysShape::Model* createModel() override;
};

class GroundCallBack : public JointGroundCallBack {
public:
    explicit GroundCallBack(Obj* owner_) : owner(owner_) {}
    void onFootDown(int leg, WaterBox* water) override;
    void onFootUp(int leg, WaterBox* water) override;
    Obj* owner;
};

// The joint shadows: two body spheres, per leg a chain of four tubes with
// three spheres, a sphere per carried weapon treasure, and the arms' and
// antennae's tubes and spheres. The leg chain's points are written back for
// the leg effects and the feet.
class ShadowSet {
public:
    static constexpr int kArmCount = 2;
    static constexpr int kAntennaCount = 2;
    static constexpr float kLightDir[3] = {0.1623f, 0.9733f, 0.1623f};

    explicit ShadowSet(Obj* owner_);
    ~ShadowSet();
    ShadowSet(const ShadowSet&) = delete;
    ShadowSet& operator=(const ShadowSet&) = delete;

    // The model's joints; a name the model lacks leaves its pieces unplaced.
    void bindJoints(SysShape::Model* model);
    void update();
    // Pieces placed in the last update (the treasure spheres attached then).
    int treasureSpheresAttached() const;

    Obj* owner;
    JointShadowRootNode* root = nullptr;
    SysShape::Joint* hip = nullptr;
    SysShape::Joint* treasureJoints[kWeaponCount] = {};
    SysShape::Joint* legJoints[kLegCount][3] = {};
    SysShape::Joint* armJoints[kArmCount][3] = {};
    SysShape::Joint* antennaJoints[kAntennaCount][2] = {};
    SphereShadowNode* body[2] = {};
    TubeShadowPosNode* legTubes[kLegCount][4] = {};
    SphereShadowNode* legSpheres[kLegCount][3] = {};
    SphereShadowNode* treasureSpheres[kWeaponCount] = {};
    bool treasureAttached[kWeaponCount] = {};
    TubeShadowPosNode* armTubes[kArmCount][4] = {};
    SphereShadowNode* armSpheres[kArmCount][2] = {};
    TubeShadowPosNode* antennaTubes[kAntennaCount][5] = {};
    SphereShadowNode* antennaSpheres[kAntennaCount] = {};
    std::vector<JointShadowNode*> owned;
};

// One attack's values, shared by every unit of the attack set.
struct AttackSettings {
    float bounce = 0.75f;
    float friction = 0.65f;
    float xzBase = 100.0f;
    float xzRand = 220.0f;
    float yBase = 170.0f;
    float yRand = 200.0f;
    float dischargeStart = 2.7f;
    float chainInterval = 0.1f;
    int dischargeCount = 15;
    int linksMade = 0;
    float flameScale = 1.0f;
    int gasTurn = 1;
    int gasStreams = 3;
    float gasStep = 0.02f;
    float gasReversal = 30.0f;
    float waterInterval = 0.5f;
    float waterAngle = 0.25f;
    float waterDistance = 50.0f;
};

// A flame or gas unit: a point that runs out along its direction.
struct StreamUnit {
    float progress = 0.0f;
    Vector3f direction{0.0f, 0.0f, 1.0f};
    Vector3f origin{0.0f, 0.0f, 0.0f};
};

struct WaterShot {
    Vector3f velocity{0.0f, 0.0f, 0.0f};
    Vector3f position{0.0f, 0.0f, 0.0f};
    bool landed = false;
    int shadow = -1;
    // Following the shot in flight.
    efx::TOootaWbomb bomb{&position};
};

struct ElecNode {
    bool flying = false;
    bool contact = false;
    Vector3f velocity{0.0f, 0.0f, 0.0f};
    Vector3f position{0.0f, 0.0f, 0.0f};
    int linked = -1; // the node index it links to
    int shadow = -1;
    // At the node, and the lightning from it to the node it links to.
    efx::TOootaElecparts spark{&position};
    efx::TOootaElec lightning;
    efx::TOootaPhouden node{&position};
};

// A flat shadow under a water shot or a discharge node: its node is one of
// the boss's joint shadows while it follows something.
struct AttackShadow {
    const Vector3f* follows = nullptr; // none: free
    float radius = 0.0f;
    Vector3f placed{0.0f, 0.0f, 0.0f};
    JointShadowNode* node = nullptr; // made with the first birth, kept for the boss's life
};

// The four weapons with their pools of hit units. Pools never grow: an
// emission with an empty pool does nothing.
class AttackSet {
public:
    static constexpr int kFireUnits = 8;
    static constexpr int kGasUnits = 200;
    static constexpr int kWaterShots = 16;
    static constexpr int kElecNodes = 17;
    static constexpr int kShadows = 16;

    explicit AttackSet(Obj* owner_);
    ~AttackSet();
    AttackSet(const AttackSet&) = delete;
    AttackSet& operator=(const AttackSet&) = delete;
    void reset();
    void update();
    void start(int weapon);
    void stop();
    bool anyRunning() const { return running[0] || running[1] || running[2] || running[3]; }

    // The steps, each on its own.
    void startFire();
    void startGas();
    void startWater();
    void startElec();
    void emitFire();
    void emitGasVolley();
    void fireWaterShot();
    void linkDischarge();
    void finishDischarge();
    void updateFire();
    void updateGas();
    void updateWater();
    void updateElec();
    void placeShadows();
    void makeShadowNodes();
    void freeShadowSlot(AttackShadow& shadow);
    int takeShadow(const Vector3f* follows, float radius);
    void freeShadow(int& index);
    // How a hit unit treats every creature of the cell sphere that its zone
    // test passes: `weapon` picks the interaction and the refusal's draw.
    template <class Zone>
    void hitAround(const Vector3f& centre, float radius, int weapon, Zone&& zone, const Vector3f& knockFrom);
    void offer(Creature* creature, int weapon, const Vector3f& knockFrom);

    Obj* owner;
    bool running[kWeaponCount] = {};
    float emitTimer = 0.0f;
    float chainTimer = 0.0f;
    AttackSettings settings;
    StreamUnit fire[kFireUnits];
    std::vector<int> fireActive;
    std::vector<int> firePool;
    Vector3f fireOrigin{0.0f, 0.0f, 0.0f};
    Vector3f fireDirection{0.0f, 0.0f, 1.0f};
    // The flame's two sound points and the gas streams' tips: their sounds
    // read these while they play.
    Vector3f fireSound[2];
    StreamUnit gas[kGasUnits];
    std::vector<int> gasActive;
    std::vector<int> gasPool;
    float gasAngles[4] = {};
    Vector3f gasOrigin{0.0f, 0.0f, 0.0f};
    Vector3f gasSound[4];
    WaterShot water[kWaterShots];
    std::vector<int> waterActive;
    std::vector<int> waterPool;
    Vector3f waterOrigin{0.0f, 0.0f, 0.0f};
    ElecNode elec[kElecNodes];
    std::vector<int> elecActive;
    std::vector<int> elecPool;
    Vector3f elecOrigin{0.0f, 0.0f, 0.0f};
    int soundIndices[3] = {};
    AttackShadow shadows[kShadows];
    // The attack shadows' own root in the shadow manager, beside the body's:
    // it is shown and hidden with the boss's other joint shadows.
    JointShadowRootNode* shadowRoot = nullptr;
    // The nozzle joints: fire, gas, water, electricity; none on a model
    // without them (the boss's position stands in).
    SysShape::Joint* nozzles[kWeaponCount] = {};
    // Effects.
    efx::TOootaFire flame;
    efx::TOootaGas gasStreams[4];
    efx::TOootaElecLeg legSparks[kLegCount][3];
    efx::TOootaElecAttack1 dischargeStart;
    efx::TOootaElecAttack2 dischargeLink;
    // Every kept effect of the weapons, each once.
    template <class Fn>
    void forEachEffect(Fn fn) {
        fn(flame);
        for (auto& e : gasStreams) fn(e);
        for (auto& leg : legSparks)
            for (auto& e : leg) fn(e);
        fn(dischargeStart), fn(dischargeLink);
        for (WaterShot& shot : water) fn(shot.bomb);
        for (ElecNode& n : elec) fn(n.spark), fn(n.lightning), fn(n.node);
    }
    // Interactions sent this run, counted for the tests and the benchmark.
    int hits = 0;
};

class FSM : public EnemyMachine<StateID> {
public:
    FSM() { machineName = "BigTreasure::FSM"; }
    ~FSM() override;
    FSM(const FSM&) = delete;
    FSM& operator=(const FSM&) = delete;
    void init(EnemyBase* enemy) override;

    EnemyState<StateID>* owned[kStateCount] = {};
};

class ProperAnimator : public EnemyBlendAnimatorBase {};

class Obj : public BossObj {
public:
    Obj();
    ~Obj() override;

    void onInit(CreatureInitArg* arg) override;
    void onKill(CreatureKillArg* arg) override;
    void getShadowParam(ShadowParam& out) override;
    void doUpdate() override;
    void updateDamageAnimation() override;
    void updateAnimation() override;
    void calcModelMatrix() override;
    void onEnterDrawLists() override;
    void getThrowupItemPosition(Vector3f& out) override;
    void getThrowupItemVelocity(Vector3f& out) override { out = Vector3f(0.0f, 0.0f, 0.0f); }
    void throwupItemInDeathProcedure() override {}
    bool damageCallBack(Creature* source, float damage, CollPart* part) override;
    bool hipdropCallBack(Creature* source, float damage, CollPart* part) override;
    void doFinishStoneState() override;
    void doStartMovie() override { hideBossEffects(*this); }
    void doEndMovie() override { showBossEffects(*this); }

    Parms& parmSet() const { return *static_cast<Parms*>(parms); }
    // The state it is in, by its own ids.
    StateID getStateID() { return currentStateOf<StateID>(&machine, this); }
    bool isDead() const { return life <= 0.0f; }
    // The key event of this update, or -1.
    int keyEvent() const;

    // The object's helpers.
    bool holdsWeapon() const;
    bool holdsWeapon(int weapon) const;
    int weaponCount() const;
    // The first weapon, in weapon order, still on: its treasure carried and
    // its collision part there to be hit; kNoWeapon when none is.
    int firstWeaponOn() const;
    bool inPhaseTwo(int weapon) const { return treasureLife[weapon] <= kPhaseLife; }
    // The animation shown: a blend's target while it blends.
    int playingAnim() const;
    float playingFrame() const;
    float playingLastFrame() const;
    void startAnim(int index, bool blend);
    void endBlend();
    void chooseWalkTarget();
    bool approachCheck();
    bool playFindCutscene();
    void stepColours();
    void computeEyeSteps();
    // 1 with all four weapons, else 11 less the number carried.
    int stageIndex() const;

    // Weapons.
    void chooseAttack();
    int fireSideVariant();
    // The pre-attack animation for a bearing (radians from the facing,
    // any turn).
    static int fireSideVariantFor(float bearing);
    int preAttackAnim() const;
    int attackAnim() const;
    int putItemAnim() const;
    float preAttackTime() const;
    float attackTime() const;
    void startAttack() { attackSet.start(attackType); }
    void stopAttacks() { attackSet.stop(); }

    // Treasures, damage and colours.
    void createTreasures();
    void updateTreasures();
    void updateStickability();
    void releaseWemsy();
    // The damage routing: 1 applied to a treasure, 2 applied to the body,
    // 0 not applied.
    int routeDamage(Creature* source, float damage, CollPart* part);
    void setColours(bool on);

    // Legs, effects and sounds.
    void setupLegs();
    void footDown(int leg, WaterBox* water);
    void footUp(int leg, WaterBox* water);
    void bindEffects();
    // The body's kept effects and its weapons', each once (see
    // hideBossEffects).
    template <class Fn>
    void forEachEffect(Fn fn) {
        for (int leg = 0; leg < kLegCount; ++leg) {
            fn(footLand[leg]), fn(footWater[leg]);
            for (auto& e : startLeg[leg]) fn(e);
            for (auto& e : deadLeg[leg]) fn(e);
            for (auto& e : changeLeg[leg]) fn(e);
        }
        for (auto& e : smoke) fn(e);
        for (auto& e : startOta) fn(e);
        fn(startBody), fn(deadBody), fn(deadAwa), fn(changeBody), fn(particle);
        attackSet.forEachEffect(fn);
    }
    void startLandEffects();
    void startLegStartEffects(int leg);
    void startDeadEffects();
    void startDeadLegEffects(int segment);
    void burstLegSegment(int segment);
    void startChangeEffects();
    void flickStuck();

    // Boss music; a sound object of another kind stops the program.
    void checkBossSound();
    void requestBossBgm(int code);
    void setFaderVote(bool on);
    // A sound on the boss's sound object. Its sounds at a point go through
    // bossSoundAt with a point of the boss or of its shots, which the sound
    // reads while it plays.
    void playSound(uint32_t id);

    float stateTimer = 0.0f;
    float approachTimer = 0.0f;
    StateID nextStateID = noStateId<StateID>();
    Vector3f walkTarget{0.0f, 0.0f, 0.0f};
    float fadeScale = 1.0f;
    bool attackColourOn = false;
    bool treasureShake[kWeaponCount] = {};
    IKLegSystem legs;
    IKLegParms legParm;
    GroundCallBack groundCallBack{this};
    ShadowSet shadowSet{this};
    Vector3f bodyShadowPos{0.0f, 0.0f, 0.0f};
    Vector3f legPoints[kLegCount][kLegPoints] = {};
    Pellet* treasures[kTreasureCount] = {};
    float treasureLife[kWeaponCount] = {};
    float treasureShakeAngle[kWeaponCount] = {};
    CollPart* treasureParts[kWeaponCount] = {};
    int32_t attackType = kNoWeapon;
    int16_t bodyColourTarget[4] = {};
    int16_t bodyColour[4] = {};
    int eyeColourPhase = 1;
    float eyeColourStep[6] = {};
    Vector3f eye1Colours[3];
    Vector3f eye2Colours[3];
    // The model's colour materials; -1 when it lacks one.
    int bodyMaterial = -1;
    int eyeMaterials[2] = {-1, -1};
    bool materialsChecked = false;
    BossSignals signals;
    // The sound object's stage field, written at the landing.
    int16_t stageField = 0;
    // The effects, made once.
    efx::TOootaFoot footLand[kLegCount];
    efx::TDamaFootw footWater[kLegCount];
    efx::TOootaStartLeg startLeg[kLegCount][3];
    efx::TOootaDeadLeg deadLeg[kLegCount][4];
    efx::TOootaChangeLeg changeLeg[kLegCount][4];
    efx::TDamaSmoke smoke[kWeaponCount];
    efx::TOootaStartOta startOta[kWeaponCount];
    efx::TOootaStartBody startBody;
    efx::TOootaDeadBody deadBody;
    efx::TOootaDeadAwa deadAwa;
    efx::TOootaChangeBody changeBody;
    efx::TOootaParticle particle{&homePosition};
    Vector3f hipPoint{0.0f, 0.0f, 0.0f};
    Vector3f treasurePoints[kWeaponCount];
    AttackSet attackSet{this};
    FSM machine;
};

struct State : EnemyState<StateID> {
    using EnemyState::EnemyState;
    static Obj& boss(EnemyBase* enemy) { return *static_cast<Obj*>(enemy); }
};

} // namespace BigTreasure

} // namespace Game

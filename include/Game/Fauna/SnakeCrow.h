// Defined in src/plugProjectBrasselU/bosses/snakecrow.
// The burrowing snake bosses. The SnakeCrow waits under the ground at its
// home; when a Zibbi or captain comes into its territory it surfaces 120
// from it, facing it, turns towards prey, bites Zibbis in five zones in
// front of its head (swallowing up to three, then eating them), pecks
// captains, rears its body so its beak meets prey on other ground, shakes
// clinging Zibbis off its head and dives again. The whole-body SnakeWhole
// (include/Game/Fauna/SnakeWhole.h) works the same way and walks besides: what
// both do lies in `SnakeBase`, with each species' zones and shadow joints in
// its table.
#pragma once

#include <cstdint>

#include "CollInfo.h"
#include "Game/Bosses/BossFrame.h"
#include "Game/Bosses/BossMgrs.h"
#include "Game/Bosses/BossSignals.h"
#include "efx/TEnemyCatalogue.h"
#include "Game/ShadowMgr.h"
#include "Matrix34f.h"
#include "Vector3.h"

class Q3DJoint;

namespace SysShape {
struct Joint;
}

namespace Game {

class Navi;
class Zibbi;

// Raises the six body joints "bodyjnt3" to "bodyjnt8" toward the ground of
// a bitten zone, inside the model's joint calculation. Only one lift is
// current at a time, from its animate to its endFrame around one model's
// calculation.
class SnakeBodyLift {
public:
    static constexpr int kJointCount = 6;
    enum Mode : int32_t { kOff = 0, kRising = 1, kLowering = 2 };

    explicit SnakeBodyLift(EnemyBase* owner_) : owner(owner_) {}
    // The six joints; the callback on "bodyjnt8" only when the model has it
    // and the five others (else the lift does nothing, with one line).
    void bindJoints(SysShape::Model* model);
    // Rising toward `height` over `frames` frames (1/30 s each).
    void startRise(float height, float frames);
    void startLower(float frames);
    void stop() { mode = kOff; }
    void animate();
    void endFrame();
    // The raise and re-aim of the joints' world matrices.
    void apply();
    static SnakeBodyLift* getCurrent();
    static void jointCallBack(Q3DJoint* joint, int phase);

    EnemyBase* owner;
    SysShape::Joint* joints[kJointCount] = {};
    bool bound = false;
    int32_t mode = kOff;
    float height = 0.0f;
    float duration = 0.0f;
    float timer = 0.0f;
    float factor = 0.0f;
};

// The share of the lift after `timer` of `duration` frames: rising from 0
// to 1, lowering from 1 to 0. A duration of 0 or less (its key at or
// behind the current frame, or absent) is the whole lift at once.
float snakeLiftFactor(int32_t mode, float timer, float duration);

// A joint-shadow volume for the snake's body: the tube from a to b of
// radius r, or the sphere at a, standing on the floor `floor` (already
// raised by 2.5) under a snake at height y.
void placeSnakeTube(Matrix34f& out, const Vector3f& a, const Vector3f& b, float r, float y, float floor);
void placeSnakeSphere(Matrix34f& out, const Vector3f& a, float r, float y, float floor);

class SnakeTubeShadowNode : public JointShadowNode {
public:
    SnakeTubeShadowNode() : JointShadowNode(2) {}
    ~SnakeTubeShadowNode() override {}
};
class SnakeSphereShadowNode : public JointShadowNode {
public:
    SnakeSphereShadowNode() : JointShadowNode(2) {}
    ~SnakeSphereShadowNode() override {}
};

// One attack zone: its point ahead and aside, and the zone's ranges
// (exclusive) forward and aside; the height range is the point's y +- 40.
struct SnakeZone {
    float forward, side;
    float forwardMin, forwardMax, sideMin, sideMax;
};

inline constexpr int kSnakeZoneCount = 5;
inline constexpr int kSnakeMaxShadowJoints = 9;
// The placement works on four nodes at a time: whole groups of four lanes
// for the most joints.
inline constexpr int kSnakeShadowLanes = 12;
static_assert(kSnakeMaxShadowJoints <= kSnakeShadowLanes, "every node has a lane");

// What a snake species fixes: its zones, its shadow joints (the last one the
// head, "kutijnt1"), their radii, the beak's length and radius, the head's
// sphere.
struct SnakeTable {
    SnakeZone zones[kSnakeZoneCount];
    int jointCount;
    const char* joints[kSnakeMaxShadowJoints];
    float tubeRadii[kSnakeMaxShadowJoints - 1];
    float sphereRadii[kSnakeMaxShadowJoints - 1];
    float beakLength;
    float beakRadius;
    float headRadius;
};

class SnakeBase;

// The joint shadows of a snake: a tube between successive joints and a
// sphere at each, the beak's tube and the head's sphere.
class SnakeShadowSet {
public:
    SnakeShadowSet(SnakeBase* owner_, const SnakeTable& table_);
    ~SnakeShadowSet();
    SnakeShadowSet(const SnakeShadowSet&) = delete;
    SnakeShadowSet& operator=(const SnakeShadowSet&) = delete;

    void bindJoints(SysShape::Model* model);
    void attach();
    void detach();
    // Places the nodes from the joints' world positions; joints the model
    // lacks keep their nodes where they were.
    void update();

    SnakeBase* owner;
    const SnakeTable* table;
    // The joints' world matrices, kept at binding: the model's matrix
    // buffer holds them where they were made for its life.
    pc_mtx34* matrices[kSnakeMaxShadowJoints] = {};
    // The table's radii by node, the head's sphere last, padded to whole
    // groups of four.
    alignas(16) float tubeRadii[kSnakeShadowLanes];
    alignas(16) float sphereRadii[kSnakeShadowLanes];
    JointShadowRootNode* root = nullptr;
    SnakeTubeShadowNode tubes[kSnakeMaxShadowJoints];
    SnakeSphereShadowNode spheres[kSnakeMaxShadowJoints];
    bool attached = false;
};

// The animations both snakes play, by the state that plays them. The bite
// is one animation a zone, the first zone's at `kBiteFirst`.
namespace SnakeMotion {
inline constexpr int kDead = 0;
inline constexpr int kSurface = 1; // the first way up; frozen at its first frame under ground
inline constexpr int kSurfaceSecond = 2;
inline constexpr int kDive = 3;
inline constexpr int kBiteFirst = 4; // + the zone index
inline constexpr int kWait = 9;
inline constexpr int kEat = 10;
inline constexpr int kStruggle = 11;
} // namespace SnakeMotion

// The key events of the animations both snakes share, by what each marks.
namespace SnakeKey {
inline constexpr int kLiftStart = 2; // bite: the body starts to rise toward the zone
inline constexpr int kBite = 3;      // bite: the beak closes; the lift turns to lowering
inline constexpr int kBiteEnd = 4;   // bite: the lift is down; bite again or stop
inline constexpr int kSwallow = 2;   // eat: the held Zibbis are eaten
} // namespace SnakeKey

// What both snakes are and do; each species adds its states and hooks.
class SnakeBase : public BossObj {
public:
    SnakeBase(const BossKindInfo& info_, const SnakeTable& table_);
    ~SnakeBase() override;

    bool isHidingUnderground() override { return hidden; }
    MouthSlots* getMouthSlots() override { return mouthOn ? &mouth : nullptr; }
    void initMouthSlots() override;
    void getShadowParam(ShadowParam& out) override;
    void updateAnimation() override;
    void calcModelMatrix() override;
    bool damageCallBack(Creature* source, float damage, CollPart* part) override;
    void updateDamageAnimation() override;
    void setCarcassArg(PelletViewArg& arg) override;
    void doStartMovie() override { hideKeptEffects(); }
    void doEndMovie() override { showKeptEffects(); }

    virtual SnakeProperParms& snakeParms() = 0;
    // The shadow record's two last fields.
    virtual float shadowLength() { return 20.0f; }
    virtual float shadowRadius() { return 17.5f; }

    // The birth steps both share, in order.
    void initSnake();
    // Where it comes up beside the target: the SnakeCrow's choice, the
    // SnakeWhole's clear of pits.
    virtual void placeForSurfacing(Creature* target) { setAppearPoint(target); }
    // The stay state under ground: its entry, each frame (the way it comes
    // up once someone is in the territory, `SurfaceWay::Stay` till then) and
    // its exit.
    enum class SurfaceWay : uint8_t { Stay, First, Second };
    void goUnderground();
    SurfaceWay stayUnderground();
    void comeUp();
    // The attack's keys 2 to 4: the lift, the bite, and biting again.
    void attackKey(int key);
    // The bite, eating and head-shaking states both snakes share, up to
    // their choice of the next state: each frame answers its key event.
    void startBite();
    int biteFrame();
    void startEating();
    int eatFrame();
    void startStruggle();
    int struggleFrame();
    void setAppearPoint(Creature* target);
    // The first Zibbi (living, attackable, not in a mouth), then the first
    // living captain, closer than `range` to home in three dimensions.
    Creature* firstNearHome(float range);
    // Where the first choice of surfacing point is, and the second.
    bool pickAppearPoint(Creature* target, Vector3f& out, float& angle);
    void updateAttackPoints();
    bool inZone(int zone, const Vector3f& at) const;
    Zibbi* findZibbiInZone(int zone);
    Navi* findNaviInZone(int zone);
    bool preyInAnyZone() { return findZibbiInZone(kSnakeZoneCount) || findNaviInZone(kSnakeZoneCount); }
    MouthCollPart* getFreeMouthSlot();
    bool hasSwallowed();
    int countHeadStickers();
    // The bite of attack key 3: a Zibbi in the zone is swallowed, else a
    // captain there pecked; answers whether a captain was.
    bool bite();
    void startBodyLift();
    void lowerBodyLift();
    void stopBodyLift() { lift.stop(); }
    // Not the framework's per-frame regain: once, on leaving the ground.
    void recoverLifeUnderground();
    void removeShadows();
    void startAppearBgm();
    void startDiveBgm() { requestBossBgm(4); }
    // The ground breaking open at its position: the burst of each way of
    // surfacing (the second way bursts twice), and the one as it dives.
    enum class AppearBurst : uint8_t { First = 0, SecondEarly = 1, SecondLate = 2 };
    void createAppearEffect(AppearBurst burst);
    void createDiveEffect();
    void hideBossSound();
    void showBossSound();
    // The frame of the current animation's first key event of that type;
    // -1 without one.
    float keyFrameOf(int type);
    void createCarcassPellet();
    Vector3f headPosition();
    void requestBossBgm(int code);
    void shake(int vibration, int rumble = -1);
    int keyEvent() const;
    bool isDead() const { return life <= 0.0f; }
    // The dead state's start, the same for both snakes: the carcass, the
    // death motion, the death effect and the shake.
    void startDeath();

    const SnakeTable* table;
    // The species' kept effects (its death effect and any others), each
    // species over its own `forEachEffect`.
    virtual void hideKeptEffects() = 0;
    virtual void showKeptEffects() = 0;
    virtual void fadeKeptEffects() = 0;
    virtual void startDeadEffect() = 0;
    bool hidden = true;
    bool firstAppearance = true;
    bool musicHidden = true;
    int32_t zoneIndex = -1;
    // The mouth works only on a model with the three mouth joints.
    bool mouthOn = false;
    MouthSlots mouth;
    Vector3f attackPoints[kSnakeZoneCount];
    SnakeBodyLift lift{this};
    SnakeShadowSet shadows;
    BossSignals signals;
};

namespace SnakeCrow {

enum StateID : int32_t {
    kDead = 0,
    kStay = 1,
    kAppear1 = 2,
    kAppear2 = 3,
    kDisappear = 4,
    kWait = 5,
    kAttack = 6,
    kEat = 7,
    kStruggle = 8,
    kStateCount = 9
};

extern const SnakeTable kTable;

class ProperAnimator : public BossProperAnimator {};

class FSM : public BossStateMachine<kStateCount, StateID> {
public:
    FSM() : BossStateMachine("SnakeCrow::FSM") {}
    void init(EnemyBase* enemy) override;
};

class Obj : public SnakeBase {
public:
    Obj();
    ~Obj() override;

    void onInit(CreatureInitArg* arg) override;
    void onKill(CreatureKillArg* arg) override;
    void doUpdate() override;
    void clearTargetVelocity() override;
    void doFinishStoneState() override;
    void setParameters() override;
    void inWaterCallback(WaterBox*) override {}
    void outWaterCallback() override {}
    SnakeProperParms& snakeParms() override { return parmSet().proper; }

    Parms& parmSet() const { return *static_cast<Parms*>(parms); }
    // The state it is in, by its own ids.
    StateID getStateID() { return currentStateOf<StateID>(&machine, this); }
    // The wait state's turn toward prey.
    void turnToPrey(Creature* prey);

    void hideKeptEffects() override { hideBossEffects(*this); }
    void showKeptEffects() override { showBossEffects(*this); }
    void fadeKeptEffects() override {
        forEachEffect([](efx::TBase& e) { e.fade(); });
    }
    void startDeadEffect() override { startBossEffect(deadEffect); }
    // The turn and wait effects stand where they are made: where the snake
    // is; the death effect follows "bodyjnt3".
    void startAtSnake(efx::TBase& effect);
    template <class Fn>
    void forEachEffect(Fn fn) {
        fn(turnEffect), fn(waitEffect), fn(deadEffect);
    }

    efx::THebiRot turnEffect;
    efx::THebiWait waitEffect;
    efx::THebiDead deadEffect;
    ProperAnimator properAnimator;
    FSM machine;
};

struct State : EnemyState<StateID> {
    using EnemyState::EnemyState;
    static Obj& snake(EnemyBase* enemy) { return *static_cast<Obj*>(enemy); }
};

} // namespace SnakeCrow

} // namespace Game

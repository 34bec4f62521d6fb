// Defined in src/plugProjectBrasselU/bosses.
// What the long-legged bosses share round their leg system: the joint
// shadows of a body sphere and three-jointed legs (each with a tube from its
// hip, two tubes down to the foot and three spheres), placed every frame and
// writing the leg points the effects chase; and the small checks of their
// sound object and animation key events.
#pragma once

#include <cstdint>

#include "CollInfo.h"
#include "Game/Bosses/BossFrame.h"
#include "Game/Bosses/BossSignals.h"
#include "Game/OwningFSM.h"
#include "Game/Bosses/IKLegSystem.h"
#include "Game/Bosses/JointShadowShapes.h"
#include "ID32.h"
#include "Vector3.h"

namespace SysShape {
class Model;
struct Joint;
} // namespace SysShape

namespace Game {

class EnemyBase;

// The animations every legged boss has, by the state that plays them; the
// landing, frozen at its first frame, is also the hidden pose.
namespace LeggedMotion {
inline constexpr int kDead = 0;
inline constexpr int kLand = 1;
inline constexpr int kWait = 2;
inline constexpr int kFlick = 3;
} // namespace LeggedMotion

// The sounds every legged boss shares.
namespace LeggedSound {
inline constexpr uint32_t kFury = 22596; // its life fell under the fury line: the smokes start
} // namespace LeggedSound

inline constexpr int kBossLegCount = 4;
inline constexpr int kBossLegPoints = 4;

// The three joints of each leg, top to bottom, legs 0 to 3 (front right,
// front left, rear right, rear left).
inline constexpr const char* kBossLegJoints[kBossLegCount][3] = {{"rhand1jnt", "rhand2jnt", "rhand3jnt"},
                                                                 {"lhand1jnt", "lhand2jnt", "lhand3jnt"},
                                                                 {"rfoot1jnt", "rfoot2jnt", "rfoot3jnt"},
                                                                 {"lfoot1jnt", "lfoot2jnt", "lfoot3jnt"}};
// The collision parts at the legs' roots, legs 0 to 3: each leg's tube tree
// hangs from one.
inline constexpr uint32_t kBossLegTubeTags[kBossLegCount] = {makeID32("lft1"), makeID32("lht1"), makeID32("rft1"),
                                                             makeID32("rht1")};

// The light the legged bosses' joint shadows fall along.
inline constexpr float kBossShadowDir[3] = {0.16222142f, 0.97332847f, 0.16222142f};

// A shape record of the bosses' shadows: reference point, offset, width, lift.
ShadowShapeParms bossShadowParms(const Vector3f& base, float ox, float oy, float width, float lift);
Vector3f jointOrigin(SysShape::Joint* joint);

// The numbers a species gives its shadows; every width is scaled by the
// species' shadow scale.
struct LegShadowShape {
    float bodyDrop; // the body sphere stands this far below the waist joint
    float bodyWidth;
    float bodyLift;
    float hipOffset[2]; // the hip tube's end in the hip joint's plane
    float sphereWidth[3];
    float sphereLift[3];
};

class LegShadowSet {
public:
    LegShadowSet(EnemyBase* owner_, const IKLegSystem* legs_, const float* scale_, const LegShadowShape& shape_)
        : owner(owner_), legs(legs_), scale(scale_), shape(shape_) {}
    ~LegShadowSet();
    LegShadowSet(const LegShadowSet&) = delete;
    LegShadowSet& operator=(const LegShadowSet&) = delete;

    // The model's joints; a name the model lacks leaves its nodes unplaced.
    void setJoints(SysShape::Model* model);
    void registerPoint(int leg, int point, Vector3f* at) { points[leg][point] = at; }
    void update();

    EnemyBase* owner;
    const IKLegSystem* legs;
    const float* scale;
    LegShadowShape shape;
    SysShape::Joint* hip = nullptr;
    Vector3f* points[kBossLegCount][kBossLegPoints] = {};
    JointShadowRootNode* root = nullptr;
    SphereShadowNode* body = nullptr;
    TubeShadowTransNode* upper[kBossLegCount] = {};
    TubeShadowSetNode* middle[kBossLegCount] = {};
    TubeShadowSetNode* lower[kBossLegCount] = {};
    SphereShadowNode* spheres[kBossLegCount][3] = {};
    bool attached = false;
};

// The animation key event of this frame, or -1.
int bossKeyEvent(const EnemyBase& boss);

} // namespace Game

namespace Game {

// Life over the common maximum life (`fp00`). A maximum of 0 or less (the
// parameter's minimum is 0) gives 0, not a division by it; the first time
// one line names the species and `reported` keeps it to one.
float bossLifeRatio(const EnemyBase& boss, bool& reported, const char* species);
// What the shadows lose each frame while a colour animation of `frames`
// frames plays its frames beyond 50: 1 / (frames - 50). An animation of 50
// frames or fewer has none beyond 50, so the shadows go at once (1), with
// one line per species.
float bossShadowFadeStep(float frames, bool& reported, const char* species);

} // namespace Game

namespace Game {

// In story play, inside the cave of that four-character identifier.
bool inBossStoryCave(uint32_t caveID);

} // namespace Game

namespace Game {

struct CollEvent;

// Only a Zibbi clinging to the boss, hitting a part of it, hurts it.
bool isClingingZibbiHit(Creature* source, CollPart* part);
// The press of an event whose foot is in the lowering half of its step: the
// captain or Zibbi standing under it is pressed (the boss's common fp24) and
// any other living thing hit with 500; a petrified boss presses nothing.
void pressUnderLoweringFoot(EnemyBase& boss, CollEvent& event);
// Every collision event of the boss comes here, so the foot is asked where
// it is called and only a lowering foot's event goes on to the press. The
// boss's own record of the collision is made in any case.
inline void pressUnderLoweringFeet(EnemyBase& boss, const IKLegSystem& legs, CollEvent& event) {
    if (event.ownPart && legs.isTagLegLowering(event.ownPart->tag.getID())) pressUnderLoweringFoot(boss, event);
    boss.setCollisionEvent(event);
}

// What the Damagumo and the Houdai share on the boss frame: the leg system
// and its record, the walk toward a target, the state timers, the recorded
// signals and the clinging-only damage.
class LeggedBoss : public BossObj {
public:
    // `reported` is the species' own: its line on a life maximum of 0 is
    // said once for all its objects.
    LeggedBoss(const BossKindInfo& info_, const char* species_, bool& reported)
        : BossObj(info_), species(species_), reportedNoLife(&reported) {}
    ~LeggedBoss() override {}

    void getShadowParam(ShadowParam& out) override;
    bool damageCallBack(Creature* source, float damage, CollPart* part) override;

    // The leg record the species fills at birth.
    virtual void setIKParms() = 0;
    // The four legs on the model's joints, solved at the front right foot.
    void setupIKSystem(JointGroundCallBack* callBack);
    // Home when strayed beyond `fp09`; else the nearest Zibbi in view that
    // does not cling to it; else, once the last point is reached, a point on
    // the far side of home.
    void updateWalkTarget();
    // The leg system's step: the boss stands at its centre, facing its way.
    void updateIKSystem();
    // The model's joints calculated round the leg system's body.
    void calcLegModel();
    void clearTarget();
    // The flick state's start, the same for every legged boss: its timer
    // cleared (the species clears its next state), the flick motion, the
    // legs' orientation locked.
    void startFlick();
    // The shared wait's and shake-off's view of the boss (include/Game/
    // LeggedBossStates.h): the wait lasts `base` to twice `base` seconds,
    // the species' `beginWait` giving its base; no music or other keys of
    // its own unless the species says; the legs unlocked at the exit.
    void startWaitTimer(float base);
    bool advanceWait();
    void afterShakeOff() {}
    void flickKey(int) {}
    void endFlick() { ikSystem.unlockLegOrientation(); }
    float lifeRatio() const;
    void checkBossSound() const { requireBossSound(soundObj, species); }
    void requestBossBgm(int event);
    void updateStickBossBgm();
    int keyEvent() const { return bossKeyEvent(*this); }
    bool isDead() const { return life <= 0.0f; }
    Vector3f waistPosition();

    const char* species;
    bool* reportedNoLife;
    float stateTimer = 0.0f;
    float stateDuration = 0.0f;
    Vector3f walkTarget{0.0f, 0.0f, 0.0f};
    bool lowLife = false;
    IKLegSystem ikSystem;
    IKLegParms ikParms;
    BossSignals signals;
};

// The walk between step cycles, common to both: it lasts `base` to twice
// `base` seconds and ends only once the running cycle is done.
void leggedWalkInit(LeggedBoss& e, float base);
// Each frame's step: the walk's end it asks for (flick or wait), if any.
enum class LeggedWalkEnd : uint8_t { None, Flick, Wait };
LeggedWalkEnd leggedWalkExec(LeggedBoss& e);

// `Boss` keeps the species' next state (`nextState`, of its ids `ID`).
template <typename ID, class Boss>
class LeggedWalkState : public EnemyState<ID> {
public:
    LeggedWalkState(ID id, float base_, ID wait_, ID flick_, ID dead_)
        : EnemyState<ID>(id, "walk"), base(base_), waitID(wait_), flickID(flick_), deadID(dead_) {}
    void init(EnemyBase* enemy, void*) override {
        Boss& e = static_cast<Boss&>(*enemy);
        e.nextState = noStateId<ID>();
        leggedWalkInit(e, base);
    }
    void exec(EnemyBase* enemy) override {
        Boss& e = static_cast<Boss&>(*enemy);
        const LeggedWalkEnd end = leggedWalkExec(e);
        if (end == LeggedWalkEnd::Flick) e.nextState = flickID;
        if (end == LeggedWalkEnd::Wait) e.nextState = waitID;
        if (e.isDead())
            this->transit(&e, deadID, nullptr);
        else if (e.ikSystem.isWalkFinished())
            this->transit(&e, e.nextState, nullptr);
    }

    float base;
    ID waitID;
    ID flickID;
    ID deadID;
};

} // namespace Game

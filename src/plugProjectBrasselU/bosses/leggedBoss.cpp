// The long-legged bosses' shared joint shadows and sound and key checks.
#include "Game/Bosses/LeggedBoss.h"

#include <cmath>
#include <cstdio>

#include "CollInfo.h"
#include "Game/Bosses/BossSignals.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Interaction.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiConditions.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/GameSystem.h"
#include "Game/PlayData/PlayData.h"
#include "ID32.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/AnimMgr.h"
#include "SysShape/Model.h"

namespace Game {

namespace {
// Ties the leg system to the enemy and its model. The walk target chosen here goes into ikSystem,
// whose centre and facing come back as the enemy's position and direction, while its sprung
// bodyPos places the drawn model. calcLegModel then runs the joint calculation in which the legs
// are solved, and the shadows are built from joint matrices. The remaining functions are small
// checks on life, key events, caves and hits, and the timers of the wait and walk states.
constexpr int kShadowViews = 2;
} // namespace

ShadowShapeParms bossShadowParms(const Vector3f& base, float ox, float oy, float width, float lift) {
    ShadowShapeParms p;
    p.position = base;
    p.lightDir = Vector3f(kBossShadowDir[0], kBossShadowDir[1], kBossShadowDir[2]);
    p.offsetX = ox;
    p.offsetY = oy;
    p.width = width;
    p.lift = lift;
    return p;
}

// The translation column of the world matrix; the joint must not be null.
Vector3f jointOrigin(SysShape::Joint* joint) {
    const pc_mtx34& m = *joint->getWorldMatrix();
    return Vector3f(m[0][3], m[1][3], m[2][3]);
}

LegShadowSet::~LegShadowSet() {
    // No root means that setJoints never ran and there is nothing to free. Otherwise the set owns
    // the nodes, and takes the root out of its parent before deleting any of them.
    if (!root) return;
    root->removeFromParent();
    delete body;
    for (int leg = 0; leg < kBossLegCount; ++leg) {
        delete upper[leg];
        delete middle[leg];
        delete lower[leg];
        for (SphereShadowNode* s : spheres[leg]) delete s;
    }
    delete root;
}

// The nodes are made once, with the first model's joints; a later birth
// takes the joints again.
void LegShadowSet::setJoints(SysShape::Model* model) {
    if (!root) {
        root = new JointShadowRootNode(owner);
        body = new SphereShadowNode(kShadowViews, nullptr);
        root->add(body);
        for (int leg = 0; leg < kBossLegCount; ++leg) {
            upper[leg] = new TubeShadowTransNode(kShadowViews, nullptr);
            middle[leg] = new TubeShadowSetNode(kShadowViews, nullptr);
            lower[leg] = new TubeShadowSetNode(kShadowViews, nullptr);
            root->add(upper[leg]);
            root->add(middle[leg]);
            root->add(lower[leg]);
            for (SphereShadowNode*& s : spheres[leg]) {
                s = new SphereShadowNode(kShadowViews, nullptr);
                root->add(s);
            }
        }
    }
    // A missing model or joint leaves a null here and clears attached, which makes update return
    // before it uses the hip.
    hip = model ? model->getJoint("kosi") : nullptr;
    attached = hip != nullptr;
    body->joint = hip;
    for (int leg = 0; leg < kBossLegCount; ++leg) {
        SysShape::Joint* j[3];
        for (int i = 0; i < 3; ++i) {
            j[i] = model ? model->getJoint(kBossLegJoints[leg][i]) : nullptr;
            // One joint missing from any leg switches off the update of the whole set, not just of
            // that leg.
            attached = attached && j[i];
        }
        upper[leg]->joint = j[0];
        middle[leg]->joint = j[1];
        lower[leg]->joint = j[2];
        // All three spheres hang on the third joint, but update places them at three different
        // points along the leg.
        for (SphereShadowNode* s : spheres[leg]) s->joint = j[2];
    }
}

// Every leg's node of a kind has the same shape record, and a sphere's side
// column follows from its record alone: both are made once a frame, not once
// a leg.
void LegShadowSet::update() {
    if (!attached) return;
    // Read through the pointer each frame, so the widths follow a changing scale; the lifts and
    // offsets do not.
    const float a = *scale;
    const Vector3f base = legs->bodyPos;
    const LegShadowShape& k = shape;
    Vector3f hipPoint = jointOrigin(hip);
    hipPoint.y -= k.bodyDrop;
    body->computeShadowMatrix(bossShadowParms(base, 0.0f, 0.0f, k.bodyWidth * a, k.bodyLift), hipPoint);
    const ShadowShapeParms upperParms = bossShadowParms(base, k.hipOffset[0], k.hipOffset[1], 2.5f * a, -10.0f);
    const ShadowShapeParms middleParms = bossShadowParms(base, 0.0f, 0.0f, 2.5f * a, -10.0f);
    const ShadowShapeParms lowerParms = bossShadowParms(base, -5.0f, -5.0f, 2.5f * a, -10.0f);
    ShadowShapeParms sphereParms[3];
    Vector3f sphereSide[3];
    for (int s = 0; s < 3; ++s) {
        sphereParms[s] = bossShadowParms(base, 0.0f, 0.0f, k.sphereWidth[s] * a, k.sphereLift[s]);
        sphereSide[s] = sphereShadowSide(sphereParms[s]);
    }
    for (int leg = 0; leg < kBossLegCount; ++leg) {
        Vector3f p[kBossLegPoints];
        // The tubes form a chain from p[0] to p[3], each sharing an end with the next. They come
        // before the spheres, which sit at p[1], p[2] and p[3].
        upper[leg]->computeShadowMatrix(upperParms, p[0], p[1]);
        middle[leg]->computeShadowMatrix(middleParms, p[1], p[2]);
        lower[leg]->computeShadowMatrix(lowerParms, p[2], p[3]);
        for (int s = 0; s < 3; ++s) spheres[leg][s]->computeShadowMatrix(sphereParms[s], p[s + 1], sphereSide[s]);
        // Handing a point out is optional: a null entry is skipped.
        for (int i = 0; i < kBossLegPoints; ++i)
            if (points[leg][i]) *points[leg][i] = p[i];
    }
}

// Gives -1 when no event is pending. calcLegModel clears the pending mark just before it advances
// the animation, so an event can be read until the next model calculation.
int bossKeyEvent(const EnemyBase& boss) {
    return boss.animKeyEvent && boss.animKeyEvent->pending ? int(boss.animKeyEvent->type) : -1;
}

} // namespace Game

namespace Game {

// The caller keeps the reported flag, so a maximum of zero or less prints one message instead of
// one a frame. The ratio is not clamped: 300 of 1200 gives 0.25, and negative life gives a
// negative ratio.
float bossLifeRatio(const EnemyBase& boss, bool& reported, const char* species) {
    const float maximum = boss.enemyParms()->general.life.value;
    if (maximum > 0.0f) return boss.life / maximum;
    if (!reported) std::printf("[Enemy] %s: maximum life %g: life ratio taken as 0\n", species, double(maximum));
    reported = true;
    return 0.0f;
}

// The share of the shadow to take away per frame, spread over the frames past 50: an animation of
// 90 frames gives 1/40. At 50 or fewer the divisor would be zero or negative, so the whole shadow
// goes in one step.
float bossShadowFadeStep(float frames, bool& reported, const char* species) {
    constexpr float kLifeFrames = 50.0f;
    if (frames > kLifeFrames) return 1.0f / (frames - kLifeFrames);
    if (!reported)
        std::printf("[Enemy] %s: colour animation of %g frames has none past 50: shadows end at once\n", species,
                    double(frames));
    reported = true;
    return 1.0f;
}

} // namespace Game

namespace Game {

bool inBossStoryCave(uint32_t caveID) {
    // Outside story mode or a cave the answer is no, and the play data is not asked.
    if (gameSystemMode() != GAME_MODE_STORY || !gameSystemInCave()) return false;
    uint32_t current = 0;
    int floor = 0;
    playData().getCurrentCave(&current, &floor);
    return current == caveID;
}

} // namespace Game

namespace Game {

namespace {
// A squared distance, to match flatDistance2: 25 units.
constexpr float kWanderReach2 = 625.0f;
constexpr float kPressAttack = 500.0f;

// Ignores height and skips the square root, so limits must be squared before they are compared
// with it.
float flatDistance2(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}
} // namespace

bool isClingingZibbiHit(Creature* source, CollPart* part) {
    return source && part && source->isZibbi() && source->isStickTo();
}

// The foot was asked first: most events come from feet that stand or rise,
// and every question here only reads, so the order changes nothing but the
// calls a standing foot's event costs.
void pressUnderLoweringFoot(EnemyBase& boss, CollEvent& event) {
    // Nothing here asks whether the foot is lowering; the caller must have done so. A creature
    // with no floor triangle under it is left alone.
    Creature* other = event.other;
    if (boss.statusFlags & EnemyBase::Petrified || !other || !event.otherPart || !other->isAlive() ||
        !other->floorTriangle)
        return;
    // These two are pressed with the boss's own attack power, other living things are attacked
    // with a fixed 500.
    if (other->isNavi() || other->isZibbi()) {
        InteractPress press(&boss, boss.enemyParms()->general.attackPower.value);
        other->stimulate(press);
    } else if (other->isLivingThing()) {
        InteractAttack attack(&boss, kPressAttack, event.otherPart);
        other->stimulate(attack);
    }
}

// The round shadow is the legs' own: the base's is made a point.
void LeggedBoss::getShadowParam(ShadowParam& out) {
    out.position = position;
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = 0.1f;
    out.radius = 0.1f;
}

bool LeggedBoss::damageCallBack(Creature* source, float damage, CollPart* part) {
    if (!isClingingZibbiHit(source, part)) return false;
    addDamage(damage, 1.0f);
    return true;
}

void LeggedBoss::setupIKSystem(JointGroundCallBack* callBack) {
    // Comes first because it clears the legs and the record of missing joints. The callback is
    // passed as null here and set at the end, once the setup is complete.
    ikSystem.init(this, nullptr);
    for (int leg = 0; leg < kBossLegCount; ++leg)
        ikSystem.setLegJoints(model, leg, kBossLegJoints[leg][0], kBossLegJoints[leg][1], kBossLegJoints[leg][2]);
    // One joint is enough: its callback solves all the legs.
    ikSystem.setSolveJoint(model, kBossLegJoints[0][2]);
    setIKParms();
    // The system keeps this pointer, so ikParms has to live as long as the system uses it.
    ikSystem.setParms(&ikParms);
    ikSystem.callBack = callBack;
}

// Leaving the territory outranks everything and sends the boss home; next comes a Zibbi in sight.
// With neither, the old target stands until the boss is within 25 units of it.
void LeggedBoss::updateWalkTarget() {
    const EnemyParmsBase::Parms& general = enemyParms()->general;
    const float territory = general.territoryRadius.value;
    const float home = general.homeRadius.value;
    if (flatDistance2(position, homePosition) >= territory * territory) {
        walkTarget = homePosition;
    } else {
        ConditionNotStickClient notMine(this);
        if (Zibbi* seen = EnemyFunc::getNearestZibbi(this, general.sightAngle.value, general.sightRadius.value, nullptr,
                                                     &notMine)) {
            walkTarget = seen->getPosition();
        } else if (flatDistance2(position, walkTarget) < kWanderReach2) {
            // The new point lies between the home and territory radii, 90 to 270 degrees round
            // from the boss as seen from home, so the walk leads across the home area. With radii
            // 100 and 300 and both draws 0.5, it is 200 out on the exact opposite side.
            const float r = home + pc_rand_fraction() * (territory - home);
            const float a = std::atan2(position.x - homePosition.x, position.z - homePosition.z) + kHalfPi +
                            pc_rand_fraction() * kPi;
            walkTarget = Vector3f(homePosition.x + r * tableSin(a), homePosition.y, homePosition.z + r * tableCos(a));
        }
    }
    // The leg system reads this when it places the targets of a cycle, so feet already assigned
    // keep theirs.
    ikSystem.walkTarget = walkTarget;
}

void LeggedBoss::updateIKSystem() {
    ikSystem.update();
    // The feet decide where the boss is. Before start the centre is just the owner's position, so
    // this changes nothing.
    position = ikSystem.centre;
    faceDir = rotation.y = ikSystem.faceDir;
}

void LeggedBoss::calcLegModel() {
    // Cleared before the animation advances, or an event already handled would be seen again.
    if (animKeyEvent) animKeyEvent->pending = 0;
    updateAnimation();
    // Must precede calc, whose joint callback solves the current system and does nothing without
    // one.
    IKLegSystem::setCurrent(&ikSystem);
    // Uses bodyPos, not position, so the spring's bobbing shows in the model without moving the
    // enemy itself.
    baseMatrix.makeSRT(scale, rotation, ikSystem.bodyPos);
    if (model && model->q3dModel) {
        pc_mtx_copy(baseMatrix.m, model->q3dModel->baseMatrix);
        model->q3dModel->calc();
    }
    // After calc, when the joints hold the solved legs.
    if (collTree) collTree->update();
}

void LeggedBoss::clearTarget() {
    targetCreature = nullptr;
    targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
}

void LeggedBoss::startFlick() {
    stateTimer = 0.0f;
    clearTarget();
    startMotion(LeggedMotion::kFlick, this);
    ikSystem.lockLegOrientation();
}

void LeggedBoss::startWaitTimer(float base) {
    stateTimer = 0.0f;
    // Between one and two times the base: a base of 3 waits 3 to 6 seconds.
    stateDuration = base + pc_rand_fraction() * base;
}

bool LeggedBoss::advanceWait() {
    stateTimer += Creature::frameTime();
    return stateTimer > stateDuration;
}

float LeggedBoss::lifeRatio() const { return bossLifeRatio(*this, *reportedNoLife, species); }

void LeggedBoss::requestBossBgm(int event) {
    checkBossSound();
    bossRequestBgm(soundObj, signals, event);
}

void LeggedBoss::updateStickBossBgm() {
    checkBossSound();
    bossFaderVote(soundObj, signals, stuckZibbiCount != 0);
}

// Falls back to the enemy's position when the model or the joint is missing.
Vector3f LeggedBoss::waistPosition() {
    if (model)
        if (SysShape::Joint* waist = model->getJoint("kosi")) return jointOrigin(waist);
    return position;
}

void leggedWalkInit(LeggedBoss& e, float base) {
    e.stateTimer = 0.0f;
    e.stateDuration = base + pc_rand_fraction() * base;
    e.clearTarget();
    e.ikSystem.startWalk();
    // Chosen before the next leg update, which places the first cycle's targets from it.
    e.updateWalkTarget();
}

LeggedWalkEnd leggedWalkExec(LeggedBoss& e) {
    e.updateWalkTarget();
    e.stateTimer += Creature::frameTime();
    // Asked before the timer, so a flick wins when both fall in the same frame.
    if (EnemyFunc::shouldFlick(&e, false)) {
        e.ikSystem.finishWalk();
        return LeggedWalkEnd::Flick;
    }
    if (e.stateTimer > e.stateDuration) {
        e.ikSystem.finishWalk();
        return LeggedWalkEnd::Wait;
    }
    return LeggedWalkEnd::None;
}

} // namespace Game

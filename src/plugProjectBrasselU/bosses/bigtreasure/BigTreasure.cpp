// BigTreasure's object: construction, birth, the per-update order round the
// leg system, the colour stepping, where it walks, when someone comes too
// close, its find cutscene and its boss music.
#include "Game/Fauna/BigTreasure.h"

#include <cmath>
#include <cstdio>

#include "Game/CellPyramid.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/GameSystem.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/PlayData/PlayData.h"
#include "Game/ShadowMgr.h"
#include "Game/Zibbi/ZibbiConditions.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DMtxCalc.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DTevBlock.h"
#include "QSystem/QUtility/QUTNameTab.h"
#include "SysShape/Model.h"
#include "sysMath.h"

namespace Game::BigTreasure {

namespace {

// Squared, because flatDistance2 returns a squared distance: 625 means within 25 units of the walk
// target.
constexpr float kWanderReach2 = 625.0f;
constexpr float kApproachSearch = 300.0f;
// Half the side of an axis-aligned square round the boss, not a radius; approachCheck tests x and
// z against it separately.
constexpr float kApproachSquare = 225.0f;
constexpr int kFindCutsceneFlag = 23;
constexpr const char* kFindCutscene = "g36_find_wemmet";
constexpr float kBlendSpeed = 30.0f;
// The most a body colour channel moves in one update.
constexpr int kBodyStep = 5;
constexpr float kEyeSettled = 0.01f;

float flatDistance2(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// One function-local object serves every blend; it is built on the first call and outlives the
// bosses that use it by reference.
SysShape::BlendLinearFun& linearBlend() {
    static SysShape::BlendLinearFun linear;
    return linear;
}

} // namespace

// The animator has to be a ProperAnimator: the animation methods cast to that type without a
// check.
Obj::Obj() : BossObj(*findBossKind(kTypeID)) {
    animator = new ProperAnimator;
    setFSM(&machine);
    legs.init(this, &groundCallBack);
}

// The blend calculator the animator's manager made is the object's too.
Obj::~Obj() {
    killBossEffects(*this);
    auto* blend = static_cast<ProperAnimator*>(animator);
    // Freed before the animator, since blend points into the same object and is gone after the
    // next line.
    delete blend->blend.calc;
    delete animator;
}

bool Obj::holdsWeapon() const {
    for (int w = 0; w < kWeaponCount; ++w)
        if (treasures[w]) return true;
    return false;
}

// The range check comes first, so an index outside the weapons gives false instead of reading past
// the array.
bool Obj::holdsWeapon(int weapon) const { return weapon >= 0 && weapon < kWeaponCount && treasures[weapon]; }

int Obj::weaponCount() const {
    int n = 0;
    for (int w = 0; w < kWeaponCount; ++w) n += treasures[w] ? 1 : 0;
    return n;
}

// The lowest weapon index that has both its treasure and its treasure part, or kNoWeapon.
int Obj::firstWeaponOn() const {
    for (int w = 0; w < kWeaponCount; ++w)
        if (treasures[w] && treasureParts[w]) return w;
    return kNoWeapon;
}

// With four weapons held the result is 1; each loss then steps through 8, 9 and 10, and with none
// left it is 11.
int Obj::stageIndex() const {
    const int n = weaponCount();
    return n == kWeaponCount ? 1 : 11 - n;
}

// An event stays readable until the next calcModelMatrix, which clears the pending mark; -1 means
// there is none.
int Obj::keyEvent() const { return animKeyEvent && animKeyEvent->pending ? int(animKeyEvent->type) : -1; }

// Sets up each birth in dependency order: legs before the shadows and effects that follow their
// points and joints, colours before the eye steps, and the state machine after all of these.
void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    statusFlags |= Underground;
    constraintOn();
    statusFlags &= ~uint32_t(ViewCulling | LeaveCarcass | PlatformTrace);
    stateTimer = 0.0f;
    nextStateID = noStateId<StateID>();
    fadeScale = 1.0f;
    walkTarget = homePosition;
    // A random head start of up to two seconds on the approach wait, which runs 4 seconds plus 2
    // for each weapon held.
    approachTimer = 2.0f * randomFraction();
    setupLegs();
    shadowSet.bindJoints(model);
    attackSet.reset();
    if (collTree)
        for (uint32_t tag : kLegTubeTags)
            if (CollPart* part = collTree->getCollPart(tag)) part->makeTubeTree();
    createTreasures();
    attackType = kNoWeapon;
    attackColourOn = false;
    // Not the last weapon's loss: no change effect at birth.
    bodyColour[3] = 0;
    setColours(false);
    // The current colours jump to their targets, so the boss does not fade in from whatever an
    // earlier life left.
    for (int i = 0; i < 4; ++i) bodyColour[i] = bodyColourTarget[i];
    // Entries 0 and 1 of an eye's colours are the two ends it swings between; entry 2 is the
    // colour shown now. It starts at end 0 with phase 1, so it heads for end 1.
    eye1Colours[2] = eye1Colours[0];
    eye2Colours[2] = eye2Colours[0];
    eyeColourPhase = 1;
    // Reads the phase and the current colours, so it has to follow both assignments.
    computeEyeSteps();
    bindEffects();
    checkBossSound();
    bossAppear(soundObj, signals, false);
    if (shadowMgr) shadowMgr->delShadow(this);
    machine.start(this, kStay, nullptr);
    // The encyclopedia skips the hidden state and goes straight to the landing; elsewhere the
    // model is posed once here instead.
    if (gameSystemMode() == GAME_MODE_ENCYCLOPEDIA)
        machine.transit(this, kLand, nullptr);
    else
        calcModelMatrix();
    startBossEffect(particle);
}

// Lets go of its own effect and whatever releaseWemsy holds before the common kill runs.
void Obj::onKill(CreatureKillArg* arg) {
    particle.fade();
    releaseWemsy();
    BossObj::onKill(arg);
}

// Only a token shadow of 0.1 by 0.1: onInit takes the boss out of the shadow manager, and
// shadowSet handles the joint shadows.
void Obj::getShadowParam(ShadowParam& out) {
    out.position = position;
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = 0.1f;
    out.radius = 0.1f;
}

namespace {

// Moves by 5 at most and lands exactly on the target once within 5, so it cannot overshoot: from
// 100 towards 112 it gives 105, 110, 112. The difference is taken in int, so it cannot overflow 16
// bits.
int16_t stepTowards(int16_t current, int16_t target) {
    if (std::abs(int(target) - int(current)) <= kBodyStep) return target;
    return int16_t(current + (target > current ? kBodyStep : -kBodyStep));
}

// The same rule for floats, with the step chosen by the caller.
float stepTowards(float current, float target, float step) {
    if (std::fabs(target - current) < step) return target;
    return current + (target > current ? step : -step);
}

} // namespace

// Per update, not per second: at 90 or 120 updates a second the colours run
// faster than at 60, as the boss was tuned.
void Obj::stepColours() {
    for (int i = 0; i < 4; ++i) bodyColour[i] = stepTowards(bodyColour[i], bodyColourTarget[i]);
    Vector3f* eyes[2] = {eye1Colours, eye2Colours};
    // Phase 0 heads for the colour at index 0, any other phase for index 1. computeEyeSteps picks
    // its goal in the same way, and the two have to agree.
    const int goal = eyeColourPhase == 0 ? 0 : 1;
    bool settled = true;
    for (int e = 0; e < 2; ++e) {
        Vector3f& now = eyes[e][2];
        const Vector3f& target = eyes[e][goal];
        float* c[3] = {&now.x, &now.y, &now.z};
        const float t[3] = {target.x, target.y, target.z};
        for (int k = 0; k < 3; ++k) {
            *c[k] = stepTowards(*c[k], t[k], eyeColourStep[e * 3 + k]);
            settled = settled && std::fabs(*c[k] - t[k]) < kEyeSettled;
        }
    }
    // All six channels of both eyes must arrive before the swing turns round, so the eyes stay in
    // step with each other.
    if (!settled) return;
    // Flipped before the steps are computed, because they are measured towards the new goal.
    eyeColourPhase ^= 1;
    computeEyeSteps();
}

void Obj::computeEyeSteps() {
    // The number of updates one swing takes: 10 while the attack colour is on, 30 otherwise.
    const float d = attackColourOn ? 10.0f : 30.0f;
    const Vector3f* eyes[2] = {eye1Colours, eye2Colours};
    const int goal = eyeColourPhase == 0 ? 0 : 1;
    for (int e = 0; e < 2; ++e) {
        const Vector3f& a = eyes[e][0];
        const Vector3f& b = eyes[e][1];
        const Vector3f& now = eyes[e][2];
        const Vector3f& target = eyes[e][goal];
        const float span[3] = {std::fabs(b.x - a.x), std::fabs(b.y - a.y), std::fabs(b.z - a.z)};
        const float left[3] = {std::fabs(target.x - now.x), std::fabs(target.y - now.y), std::fabs(target.z - now.z)};
        // The larger of the full span and the distance left, so a colour that starts outside the
        // two ends still arrives within the same number of updates. A span of 60 over 30 updates
        // gives a step of 2. The floor of 1 keeps the step above zero when both ends are equal.
        for (int k = 0; k < 3; ++k) eyeColourStep[e * 3 + k] = std::fmax(std::fmax(span[k], left[k]), 1.0f) / d;
    }
}

// The state runs before the legs, so what it orders reaches them in the same update. The legs own
// the body's place: position and facing are copied back from them last, replacing anything a state
// wrote there.
void Obj::doUpdate() {
    stepColours();
    machine.exec(this);
    legs.update();
    position = legs.centre;
    faceDir = rotation.y = legs.faceDir;
}

// The attack set advances from here, not from doUpdate, and it looks at the petrified flag itself.
// The fader vote is renewed on each call and is on while at least one Zibbi is stuck to the boss.
void Obj::updateDamageAnimation() {
    attackSet.update();
    EnemyBase::updateDamageAnimation();
    setFaderVote(stuckZibbiCount != 0);
}

void Obj::updateAnimation() {
    if (!animator) return;
    const float t = frameTime();
    auto* blend = static_cast<ProperAnimator*>(animator);
    // The amounts are rates per second times the frame time: at 60 updates a second they come to
    // 1, 0.5 and 0.5, so playback keeps its speed at other frame rates.
    blend->animate(&linearBlend(), 60.0f * t, 30.0f * t, 30.0f * t);
    // Without an animation there is nothing to blend, so the root calculator is taken off.
    setRootCalc(blend->getAnimator().animation ? blend->blend.getCalc() : nullptr);
}

void Obj::calcModelMatrix() {
    // Cleared before the animation advances, so an event raised by this advance is the one
    // keyEvent reports until the next call.
    if (animKeyEvent) animKeyEvent->pending = 0;
    updateAnimation();
    // The leg system is current only while the model, its shadows and the treasures are worked
    // out, and is cleared at the end so that no other model is calculated with these legs.
    IKLegSystem::setCurrent(&legs);
    calcModelOnLegs(legs.bodyPos);
    // The shadows and the treasures come after the model, whose joints have this frame's pose only
    // then.
    shadowSet.update();
    updateTreasures();
    IKLegSystem::clearCurrent();
}

namespace {

// Writes colour 0 of the material's TEV block in the model data itself. A negative index, a
// missing material or one without a TEV block is skipped.
void writeColour(Q3DModelData* data, int material, int16_t r, int16_t g, int16_t b, int16_t a) {
    Q3DMaterial* m = material >= 0 ? data->materialTable.getMaterial(uint32_t(material)) : nullptr;
    if (!m || !m->tevBlock) return;
    GXColorS10 colour;
    colour.r = r;
    colour.g = g;
    colour.b = b;
    colour.a = a;
    m->tevBlock->setColor(0, colour);
}

// Drops the fraction: 127.9 becomes 127.
int16_t component(float c) { return int16_t(c); }

} // namespace

// The model's three colour materials, looked up once; a model without them
// shows no colour animation, and says so once.
void Obj::onEnterDrawLists() {
    Q3DModel* q3d = model ? model->q3dModel : nullptr;
    Q3DModelData* data = q3d ? q3d->modelData : nullptr;
    if (!data) return;
    if (!materialsChecked) {
        materialsChecked = true;
        const QUTNameTab names(data->materialTable.names);
        const bool named = data->materialTable.names != nullptr;
        bodyMaterial = named ? names.getIndex("mat_body") : -1;
        eyeMaterials[0] = named ? names.getIndex("mat_eye1") : -1;
        eyeMaterials[1] = named ? names.getIndex("mat_eye2") : -1;
        if (bodyMaterial < 0 || eyeMaterials[0] < 0 || eyeMaterials[1] < 0) {
            std::printf(
                "[BigTreasure] the model lacks \"mat_body\", \"mat_eye1\" or \"mat_eye2\": no colour "
                "animation\n");
            std::fflush(stdout);
        }
    }
    // All three materials or none: a model with only some of them is left untouched.
    if (bodyMaterial < 0 || eyeMaterials[0] < 0 || eyeMaterials[1] < 0) return;
    writeColour(data, bodyMaterial, bodyColour[0], bodyColour[1], bodyColour[2], bodyColour[3]);
    const Vector3f& e1 = eye1Colours[2];
    const Vector3f& e2 = eye2Colours[2];
    writeColour(data, eyeMaterials[0], component(e1.x), component(e1.y), component(e1.z), 255);
    writeColour(data, eyeMaterials[1], component(e2.x), component(e2.y), component(e2.z), 255);
    // The new colours are in the model data by now, so the materials are recalculated after the
    // writes.
    q3d->calcMaterial();
}

// While two motions blend, the second is the incoming one and counts as playing; playingAnim and
// playingFrame choose alike. Frames count from 0, so a motion of 40 frames ends at 39. It needs an
// animator, which it does not check for.
float Obj::playingLastFrame() const {
    const auto* blend = static_cast<const ProperAnimator*>(animator);
    const SysShape::Animator& shown = blend->blend.blending ? blend->blend.second : blend->blend.first;
    return shown.animation ? float(shown.frameCount()) - 1.0f : 0.0f;
}

// Gives -1 without an animator, without an animation, or when the animation's id is 0xFFFF.
int Obj::playingAnim() const {
    const auto* blend = static_cast<const ProperAnimator*>(animator);
    if (!blend) return -1;
    const SysShape::Animator& shown = blend->blend.blending ? blend->blend.second : blend->blend.first;
    return shown.animation && shown.animation->id != 0xFFFF ? int(shown.animation->id) : -1;
}

float Obj::playingFrame() const {
    const auto* blend = static_cast<const ProperAnimator*>(animator);
    if (!blend) return 0.0f;
    return (blend->blend.blending ? blend->blend.second : blend->blend.first).frame;
}

// Blends only out of a motion that is still under way. With nothing playing, or the last frame
// reached, the new motion starts outright even if a blend was asked for. Without a blend, asking
// for the playing motion restarts it.
void Obj::startAnim(int index, bool blend) {
    const int playing = playingAnim();
    const float frame = playingFrame();
    const bool atEnd = playing < 0 || frame >= playingLastFrame();
    if (!blend || playing < 0 || atEnd) {
        endBlendAnimation();
        startMotion(index, this);
        return;
    }
    // A blend into the motion already playing would change nothing, so it simply runs on.
    if (index == playing) return;
    startBlendAnimation(playing, index, &linearBlend(), kBlendSpeed, this);
    // The new motion takes over at the old one's frame: leaving at frame 12 enters at frame 12,
    // not at 0.
    setMotionFrame(frame);
}

// Cuts a blend short and keeps the incoming motion. Its index and frame are read first, because
// they come from the blend that endBlendAnimation ends; the motion is then started alone and put
// back at that frame.
void Obj::endBlend() {
    const int playing = playingAnim();
    const float frame = playingFrame();
    endBlendAnimation();
    if (playing < 0) return;
    startMotion(playing, this);
    setMotionFrame(frame);
}

// Chooses in order: home when outside the territory, then the nearest Zibbi in sight that passes
// the notMine condition, then wandering. A wander target is kept until the boss is within 25 units
// of it, so it does not change course on each call.
void Obj::chooseWalkTarget() {
    const EnemyParmsBase::Parms& general = enemyParms()->general;
    const float territory = general.territoryRadius.value;
    const float home = general.homeRadius.value;
    if (flatDistance2(position, homePosition) >= territory * territory) {
        walkTarget = homePosition;
    } else {
        ConditionNotStickClient notMine(this);
        Zibbi* seen =
            EnemyFunc::getNearestZibbi(this, general.sightAngle.value, general.sightRadius.value, nullptr, &notMine);
        if (seen) {
            walkTarget = static_cast<Creature*>(seen)->getPosition();
        } else if (flatDistance2(position, walkTarget) < kWanderReach2) {
            // A point in the ring between the home and territory radii, its bearing 90 to 270
            // degrees on from the boss's own as seen from home. A boss due +z of home therefore
            // gets a point on the -z side, which makes it cross its territory.
            const float r = home + (territory - home) * randomFraction();
            const float a =
                std::atan2(position.x - homePosition.x, position.z - homePosition.z) + kHalfPi + randomFraction() * kPi;
            walkTarget = Vector3f(homePosition.x + std::sin(a) * r, homePosition.y, homePosition.z + std::cos(a) * r);
        }
    }
    // The legs steer by their own copy, so it is handed over on each call, changed or not.
    legs.walkTarget = walkTarget;
}

// True once the wait is over and a living captain or Zibbi is within the square. The timer is not
// reset here, so after the wait each call answers by distance alone.
bool Obj::approachCheck() {
    bool near = false;
    bool stuckElsewhere = false;
    if (cellPyramid) {
        CellIteratorArg arg(Sys::Sphere(position, kApproachSearch));
        CellIterator it(arg);
        for (it.first(); !it.isDone(); it.next()) {
            auto* creature = static_cast<Creature*>(*it);
            if (creature == this || !creature->isAlive() || !(creature->isNavi() || creature->isZibbi())) continue;
            const Vector3f p = creature->getPosition();
            // Height is ignored: only the x and z distances count.
            if (std::fabs(p.x - position.x) < kApproachSquare && std::fabs(p.z - position.z) < kApproachSquare)
                near = true;
            if (creature->stickTarget && creature->stickTarget != this) stuckElsewhere = true;
        }
    }
    // The wait is 12 seconds with four weapons and 4 with none. It runs three times as fast while
    // someone found nearby is stuck to another creature, which is why the search comes before this
    // test. The call that fills the timer still returns false.
    if (approachTimer <= 4.0f + 2.0f * float(weaponCount())) {
        approachTimer += (stuckElsewhere ? 3.0f : 1.0f) * frameTime();
        return false;
    }
    return near;
}

// Plays in story mode only, and once per play data: the flag is set before the movie starts, so
// later calls return false. True means the movie was started by this call.
bool Obj::playFindCutscene() {
    if (gameSystemMode() != GAME_MODE_STORY || !moviePlayer) return false;
    PlayData& play = playData();
    if (play.isDemoFlag(kFindCutsceneFlag)) return false;
    play.setDemoFlag(kFindCutsceneFlag);
    startMovie(false);
    MoviePlayArg arg(kFindCutscene, position, faceDir);
    moviePlayer->play(arg);
    return true;
}

// Thrown-up items come out at the hip joint, or at the boss's position when the model or the joint
// is missing.
void Obj::getThrowupItemPosition(Vector3f& out) {
    out = position;
    if (model)
        if (SysShape::Joint* hip = model->getJoint("kosi")) out = jointPlace(hip);
}

void Obj::doFinishStoneState() { EnemyFunc::flickStickZibbi(this, 1.0f, 10.0f, 0.0f, -1000.0f, nullptr); }

// Boss kinds of sound object: 5, 6 and 7.
void Obj::checkBossSound() { requireBossSound(soundObj, "BigTreasure"); }

void Obj::playSound(uint32_t id) { bossSound(soundObj, signals, id); }

// The sound object's kind is checked before each request, as setFaderVote does too.
void Obj::requestBossBgm(int code) {
    checkBossSound();
    bossRequestBgm(soundObj, signals, code);
}

void Obj::setFaderVote(bool on) {
    checkBossSound();
    bossFaderVote(soundObj, signals, on);
}

} // namespace Game::BigTreasure

// The giant Derede's body: entry into each life and its big form, damage,
// petrification, the effect set, the planted feet, the mouth and the
// requests between giants. The senses and decisions its states call every
// frame are in kingDeredeSenses.cpp.
#include "Game/Fauna/KingDerede.h"

#include <algorithm>
#include <cmath>

#include "Game/Sections/BaseGameSection.h"
#include "Game/Fauna/Bomb.h"
#include "Game/CameraMgr.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Interaction.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/RumbleMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Map/seaMgr.h"
#include "ID32.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"
#include "kingDeredeLocal.h"

namespace Game::KingDerede {

namespace {

// The joint callbacks of the two feet: only while a giant Derede's model
// calculation runs (the guard there sets the owner), after the joint's
// matrix is made.
void plantFoot(Q3DJoint*, int phase, Foot Obj::*which) {
    // Without an owner the joint keeps its animated place, so models calculated outside the guard
    // are left alone.
    if (phase != 0 || !currentFootOwner) return;
    Obj& o = *currentFootOwner;
    Foot& foot = o.*which;
    if (!foot.joint) return;
    // The joint's matrix is passed by reference, and updateFoot writes the corrected place
    // straight into it.
    o.updateFoot(foot, *reinterpret_cast<Matrix34f*>(foot.joint->getWorldMatrix()));
}

bool inBigCave() {
    if (!gameSystem || !gameSystem->mSection) return false;
    return gameSystem->mSection->getCaveID() == makeID32("f_03");
}

// The fallback lets shadow, ripples and tongue work on a model that lacks the joint: they use the
// place the caller gives.
Vector3f jointPlace(SysShape::Joint* joint, const Vector3f& otherwise) {
    return joint ? reinterpret_cast<Matrix34f*>(joint->getWorldMatrix())->getTranslation() : otherwise;
}

void leftFootJointCallback(Q3DJoint* joint, int phase) { plantFoot(joint, phase, &Obj::leftFoot); }

void rightFootJointCallback(Q3DJoint* joint, int phase) { plantFoot(joint, phase, &Obj::rightFoot); }

// Columns of a held creature's joint matrix made orthonormal again, at
// most unit length, so that what the mouth holds is not stretched.
void unstretch(Matrix34f& m) {
    Vector3f b(m.m[0][1], m.m[1][1], m.m[2][1]);
    const float length = b.length();
    // The middle column sets the size of all three: a length of 2 is cut to 1, 0.5 stays 0.5, and
    // a length of zero collapses the matrix without dividing by zero.
    const float s = length > 0.0f ? std::min(length, 1.0f) : 0.0f;
    if (length > 0.0f) b = b * (1.0f / length);
    Vector3f c2(m.m[0][2], m.m[1][2], m.m[2][2]);
    // Two cross products make the axes perpendicular even when the matrix was skewed: the first
    // column is rebuilt from the other two, then the third from the new pair. The translation is
    // not touched.
    Vector3f c0 = b.cross(c2);
    c0.normalise();
    c2 = c0.cross(b);
    c2.normalise();
    const Vector3f cols[3] = {c0 * s, b * s, c2 * s};
    for (int col = 0; col < 3; ++col) {
        m.m[0][col] = cols[col].x;
        m.m[1][col] = cols[col].y;
        m.m[2][col] = cols[col].z;
    }
}

} // namespace

// Shared by all giants, since a joint callback gets no pointer to the beast. It must be set only
// around one model's calculation, or a foot would be planted for the wrong giant.
Obj* currentFootOwner = nullptr;

Obj::Obj() {
    // The base class animates through this pointer, which here leads to a member of the object
    // itself.
    animator = &blendAnimator;
    mouths.alloc(kMouthCount);
    leftFoot.jointName = "asiL";
    rightFoot.jointName = "asiR";
    // The ripples keep pointers into ripplePositions, so the array must live as long as they do;
    // createEffect fills it before it starts them.
    for (int i = 0; i < 2; ++i) eyeRipples[i].setPosPtr(&ripplePositions[i]);
    machine.init(this);
    machine.setCurrState(this, nullptr);
    currentFootOwner = nullptr;
}

// Destroying the drools ends no emitter: a beast freed while drooling
// takes its drops with it.
Obj::~Obj() {
    killBossEffects(*this);
    for (efx::TEnemyHamonChasePos& ripple : eyeRipples) ripple.forceKill();
    delete[] mouths.slots;
    // The base destructor runs after blendAnimator is gone; null keeps it from finding a pointer
    // to a destroyed member.
    animator = nullptr;
}

// --- entering each life ------------------------------------------------------------------

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    finishWaterEffect();
    auto joint = [this](const char* name, int line) {
        SysShape::Joint* j = model ? model->getJoint(name) : nullptr;
        // A missing joint stops the game only when there is a model; without one the pointers stay
        // null and the later code checks for that.
        if (model && !j) QUTException::panic(kSource, line, "Z2Assert\n");
        return j;
    };
    mouthJoint = joint("kuti", 90);
    waistJoint = joint("kosijnt", 93);
    tongueTip = joint("bero6", 96);
    tongueBack = joint("bero5", 99);
    machine.start(this, kHideWait, nullptr);
    // Home is kept at height zero, while targetPosition takes the full position.
    homePosition = Vector3f(position.x, 0.0f, position.z);
    targetPosition = position;
    lastCheckPosition = Vector3f(position.x, 0.0f, position.z);
    stuckCounter = 0.0f;
    searchPause = 0.0f;
    firstAppearance = true;
    bombContact = false;
    // Looked up anew in each life, with the blend at zero, so that no half-finished step carries
    // over from the last one.
    for (Foot* foot : {&leftFoot, &rightFoot}) {
        foot->blend = 0.0f;
        foot->joint = model ? model->getJoint(foot->jointName) : nullptr;
        if (model && (!foot->joint || !foot->joint->q3dJoint)) QUTException::panic(kSource, 127, "Z2Assert\n");
        if (foot->joint)
            foot->joint->q3dJoint->callback = foot == &leftFoot ? leftFootJointCallback : rightFootJointCallback;
    }
    // A model without a joint has its effects follow the body's own matrix
    // (the drools then drool nothing: see createEffect).
    const auto* mouth = mouthJoint ? reinterpret_cast<const Matrix34f*>(mouthJoint->getWorldMatrix()) : nullptr;
    cryLeadIn.setMtxPtr(bossEffectMatrix(*this, "kuti"));
    noseSmoke.setMtxPtr(bossEffectMatrix(*this, "hana"));
    deathNose.setMtxPtr(bossEffectMatrix(*this, "hana"));
    drool.setMtxPtr(mouth);
    deathDrool.setMtxPtr(mouth);
    tongueDrool.setMtxPtr(tongueBack ? reinterpret_cast<const Matrix34f*>(tongueBack->getWorldMatrix()) : nullptr);
    requireBossSound(soundObj, kSpecies);
    setEnemyAppear(false);
    // Decided once per life, after the base class has set the ordinary values that the lines below
    // replace for a giant of the big form.
    big = parmSet().forceBig || inBigCave();
    if (!big) return;
    // Its own life, which no difficulty scales; the maximum keeps the
    // common one the parameters gave at birth.
    life = proper().bigLife.value;
    const float s = proper().bigScale.value;
    scale = Vector3f(s, s, s);
    scaleFactor = s;
    if (collTree && collTree->root) collTree->root->setScale(s);
    lodSphere.radius = s * common().lodRadius.value;
}

void Obj::setParameters() {
    EnemyBase::setParameters();
    // forceBig is asked as well because onInit sets big only near its end, so big alone may not
    // tell yet.
    if (!big && !parmSet().forceBig) return;
    const float s = proper().bigScale.value;
    scale = Vector3f(s, s, s);
    scaleFactor = s;
    if (collTree && collTree->root) collTree->root->setScale(s);
    lodSphere.radius = s * common().lodRadius.value;
    // The giant's map collision, shared by every giant of the set.
    enemyParms()->general.mapCollRadius.value = kBigMapRadius;
}

void Obj::onKill(CreatureKillArg* arg) {
    EnemyBase::onKill(arg);
    fadeAllEffects();
}

void Obj::initMouthSlots() {
    for (int i = 0; i < kMouthCount; ++i) {
        if (model && model->getJoint(kMouthJoints[i])) mouths.setup(i, model, kMouthJoints[i]);
        // The radius is set even for a slot whose joint is missing, so every slot has a size.
        MouthCollPart* part = mouths.getSlot(i);
        part->radius = part->baseRadius = kMouthRadius * scaleFactor;
    }
}

// The dust under each foot, the right one first.
void Obj::initWalkSmokeEffect() {
    walkSmoke.alloc(2);
    walkSmoke.setup(0, model, "asiR", kWalkSmokeSize);
    walkSmoke.setup(1, model, "asiL", kWalkSmokeSize);
}

// --- per frame ---------------------------------------------------------------------------

void Obj::simulate(float frameTime) {
    // Stops at zero, so an ended pause leaves no debt: 0.01 left with a step of 0.03 gives 0 and
    // not -0.02.
    searchPause = std::max(0.0f, searchPause - kdTick());
    EnemyBase::simulate(frameTime);
}

float Obj::getBodyRadius() { return common().zibbiCollRadius.value * scaleFactor; }
float Obj::getCellRadius() { return common().mapPolygonRadius.value * scaleFactor; }

void Obj::inWaterCallback(WaterBox* box) {
    // While it waits hidden, water is ignored here and in startWaterEffect, so no splash gives
    // away its place.
    if (getStateID() == kHideWait) return;
    EnemyBase::inWaterCallback(box);
}

// Touches report nothing: only the mouth part ("kuti") counts, and the
// states read the mouth slots themselves. No creature pushes the boss: the
// push the creature collision gave before calling back is dropped.
void Obj::collisionCallback(CollEvent&) { acceleration = Vector3f(); }

void Obj::getShadowParam(ShadowParam& out) {
    // The drop of 20 units below the waist is fixed, while height and radius grow with the body:
    // at scale 1.5 they are 150 and 67.5.
    out.position = jointPlace(waistJoint, position) - Vector3f(0.0f, 20.0f, 0.0f);
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = 100.0f * scaleFactor;
    out.radius = 45.0f * scaleFactor;
}

void Obj::startWaterEffect() {
    if (getStateID() == kHideWait) {
        finishWaterEffect();
        return;
    }
    EnemyBase::startWaterEffect();
}

void Obj::doUpdate() {
    // The search repeats on each update until water is found; after that the result is kept and
    // not looked up again here.
    if (!waterAround && mapMgr) {
        if (!mapMgr->seaMgr) QUTException::panic(kSource, 235, "Z2Assert\n");
        Sys::Sphere around;
        around.center = position;
        around.radius = kWaterSearchRadius;
        waterAround = mapMgr->seaMgr->findWater(around);
    }
    // Facing 0 looks along +z, so the point then lies kBehind units toward -z at the same height.
    pointBehind =
        Vector3f(position.x - kBehind * tableSin(faceDir), position.y, position.z - kBehind * tableCos(faceDir));
    // Scale and collision are set from scaleFactor before the states run, so a state that changes
    // scaleFactor sees the effect at the next update.
    scale = Vector3f(scaleFactor, scaleFactor, scaleFactor);
    if (collTree && collTree->root) collTree->root->setScale(scaleFactor);
    machine.exec(this);
    // Comes after the states, so the slots follow whatever the states have just caught or let go.
    mouths.update();
}

void Obj::updateAnimation() {
    if (!isBlending()) {
        EnemyBase::updateAnimation();
        return;
    }
    static SysShape::BlendLinearFun linear;
    const float dt = frameTime();
    // The rates follow the frame time: at 1/60 of a second they are 0.5, 1 and 1.
    blendAnimator.animate(&linear, 30.0f * dt, 60.0f * dt, 60.0f * dt);
    setRootCalc(blendAnimator.blend.getCalc());
}

void Obj::calcModelMatrix() {
    // A foot whose blend is not yet zero keeps planting on after the walk ends, so that it can
    // finish its step instead of jumping.
    const bool plant =
        parmSet().footPlanting && (getStateID() == kWalk || leftFoot.blend != 0.0f || rightFoot.blend != 0.0f);
    // Must be made before calc and live past it, because the foot callbacks run inside that call.
    FootOwnerGuard guard(this, plant);
    if (parmSet().hideNow) {
        // Cleared before the change, so that one request makes one hide.
        parmSet().hideNow = false;
        transitTo(kHide);
    }
    // Cleared before the animation advances, so that the states see just the key events of this
    // frame.
    animKeyEvent->pending = 0;
    updateAnimation();
    if (followCarcassPellet())
        updateBoundingSphere();
    else
        calcBaseMatrix();
    if (model && model->q3dModel) {
        // The model works from its own copy of the base matrix; copied after calc, the joints
        // would lag a frame behind the body.
        pc_mtx_copy(baseMatrix.m, model->q3dModel->baseMatrix);
        model->q3dModel->calc();
    }
    // Runs after calc, which rebuilds the joint matrices and would undo the correction. Living
    // things are passed over, and a held bomb has its animation switched off once bombContact is
    // set.
    for (int i = 0; i < mouths.count; ++i) {
        MouthCollPart* part = mouths.getSlot(i);
        Creature* held = part->stuckCreature;
        if (!held || !part->joint) continue;
        if (held->isLivingThing()) {
            auto* enemy = static_cast<EnemyBase*>(held);
            if (bombContact && enemy->getEnemyTypeID() == Bomb::kBombType)
                static_cast<Bomb::Obj*>(enemy)->animationOff = true;
            continue;
        }
        unstretch(*reinterpret_cast<Matrix34f*>(part->joint->getWorldMatrix()));
    }
    // Follows the last change to the joints, so that the collision parts sit where the model is
    // drawn.
    if (collTree) collTree->update();
    requireBossSound(soundObj, kSpecies);
    bossFaderVote(soundObj, signals, true);
}

// --- feet --------------------------------------------------------------------------------

void Obj::resetFootPositions() {
    for (Foot* foot : {&leftFoot, &rightFoot}) {
        foot->saved = jointPlace(foot->joint, position);
        foot->blend = 0.0f;
    }
}

// A lifted foot eases from where it was set down to where the animation
// has it; one coming down settles where it lands, shaking the ground once.
void Obj::updateFoot(Foot& foot, Matrix34f& joint) {
    Vector3f p = joint.getTranslation();
    // A reference, so writes to s last until the next step; b is a copy and is stored back at the
    // end.
    Vector3f& s = foot.saved;
    float b = foot.blend;
    if (p.y > position.y + parmSet().footLiftThreshold) {
        b += kFootLiftStep;
        if (b < 1.0f) {
            // The weight moves from the saved place to the animated one: with s.x 10, p.x 20 and b
            // 0.25 the foot is at 12.5.
            p = Vector3f(s.x * (1.0f - b) + p.x * b, p.y * b + s.y * (1.0f - b), p.z * b + s.z * (1.0f - b));
        } else {
            // Fully lifted, the foot follows the animation and the saved place moves with it, so
            // that it holds the last place in the air when the foot comes down.
            s = p;
            b = 1.0f;
        }
    } else {
        // Shrinking by a factor would not reach zero by itself in a few frames, so the rest is cut
        // off below kFootSettled.
        b *= kFootDrop;
        if (b < kFootSettled) {
            // b becomes zero just below, so a landing shakes once; a foot already at rest has b at
            // zero and passes by.
            if (b != 0.0f) {
                CameraMgr::startVibration(kFootShake, s, RumbleMgr::kBothPlayers);
                RumbleMgr::startRumbleAt(kFootRumble, s, RumbleMgr::kBothPlayers);
            }
            b = 0.0f;
        }
        p.x = b * s.x + (1.0f - b) * p.x;
        s.y = p.y = position.y;
        p.z = b * s.z + (1.0f - b) * p.z;
    }
    foot.blend = b;
    joint.setTranslation(p);
}

// --- damage and petrification ------------------------------------------------------------

namespace {
// A hit by the feet rule: a living attacker low at the feet and near.
bool footRule(Obj& o, Creature* source) {
    // There is a limit upward but none downward, and the distance is flat and squared, so it is
    // compared with the squared range.
    if (!source || !source->isAlive()) return false;
    const Vector3f p = source->getPosition();
    return p.y < o.position.y + kFootHitHeight && flat2(p, o.position) < kFootHitRange * kFootHitRange;
}
} // namespace

// The order of the tests sets the share that counts. A damage of 50 gives 5 while petrified, 50
// from a Zibbi clinging to a part and 10 at the feet; a hit that fits none of them returns false.
bool Obj::damageCallBack(Creature* source, float damage, CollPart* part) {
    if (statusFlags & Petrified) {
        addDamage(0.1f * damage, 1.0f);
        return true;
    }
    if (part) {
        // Only a Zibbi clinging to it hurts it through a part.
        if (!source || !source->isAlive() || !source->isStickTo()) return false;
        addDamage(damage, 1.0f);
        return true;
    }
    if (!footRule(*this, source)) return false;
    addDamage(0.2f * damage, 1.0f);
    return true;
}

// Returns false in every case, even when damage was added, so the result does not tell whether the
// press hurt.
bool Obj::pressCallBack(Creature* source, float damage, CollPart* part) {
    if (part) {
        if (source && source->isAlive() && source->isStickTo()) addDamage(damage, 1.0f);
    } else if (footRule(*this, source)) {
        addDamage(0.2f * damage, 1.0f);
    }
    return false;
}

// Bombs count for a quarter: 100 becomes 25 before the base class handles it.
bool Obj::bombCallBack(Creature* source, const Vector3f& direction, float damage) {
    return EnemyBase::bombCallBack(source, direction, 0.25f * damage);
}

// The amount passed in is ignored; the giant's own parameter sets what a white Zibbi costs it.
bool Obj::eatWhiteZibbiCallBack(Creature* source, float) {
    return EnemyBase::eatWhiteZibbiCallBack(source, proper().whiteDamage.value);
}

namespace {
// The array type takes exactly four letters and the end mark, so a code of another length does not
// compile. A missing part is skipped.
void setBackCodes(Obj& o, const char (&code)[5]) {
    if (!o.collTree) return;
    for (uint32_t tag : {makeID32("back"), makeID32("ketu")})
        if (CollPart* part = o.collTree->getCollPart(tag)) part->specialTag = makeID32(code);
}
} // namespace

void Obj::clearTargetVelocity() {
    EnemyBase::clearTargetVelocity();
    // Zibbis may cling to the petrified back.
    setBackCodes(*this, "sta_");
    fadeAllEffects();
}

// Undoes what petrification set up: the back gets its usual code first, then the Zibbis clinging
// to it are thrown off. The drool must be started again because all effects were faded.
void Obj::doFinishStoneState() {
    setBackCodes(*this, "_ta_");
    const EnemyParmsBase::Parms& g = common();
    EnemyFunc::flickStickZibbi(this, g.shakeRate.value, g.shakeForce.value, g.shakeDamage.value, -1000.0f);
    shakeHitCount = 0.0f;
    createEffect(kDrool);
}

void Obj::startCarcassMotion(SysShape::AnimInfo*) { startMotion(Motion::kCarcass, nullptr); }

// --- animation, effects, sound -------------------------------------------------------------

void Obj::startMotionBlended(int index) {
    SysShape::Animator& playing = blendAnimator.getAnimator();
    const int current = getCurrAnimIndex();
    // The last frame counts as the end: in an animation of 40 frames, frame 39 and beyond start
    // the new motion without a blend.
    const bool atEnd = playing.animation && playing.frame >= float(playing.frameCount()) - 1.0f;
    if (blendRequest && !isBlending() && playing.animation && !atEnd && current != index) {
        // Saved before the blend is set up and put back into the first animator, so the old motion
        // goes on from where it was.
        const float frame = playing.frame;
        startBlendAnimation(current, index, this);
        blendAnimator.getAnimator(0).setCurrFrame(frame);
    } else {
        startMotion(index, this);
    }
    // Cleared on both paths, so a request holds for one motion change and cannot blend a later one
    // by surprise.
    blendRequest = false;
}

void Obj::endBlend() {
    SysShape::Animator& second = blendAnimator.getAnimator(1);
    // Frame and index are read before the blend ends. The second motion then starts alone at that
    // same frame, so the pose does not jump; with no second animation nothing is started.
    const float frame = second.frame;
    const int index = second.animation ? int(second.animation->id) : -1;
    endBlendAnimation();
    if (index < 0) return;
    startMotion(index, this);
    setMotionFrame(frame);
}

// Dive, burst and ripples are complete in their cases and return. The others go on to the drool
// lookup, so kDeathDrool starts both the nose effect and its drops, while kDrool and kTongueDrool
// pass through default.
void Obj::createEffect(EffectIndex index) {
    switch (index) {
    case kDive:
        if (waterBox)
            startSized(diveWater);
        else
            startSized(diveSand);
        return;
    case kDamageBurst: {
        efx::TKchDamage burst(bossEffectMatrix(*this, "kuti"));
        efx::ArgScale sized(position, scaleFactor);
        burst.create(&sized);
        return;
    }
    case kEyeRipples: {
        if (!waterBox) return;
        const float surface = waterBox->getSeaLevel();
        SysShape::Joint* eyes[2] = {model ? model->getJoint("eye3R") : nullptr,
                                    model ? model->getJoint("eye3L") : nullptr};
        for (int i = 0; i < 2; ++i) {
            ripplePositions[i] = jointPlace(eyes[i], position);
            // Ripples lie on the water's surface and not at the eyes, so just x and z come from
            // the joints.
            ripplePositions[i].y = surface;
            efx::ArgEnemyType ripple(ripplePositions[i], kType, scaleFactor);
            eyeRipples[i].create(&ripple);
        }
        return;
    }
    case kCryBlast: startSized(cryBlast); break;
    case kCryLeadIn: startSized(cryLeadIn); break;
    case kNoseSmoke: startSized(noseSmoke); break;
    case kDeathDrool: startSized(deathNose); break;
    default: break;
    }
    efx::TKchYodareBaseChaseMtx* d = droolOf(index);
    // A beast without the joint to follow drools nothing; the drops splash
    // on the water it stands in, else nowhere.
    if (d && d->mMtx) {
        const float surface = waterBox ? waterBox->getSeaLevel() : efx::TParticleCallBack_KchYodare::kNoWater;
        efx::ArgKchYodare arg(position, surface);
        d->create(&arg);
        d->setParticleScale(scaleFactor);
    }
}

efx::TKchYodareBaseChaseMtx* Obj::droolOf(EffectIndex index) {
    switch (index) {
    case kDrool: return &drool;
    case kTongueDrool: return &tongueDrool;
    case kDeathDrool: return &deathDrool;
    default: return nullptr;
    }
}

void Obj::fadeEffect(EffectIndex index) {
    switch (index) {
    // Both are faded, because the beast may have left or entered water since the dive began.
    case kDive:
        diveWater.fade();
        diveSand.fade();
        break;
    case kCryBlast: cryBlast.fade(); break;
    case kCryLeadIn: cryLeadIn.fade(); break;
    case kNoseSmoke: noseSmoke.fade(); break;
    case kDeathDrool: deathNose.fade(); break;
    case kEyeRipples:
        for (efx::TEnemyHamonChasePos& ripple : eyeRipples) ripple.fade();
        break;
    default: break;
    }
    if (efx::TKchYodareBaseChaseMtx* d = droolOf(index)) d->fade();
}

void Obj::fadeAllEffects() {
    // The eye ripples are not in this list: they run on until kEyeRipples is faded by itself or
    // the beast is destroyed.
    for (EffectIndex index : {kDrool, kDive, kCryBlast, kCryLeadIn, kNoseSmoke, kTongueDrool, kDeathDrool})
        fadeEffect(index);
}

void Obj::createDownSmoke() {
    if (waterBox)
        createDropEffect(position, 1.6f);
    else {
        efx::ArgScale sized(position, scaleFactor);
        efx::TKchDownsmoke().create(&sized);
    }
}

void Obj::shake(int vibration, int rumble) {
    CameraMgr::startVibration(vibration, position, RumbleMgr::kBothPlayers);
    RumbleMgr::startRumbleAt(rumble, position, RumbleMgr::kBothPlayers);
}

void Obj::requestBossBgm(int code) {
    requireBossSound(soundObj, kSpecies);
    bossRequestBgm(soundObj, signals, code);
}

void Obj::setEnemyAppear(bool shown) {
    requireBossSound(soundObj, kSpecies);
    bossAppear(soundObj, signals, shown);
}

// --- the mouth -----------------------------------------------------------------------------

int Obj::killMouthStickers(bool killThem) {
    Stickers stuck(this);
    // Gathered first and killed later, because a death can take a creature off the list being
    // walked.
    std::vector<Creature*> held;
    for (void* c = stuck.getStart(); c != stuck.getEnd(); c = stuck.getNext(c)) {
        Creature* creature = stuck.get(c);
        if (creature && creature->isStickToMouth()) held.push_back(creature);
    }
    if (!killThem) return int(held.size());
    int killed = 0;
    for (Creature* creature : held) {
        if (creature->isZibbi()) {
            InteractKill death(this, nullptr);
            creature->stimulate(death);
        } else if (creature->isLivingThing()) {
            creature->kill(nullptr);
            ++killed;
        }
    }
    return killed;
}

int Obj::catchBombs() {
    std::vector<Bomb::Obj*> bombs;
    gatherBombs(bombs);
    int caught = 0;
    for (Bomb::Obj* bomb : bombs) {
        // Skips bombs that are not idle and those a mouth already holds.
        if (!bomb->isIdle() || bomb->isStickToMouth()) continue;
        const Vector3f at = bomb->getPosition();
        for (int i = 0; i < mouths.count; ++i) {
            MouthCollPart* part = mouths.getSlot(i);
            // The slot must be free and the bomb strictly inside its radius. If sticking fails,
            // the next slot is tried; after a success the break keeps one bomb from filling two
            // slots.
            if (part->stuckCreature || !(part->radius > (at - part->center).length())) continue;
            if (!bomb->startStickMouth(this, part)) continue;
            bomb->fadeFuseLight();
            bomb->finishMotion();
            ++caught;
            break;
        }
    }
    return caught;
}

void Obj::getTonguePosition(Vector3f& at, Vector3f& direction) {
    at = jointPlace(tongueTip, position);
    // Without the back joint the fallback is the tip itself, so the direction is zero; the length
    // test then avoids a division by zero.
    direction = at - jointPlace(tongueBack, at);
    const float length = direction.length();
    direction = length > 0.0f ? direction * (1.0f / length) : Vector3f(0.0f, 0.0f, 0.0f);
}

// --- the neighbours ------------------------------------------------------------------------

void Obj::gatherZibbis(std::vector<Creature*>& out) {
    out.clear();
    if (!zibbiMgr) return;
    for (int i = 0; i < zibbiMgr->capacity; ++i)
        if (zibbiMgr->freeFlags[i] == 0) out.push_back(&zibbiMgr->objects[i]);
}

void Obj::gatherCaptains(std::vector<Creature*>& out) {
    out.clear();
    if (!naviMgr) return;
    for (void* c = naviMgr->getStart(); c != naviMgr->getEnd(); c = naviMgr->getNext(c))
        if (Navi* captain = naviMgr->getObject(c)) out.push_back(captain);
}

void Obj::gatherBombs(std::vector<Bomb::Obj*>& out) {
    out.clear();
    EnemyMgrBase* bombs = generalEnemyMgr ? generalEnemyMgr->getEnemyMgr(Bomb::kBombType) : nullptr;
    if (!bombs) return;
    for (int i = 0; i < bombs->getMaxObjects(); ++i) {
        EnemyBase* e = bombs->getEnemy(i);
        // Unlike the two lists above, this one takes only the living.
        if (e && e->isAlive()) out.push_back(static_cast<Bomb::Obj*>(e));
    }
}

bool Obj::preyWithin(float distance) {
    return EnemyFunc::isThereNavi(this, distance) || EnemyFunc::isThereZibbi(this, distance);
}

// --- requests between giants ---------------------------------------------------------------

bool Obj::requestState(StateID id) {
    const StateID now = getStateID();
    // A cry is accepted only from a living giant that is walking, and it blends out of the walk;
    // an appearance only from one waiting hidden. Anything else returns false and changes nothing.
    if (id == kWarCry && now == kWalk && life > 0.0f) {
        blendRequest = true;
        transitTo(kWarCry);
        return true;
    }
    if (id == kAppear && now == kHideWait) {
        transitTo(kAppear);
        return true;
    }
    return false;
}

void Obj::requestOthers(StateID id) {
    // Goes through the manager and hands over this giant as the one asking; without a manager the
    // request is dropped.
    if (manager) static_cast<Mgr*>(manager)->requestState(this, id);
}

} // namespace Game::KingDerede

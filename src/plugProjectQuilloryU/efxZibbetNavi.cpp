// The captain's effects: whistle, whistle ring, antenna lights, hurt effect,
// ripples and the spray's smoke, and the VR headset's hold on the lights of
// the captain it is inside.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ParticleMgr.h"
#include "QSystem/QUtility/QUTException.h"
#include "efx/TNaviEffect.h"
#include "efx/hooks/plugProjectTervaneU.h"
#include "sysMath.h"

namespace efx {

namespace {

// Runs a captain's whistle, ring, antenna lights, hurt effect and ripples, and starts the spray's
// smoke. TNaviEffect holds the effect objects; the whistle's callbacks read a matrix and a point
// through pointers that must stay valid while its emitters run. Two statics are shared by all
// captains: sHeadsetNavi blocks lights and whistle for the captain the headset is in, and
// sLightOffNavi remembers whom update() has to give the light back to. hide() and show() save and
// restore mFlags, from which the light and ripples are rebuilt.
constexpr const char* kEfxZibbetNaviSource = "plugProjectQuilloryU/efxZibbet";
constexpr float kTwoPi = 6.2831855f;
// A direction shorter than this (squared) is left as it is.
constexpr float kTinySquared = 0.0000038147f;
// The spark's length at scale 1, and its scale beyond the reach.
constexpr float kSparkLength = 100.0f;
constexpr float kFarSparkScale = 1.75f;
constexpr float kShallowDepth = 12.0f;
constexpr float kDeepDepth = 22.0f;

void require(const void* p, int line) {
    if (!p) QUTException::panic(kEfxZibbetNaviSource, line, "Z2Assert");
}

Vector3f minus(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z); }
float lengthOf(const Vector3f& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
Vector3f cross(const Vector3f& a, const Vector3f& b) {
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// The whistle ring's id of each kind 0-3 of other users, and of each
// captain kind.
constexpr std::uint16_t kCursorIds[4] = {25, 27, 26, 106};
struct NaviKind {
    std::uint16_t cursorId;
    std::int32_t lightSet;
};
// Kinds 0 and 1 share ring id 25 and differ in the light set. The rows therefore do not match
// kCursorIds, where entry 1 is 27.
constexpr NaviKind kNaviKinds[4] = {{25, 0}, {25, 1}, {27, 0}, {26, 1}};

// `BRIMWATER_TEST_NO_LIGHT_RESTORE`, read once.
bool lightRestoreOff() {
    // Tests presence and not content, so a value of "0" switches the restore off too. Changing the
    // variable after the first call has no effect.
    static const bool off = std::getenv("BRIMWATER_TEST_NO_LIGHT_RESTORE") != nullptr;
    return off;
}

// Both antenna lights' members, the steady light's first.
template <class Step>
void eachAntennaLight(TNaviEffect& effects, Step step) {
    for (TChaseMtx& light : effects.mLight.mItems) step(light);
    for (TChaseMtx& light : effects.mLightAct.mItems) step(light);
}

} // namespace

// Null while the headset is in no captain. The pointer does not own the captain, so the destructor
// clears it.
TNaviEffect* TNaviEffect::sHeadsetNavi = nullptr;
// A captain takes at most one slot, and a null slot is free.
TNaviEffect* TNaviEffect::sLightOffNavi[2] = {};

// --- whistle ------------------------------------------------------------------------

Vector3f TFueactCircle::target() const {
    const Vector3f t = mMtx->getTranslation();
    const Vector3f d = minus(*mPoint, t);
    const float len = lengthOf(d);
    // A distance of zero leaves here, before the division. A point at twice the reach gives a
    // factor of 0.5 below, which puts the target exactly at the reach on the same line.
    if (len <= kWhistleReach) return *mPoint;
    const float f = kWhistleReach / len;
    return Vector3f(t.x + d.x * f, t.y + d.y * f, t.z + d.z * f);
}

bool TFueactCircle::create(Arg*) {
    // A running circle counts as success, so repeated calls do not stack emitters.
    if (mEmitter) return true;
    if (!particleMgr) return false;
    const Vector3f origin(0.0f, 0.0f, 0.0f);
    QPABaseEmitter* emitter = particleMgr->create(kId, &origin);
    if (!emitter) return false;
    emitter->mStatus |= QPABaseEmitter::kKeepAlive;
    // The emitter now points back to this object for both callbacks, so the object has to outlive
    // it.
    emitter->mEmitterCallBack = this;
    emitter->mParticleCallBack = this;
    mEmitter = emitter;
    return true;
}

void TFueactCircle::forceKill() {
    if (mEmitter && particleMgr) particleMgr->forceKill(mEmitter);
    mEmitter = nullptr;
}

void TFueactCircle::fade() {
    if (mEmitter && particleMgr) particleMgr->fade(mEmitter);
    // Dropped at once, so a create() right after a fade starts a new emitter instead of taking the
    // fading one for running.
    mEmitter = nullptr;
}

// Aims the emitter at the point itself and not at target(): the reach limit shortens the line but
// does not change its direction.
void TFueactCircle::executeAfter(QPABaseEmitter* emitter) {
    if (!mMtx || !mPoint) return;
    Vector3f d = minus(*mPoint, mMtx->getTranslation());
    const float len2 = d.x * d.x + d.y * d.y + d.z * d.z;
    if (len2 > kTinySquared) {
        const float len = std::sqrt(len2);
        d = Vector3f(d.x / len, d.y / len, d.z / len);
    }
    emitter->mLocalDirection = pc_vec3{d.x, d.y, d.z};
}

// The particles travel from the whistle to the target over their life.
void TFueactCircle::execute(QPABaseEmitter*, QPABaseParticle* particle) {
    if (!mMtx || !mPoint || (particle->mStatus & QPABaseParticle::kChild)) return;
    const Vector3f t = mMtx->getTranslation();
    const Vector3f to = target();
    // At 0 the particle is at the whistle and at 1 at the target; with x going from 0 to 80, a
    // ratio of 0.25 gives 20. Both ends are read afresh on each call, so particles in flight
    // follow a moving captain or point.
    const float f = particle->mLifeRatio;
    particle->mBasePosition =
        pc_vec3{t.x * (1.0f - f) + to.x * f, t.y * (1.0f - f) + to.y * f, t.z * (1.0f - f) + to.z * f};
}

void TFueactBiriBase::placeEmitter(QPABaseEmitter* emitter) {
    require(mMtx, __LINE__);
    require(mPoint, __LINE__);
    const Vector3f t = mMtx->getTranslation();
    Vector3f d = minus(*mPoint, t);
    const float len = lengthOf(d);
    if (len > 0.0f) d = Vector3f(d.x / len, d.y / len, d.z / len);
    // The order of the factors sets the sign of the axes. For d along +z, x becomes (1, 0, 0) and
    // y (0, 1, 0); swapping the factors of either product would flip that axis.
    const Vector3f x = cross(Vector3f(0.0f, 1.0f, 0.0f), d);
    const Vector3f y = cross(d, x);
    Matrix34f m;
    const Vector3f cols[3] = {x, y, d};
    // The axes fill the columns, and the whistle's position goes into the fourth, so the spark's
    // own z axis points at the target point.
    for (int c = 0; c < 3; ++c) {
        m.m[0][c] = cols[c].x;
        m.m[1][c] = cols[c].y;
        m.m[2][c] = cols[c].z;
    }
    m.m[0][3] = t.x;
    m.m[1][3] = t.y;
    m.m[2][3] = t.z;
    setEmitterMatrix(emitter, m);
    // Within the reach the spark is stretched to end at the point: a distance of 50 gives scale
    // 0.5. Beyond it the scale stays at 1.75, a length of 175.
    const float s = len > kWhistleReach ? kFarSparkScale : len / kSparkLength;
    emitter->mGlobalScale = pc_vec3{s, s, s};
}

// Has to run before create(): placeEmitter() panics on a null pointer, while the circle's
// callbacks merely do nothing.
void TFueact::setPointers(const Matrix34f* mtx, const Vector3f* point) {
    mCircle.mMtx = mBiri1.mMtx = mBiri2.mMtx = mtx;
    mCircle.mPoint = mBiri1.mPoint = mBiri2.mPoint = point;
}

// Stops at the first part that fails and leaves the earlier ones running; fade() or forceKill()
// ends all three.
bool TFueact::create(Arg* arg) {
    if (!mCircle.create(arg)) return false;
    if (!mBiri1.create(arg)) return false;
    return mBiri2.create(arg);
}

void TFueact::forceKill() {
    mCircle.forceKill();
    mBiri1.forceKill();
    mBiri2.forceKill();
}

void TFueact::fade() {
    mCircle.fade();
    mBiri1.fade();
    mBiri2.fade();
}

// --- whistle ring ---------------------------------------------------------------------

void TCursor::init(int kind, int count) {
    // A count of 0 or above kMaxDots becomes kMaxDots. This keeps the index inside mDots and the
    // divisor in getDotPos() above zero.
    mDotCount = count >= 1 && count <= kMaxDots ? count : kMaxDots;
    mAngleStep = kAngleStep;
    if (kind >= 0 && kind < 4) mOneEmitter.mEffectID = kCursorIds[kind];
}

Vector3f TCursor::getDotPos(int index) const {
    // Spreads the dots evenly over a full turn: with 4 dots, index 1 lies 1.5708 radians past
    // mAngle.
    const float a = float(index) * kTwoPi / float(mDotCount) + mAngle;
    Vector3f p(mCentre.x + mRadius * tableCos(a), mCentre.y, mCentre.z + mRadius * tableSin(a));
    float ground = 0.0f;
    // Each dot gets the ground height at its own place, so the ring follows slopes. Where no
    // ground is found, the dot keeps the centre's height.
    if (efx_ground_height(p.x, p.z, &ground)) p.y = ground;
    return p;
}

void TCursor::placeDots() {
    for (int i = 0; i < mDotCount; ++i) mDots[i].position = getDotPos(i);
}

void TCursor::attachDots() {
    // The emitter gets pointers to the dots, which is why later updates just rewrite the positions
    // and do not add the dots again.
    for (int i = 0; i < mDotCount; ++i) mOneEmitter.add(&mDots[i]);
}

void TCursor::turn() {
    mAngle -= mAngleStep;
    // One full turn is enough to get back into range as long as the step is not larger than a
    // turn.
    if (mAngle < 0.0f) mAngle += kTwoPi;
}

bool TCursor::create(Arg* arg) {
    checkArg(arg, "ArgCursor", kEfxZibbetNaviSource, __LINE__);
    mAngle = 0.0f;
    mCentre = arg->position;
    mRadius = static_cast<ArgCursor*>(arg)->radius;
    // Needs the angle, centre and radius set above, and comes before the emitter starts so that
    // the dots begin in their places.
    placeDots();
    attachDots();
    mOneEmitter.create(arg);
    return true;
}

void TCursor::update(Arg* arg) {
    require(arg, __LINE__);
    mCentre = arg->position;
    // A plain Arg moves the ring and keeps its radius. The name is compared because the cast
    // itself checks nothing.
    if (std::strcmp(arg->getName(), "ArgCursor") == 0) mRadius = static_cast<ArgCursor*>(arg)->radius;
    turn();
    placeDots();
}

// --- lights and the spray ----------------------------------------------------------

void TKestoLight::setLightSet(std::int32_t set) {
    mLightSet = set;
    mItems[0].mEffectID = set == 0 ? 291 : 222;
    mItems[1].mEffectID = set == 0 ? 294 : 225;
}

void TKestoLightAct::setLightSet(std::int32_t set) {
    mLightSet = set;
    mItems[0].mEffectID = set == 0 ? 292 : 223;
    mItems[1].mEffectID = set == 0 ? 293 : 224;
}

bool TDopingSmoke::create(Arg* arg) {
    checkArg(arg, "ArgDopingSmoke", kEfxZibbetNaviSource, __LINE__);
    const auto* smoke = static_cast<ArgDopingSmoke*>(arg);
    // Kind 0 gives 69, kind 1 gives 67, and any other kind 690.
    mEffectIds[0] = smoke->kind == 0 ? 69 : smoke->kind == 1 ? 67 : 690;
    Vector3f d = smoke->direction;
    const float len = lengthOf(d);
    if (len > 0.0f) d = Vector3f(d.x / len, d.y / len, d.z / len);
    // Must succeed before mEmitters[0] is used on the next line.
    if (!TSimpleN<1>::create(arg)) return false;
    mEmitters[0]->mLocalDirection = pc_vec3{d.x, d.y, d.z};
    if (smoke->kind != 0) return true;
    // Kind 0 adds a second emitter that this object does not record, so it cannot be ended through
    // the object. If it fails to start, the result is false although the first one is running.
    QPABaseEmitter* second = particleMgr ? particleMgr->create(68, &smoke->position) : nullptr;
    if (!second) return false;
    second->mEmitterCallBack = &staticClipping;
    second->mLocalDirection = pc_vec3{d.x, d.y, d.z};
    return true;
}

// --- the captain's bundle ------------------------------------------------------------

void TNaviEffect::init(const Vector3f* position, const Matrix34f* antenna, const void* third, int kind) {
    mPosition = position;
    mAntennaMtx = antenna;
    mThird = third;
    mWaterHeight = nullptr;
    setNaviType(kind);
}

void TNaviEffect::setNaviType(int kind) {
    mCursor.mDotCount = TCursor::kMaxDots;
    mCursor.mAngleStep = TCursor::kAngleStep;
    // An unknown kind keeps the ids and light set it had; the dot count and step are already valid
    // by then.
    if (kind < 0 || kind >= 4) return;
    mCursor.mOneEmitter.mEffectID = kNaviKinds[kind].cursorId;
    mLight.setLightSet(kNaviKinds[kind].lightSet);
    mLightAct.setLightSet(kNaviKinds[kind].lightSet);
}

void TNaviEffect::createLight(const Matrix34f* mtx) {
    // While the headset is in this captain the request is dropped. update() starts the light later
    // from mFlags and mAntennaMtx, not from the matrix passed here.
    if (isHeadsetNavi()) return;
    require(mtx, __LINE__);
    mLight.setMtxPtr(mtx);
    mLight.setLightSet(mLight.mLightSet);
    mLight.create(nullptr);
}

void TNaviEffect::createLightAct(const Matrix34f* mtx) {
    if (isHeadsetNavi()) return;
    require(mtx, __LINE__);
    mLightAct.setMtxPtr(mtx);
    mLightAct.setLightSet(mLightAct.mLightSet);
    mLightAct.create(nullptr);
}

void TNaviEffect::killLight() { mLight.fade(); }
void TNaviEffect::killLightAct() { mLightAct.fade(); }

void TNaviEffect::createFueact(const Matrix34f* whistle, const Vector3f* point) {
    if (isHeadsetNavi()) return;
    require(whistle, __LINE__);
    require(point, __LINE__);
    mFueact.setPointers(whistle, point);
    // A running whistle just takes the new pointers set above; its sparks are not created again.
    if (mFueact.mCircle.mEmitter) return;
    if (!mFueact.mCircle.create(nullptr)) return;
    if (mFueact.mBiri1.create(nullptr)) mFueact.mBiri2.create(nullptr);
}

void TNaviEffect::killFueact() {
    mFueact.mCircle.fade();
    mFueact.mBiri1.fade();
    mFueact.mBiri2.fade();
}

void TNaviEffect::createCursor(const Vector3f& centre, float radius) {
    mCursor.mCentre = centre;
    mCursor.mAngle = 0.0f;
    mCursor.mRadius = radius;
    mCursor.placeDots();
    mCursor.attachDots();
    // Can be a local because the ring's lasting state is in mCursor, filled in above.
    ArgCursor arg(centre, radius);
    mCursor.mOneEmitter.create(&arg);
}

void TNaviEffect::updateCursor(const Vector3f& centre, float radius) {
    mCursor.mCentre = centre;
    mCursor.mRadius = radius;
    mCursor.turn();
    mCursor.placeDots();
}

void TNaviEffect::killCursor() { mCursor.mOneEmitter.fade(); }

// Unlike the lights and the whistle, the hurt effect also starts for the captain the headset is
// in.
void TNaviEffect::createDamage(const Matrix34f* mtx) {
    require(mtx, __LINE__);
    mDamage.setMtxPtr(mtx);
    mDamage.create(nullptr);
}

void TNaviEffect::killDamage() { mDamage.fade(); }

void TNaviEffect::createHamonA(const Vector3f* position) {
    require(position, __LINE__);
    TZbkEffectMgr::attachHamonA(&mHamonAContext, position);
}

void TNaviEffect::createHamonB(const Vector3f* position) {
    require(position, __LINE__);
    TZbkEffectMgr::attachHamonB(&mHamonBContext, position);
}

void TNaviEffect::killHamonA() { TZbkEffectMgr::detach(&mHamonAContext); }
void TNaviEffect::killHamonB() { TZbkEffectMgr::detach(&mHamonBContext); }

void TNaviEffect::updateHamon() {
    if (!mWaterHeight || !mPosition || !(mFlags & kWater)) return;
    mHamonPos = Vector3f(mPosition->x, *mWaterHeight, mPosition->z);
    const float depth = *mWaterHeight - mPosition->y;
    // With the water at 30, a captain at height 20 has depth 10 and gets both ripples, at 10 he
    // has depth 20 and gets just B, and at 5 he has depth 25 and gets none. Standing above the
    // surface gives a negative depth and counts as shallow.
    if (depth < kShallowDepth) {
        createHamonA(&mHamonPos);
        createHamonB(&mHamonPos);
    } else if (depth < kDeepDepth) {
        killHamonA();
        createHamonB(&mHamonPos);
    } else {
        killHamonA();
        killHamonB();
    }
}

void TNaviEffect::update() {
    // With the restore switched off, the ripples are updated for the headset's captain too, since
    // the early return below is skipped.
    if (!lightRestoreOff()) {
        if (isHeadsetNavi()) {
            // Checking both slots first keeps a captain from taking a second one on his next
            // update.
            if (sLightOffNavi[0] != this && sLightOffNavi[1] != this) {
                for (TNaviEffect*& slot : sLightOffNavi) {
                    if (slot) continue;
                    slot = this;
                    break;
                }
            }
            // Leaves before updateHamon(), so the ripples stay as they were while the headset is
            // in him.
            return;
        }
        for (TNaviEffect*& slot : sLightOffNavi) {
            if (slot != this) continue;
            // Freed before the light starts, so the restore happens once for each time the headset
            // leaves.
            slot = nullptr;
            // The flags decide, so a light the game switched off in the meantime stays off, and so
            // does that of a hidden captain.
            const bool restore = (mFlags & kLight) && !(mFlags & kHidden) && mAntennaMtx;
            if (restore) createLight(mAntennaMtx);
            std::printf("[VR] antenna light: a captain the headset was in is not now - his light %s\n",
                        restore ? "back on" : "stays off (the game has it off)");
            std::fflush(stdout);
        }
    }
    updateHamon();
}

// Removes the lights at once and lets the whistle fade. mFlags is left alone, because update()
// later reads kLight from it.
void TNaviEffect::enterHeadset() {
    mLight.forceKill();
    mLightAct.forceKill();
    killFueact();
}

void TNaviEffect::hideAntennaLights() {
    eachAntennaLight(*this, [](TChaseMtx& light) {
        light.hide();
        // The effect's bit reaches its emitter only on the next pass; this
        // frame's draw is already past it.
        if (QPABaseEmitter* emitter = light.mEmitter) emitter->mStatus |= QPABaseEmitter::kHidden;
    });
}

void TNaviEffect::restartAntennaLights() {
    eachAntennaLight(*this, [](TChaseMtx& light) {
        light.show();
        // A light that is not running is just made visible again and not started.
        if (!light.mEmitter) return;
        light.forceKill();
        light.create(nullptr);
    });
}

// Clears the shared pointers to this captain, so that no later call follows one to a destroyed
// object.
TNaviEffect::~TNaviEffect() {
    if (sHeadsetNavi == this) sHeadsetNavi = nullptr;
    for (TNaviEffect*& slot : sLightOffNavi)
        if (slot == this) slot = nullptr;
}

// Forgets the captains without giving any of them his light back.
void TNaviEffect::resetHeadset() {
    sHeadsetNavi = nullptr;
    sLightOffNavi[0] = sLightOffNavi[1] = nullptr;
}

void TNaviEffect::killAll() {
    killHamonA();
    killHamonB();
    killLight();
    killLightAct();
    killCursor();
    killFueact();
    killDamage();
}

void TNaviEffect::setHeadsetNavi(TNaviEffect* navi) {
    // Repeating the same captain must not kill his effects again.
    if (navi == sHeadsetNavi) return;
    sHeadsetNavi = navi;
    // Nothing is done here for the captain being left: his own next update() finds that he is no
    // longer the headset's and restores his light if he holds a slot.
    if (navi) navi->enterHeadset();
}

void TNaviEffect::hide() {
    // Saved on the first hide alone; a second one would store kHidden over the real flags.
    if (!isHidden()) mSavedFlags = mFlags;
    mFlags = kHidden;
    // The forced kills come before the fades below, so the lights and the hurt effect disappear at
    // once.
    mLight.forceKill();
    mLightAct.forceKill();
    mDamage.forceKill();
    killHamonA();
    killHamonB();
    killLight();
    killLightAct();
    killCursor();
    killFueact();
}

// Showing what is not hidden changes nothing: the saved flags are stale.
void TNaviEffect::show() {
    if (!isHidden()) return;
    // Has to be set before updateHamon(), which returns early without kWater in mFlags.
    mFlags = mSavedFlags & ~kHidden;
    if (mFlags & kWater) updateHamon();
    // createLight() still refuses if the headset is in this captain. Whistle, ring, hurt effect
    // and the second set of lights are not started again here.
    if ((mFlags & kLight) && mAntennaMtx) createLight(mAntennaMtx);
}

} // namespace efx

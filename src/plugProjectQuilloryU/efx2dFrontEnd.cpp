// The menus' 2D effects: what each adds to the emitters its base made.
#include "efx/T2DFrontEnd.h"

#include <cmath>

#include "System.h"

namespace efx2d {

namespace {

constexpr const char* kEfx2dFrontEndSource = "efx2dEffect";

// Above 59 display frames a second the cursor plays its calmer emitter.
constexpr float kHighRateFrameTime = 0.016949153f;

// With no system the frame counts as 1/30 of a second (about 0.033), longer than
// kHighRateFrameTime, so the cursor then keeps the emitter id it already holds.
float systemFrameTime() { return sys ? sys->deltaTime : 1.0f / 30.0f; }

void scaleAll(QPABaseEmitter* const* emitters, int count, float s) {
    for (int i = 0; i < count; ++i) setEmitterScale(emitters[i], s);
}

// The turn about the screen normal that takes the x axis onto `u`.
void setTurnOnto(QPABaseEmitter* emitter, const Vector2<float>& u) {
    // A unit `u` gives a pure turn: for (0, 1) the first two rows start 0, -1 and 1, 0, which take
    // (1, 0) to (0, 1).
    const float rows[3][4] = {{u.x, -u.y, 0.0f, 0.0f}, {u.y, u.x, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) emitter->mGlobalRotation[r][c] = rows[r][c];
    }
}

} // namespace

// The scales are overwritten, not multiplied, so calling this again with the same value changes
// nothing.
void setEmitterScale(QPABaseEmitter* emitter, float s) {
    emitter->mGlobalScale = pc_vec3{s, s, s};
    emitter->mGlobalParticleScale[0] = emitter->mGlobalParticleScale[1] = s;
}

void setEmitterEnvColour(QPABaseEmitter* emitter, const std::uint8_t rgb[3]) {
    emitter->mGlobalEnv.r = rgb[0];
    emitter->mGlobalEnv.g = rgb[1];
    emitter->mGlobalEnv.b = rgb[2];
}

bool T2DCursor::create(Arg* arg) {
    // The id has to be settled before the base's create runs. At 60 frames a second the frame time
    // is about 0.01667, under the limit, so the id is switched; nothing here switches it back on a
    // later create.
    if (systemFrameTime() < kHighRateFrameTime) mEffectID = kHighRateEmitterId;
    if (!TChasePos::create(arg)) return false;
    setEmitterScale(mEmitter, mScale);
    return true;
}

bool T2DCountKira::create(Arg* arg) {
    if (!TForever::create(arg)) return false;
    setEmitterScale(mEmitter, mScale);
    return true;
}

bool T2DSensorGet_forVS::create(Arg* arg) {
    // The kind has to be checked before the cast to ArgScale below, which would otherwise read a
    // scale the argument may not have.
    checkArg(arg, "ArgScale", __LINE__, kEfx2dFrontEndSource);
    if (!TSimple2::create(arg)) return false;
    scaleAll(mEmitters, 2, static_cast<const ArgScale*>(arg)->scale);
    return true;
}

namespace FileSelect {

bool T2DFilecopyBase::create(Arg* arg) {
    checkArg(arg, "ArgFilecopy", __LINE__, kEfx2dFrontEndSource);
    const auto& copy = *static_cast<const ArgFilecopy*>(arg);
    const Vector2<float> d(copy.second.x - copy.x, copy.second.y - copy.y);
    const float lengthSquared = d.x * d.x + d.y * d.y;
    float k = 0.0f;
    Vector2<float> u(0.0f, 0.0f);
    // Two equal points would divide by zero, so they skip this and leave k at 0, which shrinks the
    // spread to nothing. For an offset of (3, 4) the length is 5 and `u` is (0.6, 0.8).
    if (lengthSquared > 0.0f) {
        const float length = std::sqrt(lengthSquared);
        k = length / kNaturalLength;
        u = Vector2<float>(d.x / length, d.y / length);
    }
    if (!TForever::create(arg)) return false;
    setEmitterEnvColour(mEmitter, copy.color);
    setTurnOnto(mEmitter, u);
    // The particles keep the resource's own size; only the spread stretches.
    mEmitter->mGlobalScale = pc_vec3{k, k, k};
    return true;
}

bool T2DTintedBurst::create(Arg* arg) {
    checkArg(arg, "ArgColor", __LINE__, kEfx2dFrontEndSource);
    if (!TSimple1::create(arg)) return false;
    setEmitterEnvColour(mEmitters[0], static_cast<const ArgColor*>(arg)->color);
    return true;
}

} // namespace FileSelect

namespace WorldMap {

bool TChaseScaled::create(Arg* arg) {
    if (!TChasePosDir::create(arg)) return false;
    // Read from the fresh emitter, before setScale can change it, so that it holds the unscaled
    // size.
    mBaseScale = mEmitter->mLocalScale;
    return true;
}

void TChaseScaled::setScale(float s) {
    if (!mEmitter) return;
    mEmitter->mGlobalParticleScale[0] = mEmitter->mGlobalParticleScale[1] = s;
    // Scales from the stored base and not from the current value, so calls do not pile up: with a
    // base x of 1.5, setScale(2) gives 3 however often it is called.
    mEmitter->mLocalScale = pc_vec3{mBaseScale.x * s, mBaseScale.y * s, mBaseScale.z * s};
}

// Resizes the particles alone; mLocalScale stays as it is, unlike in TChaseScaled.
void T2DRocketGlow::setScale(float s) {
    if (!mEmitter) return;
    mEmitter->mGlobalParticleScale[0] = mEmitter->mGlobalParticleScale[1] = s;
}

bool T2DNewmap::create(Arg* arg) {
    checkArg(arg, "ArgScale", __LINE__, kEfx2dFrontEndSource);
    if (!TSimple2::create(arg)) return false;
    scaleAll(mEmitters, 2, static_cast<const ArgScale*>(arg)->scale);
    return true;
}

bool T2DShstar2::create(Arg* arg) {
    checkArg(arg, "ArgScale", __LINE__, kEfx2dFrontEndSource);
    if (!TSimple1::create(arg)) return false;
    setEmitterScale(mEmitters[0], static_cast<const ArgScale*>(arg)->scale);
    return true;
}

// The argument kind is taken on trust here: the map's only caller passes
// its own direction record.
bool TSimple_ArgDirScale::create(Arg* arg) {
    if (!TSimple1::create(arg)) return false;
    const auto& aimed = *static_cast<const ArgDirScale*>(arg);
    mEmitters[0]->mLocalDirection = pc_vec3{aimed.direction.x, aimed.direction.y, 0.0f};
    setEmitterScale(mEmitters[0], aimed.scale);
    return true;
}

} // namespace WorldMap

} // namespace efx2d

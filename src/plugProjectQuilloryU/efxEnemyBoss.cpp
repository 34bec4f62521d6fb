// The bosses' turned, scaled, stretched and directed effects, and the
// King's drool with its splashes on the ground and on the water.
#include <cmath>

#include "Matrix34f.h"
#include "QSystem/QUtility/QUTException.h"
#include "efx/TEnemyGeneral.h"
#include "efx/TEnemyBoss.h"
#include "efx/hooks/plugProjectTervaneU.h"

namespace efx {

namespace {

// Starts the boss effects and shapes them as they start: a create checks the argument's kind, lets
// its base class make the emitters, then writes a matrix, rotation, scale, colour or direction
// onto them. The one-shots return false before touching an emitter when the base create fails. The
// drool also runs two splash emitters. A callback on its particles feeds them the points where
// drops meet ground or water, so starting, killing, fading, hiding and showing act on all three
// together.
constexpr const char* kEfxEnemyBossSource = "src/plugProjectQuilloryU/efxEnemyBoss";
// The lines the drool's argument checks report, as the crash reports of
// the game have always named them.
constexpr int kDroolNullLine = 388;
constexpr int kDroolKindLine = 389;
// These numbers go only into the reports of failed argument checks, so changing one alters what a
// report says and nothing that is drawn.
constexpr int kDangoCrashLine = 16;
constexpr int kHdamaShellLine = 440;
constexpr int kHdamaHit2WLine = 453;
constexpr int kOootaFireNullLine = 161;
constexpr int kOootaFireKindLine = 162;
constexpr int kDangoTurnLine = 47;
constexpr int kKageDead2Line = 103;

float length(const Vector3f& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

void setDrawn(TOneEmitterSimple& splash, bool drawn) {
    if (drawn)
        splash.show();
    else
        splash.hide();
}

} // namespace

template <int N, int kLine>
bool TTurnedScaled<N, kLine>::create(Arg* arg) {
    checkArg(arg, "ArgRotYScale", kEfxEnemyBossSource, kLine);
    const auto* turn = static_cast<ArgRotYScale*>(arg);
    Matrix34f m;
    m.makeSRT(Vector3f(1.0f, 1.0f, 1.0f), Vector3f(0.0f, turn->angle, 0.0f), arg->position);
    if (!TSimpleN<N>::create(arg)) return false;
    for (QPABaseEmitter* emitter : this->mEmitters) {
        setEmitterMatrix(emitter, m);
        // The scale is written after the matrix, so the argument's scale is what stands at the
        // end, whatever the matrix call leaves there.
        applyScale(emitter, turn->scale);
    }
    return true;
}

template class TTurnedScaled<3, 204>;
template class TTurnedScaled<5, 227>;
template class TTurnedScaled<2, 181>;

// X = up x d, Y = up, Z = d: upright, facing along the roll.
bool TDangoCrash::create(Arg* arg) {
    checkArg(arg, "ArgDir", kEfxEnemyBossSource, kDangoCrashLine);
    Vector3f d = static_cast<ArgDir*>(arg)->direction;
    if (!TSimple2::create(arg)) return false;
    const float len = length(d);
    // A zero direction is left as it is, which avoids a division by zero. With (0, 0, 5) the
    // direction becomes (0, 0, 1) and the columns below form the identity, so the effect is not
    // turned.
    if (len > 0.0f) d = Vector3f(d.x / len, d.y / len, d.z / len);
    const Vector3f cols[3] = {Vector3f(d.z, 0.0f, -d.x), Vector3f(0.0f, 1.0f, 0.0f), d};
    pc_mtx34 frame = {};
    for (int c = 0; c < 3; ++c) {
        frame[0][c] = cols[c].x;
        frame[1][c] = cols[c].y;
        frame[2][c] = cols[c].z;
    }
    for (QPABaseEmitter* emitter : mEmitters) QPAGetRotation(frame, emitter->mGlobalRotation);
    return true;
}

template <int N, int kLine>
bool TStretchedDebris<N, kLine>::create(Arg* arg) {
    checkArg(arg, "ArgPosPos", kEfxEnemyBossSource, kLine);
    const auto* span = static_cast<ArgPosPos*>(arg);
    if (!TSimpleN<N>::create(arg)) return false;
    Matrix34f frame;
    makeMtxPosToPos(frame, span->first, span->second);
    const Vector3f ab(span->second.x - span->first.x, span->second.y - span->first.y, span->second.z - span->first.z);
    // The effect counts as 100 units long unstretched: points 250 apart give 2.5. Only the local Y
    // is multiplied, so the thickness stays and the emitter's own Y scale still counts.
    const float stretch = length(ab) / 100.0f;
    for (QPABaseEmitter* emitter : this->mEmitters) {
        setEmitterMatrix(emitter, frame);
        emitter->mLocalScale.y *= stretch;
    }
    return true;
}

template class TStretchedDebris<1, 484>;
template class TStretchedDebris<2, 512>;
template class TStretchedDebris<1, 132>;

namespace {

// Y = the normal as given, Z = world X x Y, X = Y x Z: the splash stands
// upright on what it hit.
void frameOnNormal(pc_mtx34 frame, const Vector3f& d, const Vector3f& at) {
    // A normal of (0, 1, 0) gives the identity rotation. The normal is not brought to unit length
    // here, so a caller that needs a unit frame must do that first.
    const Vector3f cols[4] = {Vector3f(d.y * d.y + d.z * d.z, -d.x * d.y, -d.x * d.z), d, Vector3f(0.0f, -d.z, d.y),
                              at};
    for (int c = 0; c < 4; ++c) {
        frame[0][c] = cols[c].x;
        frame[1][c] = cols[c].y;
        frame[2][c] = cols[c].z;
    }
}

} // namespace

bool THdamaHit2W::create(Arg* arg) {
    checkArg(arg, "ArgDir", kEfxEnemyBossSource, kHdamaHit2WLine);
    pc_mtx34 frame;
    frameOnNormal(frame, static_cast<ArgDir*>(arg)->direction, arg->position);
    if (!TSimple3::create(arg)) return false;
    for (QPABaseEmitter* emitter : mEmitters) QPAGetRotation(frame, emitter->mGlobalRotation);
    // The extra effect plays from the same argument and only once the three emitters here exist.
    // Its own result does not change what this create returns.
    THdamaShootA().create(arg);
    return true;
}

void THdamaSight::setPosNormal(const Vector3f& at, const Vector3f& normal) {
    if (!mEmitter) return;
    Vector3f n = normal;
    const float len = length(n);
    // frameOnNormal squares the components for its X column: an unscaled (0, 2, 0) would give
    // columns of length 4, 2 and 2 instead of 1.
    if (len > 0.0f) n = Vector3f(n.x / len, n.y / len, n.z / len);
    pc_mtx34 frame;
    frameOnNormal(frame, n, at);
    QPAGetRotationTranslation(frame, mEmitter->mGlobalRotation, &mEmitter->mGlobalTranslation);
}

bool TOootaFire::create(Arg* arg) {
    if (!arg) QUTException::panic(kEfxEnemyBossSource, kOootaFireNullLine, "Z2Assert");
    checkArg(arg, "ArgScale", kEfxEnemyBossSource, kOootaFireKindLine);
    if (!TChaseMtx6::create(arg)) return false;
    const float s = static_cast<ArgScale*>(arg)->scale;
    // The scale is captured by value and written once, at the start; nothing here follows later
    // changes of the argument.
    forEachKeptEmitter(*this, [s](QPABaseEmitter* e) { applyScale(e, s); });
    return true;
}

bool TDangoTurn::create(Arg* arg) {
    checkArg(arg, "ArgRotY", kEfxEnemyBossSource, kDangoTurnLine);
    Matrix34f m;
    m.makeSRT(Vector3f(1.0f, 1.0f, 1.0f), Vector3f(0.0f, static_cast<ArgRotY*>(arg)->angle, 0.0f), arg->position);
    if (!TSimple2::create(arg)) return false;
    for (QPABaseEmitter* emitter : mEmitters) setEmitterMatrix(emitter, m);
    return true;
}

bool TKageDead2::create(Arg* arg) {
    checkArg(arg, "ArgPrmColor", kEfxEnemyBossSource, kKageDead2Line);
    if (!TSimple1::create(arg)) return false;
    const std::uint8_t* c = static_cast<ArgPrmColor*>(arg)->color;
    if (mEmitters[0]) mEmitters[0]->mGlobalPrimary = QPAColor{c[0], c[1], c[2], c[3]};
    return true;
}

bool THdamaShell::create(Arg* arg) {
    checkArg(arg, "ArgDir", kEfxEnemyBossSource, kHdamaShellLine);
    const Vector3f& d = static_cast<ArgDir*>(arg)->direction;
    if (!TSync::create(arg)) return false;
    // The direction is passed on as given, without being brought to unit length, and it sets where
    // particles head rather than how the emitter is turned.
    if (mEmitter) mEmitter->mLocalDirection = pc_vec3{d.x, d.y, d.z};
    return true;
}

void TParticleCallBack_KchYodare::execute(QPABaseEmitter* emitter, QPABaseParticle* particle) {
    const pc_vec3 w = particle->getWorldPos(emitter);
    Vector3f at(w.x, w.y, w.z);
    float ground = 0.0f;
    efx_ground_height(at.x, at.z, &ground);
    if (ground > at.y) {
        particle->mStatus |= QPABaseParticle::kDeleteNext;
        // Raising the point to the ground puts the splash on the surface and makes the water test
        // below compare with the ground. With ground at 10, water at 5 and a drop at 3, only the
        // ground splash is made.
        at.y = ground;
        mHitGr.push(at);
    }
    if (mWaterHeight > at.y) {
        particle->mStatus |= QPABaseParticle::kDeleteNext;
        mHitWat.push(Vector3f(at.x, mWaterHeight, at.z));
    }
}

bool TKchYodareBaseChaseMtx::create(Arg* arg) {
    if (!arg) QUTException::panic(kEfxEnemyBossSource, kDroolNullLine, "Z2Assert");
    checkArg(arg, "ArgKchYodare", kEfxEnemyBossSource, kDroolKindLine);
    // The splash emitters are started before the drool, so they have had their start by the time
    // the callback can push a hit to them.
    mCallBack.mHitGr.create(arg);
    mCallBack.mHitWat.create(arg);
    mCallBack.mWaterHeight = static_cast<ArgKchYodare*>(arg)->waterHeight;
    // The emitter keeps a pointer to a member of this object, so the object must stay in place and
    // alive for as long as the emitter may run the callback.
    if (TSync::create(arg) && mEmitter) mEmitter->mParticleCallBack = &mCallBack;
    return true;
}

void TKchYodareBaseChaseMtx::forceKill() {
    TSync::forceKill();
    mCallBack.mHitGr.forceKill();
    mCallBack.mHitWat.forceKill();
}

void TKchYodareBaseChaseMtx::fade() {
    TSync::fade();
    mCallBack.mHitGr.fade();
    mCallBack.mHitWat.fade();
}

void TKchYodareBaseChaseMtx::hide() {
    TSync::hide();
    setDrawn(mCallBack.mHitGr, false);
    setDrawn(mCallBack.mHitWat, false);
}

void TKchYodareBaseChaseMtx::show() {
    TSync::show();
    setDrawn(mCallBack.mHitGr, true);
    setDrawn(mCallBack.mHitWat, true);
}

void TKchYodareBaseChaseMtx::setParticleScale(float scale) {
    // Without a running emitter the scale is dropped, not kept for a later start. The splashes
    // keep their own particle size.
    if (!mEmitter) return;
    mEmitter->mGlobalParticleScale[0] = scale;
    mEmitter->mGlobalParticleScale[1] = scale;
}

} // namespace efx

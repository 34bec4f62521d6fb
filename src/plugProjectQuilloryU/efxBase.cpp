// The effect base classes: one-shot, kept and shared-emitter effects on the
// world's particle manager, and the static clipping callback.
#include <cmath>
#include <cstring>

#include "ParticleMgr.h"
#include "QSystem/QUtility/QUTException.h"
#include "efx/TOneEmitter.h"
#include "efx/TSimple.h"
#include "efx/TSync.h"

namespace efx {

namespace {

constexpr const char* kEfxBaseSource = "efxBase";
const Vector3f kOrigin(0.0f, 0.0f, 0.0f);

// Every effect's emitters come from the world's manager; while none exists
// no emitter can be made.
QPABaseEmitter* makeEmitter(std::uint16_t id, const Vector3f& at) {
    return particleMgr ? particleMgr->create(id, &at, ParticleMgr::kGameSlot) : nullptr;
}

void fadeEmitter(QPABaseEmitter* emitter) {
    if (particleMgr) particleMgr->fade(emitter);
}

void killEmitter(QPABaseEmitter* emitter) {
    if (particleMgr) particleMgr->forceKill(emitter);
}

void tint(QPABaseEmitter* emitter) {
    if (particleMgr) particleMgr->applyLightColor(emitter);
}

bool culled(QPABaseEmitter* emitter) { return particleMgr && particleMgr->cullEmitter(emitter); }

bool positionCulled(const Vector3f& at, std::uint16_t id) { return particleMgr && particleMgr->isCulled(at, id); }

// Whether any position of the resource can be culled, asked once a pass.
bool mayCull(std::uint16_t id) { return particleMgr && particleMgr->isCullable(id); }

// An emitter that has stopped emitting still counts as running while a particle or a child
// particle of it is alive.
bool hasNothingLeft(const QPABaseEmitter& e) {
    return (e.mStatus & QPABaseEmitter::kEmissionDone) && e.mParticles.mCount == 0 && e.mChildren.mCount == 0;
}

// n particles of the emitter at a position (those the pool cannot give are
// skipped).
void makeParticlesAt(QPABaseEmitter* emitter, std::uint32_t n, const Vector3f& at) {
    for (std::uint32_t i = 0; i < n; ++i) {
        QPABaseParticle* p = emitter->createParticle();
        if (p) p->mBasePosition = pc_vec3{at.x, at.y, at.z};
    }
}

void requirePointer(const void* p, int line) {
    if (!p) QUTException::panic(kEfxBaseSource, line, "Z2Assert");
}

} // namespace

TCallBack_StaticClipping staticClipping;

// Uses nothing but the emitter it is handed, so one shared object can serve every one-shot, and an
// emitter can go on using it after its effect has let go.
void TCallBack_StaticClipping::executeAfter(QPABaseEmitter* emitter) {
    tint(emitter);
    culled(emitter);
}

// Kinds are compared by the text of their names. Callers cast the argument straight afterwards and
// rely on the panic to stop a null or a wrong kind.
void checkArg(const Arg* arg, const char* kind, const char* file, int line) {
    if (!arg || std::strcmp(arg->getName(), kind) != 0) QUTException::panic(file, line, "Z2Assert");
}

// The z axis runs from a to b and the origin lies halfway. For a = (0, 0, 0) and b = (0, 0, 10), d
// is (0, 0, 1), x is (1, 0, 0), y is (0, 1, 0) and the translation is (0, 0, 5).
void makeMtxPosToPos(Matrix34f& out, const Vector3f& a, const Vector3f& b) {
    Vector3f d(b.x - a.x, b.y - a.y, b.z - a.z);
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Equal points have no direction; skipping the division leaves d at zero instead of filling
    // the matrix with NaN.
    if (len > 0.0f) d = Vector3f(d.x / len, d.y / len, d.z / len);
    const Vector3f x(d.z, 0.0f, -d.x);
    const Vector3f y(d.y * x.z - d.z * x.y, d.z * x.x - d.x * x.z, d.x * x.y - d.y * x.x);
    const Vector3f cols[3] = {x, y, d};
    for (int c = 0; c < 3; ++c) {
        out.m[0][c] = cols[c].x;
        out.m[1][c] = cols[c].y;
        out.m[2][c] = cols[c].z;
    }
    out.m[0][3] = (a.x + b.x) * 0.5f;
    out.m[1][3] = (a.y + b.y) * 0.5f;
    out.m[2][3] = (a.z + b.z) * 0.5f;
}

void setEmitterMatrix(QPABaseEmitter* emitter, const Matrix34f& m) {
    QPAGetRotationTranslation(m.m, emitter->mGlobalRotation, &emitter->mGlobalTranslation);
}

// One-shot effects.

template <int N>
bool TSimpleN<N>::create(Arg* arg) {
    requirePointer(arg, __LINE__);
    for (int i = 0; i < N; ++i) {
        mEmitters[i] = makeEmitter(mEffectIds[i], arg->position);
        // Stops at the first emitter that cannot be made. Only after a true result are all N
        // entries known to be set, which subclasses rely on when they scale or colour them.
        if (!mEmitters[i]) return false;
        mEmitters[i]->mEmitterCallBack = &staticClipping;
    }
    return true;
}

template <int N>
bool TSimpleMtxN<N>::create(Arg*) {
    for (int i = 0; i < N; ++i) {
        // The origin is only a stand-by place: the matrix loop below moves each emitter once all
        // of them exist.
        mEmitters[i] = makeEmitter(mEffectIds[i], kOrigin);
        if (!mEmitters[i]) return false;
        mEmitters[i]->mEmitterCallBack = &staticClipping;
    }
    requirePointer(mMtx, __LINE__);
    for (QPABaseEmitter* emitter : mEmitters) setEmitterMatrix(emitter, *mMtx);
    return true;
}

// The template bodies are in this source file, so a count that is not listed here will not link
// when used elsewhere.
template class TSimpleN<1>;
template class TSimpleN<2>;
template class TSimpleN<3>;
template class TSimpleN<4>;
template class TSimpleN<5>;
template class TSimpleMtxN<1>;
template class TSimpleMtxN<2>;
template class TSimpleMtxN<3>;
template class TSimpleMtxN<4>;

bool TSimple1::create(Arg* arg) {
    requirePointer(arg, __LINE__);
    return TSimpleN<1>::create(arg);
}

// Kept effects.

bool TSync::create(Arg* arg) {
    // An effect holds one emitter at a time. A second create is refused and leaves the running one
    // alone, so callers must fade or kill it first.
    if (mEmitter) return false;
    QPABaseEmitter* emitter = makeEmitter(mEffectID, arg ? arg->position : kOrigin);
    if (!emitter) return false;
    emitter->mStatus |= QPABaseEmitter::kKeepAlive;
    // The emitter now points back at this object, which must therefore stay alive until fade or
    // forceKill has let the emitter go.
    emitter->mEmitterCallBack = this;
    mEmitter = emitter;
    // Clears a kHidden left from an earlier run, so a new emitter starts out shown.
    mFlags = 0;
    return true;
}

void TSync::forceKill() {
    killEmitter(mEmitter);
    mEmitter = nullptr;
}

void TSync::fade() {
    if (!mEmitter) return;
    // A hidden effect has nothing to show while dying away, so it is killed at once.
    if (mFlags & kHidden) {
        forceKill();
        return;
    }
    // The callback is handed over before the pointer is dropped. The emitter can then die away on
    // its own without calling back into this object, and create can be used again.
    mEmitter->mEmitterCallBack = &staticClipping;
    fadeEmitter(mEmitter);
    mEmitter = nullptr;
}

void TSync::execute(QPABaseEmitter* emitter) {
    // A kept emitter does not end by itself: once it has run dry, this lets it go through fade,
    // and until then it is placed anew on each call.
    if (!hasNothingLeft(*emitter)) {
        placeEmitter(emitter);
        return;
    }
    fade();
}

void TSync::executeAfter(QPABaseEmitter* emitter) {
    tint(emitter);
    // The hidden bit is rewritten from mFlags only when the emitter is not culled, so showing an
    // effect does not undo the culling.
    if (!culled(emitter)) {
        if (mFlags & kHidden)
            emitter->mStatus |= QPABaseEmitter::kHidden;
        else
            emitter->mStatus &= ~QPABaseEmitter::kHidden;
    }
    onExecuteAfter(emitter);
}

// Places the emitter again between ticks only for effects that follow something, and leaves a
// spent one for execute to release.
void TSync::executeBetweenTicks(QPABaseEmitter* emitter) {
    if (hasNothingLeft(*emitter)) return;
    if (follows()) placeEmitter(emitter);
}

// The position is read through the pointer on every placement, so the effect follows it without
// being told; what it points to must outlive the effect.
void TChasePos::placeEmitter(QPABaseEmitter* emitter) {
    requirePointer(mPosition, __LINE__);
    emitter->mGlobalTranslation = pc_vec3{mPosition->x, mPosition->y, mPosition->z};
}

void TChaseMtx::placeEmitter(QPABaseEmitter* emitter) {
    requirePointer(mMtx, __LINE__);
    setEmitterMatrix(emitter, *mMtx);
}

// Takes the fourth column alone, so the emitter follows the matrix's place but not its turn.
void TChaseMtxT::placeEmitter(QPABaseEmitter* emitter) {
    requirePointer(mMtx, __LINE__);
    emitter->mGlobalTranslation = pc_vec3{mMtx->m[0][3], mMtx->m[1][3], mMtx->m[2][3]};
}

void TChasePosYRot::placeEmitter(QPABaseEmitter* emitter) {
    requirePointer(mPosition, __LINE__);
    requirePointer(mAngle, __LINE__);
    Matrix34f m;
    pc_mtx_rotate(m.m, 'y', *mAngle);
    m.m[0][3] = mPosition->x;
    m.m[1][3] = mPosition->y;
    m.m[2][3] = mPosition->z;
    setEmitterMatrix(emitter, m);
}

// Places the emitter midway between the two points and returns their distance, which the scaling
// subclasses turn into a stretch.
float TChasePosPos::placeBetween(QPABaseEmitter* emitter) {
    requirePointer(mPosA, __LINE__);
    requirePointer(mPosB, __LINE__);
    Matrix34f m;
    makeMtxPosToPos(m, *mPosA, *mPosB);
    setEmitterMatrix(emitter, m);
    const Vector3f d(mPosB->x - mPosA->x, mPosB->y - mPosA->y, mPosB->z - mPosA->z);
    const float len2 = d.x * d.x + d.y * d.y + d.z * d.z;
    return len2 > 0.0f ? std::sqrt(len2) : 0.0f;
}

void TChasePosPos::placeEmitter(QPABaseEmitter* emitter) { placeBetween(emitter); }

// The stretch is the distance over the base length: with a base of 100, points 250 apart give 2.5.
// The base must not be zero.
void TChasePosPosLocalZScale::placeEmitter(QPABaseEmitter* emitter) {
    emitter->mLocalScale.z = placeBetween(emitter) / mBaseLength;
}

void TChasePosPosLocalYScale::placeEmitter(QPABaseEmitter* emitter) {
    emitter->mLocalScale.y = placeBetween(emitter) / mBaseLength;
}

// Shared-emitter effects.

namespace {

// Made at the origin, emitting nothing by itself, kept alive.
QPABaseEmitter* makeSharedEmitter(std::uint16_t id, QPAEmitterCallBack* owner) {
    QPABaseEmitter* emitter = makeEmitter(id, kOrigin);
    if (!emitter) return nullptr;
    // With its own emission stopped, the emitter gives only the particles that the owner's
    // executeAfter makes for each place.
    emitter->mStatus |= QPABaseEmitter::kKeepAlive | QPABaseEmitter::kStopEmission;
    emitter->mEmitterCallBack = owner;
    return emitter;
}

void setHidden(QPABaseEmitter* emitter, bool hidden) {
    if (!emitter) return;
    if (hidden)
        emitter->mStatus |= QPABaseEmitter::kHidden;
    else
        emitter->mStatus &= ~QPABaseEmitter::kHidden;
}

// The root forgets its children; their own links are left as they were.
void detachAll(CNode& root) { root.child = nullptr; }

} // namespace

template <typename ContextT>
bool TOneEmitterOver<ContextT>::create(Arg*) {
    if (mEmitter) return false;
    mEmitter = makeSharedEmitter(mEffectID, this);
    return mEmitter != nullptr;
}

template <typename ContextT>
void TOneEmitterOver<ContextT>::forceKill() {
    detachAll(mRoot);
    killEmitter(mEmitter);
    mEmitter = nullptr;
}

template <typename ContextT>
void TOneEmitterOver<ContextT>::fade() {
    // The list is emptied first, so a callback still run for the fading emitter finds no context
    // to make particles for.
    detachAll(mRoot);
    fadeEmitter(mEmitter);
    mEmitter = nullptr;
}

template <typename ContextT>
void TOneEmitterOver<ContextT>::executeAfter(QPABaseEmitter* emitter) {
    tint(emitter);
    // The answer depends on the id alone, so asking once saves a position test per context when
    // the resource cannot be culled.
    const bool culls = mayCull(mEffectID);
    for (CNode* n = mRoot.child; n; n = n->next) {
        const Vector3f* place = placeOf(*static_cast<ContextT*>(n));
        // A context with no place for now is passed over but stays in the list.
        if (!place) continue;
        const Vector3f at = *place;
        if (culls && positionCulled(at, mEffectID)) continue;
        makeParticlesAt(emitter, emitter->getCreatedCount(), at);
    }
}

template <typename ContextT>
void TOneEmitterOver<ContextT>::hide() {
    setHidden(mEmitter, true);
}

template <typename ContextT>
void TOneEmitterOver<ContextT>::show() {
    setHidden(mEmitter, false);
}

template <typename ContextT>
void TOneEmitterOver<ContextT>::add(ContextT* context) {
    // A context hangs in one list at a time, so it leaves its old one before joining; adding it
    // twice does not link it twice.
    context->removeFromParent();
    mRoot.add(context);
}

template <typename ContextT>
void TOneEmitterOver<ContextT>::remove(ContextT* context) {
    context->removeFromParent();
}

template class TOneEmitterOver<Context>;
template class TOneEmitterOver<ContextChasePos>;

bool TOneEmitterSimple::create(Arg*) {
    // Reset even when the create is then refused, so positions still queued are dropped in both
    // cases.
    mCount = 0;
    if (mEmitter) return false;
    mEmitter = makeSharedEmitter(mEffectID, this);
    if (mEmitter) mEmitter->mMaxFrame = 0;
    return mEmitter != nullptr;
}

void TOneEmitterSimple::forceKill() {
    if (!mEmitter) return;
    killEmitter(mEmitter);
    mEmitter = nullptr;
}

void TOneEmitterSimple::fade() {
    if (!mEmitter) return;
    fadeEmitter(mEmitter);
    mEmitter = nullptr;
}

// Queues a place for the next executeAfter only. A full queue refuses it and returns false, and
// the caller decides whether that matters.
bool TOneEmitterSimple::push(const Vector3f& at) {
    if (mCount >= mCapacity) return false;
    mPositions[mCount++] = at;
    return true;
}

void TOneEmitterSimple::executeAfter(QPABaseEmitter* emitter) {
    tint(emitter);
    if (mCount > mCapacity) QUTException::panic(kEfxBaseSource, __LINE__, "Z2Assert");
    for (std::int32_t i = 0; i < mCount; ++i) {
        if (positionCulled(mPositions[i], mEffectID)) continue;
        const int n = qpaTrunc(emitter->mRate);
        // The test also guards the cast: a negative count would become a huge unsigned one.
        if (n > 0) makeParticlesAt(emitter, std::uint32_t(n), mPositions[i]);
    }
    // The queue lasts one pass, so an effect that goes on must push its position again each time.
    mCount = 0;
}

void TOneEmitterSimple::hide() { setHidden(mEmitter, true); }
void TOneEmitterSimple::show() { setHidden(mEmitter, false); }

} // namespace efx

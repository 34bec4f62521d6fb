// The screens' effect classes on the current 2D particle manager.
#include "efx/efx2dBase.h"

#include <cstring>

#include "ParticleMgr.h"
#include "QSystem/QUtility/QUTException.h"

namespace efx2d {

namespace {

constexpr const char* kEfx2dBaseSource = "efx2dBase";

void requirePointer(const void* p, int line) {
    if (!p) QUTException::panic(kEfx2dBaseSource, line, "Z2Assert");
}

// Without a particle manager this gives null, which callers treat like any other failed creation.
QPABaseEmitter* makeEmitter(std::uint16_t id, const Vector2<float>& at, std::uint8_t group, std::uint8_t slot) {
    return particle2dMgr ? particle2dMgr->create(id, at, group, slot) : nullptr;
}

} // namespace

// The kind is compared by the text of its name; a null argument panics before the name is read.
void checkArg(const Arg* arg, const char* kind, int line, const char* source) {
    if (!arg || std::strcmp(arg->getName(), kind) != 0) QUTException::panic(source, line, "Z2Assert");
}

template <int N>
bool TSimpleN<N>::create(Arg* arg) {
    requirePointer(arg, __LINE__);
    for (int i = 0; i < N; ++i) {
        mEmitters[i] = makeEmitter(mEffectIds[i], *arg, mGroup, mSlot);
        // The first failure ends the loop: emitters already made stay in mEmitters, and the later
        // slots are not touched.
        if (!mEmitters[i]) return false;
    }
    return true;
}

// The template's body is in this source, so another size needs its own instantiation here to link.
template class TSimpleN<1>;
template class TSimpleN<2>;
template class TSimpleN<3>;

bool TForever::createAt(const Vector2<float>& at) {
    // One effect holds one emitter. A second create fails until forceKill() or fade() has cleared
    // the pointer.
    if (mEmitter) return false;
    mEmitter = makeEmitter(mEffectID, at, mGroup, mSlot);
    return mEmitter != nullptr;
}

bool TForever::create(Arg* arg) {
    requirePointer(arg, __LINE__);
    return createAt(*arg);
}

void TForever::forceKill() {
    if (particle2dMgr) particle2dMgr->forceKill(mEmitter);
    mEmitter = nullptr;
}

// A faded emitter lives out its particles after this effect may have gone
// (a screen's effects go with its heap), so it keeps no callback into it.
void TForever::fade() {
    if (mEmitter) mEmitter->mEmitterCallBack = nullptr;
    if (particle2dMgr) particle2dMgr->fade(mEmitter);
    mEmitter = nullptr;
}

// The scale goes to the live emitter and is not remembered, so it has to be set again after each
// create. The colour and alpha setters work the same way.
void TForever::setGlobalScale(float s) {
    if (!mEmitter) return;
    mEmitter->mGlobalScale = pc_vec3{s, s, s};
    mEmitter->mGlobalParticleScale[0] = mEmitter->mGlobalParticleScale[1] = s;
}

void TForever::setEnvColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    if (!mEmitter) return;
    mEmitter->mGlobalEnv.r = r;
    mEmitter->mGlobalEnv.g = g;
    mEmitter->mGlobalEnv.b = b;
}

void TForever::setAlpha(std::uint8_t alpha) {
    if (mEmitter) mEmitter->mGlobalPrimary.a = alpha;
}

// The followed position is read once here; the callback keeps the emitter
// on it before every pass.
bool TChasePos::create(Arg*) {
    requirePointer(mPosition, __LINE__);
    if (!createAt(*mPosition)) return false;
    // The emitter now points back at this effect, so the effect must outlive it or let go through
    // fade(). createAt() has to succeed first, since it sets mEmitter.
    mEmitter->mEmitterCallBack = this;
    return true;
}

// The position is read through the pointer at each call, so the vector it points to must stay
// alive as long as the emitter calls back.
void TChasePos::execute(QPABaseEmitter* emitter) {
    requirePointer(mPosition, __LINE__);
    emitter->mGlobalTranslation = pc_vec3{mPosition->x, mPosition->y, 0.0f};
}

// Only the position is checked here; a missing direction panics later, at the first execute().
bool TChasePosDir::create(Arg*) {
    requirePointer(mPosition, __LINE__);
    if (!createAt(*mPosition)) return false;
    mEmitter->mEmitterCallBack = this;
    return true;
}

void TChasePosDir::execute(QPABaseEmitter* emitter) {
    requirePointer(mPosition, __LINE__);
    requirePointer(mDirection, __LINE__);
    emitter->mGlobalTranslation = pc_vec3{mPosition->x, mPosition->y, 0.0f};
    emitter->mLocalDirection = pc_vec3{mDirection->x, mDirection->y, 0.0f};
}

TForeverN::TForeverN(std::uint8_t count) : mCount(count), mItems(new TForever[count]) {}

TForeverN::~TForeverN() { delete[] mItems; }

bool TForeverN::create(Arg* arg) {
    bool all = true;
    // The create call stands left of the && so that each item is tried even after one has failed.
    // Swapped, the first failure would skip the rest. A count of 0 returns true.
    for (int i = 0; i < mCount; ++i) all = mItems[i].create(arg) && all;
    return all;
}

void TForeverN::forceKill() {
    for (int i = 0; i < mCount; ++i) mItems[i].forceKill();
}

void TForeverN::fade() {
    for (int i = 0; i < mCount; ++i) mItems[i].fade();
}

void TForeverN::setGroup(std::uint8_t group) {
    for (int i = 0; i < mCount; ++i) mItems[i].setGroup(group);
}

void TForeverN::setAlpha(std::uint8_t alpha) {
    for (int i = 0; i < mCount; ++i) mItems[i].setAlpha(alpha);
}

} // namespace efx2d

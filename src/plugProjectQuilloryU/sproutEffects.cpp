// The buried sprouts' effects as recorders: the chase lists of the Zibbi
// effect manager, the growth glow's followed position, and the one-shot
// effects written to the effect log.
#include "QSystem/QUtility/QUTException.h"
#include "efx/TSimple.h"
#include "efx/TZbkEffect.h"

namespace efx {

namespace {

constexpr const char* kSproutEffectsSource = "plugProjectQuilloryU/sproutEffects";

// The lists stay one object; `made` says whether the world's particle
// manager has made the manager.
struct ZbkEffectState {
    TZbkEffectMgr mgr;
    bool made = false;
} g_zbk;

// The caller passes its own line, so the panic points at the method that was given the null
// position.
void requirePosition(const Vector3f* position, int line) {
    if (!position) QUTException::panic(kSproutEffectsSource, line, "Z2Assert");
}

} // namespace

// Gives the lists whether or not the manager counts as made, so sprouts can join and leave at any
// time; current() is the one that answers null.
TZbkEffectMgr& zbkEffectMgr() { return g_zbk.mgr; }

void TZbkEffectMgr::createInstance() { g_zbk.made = true; }

// Only the counters are reset. The chase lists stay as they are, since the contexts in them are
// still linked to one another.
void TZbkEffectMgr::deleteInstance() {
    g_zbk.made = false;
    g_zbk.mgr.mStarts = g_zbk.mgr.mClears = g_zbk.mgr.mKills = 0;
}

TZbkEffectMgr* TZbkEffectMgr::current() { return g_zbk.made ? &g_zbk.mgr : nullptr; }

// Colours 0 to 4 have a list each, 5 and 6 share list 5, and -1 means no halo. Any other value
// panics.
int TZbkEffectMgr::haloList(int colour) {
    if (colour == -1) return -1;
    if (colour >= 0 && colour <= 4) return colour;
    if (colour == 5 || colour == 6) return 5;
    QUTException::panic(kSproutEffectsSource, __LINE__, "illegal kourin color %d\n", colour);
    return -1;
}

// Links the context in at the head of the list. Leaving the old list first means a context is in
// one list at most, and joining again does not count it twice.
void TZbkEffectMgr::join(ChaseContext& context, int list) {
    detach(context);
    context.list = list;
    context.prev = nullptr;
    context.next = mHeads[list];
    if (context.next) context.next->prev = &context;
    mHeads[list] = &context;
    ++mCounts[list];
}

void TZbkEffectMgr::attachKourin(ChaseContext& context, int colour) {
    const int list = haloList(colour);
    if (list < 0) {
        detach(context);
        return;
    }
    join(context, list);
}

void TZbkEffectMgr::attachTrail(ChaseContext& context) { join(context, kTrailList); }

// A list of -1 marks a context that is in none, so detaching twice is harmless. Taking B out of A,
// B, C links A to C; taking out A makes B the head.
void TZbkEffectMgr::detach(ChaseContext& context) {
    if (context.list < 0) return;
    if (context.prev)
        context.prev->next = context.next;
    else
        mHeads[context.list] = context.next;
    if (context.next) context.next->prev = context.prev;
    --mCounts[context.list];
    context.list = -1;
    context.prev = context.next = nullptr;
}

void TZbkEffectMgr::resetForTest() {
    for (int list = 0; list < kLists; ++list) {
        while (mHeads[list]) detach(*mHeads[list]);
    }
}

// Keeps the pointer, not the position, so the vector must outlive the glow.
void TZbkGlow1::create(const Vector3f* position) { mChased = position; }

void createSimpleGlow2(const Vector3f& position) { noteEffect("TZbkGlow2", position); }
void createSimpleZbkAp(const Vector3f& position) { noteEffect("TZbkAp", position); }

bool TEnemyDive::create(const ArgScale& arg) {
    noteEffect("TEnemyDive", arg.position);
    effectLog().scale = arg.scale;
    return true;
}

// The lists hold the addresses of these two members, so both must be unlinked before the memory
// goes.
SproutEffectSet::~SproutEffectSet() {
    zbkEffectMgr().detach(mTrail);
    zbkEffectMgr().detach(mHalo);
}

void SproutEffectSet::reset() {
    zbkEffectMgr().detach(mTrail);
    zbkEffectMgr().detach(mHalo);
    mGlow.fade();
    // With no colour, startHalo stores its position but joins no list.
    mHaloColour = -1;
    mLeafPosition = mPosition = nullptr;
    mBaseMatrix = mLeafJointMatrix = nullptr;
    mTrail.position = mHalo.position = nullptr;
}

void SproutEffectSet::startFallTrail(const Vector3f* position) {
    requirePosition(position, __LINE__);
    // The position is set before the context joins, so nothing in the list is without one.
    mTrail.position = position;
    zbkEffectMgr().attachTrail(mTrail);
}

void SproutEffectSet::stopFallTrail() { zbkEffectMgr().detach(mTrail); }

void SproutEffectSet::startHalo(const Vector3f* position) {
    requirePosition(position, __LINE__);
    mHalo.position = position;
    zbkEffectMgr().attachKourin(mHalo, mHaloColour);
}

void SproutEffectSet::stopHalo() { zbkEffectMgr().detach(mHalo); }

void SproutEffectSet::startGrowGlow(const Vector3f* position) {
    requirePosition(position, __LINE__);
    mGlow.create(position);
}

} // namespace efx

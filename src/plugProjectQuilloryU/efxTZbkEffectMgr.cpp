// The Zibbi effect manager: its 17 chase effects and 27 queued one-shot
// effects, the position pool the queues draw on, and the requests of the
// Zibbis, sprouts and captains.
#include "efx/TZbkEffectMgr.h"

#include "ParticleMgr.h"
#include "QSystem/QParticle/QPAResource.h"
#include "QSystem/QUtility/QUTException.h"

namespace efx {

namespace {

constexpr const char* kEfxTZbkEffectMgrSource = "plugProjectQuilloryU/efxTZbkEffectMgr";
const Vector3f kOrigin(0.0f, 0.0f, 0.0f);

// The instance owns the effects; the current manager takes the requests.
struct ZbkMgrGlobals {
    TZbkEffectMgr* instance = nullptr;
    TZbkEffectMgr* current = nullptr;
};
ZbkMgrGlobals g_mgr;

void requirePosition(const void* p, int line) {
    if (!p) QUTException::panic(kEfxTZbkEffectMgrSource, line, "Z2Assert");
}

// The second context of a pair lies right after the first.
ContextChasePos* pairedContext(ContextChasePos* first) { return first + 1; }

} // namespace

const std::uint16_t TZbkEffectMgr::kChaseIds[kChaseCount] = {362, 363, 365, 361, 364, 641, 347, 375, 368,
                                                             369, 338, 380, 381, 353, 354, 366, 376};
const std::uint16_t TZbkEffectMgr::kQueuedIds[kQueuedCount] = {340, 341, 343, 339, 342, 328, 329, 357, 358,
                                                               359, 360, 334, 335, 348, 349, 378, 379, 345,
                                                               346, 336, 355, 377, 344, 337, 126, 658, 659};

// --- the queued one-shot kinds ---------------------------------------------------

bool TZbkOneEmitterSimple::create(Arg*) {
    if (mEmitter) return false;
    if (!particleMgr) return false;
    QPABaseEmitter* emitter = particleMgr->create(mEffectID, &kOrigin);
    if (!emitter) return false;
    emitter->mStatus |= QPABaseEmitter::kKeepAlive | QPABaseEmitter::kStopEmission;
    emitter->mMaxFrame = 0;
    emitter->mEmitterCallBack = this;
    mEmitter = emitter;
    return true;
}

void TZbkOneEmitterSimple::forceKill() {
    if (!mEmitter) return;
    if (particleMgr) particleMgr->forceKill(mEmitter);
    mEmitter = nullptr;
}

void TZbkOneEmitterSimple::fade() {
    if (!mEmitter) return;
    if (particleMgr) particleMgr->fade(mEmitter);
    mEmitter = nullptr;
}

// Each queued position gets the rate's particles, started from it instead of
// from the emitter; a position out of every view is consumed without any.
void TZbkOneEmitterSimple::executeAfter(QPABaseEmitter* emitter) {
    if (particleMgr) particleMgr->applyLightColor(emitter);
    const bool culls = particleMgr && particleMgr->isCullable(mEffectID);
    QSUPtrLink* link = mQueue.getFirstLink();
    while (link) {
        QSUPtrLink* next = link->getNext();
        const Vector3f at = static_cast<ZbkQueuedPos*>(link->getObjectPtr())->position;
        mQueue.remove(link);
        link = next;
        if (culls && particleMgr->isCulled(at, mEffectID)) continue;
        const int n = qpaTrunc(emitter->mRate);
        for (int i = 0; i < n; ++i) {
            if (QPABaseParticle* p = emitter->createParticle()) p->mBasePosition = pc_vec3{at.x, at.y, at.z};
        }
    }
}

TZbkOneEmitterSimple::~TZbkOneEmitterSimple() {
    while (QSUPtrLink* link = mQueue.getFirstLink()) mQueue.remove(link);
}

// --- life ------------------------------------------------------------------------

TZbkEffectMgr::TZbkEffectMgr() {
    for (int i = 0; i < kChaseCount; ++i) mChase[i] = new TOneEmitterChasePos(kChaseIds[i]);
    for (int i = 0; i < kQueuedCount; ++i) mQueued[i] = new TZbkOneEmitterSimple(kQueuedIds[i]);
}

// The contexts still attached are let go first: their creatures may outlive
// the manager and detach them later.
TZbkEffectMgr::~TZbkEffectMgr() {
    for (TOneEmitterChasePos*& chase : mChase) {
        if (!chase) continue;
        while (CNode* context = chase->mRoot.child) context->removeFromParent();
        delete chase;
        chase = nullptr;
    }
    for (TZbkOneEmitterSimple*& queued : mQueued) {
        delete queued;
        queued = nullptr;
    }
    if (g_mgr.instance == this || g_mgr.current == this) g_mgr = ZbkMgrGlobals();
}

void TZbkEffectMgr::createInstance() {
    if (!g_mgr.instance) g_mgr.instance = new TZbkEffectMgr;
    g_mgr.current = g_mgr.instance;
}

TZbkEffectMgr* TZbkEffectMgr::instance() {
    if (!g_mgr.instance) g_mgr.instance = new TZbkEffectMgr;
    return g_mgr.instance;
}

void TZbkEffectMgr::deleteInstance() {
    delete g_mgr.instance;
    g_mgr = ZbkMgrGlobals();
}

TZbkEffectMgr* TZbkEffectMgr::current() { return g_mgr.current; }

void TZbkEffectMgr::startAll() {
    for (TOneEmitterChasePos* chase : mChase) chase->create(nullptr);
    for (TZbkOneEmitterSimple* queued : mQueued) queued->create(nullptr);
}

// A scene's end: the creatures whose contexts the chase effects follow lie in
// the heap that goes with the scene, so the effects let go of them with their
// emitters. Were they kept, the next scene's emitters would follow places in
// freed memory.
void TZbkEffectMgr::killAll() {
    for (TOneEmitterChasePos* chase : mChase) chase->forceKill();
    for (TZbkOneEmitterSimple* queued : mQueued) queued->forceKill();
}

// A kind without emitter can never make its bursts: its queue lets go of its
// records so that they return to the pool.
void TZbkEffectMgr::clear() {
    mUsed = 0;
    for (TZbkOneEmitterSimple* queued : mQueued) {
        if (queued->mEmitter) continue;
        while (QSUPtrLink* link = queued->mQueue.getFirstLink()) queued->mQueue.remove(link);
    }
}

// Frames without a game tick run no emitter pass: their positions are still
// queued when the next frame starts handing out records again. Such records
// are passed over, so that a burst is never moved to a later request's
// position and lost.
ZbkQueuedPos* TZbkEffectMgr::takeRecord() {
    while (mUsed < kPoolUse) {
        ZbkQueuedPos& record = mPool[mUsed++];
        if (!record.link.getList()) return &record;
    }
    return nullptr;
}

// --- requests -----------------------------------------------------------------------

void TZbkEffectMgr::queue(TZbkOneEmitterSimple* effect, const Vector3f& position) {
    TZbkEffectMgr* mgr = g_mgr.current;
    if (!mgr || !effect) return;
    ZbkQueuedPos* record = mgr->takeRecord();
    if (!record) return;
    record->position = position;
    effect->mQueue.append(&record->link);
}

namespace {

void queueAt(int index, const Vector3f& position) {
    if (TZbkEffectMgr* mgr = TZbkEffectMgr::current()) TZbkEffectMgr::queue(mgr->mQueued[index], position);
}

void queueRun(int first, int count, const Vector3f& position) {
    for (int i = 0; i < count; ++i) queueAt(first + i, position);
}

} // namespace

void TZbkEffectMgr::queueDead(const Vector3f& position, int colour) {
    if (colour >= 0 && colour <= 4) {
        queueAt(kQueueDead0 + colour, position);
        return;
    }
    if (colour == 5 || colour == 6) return;
    QUTException::panic(kEfxTZbkEffectMgrSource, __LINE__, "unknown color");
}

void TZbkEffectMgr::queue328(const Vector3f& position) { queueAt(kQueue328, position); }
void TZbkEffectMgr::queue329(const Vector3f& position) { queueAt(kQueue329, position); }
void TZbkEffectMgr::queueQuad(const Vector3f& position) { queueRun(kQueueQuad, 4, position); }
void TZbkEffectMgr::queueFireOut(const Vector3f& position) { queueRun(kQueueFireOut, 2, position); }
void TZbkEffectMgr::queueGasOut(const Vector3f& position) { queueRun(kQueueGasOut, 2, position); }
void TZbkEffectMgr::queueBubbleOut(const Vector3f& position) { queueRun(kQueueBubbleOut, 2, position); }
void TZbkEffectMgr::queueWaterIn(const Vector3f& position) { queueRun(kQueueWaterIn, 2, position); }
void TZbkEffectMgr::queueHanaChirashi(const Vector3f& position) { queueAt(kQueueHanaChirashi, position); }
void TZbkEffectMgr::queueAttackHit(const Vector3f& position) { queueAt(kQueueAttackHit, position); }
void TZbkEffectMgr::queueWalk(const Vector3f& position) { queueAt(kQueueWalk, position); }
void TZbkEffectMgr::queueAttackHit6(const Vector3f& position) { queueAt(kQueueAttackHit6, position); }
void TZbkEffectMgr::queueHanaChirashi2(const Vector3f& position) { queueAt(kQueueHanaChirashi2, position); }
void TZbkEffectMgr::queueAttackHit3(const Vector3f& position) { queueAt(kQueueAttackHit3, position); }
void TZbkEffectMgr::queueWalkPair(const Vector3f& position) { queueRun(kQueueWalkPair, 2, position); }

// Attaching moves the context to the end of the effect's list, out of any
// list it was in. Without a manager (no game section) nothing is shown.
void TZbkEffectMgr::attachKourin(ContextKourin* context, const Vector3f* position, int colour) {
    requirePosition(position, __LINE__);
    context->colour = colour;
    context->position = position;
    if (colour == -1) return;
    if (colour < -1 || colour > 6)
        QUTException::panic(kEfxTZbkEffectMgrSource, __LINE__, "illegal kourin color %d\n", colour);
    TZbkEffectMgr* mgr = g_mgr.current;
    if (!mgr) return;
    mgr->mChase[colour <= 4 ? kChaseKourin0 + colour : kChaseKourin56]->add(context);
}

void TZbkEffectMgr::detachKourin(ContextKourin* context) {
    if (context->colour < 0 || context->colour > 6) return;
    context->removeFromParent();
}

namespace {

void attachSingle(int chase, ContextChasePos* context, const Vector3f* position, int line) {
    requirePosition(position, line);
    context->position = position;
    if (TZbkEffectMgr* mgr = TZbkEffectMgr::current()) mgr->mChase[chase]->add(context);
}

void attachPair(int chase, ContextChasePos* first, const Vector3f* position, int line) {
    attachSingle(chase, first, position, line);
    attachSingle(chase + 1, pairedContext(first), position, line);
}

void attachUnlessAttached(int chase, ContextChasePos* context, const Vector3f* position, int line) {
    requirePosition(position, line);
    if (context->parent) return;
    attachSingle(chase, context, position, line);
}

} // namespace

void TZbkEffectMgr::attachDoping(ContextChasePos* c, const Vector3f* p) { attachSingle(kChaseDoping, c, p, __LINE__); }
void TZbkEffectMgr::attachNage(ContextChasePos* c, const Vector3f* p) { attachSingle(kChaseNage, c, p, __LINE__); }
void TZbkEffectMgr::attachGas(ContextChasePos* c, const Vector3f* p) { attachSingle(kChaseGas, c, p, __LINE__); }
void TZbkEffectMgr::attachSmoke(ContextChasePos* c, const Vector3f* p) { attachSingle(kChaseSmoke, c, p, __LINE__); }
void TZbkEffectMgr::attachHeadFall(ContextChasePos* c, const Vector3f* p) {
    attachSingle(kChaseHeadFall, c, p, __LINE__);
}
void TZbkEffectMgr::attachFire(ContextChasePos* c, const Vector3f* p) { attachPair(kChaseFire, c, p, __LINE__); }
void TZbkEffectMgr::attachBubble(ContextChasePos* c, const Vector3f* p) { attachPair(kChaseBubble, c, p, __LINE__); }
void TZbkEffectMgr::attachHamonA(ContextChasePos* c, const Vector3f* p) {
    attachUnlessAttached(kChaseHamonA, c, p, __LINE__);
}
void TZbkEffectMgr::attachHamonB(ContextChasePos* c, const Vector3f* p) {
    attachUnlessAttached(kChaseHamonB, c, p, __LINE__);
}

void TZbkEffectMgr::detach(ContextChasePos* context) { context->removeFromParent(); }

void TZbkEffectMgr::detachPair(ContextChasePos* first) {
    first->removeFromParent();
    pairedContext(first)->removeFromParent();
}

} // namespace efx

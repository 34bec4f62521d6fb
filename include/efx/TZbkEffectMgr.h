// The Zibbi effect manager: one shared emitter per effect kind for the whole
// crowd. Chase effects make their particles at every attached context's
// position each pass; queued effects make one burst at every position queued
// since their last pass, from a fixed pool of records, so no request
// allocates.
#pragma once

#include <cstdint>

#include "QSystem/QKernel/QKRDisposer.h"
#include "efx/TOneEmitter.h"

namespace efx {

// A context that follows a position with a glow of one colour (-1: none).
struct ContextKourin : ContextChasePos {
    std::int32_t colour = -1;
};

// One queued one-shot kind: its kept emitter emits nothing by itself; after
// each pass it bursts at every queued position and empties its queue.
class TZbkOneEmitterSimple : public TBase, public QPAEmitterCallBack {
public:
    explicit TZbkOneEmitterSimple(std::uint16_t id) : mEffectID(id) {}
    bool create(Arg* arg) override;
    void forceKill() override;
    void fade() override;
    void executeAfter(QPABaseEmitter* emitter) override;
    // The links still queued lose their list; the emitter is not ended.
    ~TZbkOneEmitterSimple() override;

    QPAEmitterHold mEmitter;
    std::uint16_t mEffectID;
    QSUPtrList mQueue;
};

// One record of the position pool: its link's object is the record.
struct ZbkQueuedPos {
    ZbkQueuedPos() : link(this) {}
    QSUPtrLink link;
    Vector3f position;
};

class TZbkEffectMgr : public QKRDisposer {
public:
    static constexpr int kChaseCount = 17;
    static constexpr int kQueuedCount = 27;
    static constexpr int kPoolSize = 50;
    // At most this many records are handed out per reset.
    static constexpr int kPoolUse = 49;

    // The chase effects by index.
    enum Chase : int {
        kChaseKourin0 = 0, // colours 0-4 at 0-4, 5 and 6 share 5
        kChaseKourin56 = 5,
        kChaseDoping = 6,
        kChaseNage = 7,
        kChaseFire = 8, // and 9
        kChaseGas = 10,
        kChaseBubble = 11, // and 12
        kChaseHamonA = 13,
        kChaseHamonB = 14,
        kChaseSmoke = 15,
        kChaseHeadFall = 16,
    };
    // The queued effects by index.
    enum Queued : int {
        kQueueDead0 = 0, // colours 0-4 at 0-4
        kQueue328 = 5,
        kQueue329 = 6,
        kQueueQuad = 7,       // 7-10
        kQueueFireOut = 11,   // and 12
        kQueueGasOut = 13,    // and 14
        kQueueBubbleOut = 15, // and 16
        kQueueWaterIn = 17,   // and 18
        kQueueHanaChirashi = 19,
        kQueueAttackHit = 20,
        kQueueWalk = 21,
        kQueueAttackHit6 = 22,
        kQueueHanaChirashi2 = 23,
        kQueueAttackHit3 = 24,
        kQueueWalkPair = 25, // and 26
    };
    static const std::uint16_t kChaseIds[kChaseCount];
    static const std::uint16_t kQueuedIds[kQueuedCount];

    TZbkEffectMgr();
    ~TZbkEffectMgr() override;

    // The instance made on the current heap (or made current again).
    static void createInstance();
    static TZbkEffectMgr* instance();
    static void deleteInstance();
    // The manager every request uses; null while none exists.
    static TZbkEffectMgr* current();

    void startAll();
    // The emitters go at once, and the chase effects forget the contexts
    // attached to them (whose creatures go with the scene).
    void killAll();
    // A new frame's pool.
    void clear();

    // Requests of the current manager; positions are copied.
    static void queue(TZbkOneEmitterSimple* effect, const Vector3f& position);
    static void queueDead(const Vector3f& position, int colour);
    static void queue328(const Vector3f& position);
    static void queue329(const Vector3f& position);
    static void queueQuad(const Vector3f& position);
    static void queueFireOut(const Vector3f& position);
    static void queueGasOut(const Vector3f& position);
    static void queueBubbleOut(const Vector3f& position);
    static void queueWaterIn(const Vector3f& position);
    static void queueHanaChirashi(const Vector3f& position);
    static void queueAttackHit(const Vector3f& position);
    static void queueWalk(const Vector3f& position);
    static void queueAttackHit6(const Vector3f& position);
    static void queueHanaChirashi2(const Vector3f& position);
    static void queueAttackHit3(const Vector3f& position);
    static void queueWalkPair(const Vector3f& position);

    static void attachKourin(ContextKourin* context, const Vector3f* position, int colour);
    static void detachKourin(ContextKourin* context);
    static void attachDoping(ContextChasePos* context, const Vector3f* position);
    static void attachNage(ContextChasePos* context, const Vector3f* position);
    static void attachGas(ContextChasePos* context, const Vector3f* position);
    static void attachSmoke(ContextChasePos* context, const Vector3f* position);
    static void attachHeadFall(ContextChasePos* context, const Vector3f* position);
    // The pair: `first` and the context that follows it in memory.
    static void attachFire(ContextChasePos* first, const Vector3f* position);
    static void attachBubble(ContextChasePos* first, const Vector3f* position);
    // Nothing when the context is attached already (to any effect).
    static void attachHamonA(ContextChasePos* context, const Vector3f* position);
    static void attachHamonB(ContextChasePos* context, const Vector3f* position);
    static void detach(ContextChasePos* context);
    static void detachPair(ContextChasePos* first);

    TOneEmitterChasePos* mChase[kChaseCount] = {};
    TZbkOneEmitterSimple* mQueued[kQueuedCount] = {};
    ZbkQueuedPos mPool[kPoolSize];
    std::int32_t mUsed = 0;

private:
    // The next record no queue still holds, or null when the frame's share
    // is spent.
    ZbkQueuedPos* takeRecord();
};

} // namespace efx

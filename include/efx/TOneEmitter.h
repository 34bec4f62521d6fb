// Shared-emitter effects: one emitter whose particles the effect makes
// itself, at every attached context's position or at positions queued for
// the frame, so a crowd showing one effect uses one emitter record.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "efx/TBase.h"

namespace efx {

struct Context : CNode {
    Vector3f position;
};

struct ContextChasePos : CNode {
    const Vector3f* position = nullptr;
};

// The place a context stands for: its own position, or the one it follows
// (null while it follows nothing, and then no particle is made for it).
inline const Vector3f* placeOf(const Context& context) { return &context.position; }
inline const Vector3f* placeOf(const ContextChasePos& context) { return context.position; }

// One shared emitter and the contexts attached to its root: each pass makes
// the rate's particles at every attached context's place not culled.
template <typename ContextT>
class TOneEmitterOver : public TBase, public QPAEmitterCallBack {
public:
    explicit TOneEmitterOver(std::uint16_t id) : mEffectID(id) {}
    bool create(Arg* arg) override;
    // Both detach every context at once (the root forgets its children).
    void forceKill() override;
    void fade() override;
    void executeAfter(QPABaseEmitter* emitter) override;
    virtual void hide();
    virtual void show();
    ~TOneEmitterOver() override = default;
    void add(ContextT* context);
    void remove(ContextT* context);

    QPAEmitterHold mEmitter;
    std::uint16_t mEffectID;
    ContextT mRoot;
};

extern template class TOneEmitterOver<Context>;
extern template class TOneEmitterOver<ContextChasePos>;

class TOneEmitter : public TOneEmitterOver<Context> {
public:
    explicit TOneEmitter(std::uint16_t id = 0) : TOneEmitterOver(id) {}
};

class TOneEmitterChasePos : public TOneEmitterOver<ContextChasePos> {
public:
    explicit TOneEmitterChasePos(std::uint16_t id = 0) : TOneEmitterOver(id) {}
};

// The owner queues positions (at index count, while count < capacity); each
// pass makes the rate's particles at every queued position not culled.
class TOneEmitterSimple : public TBase, public QPAEmitterCallBack {
public:
    TOneEmitterSimple(std::uint16_t id, Vector3f* positions, std::int32_t capacity)
        : mEffectID(id), mPositions(positions), mCapacity(capacity) {}
    bool create(Arg* arg) override;
    void forceKill() override;
    void fade() override;
    void executeAfter(QPABaseEmitter* emitter) override;
    virtual void hide();
    virtual void show();
    ~TOneEmitterSimple() override = default;
    // Queues a position; false (dropped) when the queue is full.
    bool push(const Vector3f& at);

    QPAEmitterHold mEmitter;
    std::uint16_t mEffectID;
    Vector3f* mPositions;
    std::int32_t mCount = 0;
    std::int32_t mCapacity;
};

} // namespace efx

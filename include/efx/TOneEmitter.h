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

class TOneEmitter : public TBase, public QPAEmitterCallBack {
public:
    explicit TOneEmitter(std::uint16_t id = 0) : mEffectID(id) {}
    bool create(Arg* arg) override;
    void forceKill() override;
    void fade() override;
    void executeAfter(QPABaseEmitter* emitter) override;
    virtual void hide();
    virtual void show();
    ~TOneEmitter() override = default;
    void add(Context* context);
    void remove(Context* context);

    QPABaseEmitter* mEmitter = nullptr;
    std::uint16_t mEffectID;
    Context mRoot;
};

class TOneEmitterChasePos : public TBase, public QPAEmitterCallBack {
public:
    explicit TOneEmitterChasePos(std::uint16_t id = 0) : mEffectID(id) {}
    bool create(Arg* arg) override;
    void forceKill() override;
    void fade() override;
    void executeAfter(QPABaseEmitter* emitter) override;
    virtual void hide();
    virtual void show();
    ~TOneEmitterChasePos() override = default;
    void add(ContextChasePos* context);
    void remove(ContextChasePos* context);

    ContextChasePos mRoot;
    QPABaseEmitter* mEmitter = nullptr;
    std::uint16_t mEffectID;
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

    QPABaseEmitter* mEmitter = nullptr;
    std::uint16_t mEffectID;
    Vector3f* mPositions;
    std::int32_t mCount = 0;
    std::int32_t mCapacity;
};

} // namespace efx

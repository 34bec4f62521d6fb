// The effect interface every 3D effect of the game implements, the static
// clipping callback that one-shot and faded emitters carry, and the matrix
// between two points that the two-point effects place their emitters with.
#pragma once

#include "Matrix34f.h"
#include "QSystem/QParticle/QPAEmitter.h"
#include "efx/Arg.h"

namespace efx {

class TBase {
public:
    // True when the effect now has its emitters.
    virtual bool create(Arg* arg) = 0;
    // Its emitters and their particles go at once.
    virtual void forceKill() = 0;
    // Its emitters make no new particles; the ones made live out.
    virtual void fade() = 0;
    // Destroying an effect never ends its emitters: owners fade or kill it
    // first.
    virtual ~TBase() = default;
};

// Tints and culls an emitter after each of its passes.
class TCallBack_StaticClipping : public QPAEmitterCallBack {
public:
    void executeAfter(QPABaseEmitter* emitter) override;
};
extern TCallBack_StaticClipping staticClipping;

// Z along A to B, X the world's up crossed with it (not normalised), the
// translation half way.
void makeMtxPosToPos(Matrix34f& out, const Vector3f& a, const Vector3f& b);

// The emitter's global rotation and translation from a 3x4 matrix.
void setEmitterMatrix(QPABaseEmitter* emitter, const Matrix34f& m);

} // namespace efx

// The battle's 2D spray set: a one-shot burst of two emitters at a point of
// the screen, scaled, with the first colour as their primary colour and the
// second as their environment colour.
#pragma once

#include "efx/efx2dBase.h"

namespace efx2d {

class T2DSprayset_forVS : public TSimple2 {
public:
    static constexpr std::uint16_t kEmitterIds[2] = {34, 35};
    T2DSprayset_forVS() {
        mEffectIds[0] = kEmitterIds[0];
        mEffectIds[1] = kEmitterIds[1];
    }
    // The argument must be an `ArgScaleColorColor`.
    bool create(Arg* arg) override;
};

} // namespace efx2d

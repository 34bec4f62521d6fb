// The puff of smoke the screens play where something changes at once: a
// picture swapped for a new one, a name revealed, a completed category of
// the encyclopedia celebrated. A one-shot of one emitter.
#pragma once

#include <cstdint>

#include "efx/efx2dBase.h"

namespace efx2d {

class T2DChangesmoke : public TSimple1 {
public:
    static constexpr std::uint16_t kEmitterId = 7;
    T2DChangesmoke() { mEffectIds[0] = kEmitterId; }
};

} // namespace efx2d

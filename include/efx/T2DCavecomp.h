// The completion bursts the result screens play behind a celebration: a
// one-shot of two emitters, and the loop kept while the celebration lasts.
#pragma once

#include <cstdint>

#include "efx/efx2dBase.h"

namespace efx2d {

class T2DCavecomp : public TSimple2 {
public:
    static constexpr std::uint16_t kEmitterIds[2] = {10, 11};
    T2DCavecomp() {
        for (int i = 0; i < 2; ++i) mEffectIds[i] = kEmitterIds[i];
    }
};

class T2DCavecompLoop : public TForever {
public:
    static constexpr std::uint16_t kEmitterId = 12;
    T2DCavecompLoop() : TForever(kEmitterId) {}
};

} // namespace efx2d

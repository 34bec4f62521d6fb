// The burst over the "go" of the ready / go banner as a battle or a
// challenge starts: a one-shot effect of three emitters for a battle, two
// for a challenge, at the banner's centre.
#pragma once

#include <cstdint>

#include "efx/efx2dBase.h"

namespace efx2d {

class T2DGoBatl : public TSimple3 {
public:
    static constexpr std::uint16_t kEmitterIds[3] = {41, 42, 43};
    T2DGoBatl() {
        for (int i = 0; i < 3; ++i) mEffectIds[i] = kEmitterIds[i];
    }
};

class T2DGoChal : public TSimple2 {
public:
    static constexpr std::uint16_t kEmitterIds[2] = {44, 45};
    T2DGoChal() {
        for (int i = 0; i < 2; ++i) mEffectIds[i] = kEmitterIds[i];
    }
};

} // namespace efx2d

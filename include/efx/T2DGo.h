// The burst over the "go" of the ready / go banner as a battle or a
// challenge starts: a one-shot effect of three emitters for a battle, two
// for a challenge, at the banner's centre.
#pragma once

#include <cstdint>

#include "efx/efx2dBase.h"

namespace efx2d {

// Their ids stand apart from the world map's (40 to 50), which the same
// screens' archive holds.
class T2DGoBatl : public TSimple3 {
public:
    static constexpr std::uint16_t kEmitterIds[3] = {60, 61, 62};
    T2DGoBatl() {
        for (int i = 0; i < 3; ++i) mEffectIds[i] = kEmitterIds[i];
    }
};

class T2DGoChal : public TSimple2 {
public:
    static constexpr std::uint16_t kEmitterIds[2] = {63, 64};
    T2DGoChal() {
        for (int i = 0; i < 2; ++i) mEffectIds[i] = kEmitterIds[i];
    }
};

} // namespace efx2d

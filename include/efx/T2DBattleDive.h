// The burst a pod makes as it dives into the battle select's stage picture:
// a one-shot effect of three emitters at the point of the screen where it
// went in.
#pragma once

#include <cstdint>

#include "efx/efx2dBase.h"

namespace efx2d {

class T2DBattleDive : public TSimple3 {
public:
    static constexpr std::uint16_t kEmitterIds[3] = {38, 39, 40};
    T2DBattleDive() {
        for (int i = 0; i < 3; ++i) mEffectIds[i] = kEmitterIds[i];
    }
};

} // namespace efx2d

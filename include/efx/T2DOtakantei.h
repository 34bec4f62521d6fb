// The appraisal's sparkle behind a treasure that has a description: five
// kept emitters started at one place, drawn in the appraisal's group.
#pragma once

#include "efx/efx2dBase.h"

namespace efx2d {

class T2DOtakantei : public TForever5 {
public:
    static constexpr std::uint8_t kGroup = 2;

    T2DOtakantei() {
        for (std::uint8_t i = 0; i < mCount; ++i) mItems[i].mEffectID = std::uint16_t(29 + i);
        setGroup(kGroup);
    }
};

} // namespace efx2d

// The challenge select's effects as the squad leaps into the chosen panel:
// the glow kept on the panel while the creatures drop in (from the first
// one in until the last), and the one-shot burst when the leap is over and
// at least one went in.
#pragma once

#include <cstdint>

#include "efx/efx2dBase.h"

namespace efx2d {

class T2DChalDive : public TForever {
public:
    static constexpr std::uint16_t kEmitterId = 13;
    T2DChalDive() : TForever(kEmitterId) {}
};

class T2DChalDiveEnd : public TSimple1 {
public:
    static constexpr std::uint16_t kEmitterId = 14;
    T2DChalDiveEnd() { mEffectIds[0] = kEmitterId; }
};

} // namespace efx2d

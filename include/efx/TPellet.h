// The pellets' one-shot effects: the fruits' fall (a berry eaten or rotten),
// and through the object effects the treasure's appearance out of the
// ground.
#pragma once

#include "efx/TObject.h"
#include "efx/TSimple.h"

namespace efx {

// R for a fruit of colour 0, P for the others.
struct TFruitsDownP : TSimple2 {
    TFruitsDownP() : TSimple2(99, 100) {}
};
struct TFruitsDownR : TSimple2 {
    TFruitsDownR() : TSimple2(101, 102) {}
};

} // namespace efx

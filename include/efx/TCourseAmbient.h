// The courses' ambient effects: snow on the first course, blossom in the
// forest, autumn leaves on the last, each following a position (the active
// captain's).
#pragma once

#include "efx/TSync.h"

namespace efx {

struct TTutorialSnow : TChasePos {
    TTutorialSnow() : TChasePos(nullptr, 626) {}
};
struct TForestSakura : TChasePos {
    TForestSakura() : TChasePos(nullptr, 91) {}
};
struct TLastMomiji : TChasePos {
    TLastMomiji() : TChasePos(nullptr, 636) {}
};

} // namespace efx

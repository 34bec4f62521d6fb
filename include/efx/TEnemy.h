// The effects of the enemy families built so far: the frog's drip, splash
// and landing drops, the beetles' shot and the fixed beetle's turning and
// waiting glows. The effects every enemy shares are in efx/TEnemyGeneral.h.
#pragma once

#include "efx/Arg.h"
#include "efx/TEnemyGeneral.h"
#include "efx/TSimple.h"
#include "efx/TSync.h"

namespace efx {

// The drip under a frog in the air, following the frog.
struct TFrogPota : TChasePos {
    explicit TFrogPota(const Vector3f* position = nullptr) : TChasePos(position, 98) {}
};
// A frog landing in water, and on land.
struct TFrogDive : TSimple4 {
    TFrogDive() : TSimple4(92, 93, 94, 95) {}
};
struct TFrogLanddrop : TSimple2 {
    TFrogLanddrop() : TSimple2(96, 97) {}
};

// A beetle's shot, on its head joint's matrix.
struct TKabutoAttack : TSimpleMtx1 {
    TKabutoAttack() : TSimpleMtx1(194) {}
};
// The fixed beetle's turning and waiting effects, following it.
struct TKkabutoRot : TChasePos {
    explicit TKkabutoRot(const Vector3f* position = nullptr) : TChasePos(position, 647) {}
};
struct TKkabutoWait : TChasePos {
    explicit TKkabutoWait(const Vector3f* position = nullptr) : TChasePos(position, 648) {}
};

} // namespace efx

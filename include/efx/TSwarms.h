// The effects of the small swarming creatures and the egg: the falling
// butterfly's trail (its emitter by the butterfly's colour) and the flash of
// a Zibbi latching on, the egg's breaking, the egg insects coming up out of
// the ground (they burrow away with the Ujinko's effect).
#pragma once

#include <cstdint>
#include <string_view>

#include "efx/Arg.h"
#include "efx/TEnemy.h"
#include "efx/TSimple.h"
#include "efx/TSync.h"

namespace efx {

// Follows the butterfly; by its kind normal (0) 23, red (1) 22, black (2)
// 21; another kind keeps the id.
struct TChouDown : TChasePos {
    static constexpr std::uint16_t kUnmade = 690;
    explicit TChouDown(const Vector3f* position = nullptr) : TChasePos(position, kUnmade) {}
    bool create(Arg* arg) override;
};
struct TChouHit : TSimple1 {
    TChouHit() : TSimple1(24) {}
};
struct TEggdown : TSimple1 {
    TEggdown() : TSimple1(73) {}
};
struct TTamagoAp : TSimpleMtx2 {
    TTamagoAp() : TSimpleMtx2(575, 576) {}
};

} // namespace efx

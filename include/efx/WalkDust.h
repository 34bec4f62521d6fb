// The dust a walking Zibbi or captain kicks up, plain or watery. The effect
// manager starts at most a frame's budget of puffs; later requests of that
// frame are dropped.
#pragma once

#include "Vector3.h"

namespace efx {

inline constexpr int kWalkDustPerFrame = 49;

void startWalkDust(const Vector3f& position);
void startWalkDustWater(const Vector3f& position);

// The frame step of the effect manager: a new frame's budget.
void walkDustNewFrame();

// Puffs started since the last new frame, of both kinds.
struct WalkDustCounts {
    int plain = 0;
    int water = 0;
};
const WalkDustCounts& walkDustCounts();

} // namespace efx

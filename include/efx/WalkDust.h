// The dust a walking Zibbi or captain kicks up, plain or watery: walk
// effects of the Zibbi effect manager, so at most its frame's share of
// puffs start; without a manager the game stops ("Z2Assert").
#pragma once

#include "Vector3.h"

namespace efx {

void startWalkDust(const Vector3f& position);
void startWalkDustWater(const Vector3f& position);

} // namespace efx

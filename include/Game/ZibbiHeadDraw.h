// The leaves, buds and flowers on the Zibbis' heads, drawn per viewport in
// batches by head model rather than with each body: one material set-up per
// model packet, then every Zibbi wearing that model through the same shape.
#pragma once

#include "Game/ZibbiMgr.h"
#include "Matrix34f.h"
#include "ObjectMgr.h"

class Q3DModelData;

namespace Game {

class Zibbi;

// Whether the Zibbi's head is drawn in viewport `viewport`: seen there, not
// under the spray's effect, and with its leaf-tip joint.
bool drawsZibbiHead(Zibbi& zibbi, int viewport);

// The head pass of one viewport over the pool's used Zibbis: leaf, bud,
// flower, red bud, red flower (`ZibbiMgr::headModelIndex`).
void drawZibbiHeads(MonoObjectMgr<Zibbi>& pool, Q3DModelData* const (&heads)[ZibbiMgr::kHeadModels],
                    const Matrix34f& view, int viewport);

} // namespace Game

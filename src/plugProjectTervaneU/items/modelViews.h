// The draw entry's first step, shared by items and pellets.
#pragma once

#include <cstdint>

namespace SysShape {
class Model;
}

namespace Game {

// Shows a model its creature's LOD marks visible; one it does not is hidden
// but still entered where other views (two players, two co-op captains) may
// see it. False when the model stays out of the draw lists: in play with one
// camera, outside the first view.
bool prepareModelForViews(SysShape::Model& model, uint8_t lodFlags);

} // namespace Game

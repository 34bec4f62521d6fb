// Debug outlines drawn in the world beside the objects' labels: a flat ring
// on the ground round a point and a marker arrow with the facing it points
// along, in the graphics object's line colour.
#pragma once

#include "Vector3.h"

class Graphics;

namespace Game {

// A horizontal ring of `radius` round `centre`, sixteen segments.
void drawGroundCircle(Graphics& gfx, const Vector3f& centre, float radius);

// A downward arrow onto `at` and a line of `length` along the facing
// (radians about the vertical axis, 0 along +z).
void drawFacingArrow(Graphics& gfx, const Vector3f& at, float faceDir, float length);

} // namespace Game

// What the models that show the picture already drawn behind them share (the
// water and the refracting treasures): the camera of the view being drawn,
// the texture matrix that turns a point into the screen point it falls on,
// and a picture's header put into a model's texture slot.
#pragma once

#include <cstdint>

class Camera;
class QUTTexture;
struct Q3DTexHeader;

namespace Game {

// The camera of the graphics' current viewport; none outside a view's draw.
Camera* currentViewCamera();

// The camera's projection with its third row replaced by its fourth and a
// last row (0, 0, 0, 1): rows 0, 1 and 3 of the projection make the screen
// coordinates of each vertex.
void screenPointMatrix(Camera* camera, float out[4][4]);

// The picture's header (in host order, as its texture keeps it) put into the
// slot, its offsets rebased from the picture's header to the slot. False,
// and the slot left as it was, for a picture out of an offset's reach (a
// header's offsets are 32 bits).
bool putPictureHeader(Q3DTexHeader* slot, const QUTTexture& picture);

} // namespace Game

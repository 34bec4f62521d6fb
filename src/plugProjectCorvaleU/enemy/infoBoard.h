// What the life gauges and the carry pop-ups share: their texture from the
// game textures' archive, the graphics state of a board drawn with vertex
// colours (textured or not), and a camera-facing board's matrix.
#pragma once

#include "Matrix34f.h"
#include "Vector3.h"

class Graphics;
class QUTTexture;

namespace info_board {

// A texture built from `name` in "/user/Corvale/arc/gameTex.szs"; null,
// with one log line under `who`, when the archive or the image is missing or
// refused.
QUTTexture* loadGameTexture(const char* name, const char* who);

// One stage, vertex colours sent directly (and one pair of texture
// coordinates when `textured`: the texture in slot 0 times the colour),
// alpha blending, no depth test or writes, an identity texture matrix.
void beginBoards(bool textured);

enum class Texture { Off, On };
// After beginBoards(true): only what differs between a textured board and
// one of vertex colours alone (the texture's format and coordinate
// generation stay set), for draws that alternate the two.
void switchBoards(Texture texture);

// The view matrix of the graphics' current viewport (its camera's, else its
// own); the identity without a viewport.
Matrix34f viewMatrix(Graphics& gfx);

// Loads view x (the board's columns, `at`) as position matrix 0.
void loadBoard(const Matrix34f& view, const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis,
               const Vector3f& at);

} // namespace info_board

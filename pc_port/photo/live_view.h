// The held camera's screen shows what its lens sees, live, without a third
// world draw: each small cell of the left eye's picture is lifted into the
// room by its depth and projected again from the camera, into the 320 x 240
// viewfinder target over the camera's own sky. Main thread, in the present.
#pragma once

#include <cstdint>

// The mesh of cells over an eye target of W x H: at least 4 px a cell and
// at most about 60000 cells.
struct LiveViewCells {
    int32_t cell = 0, across = 0, down = 0;
};
LiveViewCells bw_photo_live_view_cells(int32_t eyeWidth, int32_t eyeHeight);

// The depth linearisation pair (-a, -b) of the live view's projection at
// `unitsPerMetre`.
struct LiveViewDepth {
    float a = 0, b = 0;
};
LiveViewDepth bw_photo_live_view_depth(float unitsPerMetre);

// Draws the live view into the viewfinder target when it is due.
void bw_photo_draw_live_view(uint32_t eyeColourArray, uint32_t eyeDepthArray, int32_t eyeWidth, int32_t eyeHeight);
void bw_photo_live_view_reset_for_tests();

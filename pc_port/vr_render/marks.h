// Round icons in the headset's world: the frame's marks (turned to the eye,
// with an optional ring), the glove colour marks on the back of each glove
// or above each controller, and the test panel of BRIMWATER_TEST_MARKS.
// Main thread, context current for the draws.
#pragma once

#include <cstdint>
#include <vector>

#include "pc_port/vr_render/overlays.h"

// One mark of the frame's list, in world coordinates (game units).
struct Mark {
    float x, y, z;
    uint32_t colour; // 0xRRGGBBAA of the icon; 0 a plain ring
    float size;      // the icon's visible diameter
    int32_t ring;    // non-zero: a ring round the icon
};
static_assert(sizeof(Mark) == 24);

// Appends a mark while the frame holds fewer than 64; false when full.
bool bw_render_add_mark(float x, float y, float z, uint32_t colour, float size, bool ring);
// This frame's marks (emptied with the frame's lists).
std::vector<Mark> bw_render_marks();

// The icon's quad (and the ring's, when the mark has one) turned to the eye
// at `eye` (world), for `unitsPerMetre` game units a metre.
void bw_render_build_mark_quads(const Mark& mark, pcvr::Vec3 eye, float unitsPerMetre, OverlayVertexList* icon,
                                OverlayVertexList* ring);
// The 96 x 96 white ring icon of colour word 0 (premultiplied RGBA).
void bw_render_paint_ring_icon(uint8_t* pixels);
// The icon cache's colour words (12 slots; a slot without a texture shows 0)
// and how many icons were painted so far.
void bw_render_mark_icon_slots(uint32_t out[12], int32_t* painted);

void bw_render_draw_marks(const float viewProjection[16], int eye);
// The glove mark's quad of a hand for an eye (empty when it shows none).
void bw_render_build_glove_mark(int hand, int eye, OverlayVertexList* quad);
void bw_render_draw_glove_marks(const float viewProjection[16], int eye);
void bw_render_add_test_marks(bool inWorld);

// The icon cache forgotten (the context may be gone) and the list emptied; tests only.
void bw_render_marks_reset_for_tests();

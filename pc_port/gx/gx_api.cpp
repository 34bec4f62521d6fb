// API entry points that only hand their arguments on.
#include "pc_port/gx/gx.h"
#include "pc_port/gx/hooks/present.h"

void GXSetViewport(float x, float y, float width, float height, float /*near_z*/, float /*far_z*/) {
    pc_gx_set_viewport(x, y, width, height);
}

void GXSetScissor(uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
    pc_gx_set_scissor(static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(width),
                      static_cast<int32_t>(height));
}

void GXSetProjection(const float matrix[4][4], uint32_t type) { pc_gx_set_projection(matrix, type); }

void GXInvalidateVertexCache() { pc_gx_frame_begin(); }

// Until the screen mapping keeps it with its generation: the pair as set.
#include "pc_port/present/projection_offset.h"

namespace {
struct ProjectionOffset {
    float x = 0.0f;
    float y = 0.0f;
};
ProjectionOffset g_offset;
} // namespace

void pc_gx_set_projection_offset(float x, float y) {
    g_offset.x = x;
    g_offset.y = y;
}

void pc_gx_get_projection_offset(float* x, float* y) {
    if (x) *x = g_offset.x;
    if (y) *y = g_offset.y;
}

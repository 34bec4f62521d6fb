// A scene seen straight down through an orthographic projection, for the
// draw tests that place things by world x and z: world x to the right of the
// picture, world -z up it, higher ground nearer.
#pragma once

#include "Matrix34f.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "pc_port/gx/gx.h"

namespace zbtest::lookdown {

// The view from `height` above the ground.
inline Matrix34f view(float height) {
    Matrix34f v;
    const float rows[3][4] = {{1, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, -height}};
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++) v.m[r][c] = rows[r][c];
    return v;
}

// The picture shows x in [-halfX, halfX] and z in [-halfZ, halfZ], depths
// from 1 to `far`.
inline void projection(float halfX, float halfZ, float far) {
    pc_mtx44 p;
    pc_mtx44_ortho(p, halfZ, -halfZ, -halfX, halfX, 1.0f, far);
    GXSetProjection(p, GX_PROJ_ORTHOGRAPHIC);
}

} // namespace zbtest::lookdown

// The graphics translator started on the test's GL context, its state reset
// and its shared program bound, for tests that draw through the real
// translator and read the pixels back.
#pragma once

#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_uniforms.h"
#include "tests/support/gl_fixture.h"

namespace zbtest {

// False without a display or GL 3.3.
inline bool translatorReady() {
    if (!gl_context()) return false;
    if (!g_gx_backend.started) GXInit(nullptr, 0);
    if (!g_gx_backend.started) return false;
    pc_gx_reset_state();
    g_gx.bound_program = g_gx_backend.ubershader_program;
    g_gx_current_locations = pc_gx_ubershader_locations();
    pc_gx_set_checked_program(g_gx_backend.ubershader_program);
    pc_gl.glUseProgram(g_gx_backend.ubershader_program);
    return true;
}

} // namespace zbtest

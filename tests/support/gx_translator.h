// The real graphics translator made ready to draw in the test process's GL
// context (tests/support/gl_fixture.h): started once, its state reset and the
// shared shader bound, as at the start of a frame.
#pragma once

#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_uniforms.h"
#include "tests/support/gl_fixture.h"

namespace zbtest {

// False without a display that offers GL 3.3 (run under xvfb-run).
inline bool gx_translator_ready() {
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

// The real translator drawing into a scene of its own on a hidden window
// (under xvfb-run), its shared shader bound, as the GL programs of this
// module start each case.
#pragma once

#include <gtest/gtest.h>

#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_uniforms.h"
#include "pc_port/present/screen_map.h"
#include "tests/pc_port/present/present_fixture.h"

namespace zbtest {

class TranslatorScene : public PresentGl {
protected:
    // A w x h scene of 4:3; the case stops when no GL 3.3 display exists.
    void startScene(int w, int h) {
        if (!g_gx_backend.started) GXInit(nullptr, 0);
        ASSERT_TRUE(g_gx_backend.started) << "needs a display with GL 3.3 (run under xvfb-run)";
        makeScene(w, h);
        pc_gx_screen().display_aspect = 4.0f / 3.0f;
        g_gx.bound_program = g_gx_backend.ubershader_program;
        g_gx_current_locations = pc_gx_ubershader_locations();
        pc_gx_set_checked_program(g_gx_backend.ubershader_program);
        pc_gl.glUseProgram(g_gx_backend.ubershader_program);
    }
};

} // namespace zbtest

// The translator's GL on the fixture's hidden window for the monitor
// target's tests: its entry points loaded, the back end marked started and
// the renderer and screen state fresh; everything put back at the end.
#pragma once

#include <gtest/gtest.h>

#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/present/screen_map.h"
#include "pc_port/vr_render/vr_render_testing.h"
#include "tests/support/gl_fixture.h"

namespace zbtest {

class MonitorTargetGl {
public:
    // False (with a test failure) when the fixture has no context.
    bool begin() {
        if (!gl_context()) {
            ADD_FAILURE() << "no GL context";
            return false;
        }
        if (!pc_gl_loaded()) pc_gx_load_gl_entry_points();
        saved_ = pc_gl;
        g_gx_backend.started = true;
        bw_render_reset_for_tests();
        pc_gx_reset_screen();
        return true;
    }
    void end() {
        bw_render_reset_for_tests();
        pc_gl = saved_;
        g_gx_backend.started = false;
        g_gx_backend.render_target_framebuffer = 0;
        pc_gx_reset_screen();
    }

private:
    PcGlEntryPoints saved_;
};

} // namespace zbtest

#include "tests/pc_port/gx/gx_test.h"

#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_program_cache.h"
#include "pc_port/gx/gx_shadow.h"
#include "pc_port/gx/gx_uniforms.h"

namespace gxtest {

std::vector<Submitted>& submissions() {
    static std::vector<Submitted> s;
    return s;
}

namespace {
void spy(const PcGxSubmission& s) {
    submissions().push_back(
        Submitted{std::vector<BatchVertex>(s.vertices, s.vertices + s.count), s.primitive, s.gl_mode, s.state_gen});
}
} // namespace

void reset_all() {
    pc_gx_reset_state();
    pc_gx_reset_program_cache();
    pc_gx_reset_shadow_casters();
    // A started back end keeps the ubershader bound, as start-up leaves it;
    // the state record goes back to that, so tests do not depend on order.
    if (g_gx_backend.started) {
        g_gx.bound_program = g_gx_backend.ubershader_program;
        g_gx_current_locations = pc_gx_ubershader_locations();
        pc_gx_set_checked_program(g_gx_backend.ubershader_program);
        pc_gl.glUseProgram(g_gx_backend.ubershader_program);
        // The fresh record writes colour and alpha; GL's mask follows the
        // record only when a setter changes it, so an earlier case's mask
        // would stay.
        pc_gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    zbtest::fake::reset_all();
    submissions().clear();
    pc_gx_set_submit_hook(spy);
}

void GxTest::SetUp() { reset_all(); }

void GxTest::TearDown() { pc_gx_set_submit_hook(nullptr); }

void use_float_positions() {
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_DIRECT);
    GXSetVertexAttrFormat(0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
}

void vertex(float x, float y, float z) { GXPosition3f(x, y, z); }

size_t occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

} // namespace gxtest

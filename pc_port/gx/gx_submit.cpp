#include "pc_port/gx/gx_submit.h"

#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/hooks/present.h"

namespace {

struct SubmitState {
    PcGxSubmitHook hook = nullptr;
    BatchVertexList expanded; // reused, so a submission allocates only to grow
    uint64_t flushes = 0;
};

SubmitState g_submit;

void close_primitive() {
    g_gx_imm.prim.open = false;
    g_gx_imm.raw.component_count = 0;
}

// Draws the primitive across the whole wide target: full-screen fades and
// overlays cover the side bars too.
void apply_logical_view() {
    float vp[4];
    int32_t sc[4];
    pc_gx_get_viewport_request(vp);
    pc_gx_get_scissor_request(sc);
    pc_gx_apply_viewport(vp[0], vp[1], vp[2], vp[3], 0.0f, 1.0f);
    pc_gx_apply_scissor(sc[0], sc[1], sc[2], sc[3]);
}

void set_pillarbox_around_draw(bool on) {
    pc_gx_flush_batch();
    pc_gx_set_pillarbox(on);
    ++g_gx.gl_epoch;
    apply_logical_view();
}

} // namespace

void pc_gx_set_submit_hook(PcGxSubmitHook hook) { g_submit.hook = hook; }

int pc_gx_gl_mode(uint32_t primitive) {
    if (primitive == GX_PRIM_POINTS) return 0;
    if (primitive == GX_PRIM_LINES || primitive == GX_PRIM_LINE_STRIP) return 1;
    return 4;
}

void pc_gx_submit() {
    ImmediatePrimitive& p = g_gx_imm.prim;
    if (!p.open) return;
    if (p.pending) {
        p.vertices.push_back(p.current);
        p.pending = false;
    }
    // Vertices beyond the announced count are dropped; a short list is drawn
    // with what it has.
    if (p.vertices.size() > p.expected_count) p.vertices.resize(p.expected_count);
    if (p.vertices.empty()) {
        close_primitive();
        return;
    }
    g_submit.expanded.clear();
    pc_gx_expand_primitive(p.vertices.data(), p.vertices.size(), p.primitive, g_submit.expanded);
    if (g_submit.hook)
        g_submit.hook(PcGxSubmission{g_submit.expanded.data(), g_submit.expanded.size(), p.primitive,
                                     pc_gx_gl_mode(p.primitive), g_gx.state_gen});
    close_primitive();
}

void GXEnd() {
    ImmediatePrimitive& p = g_gx_imm.prim;
    if (p.open && p.pending) {
        p.vertices.push_back(p.current);
        p.pending = false;
    }
    if (!pc_gx_is_fullscreen_primitive(true)) {
        pc_gx_submit();
        return;
    }
    set_pillarbox_around_draw(false);
    pc_gx_submit();
    set_pillarbox_around_draw(true);
}

void pc_gx_flush_batch() { ++g_submit.flushes; }

uint64_t pc_gx_flush_batch_count() { return g_submit.flushes; }

void pc_gx_reset_submit() {
    g_submit.hook = nullptr;
    g_submit.expanded.clear();
    g_submit.flushes = 0;
}

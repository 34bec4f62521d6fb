/*
 * Defines the pc_gx presentation calls as recorders, so a test can see what 2D code asked for
 * without anything being drawn. Each call counts itself or stores its arguments in one shared
 * Record, and the getters answer from that same Record. State carries over between tests until
 * reset() is called.
 */
#include "tests/support/present_2d_recorder.h"

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/present/efb_copy.h"
#include "pc_port/present/overlay.h"
#include "pc_port/present/post.h"
#include "pc_port/present/present_2d.h"
#include "pc_port/present/projection_offset.h"

namespace present2drec {
namespace {
Record& state() {
    // Allocated on first use and never deleted, so references to it stay valid to the end of the
    // run.
    static Record* r = [] {
        PcHostHeapScope host; // the record outlives any game heap of the test
        return new Record();
    }();
    return *r;
}
} // namespace

Record& record() { return state(); }

void reset() {
    // The fresh Record is assigned in place, so references from record() remain good. Its storage
    // comes under the host heap scope, as in the recorders below that append to a list.
    PcHostHeapScope host;
    state() = Record{};
}

} // namespace present2drec

float pc_gx_get_aspect() { return present2drec::record().aspect; }
bool pc_gx_keep_frame() {
    // The count goes up, yet the caller is told false.
    ++present2drec::record().framesKept;
    return false;
}
bool pc_gx_show_kept_frame() {
    ++present2drec::record().keptFramesShown;
    return false;
}

float pc_gx_get_display_aspect() { return present2drec::record().displayAspect; }
void pc_gx_hud_split_begin(int32_t, int32_t) { ++present2drec::record().splitBegins; }
void pc_gx_extend_side_bars(float, float, float) { ++present2drec::record().sideBarExtends; }
void pc_gx_hud_split_place(float x0, float y0, float x1, float y1, float aspect) {
    PcHostHeapScope host;
    present2drec::record().splitPlaces.push_back({x0, y0, x1, y1, aspect});
}
void pc_gx_hud_split_end() { ++present2drec::record().splitEnds; }

int pc_gx_hold_full_scissor(bool enter) {
    PcHostHeapScope host;
    present2drec::record().fullScissorHolds.push_back(enter);
    return 0;
}

int pc_gx_hold_unmapped_ortho(bool enter) {
    PcHostHeapScope host;
    present2drec::record().unmappedOrthoHolds.push_back(enter);
    return 0;
}

void pc_gx_post_on_2d_begin() { ++present2drec::record().postStarts; }

void pc_gx_set_post_allowed(int allow) { present2drec::record().postAllowed = allow; }

void pc_gx_set_persp2d_factor(float factor) {
    PcHostHeapScope host;
    present2drec::record().persp2dFactors.push_back(factor);
}

void pc_gx_set_projection_offset(float x, float y) {
    PcHostHeapScope host;
    present2drec::record().projectionOffsets.emplace_back(x, y);
}

void pc_gx_get_projection_offset(float* x, float* y) {
    // Reads back the newest recorded offset, or (0, 0) when none was set since the reset. After
    // sets of (1, 2) and (3, 4) it gives (3, 4). Either pointer may be null.
    const auto& offsets = present2drec::record().projectionOffsets;
    const std::pair<float, float> last = offsets.empty() ? std::pair<float, float>{0.0f, 0.0f} : offsets.back();
    if (x) *x = last.first;
    if (y) *y = last.second;
}

void pc_gx_font_glyph_trace(const PcGxFontGlyph& glyph) {
    PcHostHeapScope host;
    present2drec::record().glyphs.push_back(glyph);
}

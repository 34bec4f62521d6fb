// Fake of pc_port/gx/hooks/present.h: the mapping and present code as the
// translator's tests set it, and counts of what the translator asked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc_port/gx/hooks/present.h"

namespace zbtest::fake::gx {

struct Present {
    float viewport[4] = {0, 0, 640, 480};
    int32_t scissor[4] = {0, 0, 640, 480};
    PcGxProjection projection;
    bool pillarbox = false; // the 4:3 mapping
    int pillarbox_changes = 0;
    int apply_viewport_calls = 0; // re-applied requests
    int apply_scissor_calls = 0;
    bool pillarbox_at_last_apply = false;
    uint64_t frame_starts = 0;
    uint64_t frame_number = 0;
    PcGxCopyTextures copies;
    PcGxCopyClear copy_clear;
    bool side_strips_saved = true;
    int render_width = 640;
    int render_height = 480;
    float render_scale = 2.0f / 3.0f;
    bool depth_with_stencil = true;
    std::vector<std::string> gl_checks; // the labels asked for, in order
    // What the shadow-caster recorder reads.
    bool post_shadows_on = false;
    bool post_ran = false;
    bool shadow_depth_pass = false;
    int32_t viewport_pixels[4] = {0, 0, 640, 480};
    int32_t scissor_pixels[4] = {0, 0, 640, 480};
    float projection_offset[2] = {};
    bool projection_depth_valid = false;
    float projection_depth[4] = {1, 1, 1, 15000};
    std::vector<void*> copies_to; // GXCopyTex destinations, in order
    bool tick_stats = false;
    bool perf_report = false;
    int filesel_trace_draws = 0;
};
Present& present();

} // namespace zbtest::fake::gx

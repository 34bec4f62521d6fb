// Fakes of what the graphics translator asks of the modules above it (the
// mapping and present code, the texture side, the VR renderer), for the
// translator's own tests: plain values a test sets, and counts of the calls.
// Linked as an object library, so they always win over the stand-ins.
#pragma once

#include <cstdint>

#include "pc_port/gx/hooks/present.h"

namespace gxfake {

struct Hooks {
    // Mapping and present.
    float viewport[4] = {0, 0, 640, 480};
    int32_t scissor[4] = {0, 0, 640, 480};
    PcGxProjection projection;
    bool pillarbox = false;
    int pillarbox_changes = 0;
    int apply_viewport_calls = 0;
    int apply_scissor_calls = 0;
    bool pillarbox_at_last_apply = false;
    uint64_t frame_starts = 0;
    uint64_t frame_number = 0;
    PcGxCopyTextures copies;
    PcGxCopyClear copy_clear;
    bool side_strips_saved = true;
    // Texture side.
    bool map_loaded[8] = {};
    uint32_t map_gl_name[8] = {};
    uint64_t texture_counters[5] = {};
    // VR renderer.
    bool hud_canvas = false;
    bool capture_mode = false;
    bool stereo_world_pass = false;
};

Hooks& hooks();
void reset();

} // namespace gxfake

// The post-processing passes of the present (not built yet: every pass is
// off and the picture is the scene target's).
#pragma once

#include <cstdint>

// The post settings record (every pass off until the passes exist).
struct PcGxPostSettings {
    bool ssao = false;
    bool dof = false;
    bool bloom = false;
    bool aa = false;
    bool grading = false;
};
const PcGxPostSettings& pc_gx_post_settings();

// Runs the passes (with depth of field unless `late` is set) and answers the
// framebuffer holding the picture.
uint32_t pc_gx_post_run(int late);
// Whether the passes already ran this frame; the present clears it.
bool pc_gx_post_ran();
void pc_gx_clear_post_ran();
// The 2D begin hook ran this frame (its flag is the present's to clear).
bool pc_gx_post_2d_began();
void pc_gx_clear_post_2d_began();

// Sections where post-processing may run (single game, challenge, versus).
void pc_gx_set_post_allowed(int allowed);
bool pc_gx_post_allowed();
// 1 switches the passes off (while a movie plays), 0 back on.
void pc_gx_set_post_suppressed(int suppressed);
bool pc_gx_post_suppressed();

// Shadow casters: while the world is drawn, each batch the translator draws
// and each resident-mesh draw can be recorded (positions, texture coordinate
// 0, matrix, alpha-test settings, the view it was drawn in), so the shadow
// passes can draw them again from the light. Recording draws nothing and
// never changes the draw it watches.
#pragma once

#include <cstdint>
#include <vector>

#include "pc_port/gx/gx_host_alloc.h"

struct ShadowCasterVertex {
    float pos[3];
    float tex0[2];
    float mtx_slot;
};
static_assert(sizeof(ShadowCasterVertex) == 24);

struct ShadowCasterDraw {
    uint8_t resident = 0; // the vertices are in the resident mesh arena
    int32_t first = 0;
    int32_t count = 0;
    int32_t gl_mode = 4;
    uint8_t palette = 0; // the vertices carry matrix slots into the draw's palette
    int32_t palette_first = 0;
    int32_t palette_count = 0; // 1..21
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    uint32_t texture = 0; // GL texture on unit 0
    uint8_t alpha_test = 0;
    float alpha_ref = 0.0f;
    int32_t cull = 2;
    int32_t view = -1; // -1 in capture mode
    uint8_t translucent = 0;
};

struct ShadowView {
    int32_t viewport[4] = {};
    int32_t scissor[4] = {};
    float offset[2] = {};
    float best_projection[4] = {1, 1, 1, 15000};
    int32_t best_run = 0;
    float projection[4] = {1, 1, 1, 15000};
    int32_t run = 0;
    uint8_t light_known = 0;
    float light_dir[3] = {0, 1, 0};
};

constexpr int kPcGxMaxShadowViews = 8;

template <typename T>
using ShadowList = std::vector<T, PcHostAllocator<T>>;

// What one frame recorded; emptied at the start of each world pass and after
// the present.
struct PcGxShadowCasters {
    ShadowList<ShadowCasterVertex> vertices;
    ShadowList<float> palette; // 12 floats (rows 0..2 of a 3x4 matrix) per palette matrix
    ShadowList<ShadowCasterDraw> draws;
    ShadowList<ShadowView> views; // at most 8, in order of first use
    bool light_known = false;
    uint64_t captured_draws = 0; // recorded in capture mode, over the run
    uint64_t frame = 0;          // the frame number the lists belong to
};

const PcGxShadowCasters& pc_gx_shadow_casters();
// Empties the lists, the views and the light flag (the world pass's start and
// the present call this).
void pc_gx_clear_shadow_casters();

// The current view's index (appended when new), or -1 when 8 views exist.
int pc_gx_shadow_view_index();
// Fills `draw` from the current state; false when the state makes no caster.
bool pc_gx_fill_caster_draw(ShadowCasterDraw* draw);
// The batch being drawn (or, in capture mode, only recorded) with `gl_mode`.
void pc_gx_record_batch_caster(int gl_mode);
// A resident-mesh draw of `count` arena vertices from `first`.
void pc_gx_record_resident_caster(int32_t first, int32_t count);
// Keeps the direction of channel 0's first light for the current view, once
// per frame; answers the light vector's length (0 when nothing was done).
float pc_gx_note_shadow_light();

// Back to program start (tests).
void pc_gx_reset_shadow_casters();

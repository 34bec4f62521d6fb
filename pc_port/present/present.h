// The present that ends every frame: the picture letterboxed onto the window
// (or handed to the VR renderer), the pack swap-in, the stereo program
// warm-up, frame dumps and statistics. pc_gx_present itself is the host's hook
// (pc_port/host/hooks/present.h). Main thread, context current.
#pragma once

#include <cstdint>
#include <vector>

#include "pc_port/present/programs_list.h"

// A dumped picture's RGB bytes from GL's RGBA rows (bottom first): its rows
// top first, every step-th pixel of every step-th row, (w / step) x
// (h / step) of them.
std::vector<uint8_t> pc_gx_dump_rgb(const uint8_t* rgba, int32_t w, int32_t h, int32_t step);

// Which frames are dumped (ZIBBET_FRAME_DUMP_EVERY, _FROM, _TO) and how many
// frames before each are drawn with it (ZIBBET_FRAME_DUMP_DRAWN_BEFORE; -1:
// every frame is drawn).
struct PcGxDumpRule {
    uint32_t every = 15;
    uint32_t from = 0;
    bool limited = false;
    uint32_t to = 0;
    int32_t drawn_before = -1;
};
bool pc_gx_frame_dumped(const PcGxDumpRule& rule, uint32_t frame);
// Whether frame `frame` is rasterised: every frame unless the rule draws only
// the dumped frames and the `drawn_before` frames before each.
bool pc_gx_frame_rasterised(const PcGxDumpRule& rule, uint32_t frame);
// Whether the frame being recorded is rasterised (false only in such a run's
// frames between its dumps).
bool pc_gx_frame_rasterised_now();

// The picture's rectangle in the window for a drawable and a display aspect.
struct PcGxPictureRect {
    int32_t x = 0, y = 0, w = 0, h = 0;
};
PcGxPictureRect pc_gx_picture_rect(int32_t drawable_w, int32_t drawable_h, float aspect);

// What the warm-up asks of the program cache: the key's hash, whether a cached
// program has it, the build of a stereo program (false on failure) and
// whether fog is allowed; the translator's program cache unless a test sets
// others.
struct PcGxWarmupOps {
    uint64_t (*hash)(const PcProgramKey& key) = pc_gx_program_key_hash;
    bool (*cached)(const PcProgramKey& key, uint64_t hash) = pc_gx_program_key_cached;
    bool (*build)(const PcProgramKey& key, uint64_t hash) = pc_gx_build_stereo_program;
    bool (*fog_allowed)() = pc_gx_program_fog_allowed;
};
void pc_gx_set_warmup_ops(const PcGxWarmupOps& ops);
// The list path (tests point it elsewhere); "vr/programs.list" at start.
void pc_gx_set_programs_list_path(const char* path);
// Keys read from the list and programs built so far.
size_t pc_gx_warmup_keys();
size_t pc_gx_warmup_built();

// Moves the frame counter on without presenting: the frame-end statistics
// feed ends a frame this way for callers that present on their own.
void pc_gx_count_frame();

// The clock of the warm-up's per-frame limit (ms); null: the steady clock.
void pc_gx_set_present_clock(double (*now_ms)());

// Back to program start (tests), no GL.
void pc_gx_reset_present();

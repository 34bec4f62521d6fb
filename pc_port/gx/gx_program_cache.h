// The program cache: one specialised program per distinct TEV configuration,
// made on first use and kept for the process, in two lists (flat drawing and
// the headset's stereo pass). The draw's program choice picks a specialised
// program or the ubershader for the current state and binds it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc_port/gx/gx_tev_key.h"
#include "pc_port/gx/gx_uniforms.h"

struct TevProgram {
    TevProgramKey key;
    uint64_t key_hash;
    uint32_t program;
    UniformLocations locations;
};

// Chooses and binds the program of the current state: the stereo rule while
// the world is drawn in the headset's one multiview pass, else the flat rule.
void pc_gx_choose_program();

// After code outside the draw path made another program current (or none):
// the record of the bound program and the last key are forgotten, so that the
// next draw makes its own program current again even when it is the one it
// used last.
void pc_gx_forget_bound_program();

// Generates, compiles and links the flat program of `key` (or loads it from
// the binary cache); 0 on failure, with the driver's log on standard error.
uint32_t pc_gx_create_tev_program(const TevProgramKey& key);
// The stereo program of `key`, appended to the stereo list (and, with
// `remember`, to "vr/programs.list"); null on failure.
TevProgram* pc_gx_create_multiview_tev_program(const TevProgramKey& key, uint64_t key_hash, bool remember);
// The stereo list's record of `key`, or null (the stereo warm-up asks).
const TevProgram* pc_gx_find_multiview_tev_program(const TevProgramKey& key);

struct PcGxProgramCacheStats {
    uint64_t compiled = 0;  // specialised programs compiled from text this run
    double create_ms = 0.0; // time spent creating specialised programs
    size_t flat_programs = 0;
    size_t stereo_programs = 0;
    bool ubershader_fallback = false; // a flat program failed: the ubershader for good
};
PcGxProgramCacheStats pc_gx_program_cache_stats();

// Back to program start (tests): both lists forgotten (their GL programs are
// not deleted), the fallback and the last key cleared.
void pc_gx_reset_program_cache();

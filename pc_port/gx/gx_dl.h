// The display-list interpreter: walks a list of graphics commands on the
// processor, sends its register loads on, turns each primitive into batch
// vertices and draws it through GXEnd. Consecutive triangle strips are joined
// into one draw. Lists come from the user's disc inside model files, so every
// read stays inside the list and the arrays it names, and a list that names
// itself stops at a small call depth.
#pragma once

#include <cstddef>
#include <cstdint>

// GXCallDisplayList, the FIFO's call and nested calls enter here: ends an open
// primitive, marks the frame drawn and runs the list.
void pc_gx_call_display_list(const void* list, uint32_t size);
void pc_gx_run_display_list(const void* list, uint32_t size);
// The report of a list the interpreter lost its way in (at most 8 per run).
void pc_gx_dump_desync(const char* label, const void* list, size_t offset, uint32_t size);

// The display lists' statistics of the per-frame report.
struct PcGxDlStats {
    uint64_t lists = 0;
    uint64_t list_bytes = 0;
    uint64_t primitives = 0;
    uint64_t desyncs = 0;
    uint64_t invalid_pnmtx = 0;
    uint64_t wild_vertices = 0;
    uint32_t max_pnmtx = 0;
    uint64_t pnmtx_mask = 0; // bit i: position-matrix index i was used
    uint64_t nesting_refused = 0;
    // Kept by the resident mesh cache.
    uint64_t cached_draws = 0;
    uint64_t cached_vertices = 0;
    uint64_t meshes_built = 0;
    uint64_t bytes_built = 0;
    double build_ms = 0.0;
};
PcGxDlStats& pc_gx_dl_stats();

// How deep lists may call lists (the game's own nest one or two deep).
inline constexpr int kPcGxDlMaxDepth = 4;

// Back to program start (tests).
void pc_gx_reset_dl();

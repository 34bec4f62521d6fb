// The submission of a finished primitive. Until the draw exists, GXEnd hands
// the expanded primitive and the state generation it was issued under to a
// submission hook (tests spy on it), and the batch flush only counts its calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc_port/gx/gx_immediate.h"

struct PcGxSubmission {
    const BatchVertex* vertices; // the primitive as a triangle, line or point list
    size_t count;
    uint32_t primitive; // the console primitive code
    int gl_mode;        // 0 points, 1 lines, 4 triangles
    uint32_t state_gen;
};

using PcGxSubmitHook = void (*)(const PcGxSubmission& submission);

// Null: submissions go nowhere.
void pc_gx_set_submit_hook(PcGxSubmitHook hook);

// The GL mode of a console primitive code.
int pc_gx_gl_mode(uint32_t primitive);

// Submits the open primitive (GXEnd's last step).
void pc_gx_submit();

// Draws the open batch of merged primitives; for now it counts its calls.
void pc_gx_flush_batch();
uint64_t pc_gx_flush_batch_count();

// Back to program start (tests).
void pc_gx_reset_submit();

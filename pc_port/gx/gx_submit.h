// The submission of a finished primitive: GXEnd hands it here, its state key
// decides whether it joins the open batch, and otherwise the batch is drawn,
// the draw is prepared for it and a new batch opens with it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_immediate.h"

struct PcGxSubmission {
    const BatchVertex* vertices; // the primitive as a triangle, line or point list
    size_t count;
    uint32_t primitive; // the console primitive code
    int gl_mode;        // 0 points, 1 lines, 4 triangles
    uint32_t state_gen;
};

using PcGxSubmitHook = void (*)(const PcGxSubmission& submission);

// An observer of every submitted primitive (tests); null: none.
void pc_gx_set_submit_hook(PcGxSubmitHook hook);

// The GL mode of a console primitive code.
int pc_gx_gl_mode(uint32_t primitive);

// Submits the open primitive (GXEnd's last step).
void pc_gx_submit();

// Calls of the batch flush so far.
uint64_t pc_gx_flush_batch_count();
// Primitives submitted so far.
uint64_t pc_gx_submission_count();
// Submissions by primitive kind over the run, in the order triangles, strips,
// fans, lines, line strips, points, quads.
const uint64_t* pc_gx_submissions_by_kind();

// Back to program start (tests).
void pc_gx_reset_submit();

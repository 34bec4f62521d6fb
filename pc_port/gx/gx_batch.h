// The open draw batch and the streaming vertex ring it is drawn from.
// Primitives with equal draw state join the open batch; the batch is drawn
// with one upload and one glDrawArrays when anything it depends on changes.
#pragma once

#include <SDL_opengl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc_port/gx/gx_host_alloc.h"
#include "pc_port/gx/gx_immediate.h"

struct DrawBatch {
    bool open = false;
    int gl_mode = 4; // 0 points, 1 lines, 4 triangles
    uint64_t state_key = 0;
    int32_t merged_count = 0;
    BatchVertexList vertices;
};

struct RingFence {
    GLsync sync;
    size_t start;
    size_t end;
};

// Written with sub-data uploads, a full store gives way to the next of a few
// kept stores instead of a new one: a software rasteriser zeroes a new store
// whole, and the store written over was last drawn from two stores ago.
constexpr int kVertexRingStores = 3;

// The GL array buffer the batches are drawn from. Between two pass starts
// batches go to increasing offsets; with mapped writing, fences guard only the
// ranges the GPU may still read.
struct VertexRing {
    size_t capacity = 16u << 20; // only ever doubled
    // The sub-data path's stores (0: not made yet; store 0 is the backend's
    // first) and the bytes each was made with; `store` is the one written.
    GLuint stores[kVertexRingStores] = {};
    size_t store_bytes[kVertexRingStores] = {};
    int store = 0;
    size_t write_offset = 0; // a multiple of the vertex size
    size_t fenced_to = 0;
    size_t in_flight = 0; // bytes written since the last pass start
    std::vector<RingFence, PcHostAllocator<RingFence>> fences;
    bool stuck_fence_logged = false;
    // Milliseconds spent waiting on fences before reusing the ring, since the
    // headset's last report took them.
    double fence_wait_ms = 0.0;
};

// What the flush counts, for the frame statistics.
struct PcGxBatchStats {
    uint64_t flush_calls = 0; // every call, a batch open or not
    uint64_t draws = 0;
    uint64_t vertices = 0;
    uint64_t orphaned_for_stuck_fence = 0;
    uint64_t store_turns = 0; // the sub-data path moved on to its next store
};

DrawBatch& pc_gx_batch();
VertexRing& pc_gx_vertex_ring();
const PcGxBatchStats& pc_gx_batch_stats();
// The fence waits since the last call, in milliseconds; the sum starts again.
double pc_gx_take_fence_wait_ms();

// Whether primitives merge (ZIBBET_BATCH, read once) and whether the ring is
// written through maps (ZIBBET_VBO_MAP = "1", read once, and the entry points
// exist).
bool pc_gx_batching_on();
bool pc_gx_ring_mapped();

// The merge decision for a submitted, closed-over primitive: joins the open
// batch or draws it, prepares the draw and opens a new batch. `vertices` is
// the primitive as the game sent it.
void pc_gx_batch_primitive(const BatchVertex* vertices, size_t count, uint32_t primitive, uint64_t key);

// Draws and closes the open batch; with none open it only empties the list.
void pc_gx_flush_batch();

// A drawing pass starts: the ring is bound and prepared again (mapped: the
// range written since the last fence is fenced and signalled fences go;
// otherwise the store is orphaned and writing starts at 0).
void pc_gx_prepare_vertex_ring();
// Fences the ring up to byte `end` when the context offers fences and the
// fenced part ends below it; the fenced part then ends at `end`.
void pc_gx_fence_vertex_ring(size_t end);

// Back to program start (tests): forgets the batch, the ring's record and the
// statistics without touching GL.
void pc_gx_reset_batch();

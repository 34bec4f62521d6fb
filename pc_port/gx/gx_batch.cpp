#include "pc_port/gx/gx_batch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_draw.h"
#include "pc_port/gx/gx_draw_timing.h"
#include "pc_port/gx/gx_frame_work.h"
#include "pc_port/gx/gx_draw_probes.h"
#include "pc_port/gx/gx_draw_stats.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_shadow.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_submit.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/gx/hooks/vr_render.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"

namespace {

constexpr size_t kVertexBytes = sizeof(BatchVertex);
// A fence is waited for in slices of this many nanoseconds, at most a second
// in all: a driver whose fence never signals must not hang the game.
constexpr GLuint64 kWaitSliceNs = 10'000'000;
constexpr int kWaitSlices = 100;

const PcEnvSwitch kVboMap("ZIBBET_VBO_MAP", PcEnvRule::ExactlyOne);

struct BatchState {
    DrawBatch batch;
    VertexRing ring;
    PcGxBatchStats stats;
};

BatchState g_batch;

bool fences_available() { return pc_gl.glFenceSync && pc_gl.glClientWaitSync && pc_gl.glDeleteSync; }

void close_batch() {
    g_batch.batch.open = false;
    g_batch.batch.merged_count = 0;
}

void delete_fence(const RingFence& f) {
    if (pc_gl.glDeleteSync) pc_gl.glDeleteSync(f.sync);
}

bool signalled(GLenum r) { return r == GL_ALREADY_SIGNALED || r == GL_CONDITION_SATISFIED; }

// Waits in slices after the first poll; true once signalled, false after the
// whole bounded wait.
bool wait_in_slices(const RingFence& f) {
    GLenum r = GL_TIMEOUT_EXPIRED;
    for (int slice = 0; slice < kWaitSlices; ++slice) {
        r = pc_gl.glClientWaitSync(f.sync, GL_SYNC_FLUSH_COMMANDS_BIT, kWaitSliceNs);
        if (signalled(r)) return true;
        if (r == GL_WAIT_FAILED) return false;
    }
    return false;
}

// True once the fence has signalled; false after the whole bounded wait. Only
// a real wait (the first poll found it unsignalled) counts as sync-wait time.
bool wait_for(const RingFence& f) {
    const GLenum r = pc_gl.glClientWaitSync(f.sync, 0, 0);
    if (signalled(r)) return true;
    if (r == GL_WAIT_FAILED) return false;
    // A real wait is rare and long: its clock reads cost nothing beside it.
    const double start = pc_gx_timing_now_ms();
    const bool done = wait_in_slices(f);
    const double waited = pc_gx_timing_now_ms() - start;
    g_batch.ring.fence_wait_ms += waited;
    if (pc_gx_timing_on()) pc_gx_timing_stats().sync_wait_ms += waited;
    return done;
}

void new_store(size_t capacity) {
    pc_gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
}

// A fence that never signals: writing over its range could change what the
// GPU still draws, so the store is replaced and writing starts again at 0.
void orphan_for_stuck_fence() {
    VertexRing& r = g_batch.ring;
    if (!r.stuck_fence_logged) {
        r.stuck_fence_logged = true;
        std::printf(
            "[PC GX] a vertex-ring fence did not signal within a second: the ring's store is replaced "
            "instead of written over\n");
        std::fflush(stdout);
    }
    for (const RingFence& f : r.fences) delete_fence(f);
    r.fences.clear();
    new_store(r.capacity);
    r.write_offset = r.fenced_to = 0;
    ++g_batch.stats.orphaned_for_stuck_fence;
}

// Waits for and deletes every fence in [begin, end) (all when `all`); false
// when one never signalled (the ring was orphaned then).
bool retire_fences(size_t begin, size_t end, bool all) {
    VertexRing& r = g_batch.ring;
    for (size_t i = 0; i < r.fences.size();) {
        const RingFence f = r.fences[i];
        if (!all && !(f.start < end && f.end > begin)) {
            ++i;
            continue;
        }
        if (!wait_for(f)) {
            orphan_for_stuck_fence();
            return false;
        }
        delete_fence(f);
        r.fences.erase(r.fences.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return true;
}

size_t doubled_to_fit(size_t capacity, size_t bytes) {
    while (capacity < bytes) capacity *= 2;
    return capacity;
}

void upload_mapped(const void* data, size_t bytes) {
    VertexRing& r = g_batch.ring;
    if (r.capacity < bytes) {
        retire_fences(0, 0, true);
        r.capacity = doubled_to_fit(r.capacity, bytes);
        new_store(r.capacity);
        r.write_offset = r.fenced_to = 0;
    } else if (r.write_offset + bytes > r.capacity) {
        pc_gx_fence_vertex_ring(r.write_offset);
        r.write_offset = r.fenced_to = 0;
    }
    retire_fences(r.write_offset, r.write_offset + bytes, false);
    void* p = pc_gl.glMapBufferRange(GL_ARRAY_BUFFER, static_cast<GLintptr>(r.write_offset),
                                     static_cast<GLsizeiptr>(bytes), GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    bool written = false;
    if (p) {
        std::memcpy(p, data, bytes);
        written = pc_gl.glUnmapBuffer(GL_ARRAY_BUFFER) == GL_TRUE;
    }
    if (!written)
        pc_gl.glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(r.write_offset), static_cast<GLsizeiptr>(bytes),
                              data);
}

// The store the backend made first is store 0 of the kept stores.
void adopt_first_store() {
    VertexRing& r = g_batch.ring;
    if (r.stores[0] != 0 || g_gx_backend.stream_vertex_buffer == 0) return;
    r.stores[0] = g_gx_backend.stream_vertex_buffer;
    r.store_bytes[0] = r.capacity;
}

// Makes store `i` the bound array buffer and the one the batch layout reads:
// the main vertex array's attribute pointers name their buffer, so they are
// pointed again (with the main array bound; the one bound before comes back).
void draw_from_store(int i) {
    VertexRing& r = g_batch.ring;
    GLint previous = 0;
    pc_gl.glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous);
    pc_gl.glBindVertexArray(g_gx_backend.main_vertex_array);
    pc_gl.glBindBuffer(GL_ARRAY_BUFFER, r.stores[i]);
    pc_gx_bind_batch_vertex_layout();
    pc_gl.glBindVertexArray(static_cast<GLuint>(previous));
    r.store = i;
    g_gx_backend.stream_vertex_buffer = r.stores[i];
}

// The next kept store, made (or made again, after the ring grew) at the
// ring's capacity; writing starts at its beginning.
void turn_to_next_store() {
    VertexRing& r = g_batch.ring;
    const int next = (r.store + 1) % kVertexRingStores;
    if (r.stores[next] == 0) pc_gl.glGenBuffers(1, &r.stores[next]);
    draw_from_store(next);
    if (r.store_bytes[next] < r.capacity) {
        new_store(r.capacity);
        r.store_bytes[next] = r.capacity;
    }
    r.write_offset = 0;
    ++g_batch.stats.store_turns;
}

void upload_sub_data(const void* data, size_t bytes) {
    VertexRing& r = g_batch.ring;
    adopt_first_store();
    if (r.capacity < bytes) {
        // Larger than any store: the written store is made again, larger.
        r.capacity = doubled_to_fit(r.capacity, bytes);
        new_store(r.capacity);
        r.store_bytes[r.store] = r.capacity;
        r.write_offset = 0;
    } else if (r.capacity - r.write_offset < bytes) {
        turn_to_next_store();
    }
    pc_gl.glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(r.write_offset), static_cast<GLsizeiptr>(bytes), data);
}

// The flush's statistics: the timed ones only while timing is on, the draw
// and vertex totals (and the profiling section's) always.
void count_flush(size_t count, bool timing, double start_ms) {
    if (timing) {
        PcGxTimingStats& t = pc_gx_timing_stats();
        t.flush_ms += pc_gx_timing_now_ms() - start_ms;
        ++t.flushes;
        t.timed_vertices += count;
    }
    ++g_batch.stats.draws;
    g_batch.stats.vertices += count;
    pc_gx_add_section_draw(bw_render_profile_section(), count);
}

void draw_batch() {
    const bool timing = pc_gx_timing_on();
    const double start = timing ? pc_gx_timing_now_ms() : 0.0;
    DrawBatch& b = g_batch.batch;
    VertexRing& r = g_batch.ring;
    const size_t count = b.vertices.size();
    const size_t bytes = count * kVertexBytes;
    {
        const PcGxStepTimer timed(PcGxStep::Vbo);
        if (pc_gx_ring_mapped())
            upload_mapped(b.vertices.data(), bytes);
        else
            upload_sub_data(b.vertices.data(), bytes);
    }
    pc_gx_check_gl_error("batch upload");
    const GLint first = static_cast<GLint>(r.write_offset / kVertexBytes);
    pc_gx_record_batch_caster(b.gl_mode);
    const bool probing = pc_gx_draw_probes_on();
    if (probing) pc_gx_probe_before_draw(b.vertices);
    {
        const PcGxStepTimer timed(PcGxStep::Draw);
        // The driver may compile a shader variant inside the draw, with C++
        // allocations that must not land in the game's current heap.
        PcHostHeapScope host_heap;
        pc_gl.glDrawArrays(static_cast<GLenum>(b.gl_mode), first, static_cast<GLsizei>(count));
    }
    pc_gx_check_gl_error("batch draw");
    if (probing) pc_gx_probe_after_draw(b.vertices, b.gl_mode);
    count_flush(count, timing, start);
    r.write_offset += bytes;
    r.in_flight += bytes;
}

} // namespace

DrawBatch& pc_gx_batch() { return g_batch.batch; }
VertexRing& pc_gx_vertex_ring() { return g_batch.ring; }
double pc_gx_take_fence_wait_ms() {
    const double ms = g_batch.ring.fence_wait_ms;
    g_batch.ring.fence_wait_ms = 0.0;
    return ms;
}

const PcGxBatchStats& pc_gx_batch_stats() { return g_batch.stats; }

bool pc_gx_batching_on() {
    static const bool off = [] {
        const char* v = std::getenv("ZIBBET_BATCH");
        return v && v[0] == '0';
    }();
    return !off;
}

bool pc_gx_ring_mapped() { return kVboMap.on() && pc_gl.glMapBufferRange && pc_gl.glUnmapBuffer && fences_available(); }

void pc_gx_batch_primitive(const BatchVertex* vertices, size_t count, uint32_t primitive, uint64_t key) {
    DrawBatch& b = g_batch.batch;
    const int mode = pc_gx_gl_mode(primitive);
    if (b.open && pc_gx_batching_on() && b.state_key == key && b.gl_mode == mode) {
        // Nothing but the vertices: the program, uniforms and textures are
        // the open batch's.
        pc_gx_expand_primitive(vertices, count, primitive, b.vertices);
        ++b.merged_count;
        return;
    }
    if (b.open)
        pc_gx_flush_batch();
    else
        b.vertices.clear();
    const bool was_flushing = g_gx.flushing;
    g_gx.flushing = true;
    const bool timing = pc_gx_timing_on();
    const double start = timing ? pc_gx_timing_now_ms() : 0.0;
    pc_gx_draw(timing, start);
    if (timing) pc_gx_timing_stats().prepare_ms += pc_gx_timing_now_ms() - start;
    g_gx.flushing = was_flushing;
    pc_gx_count_primitive(primitive);
    pc_gx_check_gl_error("uniform upload");
    b.open = true;
    b.state_key = key;
    b.gl_mode = mode;
    b.merged_count = 1;
    pc_gx_expand_primitive(vertices, count, primitive, b.vertices);
}

void pc_gx_flush_batch() {
    DrawBatch& b = g_batch.batch;
    ++g_batch.stats.flush_calls;
    // In capture mode the batch is only recorded for the shadow pass: nothing
    // is drawn and the ring is left as it is.
    if (b.open && !b.vertices.empty()) {
        if (bw_render_capture_mode_on())
            pc_gx_record_batch_caster(b.gl_mode);
        else if (pc_gx_backend_usable())
            draw_batch();
    }
    b.vertices.clear();
    close_batch();
}

void pc_gx_prepare_vertex_ring() {
    if (!g_gx_backend.started) return;
    VertexRing& r = g_batch.ring;
    pc_gl.glBindBuffer(GL_ARRAY_BUFFER, g_gx_backend.stream_vertex_buffer);
    if (!pc_gx_ring_mapped()) {
        // Written with sub-data uploads, each frame starts at the beginning
        // of the next kept store, the one last drawn from two frames ago:
        // a frame's vertices then land in memory the last rounds wrote,
        // which a software rasteriser still has in its cache, where frames
        // appended one after another walk the whole ring cold. The stores
        // are kept, not made anew: a software rasteriser zeroes a new store
        // whole.
        r.in_flight = 0;
        adopt_first_store();
        if (r.write_offset > 0) turn_to_next_store();
        return;
    }
    r.in_flight = 0;
    pc_gx_fence_vertex_ring(r.write_offset);
    for (size_t i = 0; i < r.fences.size();) {
        const GLenum s = pc_gl.glClientWaitSync(r.fences[i].sync, 0, 0);
        if (s == GL_ALREADY_SIGNALED || s == GL_CONDITION_SATISFIED) {
            delete_fence(r.fences[i]);
            r.fences.erase(r.fences.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void pc_gx_fence_vertex_ring(size_t end) {
    VertexRing& r = g_batch.ring;
    if (fences_available() && r.fenced_to < end) {
        const GLsync sync = pc_gl.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        if (sync) r.fences.push_back(RingFence{sync, r.fenced_to, end});
    }
    r.fenced_to = end;
}

void pc_gx_reset_batch() {
    g_batch.batch.open = false;
    g_batch.batch.merged_count = 0;
    g_batch.batch.vertices.clear();
    g_batch.ring.fences.clear();
    g_batch.ring = VertexRing{};
    g_batch.stats = PcGxBatchStats{};
}

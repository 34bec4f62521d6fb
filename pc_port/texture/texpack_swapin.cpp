// The per-frame swap-in of finished pack textures: slices of rows sent into
// immutable storage within a time budget, and the finished texture put in
// place of the game's everywhere the translator refers to it. Only one
// texture is ever partly uploaded per call: a partial result ends the walk.
// The byte budget comes from an estimated rate, and a driver's first touch
// of new storage can cost far more than the estimate: within a call the
// bytes go in pieces of at most the budget floor, and the clock is read
// between pieces, so a slow piece ends the call instead of the whole slice.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_immediate.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/platform/clock.h"
#include "pc_port/texture/texpack.h"
#include "pc_port/texture/texpack_async.h"
#include "pc_port/texture/texture_filter.h"
#include "pc_port/texture/texture_registry.h"
#include "pc_port/texture/texture_upload.h"

namespace {

using TexStorage2D = void(APIENTRY*)(GLenum, GLsizei, GLenum, GLsizei, GLsizei);
using CompressedTexSubImage2D = void(APIENTRY*)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLsizei,
                                                const void*);

constexpr double kMinRate = 500000.0, kMaxRate = 20000000.0;
constexpr uint64_t kMinByteBudget = 262144;
constexpr uint32_t kDxt1 = 0x83F1, kDxt1SrgbAlpha = 0x8C4D;

struct SwapInState {
    bool fetched = false;
    TexStorage2D tex_storage = nullptr;
    CompressedTexSubImage2D compressed_sub = nullptr;
    double rate = 3000000.0;
    PcTexSwapStats stats;
    bool stats_due = false;
    double last_stats_ms = 0.0;
    double (*clock)() = pcplat::steady_ms;
};

SwapInState g_swapin;

void fetch_entry_points() {
    if (g_swapin.fetched) return;
    g_swapin.fetched = true;
    g_swapin.tex_storage = reinterpret_cast<TexStorage2D>(SDL_GL_GetProcAddress("glTexStorage2D"));
    g_swapin.compressed_sub =
        reinterpret_cast<CompressedTexSubImage2D>(SDL_GL_GetProcAddress("glCompressedTexSubImage2D"));
}

void drain_gl_errors() {
    while (pc_gl.glGetError && pc_gl.glGetError() != GL_NO_ERROR) {}
}

struct LevelUnits {
    uint32_t units = 0;
    uint64_t unit_bytes = 0;
};

LevelUnits units_of(const PackImage& img, const PackImageLevel& level) {
    if (!img.compressed) return {level.height, static_cast<uint64_t>(level.width) * 4};
    const uint64_t block = (img.internal_format == kDxt1 || img.internal_format == kDxt1SrgbAlpha) ? 8 : 16;
    return {(level.height + 3) / 4, ((level.width + 3) / 4) * block};
}

void send_units(const PackImage& img, uint32_t index, uint32_t first, uint32_t n, const LevelUnits& u) {
    const PackImageLevel& level = img.levels[index];
    const uint8_t* data = level.bytes.data() + first * u.unit_bytes;
    if (!img.compressed) {
        pc_gl.glTexSubImage2D(GL_TEXTURE_2D, GLint(index), 0, GLint(first), GLsizei(level.width), GLsizei(n), GL_RGBA,
                              GL_UNSIGNED_BYTE, data);
        return;
    }
    const uint32_t rows = std::min(n * 4, level.height - first * 4);
    g_swapin.compressed_sub(GL_TEXTURE_2D, GLint(index), 0, GLint(first * 4), GLsizei(level.width), GLsizei(rows),
                            img.internal_format, GLsizei(n * u.unit_bytes), data);
}

constexpr double kNoDeadline = std::numeric_limits<double>::infinity();

// The units of one piece: what the budget holds, at most the floor's worth
// (one unit at least), never past the level; a single unit once the deadline
// has passed.
uint32_t piece_units(const LevelUnits& u, uint32_t rows_done, uint64_t left, bool late) {
    const uint64_t unit = u.unit_bytes ? u.unit_bytes : 1;
    const uint64_t fit = late ? 1 : std::max<uint64_t>(1, std::min(left, kMinByteBudget) / unit);
    return static_cast<uint32_t>(std::min<uint64_t>(fit, u.units - rows_done));
}

// The upload loop: at least one unit per call, then as many as the budget
// holds, in pieces with a look at the clock between them. Answers the bytes
// sent.
uint64_t upload_units(PcTexAsyncJob& job, uint64_t budget, double deadline) {
    const PackImage& img = job.image;
    uint64_t sent = 0;
    while (job.next_level < img.levels.size()) {
        const LevelUnits u = units_of(img, img.levels[job.next_level]);
        if (job.rows_done >= u.units) {
            ++job.next_level;
            job.rows_done = 0;
            continue;
        }
        if (sent > 0 && sent + u.unit_bytes > budget) return sent;
        const bool late = deadline != kNoDeadline && g_swapin.clock() >= deadline;
        if (sent > 0 && late) return sent;
        const uint64_t left = budget > sent ? budget - sent : 0;
        const uint32_t n = piece_units(u, job.rows_done, left, late);
        send_units(img, job.next_level, job.rows_done, n, u);
        job.rows_done += n;
        sent += n * u.unit_bytes;
        if (sent >= budget) return sent;
    }
    return sent;
}

GLint gl_wrap(uint32_t wrap) { return wrap == 1 ? GL_REPEAT : wrap == 2 ? GL_MIRRORED_REPEAT : GL_CLAMP_TO_EDGE; }

void replace_everywhere(uint64_t key, uint32_t old_tex, uint32_t new_tex) {
    PcTexRegistry& r = pc_tex_registry();
    PcHostHeapScope host_heap;
    auto it = r.gl_textures.find(key);
    if (it != r.gl_textures.end() && it->second == old_tex) it->second = new_tex;
    auto v = r.variants.find(key);
    if (v != r.variants.end())
        for (PcTexVariant& variant : v->second)
            if (variant.texture == old_tex) variant.texture = new_tex;
    PcTexMaps& maps = pc_tex_maps();
    for (uint32_t& t : maps.texture)
        if (t == old_tex) t = new_tex;
    for (uint32_t& t : g_gx_backend.bound_textures)
        if (t == old_tex) t = 0;
}

void swap_texture(const PcTexSwapRequest& e, uint32_t new_tex, uint32_t levels, uint64_t bytes, double budget,
                  uint32_t& saved) {
    PcHostHeapScope host_heap;
    pc_gl.glBindTexture(GL_TEXTURE_2D, new_tex);
    g_gx_backend.bound_textures[0] = new_tex;
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, gl_wrap(e.wrap_s));
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, gl_wrap(e.wrap_t));
    PcTexRegistry& r = pc_tex_registry();
    if (levels > 1) r.pack_textures[new_tex] = true;
    pc_texpack_set_shown_name(new_tex, e.name);
    pc_gx_apply_texture_filtering(e.mipmap != 0);
    pc_gx_account_texture_bytes(e.key, bytes);
    replace_everywhere(e.key, e.texture, new_tex);
    pc_gl.glDeleteTextures(1, &e.texture);
    r.pack_textures.erase(e.texture);
    pc_texpack_cancel_swaps(e.texture);
    PcTexSwapStats& s = g_swapin.stats;
    ++s.swapped;
    if (budget > 1.0) ++s.swapped_during_loads;
    s.bytes_uploaded += bytes;
    g_swapin.stats_due = true;
    if (saved == e.texture) saved = 0;
}

// The estimate learns from what the call really sent: a slice the deadline
// cut short, or the last slice of a texture, sent less than its byte budget
// (and less than the texture's size), and crediting the budget would drive
// the estimate up towards its ceiling.
void update_rate(uint64_t byte_budget, uint64_t bytes, uint64_t sent_now, double took_ms) {
    if (took_ms <= 0.05) return;
    const uint64_t claimed = bytes != 0 && bytes < byte_budget ? bytes : byte_budget;
    const double sent = static_cast<double>(std::min(claimed, sent_now));
    g_swapin.rate = std::clamp(0.2 * (sent / took_ms) + 0.8 * g_swapin.rate, kMinRate, kMaxRate);
}

void state_change_after_swaps() {
    ++g_gx.state_gen;
    const ImmediatePrimitive& p = g_gx_imm.prim;
    if (p.open && !g_gx.flushing && (p.pending || !p.vertices.empty())) {
        g_gx.flushing = true;
        GXEnd();
        g_gx.flushing = false;
    }
}

void log_stats_when_due(size_t waiting) {
    if (!g_swapin.stats_due) return;
    const double now = g_swapin.clock();
    const double gap = waiting == 0 ? 3000.0 : 10000.0;
    if (now - g_swapin.last_stats_ms <= gap) return;
    g_swapin.stats_due = false;
    g_swapin.last_stats_ms = now;
    uint64_t ahead = 0;
    pc_texpack_read_ahead(&ahead, nullptr);
    const PcTexSwapStats& s = g_swapin.stats;
    std::printf(
        "[PC TexPack] background: %zu HD textures swapped in (%zu during loads), %.0f MB, %.0f ms of upload "
        "in all, at most %.2f ms in a frame; %zu waiting, %zu MB read ahead, %zu dropped, %zu kept through a "
        "re-upload\n",
        static_cast<size_t>(s.swapped), static_cast<size_t>(s.swapped_during_loads),
        static_cast<double>(s.bytes_uploaded) / 1048576.0, s.upload_ms, s.max_frame_ms, waiting,
        static_cast<size_t>(ahead >> 20), static_cast<size_t>(s.dropped),
        static_cast<size_t>(pc_tex_load_stats().kept_through_reupload));
    std::fflush(stdout);
}

} // namespace

namespace {

// The slice upload, ending early once the swap-in clock reaches the deadline;
// `sent_now` gets the bytes this call sent.
int upload_slice_until(const char* name, uint64_t byte_budget, double deadline, uint32_t* texture, uint32_t* levels,
                       uint64_t* bytes, uint64_t* sent_now) {
    PcTexAsyncJob* job = name ? pc_texpack_job(name) : nullptr;
    if (!job || job->state.load() != 2) return -1;
    fetch_entry_points();
    const PackImage& img = job->image;
    if (!g_swapin.tex_storage || (img.compressed && !g_swapin.compressed_sub) || img.levels.empty()) return -1;
    drain_gl_errors();
    if (!job->storage_made) {
        pc_gl.glGenTextures(1, &job->gl_texture);
        pc_gl.glBindTexture(GL_TEXTURE_2D, job->gl_texture);
        g_swapin.tex_storage(GL_TEXTURE_2D, GLsizei(img.levels.size()), img.internal_format, GLsizei(img.width),
                             GLsizei(img.height));
        job->next_level = 0;
        job->rows_done = 0;
        job->storage_made = true;
    } else {
        pc_gl.glBindTexture(GL_TEXTURE_2D, job->gl_texture);
    }
    if (job->next_level < img.levels.size()) *sent_now = upload_units(*job, byte_budget, deadline);
    const GLenum error = pc_gl.glGetError ? pc_gl.glGetError() : GL_NO_ERROR;
    if (error != GL_NO_ERROR) {
        pc_texpack_log_once(job->name, "GL upload error (background); the game's texture stays");
        pc_texpack_count(2);
        pc_gl.glDeleteTextures(1, &job->gl_texture);
        job->gl_texture = 0;
        return -1;
    }
    // A level's rows may all be sent while the level index still points at
    // it: done once the last level has all its units.
    const bool done =
        job->next_level >= img.levels.size() ||
        (job->next_level + 1 == img.levels.size() && job->rows_done >= units_of(img, img.levels.back()).units);
    if (!done) return 0;
    if (texture) *texture = job->gl_texture;
    if (levels) *levels = static_cast<uint32_t>(img.levels.size());
    if (bytes) *bytes = job->bytes;
    pc_texpack_count(0);
    job->gl_texture = 0;
    return 1;
}

} // namespace

int pc_texpack_upload_slice(const char* name, uint64_t byte_budget, uint32_t* texture, uint32_t* levels,
                            uint64_t* bytes) {
    uint64_t sent_now = 0;
    return upload_slice_until(name, byte_budget, kNoDeadline, texture, levels, bytes, &sent_now);
}

void pc_texpack_swap_in(double budget_ms) {
    std::vector<PcTexSwapRequest>* list = pc_texpack_swap_list();
    if (!list || list->empty() || !pc_gl.glActiveTexture) return;
    const double start = g_swapin.clock();
    pc_gx_flush_batch();
    GLint active = GL_TEXTURE0, unpack = 0;
    pc_gl.glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    pc_gl.glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpack);
    if (unpack && pc_gl.glBindBuffer) pc_gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    pc_gl.glActiveTexture(GL_TEXTURE0);
    uint32_t saved = g_gx_backend.bound_textures[0];
    bool touched = false;
    for (size_t i = 0; i < list->size();) {
        PcTexSwapRequest e = (*list)[i];
        const auto erase = [&] { list->erase(list->begin() + static_cast<std::ptrdiff_t>(i)); };
        if (e.dropped) {
            pc_texpack_drop(e.name.c_str());
            ++g_swapin.stats.dropped;
            erase();
            continue;
        }
        const int state = pc_texpack_request(e.name.c_str());
        if (state == 1) {
            ++i;
            continue;
        }
        if (state != 2) {
            pc_texpack_drop(e.name.c_str());
            erase();
            continue;
        }
        const double left = budget_ms - (g_swapin.clock() - start);
        if (left <= 0.0) break;
        const uint64_t byte_budget = std::max<uint64_t>(kMinByteBudget, static_cast<uint64_t>(left * g_swapin.rate));
        uint32_t new_tex = 0, levels = 0;
        uint64_t bytes = 0, sent_now = 0;
        const double t0 = g_swapin.clock();
        const int result =
            upload_slice_until(e.name.c_str(), byte_budget, start + budget_ms, &new_tex, &levels, &bytes, &sent_now);
        const double took = g_swapin.clock() - t0;
        touched = true;
        if (result == -1) {
            pc_texpack_drop(e.name.c_str());
            erase();
            continue;
        }
        update_rate(byte_budget, bytes, sent_now, took);
        if (result == 0) break;
        swap_texture(e, new_tex, levels, bytes, budget_ms, saved);
        pc_texpack_drop(e.name.c_str());
        // The swap cancelled the old texture's requests in place; the entry
        // itself goes now.
        erase();
    }
    if (touched) {
        pc_gl.glBindTexture(GL_TEXTURE_2D, saved);
        g_gx_backend.bound_textures[0] = saved;
        state_change_after_swaps();
    }
    pc_gl.glActiveTexture(static_cast<GLenum>(active));
    if (unpack && pc_gl.glBindBuffer) pc_gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(unpack));
    const double took = g_swapin.clock() - start;
    g_swapin.stats.upload_ms += took;
    if (budget_ms <= 1.0) g_swapin.stats.max_frame_ms = std::max(g_swapin.stats.max_frame_ms, took);
    log_stats_when_due(list->size());
}

void pc_texpack_set_swap_clock(double (*now_ms)()) { g_swapin.clock = now_ms ? now_ms : pcplat::steady_ms; }
double pc_texpack_upload_rate() { return g_swapin.rate; }
void pc_texpack_set_upload_rate(double bytes_per_ms) { g_swapin.rate = bytes_per_ms; }
const PcTexSwapStats& pc_texpack_swap_stats() { return g_swapin.stats; }

namespace {
const int g_reset_registered = pc_texpack_add_reset([] { g_swapin = SwapInState{}; });
} // namespace

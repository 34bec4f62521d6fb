// The resident mesh cache: a display list that only draws triangles is
// recorded once, in model space with its matrix slots, into the resident
// arena; later runs under the same vertex state draw that range with one GL
// call. An entry is valid while the list's size, the vertex descriptor, the
// formats it uses and the bases of its indexed arrays are unchanged; no
// vertex data is compared.
#include <SDL_opengl.h>

#include <cstring>
#include <unordered_map>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_dl.h"
#include "pc_port/gx/gx_frame_work.h"
#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_draw.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_host_alloc.h"
#include "pc_port/gx/gx_mesh_cache.h"
#include "pc_port/gx/gx_regs.h"
#include "pc_port/gx/gx_shadow.h"
#include "pc_port/gx/hooks/vr_render.h"
#include "pc_port/platform/clock.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"

namespace {

constexpr uint32_t kVertexBytes = sizeof(BatchVertex);
constexpr int kDefaultPaletteSize = 21;

const PcEnvSwitch kVboMap("ZIBBET_VBO_MAP", PcEnvRule::ExactlyOne);

template <typename V>
using AddressMap = std::unordered_map<const void*, V, std::hash<const void*>, std::equal_to<const void*>,
                                      PcHostAllocator<std::pair<const void* const, V>>>;

struct MeshCacheState {
    AddressMap<ResidentMesh> meshes;
    AddressMap<uint8_t> rejects; // stale finds per list, saturating at 255
    uint64_t arenaResets = 0;    // times a filled arena started again empty
};

MeshCacheState g_mesh;

bool same_format(const GXAttrFormat& a, const GXAttrFormat& b) {
    return a.count == b.count && a.type == b.type && a.frac == b.frac;
}

bool is_indexed(int32_t mode) { return mode == GX_SEND_INDEX8 || mode == GX_SEND_INDEX16; }

bool still_valid(const ResidentMesh& e, uint32_t size) {
    if (e.size != size) return false;
    if (std::memcmp(e.desc.mode, g_gx_vtx_desc.mode, sizeof e.desc.mode) != 0) return false;
    for (uint32_t a = 0; a < GX_ATTR_COUNT; ++a) {
        if (!is_indexed(g_gx_vtx_desc.mode[a])) continue;
        const GXVertexArrayEntry& now = g_gx_vtx_arrays.entry[a];
        if (e.arrays[a].base != now.base || e.arrays[a].stride != now.stride) return false;
    }
    for (uint32_t f = 0; f < 8; ++f) {
        if (!(e.used_formats & (1u << f))) continue;
        for (uint32_t a = 0; a < GX_ATTR_COUNT; ++a)
            if (!same_format(e.formats[f][a], g_gx_vtx_fmt.fmt[f][a])) return false;
    }
    return true;
}

bool arena_has_room() { return g_gx_backend.arena_write_offset < kPcGxArenaBytes; }

// The mesh's own matrices: the vertices carry their slots, the shader the
// palette, for the length of the draw.
void use_mesh_matrices(const ResidentMesh& e) {
    g_gx_imm.prim.pretransformed = false;
    g_gx_imm.prim.palette = e.palette != 0;
    pc_gx_set_palette_size(e.palette_size);
}

void back_to_immediate_matrices() {
    g_gx_imm.prim.palette = false;
    pc_gx_set_palette_size(kDefaultPaletteSize);
}

void draw_cached(const ResidentMesh& e) {
    pc_gx_apply_dirty_texture_maps();
    pc_gx_flush_batch();
    use_mesh_matrices(e);
    if (bw_render_capture_mode_on()) {
        // Capture mode only records: the caster pass draws it later.
        pc_gx_record_resident_caster(e.first_vertex, e.vertex_count);
        back_to_immediate_matrices();
        return;
    }
    pc_gx_draw(false, 0.0);
    if (pc_gx_backend_usable()) {
        pc_gl.glBindVertexArray(g_gx_backend.arena_vertex_array);
        pc_gx_record_resident_caster(e.first_vertex, e.vertex_count);
        {
            const PcGxStepTimer timed(PcGxStep::Draw);
            PcHostHeapScope host_heap; // a draw may compile a shader variant
            pc_gl.glDrawArrays(GL_TRIANGLES, e.first_vertex, e.vertex_count);
        }
        pc_gl.glBindVertexArray(g_gx_backend.main_vertex_array);
    }
    back_to_immediate_matrices();
    PcGxDlStats& stats = pc_gx_dl_stats();
    ++stats.cached_draws;
    stats.cached_vertices += static_cast<uint64_t>(e.vertex_count);
}

// Counts a list whose mesh went stale; answers the count before.
uint8_t count_reject(const void* list) {
    uint8_t& c = g_mesh.rejects[list];
    const uint8_t before = c;
    if (c != 255) ++c;
    return before;
}

void write_arena(uint32_t offset, const BatchVertexList& triangles, uint32_t bytes) {
    GLint previous = 0;
    pc_gl.glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previous);
    pc_gl.glBindBuffer(GL_ARRAY_BUFFER, g_gx_backend.arena_buffer);
    bool written = false;
    if (kVboMap.on() && pc_gl.glMapBufferRange && pc_gl.glUnmapBuffer) {
        void* p =
            pc_gl.glMapBufferRange(GL_ARRAY_BUFFER, offset, bytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
        if (p) {
            std::memcpy(p, triangles.data(), bytes);
            written = pc_gl.glUnmapBuffer(GL_ARRAY_BUFFER) == GL_TRUE;
        }
    }
    if (!written) pc_gl.glBufferSubData(GL_ARRAY_BUFFER, offset, bytes, triangles.data());
    pc_gl.glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previous));
}

} // namespace

PcGxMeshQuery pc_gx_mesh_cache_lookup(const void* list, uint32_t size) {
    if (!g_gx_backend.mesh_cache || !g_gx_backend.arena_ready) return {};
    if (auto r = g_mesh.rejects.find(list); r != g_mesh.rejects.end() && r->second > 2) return {};
    const auto found = g_mesh.meshes.find(list);
    if (found == g_mesh.meshes.end()) return {false, arena_has_room()};
    if (still_valid(found->second, size)) {
        draw_cached(found->second);
        return {true, false};
    }
    g_mesh.meshes.erase(found);
    const uint8_t before = count_reject(list);
    return {false, before <= 1 && arena_has_room()};
}

void pc_gx_mesh_cache_upload(ResidentMesh& mesh, const BatchVertexList& triangles) {
    if (triangles.empty() || !g_gx_backend.arena_ready) return;
    const double start = pcplat::steady_ms();
    const uint64_t bytes = static_cast<uint64_t>(triangles.size()) * kVertexBytes;
    const uint32_t offset = g_gx_backend.arena_write_offset;
    // A list that does not fit is interpreted on every run, as now.
    if (offset + bytes > kPcGxArenaBytes) return;
    write_arena(offset, triangles, static_cast<uint32_t>(bytes));
    mesh.first_vertex = static_cast<int32_t>(offset / kVertexBytes);
    mesh.vertex_count = static_cast<int32_t>(triangles.size());
    g_gx_backend.arena_write_offset = offset + static_cast<uint32_t>(bytes);
    g_mesh.meshes[mesh.list] = mesh;
    PcGxDlStats& stats = pc_gx_dl_stats();
    ++stats.meshes_built;
    stats.bytes_built += bytes;
    stats.build_ms += pcplat::steady_ms() - start;
}

void pc_gx_mesh_cache_forget(const void* list) {
    if (g_mesh.meshes.erase(list) == 0) return;
    // A list rewritten over and over would fill the arena with its old
    // copies: it counts as gone stale.
    count_reject(list);
}

void pc_gx_mesh_cache_forget_all() {
    g_mesh.meshes.clear();
    g_mesh.rejects.clear();
    GXBackend& b = g_gx_backend;
    if (!b.arena_ready || !pc_gl_loaded()) return;
    if (b.arena_write_offset > 0) ++g_mesh.arenaResets;
    // Draws in flight may still read the old meshes: the arena gets a new
    // store before anything is written at offset 0 again.
    GLint previous = 0;
    pc_gl.glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previous);
    pc_gl.glBindBuffer(GL_ARRAY_BUFFER, b.arena_buffer);
    pc_gl.glBufferData(GL_ARRAY_BUFFER, kPcGxArenaBytes, nullptr, GL_STATIC_DRAW);
    pc_gl.glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previous));
    b.arena_write_offset = 0;
}

size_t pc_gx_mesh_cache_entries() { return g_mesh.meshes.size(); }
uint64_t pc_gx_mesh_cache_arena_bytes() { return g_gx_backend.arena_write_offset; }
uint64_t pc_gx_mesh_cache_arena_resets() { return g_mesh.arenaResets; }

void pc_gx_reset_mesh_cache() { g_mesh = MeshCacheState{}; }

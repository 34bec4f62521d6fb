// The boundary between the display-list interpreter and the resident mesh
// cache: the interpreter asks at the start of every run whether the list is
// drawn from the cache and, if not, whether this run records a mesh; a run
// that recorded one hands it over at its end. Tests put a cache of their own
// in place of the resident one (pc_gx_set_mesh_cache).
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc_port/gx/gx_immediate.h"
#include "pc_port/gx/gx_vertex.h"

// What the interpreter knows of a mesh when it hands it over; the cache fills
// its place in the arena (first vertex, count).
struct ResidentMesh {
    const void* list = nullptr;
    uint32_t size = 0;
    int32_t first_vertex = 0;
    int32_t vertex_count = 0;
    uint8_t palette = 0;      // the descriptor sends the position-matrix index
    int32_t palette_size = 0; // largest matrix slot used + 1
    GXVertexDesc desc;
    uint8_t used_formats = 0; // bit f: vertex format f occurs in the list
    GXAttrFormat formats[8][26];
    struct Array {
        const void* base = nullptr;
        uint8_t stride = 0;
    } arrays[26];
};

struct PcGxMeshQuery {
    bool drawn = false; // the cache drew the list: the run ends
    bool build = false; // this run records a mesh
};

struct PcGxMeshCache {
    PcGxMeshQuery (*lookup)(const void* list, uint32_t size);
    // The mesh's triangles, untransformed, in model space with their matrix
    // slots.
    void (*upload)(ResidentMesh& mesh, const BatchVertexList& triangles);
};

// The resident mesh cache's two operations.
PcGxMeshQuery pc_gx_mesh_cache_lookup(const void* list, uint32_t size);
void pc_gx_mesh_cache_upload(ResidentMesh& mesh, const BatchVertexList& triangles);

// Lists and addresses outlive nothing: when a section's heap is destroyed
// every mesh is forgotten and the arena starts again empty (a new list at an
// old address must not draw the old geometry), and a list its owner rewrites
// in place is forgotten by the owner.
void pc_gx_mesh_cache_forget_all();
void pc_gx_mesh_cache_forget(const void* list);
// Meshes held now, the arena's bytes they fill, and how many times a filled
// arena was emptied for a new section (the performance report's figures).
size_t pc_gx_mesh_cache_entries();
uint64_t pc_gx_mesh_cache_arena_bytes();
uint64_t pc_gx_mesh_cache_arena_resets();

// Puts another cache in place of the resident one (tests); null puts it back.
void pc_gx_set_mesh_cache(const PcGxMeshCache* cache);
// Back to program start (tests): no mesh, no reject count (the arena's
// offset is the back end's).
void pc_gx_reset_mesh_cache();

// The resident mesh cache until it is built: it holds no mesh, so every list
// is decoded, and no run records one (there is no arena to upload into).
#include "pc_port/gx/gx_mesh_cache.h"

PcGxMeshQuery pc_gx_mesh_cache_lookup(const void* /*list*/, uint32_t /*size*/) { return PcGxMeshQuery{}; }

void pc_gx_mesh_cache_upload(ResidentMesh& /*mesh*/, const BatchVertexList& /*triangles*/) {}

// What the conversions read of a COLLADA document: data sources, the skin
// controllers (joints, inverse bind matrices, up to four weights a vertex)
// and triangle geometry as NHM1 vertices. Not a general loader: it keeps
// exactly what the mesh files hold. Every problem is an `Error`.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pc_port/hdmodel/installer_xml.h"
#include "pc_port/hdmodel/nhm_writer.h"

namespace hdmodels {

struct ColladaSource {
    std::vector<float> floats;
    std::vector<std::string> names; // only when there are no floats
    std::int32_t stride = 1;
};
using ColladaSourceMap = std::map<std::string, ColladaSource>;

struct SkinInfluences {
    std::vector<std::string> joints; // at most 4, largest weight first
    std::vector<float> weights;      // summing to 1 unless all were 0
};

struct ColladaSkinSet {
    std::map<std::string, std::vector<SkinInfluences>> skins; // by geometry id, then position index
    std::vector<std::string> jointOrder;                      // as the controllers first name them
    std::map<std::string, std::vector<float>> inverseBind;    // 16 floats, the first met per joint
};

// One primitive's inputs and its index list.
struct ColladaMeshInputs {
    std::map<std::string, std::int32_t> offsets;
    std::map<std::string, std::string> sourceIds;
    ColladaSourceMap sources;
    std::vector<std::int32_t> indices;
    std::int32_t stride = 1;
};

// A per-vector step applied to positions and normals as they are read.
using ColladaTransform = void (*)(float* xyz);
// A per-value mapping of texture coordinates (u, and 1 - v).
using UvMapping = float (*)(float);

float hdmodels_uv_identity(float x);
// The fractional part, in [0, 1).
float hdmodels_uv_wrap(float x);
// A mirrored wrap into [0, 1]: 1.25 is 0.75, 1 stays 1.
float hdmodels_uv_mirror(float x);
// A quarter turn about y: (x, y, z) becomes (-z, y, x).
void hdmodels_quarter_turn(float* xyz);

ColladaSourceMap hdmodels_collada_sources(const XmlNode* node);
ColladaSkinSet hdmodels_collada_skins(const XmlNode& root);
std::vector<NhmVertex> hdmodels_collada_triangle_mesh(const XmlNode& geometry, const ColladaSkinSet& skins,
                                                      const std::vector<std::string>& jointNames,
                                                      ColladaTransform transform = nullptr,
                                                      UvMapping uvMapping = hdmodels_uv_wrap);
// Its joints are always those of `hdmodels_joint_names`; normals are the
// faces' normals averaged per position.
std::vector<NhmVertex> hdmodels_collada_polylist_mesh(const XmlNode& geometry, const ColladaSkinSet& skins,
                                                      float uvScale, float uvOffset);

std::vector<const XmlNode*> hdmodels_collada_geometries(const XmlNode& root);
std::vector<const XmlNode*> hdmodels_collada_descendants(const XmlNode& node, const std::string& name);
std::vector<const XmlNode*> hdmodels_collada_instance_materials(const XmlNode& node);
std::map<std::string, std::string> hdmodels_collada_joint_names(const XmlNode& root);
const XmlNode* hdmodels_collada_input(const XmlNode* node, const std::string& semantic);
std::string hdmodels_collada_source_ref(const XmlNode* node);
std::string hdmodels_collada_url_ref(const XmlNode* node);
// The "material" of a geometry's first mesh's first triangles (empty when
// either is missing).
std::string hdmodels_collada_triangles_material(const XmlNode& geometry);

} // namespace hdmodels

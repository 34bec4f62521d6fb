// The COLLADA subset the conversions need, read from the installer's XML
// tree. Every index read from the document is checked before use: offsets and
// strides may not be negative, products are taken in 64 bits.
#include "pc_port/hdmodel/collada.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "pc_port/hdmodel/model_list.h"

namespace hdmodels {

namespace {

// Turns the skins and meshes of a parsed COLLADA document into flat vertex lists, one vertex for
// each triangle corner, with nothing shared between corners. The skins are read first: they give
// the influences per geometry id, and both mesh builders look theirs up there and fail without it.
// Each builder then resolves its primitive's inputs into a table of semantics, offsets and
// sources, loads the index list into that table and walks it one corner at a time. One builder
// takes the normals from the document, the other computes them from the triangles. Bad data ends
// in throwError; the helpers that return null leave that to their caller.
const XmlNode* colladaChild(const XmlNode* node, const char* name) { return hdmodels_xml_child(node, name); }

// Reads numbers up to the end of the text or the first thing that is not a number, and keeps what
// came before: "1 2 x 3" gives 1 and 2.
std::vector<float> floatList(const std::string& text) {
    std::vector<float> values;
    const char* at = text.c_str();
    for (;;) {
        while (std::isspace(static_cast<unsigned char>(*at))) ++at;
        if (!*at) break;
        char* end = nullptr;
        const float v = std::strtof(at, &end);
        // strtof leaves `end` at the start when it converts nothing; without this exit the loop
        // would stay at the same character for ever.
        if (end == at) break;
        values.push_back(v);
        at = end;
    }
    return values;
}

// Splits at whitespace; runs of blanks and blanks at either end give no empty tokens, so a name's
// position in the list is the index that the weights refer to.
std::vector<std::string> tokens(const std::string& text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        const std::size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        // Trailing blanks bring the scan to the end with an empty token, which is dropped here.
        if (i > start) out.push_back(text.substr(start, i - start));
    }
    return out;
}

// Elements per entry of the source's array. An accessor without a stride counts as 1; a negative
// value is returned as it is and turned down later by sourceFloats.
std::int32_t strideOf(const XmlNode& source) {
    const XmlNode* accessor = colladaChild(colladaChild(&source, "technique_common"), "accessor");
    const std::string stride = hdmodels_xml_attr(accessor, "stride");
    return stride.empty() ? 1 : std::atoi(stride.c_str());
}

// An offset read from the document; a negative one would read before the
// index list.
std::int32_t offsetOf(const XmlNode* input) {
    const std::int32_t offset = std::atoi(hdmodels_xml_attr(input, "offset").c_str());
    if (offset < 0) throwError("Vertex index out of range.");
    return offset;
}

// n floats at index i of a source, or none when they do not all lie inside.
const float* sourceFloats(const ColladaSource& source, std::int64_t index, std::int64_t n) {
    if (index < 0 || source.stride < 0) return nullptr;
    // The stride may be larger than n. With stride 3, index 5 starts at float 15; reading n = 2
    // there needs at least 17 floats in the array.
    const std::int64_t first = index * std::int64_t(source.stride);
    if (first + n > std::int64_t(source.floats.size())) return nullptr;
    return source.floats.data() + first;
}

// The semantic must be in sourceIds, since the lookup result is used untested; the callers check
// that first. An id that names no source gives the static empty one, from which sourceFloats
// returns null, so the caller reports the error.
const ColladaSource& sourceNamed(const ColladaMeshInputs& in, const std::string& semantic) {
    static const ColladaSource kNoSource;
    const auto id = in.sourceIds.find(semantic);
    const auto found = in.sources.find(id->second);
    return found == in.sources.end() ? kNoSource : found->second;
}

// Adds one skin's joints to the set shared by all controllers. A joint seen before keeps its first
// matrix and its place in jointOrder, so the order of the controllers matters.
void readJoints(const XmlNode& skin, const ColladaSourceMap& sources, ColladaSkinSet& set) {
    const XmlNode* joints = colladaChild(&skin, "joints");
    const auto lookup = [&](const char* semantic) -> const ColladaSource* {
        const auto it = sources.find(hdmodels_collada_source_ref(hdmodels_collada_input(joints, semantic)));
        return it == sources.end() ? nullptr : &it->second;
    };
    const ColladaSource* names = lookup("JOINT");
    const ColladaSource* matrices = lookup("INV_BIND_MATRIX");
    if (!names) return;
    for (std::size_t i = 0; i < names->names.size(); ++i) {
        const std::string& name = names->names[i];
        // Skipped names still count in i, so matrix i stays paired with name i.
        if (set.inverseBind.count(name)) continue;
        // Joint i owns floats 16*i to 16*i+15: the third joint (i = 2) needs 48 floats in the
        // array.
        if (!matrices || matrices->floats.size() < 16 * (i + 1)) throwError("Short INV_BIND_MATRIX array.");
        set.inverseBind[name].assign(matrices->floats.begin() + std::ptrdiff_t(16 * i),
                                     matrices->floats.begin() + std::ptrdiff_t(16 * i + 16));
        set.jointOrder.push_back(name);
    }
}

// The four largest weights of one vertex, scaled to sum to 1 (kept as they
// are when all are 0).
SkinInfluences strongestFour(std::vector<std::pair<float, std::string>> pairs) {
    // The stable sort keeps equal weights in document order, so which of them survive the cut to
    // four does not vary.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    if (pairs.size() > 4) pairs.resize(4);
    float sum = 0;
    for (const auto& p : pairs) sum += p.first;
    // Avoids dividing by zero. Otherwise weights 0.4, 0.2, 0.1, 0.1 and 0.1 lose the last one, sum
    // to 0.8 and become 0.5, 0.25, 0.125 and 0.125.
    if (sum == 0) sum = 1;
    SkinInfluences out;
    for (const auto& p : pairs) {
        out.joints.push_back(p.second);
        out.weights.push_back(p.first / sum);
    }
    return out;
}

// Returns one entry per vcount element, in order, so that a position index also selects its
// influences. The joint names come from the skin's <joints> element, while <vertex_weights>
// supplies the offsets and the weight source.
std::vector<SkinInfluences> readWeights(const XmlNode& skin, const ColladaSourceMap& sources) {
    const XmlNode* weights = colladaChild(&skin, "vertex_weights");
    const XmlNode* weightInput = hdmodels_collada_input(weights, "WEIGHT");
    const XmlNode* jointInput = hdmodels_collada_input(weights, "JOINT");
    if (!weights || !weightInput || !jointInput) throwError("Skin without vertex weights.");
    const auto find = [&](const std::string& id) -> const ColladaSource& {
        static const ColladaSource kNoSource;
        const auto it = sources.find(id);
        return it == sources.end() ? kNoSource : it->second;
    };
    const ColladaSource& weightSource = find(hdmodels_collada_source_ref(weightInput));
    const XmlNode* joints = colladaChild(&skin, "joints");
    const ColladaSource& nameSource = find(hdmodels_collada_source_ref(hdmodels_collada_input(joints, "JOINT")));
    const std::int64_t weightOffset = offsetOf(weightInput);
    const std::int64_t jointOffset = offsetOf(jointInput);
    std::int64_t stride = 0;
    // The step between pairs follows the largest offset of all inputs, not just the two used here,
    // so an extra input's indices are stepped over. Offsets 0 and 1 give a step of 2.
    for (const XmlNode* input : hdmodels_xml_children(weights, "input"))
        stride = std::max<std::int64_t>(stride, offsetOf(input));
    stride += 1;
    const std::vector<std::int32_t> counts = hdmodels_xml_int_list(colladaChild(weights, "vcount"));
    const std::vector<std::int32_t> v = hdmodels_xml_int_list(colladaChild(weights, "v"));
    const std::int64_t furthest = std::max(weightOffset, jointOffset);
    std::vector<SkinInfluences> out;
    out.reserve(counts.size());
    std::int64_t cursor = 0;
    // `cursor` runs on across vertices, because the pairs of all vertices lie end to end in <v>. A
    // count of 0 takes nothing from it but still adds an empty entry, which keeps later vertices
    // aligned.
    for (const std::int32_t n : counts) {
        std::vector<std::pair<float, std::string>> pairs;
        for (std::int32_t k = 0; k < n; ++k) {
            // Testing the further of the two offsets covers both reads below.
            if (cursor + furthest >= std::int64_t(v.size())) throwError("Short vertex weight array.");
            const std::int32_t joint = v[std::size_t(cursor + jointOffset)];
            const std::int32_t weight = v[std::size_t(cursor + weightOffset)];
            // Negative values must be caught before the casts to size_t, which would turn them
            // into huge indices.
            if (joint < 0 || std::size_t(joint) >= nameSource.names.size() || weight < 0 ||
                std::size_t(weight) >= weightSource.floats.size())
                throwError("Skin index out of range.");
            pairs.emplace_back(weightSource.floats[std::size_t(weight)], nameSource.names[std::size_t(joint)]);
            cursor += stride;
        }
        out.push_back(strongestFour(std::move(pairs)));
    }
    return out;
}

// Builds the lookup tables for one primitive; the caller fills in `indices` afterwards. When a
// semantic occurs twice, as with two TEXCOORD sets, the last one replaces the earlier.
ColladaMeshInputs inputTables(const XmlNode& mesh, const XmlNode& primitive) {
    ColladaMeshInputs in;
    in.sources = hdmodels_collada_sources(&mesh);
    const XmlNode* vertices = colladaChild(&mesh, "vertices");
    std::int32_t largest = -1;
    for (const XmlNode* input : hdmodels_xml_children(&primitive, "input")) {
        const std::int32_t offset = offsetOf(input);
        const std::string semantic = hdmodels_xml_attr(input, "semantic");
        largest = std::max(largest, offset);
        // VERTEX only points to the <vertices> element. Each input there is entered under its own
        // semantic, such as POSITION, and all of them share the offset of VERTEX.
        if (semantic == "VERTEX" && vertices) {
            for (const XmlNode* v : hdmodels_xml_children(vertices, "input")) {
                const std::string inner = hdmodels_xml_attr(v, "semantic");
                in.offsets[inner] = offset;
                in.sourceIds[inner] = hdmodels_collada_source_ref(v);
            }
        } else {
            in.offsets[semantic] = offset;
            in.sourceIds[semantic] = hdmodels_collada_source_ref(input);
        }
    }
    // Indices per corner: offsets 0, 1 and 2 give 3. Every stored offset is therefore below the
    // stride, which keeps indexAt inside the list as long as a whole corner is left.
    in.stride = largest + 1;
    // A primitive without inputs would give 0, and the mesh builders divide by the stride and
    // advance by it.
    if (in.stride < 1) in.stride = 1;
    return in;
}

// `corner` is the position of the corner's first index in the list, not the corner's number. The
// semantic must have an offset, and corner + stride must not pass the end of the list.
std::int32_t indexAt(const ColladaMeshInputs& in, std::size_t corner, const std::string& semantic) {
    return in.indices[corner + std::size_t(in.offsets.at(semantic))];
}

void vec3At(const ColladaMeshInputs& in, std::size_t corner, const std::string& semantic, float* out) {
    if (!in.sourceIds.count(semantic) || !in.offsets.count(semantic)) throwError("Mesh has no " + semantic + " input.");
    const float* f = sourceFloats(sourceNamed(in, semantic), indexAt(in, corner, semantic), 3);
    if (!f) throwError("Vertex index out of range.");
    std::copy(f, f + 3, out);
}

// Reads only s and t, so a source with stride 3 works too: its third value is ignored.
void texcoordAt(const ColladaMeshInputs& in, std::size_t corner, float* out) {
    if (!in.sourceIds.count("TEXCOORD") || !in.offsets.count("TEXCOORD")) throwError("Mesh has no TEXCOORD input.");
    const float* f = sourceFloats(sourceNamed(in, "TEXCOORD"), indexAt(in, corner, "TEXCOORD"), 2);
    if (!f) throwError("Vertex index out of range.");
    std::copy(f, f + 2, out);
}

// The reference points into `skins`, which must outlive its use. A geometry that no controller
// names is an error, not an unskinned mesh.
const std::vector<SkinInfluences>& skinOf(const XmlNode& geometry, const ColladaSkinSet& skins) {
    const std::string id = hdmodels_xml_attr(&geometry, "id");
    const auto it = skins.skins.find(id);
    if (it == skins.skins.end()) throwError("No skin for geometry " + id + ".");
    return it->second;
}

// Maps each name to its position in the list, the number stored in the vertices; a repeated name
// gets its last position.
std::map<std::string, int> jointMap(const std::vector<std::string>& names) {
    std::map<std::string, int> map;
    for (std::size_t i = 0; i < names.size(); ++i) map[names[i]] = int(i);
    return map;
}

// `s` is the corner's position index, since skin entries run parallel to the positions. Slots
// beyond the vertex's influences are left as they were.
void applySkin(const std::vector<SkinInfluences>& skin, std::int32_t s, const std::map<std::string, int>& joints,
               NhmVertex& v) {
    // The cast turns a negative index into a very large one, so this one test rejects both ends.
    if (std::uint32_t(s) >= skin.size()) throwError("Skin index out of range.");
    const SkinInfluences& influences = skin[std::size_t(s)];
    const std::size_t n = std::min<std::size_t>(4, influences.joints.size());
    for (std::size_t k = 0; k < n; ++k) {
        const auto it = joints.find(influences.joints[k]);
        if (it == joints.end()) throwError("Unknown joint " + influences.joints[k] + ".");
        // Joint numbers are stored as floats, like the weights beside them.
        v.joints[k] = float(it->second);
        v.weights[k] = influences.weights[k];
    }
}

// Depth first in document order; the starting node itself is not tested. The pointers refer into
// the tree, so they last only as long as it does.
void collectDescendants(const XmlNode& node, const std::string& name, std::vector<const XmlNode*>& out) {
    for (const XmlNode& c : node.children) {
        if (c.name == name) out.push_back(&c);
        collectDescendants(c, name, out);
    }
}

// Enters each joint under its id and, if present, its sid, both leading to the same name. A joint
// with id "b3", sid "j3" and name "arm" gives "arm" for either key; without a name, both give
// "b3".
void collectJointNames(const XmlNode& node, std::map<std::string, std::string>& map) {
    if (node.name == "node" && hdmodels_xml_attr(&node, "type") == "JOINT") {
        std::string value = hdmodels_xml_attr(&node, "name");
        if (value.empty()) value = hdmodels_xml_attr(&node, "id");
        map[hdmodels_xml_attr(&node, "id")] = value;
        const std::string sid = hdmodels_xml_attr(&node, "sid");
        if (!sid.empty()) map[sid] = value;
    }
    for (const XmlNode& c : node.children) collectJointNames(c, map);
}

} // namespace

// Stands for "no mapping": the triangle builder calls its mapping without a null test.
float hdmodels_uv_identity(float x) { return x; }

float hdmodels_uv_wrap(float x) {
    // From 2^23 on, a float has no fraction bits left, so the fractional part is 0.
    if (std::fabs(x) >= 8388608.0f) return 0.0f;
    // Uses floor rather than truncation so that negatives wrap upwards: -0.25 becomes 0.75, and
    // 1.0 becomes 0.
    return x - std::floor(x);
}

float hdmodels_uv_mirror(float x) {
    // Reduces x to one period of length 2, whose second half is then folded back: 1.25 gives 0.75,
    // and -0.25 goes to 1.75 and then 0.25.
    float t = x - 2.0f * std::floor(x / 2.0f);
    if (t > 1.0f) t = 2.0f - t;
    return t;
}

// Turns a vector 90 degrees about the y axis in place: +x goes to +z, and +z to -x. Both inputs
// are copied first because the first store overwrites x.
void hdmodels_quarter_turn(float* xyz) {
    const float x = xyz[0];
    const float z = xyz[2];
    xyz[0] = -z;
    xyz[2] = x;
}

ColladaSourceMap hdmodels_collada_sources(const XmlNode* node) {
    ColladaSourceMap map;
    for (const XmlNode* s : hdmodels_xml_children(node, "source")) {
        ColladaSource source;
        source.stride = strideOf(*s);
        // A float array takes precedence over a name array. A source with neither is still
        // entered, empty, so looking up its id succeeds but reading from it fails.
        if (const XmlNode* floats = colladaChild(s, "float_array"))
            source.floats = floatList(floats->text);
        else if (const XmlNode* names = colladaChild(s, "Name_array"))
            source.names = tokens(names->text);
        map[hdmodels_xml_attr(s, "id")] = std::move(source);
    }
    return map;
}

ColladaSkinSet hdmodels_collada_skins(const XmlNode& root) {
    const XmlNode* controllers = colladaChild(&root, "library_controllers");
    if (!controllers) throwError("No <library_controllers>.");
    ColladaSkinSet set;
    for (const XmlNode* controller : hdmodels_xml_children(controllers, "controller")) {
        const XmlNode* skin = colladaChild(controller, "skin");
        // A controller of another kind, such as a morph, has no <skin> and is passed over.
        if (!skin) continue;
        const ColladaSourceMap sources = hdmodels_collada_sources(skin);
        readJoints(*skin, sources, set);
        // The key is the geometry that the skin refers to; skinOf later looks it up by the
        // geometry's id.
        set.skins[hdmodels_xml_ref_attr(skin, "source")] = readWeights(*skin, sources);
    }
    return set;
}

// Takes the normals from the document and numbers the joints by the caller's list, which must name
// every joint that an influence uses. `transform` may be null; `uvMapping` may not.
std::vector<NhmVertex> hdmodels_collada_triangle_mesh(const XmlNode& geometry, const ColladaSkinSet& skins,
                                                      const std::vector<std::string>& jointNames,
                                                      ColladaTransform transform, UvMapping uvMapping) {
    const XmlNode* mesh = colladaChild(&geometry, "mesh");
    const XmlNode* triangles = colladaChild(mesh, "triangles");
    if (!mesh || !triangles) throwError("Geometry without <triangles>.");
    ColladaMeshInputs in = inputTables(*mesh, *triangles);
    in.indices = hdmodels_xml_int_list(colladaChild(triangles, "p"));
    const std::vector<SkinInfluences>& skin = skinOf(geometry, skins);
    const std::map<std::string, int> joints = jointMap(jointNames);
    const std::size_t stride = std::size_t(in.stride);
    std::vector<NhmVertex> out;
    out.reserve(in.indices.size() / stride);
    // Runs only while a whole corner is left; surplus indices at the end are ignored.
    for (std::size_t corner = 0; corner + stride <= in.indices.size(); corner += stride) {
        NhmVertex v;
        float uv[2];
        vec3At(in, corner, "POSITION", v.position);
        vec3At(in, corner, "NORMAL", v.normal);
        texcoordAt(in, corner, uv);
        // Position and normal get the same transform, without renormalising, so it should be a
        // rotation or the normals change length.
        if (transform) {
            transform(v.position);
            transform(v.normal);
        }
        applySkin(skin, indexAt(in, corner, "POSITION"), joints, v);
        v.uv[0] = uvMapping(uv[0]);
        // Flips v before mapping it, because the order matters once values leave 0..1: with
        // hdmodels_uv_wrap, v = -0.5 becomes 1.5 and then 0.5.
        v.uv[1] = uvMapping(1.0f - uv[1]);
        out.push_back(v);
    }
    return out;
}

// Ignores any NORMAL input and computes smooth normals instead, in a first pass over the
// triangles; a second pass writes the corners. Joints are numbered by the fixed list
// hdmodels_joint_names.
std::vector<NhmVertex> hdmodels_collada_polylist_mesh(const XmlNode& geometry, const ColladaSkinSet& skins,
                                                      float uvScale, float uvOffset) {
    const XmlNode* mesh = colladaChild(&geometry, "mesh");
    const XmlNode* primitive = colladaChild(mesh, "polylist");
    if (!primitive) primitive = colladaChild(mesh, "triangles");
    if (!mesh || !primitive) throwError("Geometry without <polylist>.");
    ColladaMeshInputs in = inputTables(*mesh, *primitive);
    // Both passes assume three corners per polygon, so any other count is refused. A primitive
    // without <vcount> skips the test.
    if (const XmlNode* counts = colladaChild(primitive, "vcount"))
        for (const std::int32_t n : hdmodels_xml_int_list(counts))
            if (n != 3) throwError("polylist with non-triangles.");
    in.indices = hdmodels_xml_int_list(colladaChild(primitive, "p"));
    const std::vector<SkinInfluences>& skin = skinOf(geometry, skins);
    const std::map<std::string, int> joints = jointMap(hdmodels_joint_names);
    // Must come before the sourceNamed calls below, which do not test for a missing semantic.
    if (!in.sourceIds.count("POSITION") || !in.sourceIds.count("TEXCOORD") || !in.offsets.count("POSITION") ||
        !in.offsets.count("TEXCOORD"))
        throwError("Mesh lacks POSITION/TEXCOORD.");
    const ColladaSource& positions = sourceNamed(in, "POSITION");
    const ColladaSource& texcoords = sourceNamed(in, "TEXCOORD");
    const auto positionAt = [&](std::int32_t s) {
        const float* f = sourceFloats(positions, s, 3);
        if (!f) throwError("Vertex index out of range.");
        return f;
    };
    const std::size_t stride = std::size_t(in.stride);
    // Face normals, not normalised, summed per position index.
    std::map<std::int32_t, std::array<float, 3>> normals;
    for (std::size_t t = 0; t + 3 * stride <= in.indices.size(); t += 3 * stride) {
        std::int32_t s[3];
        const float* p[3];
        for (int k = 0; k < 3; ++k) {
            s[k] = indexAt(in, t + std::size_t(k) * stride, "POSITION");
            p[k] = positionAt(s[k]);
        }
        // The cross product of two edges, with a length of twice the triangle's area, so larger
        // triangles pull the shared normal harder. Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1).
        const float e1[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        const float e2[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                            e1[0] * e2[1] - e1[1] * e2[0]};
        for (const std::int32_t index : s) {
            // Sums are keyed by position index, not by coordinates: two indices with equal
            // coordinates keep separate normals, which leaves a hard edge there.
            std::array<float, 3>& sum = normals.try_emplace(index, std::array<float, 3>{0, 0, 0}).first->second;
            for (int k = 0; k < 3; ++k) sum[std::size_t(k)] += n[k];
        }
    }
    std::vector<NhmVertex> out;
    out.reserve(in.indices.size() / stride);
    for (std::size_t corner = 0; corner + stride <= in.indices.size(); corner += stride) {
        NhmVertex v;
        const std::int32_t s = indexAt(in, corner, "POSITION");
        const float* p = positionAt(s);
        std::copy(p, p + 3, v.position);
        const float* uv = sourceFloats(texcoords, indexAt(in, corner, "TEXCOORD"), 2);
        if (!uv) throwError("UV index out of range.");
        const auto found = normals.find(s);
        // Corners left over after the last whole triangle are still written, and their position
        // may have no sum; those get an upward y.
        if (found == normals.end()) {
            v.normal[1] = 1.0f;
        } else {
            const std::array<float, 3>& n = found->second;
            float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            // When the face normals cancel out or the triangles have no area, the normal stays
            // zero instead of becoming NaN.
            if (length <= 0) length = 1;
            for (int k = 0; k < 3; ++k) v.normal[k] = n[std::size_t(k)] / length;
        }
        applySkin(skin, s, joints, v);
        // Scales and shifts first, then wraps by taking off the floor. With scale 0.5 and offset
        // 0.25, uv (0.5, 0.25) becomes (0.5, 0.625), v being flipped to 0.75 beforehand.
        const float wu = uvScale * uv[0] + uvOffset;
        const float wv = uvScale * (1.0f - uv[1]) + uvOffset;
        v.uv[0] = wu - std::floor(wu);
        v.uv[1] = wv - std::floor(wv);
        out.push_back(v);
    }
    return out;
}

std::vector<const XmlNode*> hdmodels_collada_geometries(const XmlNode& root) {
    return hdmodels_xml_children(colladaChild(&root, "library_geometries"), "geometry");
}

std::vector<const XmlNode*> hdmodels_collada_descendants(const XmlNode& node, const std::string& name) {
    std::vector<const XmlNode*> out;
    collectDescendants(node, name, out);
    return out;
}

std::vector<const XmlNode*> hdmodels_collada_instance_materials(const XmlNode& node) {
    return hdmodels_collada_descendants(node, "instance_material");
}

std::map<std::string, std::string> hdmodels_collada_joint_names(const XmlNode& root) {
    std::map<std::string, std::string> map;
    collectJointNames(root, map);
    return map;
}

// The first match wins, unlike in inputTables, where the last does. Null means that no input has
// this semantic.
const XmlNode* hdmodels_collada_input(const XmlNode* node, const std::string& semantic) {
    for (const XmlNode* input : hdmodels_xml_children(node, "input"))
        if (hdmodels_xml_attr(input, "semantic") == semantic) return input;
    return nullptr;
}

std::string hdmodels_collada_source_ref(const XmlNode* node) { return hdmodels_xml_ref_attr(node, "source"); }

std::string hdmodels_collada_url_ref(const XmlNode* node) { return hdmodels_xml_ref_attr(node, "url"); }

// Looks only at <triangles>, so the material of a <polylist> is not found here.
std::string hdmodels_collada_triangles_material(const XmlNode& geometry) {
    return hdmodels_xml_attr(colladaChild(colladaChild(&geometry, "mesh"), "triangles"), "material");
}

} // namespace hdmodels

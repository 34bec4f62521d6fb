// The glove model file's reader. The file is little-endian and unaligned, so
// every value is copied out with memcpy. Two kinds of trouble end a read:
// a framing value (a count, a parent, the anchor, an index) that is missing
// or breaks its rule ends it silently, while a block that the bytes left
// cannot hold marks the file damaged and ends it with a message. Blocks are
// measured before anything is allocated for them, so that a short file with
// a huge count costs nothing.
#include "pc_port/vr_render/glove_model.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL.h>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"

namespace {

constexpr uint32_t kMagic = 0x4C475650; // "PVGL"
constexpr uint32_t kEnd = 0x21444E45;   // "END!"
constexpr size_t kMaterialBytes = 56, kJointBytes = 132, kPoseBytes = 40, kVertexBytes = 48;

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    size_t left() const { return size - at; }
    // Framing values: false when missing.
    bool u32(uint32_t* v) {
        if (left() < 4) return false;
        std::memcpy(v, data + at, 4);
        at += 4;
        return true;
    }
    bool f32s(float* v, int n) {
        if (left() < size_t(n) * 4) return false;
        std::memcpy(v, data + at, size_t(n) * 4);
        at += size_t(n) * 4;
        return true;
    }
    // A bulk block of `count` records of `bytes` each: its start, or null
    // when the bytes left cannot hold it (the count is checked first).
    const uint8_t* block(uint64_t count, size_t bytes) {
        if (count > left() / bytes) return nullptr;
        const uint8_t* p = data + at;
        at += size_t(count) * bytes;
        return p;
    }
};

float f32_at(const uint8_t* p, size_t offset) {
    float v;
    std::memcpy(&v, p + offset, 4);
    return v;
}

void normalise_or_identity(float q[4]) {
    const float l = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (l > 1e-8f) {
        for (int i = 0; i < 4; ++i) q[i] /= l;
    } else {
        q[0] = q[1] = q[2] = 0.0f;
        q[3] = 1.0f;
    }
}

void read_joint(const uint8_t* p, GloveJoint* j) {
    std::memcpy(j->name, p, 24);
    j->name[23] = '\0';
    std::memcpy(&j->parent, p + 24, 4);
    for (int i = 0; i < 3; ++i) j->translation[i] = f32_at(p, 28 + 4 * size_t(i));
    for (int i = 0; i < 4; ++i) j->rotation[i] = f32_at(p, 40 + 4 * size_t(i));
    for (int i = 0; i < 3; ++i) j->scale[i] = f32_at(p, 56 + 4 * size_t(i));
    // Column-major 4 x 4: element (row r, column c) at c * 4 + r; the bottom row is dropped.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) j->inverseBind.m[r][c] = f32_at(p, 68 + 4 * size_t(c * 4 + r));
}

// The record's bytes are the in-memory layout: the block is copied a slice
// at a time, each slice checked while it is still in the nearest cache, and
// only a file with a joint or material out of range is walked again to put
// those to 0.
static_assert(sizeof(GloveVertex) == kVertexBytes && offsetof(GloveVertex, joints) == 24 &&
                  offsetof(GloveVertex, weights) == 28 && offsetof(GloveVertex, material) == 44,
              "a glove vertex is laid out as the file's record");
constexpr size_t kVerticesASlice = 256; // 12 KiB: well inside the first-level cache

// Nonzero when a vertex of [v, end) has a joint of `jointCount` or more or a
// material of `materialCount` or more. The four joint bytes are tested at
// once: adding 0x80 - jointCount to each byte sets its top bit exactly when
// the byte is out of range (jointCount is at most 32); a byte that carries
// into its neighbour already has its own top bit set, so the carry can only
// flag a vertex that is out of range anyway.
uint32_t slice_out_of_range(const GloveVertex* v, const GloveVertex* end, uint32_t jointCount, uint32_t materialCount) {
    const uint32_t lift = (0x80u - jointCount) * 0x01010101u;
    uint32_t topBits = 0, badMaterial = 0;
    for (; v != end; ++v) {
        uint32_t joints;
        std::memcpy(&joints, v->joints, 4);
        topBits |= joints | (joints + lift);
        badMaterial |= uint32_t(v->material >= materialCount);
    }
    return (topBits & 0x80808080u) | badMaterial;
}

void read_vertices(const uint8_t* p, size_t jointCount, size_t materialCount,
                   std::vector<GloveVertex, GloveUnsetAllocator<GloveVertex>>* out) {
    GloveVertex* const first = out->data();
    const size_t n = out->size();
    uint32_t outOfRange = 0;
    for (size_t at = 0; at < n; at += kVerticesASlice) {
        const size_t count = std::min(kVerticesASlice, n - at);
        std::memcpy(first + at, p + at * kVertexBytes, count * kVertexBytes);
        outOfRange |= slice_out_of_range(first + at, first + at + count, uint32_t(jointCount), uint32_t(materialCount));
    }
    if (!outOfRange) return;
    for (GloveVertex& v : *out) {
        for (uint8_t& j : v.joints) j = j < jointCount ? j : 0;
        v.material = v.material < materialCount ? v.material : 0;
    }
}

// The first joint whose name is `stem` followed by '_'; -1 when none.
int find_joint(const GloveHand& h, const char* stem) {
    const size_t n = std::strlen(stem);
    for (size_t i = 0; i < h.joints.size(); ++i)
        if (std::strncmp(h.joints[i].name, stem, n) == 0 && h.joints[i].name[n] == '_') return int(i);
    return -1;
}

bool find_required_joints(GloveHand& h) {
    // Each finger's name and segment's run together, Index..Little x Proximal..Tip.
    static const char* const kFingerStems[4][4] = {
        {"IndexProximal", "IndexIntermediate", "IndexDistal", "IndexTip"},
        {"MiddleProximal", "MiddleIntermediate", "MiddleDistal", "MiddleTip"},
        {"RingProximal", "RingIntermediate", "RingDistal", "RingTip"},
        {"LittleProximal", "LittleIntermediate", "LittleDistal", "LittleTip"},
    };
    static const char* const kThumb[4] = {"ThumbMetacarpal", "ThumbProximal", "ThumbDistal", "ThumbTip"};
    for (int f = 0; f < 4; ++f)
        for (int s = 0; s < 4; ++s)
            if ((h.fingerJoints[f][s] = find_joint(h, kFingerStems[f][s])) < 0) return false;
    for (int t = 0; t < 4; ++t)
        if ((h.thumbJoints[t] = find_joint(h, kThumb[t])) < 0) return false;
    return true;
}

void fill_bends(GloveHand& h) {
    for (int k = 0; k < 4; ++k)
        for (int f = 0; f < 4; ++f)
            for (int s = 0; s < 3; ++s) {
                const int j = h.fingerJoints[f][s];
                h.bend[k][f][s] = bw_play_glove_bend_angle(h.joints[size_t(j)].rotation, h.poses[k][j]);
            }
}

// Each triangle's material, that of its first vertex, looked up once; true
// when every triangle has the same one.
bool triangle_materials(const GloveHand& h, std::vector<uint8_t>* materials) {
    const size_t triangles = h.indices.size() / 3;
    materials->resize(triangles);
    // Plain pointers: a byte store may alias anything, and would otherwise
    // have the vectors' pointers read again for every triangle.
    const uint16_t* const indices = h.indices.data();
    const GloveVertex* const vertices = h.vertices.data();
    uint8_t* const out = materials->data();
    const uint32_t first = vertices[indices[0]].material;
    uint32_t differs = 0;
    for (size_t t = 0; t < triangles; ++t) {
        const uint32_t m = vertices[indices[t * 3]].material;
        out[t] = uint8_t(m);
        differs |= m ^ first;
    }
    return differs == 0;
}

// The end of the run of triangles of the material of triangle `t`.
size_t run_end(const std::vector<uint8_t>& materials, size_t t) {
    size_t end = t + 1;
    while (end < materials.size() && materials[end] == materials[t]) ++end;
    return end;
}

// Each triangle to the list of its first vertex's material, each list sized
// first. A hand of one material is its index list as it stands.
void sort_triangles(GloveHand* h) {
    std::vector<uint8_t> materials;
    if (triangle_materials(*h, &materials)) {
        // Resized unset and copied whole: the allocator's element-wise
        // construct would copy one index at a time.
        auto& list = h->triangles[materials[0]];
        list.resize(h->indices.size());
        std::memcpy(list.data(), h->indices.data(), h->indices.size() * 2);
        return;
    }
    // Triangles of one material mostly come in runs: each run is counted
    // and copied at once, so no counter is read and written triangle after
    // triangle.
    size_t counts[kGloveMaxMaterials] = {};
    for (size_t t = 0, end; t < materials.size(); t = end) {
        end = run_end(materials, t);
        counts[materials[t]] += (end - t) * 3;
    }
    for (int m = 0; m < kGloveMaxMaterials; ++m) h->triangles[m].resize(counts[m]);
    size_t at[kGloveMaxMaterials] = {};
    for (size_t t = 0, end; t < materials.size(); t = end) {
        end = run_end(materials, t);
        const uint8_t m = materials[t];
        std::memcpy(h->triangles[m].data() + at[m], h->indices.data() + t * 3, (end - t) * 6);
        at[m] += (end - t) * 3;
    }
}

// One hand after its id: joints, pose sets, anchor, vertices, indices.
GloveParse read_hand(Reader& r, size_t materialCount, GloveHand* h) {
    uint32_t jointCount = 0;
    if (!r.u32(&jointCount) || jointCount < 1 || jointCount > kGloveMaxJoints) return GloveParse::Framing;
    const uint8_t* joints = r.block(jointCount, kJointBytes);
    if (!joints) return GloveParse::Damaged;
    h->joints.resize(jointCount);
    for (uint32_t i = 0; i < jointCount; ++i) {
        read_joint(joints + size_t(i) * kJointBytes, &h->joints[i]);
        if (h->joints[i].parent >= int32_t(i)) return GloveParse::Framing;
    }
    const uint8_t* poses = r.block(uint64_t(4) * jointCount, kPoseBytes);
    if (!poses) return GloveParse::Damaged;
    for (uint32_t k = 0; k < 4; ++k)
        for (uint32_t j = 0; j < jointCount; ++j) {
            const uint8_t* e = poses + size_t(k * jointCount + j) * kPoseBytes;
            for (int i = 0; i < 4; ++i) h->poses[k][j][i] = f32_at(e, 12 + 4 * size_t(i));
            normalise_or_identity(h->poses[k][j]);
        }
    if (!r.f32s(h->anchor, 3)) return GloveParse::Framing;
    uint32_t vertexCount = 0;
    if (!r.u32(&vertexCount) || vertexCount < 1 || vertexCount > 65535) return GloveParse::Framing;
    const uint8_t* vertices = r.block(vertexCount, kVertexBytes);
    if (!vertices) return GloveParse::Damaged;
    h->vertices.resize(vertexCount);
    read_vertices(vertices, jointCount, materialCount, &h->vertices);
    uint32_t indexCount = 0;
    if (!r.u32(&indexCount) || indexCount == 0 || indexCount % 3) return GloveParse::Framing;
    const uint8_t* indices = r.block(indexCount, 2);
    if (!indices) return GloveParse::Damaged;
    h->indices.resize(indexCount);
    std::memcpy(h->indices.data(), indices, size_t(indexCount) * 2);
    // A plain maximum, which the compiler runs many indices at a time.
    uint16_t topIndex = 0;
    for (const uint16_t i : h->indices) topIndex = std::max(topIndex, i);
    if (topIndex >= vertexCount) return GloveParse::Framing;
    if ((indexCount & 1) && !r.block(1, 2)) return GloveParse::Damaged;
    sort_triangles(h);
    return GloveParse::Loaded;
}

GloveParse read_header(Reader& r, uint32_t* version, size_t* materialCount) {
    uint32_t magic = 0;
    *version = 0;
    if (r.size < 8) return GloveParse::NotGlove;
    r.u32(&magic);
    r.u32(version);
    if (r.size < 24 || magic != kMagic || *version != 1) return GloveParse::NotGlove;
    r.at = 24;
    uint32_t setCount = 0;
    if (!r.u32(&setCount) || setCount != 4) return GloveParse::Framing;
    if (!r.block(4, 16)) return GloveParse::Damaged;
    uint32_t count = 0;
    if (!r.u32(&count) || count < 1 || count > kGloveMaxMaterials) return GloveParse::Framing;
    *materialCount = count;
    return GloveParse::Loaded;
}

GloveParse read_materials(Reader& r, size_t count, GloveModel* out) {
    const uint8_t* p = r.block(count, kMaterialBytes);
    if (!p) return GloveParse::Damaged;
    out->materials.resize(count);
    for (size_t i = 0; i < count; ++i) {
        GloveMaterial& m = out->materials[i];
        const uint8_t* e = p + i * kMaterialBytes;
        std::memcpy(m.name, e, 32);
        m.name[31] = '\0';
        for (int c = 0; c < 3; ++c) m.colour[c] = f32_at(e, 32 + 4 * size_t(c));
        std::memcpy(&m.kind, e + 52, 4);
    }
    return GloveParse::Loaded;
}

struct ModelState {
    GloveModel model;
};

ModelState& gloveModelState() {
    static ModelState s;
    return s;
}

// The whole file, or false when it cannot be opened; `tooBig` when it holds
// more than the reader takes.
bool read_file(const std::string& path, std::vector<uint8_t>* bytes, bool* tooBig) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    *tooBig = false;
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        if (bytes->size() + got > kGloveMaxFileBytes) {
            *tooBig = true;
            break;
        }
        bytes->insert(bytes->end(), chunk, chunk + got);
    }
    std::fclose(f);
    return true;
}

} // namespace

float bw_play_glove_bend_angle(const float rest[4], const float pose[4]) {
    // r = conj(rest) x pose; only its x and w parts matter here.
    const float ax = -rest[0], ay = -rest[1], az = -rest[2], aw = rest[3];
    const float bx = pose[0], by = pose[1], bz = pose[2], bw = pose[3];
    const float rx = aw * bx + ax * bw + ay * bz - az * by;
    const float rw = aw * bw - ax * bx - ay * by - az * bz;
    const float sigma = rw < 0.0f ? -1.0f : 1.0f;
    return 2.0f * std::atan2(sigma * rx, std::fabs(rw));
}

GloveParse bw_play_parse_glove_model(const uint8_t* data, size_t size, GloveModel* out, uint32_t* version) {
    *out = GloveModel{};
    Reader r{data, size};
    size_t materialCount = 0;
    GloveParse got = read_header(r, version, &materialCount);
    if (got == GloveParse::Loaded) got = read_materials(r, materialCount, out);
    if (got != GloveParse::Loaded) return got;
    uint32_t handCount = 0;
    if (!r.u32(&handCount) || handCount != 2) return GloveParse::Framing;
    bool seen[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        uint32_t id = 0;
        if (!r.u32(&id)) return GloveParse::Damaged;
        if (id > 1 || seen[id]) return GloveParse::Framing;
        seen[id] = true;
        if ((got = read_hand(r, materialCount, &out->hands[id])) != GloveParse::Loaded) return got;
    }
    uint32_t end = 0;
    if (!r.u32(&end) || end != kEnd) return GloveParse::Damaged;
    for (GloveHand& h : out->hands)
        if (!find_required_joints(h)) return GloveParse::JointsUnlike;
    for (GloveHand& h : out->hands) fill_bends(h);
    return GloveParse::Loaded;
}

std::string bw_play_glove_model_path() {
    const char* given = std::getenv("ZIBBET_VR_GLOVE_MODEL");
    if (given && *given) return given;
    char* base = SDL_GetBasePath();
    std::string path = base ? base : "";
    SDL_free(base);
    return path + "vr/kestor_gloves.bin";
}

void bw_play_load_glove_model() {
    const PcHostHeapScope host_heap;
    ModelState& s = gloveModelState();
    s.model.loadTried = true;
    s.model.loaded = false;
    const auto start = std::chrono::steady_clock::now();
    const std::string path = bw_play_glove_model_path();
    std::vector<uint8_t> bytes;
    bool tooBig = false;
    if (!read_file(path, &bytes, &tooBig)) {
        std::printf("[VR glove] %s is missing: the drawn gloves instead\n", path.c_str());
        std::fflush(stdout);
        return;
    }
    uint32_t version = 0;
    GloveModel read;
    const GloveParse got =
        tooBig ? GloveParse::Damaged : bw_play_parse_glove_model(bytes.data(), bytes.size(), &read, &version);
    if (got == GloveParse::NotGlove)
        std::printf("[VR glove] %s: not a glove model this game reads (version %u)\n", path.c_str(), version);
    else if (got == GloveParse::Damaged)
        std::printf("[VR glove] %s is damaged: the drawn gloves instead\n", path.c_str());
    else if (got == GloveParse::JointsUnlike)
        std::printf("[VR glove] %s: a hand's joints are not the ones expected\n", path.c_str());
    if (got != GloveParse::Loaded) {
        std::fflush(stdout);
        return;
    }
    read.loadTried = true;
    read.loaded = true;
    s.model = std::move(read);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const GloveHand* h = s.model.hands;
    std::printf("[VR glove] model %s: %zu + %zu vertices, %zu + %zu triangles, %zu joints a hand (loaded in %.1f ms)\n",
                path.c_str(), h[0].vertices.size(), h[1].vertices.size(), h[0].indices.size() / 3,
                h[1].indices.size() / 3, h[0].joints.size(), ms);
    std::fflush(stdout);
}

bool bw_play_glove_model_ready() {
    if (!gloveModelState().model.loadTried) bw_play_load_glove_model();
    return gloveModelState().model.loaded;
}

const GloveModel& bw_play_glove_model() { return gloveModelState().model; }

void bw_play_glove_model_reset_for_tests() {
    const PcHostHeapScope host_heap;
    gloveModelState().model = GloveModel{};
}

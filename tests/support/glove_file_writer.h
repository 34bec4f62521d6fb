// Writes glove model files ("PVGL", little-endian) from the format's
// description: a header, the shared materials, two hands each with joints,
// four pose sets, an anchor, skinned vertices and a triangle list, then
// "END!". A description record holds every field, so that a test changes the one it
// means (a count, a name, a parent, the version) and writes the file again;
// `offsets` tells where each part landed for cuts at a known place.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/be_writer.h"

namespace zbtest::glove {

struct Material {
    std::string name = "leather";
    float colour[3] = {0.5f, 0.5f, 0.5f};
    uint32_t kind = 2;
};

struct Joint {
    std::string name;
    int32_t parent = -1;
    float translation[3] = {0, 0, 0};
    float rotation[4] = {0, 0, 0, 1};
    float scale[3] = {1, 1, 1};
    // Column-major 4 x 4, identity by default.
    float inverseBind[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

struct Vertex {
    float position[3] = {0, 0, 0};
    float normal[3] = {0, 1, 0};
    uint8_t joints[4] = {0, 0, 0, 0};
    float weights[4] = {1, 0, 0, 0};
    uint32_t material = 0;
};

struct Hand {
    uint32_t handId = 0;
    std::vector<Joint> joints;
    // Per pose set, one rotation (x, y, z, w) per joint; a shorter list is
    // filled with the joint's rest rotation when written.
    std::array<std::vector<std::array<float, 4>>, 4> poses;
    float anchor[3] = {0, 0, 0};
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    bool padOddIndices = true; // the two bytes after an odd index count
    // Overrides of the counts as written (-1: the list's own size).
    int64_t jointCountOverride = -1, vertexCountOverride = -1, indexCountOverride = -1;
};

struct File {
    uint32_t magic = 0x4C475650; // "PVGL"
    uint32_t version = 1;
    uint32_t setCount = 4;
    std::vector<Material> materials = {Material{}};
    int64_t materialCountOverride = -1;
    uint32_t handCount = 2;
    std::vector<Hand> hands;
    bool endMarker = true;
};

// Where the parts of the last written file start.
struct Offsets {
    size_t materials = 0, handCount = 0;
    size_t hand[2] = {}, vertices[2] = {}, indexCount[2] = {}, end = 0;
};

inline const char* const kFingers[4] = {"Index", "Middle", "Ring", "Little"};
inline const char* const kSegments[4] = {"Proximal", "Intermediate", "Distal", "Tip"};
inline const char* const kThumb[4] = {"ThumbMetacarpal", "ThumbProximal", "ThumbDistal", "ThumbTip"};

// The 20 joints a hand needs, each name followed by "_" and a side letter:
// a root "Wrist_" first, then each finger's chain and the thumb's chain.
// Joint 0 is the wrist; the finger f's segment s is 1 + f * 4 + s; the
// thumb's joint j is 17 + j.
inline Hand minimal_hand(uint32_t id) {
    Hand h;
    h.handId = id;
    const std::string side = id ? "R" : "L";
    Joint wrist;
    wrist.name = "Wrist_" + side;
    h.joints.push_back(wrist);
    for (int f = 0; f < 4; ++f)
        for (int s = 0; s < 4; ++s) {
            Joint j;
            j.name = std::string(kFingers[f]) + kSegments[s] + "_" + side;
            j.parent = s == 0 ? 0 : static_cast<int32_t>(h.joints.size() - 1);
            j.translation[2] = -0.02f;
            h.joints.push_back(j);
        }
    for (int t = 0; t < 4; ++t) {
        Joint j;
        j.name = std::string(kThumb[t]) + "_" + side;
        j.parent = t == 0 ? 0 : static_cast<int32_t>(h.joints.size() - 1);
        j.translation[0] = 0.02f;
        h.joints.push_back(j);
    }
    // One triangle on the wrist, material 0.
    Vertex a, b, c;
    a.position[0] = 0.0f;
    b.position[0] = 0.01f;
    c.position[2] = -0.01f;
    h.vertices = {a, b, c};
    h.indices = {0, 1, 2};
    return h;
}

inline File minimal_file() {
    File f;
    f.hands = {minimal_hand(0), minimal_hand(1)};
    return f;
}

// Rotation about x by `radians` as (x, y, z, w).
inline std::array<float, 4> turn_x(float radians) {
    return {std::sin(radians * 0.5f), 0.0f, 0.0f, std::cos(radians * 0.5f)};
}

inline std::vector<uint8_t> write(const File& f, Offsets* where = nullptr) {
    Offsets o;
    LeWriter w;
    w.u32(f.magic).u32(f.version).fill(16, 0xA5).u32(f.setCount);
    for (int i = 0; i < 4; ++i) w.text("set" + std::to_string(i), 16);
    o.materials = w.size();
    w.u32(f.materialCountOverride >= 0 ? static_cast<uint32_t>(f.materialCountOverride)
                                       : static_cast<uint32_t>(f.materials.size()));
    for (const Material& m : f.materials) {
        w.text(m.name.substr(0, 32), 32);
        w.f32(m.colour[0]).f32(m.colour[1]).f32(m.colour[2]).f32(0).f32(0).u32(m.kind);
    }
    o.handCount = w.size();
    w.u32(f.handCount);
    for (size_t hi = 0; hi < f.hands.size(); ++hi) {
        const Hand& h = f.hands[hi];
        if (hi < 2) o.hand[hi] = w.size();
        w.u32(h.handId);
        w.u32(h.jointCountOverride >= 0 ? static_cast<uint32_t>(h.jointCountOverride)
                                        : static_cast<uint32_t>(h.joints.size()));
        for (const Joint& j : h.joints) {
            w.text(j.name.substr(0, 24), 24).s32(j.parent);
            for (float v : j.translation) w.f32(v);
            for (float v : j.rotation) w.f32(v);
            for (float v : j.scale) w.f32(v);
            for (float v : j.inverseBind) w.f32(v);
        }
        for (int set = 0; set < 4; ++set)
            for (size_t ji = 0; ji < h.joints.size(); ++ji) {
                const float* q = ji < h.poses[set].size() ? h.poses[set][ji].data() : h.joints[ji].rotation;
                w.f32(0).f32(0).f32(0);
                for (int k = 0; k < 4; ++k) w.f32(q[k]);
                w.f32(1).f32(1).f32(1);
            }
        for (float v : h.anchor) w.f32(v);
        w.u32(h.vertexCountOverride >= 0 ? static_cast<uint32_t>(h.vertexCountOverride)
                                         : static_cast<uint32_t>(h.vertices.size()));
        if (hi < 2) o.vertices[hi] = w.size();
        for (const Vertex& v : h.vertices) {
            for (float x : v.position) w.f32(x);
            for (float x : v.normal) w.f32(x);
            for (uint8_t x : v.joints) w.u8(x);
            for (float x : v.weights) w.f32(x);
            w.u32(v.material);
        }
        if (hi < 2) o.indexCount[hi] = w.size();
        w.u32(h.indexCountOverride >= 0 ? static_cast<uint32_t>(h.indexCountOverride)
                                        : static_cast<uint32_t>(h.indices.size()));
        for (uint16_t i : h.indices) w.u16(i);
        if ((h.indices.size() & 1) && h.padOddIndices) w.u16(0);
    }
    o.end = w.size();
    if (f.endMarker) w.tag("END!");
    if (where) *where = o;
    return w.data();
}

} // namespace zbtest::glove

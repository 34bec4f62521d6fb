// The player's glove model: read once a run from "vr/kestor_gloves.bin"
// beside the program (or ZIBBET_VR_GLOVE_MODEL), kept until exit. Materials
// shared by both hands; per hand a skeleton of at most 32 joints, four pose
// sets, an anchor, skinned vertices, triangles sorted by material, and the
// finger and thumb joint tables and bend angles the posing reads each frame.
// The file comes from outside: every block is checked against the bytes
// left before it is allocated, and files above 16 MiB are refused. Main
// thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pc_port/vr/pcvr.h"

inline constexpr int kGloveMaxJoints = 32;
inline constexpr int kGloveMaxMaterials = 16;
inline constexpr size_t kGloveMaxFileBytes = size_t{16} << 20;

struct GloveMaterial {
    char name[32] = {};
    float colour[3] = {0, 0, 0};
    uint32_t kind = 0; // 0 painted in the glove colour, 1 strong highlight, else weak
};

struct GloveJoint {
    char name[24] = {};
    int32_t parent = -1;
    float translation[3] = {0, 0, 0};
    float rotation[4] = {0, 0, 0, 1}; // rest rotation x, y, z, w
    float scale[3] = {1, 1, 1};
    pcvr::Mat34 inverseBind = pcvr::kIdentity34;
};

// Plain data, laid out as the file's 48-byte record, so that a hand's
// vertices are one copy of their block.
struct GloveVertex {
    float position[3];
    float normal[3];
    uint8_t joints[4];
    float weights[4];
    uint32_t material;
};

// An allocator whose resize leaves plain records unset: the reader fills
// every vertex and index it makes at once from the file, and zeroing them
// first would cost as much as the copy.
template <class T>
struct GloveUnsetAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = GloveUnsetAllocator<U>;
    };
    GloveUnsetAllocator() = default;
    template <class U>
    GloveUnsetAllocator(const GloveUnsetAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

struct GloveHand {
    std::vector<GloveJoint> joints;
    float poses[4][kGloveMaxJoints][4] = {}; // per set and joint: a unit quaternion
    float anchor[3] = {0, 0, 0};
    std::vector<GloveVertex, GloveUnsetAllocator<GloveVertex>> vertices;
    std::vector<uint16_t, GloveUnsetAllocator<uint16_t>> indices;
    std::vector<uint16_t, GloveUnsetAllocator<uint16_t>>
        triangles[kGloveMaxMaterials]; // by the first vertex's material
    int fingerJoints[4][4] = {};       // Index..Little x Proximal..Tip
    int thumbJoints[4] = {};           // metacarpal, proximal, distal, tip
    float bend[4][4][3] = {};          // set x finger x Proximal..Distal, radians
};

struct GloveModel {
    std::vector<GloveMaterial> materials;
    GloveHand hands[2];
    bool loadTried = false;
    bool loaded = false;
};

// What reading a file's bytes came to; only Loaded leaves a usable model.
enum class GloveParse {
    Loaded,
    NotGlove,     // too short for the header, wrong magic or version
    Damaged,      // cut short inside a block, a wrong end, a hand missing
    JointsUnlike, // a required joint name is missing
    Framing,      // a count, parent, anchor or index broke its rule: no message
};

// Reads a whole file image into `out` (replaced); `version` gets the version
// word for NotGlove (0 below 8 bytes).
GloveParse bw_play_parse_glove_model(const uint8_t* data, size_t size, GloveModel* out, uint32_t* version);

// The path the model is read from.
std::string bw_play_glove_model_path();
// Loads on the first call of the run; later calls answer the same.
bool bw_play_glove_model_ready();
// The loading routine behind it (logs its outcome).
void bw_play_load_glove_model();
// The model read; use only when loaded.
const GloveModel& bw_play_glove_model();
// Forgets the model so that the next question reads the file again (tests).
void bw_play_glove_model_reset_for_tests();

// The twist of `pose` relative to `rest` about the joint's x axis, the
// shorter way (quaternions x, y, z, w).
float bw_play_glove_bend_angle(const float rest[4], const float pose[4]);

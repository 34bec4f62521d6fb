// The glove that follows the player's fingers: a hand's controller input
// becomes finger values, the model's four pose sets are blended from them,
// the hand's mesh is skinned on the CPU into one vertex buffer that every
// posing shares (draw or copy a mesh before posing the other hand), and the
// caller gets the vertices, up to 16 coloured index ranges and the
// model-to-world matrix. Main thread only; not reentrant.
#pragma once

#include <cstdint>

#include "pc_port/vr/pcvr.h"

struct GloveModel;

struct GlovePose {
    float grip = 0.0f;    // 1 while the grip is held
    float trigger = 0.0f; // 0..1
    float thumb = 0.0f;   // 1 clicked, 0.6 touched, else 0
    uint8_t point = 0;    // the secondary button is held
};

// The vertex the hand-model program reads.
struct GloveDrawVertex {
    float position[3];
    float normal[3];
    uint32_t colour;    // 0xRRGGBBAA
    float highlight[2]; // highlight strength, sharpness
};
static_assert(sizeof(GloveDrawVertex) == 36, "the hand-model program reads 36-byte vertices");

struct GloveDrawRange {
    const uint16_t* indices;
    uint32_t count;
    uint32_t colour; // 0xRRGGBBAA
};
static_assert(sizeof(GloveDrawRange) == 16, "a range is a pointer and two words");

struct GloveMesh {
    const GloveDrawVertex* vertices = nullptr;
    uint32_t vertexCount = 0;
    GloveDrawRange ranges[16] = {};
    uint32_t rangeCount = 0;
    pcvr::Mat34 modelToWorld = pcvr::kIdentity34;
};

// What the posing asks of the hand play above the renderer.
struct GloveCalls {
    // The hand holds something: the glove is drawn closed.
    bool (*handClosed)(const pcvr::HandState* hand);
    // The captain the headset player controls (0 or 1).
    int32_t (*activeCaptain)();
};
const GloveCalls& bw_play_glove_calls();
// Replaces the table (null entries keep their defaults); null restores them.
void bw_play_set_glove_calls(const GloveCalls* calls);

GlovePose* bw_play_glove_pose(GlovePose* out, const pcvr::HandState* hand);

// Poses and skins `hand` (1 right, else left) of the loaded model. False,
// the mesh untouched, without a model or a mesh.
bool bw_play_draw_glove(uint32_t colour, int hand, const pcvr::Mat34& gloveWorld, float unitsPerMetre,
                        const GlovePose& pose, GloveMesh* mesh);

// The steps behind it, on a model of the caller's.
// One local rotation (x, y, z, w) per joint from the finger values.
void bw_play_glove_local_rotations(const GloveModel& model, int hand, const GlovePose& pose, float out[][4]);
// Model-space joint matrices from one rotation per joint.
void bw_play_glove_joint_matrices(const GloveModel& model, int hand, const float rotations[][4], pcvr::Mat34* matrices);
// Writes the hand's skinned vertices from one skin matrix per joint.
void bw_play_skin_glove(const GloveModel& model, int hand, const pcvr::Mat34* skin, uint32_t colour,
                        GloveDrawVertex* vertices);
// Fills `mesh` from a model of the caller's (what bw_play_draw_glove does on the loaded one).
void bw_play_pose_glove_mesh(const GloveModel& model, uint32_t colour, int hand, const pcvr::Mat34& gloveWorld,
                             float unitsPerMetre, const GlovePose& pose, GloveMesh* mesh);

// Spherical blend of unit quaternions the shorter way.
void bw_play_glove_slerp(const float a[4], const float b[4], float s, float out[4]);

// The headset player's gloves in player 2's flat view: posed by his fingers,
// lit flat on the CPU and sent as immediate triangles while the monitor
// target is bound. A free glove is moved onto the headset player's captain
// (its offset from his eyes mapped onto the captain's proportions); a glove
// that holds a Zibbi stays at its real place. Far from player 2's camera the
// gloves grow, up to twice life size. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_render/glove_pose.h"

// Captain units per metre of the player's body.
inline constexpr float kCaptainUnitsPerMetre = 11.4f;
// The colour of a glove group without one of its own.
inline constexpr uint32_t kFlatGloveColour = 0xC2180EFFu;

// Offsets from the captain's feet along his facing.
struct CaptainOffset {
    float ahead = 0.0f;
    float right = 0.0f;
    float up = 0.0f;
};

// Where a free glove goes on the captain: the palm's and the eyes' room
// positions (metres) and the world mapping's yaw, with the captain facing
// `facing` (radians).
CaptainOffset bw_coop_glove_place_on_captain(const pcvr::Vec3& palm, const pcvr::Vec3& head, float yaw, float facing);

// The glove's size over life size at `distance` game units from the camera:
// it covers at least 2.5 % of the view's height, at most twice life size.
float bw_coop_glove_life_scale(float distance, float unitsPerMetre, float viewHeightFactor);
// The view height factor of a field of view (degrees), and the field used.
float bw_coop_view_height_factor(float* fovDegrees);

// One lit vertex of the glove's triangles.
struct FlatGloveVertex {
    float position[3];
    uint8_t colour[4];
};
// One group of triangles in one colour: its vertices and its corners.
struct FlatGloveGroup {
    uint32_t range = 0;       // the posed mesh's range it draws
    uint32_t firstVertex = 0; // in the vertex list
    uint32_t vertexCount = 0;
    uint32_t firstIndex = 0; // in the index list
    uint32_t indexCount = 0;
};
// A posed glove lit flat and drawn indexed: a vertex is a corner of several
// triangles, so each is moved and shaded once a frame (once in each group
// it is in, as the groups differ in colour). Which posed vertex stands
// behind each listed one, and the corners' indices into the list, are
// worked out for one glove model's ranges and kept across frames: one of
// these a hand.
struct FlatGloveTriangles {
    std::vector<FlatGloveVertex> vertices; // lit anew each frame
    std::vector<uint32_t> indices;         // each group's corners, into `vertices`
    std::vector<FlatGloveGroup> groups;
    std::vector<uint16_t> sources; // the posed vertex behind each of `vertices`
    // The ranges the layout was built for: the model's index storage and
    // sizes, which a model keeps for as long as it is loaded.
    struct Layout {
        const uint16_t* indices[16] = {};
        uint32_t counts[16] = {};
        uint32_t rangeCount = 0;
        uint32_t vertexCount = 0;
        bool operator==(const Layout&) const = default;
    } layout;
    bool built = false;
};
// The shade of a world normal under the view's fixed light.
float bw_coop_flat_shade(const pcvr::Vec3& normal);
// Lights the posed mesh into `out`, building its layout first when the
// mesh's ranges are not the ones it was built for. Groups of no indices,
// more than 65535 or an index past the mesh's vertices are left out.
void bw_coop_light_flat_glove(const GloveMesh& mesh, FlatGloveTriangles* out);

// What the flat gloves ask of the game.
struct FlatGloveScene {
    pcvr::Vec3 feet;         // the headset player's captain
    float facing = 0.0f;     // his facing angle
    pcvr::Mat34 view;        // player 2's view matrix (world to camera)
    float fovDegrees = 0.0f; // player 2's camera's vertical field of view
};
// One joint of the headset player's captain's model, for the joint log.
struct CaptainJoint {
    const char* name = "?";    // "?" where the model has no name table
    pcvr::Mat34 world;         // the joint's world matrix
    pcvr::Vec3 boxMin, boxMax; // its bounding box in its own frame; none where min > max
};
struct FlatGloveCalls {
    // The graphics object with its viewports and the captain manager exist,
    // captain 0 is alive and viewport 1 has a camera: fills the captain's part.
    bool (*findCaptain)(FlatGloveScene* scene);
    // Sets viewport 1 and its projection up and fills the view's part.
    void (*setUpView)(FlatGloveScene* scene);
    // The Zibbi a hand holds, or -1.
    int32_t (*heldZibbi)(int hand);
    // The lit triangles drawn with the view matrix; depth tested and written,
    // no blending, no culling.
    void (*drawTriangles)(const pcvr::Mat34& view, const FlatGloveTriangles& triangles);
    // The log's name of a player's captain.
    const char* (*captainName)(int player);
    // The joints of the headset player's captain's model; false when he
    // has no model.
    bool (*captainJoints)(std::vector<CaptainJoint>* joints);
};
const FlatGloveCalls& bw_coop_flat_glove_calls();
// Replaces the table (null entries keep their defaults); null restores them.
void bw_coop_set_flat_glove_calls(const FlatGloveCalls* calls);

// The joint log's two lines: each joint's place from the captain's feet in
// his frame (height, ahead, across), then each boxed joint's extent; at most
// 40 joints a line.
std::string bw_coop_joint_log(const FlatGloveScene& scene, const char* captain,
                              const std::vector<CaptainJoint>& joints);

// Draws both gloves into player 2's view; called once a frame in pass 1 of
// viewport 1 with the monitor target bound.
void bw_coop_draw_flat_gloves();

// The log timers and the joint log's once-flag back to their start (tests
// only).
void bw_coop_flat_gloves_reset_for_tests();

// The controllers: SteamVR Input's actions (or the controllers' own state
// when the action manifest is not taken), the menu and stick rules of the
// player's hand settings, vibrations, and the controllers' render models.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc_port/vr/pcvr.h"

namespace pcvr {

// One hand's action results of a frame, before the hand settings turn them
// into menu presses and stick deflections.
struct HandActions {
    float stick[2] = {0.0f, 0.0f};
    bool padTouch = false;
    bool padClick = false;
    bool nextColour = false;
    bool dismiss = false;
    bool turnLeft = false;
    bool turnRight = false;
    bool menu = false;
    bool start = false;
};

// A controller's mesh as SteamVR gives it; the arrays belong to the mesh.
struct ControllerMesh {
    bool loaded = false;
    std::vector<float> positions; // 3 a vertex
    std::vector<float> normals;   // 3 a vertex
    std::vector<float> texCoords; // 2 a vertex
    std::uint32_t vertexCount = 0;
    std::vector<std::uint16_t> indices; // 3 a triangle
    std::uint32_t indexCount = 0;
    std::vector<std::uint8_t> pixels; // RGBA rows as SteamVR gives them
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::string name;
};

} // namespace pcvr

// The hand that pauses on the start action, and the hand the direction
// actions steer: 0 left, 1 right.
int bw_vr_menu_hand();
int bw_vr_stick_hand();

bool bw_vr_input_setup();
void bw_vr_read_hand_actions(int hand, pcvr::HandActions& results);
void bw_vr_apply_menu_actions(const pcvr::HandActions results[2]);
void bw_vr_apply_pad_actions(const pcvr::HandActions results[2]);
// Both hands of a SteamVR frame: through the actions when the input is ready,
// else from the controllers' own state and `renderPoses` of the frame's wait.
void bw_vr_read_controllers(const pcvr::ovr::TrackedDevicePose* renderPoses);
void bw_vr_haptic_pulse(int hand, float seconds, float hertz, float amplitude);
void bw_vr_load_controller_model(int hand);
const pcvr::ControllerMesh* bw_vr_controller_mesh(int hand);
std::string bw_vr_controller_model(int hand);
// The same name without a copy, for callers asked many times a frame; valid
// until the hand's model changes.
const char* bw_vr_controller_model_name(int hand);
void bw_vr_reset_controller_models();
// The handles, the start-action note and both meshes back to their start; tests only.
void bw_vr_input_reset_for_tests();

// The tabletop's state the view and its controls share: the table's
// placement, the stage on it, the captain as last seen, the view switching,
// the pinch and the grab, and the render record. One struct, main thread
// only; the controls keep their buttons in a struct of their own.
#pragma once

#include <cstdint>

#include "pc_port/vr_view/tabletop.h"

inline constexpr float kTableUnits = 299.0f; // units a metre at size 1

struct TableState {
    // Placement.
    bool placed = false;
    pcvr::Vec3 centre{0.0f, 0.9f, 0.0f};
    float radius = 0.6f;
    float top = 0.9f;
    float heading = 0.0f;
    // Tilt: -1 until the first update after a placement.
    float tilt = -1.0f;
    bool tiltActive = false;
    float tiltMatrix[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    float tiltInverse[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    // Stage.
    float stageYaw = 0.0f;
    pcvr::Vec3 focus;
    bool centred = false;
    bool recentreFocus = false;
    bool recentreAll = false;
    bool dragged = false;
    // Captain as last seen.
    pcvr::Vec3 captain;
    float captainFacing = 0.0f;
    int captainState = -1;
    int captainIndex = -1;
    int signature = -1;
    bool captainValid = false;
    uint32_t lastMapLoads = 0;
    // View switching.
    int current = 0;
    int pending = -1;
    float pendingTime = 0.0f;
    bool on = false;
    bool wasInPlay = false;
    bool oneHandedReported = false;
    bool cardRequest = false;
    float switchClock = 0.0f;
    uint64_t gestureFrame = ~uint64_t{0};
    uint64_t followFrame = ~uint64_t{0};
    // Pinch.
    bool pinching = false;
    float pinchStart = 0.05f;
    float pinchStartSize = 1.5f;
    float pinchSize = 1.5f;
    // Grab.
    bool grabbing = false;
    bool rimGrab = false;
    pcvr::Vec3 grabStart;
    pcvr::Vec3 grabLast;
    float dragSum[2] = {0.0f, 0.0f};
    float spinSum = 0.0f;
    // The render record and the shared report timer.
    TableRenderRecord render;
    double lastReport = -10.0;
};

TableState& bw_table_state();
// Tabletop Size held to 0.5..3.
float bw_table_size_setting();
// The hands' inputs the controls read.
const pcvr::HandState& bw_table_hand(int hand);
void bw_table_controls_reset();
void bw_table_nap_reset();
void bw_table_cave_reset();
void bw_table_render_reset();
// Laser and ring as the controls last placed them.
void bw_table_laser(bool* shown, pcvr::Vec3* start, pcvr::Vec3* end, bool* ring);

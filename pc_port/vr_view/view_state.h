// The view state the VR view's units share: the play mapping and its anchor,
// the lean and the requested room steps, a teleport's pending shift, the
// peek and the wall distance. One struct, main thread only; each unit keeps
// what only it reads in a struct of its own.
#pragma once

#include <cstdint>

#include "pc_port/vr/pcvr.h"

inline constexpr uint64_t kNoFrame = ~uint64_t{0};
inline constexpr float kViewPi = 3.14159265358979f;

struct ViewState {
    bool live = false;
    int32_t mode = 0;
    pcvr::WorldMapping play{0, 13.3f, 0.0f, {0.0f, 0.0f, 0.0f}};
    bool anchored = false;
    pcvr::Vec3 reference; // metres: the room point over the captain
    bool recenterPending = true;
    bool recenterAsked = false;
    bool groundSet = false;
    float ground = 0.0f;
    float previousGround = 0.0f;
    float seatedLift = 0.0f;
    bool liftComputed = false;
    bool lastSeated = false;
    pcvr::Vec3 lean;      // units
    pcvr::Vec3 requested; // units
    float previousCaptain[2] = {0.0f, 0.0f};
    bool previousValid = false;
    bool walkingByStick = false;
    float shift[2] = {0.0f, 0.0f};
    int shiftSteps = 0;
    int shiftHoldOff = 0;
    uint64_t lastRoomStepFrame = kNoFrame;
    float straySpeed = 0.0f;
    float strayAverage = 0.0f;
    float cameraVignette = 0.0f;
    int captainModel = 0;
    bool modelLogged = false;
    uint64_t lastHeadFrame = kNoFrame;
    // The peek.
    int peekState = 0;
    bool stickReleased = false;
    double holdStart = -1.0;
    float peekTimer = 0.0f;
    float rise = 0.0f;
    double upTime = 0.0;
    int peekNumber = 0;
    uint64_t cutFrame = kNoFrame;
    uint64_t peekEndFrame = kNoFrame;
    pcvr::WorldMapping peekMapping{};
    float peekScale = 1.0f;
    // The wall check's last distance (metres past the face, -100 none).
    float wallDistance = -100.0f;
};

ViewState& bw_view_state();

// One "[VR]" log line, flushed at once.
void bw_view_log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The settings the view reads, a non-finite value (a hand-edited file) taken
// as the setting's default with one line, so the mapping is never poisoned.
enum class ViewSetting { WorldScale, HeightOffset, SnapAngle, SmoothRate, WalkSpeed };
float bw_view_setting(ViewSetting which);

// The hands' roles: the one hand of one-handed play (0 left, 1 right, -1
// two-handed), the throwing hand (the right, or the left when left-handed)
// and the walking hand (the other); one-handed, both are the one hand.
int bw_view_one_hand();
int bw_view_throwing_hand();
int bw_view_walking_hand();

// Heading of a pose's backward axis on the floor (radians).
float bw_view_heading(const pcvr::Mat34& pose);
// R(yaw) applied to a room vector (x, z).
void bw_view_rotate(float yaw, float x, float z, float* outX, float* outZ);
// An angle brought into -pi..pi by whole turns.
float bw_view_wrap(float angle);
// The pose's world form under a mapping (rotation turned by the yaw, the
// position mapped) and the view matrix (its inverse).
pcvr::Mat34 bw_view_world_pose(const pcvr::Mat34& room, const pcvr::WorldMapping& mapping);
void bw_view_inverse(const pcvr::Mat34& pose, float out[3][4]);
// The head's world position under a mapping.
pcvr::Vec3 bw_view_head_world(const pcvr::WorldMapping& mapping);

// The game program's start-up puts the view's steps into the hand play's
// table; the game's cameras run it again at each listener step, so the
// steps stay in however the start-ups were ordered.
void bw_view_set_installer(void (*install)());
void bw_view_run_installer();

// Unit resets, for bw_view_reset_for_tests.
void bw_view_turn_walk_reset();
void bw_view_teleport_reset();
void bw_view_head_fades_reset();
// Parts of the head view the other units run.
void bw_view_peek_go_up(pcvr::Vec3 captain);
bool bw_view_peek_camera(bool firstCall, float view[3][4], float* fovy, float* aspect, float* nearZ);
void bw_view_head_checks(float dt);
void bw_view_head_fades_clear();
float bw_view_peek_fade();

// The hand camera in VR play: it rides in a holster over the throwing hand's
// shoulder, which follows the body's heading rather than every glance; a
// grip squeeze behind the shoulder takes it, a squeeze at the shoulder puts
// it back, the trigger fires the shutter (a selfie, with a wide lens from a
// stick's length, when the lens faces the player). Main thread only.
#pragma once

#include <cstdint>

#include "pc_port/vr/pcvr.h"

// The camera's once-a-frame record that its drawing, capture and live view read.
struct HandCameraState {
    uint64_t frameNumber = ~uint64_t(0);
    uint8_t valid = 0;
    int32_t hand = 1;
    uint8_t inHand = 0;
    pcvr::Mat34 cameraFrame = pcvr::kIdentity34; // lens along -z, screen facing +z
    uint8_t selfie = 0;
    uint8_t triggerHeld = 0;
    uint8_t ringShown = 0;
    pcvr::Mat34 holsterFrame = pcvr::kIdentity34;
    float ringLevel = 0;
};

// A photo the shutter asked for, drawn in its target frame.
struct PendingPhoto {
    uint8_t pending = 0;
    int32_t number = 0;
    uint64_t targetFrame = 0;
    uint8_t selfie = 0;
    float lensDegrees = 60;
};

// What the camera asks of the VR runtime, the hand play, the view and the
// game's sound; the game program puts in the play and view answers
// (game_calls.cpp). Entries left null keep their stand-ins.
struct HandCameraCalls {
    bool (*vrActive)();
    const pcvr::FrameState* (*frame)();
    int32_t (*mode)();
    bool (*settingOn)(); // the VR tab's Hand Camera
    const pcvr::WorldMapping* (*mapping)();
    bool (*playing)();
    bool (*tabletop)();
    pcvr::Mat34 (*gloveFrame)(int hand); // the palm's frame on the controller
    void (*haptic)(int hand, float seconds, float hertz, float amplitude);
    void (*shutterSound)();
    int (*writersInFlight)();
    int (*savedCount)();
};
void bw_photo_set_camera_calls(const HandCameraCalls* calls);

// One line of the camera's and photos' log, flushed at once.
void bw_photo_log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The hand play's per-hand call: non-zero while this hand's grip and trigger
// belong to the camera.
int32_t bw_photo_hand_hook(int hand, int throwingHand, bool busy, const float* grabTarget);
void bw_photo_update(int hand, bool busy, const float* grabTarget);
bool bw_photo_hand_holds_camera(int hand);
const HandCameraState& bw_photo_camera_state();
bool bw_photo_pending_shot(PendingPhoto* out);
void bw_photo_finish_shot(bool ok, const char* reason);
bool bw_photo_shot_due();
bool bw_photo_selfie_frame();
// The frame time of the last shutter (-10 before the first).
double bw_photo_last_shutter_time();
// The held camera's pose in the game world (selfie stick applied), its lens
// angle and selfie flag; false unless it is in hand this frame.
bool bw_photo_camera_in_world(pcvr::Mat34* pose, float* lensDegrees, uint8_t* selfie);
// The last photo taken this run: the camera's world pose and lens at its
// capture, the seconds since and its number; false with VR off or before the
// first.
bool bw_photo_last_shot(pcvr::Mat34* pose, float* lensDegrees, float* age, int32_t* id);

// The geometry the capture reuses.
pcvr::Vec3 bw_photo_fist_point(const pcvr::HandState& hand, int handIndex);
pcvr::Mat34 bw_photo_camera_frame(const pcvr::HandState& hand, int handIndex);
bool bw_photo_lens_sees_point(const pcvr::Mat34& camera, pcvr::Vec3 point);
pcvr::Mat34 bw_photo_selfie_stick(const pcvr::Mat34& camera, bool selfie);
// A room pose carried into the game world by the world mapping.
pcvr::Mat34 bw_photo_world_pose(const pcvr::Mat34& room, const pcvr::WorldMapping& w);

// Tests: back to the first frame's state (the environment stays read).
void bw_photo_camera_reset_for_tests();

// A pending photo drawn, read back and handed to the photo writer without a
// third world draw and without stalling the main thread: in the photo's
// frame the world pass draws view 0 of its multiview pass from the photo
// camera, and the present reads the photo out of the bottom rows of the
// left eye's layer into a pixel buffer with a fence, shows it small on the
// camera's screen, and has the headset repeat its previous picture once.
// Later presents collect the pixels. Without multiview there are no photos.
// Main thread, context current.
#pragma once

#include <cstdint>

#include "pc_port/vr/pcvr.h"

struct VrWorldPass;

// What the world pass hook wrote for the photo's frame.
struct PhotoView {
    uint64_t frame = ~uint64_t(0);
    int32_t number = 0;
    uint8_t selfie = 0;
    float lensDegrees = 60;
    pcvr::Mat34 worldPose = pcvr::kIdentity34; // game units
    float tangents[4] = {};                    // left, right, bottom, top
    int32_t eyeWidth = 0, eyeHeight = 0;
    int32_t photoHeight = 0;
};

// The photo's size and view-0 tangents for an eye target of W x H and a
// lens of `lensDegrees` (the vertical field of view).
struct PhotoFrustum {
    int32_t height = 0;
    float tangents[4] = {};
};
PhotoFrustum bw_photo_frustum(int32_t eyeWidth, int32_t eyeHeight, float lensDegrees);

// In the world pass, every headset frame, after the record was filled for
// both eyes and before the world is drawn.
void bw_photo_world_pass_hook(VrWorldPass* pass);
// In the present, after the world and before the eye pass; non-zero in a
// photo's frame (the eyes then keep their previous picture).
int32_t bw_photo_present_hook(bool stereo, uint32_t eyeColourArray, uint32_t eyeDepthArray, int32_t eyeWidth,
                              int32_t eyeHeight, bool multiview);
// Collects a finished read (blocking up to 2 s when `Wait`).
enum class ReadbackWait { Poll, Wait };
void bw_photo_poll_readback(ReadbackWait wait);

// The last photo's world pose, lens, age in seconds and number; false
// before the first one or without VR.
bool bw_photo_last_photo(pcvr::Mat34* pose, float* lens, float* age, int32_t* number);
const PhotoView& bw_photo_view();
// Until when the camera's screen holds the photo just taken.
double bw_photo_screen_hold_until();

// Which of the game's viewports a photo's frame opens the culling of: the
// one visible viewport that is not the shoulder view's (`shoulder`, -1
// none); -1 when none or more than one qualifies.
int32_t bw_photo_culling_viewport(int32_t count, const bool* visible, int32_t shoulder);

// The camera's own sky behind the view of `tangents` and `pose` (only its
// rotation is read); the caller sets depth testing and blending.
enum class SkyGround { Off, On };
void bw_photo_draw_sky(const float tangents[4], const pcvr::Mat34& pose, SkyGround ground);

void bw_photo_capture_reset_for_tests();

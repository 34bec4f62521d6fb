// The hand camera's model: a compact camera of eleven rounded solids (red
// body, light top plate, lens, shutter button, flash window, screen bezel,
// and at the shoulder a band, a strap and a translucent highlight shell),
// generated in code once in metres and drawn per eye in the hand, where its
// screen shows the viewfinder's picture, or at the holster.
#pragma once

#include <cstdint>
#include <vector>

#include "pc_port/photo/hand_camera.h"
#include "pc_port/vr/pcvr.h"

struct CameraVertex {
    float position[3];
    float normal[3];
    uint32_t colour; // 0xRRGGBBAA
};
static_assert(sizeof(CameraVertex) == 28);

struct CameraPart {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

enum CameraPartName : int {
    kCameraBody,
    kCameraTopPlate,
    kCameraLensBarrel,
    kCameraLensRing,
    kCameraLensGlass,
    kCameraShutterButton,
    kCameraFlashWindow,
    kCameraScreenBezel,
    kCameraBand,
    kCameraStrap,
    kCameraHighlightShell,
    kCameraPartCount
};

struct CameraMesh {
    std::vector<CameraVertex> vertices;
    std::vector<uint16_t> indices;
    CameraPart parts[kCameraPartCount];
};

// The whole mesh, parts in table order.
CameraMesh bw_photo_camera_mesh();
// One part of latitude exponent 0.3 appended (the table's usual solid).
void bw_photo_add_superellipsoid(CameraMesh& mesh, int part, pcvr::Vec3 centre, pcvr::Vec3 radii,
                                 float longitudeExponent, uint32_t colour);

// The GL objects made once (the camera's other vertex arrays with them);
// false without the entry points.
bool bw_photo_build_camera_mesh();
void bw_photo_camera_model_reset_for_tests();

enum class CameraWhere { InHand, Holstered };

// The model's matrix (row-major 4 x 4): camera space to the game world, the
// holstered camera shrunk about its own origin.
void bw_photo_camera_model_matrix(const pcvr::Mat34& pose, CameraWhere where, const pcvr::WorldMapping& placement,
                                  float out[16]);
// The screen's four corners in camera space.
extern const float kCameraScreenCorners[4][3];

// What one draw reads besides the camera state.
struct CameraDrawInputs {
    double now = 0;
    double lastShutter = -100;
    float highlight = 0;
    pcvr::WorldMapping placement;
};

// The camera for one eye (the eye's view-projection in game units).
void bw_photo_draw_camera(const float viewProjection[16], const HandCameraState& state, const CameraDrawInputs& in);

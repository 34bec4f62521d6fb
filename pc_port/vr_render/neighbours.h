// What the headset frame asks of the subsystems around it (the system
// layer's wipe, the VR view and cutscenes, the settings page, the texture
// pack, the watch, hand camera, cards and co-op, and the renderer's own later
// layers). One table, so that each service has one home here until its
// subsystem answers for it, and tests can script a frame. Main thread only.
#pragma once

#include <cstdint>

#include "pc_port/vr/pcvr.h"

struct PresentRequest;
struct HudPlacement;

struct VrRenderNeighbours {
    // System layer: the strongest wipe since the last take (0..1).
    float (*takeWipeLevel)();
    // VR view and cutscenes.
    bool (*immersiveCutscene)();
    bool (*keepWorldImage)();
    bool (*leadInActive)();
    float (*switchFade)();
    bool (*headsetOffHold)();
    // Settings page: the eye image size from the runtime's recommendation.
    void (*eyeImageSize)(int32_t* width, int32_t* height);
    bool (*menuShown)();
    // Texture pack: HD textures still waiting, and the swap-in.
    int32_t (*pendingUploads)();
    void (*texpackSwapIn)(double budgetMs);
    // The translator: whether this frame has a stereo world of its own.
    bool (*frameHasStereoWorld)();
    // The world pass's multiview programs are ready.
    bool (*multiviewPrograms)();
    // The multiview sky ran in this frame's world pass.
    bool (*skyDrawn)();
    // Hand camera: true when it took a photo (the eyes keep last frame's).
    bool (*photoFrame)(bool worldDrawn);
    // Glove fit running; glove draw (true when the glove model is loaded).
    bool (*gloveFitRunning)();
    bool (*drawGloves)(int eye, const float* viewProjection, bool worldView);
    // Watch: whether it draws its own face, and new face pixels (768 x 960
    // RGBA) when the face was repainted since the last take.
    bool (*watchFaceReady)();
    bool (*takeWatchFacePixels)(const uint8_t** pixels);
    // The watch's step of this present: the face's pose on the wrist
    // (tracking space), its fade, whether it is worn this frame, the frame
    // time.
    void (*watchUpdate)(const pcvr::Mat34& pose, float shown, bool on, float dt);
    // A hand's colour mark: 1 a mark with its colour word, 0 or 2 none; and
    // the mark's 96 x 96 RGBA icon when it has to be uploaded.
    int32_t (*colourMark)(int hand, uint32_t* colour);
    bool (*takeMarkIcon)(uint32_t colour, const uint8_t** pixels);
    // A later layer of the eye pass: draws it for the eye when it exists.
    // The units' draws are entered by place (render_chains.h).
    void (*drawLayer)(int layer, int eye, const float* viewProjection);
    // The cards layer: the headset's cards, the comfort vignette and fade,
    // with whether the world is shown and the watch face's pose, half width
    // and opacity this frame.
    void (*drawCards)(int eye, bool worldShown, const pcvr::Mat34& watchPose, float watchHalfWidth, float watchOpacity);
    // The world pass from the head: the player in a cave, the game's time of
    // day (negative: none), the course whose painted backdrop was left out
    // (0..3, -1 none), the ground height under a point (not always finite),
    // the tabletop's fade shrink and the hand camera's world-pass hook (clip
    // cylinder, photo views).
    bool (*inCave)();
    float (*dayTime)();
    int32_t (*backdropCourse)();
    float (*mapGroundY)(float x, float y, float z);
    void (*shrinkFades)(float* effectStart, float* effectEnd, float* wideStart, float* wideEnd);
    // Entered by place, like the later layers' draw.
    void (*worldPassHook)(struct VrWorldPass* pass);
    // The tabletop's room and plinth, drawn into a world frame's eye right
    // after the world image with the eye's room-space view and projection
    // (row-major, metres); they write depth, so the late sky stays behind.
    void (*tableRoom)(int eye, const float* roomViewProjection);
    // The runtime takes the last eye images again during a long load; false
    // when it refuses.
    bool (*submitLoadingFrame)(uint32_t left, uint32_t right, const float headPose[12]);
    // The particle library's clock: the section frame counter and the tick
    // fraction of the drawn frame (0..1).
    uint64_t (*sectionFrame)();
    float (*tickFraction)();
    // Settings page: the larger flat picture (2048 x 1152) while the F1 menu
    // is shown in the headset on its own panel; false keeps 1600 x 900.
    bool (*largeCanvas)(int32_t* width, int32_t* height);
    // The runtime's own GPU frame time in ms (0 or below: it reports none).
    float (*runtimeGpuFrameMs)();
    // The player's own shadow: a captain's facing yaw as the game holds it
    // (radians; false when it gives none), the controlled captain's, and
    // whether an immersive cutscene views through the scene's camera.
    bool (*captainFacing)(const void* captain, float* yaw);
    bool (*activeCaptainFacing)(float* yaw);
    bool (*sceneCamera)();
    // Co-op: the desktop window filled for player 2 (true: the present draws
    // none of its own views into it), with whether this frame shows the
    // world in stereo and its capture's name (null: none); then, once the
    // window is final, the monitor's note and the desktop capture.
    bool (*coopPresentWindow)(bool stereo, const char* captureName);
    void (*coopFinishWindow)();
};

// The table in use. Never null; its entries are never null.
const VrRenderNeighbours& bw_render_neighbours();
// Replaces the table (entries left null keep their defaults); null restores
// the defaults. The later layers' draw and the world-pass hook are the
// chains' whatever the table holds.
void bw_render_set_neighbours(const VrRenderNeighbours* table);
VrRenderNeighbours bw_render_default_neighbours();

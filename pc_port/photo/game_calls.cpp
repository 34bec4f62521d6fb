// The hand camera's neighbours in the game program: the hand play's play
// flag and glove frame, the tabletop view, the game's shutter sound, the
// game's viewports for a photo's culling; and the camera's answers in the
// hand play's table (the per-hand hook, the camera hand, the photo's frames,
// the culling step) and in the headset frame's (the world-pass hook, the
// present's photo frame, the eye pass's hand camera layer). The game program
// keeps this unit whole; tests, which link the module alone, keep the
// stand-ins.
#include <algorithm>

#include "Camera.h"
#include "Graphics.h"
#include "System.h"
#include "Viewport.h"
#include "ZSSystem/SysIF.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/photo/camera_overlays.h"
#include "pc_port/photo/hand_camera.h"
#include "pc_port/photo/photo_capture.h"
#include "pc_port/vr_controls/glove_frame.h"
#include "pc_port/vr_controls/play_hooks.h"
#include "pc_port/vr_controls/play_neighbours.h"
#include "pc_port/vr_render/eye_pass.h"
#include "pc_port/vr_render/eye_targets.h"
#include "pc_port/vr_render/neighbours.h"
#include "pc_port/vr_render/render_chains.h"
#include "pc_port/vr_render/stream_view.h"
#include "pc_port/vr_view/tabletop.h"

namespace {

constexpr uint32_t kPhotoShutterSound = 0x180F;

pcvr::Mat34 photoGloveFrame(int hand) {
    pcvr::Mat34 out = pcvr::kIdentity34;
    return bw_play_glove_frame(out, hand);
}

// The game's sound code allocates from the game's heaps.
void photoShutterSound() {
    if (!ZSSystem::SysIF::get()) return;
    PcGameHeapScope heaps;
    ZSSystem::SysIF::playSystemSe(kPhotoShutterSound, 0);
}

// In a photo's frame and the one before it the game's view culls nothing, so
// the photo camera, which looks elsewhere than the head, misses nothing: the
// one visible viewport that is not the shoulder view's gets planes nothing
// lies behind, until its camera's next update recomputes them.
constexpr int kPhotoCullingLines = 3;
int g_photo_culling_lines = 0;

constexpr int32_t kPhotoMostViewports = 8;

Viewport* photoGameViewport() {
    Graphics* g = sys ? sys->currentGraphics : nullptr;
    if (!g || !g->viewports) return nullptr;
    bool visible[kPhotoMostViewports] = {};
    const int32_t count = std::min<int32_t>(g->viewportCount, kPhotoMostViewports);
    for (int32_t i = 0; i < count; ++i) {
        Viewport* v = g->getViewport(i);
        visible[i] = v && v->isVisible();
    }
    const int32_t chosen = bw_photo_culling_viewport(count, visible, bw_render_stream_frame().viewport);
    return chosen < 0 ? nullptr : g->getViewport(chosen);
}

void photoOpenCulling() {
    if (!bw_photo_shot_due()) return;
    Viewport* v = photoGameViewport();
    if (!v || !v->camera) return;
    Camera& camera = *v->camera;
    for (int i = 0; i < camera.num; ++i) {
        Plane& plane = camera.objects[i];
        plane.normal = Vector3f(0, 1, 0);
        plane.d = -1e30f;
    }
    if (g_photo_culling_lines >= kPhotoCullingLines) return;
    ++g_photo_culling_lines;
    bw_photo_log(
        "[VR camera] a photo's frame: the game culls nothing (its camera's %d planes kept open until its next "
        "update)\n",
        camera.num);
}

bool photoHandFrame(int hand, int throwingHand, bool busy, const float* grabTarget) {
    return bw_photo_hand_hook(hand, throwingHand, busy, grabTarget) != 0;
}

// The headset frame's hooks: the world pass's photo view (after the
// tabletop's cylinder, by their places), the present's photo frame, and the
// eye pass's hand camera layer; every other later layer goes on along the
// chain.
struct PhotoRenderChain {
    void (*previousPassHook)(VrWorldPass*) = nullptr;
    void (*previousLayer)(int layer, int eye, const float* viewProjection) = nullptr;
};
PhotoRenderChain g_photo_render;

void photoPassHook(VrWorldPass* pass) {
    if (g_photo_render.previousPassHook) g_photo_render.previousPassHook(pass);
    bw_photo_world_pass_hook(pass);
}

bool photoPresentFrame(bool worldDrawn) {
    const EyeTargets& t = bw_render_targets();
    return bw_photo_present_hook(worldDrawn, t.colourArray, t.depthArray, t.width, t.height, t.multiview) != 0;
}

void photoLayer(int layer, int eye, const float* viewProjection) {
    if (layer == kLayerHandCamera) {
        bw_photo_draw_eye_overlays(eye, viewProjection);
        return;
    }
    if (g_photo_render.previousLayer) g_photo_render.previousLayer(layer, eye, viewProjection);
}

void installPhotoRender() {
    VrRenderNeighbours n = bw_render_neighbours();
    n.photoFrame = photoPresentFrame;
    bw_render_set_neighbours(&n);
    bw_render_chain_pass_hook(VrPassPlace::HandCamera, photoPassHook, &g_photo_render.previousPassHook);
    bw_render_chain_layer(VrLayerPlace::HandCamera, photoLayer, &g_photo_render.previousLayer);
}

const bool g_photo_installed = [] {
    HandCameraCalls calls{};
    calls.playing = bw_play_is_playing;
    calls.tabletop = bw_view_is_tabletop;
    calls.gloveFrame = photoGloveFrame;
    calls.shutterSound = photoShutterSound;
    bw_photo_set_camera_calls(&calls);

    PlayNeighbours t = bw_play_neighbours(); // keeps what other units put in before
    t.photoHandFrame = photoHandFrame;
    t.photoHoldsCamera = bw_photo_hand_holds_camera;
    t.photoThisFrame = bw_photo_shot_due;
    t.photoCameraStep = photoOpenCulling;
    bw_play_set_neighbours(&t);
    installPhotoRender();
    return true;
}();

} // namespace

// The hand camera's neighbours in the game program: the hand play's play
// flag and glove frame, the tabletop view, the game's shutter sound; and the
// camera's answers in the hand play's table (the per-hand hook, the camera
// hand, the photo's frames). The game program keeps this unit whole; tests,
// which link the module alone, keep the stand-ins.
#include "ZSSystem/SysIF.h"
#include "pc_port/bramlow_stubs/host_heap_flag.h"
#include "pc_port/photo/hand_camera.h"
#include "pc_port/vr_controls/glove_frame.h"
#include "pc_port/vr_controls/play_hooks.h"
#include "pc_port/vr_controls/play_neighbours.h"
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

bool photoHandFrame(int hand, int throwingHand, bool busy, const float* grabTarget) {
    return bw_photo_hand_hook(hand, throwingHand, busy, grabTarget) != 0;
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
    bw_play_set_neighbours(&t);
    return true;
}();

} // namespace

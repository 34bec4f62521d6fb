/*
 * Stands in for the game behind the renderer's view. install() hands the renderer callbacks that
 * answer from the one Scene returned by scene(), so a test changes a field and the next callback
 * sees it. head_frame() steps the fake headset runtime and then sets the head's pose for that
 * frame.
 */
#include "tests/pc_port/vr_render/view/view_fixture.h"

#include <memory>

#include "tests/support/fakes/include/SysShape/hooks/vr.h"

namespace viewtest {
namespace {

std::unique_ptr<Scene> g_scene;

bool in_play() { return bw_vr_active(); }
int32_t count() { return scene().count; }
// The limit is the array's two, not scene().count; other indices give null.
Viewport* viewport(int32_t i) { return i >= 0 && i < 2 ? &scene().viewports[i] : nullptr; }
bool visible(const Viewport* v) { return v->isVisible(); }
void bounds(Viewport* v) {
    ++scene().boundsUpdates;
    v->updateBounds();
}
bool driven(Camera*) { return scene().cutsceneDriven; }
bool immersive() { return scene().immersive; }
bool captain(float feet[3], float* facing) {
    // Without a captain the outputs stay unwritten, so callers must check the result first.
    if (!scene().captain) return false;
    for (int i = 0; i < 3; ++i) feet[i] = scene().feet[i];
    *facing = scene().facing;
    return true;
}
float ground(float, float, float) { return scene().ground; }
bool hit(const float from[3], const float to[3], float out[3]) {
    // A negative wallAt means no wall; 0.5 puts the hit halfway along the segment.
    if (scene().wallAt < 0.0f) return false;
    for (int i = 0; i < 3; ++i) out[i] = from[i] + (to[i] - from[i]) * scene().wallAt;
    return true;
}

} // namespace

Scene& scene() {
    if (!g_scene) g_scene = std::make_unique<Scene>();
    return *g_scene;
}

// References taken from scene() before this call dangle afterwards.
void fresh_scene() { g_scene = std::make_unique<Scene>(); }

void install() {
    VrViewCalls c{};
    c.inPlay = in_play;
    c.viewportCount = count;
    c.viewport = viewport;
    c.viewportVisible = visible;
    c.updateViewportBounds = bounds;
    c.cutsceneDrives = driven;
    c.activeCaptain = captain;
    c.groundHeight = ground;
    c.segmentHit = hit;
    bw_render_set_view_calls(&c);
    VrRenderNeighbours n{};
    n.immersiveCutscene = immersive;
    bw_render_set_neighbours(&n);
}

void head_frame(double dt, float yawDeg, bool tracked) {
    zbtest::vrfake::advance(dt);
    pcvr::FrameState& f = zbtest::vrfake::runtime().frame;
    // Yaw 0 looks to -z; 90 degrees gives c = 0, s = 1 and looks to -x.
    const float a = yawDeg * 0.017453292f, c = std::cos(a), s = std::sin(a);
    f.head.tracked = tracked;
    f.head.pose = pcvr::Mat34{{{c, 0, s, 0}, {0, 1, 0, 0}, {-s, 0, c, 0}}};
}

} // namespace viewtest

// The cameras' fake record the VR controls' and VR view's fakes keep their
// answers in, defined here so that the camera hook the renderer defines is
// the one linked (the record's home file fakes that hook too).
namespace zbtest::fake::sysshape {
Vr& vr() {
    static Vr v;
    return v;
}
} // namespace zbtest::fake::sysshape

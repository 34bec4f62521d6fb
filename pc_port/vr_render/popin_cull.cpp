// The scene camera's culling planes rebuilt for the headset. Every input that
// cannot be trusted leaves the game's planes or opens them: culling less than
// the game would costs a few draws, culling more shows the player a hole.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Camera.h"
#include "SysShape/hooks/vr_render.h"
#include "Viewport.h"
#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_render/neighbours.h"
#include "pc_port/vr_render/popin.h"
#include "pc_port/vr_render/popin_maths.h"
#include "pc_port/vr_render/stream_window.h"
#include "pc_port/vr_render/view_calls.h"
#include "pc_port/vr_render/world_hooks.h"

namespace {

// Replaces the scene camera's culling planes with wider ones when the game updates them. The cull
// hook ignores other cameras, refreshes the head's speed that the margins depend on, and then
// takes one of two routes: play widens the game camera's own view, while an immersive cutscene
// uses the head's view and opens everything on a cut. Both end in the plane writer, where a point
// is inside when its dot product with the normal is at least the plane's distance. The camera hook
// serves the log and the switch that disables culling.
constexpr PcEnvSwitch kCutOpen("BRIMWATER_POPIN_CUT_OPEN", PcEnvRule::NonEmpty);
constexpr PcEnvSwitch kNoCull("BRIMWATER_TEST_NOCULL", PcEnvRule::NonEmpty);
constexpr float kEdgeLimit = 1.4835298f; // 85 degrees
constexpr float kCutDot = 0.766f;        // about 40 degrees
constexpr uint32_t kCutLines = 40;
// The camera line is logged on the first call and then on every 90th.
constexpr int32_t kCameraLineEvery = 90;

// The rows of a camera's view matrix are unit length: a matrix that is not
// is no view this culling can build on.
bool view_usable(const Camera* camera) {
    if (!camera || !camera->mViewMatrix) return false;
    for (int r = 0; r < 3; ++r) {
        const float* row = camera->mViewMatrix->m[r];
        const float len = std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
        // The negated test also rejects NaN, which would pass a plain "greater than 0.01" check.
        if (!(std::fabs(len - 1.0f) <= 0.01f)) return false;
    }
    return true;
}

// Position and axes of the camera from its view matrix (world to camera).
void camera_frame(const Camera* camera, Vec3& position, Vec3& right, Vec3& up, Vec3& forward) {
    const auto& m = camera->mViewMatrix->m;
    right = {m[0][0], m[0][1], m[0][2]};
    up = {m[1][0], m[1][1], m[1][2]};
    const Vec3 back{m[2][0], m[2][1], m[2][2]};
    forward = back * -1.0f;
    // The matrix's translation is the negated position expressed in camera axes, so it is rotated
    // back and negated. With no rotation and m[2][3] = -50 the camera stands at z = 50.
    position = (right * m[0][3] + up * m[1][3] + back * m[2][3]) * -1.0f;
}

// Raises the far distance and never lowers it; a fixed far distance, or one of 0 or less, is left
// alone. The new value is stored in the camera itself.
void raise_far(Camera* camera) {
    const float far = bw_render_popin_far();
    if (!camera->mOverrideOn && camera->mFar > 0.0f && camera->mFar < far) camera->mFar = far;
}

// The next tracked view becomes a fresh baseline, so the way from an old cutscene to a new one is
// not taken for a cut. The count of cuts is kept.
void forget_cut() {
    PopinCutTracker& c = bw_render_popin_state().cut;
    c.havePrevious = false;
    c.movement = 0.0f;
}

// A jump of the cutscene camera between two ticks: everything the old view
// culled may be in the new one, so every plane opens for this tick. Answers
// true on a cut.
bool track_cut(Camera* camera) {
    PopinCutTracker& c = bw_render_popin_state().cut;
    Vec3 position, right, up, forward;
    camera_frame(camera, position, right, up, forward);
    if (!c.havePrevious) {
        c.havePrevious = true;
        c.position = position;
        c.forward = forward;
        c.movement = 0.0f;
        return false;
    }
    const float moved = pcvr::length(position - c.position), dot = pcvr::dot(forward, c.forward);
    const float upm = bw_render_units_per_metre();
    // The new view is stored before the verdict, so a cut is reported once and the next call
    // compares against the view after it.
    c.position = position;
    const Vec3 was = c.forward;
    c.forward = forward;
    // Up to 10 metres and about 40 degrees counts as ordinary motion, and the distance is kept for
    // the pull-back in cull_cutscene. Going over either limit is a cut.
    if (moved <= 10.0f * upm && dot >= kCutDot) {
        c.movement = moved;
        return false;
    }
    ++c.cuts;
    c.movement = 0.0f;
    if (bw_render_popin_log_on() && c.cuts <= kCutLines) {
        // Rounding can push the dot product of two unit vectors slightly past 1, where acos would
        // give NaN.
        const float turned = std::acos(std::clamp(pcvr::dot(forward, was), -1.0f, 1.0f)) * 57.29578f;
        std::printf("[popin] the scene camera cut %u: %.1f m, %.0f deg in a tick\n", c.cuts, moved / upm, turned);
        std::fflush(stdout);
    }
    return true;
}

void cull_cutscene(Camera* camera) {
    raise_far(camera);
    // The order of the tests matters: track_cut on the next line reads the view matrix, which
    // view_usable has to have accepted.
    const bool driven = bw_render_view_calls().cutsceneDrives(camera) && camera->num >= 6 && view_usable(camera);
    if (driven && track_cut(camera)) {
        bw_render_open_cull_planes(camera);
        return;
    }
    if (!driven) forget_cut();
    if (kCutOpen.on() || camera->num < 6) {
        bw_render_open_cull_planes(camera);
        return;
    }
    Vec3 p, r, u, f;
    float h = 0.0f, v = 0.0f;
    // Without a head view there is nothing to build planes from, so they are opened instead of
    // keeping the game's.
    if (!bw_render_head_view_frame(&p, &r, &u, &f, &h, &v)) {
        bw_render_open_cull_planes(camera);
        return;
    }
    // The apex goes 3 metres back plus twice the camera's last movement. At 100 units per metre
    // and a movement of 20 that is 340 units, so a fast camera gets more room.
    const float pullBack = 3.0f * bw_render_units_per_metre() + 2.0f * bw_render_popin_state().cut.movement;
    bw_render_set_cull_planes(camera, p, r, u, f, h, v, bw_render_popin_margin_wide(), 0.0f, pullBack);
}

void cull_play(Camera* camera) {
    forget_cut();
    // Returning here leaves the game's own planes untouched, unlike the cutscene path, which opens
    // them.
    if (!bw_render_view_calls().inPlay() || camera->num < 6 || !view_usable(camera)) return;
    raise_far(camera);
    Vec3 p, r, u, f;
    camera_frame(camera, p, r, u, f);
    const float v = camera->mFieldOfView * 0.5f * 0.017453292f;
    // The field of view is vertical, and the aspect scales its tangent, not the angle: 60 degrees
    // at 4:3 gives half angles of 30 and about 37.6 degrees.
    const float h = std::atan(std::tan(v) * camera->mAspect);
    bw_render_set_cull_planes(camera, p, r, u, f, h, v, bw_render_popin_margin(), bw_render_popin_side_margin(),
                              bw_render_units_per_metre());
}

void camera_line(Camera* camera) {
    PopinState& s = bw_render_popin_state();
    if (s.cameraViews++ % kCameraLineEvery != 0) return;
    const bool immersive = bw_render_neighbours().immersiveCutscene();
    float fogStart = -1.0f, fogEnd = -1.0f;
    if (!bw_render_view_calls().fogRange(&fogStart, &fogEnd)) fogStart = fogEnd = -1.0f;
    std::printf(
        "[popin] camera: near %.1f far %.0f (fixed %d, scene camera %d, view %.1f deg x %.2f), fog "
        "%.0f..%.0f, head %d immersive %d, margin %.1f deg (+%.0f at the sides), objects to %.0f, %u "
        "cuts%s%s\n",
        camera->getNear(), camera->getFar(), camera->mOverrideOn ? 1 : 0,
        bw_render_view_calls().cutsceneDrives(camera) ? 1 : 0, camera->mFieldOfView, camera->mAspect, fogStart, fogEnd,
        bw_render_view_calls().inPlay() ? 1 : 0, immersive ? 1 : 0,
        immersive ? bw_render_popin_margin_wide() : bw_render_popin_margin(), bw_render_popin_side_margin(),
        bw_render_popin_camera_cull_distance(camera), s.cut.cuts, kNoCull.on() ? " (NOCULL)" : "",
        bw_render_popin_enabled() ? "" : " (the old culling)");
    std::fflush(stdout);
}

} // namespace

Camera* bw_render_scene_camera() {
    const VrViewCalls& calls = bw_render_view_calls();
    const int32_t player = bw_render_stream_player_viewport();
    Camera* found = nullptr;
    int32_t qualifying = 0;
    for (int32_t i = 0; i < calls.viewportCount(); ++i) {
        Viewport* v = calls.viewport(i);
        // With no player viewport set (a negative index) any visible viewport qualifies.
        if (!v || !calls.viewportVisible(v) || (player >= 0 && i != player)) continue;
        ++qualifying;
        found = v->camera;
    }
    // Two qualifying viewports leave it open which one the headset shows, so no camera is chosen.
    // The result can also be null when the viewport has no camera.
    return qualifying == 1 ? found : nullptr;
}

float bw_render_popin_camera_cull_distance(const Camera* camera) {
    if (camera->mOverrideOn) return camera->getFar();
    // A camera raised to a far distance of 12800 still culls at 5000 by default: the far distance
    // and the culling limit are separate.
    return std::min(bw_render_popin_cull_far(), camera->mFar);
}

void bw_render_open_cull_planes(Camera* camera) {
    // Asks for y >= -1e30, which holds for any position in the game's world.
    for (int i = 0; i < camera->num; ++i) camera->objects[i] = Plane(0.0f, 1.0f, 0.0f, -1e30f);
}

void bw_render_set_cull_planes(Camera* camera, Vec3 p, Vec3 r, Vec3 u, Vec3 f, float halfH, float halfV,
                               float marginDeg, float sideDeg, float pullBack) {
    if (camera->num < 6) {
        bw_render_open_cull_planes(camera);
        return;
    }
    // Moving the apex back widens the view near the eye, so objects beside or just behind it stay
    // inside.
    const Vec3 apex = p - f * pullBack;
    // The side margin goes to the left and right only. A half angle of 50 with margins of 10 and
    // 30 would reach 90 degrees and is held at 85, which keeps the planes leaning inwards.
    const float a = std::min(halfH + (marginDeg + sideDeg) * 0.017453292f, kEdgeLimit);
    const float b = std::min(halfV + marginDeg * 0.017453292f, kEdgeLimit);
    const Vec3 normals[4] = {r * std::cos(a) + f * std::sin(a), r * -std::cos(a) + f * std::sin(a),
                             u * std::cos(b) + f * std::sin(b), u * -std::cos(b) + f * std::sin(b)};
    for (int i = 0; i < 4; ++i)
        camera->objects[i] = Plane(normals[i].x, normals[i].y, normals[i].z, pcvr::dot(normals[i], apex));
    // Measured from the eye and not from the apex, so the pull-back does not shorten how far
    // objects are kept.
    const Vec3 farPoint = p + f * bw_render_popin_camera_cull_distance(camera);
    camera->objects[4] = Plane(-f.x, -f.y, -f.z, pcvr::dot(f * -1.0f, farPoint));
    camera->objects[5] = Plane(f.x, f.y, f.z, pcvr::dot(f, apex));
    for (int i = 6; i < camera->num; ++i) camera->objects[i] = Plane(0.0f, 1.0f, 0.0f, -1e30f);
}

void bw_render_popin_cull(Camera* camera) {
    if (!camera || !bw_vr_active() || !bw_render_popin_enabled() || camera != bw_render_scene_camera()) return;
    // Called for its effect on the tracker: the margins used below follow from the peak speed it
    // updates.
    bw_render_head_turn_speed();
    if (bw_render_neighbours().immersiveCutscene())
        cull_cutscene(camera);
    else
        cull_play(camera);
}

void bw_render_popin_camera(Camera*) {
    if (!bw_vr_active()) return;
    Camera* scene = bw_render_scene_camera();
    // Opens the planes whatever the cull hook wrote to them before, and works with the log
    // switched off.
    if (scene && kNoCull.on()) bw_render_open_cull_planes(scene);
    if (!bw_render_popin_log_on()) return;
    bw_render_popin_tally(scene ? bw_render_popin_camera_cull_distance(scene) : 0.0f);
    if (scene) camera_line(scene);
}

// The shoulder view's borrowed viewport: the section's second viewport taken
// while the game keeps it switched off, stretched over the frame and given
// the shoulder camera, and given back (the game's own layout again) whenever
// the shoulder camera says no. Kept apart from the window's side so that the
// present links no game type.
#include <cstdio>

#include "Camera.h"
#include "Viewport.h"
#include "pc_port/vr_render/stream_view.h"
#include "pc_port/vr_render/stream_window.h"
#include "pc_port/vr_render/view_calls.h"

namespace {

constexpr int32_t kSplitterLines = 6;

// The shoulder viewport of a section: 1 in mode 0; in mode 1 the one the
// first-player field names as 1, else 0. -1 when the section cannot lend one.
int32_t shoulder_index(const StreamSection& section) {
    if (section.viewportMode == 0) return 1;
    if (section.viewportMode == 1) return section.firstPlayerViewport == 1 ? 1 : 0;
    return -1;
}

bool lendable(const StreamSection& section, int32_t index, bool* alreadyHeld) {
    const VrViewCalls& calls = bw_render_view_calls();
    const StreamHold& s = bw_render_stream_hold();
    *alreadyHeld = false;
    if (index < 0 || calls.viewportCount() != 2 || !section.splitter) return false;
    Viewport* shoulder = calls.viewport(index);
    Viewport* player = calls.viewport(1 - index);
    if (!shoulder || !player || !shoulder->camera || !calls.viewportVisible(player)) return false;
    if (s.index == index && s.holder == section.owner) {
        *alreadyHeld = true;
        return true;
    }
    return !calls.viewportVisible(shoulder);
}

void stretch(Viewport* v) {
    const float w = v->box.p2.x - v->box.p1.x, h = v->box.p2.y - v->box.p1.y;
    if (!(w >= 1.0f) || !(h >= 1.0f)) return;
    float frameW = 0.0f, frameH = 0.0f;
    bw_render_view_calls().frameSize(&frameW, &frameH);
    v->offset = {-v->box.p1.x, -v->box.p1.y};
    v->scale = {frameW / w, frameH / h};
    bw_render_view_calls().updateViewportBounds(v);
}

// The camera's view is the inverse of the shoulder camera's matrix.
void give_camera(Camera* camera, const float m[3][4], float fieldOfView, float aspect, float nearDistance) {
    if (camera->mViewMatrix) {
        Matrix34f& v = *camera->mViewMatrix;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) v.m[r][c] = m[c][r];
            v.m[r][3] = -(m[0][r] * m[0][3] + m[1][r] * m[1][3] + m[2][r] * m[2][3]);
        }
    }
    camera->mFieldOfView = fieldOfView;
    camera->mAspect = aspect;
    if (nearDistance > 0.0f) {
        camera->mNear = nearDistance;
        if (camera->mOverrideOn) camera->mNearOverride = nearDistance;
    }
    camera->updateScaleFactors();
    camera->updatePlanes();
}

} // namespace

void bw_render_stream_monitor_view(const StreamSection* section) {
    StreamHold& s = bw_render_stream_hold();
    if (!section) return;
    if (s.holder && s.holder != section->owner) {
        s.index = -1;
        s.holder = nullptr;
    }
    float feet[3] = {};
    float facing = 0.0f;
    const bool captain = bw_render_view_calls().activeCaptain(feet, &facing);
    const int32_t index = shoulder_index(*section);
    bool alreadyHeld = false;
    const bool allowed = captain && lendable(*section, index, &alreadyHeld);
    float m[3][4], fieldOfView = 0.0f, aspect = 0.0f, nearDistance = 0.0f;
    if (!bw_render_stream_camera(allowed, index, alreadyHeld, feet, &facing, m, &fieldOfView, &aspect, &nearDistance)) {
        bw_render_stream_release_viewport(section);
        return;
    }
    if (s.index >= 0 && s.index != index) bw_render_stream_release_viewport(section);
    Viewport* v = bw_render_view_calls().viewport(index);
    stretch(v);
    s.index = index;
    s.holder = section->owner;
    give_camera(v->camera, m, fieldOfView, aspect, nearDistance);
}

void bw_render_stream_release_viewport(const StreamSection* section) {
    StreamHold& s = bw_render_stream_hold();
    if (section && s.index >= 0 && s.holder == section->owner && section->splitter) {
        if (!section->fourWaySplitter) section->splitter->split(section->share);
        if (s.splitterLines < kSplitterLines) {
            ++s.splitterLines;
            std::printf("[VR stream] viewport %d back to the splitter (share %.2f)%c", s.index, section->share, '\n');
            std::fflush(stdout);
        }
    }
    s.index = -1;
    s.holder = nullptr;
}

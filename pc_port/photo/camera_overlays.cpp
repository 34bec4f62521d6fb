/*
 * Draws the camera, the note card and the flash into one eye and keeps the smoothed values behind
 * them. The parts share g_overlays: the capture's calls put the note's texture and the flash's
 * time there, and the per-eye entry reads them. The first eye drawn in a frame steps the highlight
 * and places the card; the second finds the same frame number and reuses the results, so both eyes
 * agree on them. With no note, flash or camera due the entry leaves early, and after drawing it
 * puts the GL state back for the eye pass.
 */
#include "pc_port/photo/camera_overlays.h"

#include <algorithm>
#include <cmath>

#include "pc_port/photo/camera_gl.h"
#include "pc_port/photo/camera_model.h"
#include "pc_port/photo/hand_camera.h"
#include "pc_port/vr_render/eye_neighbours.h"
#include "pc_port/vr_render/eye_pass.h"
#include "pc_port/vr_render/neighbours.h"

namespace {

constexpr double kCardLasts = 3.4;
constexpr double kFlashLasts = 0.25;
// Starting at 25 degrees and stopping at 4 keeps the card still during small head turns, yet lets
// a follow that has begun run on until the card is nearly in front again.
constexpr float kCardFollowStart = 0.43633232f; // 25 degrees
constexpr float kCardFollowStop = 0.06981317f;  // 4 degrees
constexpr float kCardEase = 0.12f;

struct OverlaysFile {
    uint64_t lastFrame = ~uint64_t(0);
    float highlight = 0;
    float cardAlpha = 0;
    pcvr::Mat34 card = pcvr::kIdentity34;
    float cardHalfWidth = 0, cardHalfHeight = 0;
    bool cardPlaced = false;
    float cardYaw = 0;
    bool cardMoving = false;
    // From the capture.
    unsigned noteTexture = 0;
    int noteWidth = 0, noteHeight = 0;
    double noteShown = -100;
    double flashTime = -100;
    uint64_t flashFrame = ~uint64_t(0);
};
OverlaysFile g_overlays;

float wrapAngle(float a) {
    while (a > pcvr::kPi) a -= 2 * pcvr::kPi;
    while (a <= -pcvr::kPi) a += 2 * pcvr::kPi;
    return a;
}

// The record must be of this very frame: an older one would draw the camera where the hand used to
// be.
bool cameraToBeSeen(const HandCameraState& s, const pcvr::FrameState& f) {
    return s.valid && s.frameNumber == f.frameNumber && (s.inHand || s.ringShown) && bw_vr_world_mapping()->mapped &&
           !bw_render_neighbours().immersiveCutscene();
}

bool overlaysDue(const HandCameraState& s, const pcvr::FrameState& f) {
    const OverlaysFile& o = g_overlays;
    const double noteAge = f.time - o.noteShown;
    const double flashAge = f.time - o.flashTime;
    return (o.noteTexture && noteAge <= kCardLasts) || flashAge <= kFlashLasts || cameraToBeSeen(s, f);
}

// Floating before the head: it stays while the head turns a little, and
// eases after it when it turns further.
void placeFloatingCard(OverlaysFile& o, const pcvr::FrameState& f, float aspect) {
    const pcvr::Mat34& head = f.head.pose;
    const float headYaw = std::atan2(head.m[0][2], head.m[2][2]);
    if (!o.cardPlaced) {
        o.cardPlaced = true;
        o.cardYaw = headYaw;
        o.cardMoving = false;
    }
    const float d = wrapAngle(headYaw - o.cardYaw);
    if (std::fabs(d) > kCardFollowStart) o.cardMoving = true;
    if (o.cardMoving) {
        // The exponential keeps the follow's pace the same at different frame rates: at 90 Hz a
        // frame closes about 9 percent of the remaining angle, at 45 Hz about 17.
        o.cardYaw = wrapAngle(o.cardYaw + (1 - std::exp(-f.dt / kCardEase)) * d);
        if (std::fabs(wrapAngle(headYaw - o.cardYaw)) < kCardFollowStop) o.cardMoving = false;
    }
    o.cardHalfWidth = 0.15f;
    o.cardHalfHeight = 0.15f * aspect;
    const pcvr::Vec3 eyes = pcvr::position(head);
    // The head's z axis points backwards, so the card goes the opposite way: at yaw 0 it hangs 0.7
    // m along -z and 0.3 m below the eyes.
    const pcvr::Vec3 centre = eyes + pcvr::Vec3{-0.7f * std::sin(o.cardYaw), -0.3f, -0.7f * std::cos(o.cardYaw)};
    o.card = bw_photo_look_at(centre, eyes);
}

void placeCard(OverlaysFile& o, const HandCameraState& s, const pcvr::FrameState& f) {
    const double age = f.time - o.noteShown;
    o.cardAlpha = bw_photo_card_alpha(age);
    if (!o.noteTexture || o.cardAlpha <= 0) {
        o.cardAlpha = 0;
        o.cardPlaced = false;
        return;
    }
    const float aspect = o.noteWidth > 0 ? float(o.noteHeight) / float(o.noteWidth) : 0;
    if (s.valid && s.inHand) {
        o.cardHalfWidth = 0.13f;
        o.cardHalfHeight = 0.13f * aspect;
        // Adding the half height keeps the card's lower edge about 6.5 cm above the camera's
        // origin whatever the picture's shape; a 640 by 160 note has half sizes of 0.13 m and
        // 0.0325 m.
        const pcvr::Vec3 centre = pcvr::position(s.cameraFrame) + pcvr::Vec3{0, 0.065f + 0.13f * aspect, 0};
        o.card = bw_photo_look_at(centre, pcvr::position(f.head.pose));
        o.cardPlaced = false; // placed afresh before the head when the hand lets go
        return;
    }
    placeFloatingCard(o, f, aspect);
}

void overlaysOncePerFrame(const HandCameraState& s, const pcvr::FrameState& f) {
    OverlaysFile& o = g_overlays;
    if (o.lastFrame == f.frameNumber) return;
    o.lastFrame = f.frameNumber;
    const float target = s.valid && s.ringShown ? s.ringLevel : 0.0f;
    o.highlight = bw_photo_highlight_step(o.highlight, target, f.dt);
    placeCard(o, s, f);
}

// Colours are expected already multiplied by alpha, hence GL_ONE for the source. The draws that
// use this leave the depth test off; resetForEyePass turns it on again.
void blendPremultiplied() {
    PhotoGl& gl = bw_photo_gl();
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDepthMask(GL_FALSE);
    gl.glEnable(GL_BLEND);
    gl.glBlendEquation(GL_FUNC_ADD);
    gl.glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void drawCard(int eye) {
    const OverlaysFile& o = g_overlays;
    PhotoGl& gl = bw_photo_gl();
    const PhotoScreenUniforms& u = bw_photo_programs().screen;
    const pcvr::Vec3 c = pcvr::position(o.card);
    const pcvr::Vec3 x = pcvr::column(o.card, 0) * o.cardHalfWidth, y = pcvr::column(o.card, 1) * o.cardHalfHeight;
    float corners[4][3];
    (c - x - y).store(corners[0]);
    (c + x - y).store(corners[1]);
    (c + x + y).store(corners[2]);
    (c - x + y).store(corners[3]);
    blendPremultiplied();
    gl.glUseProgram(bw_photo_programs().program[kPhotoScreen]);
    gl.glUniform1i(u.tex, 0);
    gl.glUniform1f(u.alpha, o.cardAlpha);
    gl.glUniform1f(u.opaque, 0);
    gl.glUniform1f(u.bright, 1);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, o.noteTexture);
    float room[16];
    bw_photo_eye_view_projection(eye, room);
    bw_photo_draw_quad(corners[0], corners[1], corners[2], corners[3], room);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_BLEND);
}

void drawFlash(float brightness) {
    PhotoGl& gl = bw_photo_gl();
    blendPremultiplied();
    gl.glUseProgram(bw_photo_programs().program[kPhotoGlow]);
    gl.glUniform4f(bw_photo_programs().glow.color, brightness, 0.98f * brightness, 0.92f * brightness, brightness);
    bw_photo_draw_full_screen_triangle();
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_BLEND);
}

void resetForEyePass() {
    PhotoGl& gl = bw_photo_gl();
    gl.glBindVertexArray(0);
    gl.glUseProgram(0);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(GL_LEQUAL);
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_BLEND);
}

CameraDrawInputs cameraInputs(const pcvr::FrameState& f) {
    const pcvr::WorldMapping& w = *bw_vr_world_mapping();
    CameraDrawInputs in;
    in.now = f.time;
    in.lastShutter = bw_photo_last_shutter_time();
    in.highlight = g_overlays.highlight;
    in.placement = w;
    return in;
}

} // namespace

// The step is scaled to 90 Hz frames and rises about twice as fast as it falls. At 1/90 s it is
// 0.15 up and 0.08 down, so 0 to 1 takes 7 frames. Below a quarter of such a frame it shrinks no
// further, and above 4.5 frames it grows no more, so a stall moves the highlight up by at most
// 0.675.
float bw_photo_highlight_step(float level, float target, float dt) {
    const float rate = 90 * dt;
    float fall = 0.02f, rise = 0.0375f;
    if (rate >= 0.25f) {
        const float k = std::min(rate, 4.5f);
        fall = 0.08f * k;
        rise = 0.15f * k;
    }
    return level + std::clamp(target - level, -fall, rise);
}

float bw_photo_card_alpha(double age) {
    if (age < 0 || age > kCardLasts) return 0;
    float alpha = float(std::min(age / 0.2, 1.0));
    // The fade out over the last 0.4 s: at age 3.1 the card is at 0.75, at 3.4 it is gone.
    if (age > 3) alpha = std::min(alpha, float(1 - (age - 3) / 0.4));
    return alpha;
}

float bw_photo_flash_brightness(double since) {
    // The squared fade reaches 0 just at kFlashLasts: close to 0.22 at the start, 0.055 at 0.125
    // s. The negated test also turns a NaN into 0.
    if (!(since > 0 && since <= kFlashLasts)) return 0;
    const float fade = float(1 - 4 * since);
    return 0.22f * fade * fade;
}

pcvr::Mat34 bw_photo_look_at(pcvr::Vec3 from, pcvr::Vec3 to) {
    pcvr::Mat34 m = pcvr::kIdentity34;
    pcvr::set_column(m, 3, from);
    const pcvr::Vec3 d = to - from;
    // Points this close give no usable direction, so the axes stay the identity's and only the
    // position is set.
    if (pcvr::length(d) < 1e-4f) return m;
    const pcvr::Vec3 z = d / pcvr::length(d);
    pcvr::Vec3 y = pcvr::Vec3{0, 1, 0} - z * z.y;
    // With z within about 6 degrees of vertical, world up has almost no part left across it.
    // Normalising that remnant would let the frame spin at the slightest movement, so a fixed axis
    // is taken.
    y = pcvr::length(y) < 0.1f ? pcvr::Vec3{0, 0, -1} : y / pcvr::length(y);
    const pcvr::Vec3 x = pcvr::cross(y, z);
    pcvr::set_column(m, 0, x);
    pcvr::set_column(m, 1, y);
    pcvr::set_column(m, 2, z);
    return m;
}

void bw_photo_eye_view_projection(int eye, float out[16]) { bw_render_eye_view_projection(eye, false, 0, out); }

void bw_photo_draw_eye_overlays(int eye, const float* viewProjection) {
    if (!bw_vr_active() || !viewProjection) return;
    const pcvr::FrameState& f = *bw_vr_frame();
    const HandCameraState& s = bw_photo_camera_state();
    if (!overlaysDue(s, f) || !bw_photo_lazy_build()) return;
    overlaysOncePerFrame(s, f);
    if (cameraToBeSeen(s, f)) bw_photo_draw_camera(viewProjection, s, cameraInputs(f));
    const OverlaysFile& o = g_overlays;
    // The card goes over the camera and the flash over both; this order decides what covers what,
    // as neither of them tests or writes depth.
    if (o.cardAlpha > 0 && o.noteTexture && !bw_render_eye_neighbours().hideHud()) drawCard(eye);
    // The frame given along with the flash stays dark; the flash shows from a later one.
    const float flash = o.flashFrame == f.frameNumber ? 0.0f : bw_photo_flash_brightness(f.time - o.flashTime);
    if (flash > 0) drawFlash(flash);
    resetForEyePass();
}

void bw_photo_overlays_note_shown(unsigned texture, int width, int height, double shownAt) {
    g_overlays.noteTexture = texture;
    g_overlays.noteWidth = width;
    g_overlays.noteHeight = height;
    g_overlays.noteShown = shownAt;
    g_overlays.cardPlaced = false;
}

void bw_photo_overlays_flash(double at, uint64_t frame) {
    g_overlays.flashTime = at;
    g_overlays.flashFrame = frame;
}

float bw_photo_overlays_highlight() { return g_overlays.highlight; }

NoteCardPlacement bw_photo_overlays_card() {
    const OverlaysFile& o = g_overlays;
    return {o.card, o.cardHalfWidth, o.cardHalfHeight, o.cardAlpha};
}

void bw_photo_overlays_reset_for_tests() { g_overlays = OverlaysFile{}; }

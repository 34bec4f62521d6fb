/*
 * Redraws the left eye's picture from the held camera's position, at most once for each frame
 * number. Cheap visibility tests run first; then one matrix is built that carries a point from the
 * eye's picture to the camera's clip space, the sky is laid down, the cells are warped over it
 * with a depth test, and the target's mipmaps are rebuilt. The sky has to precede the warp,
 * because that step clears the depth and fills whatever no cell covers. One depth pair goes to
 * both projections and to the shader, and g_live keeps the last drawn frame and the timing sums.
 */
#include "pc_port/photo/live_view.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pc_port/photo/camera_gl.h"
#include "pc_port/photo/camera_overlays.h"
#include "pc_port/photo/hand_camera.h"
#include "pc_port/photo/photo_capture.h"
#include "pc_port/vr_render/eye_math.h"
#include "pc_port/vr_render/neighbours.h"

namespace {

constexpr float kLiveScreenCentre[3] = {0, 0.012f, 0.036f};
// Left, right, bottom and top tangents of a lens 60 degrees high at 4:3: tan 30 is 0.57735, and
// 4/3 of it is 0.7698. eyeToCamera holds their reciprocals, 1.7320508 and 1.2990381, so the two
// places must change together or the sky and the warped cells will no longer line up.
constexpr float kLiveTangents[4] = {-0.7698003f, 0.7698003f, -0.57735026f, 0.57735026f};
constexpr float kLiveFar = 12800;
constexpr float kLiveStretch = 1.12f;
constexpr int32_t kLiveMostCells = 60000;
constexpr double kLiveReportEvery = 5;

// The file's state: the frame last drawn and the report's sums.
struct LiveViewFile {
    // All ones matches no real frame number, so the first frame can draw.
    uint64_t drawnFrame = ~uint64_t(0);
    int32_t frames = 0;
    double sumMs = 0;
    double lastReport = -100;
};
LiveViewFile g_live;

struct Mat4 {
    float m[16];
};

// Matrices are stored by rows and act on column vectors, so the product applies b first and then
// a.
Mat4 multiply(const Mat4& a, const Mat4& b) {
    Mat4 out{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a.m[i * 4 + k] * b.m[k * 4 + j];
            out.m[i * 4 + j] = sum;
        }
    return out;
}

Mat4 fromPose(const pcvr::Mat34& p) {
    Mat4 out{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) out.m[i * 4 + j] = p.m[i][j];
    out.m[15] = 1;
    return out;
}

// The inverse of a rigid pose: the rotation transposed, the position taken
// back through it.
Mat4 inversePose(const pcvr::Mat34& p) {
    Mat4 out{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) out.m[i * 4 + j] = p.m[j][i];
        out.m[i * 4 + 3] = -(p.m[0][i] * p.m[0][3] + p.m[1][i] * p.m[1][3] + p.m[2][i] * p.m[2][3]);
    }
    out.m[15] = 1;
    return out;
}

// The identity when the matrix is singular.
Mat4 inverse(const Mat4& a) {
    Mat4 inv{};
    if (!eyemath::invert4(a.m, inv.m, 1e-20)) return fromPose(pcvr::kIdentity34);
    return inv;
}

// A view along -z, with clip w equal to the distance ahead. With the pair from
// bw_photo_live_view_depth the near plane lands on depth -1 and the far plane on +1.
Mat4 projection(float l, float r, float b, float t, const LiveViewDepth& d) {
    Mat4 p{};
    p.m[0] = 2 / (r - l);
    p.m[2] = (r + l) / (r - l);
    p.m[5] = 2 / (t - b);
    p.m[6] = (t + b) / (t - b);
    p.m[10] = -d.a;
    p.m[11] = -d.b;
    p.m[14] = -1;
    return p;
}

pcvr::Vec3 screenCentre(const pcvr::Mat34& camera) {
    return pcvr::pose_apply(camera, {kLiveScreenCentre[0], kLiveScreenCentre[1], kLiveScreenCentre[2]});
}

bool liveDue(const HandCameraState& s, const pcvr::FrameState& f) {
    // A camera record from an earlier frame is refused, since its pose would not fit this frame's
    // eye picture. The hold time keeps a just-taken photo on the screen: captureReview draws into
    // the same target.
    return s.valid && s.inHand && s.frameNumber == f.frameNumber && g_live.drawnFrame != f.frameNumber &&
           bw_photo_screen_hold_until() <= f.time && bw_vr_world_mapping()->mapped && f.head.tracked &&
           !bw_render_neighbours().immersiveCutscene();
}

bool screenFacesHead(const HandCameraState& s, const pcvr::FrameState& f) {
    const pcvr::Vec3 q = screenCentre(s.cameraFrame);
    const pcvr::Vec3 d = pcvr::position(f.head.pose) - q;
    const float len = pcvr::length(d);
    // The lower bound also keeps the division below away from zero.
    if (len < 0.05f || len > 1.6f) return false;
    // Column 2 is the side the screen faces; 0.1 accepts a head up to about 84 degrees off that
    // axis.
    return pcvr::dot(d / len, pcvr::unit_or_zero(pcvr::column(s.cameraFrame, 2))) >= 0.1f;
}

bool screenInView(const HandCameraState& s) {
    const pcvr::Vec3 q = screenCentre(s.cameraFrame);
    for (int eye = 0; eye < 2; ++eye) {
        float vp[16];
        bw_photo_eye_view_projection(eye, vp);
        float clip[4];
        for (int i = 0; i < 4; ++i)
            clip[i] = vp[i * 4] * q.x + vp[i * 4 + 1] * q.y + vp[i * 4 + 2] * q.z + vp[i * 4 + 3];
        // A point behind the eye has w at or below zero and must be rejected before the divide.
        // The 1.15 limit goes past the picture's edge at 1, because only the screen's centre is
        // tested and part of the screen can show while its centre is just outside.
        if (clip[3] > 0 && std::fabs(clip[0] / clip[3]) < 1.15f && std::fabs(clip[1] / clip[3]) < 1.15f) return true;
    }
    return false;
}

// A point of the left eye's picture (normalized x, y, depth) to the
// camera's clip space.
Mat4 eyeToCamera(const HandCameraState& s, const pcvr::FrameState& f, const LiveViewDepth& d) {
    const pcvr::WorldMapping& w = *bw_vr_world_mapping();
    const pcvr::Mat34 cameraWorld = bw_photo_world_pose(s.cameraFrame, w);
    const pcvr::Mat34 eyeWorld = bw_photo_world_pose(pcvr::pose_multiply(f.head.pose, f.eyes[0].eyeToHead), w);
    // The vertical pair as the world pass drew the eye with it.
    const pcvr::EyeInfo& e = f.eyes[0];
    const Mat4 pe = projection(e.tanLeft, e.tanRight, e.tanTop, e.tanBottom, d);
    Mat4 pc{};
    pc.m[0] = 1.2990381f;
    pc.m[5] = 1.7320508f;
    pc.m[10] = -d.a;
    pc.m[11] = -d.b;
    pc.m[14] = -1;
    // Read from right to left: eye picture to left eye space, to the game world, to camera space,
    // to camera clip space. The unprojected point is left undivided, as its scale cancels in the
    // final divide by w. The eye here must stay eye 0, because liveWarp samples layer 0.
    return multiply(multiply(multiply(pc, inversePose(cameraWorld)), fromPose(eyeWorld)), inverse(pe));
}

void liveSky(const HandCameraState& s) {
    PhotoGl& gl = bw_photo_gl();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, bw_photo_viewfinder().framebuffer);
    gl.glViewport(0, 0, kViewfinderWidth, kViewfinderHeight);
    // A clear obeys the scissor and the write masks, so these are set before it. The colour is not
    // cleared, since the sky's full-screen triangle covers it; with the depth test off that
    // triangle writes no depth, and the warp starts from 1.0.
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glDepthMask(GL_TRUE);
    gl.glClearDepth(1.0);
    gl.glClear(GL_DEPTH_BUFFER_BIT);
    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_DEPTH_TEST);
    bw_photo_draw_sky(kLiveTangents, bw_photo_world_pose(s.cameraFrame, *bw_vr_world_mapping()), SkyGround::On);
}

void liveWarp(const Mat4& m, const LiveViewCells& cells, const LiveViewDepth& d, uint32_t colour, uint32_t depth,
              int32_t w, int32_t h) {
    PhotoGl& gl = bw_photo_gl();
    const PhotoViewfinderUniforms& u = bw_photo_programs().viewfinder;
    gl.glEnable(GL_DEPTH_TEST);
    // Cells from different depths can land on the same pixel once seen from the camera; the
    // nearest one wins.
    gl.glDepthFunc(GL_LESS);
    gl.glDepthMask(GL_TRUE);
    gl.glUseProgram(bw_photo_programs().program[kPhotoViewfinder]);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D_ARRAY, depth);
    gl.glActiveTexture(GL_TEXTURE1);
    gl.glBindTexture(GL_TEXTURE_2D_ARRAY, colour);
    gl.glUniform1i(u.depth, 0);
    gl.glUniform1i(u.color, 1);
    gl.glUniform1i(u.layer, 0);
    gl.glUniform1f(u.layerF, 0);
    gl.glUniform2f(u.size, float(w), float(h));
    gl.glUniform1f(u.step, float(cells.cell));
    gl.glUniform1i(u.cols, cells.across);
    bw_photo_uniform_matrix4(u.m, m.m);
    gl.glUniform2f(u.lin, d.a, d.b);
    gl.glUniform1f(u.stretch, kLiveStretch);
    gl.glUniform2f(u.texel, 1.0f / float(w), 1.0f / float(h));
    gl.glBindVertexArray(bw_photo_arrays().empty);
    // No vertex buffer is bound: six vertices, two triangles, are issued for each cell. The cell
    // size and column count given to the shader must come from the same LiveViewCells as this
    // count.
    gl.glDrawArrays(GL_TRIANGLES, 0, cells.across * cells.down * 6);
    gl.glBindVertexArray(0);
    gl.glUseProgram(0);
}

void liveFinish() {
    PhotoGl& gl = bw_photo_gl();
    ViewfinderTarget& t = bw_photo_viewfinder();
    bw_photo_reset_gl();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, t.texture);
    gl.glGenerateMipmap(GL_TEXTURE_2D);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    t.live = true;
}

void liveReport(const LiveViewCells& cells, double ms, double now) {
    LiveViewFile& g = g_live;
    ++g.frames;
    g.sumMs += ms;
    // The start value of -100 lets the first drawn frame report at once; later reports average the
    // frames since the previous one.
    if (now - g.lastReport < kLiveReportEvery) return;
    bw_photo_log(
        "[VR photo] viewfinder: live, %dx%d cells of %d px over the left eye, %.2f ms cpu a frame (%d "
        "frames)\n",
        cells.across, cells.down, cells.cell, g.sumMs / g.frames, g.frames);
    g.frames = 0;
    g.sumMs = 0;
    g.lastReport = now;
}

} // namespace

LiveViewCells bw_photo_live_view_cells(int32_t eyeWidth, int32_t eyeHeight) {
    LiveViewCells c;
    const double area = double(eyeWidth) * double(eyeHeight);
    // Rounding the cell size up keeps the count near the limit. A 2000 x 2000 eye gives sqrt(66.7)
    // = 8.2, so 9 px cells, 223 each way and 49729 in all; 640 x 480 would give 3 and is raised to
    // 4. The counts below round up too, so a partial cell still covers the right and top edges.
    c.cell = std::max(4, int32_t(std::ceil(std::sqrt(area / kLiveMostCells))));
    c.across = (eyeWidth + c.cell - 1) / c.cell;
    c.down = (eyeHeight + c.cell - 1) / c.cell;
    return c;
}

LiveViewDepth bw_photo_live_view_depth(float unitsPerMetre) {
    // The near plane is 5 cm in game units, while the far plane is fixed in game units. At 100
    // units a metre n is 5, which gives a = 1.0008 and b = 10.004.
    const float n = 0.05f * unitsPerMetre, f = kLiveFar;
    return {(f + n) / (f - n), 2 * f * n / (f - n)};
}

void bw_photo_draw_live_view(uint32_t eyeColourArray, uint32_t eyeDepthArray, int32_t eyeWidth, int32_t eyeHeight) {
    const pcvr::FrameState& f = *bw_vr_frame();
    const HandCameraState& s = bw_photo_camera_state();
    if (!liveDue(s, f) || !screenFacesHead(s, f) || !screenInView(s)) return;
    if (!bw_photo_lazy_build() || !bw_photo_viewfinder_target()) return;
    // Marked only after the builds succeed, so a failed build leaves the frame open to another
    // call.
    g_live.drawnFrame = f.frameNumber;
    const uint64_t started = SDL_GetPerformanceCounter();
    const LiveViewDepth d = bw_photo_live_view_depth(bw_vr_world_mapping()->unitsPerMetre);
    const Mat4 m = eyeToCamera(s, f, d);
    const LiveViewCells cells = bw_photo_live_view_cells(eyeWidth, eyeHeight);
    liveSky(s);
    liveWarp(m, cells, d, eyeColourArray, eyeDepthArray, eyeWidth, eyeHeight);
    liveFinish();
    liveReport(cells, bw_photo_ms_since(started), f.time);
}

void bw_photo_live_view_reset_for_tests() { g_live = LiveViewFile{}; }

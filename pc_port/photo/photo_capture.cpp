/*
 * Takes the photo by borrowing one frame of the world draw. In the shot's target frame the world
 * pass hook points eye 0 at the lens; the present hook of that same frame starts copying layer 0
 * into a pixel buffer, shrinks the picture onto the camera's screen and reports the shot finished.
 * Later presents poll the copy's fence and hand the pixels to the writer, whose note cards are
 * uploaded here as well. Frames without a photo go to the live view instead. g_capture carries all
 * of this between the calls, and its view.frame is what tells the present hook that a frame
 * belongs to a photo.
 */
#include "pc_port/photo/photo_capture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/photo/camera_gl.h"
#include "pc_port/photo/camera_overlays.h"
#include "pc_port/photo/hand_camera.h"
#include "pc_port/vr/vr_mode.h"
#include "pc_port/photo/live_view.h"
#include "pc_port/photo/photo_sky.h"
#include "pc_port/photo/photo_writer.h"
#include "pc_port/vr_render/neighbours.h"
#include "pc_port/vr_render/world_pass.h"

namespace {

constexpr double kCaptureReadTimeout = 2.0;
constexpr GLuint64 kCaptureWaitNs = 2000000000ull;
constexpr double kCaptureNoteSeconds = 3;
constexpr double kCaptureScreenHold = 1.5;
constexpr double kCaptureGlowApart = 1.0;
constexpr float kCaptureDegToRad = 0.017453292f;

// The single copy in flight: a non-null fence means pixels are still awaited. The framebuffer and
// the buffer are made at first use and kept for later photos.
struct PhotoReadback {
    GLuint framebuffer = 0, pixelBuffer = 0;
    GLsync fence = nullptr;
    int32_t width = 0, height = 0, number = 0;
    double started = 0;
};

// An all-ones frame means no photo yet. flash is the time of the last glow, which can be older
// than the last photo.
struct LastPhoto {
    double taken = -100;
    uint64_t frame = ~uint64_t(0);
    double flash = -100;
    pcvr::Mat34 worldPose = pcvr::kIdentity34;
    float lensDegrees = 60;
    int32_t number = 0;
};

struct NotePicture {
    GLuint texture = 0;
    int32_t width = 0, height = 0;
    double shown = -100;
};

// The file's state: the photo's view, its read, the last photo, the note
// card's texture and the screen's hold.
struct CaptureFile {
    PhotoView view;
    PhotoReadback read;
    LastPhoto last;
    NotePicture note;
    double screenHold = -100;
    // The frame whose photo was already processed, so that a second present of it does not take
    // the photo again.
    uint64_t handledFrame = ~uint64_t(0);
    bool noMultiviewSaid = false;
};
CaptureFile g_capture;

double captureNow() { return bw_vr_frame()->time; }

// --- the world pass

// The record's view matrices take the head's view space to an eye's (game
// units): for the photo, the head's pose relative to the lens.
void captureHeadToLens(const pcvr::Mat34& head, const pcvr::Mat34& lens, float upm, float out[16]) {
    // Scaled to game units before the lens's transposed rotation turns it into lens space. With
    // both poses unrotated, a head 0.1 m to the lens's right at 100 units a metre gives out[3] =
    // 10.
    const pcvr::Vec3 offset = (pcvr::position(head) - pcvr::position(lens)) * upm;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            out[i * 4 + j] = lens.m[0][i] * head.m[0][j] + lens.m[1][i] * head.m[1][j] + lens.m[2][i] * head.m[2][j];
        out[i * 4 + 3] = lens.m[0][i] * offset.x + lens.m[1][i] * offset.y + lens.m[2][i] * offset.z;
    }
    out[12] = out[13] = out[14] = 0;
    out[15] = 1;
}

void captureLogView(const PhotoView& v, const pcvr::Mat34& room) {
    const pcvr::Vec3 at = pcvr::position(v.worldPose);
    const pcvr::Vec3 looking = pcvr::column(v.worldPose, 2) * -1.0f;
    const pcvr::Vec3 z = pcvr::column(room, 2);
    const float yaw = std::atan2(z.x, z.z) * pcvr::kRadToDeg;
    // Column z points backwards from the view, so a lens tilted upwards has a negative z.y and a
    // positive pitch. The clamp keeps a rounding error just past 1 from making asin return NaN.
    const float pitch = std::asin(std::clamp(-z.y, -1.0f, 1.0f)) * pcvr::kRadToDeg;
    bw_photo_log(
        "[VR photo] photo %d: %dx%d, %.0f deg high, from the lens at (%.0f %.0f %.0f) looking (%.2f %.2f "
        "%.2f): tracking yaw %.0f, pitch %.0f deg; %s\n",
        v.number, v.eyeWidth, v.photoHeight, double(v.lensDegrees), double(at.x), double(at.y), double(at.z),
        double(looking.x), double(looking.y), double(looking.z), double(yaw), double(pitch),
        v.selfie ? "a selfie: your captain in it" : "your captain left out");
}

// Null means the photo can go ahead; otherwise the text is the reason passed to
// bw_photo_finish_shot. The tracking tests matter because captureAim builds the lens pose again
// from this frame's hand and head.
const char* captureRefusal(const VrWorldPass& pass, const pcvr::FrameState& f) {
    if (bw_vr_mode() != pcvr::VrMode::Play) return "not in play";
    if (!pass.multiview) {
        // Said once, although the refusal itself repeats for each shot.
        if (!g_capture.noMultiviewSaid)
            bw_photo_log("[VR photo] the headset's GL draws the world once (no multiview): no photos\n");
        g_capture.noMultiviewSaid = true;
        return "no multiview";
    }
    const HandCameraState& s = bw_photo_camera_state();
    const pcvr::HandState& h = f.hands[s.hand == 0 ? 0 : 1];
    if (!h.connected || !h.grip.tracked || !f.head.tracked || !bw_vr_world_mapping()->mapped || pass.eyeWidth <= 63 ||
        pass.eyeHeight <= 47)
        return "the controller or the head is not tracked";
    return nullptr;
}

void captureAim(VrWorldPass& pass, const pcvr::FrameState& f, const PendingPhoto& pending) {
    const HandCameraState& s = bw_photo_camera_state();
    const int hand = s.hand == 0 ? 0 : 1;
    const pcvr::WorldMapping& w = *bw_vr_world_mapping();
    // Taken from the hand as tracked in this frame, with the selfie stick applied when the shot
    // asked for it.
    const pcvr::Mat34 room = bw_photo_selfie_stick(bw_photo_camera_frame(f.hands[hand], hand), pending.selfie != 0);
    PhotoView& v = g_capture.view;
    // This claims the frame for the photo: bw_photo_present_hook compares it with the current
    // frame number. A refused shot never gets here, so its frame is presented as usual.
    v.frame = f.frameNumber;
    v.number = pending.number;
    v.selfie = pending.selfie;
    v.lensDegrees = pending.lensDegrees;
    v.worldPose = bw_photo_world_pose(room, w);
    const PhotoFrustum frustum = bw_photo_frustum(pass.eyeWidth, pass.eyeHeight, pending.lensDegrees);
    std::memcpy(v.tangents, frustum.tangents, sizeof v.tangents);
    v.eyeWidth = pass.eyeWidth;
    v.eyeHeight = pass.eyeHeight;
    v.photoHeight = frustum.height;
    // Only eye 0 is redirected, which is why the readback and the review both use layer 0.
    std::memcpy(pass.eyeTangents[0], frustum.tangents, sizeof frustum.tangents);
    captureHeadToLens(f.head.pose, room, w.unitsPerMetre, pass.eyeViewMatrices[0]);
    pass.nearFadeStart = pass.nearFadeEnd = 0; // nothing close to the lens fades out
    captureLogView(v, room);
}

// --- the present

void captureUploadNote(const pcvr::photo::Note& n) {
    PhotoGl& gl = bw_photo_gl();
    NotePicture& p = g_capture.note;
    // One texture serves all notes; a new note replaces its image, with whatever size that note
    // has.
    if (!p.texture) gl.glGenTextures(1, &p.texture);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, p.texture);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, n.pictureWidth, n.pictureHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                    n.picture.data());
    bw_photo_mipmapped_and_clamped();
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    p.width = n.pictureWidth;
    p.height = n.pictureHeight;
    p.shown = captureNow();
    bw_photo_overlays_note_shown(p.texture, p.width, p.height, p.shown);
    bw_photo_log("[VR photo] note: \"%s\" / \"%s\" / \"%s\" for %.0f s\n", n.title.c_str(), n.second.c_str(),
                 n.third.c_str(), kCaptureNoteSeconds);
}

void captureTakeNote() {
    pcvr::photo::Note n;
    if (!bw_photo_pop_note(&n) || n.picture.empty()) return;
    // The upload reads width x height x 4 bytes from the vector, so a shorter picture is dropped
    // before GL can run past its end.
    if (n.picture.size() < size_t(n.pictureWidth) * size_t(n.pictureHeight) * 4) return;
    captureUploadNote(n);
}

// Warm-up: the one-time builds on a loading or menu frame instead of in play.
void captureWarmUp(bool stereo) {
    if (stereo || bw_photo_programs().tried || !bw_vr_settings()->handCamera) return;
    bw_photo_lazy_build();
    bw_photo_viewfinder_target();
    bw_photo_reset_gl();
}

GLenum captureAttachLayers(uint32_t colourArray, uint32_t depthArray) {
    PhotoGl& gl = bw_photo_gl();
    PhotoReadback& r = g_capture.read;
    if (!r.framebuffer) gl.glGenFramebuffers(1, &r.framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, r.framebuffer);
    // Attached afresh for each photo because the arrays are passed in by the caller; captureDetach
    // removes them so the kept framebuffer does not go on referring to them.
    gl.glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, colourArray, 0, 0);
    gl.glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, depthArray, 0, 0);
    return gl.glCheckFramebufferStatus(GL_FRAMEBUFFER);
}

void captureStartRead(const PhotoView& v) {
    PhotoGl& gl = bw_photo_gl();
    PhotoReadback& r = g_capture.read;
    const int32_t w = v.eyeWidth, hp = v.photoHeight;
    gl.glViewport(0, 0, w, hp);
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glDisable(GL_BLEND);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(GL_LEQUAL);
    // The sky is tested against the world's depth but does not write to it. It is skipped when the
    // world pass has already drawn one.
    gl.glDepthMask(GL_FALSE);
    if (!bw_render_neighbours().skyDrawn()) bw_photo_draw_sky(v.tangents, v.worldPose, SkyGround::Off);
    gl.glDisable(GL_DEPTH_TEST);
    if (!r.pixelBuffer) gl.glGenBuffers(1, &r.pixelBuffer);
    gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, r.pixelBuffer);
    gl.glBufferData(GL_PIXEL_PACK_BUFFER, GLsizeiptr(w) * hp * 4, nullptr, GL_STREAM_READ);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // With a pack buffer bound the null pointer means offset 0, and the copy is queued instead of
    // holding up the render thread. The fence after it signals when the bytes have arrived. The
    // buffer is unbound at once, or a later glReadPixels elsewhere would write into it.
    gl.glReadPixels(0, 0, w, hp, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    r.fence = gl.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    r.width = w;
    r.height = hp;
    r.number = v.number;
    r.started = captureNow();
}

void captureDetach() {
    PhotoGl& gl = bw_photo_gl();
    gl.glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, 0, 0, 0);
    gl.glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0, 0);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The photo shrunk onto the camera's screen: sixteen taps a quarter of a
// screen pixel apart.
void captureReview(const PhotoView& v, uint32_t colourArray) {
    PhotoGl& gl = bw_photo_gl();
    const PhotoReviewUniforms& u = bw_photo_programs().review;
    ViewfinderTarget& t = bw_photo_viewfinder();
    const float w = float(v.eyeWidth), hp = float(v.photoHeight), h = float(v.eyeHeight);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    gl.glViewport(0, 0, kViewfinderWidth, kViewfinderHeight);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDepthMask(GL_FALSE);
    gl.glDisable(GL_BLEND);
    gl.glUseProgram(bw_photo_programs().program[kPhotoReview]);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D_ARRAY, colourArray);
    gl.glUniform1i(u.src, 0);
    gl.glUniform1i(u.layer, 0);
    // The photo fills only the lower hp of the layer's h rows, so the vertical coordinates are
    // scaled to stop there: 1080 rows of 1600 give 0.675. The vertical step below is divided by h
    // for the same reason, as texture coordinates span the whole layer.
    gl.glUniform2f(u.scale, 1, hp / h);
    gl.glUniform2f(u.step, 0.25f * (w / kViewfinderWidth) / w, 0.25f * (hp / kViewfinderHeight) / h);
    bw_photo_draw_full_screen_triangle();
    gl.glUseProgram(0);
    gl.glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glBindTexture(GL_TEXTURE_2D, t.texture);
    gl.glGenerateMipmap(GL_TEXTURE_2D);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    t.live = true;
    // liveDue reads this time through bw_photo_screen_hold_until, so the live view leaves the
    // photo on the screen until it has passed.
    g_capture.screenHold = captureNow() + kCaptureScreenHold;
}

void captureTaken(const PhotoView& v, double ms) {
    LastPhoto& last = g_capture.last;
    const double now = captureNow();
    bw_photo_finish_shot(true, nullptr);
    const double previousFlash = last.flash;
    last.frame = v.frame;
    last.number = v.number;
    last.taken = now;
    last.worldPose = v.worldPose;
    last.lensDegrees = v.lensDegrees;
    const char* suffix = "";
    // A glow is started at most once a second, measured from the last glow and not from the last
    // photo. For shots at 10.0, 10.6 and 11.0 the second has none and leaves flash at 10.0, so the
    // third glows again.
    if (now - previousFlash >= kCaptureGlowApart) {
        last.flash = now;
        bw_photo_overlays_flash(now, v.frame);
    } else if (now != previousFlash) {
        suffix = " (none: one glow a second)";
    }
    bw_photo_log(
        "[VR photo] photo %d: taken (%s; %.2f ms on the render thread); the eyes show the last picture this "
        "frame, a glow after%s\n",
        v.number, v.selfie ? "a selfie" : "a normal photo", ms, suffix);
}

// Each way out reports to bw_photo_finish_shot exactly once, with captureTaken doing it on
// success; a new early return has to do the same or the shot is left without an answer.
void capturePhotoFrame(bool stereo, uint32_t colourArray, uint32_t depthArray) {
    const uint64_t started = SDL_GetPerformanceCounter();
    if (!stereo) {
        bw_photo_finish_shot(false, "");
        return;
    }
    if (!bw_photo_lazy_build()) {
        bw_photo_finish_shot(false, "the camera's programs did not build");
        return;
    }
    // The one PhotoReadback is about to be reused, so an earlier photo still in it is waited for,
    // up to two seconds.
    bw_photo_poll_readback(ReadbackWait::Wait);
    const PhotoView& v = g_capture.view;
    const GLenum status = captureAttachLayers(colourArray, depthArray);
    const bool complete = status == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        captureStartRead(v);
    } else {
        bw_photo_log("[VR photo] photo %d: its target is incomplete (0x%x)\n", v.number, unsigned(status));
    }
    captureDetach();
    // The copy has already been started, so a viewfinder that cannot be built costs the preview
    // and not the photo.
    if (complete && bw_photo_viewfinder_target()) captureReview(v, colourArray);
    bw_photo_reset_gl();
    if (complete) {
        captureTaken(v, bw_photo_ms_since(started));
    } else {
        bw_photo_finish_shot(false, "its target is incomplete");
    }
}

// The mapped buffer's bytes, or none.
std::vector<unsigned char> captureMapPixels(const PhotoReadback& r) {
    PhotoGl& gl = bw_photo_gl();
    std::vector<unsigned char> pixels;
    const GLsizeiptr bytes = GLsizeiptr(r.width) * r.height * 4;
    gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, r.pixelBuffer);
    const void* mapped = gl.glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, bytes, GL_MAP_READ_BIT);
    if (mapped) {
        const auto* from = static_cast<const unsigned char*>(mapped);
        // Copied out because the mapped pointer is no longer valid after the unmap.
        pixels.assign(from, from + bytes);
        gl.glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    }
    gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return pixels;
}

} // namespace

// Fits a 4:3 photo into the lower rows of an eye-sized target. For a 1440 x 1600 eye and a 60
// degree lens the height is 1080 and t is 0.577: the sides are at 0.770 and the bottom at -0.577,
// while the top is stretched to 1.133. The lower 1080 rows then span exactly 30 degrees up and
// down, and the rows above them are extra view that is not read back. An eye too short for 4:3
// limits the height instead.
PhotoFrustum bw_photo_frustum(int32_t eyeWidth, int32_t eyeHeight, float lensDegrees) {
    PhotoFrustum out;
    out.height = std::min(int32_t(std::lround(0.75f * float(eyeWidth))), eyeHeight);
    const float t = std::tan(kCaptureDegToRad * lensDegrees * 0.5f);
    const float w = float(eyeWidth), hp = float(out.height), h = float(eyeHeight);
    out.tangents[0] = -t * w / hp;
    out.tangents[1] = t * w / hp;
    out.tangents[2] = -t;
    out.tangents[3] = 2 * t * h / hp - t;
    return out;
}

void bw_photo_world_pass_hook(VrWorldPass* pass) {
    PendingPhoto pending;
    if (!pass || !bw_vr_active() || !bw_photo_pending_shot(&pending)) return;
    const pcvr::FrameState& f = *bw_vr_frame();
    // A shot meant for another frame is left pending.
    if (pending.targetFrame != f.frameNumber) return;
    PcHostHeapScope hostHeap;
    if (const char* refusal = captureRefusal(*pass, f)) {
        bw_photo_finish_shot(false, refusal);
        return;
    }
    captureAim(*pass, f, pending);
}

int32_t bw_photo_present_hook(bool stereo, uint32_t eyeColourArray, uint32_t eyeDepthArray, int32_t eyeWidth,
                              int32_t eyeHeight, bool multiview) {
    if (!bw_vr_active()) return 0;
    PcHostHeapScope hostHeap;
    // The GL entry points must be loaded before the steps below, which call through them.
    if (!bw_photo_load_gl()) return 0;
    captureWarmUp(stereo);
    // Polled on each present, photo frame or not, as the pixels normally arrive some frames after
    // the shot.
    bw_photo_poll_readback(ReadbackWait::Poll);
    captureTakeNote();
    const uint64_t frame = bw_vr_frame()->frameNumber;
    if (frame == g_capture.view.frame) {
        if (g_capture.handledFrame != frame) {
            g_capture.handledFrame = frame;
            capturePhotoFrame(stereo, eyeColourArray, eyeDepthArray);
        }
        // Returned for repeated presents of the frame too, since the eye arrays still hold the
        // lens's picture and not the player's view. The live view is skipped for the same reason:
        // it would warp the wrong picture.
        return 1;
    }
    if (stereo && multiview) bw_photo_draw_live_view(eyeColourArray, eyeDepthArray, eyeWidth, eyeHeight);
    return 0;
}

void bw_photo_poll_readback(ReadbackWait wait) {
    PhotoReadback& r = g_capture.read;
    if (!r.fence) return;
    PhotoGl& gl = bw_photo_gl();
    const GLenum result = wait == ReadbackWait::Wait
                              ? gl.glClientWaitSync(r.fence, GL_SYNC_FLUSH_COMMANDS_BIT, kCaptureWaitNs)
                              : gl.glClientWaitSync(r.fence, 0, 0);
    // Both a timeout and a failed wait end here. The fence is kept for another try until the copy
    // is over two seconds old by the frame clock; then the photo is given up.
    if (result != GL_ALREADY_SIGNALED && result != GL_CONDITION_SATISFIED) {
        if (captureNow() - r.started > kCaptureReadTimeout) {
            gl.glDeleteSync(r.fence);
            r.fence = nullptr;
            bw_photo_log("[VR photo] photo %d: its pixels never came back\n", r.number);
        }
        return;
    }
    gl.glDeleteSync(r.fence);
    r.fence = nullptr;
    const uint64_t started = SDL_GetPerformanceCounter();
    std::vector<unsigned char> pixels = captureMapPixels(r);
    if (pixels.empty()) {
        bw_photo_log("[VR photo] photo %d: its pixels could not be read\n", r.number);
        return;
    }
    // The pixels are moved, so the vector must not be used after this call. False means the writer
    // did not take them and the photo is lost.
    const bool handed = pcvr::photo::savePhoto(std::move(pixels), r.width, r.height, r.number);
    bw_photo_log("[VR photo] photo %d: %s in %.2f ms on the render thread\n", r.number,
                 handed ? "handed to its writer" : "dropped (three photos are still being saved)",
                 bw_photo_ms_since(started));
}

// Any of the pointers may be null when the caller does not need that value.
bool bw_photo_last_photo(pcvr::Mat34* pose, float* lens, float* age, int32_t* number) {
    const LastPhoto& last = g_capture.last;
    if (!bw_vr_active() || last.frame == ~uint64_t(0)) return false;
    if (pose) *pose = last.worldPose;
    if (lens) *lens = last.lensDegrees;
    if (age) *age = float(captureNow() - last.taken);
    if (number) *number = last.number;
    return true;
}

const PhotoView& bw_photo_view() { return g_capture.view; }
double bw_photo_screen_hold_until() { return g_capture.screenHold; }

// The one visible viewport other than the shoulder's, or -1 when there are none or several.
// Visible {1, 0, 1} with shoulder 2 gives 0; with shoulder 1 two qualify and the answer is -1.
int32_t bw_photo_culling_viewport(int32_t count, const bool* visible, int32_t shoulder) {
    int32_t chosen = -1, qualifying = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (!visible[i] || i == shoulder) continue;
        chosen = i;
        ++qualifying;
    }
    return qualifying == 1 ? chosen : -1;
}

// Draws into whatever framebuffer and viewport are bound, under the caller's depth, blend and mask
// state, and leaves its program in use. The tangents must match the projection of the world drawn
// with it.
void bw_photo_draw_sky(const float tangents[4], const pcvr::Mat34& pose, SkyGround ground) {
    using namespace pcvr::photo;
    PhotoGl& gl = bw_photo_gl();
    const PhotoSkyUniforms& u = bw_photo_programs().sky;
    const VrRenderNeighbours& n = bw_render_neighbours();
    const SkyPlace place = n.inCave() ? SkyPlace::Cave : SkyPlace::Outdoors;
    const SkyValues v = bw_photo_sky_values(place, bw_photo_sky_hour(n.dayTime()));
    float rot[9];
    // The rotation alone is used: the sky is infinitely far, so moving the camera does not shift
    // it.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) rot[i * 3 + j] = pose.m[i][j];
    gl.glUseProgram(bw_photo_programs().program[kPhotoSky]);
    gl.glUniform4f(u.tan, tangents[0], tangents[1], tangents[2], tangents[3]);
    bw_photo_uniform_matrix3(u.rot, rot);
    gl.glUniform3f(u.horizon, v.horizon.x, v.horizon.y, v.horizon.z);
    gl.glUniform3f(u.zenith, v.zenith.x, v.zenith.y, v.zenith.z);
    gl.glUniform3f(u.sunDir, v.sunDir.x, v.sunDir.y, v.sunDir.z);
    gl.glUniform3f(u.sunCol, v.sunColour.x, v.sunColour.y, v.sunColour.z);
    gl.glUniform1f(u.clouds, v.clouds);
    // Wrapped so that the float keeps fine steps: just below 100000 seconds they are still 1/128
    // s, and they would grow coarser with a longer run.
    gl.glUniform1f(u.time, float(std::fmod(captureNow(), 100000.0)));
    gl.glUniform1f(u.ground, ground == SkyGround::On ? 1.0f : 0.0f);
    bw_photo_draw_full_screen_triangle();
}

void bw_photo_capture_reset_for_tests() { g_capture = CaptureFile{}; }

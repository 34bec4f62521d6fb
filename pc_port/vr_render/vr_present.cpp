// The headset frame's end. Every present runs the same steps; what the copy
// of the request and the state carried over decide is what the headset gets
// (this frame's world, the last world kept, or the dark room).
#include "pc_port/vr/vr_mode.h"
#include "pc_port/vr_render/vr_present.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/present/hooks/vr_render.h"
#include "pc_port/vr/hooks/vr_render.h"
#include "pc_port/vr/vr_frame.h"
#include "pc_port/vr_render/captures.h"
#include "pc_port/vr_render/eye_pass.h"
#include "pc_port/vr_render/eye_targets.h"
#include "pc_port/vr_render/frame_raster.h"
#include "pc_port/vr_render/hud_placement.h"
#include "pc_port/vr_render/marks.h"
#include "pc_port/vr_render/mirror_pacing.h"
#include "pc_port/vr_render/eye_neighbours.h"
#include "pc_port/vr_render/neighbours.h"
#include "pc_port/vr_render/overlays.h"
#include "pc_port/vr_render/own_shadow.h"
#include "pc_port/vr_render/programs.h"
#include "pc_port/vr_render/stream_view.h"
#include "pc_port/vr_render/stream_window.h"
#include "pc_port/vr_render/visor.h"
#include "pc_port/vr_render/vr_gl.h"
#include "pc_port/vr_render/world_hooks.h"

namespace {

constexpr PcEnvValue kRevealHold("BRIMWATER_TEST_REVEAL_HOLD");
constexpr PcEnvSwitch kMirrorOneEye("BRIMWATER_TEST_MIRROR_ONE_EYE", PcEnvRule::Present);
constexpr PcEnvSwitch kMirrorCapture("BRIMWATER_TEST_MIRROR_CAPTURE", PcEnvRule::Present);
constexpr PcEnvSwitch kDebugCamera("BRIMWATER_DEBUG_CAMERA", PcEnvRule::Present);
constexpr PcEnvValue kGpuLoad("BRIMWATER_TEST_GPU_LOAD");
// A pause between presents longer than this counts as a load in fade(), so the world that follows
// may use the full reveal hold and not the 0.3 s one.
constexpr double kGapSeconds = 0.25;
// world_or_not() overwrites a request from this byte to its end with the saved one. Fields of
// PresentRequest below byte 40 stay the current frame's, so moving or adding fields there changes
// which of them are restored.
constexpr size_t kShadowBytesFrom = 40;

// What is carried from one present to the next. Negative times mean "not running", and assigning a
// fresh PresentState puts everything back to its start.
struct PresentState {
    VrPresentView view;
    bool hasLastFrame = false;
    uint64_t lastPresentedFrame = 0;
    // Whether the neighbour asked to keep the world image at the last present, so that
    // keep_world() can notice the moment it stops.
    bool keptLast = false;
    PresentRequest savedRequest{};
    bool savedRequestValid = false;
    int32_t flatFrameCount = 0, repeatedFrameCount = 0;
    // Time of the first flat frame in an unbroken run of them, or negative outside such a run.
    // fade() measures its slide to black from here.
    double flatSince = -1.0;
    bool leadInNoted = false, leadInKeepCanvas = false, leadInBlack = false;
    int32_t lastMode = 0;
    // Whether the last present counted as a world frame. A flat frame that world_or_not() turned
    // into a world frame counts too, which lets a whole run of flat frames keep the world.
    bool worldLast = false;
    // Frames whose eyes showed this frame's world in full: not held behind
    // black, the fade into it over.
    uint64_t worldFramesShown = 0;
    double lastTime = -1.0, revealStart = -1.0, revealLimit = 3.0;
    // Starts true so that the first world of the session gets the full reveal hold.
    bool afterLoad = true;
    float messagePanelYaw = 0.0f;
    bool messagePanelYawSet = false;
    HudPlacement hud;
    int32_t watchUploadLogs = 0;
    // The steady view's smoothing, and the window size last logged for it.
    int32_t steadyLoggedWidth = 0, steadyLoggedHeight = 0;
    bool steadySmoothed = false;
    double steadyLast = 0.0;
    float rawYaw = 0.0f, rawPitch = 0.0f, smoothYaw = 0.0f, yawSpeed = 0.0f, smoothPitch = 0.0f, pitchSpeed = 0.0f;
    // The GPU load test's objects.
    GLuint loadProgram = 0, loadTexture = 0, loadFramebuffer = 0;
    GLint loadIterLocation = -1;
    bool loadTried = false;
};

PresentState& vrPresentState() {
    static PresentState s;
    return s;
}

// The line queue and the marks list last one headset frame whichever way the
// present ends; emptied on every exit so that an early return cannot let
// them grow frame after frame.
struct FrameListsEmptied {
    ~FrameListsEmptied() { bw_render_clear_frame_lists(); }
};

// Logs counts 1 to 5, then 100, 200 and so on. Callers increment before asking, so counting starts
// at 1.
bool logged_on_schedule(int32_t count) { return count <= 5 || count % 100 == 0; }

// Heading taken from the pose's third column, its backward axis. It is 0 when the head looks along
// -z, and it gives back the yaw that yaw_pose() was built with.
float head_yaw(const pcvr::Mat34& head) { return std::atan2(head.m[0][2], head.m[2][2]); }

pcvr::Mat34 yaw_pose(float yaw, float x, float y, float z) {
    const float s = std::sin(yaw), c = std::cos(yaw);
    return pcvr::Mat34{{{c, 0, s, x}, {0, 1, 0, y}, {-s, 0, c, z}}};
}

// Brings an angle into -pi to pi so that differences take the short way round: from -3.1 to 3.1 is
// 6.2 as a plain difference, but about -0.083 once wrapped.
float wrap_pi(float a) {
    const float kPi = 3.14159265f;
    while (a > kPi) a -= 2.0f * kPi;
    while (a < -kPi) a += 2.0f * kPi;
    return a;
}

void note_second_present(PresentState& s, const pcvr::FrameState& f, const PresentRequest& request) {
    const bool first = !s.hasLastFrame || f.frameNumber != s.lastPresentedFrame;
    if (!first && s.view.secondPresentCount < 20) {
        ++s.view.secondPresentCount;
        std::printf("[VR] present: a second one in headset frame %llu (mode %d, stereo %d, an Immersive cutscene %d)\n",
                    static_cast<unsigned long long>(f.frameNumber), bw_vr_mode(), request.worldDrawn ? 1 : 0,
                    bw_render_neighbours().immersiveCutscene() ? 1 : 0);
        std::fflush(stdout);
    }
    // The wipe level is taken once per headset frame. A second present in the same frame keeps the
    // level that the first one got.
    if (first) s.view.wipeLevel = bw_render_neighbours().takeWipeLevel();
    s.hasLastFrame = true;
    s.lastPresentedFrame = f.frameNumber;
}

// Must run before world_or_not(), which sets worldDrawn on flat frames. Here the flag still tells
// whether the game drew a world, so a flat frame leaves the saved request as it was.
void keep_world(PresentState& s, const PresentRequest& copy, uint64_t frame) {
    const bool keep = bw_render_neighbours().keepWorldImage();
    if (!keep && s.keptLast) {
        // When the kept image is let go and a new world is there, start from full black so that
        // the change is faded in and not a visible jump.
        if (copy.worldDrawn) s.view.presentFade = 1.0f;
        s.keptLast = false;
    } else {
        s.keptLast = keep;
    }
    s.view.keptShadow = false;
    if (!copy.worldDrawn) return;
    // Only a shadow begun in this very frame may stand in for later flat
    // frames: a map left from an earlier one would cast a stale shadow.
    s.savedRequestValid = copy.shadowMapTexture != 0 && bw_render_own_shadow_begun_frame() == frame;
    if (s.savedRequestValid) s.savedRequest = copy;
}

void world_or_not(PresentState& s, PresentRequest& copy, double now) {
    const VrRenderNeighbours& n = bw_render_neighbours();
    // Nothing to keep when the frame has its own world, when the last present was not a world, or
    // outside an Immersive cutscene. Any of these also ends a run of flat frames.
    if (copy.worldDrawn || !s.worldLast || !n.immersiveCutscene()) {
        s.flatSince = -1.0;
        return;
    }
    // From here on every later step treats the frame as a world frame, and fade() leaves worldLast
    // true for the next one.
    copy.worldDrawn = 1;
    if (s.savedRequestValid && !bw_render_player_shadow_off()) {
        std::memcpy(reinterpret_cast<uint8_t*>(&copy) + kShadowBytesFrom,
                    reinterpret_cast<const uint8_t*>(&s.savedRequest) + kShadowBytesFrom,
                    sizeof(PresentRequest) - kShadowBytesFrom);
        s.view.keptShadow = true;
    }
    if (!n.frameHasStereoWorld()) {
        // The flat picture must not be laid over the kept world. A repeated frame, handled further
        // down, keeps its canvas.
        copy.canvasTexture = 0;
        if (logged_on_schedule(++s.flatFrameCount)) {
            std::printf(
                "[VR] immersive cutscene: a flat frame (the game's own picture, not shown) keeps the last "
                "world (%d so far)\n",
                s.flatFrameCount);
            std::fflush(stdout);
        }
        // Only the first flat frame of a run sets the time. Setting it on each one would restart
        // the 0.1 s delay in fade() and the view would never darken.
        if (s.flatSince < 0) s.flatSince = now;
        return;
    }
    if (logged_on_schedule(++s.repeatedFrameCount)) {
        std::printf("[VR] immersive cutscene: a frame the game repeated keeps the last world (%d so far)\n",
                    s.repeatedFrameCount);
        std::fflush(stdout);
    }
    s.flatSince = -1.0;
}

void lead_in(PresentState& s, PresentRequest& copy) {
    const VrRenderNeighbours& n = bw_render_neighbours();
    if (!copy.worldDrawn || !n.leadInActive()) {
        s.leadInNoted = s.leadInBlack = false;
        return;
    }
    if (!s.leadInNoted) {
        // Decided once, on the first lead-in frame. lastMode is still the previous present's mode
        // here, because bw_render_present() updates it only after this call.
        s.leadInKeepCanvas = s.lastMode == pcvr::VrMode::HeldStage;
        s.leadInNoted = true;
    }
    if (!s.leadInKeepCanvas) copy.canvasTexture = 0;
    // Latched: once the switch fade has begun, the view stays black until the lead-in ends, even
    // if the fade level drops back to 0.
    if (n.switchFade() > 0.0f) s.leadInBlack = true;
}

// The world waits behind black while HD textures are still swapped in after
// a load (up to the reveal hold) or a mid-day return (up to 0.3 s). Answers
// true when the frame stays black.
bool hold_for_texture_pack(PresentState& s, const PresentRequest& copy, double now, bool gap) {
    const VrRenderNeighbours& n = bw_render_neighbours();
    // The last present was not a world, so a new wait starts. Its limit is fixed now and does not
    // change while the wait runs.
    if (!s.worldLast) {
        s.revealStart = now;
        s.revealLimit = bw_render_reveal_hold();
        if (!gap && !s.afterLoad) s.revealLimit = std::min(s.revealLimit, 0.3);
        s.afterLoad = false;
    }
    // No wait is running. Textures that become pending while the world is already on show do not
    // black it out again.
    if (s.revealStart < 0) return false;
    const int32_t pending = n.pendingUploads();
    if (pending > 0 && now - s.revealStart < s.revealLimit) {
        s.view.presentFade = 1.0f;
        n.texpackSwapIn(6.0);
        // fade() skips its own update of worldLast while the frame is held. Without this line the
        // next frame would look like a new world, restart the wait, and the time limit would never
        // run out.
        s.worldLast = copy.worldDrawn != 0;
        return true;
    }
    const double waited = now - s.revealStart;
    // A world with nothing pending passes straight through with a wait of 0, so only waits that
    // lasted are logged.
    if (waited > 0.05) {
        std::printf(
            "[VR] the world shown after %.2f s behind black for the texture pack (%d HD textures still "
            "waiting; at most %.1f s, %s)\n",
            waited, pending, s.revealLimit, s.revealLimit > 0.5 ? "after a load" : "mid-day");
        std::fflush(stdout);
    }
    s.revealStart = -1.0;
    return false;
}

void fade(PresentState& s, const PresentRequest& copy, double now, float dt) {
    const bool world = copy.worldDrawn != 0;
    // Any change between world and flat starts from black. The comparison has to come before
    // hold_for_texture_pack(), which may already set worldLast to the new value.
    if (world != s.worldLast) s.view.presentFade = 1.0f;
    const double last = s.lastTime;
    s.lastTime = now;
    const bool gap = last >= 0 && now - last > kGapSeconds;
    bool held = false;
    if (!world) {
        // A long pause that ends on a flat frame is remembered as a load, so the world that comes
        // later still gets the full hold.
        if (gap) s.afterLoad = true;
    } else {
        held = hold_for_texture_pack(s, copy, now, gap);
    }
    if (!held) {
        s.worldLast = world;
        // Black clears at 4 per second, a quarter of a second in all. At 90 frames a second that
        // is about 0.044 a frame, or 23 frames.
        s.view.presentFade = std::max(s.view.presentFade - 4.0f * dt, 0.0f);
    }
    if (s.flatSince >= 0) {
        // A run of flat frames shows no darkening for its first 0.1 s, is half black at 0.175 s
        // and fully black at 0.25 s. A brief flat moment therefore passes unseen.
        const float toBlack = std::clamp(static_cast<float>((now - s.flatSince - 0.1) / 0.15), 0.0f, 1.0f);
        s.view.presentFade = std::max(s.view.presentFade, toBlack);
    }
    // Comes after the other fade steps so that neither the normal clearing nor the flat-frame
    // slide can lighten a view that has to be black.
    if (s.leadInBlack || bw_render_neighbours().headsetOffHold()) s.view.presentFade = 1.0f;
    if (world && !held && s.view.presentFade <= 0.0f) ++s.worldFramesShown;
}

// The screen is placed once, when flat frames begin, and then stays still while the head moves. A
// world frame drops the placement, so the next flat stretch is placed afresh.
void place_cinema(PresentState& s, const PresentRequest& copy, const pcvr::Mat34& head) {
    if (copy.worldDrawn) {
        s.view.cinemaPlaced = false;
        return;
    }
    if (s.view.cinemaPlaced) return;
    const float t = head_yaw(head);
    // 2.4 m ahead of the head, turned by heading only so that a tilted head does not tilt the
    // screen, and never lower than 1 m. A head at (0, 1.6, 0) with yaw 0 gives (0, 1.6, -2.4).
    s.view.cinemaScreenPose =
        yaw_pose(t, head.m[0][3] - 2.4f * std::sin(t), std::max(head.m[1][3], 1.0f), head.m[2][3] - 2.4f * std::cos(t));
    s.view.cinemaPlaced = true;
}

void message_panel(PresentState& s, const PresentRequest& copy, const pcvr::Mat34& head, float dt) {
    // Fades in or out over about a sixth of a second. It depends on s.hud.onWrist, so
    // bw_render_place_hud() has to run first in the frame.
    const float towards = copy.worldDrawn && s.hud.onWrist ? 6.0f * dt : -6.0f * dt;
    s.view.messagePanelAlpha = std::clamp(s.view.messagePanelAlpha + towards, 0.0f, 1.0f);
    const float h = head_yaw(head);
    constexpr float kDeadZone = 0.2617994f;
    // While the panel is invisible it follows the head exactly, so it always appears straight
    // ahead.
    if (!s.messagePanelYawSet || s.view.messagePanelAlpha <= 0.0f) {
        s.messagePanelYaw = h;
        s.messagePanelYawSet = true;
    } else {
        const float d = wrap_pi(h - s.messagePanelYaw);
        if (std::fabs(d) > kDeadZone) {
            // Only the turn beyond the 15 degree dead zone is followed, so the panel comes to rest
            // at the zone's edge. A 25 degree turn leaves 10 to make up, of which a 0.01 s frame
            // takes 4 percent, or 0.4 degrees. The cap at 1 stops a long frame from overshooting.
            const float beyond = d > 0 ? d - kDeadZone : d + kDeadZone;
            s.messagePanelYaw = wrap_pi(s.messagePanelYaw + beyond * std::min(4.0f * dt, 1.0f));
        }
    }
    const float sn = std::sin(s.messagePanelYaw), c = std::cos(s.messagePanelYaw);
    // The offset (0, 0, -1.35) turned by the panel's yaw. Only the heading lags; the panel follows
    // the head's position at once.
    const float ox = c * 0.0f + sn * -1.35f, oz = -sn * 0.0f + c * -1.35f;
    s.view.messagePanelPose = yaw_pose(s.messagePanelYaw, head.m[0][3] + ox, head.m[1][3] - 0.18f, head.m[2][3] + oz);
}

void camera_line(const PresentRequest& copy, const pcvr::FrameState& f) {
    const pcvr::WorldMapping* m = bw_vr_world_mapping();
    if (!kDebugCamera.on() || !copy.worldDrawn || !m->mapped) return;
    // The head pose is in metres of tracking space. It is scaled to game units, turned about the
    // vertical axis by the mapping's yaw and added to the origin to give its place in the game
    // world.
    const float s = std::sin(m->yaw), c = std::cos(m->yaw), u = m->unitsPerMetre;
    const float hx = f.head.pose.m[0][3] * u, hy = f.head.pose.m[1][3] * u, hz = f.head.pose.m[2][3] * u;
    std::printf("[VR cam] frame %llu dt %.2f origin %.3f %.3f %.3f head %.3f %.3f %.3f\n",
                static_cast<unsigned long long>(f.frameNumber), f.dt * 1000.0f, m->origin.x, m->origin.y, m->origin.z,
                m->origin.x + c * hx + s * hz, m->origin.y + hy, m->origin.z - s * hx + c * hz);
    std::fflush(stdout);
}

const char* const kLoadVertex =
    "#version 330 core\nlayout(location = 0) in vec3 aPos;\n"
    "void main() { gl_Position = vec4(aPos, 1.0); }\n";
const char* const kLoadFragment =
    "#version 330 core\nuniform float uIter;\nout vec4 oColor;\n"
    "void main() {\n    vec2 p = gl_FragCoord.xy * 0.001;\n    float a = 0.0;\n"
    "    for (int i = 0; i < int(uIter); ++i) a += sin(p.x * float(i) + a) * cos(p.y + a * 0.5);\n"
    "    oColor = vec4(a, a, a, 1.0);\n}\n";

bool make_gpu_load(PresentState& s, long passes) {
    // Tried once only. After a failed link the test stays off, and the shader is not compiled
    // again every frame.
    if (s.loadTried) return s.loadProgram != 0;
    s.loadTried = true;
    VrGlEntryPoints& gl = bw_render_gl();
    s.loadProgram = bw_render_link_compositor_program(kLoadVertex, kLoadFragment);
    if (!s.loadProgram) return false;
    s.loadIterLocation = gl.glGetUniformLocation(s.loadProgram, "uIter");
    bw_render_make_colour_target(1024, 1024, GL_NEAREST, &s.loadTexture, &s.loadFramebuffer);
    std::printf("[VR] test: %ld heavy GPU passes a frame (BRIMWATER_TEST_GPU_LOAD)\n", passes);
    std::fflush(stdout);
    return true;
}

// A test's stand-in for a heavy scene: N covering passes into a target of its own.
void gpu_load(PresentState& s) {
    const long passes = kGpuLoad.integer(0);
    if (passes <= 0 || !make_gpu_load(s, passes)) return;
    VrGlEntryPoints& gl = bw_render_gl();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, s.loadFramebuffer);
    gl.glViewport(0, 0, 1024, 1024);
    // With depth, blend and scissor off, each triangle shades the full 1024 by 1024 target, at 400
    // loop steps a pixel, so the cost grows evenly with the number of passes.
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glUseProgram(s.loadProgram);
    gl.glUniform1f(s.loadIterLocation, 400.0f);
    for (long i = 0; i < passes; ++i) bw_render_draw_covering_triangle();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// A texture of the renderer's own, made on first use and then replaced in
// place, mipmapped where the driver can.
void upload_rgba(uint32_t& texture, int32_t w, int32_t h, const uint8_t* pixels) {
    VrGlEntryPoints& gl = bw_render_gl();
    if (!texture) gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    // The game may have left other unpack settings behind. The rows here are tightly packed, and
    // with a pixel unpack buffer bound OpenGL would read the pointer as an offset into that
    // buffer.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    if (gl.glGenerateMipmap) gl.glGenerateMipmap(GL_TEXTURE_2D);
    // A mipmapped filter on a texture without mipmaps makes it incomplete, so plain linear is used
    // when they cannot be generated.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, gl.glGenerateMipmap ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
}

// The watch is told where its face sits on the wrist this frame (worn only
// when the headset's world is drawn, the face is on the tracked wrist and the
// HUD is not hidden), then a repainted face is uploaded.
void watch_face(PresentState& s, const PresentRequest& request, float dt) {
    const VrRenderNeighbours& n = bw_render_neighbours();
    const bool on = request.worldDrawn != 0 && s.hud.onWrist && !bw_render_eye_neighbours().hideHud();
    n.watchUpdate(s.hud.pose, on ? s.hud.fade : 0.0f, on, dt);
    const uint8_t* pixels = nullptr;
    // No repaint this frame: the texture keeps the face uploaded last.
    if (!n.takeWatchFacePixels(&pixels) || !pixels) return;
    const double started = bw_vr_now_ms();
    // The size is fixed, so the buffer must hold 768 x 960 x 4 = 2,949,120 bytes.
    upload_rgba(s.view.watchFaceTexture, 768, 960, pixels);
    const double took = bw_vr_now_ms() - started;
    if (took > 2.0 && s.watchUploadLogs < 5) {
        ++s.watchUploadLogs;
        std::printf("[VR] watch: its face took %.2f ms to upload\n", took);
        std::fflush(stdout);
    }
}

// Both hands share one icon texture. When both carry a mark, the icon is fetched for the right
// hand's colour, since that hand is looked at last.
void glove_marks(PresentState& s) {
    const VrRenderNeighbours& n = bw_render_neighbours();
    uint32_t lastColour = 0;
    bool any = false;
    for (int hand = 0; hand < 2; ++hand) {
        uint32_t colour = 0;
        const int32_t mark = n.colourMark(hand, &colour) == 1 ? 1 : 0;
        if (mark) {
            s.view.markColour[hand] = colour;
            lastColour = colour;
            any = true;
        }
        // Logs only changes, so the stored state must be updated after this test. The hand's
        // colour is left in place when its mark goes away.
        if (mark != s.view.markState[hand]) {
            std::printf("[VR] glove mark: %s hand %s (%08x)\n", hand ? "right" : "left",
                        mark ? "the colour" : "none (or none of that colour with you)", s.view.markColour[hand]);
            std::fflush(stdout);
        }
        s.view.markState[hand] = mark;
    }
    const uint8_t* pixels = nullptr;
    if (any && n.takeMarkIcon(lastColour, &pixels) && pixels) upload_rgba(s.view.gloveMarkTexture, 96, 96, pixels);
}

// The headset mirror: both eyes side by side for the emulated headset,
// otherwise eye 0 cropped to 16:9 round its optical axis.
void draw_mirror(int w, int h) {
    VrGlEntryPoints& gl = bw_render_gl();
    const EyeTargets& t = bw_render_targets();
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl.glViewport(0, 0, w, h);
    gl.glClearColor(0, 0, 0, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    const bool both = bw_vr_backend() == pcvr::Backend::Emulated && !kMirrorOneEye.on();
    int32_t sx = 0, sy = 0, sw = t.width, sh = t.height;
    float aspect = 2.0f * static_cast<float>(t.width) / static_cast<float>(t.height);
    if (!both) {
        // Largest 16:9 cut that fits the eye image: a 2000 x 2200 eye gives 2000 x 1125.
        const int32_t ch = std::min(t.height, t.width * 9 / 16), cw = std::min(t.width, ch * 16 / 9);
        const pcvr::EyeInfo& e = bw_vr_frame()->eyes[0];
        // Where the optical axis crosses the image, as a share of its height. With tanTop -1.0 and
        // tanBottom 1.2 it is 1 / 2.2, about row 1000 of 2200, so a cut 1125 high starts near row
        // 438. Tangents that span no range fall back to the middle.
        const float f = e.tanBottom > e.tanTop ? -e.tanTop / (e.tanBottom - e.tanTop) : 0.5f;
        sx = (t.width - cw) / 2;
        sy = std::clamp(static_cast<int32_t>(static_cast<float>(t.height) * f) - ch / 2, 0, t.height - ch);
        sw = cw;
        sh = ch;
        aspect = static_cast<float>(cw) / static_cast<float>(ch);
    }
    // Fit to the window's width first, then to its height if that came out too tall. The rest of
    // the window keeps the black clear.
    int32_t dw = w, dh = static_cast<int32_t>(static_cast<float>(w) / aspect);
    if (dh > h) {
        dh = h;
        dw = static_cast<int32_t>(static_cast<float>(h) * aspect);
    }
    const int32_t dx = (w - dw) / 2, dy = (h - dh) / 2, n = both ? 2 : 1;
    for (int eye = 0; eye < n; ++eye) {
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, t.composeFramebuffer[eye]);
        // One eye's right edge and the next eye's left edge come from the same integer expression,
        // so an odd width leaves no gap between them.
        gl.glBlitFramebuffer(sx, sy, sx + sw, sy + sh, dx + eye * dw / n, dy, dx + (eye + 1) * dw / n, dy + dh,
                             GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
}

// The steady recording view fitted 16:9 in the middle of the window.
void draw_steady(PresentState& s, int32_t w, int32_t h) {
    VrGlEntryPoints& gl = bw_render_gl();
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl.glViewport(0, 0, w, h);
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glClearColor(0, 0, 0, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    // Both sizes follow the same test: a 1920 x 1200 window gets 1920 x 1080, a 1000 x 500 one
    // gets 888 x 500.
    const int32_t fh = std::min(w * 9 / 16, h), fw = w * 9 / 16 <= h ? w : h * 16 / 9;
    if (fw != s.steadyLoggedWidth || fh != s.steadyLoggedHeight) {
        s.steadyLoggedWidth = fw;
        s.steadyLoggedHeight = fh;
        std::printf("[VR] desktop window: the steady recording view, %dx%d in a %dx%d window\n", fw, fh, w, h);
        std::fflush(stdout);
    }
    bw_render_draw_steady_view((w - fw) / 2, (h - fh) / 2, fw, fh);
}

// Co-op comes first. Without it the steady view is drawn if ready, then the stream view gets its
// turn, and the mirror fills the window only when none of them did. A missing window leaves the
// size at 0, which skips the steady view and the mirror.
void desktop_window(PresentState& s, const std::string& captureName, bool worldDrawn) {
    const bool timed = bw_render_begin_timer(kWindowTimers);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    int w = 0, h = 0;
    if (window) SDL_GL_GetDrawableSize(window, &w, &h);
    const char* capture = captureName.empty() ? nullptr : captureName.c_str();
    // In two-player play the window is player 2's first; the present's own
    // views only fill it when co-op leaves it.
    const VrRenderNeighbours& n = bw_render_neighbours();
    const bool coop = n.coopPresentWindow(worldDrawn, capture);
    const bool steady =
        !coop && bw_render_steady_view().ready && bw_render_build_reprojection_program() && w > 0 && h > 0;
    bw_render_note_window_view(steady);
    if (steady) draw_steady(s, w, h);
    const bool shoulder = !coop && bw_render_stream_present(worldDrawn, capture);
    if (!coop && !shoulder && !steady && w > 0 && h > 0) draw_mirror(w, h);
    n.coopFinishWindow();
    // Taken last, once whichever view won has been drawn into the window.
    if (kMirrorCapture.on() && capture) bw_render_capture_window(captureName);
    if (timed) bw_render_end_timer(kWindowTimers);
}

// On a frame that refreshes the window: F8, then whether the steady
// recording view stands in (the eye pass copies the eyes for it) and its pose.
void steady_for_window(const PresentState& s, const pcvr::FrameState& f) {
    SteadyView& steady = bw_render_steady_view();
    // Cleared on every present, so a view made ready for an earlier frame is not shown again on a
    // frame that did not prepare one.
    steady.active = steady.ready = false;
    if (!s.view.windowDue) return;
    bw_render_window_mode_keys();
    if (!bw_render_stream_wants_steady_view(bw_render_stream_window_mode())) return;
    steady.active = true;
    bw_render_steady_view_pose(f.head.pose, f.time);
}

// The order matters: entry points are loaded first, and programs and eye targets are attempted
// only once all of those were found.
bool ready_to_draw() {
    VrGlEntryPoints& gl = bw_render_gl();
    if (!gl.tried) bw_render_load_gl_entry_points();
    return gl.allFound && bw_render_build_compositor_programs() && bw_render_ensure_eye_targets();
}

} // namespace

// Refers to the live state, so its values change with the next present. Copy what has to outlast
// it.
const VrPresentView& bw_render_present_view() { return vrPresentState().view; }

void bw_render_upload_rgba(uint32_t& texture, int32_t w, int32_t h, const uint8_t* pixels) {
    upload_rgba(texture, w, h, pixels);
}

namespace {

// Heading of the head's view: its backward axis, blended towards its up axis
// when the head looks within about 45 degrees of straight up or down.
float steady_yaw(const pcvr::Mat34& head) {
    const float s = head.m[1][2], zx = head.m[0][2], zz = head.m[2][2], yx = head.m[0][1], yz = head.m[2][1];
    // The blend starts where the backward axis has a vertical part of 0.7 and is complete at 0.95;
    // at 0.825 it is half.
    const float q = (std::fabs(s) - 0.7f) * 4.0f;
    if (q < 0.0f) return std::atan2(zx, zz);
    const float h = std::min(q, 1.0f);
    // Looking down, the up axis points the way the head is facing, so it is subtracted to get a
    // backward heading. Looking up, it points backward and is added.
    if (s > 0.0f) return std::atan2(zx * (1.0f - h) - h * yx, zz * (1.0f - h) - h * yz);
    return std::atan2(zx * (1.0f - h) + h * yx, zz * (1.0f - h) + h * yz);
}

// Share of the remaining distance to cover in one step for a given cut-off frequency. At 1 Hz and
// 1/90 s it is about 0.065, and it stays below 1 however long the step.
float low_pass_factor(float dt, float hz) { return dt / (dt + 1.0f / (6.2831855f * hz)); }

} // namespace

// Smooths heading and pitch with a cut-off that rises with turning speed: a still head is steadied
// strongly, a fast turn lags little. For yaw it is 0.6 Hz at rest and 5.6 Hz at 2 radians a
// second.
pcvr::Mat34 bw_render_steady_view_pose(const pcvr::Mat34& head, double now) {
    PresentState& s = vrPresentState();
    const float yaw = steady_yaw(head);
    // Positive when looking up. The clamp keeps a value rounded slightly past 1 from turning asin
    // into NaN.
    const float pitch = std::asin(-std::clamp(head.m[1][2], -1.0f, 1.0f));
    const float dt = static_cast<float>(now - s.steadyLast);
    // On first use or after a pause of more than half a second, jump straight to the head's angles
    // and do not glide from old ones.
    if (!s.steadySmoothed || now - s.steadyLast > 0.5) {
        s.smoothYaw = yaw;
        s.smoothPitch = pitch;
        s.yawSpeed = s.pitchSpeed = 0.0f;
        s.steadySmoothed = true;
    } else if (dt > 1e-5f) {
        const float a = low_pass_factor(dt, 1.0f);
        // Speed is measured between raw angles, so the previous raw values must not be replaced
        // until after this. A second call at the same time skips the branch, which also avoids
        // dividing by a near-zero step.
        s.yawSpeed += a * (wrap_pi(yaw - s.rawYaw) / dt - s.yawSpeed);
        s.pitchSpeed += a * ((pitch - s.rawPitch) / dt - s.pitchSpeed);
        s.smoothYaw = wrap_pi(s.smoothYaw +
                              wrap_pi(yaw - s.smoothYaw) * low_pass_factor(dt, 0.6f + 2.5f * std::fabs(s.yawSpeed)));
        s.smoothPitch += (pitch - s.smoothPitch) * low_pass_factor(dt, 0.4f + 1.5f * std::fabs(s.pitchSpeed));
    }
    s.rawYaw = yaw;
    s.rawPitch = pitch;
    s.steadyLast = now;
    // Aims 4 degrees below the smoothed pitch and stays between 60 degrees down and 45 up. The
    // limits apply to the pose only, not to the smoothing state.
    const float p = std::max(std::min(s.smoothPitch - 0.06981317f, 0.7853982f), -1.0471976f);
    const float cy = std::cos(s.smoothYaw), sy = std::sin(s.smoothYaw), cp = std::cos(p), sp = std::sin(p);
    // Rotation without roll or position: a tilted head leaves the horizon level.
    s.view.steadyViewPose = pcvr::Mat34{{{cy, sp * sy, cp * sy, 0}, {0, cp, -sp, 0}, {-sy, sp * cy, cp * cy, 0}}};
    return s.view.steadyViewPose;
}

double bw_render_reveal_hold() { return kRevealHold.number(3.0); }

void bw_render_present(const PresentRequest* request) {
    // Declared first and so destroyed last, which keeps the heap scope in force while the frame
    // lists are emptied on the way out.
    const PcHostHeapScope cHeap;
    const FrameListsEmptied emptied;
    const FrameRasterOnAtEnd rasterOn;
    // Every early return leaves the window marked as not due. The real answer is stored only at
    // the end, after the window has been drawn.
    bw_render_set_window_due(false);
    if (!request) return;
    PresentState& s = vrPresentState();
    const pcvr::FrameState& f = *bw_vr_frame();
    s.view.presentHasRun = true;
    bw_render_note_present_thread();
    note_second_present(s, f, *request);
    // The steps below change worldDrawn, the canvas and the shadow fields. They do so in this
    // copy, and the caller's request stays untouched.
    PresentRequest copy = *request;
    keep_world(s, copy, f.frameNumber);
    world_or_not(s, copy, f.time);
    lead_in(s, copy);
    s.lastMode = bw_vr_mode();
    bw_render_end_world_timer();
    if (!ready_to_draw()) return;
    const double started = bw_vr_now_ms();
    bw_render_note_present_start();
    const int compositorSet = bw_render_compositor_timer_set();
    const bool timed = bw_render_begin_timer(compositorSet);
    camera_line(copy, f);
    fade(s, copy, f.time, f.dt);
    place_cinema(s, copy, f.head.pose);
    s.view.watchFaceReady = bw_render_neighbours().watchFaceReady();
    // Places the HUD before the watch face, the message panel and the eye passes, which all use
    // this frame's placement.
    bw_render_place_hud(s.hud, f.dt);
    watch_face(s, copy, f.dt);
    glove_marks(s);
    bw_render_add_test_marks(copy.worldDrawn != 0);
    message_panel(s, copy, f.head.pose, f.dt);
    gpu_load(s);
    bw_render_update_visor_for_frame(f.dt, copy.worldDrawn != 0);
    s.view.windowDue = bw_render_window_due();
    // Has to come before the eye passes, which look at whether the steady view is active.
    steady_for_window(s, f);
    // When the photo frame takes over, both eye passes are skipped, but the eye textures are still
    // submitted below.
    if (!bw_render_neighbours().photoFrame(copy.worldDrawn != 0))
        for (int eye = 0; eye < 2; ++eye) bw_render_eye_pass(eye, copy, s.hud);
    bw_render_clear_frame_lists();
    const EyeTargets& t = bw_render_targets();
    bw_vr_submit_eye(0, t.eyeTexture[0]);
    bw_vr_submit_eye(1, t.eyeTexture[1]);
    s.view.lastHeadPose = f.head.pose;
    std::string captureName;
    if (bw_render_capture_requested()) {
        captureName = bw_render_take_capture_request();
        bw_render_frame_raster_before_capture(captureName.c_str());
        bw_render_capture_eyes(captureName, copy.canvasTexture, copy.canvasWidth, copy.canvasHeight);
        bw_render_capture_steady(captureName);
        // desktop_window() reads an empty name as "no capture", so an unnamed request gets a name
        // here for the window's part.
        if (captureName.empty()) captureName = "capture";
    }
    if (timed) bw_render_end_timer(compositorSet);
    if (s.view.windowDue) desktop_window(s, captureName, copy.worldDrawn != 0);
    VrGlEntryPoints& gl = bw_render_gl();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glUseProgram(0);
    gl.glDisable(GL_BLEND);
    bw_render_set_window_due(s.view.windowDue);
    bw_render_time_present(bw_vr_now_ms() - started);
}

// Read by hold_for_texture_pack() when the next world begins, and cleared there, so it lengthens
// one reveal only.
void bw_render_present_after_loading_frame() { vrPresentState().afterLoad = true; }

uint64_t bw_render_world_frames_shown() { return vrPresentState().worldFramesShown; }

// The next present places the cinema screen, HUD and message panel from the head's pose at that
// time. Fades and the world's state carry on.
void bw_render_present_forget_placements() {
    PresentState& s = vrPresentState();
    s.view.cinemaPlaced = false;
    s.hud = HudPlacement{};
    s.messagePanelYawSet = false;
    bw_render_forget_hud_follow();
}

void bw_render_present_reset_for_tests() {
    VrGlEntryPoints& gl = bw_render_gl();
    PresentState& s = vrPresentState();
    // The GL objects go first, because replacing the state below loses their names. The function
    // pointers are checked since the entry points may never have been loaded.
    for (uint32_t* t : {&s.view.watchFaceTexture, &s.view.gloveMarkTexture, &s.loadTexture})
        if (*t && gl.glDeleteTextures) gl.glDeleteTextures(1, t);
    if (s.loadFramebuffer && gl.glDeleteFramebuffers) gl.glDeleteFramebuffers(1, &s.loadFramebuffer);
    if (s.loadProgram && gl.glDeleteProgram) gl.glDeleteProgram(s.loadProgram);
    vrPresentState() = PresentState{};
}

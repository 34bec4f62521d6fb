// The eye pass. The order is one table of steps; each step says in which
// kind of frame it runs, and the later layers it names are drawn by their own
// subsystems (a layer that does not exist yet draws nothing).
#include "pc_port/vr_render/eye_pass.h"

#include <cmath>
#include <cstdio>

#include "pc_port/present/hooks/vr_render.h"
#include "pc_port/vr_render/eye_layers.h"
#include "pc_port/vr_render/eye_targets.h"
#include "pc_port/vr_render/neighbours.h"
#include "pc_port/vr_render/overlays.h"
#include "pc_port/vr_render/programs.h"
#include "pc_port/vr_render/sky.h"
#include "pc_port/vr_render/vr_gl.h"

namespace {

// Composes one eye's picture in that eye's compose framebuffer: bw_render_eye_pass fills an
// EyeFrame and walks kSteps over it. Steps lean on the blend and depth state left by earlier ones,
// and a step that binds another framebuffer binds the compose target again before the next one
// runs. Steady view, frame lists, trace and kept depth sit in one static state shared by both
// eyes. Eye 0 has to run before eye 1, which takes back the depth eye 0 kept and marks the steady
// view ready.
constexpr float kClear[4] = {0.018f, 0.022f, 0.035f, 1.0f};
// In game units, whatever the mapping's scale: at 15.6 units a metre the far plane lies about 820
// metres away.
constexpr float kWorldFar = 12800.0f;
constexpr float kNearFallbackMetres = 0.05f;
constexpr float kDefaultUnitsPerMetre = 15.6f;

// In a mono world both eyes' compose targets share the world's depth layer,
// and eye 0's overlays write depth into it. The world's own depth is kept in
// the second layer (unused in mono) for eye 1 to start from.
struct KeptWorldDepth {
    GLuint framebuffer = 0; // colour and depth of layer 1
    GLuint depthArray = 0;  // the depth array it was made for
    bool kept = false;      // eye 0 of this frame kept it
};

struct EyePassState {
    SteadyView steady;
    VrFrameLists lists;
    std::vector<std::string> trace;
    bool traceOn = false;
    KeptWorldDepth keptDepth;
};

EyePassState& eyePassState() {
    static EyePassState s;
    return s;
}

// What one eye's steps share.
struct EyeFrame {
    int eye;
    bool world;
    const PresentRequest* request;
    const HudPlacement* hud;
    float viewProjection[16];
    const EyeTargets* targets;
};

// The entry is the eye and the step, such as "0 gloves". It is written before the drawing, so it
// shows that a step was reached, not that it put anything on the screen.
void note(const EyeFrame& f, const char* step) {
    if (eyePassState().traceOn) eyePassState().trace.push_back(std::to_string(f.eye) + " " + step);
}

void layer(const EyeFrame& f, VrEyeLayer which, const char* step) {
    note(f, step);
    if (bw_render_draw_own_layer(which, f.eye, f.world, f.viewProjection, *f.request, *f.hud)) return;
    bw_render_neighbours().drawLayer(which, f.eye, f.viewProjection);
}

// --- Pose arithmetic (rotation rows, translation in the fourth column).

struct Rigid {
    float r[3][3];
    pcvr::Vec3 p;
};

Rigid from34(const pcvr::Mat34& m) {
    Rigid o;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) o.r[i][j] = m.m[i][j];
    o.p = pcvr::position(m);
    return o;
}

// Writes out while it still reads a and b, so out must be neither of them.
void mul33(const float a[3][3], const float b[3][3], float out[3][3]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
}

pcvr::Vec3 apply33(const float a[3][3], pcvr::Vec3 v) {
    pcvr::Vec3 out;
    for (int i = 0; i < 3; ++i) out[i] = a[i][0] * v.x + a[i][1] * v.y + a[i][2] * v.z;
    return out;
}

struct Mapping {
    float unitsPerMetre;
    float yaw[3][3];
    pcvr::Vec3 origin;
};

Mapping world_mapping() {
    const pcvr::WorldMapping* w = bw_vr_world_mapping();
    Mapping m;
    // Only the scale has a fallback; yaw and origin are taken as they stand even while nothing is
    // mapped.
    m.unitsPerMetre = w->mapped ? w->unitsPerMetre : kDefaultUnitsPerMetre;
    const float s = std::sin(w->yaw), c = std::cos(w->yaw);
    // A turn about the vertical axis: at a yaw of 90 degrees the direction (0, 0, -1) becomes (-1,
    // 0, 0).
    const float yaw[3][3] = {{c, 0, s}, {0, 1, 0}, {-s, 0, c}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m.yaw[i][j] = yaw[i][j];
    m.origin = w->origin;
    return m;
}

// The eye's pose: in the room (metres), or carried into the world.
Rigid eye_pose(int eye, bool worldView) {
    const pcvr::FrameState* f = bw_vr_frame();
    const Rigid head = from34(f->head.pose), toHead = from34(f->eyes[eye].eyeToHead);
    Rigid out;
    float headRot[3][3];
    // The eye's own rotation is applied first and the head's after it, which leads from eye space
    // to the room.
    mul33(head.r, toHead.r, headRot);
    if (!worldView) {
        out.p = head.p + apply33(head.r, toHead.p);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) out.r[i][j] = headRot[i][j];
        return out;
    }
    const Mapping m = world_mapping();
    mul33(m.yaw, headRot, out.r);
    // Lengths are scaled but rotations are not: an eye 0.032 metres off the head's middle lies
    // about 0.5 units off it at 15.6 units a metre.
    const pcvr::Vec3 offset = apply33(head.r, toHead.p * m.unitsPerMetre);
    const pcvr::Vec3 inRoom = head.p * m.unitsPerMetre + offset;
    out.p = m.origin + apply33(m.yaw, inRoom);
    return out;
}

// An off-centre projection held in rows, so GL has to be given it with the transpose flag. The
// tangents l and r land on -1 and 1 across, t and b on -1 and 1 upwards, and the distances n and f
// on depths -1 and 1. With l = -1 and r = 1 the picture is centred: out[0] is 1 and out[2] is 0.
void projection(const pcvr::EyeInfo& e, float n, float f, float out[16]) {
    const float l = e.tanLeft, r = e.tanRight, t = e.tanTop, b = e.tanBottom;
    for (int i = 0; i < 16; ++i) out[i] = 0.0f;
    out[0] = 2.0f / (r - l);
    out[2] = (r + l) / (r - l);
    out[5] = 2.0f / (b - t);
    out[6] = (b + t) / (b - t);
    out[10] = -(f + n) / (f - n);
    out[11] = -2.0f * f * n / (f - n);
    out[14] = -1.0f;
}

// --- GL helpers the steps share.

void draw_vertex_list(const float* vertices, int32_t count) {
    bw_render_draw_vertex_list(vertices, static_cast<size_t>(count) * kOverlayFloats);
}

// GL_FRAMEBUFFER sets the read and the draw binding together, which also ends the split bindings a
// blit leaves behind.
void bind_compose(const EyeFrame& f) {
    VrGlEntryPoints& gl = bw_render_gl();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, f.targets->composeFramebuffer[f.eye]);
    gl.glViewport(0, 0, f.targets->width, f.targets->height);
}

// The framebuffer over layer 1 of the eye targets, made anew whenever the
// targets were; 0 when it cannot be completed.
GLuint kept_depth_framebuffer(const EyeTargets& t) {
    KeptWorldDepth& k = eyePassState().keptDepth;
    VrGlEntryPoints& gl = bw_render_gl();
    // The depth array's name tells whether the targets are still those the framebuffer was built
    // on.
    if (k.framebuffer && k.depthArray == t.depthArray) return k.framebuffer;
    if (k.framebuffer) gl.glDeleteFramebuffers(1, &k.framebuffer);
    // Resetting the whole struct also drops the kept flag, so eye 1 can't be given depth that
    // belonged to the old targets.
    k = KeptWorldDepth{};
    gl.glGenFramebuffers(1, &k.framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, k.framebuffer);
    gl.glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, t.colourArray, 0, 1);
    gl.glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, t.depthArray, 0, 1);
    const GLenum status = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        std::printf("[VR] %s framebuffer incomplete (0x%x)\n", "kept world depth", status);
        std::fflush(stdout);
        gl.glDeleteFramebuffers(1, &k.framebuffer);
        // With the name at 0 the next call tries again, and share_mono_world_depth leaves the
        // depth as it is.
        k.framebuffer = 0;
    }
    k.depthArray = t.depthArray;
    return k.framebuffer;
}

void blit_depth(GLuint from, GLuint to, int32_t w, int32_t h) {
    VrGlEntryPoints& gl = bw_render_gl();
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    // GL accepts no filter but GL_NEAREST for depth. Both bindings stay split afterwards, so the
    // caller has to bind its target again.
    gl.glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
}

// Eye 0 keeps the world's depth before anything is drawn over it; eye 1
// takes it back, so it tests against the world and not eye 0's overlays.
void share_mono_world_depth(const EyeFrame& f) {
    const EyeTargets& t = *f.targets;
    // With multiview the second layer is in use and must not be overwritten.
    if (t.multiview) return;
    KeptWorldDepth& k = eyePassState().keptDepth;
    const GLuint kept = kept_depth_framebuffer(t);
    if (!kept) return;
    if (f.eye == 0) {
        blit_depth(t.composeFramebuffer[0], kept, t.width, t.height);
        k.kept = true;
    } else if (k.kept) {
        blit_depth(kept, t.composeFramebuffer[f.eye], t.width, t.height);
        // The kept depth serves once; an eye 1 without an eye 0 before it gets no depth from an
        // earlier frame.
        k.kept = false;
    }
}

// --- The steps.

void step_begin(EyeFrame& f) {
    VrGlEntryPoints& gl = bw_render_gl();
    bind_compose(f);
    // A scissor left on would crop the clears and blits that follow, and a closed colour or depth
    // mask would make glClear skip that buffer.
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_CULL_FACE);
    gl.glDisable(GL_STENCIL_TEST);
}

void step_background(EyeFrame& f) {
    VrGlEntryPoints& gl = bw_render_gl();
    if (f.world) {
        note(f, "world image");
        const int32_t w = f.targets->width, h = f.targets->height;
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, f.targets->eyeLayerFramebuffer[f.eye]);
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, f.targets->composeFramebuffer[f.eye]);
        gl.glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        share_mono_world_depth(f);
        bind_compose(f);
        layer(f, kLayerShadowCompose, "shadow compose");
        note(f, "table room");
        float room[16];
        // The table room is drawn in room metres even in a world frame, so it needs a matrix of
        // its own; the near distance of 0 is not read for a room view.
        bw_render_eye_view_projection(f.eye, false, 0.0f, room);
        bw_render_neighbours().tableRoom(f.eye, room);
        bind_compose(f);
        return;
    }
    note(f, "dark room");
    gl.glClearColor(kClear[0], kClear[1], kClear[2], kClear[3]);
    gl.glClearDepth(1.0);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void step_late_sky(EyeFrame& f) {
    VrGlEntryPoints& gl = bw_render_gl();
    const GLuint sky = bw_render_programs().program[kSky];
    // This way out leaves the depth test off, just as the end of the step does.
    if (bw_render_neighbours().skyDrawn() || !sky) {
        gl.glDisable(GL_DEPTH_TEST);
        return;
    }
    note(f, "late sky");
    const pcvr::EyeInfo& e = bw_vr_frame()->eyes[f.eye];
    const Rigid pose = eye_pose(f.eye, true);
    const VrProgramUniforms& u = bw_render_programs().uniforms[kSky];
    gl.glUseProgram(sky);
    gl.glUniform4f(u.loc[0], e.tanLeft, e.tanRight, e.tanTop, e.tanBottom);
    // The rotation is stored in rows, hence GL_TRUE. The sky needs directions only, so the eye's
    // position is not passed.
    gl.glUniformMatrix3fv(u.loc[1], 1, GL_TRUE, &pose.r[0][0]);
    SkyUniforms sky_uniforms;
    // The program's uniforms 2 to 13 are the sky's shared 0 to 11; both lists have to keep the
    // same order.
    for (int i = 0; i < 12; ++i) sky_uniforms.loc[i] = u.loc[2 + i];
    const bool land_noise = bw_render_set_sky_uniforms(sky_uniforms);
    gl.glDisable(GL_BLEND);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(GL_LEQUAL);
    // The sky is tested against the world's depth but writes none. Depth writes stay off until
    // step_hands turns them on again.
    gl.glDepthMask(GL_FALSE);
    bw_render_draw_covering_triangle();
    if (land_noise) gl.glBindTexture(GL_TEXTURE_2D, 0);
    gl.glDisable(GL_DEPTH_TEST);
}

// Blending for premultiplied colours: a source of 0.5 with alpha 0.5 over 0.8 gives 0.5 + 0.8 x
// 0.5 = 0.9. Colours not yet multiplied by their alpha would come out too bright.
void step_blending(EyeFrame&) {
    VrGlEntryPoints& gl = bw_render_gl();
    gl.glEnable(GL_BLEND);
    gl.glBlendEquation(GL_FUNC_ADD);
    gl.glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Which hands are drawn: gloves first where the settings or a running fit
// ask for them, the controller models when the gloves drew nothing.
void step_hands(EyeFrame& f) {
    VrGlEntryPoints& gl = bw_render_gl();
    const VrRenderNeighbours& n = bw_render_neighbours();
    const pcvr::VrSettings* s = bw_vr_settings();
    // Hands are drawn opaque and write depth, so that the nearer one covers the other and later
    // depth-tested overlays can lie behind them.
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(GL_LEQUAL);
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_BLEND);
    // An immersive cutscene hides the hands even during a glove fit, but an open menu brings them
    // back.
    const bool cutsceneHides = f.world && n.immersiveCutscene() && !n.menuShown();
    const bool fitting = n.gloveFitRunning();
    // A running fit overrides the settings: with showHands off the gloves are still tried, and the
    // controllers stand in if they draw nothing.
    const bool tryGloves = fitting || (s->showHands && s->handStyle == 0);
    const bool anyHands = fitting || s->showHands;
    if (anyHands && !cutsceneHides) {
        bool glovesDrew = false;
        if (tryGloves) {
            note(f, "gloves");
            glovesDrew = n.drawGloves(f.eye, f.viewProjection, f.world);
        }
        if (!glovesDrew) {
            const pcvr::FrameState* fs = bw_vr_frame();
            for (int hand = 0; hand < 2; ++hand) {
                // Without a tracked grip there is no current pose to put a model at.
                if (!fs->hands[hand].connected || !fs->hands[hand].grip.tracked) continue;
                layer(f, static_cast<VrEyeLayer>(kLayerController0 + hand), hand ? "controller 1" : "controller 0");
            }
        }
    }
    // A room frame skips the world steps that would turn blending on again, so its state for the
    // tail is set here.
    if (!f.world) {
        gl.glEnable(GL_BLEND);
        gl.glDisable(GL_DEPTH_TEST);
    }
}

// The hand camera and the friend start with the blending off that step_hands left; the layers
// after them are blended over the picture.
void step_world_overlays(EyeFrame& f) {
    VrGlEntryPoints& gl = bw_render_gl();
    layer(f, kLayerHandCamera, "hand camera");
    layer(f, kLayerFriend, "friend");
    gl.glEnable(GL_BLEND);
    layer(f, kLayerGloveMark, "glove mark");
    layer(f, kLayerWatchFace, "watch face");
    layer(f, kLayerRadar, "radar");
    // Depth writes are on for the next step whatever the layers did to the mask.
    gl.glDepthMask(GL_TRUE);
}

void step_lines(EyeFrame& f) {
    const std::vector<float>& v = eyePassState().lists.lineVertices;
    const GLuint colour = bw_render_programs().program[kColour];
    // Seven floats make one vertex, so a shorter list holds nothing to draw.
    if (v.size() < 7 || !colour) return;
    note(f, "lines");
    VrGlEntryPoints& gl = bw_render_gl();
    gl.glUseProgram(colour);
    gl.glUniformMatrix4fv(bw_render_programs().uniforms[kColour].loc[0], 1, GL_TRUE, f.viewProjection);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(GL_LEQUAL);
    // Lines hide behind the world and the hands but write no depth, so they can't cut into the
    // marks drawn next.
    gl.glDepthMask(GL_FALSE);
    // The division drops an unfinished vertex: 42 floats are 6 vertices, and so are 45.
    draw_vertex_list(v.data(), static_cast<int32_t>(v.size() / 7));
}

void step_marks(EyeFrame& f) {
    if (eyePassState().lists.marks > 0) layer(f, kLayerMarks, "marks");
}

// Frees both eyes' targets at once but makes none; the names set to 0 tell step_steady_copy to
// build each eye's when it gets there.
void remake_steady_targets(SteadyView& s, int32_t w, int32_t h) {
    VrGlEntryPoints& gl = bw_render_gl();
    for (int e = 0; e < 2; ++e) {
        if (s.framebuffer[e]) gl.glDeleteFramebuffers(1, &s.framebuffer[e]);
        if (s.texture[e]) gl.glDeleteTextures(1, &s.texture[e]);
        s.framebuffer[e] = s.texture[e] = 0;
    }
    s.width = w;
    s.height = h;
}

bool make_steady_target(EyeFrame& f, SteadyView& s) {
    VrGlEntryPoints& gl = bw_render_gl();
    GLuint& tex = s.texture[f.eye];
    bw_render_make_image_texture(tex, s.width, s.height);
    gl.glGenFramebuffers(1, &s.framebuffer[f.eye]);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer[f.eye]);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    const GLenum status = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) return true;
    std::printf("[VR] %s framebuffer incomplete (0x%x)\n", "steady view", static_cast<unsigned>(status));
    std::fflush(stdout);
    // Switching the view off here also makes step_steady_hud skip this eye, which would otherwise
    // draw into the incomplete framebuffer.
    s.active = false;
    bind_compose(f);
    return false;
}

// Copies the picture as it stands before the visor, the cards and the panels, so the steady view
// has none of them. Its HUD is drawn into the copy afterwards by step_steady_hud.
void step_steady_copy(EyeFrame& f) {
    SteadyView& s = eyePassState().steady;
    if (!s.active) return;
    const int32_t w = f.targets->width, h = f.targets->height;
    if (s.width != w || s.height != h) remake_steady_targets(s, w, h);
    if (!s.texture[f.eye] && !make_steady_target(f, s)) return;
    note(f, "steady copy");
    VrGlEntryPoints& gl = bw_render_gl();
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, f.targets->composeFramebuffer[f.eye]);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.framebuffer[f.eye]);
    gl.glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    bind_compose(f);
}

void step_visor(EyeFrame& f) { layer(f, kLayerVisor, "visor"); }

// The cards see the watch where the wrist shows it this frame.
void step_cards(EyeFrame& f) {
    note(f, "cards");
    const HudPlacement& hud = *f.hud;
    // Off the wrist the opacity is 0 whatever the fade says; on it a fade of 0.6 is passed on as
    // 0.6.
    const float watchOpacity = hud.onWrist ? hud.fade : 0.0f;
    bw_render_neighbours().drawCards(f.eye, f.world, hud.pose, 0.5f * hud.width, watchOpacity);
    // The cards may have bound framebuffers of their own, and the HUD canvas comes next.
    bind_compose(f);
}

// The order is the stacking: each layer is painted over those before it, with the late comfort
// layer on top.
void step_tail(EyeFrame& f) {
    step_cards(f);
    layer(f, kLayerHudCanvas, "hud canvas");
    layer(f, kLayerNotePanel, "note panel");
    layer(f, kLayerCoopNotice, "coop notice");
    layer(f, kLayerLateComfort, "late comfort");
}

void step_steady_hud(EyeFrame& f) {
    SteadyView& s = eyePassState().steady;
    if (!s.active) return;
    VrGlEntryPoints& gl = bw_render_gl();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer[f.eye]);
    gl.glViewport(0, 0, f.targets->width, f.targets->height);
    layer(f, kLayerSteadyHud, "steady hud");
    bind_compose(f);
    // Set after the second eye only, so that ready is not raised while eye 1's copy still lacks
    // its HUD.
    if (f.eye == 1) s.ready = true;
}

enum class Runs { Always, World, Room };

struct EyeStep {
    Runs runs;
    void (*run)(EyeFrame&);
};

// The pass's order. Nothing is drawn out of it.
constexpr EyeStep kSteps[] = {
    {Runs::Always, step_begin},    {Runs::Always, step_background}, {Runs::World, step_late_sky},
    {Runs::Always, step_blending}, {Runs::Always, step_hands},      {Runs::World, step_world_overlays},
    {Runs::World, step_lines},     {Runs::World, step_marks},       {Runs::Always, step_steady_copy},
    {Runs::World, step_visor},     {Runs::Always, step_tail},       {Runs::Always, step_steady_hud},
};

} // namespace

// One triangle with corners (-1, -1), (3, -1) and (-1, 3). Its long side runs through (1, 1), so
// it covers the whole clip square without a seam across the middle.
void bw_render_draw_covering_triangle() {
    static const float kCorners[21] = {-1, -1, 0, 0, 0, 0, 0, 3, -1, 0, 0, 0, 0, 0, -1, 3, 0, 0, 0, 0, 0};
    draw_vertex_list(kCorners, 3);
}

SteadyView& bw_render_steady_view() { return eyePassState().steady; }
VrFrameLists& bw_render_frame_lists() { return eyePassState().lists; }
// Meant for between frames, not between eyes: both eyes draw from the same lists, and clearing
// after eye 0 would leave eye 1 without lines and marks.
void bw_render_clear_frame_lists() {
    eyePassState().lists.lineVertices.clear();
    eyePassState().lists.marks = 0;
}

void bw_render_eye_view_projection(int eye, bool worldView, float nearDistance, float out[16]) {
    float n = 0.05f, f = 100.0f;
    if (worldView) {
        // Without a near distance from the request the plane lies 0.05 metres away, which is 0.78
        // units at 15.6 units a metre.
        n = nearDistance > 0.0f ? nearDistance : kNearFallbackMetres * world_mapping().unitsPerMetre;
        f = kWorldFar;
    }
    float proj[16];
    projection(bw_vr_frame()->eyes[eye], n, f, proj);
    const Rigid pose = eye_pose(eye, worldView);
    // The view is the pose's inverse: the rotation transposed, the position
    // taken back through it.
    float view[16] = {};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) view[i * 4 + j] = pose.r[j][i];
        // For an unturned eye at a height of 1.6 this puts -1.6 in view[7], which moves the eye to
        // the origin.
        view[i * 4 + 3] = -(pose.r[0][i] * pose.p.x + pose.r[1][i] * pose.p.y + pose.r[2][i] * pose.p.z);
    }
    view[15] = 1.0f;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            // Projection times view, both in rows, so a point is taken through the view first. The
            // result is in rows too and is uploaded with GL_TRUE.
            for (int k = 0; k < 4; ++k) sum += proj[i * 4 + k] * view[k * 4 + j];
            out[i * 4 + j] = sum;
        }
}

void bw_render_eye_pass(int eye, const PresentRequest& request, const HudPlacement& hud) {
    EyeFrame f{};
    f.eye = eye;
    f.world = request.worldDrawn != 0;
    f.request = &request;
    f.hud = &hud;
    f.targets = &bw_render_targets();
    // Worked out once, before any step: the layers share this matrix, in game units for a world
    // frame and in metres for a room.
    bw_render_eye_view_projection(eye, f.world, request.nearDistance, f.viewProjection);
    for (const EyeStep& s : kSteps) {
        if (s.runs == Runs::World && !f.world) continue;
        if (s.runs == Runs::Room && f.world) continue;
        s.run(f);
    }
}

const std::vector<std::string>& bw_render_eye_pass_trace() { return eyePassState().trace; }
// Switching the trace off clears it as well, so it has to be read before that.
void bw_render_trace_eye_passes(bool on) {
    eyePassState().traceOn = on;
    eyePassState().trace.clear();
}

// The headset frame in a window: an SDL window with a GL 3.3 core context,
// the scripted runtime standing for the emulated headset (1512 x 1680 eyes at
// Render Resolution 50%: 756 x 840), and each frame ended as the port's
// frame end and retrace wait end it: the present, then the window's swap
// only when the pacing says so. With --quad the world framebuffer gets a
// coloured rectangle on a grey ground, as a world pass would have drawn.
// With --world each frame runs as in the game: the translator's frame
// begin, a world pass opened from the emulated head, a ground quad drawn
// through the translator under the game's fog, and the port's frame end.
// With --canvas the frame is what the player sees in play: the world image
// only below the horizon (the noon sky above it), a 640 x 480 HUD canvas in
// the request (its message panel in front) and both controllers tracked
// before the head (the emulated headset has no render models: the boxes).
// With --gloves the frame is --canvas's without the canvas: both hands
// before the head, drawn as gloves when ZIBBET_VR_GLOVE_MODEL names a glove
// model file.
//
//   vr_render_harness [--frames N] [--capture NAME] [--quad | --world | --canvas | --gloves]
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/host/hooks/present.h"
#include "pc_port/host/hooks/vr_render.h"
#include "pc_port/platform/platform.h"
#include "pc_port/present/hooks/vr_render.h"
#include "pc_port/vr_render/captures.h"
#include "pc_port/vr_render/eye_targets.h"
#include "pc_port/vr_render/vr_gl.h"
#include "pc_port/vr_render/world_hooks.h"
#include "tests/support/gx_colour_quad.h"
#include "tests/support/vr_runtime_fake.h"

namespace {

struct Options {
    int frames = 3;
    std::string capture;
    bool quad = false;
    bool world = false;
    bool canvas = false;
    bool gloves = false;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            o.frames = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--capture") == 0 && i + 1 < argc) {
            o.capture = argv[++i];
        } else if (std::strcmp(argv[i], "--quad") == 0) {
            o.quad = true;
        } else if (std::strcmp(argv[i], "--world") == 0) {
            o.world = true;
        } else if (std::strcmp(argv[i], "--canvas") == 0) {
            o.canvas = true;
        } else if (std::strcmp(argv[i], "--gloves") == 0) {
            o.gloves = true;
        } else {
            std::fprintf(stderr, "usage: %s [--frames N] [--capture NAME] [--quad | --world | --canvas | --gloves]\n",
                         argv[0]);
            return false;
        }
    }
    return o.frames > 0;
}

SDL_Window* open_window() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return nullptr;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* w = SDL_CreateWindow("headset frame", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800, 450,
                                     SDL_WINDOW_OPENGL);
    if (!w || !SDL_GL_CreateContext(w)) return nullptr;
    // The driver's own allocations outlive the window; the leak report of a
    // sanitizer build keeps to ours.
    pcplat::keep_gl_libraries_mapped();
    return w;
}

// The world image in grey at one depth (the world framebuffer left bound).
void clear_world(double depth) {
    VrGlEntryPoints& gl = bw_render_gl();
    const EyeTargets& t = bw_render_targets();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, t.worldFramebuffer);
    gl.glViewport(0, 0, t.width, t.height);
    gl.glClearColor(0.25f, 0.25f, 0.25f, 1.0f);
    gl.glClearDepth(depth);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// What the world pass would leave in the world image: drawn everywhere (depth
// nearer than the far plane, so the late sky leaves it alone).
void draw_world(bool quad) {
    VrGlEntryPoints& gl = bw_render_gl();
    const EyeTargets& t = bw_render_targets();
    clear_world(0.5);
    if (!quad) return;
    gl.glEnable(GL_SCISSOR_TEST);
    gl.glScissor(t.width / 4, t.height / 4, t.width / 2, t.height / 2);
    gl.glClearColor(0.9f, 0.2f, 0.1f, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The world image below the horizon only: the upper half keeps the far
// depth, so the late sky fills it.
void draw_lower_world() {
    VrGlEntryPoints& gl = bw_render_gl();
    const EyeTargets& t = bw_render_targets();
    clear_world(1.0);
    gl.glEnable(GL_SCISSOR_TEST);
    gl.glScissor(0, 0, t.width, t.height / 2);
    gl.glClearDepth(0.999); // some 47 m away: the hands are nearer
    gl.glClear(GL_DEPTH_BUFFER_BIT);
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The game's flat picture: opaque magenta, as its messages would fill it.
uint32_t make_canvas() {
    VrGlEntryPoints& gl = bw_render_gl();
    std::vector<uint8_t> px(size_t(640) * 480 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = 200;
        px[i + 1] = 40;
        px[i + 2] = 160;
        px[i + 3] = 255;
    }
    GLuint tex = 0;
    gl.glGenTextures(1, &tex);
    gl.glBindTexture(GL_TEXTURE_2D, tex);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 640, 480, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    return tex;
}

// Both controllers 40 cm before the head, 25 cm low, 20 cm to each side.
void hold_controllers() {
    for (int hand = 0; hand < 2; ++hand) {
        pcvr::HandState& h = zbtest::vrfake::runtime().frame.hands[hand];
        h.connected = true;
        h.grip.tracked = true;
        h.grip.pose = pcvr::kIdentity34;
        h.grip.pose.m[0][3] = hand ? 0.2f : -0.2f;
        h.grip.pose.m[1][3] = -0.25f;
        h.grip.pose.m[2][3] = -0.4f;
    }
}

// The game's camera for the headset: the head 1.6 m over the ground, looking
// along -z, with the eyes' 90-degree view; the translator's projection of it.
constexpr float kEyeHeight = 1.6f * 15.6f;

void set_camera() {
    const float n = 0.78f, f = 12800.0f;
    const float projection[4][4] = {
        {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -(f + n) / (f - n), -2 * f * n / (f - n)}, {0, 0, -1, 0}};
    GXSetProjection(projection, 0);
    const float view[3][4] = {{1, 0, 0, 0}, {0, 1, 0, -kEyeHeight}, {0, 0, 1, 0}};
    GXLoadPositionMatrix(view, GX_PNMTX0);
    GXSetCurrentMatrix(GX_PNMTX0);
}

// The ground from 10 to 5000 units ahead in one colour. The game's fog
// (0..10 units, black) becomes the headset's: twice as far and 50 m on, in
// the sky's horizon colour, so the near ground keeps its colour and the far
// ground takes the horizon's.
void draw_ground() {
    set_camera();
    GXSetBlendMode(GX_BM_NONE, 1, 0, 3);
    GXSetZMode(1, 3, 1);
    GXSetCullMode(0);
    GXSetFog(GX_FOG_LINEAR, 0.0f, 10.0f, 0.78f, 12800.0f, GXColor{0, 0, 0, 255});
    const float corners[4][3] = {{-5000, 0, -10}, {5000, 0, -10}, {5000, 0, -5000}, {-5000, 0, -5000}};
    zbtest::gx_colour_quad(corners, GXColor{230, 51, 26, 255});
}

// The retrace wait's share: swap only on the frames the pacing allows.
void retrace(SDL_Window* window) {
    if (!bw_render_mirror_swap_due()) return;
    const double before = bw_vr_now_ms();
    SDL_GL_SwapWindow(window);
    bw_render_mirror_after_swap(bw_vr_now_ms() - before);
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) return 2;
    SDL_Window* window = open_window();
    if (!window) {
        std::fprintf(stderr, "no GL window: %s\n", SDL_GetError());
        return 3;
    }
    zbtest::vrfake::reset();
    zbtest::vrfake::runtime().settings.supersample = 0.5f;
    bw_render_load_gl_entry_points();
    if (o.world) {
        GXInit(nullptr, 0);
        if (!g_gx_backend.started) return 5;
        pc_gx_set_fog_allowed(true); // the player's fog setting
    }
    uint32_t canvas = 0;
    for (int frame = 0; frame < o.frames; ++frame) {
        zbtest::vrfake::advance(1.0 / 90.0);
        if (o.world) {
            GXInvalidateVertexCache();
            bw_render_begin_world_pass();
            draw_ground();
            if (frame + 1 == o.frames && !o.capture.empty()) bw_render_request_capture(o.capture.c_str());
            pc_gx_present();
            retrace(window);
            continue;
        }
        // The begin of the world pass makes sure of the targets before it draws.
        if (!bw_render_gl().allFound || !bw_render_ensure_eye_targets()) return 4;
        if (o.canvas || o.gloves) {
            if (o.canvas && !canvas) canvas = make_canvas();
            hold_controllers();
            draw_lower_world();
        } else {
            draw_world(o.quad);
        }
        if (frame + 1 == o.frames && !o.capture.empty()) bw_render_request_capture(o.capture.c_str());
        PresentRequest request{};
        request.worldDrawn = 1;
        request.farDistance = 10000.0f;
        if (o.canvas) {
            request.canvasTexture = canvas;
            request.canvasWidth = 640;
            request.canvasHeight = 480;
        }
        bw_render_present(&request);
        retrace(window);
    }
    std::printf("harness: %d frames, %zu eye submits\n", o.frames, zbtest::vrfake::runtime().submits.size());
    bw_render_delete_eye_targets();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

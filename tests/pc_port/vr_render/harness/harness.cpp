// The headset frame in a window: an SDL window with a GL 3.3 core context,
// the scripted runtime standing for the emulated headset (1512 x 1680 eyes at
// Render Resolution 50%: 756 x 840), and each frame ended as the port's
// frame end and retrace wait end it: the present, then the window's swap
// only when the pacing says so. With --quad the world framebuffer gets a
// coloured rectangle on a grey ground, as a world pass would have drawn.
//
//   vr_render_harness [--frames N] [--capture NAME] [--quad]
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pc_port/host/hooks/vr_render.h"
#include "pc_port/platform/platform.h"
#include "pc_port/present/hooks/vr_render.h"
#include "pc_port/vr_render/captures.h"
#include "pc_port/vr_render/eye_targets.h"
#include "pc_port/vr_render/vr_gl.h"
#include "tests/support/vr_runtime_fake.h"

namespace {

struct Options {
    int frames = 3;
    std::string capture;
    bool quad = false;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            o.frames = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--capture") == 0 && i + 1 < argc) {
            o.capture = argv[++i];
        } else if (std::strcmp(argv[i], "--quad") == 0) {
            o.quad = true;
        } else {
            std::fprintf(stderr, "usage: %s [--frames N] [--capture NAME] [--quad]\n", argv[0]);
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

// What the world pass would leave in the world image: drawn everywhere (depth
// nearer than the far plane, so the late sky leaves it alone).
void draw_world(bool quad) {
    VrGlEntryPoints& gl = bw_render_gl();
    const EyeTargets& t = bw_render_targets();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, t.worldFramebuffer);
    gl.glViewport(0, 0, t.width, t.height);
    gl.glClearColor(0.25f, 0.25f, 0.25f, 1.0f);
    gl.glClearDepth(0.5);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!quad) return;
    gl.glEnable(GL_SCISSOR_TEST);
    gl.glScissor(t.width / 4, t.height / 4, t.width / 2, t.height / 2);
    gl.glClearColor(0.9f, 0.2f, 0.1f, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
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
    for (int frame = 0; frame < o.frames; ++frame) {
        zbtest::vrfake::advance(1.0 / 90.0);
        // The begin of the world pass makes sure of the targets before it draws.
        if (!bw_render_gl().allFound || !bw_render_ensure_eye_targets()) return 4;
        draw_world(o.quad);
        if (frame + 1 == o.frames && !o.capture.empty()) bw_render_request_capture(o.capture.c_str());
        PresentRequest request{};
        request.worldDrawn = 1;
        request.farDistance = 10000.0f;
        bw_render_present(&request);
        retrace(window);
    }
    std::printf("harness: %d frames, %zu eye submits\n", o.frames, zbtest::vrfake::runtime().submits.size());
    bw_render_delete_eye_targets();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

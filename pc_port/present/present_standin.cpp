// The present until the renderer exists: clears the window (the retrace wait
// swaps it), and keeps the logical frame size.
#include <SDL.h>
#include <SDL_opengl.h>

#include "pc_port/host/hooks/present.h"

namespace {
int g_logical_width = 640;
int g_logical_height = 480;
} // namespace

void pc_gx_present() {
    if (!SDL_GL_GetCurrentContext()) return;
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void pc_gx_set_logical_size(int width, int height) {
    if (width <= 0 || height <= 0) return;
    g_logical_width = width;
    g_logical_height = height;
}

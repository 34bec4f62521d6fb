// The present until the renderer exists: it clears the window to black.
#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include "pc_port/host/hooks/present.h"
#include "pc_port/platform/platform.h"
#include "tests/support/child_process.h"

using namespace zbtest;

TEST(Present, ClearsTheCurrentWindowToBlack) {
    if (!is_child()) {
        ChildResult r = run_self("Present.ClearsTheCurrentWindowToBlack");
        EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
        return;
    }
    pc_gx_present(); // no context yet: nothing to clear, nothing breaks
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* w = SDL_CreateWindow("present", 0, 0, 64, 32, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(w, nullptr) << SDL_GetError();
    SDL_GLContext c = SDL_GL_CreateContext(w);
    ASSERT_NE(c, nullptr) << SDL_GetError();
    pcplat::keep_gl_libraries_mapped();
    glClearColor(1.0f, 0.5f, 0.25f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    pc_gx_present();
    unsigned char px[4] = {9, 9, 9, 9};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[2], 0);
    SDL_GL_DeleteContext(c);
    SDL_DestroyWindow(w);
    SDL_Quit();
}

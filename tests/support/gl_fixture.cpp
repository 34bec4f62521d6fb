#include "tests/support/gl_fixture.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pc_port/platform/platform.h"

// Every program that makes the context: the leak checker follows every block
// the GL driver's dynamic thread-local storage hands out, and in such a
// program it can read a slot the C library has already given back and die at
// exit after every case has passed ("Tracer caught signal 11"; how the
// program's memory happens to be laid out decides it, and a loaded machine
// more often). The program's cases leave those blocks to the driver; the
// program's own memory is still checked.
#if defined(ZB_ASAN)
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif

namespace zbtest {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 64;

struct GlFixture {
    bool tried = false;
    bool ok = false;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

GlFixture g_fixture;

// A process that draws may start the translator, whose program-binary cache
// writes below the save folder: each test process gets a folder of its own,
// removed when the process that made it ends (not by forked children). It is
// made as the program starts, not at the first drawing: a case's forked
// child that drew first made a folder of its own, which its _exit left
// behind.
struct SaveFolder {
    std::string path;
    pid_t owner = 0;
    ~SaveFolder() {
        if (path.empty() || getpid() != owner) return;
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

SaveFolder g_save_folder;

void give_the_process_a_save_folder() {
    if (std::getenv("SAPPHEL_SAVE_DIR")) return; // the test chose one
    // In the system's temporary folder as the test's other folders are
    // (TMPDIR where it is set), so that a run's leftovers are all in one place.
    std::string pattern = (std::filesystem::temp_directory_path() / "zbtest-save-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    g_save_folder.path = pattern;
    g_save_folder.owner = getpid();
    setenv("SAPPHEL_SAVE_DIR", pattern.c_str(), 1);
}

const bool g_save_folder_given = (give_the_process_a_save_folder(), true);

bool make_context() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "gl fixture: SDL video: %s\n", SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    g_fixture.window = SDL_CreateWindow("gl fixture", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!g_fixture.window) {
        std::fprintf(stderr, "gl fixture: window: %s\n", SDL_GetError());
        return false;
    }
    g_fixture.context = SDL_GL_CreateContext(g_fixture.window);
    if (!g_fixture.context) {
        std::fprintf(stderr, "gl fixture: context: %s\n", SDL_GetError());
        return false;
    }
    pcplat::keep_gl_libraries_mapped();
    SDL_GL_MakeCurrent(g_fixture.window, g_fixture.context);
    return true;
}

} // namespace

bool gl_context() {
    if (!g_fixture.tried) {
        g_fixture.tried = true;
        give_the_process_a_save_folder();
        g_fixture.ok = make_context();
    }
    return g_fixture.ok;
}

int gl_width() { return kWidth; }
int gl_height() { return kHeight; }

std::array<uint8_t, 4> gl_read_pixel(int x, int y) {
    std::array<uint8_t, 4> px = {0, 0, 0, 0};
    if (!gl_context()) return px;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

Picture gl_read_picture() { return gl_read_region(gl_width(), gl_height()); }

Picture gl_read_region(int width, int height) {
    Picture p;
    p.width = width;
    p.height = height;
    if (!gl_context()) return p;
    std::vector<uint8_t> rgba(size_t(p.width) * size_t(p.height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    p.rgb.resize(size_t(p.width) * size_t(p.height) * 3);
    for (int y = 0; y < p.height; ++y) // GL's rows run from the bottom
        for (int x = 0; x < p.width; ++x)
            for (int c = 0; c < 3; ++c)
                p.rgb[(size_t(p.height - 1 - y) * size_t(p.width) + size_t(x)) * 3 + size_t(c)] =
                    rgba[(size_t(y) * size_t(p.width) + size_t(x)) * 4 + size_t(c)];
    return p;
}

LitPixels lit_pixels(const Picture& picture, float boxX, float boxY, float boxW, float boxH) {
    LitPixels out;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* p = &picture.rgb[(size_t(y) * size_t(picture.width) + size_t(x)) * 3];
            if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
            ++out.lit;
            const float portX = (float(x) + 0.5f) * 640.0f / float(picture.width);
            const float portY = (float(y) + 0.5f) * 480.0f / float(picture.height);
            if (portX < boxX - 1 || portX > boxX + boxW + 1 || portY < boxY - 1 || portY > boxY + boxH + 1)
                ++out.outside;
        }
    return out;
}

} // namespace zbtest

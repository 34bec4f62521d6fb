// The wait while SteamVR starts: the main thread keeps the window answering
// (events pumped, never taken out of the queue) and paints a plain screen
// with a sliding block, so that the player sees the game is alive and can
// close the window. No time limit: SteamVR can take a minute.
#include <SDL.h>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pc_port/platform/platform.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_start_internal.h"

namespace {

using GLenum = unsigned int;
using GLint = int;
using GLuint = unsigned int;
using GLsizei = int;
using GLfloat = float;
using GLboolean = unsigned char;
using GLbitfield = unsigned int;

constexpr GLenum kColorBufferBit = 0x4000;
constexpr GLenum kScissorTest = 0x0C11;
constexpr GLenum kFramebufferSrgb = 0x8DB9;
constexpr GLenum kDrawFramebuffer = 0x8CA9;
constexpr GLenum kDrawFramebufferBinding = 0x8CA6;
constexpr GLenum kViewport = 0x0BA2;
constexpr GLenum kScissorBox = 0x0C10;
constexpr GLenum kColorClearValue = 0x0C22;
constexpr GLenum kColorWritemask = 0x0C23;
constexpr GLenum kPackAlignment = 0x0D05;
constexpr GLenum kPixelPackBuffer = 0x88EB;
constexpr GLenum kPixelPackBufferBinding = 0x88ED;
constexpr GLenum kReadBuffer = 0x0C02;
constexpr GLenum kBack = 0x0405;
constexpr GLenum kRgb = 0x1907;
constexpr GLenum kUnsignedByte = 0x1401;

struct GlCalls {
    // Entry points fetched at run time by resolveGl. No pointer here may be called until every one
    // has been found, which Wait::glReady records.
    void (*ClearColor)(GLfloat, GLfloat, GLfloat, GLfloat);
    void (*Clear)(GLbitfield);
    void (*Scissor)(GLint, GLint, GLsizei, GLsizei);
    void (*Viewport)(GLint, GLint, GLsizei, GLsizei);
    void (*Enable)(GLenum);
    void (*Disable)(GLenum);
    GLboolean (*IsEnabled)(GLenum);
    void (*GetIntegerv)(GLenum, GLint*);
    void (*GetFloatv)(GLenum, GLfloat*);
    void (*GetBooleanv)(GLenum, GLboolean*);
    void (*ColorMask)(GLboolean, GLboolean, GLboolean, GLboolean);
    void (*BindFramebuffer)(GLenum, GLuint);
    void (*ReadPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
    void (*PixelStorei)(GLenum, GLint);
    void (*ReadBuffer)(GLenum);
    void (*BindBuffer)(GLenum, GLuint);
};

// One wait's state.
struct Wait {
    SDL_Window* window = nullptr;
    std::uint64_t start = 0;
    bool simulated = false;
    // Set on the first paint, whether or not the lookup succeeds, so missing entry points are
    // looked up and reported once instead of every 15 ms.
    bool glTried = false;
    bool glReady = false;
    GlCalls gl{};
    std::string capturePath; // empty once saved, or outside a simulated start
    // Seconds after the start at which a test close is sent. A negative value means none is due,
    // while 0 closes on the first round.
    double closeAfter = -1.0;
    int pumps = 0;
    int frames = 0;
};

template <class Fn>
bool resolve(Fn& slot, const char* name) {
    slot = reinterpret_cast<Fn>(SDL_GL_GetProcAddress(name));
    return slot != nullptr;
}

bool resolveGl(GlCalls& gl) {
    bool ok = true;
    // &= does not short-circuit, so every slot is tried even after a miss, and the result is true
    // only if all were found.
    ok &= resolve(gl.ClearColor, "glClearColor");
    ok &= resolve(gl.Clear, "glClear");
    ok &= resolve(gl.Scissor, "glScissor");
    ok &= resolve(gl.Viewport, "glViewport");
    ok &= resolve(gl.Enable, "glEnable");
    ok &= resolve(gl.Disable, "glDisable");
    ok &= resolve(gl.IsEnabled, "glIsEnabled");
    ok &= resolve(gl.GetIntegerv, "glGetIntegerv");
    ok &= resolve(gl.GetFloatv, "glGetFloatv");
    ok &= resolve(gl.GetBooleanv, "glGetBooleanv");
    ok &= resolve(gl.ColorMask, "glColorMask");
    ok &= resolve(gl.BindFramebuffer, "glBindFramebuffer");
    ok &= resolve(gl.ReadPixels, "glReadPixels");
    ok &= resolve(gl.PixelStorei, "glPixelStorei");
    ok &= resolve(gl.ReadBuffer, "glReadBuffer");
    ok &= resolve(gl.BindBuffer, "glBindBuffer");
    return ok;
}

// The GL state that paint and capture change. Anything new that they touch has to be added here,
// in saveGl and in restoreGl, or it leaks into the caller's later drawing.
struct SavedGl {
    GLint framebuffer = 0;
    GLint viewport[4] = {};
    GLint scissor[4] = {};
    GLfloat clear[4] = {};
    GLboolean mask[4] = {};
    GLboolean scissorOn = 0;
    GLboolean srgbOn = 0;
    GLint packAlignment = 4;
    GLint packBuffer = 0;
    GLint readBuffer = 0;
};

SavedGl saveGl(const GlCalls& gl) {
    SavedGl s;
    gl.GetIntegerv(kDrawFramebufferBinding, &s.framebuffer);
    gl.GetIntegerv(kViewport, s.viewport);
    gl.GetIntegerv(kScissorBox, s.scissor);
    gl.GetFloatv(kColorClearValue, s.clear);
    gl.GetBooleanv(kColorWritemask, s.mask);
    s.scissorOn = gl.IsEnabled(kScissorTest);
    s.srgbOn = gl.IsEnabled(kFramebufferSrgb);
    gl.GetIntegerv(kPackAlignment, &s.packAlignment);
    gl.GetIntegerv(kPixelPackBufferBinding, &s.packBuffer);
    gl.GetIntegerv(kReadBuffer, &s.readBuffer);
    return s;
}

// Undoes paint's changes on the same context that saveGl read. Only the draw framebuffer binding
// is put back, because the wait never rebinds the read one.
void restoreGl(const GlCalls& gl, const SavedGl& s) {
    gl.BindFramebuffer(kDrawFramebuffer, static_cast<GLuint>(s.framebuffer));
    gl.Viewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
    gl.Scissor(s.scissor[0], s.scissor[1], s.scissor[2], s.scissor[3]);
    gl.ClearColor(s.clear[0], s.clear[1], s.clear[2], s.clear[3]);
    gl.ColorMask(s.mask[0], s.mask[1], s.mask[2], s.mask[3]);
    (s.scissorOn ? gl.Enable : gl.Disable)(kScissorTest);
    (s.srgbOn ? gl.Enable : gl.Disable)(kFramebufferSrgb);
    gl.PixelStorei(kPackAlignment, s.packAlignment);
    gl.BindBuffer(kPixelPackBuffer, static_cast<GLuint>(s.packBuffer));
    gl.ReadBuffer(static_cast<GLenum>(s.readBuffer));
}

// Draws a solid rectangle without shaders or vertex data, since glClear obeys the scissor box. The
// scissor test must be on, otherwise the whole window is filled. The box and clear colour stay
// changed until restoreGl.
void clearRect(const GlCalls& gl, int x, int y, int w, int h, float r, float g, float b) {
    gl.Scissor(x, y, w, h);
    gl.ClearColor(r, g, b, 1.0f);
    gl.Clear(kColorBufferBit);
}

bool writePpm(const std::string& path, int width, int height, const std::vector<unsigned char>& bottomUp) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fprintf(file, "P6\n%d %d\n255\n", width, height) > 0;
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    // PPM stores the top row first while glReadPixels delivers the bottom row first, so the rows
    // are written from height - 1 down to 0.
    for (int y = height - 1; ok && y >= 0; --y)
        ok = std::fwrite(bottomUp.data() + static_cast<std::size_t>(y) * row, 1, row, file) == row;
    // fclose comes first in the expression so that the file is closed even after a failed write.
    // Its own result counts too, because buffered data may only reach the disk here.
    return std::fclose(file) == 0 && ok;
}

void capture(Wait& wait, int width, int height) {
    const GlCalls& gl = wait.gl;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    gl.ReadBuffer(kBack);
    // Rows must be packed tightly to fit the vector. With an alignment of 4, a width of 1366 would
    // take 4100 bytes a row instead of 4098 and run past the end.
    gl.PixelStorei(kPackAlignment, 1);
    // While a pixel pack buffer is bound, GL takes the last argument of glReadPixels as an offset
    // into that buffer, not as a memory address.
    gl.BindBuffer(kPixelPackBuffer, 0);
    gl.ReadPixels(0, 0, width, height, kRgb, kUnsignedByte, pixels.data());
    if (writePpm(wait.capturePath, width, height, pixels))
        std::printf("[VR] TEST: wait screen saved to %s (%dx%d)\n", wait.capturePath.c_str(), width, height);
    else
        std::printf("[VR] TEST: wait screen could not be saved to %s\n", wait.capturePath.c_str());
    // Cleared after a failed save as well, so that the capture is attempted only once.
    wait.capturePath.clear();
}

// The block slides from end to end and back every 3.2 s, slowing at the ends.
float blockEase(double t) {
    // p runs from 0 up to 2, and the half above 1 is folded back for the return trip. At t = 0.4,
    // p is 0.25 and the result about 0.16; at t = 2.4, p is 1.5, folds to 0.5 and gives 0.5.
    double p = std::fmod(t / 1.6, 2.0);
    if (p >= 1.0) p = 2.0 - p;
    return static_cast<float>((3.0 - 2.0 * p) * p * p);
}

// Draws and shows one frame, and returns false if nothing was drawn: entry points missing, or a
// drawable without area. Needs the window's GL context current on this thread.
bool paint(Wait& wait) {
    if (!wait.glTried) {
        wait.glTried = true;
        wait.glReady = resolveGl(wait.gl);
        if (!wait.glReady) std::printf("[VR] wait screen: GL entry points missing, title only\n");
    }
    if (!wait.glReady) return false;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(wait.window, &w, &h);
    if (w <= 0 || h <= 0) return false;
    const GlCalls& gl = wait.gl;
    const SavedGl saved = saveGl(gl);
    gl.BindFramebuffer(kDrawFramebuffer, 0);
    gl.Viewport(0, 0, w, h);
    // glClear obeys the colour mask, so a channel the caller had switched off would be missing
    // from the screen.
    gl.ColorMask(1, 1, 1, 1);
    // With sRGB conversion on, the clear colours would be encoded on write and come out lighter
    // than the values given here.
    gl.Disable(kFramebufferSrgb);
    // The background clear must cover the whole window, whatever scissor box was left behind. The
    // test goes on again for the bar and block.
    gl.Disable(kScissorTest);
    gl.ClearColor(0.035f, 0.043f, 0.059f, 1.0f);
    gl.Clear(kColorBufferBit);
    // Two fifths of the width, but at least 120 pixels: 1280 gives 512, and 302 gives 120. The
    // height is 4 pixels below 550 and h / 110 from there on, so 720 gives 6.
    const int barW = 2 * w >= 605 ? 2 * w / 5 : 120;
    const int barH = h >= 550 ? h / 110 : 4;
    const int barX = (w - barW) / 2, barY = (h - barH) / 2;
    gl.Enable(kScissorTest);
    clearRect(gl, barX, barY, barW, barH, 0.11f, 0.13f, 0.16f);
    const int blockW = barW / 5;
    // The ease runs from 0 to 1 over the bar's width less the block's, so the block stays inside
    // the bar. At width 1280 the bar covers 384 to 896, and the 102-pixel block starts between 384
    // and 794.
    const int blockX =
        barX + static_cast<int>(blockEase(bw_vr_seconds_since(wait.start)) * static_cast<float>(barW - blockW));
    clearRect(gl, blockX, barY, blockW, barH, 0.45f, 0.78f, 0.33f);
    // Comes before restoreGl, which puts back the pack and read settings that capture changes, and
    // before the swap, after which the back buffer's contents are undefined. After one second the
    // block is well away from its starting end.
    if (!wait.capturePath.empty() && bw_vr_seconds_since(wait.start) >= 1.0) capture(wait, w, h);
    restoreGl(gl, saved);
    SDL_GL_SwapWindow(wait.window);
    return true;
}

// A quit event, or a window event that closes the window, waiting in the
// queue; or Ctrl-C or SIGTERM from the terminal, which end the wait alike.
bool closeQueued() {
    if (pcplat::stop_signal()) return true;
    SDL_Event events[32];
    if (SDL_PeepEvents(events, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) return true;
    // A failure returns a negative count, and the loop below then does nothing.
    const int count = SDL_PeepEvents(events, 32, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < count; ++i)
        if (events[i].window.event == SDL_WINDOWEVENT_CLOSE) return true;
    return false;
}

void prepareTestHooks(Wait& wait) {
    const char* dir = std::getenv("ZIBBET_VR_CAPTURE_DIR");
    const std::string folder = dir && *dir ? dir : "vr_captures";
    // A folder that can't be created is not reported here; the later save fails and prints its own
    // message.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    wait.capturePath = folder + "/vr_wait_screen.ppm";
    const char* closeAfter = std::getenv("ZIBBET_VR_TEST_CLOSE_AFTER");
    if (closeAfter && *closeAfter) {
        const double seconds = std::strtod(closeAfter, nullptr);
        // Text that is not a number parses as 0 and closes at once, as do infinity and NaN. A
        // negative number leaves the test close off.
        wait.closeAfter = std::isfinite(seconds) ? seconds : 0.0;
    }
}

} // namespace

// Returns true if the player closed the window, false once done becomes nonzero. done is checked
// first each round, so a close that arrives together with it stays in the queue and false is
// returned. The byte must outlive the call, and other threads must access it atomically meanwhile.
bool bw_vr_wait_with_screen(std::uint8_t* done, bool simulated) {
    Wait wait;
    wait.start = SDL_GetPerformanceCounter();
    wait.simulated = simulated;
    // Null when no GL context is current on this thread. The loop then still pumps events and can
    // be closed, but sets no title and paints nothing.
    wait.window = SDL_GL_GetCurrentWindow();
    std::string title;
    if (wait.window) {
        // Copied into a string because SDL's pointer need not survive the title change below.
        title = SDL_GetWindowTitle(wait.window);
        SDL_SetWindowTitle(wait.window, "Project Brimwater 2 \xE2\x80\x94 starting SteamVR\xE2\x80\xA6");
    }
    if (simulated) prepareTestHooks(wait);
    bool closed = false;
    while (!std::atomic_ref<std::uint8_t>(*done).load(std::memory_order_acquire)) {
        if (wait.closeAfter >= 0.0 && bw_vr_seconds_since(wait.start) >= wait.closeAfter) {
            std::printf("[VR] TEST: closing the window during the wait\n");
            // The test close goes through the real event queue, so closeQueued finds it just as it
            // would a player's.
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            wait.closeAfter = -1.0;
        }
        // SDL_PeepEvents does not gather new events itself, so without this pump closeQueued would
        // see only what was already queued.
        SDL_PumpEvents();
        ++wait.pumps;
        if (closeQueued()) {
            closed = true;
            break;
        }
        if (wait.window && paint(wait)) ++wait.frames;
        // Limits the loop to about 66 rounds a second, and also delays noticing done by up to
        // about 15 ms.
        SDL_Delay(15);
    }
    if (wait.window) SDL_SetWindowTitle(wait.window, title.c_str());
    std::printf("[VR] waited %.1f s for SteamVR; the window kept answering (%d event pumps, %d frames painted)\n",
                bw_vr_seconds_since(wait.start), wait.pumps, wait.frames);
    return closed;
}

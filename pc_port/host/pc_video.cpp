/*
 * Opens the window and its OpenGL context through SDL, and reduces several vsync conditions to one
 * swap interval. The user's option, the system's wish and the driver's failure are separate flags;
 * the functions that change them end in apply_swap_interval, which calls the driver when the
 * wanted interval differs from the one last applied. The frame loop asks
 * pc_video_driver_vsync_active whether it must pace frames itself, and reports back through
 * pc_video_mark_vsync_failed when swaps do not block. A closed window and a stop signal meet in
 * pc_video_quit_requested.
 */
#include "pc_port/host/pc_video.h"

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL.h>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/host/hooks/vr_controls.h"
#include "pc_port/host/pc_gyro.h"
#include "pc_port/host/pc_host_seams.h"
#include "pc_port/host/pc_input.h"
#include "pc_port/platform/platform.h"

namespace {

SDL_Window* g_window = nullptr;
SDL_GLContext g_context = nullptr;
int g_width = 1280;
int g_height = 720;
double g_target_refresh = 60.0;
bool g_user_vsync = true;
bool g_vsync_wanted = false;
// Once set, it holds the interval at 0 until the system's wish for driver vsync changes.
bool g_vsync_failed = false;
// The interval last accepted by the driver, 0 after a refusal, or -1 to force the next apply.
int g_swap_interval = 0;
bool g_quit_requested = false;
char g_status_text[256] = "";

constinit PcEnvSwitch g_test_hidden("ZIBBET_TEST_HIDDEN", PcEnvRule::FirstIsOne);
constinit PcEnvValue g_refresh_env("ZIBBET_REFRESH_RATE");

// Both ends are accepted. A NaN fails the comparisons and is refused like a number out of range.
bool refresh_in_range(double hz) { return hz >= 20.0 && hz <= 1000.0; }

// A refused interval of 1 sets g_vsync_failed, which makes the desired interval 0. The next call
// then finds 0 already applied and does not ask the driver again on each change.
void apply_swap_interval() {
    int desired = pc_video_desired_swap_interval();
    if (desired == g_swap_interval) return;
    if (pc_host_get_seams().set_swap_interval(desired) != 0) {
        g_swap_interval = 0;
        if (desired == 1) {
            g_vsync_failed = true;
            pc_host_get_seams().set_swap_interval(0);
            std::printf("[PC Port] Driver VSync unavailable: %s; using software monitor pacing\n", SDL_GetError());
        }
        return;
    }
    g_swap_interval = desired;
}

// Refresh of the window's display, 0 when it cannot be read.
int display_refresh() { return pc_host_get_seams().display_refresh_hz(); }

// A small built-in picture for the window icon: a green sprout with two
// leaves on a transparent ground, 64 x 64 RGBA.
void make_icon(uint8_t* px) {
    // Zero bytes give alpha 0, so whatever put does not touch stays transparent.
    std::memset(px, 0, 64 * 64 * 4);
    auto put = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        if (x < 0 || y < 0 || x >= 64 || y >= 64) return;
        uint8_t* p = px + (y * 64 + x) * 4;
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = 255;
    };
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // stem
            if (x >= 30 && x <= 33 && y >= 24 && y <= 60) put(x, y, 92, 150, 60);
            // two leaves: ellipses tilted away from the stem
            double lx = (x - 20.0), ly = (y - 20.0);
            double rx = (x - 44.0), ry = (y - 20.0);
            // 0.7071 is 1/√2: the sum and difference turn the axes by 45 degrees, and 196 and 49
            // are the squared half axes 14 and 7. Pixel (28, 28) has a = 11.3 and b = 0, so 128 /
            // 196 = 0.65 lies inside the left leaf. Where shapes overlap, the later put wins.
            double a = (lx + ly) * 0.7071, b = (lx - ly) * 0.7071;
            double c = (rx - ry) * 0.7071, d = (rx + ry) * 0.7071;
            if (a * a / 196.0 + b * b / 49.0 <= 1.0) put(x, y, 110, 196, 84);
            if (c * c / 196.0 + d * d / 49.0 <= 1.0) put(x, y, 96, 180, 72);
            // a white bud on top
            double bx = x - 32.0, by = y - 12.0;
            if (bx * bx + by * by <= 25.0) put(x, y, 250, 248, 236);
        }
    }
}

void set_window_icon(SDL_Window* window) {
    // The surface made from this buffer borrows the pixels, so they must outlive it. The pitch of
    // 256 is 64 pixels of 4 bytes. SDL keeps its own copy of the icon, which is why the surface
    // can be freed here.
    static uint8_t pixels[64 * 64 * 4];
    make_icon(pixels);
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, 64, 64, 32, 256, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// SDL falls back to a driver without any screen when no display server is
// reachable. A game window nobody can see is no window: count that as a
// failed start unless the user asked for such a driver by name.
bool headless_fallback(const char** driver_out) {
    const char* driver = SDL_GetCurrentVideoDriver();
    *driver_out = driver ? driver : "none";
    if (!driver) return true;
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return false;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // SDL_VIDEODRIVER may be a comma-separated list, so the driver's name is searched for within
    // it: "x11,dummy" counts as asking for dummy.
    return !(asked && std::strstr(asked, driver));
}

} // namespace

bool pc_video_init(const char* title, int width, int height) {
    // A second call makes the context current again and ignores the title and size it was given.
    if (g_window && g_context) {
        SDL_GL_MakeCurrent(g_window, g_context);
        return true;
    }
    g_width = width;
    g_height = height;
    g_quit_requested = false;

    // Set before SDL_Init because SDL reads the DPI hint while its video part starts.
    SDL_SetHint("SDL_WINDOWS_DPI_AWARENESS", "permonitorv2");
    // Audio is not started here: the audio output opens its own subsystem
    // and runs silent when that fails, so a machine without sound still gets
    // its window.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        std::printf("[PC Port Error] SDL_Init failed: %s\n", SDL_GetError());
        return false;
    }
    const char* driver = nullptr;
    if (headless_fallback(&driver)) {
        std::printf("[PC Port Error] SDL_Init failed: no display available (video driver %s)\n", driver);
        SDL_Quit();
        return false;
    }
    pc_gyro_init();

    // The attributes must be set before SDL_CreateWindow, since the window's pixel format is
    // chosen from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    flags |= g_test_hidden.on() ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    g_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, g_width, g_height, flags);
    if (!g_window) {
        std::printf("[PC Port Error] SDL_CreateWindow failed: %s\n", SDL_GetError());
        SDL_Quit();
        return false;
    }
    set_window_icon(g_window);

    g_context = SDL_GL_CreateContext(g_window);
    if (!g_context) {
        std::printf(
            "[PC Port Warning] SDL_GL_CreateContext Compatibility Profile failed: %s. "
            "Retrying with default profile...\n",
            SDL_GetError());
        // The second try lowers the version to 2.1 and leaves the profile to the driver. It uses
        // the same window, so the depth, stencil and double-buffer choices stay as they were.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
        g_context = SDL_GL_CreateContext(g_window);
        if (!g_context) {
            std::printf("[PC Port Error] SDL_GL_CreateContext failed: %s\n", SDL_GetError());
            SDL_DestroyWindow(g_window);
            // Cleared so that a later pc_video_init starts from nothing instead of holding a
            // destroyed window.
            g_window = nullptr;
            SDL_Quit();
            return false;
        }
    }
    pcplat::keep_gl_libraries_mapped();

    SDL_GL_MakeCurrent(g_window, g_context);
    // Puts the driver in the state g_swap_interval records. Without it a driver that starts at 1
    // would stay there, because apply_swap_interval skips the call when 0 is wanted and 0 is
    // recorded. The context must be current for this.
    pc_host_get_seams().set_swap_interval(0);
    g_swap_interval = 0;
    SDL_SetRelativeMouseMode(SDL_FALSE);
    SDL_WarpMouseInWindow(g_window, g_width / 2, g_height / 2);

    int display_hz = display_refresh();
    // The order sets the priority: a ZIBBET_REFRESH_RATE within range beats the display's rate,
    // which beats the value held before. An unset variable yields 0 and fails the range test.
    if (display_hz > 0) g_target_refresh = display_hz;
    double env_hz = g_refresh_env.number(0.0);
    if (refresh_in_range(env_hz)) g_target_refresh = env_hz;
    std::printf("[PC Port] Target refresh rate: %.2f Hz\n", g_target_refresh);

    for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) pc_input_controller_added(i);

    std::printf("[PC Port] SDL2 window and GL context initialized successfully (%dx%d)\n", g_width, g_height);
    return true;
}

// A mode other than the two fullscreen ones means windowed. A failure is kept as the status text,
// cut to fit its 256 bytes, and the next success clears it.
void pc_video_set_display_mode(int mode) {
    if (!g_window) return;
    Uint32 flag = 0;
    if (mode == PC_DISPLAY_FULLSCREEN)
        flag = SDL_WINDOW_FULLSCREEN;
    else if (mode == PC_DISPLAY_DESKTOP_FULLSCREEN)
        flag = SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(g_window, flag) != 0) {
        std::snprintf(g_status_text, sizeof g_status_text, "fullscreen: %s", SDL_GetError());
    } else {
        g_status_text[0] = 0;
    }
    // Fullscreen can change the display's rate, so it is read again, even after a failed switch. A
    // readable rate replaces one set earlier by the environment or pc_video_set_refresh_rate.
    int hz = display_refresh();
    if (hz > 0) g_target_refresh = hz;
}

void pc_video_set_window_size(int width, int height) {
    if (width <= 0 || height <= 0) return;
    // Desktop fullscreen contains the SDL_WINDOW_FULLSCREEN bit, so one test covers both kinds. In
    // fullscreen the window is left alone but the new size is still recorded.
    if (g_window && !(SDL_GetWindowFlags(g_window) & SDL_WINDOW_FULLSCREEN)) SDL_SetWindowSize(g_window, width, height);
    g_width = width;
    g_height = height;
}

int pc_video_get_window_width() { return g_width; }
int pc_video_get_window_height() { return g_height; }

int pc_video_get_display_index() {
    if (!g_window) return 0;
    int index = SDL_GetWindowDisplayIndex(g_window);
    return index < 0 ? 0 : index;
}

void pc_video_set_refresh_rate(double hz) {
    if (refresh_in_range(hz)) g_target_refresh = hz;
}

double pc_video_get_refresh_rate() { return g_target_refresh; }

void pc_video_set_vsync(bool on) {
    g_user_vsync = on;
    apply_swap_interval();
}

bool pc_video_get_vsync() { return g_user_vsync; }

// A changed wish gives the driver a fresh chance. Repeating the same value keeps the failure, so
// frequent calls do not retry a driver that refused.
void pc_video_set_driver_vsync_wanted(bool on) {
    if (on != g_vsync_wanted) {
        g_vsync_wanted = on;
        g_vsync_failed = false;
    }
    apply_swap_interval();
}

// -1 matches neither 0 nor 1, so the driver is called even if nothing changed here.
// g_swap_interval does not see intervals set directly through the seams, as vr_pacing can do.
void pc_video_reapply_vsync() {
    g_swap_interval = -1;
    apply_swap_interval();
}

// The wish alone is not enough: the interval must also have been accepted as 1. In VR the applied
// interval is 0, so this is false there.
bool pc_video_driver_vsync_active() {
    return g_vsync_wanted && g_user_vsync && !g_vsync_failed && g_swap_interval == 1;
}

void pc_video_mark_vsync_failed() {
    if (!g_vsync_wanted || g_vsync_failed) return;
    g_vsync_failed = true;
    // Brings the interval down to 0, so a swap does not block on top of the software sleep that
    // takes over.
    apply_swap_interval();
}

namespace {

// Said once, from the frame loop (a signal handler may not print).
void tell_stop_signal(int sig) {
    // The signal is seen again on later calls of pc_video_quit_requested; this keeps the message
    // to one line.
    static bool told = false;
    if (told) return;
    told = true;
    std::printf("[PC Port] %s received: the game quits as when its window is closed.\n",
                sig == SIGTERM ? "SIGTERM" : "SIGINT");
    std::fflush(stdout);
}

} // namespace

// Call before pc_video_init, because SDL decides about its own signal handlers when it starts its
// events.
void pc_video_catch_stop_signals() {
    // The window library would post its own quit event for these; the game's
    // flag keeps one road for them whatever the library does.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    pcplat::catch_stop_signals();
}

bool pc_video_quit_requested() {
    // A caught signal outranks the flag, and clearing g_quit_requested in pc_video_init or
    // pc_video_reset_state does not take it back.
    if (const int sig = pcplat::stop_signal()) {
        tell_stop_signal(sig);
        return true;
    }
    return g_quit_requested;
}
const char* pc_video_get_status_text() { return g_status_text; }

int pc_video_desired_swap_interval() {
    // In VR the headset's runtime paces the frames, so a desktop swap must not wait for the
    // monitor as well.
    if (bw_play_vr_on()) return 0;
    return (g_user_vsync && g_vsync_wanted && !g_vsync_failed) ? 1 : 0;
}

int pc_video_applied_swap_interval() { return g_swap_interval; }

void pc_video_note_quit() { g_quit_requested = true; }

// Records a size the window already has; it does not resize anything, unlike
// pc_video_set_window_size.
void pc_video_note_resized(int width, int height) {
    g_width = width;
    g_height = height;
}

// The handles are dropped, not destroyed: a window still open remains the caller's to close.
void pc_video_reset_state() {
    g_window = nullptr;
    g_context = nullptr;
    g_width = 1280;
    g_height = 720;
    g_target_refresh = 60.0;
    g_user_vsync = true;
    g_vsync_wanted = false;
    g_vsync_failed = false;
    g_swap_interval = 0;
    g_quit_requested = false;
    g_status_text[0] = 0;
}

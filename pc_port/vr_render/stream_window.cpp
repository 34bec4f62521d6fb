// The shoulder view's borrowed viewport and its side of the desktop window.
// The viewport is given back whenever the shoulder camera says no, so the
// game's own layout returns as soon as the view is off, waiting or without a
// target; the window shows a picture of the monitor target only while it is
// this frame's or, at half rate, at most three frames old.
#include "pc_port/vr_render/stream_window.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/host/pc_host_seams.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_render/captures.h"
#include "pc_port/vr_render/coop_target.h"
#include "pc_port/vr_render/neighbours.h"
#include "pc_port/vr_render/stream_view.h"
#include "pc_port/vr_render/view_calls.h"

namespace {

constexpr int32_t kWindowLines = 40;
constexpr uint64_t kOldestShown = 3;
const char* const kModeNames[3] = {"the headset mirror", "the steady recording view", "the shoulder view"};

struct WindowState {
    StreamHold hold;
    int32_t lastChoice = 0;
    int32_t windowLines = 0;
    bool f8Down = false;
};

WindowState& streamWindowState() {
    static WindowState s;
    return s;
}

bool desktop_shoulder_mode() {
    return bw_vr_active() && bw_render_stream_window_mode() == 2 && !bw_vr_test_no_window() &&
           !bw_render_view_calls().coopTwoPlayers();
}

// The shoulder picture of this frame is still in the monitor target: drawn
// at half rate on a frame without a draw, and no more than three frames old.
bool recent_half_rate_picture() {
    const StreamFrame& f = bw_render_stream_frame();
    if (!bw_render_stream_ran_this_frame() || !f.cameraValid || bw_render_stream_rate() != 1 || !f.lastDrawn)
        return false;
    return bw_vr_frame()->frameNumber - f.lastDrawnFrame <= kOldestShown;
}

std::vector<uint8_t> rgb_of(const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> rgb(rgba.size() / 4 * 3);
    for (size_t i = 0, o = 0; i + 3 < rgba.size(); i += 4, o += 3) {
        rgb[o] = rgba[i];
        rgb[o + 1] = rgba[i + 1];
        rgb[o + 2] = rgba[i + 2];
    }
    return rgb;
}

// The shoulder capture goes through the frame captures' name rule and
// checked write: a scripted name never reaches the path unchecked, and a
// failed write leaves no file behind.
void shoulder_capture(const char* requested) {
    std::vector<uint8_t> rgba;
    int32_t w = 0, h = 0;
    if (!bw_render_read_window(kWindowSourceMonitor, &rgba, &w, &h)) return;
    const std::string folder = bw_render_capture_folder();
    const std::string name = bw_render_capture_file_name(requested);
    std::error_code ignored;
    std::filesystem::create_directory(folder, ignored);
    if (!bw_render_write_ppm(folder + "/" + name + "_shoulder.ppm", w, h, rgb_of(rgba).data())) return;
    std::printf("[VR stream] capture %s_shoulder: %dx%d\n", name.c_str(), w, h);
    std::fflush(stdout);
}

} // namespace

StreamHold& bw_render_stream_hold() { return streamWindowState().hold; }

int32_t bw_render_stream_player_viewport() {
    const int32_t held = streamWindowState().hold.index;
    return held >= 0 ? 1 - held : -1;
}

int bw_render_stream_viewport_hook(int32_t viewport, int32_t stage) {
    StreamFrame& f = bw_render_stream_frame();
    if (!bw_render_stream_ran_this_frame() || !f.cameraValid) return 0;
    if (viewport != f.viewport || stage >= kStreamStages || stage < 0) {
        bw_render_stream_close_stage();
        bw_render_coop_unbind_if_bound();
        return 0;
    }
    if (!f.drawThisFrame || (stage != 0 && !f.worldDrawnThisFrame)) return 1;
    if (!(bw_render_coop_target_bound() && f.openStage == stage)) {
        bw_render_stream_close_stage();
        if (!bw_render_coop_target_bound() && !bw_render_coop_bind()) {
            f.drawThisFrame = false;
            return 1;
        }
        bw_render_stream_open_stage(stage);
    }
    if (stage == 0) {
        f.worldDrawnThisFrame = true;
        f.lastDrawn = true;
        f.lastDrawnFrame = f.frame;
    }
    return 0;
}

bool bw_render_stream_present(bool worldPassRan, const char* captureName) {
    WindowState& s = streamWindowState();
    if (!desktop_shoulder_mode()) {
        s.lastChoice = 0;
        return false;
    }
    const bool drewNow = bw_render_stream_ran_this_frame() && bw_render_stream_frame().worldDrawnThisFrame;
    int32_t choice = 2;
    if (drewNow) {
        choice = 1;
    } else if (worldPassRan) {
        if (!recent_half_rate_picture()) {
            s.lastChoice = 0;
            return false;
        }
        choice = 1;
    }
    const PcHostHeapScope cHeap;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window) return false;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (w <= 0 || h <= 0) return true;
    if (!bw_render_blit_to_window(choice == 1 ? kWindowSourceMonitor : kWindowSourceFrame, w, h)) return false;
    if (choice != s.lastChoice && s.windowLines < kWindowLines) {
        ++s.windowLines;
        std::printf("[VR stream] window: %s, %dx%d\n",
                    choice == 1 ? "the shoulder view" : "the game's own picture (a flat frame)", w, h);
        std::fflush(stdout);
    }
    s.lastChoice = choice;
    if (captureName && choice == 1) shoulder_capture(captureName);
    return true;
}

bool bw_render_stream_wants_steady_view(int32_t mode) {
    if (mode == 1) return true;
    if (mode != 2 || !bw_vr_active() || bw_vr_test_no_window()) return false;
    if (!bw_render_view_calls().inPlay() && !bw_render_neighbours().immersiveCutscene()) return false;
    if (bw_render_stream_window_mode() != 2 || bw_render_view_calls().coopTwoPlayers()) return true;
    if (!bw_render_stream_ran_this_frame()) return true;
    const StreamFrame& f = bw_render_stream_frame();
    if (f.worldDrawnThisFrame) return false;
    if (!f.cameraValid || bw_render_stream_rate() != 1) return true;
    return !recent_half_rate_picture();
}

int32_t bw_render_cycle_window_mode(int32_t current) {
    const int32_t next = current >= 0 && current < 2 ? current + 1 : 0;
    std::printf("[VR] desktop window: %s (F8)\n", kModeNames[next]);
    std::fflush(stdout);
    return next;
}

void bw_render_window_mode_keys() {
    WindowState& s = streamWindowState();
    int count = 0;
    const uint8_t* keys = pc_host_get_seams().keyboard_state(&count);
    const bool down = keys && count > SDL_SCANCODE_F8 && keys[SDL_SCANCODE_F8];
    const bool pressed = down && !s.f8Down;
    s.f8Down = down;
    if (!pressed || bw_render_stream_mode_overridden()) return;
    pcvr::VrSettings& settings = *bw_vr_settings();
    settings.streamView = bw_render_cycle_window_mode(settings.streamView);
}

void bw_render_stream_window_reset_for_tests() { streamWindowState() = WindowState{}; }

// The desktop window in two-player play: the present's co-op hooks. The
// capture label lives for one frame: the present hook sets it, the finish
// hook of the same frame writes and clears it, so a capture always names
// what the window showed in that frame.
#include "pc_port/coop/coop_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/coop/coop_log.h"
#include "pc_port/coop/coop_notes.h"
#include "pc_port/coop/coop_script.h"
#include "pc_port/coop/coop_session.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_render/captures.h"
#include "pc_port/vr_render/coop_target.h"

namespace {

constexpr PcEnvSwitch kCaptureFull("BRIMWATER_COOP_CAPTURE_FULL", PcEnvRule::Present);
// The count includes the closing null, so a label holds at most 95 characters, the length to which
// bw_coop_capture_label cuts a name.
constexpr std::size_t kLabelBytes = 96;
constexpr std::int32_t kWidestKept = 1600;
// A view drawn every other frame is still shown when at most this many
// frames old.
constexpr std::uint64_t kOldestHalfRateView = 3;
constexpr std::int32_t kEveryOtherFrame = 1;

// The defaults keep both pointers callable: an empty view has wanted false, which makes
// chooseShown answer headsetMirror.
CoopWindowView noView() { return CoopWindowView{}; }
void noCaptureFrame(std::uint64_t) {}

// An empty label means no capture is asked for this frame. The shown value outlives the present
// hook so that writeCapture can name the picture in its log line.
struct WindowState {
    CoopWindowCalls calls = {noView, noCaptureFrame};
    char label[kLabelBytes] = {};
    CoopWindowShown shown = CoopWindowShown::headsetMirror;
};

WindowState& windowState() {
    static WindowState s;
    return s;
}

// Both hooks ask this first. When it is false the present keeps the window and the finish hook
// only drops the label.
bool twoPlayWindow() { return bw_vr_active() && bw_coop_two_players() && !bw_vr_test_no_window(); }

void clearLabel() { windowState().label[0] = '\0'; }

// The label for this frame: the VR layer's capture first, else the one
// player 2's script has pending (taken, so it is written once).
void takeLabel(const char* captureName) {
    // With no capture from either side the label is left as it was, which is empty because every
    // path of the finish hook clears it. When the VR layer names a capture the script is not
    // asked, so its pending one is not taken in this frame.
    char* label = windowState().label;
    if (captureName && captureName[0]) {
        std::snprintf(label, kLabelBytes, "%s", bw_coop_capture_label(captureName).c_str());
        return;
    }
    char pending[kLabelBytes] = {};
    if (bw_coop_script_take_capture(pending, sizeof pending))
        std::snprintf(label, kLabelBytes, "%s", bw_coop_capture_label(pending).c_str());
}

// Which picture the window gets: this frame's view of player 2, the game's
// flat frame, the view of a frame or two before at half rate, or none.
CoopWindowShown chooseShown(const CoopWindowView& view, bool stereo, std::uint64_t frame) {
    // The order of the tests matters: a world drawn this frame wins even when the headset shows a
    // flat picture, while an older view is considered only in stereo.
    if (!view.wanted) return CoopWindowShown::headsetMirror;
    const bool thisFrame = view.frameNumber == frame;
    if (thisFrame && view.worldDrawn) return CoopWindowShown::playerTwoView;
    if (!stereo) return CoopWindowShown::flatFrame;
    // The record must be this frame's even though its world was not drawn. For frame 100 a view
    // last drawn in frame 97 still passes (97 + 3 >= 100), and one from frame 96 falls back to the
    // mirror. Adding to the older number avoids an unsigned subtraction that could wrap.
    if (thisFrame && view.active && view.rateState == kEveryOtherFrame && view.haveLast &&
        view.lastDrawnFrame + kOldestHalfRateView >= frame)
        return CoopWindowShown::playerTwoView;
    return CoopWindowShown::headsetMirror;
}

// The size is in pixels, which on a high-density display can differ from the window's size in
// screen units. It fails only when no window has the current context.
bool drawableSize(int* w, int* h) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window) return false;
    SDL_GL_GetDrawableSize(window, w, h);
    return true;
}

bool fillWindow(CoopWindowShown shown) {
    int w = 0, h = 0;
    if (!drawableSize(&w, &h)) return false;
    // A window without a size has nothing to fill, so it counts as filled and the blit is skipped.
    if (w <= 0 || h <= 0) return true;
    return bw_render_blit_to_window(shown == CoopWindowShown::playerTwoView ? kWindowSourceMonitor : kWindowSourceFrame,
                                    w, h);
}

const char* shownName(CoopWindowShown shown) {
    switch (shown) {
    case CoopWindowShown::playerTwoView: return "player 2's own view";
    case CoopWindowShown::flatFrame: return "the game's picture (a flat frame)";
    case CoopWindowShown::headsetMirror: break;
    }
    return "the headset mirror";
}

// Needs a label that is not empty. If the window can't be read nothing is written, and the caller
// clears the label anyway, so the capture is not tried again.
void writeCapture() {
    WindowState& s = windowState();
    std::vector<std::uint8_t> rgba;
    std::int32_t w = 0, h = 0;
    if (!bw_render_read_window(kWindowSourceDefault, &rgba, &w, &h)) return;
    const CoopCaptureSize size = kCaptureFull.on() ? CoopCaptureSize::full : CoopCaptureSize::halveWide;
    std::int32_t outW = 0, outH = 0;
    const std::vector<std::uint8_t> rgb = bw_coop_desktop_picture(rgba.data(), w, h, size, &outW, &outH);
    // The folder is the frame captures' and is not made here: a run that
    // asks for captures names one that exists.
    bw_render_write_ppm(bw_render_capture_folder() + "/" + s.label + "_desktop.ppm", outW, outH, rgb.data());
    s.calls.noteCapture(bw_vr_frame()->frameNumber);
    bw_coop_log("[VR coop] capture %s_desktop: the window shows %s, %dx%d\n", s.label, shownName(s.shown), outW, outH);
}

} // namespace

const CoopWindowCalls& bw_coop_window_calls() { return windowState().calls; }

// A null member is replaced by its default, so the hooks can call both pointers without a test.
void bw_coop_set_window_calls(const CoopWindowCalls& calls) {
    const CoopWindowCalls standIn = bw_coop_default_window_calls();
    windowState().calls = {calls.view ? calls.view : standIn.view,
                           calls.noteCapture ? calls.noteCapture : standIn.noteCapture};
}

CoopWindowCalls bw_coop_default_window_calls() { return {noView, noCaptureFrame}; }

bool bw_coop_present_window(bool stereo, const char* captureName) {
    if (!twoPlayWindow()) return false;
    const PcHostHeapScope cHeap;
    WindowState& s = windowState();
    // The label is taken before the picture is chosen, so a capture is still written when this
    // returns false and the mirror fills the window.
    takeLabel(captureName);
    s.shown = chooseShown(s.calls.view(), stereo, bw_vr_frame()->frameNumber);
    if (s.shown == CoopWindowShown::headsetMirror) return false;
    return fillWindow(s.shown);
}

void bw_coop_finish_window() {
    if (!twoPlayWindow()) {
        clearLabel();
        return;
    }
    const PcHostHeapScope cHeap;
    int w = 0, h = 0;
    if (!drawableSize(&w, &h) || w <= 0 || h <= 0) {
        clearLabel();
        return;
    }
    // The note is drawn before the window is read back, so a capture contains it.
    bw_coop_draw_monitor_note(w, h);
    if (windowState().label[0]) writeCapture();
    clearLabel();
}

std::vector<std::uint8_t> bw_coop_desktop_picture(const std::uint8_t* rgba, std::int32_t width, std::int32_t height,
                                                  CoopCaptureSize size, std::int32_t* outWidth,
                                                  std::int32_t* outHeight) {
    // The box reads the row below, so a picture one row high keeps its size. The width needs no
    // such test, since anything over 1600 has a second column.
    const bool halve = size == CoopCaptureSize::halveWide && width > kWidestKept && height >= 2;
    const std::int32_t step = halve ? 2 : 1;
    // A 1921 x 1081 window gives 960 x 540, and the last column read is 959 * 2 + 1 = 1919. A
    // negative size becomes 0, which gives an empty picture and never reads the pixels.
    const std::int32_t ow = std::max(width, 0) / step, oh = std::max(height, 0) / step;
    std::vector<std::uint8_t> rgb(std::size_t(ow) * std::size_t(oh) * 3);
    const auto at = [&](std::int32_t x, std::int32_t y, int channel) {
        return unsigned(rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4 + std::size_t(channel)]);
    };
    for (std::int32_t y = 0; y < oh; ++y)
        for (std::int32_t x = 0; x < ow; ++x)
            for (int c = 0; c < 3; ++c) {
                const std::int32_t sx = x * step, sy = y * step;
                // Adding 2 before the division rounds to the nearest value: 1, 2, 2 and 2 sum to 7
                // and give 2, not 1. Four times 255 gives 1022 / 4 = 255, so the result still fits
                // a byte.
                const unsigned value =
                    halve ? (at(sx, sy, c) + at(sx + 1, sy, c) + at(sx, sy + 1, c) + at(sx + 1, sy + 1, c) + 2) / 4
                          : at(sx, sy, c);
                rgb[(std::size_t(y) * std::size_t(ow) + std::size_t(x)) * 3 + std::size_t(c)] = std::uint8_t(value);
            }
    *outWidth = ow;
    *outHeight = oh;
    return rgb;
}

std::string bw_coop_capture_label(const char* name) {
    std::string label(name ? name : "");
    if (label.size() > kLabelBytes - 1) label.resize(kLabelBytes - 1);
    std::replace_if(
        label.begin(), label.end(), [](char c) { return c == '/' || c == ':' || c == '\\'; }, '_');
    return label;
}

CoopWindowShown bw_coop_window_shown() { return windowState().shown; }
const char* bw_coop_window_capture_label() { return windowState().label; }

void bw_coop_window_reset_for_test() {
    // The installed calls stay; only the label and the last choice go back to their starting
    // values.
    WindowState& s = windowState();
    s.label[0] = '\0';
    s.shown = CoopWindowShown::headsetMirror;
}

// A single refused frame is nothing to act on (the dashboard opening, a hiccup
// of the runtime): only twenty refusals in a row over at least two seconds end
// the session, and a success in between starts the count again.
#include "pc_port/vr/vr_submit.h"

#include <cstdio>

namespace pcvr {
namespace {

constexpr std::int32_t kLoggedRefusals = 3;
constexpr std::int32_t kEndingRefusals = 20;
constexpr double kEndingSeconds = 2.0;

// 101 is the game lacking the focus: the dashboard is open, nothing is wrong.
constexpr bool is_success(std::int32_t code) { return code == 0 || code == 101; }

const char* call_name(CompositorCall call) { return call == CompositorCall::Submit ? "Submit" : "WaitGetPoses"; }
const char* refused_what(CompositorCall call) { return call == CompositorCall::Submit ? "images" : "frames"; }

} // namespace

const char* compositor_error_text(std::int32_t code) {
    switch (code) {
    case 1: return "the compositor did not answer";
    case 100: return "this SteamVR is not compatible with the game";
    case 102: return "an eye image was not valid";
    case 103: return "the game is not a scene application";
    case 104: return "the game draws on a different graphics card than the one the headset is plugged into";
    case 105: return "the image format is not supported";
    case 106: return "shared textures are not supported";
    case 107: return "an index was out of range";
    case 108: return "an eye image was handed over twice";
    case 109: return "the image bounds were not valid";
    case 110: return "already set";
    default: return "unknown error";
    }
}

void format_refusal_reason(char* out, std::size_t size, CompositorCall call, double seconds, std::int32_t code,
                           const char* text) {
    if (size == 0) return;
    // snprintf cuts at the buffer and terminates: a runtime's long text can
    // shorten the reason but never run past it.
    std::snprintf(out, size, "SteamVR kept refusing the game's %s for %.0f seconds (%s error %d: %s)",
                  refused_what(call), seconds, call_name(call), int(code), text ? text : "");
}

bool judge_compositor_answer(Refusals& r, CompositorCall call, std::int32_t code, double now,
                             char (&reason)[kEndReasonSize]) {
    const int k = call == CompositorCall::Submit ? 1 : 0;
    if (is_success(code)) {
        r.count[k] = 0;
        r.first[k] = -1.0;
        return false;
    }
    if (r.first[k] < 0.0) r.first[k] = now;
    ++r.count[k];
    const char* text = compositor_error_text(code);
    if (r.count[k] <= kLoggedRefusals) {
        std::printf("[VR] %s failed: %d (%s)\n", call_name(call), int(code), text);
        std::fflush(stdout);
        return false;
    }
    if (r.count[k] < kEndingRefusals) return false;
    const double seconds = now - r.first[k];
    if (seconds < kEndingSeconds) return false;
    format_refusal_reason(reason, sizeof(reason), call, seconds, code, text);
    return true;
}

} // namespace pcvr

// A single refused frame is nothing to act on (the dashboard opening, a hiccup
// of the runtime): only twenty refusals in a row over at least two seconds end
// the session, and a success in between starts the count again.
#include "pc_port/vr/vr_submit.h"

#include <cstdio>

#include "pc_port/vr/vr_frame.h"

namespace pcvr {
namespace {

constexpr std::int32_t kLoggedRefusals = 3;
constexpr std::int32_t kEndingRefusals = 20;
constexpr double kEndingSeconds = 2.0;

// 101 is the game lacking the focus: the dashboard is open, nothing is wrong.
constexpr bool is_success(std::int32_t code) {
    return code == ovr::kCompositorNone || code == ovr::kCompositorDoNotHaveFocus;
}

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

bool judge_compositor_answer(SessionEnd& session, CompositorCall call, std::int32_t code, double now,
                             char (&reason)[kEndReasonSize]) {
    const int k = call == CompositorCall::Submit ? 1 : 0;
    std::int32_t& count = session.refusals[k];
    double& first = session.firstRefusal[k];
    if (is_success(code)) {
        count = 0;
        first = -1.0;
        return false;
    }
    if (first < 0.0) first = now;
    ++count;
    const char* text = compositor_error_text(code);
    if (count <= kLoggedRefusals) {
        std::printf("[VR] %s failed: %d (%s)\n", call_name(call), int(code), text);
        std::fflush(stdout);
        return false;
    }
    if (count < kEndingRefusals) return false;
    const double seconds = now - first;
    if (seconds < kEndingSeconds) return false;
    format_refusal_reason(reason, sizeof(reason), call, seconds, code, text);
    return true;
}

} // namespace pcvr

namespace {

// A live compositor to talk to: SteamVR runs, is not closed, and handed one out.
pcvr::ovr::CompositorTable* live_compositor() {
    if (bw_vr_backend() != pcvr::Backend::SteamVr || bw_vr_steamvr_closed()) return nullptr;
    return bw_vr_steamvr()->compositor;
}

double ms_since(std::uint64_t start) {
    const VrClock& clock = bw_vr_clock();
    return double(clock.counter() - start) * 1000.0 / double(clock.frequency());
}

} // namespace

void bw_vr_submit_eye(std::int32_t eye, std::uint32_t texture) {
    pcvr::ovr::CompositorTable* compositor = live_compositor();
    if (!compositor) return;
    const pcvr::ovr::Texture image = {texture, pcvr::ovr::kTextureOpenGL, pcvr::ovr::kColorSpaceGamma};
    const pcvr::ovr::TextureBounds whole = {0.0f, 0.0f, 1.0f, 1.0f};
    const std::uint64_t start = bw_vr_clock().counter();
    const std::int32_t code = compositor->Submit(eye == 0 ? 0 : 1, &image, &whole, pcvr::ovr::kSubmitDefault);
    bw_vr_perf_add_submit(ms_since(start));
    bw_vr_compositor_result(pcvr::CompositorCall::Submit, code);
}

void bw_vr_post_present_handoff() {
    bw_vr_end_frame_in_progress();
    pcvr::ovr::CompositorTable* compositor = live_compositor();
    if (!compositor) return;
    const std::uint64_t start = bw_vr_clock().counter();
    compositor->PostPresentHandoff();
    bw_vr_perf_add_handoff(ms_since(start));
}

void bw_vr_compositor_result(pcvr::CompositorCall kind, std::int32_t code) {
    char reason[pcvr::kEndReasonSize];
    if (pcvr::judge_compositor_answer(*bw_vr_session_end(), kind, code, bw_vr_frame()->time, reason))
        bw_vr_offer_end_reason(reason);
}

float bw_vr_headset_app_gpu_ms() { return -1.0f; }

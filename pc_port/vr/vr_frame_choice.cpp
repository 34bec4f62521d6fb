// The frame choice of a scripted test run that reads only its captures. The
// script's captures are the only pixels such a run reads, and their times are
// known from the script: a frame is drawn when it captures or when a capture
// may come within the next N frames, given the most a frame can move the
// script clock. Where no bound is known (the wall clock) every frame is
// drawn rather than guessed at.
#include "pc_port/vr/vr_frame_choice.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc_port/vr/vr_emulated.h"
#include "pc_port/vr/vr_frame.h"
#include "pc_port/vr/vr_frame_time.h"

namespace {

constexpr const char* kSwitch = "ZIBBET_VR_CAPTURE_DRAWN_BEFORE";
constexpr const char* kCaptureCommand = "capture";
constexpr const char* kFramesCommand = "frames";
constexpr long kMostDrawnBefore = 1000;

// Switches under which something other than the script's captures reads
// pixels (every frame's, or at moments of its own).
constexpr const char* kOtherReaders[] = {"ZIBBET_VR_EMU_STATS", "ZIBBET_FRAME_DUMP_MOVIE", "ZIBBET_FLAT_STATS",
                                         "ZIBBET_VR_TEST_ANIMS_CAPTURE"};

const char* other_reader() {
    for (const char* name : kOtherReaders) {
        const char* v = std::getenv(name);
        if (v && v[0] != '\0' && std::strcmp(v, "0") != 0) return name;
    }
    return nullptr;
}

bool is_capture(const pcvr::ScriptMarker& m) { return m.command == kCaptureCommand; }

// The fewest frames before `capture` can come: each "frames" wait before it
// still to end holds the script clock for its count (the rest of it, once
// begun). A "sync" holds it for as long as it takes, so gives no bound.
std::int64_t frames_held_before(const std::vector<pcvr::ScriptMarker>& markers, const pcvr::ScriptMarker& capture,
                                std::uint64_t frameNumber) {
    std::int64_t held = 0;
    for (const pcvr::ScriptMarker& m : markers) {
        if (m.done || m.command != kFramesCommand || m.time >= capture.time) continue;
        const double n = std::max(0.0, std::atof(m.argument.c_str()));
        const double passed = m.started ? double(frameNumber) - m.startValue : 0.0;
        held += static_cast<std::int64_t>(std::min(std::max(n - passed, 0.0), 1.0e9));
    }
    return held;
}

} // namespace

namespace pcvr {

double frame_choice_longest_step(const ScriptClockKind& clock) {
    double longest = 0.0;
    if (clock.frameClock) longest = kSlowestStep;
    if (clock.pace > 0.0 && (longest <= 0.0 || 1.0 / clock.pace < longest)) longest = 1.0 / clock.pace;
    return longest;
}

HeadsetFrameRaster frame_choice(const FrameChoiceRule& rule, const std::vector<ScriptMarker>& markers,
                                const FrameChoiceNow& now) {
    if (rule.drawnBefore < 0 || rule.longestStep <= 0.0 || now.capturedNow) return HeadsetFrameRaster::Drawn;
    const double reach = double(rule.drawnBefore) * rule.longestStep;
    for (const ScriptMarker& m : markers) {
        if (m.done || !is_capture(m) || m.time - now.t > reach) continue;
        if (frames_held_before(markers, m, now.frameNumber) <= rule.drawnBefore) return HeadsetFrameRaster::Drawn;
    }
    return HeadsetFrameRaster::Discarded;
}

} // namespace pcvr

pcvr::FrameChoiceRule bw_vr_frame_choice_read(const pcvr::ScriptClockKind& clock) {
    pcvr::FrameChoiceRule rule;
    const char* value = std::getenv(kSwitch);
    if (!value || value[0] == '\0') return rule;
    const long before = std::strtol(value, nullptr, 10);
    const double longest = pcvr::frame_choice_longest_step(clock);
    if (before < 0) return rule;
    if (longest <= 0.0) {
        std::printf("[VR] frame choice: every frame drawn (the script clock is the wall clock's)\n");
        return rule;
    }
    if (const char* reader = other_reader()) {
        std::printf("[VR] frame choice: every frame drawn (%s reads pixels of its own)\n", reader);
        return rule;
    }
    rule.drawnBefore = static_cast<std::int32_t>(before < kMostDrawnBefore ? before : kMostDrawnBefore);
    rule.longestStep = longest;
    std::printf("[VR] frame choice: the captures' frames and up to %d steps of %.3f s before each are drawn\n",
                int(rule.drawnBefore), longest);
    return rule;
}

void bw_vr_frame_choice_step(double t) {
    pcvr::EmuState& emu = bw_vr_emu_state();
    const pcvr::FrameChoiceRule& rule = emu.frameChoice.rule;
    const bool captured = emu.frameChoice.capturedThisFrame;
    emu.frameChoice.capturedThisFrame = false;
    if (rule.drawnBefore < 0) return;
    bw_render_frame_raster(pcvr::frame_choice(rule, emu.markers, {t, bw_vr_frame()->frameNumber, captured}));
}

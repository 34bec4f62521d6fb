// Which headset frames a scripted test run has the driver rasterise
// (ZIBBET_VR_CAPTURE_DRAWN_BEFORE). Such a run's checks read only the
// pictures its script captures, and the software rasteriser is most of its
// time: so each frame that captures is drawn, and so are the frames that may
// come before one by up to N steps; the rest are recorded and sent to the
// driver as every frame is, with its rasterising turned off. Main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "pc_port/vr/hooks/vr_render.h"

namespace pcvr {

struct ScriptMarker;

// What the choice goes by: how many frames before each capture are drawn
// (below 0: every frame is), and the most script time one frame can move
// the script on (0: not known, so every frame is drawn).
struct FrameChoiceRule {
    std::int32_t drawnBefore = -1;
    double longestStep = 0.0;
};

// How the script clock moves: by the game's own steps (the frame clock, at
// most the slowest step a frame), at most 1/pace a frame, or by the wall
// clock (no bound).
struct ScriptClockKind {
    bool frameClock = false;
    double pace = 0.0;
};

// The longest step a frame can move the script clock by, or 0 when none
// bounds it.
double frame_choice_longest_step(const ScriptClockKind& clock);

// The frame at script time `t`, once the markers due by then have run
// (`capturedNow`: one of them asked for a capture).
struct FrameChoiceNow {
    double t = 0.0;
    std::uint64_t frameNumber = 0;
    bool capturedNow = false;
};
// A capture still to come within drawnBefore longest steps may fall on the
// next frames: those are drawn too, unless "frames" waits before it hold the
// clock for more frames than that. While a "sync" holds the clock, `t`
// stands at its time, so a capture just after it keeps every frame of the
// wait drawn.
HeadsetFrameRaster frame_choice(const FrameChoiceRule& rule, const std::vector<ScriptMarker>& markers,
                                const FrameChoiceNow& now);

} // namespace pcvr

// The rule of this run from the switch, once at the emulated start: off
// unless the script clock is bounded and nothing reads every frame's
// pixels; one log line says which.
pcvr::FrameChoiceRule bw_vr_frame_choice_read(const pcvr::ScriptClockKind& clock);
// At the end of the emulated frame's step: the frame's choice to the renderer.
void bw_vr_frame_choice_step(double t);

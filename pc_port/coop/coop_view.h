// Player 2's view on the monitor: while the headset player plays with a
// friend on the monitor, the section's second viewport is drawn into the
// monitor target of its own, at every frame, every other frame or not at
// all, as the headset's frame timing allows (the headset's refresh rate
// comes first). The view's CPU cost is measured and logged, and giving the
// view up is told to both players. Main thread, inside the section's draw.
#pragma once

#include <cstdint>

#include "Game/hooks/coop.h"
#include "pc_port/coop/coop_session.h"

class Q2DOrthoGraph;

// The rate states, by their names in the log.
enum CoopRateState : std::int32_t { kCoopEveryFrame = 0, kCoopHalfRate = 1, kCoopMirror = 2 };
const char* bw_coop_rate_state_name(std::int32_t state);

// The view's per-frame drawing state (one for the program's life).
struct CoopViewFrame {
    std::uint64_t frameNumber = UINT64_MAX; // the VR frame it was last prepared for
    bool active = false;                    // two-player VR play, both captains and both viewports
    bool due = false;                       // the target exists and the rate lets this frame through
    bool worldDrawn = false;
    bool hudRebound = false;
    bool glovesDrawn = false;
    double bindTime = 0.0;  // ms, the latest bind of the monitor target
    double frameCost = 0.0; // ms with the monitor target bound in this frame
    std::uint64_t lastDrawnFrame = 0;
    bool haveLast = false;
    double lastCost = 0.0; // the previous frame's cost when it drew the view
    CoopSnapshot snapshot;
    bool snapshotValid = false;
    std::uint32_t announced = 0; // bit 0 co-op, bit 1 the two-player modes
};

// The rate's state (one for the program's life).
struct CoopViewRate {
    std::int32_t state = kCoopEveryFrame;
    bool toggle = false;
    std::int32_t windowFrames = 0;
    std::int32_t windowLate = 0;
    std::int32_t costCount = 0;
    double costSum = 0.0;
    double costMax = 0.0;
    std::int32_t cleanWindows = 0;
    std::int32_t cleanNeeded = 8;
    std::int32_t offNeeded = 30;
    bool mirrorLate = false;
    bool again = false;
    bool measured = false;
    std::int64_t stageKey = -1;
    std::uint64_t warmUpUntil = 0;
    std::uint64_t captureFrame = 0;
    std::int32_t quietWindows = 0;
    bool testFull = false;
    bool testFullRead = false;
};

// The numbers the headset's refresh rate gives: the two-second window, the
// late frames that fail it, the half-second stall extension, and the rate the
// lines print (90 for a rate outside 30..500 Hz).
struct CoopRateNumbers {
    std::int32_t window = 180;
    std::int32_t lateLimit = 6;
    std::int32_t stall = 45;
    double hz = 90.0;
};
CoopRateNumbers bw_coop_rate_numbers(double refreshHz);

// What one frame's measure reads.
struct CoopRateFrame {
    std::uint64_t frame = 0;
    std::int32_t periods = 1; // display periods the last game frame covered
    std::uint32_t stageKey = 0;
    double lastCost = 0.0;
    double refreshHz = 90.0;
};
// Counts the frame into the window and evaluates the window once it is
// full (or failing early), changing the state as the timing says. Without
// player 2's view wanted only the cost and the stage are kept.
void bw_coop_rate_measure(CoopViewRate& rate, const CoopRateFrame& frame, bool viewWanted);
// A change of state with its log line; the window starts again.
void bw_coop_rate_change(CoopViewRate& rate, std::int32_t state, const char* reason);

// What the view asks of the renderer and of the flat gloves; the renderer's
// own by default, tests put in a target of their own.
struct CoopViewCalls {
    bool (*windowViewSize)(std::int32_t* width, std::int32_t* height);
    bool (*makeTarget)(std::int32_t width, std::int32_t height);
    bool (*bind)();
    bool (*bound)();
    void (*unbindIfBound)();
    void (*debugBind)(const char* label);
    // The headset player's gloves in player 2's view, at most once a frame.
    void (*drawFlatGloves)();
};
const CoopViewCalls& bw_coop_view_calls();
// Entries left null keep what the table holds; null restores the defaults.
void bw_coop_set_view_calls(const CoopViewCalls* calls);

// (The section's viewport hook, `bw_coop_viewport_hook`, the HUD's second
// draw, `bw_coop_draw_view_hud`, and `bw_coop_drawing_monitor_view`, true
// while the monitor target is bound, are declared in the game's hook header.)

// True when the monitor shows player 2's own view rather than the headset's.
bool bw_coop_view_wanted();
// Ends a stretch of drawing into the monitor target and adds its cost.
void bw_coop_view_pass_end();
// The HUD drawn a second time into player 2's view: begin says whether it
// is to be drawn now (the target bound for it), end closes the pass.
bool bw_coop_view_hud_begin();
void bw_coop_view_hud_end();
// The black of the screen fade over player 2's HUD (0 when there is none),
// and its box over the whole view through the orthographic context, so that
// player 2's view fades with the game.
std::uint8_t bw_coop_fade_alpha(float fadeLevel);
void bw_coop_fade_view(Q2DOrthoGraph& ortho, float fadeLevel);

// The eye pass's co-op layer, once per eye: the headset player's note.
void bw_coop_draw_eye_note(int eye);

CoopViewFrame& bw_coop_view_frame();
CoopViewRate& bw_coop_view_rate();
// For tests: the frame, the rate, the calls and the once-read switches back
// to their start.
void bw_coop_view_reset_for_test();
void bw_coop_view_switches_reset_for_test();

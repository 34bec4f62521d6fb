// How a VR frame's start becomes the game's time step: the frame-start
// measurement (how many display periods the frame covered) and the rule that
// turns it into a step the world can advance by without judder. The rule
// itself works on the record below and on the values handed to it, so it runs
// in tests without a headset or a clock.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "pc_port/vr/vr_vec3.h"

namespace pcvr {

// The longest step the game takes in one frame (twenty a second): a slower
// frame's step is held to it.
inline constexpr double kSlowestStep = 0.05;

// The display period and the most periods one frame may count.
struct DisplayPeriods {
    double period;
    int most;
};

// The display rate the frame timing works with: a headset that reports 30 Hz
// or less (or no number) is taken as 90 Hz, since no headset runs that slowly
// and a low answer means the runtime did not know; one above 1000 Hz as 1000.
float display_rate(float refreshHz);
DisplayPeriods display_periods(float refreshHz);

// How the game's step follows the display (ZIBBET_VR_DT).
enum class StepMode : std::uint8_t {
    DisplayLocked, // whole periods, the commonest count of recent frames
    Measured,      // the measured frame time (ZIBBET_VR_DT=measured)
    Literal,       // whole periods, this frame's own count (ZIBBET_VR_DT=literal)
};

StepMode step_mode_from_text(const char* value);

struct FrameTiming {
    StepMode mode = StepMode::DisplayLocked;
    // The emulated headset running as fast as it can: it counts as measured,
    // but the step is the interval the frame start measured.
    bool uncapped = false;

    // Frame start: the previous start (seconds on the VR clock) and the
    // display counter of the previous frame.
    std::optional<double> previousStart;
    std::optional<std::uint64_t> previousCounter;

    int n = 1;             // display periods the last frame covered
    double interval = 0.0; // seconds between the last two frame starts
    bool newFrame = false; // a frame start not yet taken by the step rule
    bool catchUp = false;  // the last interval was short enough to repay late frames

    std::array<std::int32_t, 16> history{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    std::uint32_t historyNext = 0;
    std::int32_t settled = 1;
    std::int32_t owed = 0;
    bool catching = false;

    // For the two-second report; the report clears them.
    struct Stats {
        int ticks = 0;
        int offGrid = 0;
        int paidBack = 0;
        double gameTime = 0.0;
    } stats;
};

// What one frame start measured, for the report's histograms.
struct FrameStart {
    int n;
    double interval;
    double period;
    bool counted; // the interval was short enough to enter the histograms
    float dt;     // the frame state's step until the rule refines it
};

// One frame start at `now` seconds, with the display counter when the runtime
// answered one this frame.
FrameStart frame_start(FrameTiming& t, double now, float refreshHz, std::optional<std::uint64_t> counter);

// The commonest of the recent period counts (each held to 1..4); the smaller
// one on a tie.
std::int32_t settled_periods(const std::array<std::int32_t, 16>& history);

// The game's step for this frame. `frameDt` is the frame state's step; the
// whole-period modes store theirs back into it.
float frame_step(FrameTiming& t, float measuredDt, float refreshHz, float& frameDt);

// A row-major 3 x 4 pose: rotation rows, translation in the last column.
using Pose34 = float[3][4];

// The head pose moved into the game world by the mapping: rotation R(yaw) H,
// translation origin + unitsPerMetre R(yaw) h.
void head_world_pose(const Pose34& head, float unitsPerMetre, float yaw, Vec3 origin, Pose34& out);

} // namespace pcvr

// How often player 2's view is drawn. The headset's refresh rate comes
// first: a two-second window with a few late headset frames halves the view
// at once, a second one at half rate turns it off (the monitor mirrors the
// headset). Stepping back up is slow, and slower after each failure right
// after a step up, so a PC at its limit does not flap between the states.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc_port/coop/coop_log.h"
#include "pc_port/coop/coop_notes.h"
#include "pc_port/coop/coop_view.h"

namespace {

constexpr double kTrustedLowestHz = 30.0;
constexpr double kTrustedHighestHz = 500.0;
constexpr double kFallbackHz = 90.0;
// A frame covering more periods than this is a stall (a load), not a late
// frame: the measure waits half a second past it.
constexpr std::int32_t kStallPeriods = 8;
// The 15th window in a row without a late frame logs anyway (30 s).
constexpr std::int32_t kQuietWindowsLogged = 14;
constexpr std::int32_t kMostCleanNeeded = 64;
constexpr std::int32_t kMostOffNeeded = 240;
constexpr float kGiveUpNoteSeconds = 8.0f;

const char* const kStateNames[3] = {"every frame", "every other frame", "off (the headset mirror)"};

void resetWindow(CoopViewRate& r) {
    r.windowFrames = 0;
    r.windowLate = 0;
    r.costCount = 0;
    r.costSum = 0.0;
    r.costMax = 0.0;
}

void countLastCost(CoopViewRate& r, double lastCost) {
    if (!r.measured || lastCost <= 0.0) return;
    ++r.costCount;
    r.costSum += lastCost;
    r.costMax = std::max(r.costMax, lastCost);
}

// A new stage restarts the measure after a two-second warm-up; the state
// and the doubled waits stay for the run.
void restartOnNewStage(CoopViewRate& r, const CoopRateFrame& f, const CoopRateNumbers& n) {
    if (std::int64_t(f.stageKey) == r.stageKey) return;
    r.stageKey = std::int64_t(f.stageKey);
    r.again = false;
    r.mirrorLate = false;
    r.cleanWindows = 0;
    resetWindow(r);
    r.warmUpUntil = f.frame + std::uint64_t(n.window);
}

// BRIMWATER_COOP_TEST_RATE=full holds the view at every frame for a test.
bool heldAtEveryFrame(CoopViewRate& r) {
    if (!r.testFullRead) {
        r.testFullRead = true;
        const char* v = std::getenv("BRIMWATER_COOP_TEST_RATE");
        r.testFull = v && std::strcmp(v, "full") == 0;
        if (r.testFull)
            bw_coop_log("[VR coop] test: player 2's view stays at every frame (BRIMWATER_COOP_TEST_RATE=full)\n");
    }
    return r.testFull;
}

void countFrame(CoopViewRate& r, const CoopRateFrame& f, const CoopRateNumbers& n) {
    if (f.periods > kStallPeriods) {
        r.warmUpUntil = std::max(r.warmUpUntil, f.frame + std::uint64_t(n.stall));
        return;
    }
    if (f.frame < r.warmUpUntil || f.frame <= r.captureFrame + 1) return;
    ++r.windowFrames;
    r.measured = true;
    if (f.periods > 1) ++r.windowLate;
}

bool windowEnds(const CoopViewRate& r, const CoopRateNumbers& n) {
    if (r.windowFrames >= n.window) return true;
    return r.state != kCoopMirror && r.windowLate >= 3 * n.lateLimit && 2 * r.windowLate >= r.windowFrames;
}

void perfLine(CoopViewRate& r, double hz) {
    bw_coop_log(
        "[VR coop] perf: player 2's view %s, %.2f ms CPU per drawn frame (max %.2f), drawn %d/%d frames, "
        "%d late, %.0f Hz\n",
        bw_coop_rate_state_name(r.state), r.costSum / std::max(1, r.costCount), r.costMax, r.costCount, r.windowFrames,
        r.windowLate, hz);
    r.quietWindows = 0;
}

void maybePerfLine(CoopViewRate& r, double hz) {
    if (r.windowLate > 0 || ++r.quietWindows > kQuietWindowsLogged) perfLine(r, hz);
}

// Both players learn why the monitor now shows the headset's view.
void giveUpNotes(double hz) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "This PC could not draw your friend's view\nand keep the headset at %.0f Hz.\nThe monitor shows "
                  "your view for now.",
                  hz);
    bw_coop_show_note(CoopNoteWhere::headset, "rate", "Monitor: your view", text, kGiveUpNoteSeconds);
    bw_coop_show_note(CoopNoteWhere::monitor, "rate", "Showing the headset's view",
                      "This PC can't draw your own view and keep\nthe headset smooth. It comes back by itself.",
                      kGiveUpNoteSeconds);
}

void actAtEveryFrame(CoopViewRate& r, std::int32_t late, std::int32_t frames, const CoopRateNumbers& n) {
    if (late < n.lateLimit) {
        if (late == 0) r.again = false;
        return;
    }
    char why[96];
    std::snprintf(why, sizeof why, "%d of %d headset frames late%s", late, frames, r.again ? " again" : "");
    if (r.again) r.cleanNeeded = std::min(kMostCleanNeeded, 2 * r.cleanNeeded);
    r.again = false;
    bw_coop_rate_change(r, kCoopHalfRate, why);
}

void actAtHalfRate(CoopViewRate& r, std::int32_t late, std::int32_t frames, const CoopRateNumbers& n) {
    if (late >= n.lateLimit) {
        char why[128];
        std::snprintf(why, sizeof why, "%d of %d headset frames late at half rate; the headset keeps its %.0f Hz", late,
                      frames, n.hz);
        bw_coop_rate_change(r, kCoopMirror, why);
        giveUpNotes(n.hz);
        return;
    }
    if (late > 0) {
        r.cleanWindows = 0;
        return;
    }
    if (++r.cleanWindows < r.cleanNeeded) return;
    bw_coop_rate_change(r, kCoopEveryFrame, "no late frames at half rate: trying every frame again");
    r.again = true;
}

void actAtMirror(CoopViewRate& r, std::int32_t late, const CoopRateNumbers& n) {
    if (late >= n.lateLimit) {
        if (!r.mirrorLate)
            bw_coop_log("[VR coop] headset frames are late on the mirror too: not player 2's view's doing\n");
        r.mirrorLate = true;
        r.cleanWindows = 0;
        return;
    }
    ++r.cleanWindows;
    if (r.mirrorLate) {
        r.mirrorLate = false;
        bw_coop_rate_change(r, kCoopHalfRate, "the PC is quiet again, and the late frames were not player 2's view's");
    } else if (r.cleanWindows >= r.offNeeded) {
        r.offNeeded = std::min(kMostOffNeeded, 2 * r.offNeeded);
        bw_coop_rate_change(r, kCoopHalfRate,
                            "a minute without late frames: trying player 2's view again at half rate");
    }
}

void evaluateWindow(CoopViewRate& r, const CoopRateNumbers& n) {
    maybePerfLine(r, n.hz);
    const std::int32_t late = r.windowLate, frames = r.windowFrames;
    resetWindow(r);
    if (r.state == kCoopEveryFrame)
        actAtEveryFrame(r, late, frames, n);
    else if (r.state == kCoopHalfRate)
        actAtHalfRate(r, late, frames, n);
    else
        actAtMirror(r, late, n);
}

} // namespace

const char* bw_coop_rate_state_name(std::int32_t state) { return state >= 0 && state < 3 ? kStateNames[state] : "?"; }

CoopRateNumbers bw_coop_rate_numbers(double refreshHz) {
    const bool trusted = refreshHz >= kTrustedLowestHz && refreshHz <= kTrustedHighestHz;
    const double hz = trusted ? refreshHz : kFallbackHz;
    CoopRateNumbers n;
    n.hz = hz;
    n.window = std::max(1, int(std::lround(2.0 * hz)));
    n.lateLimit = std::max(3, int(std::lround(n.window / 30.0)));
    n.stall = std::max(1, int(std::lround(hz / 2.0)));
    return n;
}

void bw_coop_rate_change(CoopViewRate& r, std::int32_t state, const char* reason) {
    bw_coop_log("[VR coop] player 2's view: %s -> %s (%s)\n", bw_coop_rate_state_name(r.state),
                bw_coop_rate_state_name(state), reason);
    r.state = state;
    resetWindow(r);
    r.cleanWindows = 0;
}

void bw_coop_rate_measure(CoopViewRate& r, const CoopRateFrame& f, bool viewWanted) {
    const CoopRateNumbers n = bw_coop_rate_numbers(f.refreshHz);
    countLastCost(r, f.lastCost);
    restartOnNewStage(r, f, n);
    r.measured = false;
    if (!viewWanted || heldAtEveryFrame(r)) return;
    countFrame(r, f, n);
    if (windowEnds(r, n)) evaluateWindow(r, n);
}

// The headset-off hold and the sunset buzz.
#include "pc_port/vr/vr_mode.h"
#include "pc_port/vr_view/headset_hold.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_input.h"
#include "pc_port/vr_cards/comfort.h"
#include "pc_port/vr_view/view_state.h"

using pcvr::VrMode;

namespace {

struct Pulse {
    double due;
    float seconds;
    float amplitude;
};

struct Hold {
    bool held = false;
    double heldAt = 0.0;
    float clockAtHold = -1.0f;
    // Negative until a hold has ended once, so bw_view_headset_just_back cannot answer true at the
    // start of a run.
    double backOn = -1.0;
    Pulse queue[4] = {};
    int queued = 0;
    bool armed = false;
    float lastSun = 0.0f;
    bool pastAlert = false;
    // The countdown number last reached, 10 down to 0, or -1 outside the countdown.
    int step = -1;
    // Set when step has changed but its buzz still waits for the right point within the step.
    bool tickPending = false;
    bool sundownDone = false;
    float testTime = 0.0f;
    std::string testList;
    bool testRead = false;
};
Hold g_hold;

float noClock() { return -1.0f; }
bool noSun(float*, float*, float*) { return false; }
void noSet(float) {}

HoldCalls& headsetHoldTable() {
    // No entry is ever null, so the callers use the pointers without a check.
    static HoldCalls t{noClock, noSun, noSet};
    return t;
}

double headsetHoldNow() { return bw_vr_frame()->time; }

void queuePulse(double delay, float seconds, float amplitude) {
    Hold& h = g_hold;
    if (h.queued >= 4) return; // a full queue drops the pulses of that moment
    h.queue[h.queued++] = {headsetHoldNow() + delay, seconds, amplitude};
}

void firePulses() {
    Hold& h = g_hold;
    int kept = 0;
    for (int i = 0; i < h.queued; ++i) {
        const Pulse p = h.queue[i];
        if (p.due <= headsetHoldNow()) {
            bw_vr_haptic_pulse(0, p.seconds, 160.0f, p.amplitude);
            bw_vr_haptic_pulse(1, p.seconds, 160.0f, p.amplitude);
        } else {
            // Pulses not yet due move down in order. kept never passes i, so no unread entry is
            // overwritten.
            h.queue[kept++] = p;
        }
    }
    h.queued = kept;
}

void beginHold() {
    Hold& h = g_hold;
    h.held = true;
    h.heldAt = headsetHoldNow();
    h.clockAtHold = headsetHoldTable().timeOfDay();
    bw_view_log(
        "[VR] headset off: the stage is held - no update, no input, a black view - until it is back on (the "
        "game's clock at %.3f h)\n",
        h.clockAtHold);
}

void endHold(int mode, bool onHead) {
    Hold& h = g_hold;
    h.held = false;
    const float clock = pcvr::isPlayStage(mode) ? headsetHoldTable().timeOfDay() : -1.0f;
    bw_view_log(
        "[VR] headset %s after %.1f s: the stage runs again, one display period (%.1f ms) an update (the "
        "game's clock at %.3f h, %.3f h when it was held); you are back where the captain stands\n",
        onHead ? "back on" : "off, but out of play", headsetHoldNow() - h.heldAt, bw_vr_frame()->dt * 1000.0f, clock,
        h.clockAtHold);
    // Starts the half second in which bw_view_headset_just_back answers true, whichever way the
    // hold ended.
    h.backOn = headsetHoldNow();
    // The next head view puts the player back over the captain.
    ViewState& s = bw_view_state();
    s.anchored = false;
    s.lean = {};
    s.shift[0] = s.shift[1] = 0.0f;
    s.shiftSteps = 0;
    s.previousValid = false;
    bw_comfort_start_fade(0.25f);
}

// ZIBBET_VR_TEST_SUNSET: "seconds[:hours],..." read once; a malformed entry
// ends the list there with one line rather than reading on.
bool nextEntry(float* seconds, float* hours) {
    // Reads the first entry without removing it; clockTest cuts it off once it is due.
    // "30:17.5,60" gives 30 s and 17.5 h, and later "60" gives 60 s and the default 18 h.
    Hold& h = g_hold;
    if (h.testList.empty()) return false;
    const char* text = h.testList.c_str();
    char* end = nullptr;
    const float s = std::strtof(text, &end);
    float hh = 18.0f;
    // strtof leaves end at text when it finds no number, and it also accepts "inf" and "nan",
    // which isfinite turns away.
    bool good = end != text && std::isfinite(s);
    if (good && *end == ':') {
        const char* at = end + 1;
        hh = std::strtof(at, &end);
        good = end != at && std::isfinite(hh);
    }
    if (good && *end != ',' && *end != '\0') good = false;
    if (!good) {
        bw_view_log("[VR] test: ZIBBET_VR_TEST_SUNSET entry \"%s\" is not seconds[:hours]; the list ends there\n",
                    text);
        h.testList.clear();
        return false;
    }
    *seconds = s;
    *hours = hh;
    return true;
}

void clockTest(float dt) {
    Hold& h = g_hold;
    if (!h.testRead) {
        h.testRead = true;
        if (const char* v = std::getenv("ZIBBET_VR_TEST_SUNSET")) h.testList = v;
    }
    if (h.testList.empty()) return;
    h.testTime += dt;
    float seconds = 0.0f, hours = 0.0f;
    // The entry times all count from the same start, not from the entry before. One entry at most
    // is applied per call, so two with the same time take effect on successive calls.
    if (!nextEntry(&seconds, &hours) || h.testTime < seconds) return;
    bw_view_set_clock(hours);
    bw_view_log("[VR] test: the clock to %.2f h at %.1f s of play\n", hours, h.testTime);
    const size_t comma = h.testList.find(',');
    h.testList = comma == std::string::npos ? std::string() : h.testList.substr(comma + 1);
}

// The countdown's position: c from 11 at the sundown point to 0 at the end.
float countdown(float gauge, float sundown) { return std::min((1.0f - gauge) / (1.0f - sundown) * 11.0f, 11.0f); }

// Takes the present gauge as the starting point without a buzz: thresholds already behind it are
// marked as done. With sundown at 0.78 and the gauge at 0.89 the countdown is 0.11 / 0.22 * 11 =
// 5.5, so step becomes 5 silently and the next tick is for 4.
void rearm(float gauge, float alert, float sundown) {
    Hold& h = g_hold;
    h.armed = true;
    h.lastSun = gauge;
    h.pastAlert = gauge >= alert;
    h.sundownDone = gauge >= 0.999f;
    h.tickPending = false;
    h.step = -1;
    // A sundown point of 1 would make countdown divide by zero. The clamp is needed at the sundown
    // point itself, where the position is 11 but the first step is 10.
    if (gauge >= sundown && sundown < 1.0f)
        h.step = std::clamp(static_cast<int>(std::floor(countdown(gauge, sundown))), 0, 10);
}

void tick() {
    Hold& h = g_hold;
    // The strength grows as the count falls, from 0.25 at step 10 to 0.75 at step 0.
    queuePulse(0.0, 0.05f, 0.25f + 0.05f * static_cast<float>(10 - h.step));
    bw_view_log("[VR] sunset buzz: countdown %d\n", h.step);
    h.tickPending = false;
}

void countdownStep(float gauge, float sundown) {
    Hold& h = g_hold;
    if (gauge < sundown || sundown >= 1.0f) {
        h.step = -1;
        return;
    }
    const float c = countdown(gauge, sundown);
    if (c <= 0.0f) {
        // The gauge can reach the end before step 0 has buzzed; this sends that last tick once and
        // then stays quiet.
        if (h.step != 0 || h.tickPending) {
            h.step = 0;
            tick();
        }
        return;
    }
    const int step = std::min(static_cast<int>(std::floor(c)), 10);
    if (step != h.step) {
        h.step = step;
        h.tickPending = true;
    }
    // The tick waits until the position is 0.3 into its step: at 5.9 step 5 is only pending, at
    // 5.7 or just below it buzzes.
    if (h.tickPending && 1.0f - (c - static_cast<float>(step)) >= 0.3f) tick();
}

void sunsetBuzz() {
    Hold& h = g_hold;
    float gauge = 0.0f, alert = 0.0f, sundown = 0.0f;
    if (!bw_vr_settings()->sunsetHaptics || !bw_view_sun_gauge(&gauge, &alert, &sundown)) {
        // Disarming makes the next valid gauge go through rearm, so a stretch without a sun is not
        // taken for time passing.
        h.armed = false;
        return;
    }
    // A jump back or far forward is a clock change, not the day passing.
    if (!h.armed || gauge < h.lastSun - 0.001f || gauge > h.lastSun + 0.02f) return rearm(gauge, alert, sundown);
    h.lastSun = gauge;
    if (gauge >= alert && !h.pastAlert) {
        h.pastAlert = true;
        queuePulse(0.0, 0.12f, 0.7f);
        // Starts 0.22 s after the first pulse, which lasts 0.12 s, so the two are felt apart with
        // a 0.1 s gap.
        queuePulse(0.22, 0.12f, 0.7f);
        bw_view_log("[VR] sunset buzz: the alert\n");
    }
    countdownStep(gauge, sundown);
    // True in the last hundredth of the stretch from sundown to the day's end: with sundown at
    // 0.78, past a gauge of 0.9978.
    if (!h.sundownDone && sundown < 1.0f && (1.0f - gauge) / (1.0f - sundown) < 0.01f) {
        h.sundownDone = true;
        // The delay puts the long pulse behind a countdown tick queued in the same call.
        queuePulse(0.1, 0.6f, 0.9f);
        bw_view_log("[VR] sunset buzz: sundown\n");
    }
}

} // namespace

const HoldCalls& bw_view_hold_calls() { return headsetHoldTable(); }

void bw_view_set_hold_calls(const HoldCalls* t) {
    HoldCalls& c = headsetHoldTable();
    c = HoldCalls{noClock, noSun, noSet};
    if (!t) return;
    if (t->timeOfDay) c.timeOfDay = t->timeOfDay;
    if (t->sunGauge) c.sunGauge = t->sunGauge;
    if (t->setClock) c.setClock = t->setClock;
}

bool bw_view_headset_off_hold() { return bw_vr_active() && g_hold.held; }

bool bw_view_headset_just_back() {
    return bw_vr_active() && g_hold.backOn >= 0.0 && headsetHoldNow() - g_hold.backOn < 0.5;
}

bool bw_view_sun_gauge(float* gauge, float* alert, float* sundown) {
    return gauge && alert && sundown && headsetHoldTable().sunGauge(gauge, alert, sundown);
}

void bw_view_set_clock(float hours) { headsetHoldTable().setClock(hours); }

int bw_view_hold_step(int mode) {
    if (!bw_vr_active()) return 0;
    Hold& h = g_hold;
    const bool onHead = bw_vr_frame()->onHead;
    if (mode == VrMode::Play && !onHead) {
        if (h.held) return pcvr::modeWord(VrMode::HeldStage);
        beginHold();
        // The frame on which the headset is first seen off still answers 0; the held stage begins
        // with the next call.
        return 0;
    }
    if (!h.held) return 0;
    endHold(mode, onHead);
    // The frame on which the hold ends in play is still a held one, so the stage runs again from
    // the next call.
    return mode == VrMode::Play ? pcvr::modeWord(VrMode::HeldStage) : 0;
}

void bw_view_sunset_step(float dt) {
    if (!bw_vr_active()) return;
    firePulses();
    clockTest(dt);
    sunsetBuzz();
}

void bw_view_headset_hold_reset() {
    // Also drops waiting pulses and clears testRead, so the environment variable is read again.
    // The game's own calls must be set anew afterwards.
    g_hold = Hold{};
    bw_view_set_hold_calls(nullptr);
}

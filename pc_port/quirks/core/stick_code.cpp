// The button code up up down down left right left right on the sticks or
// pads: a quick flick of a stick, or a new touch of a pad, is one step; the
// eight steps in order make the squad dance once the player stands still.
#include <cmath>

#include "pc_port/quirks/core/quirk_state.h"

namespace {

constexpr float kStepAtLeast = 0.45f, kFlickBegins = 0.2025f, kFlickEnds = 0.0625f, kBackToCentre = 0.25f;
constexpr float kStickMoved = 0.01f;
constexpr double kFlickLongest = 0.6;
constexpr uint8_t kCode[kQuirkCodeSteps] = {'U', 'U', 'D', 'D', 'L', 'R', 'L', 'R'};
constexpr double kCodeRest = 30.0, kStandStill = 0.3, kCodeWaitsAtMost = 3.0;

// The step a deflection gives: up or down when it is mostly along y, else
// right or left; none when it is short of 0.45 both ways.
void recordStep(float x, float y) {
    if (std::fabs(x) < kStepAtLeast && std::fabs(y) < kStepAtLeast) return;
    if (std::fabs(y) >= std::fabs(x))
        bw_quirks_code_step(y > 0.0f ? 'U' : 'D');
    else
        bw_quirks_code_step(x > 0.0f ? 'R' : 'L');
}

float lengthSquared(float x, float y) { return x * x + y * y; }

// A new pad touch is a step at once; the hand is then used up until the
// touch ends or comes back near the centre.
bool padTouch(QuirkStickHand& h, const QuirkVrHand& in) {
    const float x = in.stick[0], y = in.stick[1];
    const bool pressed = in.padTouched || in.padClicked;
    if (h.usedUp) {
        if (!pressed || lengthSquared(x, y) < kBackToCentre * kBackToCentre) h.usedUp = 0;
        return true;
    }
    if (!in.padTouched || h.wasTouched) return false;
    recordStep(x, y);
    h.usedUp = 1;
    h.flick = 0;
    return true;
}

void flick(QuirkStickHand& h, const QuirkVrHand& in, double now) {
    const float x = in.stick[0], y = in.stick[1];
    const bool pressed = in.padTouched || in.padClicked;
    const float moved = std::fabs(x - h.previous[0]) + std::fabs(y - h.previous[1]);
    if (!h.flick) {
        if (!((lengthSquared(x, y) >= kFlickBegins && moved > kStickMoved) || pressed)) return;
        h.flick = 1;
        h.flickStart = now;
        h.beganPressed = pressed ? 1 : 0;
        h.largest[0] = h.largest[1] = 0.0f;
    }
    if (lengthSquared(x, y) > lengthSquared(h.largest[0], h.largest[1])) h.largest[0] = x, h.largest[1] = y;
    const bool ends = lengthSquared(x, y) < kFlickEnds || (h.beganPressed && !pressed);
    if (!ends) return;
    h.flick = 0;
    if (now - h.flickStart <= kFlickLongest) recordStep(h.largest[0], h.largest[1]);
}

bool codeEntered(const QuirkState& st) {
    if (st.codeStepCount != kQuirkCodeSteps) return false;
    for (int i = 0; i < kQuirkCodeSteps; ++i)
        if (st.codeSteps[i] != kCode[i]) return false;
    return true;
}

void codeDone(QuirkState& st) {
    QuirkStickCode& c = st.stickCode;
    const double took = st.codeStepTimes[kQuirkCodeSteps - 1] - st.codeStepTimes[0];
    st.codeStepCount = 0;
    const double since = st.clock - c.codeTime;
    if (since < kCodeRest) {
        bw_quirks_log("egg code: up up down down left right left right again - resting, %.0f s to go",
                      kCodeRest - since);
        return;
    }
    c.codeTime = st.clock;
    c.pending = 1;
    c.standStillStart = -1.0;
    bw_quirks_log("egg code: up up down down left right left right in %.1f s (they dance once you stand)", took);
}

// The dance waits for the player standing still a moment, 3 s at most.
void pendingCode(QuirkState& st) {
    QuirkStickCode& c = st.stickCode;
    if (!c.pending) return;
    if (st.travelling || st.whistling)
        c.standStillStart = -1.0;
    else if (c.standStillStart < 0.0)
        c.standStillStart = st.clock;
    const bool stood = c.standStillStart >= 0.0 && st.clock - c.standStillStart >= kStandStill;
    if (!stood && st.clock - c.codeTime < kCodeWaitsAtMost) return;
    c.pending = 0;
    bw_quirks_egg_code("up up down down left right left right");
}

} // namespace

void bw_quirks_stick_code(const QuirkVrFrame& frame) {
    QuirkState& st = bw_quirks_state();
    const bool reading = frame.gameInput && !bw_quirks_game().menuOpen();
    for (int hand = 0; reading && hand < 2; ++hand) {
        QuirkStickHand& h = st.stickCode.hands[hand];
        const QuirkVrHand& in = frame.hands[hand];
        if (!padTouch(h, in)) flick(h, in, st.clock);
        h.previous[0] = in.stick[0];
        h.previous[1] = in.stick[1];
        h.wasTouched = in.padTouched ? 1 : 0;
    }
    if (codeEntered(st)) codeDone(st);
    pendingCode(st);
}

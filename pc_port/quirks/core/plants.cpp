// Plants a moving hand brushes or punches rustle, with a light or a firm
// thump in the controller; a hand at the held creature's head or holding
// the camera rustles nothing.
#include <cmath>

#include "pc_port/quirks/core/quirk_state.h"

namespace {

// Tests each hand once per call: it must be tracked, fast enough and past its rest, and then the
// first plant found at its palm or fingertips rustles. The hand's speed alone decides between
// brush and punch, and that choice selects the rest, the buzz and the counters. Rest times live
// per hand in QuirkState and start only when a plant was hit, so a hand sweeping empty air may
// keep trying.
constexpr float kRustleHandSpeed = 0.5f; // metres a second
constexpr float kRustleHeldNear = 0.3f;  // metres
constexpr double kRustleRest = 0.6;
constexpr float kRustleReach = 0.06f; // metres

// A fist this fast punches, after Punch Sensitivity.
float punchSpeed(float sensitivity) {
    // Written as a negation so that NaN also lands on 2.8. The result stays between 0.7 and 2.8
    // m/s, with 1.4 at sensitivity 1, so a punch is also above kRustleHandSpeed.
    if (!(sensitivity >= 0.5f)) return 2.8f;
    return 1.4f / std::fmin(sensitivity, 2.0f);
}

bool atHeldHead(const QuirkState& st, const QuirkHand& h) {
    if (!st.statusValid || st.status.heldIndex < 0) return false;
    const float dx = h.palmPoint.x - st.status.heldHead.x, dy = h.palmPoint.y - st.status.heldHead.y,
                dz = h.palmPoint.z - st.status.heldHead.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) / st.unitsPerMetre <= kRustleHeldNear;
}

void rustled(QuirkState& st, int hand, const char* plant, bool punch, bool byFingertips) {
    const QuirkHand& h = st.hands[hand];
    // A punch stamps both times, a brush only its own. After a brush at 10.0 s a punch at 10.2 s
    // still counts, but then the next brush must wait until 10.8 s.
    st.lastBrush[hand] = st.clock;
    if (punch) st.lastPunch[hand] = st.clock;
    const QuirksGame& g = bw_quirks_game();
    if (punch)
        g.haptic(hand, 0.05f, 110.0f, 0.3f);
    else
        g.haptic(hand, 0.03f, 200.0f, 0.12f);
    QuirkCounters& c = st.counters;
    if (punch) {
        ++c.rustlePunches;
        // Counted apart from the fingertips: a closed hand hitting with its fingertips raises
        // both.
        c.punchesByFist += h.open ? 0 : 1;
        c.punchesByFingertips += byFingertips ? 1 : 0;
    } else {
        ++c.rustleBrushes;
    }
    if (st.log)
        bw_quirks_log("plant: your %s %s %s a %s at %.2f m/s (by the %s) - it rustles%s", hand ? "right" : "left",
                      h.open ? "hand" : "fist", punch ? "punches" : "brushes", plant, double(h.speed),
                      byFingertips ? "fingertips" : "palm", punch ? ", a thump in your hand" : "");
}

void rustleWith(QuirkState& st, int hand, float fistSpeed) {
    const QuirkHand& h = st.hands[hand];
    if (!h.tracked || h.speed < kRustleHandSpeed || h.holdsCamera || atHeldHead(st, h)) return;
    const bool punch = h.speed >= fistSpeed;
    if (st.clock - (punch ? st.lastPunch[hand] : st.lastBrush[hand]) < kRustleRest) return;
    const float radius = kRustleReach * st.unitsPerMetre;
    const QuirksGame& g = bw_quirks_game();
    // The palm is asked first and the first plant ends the search, so a hand rustles at most one
    // plant per call.
    const pcvr::Vec3 at[2] = {h.palmPoint, h.fingertipPoint};
    for (int i = 0; i < 2; ++i) {
        if (const char* plant = g.rustlePlantAt(at[i].x, at[i].y, at[i].z, radius, punch))
            return rustled(st, hand, plant, punch, i == 1);
    }
}

} // namespace

void bw_quirks_rustle_plants(const QuirkSettings& settings) {
    QuirkState& st = bw_quirks_state();
    const float fistSpeed = punchSpeed(settings.punchSensitivity);
    for (int hand = 0; hand < 2; ++hand) rustleWith(st, hand, fistSpeed);
}

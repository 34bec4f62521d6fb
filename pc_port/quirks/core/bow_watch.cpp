// The player's bow, found in the head's pose: the head pitched well down,
// the eyes a little lower and forward, back up soon after. A slowly
// following reference of the standing head keeps a slow lean or a walk
// from counting.
#include <cmath>
#include <cstdio>

#include "pc_port/quirks/core/quirk_state.h"

namespace {

// These two limits only open a candidate; the stricter least pitch and drop further down decide
// whether it was a bow.
constexpr float kBowBeginsPitch = 16.0f; // degrees below the reference
constexpr float kBowBeginsDrop = 0.04f;  // metres
// Lower than the opening 16 degrees, so a head hovering around the opening limit does not end the
// bow on the next frame.
constexpr float kBowBackUpPitch = 10.0f;
constexpr float kBowBackUpDrop = 0.05f;
constexpr double kBowLongest = 3.0;
constexpr double kBowShortest = 0.35;
constexpr float kBowLeastPitch = 24.0f;
constexpr float kBowLeastDrop = 0.07f, kBowMostDrop = 0.3f;
constexpr float kBowLeastTravel = 0.11f;
constexpr double kBowRestAfter = 0.3;
constexpr float kBowDegrees = 57.2957795f;

struct HeadNow {
    float pitch, height, position[3];
};

// Besides reading the pose, this updates the detector's heading, so it has to run before a
// reference is taken or moved.
HeadNow headNow(const QuirkVrFrame& f, QuirkBowDetector& d) {
    HeadNow h{};
    // Rounding can push a unit vector's part slightly past 1, where asin would return NaN.
    const float y = std::fmin(std::fmax(f.roomForward.y, -1.0f), 1.0f);
    h.pitch = std::asin(y) * kBowDegrees;
    h.height = f.headRoom.y;
    for (int k = 0; k < 3; ++k) h.position[k] = f.headRoom[k];
    const float l = std::hypot(f.roomForward.x, f.roomForward.z);
    // Looking almost straight down, beyond about 78 degrees, leaves too little of the forward
    // vector to tell a heading, so the last good one is kept.
    if (l >= 0.2f) {
        d.forward[0] = f.roomForward.x / l;
        d.forward[1] = f.roomForward.z / l;
    }
    return h;
}

void takeReference(QuirkBowDetector& d, const HeadNow& h) {
    d.referencePitch = h.pitch;
    d.referenceHeight = h.height;
    for (int k = 0; k < 3; ++k) d.referencePosition[k] = h.position[k];
    d.referenceForward[0] = d.forward[0];
    d.referenceForward[1] = d.forward[1];
    d.referenceSet = 1;
}

// Moves the reference by the share a, from 0 to 1, of the remaining difference: at 0.02 a gap of
// 10 degrees closes by 0.2 in one frame.
void followReference(QuirkBowDetector& d, const HeadNow& h, float a) {
    d.referencePitch += a * (h.pitch - d.referencePitch);
    d.referenceHeight += a * (h.height - d.referenceHeight);
    for (int k = 0; k < 3; ++k) d.referencePosition[k] += a * (h.position[k] - d.referencePosition[k]);
    float fx = d.referenceForward[0] + a * (d.forward[0] - d.referenceForward[0]);
    float fz = d.referenceForward[1] + a * (d.forward[1] - d.referenceForward[1]);
    // A blend of two unit vectors comes out shorter than one and is scaled back. Opposite headings
    // can cancel out, and then nothing is divided.
    const float l = std::hypot(fx, fz);
    if (l > 1e-6f) {
        fx /= l;
        fz /= l;
    }
    d.referenceForward[0] = fx;
    d.referenceForward[1] = fz;
}

void watchForBow(QuirkState& st, QuirkBowDetector& d, const HeadNow& h) {
    // Both signs are needed: a nod barely lowers the eyes, and a crouch with a level gaze does not
    // pitch the head.
    const bool begins = d.referencePitch - h.pitch >= kBowBeginsPitch &&
                        d.referenceHeight - h.height >= kBowBeginsDrop && st.clock >= d.notBefore;
    // The share is capped at 1 so a long frame cannot overshoot. Once a bow begins the reference
    // is left alone, and the whole bow is measured from the standing pose.
    if (!begins) return followReference(d, h, std::fmin(1.0f, std::fmax(0.0f, 2.0f * st.dt)));
    d.state = 1;
    d.start = st.clock;
    d.lowestPitch = h.pitch;
    d.lowestHeight = h.height;
    d.travel = 0.0f;
}

// Judges the extremes, which need not fall in the same frame. Pitched 30 degrees down, 0.15 m
// lower, 0.14 m forward and back up after 1.2 s counts; a drop of 0.4 m does not.
bool wasABow(const QuirkBowDetector& d, double lasted) {
    const float drop = d.referenceHeight - d.lowestHeight;
    return lasted >= kBowShortest && d.referencePitch - d.lowestPitch >= kBowLeastPitch && drop >= kBowLeastDrop &&
           drop <= kBowMostDrop && d.travel >= kBowLeastTravel;
}

void answerBow(const QuirkState& st, const QuirkBowDetector& d, double lasted) {
    // The detector has already left the bow by now, so one ignored here is dropped and not
    // answered later.
    if (st.travelling || st.whistling || (st.skipMask & kSkipBow)) return;
    char what[120];
    std::snprintf(what, sizeof what,
                  "you bow (head %.0f deg down, eyes %.2f m lower and %.2f m forward, back up "
                  "after %.2f s)",
                  double(d.referencePitch - d.lowestPitch), double(d.referenceHeight - d.lowestHeight),
                  double(d.travel), lasted);
    bw_quirks_bow_back(what);
}

void followBow(QuirkState& st, QuirkBowDetector& d, const HeadNow& h) {
    d.lowestPitch = std::fmin(d.lowestPitch, h.pitch);
    d.lowestHeight = std::fmin(d.lowestHeight, h.height);
    const float dx = h.position[0] - d.referencePosition.x, dz = h.position[2] - d.referencePosition.z;
    // Only movement along the heading held at the start counts, and only its greatest value; a
    // step sideways or back adds nothing.
    d.travel = std::fmax(d.travel, dx * d.referenceForward[0] + dz * d.referenceForward[1]);
    const double lasted = st.clock - d.start;
    const bool backUp = d.referencePitch - h.pitch <= kBowBackUpPitch && d.referenceHeight - h.height <= kBowBackUpDrop;
    // Staying down past 3 s ends the candidate too, but it is not judged as a bow.
    if (lasted <= kBowLongest && !backUp) return;
    d.state = 2;
    d.notBefore = st.clock + kBowRestAfter;
    if (lasted <= kBowLongest && wasABow(d, lasted)) answerBow(st, d, lasted);
}

} // namespace

void bw_quirks_bow_watch(const QuirkVrFrame& frame) {
    QuirkState& st = bw_quirks_state();
    QuirkBowDetector& d = st.bowDetector;
    const HeadNow h = headNow(frame, d);
    if (!d.referenceSet) takeReference(d, h);
    switch (d.state) {
    case 0: watchForBow(st, d, h); break;
    case 1: followBow(st, d, h); break;
    // State 2 lasts one call: it takes a fresh reference from the present pose, and watching
    // resumes on the next.
    default:
        takeReference(d, h);
        d.state = 0;
        break;
    }
}

// Drops a half-followed bow; the next watch call takes its reference from the pose it finds then.
void bw_quirks_forget_bow() {
    QuirkBowDetector& d = bw_quirks_state().bowDetector;
    d.state = 0;
    d.referenceSet = 0;
}

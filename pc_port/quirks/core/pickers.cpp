// The pickers that choose creatures by a hand's pointing, for an idle
// antic, or inside the hand camera's picture; and two small helpers of the
// egg quirks: the twinkle burst and the button code's step history.
#include <cmath>
#include <utility>

#include "pc_port/quirks/core/quirk_state.h"

namespace {

// Scans the census in the shared QuirkState and answers with creature indices: the best score
// along a hand's pointing, the winner of a weighted draw, or the nearest few in a camera's view.
// Each picker first drops entries by quirkFree and role, then tests distance and direction; the
// antic and picture picks also read the creature's record for rests still running. Positions stay
// in game units and pickMetres converts them for the metre limits, so unitsPerMetre must be set
// and nonzero beforehand. The last two functions write to the state instead: free twinkle slots
// and the step history.
constexpr int kPickRoleSquad = 1;
constexpr int kPickRoleIdle = 2;
constexpr float kPickFaceDrop = 2.0f;        // units below the head point
constexpr float kHandPickReach = 8.0f;       // metres
constexpr float kHandPickCone = 0.90630776f; // 25 degrees
// Cosine of 60 degrees: in front means within 60 degrees to either side of the facing.
constexpr float kAnticFrontCone = 0.49999997f;
constexpr double kPickTouchRest = 1.5;
constexpr int kPictureKept = 16;
constexpr int kPictureCounted = 8;
constexpr double kCodeStepGap = 1.6;

float pickMetres(float units) { return units / bw_quirks_state().unitsPerMetre; }

// Normalised (x, z) of a direction; false when it has no length to speak of.
bool pickFlatUnit(pcvr::Vec3 v, float out[2]) {
    const float l = std::sqrt(v.x * v.x + v.z * v.z);
    if (l <= 1e-8f) return false;
    out[0] = v.x / l;
    out[1] = v.z / l;
    return true;
}

// The hand's pointing, or the way from the head to the hand when it points
// steeply or hardly sideways; never backwards of the facing.
bool handDirection(const QuirkState& st, const QuirkHand& h, float out[2]) {
    pcvr::Vec3 d = h.fingertipPoint - h.palmPoint;
    const float l = pcvr::length(d);
    // The length test comes first because the others divide by l. A vertical share over 0.75,
    // about 49 degrees up or down, is refused: a unit pointing with y -0.8 fails, one with y -0.6
    // passes.
    const bool usable = l > 1e-8f && std::fabs(d.y / l) <= 0.75f && std::hypot(d.x, d.z) / l >= 0.2f;
    if (!usable) {
        d = h.palmPoint - st.headPosition;
        if (pcvr::length(d) <= 1e-4f) return false;
    }
    // A hand straight below the head passes the length test above but has no horizontal length, so
    // it ends here and the hand picks nobody.
    if (!pickFlatUnit(d, out)) return false;
    if (out[0] * st.facing.x + out[1] * st.facing.z < 0.0f) return pickFlatUnit(st.facing, out);
    return true;
}

bool anticCandidate(const QuirkState& st, const QuirkCensusEntry& e) {
    const QuirkRecord& r = st.records[e.index];
    if (!e.quirkFree || e.role != kPickRoleSquad || r.kind != kQuirkNone) return false;
    if (r.lookUntil > st.clock || r.nextAnticTime > st.clock || r.cooldownUntil > st.clock) return false;
    if (st.clock - r.lastTouchTime < kPickTouchRest) return false;
    // The time a creature must have been near shrinks with the root of the rate: 2.5 at rate 1,
    // 1.25 at rate 4.
    if (r.nearTime < 2.5f / std::sqrt(st.rate)) return false;
    return !bw_quirks_under_hand(e.index) && e.index != st.stareTarget;
}

struct PictureFrame {
    pcvr::Vec3 camera, forward, right, up;
    float wide, tall; // offsets allowed per unit of depth
};

bool pickNormalise(pcvr::Vec3& v) {
    const float l = pcvr::length(v);
    if (l <= 1e-8f) return false;
    for (int k = 0; k < 3; ++k) v[k] /= l;
    return true;
}

void pickCross(pcvr::Vec3 a, pcvr::Vec3 b, pcvr::Vec3& out) {
    out.x = a.y * b.z - a.z * b.y;
    out.y = a.z * b.x - a.x * b.z;
    out.z = a.x * b.y - a.y * b.x;
}

bool makePictureFrame(pcvr::Vec3 camera, pcvr::Vec3 forward, pcvr::Vec3 up, float fov, PictureFrame& p) {
    for (int k = 0; k < 3; ++k) {
        p.camera[k] = camera[k];
        p.forward[k] = forward[k];
    }
    if (!pickNormalise(p.forward)) return false;
    // The given up need be neither unit length nor square to forward, since p.up is rebuilt from
    // the two finished axes. An up of zero, or parallel to forward, leaves no right axis and the
    // frame is refused.
    pickCross(up, p.forward, p.right);
    if (!pickNormalise(p.right)) return false;
    pickCross(p.forward, p.right, p.up);
    // The fov is the full vertical angle in degrees; dividing by 360 takes half of it in radians.
    // At 60 degrees tall is 0.577 and wide 0.770, so at depth 100 a face may lie 57.7 above or
    // below the centre and 77.0 to either side.
    p.tall = std::tan(fov * 3.14159265f / 360.0f);
    p.wide = p.tall * 4.0f / 3.0f;
    return true;
}

// Looser than anticCandidate: idle creatures pass too, and the record's running quirk, look and
// near time are not asked.
bool pictureCandidate(const QuirkState& st, const QuirkCensusEntry& e) {
    const QuirkRecord& r = st.records[e.index];
    if (!e.quirkFree || (e.role != kPickRoleSquad && e.role != kPickRoleIdle)) return false;
    return r.cooldownUntil <= st.clock && st.clock - r.lastTouchTime >= kPickTouchRest;
}

// The face point's depth along the camera's forward when it lies inside the
// picture; negative when it does not.
float pictureDepth(const PictureFrame& p, const QuirkCensusEntry& e) {
    // The drop to the face runs along the world's y, also when the camera is rolled.
    const pcvr::Vec3 v = {e.head.x - p.camera.x, e.head.y - kPickFaceDrop - p.camera.y, e.head.z - p.camera.z};
    const float depth = v.x * p.forward.x + v.y * p.forward.y + v.z * p.forward.z;
    const float side = v.x * p.right.x + v.y * p.right.y + v.z * p.right.z;
    const float rise = v.x * p.up.x + v.y * p.up.y + v.z * p.up.z;
    const float m = pickMetres(depth);
    // A point behind the camera has a negative depth and ends here, so an accepted depth is
    // positive and cannot be mistaken for the -1.
    if (m < 0.3f || m > 14.0f) return -1.0f;
    if (std::fabs(side) > p.wide * depth || std::fabs(rise) > p.tall * depth) return -1.0f;
    return depth;
}

} // namespace

int bw_quirks_hand_pick(int hand) {
    if (hand < 0 || hand > 1) return -1;
    const QuirkState& st = bw_quirks_state();
    const QuirkHand& h = st.hands[hand];
    float dir[2];
    if (!handDirection(st, h, dir)) return -1;
    int best = -1;
    float bestScore = -1e30f;
    for (int i = 0; i < st.censusCount; ++i) {
        const QuirkCensusEntry& e = st.census[i];
        if (!e.quirkFree || e.role != kPickRoleSquad) continue;
        const float dx = e.head.x - h.palmPoint.x, dz = e.head.z - h.palmPoint.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        // Also keeps the division by d below away from zero when the head is right over or under
        // the palm.
        if (d <= 0.001f || pickMetres(d) > kHandPickReach) continue;
        const float c = (dx * dir[0] + dz * dir[1]) / d;
        if (c < kHandPickCone) continue;
        // Inside the cone 3c only runs from about 2.72 to 3, while distance takes off up to 1. A
        // creature 2 m away and 20 degrees aside scores 2.82 - 0.25 = 2.57 and beats one straight
        // ahead at 6 m with 3 - 0.75 = 2.25.
        const float score = 3.0f * c - pickMetres(d) / kHandPickReach;
        if (score > bestScore) {
            bestScore = score;
            best = e.index;
        }
    }
    return best;
}

int bw_quirks_antic_pick(float maxMetres, float minMetres) {
    const QuirkState& st = bw_quirks_state();
    const float nearest = std::fmax(0.6f, minMetres);
    int best = -1;
    // Below zero, so that a lone candidate drawing 0 is still picked.
    float bestScore = -1.0f;
    for (int i = 0; i < st.censusCount; ++i) {
        const QuirkCensusEntry& e = st.census[i];
        if (!anticCandidate(st, e)) continue;
        const float dx = e.pos.x - st.headPosition.x, dz = e.pos.z - st.headPosition.z;
        const float d = std::sqrt(dx * dx + dz * dz), m = pickMetres(d);
        if (m < nearest || m > maxMetres) continue;
        const bool inFront = d > 0.0f && (dx * st.facing.x + dz * st.facing.z) / d >= kAnticFrontCone;
        const float score = bw_quirks_uniform() * (inFront ? 3.0f : 1.0f);
        if (score > bestScore) {
            bestScore = score;
            best = e.index;
        }
    }
    return best;
}

// The list needs room for kPictureKept (16) entries although at most 8 are counted in the result:
// slots past the returned count may be written too. A null list or an unusable camera gives 0.
int bw_quirks_in_picture(int* list, pcvr::Vec3 camera, pcvr::Vec3 forward, pcvr::Vec3 up, float fovDegrees) {
    const QuirkState& st = bw_quirks_state();
    PictureFrame p{};
    if (!list || !makePictureFrame(camera, forward, up, fovDegrees, p)) return 0;
    float depths[kPictureKept];
    int kept = 0;
    for (int i = 0; i < st.censusCount; ++i) {
        const QuirkCensusEntry& e = st.census[i];
        if (!pictureCandidate(st, e)) continue;
        const float depth = pictureDepth(p, e);
        if (depth < 0.0f) continue;
        // Once 16 are kept, a newcomer replaces the deepest one, and only when it is strictly
        // nearer.
        int at = kept < kPictureKept ? kept++ : -1;
        if (at < 0) {
            at = 0;
            for (int k = 1; k < kPictureKept; ++k)
                if (depths[k] > depths[at]) at = k;
            if (depths[at] <= depth) continue;
        }
        list[at] = e.index;
        depths[at] = depth;
    }
    // Sorts both arrays together, nearest first; without it the cut to 8 would follow census
    // order, not depth.
    for (int a = 1; a < kept; ++a)
        for (int b = a; b > 0 && depths[b] < depths[b - 1]; --b) {
            std::swap(depths[b], depths[b - 1]);
            std::swap(list[b], list[b - 1]);
        }
    return kept < kPictureCounted ? kept : kPictureCounted;
}

void bw_quirks_twinkles(pcvr::Vec3 centre, int count) {
    QuirkState& st = bw_quirks_state();
    const bool cave = bw_quirks_game().inCave();
    int placed = 0;
    for (QuirkTwinkle& t : st.twinkles) {
        if (placed >= count) break;
        // Twinkles still running are left alone, so fewer than count appear when free slots run
        // short.
        if (t.start >= 0.0) continue;
        const float a = 6.2832f * bw_quirks_uniform();
        const float d = (0.2f + 1.1f * bw_quirks_uniform()) * st.unitsPerMetre;
        const float height = (1.5f + bw_quirks_uniform()) * st.unitsPerMetre;
        t.position.x = centre.x + d * std::cos(a);
        t.position.y = centre.y + height;
        t.position.z = centre.z + d * std::sin(a);
        // Staggers the burst: the third twinkle starts 0.36 s after the first.
        t.start = st.clock + 0.18 * placed;
        t.style = cave ? 1 : uint8_t(placed % 2);
        ++placed;
    }
}

void bw_quirks_code_step(int step) {
    QuirkState& st = bw_quirks_state();
    int& n = st.codeStepCount;
    // Must come before the full check: a late step starts a new history at slot 0 and nothing is
    // shifted.
    if (n > 0 && st.clock - st.codeStepTimes[n - 1] > kCodeStepGap) n = 0;
    // A full history drops its oldest step: the ninth in a row moves steps two to eight down and
    // lands in the last slot.
    if (n == kQuirkCodeSteps) {
        for (int i = 1; i < n; ++i) {
            st.codeSteps[i - 1] = st.codeSteps[i];
            st.codeStepTimes[i - 1] = st.codeStepTimes[i];
        }
        --n;
    }
    st.codeSteps[n] = uint8_t(step);
    st.codeStepTimes[n] = st.clock;
    ++n;
    ++st.counters.codeSteps;
}

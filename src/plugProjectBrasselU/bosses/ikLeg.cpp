// One leg: its step along a raised path, its ground contact and its
// closed-form solve onto the hip, knee and foot joints' world matrices.
#include <cmath>

#include "Game/Creature.h"
#include "Game/Bosses/IKLegSystem.h"
#include "Game/Map/MapMgr.h"
#include "sysMath.h"

namespace Game {

namespace {

// The ground height a probe finds when nothing counts yet.
constexpr float kNoGround = -12800.0f;

Vector3f column(const pc_mtx34 m, int c) { return Vector3f(m[0][c], m[1][c], m[2][c]); }

void setColumn(pc_mtx34 m, int c, const Vector3f& v) {
    m[0][c] = v.x;
    m[1][c] = v.y;
    m[2][c] = v.z;
}

float groundAt(const Vector3f& at) { return mapMgr ? mapMgr->getMinY(at) : kNoGround; }

} // namespace

void IKLeg::clear() {
    active = false;
    lockAxes = false;
    landed = true;
    grounded = true;
    keepAxisScale = false;
    tilt = 0.0f;
    progress = 0.0f;
    rateOffset = 0.0f;
}

void IKLeg::reset() {
    lockAxes = false;
    keepAxisScale = false;
    tilt = 0.0f;
    progress = 2.0f;
    rateOffset = 0.0f;
    // A leg whose model lacks a joint stays off: nothing of it is solved.
    active = joints[kHip] && joints[kKnee] && joints[kFoot];
    if (!active) return;
    const Vector3f hip = column(*joints[kHip], 3);
    const Vector3f knee = column(*joints[kKnee], 3);
    foot = column(*joints[kFoot], 3);
    upperLength = hip.distance(knee);
    lowerLength = knee.distance(foot);
}

void IKLeg::startStep(Vector3f target) {
    pathStart = foot;
    progress = 0.0f;
    rateOffset = 0.0f;
    tilt = 0.0f;
    landed = false;
    target.y = groundAt(target);
    pathEnd = target;
    const float k = parms->pathMidFraction;
    pathMid = pathStart * (1.0f - k) + pathEnd * k;
    pathMid.y += parms->liftHeight;
}

Vector3f IKLeg::evalStepPath(float t) const {
    return pathStart * ((t - 1.0f) * (t - 2.0f) * 0.5f) - pathMid * (t * (t - 2.0f)) +
           pathEnd * (t * (t - 1.0f) * 0.5f);
}

void IKLeg::advanceStep() {
    // The rate changes are per 1/30 s: scaled, a step lasts as long at any
    // frame rate.
    const float change = progress < 1.0f ? parms->raiseRateChange : parms->lowerRateChange;
    rateOffset += change * IKLegSystem::frameFactor();
    if (rateOffset < parms->minRateOffset)
        rateOffset = parms->minRateOffset;
    else if (rateOffset > parms->maxRateOffset)
        rateOffset = parms->maxRateOffset;
    progress += (rateOffset + parms->baseRate) * Creature::frameTime();
    foot = evalStepPath(progress);
}

void IKLeg::updateTilt() {
    const float rise = (0.75f - std::fabs(1.0f - progress)) * 1.33f;
    tilt = (rise > 0.0f ? rise : 0.0f) * parms->maxTilt;
}

bool IKLeg::checkGround() {
    const float h0 = groundAt(foot);
    if (parms->probeCount <= 0) {
        if (!(h0 > foot.y)) return false;
        foot.y = h0;
        return true;
    }
    bool found = h0 > foot.y;
    float best = found ? h0 : kNoGround;
    const Vector3f ring = foot + column(*joints[kFoot], 0) * parms->tipOffset;
    for (int n = 0; n < parms->probeCount; ++n) {
        const float a = float(n) * kTwoPi / float(parms->probeCount);
        const Vector3f probe(ring.x + parms->probeRadius * tableSin(a), ring.y,
                             ring.z + parms->probeRadius * tableCos(a));
        const float h = groundAt(probe);
        if (h > ring.y && h > best) {
            best = h;
            found = true;
        }
    }
    if (found) foot.y = best;
    return found;
}

void IKLeg::update() {
    if (!active) return;
    if (landed) {
        grounded = true;
        tilt = 0.0f;
        return;
    }
    advanceStep();
    if (progress > 1.0f && checkGround()) {
        landed = true;
        grounded = true;
        tilt = 0.0f;
        return;
    }
    grounded = landed;
    updateTilt();
}

Vector3f IKLeg::getFootTip() const {
    const pc_mtx34& m = *joints[kFoot];
    const float t = parms ? parms->tipOffset : 0.0f;
    return Vector3f(m[0][0] * t + m[0][3], m[1][0] * t + m[1][3], m[2][0] * t + m[2][3]);
}

Vector3f IKLeg::getBendHint(const Vector3f& flatUnit) const {
    if (lockAxes) return column(*joints[kHip], 0);
    return Vector3f(flatUnit.x, 100.0f, flatUnit.z);
}

Vector3f solveTwoBone(const Vector3f& hip, const Vector3f& foot, float upper, float lower, Vector3f& hint) {
    const Vector3f d = foot - hip;
    const float r = d.sqrLength();
    // The straight line: with coinciding joints (no length at all) the knee
    // stays at the hip rather than dividing by nothing.
    const float total = upper + lower;
    const Vector3f straight = total > 0.0f ? hip + d * (upper / total) : hip;
    if (r < 0.000001f) return straight;
    const float q = (upper * upper - lower * lower + r) * 0.5f / r;
    const Vector3f m = hip + d * q;
    const float v = upper * upper - (m - hip).sqrLength();
    if (v <= 0.0f) return straight;
    const Vector3f e = d.cross(hint.cross(d));
    hint = e;
    const float e2 = e.sqrLength();
    if (e2 == 0.0f) return straight;
    return m + e * std::sqrt(v / e2);
}

namespace {

// The leg's vertical plane through the hip and the foot, measured once for
// the solve: its horizontal unit vector from hip to foot, and its normal V
// (foot.z - hip.z, 0, hip.x - foot.x), whose length is the same.
struct LegPlane {
    LegPlane(const Vector3f& hip, const Vector3f& foot)
        : normal(foot.z - hip.z, 0.0f, hip.x - foot.x), length(normal.length()) {
        if (length > 0.0f) flatUnit = Vector3f((foot.x - hip.x) / length, 0.0f, (foot.z - hip.z) / length);
    }
    Vector3f normal;
    float length;
    Vector3f flatUnit{0.0f, 0.0f, 0.0f}; // zero with the foot straight below the hip
};

// The axes of a bone along `along`, which lies in the leg's plane: X along
// the bone, Y = unit(V x X) (V is at right angles to X, so |V x X| = |V|),
// Z = X x Y, already of unit length. A foot straight below the hip leaves Y
// and Z zero, as a normalisation of a zero vector would.
void orientBone(pc_mtx34 m, const Vector3f& along, const LegPlane& plane, bool keepScale) {
    Vector3f x = along;
    x.normalise();
    Vector3f y = plane.normal.cross(x);
    if (plane.length > 0.0f) y = y / plane.length;
    Vector3f z = x.cross(y);
    if (keepScale) {
        y *= column(m, 1).length();
        z *= column(m, 2).length();
    }
    setColumn(m, 0, x);
    setColumn(m, 1, y);
    setColumn(m, 2, z);
}

} // namespace

void IKLeg::orientFoot(const Vector3f& flatUnit, const Vector3f& kneeZ) {
    pc_mtx34& m = *joints[kFoot];
    setColumn(m, 0, flatUnit);
    setColumn(m, 1, Vector3f(0.0f, -1.0f, 0.0f));
    setColumn(m, 2, kneeZ);
    // A foot that does not tilt keeps its axes: no turn to make.
    if (tilt == 0.0f) return;
    pc_mtx34 turn;
    pc_mtx_rotate(turn, 'z', tilt);
    pc_mtx34 tilted;
    pc_mtx_concat(m, turn, tilted);
    pc_mtx_copy(tilted, m);
}

void IKLeg::solve() {
    if (!active) return;
    pc_mtx34& hipM = *joints[kHip];
    pc_mtx34& kneeM = *joints[kKnee];
    const Vector3f hip = column(hipM, 3);
    const LegPlane plane(hip, foot);
    Vector3f hint = getBendHint(plane.flatUnit);
    const Vector3f knee = solveTwoBone(hip, foot, upperLength, lowerLength, hint);
    // Locked, the animated axes stand and only the knee and foot move.
    if (!lockAxes) {
        orientBone(hipM, knee - hip, plane, keepAxisScale);
        orientBone(kneeM, foot - knee, plane, keepAxisScale);
    }
    setColumn(kneeM, 3, knee);
    setColumn(*joints[kFoot], 3, foot);
    if (lockAxes) return;
    orientFoot(plane.flatUnit, column(kneeM, 2));
}

} // namespace Game

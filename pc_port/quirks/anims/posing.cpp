// The posing: just before a borrowed Zibbi is drawn its joint matrices are
// saved and the blended pose bends them; at the next animation pass the
// game's own matrices go back wherever they still hold this layer's drawing.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc_port/quirks/anims/anims_state.h"

using namespace bwanim;

namespace {

using Mat = float[3][4];

// Each role's rest orientation relative to its parent joint.
constexpr Quat kRestRotation[kBwAnimRoles] = {
    {0.0f, 0.0f, 0.0f, 1.0f},
    {0.54332f, 0.455204f, 0.540227f, 0.453593f},
    {0.0f, 0.0f, -0.142889f, 0.989739f},
    {0.0f, 0.0f, 0.0f, 1.0f},
    {0.0f, 0.0f, -0.209971f, 0.977708f},
    {0.0f, 0.0f, -0.239631f, 0.970864f},
    {0.000003f, 0.000144f, -0.024158f, 0.999708f},
    {0.303749f, 0.040651f, -0.951688f, 0.019336f},
    {-0.303749f, -0.040651f, -0.951688f, 0.019336f},
    {0.0f, 0.0f, 0.0f, 1.0f},
    {-0.464729f, 0.535297f, -0.462938f, 0.53214f},
    {-0.464729f, 0.535297f, -0.462938f, 0.53214f},
};
// The way the face points in the head joint's own axes, nearly its y axis. Multiplying it by the
// head matrix's 3x3 gives the face direction in the world.
constexpr pcvr::Vec3 kFaceAxis = {-0.1116f, 0.9937f, -0.0048f};
constexpr const char* kRoleNames[kBwAnimRoles] = {"hips",         "spine", "head", "helper",    "stem1", "stem2",
                                                  "stem3 (leaf)", "armR",  "armL", "legcentre", "legR",  "legL"};

void copyMat(Mat dst, const Mat src) { std::memcpy(dst, src, sizeof(float) * 12); }

// out = a b, both affine.
[[gnu::always_inline]] inline void mulMat(Mat out, const Mat a, const Mat b) {
    // Built in a local so out may be one of the inputs, as in applyPose's mulMat(D, t, D).
    Mat r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
        // The unwritten fourth row is 0 0 0 1, so a's translation enters the last column only.
        r[i][3] += a[i][3];
    }
    copyMat(out, r);
}

float det3(const Mat m) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

[[gnu::always_inline]] inline bool invertMat(Mat out, const Mat m) {
    const float d = det3(m);
    // Written as a negated comparison so a NaN determinant is refused too; out is left untouched
    // on failure.
    if (!(std::fabs(d) >= 1e-20f)) return false;
    const float id = 1.0f / d;
    Mat r;
    r[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * id;
    r[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * id;
    r[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * id;
    r[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * id;
    r[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * id;
    r[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * id;
    r[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * id;
    r[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * id;
    r[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * id;
    // The inverse of an affine matrix moves by minus the inverted 3x3 times the old translation.
    for (int i = 0; i < 3; ++i) r[i][3] = -(r[i][0] * m[0][3] + r[i][1] * m[1][3] + r[i][2] * m[2][3]);
    copyMat(out, r);
    return true;
}

// Expects a unit quaternion; any other length would put scale into the matrix, so callers with a
// blended or carried one normalise it first.
void rotationOf(const Quat& q, float r[3][3]) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    r[0][0] = 1 - 2 * (y * y + z * z);
    r[0][1] = 2 * (x * y - z * w);
    r[0][2] = 2 * (x * z + y * w);
    r[1][0] = 2 * (x * y + z * w);
    r[1][1] = 1 - 2 * (x * x + z * z);
    r[1][2] = 2 * (y * z - x * w);
    r[2][0] = 2 * (x * z - y * w);
    r[2][1] = 2 * (y * z + x * w);
    r[2][2] = 1 - 2 * (x * x + y * y);
}

// The rest orientations as matrices, made once: every held joint of every
// drawn Zibbi starts from one.
struct RestMatrices {
    float m[kBwAnimRoles][3][3];
};
const RestMatrices& restMatrices() {
    static const RestMatrices table = [] {
        RestMatrices t{};
        for (int r = 0; r < kBwAnimRoles; ++r) rotationOf(kRestRotation[r], t.m[r]);
        return t;
    }();
    return table;
}

// One division per branch: the posing takes this twice per held joint.
Quat quatOf(const float m[3][3]) {
    Quat q;
    const float tr = m[0][0] + m[1][1] + m[2][2];
    // The branch keeps the square root away from zero. A half turn about z has a trace of -1,
    // which would make the first form divide by zero; it falls to the last branch instead, where s
    // is 4 and z comes out as 1.
    if (tr > 0.0f) {
        const float s = std::sqrt(tr + 1.0f) * 2.0f, i = 1.0f / s;
        q = {(m[2][1] - m[1][2]) * i, (m[0][2] - m[2][0]) * i, (m[1][0] - m[0][1]) * i, 0.25f * s};
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        const float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2.0f, i = 1.0f / s;
        q = {0.25f * s, (m[0][1] + m[1][0]) * i, (m[0][2] + m[2][0]) * i, (m[2][1] - m[1][2]) * i};
    } else if (m[1][1] > m[2][2]) {
        const float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2.0f, i = 1.0f / s;
        q = {(m[0][1] + m[1][0]) * i, 0.25f * s, (m[1][2] + m[2][1]) * i, (m[0][2] - m[2][0]) * i};
    } else {
        const float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2.0f, i = 1.0f / s;
        q = {(m[0][2] + m[2][0]) * i, (m[1][2] + m[2][1]) * i, 0.25f * s, (m[1][0] - m[0][1]) * i};
    }
    return normalisedOrIdentity(q);
}

// The matrix's 3x3 with its columns normalised (a vanishing column zero).
void orientationOf(const Mat m, float out[3][3]) {
    for (int c = 0; c < 3; ++c) {
        const float len = std::sqrt(m[0][c] * m[0][c] + m[1][c] * m[1][c] + m[2][c] * m[2][c]);
        // Scale has to go before quatOf, which reads a pure rotation. A collapsed column becomes
        // zero rather than infinite.
        const float inverse = len > 1e-8f ? 1.0f / len : 0.0f;
        for (int r = 0; r < 3; ++r) out[r][c] = m[r][c] * inverse;
    }
}

// M's 3x3 becomes R M (the joint turns about its own origin).
void turnMat(Mat m, const float r[3][3]) {
    // The product needs the old rows until it is finished, hence the local. The translation column
    // is not touched, which is what keeps the joint in its place.
    float o[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) o[i][j] = r[i][0] * m[0][j] + r[i][1] * m[1][j] + r[i][2] * m[2][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = o[i][j];
}

void apply3(const float r[3][3], pcvr::Vec3 v, pcvr::Vec3& out) {
    // v is a copy, so out may be the caller's own input vector.
    for (int i = 0; i < 3; ++i) out[i] = r[i][0] * v.x + r[i][1] * v.y + r[i][2] * v.z;
}

// The body frame (columns sideways, up, forward) carried into the world.
struct Frame {
    // The base matrix's axes with their scale divided out.
    float n[3][3];
    // World units per model unit, the length of the base matrix's first column; pose offsets are
    // multiplied by it.
    float s;
};

// Re-expresses a turn given in the frame by as one in world axes: the axis is carried over and the
// angle stays. If by is not quite a pure rotation the result is off unit length, so callers
// normalise it.
Quat carried(const float by[3][3], const Quat& q) {
    const pcvr::Vec3 axis = {q.x, q.y, q.z};
    pcvr::Vec3 w;
    apply3(by, axis, w);
    return {w.x, w.y, w.z, q.w};
}

// Works on applyPose's copies, so the slot's own pose survives a switched-off part. Yaw is left
// out of the root switch and the body still turns.
void applySwitches(BwAnimPose& p, float& look) {
    const uint32_t off = state().poseOff;
    if (off & kOffHold)
        for (float& w : p.weight) w = 0.0f;
    if (off & kOffJoints)
        for (Quat& q : p.rotation) q = quatIdentity();
    if (off & kOffRoot) p.offsetX = p.offsetY = p.offsetZ = p.pitch = p.roll = 0.0f;
    if (off & kOffAim) look = 0.0f;
    if (off & kOffStem) p.rotation[kRoleStem1] = p.rotation[kRoleStem2] = p.rotation[kRoleStem3] = quatIdentity();
}

struct AimInput {
    const Frame* frame;
    // The body's drawn yaw, about which the head's yaw limits are centred.
    float bodyYaw;
    pcvr::Vec3 target;
    float look;
    const BwAnimSlot* slot;
    bool showcased;
    // The head joint's matrix as the game made it, for the look figures only. It stays null until
    // applyPose reaches the head joint.
    const float (*game)[4];
};

void recordLookStats(const AimInput& in, const Mat m, pcvr::Vec3 d) {
    State& st = state();
    const BwAnimSlot& s = *in.slot;
    // Only a watch that is practically fully faded in counts; while it eases in, the head is meant
    // to be short of its target and would spoil the averages.
    if (!s.watching || s.watchWeight < 0.99f || in.showcased) return;
    const float dl = pcvr::length(d);
    if (dl <= 0.0001f) return;
    float drawnM[3][3], gameM[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            drawnM[i][j] = m[i][j];
            gameM[i][j] = in.game[i][j];
        }
    pcvr::Vec3 fd, fg;
    apply3(drawnM, kFaceAxis, fd);
    apply3(gameM, kFaceAxis, fg);
    const float ld = pcvr::length(fd), lg = pcvr::length(fg);
    if (ld <= 1e-6f || lg <= 1e-6f) return;
    auto angle = [&](pcvr::Vec3 f, float lf) {
        const float c = pcvr::dot(f, d) / (lf * dl);
        // Rounding can take the cosine slightly outside -1..1, where acos gives NaN.
        return c < -1.0f ? kPi : std::acos(std::fmin(c, 1.0f));
    };
    const float drawn = angle(fd, ld);
    ++st.lookFrames;
    // 0.2617994 rad is the 15 degrees that bw_anims_look_stats_line reports.
    if (drawn <= 0.2617994f) ++st.lookWithin;
    st.lookDrawnSum += drawn;
    st.lookGameSum += angle(fg, lg);
    if (drawn > st.lookWorst) st.lookWorst = drawn;
}

// Splits the face direction and the direction to the target into heading and height within the
// body frame, limits the target's angles, and turns the head by the remaining differences times
// the look strength. It starts from the head as already posed, so nods and tilts of the move are
// part of what it corrects.
void aimHead(const AimInput& in, Mat m) {
    const Frame& fr = *in.frame;
    float rot[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) rot[i][j] = m[i][j];
    pcvr::Vec3 f;
    apply3(rot, kFaceAxis, f);
    const pcvr::Vec3 n0 = {fr.n[0][0], fr.n[1][0], fr.n[2][0]};
    const pcvr::Vec3 n1 = {fr.n[0][1], fr.n[1][1], fr.n[2][1]};
    const pcvr::Vec3 n2 = {fr.n[0][2], fr.n[1][2], fr.n[2][2]};
    const float fs = pcvr::dot(f, n0), ff = pcvr::dot(f, n2), fu = pcvr::dot(f, n1);
    const float h = std::sqrt(fs * fs + ff * ff);
    // A face pointing straight up or down has no heading to correct, so the head is left as posed.
    // The same goes for a target directly above or below, further down.
    if (h <= 0.0001f) return;
    const pcvr::Vec3 d = {in.target.x - m[0][3], in.target.y - m[1][3], in.target.z - m[2][3]};
    const float ds = pcvr::dot(d, n0), df = pcvr::dot(d, n2), du = pcvr::dot(d, n1);
    const float e = std::sqrt(ds * ds + df * df);
    if (e <= 0.0001f) return;
    const float dl = pcvr::length(d);
    const bool watching = in.slot->watching != 0;
    // About 75 degrees to either side while watching, 80 otherwise.
    const float yawLimit = watching ? 1.31f : 1.4f;
    const float pitchLow = watching ? -0.35f : -0.6f;
    // A watching head may tip up to 0.95 rad for a target nearer than 6 model units horizontally,
    // but only to 0.8 for one farther off.
    const float pitchHigh = watching && e >= 6.0f * fr.s ? 0.8f : 0.95f;
    const float tilt = watching ? 0.0f : in.slot->pose.lookTilt;
    // Headings swing wildly when a direction is nearly vertical, so the yaw correction fades out
    // there: a horizontal part of 0.15 or less gives none, 0.3 gives half, 0.45 gives all. b does
    // the same for the target.
    const float a = clamp01((h - 0.15f) / 0.3f);
    const float b = clamp01((e / dl - 0.15f) / 0.3f);
    // The limit applies to the angle from the body, wrapped before clamping. With the body at 3.0
    // and the target at -3.0 the raw difference of -6.0 becomes 0.28, a small turn; unwrapped it
    // would be clamped to the far side.
    const float toTarget = clampf(wrapPi(std::atan2(ds, df) - in.bodyYaw), -yawLimit, yawLimit) + in.bodyYaw;
    const float y = wrapPi(toTarget - std::atan2(fs, ff));
    const float p = clampf(std::atan2(du, e) + tilt, pitchLow, pitchHigh) - std::atan2(fu, h);
    // About the horizontal axis across the face.
    const float ax = ff / h, az = -fs / h;
    // Negative because a positive turn about the sideways axis lowers the face; halved because a
    // quaternion holds half its angle.
    const float half = -p * in.look * 0.5f;
    const Quat across{ax * std::sin(half), 0.0f, az * std::sin(half), std::cos(half)};
    // The pitch acts first, while its axis still lies across the face's present heading, and then
    // the yaw swings the result round.
    const Quat q = mul(ry(y * in.look * a * b), across);
    float r[3][3];
    rotationOf(normalisedOrIdentity(carried(fr.n, q)), r);
    turnMat(m, r);
    // Comes after the turn, so the figures describe the head that is drawn.
    recordLookStats(in, m, d);
}

void dumpRigOnce(const BwAnimSlot& s, const BwAnimRig& rig) {
    State& st = state();
    // The flag is set only once logging is on, so a run that switches it on later still gets its
    // one dump.
    if (st.rigDumped || !st.logFlag) return;
    st.rigDumped = true;
    bw_anims_log("rig: a %s Zibbet's model: %d joints, %d envelopes", colourName(s.status.colour), rig.jointCount,
                 rig.envelopeCount);
    for (int r = 0; r < kBwAnimRoles; ++r) {
        const int j = rig.roles[r];
        if (j < 0 || j >= rig.jointCount) {
            bw_anims_log("rig:  %-12s (none)", kRoleNames[r]);
            continue;
        }
        const float(*m)[4] = rig.joints[j];
        bw_anims_log("rig:  %-12s joint %2d parent %2d  at (%.2f %.2f %.2f) bone x (%.2f %.2f %.2f)", kRoleNames[r], j,
                     j < 16 ? rig.parents[j] : -1, double(m[0][3]), double(m[1][3]), double(m[2][3]), double(m[0][0]),
                     double(m[1][0]), double(m[2][0]));
    }
}

// A vector in the new base's frame, in model units.
void inBase(const Mat base, float s, pcvr::Vec3 v, pcvr::Vec3& out) {
    // The base's columns have length s, so the dot products carry s once from the axis and once
    // from the vector. At scale 2 a model length of 1 is 2 in the world, its dot product is 4, and
    // dividing by 4 gives 1 again.
    for (int c = 0; c < 3; ++c) out[c] = (base[0][c] * v.x + base[1][c] * v.y + base[2][c] * v.z) / (s * s);
}

void printTrace(const BwAnimSlot& s, const BwAnimRig& rig, const Mat newBase, float scale, const Mat* out,
                const int* roleOf, float look) {
    for (int k = 0; k < rig.jointCount; ++k) {
        // The first column of a joint matrix is the bone's x axis, compared here as the game left
        // it and as it is drawn.
        const pcvr::Vec3 game = {rig.joints[k][0][0], rig.joints[k][1][0], rig.joints[k][2][0]};
        const pcvr::Vec3 drawn = {out[k][0][0], out[k][1][0], out[k][2][0]};
        const pcvr::Vec3 at = {out[k][0][3] - newBase[0][3], out[k][1][3] - newBase[1][3],
                               out[k][2][3] - newBase[2][3]};
        pcvr::Vec3 g, d, a;
        inBase(newBase, scale, game, g);
        inBase(newBase, scale, drawn, d);
        inBase(newBase, scale, at, a);
        bw_anims_log(
            "trace Zibbet %d joint %d (role %d): game bone (%.2f %.2f %.2f) -> drawn (%.2f %.2f %.2f) at (%.2f "
            "%.2f %.2f)",
            s.creature, k, roleOf[k], double(g.x), double(g.y), double(g.z), double(d.x), double(d.y), double(d.z),
            double(a.x), double(a.y), double(a.z));
        // The lines below concern the face and the body's facing, so they are printed for the head
        // joint alone.
        if (roleOf[k] != kRoleHead) continue;
        pcvr::Vec3 gf, df;
        float gm[3][3], dm[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                gm[i][j] = rig.joints[k][i][j];
                dm[i][j] = out[k][i][j];
            }
        apply3(gm, kFaceAxis, gf);
        apply3(dm, kFaceAxis, df);
        const float modelFacing = std::atan2(rig.base[0][2], rig.base[2][2]);
        bw_anims_log(
            "trace Zibbet %d face: game (%.2f %.2f %.2f) -> drawn (%.2f %.2f %.2f); beat %.2f, aim %.2f; facing "
            "%.2f (model %.2f), drawn yaw %.2f",
            s.creature, double(gf.x), double(gf.y), double(gf.z), double(df.x), double(df.y), double(df.z), beatClock(),
            double(look), double(s.status.facing), double(modelFacing), double(s.drawnYaw));
        pcvr::Vec3 eyes = state().eyes;
        pcvr::Vec3 feet = s.status.position;
        bw_anims_log(
            "trace Zibbet %d facing: faceYaw %.2f faceAmt %.2f faceOff %.2f; eyes (%.1f %.1f %.1f) feet (%.1f "
            "%.1f %.1f) to eyes %.2f; aimAt (%.1f %.1f %.1f) look %d",
            s.creature, double(s.faceYaw), double(s.faceAmt), double(s.faceOff), double(eyes.x), double(eyes.y),
            double(eyes.z), double(feet.x), double(feet.y), double(feet.z),
            std::atan2(double(eyes.x - feet.x), double(eyes.z - feet.z)), double(s.lookAt.x), double(s.lookAt.y),
            double(s.lookAt.z), int(s.watching));
    }
}

// The new joint matrices into out; false when the posing cannot be drawn.
bool applyPose(const BwAnimSlot& s, const BwAnimRig& rig, Mat* out) {
    // A copy, because applySwitches edits it and the slot's pose must stay as evaluated.
    BwAnimPose pose = s.pose;
    float look = s.lookStrength;
    applySwitches(pose, look);
    const float(*B)[4] = rig.base;
    Frame fr;
    fr.s = std::sqrt(B[0][0] * B[0][0] + B[1][0] * B[1][0] + B[2][0] * B[2][0]);
    // A collapsed or NaN base has no usable frame, and the divisions below need the scale.
    if (!(fr.s >= 1e-6f)) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) fr.n[i][j] = B[i][j] / fr.s;
    const bool showcased = s.testView >= 0 && state().test.showcase > 0.0f;
    // A showcased creature leaves out the slot's turn towards the player, which is part of
    // drawnYaw, and takes the move's own yaw and face offset.
    float yaw = showcased ? pose.yaw + pose.faceOffset : s.drawnYaw;
    // Applied from right to left: roll, then pitch, then yaw. Roll is negated so that a positive
    // one leans towards +x.
    const Quat body = mul(mul(ry(yaw), rx(pose.pitch)), rz(-pose.roll));
    float rw[3][3];
    rotationOf(normalisedOrIdentity(carried(fr.n, body)), rw);
    Mat D;
    const pcvr::Vec3 off = {pose.offsetX, pose.offsetY, pose.offsetZ};
    pcvr::Vec3 shift;
    apply3(fr.n, off, shift);
    const pcvr::Vec3 T = {B[0][3], B[1][3], B[2][3]};
    pcvr::Vec3 rt;
    apply3(rw, T, rt);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) D[i][j] = rw[i][j];
        // D carries the game's world positions to the drawn ones. Subtracting the rotated origin
        // makes the body turn about its base point and not the world's origin; the base itself
        // then moves by the offset alone, so an offsetY of -2.5 at scale 1.5 lowers it by 3.75.
        D[i][3] = fr.s * shift[i] + T[i] - rt[i];
    }
    AimInput aim{&fr, yaw, s.lookAt, look, &s, showcased, nullptr};
    if (showcased) {
        Mat P, Binv;
        if (bw_anims_test_showcase_place(s, P) && invertMat(Binv, B)) {
            Mat t;
            mulMat(t, P, Binv);
            // Undoing the game's base and applying the showcase place moves the whole posed
            // creature there. If either matrix is unavailable, D stays as it was and the pose is
            // drawn where the creature stands.
            mulMat(D, t, D);
        }
    }
    Mat newBase;
    mulMat(newBase, D, B);
    // The rig's role table turned round, joint to role, with -1 for joints the pose does not
    // address.
    int roleOf[kBwAnimJoints];
    for (int& r : roleOf) r = -1;
    for (int r = 0; r < kBwAnimRoles; ++r)
        if (rig.roles[r] >= 0 && rig.roles[r] < rig.jointCount) roleOf[rig.roles[r]] = r;
    // What the pose did to each finished joint, as a world transform from the game's matrix to the
    // drawn one. Children start from their parent's, which is how a bent spine takes everything
    // above it along.
    Mat delta[kBwAnimJoints];
    bool done[kBwAnimJoints] = {};
    int left = rig.jointCount;
    // Parents may be listed after their children, so the joints are swept until all are done. With
    // parents {1, 2, -1} the sweeps finish joint 2, then 1, then 0. A loop or a parent index that
    // is too large never finishes and is caught by the check on left.
    for (int pass = 0; pass < rig.jointCount && left > 0; ++pass) {
        for (int k = 0; k < rig.jointCount; ++k) {
            if (done[k]) continue;
            const int parent = rig.parents[k];
            if (parent >= rig.jointCount || (parent >= 0 && !done[parent])) continue;
            const float(*G)[4] = rig.joints[k];
            const float(*Pd)[4] = parent < 0 ? D : delta[parent];
            Mat& M = out[k];
            mulMat(M, Pd, G);
            const int r = roleOf[k];
            // The hold: the joint is pulled from the game's orientation towards its rest one,
            // measured from the parent as already posed. Weight 1 replaces the game's motion and 0
            // leaves it alone.
            if (r >= 0 && pose.weight[r] > 0.001f) {
                float parentFrame[3][3], rest[3][3], cur[3][3];
                orientationOf(parent < 0 ? newBase : out[parent], parentFrame);
                const float(*restRot)[3] = restMatrices().m[r];
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j)
                        rest[i][j] = parentFrame[i][0] * restRot[0][j] + parentFrame[i][1] * restRot[1][j] +
                                     parentFrame[i][2] * restRot[2][j];
                orientationOf(M, cur);
                const Quat c = quatOf(cur);
                Quat h = quatOf(rest);
                // Both signs mean the same orientation; taking the nearer one keeps the mix on the
                // short way round.
                if (c.x * h.x + c.y * h.y + c.z * h.z + c.w * h.w < 0.0f) h = {-h.x, -h.y, -h.z, -h.w};
                const float w = pose.weight[r];
                const Quat mix{c.x + (h.x - c.x) * w, c.y + (h.y - c.y) * w, c.z + (h.z - c.z) * w,
                               c.w + (h.w - c.w) * w};
                // Should the two nearly cancel there is no direction left to normalise, so the
                // current orientation is kept.
                const Quat q = quatLength(mix) <= 1e-8f ? c : normalisedOrIdentity(mix);
                float turn[3][3];
                // The conjugate undoes the current orientation, leaving just the turn from it to
                // q. Turning M by that, where writing q into it would not, keeps the joint's
                // scale.
                rotationOf(mul(q, Quat{-c.x, -c.y, -c.z, c.w}), turn);
                turnMat(M, turn);
            }
            // Turns below about 0.003 rad are skipped as identity, with either sign of w.
            if (r >= 0 && std::fabs(pose.rotation[r].w) < 0.999999f) {
                float pd3[3][3], byBody[3][3];
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) pd3[i][j] = Pd[i][j];
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j)
                        byBody[i][j] = pd3[i][0] * fr.n[0][j] + pd3[i][1] * fr.n[1][j] + pd3[i][2] * fr.n[2][j];
                float turn[3][3];
                rotationOf(normalisedOrIdentity(carried(byBody, pose.rotation[r])), turn);
                turnMat(M, turn);
            }
            // Last of the three steps, so the aim corrects the head's final orientation, and
            // before delta is taken, so joints hanging from the head follow the look.
            if (r == kRoleHead && look > 0.001f) {
                aim.game = G;
                aimHead(aim, M);
            }
            Mat Ginv;
            // A game matrix that cannot be inverted yields no delta for its children, so the whole
            // pose is given up.
            if (!invertMat(Ginv, G)) return false;
            mulMat(delta[k], M, Ginv);
            done[k] = true;
            --left;
        }
    }
    if (left != 0) return false;
    State& st = state();
    if (st.tracePeriod > 0.0f && (!st.traced || st.frameTime - st.lastTrace >= st.tracePeriod)) {
        st.traced = true;
        st.lastTrace = st.frameTime;
        printTrace(s, rig, newBase, fr.s, out, roleOf, look);
    }
    return true;
}

bool rigUsable(const BwAnimSlot& s, const BwAnimRig& rig) {
    // The slot may outlive the creature it was made for, so the identity has to match. The count
    // limits protect the fixed-size arrays that bw_anims_pose_model copies into.
    if (rig.identity != s.identity || rig.jointCount < 1 || rig.jointCount > kBwAnimJoints) return false;
    if (rig.envelopeCount < 0 || rig.envelopeCount > kBwAnimEnvelopes || !rig.joints || !rig.base) return false;
    if (rig.envelopeCount > 0 && !rig.envelopes) return false;
    // Stems, arms and legs may be absent, and applyPose then passes over their roles; these three
    // are required.
    return rig.roles[kRoleHips] >= 0 && rig.roles[kRoleSpine] >= 0 && rig.roles[kRoleHead] >= 0;
}

double microsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

namespace bwanim {

void readPosingSwitches() {
    State& st = state();
    if (const char* v = std::getenv("ZIBBET_VR_TEST_ANIMS_DEBUG")) {
        struct Word {
            const char* word;
            PoseOff off;
        };
        static constexpr Word kWords[] = {{"nohold", kOffHold},
                                          {"nojoints", kOffJoints},
                                          {"noroot", kOffRoot},
                                          {"noaim", kOffAim},
                                          {"nostem", kOffStem}};
        // Plain substring tests, so the words may come in any order with any separator;
        // "noaim,nostem" sets both bits.
        for (const Word& w : kWords)
            if (std::strstr(v, w.word)) st.poseOff |= w.off;
        if (st.poseOff) bw_anims_log("test: pose parts off: %s", v);
    }
    if (const char* v = std::getenv("ZIBBET_VR_TEST_ANIMS_TRACE")) {
        const double period = std::atof(v);
        // Only periods above 0 and up to 1 second are taken: "0.25" stays, while "5" and text that
        // is no number both become 1.
        st.tracePeriod = std::isfinite(period) && period > 0.0 && period <= 1.0 ? float(period) : 1.0f;
    }
}

void printCostLineWhenDue() {
    State& st = state();
    // Also keeps the average below from dividing by zero.
    if (st.costCount == 0) return;
    if (st.frameTime - st.lastCostLine < (st.logFlag ? 5.0 : 30.0)) return;
    bw_anims_log("cost: %d poses drawn, %.2f us each (max %.2f); %d dancers now", st.costCount,
                 st.costSum / st.costCount, st.costMax, st.slotCount);
    st.costCount = 0;
    st.costSum = st.costMax = 0.0;
    st.lastCostLine = st.frameTime;
}

} // namespace bwanim

void bw_anims_pose_model(int index) {
    State& st = state();
    if (!st.inPlay || !ready()) return;
    BwAnimSlot* slot = slotOf(index);
    // Once posed, a creature is left alone for the rest of the frame, so a further call cannot
    // bend it a second time.
    if (!slot || !slot->hasPose || slot->posedFrame == st.frame) return;
    BwAnimSlot& s = *slot;
    if (s.status.shown == 0 && s.testView == -1) return;
    const auto started = std::chrono::steady_clock::now();
    BwAnimRig rig{};
    if (!game().rig(index, &rig) || !rigUsable(s, rig)) return;
    // Must come before the save below, which would otherwise store this layer's own drawing as the
    // game's matrices.
    if (s.posed) bw_anims_restore_slot(s);
    dumpRigOnce(s, rig);
    std::memcpy(s.gameJoints, rig.joints, sizeof(Mat) * size_t(rig.jointCount));
    if (rig.envelopeCount > 0) std::memcpy(s.gameEnvelopes, rig.envelopes, sizeof(Mat) * size_t(rig.envelopeCount));
    s.jointCount = rig.jointCount;
    s.envelopeCount = rig.envelopeCount;
    Mat posed[kBwAnimJoints];
    if (!applyPose(s, rig, posed)) {
        // The slot is not marked as posed on this path, so no later restore will touch the model.
        std::memcpy(rig.joints, s.gameJoints, sizeof(Mat) * size_t(rig.jointCount));
        return;
    }
    std::memcpy(rig.joints, posed, sizeof(Mat) * size_t(rig.jointCount));
    // Kept so that bw_anims_restore_slot can tell whether the model still holds exactly this
    // drawing.
    std::memcpy(s.drawnJoints, posed, sizeof(Mat) * size_t(rig.jointCount));
    s.posed = 1;
    s.posedFrame = st.frame;
    // Runs after the joints are written, so the envelopes are worked out with the posed joints in
    // place.
    if (rig.envelopeCount > 0) game().updateEnvelopes(index);
    ++st.draws;
    const double us = microsSince(started);
    st.costSum += us;
    ++st.costCount;
    if (us > st.costMax) st.costMax = us;
}

void bw_anims_restore_slot(BwAnimSlot& s) {
    if (!s.posed) return;
    // Cleared before the checks, so a restore that is skipped is not tried again later.
    s.posed = 0;
    State& st = state();
    BwAnimRig rig{};
    // The saved matrices go back only if the same creature still holds, byte for byte, what was
    // drawn. If the game has written new joints since, the saved ones are stale and would undo its
    // newer animation.
    const bool same = game().rig(s.creature, &rig) && rig.identity == s.identity && rig.joints &&
                      rig.jointCount == s.jointCount && rig.envelopeCount == s.envelopeCount &&
                      std::memcmp(rig.joints, s.drawnJoints, sizeof(Mat) * size_t(s.jointCount)) == 0;
    if (!same) {
        ++st.skipped;
        return;
    }
    std::memcpy(rig.joints, s.gameJoints, sizeof(Mat) * size_t(s.jointCount));
    if (s.envelopeCount > 0 && rig.envelopes)
        std::memcpy(rig.envelopes, s.gameEnvelopes, sizeof(Mat) * size_t(s.envelopeCount));
    ++st.restores;
}

void bw_anims_restore_models() {
    if (!state().initialised) return;
    // The trace is optional, hence the test of the pointer, and it runs before any matrix is put
    // back.
    if (game().pluckTrace) game().pluckTrace();
    State& st = state();
    for (int i = 0; i < st.slotCount; ++i)
        if (st.slots[i].posed) bw_anims_restore_slot(st.slots[i]);
}

int bw_anims_look_stats_line(char* buffer, size_t size) {
    State& st = state();
    int n;
    if (st.lookFrames == 0) {
        n = std::snprintf(buffer, size, "looks at full strength: none drawn");
    } else {
        constexpr double kDeg = 180.0 / 3.14159265358979;
        n = std::snprintf(buffer, size,
                          "looks at full strength: %d frames drawn, %.0f%% within 15 deg of their target (mean %.1f "
                          "deg, worst %.0f); the game's own head pointed %.0f deg from it on average",
                          st.lookFrames, 100.0 * st.lookWithin / st.lookFrames, st.lookDrawnSum / st.lookFrames * kDeg,
                          st.lookWorst * kDeg, st.lookGameSum / st.lookFrames * kDeg);
    }
    // Reading the line starts a new count, so each call covers only the looks drawn since the one
    // before.
    st.lookFrames = st.lookWithin = 0;
    st.lookDrawnSum = st.lookGameSum = st.lookWorst = 0.0;
    return n;
}

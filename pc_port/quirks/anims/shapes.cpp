// The shape of each of the 23 moves: what it does to the whole body and to
// each rig joint over its time. Each fills a cleared pose.
#include <cmath>

#include "pc_port/quirks/anims/moves.h"
#include "pc_port/vr/vr_vec3.h"

using namespace bwanim;

namespace {

// The side comes from the move's own random number rather than a fresh draw, so it holds still
// from frame to frame as long as the caller passes the same value. Exactly 0.5 gives -1.
float sideOf(float random) { return random < 0.5f ? 1.0f : -1.0f; }

// The beat clock's fractional part, truncating toward zero for a negative clock.
double beatFrac(double b) { return b - std::trunc(b); }
// std::fmod keeps the sign of its first argument, so a negative remainder is shifted up by one
// period: -1 with m = 8 gives 7. The period m must be positive, since zero would yield NaN.
float fmodPos(float a, float m) {
    const float r = std::fmod(a, m);
    return r < 0.0f ? r + m : r;
}

Quat aim(int side, float x, float y, float z, float amount) { return bw_anims_arm_aim(side, x, y, z, amount); }
// The sign selects the arm and goes with the joint of the same side. It does not mirror the
// target, so the shapes flip x themselves: shapeClap starts the left hand at x = 0.88 and the
// right at -0.88.
constexpr int kRight = -1;
constexpr int kLeft = 1;

// Works in phrases of eight beats: a side-to-side swing, then a finale pose that fades in from
// beat 5.6 and out from beat 7.7. F weighs the finale and w = 1 - F the swing, so the two
// crossfade in most of the formulas below.
void shapeTambrel(const BwAnimMoveArgs& a, BwAnimPose& p) {
    const double B = a.beat;
    // Floor, not truncation, keeps pb counting upward on a negative clock. Beat 13.5 gives phrase
    // 1 and pb 5.5; beat -1 gives phrase -1 and pb 7. Odd phrases get f = 1 and even ones -1,
    // which mirrors the finale every other time.
    const double phrase = std::floor(B / 8.0);
    const float pb = float(B - 8.0 * phrase);
    const float f = (int64_t(phrase) & 1) != 0 ? 1.0f : -1.0f;
    // The beat is reduced to a two-beat range in double before the cast to float, so the cosine
    // stays precise however large the clock grows. It is 1 on even beats and -1 on odd ones.
    const float hc = std::cos(kPi * float(std::fmod(B, 2.0)));
    // A negative base with the exponent 0.75 would give NaN, so the power is taken of the
    // magnitude and the sign put back. The exponent makes the swing linger near its ends: 0.5
    // becomes about 0.59.
    const float h = std::copysign(std::pow(std::fabs(hc), 0.75f), hc);
    // An accent on the beat: 1 on each beat, 0.125 a quarter beat away and 0 halfway. The even
    // exponent keeps it positive where the cosine is negative.
    const float m = std::pow(std::cos(kPi * float(beatFrac(B))), 6.0f);
    // Runs 0.3 beats behind hc, so the stem trails the body that carries it.
    const float lag = std::cos(kPi * float(std::fmod(B - 0.3, 2.0)));
    const float F = ss((pb - 5.6f) / 0.4f) * (1.0f - ss((pb - 7.7f) / 0.3f));
    const float w = 1.0f - F;
    const float n = bump(pb, 7.0f, 0.22f);
    // G maps the swing from -1..1 to 0..1. H is 0 at both ends of the swing and 1 in the middle,
    // which makes the hands dip by 0.4 and come forward by 0.2 as they pass.
    const float G = 0.5f * h + 0.5f;
    const float H = 1.0f - h * h;
    p.offsetX = -3.2f * h * w - 1.6f * f * F;
    p.offsetY = -0.15f - m * w - 0.4f * F - 0.3f * n;
    p.yaw = 0.28f * h * w;
    p.roll = 0.12f * h * w - 0.18f * f * F;
    p.rotation[kRoleSpine] = rz(-(0.18f * f * F + 0.4f * h * w));
    p.rotation[kRoleHead] =
        mul(mul(rz(0.16f * h * w - 0.26f * f * F), ry(0.12f * h * w)), rx(0.1f * n + 0.1f * m * w - 0.12f * F));
    const float G2 = 1.0f - G;
    // Both hands travel to the same side together. At h = 1 the left aims at (0.92, 0.30, 0.15)
    // and the right at (0.8, 0.02, 0.58); at h = -1 they trade these places with x negated.
    pcvr::Vec3 left = {1.72f * G - 0.8f, 0.28f * G + 0.02f - 0.4f * H, 0.58f - 0.43f * G + 0.2f * H};
    pcvr::Vec3 right = {0.8f - 1.72f * G2, 0.28f * G2 + 0.02f - 0.4f * H, 0.58f - 0.43f * G2 + 0.2f * H};
    const pcvr::Vec3 up = {0.8f, 0.58f - 0.12f * n, 0.12f + 0.4f * n};
    // The sign f decides which arm goes up in the finale. With f = 1 the left takes the raised
    // target and the right the low one at (-0.55, -0.82, -0.05); with f = -1 the roles and the x
    // signs swap.
    const pcvr::Vec3 leftFinale = {f > 0.0f ? up.x : 0.55f, f > 0.0f ? up.y : -0.82f, f > 0.0f ? up.z : -0.05f};
    const pcvr::Vec3 rightFinale = {f < 0.0f ? -up.x : -0.55f, f < 0.0f ? up.y : -0.82f, f < 0.0f ? up.z : -0.05f};
    // Blends the aim targets, not the finished rotations, so each arm needs just one aim call. F =
    // 0 keeps the swing target and F = 1 lands on the finale.
    for (int i = 0; i < 3; ++i) {
        left[i] += (leftFinale[i] - left[i]) * F;
        right[i] += (rightFinale[i] - right[i]) * F;
    }
    p.rotation[kRoleArmL] = aim(kLeft, left.x, left.y, left.z, 1.0f);
    p.rotation[kRoleArmR] = aim(kRight, right.x, right.y, right.z, 1.0f);
    const float D = 0.3f * w;
    const float C = 0.15f * F;
    // Only the leg on the side of the current swing turns by up to 0.3, while both keep the small
    // outward turn C of the finale. With h = 1 and w = 1 the right leg gets -0.3 and the left 0.
    p.rotation[kRoleLegR] = h >= 0.0f ? rz(-(std::fmin(1.0f, h) * D + C)) : rz(-C);
    p.rotation[kRoleLegL] = h < 0.0f ? rz(std::fmin(1.0f, -h) * D + C) : rz(C);
    stemBend(p, -0.55f * lag * w + 0.3f * f * F, 0.1f * m * w - 0.15f * F);
    setWeights(p, 0.6f, 0.75f, 0.85f, 1.0f, 1.0f, 1.0f);
    p.lookAmount = 0.3f;
}

// A two-beat sway in which the parts follow one another: the body uses c, the head c1, 0.18 beats
// later, and the arms and stem c2, 0.35 beats later. The stem angles are only stored here;
// evalShape applies them after the return.
void shapeSway(const BwAnimMoveArgs& a, BwAnimPose& p, float stem[2]) {
    const double B = a.beat;
    const float c = std::cos(kPi * float(std::fmod(B, 2.0)));
    const float c1 = std::cos(kPi * float(std::fmod(B - 0.18, 2.0)));
    const float c2 = std::cos(kPi * float(std::fmod(B - 0.35, 2.0)));
    // Varies the size of the sway between performers: a random number from 0 to 1 gives 0.92 to
    // 1.08.
    const float A = 0.92f + 0.16f * a.random;
    p.offsetX = -0.7f * A * c;
    p.offsetY = -0.35f * std::fabs(c);
    p.yaw = 0.1f * std::sin(kPi * float(std::fmod(B, 2.0)));
    p.roll = -0.17f * A * c;
    p.rotation[kRoleSpine] = rz(-0.05f * c);
    p.rotation[kRoleHead] = mul(rz(0.2f * A * c1), rx(0.05f * (1.0f - std::fabs(c))));
    p.rotation[kRoleArmL] = rz(-0.15f + 0.18f * c2);
    p.rotation[kRoleArmR] = rz(0.15f + 0.18f * c2);
    // One leg turns at a time. The other is not written and keeps its value from the cleared pose,
    // as both do when c is 0.
    if (c > 0.0f) p.rotation[kRoleLegR] = rz(-0.06f * std::fmin(1.0f, c));
    if (c < 0.0f) p.rotation[kRoleLegL] = rz(0.06f * std::fmin(1.0f, -c));
    stem[0] = 0.4f * c2;
    setWeights(p, 0.0f, 0.6f, 0.8f, 1.0f, 1.0f, 0.7f);
}

// One hop per beat, with the airborne part up to 0.72 and the landing dip in the rest. Both are
// half sines that are 0 at the seam, so the height does not jump there. Odd and even beats swap
// the legs and arms.
void shapeJig(const BwAnimMoveArgs& a, BwAnimPose& p, float stem[2]) {
    const float b = float(beatFrac(a.beat));
    const bool odd = (int64_t(std::floor(a.beat)) & 1) != 0;
    const float k = odd ? -1.0f : 1.0f;
    float h = 0.0f;
    if (b < 0.72f) {
        // h rises from 0 at the start to 1 at b = 0.36 and is back at 0 at 0.72. It keeps its
        // initial 0 through the landing branch, which the arm angles further down rely on.
        h = std::sin(kPi * b / 0.72f);
        p.offsetY = 2.3f * h;
        p.yaw = 0.16f * k * h;
        p.rotation[kRoleSpine] = rx(-0.04f * h);
        p.rotation[kRoleHead] = mul(rx(-0.12f * h), rz(-0.08f * k * h));
        p.rotation[odd ? kRoleLegR : kRoleLegL] = rx(-0.65f * h);
        p.rotation[odd ? kRoleLegL : kRoleLegR] = rx(0.3f * h);
        stem[0] = 0.15f * k * h;
        stem[1] = b < 0.36f ? 0.28f * h : -0.28f * h;
    } else {
        const float g = std::sin(kPi * (b - 0.72f) / 0.28f);
        p.offsetY = -0.45f * g;
        p.rotation[kRoleSpine] = rx(0.1f * g);
        p.rotation[kRoleHead] = rx(0.1f * g);
        stem[1] = 0.3f * g;
    }
    // The arm opposite the forward leg goes higher, from 1.85 to 2.2 at the top of the hop. On odd
    // beats that is the left arm, with the right leg forward. In the landing h is 0, so both arms
    // rest at 1.85.
    const float L = odd ? 1.85f + 0.35f * h : 1.85f;
    const float R = odd ? 1.85f : 1.85f + 0.35f * h;
    p.rotation[kRoleArmL] = mul(rz(L), rx(-0.25f));
    p.rotation[kRoleArmR] = mul(rz(-R), rx(-0.25f));
    setWeights(p, 0.0f, 0.7f, 0.8f, 1.0f, 1.0f, 1.0f);
}

// Counts beats from the move's own elapsed time instead of the shared beat, so the turn starts
// with its wind-up whenever the move begins. The eight-beat loop is wind-up to 0.6, turn to 2.6,
// held pose to 4, then a sway.
void shapeSpin(const BwAnimMoveArgs& a, BwAnimPose& p) {
    const float q = fmodPos(float(double(a.elapsed) * kBeatsPerSecond), 8.0f);
    float side = 0.0f;
    float forward = 0.0f;
    if (q < 0.6f) {
        const float s = ss(q / 0.6f);
        p.offsetY = -0.9f * s;
        p.yaw = -0.3f * s;
        p.rotation[kRoleSpine] = rx(0.06f * s);
        p.rotation[kRoleHead] = rx(0.08f * s);
        p.rotation[kRoleArmR] = rz(0.35f * s);
        p.rotation[kRoleArmL] = rz(-0.35f * s);
    } else if (q < 2.6f) {
        const float u = (q - 0.6f) / 2.0f;
        // Starts at the wind-up's -0.3 and ends at 6.5831857 - 0.3 = 6.2831857, one full turn,
        // which the next branch holds as kTwoPi. The two constants must change together. The last
        // branch leaves yaw at 0, the same heading.
        p.yaw = ss(u) * 6.5831857f - 0.3f;
        // Releases the wind-up crouch over the first half beat of the turn: the argument reaches 1
        // at q = 1.1.
        const float c = 1.0f - ss(2.0f * (q - 0.6f));
        const float A = -0.35f * c + 0.95f * std::sin(kPi * (0.85f * u + 0.075f));
        const float k = bump(q, 0.75f, 1.7f);
        p.offsetY = -0.9f * c + 1.4f * k;
        p.rotation[kRoleSpine] = rx(0.06f * c);
        p.rotation[kRoleHead] = rx(0.08f * c);
        p.rotation[kRoleArmR] = rz(-A);
        p.rotation[kRoleArmL] = rz(A);
        p.rotation[kRoleLegL] = rz(0.12f * k);
        p.rotation[kRoleLegR] = rz(-0.12f * k);
        side = forward = -0.22f * std::sin(kPi * u);
    } else if (q < 4.0f) {
        const float e = 0.6f * ss((q - 2.6f) / 0.3f) + 0.4f * bump(q, 2.6f, 1.4f);
        p.yaw = kTwoPi;
        p.rotation[kRoleSpine] = rx(-0.05f * e);
        p.rotation[kRoleHead] = rx(-0.12f * e);
        p.rotation[kRoleArmR] = rz(-1.95f * e);
        p.rotation[kRoleArmL] = rz(1.95f * e);
    } else {
        const float e = ss(2.0f * (q - 4.0f));
        const float s = std::sin(kPi * (q - 4.0f));
        const float c6 = std::pow(std::cos(kPi * (q - 4.0f)), 6.0f);
        // Splits the sway into its two halves, so that P and K are never both above 0. Each one
        // lifts one arm and the opposite leg.
        const float P = s > 0.0f ? std::fmin(1.0f, s) : 0.0f;
        const float K = s < 0.0f ? std::fmin(1.0f, -s) : 0.0f;
        p.offsetX = 0.9f * s * e;
        p.offsetY = -0.45f * c6 * e;
        p.roll = 0.08f * s * e;
        p.rotation[kRoleSpine] = rz(0.06f * s * e);
        p.rotation[kRoleHead] = mul(rz(-0.14f * s * e), rx(0.08f * c6 * e));
        // Blends from the raised arm angle 1.95 to the sway's own angle by e. With e = 1 at q =
        // 5.5, K is 1 and c6 is 0, so the left arm stands at 0.7 + 1.05 = 1.75 and the right at
        // 0.7.
        p.rotation[kRoleArmL] = mul(rz(1.95f + (0.7f + 0.2f * c6 + 1.05f * K - 1.95f) * e), rx(-0.2f * e));
        p.rotation[kRoleArmR] = mul(rz(-(1.95f + (0.7f + 0.2f * c6 + 1.05f * P - 1.95f) * e)), rx(-0.2f * e));
        p.rotation[kRoleLegL] = rz(0.18f * P * e);
        p.rotation[kRoleLegR] = rz(-0.18f * K * e);
        side = -0.3f * s * e;
        forward = 0.1f * c6 * e;
    }
    stemBend(p, side, forward);
    setWeights(p, 0.0f, 0.7f, 0.8f, 1.0f, 1.0f, 1.0f);
}

// Waves the right arm once per beat around an angle of 1.52, give or take 0.3, with the spine
// moving in time and the stem 0.2 beats behind. The gaze is at full amount throughout.
void shapeWave(const BwAnimMoveArgs& a, BwAnimPose& p, float stem[2]) {
    const double B = a.beat;
    const float c = std::sin(kTwoPi * float(beatFrac(B)));
    p.rotation[kRoleArmR] = mul(rx(-0.35f), rz(-(1.52f + 0.3f * c)));
    p.rotation[kRoleArmL] = rz(-0.1f);
    // The absolute value turns the two-beat sine into one dip per beat, with height 0 on the beat
    // and -0.3 halfway between.
    p.offsetY = -0.3f * std::fabs(std::sin(kPi * float(std::fmod(B, 2.0))));
    p.roll = 0.06f;
    p.rotation[kRoleSpine] = rz(-0.05f + 0.03f * c);
    p.rotation[kRoleHead] = rz(-0.12f);
    stem[0] = 0.15f * std::sin(kTwoPi * float(beatFrac(B - 0.2)));
    p.lookAmount = 1.0f;
    p.lookTilt = 0.05f;
    setWeights(p, 0.0f, 0.4f, 0.7f, 1.0f, 0.6f, 0.5f);
}

// Builds on seatedBase, which has to run first because the lines after it replace parts of the
// seated pose. The legs swing in opposition around 1.45 on the beat, while spine, head and stem
// drift on elapsed seconds.
void shapeSit(const BwAnimMoveArgs& a, BwAnimPose& p, float stem[2]) {
    seatedBase(p);
    const float t = a.elapsed;
    const float c = 0.16f * std::sin(kPi * float(std::fmod(a.beat, 2.0)));
    p.rotation[kRoleLegL] = mul(rx(-(1.45f + c)), rz(0.12f));
    p.rotation[kRoleLegR] = mul(rx(-(1.45f - c)), rz(-0.12f));
    p.rotation[kRoleSpine] = rx(0.025f * std::sin(kTwoPi * t / 3.4f) - 0.06f);
    // The random number shifts the clock by up to ten seconds, so sitters with different numbers
    // don't look around in step. Head periods of 7 and 5 seconds repeat together only after 35
    // seconds, which hides the loop.
    const float ph = kTwoPi * (t + 10.0f * a.random);
    p.rotation[kRoleHead] = mul(ry(0.38f * std::sin(ph / 7.0f)), rz(-0.1f * std::sin(ph / 5.0f)));
    stem[0] = 0.12f * std::sin(ph / 3.1f);
    stem[1] = 0.05f;
}

// Breathes on a 4.2 second cycle and nods on a 6.5 second one. A negative stopClock means still
// asleep; from 0 up it counts the seconds of waking, which blends the same angles back to
// straight.
void shapeSleep(const BwAnimMoveArgs& a, BwAnimPose& p) {
    seatedBase(p);
    // These weights replace what seatedBase left, so they must stay after that call.
    p.weight[kRoleSpine] = p.weight[kRoleHead] = 0.8f;
    p.weight[kRoleStem1] = p.weight[kRoleStem2] = p.weight[kRoleStem3] = 0.6f;
    const float t = a.elapsed;
    const float e = std::sin(kTwoPi * t / 4.2f);
    // The random number sets where in the nodding cycle this sleeper starts. For 1.6 seconds the
    // head sinks by up to 0.16 (d), then it lifts by up to 0.12 for 0.4 seconds (k2), and the rest
    // of the cycle is still.
    const float n = fmodPos(6.5f * a.random + t, 6.5f);
    const float d = n < 1.6f ? 0.16f * std::sin(kPi * n / 1.6f) : 0.0f;
    const float k2 = n >= 1.6f && n < 2.0f ? 0.12f * std::sin(kPi * (n - 1.6f) / 0.4f) : 0.0f;
    p.offsetY = -2.5f - 0.12f * e;
    const float s = a.stopClock;
    if (s < 0.0f) {
        p.rotation[kRoleSpine] = mul(rx(0.2f + 0.05f * e), rz(-0.08f));
        p.rotation[kRoleHead] = mul(rx(0.42f + 0.05f * e + d - k2), rz(-0.34f));
        p.rotation[kRoleArmR] = mul(rz(0.3f), rx(-0.5f));
        p.rotation[kRoleArmL] = mul(rz(-0.3f), rx(-0.5f));
        stemBend(p, 0.3f, 0.3f + 0.06f * e);
        return;
    }
    // Waking: the sleeping head, spine and stem straighten; woken early, it
    // also stretches.
    const float k = 1.0f - ss(s / 0.9f);
    // Extra backward bend for spine, head and stem. They remain 0 when flag is 0, so that kind of
    // waking only scales the sleeping angles down by k.
    float L = 0.0f, N = 0.0f, M = 0.0f;
    if (a.flag != 0) {
        const float S = bump(s, 0.0f, 1.1f);
        // At S = 0 these give turn -0.3 and lift -0.5, the sleeping arm angles, so the stretch
        // grows out of the sleeping pose. At S = 1 they give 1.9 and -0.2.
        const float turn = -0.3f * (1.0f - S) + 1.9f * S;
        const float lift = -(0.5f * (1.0f - S) + 0.2f * S);
        p.rotation[kRoleArmL] = mul(rz(turn), rx(lift));
        p.rotation[kRoleArmR] = mul(rz(-turn), rx(lift));
        // Added rather than assigned, so whatever pitch seatedBase left is kept.
        p.pitch += -0.1f * S;
        L = 0.2f * S;
        N = 0.25f * S;
        M = 0.5f * S;
    } else {
        p.rotation[kRoleArmR] = mul(rz(0.3f), rx(-0.5f));
        p.rotation[kRoleArmL] = mul(rz(-0.3f), rx(-0.5f));
    }
    p.rotation[kRoleSpine] = mul(rx((0.2f + 0.05f * e) * k - L), rz(-0.08f * k));
    p.rotation[kRoleHead] = mul(rx((0.42f + 0.05f * e + d) * k - N), rz(-0.34f * k));
    stemBend(p, 0.3f * k, (0.3f + 0.06f * e) * k - M);
}

// Leans out with both arms forward and looks away briefly at intervals of 2.1 to 2.6 seconds,
// depending on the random number.
void shapePeek(const BwAnimMoveArgs& a, BwAnimPose& p, float stem[2]) {
    const float t = a.elapsed;
    const float P = 2.1f + 0.5f * a.random;
    // The 0.9 second head start puts the clock past the 0.6 second glance, so the move opens
    // looking straight on. With random 0 the first glance starts at 1.2 seconds. At its peak
    // lookAmount falls from 1 to 0.15.
    const float c = fmodPos(t + 0.9f, P);
    const float k = c < 0.6f ? std::sin(kPi * c / 0.6f) : 0.0f;
    const float s = std::sin(kTwoPi * t / 2.6f);
    p.lookAmount = 1.0f - 0.85f * k;
    p.lookTilt = -0.12f - 0.25f * k;
    p.faceOffset = 1.15f;
    p.rotation[kRoleSpine] = mul(rx(0.13f), rz(-0.04f * s));
    p.rotation[kRoleHead] = mul(rz(0.16f), rx(0.2f * k));
    p.rotation[kRoleArmL] = mul(rx(-0.6f), rz(-0.55f));
    p.rotation[kRoleArmR] = mul(rx(-0.6f), rz(0.55f));
    p.yaw = 0.09f * std::sin(kTwoPi * t / 1.9f);
    p.roll = 0.035f * s;
    const float g = std::sin(kTwoPi * t / 1.3f);
    // Moves the right leg only in the positive half of a 1.3 second cycle, so it lifts, returns
    // and rests in turn.
    if (g > 0.0f) p.rotation[kRoleLegR] = mul(rx(-0.22f * std::fmin(g, 1.0f)), rz(-0.1f * std::fmin(g, 1.0f)));
    stem[0] = 0.06f * s;
    stem[1] = 0.12f;
    setWeights(p, 0.0f, 0.4f, 0.7f, 1.0f, 1.0f, 0.6f);
}

// A two-second loop with staggered parts: the arms start at 0, the body at 0.25 and the stem at
// 0.37 seconds. On the way up the body starts at 1.2 and the stem at 1.32, and the last arm ramp
// ends at 1.95, just before the wrap.
void shapeBow(const BwAnimMoveArgs& a, BwAnimPose& p) {
    const float c = fmodPos(a.elapsed, 2.0f);
    const float arms = ss(c / 0.3f) * (1.0f - ss((c - 1.55f) / 0.4f));
    const float down = ss((c - 0.25f) / 0.45f);
    const float e = c < 1.2f ? down : (1.0f - ss((c - 1.2f) / 0.45f)) * down;
    // The gaze is given up as the body goes down; at the full bow it is 0, so the head bends with
    // the spine.
    p.lookAmount = 1.0f - e;
    p.offsetZ = -0.6f * e;
    p.pitch = 0.06f * e;
    p.rotation[kRoleSpine] = rx(0.5f * e);
    p.rotation[kRoleHead] = rx(0.2f * e);
    p.rotation[kRoleArmR] = mul(ry(0.75f * arms), rx(-1.25f * arms));
    p.rotation[kRoleArmL] = mul(rx(0.55f * arms), rz(0.1f * arms));
    stemNod(p, 0.55f * ss((c - 0.37f) / 0.45f) * (1.0f - ss((c - 1.32f) / 0.45f)));
    setWeights(p, 0.5f, 0.5f, 0.7f, 1.0f, 1.0f, 0.8f);
}

void shapeSalute(const BwAnimMoveArgs& a, BwAnimPose& p) {
    const float t = a.elapsed;
    float f = ss(t / 0.18f);
    if (t >= 0.95f) f *= 1.0f - ss((t - 0.95f) * 4.0f);
    const float g = ss(t / 0.22f) * (1.0f - ss((t - 0.88f) / 0.28f));
    const float n = 0.05f * bump(t, 0.22f, 0.18f);
    p.offsetY = 0.25f * f;
    p.rotation[kRoleSpine] = rx(-0.07f * f);
    p.rotation[kRoleHead] = rx(-0.06f * f);
    p.rotation[kRoleLegL] = rz(-0.1f * f);
    p.rotation[kRoleLegR] = rz(0.1f * f);
    p.rotation[kRoleArmL] = rz(-0.3f * f);
    p.rotation[kRoleArmR] = aim(kRight, -0.36f, 0.8f, 0.48f + n, g);
    stemNod(p, -0.2f * f + n);
    p.lookAmount = 1.0f;
    p.lookTilt = 0.08f;
    setWeights(p, 0.6f, 0.5f, 0.8f, 1.0f, 1.0f, 1.0f);
}

void shapeHop(const BwAnimMoveArgs& a, BwAnimPose& p) {
    const float t = a.elapsed;
    p.lookAmount = 0.6f;
    // Gaze and weights are set before the early returns, so the crouch and the time after 0.88
    // seconds have them too. After 0.88 the other fields stay cleared, which is the rest pose.
    setWeights(p, 0.0f, 0.6f, 0.8f, 1.0f, 1.0f, 1.0f);
    if (t >= 0.88f) return;
    if (t < 0.18f) {
        const float m = ss(t / 0.18f);
        p.offsetY = -0.8f * m;
        p.rotation[kRoleSpine] = rx(0.14f * m);
        p.rotation[kRoleArmL] = rz(-0.3f * m);
        p.rotation[kRoleArmR] = rz(0.3f * m);
        stemNod(p, -0.15f * m);
        return;
    }
    // Starts at 1, so the crouch of -0.8 carries on from the branch above, and lets go over 0.08
    // seconds. The jump g starts at 0.22, before that is over, and the landing u ends at 0.62 +
    // 0.26 = 0.88, where the early return takes over.
    const float l = t < 0.26f ? 1.0f - ss((t - 0.18f) / 0.08f) : 0.0f;
    const float g = bump(t, 0.22f, 0.42f);
    const float u = bump(t, 0.62f, 0.26f);
    p.offsetY = -0.8f * l + 3.0f * g - 0.5f * u;
    p.rotation[kRoleHead] = rx(-0.14f * g + 0.08f * u);
    p.rotation[kRoleSpine] = rx(0.14f * l - 0.06f * g + 0.1f * u);
    p.rotation[kRoleArmL] = mul(rz(2.0f * g - 0.3f * l), rx(-0.2f * g));
    p.rotation[kRoleArmR] = mul(rz(-(2.0f * g - 0.3f * l)), rx(-0.2f * g));
    p.rotation[kRoleLegL] = mul(rx(-0.35f * g), rz(0.08f * g));
    p.rotation[kRoleLegR] = mul(rx(-0.35f * g), rz(-0.08f * g));
    stemNod(p, (t < 0.43f ? 0.4f * g : 0.0f) - 0.15f * l + 0.35f * u);
}

// The head tilts to a side picked at random while one hand goes up and rubs. The hand's envelope F
// starts 0.15 seconds after the body's o and starts to leave 0.1 seconds earlier. Scaling the rub
// x by F keeps it small until the arm is there.
void shapePuzzled(const BwAnimMoveArgs& a, BwAnimPose& p, float stem[2]) {
    const float t = a.elapsed;
    const float side = sideOf(a.random);
    const float o = ss(t / 0.35f) * (1.0f - ss((t - 1.15f) / 0.32f));
    const float F = ss((t - 0.15f) / 0.3f) * (1.0f - ss((t - 1.05f) / 0.3f));
    const float x = std::sin(kTwoPi * 3.2f * t) * F;
    p.rotation[kRoleHead] = mul(rz(-0.4f * side * o), ry(0.1f * side * o));
    p.rotation[kRoleSpine] = mul(rz(0.06f * side * o), rx(-0.05f * o));
    p.pitch = -0.03f * o;
    if (side > 0.0f) {
        p.rotation[kRoleArmR] = aim(kRight, 0.4f, 0.55f + 0.08f * x, 0.73f, F);
        p.rotation[kRoleArmL] = rz(-0.15f * o);
    } else {
        p.rotation[kRoleArmL] = aim(kLeft, -0.4f, 0.55f + 0.08f * x, 0.73f, F);
        p.rotation[kRoleArmR] = rz(0.15f * o);
    }
    stem[0] = 0.28f * side * o;
    stem[1] = 0.05f * o;
    p.lookAmount = 0.7f;
    p.lookTilt = 0.05f;
    setWeights(p, 0.0f, 0.6f, 0.8f, 1.0f, 1.0f, 0.8f);
}

// A lively stage that settles from 2.6 to 4.8 seconds as l grows: the gaze eases from 0.85 to 0.5,
// and the arm angle goes from a range of 0.15 to 0.35 to a steady -0.2.
void shapeContent(const BwAnimMoveArgs& a, BwAnimPose& p) {
    const float t = a.elapsed;
    const float side = sideOf(a.random);
    const float d = std::sin(kTwoPi * t / 2.2f);
    const float dLate = std::sin(kTwoPi * (t - 0.35f) / 2.2f);
    const float q = std::sin(kTwoPi * 1.4f * t);
    const float n = fmodPos(t + 2.2f * a.random, 2.2f);
    // A short wiggle of 0.9 seconds in every 2.2; the outer half sine brings it in and out without
    // a jump. The random number shifts when it comes.
    const float v = n < 0.9f ? std::sin(kPi * n / 0.9f) * std::sin(kTwoPi * 2.8f * n) : 0.0f;
    const float l = ss((t - 2.6f) / 2.2f);
    p.lookAmount = 0.85f - 0.35f * l;
    p.lookTilt = 0.1f - 0.1f * l;
    p.offsetX = 0.2f * side * l;
    p.offsetY = -0.15f * l;
    p.offsetZ = 0.45f + 0.3f * l;
    p.yaw = 0.1f * d + 0.06f * v;
    p.pitch = 0.1f + 0.06f * l + 0.03f * d;
    // The factor 0.5 + 0.5 * d stays between 0 and 1, so this lean goes toward the chosen side and
    // back, not across to the other. Only the small v term can tip it over.
    p.roll = side * (0.07f + 0.05f * l) * (0.5f + 0.5f * d) + 0.05f * v;
    p.rotation[kRoleSpine] = mul(rx(0.05f * l), rz(-0.06f * side * d));
    p.rotation[kRoleHead] = mul(mul(rz(-((0.12f + 0.25f * l) * side + 0.28f * v)), ry(0.12f * v)), rx(0.06f * l));
    const float A = ((0.5f + 0.5f * std::sin(kTwoPi * 1.1f * t)) * 0.2f + 0.15f) * (1.0f - l) - 0.2f * l;
    p.rotation[kRoleArmL] = mul(rz(A), rx(-0.45f * l));
    p.rotation[kRoleArmR] = mul(rz(-A), rx(-0.45f * l));
    stemBend(p, 0.1f * side * l + 0.55f * q + 0.12f * side * dLate, 0.12f + 0.12f * l + 0.04f * dLate);
    setWeights(p, 0.4f, 0.85f, 0.5f, 0.8f, 0.8f, 0.6f);
}

// Recoils within 0.09 seconds and relaxes from 0.4 to 0.68. The shiver d runs at 14 cycles a
// second under its own envelope, starting once the recoil is nearly complete.
void shapeStartle(const BwAnimMoveArgs& a, BwAnimPose& p, float stem[2]) {
    const float t = a.elapsed;
    const float f = ss(t / 0.09f) * (1.0f - ss((t - 0.4f) / 0.28f));
    const float y = 0.9f * bump(t, 0.0f, 0.3f);
    const float d = std::sin(kTwoPi * 14.0f * t) * ss((t - 0.08f) / 0.06f) * (1.0f - ss((t - 0.38f) / 0.2f));
    p.offsetY = y;
    p.offsetZ = -0.55f * f;
    p.pitch = -0.22f * f;
    p.roll = 0.02f * d;
    p.lookAmount = 0.8f;
    p.lookTilt = 0.1f * f;
    p.rotation[kRoleSpine] = rx(-0.1f * f);
    p.rotation[kRoleHead] = mul(rx(-0.16f * f), rz(-0.04f * d));
    p.rotation[kRoleArmL] = mul(rz(1.9f * f + 0.08f * d), rx(-0.35f * f));
    // The minus sign in front of the bracket leaves +0.08 * d, the same sign as on the left arm,
    // so the shiver moves both arms the same way round while the raise itself is mirrored.
    p.rotation[kRoleArmR] = mul(rz(-(1.9f * f - 0.08f * d)), rx(-0.35f * f));
    p.rotation[kRoleLegL] = mul(rx(0.2f * f), rz(0.1f * f));
    p.rotation[kRoleLegR] = mul(rx(0.2f * f), rz(-0.1f * f));
    stem[0] = 0.04f * d;
    stem[1] = -0.35f * f;
    setWeights(p, 0.0f, 0.6f, 0.8f, 1.0f, 1.0f, 1.0f);
}

// The envelope e fades the laugh in over 0.22 seconds and out from 1.2 to 1.5, while u shakes it
// 5.5 times a second between 0 and 1. The body height stays between -0.25 and -0.03 at full
// strength, so the shaking never lifts it above rest.
void shapeLaugh(const BwAnimMoveArgs& a, BwAnimPose& p, float stem[2]) {
    const float t = a.elapsed;
    const float side = sideOf(a.random);
    const float e = ss(t / 0.22f) * (1.0f - ss((t - 1.2f) / 0.3f));
    const float u = 0.5f + 0.5f * std::sin(kTwoPi * 5.5f * t);
    p.lookAmount = 0.5f;
    p.lookTilt = -0.05f * e;
    p.offsetY = (0.22f * u - 0.25f) * e;
    p.pitch = (0.05f * u + 0.16f) * e;
    p.roll = 0.04f * side * e * std::sin(kTwoPi * 1.3f * t);
    p.rotation[kRoleSpine] = rx((0.06f * u + 0.2f) * e);
    p.rotation[kRoleHead] = mul(rx((0.1f * u - 0.1f) * e), rz(-0.08f * side * e));
    // Holds the left arm's angles. The right arm needs rz negated but rx unchanged, so the other
    // branch builds its own rotation instead of reusing this one.
    const Quat belly = mul(rz((0.25f * u + 0.1f) * e), rx(-(0.3f * u + 0.4f) * e));
    if (side > 0.0f) {
        p.rotation[kRoleArmR] = aim(kRight, 0.15f, -0.15f, 0.95f, e);
        p.rotation[kRoleArmL] = belly;
    } else {
        p.rotation[kRoleArmL] = aim(kLeft, -0.15f, -0.15f, 0.95f, e);
        p.rotation[kRoleArmR] = mul(rz(-(0.25f * u + 0.1f) * e), rx(-(0.3f * u + 0.4f) * e));
    }
    p.rotation[kRoleLegL] = p.rotation[kRoleLegR] = rx(-0.06f * u * e);
    stem[0] = 0.06f * side * e;
    stem[1] = (0.15f * u + 0.2f) * e;
    setWeights(p, 0.0f, 0.5f, 0.8f, 1.0f, 1.0f, 1.0f);
}

void shapeHalfwave(const BwAnimMoveArgs& a, BwAnimPose& p, float stem[2]) {
    const float t = a.elapsed;
    const float e1 = ss(t / 0.38f) * (1.0f - ss((t - 1.15f) / 0.6f));
    const float e2 = ss((t - 0.25f) * 4.0f) * (1.0f - ss((t - 1.05f) / 0.3f));
    const float w = std::sin(kTwoPi * 2.4f * t);
    const float h = ss((t - 1.1f) / 0.45f) * (1.0f - ss((t - 1.85f) / 0.35f));
    p.rotation[kRoleArmR] = mul(rx(-0.28f * e1), rz(-(1.2f + 0.12f * w * e2) * e1));
    p.rotation[kRoleArmL] = rz(-0.1f);
    p.rotation[kRoleHead] = mul(rz(-0.26f * e2), rx(-0.06f * e2 + 0.2f * h));
    p.rotation[kRoleSpine] = rx(-0.05f * e2 + 0.12f * h);
    p.offsetY = -0.3f * h;
    p.pitch = -0.03f * e2 + 0.05f * h;
    p.lookAmount = 0.95f * (1.0f - 0.75f * h);
    p.lookTilt = 0.06f - 0.3f * h;
    stem[0] = 0.12f * e2;
    stem[1] = 0.3f * h;
    setWeights(p, 0.0f, 0.4f, 0.7f, 1.0f, 0.6f, 0.5f);
}

void shapeClap(const BwAnimMoveArgs& a, BwAnimPose& p, float stem[2]) {
    const float t = a.elapsed;
    const float v = ss(t / 0.22f) * (1.0f - ss((t - 1.1f) / 0.35f));
    constexpr float kClaps[3] = {0.30f, 0.64f, 0.98f};
    float c = 0.0f, i = 0.0f;
    // Each clap adds a narrow peak for the hands (c) and a wider one 0.04 seconds later for the
    // body's reaction (i). Taking the maximum, not the sum, keeps both at 1 or below. Halfway
    // between claps, at 0.47 seconds, c is below 0.01, so the hands are apart again.
    for (float tc : kClaps) {
        const float u = (t - tc) / 0.075f;
        const float w = (t - tc - 0.04f) / 0.1f;
        c = std::fmax(c, std::exp(-u * u));
        i = std::fmax(i, std::exp(-w * w));
    }
    // At c = 0 the hands aim outward at x = 0.88 and -0.88; at c = 1 each has gone past the middle
    // to -0.40 and 0.40. The envelope v fades the aim in and out.
    p.rotation[kRoleArmL] = aim(kLeft, 0.88f - 1.28f * c, 0.3f - 0.14f * c, 0.38f + 0.52f * c, v);
    p.rotation[kRoleArmR] = aim(kRight, -0.88f + 1.28f * c, 0.3f - 0.14f * c, 0.38f + 0.52f * c, v);
    const float q = 0.5f * std::sin(kTwoPi * 1.45f * t) * v;
    p.roll = 0.04f * q;
    p.offsetY = (0.1f - 0.35f * i) * v;
    p.rotation[kRoleSpine] = mul(rx(0.06f * i * v), rz(0.04f * q));
    p.rotation[kRoleHead] = mul(rx(0.12f * i * v), rz(-0.12f * q));
    stem[0] = -0.12f * q;
    stem[1] = 0.3f * i * v;
    p.lookAmount = 0.85f;
    p.lookTilt = 0.08f;
    setWeights(p, 0.0f, 0.5f, 0.8f, 1.0f, 1.0f, 0.8f);
}

void shapeCheer(const BwAnimMoveArgs& a, BwAnimPose& p) {
    const float t = a.elapsed;
    p.lookAmount = 0.7f;
    p.lookTilt = 0.12f;
    setWeights(p, 0.0f, 0.6f, 0.8f, 1.0f, 1.0f, 1.0f);
    if (t >= 1.24f) return;
    // Time within the current jump: the move is two equal jumps of 0.62 seconds, so t = 0.80 is
    // 0.18 into the second. Crouch c, flight g and landing n use S and so repeat.
    const float S = t < 0.62f ? t : t - 0.62f;
    float c = 0.0f;
    if (S < 0.1f)
        c = ss(S / 0.1f);
    else if (S < 0.16f)
        c = 1.0f - ss((S - 0.1f) / 0.06f);
    const float g = bump(S, 0.12f, 0.36f);
    const float n = bump(S, 0.46f, 0.16f);
    // From 1.08 s the arms and the body come down.
    const float down = 1.0f - ss((t - 1.08f) * 4.0f);
    p.offsetY = (-0.6f * c + 2.5f * g - 0.4f * n) * down;
    p.rotation[kRoleHead] = rx((-0.16f * g + 0.08f * n) * down);
    p.rotation[kRoleSpine] = rx((0.12f * c - 0.08f * g) * down);
    p.rotation[kRoleLegL] = mul(rx(-0.3f * g), rz(0.1f * g));
    p.rotation[kRoleLegR] = mul(rx(-0.3f * g), rz(-0.1f * g));
    // Uses t, not S, so the arms go up once and stay up through the second jump instead of
    // starting over.
    const float k = ss(t / 0.14f);
    const float height = k * (1.5f + 0.3f * g) * down;
    p.rotation[kRoleArmL] = mul(rz(height), rx(-0.22f * k * down));
    p.rotation[kRoleArmR] = mul(rz(-height), rx(-0.22f * k * down));
    stemNod(p, (-0.25f * g + 0.35f * n) * down);
}

// Winds up until 0.3 seconds, springs and swings the right hand to the target until 0.5, then
// eases the arm off. The target sets the step forward, the height of the jump and the final arm
// aim.
void shapeHighfive(const BwAnimMoveArgs& a, BwAnimPose& p) {
    const float t = a.elapsed;
    const float k = ss(t / 0.3f) * (1.0f - ss((t - 0.3f) / 0.1f));
    const float u = ss((t - 0.3f) / 0.2f);
    const float g = bump(t, 0.4f, 0.22f);
    const float A = ss((t - 0.5f) / 0.3f);
    const float n = bump(t, 0.78f, 0.22f);
    const float E = ss((t - 0.92f) / 0.15f) * (1.0f - ss((t - 1.2f) / 0.22f));
    const float x = a.aimX, y = a.aimY, z = a.aimZ;
    // An arm of 3.4 units: step forward until the hand is within reach.
    float step = 3.96f, reach = 3.0f, zRest = 1.6f;
    // Without a target in front, the defaults above stand. With z = 5 the step is 2.96, leaving
    // 1.6 forward, and the reach upward is sqrt(11.56 - 2.56) = 3.0. Past the step limit the
    // remainder can exceed the arm: z = 12 leaves 3.56, and the max with 0 then keeps sqrt from
    // returning NaN.
    if (z > 0.0f) {
        step = clampf(z - 0.44f - 1.6f, 0.0f, 8.0f);
        zRest = z - 0.44f - step;
        const float left = std::fmax(0.0f, z - 0.44f - step);
        reach = std::sqrt(std::fmax(0.0f, 11.56f - left * left));
    }
    // The jump covers the height that the arm's reach can't, clamped to 1.2 at least and 12 at
    // most. The fallback 9.97 is 16 - 6.03, so it belongs with the 16 used for slap below; change
    // them together.
    const float jump = clampf((y > 0.0f ? y - 6.03f : 9.97f) - reach, 1.2f, 12.0f);
    p.offsetY = u * jump - k - 0.5f * n;
    p.offsetZ = step * u;
    const pcvr::Vec3 windUp = {-0.45f, -0.7f, -0.55f};
    // Where the jump isn't clamped, the y here equals reach: y = 10.5 with reach 3 gives a jump of
    // 1.47 and 10.5 - 7.5 = 3. For a low target the minimum jump would carry the body too high,
    // and the floor of 0.5 keeps the arm aimed upward.
    const pcvr::Vec3 slap = {x + 1.52f, std::fmax(0.5f, (y > 0.0f ? y : 16.0f) - (jump + 6.03f)), zRest};
    // The stages meet without a jump: at 0.3 seconds u is 0 and the aim is still windUp, at 0.5 it
    // has reached slap, and only then does 1 - A begin to release it.
    if (t < 0.3f) {
        p.rotation[kRoleArmR] = aim(kRight, windUp.x, windUp.y, windUp.z, k);
    } else if (t < 0.5f) {
        p.rotation[kRoleArmR] = aim(kRight, windUp.x + (slap.x - windUp.x) * u, windUp.y + (slap.y - windUp.y) * u,
                                    windUp.z + (slap.z - windUp.z) * u, 1.0f);
    } else {
        p.rotation[kRoleArmR] = aim(kRight, slap.x, slap.y, slap.z, 1.0f - A);
    }
    // The left arm is written only while its envelope is above 0; before and after, it keeps the
    // cleared pose.
    if (E > 0.0f) p.rotation[kRoleArmL] = aim(kLeft, 0.35f, 0.92f, 0.15f, E);
    p.rotation[kRoleLegR] = mul(rx(-0.3f * u), rz(-0.08f * u));
    p.rotation[kRoleLegL] = mul(rx(-0.3f * u), rz(0.08f * u));
    p.rotation[kRoleSpine] = rx(0.16f * k - 0.1f * u + 0.1f * n);
    p.rotation[kRoleHead] = mul(rx(0.1f * k + 0.14f * g), rz(0.1f * g));
    p.lookAmount = 1.0f - 0.4f * A;
    p.lookTilt = 0.1f;
    stemBend(p, -0.1f * g, 0.55f * g - 0.2f * k + 0.25f * n);
    setWeights(p, 0.0f, 0.5f, 0.8f, 1.0f, 1.0f, 1.0f);
}

// A quick start V with a hop, then an excited hold A that begins at 0.38 seconds while V is still
// fading until 0.57. The two overlap, so the pose passes from one to the other without going
// through rest.
void shapeDelight(const BwAnimMoveArgs& a, BwAnimPose& p, float stem[2]) {
    const float t = a.elapsed;
    const float V = ss(t / 0.08f) * (1.0f - ss((t - 0.32f) * 4.0f));
    const float h = bump(t, 0.0f, 0.36f);
    const float A = ss((t - 0.38f) / 0.22f) * (1.0f - ss((t - 1.5f) / 0.35f));
    const float u = 0.5f + 0.5f * std::sin(kTwoPi * 6.0f * t);
    p.offsetY = (0.25f * u - 0.15f) * A + 1.6f * h;
    p.offsetZ = -0.35f * V;
    p.pitch = (0.05f * u + 0.08f) * A - 0.16f * V;
    p.lookAmount = 0.85f;
    p.lookTilt = 0.14f * V;
    // Combines both phases in one arm rotation: A scales the aimed hands, V the thrown-up arms, so
    // neither phase needs a branch of its own.
    p.rotation[kRoleArmL] = mul(mul(aim(kLeft, -0.28f, 0.6f, 0.75f, A), rz(1.9f * V)), rx(-0.35f * V));
    p.rotation[kRoleArmR] = mul(mul(aim(kRight, 0.28f, 0.6f, 0.75f, A), rz(-1.9f * V)), rx(-0.35f * V));
    p.rotation[kRoleLegL] = mul(rx(-0.25f * h), rz(0.1f * h));
    p.rotation[kRoleLegR] = mul(rx(-0.25f * h), rz(-0.1f * h));
    p.rotation[kRoleSpine] = rx((0.06f * u + 0.1f) * A - 0.1f * V);
    p.rotation[kRoleHead] = mul(rx((0.08f * u - 0.04f) * A - 0.18f * V), rz(-0.1f * A * std::sin(kTwoPi * 1.2f * t)));
    stem[0] = 0.05f * A;
    stem[1] = (0.15f + 0.12f * u) * A - 0.45f * V;
    setWeights(p, 0.0f, 0.5f, 0.8f, 1.0f, 1.0f, 1.0f);
}

void shapeYawn(const BwAnimMoveArgs& a, BwAnimPose& p, float stem[2]) {
    const float t = a.elapsed;
    const float X = ss((t - 0.2f) / 0.7f) * (1.0f - ss((t - 1.45f) / 0.7f));
    // A fast tremble limited to 0.95 to 1.40 seconds, between the end of the stretch's rise at 0.9
    // and the start of its release at 1.45. As in shapeStartle, it turns both arms the same way
    // round.
    const float f = 0.06f * std::sin(kTwoPi * 9.0f * t) * bump(t, 0.95f, 0.45f);
    const float s = std::sin(kTwoPi * t / 2.4f);
    p.offsetY = 0.3f * X;
    p.pitch = -0.12f * X;
    p.roll = 0.03f * s * X;
    p.rotation[kRoleSpine] = rx(-0.18f * X);
    p.rotation[kRoleHead] = mul(rx(-0.38f * X), rz(-0.1f * s * X));
    p.rotation[kRoleArmL] = mul(rz((1.62f + f) * X), rx(-0.15f * X));
    p.rotation[kRoleArmR] = mul(rz(-(1.62f - f) * X), rx(-0.15f * X));
    p.rotation[kRoleLegL] = rz(0.05f * X);
    p.rotation[kRoleLegR] = rz(-0.05f * X);
    stem[0] = 0.05f * s * X;
    stem[1] = -0.4f * X;
    setWeights(p, 0.0f, 0.4f, 0.6f, 1.0f, 1.0f, 0.8f);
}

void shapeReady(const BwAnimMoveArgs& a, BwAnimPose& p, float stem[2]) {
    const float t = a.elapsed;
    // Only rises: this shape has no release, so the raised right arm is held and keeps moving
    // slightly for as long as the move is evaluated.
    const float Y = ss(t / 0.18f);
    const float sa = std::sin(kTwoPi * 2.6f * t);
    const float sb = std::sin(kTwoPi * 1.3f * t);
    const float sc = std::sin(kTwoPi * 3.2f * t);
    p.rotation[kRoleArmR] = aim(kRight, -0.62f + 0.1f * sc, 0.9f, 0.3f + 0.06f * sa, Y);
    p.rotation[kRoleArmL] = mul(rz(0.06f * sb + 0.3f * Y), rx(0.1f * Y));
    // The offset keeps the bobbing between 0 and 0.5, so the body never sinks below rest.
    p.offsetY = (0.25f * sa + 0.25f) * Y;
    p.roll = 0.03f * sb * Y;
    p.rotation[kRoleSpine] = mul(rx(-0.06f * Y), rz(-0.04f * sb * Y));
    p.rotation[kRoleHead] = rz(0.08f * Y);
    p.lookAmount = 1.0f;
    p.lookTilt = 0.08f;
    stem[0] = 0.12f * sb * Y;
    stem[1] = -0.22f * Y + 0.06f * sa;
    setWeights(p, 0.0f, 0.5f, 0.6f, 1.0f, 1.0f, 0.0f);
}

// A start with thrown-up arms (s), a hop (h) and then a cheer (M) from 0.42 to 2.40 seconds that
// overlaps the end of the start.
void shapeCheerup(const BwAnimMoveArgs& a, BwAnimPose& p) {
    const float t = a.elapsed;
    const float s = ss(t / 0.1f) * (1.0f - ss((t - 0.35f) * 4.0f));
    const float h = bump(t, 0.12f, 0.45f);
    const float M = ss((t - 0.42f) * 4.0f) * (1.0f - ss((t - 2.05f) / 0.35f));
    const float Q = std::sin(kTwoPi * 3.0f * t);
    // The absolute value doubles the rate of 1.5 cycles to three bounces a second, matching the
    // three swings a second of Q.
    const float bounce = std::fabs(std::sin(kTwoPi * 1.5f * t));
    p.offsetY = 2.2f * h + 0.35f * bounce * M;
    p.pitch = -0.1f * s;
    // The start's turns first, the cheering's on top.
    p.rotation[kRoleArmR] = mul(mul(rz(-(1.55f + 0.38f * Q) * M), rx(-0.35f * M)), mul(rz(-1.8f * s), rx(-0.25f * s)));
    p.rotation[kRoleArmL] = mul(rz((1.3f - 0.25f * Q) * M), mul(rz(1.8f * s), rx(-0.25f * s)));
    p.rotation[kRoleSpine] = mul(rz(-0.06f * Q * M), rx(-0.08f * s));
    p.rotation[kRoleHead] = mul(rz(-0.14f * Q * M), rx(-0.1f * s));
    p.rotation[kRoleLegL] = mul(rx(-0.3f * h), rz(0.08f * h));
    p.rotation[kRoleLegR] = mul(rx(-0.3f * h), rz(-0.08f * h));
    p.lookAmount = 1.0f;
    p.lookTilt = 0.12f;
    stemBend(p, 0.25f * Q * M, 0.1f * bounce * M - 0.5f * s);
    setWeights(p, 0.0f, 0.5f, 0.8f, 1.0f, 1.0f, 0.8f);
}

} // namespace

namespace bwanim {

// Expects p already cleared, since many shapes leave joints unwritten in some phases. An unknown
// id returns false and leaves p untouched.
bool evalShape(int id, const BwAnimMoveArgs& a, BwAnimPose& p) {
    // The inline shapes end by bending the stem with their two angles.
    float stem[2] = {0.0f, 0.0f};
    // A case that returns has set the stem inside its shape. A new shape that does so must return
    // as well; with break, the stemBend after the switch would run again with both angles at 0. A
    // shape that fills stem must break, or its angles are lost.
    switch (id) {
    case kMoveTambrel: shapeTambrel(a, p); return true;
    case kMoveSpin: shapeSpin(a, p); return true;
    case kMoveSleep: shapeSleep(a, p); return true;
    case kMoveContent: shapeContent(a, p); return true;
    case kMoveHighfive: shapeHighfive(a, p); return true;
    case kMoveCheerup: shapeCheerup(a, p); return true;
    // These set the stem by the nod themselves.
    case kMoveBow: shapeBow(a, p); return true;
    case kMoveSalute: shapeSalute(a, p); return true;
    case kMoveHop: shapeHop(a, p); return true;
    case kMoveCheer: shapeCheer(a, p); return true;
    case kMoveSway: shapeSway(a, p, stem); break;
    case kMoveJig: shapeJig(a, p, stem); break;
    case kMoveWave: shapeWave(a, p, stem); break;
    case kMoveSit: shapeSit(a, p, stem); break;
    case kMovePeek: shapePeek(a, p, stem); break;
    case kMovePuzzled: shapePuzzled(a, p, stem); break;
    case kMoveStartle: shapeStartle(a, p, stem); break;
    case kMoveLaugh: shapeLaugh(a, p, stem); break;
    case kMoveHalfwave: shapeHalfwave(a, p, stem); break;
    case kMoveClap: shapeClap(a, p, stem); break;
    case kMoveDelight: shapeDelight(a, p, stem); break;
    case kMoveYawn: shapeYawn(a, p, stem); break;
    case kMoveReady: shapeReady(a, p, stem); break;
    default: return false;
    }
    stemBend(p, stem[0], stem[1]);
    return true;
}

} // namespace bwanim

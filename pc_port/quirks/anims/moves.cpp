// The move table, the shapes' shared building blocks and the three poses the
// animation layer asks for directly (waiting, petted, touch answer).
#include "pc_port/quirks/anims/moves.h"

#include <cstring>

#include "pc_port/vr/vr_vec3.h"

using namespace bwanim;

namespace {

// The rows are filled by position, so reordering these floats would silently reassign the table's
// numbers: sit's 6.0, 0.4 and 0.35 are its length, fade-in and fade-out.
struct MoveRow {
    const char* name;
    float seconds, fadeIn, fadeOut;
    float facesYou, faceOffset;
};

// Indexed by move id; row 0 is what any id outside the table answers.
constexpr MoveRow kMoveRows[kBwAnimMoveCount + 1] = {
    {"none", 0.0f, 0.25f, 0.22f, 0.0f, 0.0f},       {"tambrel", 8.727273f, 0.25f, 0.22f, 0.0f, 0.0f},
    {"sway", 8.727273f, 0.25f, 0.22f, 0.0f, 0.0f},  {"jig", 4.3636365f, 0.25f, 0.22f, 0.0f, 0.0f},
    {"spin", 2.1818182f, 0.15f, 0.22f, 0.0f, 0.0f}, {"wave", 2.5f, 0.25f, 0.22f, 1.0f, 0.0f},
    {"sit", 6.0f, 0.4f, 0.35f, 0.0f, 0.0f},         {"sleep", 20.0f, 0.4f, 0.5f, 0.0f, 0.0f},
    {"peek", 4.0f, 0.25f, 0.22f, 1.0f, 1.15f},      {"bow", 2.0f, 0.18f, 0.22f, 1.0f, 0.0f},
    {"salute", 1.2f, 0.1f, 0.15f, 1.0f, 0.0f},      {"hop", 0.9f, 0.1f, 0.15f, 1.0f, 0.0f},
    {"puzzled", 1.5f, 0.25f, 0.15f, 1.0f, 0.0f},    {"content", 3.0f, 0.6f, 0.8f, 1.0f, 0.0f},
    {"startle", 0.7f, 0.04f, 0.15f, 1.0f, 0.0f},    {"laugh", 1.5f, 0.15f, 0.25f, 1.0f, 0.0f},
    {"halfwave", 2.2f, 0.15f, 0.18f, 1.0f, 0.0f},   {"clap", 1.53f, 0.12f, 0.18f, 1.0f, 0.0f},
    {"cheer", 1.35f, 0.08f, 0.18f, 1.0f, 0.0f},     {"highfive", 1.45f, 0.1f, 0.18f, 1.0f, 0.0f},
    {"delight", 1.9f, 0.04f, 0.18f, 1.0f, 0.0f},    {"yawn", 2.4f, 0.25f, 0.18f, 0.0f, 0.0f},
    {"ready", 4.0f, 0.1f, 0.25f, 1.0f, 0.0f},       {"cheerup", 2.4f, 0.06f, 0.18f, 1.0f, 0.0f},
};

// Ids are taken modulo 256, as the entries store them in a byte.
const MoveRow& rowOf(int id) {
    // 257 wraps to row 1, while 256 and -1 (byte 255) both land on row 0.
    const int byte = id & 0xff;
    return byte >= 1 && byte <= kBwAnimMoveCount ? kMoveRows[byte] : kMoveRows[0];
}

// Radians per unit of bend, from the lowest stem joint up. A joint also inherits its parent's turn
// in applyPose, so along a chain of the three a bend of 1 reaches 0.55 at the tip.
constexpr float kStemShare[3] = {0.25f, 0.18f, 0.12f};

using pcvr::Vec3;

// The direction of v, or zero for a vector shorter than a micrometre.
Vec3 unit(Vec3 v) {
    const float len = pcvr::length(v);
    return len < 1e-6f ? Vec3{} : v / len;
}

} // namespace

const char* bw_anims_move_name(int id) {
    // The id is not wrapped here as it is in rowOf: 257 is named "none", though
    // bw_anims_move_seconds(257) answers row 1's length.
    return id >= 1 && id <= kBwAnimMoveCount ? kMoveRows[id].name : kMoveRows[0].name;
}

int bw_anims_move_from_name(const char* name) {
    if (!name) return 0;
    // The search starts past row 0, so the name "none" also ends in 0, by falling through.
    for (int id = 1; id <= kBwAnimMoveCount; ++id)
        if (std::strcmp(kMoveRows[id].name, name) == 0) return id;
    return 0;
}

float bw_anims_move_seconds(int id) { return rowOf(id).seconds; }
float bw_anims_move_fade_in(int id) { return rowOf(id).fadeIn; }
float bw_anims_move_fade_out(int id) { return rowOf(id).fadeOut; }
float bw_anims_move_faces_you(int id) { return rowOf(id).facesYou; }
float bw_anims_move_face_offset(int id) { return rowOf(id).faceOffset; }

void bw_anims_pose_clear(BwAnimPose& pose) {
    std::memset(static_cast<void*>(&pose), 0, sizeof pose);
    // Zeroed quaternions have w = 0 and are no rotation at all, so identity has to be put back
    // after the memset.
    for (Quat& q : pose.rotation) q = quatIdentity();
}

// Builds the turn from the cross and dot products: (rest x target, 1 + rest . target), normalised,
// is the shortest arc between two unit vectors. At right angles both parts have length 1, which
// normalises to w = 0.707, a quarter turn.
Quat bw_anims_arm_aim(int side, float dx, float dy, float dz, float amount) {
    const Vec3 rest = unit({0.58f * float(side), -0.8f, -0.155f});
    const Vec3 toward{dx, dy, dz};
    const float dlen = pcvr::length(toward);
    if (dlen < 1e-6f || amount <= 0.0f) return {};
    Vec3 target = toward / dlen;
    if (amount < 1.0f) {
        // A partial amount moves along the straight line between the two directions and is then
        // normalised. Nearly opposite directions can cancel around amount 0.5, which is why the
        // mixed length is checked before dividing.
        const Vec3 mix = rest + amount * (target - rest);
        const float mlen = pcvr::length(mix);
        if (mlen < 1e-6f) return {};
        target = mix / mlen;
    }
    const float d = pcvr::dot(rest, target);
    // Straight away from rest the shortest arc has no axis: a half turn.
    if (d < -0.9999f) return {0.0f, 0.0f, 1.0f, 0.0f};
    const Vec3 axis = pcvr::cross(rest, target);
    const Quat arc{axis.x, axis.y, axis.z, 1.0f + d};
    return normalisedOrIdentity(arc);
}

namespace bwanim {

// Replaces whatever the three stem joints held, so a caller that wants to add to an earlier bend
// has to multiply instead, as bw_anims_pose_petted does.
void stemBend(BwAnimPose& pose, float side, float forward) {
    for (int k = 0; k < 3; ++k)
        pose.rotation[kRoleStem1 + k] = mul(rz(-kStemShare[k] * side), rx(kStemShare[k] * forward));
}

void stemNod(BwAnimPose& pose, float forward) {
    for (int k = 0; k < 3; ++k) pose.rotation[kRoleStem1 + k] = rx(kStemShare[k] * forward);
}

// A weight is how far applyPose pulls a joint from the game's animation to its rest orientation.
// Hips, helper and centre leg are not touched here and keep the 0 of a cleared pose.
void setWeights(BwAnimPose& pose, float spine, float head, float stems, float armR, float armL, float legs) {
    pose.weight[kRoleSpine] = spine;
    pose.weight[kRoleHead] = head;
    pose.weight[kRoleStem1] = pose.weight[kRoleStem2] = pose.weight[kRoleStem3] = stems;
    pose.weight[kRoleArmR] = armR;
    pose.weight[kRoleArmL] = armL;
    pose.weight[kRoleLegR] = pose.weight[kRoleLegL] = legs;
}

// The legs swing forward by 1.45 rad, about 83 degrees, while the body drops 2.5 model units and
// tips back. Weight 1 on arms and legs hides the game's own limb motion, which would otherwise
// show through the sitting.
void seatedBase(BwAnimPose& pose) {
    pose.offsetY = -2.5f;
    pose.offsetZ = -0.6f;
    pose.pitch = -0.2f;
    pose.rotation[kRoleArmR] = mul(rz(-0.12f), rx(0.35f));
    pose.rotation[kRoleArmL] = mul(rz(0.12f), rx(0.35f));
    pose.rotation[kRoleLegR] = mul(rx(-1.45f), rz(-0.12f));
    pose.rotation[kRoleLegL] = mul(rx(-1.45f), rz(0.12f));
    setWeights(pose, 0.6f, 0.6f, 0.4f, 1.0f, 1.0f, 1.0f);
}

} // namespace bwanim

void bw_anims_eval_move(int id, const BwAnimMoveArgs& args, BwAnimPose& pose) {
    bw_anims_pose_clear(pose);
    // An id outside the table leaves the cleared pose, which adds nothing when bw_anims_pose_add
    // sums it.
    if (id < 1 || id > kBwAnimMoveCount) return;
    evalShape(id, args, pose);
}

void bw_anims_pose_waiting(const BwAnimMoveArgs& args, float lean, BwAnimPose& pose) {
    bw_anims_pose_clear(pose);
    const float e = ss(lean);
    const float r = args.random;
    // The creature's fixed random number picks the side its head tilts to and shifts the sway's
    // phase, so neighbours do not move in step.
    const float side = r < 0.5f ? 1.0f : -1.0f;
    const float t = args.elapsed;
    const float b1 = std::sin(kTwoPi * t / 3.2f);
    const float s = std::sin(kTwoPi * (t / 4.6f + r));
    // The same sway half a second late; the stem uses it and so trails the body.
    const float sLate = std::sin(kTwoPi * ((t - 0.5f) / 4.6f + r));
    // A little bounce every g seconds.
    const float g = 5.4f + 1.4f * r;
    // p is the time since the last bounce began. With r = 0.4, g is 5.96 s: p starts at 3.36, past
    // the bounce's 1.2 s, and the first bounce comes at 2.6 s, the next at 8.56 s.
    float p = std::fmod(t + g - 2.0f - 1.5f * r, g);
    if (p < 0.0f) p += g;
    // Half a sine over 1.2 s, zero at both ends, so a bounce starts and stops without a jump. The
    // 0.6 s wobble below fits twice into it.
    const float k = p < 1.2f ? (0.8f + 0.2f * e) * std::sin(kPi * p / 1.2f) : 0.0f;
    const float w = k * std::sin(kTwoPi * p / 0.6f);
    const float wLate = k * std::sin(kTwoPi * (p - 0.12f) / 0.6f);

    pose.lookAmount = 0.9f - 0.15f * e;
    pose.lookTilt = 0.08f - 0.04f * e;
    setWeights(pose, 0.4f, 0.85f, 0.5f, 0.75f, 0.75f, 0.6f);
    pose.offsetX = (0.15f + 0.1f * e) * s + 0.2f * w;
    pose.offsetY = -0.12f * e + 0.05f * b1 + 0.15f * k;
    pose.pitch = -0.05f * (1.0f - e) + 0.012f * b1;
    pose.roll = (0.02f + 0.015f * e) * s + 0.07f * w;
    pose.rotation[kRoleSpine] = mul(rx(0.015f * b1), rz(0.02f * s + 0.03f * w));
    pose.rotation[kRoleHead] = rz(-(0.03f * s + (0.05f + 0.1f * e) * side - 0.06f * w));
    // Without a bounce the arms go from 0.1 rad outwards at no lean to 0.18 inwards at full lean,
    // where they also reach forward.
    const float a = 0.1f * (1.0f - e) - 0.18f * e + 0.12f * k;
    pose.rotation[kRoleArmL] = mul(rz(a), rx(-0.35f * e));
    pose.rotation[kRoleArmR] = mul(rz(-a), rx(-0.35f * e));
    // Only the leg on the side the body sways to opens outwards; the other keeps the identity from
    // the clear.
    if (s > 0.0f) pose.rotation[kRoleLegL] = rz(0.03f * std::fmin(1.0f, s));
    if (s < 0.0f) pose.rotation[kRoleLegR] = rz(-0.03f * std::fmin(1.0f, -s));
    stemBend(pose, 0.1f * sLate + 0.35f * k * wLate, 0.04f * b1 - 0.1f * (1.0f - 0.5f * e));
}

void bw_anims_pose_petted(const BwAnimMoveArgs& args, BwAnimPose& pose) {
    // This has to come first: it clears the pose, and the sway below is layered on what it leaves.
    bw_anims_eval_move(kMoveContent, args, pose);
    const float t = args.elapsed;
    const float c = ss(t / 0.8f);
    pose.roll += 0.03f * c * std::sin(kTwoPi * 1.25f * t);
    const float e = c * std::sin(kTwoPi * 1.25f * (t - 0.15f));
    // The sway reaches the stem 0.15 s late, in a fifth of kStemShare's proportions, multiplied
    // onto the bend already there.
    pose.rotation[kRoleStem1] = mul(rz(-0.05f * e), pose.rotation[kRoleStem1]);
    pose.rotation[kRoleStem2] = mul(rz(-0.036f * e), pose.rotation[kRoleStem2]);
    pose.rotation[kRoleStem3] = mul(rz(-0.024f * e), pose.rotation[kRoleStem3]);
}

void bw_anims_pose_touch_answer(const BwAnimMoveArgs& args, int kind, float x, float z, BwAnimPose& pose) {
    bw_anims_pose_clear(pose);
    const float t = args.elapsed;
    const float envelope = bump(t, 0.0f, 0.75f);
    const float duck = bump(t, 0.0f, 0.32f);
    const float rebound = bump(t, 0.22f, 0.4f);
    // Scaled by the envelope so the wobble dies out with the answer instead of being cut off.
    const float wobble = std::sin(kTwoPi * 3.4f * t) * envelope;
    // The arms' default for a pat; the other two branches overwrite it.
    pose.rotation[kRoleArmR] = rz(-0.3f * envelope);
    pose.rotation[kRoleArmL] = rz(0.3f * envelope);
    if (kind == kTouchPat) {
        pose.yaw = 0.1f * wobble;
        pose.offsetY = -0.55f * duck;
        pose.rotation[kRoleSpine] = rx(0.1f * duck);
        pose.rotation[kRoleHead] = rx(0.32f * duck - 0.1f * rebound);
        stemBend(pose, 0.2f * wobble, 0.7f * duck - 0.45f * rebound);
    } else if (kind == kTouchStroke) {
        // The body, spine and head lean the way the stroke runs: a positive x tips them towards
        // +x.
        pose.roll = 0.08f * x * envelope;
        pose.yaw = 0.08f * wobble;
        pose.pitch = 0.05f * z * envelope;
        pose.rotation[kRoleSpine] = rz(-0.06f * x * envelope);
        pose.rotation[kRoleHead] = mul(mul(rz(-0.3f * x * envelope), rx(0.3f * z * envelope)), ry(0.1f * wobble));
        pose.rotation[kRoleArmR] = rz(-0.18f * envelope);
        pose.rotation[kRoleArmL] = rz(0.18f * envelope);
        stemBend(pose, 1.1f * x * envelope + 0.15f * wobble, 1.1f * z * envelope);
    } else {
        pose.yaw = 0.2f * wobble;
        pose.offsetY = 0.2f * envelope;
        pose.roll = 0.06f * wobble;
        pose.rotation[kRoleHead] = mul(rx(-0.16f * envelope), rz(-0.12f * wobble));
        // Both arms get the same +0.1 wobble on top of being held apart, so they swing together:
        // at envelope and wobble 1 the left stands at 0.75 and the right at -0.55.
        pose.rotation[kRoleArmL] = mul(rz(0.65f * envelope + 0.1f * wobble), rx(-0.1f * envelope));
        pose.rotation[kRoleArmR] = mul(rz(-(0.65f * envelope - 0.1f * wobble)), rx(-0.1f * envelope));
        stemBend(pose, 0.7f * wobble, -0.25f * envelope);
    }
}

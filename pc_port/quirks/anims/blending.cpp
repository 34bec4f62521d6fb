// One pose per borrowed Zibbi a frame: its move entries by their fades,
// mirrored ones mirrored first, the waiting, petted and touch-answer poses of
// its attention on top, and where its head looks and how far its body turns.
#include <cmath>
#include <cstring>

#include "pc_port/quirks/anims/anims_state.h"

using namespace bwanim;

namespace {

// Reflects the pose across the creature's midline: a rotation keeps x and w while y and z flip.
// Head, spine and stems keep their roles but the limbs trade sides, so a right arm's rz(0.3) ends
// as the left arm's rz(-0.3).
void mirrorPose(BwAnimPose& p) {
    p.offsetX = -p.offsetX;
    p.yaw = -p.yaw;
    p.roll = -p.roll;
    p.faceOffset = -p.faceOffset;
    for (Quat& q : p.rotation) {
        q.y = -q.y;
        q.z = -q.z;
    }
    auto swapRoles = [&p](int a, int b) {
        const Quat q = p.rotation[a];
        p.rotation[a] = p.rotation[b];
        p.rotation[b] = q;
        const float w = p.weight[a];
        p.weight[a] = p.weight[b];
        p.weight[b] = w;
    };
    swapRoles(kRoleArmR, kRoleArmL);
    swapRoles(kRoleLegR, kRoleLegL);
}

void aimInCreatureFrame(const BwAnimSlot& s, pcvr::Vec3& aim) {
    aim.x = aim.y = aim.z = 0.0f;
    if (!s.aimSet) return;
    const float dx = s.aimPoint.x - s.status.position.x;
    const float dy = s.aimPoint.y - s.status.position.y;
    const float dz = s.aimPoint.z - s.status.position.z;
    // drawnYaw is still the last evaluation's here; bw_anims_evaluate_slot sets the new one only
    // at its end.
    const float a = s.status.facing + s.drawnYaw;
    // A scale of 0.1 or less counts as 1, so a vanishing creature cannot blow the aim up.
    const float k = s.status.scale > 0.1f ? s.status.scale : 1.0f;
    aim.x = (dx * std::cos(a) - dz * std::sin(a)) / k;
    aim.y = dy / k;
    aim.z = (dx * std::sin(a) + dz * std::cos(a)) / k;
}

// The moves' weights summed.
float addEntries(BwAnimSlot& s, pcvr::Vec3 aim) {
    float m = 0.0f;
    BwAnimPose one;
    for (int i = 0; i < s.entryCount; ++i) {
        const BwAnimEntry& e = s.entries[i];
        const float w = ss(e.fade);
        if (e.fade < 0.0f || w <= 0.0f) continue;
        BwAnimMoveArgs args;
        args.beat = beatClock();
        args.elapsed = e.elapsed;
        args.length = e.length;
        args.stopClock = e.stopClock;
        args.random = s.random;
        args.flag = e.flag;
        // The aim is reflected beforehand because mirrorPose reflects the result: a target at x =
        // 5 is evaluated at -5, and mirroring points the other arm back at 5.
        args.aimX = e.mirrored ? -aim.x : aim.x;
        args.aimY = aim.y;
        args.aimZ = aim.z;
        bw_anims_eval_move(e.move, args, one);
        if (e.mirrored) mirrorPose(one);
        bw_anims_pose_add(s.pose, one, w);
        m += w;
    }
    return m;
}

// The share the waiting and petted poses got.
float addHold(BwAnimSlot& s, float m) {
    const float h = ss(s.holdWeight);
    if (h <= 0.0f) return 0.0f;
    // The hold gets only what the moves leave: with h 0.8 and moves summing to 0.25 it gets 0.6,
    // and from a sum of 1 upwards nothing.
    const float d = 1.0f - m < 0.0f ? 0.0f : h * std::fmin(1.0f - m, 1.0f);
    if (d <= 0.0f) return d;
    BwAnimMoveArgs args;
    args.beat = beatClock();
    args.elapsed = s.holdTime;
    args.random = s.random;
    const float p = ss(s.pettedWeight);
    BwAnimPose one;
    if (p < 1.0f) {
        bw_anims_pose_waiting(args, s.lean, one);
        bw_anims_pose_add(s.pose, one, (1.0f - p) * d);
    }
    if (p > 0.0f) {
        // The petted pose runs on its own clock; the rest of args carries over from the waiting
        // pose.
        args.elapsed = s.pettedTime;
        bw_anims_pose_petted(args, one);
        bw_anims_pose_add(s.pose, one, p * d);
    }
    return d;
}

void chooseLook(BwAnimSlot& s) {
    const State& st = state();
    const float watch = ss(s.watchWeight);
    // Watching wins outright and returns early, so the hold's target cannot pull on the look.
    if (watch > 0.001f) {
        s.watching = 1;
        s.lookStrength = std::fmax(s.pose.lookAmount, watch);
        s.lookAt = s.watchPoint;
        return;
    }
    s.watching = 0;
    s.lookStrength = s.pose.lookAmount;
    pcvr::Vec3 at = s.aimSet ? s.aimPoint : (s.lookSet ? s.lookPoint : st.eyes);
    s.lookAt = at;
    if (s.holdWeight > 0.0f) {
        const float k = ss(s.holdWeight);
        for (int i = 0; i < 3; ++i) s.lookAt[i] += (s.holdTargetSmooth[i] - s.lookAt[i]) * k;
    }
}

} // namespace

void bw_anims_pose_add(BwAnimPose& sum, const BwAnimPose& pose, float w) {
    sum.offsetX += w * pose.offsetX;
    sum.offsetY += w * pose.offsetY;
    sum.offsetZ += w * pose.offsetZ;
    sum.pitch += w * pose.pitch;
    sum.roll += w * pose.roll;
    // Wrapped first so a nearly full turn fades the short way: 6.0 rad at half weight adds about
    // -0.14, not 3.0.
    sum.yaw += w * wrapPi(pose.yaw);
    for (int r = 0; r < kBwAnimRoles; ++r) {
        Quat q = pose.rotation[r];
        // q and -q are the same turn, but the scaling below runs from w = 1. Unflipped, an
        // identity stored as w = -1 would come out at half weight as all zeros.
        if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
        const Quat scaled = normalisedOrIdentity({w * q.x, w * q.y, w * q.z, w * (q.w - 1.0f) + 1.0f});
        sum.rotation[r] = mul(sum.rotation[r], scaled);
        sum.weight[r] += w * pose.weight[r];
    }
    sum.lookAmount += w * pose.lookAmount;
    sum.lookTilt += w * pose.lookTilt;
    sum.faceOffset += w * pose.faceOffset;
}

bool bw_anims_evaluate_slot(BwAnimSlot& s) {
    bw_anims_pose_clear(s.pose);
    pcvr::Vec3 aim;
    aimInCreatureFrame(s, aim);
    const float m = addEntries(s, aim);
    const float d = addHold(s, m);
    // A negative clock means no touch. The answer goes on top at full weight and takes no share
    // from moves or hold.
    if (s.touchClock >= 0.0f) {
        BwAnimMoveArgs args;
        args.beat = beatClock();
        args.elapsed = s.touchClock;
        args.random = s.random;
        BwAnimPose one;
        bw_anims_pose_touch_answer(args, s.touchKind, s.touchDir.x, s.touchDir.z, one);
        bw_anims_pose_add(s.pose, one, 1.0f);
    }
    // Overlapping moves and the touch can push these sums past 1; chooseLook needs lookAmount
    // already clamped.
    for (float& w : s.pose.weight) w = clamp01(w);
    s.pose.lookAmount = clamp01(s.pose.lookAmount);
    chooseLook(s);
    s.drawnYaw = (s.faceYaw + s.faceOff) * s.faceAmt + s.pose.yaw;
    // A look alone is enough for a pose, so a creature that only turns its head is still drawn by
    // bw_anims_pose_model.
    const bool something = s.entryCount > 0 || d > 0.0f || s.faceAmt > 0.0f || s.lookStrength > 0.001f;
    s.hasPose = something || s.touchClock >= 0.0f ? 1 : 0;
    return s.hasPose != 0;
}

// The pose smoother: a fixed open-addressing table keyed by matrix buffer and
// joint, so that a joint whose animation changes (or restarts from an earlier
// frame) moves from the pose it had to the new one over 0.08 s of game time
// instead of popping. Nothing is allocated per frame.
#include <cstdint>

#include "QSystem/Q3D/Q3DAnimation.h"
#include "QSystem/Q3D/Q3DMtxCalc.h"
#include "QSystem/Q3D/hooks/sysVTU.h"

namespace {

constexpr uint32_t kEntries = 8192;
constexpr double kBlendSeconds = 0.08;
constexpr double kStaleSeconds = 30.0;

struct Pose {
    float scale[3];
    int16_t rot[3];
    float trans[3];
};

// The keys lie apart from the rest, so that a probe walks a compact array:
// the buffer's address (48 bits on the host) above the joint, 0 for empty.
using Key = uint64_t;
Key keyOf(uintptr_t buffer, uint16_t joint) { return uint64_t(buffer) << 16 | joint; }

struct Entry {
    double lastUse;
    const Q3DAnmTransform* anm;
    float frame;
    double stepTime;
    float weight;
    Pose start;
    Pose last;
    bool valid;
};

struct SmootherState {
    Key keys[kEntries];
    Entry entries[kEntries];
    bool cleared = false;

    void clear() {
        for (Key& k : keys) k = 0;
        for (Entry& e : entries) e = Entry{0.0, nullptr, 0.0f, 0.0, 1.0f, {}, {}, false};
        cleared = true;
    }
} g_smoother;

Pose poseOf(const Q3DTransformInfo& t) {
    return {{t.scaleX, t.scaleY, t.scaleZ}, {t.rotX, t.rotY, t.rotZ}, {t.transX, t.transY, t.transZ}};
}

void setPose(Q3DTransformInfo& t, const Pose& p) {
    t.scaleX = p.scale[0], t.scaleY = p.scale[1], t.scaleZ = p.scale[2];
    t.rotX = p.rot[0], t.rotY = p.rot[1], t.rotZ = p.rot[2];
    t.transX = p.trans[0], t.transY = p.trans[1], t.transZ = p.trans[2];
}

uint32_t startSlot(uintptr_t buffer, uint16_t joint) {
    const uint64_t h = (uint64_t(buffer) >> 4) ^ (uint64_t(joint) * 2654435761ull);
    return uint32_t(h & (kEntries - 1));
}

// The entry keyed (buffer, joint), else the one to take for it: the first
// empty one, or the first stale one met before it; null when the table is
// full of live entries. `match` tells which.
int32_t findEntry(uintptr_t buffer, uint16_t joint, double now, bool* match) {
    int32_t stale = -1;
    const Key key = keyOf(buffer, joint);
    uint32_t slot = startSlot(buffer, joint);
    for (uint32_t step = 0; step < kEntries; step++, slot = (slot + 1) & (kEntries - 1)) {
        const Key k = g_smoother.keys[slot];
        if (k == key) {
            *match = true;
            return int32_t(slot);
        }
        if (k == 0) {
            *match = false;
            return stale >= 0 ? stale : int32_t(slot);
        }
        if (stale < 0 && now - g_smoother.entries[slot].lastUse > kStaleSeconds) stale = int32_t(slot);
    }
    *match = false;
    return stale;
}

// s = 3w^2 - 2w^3 of the way from the start pose to `t`.
void blendPose(const Pose& start, float w, Q3DTransformInfo& t) {
    const float s = (3.0f - 2.0f * w) * w * w;
    Pose to = poseOf(t);
    Pose out = to;
    for (int a = 0; a < 3; a++) {
        out.scale[a] = start.scale[a] + (to.scale[a] - start.scale[a]) * s;
        out.trans[a] = start.trans[a] + (to.trans[a] - start.trans[a]) * s;
    }
    if (start.rot[0] != to.rot[0] || start.rot[1] != to.rot[1] || start.rot[2] != to.rot[2]) {
        const pc_quat a = q3dEulerToQuat(start.rot[0], start.rot[1], start.rot[2]);
        const pc_quat b = q3dEulerToQuat(to.rot[0], to.rot[1], to.rot[2]);
        q3dQuatToEuler(q3dQuatSlerp(a, b, s), &out.rot[0], &out.rot[1], &out.rot[2]);
    }
    setPose(t, out);
}

} // namespace

void q3dSmootherReset() { g_smoother.clear(); }

bool q3dSmootherHolds(const Q3DMtxBuffer* buffer, uint16_t joint) {
    if (!g_smoother.cleared || !buffer) return false;
    bool match = false;
    findEntry(reinterpret_cast<uintptr_t>(buffer), joint, 0.0, &match);
    return match;
}

void q3dSmoothJointTransform(Q3DAnmTransform* anm, uint16_t joint, Q3DTransformInfo* t) {
    double now = 0.0;
    if (!t || !Q3DMtxCalc::sMtxBuffer || !q3d_frame_timing(&now)) return;
    if (!g_smoother.cleared) g_smoother.clear();
    const uintptr_t buffer = reinterpret_cast<uintptr_t>(Q3DMtxCalc::sMtxBuffer);
    bool match = false;
    const int32_t slot = findEntry(buffer, joint, now, &match);
    if (slot < 0) return;
    Entry* e = &g_smoother.entries[slot];
    const float frame = anm ? anm->frame : 0.0f;
    if (!match) {
        g_smoother.keys[slot] = keyOf(buffer, joint);
        *e = Entry{now, nullptr, 0.0f, now, 1.0f, {}, {}, false};
    } else {
        e->lastUse = now;
    }
    if (e->valid) {
        double previous = e->stepTime;
        float w = e->weight;
        if (e->anm != anm || frame < e->frame - 0.5f) {
            e->start = e->last;
            w = 0.0f;
            previous = now;
        }
        if (w < 1.0f) {
            const double dt = now - previous;
            w += float((dt > 0.0 ? dt : 0.0) / kBlendSeconds);
            if (w > 1.0f) w = 1.0f;
            e->weight = w;
            e->stepTime = now;
            blendPose(e->start, w, *t);
        }
    } else {
        e->stepTime = now;
    }
    e->anm = anm;
    e->frame = frame;
    e->last = poseOf(*t);
    e->valid = true;
}

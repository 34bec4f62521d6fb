// Glove posing: finger values to bend angles and thumb rotations, joint
// matrices, CPU skinning into the shared vertex buffer, and the mesh record.
// Per-joint work lives in fixed 32-entry arrays on the stack; the only
// allocation is the buffer's growth to the largest hand.
#include "pc_port/vr_render/glove_pose.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/vr_render/glove_model.h"

namespace {

// Turns one controller's state into a skinned glove mesh that is ready to draw. Buttons and
// trigger become a few finger values, those become blend amounts, and the amounts choose a local
// rotation for each joint between the model's four pose sets. The rotations are chained from
// parent to child into joint matrices, joined with the inverse binds, and used to skin the
// vertices on the CPU. The replaceable calls and the vertex buffer live in one static state, so a
// mesh record's vertices last only until the next posing, whichever hand that is for.
bool never_closed(const pcvr::HandState*) { return false; }
int32_t captain_zero() { return 0; }

struct PoseState {
    GloveCalls calls{never_closed, captain_zero};
    std::vector<GloveDrawVertex> buffer; // shared by every posing, never shrunk
};

PoseState& glovePoseState() {
    static PoseState s;
    return s;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Hamilton product in x, y, z, w order: the result turns by `b` first, then by `a`. All four parts
// are worked out before the first store, so `out` may be one of the inputs.
void quat_mul(const float a[4], const float b[4], float out[4]) {
    const float x = a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1];
    const float y = a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0];
    const float z = a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3];
    const float w = a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2];
    out[0] = x, out[1] = y, out[2] = z, out[3] = w;
}

void copy4(const float a[4], float out[4]) { std::copy(a, a + 4, out); }

// The finger values' derived amounts.
struct Amounts {
    float g, t, close, curl, touch, press, pinch;
};

// Grip alone moves `close` from 0.45 to 1. Trigger alone takes `curl` from 0.3 to 0.85, and the
// last 0.15 needs grip as well. The thumb value is split at 0.6: below it only `touch` rises,
// above it `touch` stays 1 and `press` rises, so 0.8 gives touch 1 and press 0.5. `pinch` needs
// both thumb and trigger, peaks at 0.8 and fades to 0 at full grip.
Amounts amounts(const GlovePose& p) {
    Amounts a;
    a.g = clamp01(p.grip);
    a.t = clamp01(p.trigger);
    const float c = clamp01(p.thumb);
    a.close = 0.45f + 0.55f * a.g;
    a.curl = 0.3f + 0.55f * a.t + 0.15f * a.t * a.g;
    a.touch = std::min(1.0f, c / 0.6f);
    a.press = std::max(0.0f, (c - 0.6f) / 0.4f);
    a.pinch = 0.8f * std::min(a.touch, a.t) * (1.0f - a.g);
    return a;
}

// The turn is multiplied on the right, so it is about the joint's own x axis after the rest
// rotation. This matches bw_play_glove_bend_angle, which measures the stored bends relative to
// rest about that same axis.
void rest_turned(const GloveJoint& j, float phi, float out[4]) {
    const float rx[4] = {std::sin(phi * 0.5f), 0.0f, 0.0f, std::cos(phi * 0.5f)};
    quat_mul(j.rotation, rx, out);
}

void finger_rotations(const GloveHand& h, const GlovePose& p, const Amounts& a, float out[][4]) {
    for (int f = 0; f < 4; ++f)
        for (int s = 0; s < 3; ++s) {
            const float s0 = h.bend[0][f][s], s1 = h.bend[1][f][s];
            float phi;
            if (f == 0) {
                phi = p.point ? h.bend[2][f][s] : s0 + (s1 - s0) * a.curl;
                // Applied after the pointing choice, so a pinch also draws a pointing finger
                // towards set 3.
                if (a.pinch > 0.0f) phi += (h.bend[3][f][s] - phi) * a.pinch;
            } else {
                phi = s0 + (s1 - s0) * a.close;
            }
            const int j = h.fingerJoints[f][s];
            rest_turned(h.joints[size_t(j)], phi, out[j]);
        }
}

// Mixes a resting thumb (30% from set 0 to set 1) with a touching one (75% to 100% towards set 2,
// by press). Grip then pulls an untouched thumb to set 1, and pinch comes last so that it acts on
// the finished blend. The thumb tip is left alone.
void thumb_rotations(const GloveHand& h, const Amounts& a, float out[][4]) {
    for (int t = 0; t < 3; ++t) {
        const int j = h.thumbJoints[t];
        float qa[4], qb[4], qc[4];
        bw_play_glove_slerp(h.poses[0][j], h.poses[1][j], 0.3f, qa);
        bw_play_glove_slerp(h.poses[0][j], h.poses[2][j], 0.75f + 0.25f * a.press, qb);
        bw_play_glove_slerp(qa, qb, a.touch, qc);
        const float k = (1.0f - a.touch) * a.g;
        if (k > 0.0f) bw_play_glove_slerp(qc, h.poses[1][j], k, qc);
        if (a.pinch > 0.0f) bw_play_glove_slerp(qc, h.poses[3][j], a.pinch, qc);
        copy4(qc, out[j]);
    }
}

void rotation_matrix(const float q[4], float r[3][3]) {
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    r[0][0] = 1 - 2 * (y * y + z * z), r[0][1] = 2 * (x * y - z * w), r[0][2] = 2 * (x * z + y * w);
    r[1][0] = 2 * (x * y + z * w), r[1][1] = 1 - 2 * (x * x + z * z), r[1][2] = 2 * (y * z - x * w);
    r[2][0] = 2 * (x * z - y * w), r[2][1] = 2 * (y * z + x * w), r[2][2] = 1 - 2 * (x * x + y * y);
}

// Both bottom rows are taken as 0 0 0 1, which is why only the last column adds the translation of
// `a`.
pcvr::Mat34 mul34(const pcvr::Mat34& a, const pcvr::Mat34& b) {
    pcvr::Mat34 o;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            float v = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c];
            if (c == 3) v += a.m[r][3];
            o.m[r][c] = v;
        }
    return o;
}

// Packs the first component into the top byte and 0xFF into the lowest: (1, 0.5, 0) gives
// 0xFF8000FF, as 127.5 rounds to 128.
uint32_t own_colour(const GloveMaterial& m) {
    uint32_t word = 0xFF;
    for (int c = 0; c < 3; ++c) word |= uint32_t(std::lroundf(clamp01(m.colour[c]) * 255.0f)) << (24 - 8 * c);
    return word;
}

void shading(const GloveMaterial& m, uint32_t colour, uint32_t* word, float highlight[2]) {
    if (m.kind == 0) {
        *word = colour, highlight[0] = 0.55f, highlight[1] = 0.46875f;
    } else if (m.kind == 1) {
        *word = own_colour(m), highlight[0] = 0.75f, highlight[1] = 0.703125f;
    } else {
        *word = own_colour(m), highlight[0] = 0.12f, highlight[1] = 0.09375f;
    }
}

} // namespace

const GloveCalls& bw_play_glove_calls() { return glovePoseState().calls; }

void bw_play_set_glove_calls(const GloveCalls* calls) {
    GloveCalls& c = glovePoseState().calls;
    // Starting from the defaults means that a null `calls` or a null member falls back to them, so
    // bw_play_glove_pose can call handClosed without a test.
    c = GloveCalls{never_closed, captain_zero};
    if (!calls) return;
    if (calls->handClosed) c.handClosed = calls->handClosed;
    if (calls->activeCaptain) c.activeCaptain = calls->activeCaptain;
}

void bw_play_glove_slerp(const float a[4], const float b0[4], float s, float out[4]) {
    float b[4] = {b0[0], b0[1], b0[2], b0[3]};
    float d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    // A quaternion and its negative are the same rotation; flipping one makes the blend go the
    // shorter way round.
    if (d < 0.0f) {
        for (float& v : b) v = -v;
        d = -d;
    }
    float r[4];
    // Nearly equal rotations make sin(theta) almost 0, which the other branch divides by. A
    // straight blend brought back to unit length replaces it, and also catches a dot product
    // rounded above 1, where acos has no result.
    if (d > 0.9995f) {
        for (int i = 0; i < 4; ++i) r[i] = a[i] + (b[i] - a[i]) * s;
        const float l = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3]);
        if (l > 1e-8f) {
            for (float& v : r) v /= l;
        } else {
            r[0] = r[1] = r[2] = 0.0f, r[3] = 1.0f;
        }
    } else {
        const float theta = std::acos(d), sn = std::sin(theta);
        const float wa = std::sin((1.0f - s) * theta) / sn, wb = std::sin(s * theta) / sn;
        for (int i = 0; i < 4; ++i) r[i] = wa * a[i] + wb * b[i];
    }
    // Stored only at the end, since thumb_rotations passes the same array as input and output.
    copy4(r, out);
}

GlovePose* bw_play_glove_pose(GlovePose* out, const pcvr::HandState* hand) {
    *out = GlovePose{};
    if (!hand) return out;
    out->grip = hand->gripButton.down ? 1.0f : 0.0f;
    out->trigger = hand->trigger;
    // 0.6 is the split point in amounts(): a touched pad gives full touch with no press, a clicked
    // one gives full press.
    out->thumb = hand->padClick.down ? 1.0f : hand->padTouch.down ? 0.6f : 0.0f;
    out->point = hand->secondary.down ? 1 : 0;
    // A closed hand overrides the three analogue values but not `point`, so a pointing index
    // finger stays on set 2.
    if (glovePoseState().calls.handClosed(hand)) out->grip = out->trigger = out->thumb = 1.0f;
    return out;
}

void bw_play_glove_local_rotations(const GloveModel& model, int hand, const GlovePose& pose, float out[][4]) {
    const GloveHand& h = model.hands[hand == 1 ? 1 : 0];
    // Every joint gets set 0 first, because the finger and thumb steps overwrite only the joints
    // they drive; wrist and tips would otherwise be left unset.
    for (size_t j = 0; j < h.joints.size() && j < kGloveMaxJoints; ++j) copy4(h.poses[0][j], out[j]);
    const Amounts a = amounts(pose);
    finger_rotations(h, pose, a, out);
    thumb_rotations(h, a, out);
}

void bw_play_glove_joint_matrices(const GloveModel& model, int hand, const float rotations[][4],
                                  pcvr::Mat34* matrices) {
    const GloveHand& h = model.hands[hand == 1 ? 1 : 0];
    const size_t n = std::min<size_t>(h.joints.size(), kGloveMaxJoints);
    for (size_t j = 0; j < n; ++j) {
        const GloveJoint& joint = h.joints[j];
        float r[3][3];
        rotation_matrix(rotations[j], r);
        pcvr::Mat34 local;
        for (int row = 0; row < 3; ++row) {
            for (int c = 0; c < 3; ++c) local.m[row][c] = r[row][c] * joint.scale[c];
            local.m[row][3] = joint.translation[row];
        }
        // The parent's matrix is already finished here, because the model reader refuses a joint
        // whose parent does not come before it. A negative parent marks a root.
        matrices[j] = joint.parent >= 0 ? mul34(matrices[joint.parent], local) : local;
    }
}

void bw_play_skin_glove(const GloveModel& model, int hand, const pcvr::Mat34* skin, uint32_t colour,
                        GloveDrawVertex* vertices) {
    const GloveHand& h = model.hands[hand == 1 ? 1 : 0];
    // Each material's colour word and highlight, worked out once a call.
    struct Shade {
        uint32_t word;
        float highlight[2];
    } shades[kGloveMaxMaterials];
    for (size_t m = 0; m < model.materials.size() && m < kGloveMaxMaterials; ++m)
        shading(model.materials[m], colour, &shades[m].word, shades[m].highlight);
    for (size_t i = 0; i < h.vertices.size(); ++i) {
        const GloveVertex& v = h.vertices[i];
        GloveDrawVertex& o = vertices[i];
        pcvr::Vec3 p, n;
        for (int slot = 0; slot < 4; ++slot) {
            const float w = v.weights[slot];
            // Written as a negation so that a NaN weight is skipped along with zero and negative
            // ones. The weights are used as stored, without being scaled to sum to 1.
            if (!(w > 0.0f)) continue;
            const pcvr::Mat34& K = skin[v.joints[slot]];
            for (int r = 0; r < 3; ++r) {
                p[r] +=
                    w * (K.m[r][0] * v.position[0] + K.m[r][1] * v.position[1] + K.m[r][2] * v.position[2] + K.m[r][3]);
                // Normals are directions, so the translation column is left out.
                n[r] += w * (K.m[r][0] * v.normal[0] + K.m[r][1] * v.normal[1] + K.m[r][2] * v.normal[2]);
            }
        }
        // Blended normals can cancel out; the test below then stores an empty vector instead of
        // dividing by nearly 0.
        const float l = pcvr::length(n);
        p.store(o.position);
        (l >= 1e-12f ? n / l : pcvr::Vec3{}).store(o.normal);
        // The index is in range because the reader sets an unknown material to 0 and requires at
        // least one material.
        const Shade& sh = shades[v.material];
        o.colour = sh.word;
        o.highlight[0] = sh.highlight[0];
        o.highlight[1] = sh.highlight[1];
    }
}

void bw_play_pose_glove_mesh(const GloveModel& model, uint32_t colour, int hand, const pcvr::Mat34& gloveWorld,
                             float unitsPerMetre, const GlovePose& pose, GloveMesh* mesh) {
    const int side = hand == 1 ? 1 : 0;
    const GloveHand& h = model.hands[side];
    float rotations[kGloveMaxJoints][4];
    pcvr::Mat34 world[kGloveMaxJoints], skin[kGloveMaxJoints];
    for (int j = 0; j < kGloveMaxJoints; ++j) {
        rotations[j][0] = rotations[j][1] = rotations[j][2] = 0.0f, rotations[j][3] = 1.0f;
        world[j] = skin[j] = pcvr::kIdentity34;
    }
    bw_play_glove_local_rotations(model, side, pose, rotations);
    bw_play_glove_joint_matrices(model, side, rotations, world);
    // The inverse bind carries a vertex from model space into the joint's own space, and the posed
    // matrix carries it back out.
    for (size_t j = 0; j < h.joints.size() && j < kGloveMaxJoints; ++j)
        skin[j] = mul34(world[j], h.joints[j].inverseBind);
    std::vector<GloveDrawVertex>& buffer = glovePoseState().buffer;
    if (buffer.size() < h.vertices.size()) {
        const PcHostHeapScope host_heap;
        buffer.resize(h.vertices.size());
    }
    bw_play_skin_glove(model, side, skin, colour, buffer.data());
    // Borrowed, not owned: the next posing overwrites or reallocates this buffer, so use one
    // hand's vertices before posing the other. The index ranges below likewise point into the
    // model.
    mesh->vertices = buffer.data();
    mesh->vertexCount = static_cast<uint32_t>(h.vertices.size());
    mesh->rangeCount = 0;
    const size_t materials = std::min<size_t>(model.materials.size(), kGloveMaxMaterials);
    for (size_t m = 0; m < materials; ++m) {
        if (h.triangles[m].empty()) continue;
        const GloveMaterial& mat = model.materials[m];
        mesh->ranges[mesh->rangeCount++] = {h.triangles[m].data(), static_cast<uint32_t>(h.triangles[m].size()),
                                            mat.kind == 0 ? colour : own_colour(mat)};
    }
    const float k = 1.07f * unitsPerMetre;
    pcvr::Mat34& o = mesh->modelToWorld;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) o.m[r][c] = k * gloveWorld.m[r][c];
        // Moves the model so that its anchor lands on the glove's origin. The scaled row must be
        // written first: with k 107, no rotation, anchor x 0.01 and origin x 500, the translation
        // is 498.93, and the anchor comes to 1.07 + 498.93 = 500.
        o.m[r][3] = gloveWorld.m[r][3] - (o.m[r][0] * h.anchor[0] + o.m[r][1] * h.anchor[1] + o.m[r][2] * h.anchor[2]);
    }
}

bool bw_play_draw_glove(uint32_t colour, int hand, const pcvr::Mat34& gloveWorld, float unitsPerMetre,
                        const GlovePose& pose, GloveMesh* mesh) {
    // Asking for readiness may load the model file on the first call. On false the mesh record is
    // untouched.
    if (!bw_play_glove_model_ready() || !mesh) return false;
    bw_play_pose_glove_mesh(bw_play_glove_model(), colour, hand, gloveWorld, unitsPerMetre, pose, mesh);
    return true;
}

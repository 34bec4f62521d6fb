/*
 * Works out how a glove sits in its controller's space, one frame per hand. The controller's model
 * name picks a measured rotation and offset, which are mirrored for the left hand; the player's
 * own fit and the tuning from the VR settings are then laid over them. The finished frame is
 * cached per hand and rebuilt when the name or one of those settings changes. While sampling is
 * on, both the cache and the player's settings are passed by, which gives the glove fit the plain
 * built-in frame to measure against.
 */
#include "pc_port/vr_controls/glove_frame.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pc_port/vr/vr_input.h"
#include "pc_port/vr/vr_vec3.h"

namespace {

using pcvr::column;
using pcvr::cross;
using pcvr::dot;
using pcvr::Vec3;

// Columns of the rotation of a unit quaternion.
void quaternionColumns(const float q[4], Vec3 out[3]) {
    // q must have unit length, or the columns come out neither unit nor square to each other.
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    out[0] = {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)};
    out[1] = {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)};
    out[2] = {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)};
}

// Rotation of v about the unit axis by an angle given by its half-angle
// sine and cosine.
Vec3 rotateAbout(Vec3 v, Vec3 axis, float halfSin, float halfCos) {
    // A zero axis gives identity columns, so v comes back unchanged.
    const float q[4] = {axis.x * halfSin, axis.y * halfSin, axis.z * halfSin, halfCos};
    Vec3 cols[3];
    quaternionColumns(q, cols);
    return v.x * cols[0] + v.y * cols[1] + v.z * cols[2];
}

// Right-hand values: the rotation as x, y, z, w and the offset in metres. The first row also
// serves when no model name is known, so its place matters.
constexpr GloveFitRecord kRows[] = {
    {"vr_controller_vive", {-0.47755f, -0.47755f, -0.52149f, 0.52149f}, {0.0f, -0.015f, 0.097f}},
    {"valve_controller_knu", {-0.43772f, -0.41926f, -0.55331f, 0.57137f}, {0.0f, -0.015f, 0.13f}},
    {"oculus_quest2_controller", {-0.40254f, -0.40254f, -0.58134f, 0.58134f}, {-0.007f, -0.0018f, 0.1019f}},
    {"oculus_quest_plus_controller", {-0.40254f, -0.40254f, -0.58134f, 0.58134f}, {-0.007f, -0.0018f, 0.1019f}},
    {"oculus_quest_pro_controller", {-0.40254f, -0.40254f, -0.58134f, 0.58134f}, {-0.007f, -0.0018f, 0.1019f}},
    {"oculus_quest_controller", {-0.40254f, -0.40254f, -0.58134f, 0.58134f}, {-0.007f, -0.0018f, 0.1019f}},
    {"oculus_rifts_controller", {-0.40254f, -0.40254f, -0.58134f, 0.58134f}, {-0.007f, -0.0018f, 0.1019f}},
    {"oculus_cv1_controller", {-0.40254f, -0.40254f, -0.58134f, 0.58134f}, {-0.007f, -0.0018f, 0.1019f}},
    {"frame_controller", {-0.48759f, -0.48759f, -0.51211f, 0.51211f}, {0.0031f, -0.0043f, 0.0995f}},
};
// A Touch-like controller nobody measured.
constexpr GloveFitRecord kFallback = {"", {-0.40254f, -0.40254f, -0.58134f, 0.58134f}, {-0.007f, -0.0018f, 0.1019f}};

// Every input of a hand's frame: the model name and the settings it reads.
struct GloveInputs {
    std::string model;
    bool fitted = false;
    float rotation[4] = {};
    float roll = 0.0f, pitch = 0.0f, forward = 0.0f, up = 0.0f;
};

// Leaves the model name to the caller. The rotation's four floats are compared as 16 raw bytes.
bool sameSettings(const GloveInputs& a, const pcvr::VrSettings& s, const float* rotation) {
    return a.fitted == s.handFitted && a.roll == s.gloveRollDeg && a.pitch == s.glovePitchDeg &&
           a.forward == s.gloveForwardCm && a.up == s.gloveUpCm && std::memcmp(a.rotation, rotation, 16) == 0;
}

// The frame is asked many times a frame from many places: the last answer
// of each hand is kept with the inputs it came from. A render-model name
// changes only in the runtime's frame step, so within one headset frame the
// name is looked up once.
struct GloveCache {
    bool valid = false;
    GloveInputs inputs;
    pcvr::Mat34 frame{};
    uint64_t frameNumber = 0;
};

struct GloveState {
    bool testRead = false;
    std::string testController; // ZIBBET_VR_TEST_CONTROLLER
    bool sampling = false;
    GloveCache cache[2];
};
GloveState g_glove;

// The test name, when set, stands for both hands and is read from the environment once. The result
// is never null; an empty string means no name is known.
const char* modelName(int hand) {
    if (!g_glove.testRead) {
        const char* v = std::getenv("ZIBBET_VR_TEST_CONTROLLER");
        g_glove.testController = v ? v : "";
        g_glove.testRead = true;
    }
    if (!g_glove.testController.empty()) return g_glove.testController.c_str();
    const char* name = bw_vr_controller_model_name(hand);
    return name ? name : "";
}

float clampAngle(float degrees) { return std::fmax(-60.0f, std::fmin(60.0f, degrees)); }

// Turn about the axis by the angle, with the exact sine and cosine of the
// clamp held at -60 degrees.
Vec3 turn(Vec3 v, Vec3 axis, float degrees, float e) {
    // At -60 the half-angle is -30 degrees, with sine -0.5 and cosine 0.8660254. e turns the left
    // hand the opposite way: 30 degrees with e = -1 is a half-angle of -15.
    if (degrees <= -60.0f) return rotateAbout(v, axis, -0.5f * e, 0.8660254f);
    const float half = 0.5f * clampAngle(degrees) * e * float(M_PI) / 180.0f;
    return rotateAbout(v, axis, std::sin(half), std::cos(half));
}

bool usableFit(const float q[4]) {
    const float len2 = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    // Refuses an unset, all-zero rotation and one that hardly turns: w squared above 0.99998 of
    // the squared length means less than about half a degree from the identity.
    return len2 > 0.5f && q[3] * q[3] <= 0.99998f * len2;
}

} // namespace

const GloveFitRecord& bw_play_builtin_glove_fit(int hand) {
    const char* name = modelName(hand & 1);
    // No name yet gives the first row, while a name that matches no row gives the fallback.
    if (!*name) return kRows[0];
    for (const GloveFitRecord& row : kRows) {
        if (std::strncmp(name, row.modelPrefix, std::strlen(row.modelPrefix)) == 0) return row;
    }
    return kFallback;
}

pcvr::Mat34& bw_play_apply_glove_fit(pcvr::Mat34& out, int hand, const pcvr::Mat34& src) {
    out = src;
    if (g_glove.sampling) return out;
    const pcvr::VrSettings& s = *bw_vr_settings();
    const float e = (hand & 1) ? 1.0f : -1.0f;
    // The columns are copied before `out` is written, so `out` and `src` may be the same matrix.
    const Vec3 s0 = column(src, 0), s1 = column(src, 1), s2 = column(src, 2), t = column(src, 3);
    Vec3 up = s1;
    Vec3 forward = -1.0f * s2;
    const float* q = (hand & 1) ? s.handRotationR : s.handRotationL;
    // The fit replaces only the directions; the position still comes from the source frame.
    if (s.handFitted && usableFit(q)) {
        const float len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        up = {0, 1, 0};
        forward = {0, 0, -1};
        if (len > 1e-8f) {
            const float unit[4] = {q[0] / len, q[1] / len, q[2] / len, q[3] / len};
            Vec3 cols[3];
            quaternionColumns(unit, cols);
            up = cols[1];
            forward = -1.0f * cols[2];
        }
    }
    // The source's x axis, pointing to mirrored sides for the two hands. It stays the source's
    // even when a fit is in use.
    const Vec3 handle = e * s0;
    // Roll turns both directions about the handle; the pitch below turns forward about up and so
    // leaves up alone.
    if (s.gloveRollDeg != 0.0f) {
        const Vec3 axis = pcvr::unit_or_zero(handle);
        forward = pcvr::unit_or_zero(turn(forward, axis, s.gloveRollDeg, e));
        up = pcvr::unit_or_zero(turn(up, axis, s.gloveRollDeg, e));
    }
    const bool tilted = s.glovePitchDeg != 0.0f;
    if (tilted) forward = pcvr::unit_or_zero(turn(forward, pcvr::unit_or_zero(up), s.glovePitchDeg, e));
    // Centimetres held to 8 either way, then metres: 12 becomes 0.08.
    const float f = std::fmax(-8.0f, std::fmin(8.0f, s.gloveForwardCm)) * 0.01f;
    const float u = std::fmax(-8.0f, std::fmin(8.0f, s.gloveUpCm)) * 0.01f;
    // With nothing to change, the source goes back exactly, without rounding from a rebuild. Pitch
    // needs its own flag because it does not show in up.
    if (up == s1 && f == 0.0f && u == 0.0f && !tilted) return out;
    const Vec3 z = -1.0f * pcvr::unit_or_zero(forward);
    pcvr::set_column(out, 0, cross(up, z));
    pcvr::set_column(out, 1, up);
    pcvr::set_column(out, 2, z);
    // The source's origin lies 2 cm along its own up. That step is taken back and made again along
    // the new up, so the glove turns about the point beneath it; with up unchanged only u and f
    // move it.
    pcvr::set_column(out, 3, t - 0.02f * s1 + (0.02f + u) * up - f * handle);
    return out;
}

namespace {

pcvr::Mat34& buildGloveFrame(pcvr::Mat34& out, int hand) {
    const GloveFitRecord& row = bw_play_builtin_glove_fit(hand);
    float q[4] = {row.rotation[0], row.rotation[1], row.rotation[2], row.rotation[3]};
    const float len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (len > 1e-8f) {
        // The table's values are rounded, so their length is not exactly 1.
        for (float& c : q) c /= len;
    } else {
        q[0] = q[1] = q[2] = 0.0f;
        q[3] = 1.0f;
    }
    Vec3 cols[3];
    quaternionColumns(q, cols);
    Vec3 c1 = cols[1];
    Vec3 c2 = pcvr::unit_or_zero(cols[2]);
    Vec3 offset = {row.offset[0], row.offset[1], row.offset[2]};
    if (!(hand & 1)) {
        // The left glove is the right one mirrored across the controller's x = 0 plane.
        c1.x = -c1.x;
        c2.x = -c2.x;
        offset.x = -offset.x;
    }
    pcvr::Mat34 built{};
    // x is worked out after the mirroring. Mirroring all three axes would give a left-handed
    // frame, which is no rotation.
    pcvr::set_column(built, 0, cross(c1, c2));
    pcvr::set_column(built, 1, c1);
    pcvr::set_column(built, 2, c2);
    pcvr::set_column(built, 3, offset + 0.02f * c1);
    return bw_play_apply_glove_fit(out, hand, built);
}

} // namespace

pcvr::Mat34& bw_play_glove_frame(pcvr::Mat34& out, int hand) {
    // Neither reads nor writes the cache, so the player's frame is still there when sampling ends.
    if (g_glove.sampling) return buildGloveFrame(out, hand);
    const pcvr::VrSettings& s = *bw_vr_settings();
    const float* rotation = (hand & 1) ? s.handRotationR : s.handRotationL;
    GloveCache& c = g_glove.cache[hand & 1];
    const uint64_t frameNumber = bw_vr_frame()->frameNumber;
    // The quick way out, without a model lookup; a setting changed in mid-frame still falls
    // through to a rebuild.
    if (c.valid && frameNumber == c.frameNumber && sameSettings(c.inputs, s, rotation)) {
        out = c.frame;
        return out;
    }
    c.frameNumber = frameNumber;
    const char* model = modelName(hand & 1);
    // A new headset frame with the same name and settings only renews the frame number and keeps
    // the built frame.
    if (!c.valid || c.inputs.model != model || !sameSettings(c.inputs, s, rotation)) {
        c.inputs = GloveInputs{model,          s.handFitted,    {rotation[0], rotation[1], rotation[2], rotation[3]},
                               s.gloveRollDeg, s.glovePitchDeg, s.gloveForwardCm,
                               s.gloveUpCm};
        buildGloveFrame(c.frame, hand);
        c.valid = true;
    }
    out = c.frame;
    return out;
}

// Holds for both hands until switched off, so a caller has to pair the two calls.
void bw_play_set_glove_sampling(bool on) { g_glove.sampling = on; }

// Empties both caches, ends sampling and has the test controller's name read again.
void bw_play_glove_reset_for_tests() { g_glove = GloveState{}; }

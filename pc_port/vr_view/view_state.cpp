// The shared view state, the view's log line, its settings guard and the
// small pose arithmetic every unit of the view uses.
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "pc_port/vr_view/cutscene.h"
#include "pc_port/vr_view/cutscene_calls.h"
#include "pc_port/vr_view/headset_hold.h"
#include "pc_port/vr_view/tutorial.h"
#include "pc_port/vr_view/view_state.h"
#include "pc_port/vr_view/vr_sound.h"

#include "pc_port/vr_view/tabletop.h"
#include "pc_port/vr_view/view.h"

// Gives the view's units one shared state struct plus the small helpers they build on. Settings
// are read afresh from bw_vr_settings() on each call, so a changed value counts at once, and a
// non-finite one is replaced before any arithmetic sees it. The pose helpers chain: a room pose
// goes through bw_view_world_pose under a mapping, and bw_view_inverse turns a world pose into a
// view matrix. Nothing here locks.
ViewState& bw_view_state() {
    static ViewState s;
    return s;
}

void bw_view_log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

namespace {

struct SettingRow {
    const char* key;
    float fallback;
};
// Indexed by ViewSetting's value, so the rows must keep the enum's order; a new setting also needs
// a case in raw() and a larger told array.
constexpr SettingRow kSettings[] = {
    {"vr_worldScale", 1.0f}, {"vr_heightOffset", 0.0f}, {"vr_snapAngleDeg", 30.0f}, {"vr_smoothTurnDegPerSec", 120.0f},
    {"vr_walkSpeed", 0.55f},
};

struct SettingsGuard {
    bool told[5] = {};
};
SettingsGuard g_guard;

float raw(const pcvr::VrSettings& s, ViewSetting which) {
    switch (which) {
    case ViewSetting::WorldScale: return s.worldScale;
    case ViewSetting::HeightOffset: return s.heightOffset;
    case ViewSetting::SnapAngle: return s.snapAngleDeg;
    case ViewSetting::SmoothRate: return s.smoothTurnDegPerSec;
    case ViewSetting::WalkSpeed: return s.walkSpeed;
    }
    return 0.0f;
}

} // namespace

float bw_view_setting(ViewSetting which) {
    const int i = static_cast<int>(which);
    const float v = raw(*bw_vr_settings(), which);
    if (std::isfinite(v)) return v;
    // One flag per setting: this runs often, and a bad value would otherwise log on every read.
    if (!g_guard.told[i]) {
        g_guard.told[i] = true;
        bw_view_log("[VR] %s is not a number: %.2f used\n", kSettings[i].key, kSettings[i].fallback);
    }
    return kSettings[i].fallback;
}

int bw_view_one_hand() {
    const int32_t one = bw_vr_settings()->oneHanded;
    // The setting counts from 1 but hands from 0: 1 gives 0, 2 gives 1, anything else -1.
    return one == 1 ? 0 : one == 2 ? 1 : -1;
}

int bw_view_throwing_hand() {
    const int one = bw_view_one_hand();
    return one >= 0 ? one : (bw_vr_settings()->leftHanded ? 0 : 1);
}

int bw_view_walking_hand() {
    const int one = bw_view_one_hand();
    return one >= 0 ? one : 1 - bw_view_throwing_hand();
}

// Takes the backward axis times the up axis's y, minus the up axis times the backward axis's y,
// which cancels height. Looking straight down at yaw 0, backward is (0,1,0) and up (0,0,-1): a =
// 0, b = 1, heading 0, where the backward axis alone would have no floor direction.
float bw_view_heading(const pcvr::Mat34& pose) {
    const auto& m = pose.m;
    const float a = m[0][2] * m[1][1] - m[0][1] * m[1][2];
    const float b = m[2][2] * m[1][1] - m[1][2] * m[2][1];
    // Both vanish when the head lies on its side, its right axis vertical; the backward axis then
    // decides.
    if (a * a + b * b < 1e-8f) return std::atan2(m[0][2], m[2][2]);
    return std::atan2(a, b);
}

// Positive yaw turns +z towards +x, matching atan2(x, z) in bw_view_heading: a quarter turn takes
// (0, 1) to (1, 0).
void bw_view_rotate(float yaw, float x, float z, float* outX, float* outZ) {
    const float c = std::cos(yaw), s = std::sin(yaw);
    *outX = x * c + z * s;
    *outZ = -x * s + z * c;
}

float bw_view_wrap(float angle) {
    if (!std::isfinite(angle)) return 0.0f;
    const float turn = 2.0f * kViewPi;
    // fmod keeps the sign and leaves less than one turn, so a single correction suffices: 270
    // degrees becomes -90.
    angle = std::fmod(angle, turn);
    if (angle > kViewPi) angle -= turn;
    if (angle < -kViewPi) angle += turn;
    return angle;
}

pcvr::Mat34 bw_view_world_pose(const pcvr::Mat34& room, const pcvr::WorldMapping& mapping) {
    const float c = std::cos(mapping.yaw), s = std::sin(mapping.yaw);
    const float r[3][3] = {{c, 0.0f, s}, {0.0f, 1.0f, 0.0f}, {-s, 0.0f, c}};
    pcvr::Mat34 out{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            out.m[i][j] = r[i][0] * room.m[0][j] + r[i][1] * room.m[1][j] + r[i][2] * room.m[2][j];
        }
        const float p = r[i][0] * room.m[0][3] + r[i][1] * room.m[1][3] + r[i][2] * room.m[2][3];
        // Only the position is scaled, after turning: 2 m at 13.3 units per metre lands 26.6 units
        // from the origin. The rotation stays unscaled, as bw_view_inverse needs.
        out.m[i][3] = mapping.origin[i] + p * mapping.unitsPerMetre;
    }
    return out;
}

// Transposes the rotation instead of inverting it, so the pose must hold no scale or shear.
void bw_view_inverse(const pcvr::Mat34& pose, float out[3][4]) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) out[i][j] = pose.m[j][i];
        out[i][3] = -(pose.m[0][i] * pose.m[0][3] + pose.m[1][i] * pose.m[1][3] + pose.m[2][i] * pose.m[2][3]);
    }
}

pcvr::Vec3 bw_view_head_world(const pcvr::WorldMapping& mapping) {
    return pcvr::position(bw_view_world_pose(bw_vr_frame()->head.pose, mapping));
}

namespace {
struct Installer {
    void (*install)() = nullptr;
};
Installer g_installer;
} // namespace

void bw_view_set_installer(void (*install)()) { g_installer.install = install; }

// The installer is kept after running, so it must bear being run repeatedly.
void bw_view_run_installer() {
    if (g_installer.install) g_installer.install();
}

void bw_view_play_view_reset();

void bw_view_reset_for_tests() {
    bw_view_play_view_reset();
    g_guard = SettingsGuard{};
    bw_view_turn_walk_reset();
    bw_view_teleport_reset();
    bw_view_head_fades_reset();
    bw_table_reset_for_tests();
    bw_view_cutscene_reset();
    bw_view_skip_rules_reset();
    bw_view_skip_note_reset();
    bw_view_sound_reset();
    bw_view_headset_hold_reset();
    bw_view_tutorial_reset();
    bw_view_set_cutscene_calls(nullptr);
}

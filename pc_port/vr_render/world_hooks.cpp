// The world pass from the head and the hooks around it.
#include "pc_port/vr/vr_mode.h"
#include "pc_port/vr_render/world_hooks.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "Game/hooks/vr_render.h"
#include "dr/hooks/vr_render.h"
#include "QSystem/Q3D/hooks/vr_render.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/bramlow_stubs/hooks/vr_render.h"
#include "pc_port/gx/gx_fixed.h"
#include "pc_port/host/pc_video.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_render/eye_pass.h"
#include "pc_port/vr_render/eye_targets.h"
#include "pc_port/vr_render/mirror_pacing.h"
#include "pc_port/vr_render/multiview.h"
#include "pc_port/vr_render/neighbours.h"
#include "pc_port/vr_render/own_shadow.h"
#include "pc_port/vr_render/player_shadow_map.h"
#include "pc_port/vr_render/programs.h"
#include "pc_port/vr_render/sky.h"
#include "pc_port/vr_render/vr_gl.h"
#include "pc_port/vr_render/vr_present.h"
#include "pc_port/vr_render/world_pass.h"

namespace {

// Turns the head pose, the world mapping, the settings and the eye targets into the record a world
// pass is opened with, and answers the small questions asked around that pass. The begin hook
// makes sure GL, programs and targets exist, fills the record, lets the neighbours change it and
// hands it to the translator. Lines, the player's mark, the name screen's black, the sky flag and
// the gauges are handled in between. They share one state object, in which the mark and the black
// carry their frame number, so they lapse without being cleared.
constexpr float kUnmappedUnitsPerMetre = 15.6f;
// Three floats of position, then four of colour; a line is two triangles, so 6 x 7 = 42 floats.
constexpr int kFloatsPerVertex = 7;
constexpr int kFloatsPerLine = 6 * kFloatsPerVertex;
constexpr int kGaugeLogLines = 60;
constexpr int kGaugeLogEvery = 90;
constexpr int kGaugeObjects = 64;

// Who the hidden player is and where he stood when last marked. It counts only while `frame`
// equals the current frame number; the -1 it starts with matches no real frame.
struct PlayerMark {
    const Q3DModel* model = nullptr;
    const void* captain = nullptr;
    pcvr::Vec3 feet;
    int64_t frame = -1;
};

// A slot is free while `calls` is 0, not while `enemy` is null, so a null enemy can hold a slot
// like any other.
struct GaugeSeen {
    const void* enemy = nullptr;
    int32_t calls = 0;
};

// The thread that presents. It notes itself every frame while the loader
// thread's disc reads ask whose it is, so the id is atomic; a state reset
// copies it like the other members. An id of no thread is none known.
struct PresentThread {
    std::atomic<std::thread::id> id{};

    PresentThread() = default;
    // An atomic cannot be copied, which would leave the whole hooks state without the assignment
    // its reset relies on; the id is therefore loaded and stored by hand.
    PresentThread(const PresentThread& other) : id(other.id.load(std::memory_order_acquire)) {}
    PresentThread& operator=(const PresentThread& other) {
        id.store(other.id.load(std::memory_order_acquire), std::memory_order_release);
        return *this;
    }
    bool isThisThread() const { return id.load(std::memory_order_acquire) == std::this_thread::get_id(); }
};

struct WorldHooksState {
    // Eight tangents (four for each eye) followed by two 4x4 view matrices: 8 + 32 = 40 floats.
    float lastEyeViews[40] = {};
    bool skyDrawn = false;
    PlayerMark mark;
    float blackAmount = 0.0f;
    uint64_t blackFrame = 0;
    bool blackLogged = false;
    bool linesFullLogged = false;
    // Switches read on their first question.
    bool detailRead = false;
    float detailTest = -1.0f; // the test switches' strength, -1 none
    bool backdropRead = false, backdropOff = false;
    bool skyLateRead = false, skyLate = false;
    bool gaugeRead = false, gaugeAbove = false, gaugeLog = false;
    int32_t gaugeLines = 0;
    GaugeSeen gauges[kGaugeObjects];
    PresentThread presentThread;
};

WorldHooksState& worldHooksState() {
    static WorldHooksState s;
    return s;
}

uint64_t frame_number() { return bw_vr_frame()->frameNumber; }

bool mapped() { return bw_vr_world_mapping()->mapped != 0; }

// A room point in the world: turned by the mapping's yaw, scaled, moved.
pcvr::Vec3 room_to_world(pcvr::Vec3 p, float upm) {
    // With a yaw of 90 degrees (c = 0, s = 1) and 15.6 units per metre, the room point (0, 0, -1)
    // lands 15.6 units from the origin along negative x. view_to_world builds the same turn as a
    // matrix, so the signs of both must agree.
    const pcvr::WorldMapping& m = *bw_vr_world_mapping();
    const float c = std::cos(m.yaw), s = std::sin(m.yaw);
    return {m.origin.x + (p.x * c + p.z * s) * upm, m.origin.y + p.y * upm, m.origin.z + (-p.x * s + p.z * c) * upm};
}

pcvr::Vec3 head_in_world() {
    return room_to_world(pcvr::position(bw_vr_frame()->head.pose), bw_render_units_per_metre());
}

void near_fade_metres(int32_t setting, float out[2]) {
    static const float kPairs[4][2] = {{0.0f, 0.0f}, {0.12f, 0.4f}, {0.25f, 0.6f}, {0.35f, 0.8f}};
    // A setting outside 0 to 3 is taken as 2, which fades between 0.25 m and 0.6 m. Setting 0
    // gives an empty range at zero.
    const int i = (setting >= 0 && setting <= 3) ? setting : 2;
    out[0] = kPairs[i][0];
    out[1] = kPairs[i][1];
}

// Returns -1 when the variable is missing or empty, and otherwise a value held to 0..1. A negative
// number becomes 0 and so counts as set; text that is no number reads as 0 too.
float test_detail(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return -1.0f;
    return std::clamp(static_cast<float>(std::atof(v)), 0.0f, 1.0f);
}

// The test switches win over the player's setting, and the first name wins over the second: a 0 in
// the first is already an answer, so the second is not asked. The environment is read once and the
// result kept until the state is reset.
float detail_strength() {
    WorldHooksState& s = worldHooksState();
    if (!s.detailRead) {
        s.detailRead = true;
        s.detailTest = test_detail("BRIMWATER_TEST_DETAIL");
        if (s.detailTest < 0.0f) s.detailTest = test_detail("ZIBBET_VR_TEST_DETAIL");
    }
    if (s.detailTest >= 0.0f) return s.detailTest;
    // Capped from above only; set_detail treats zero and below as off.
    return std::min(bw_vr_settings()->detailTextures, 1.0f);
}

// Rotation by the mapping's yaw applied to the head's rotation, translation
// the head's position in the world.
void view_to_world(float out[16]) {
    // Row by row, a 3x4 transform with 0, 0, 0, 1 beneath it. The rotation carries no scale,
    // because the positions it is applied to are already in game units; only the head's position
    // goes through the metre scale, in head_in_world.
    const pcvr::Mat34& h = bw_vr_frame()->head.pose;
    const float yaw = bw_vr_world_mapping()->yaw;
    const float c = std::cos(yaw), s = std::sin(yaw);
    const float ry[3][3] = {{c, 0, s}, {0, 1, 0}, {-s, 0, c}};
    const pcvr::Vec3 t = head_in_world();
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k) out[r * 4 + k] = ry[r][0] * h.m[0][k] + ry[r][1] * h.m[1][k] + ry[r][2] * h.m[2][k];
        out[r * 4 + 3] = t[r];
    }
    out[12] = out[13] = out[14] = 0.0f;
    out[15] = 1.0f;
}

// Ground detail needs a strength above zero, a mapped world and a play stage. When one is missing,
// the pass still gets a scale of 1 and an identity matrix, and the strength stays at the record's
// default.
void set_detail(VrWorldPass& p, float upm) {
    const float strength = detail_strength();
    const int32_t mode = bw_vr_mode();
    const bool on = strength > 0.0f && mapped() && pcvr::isPlayStage(mode);
    p.detailScale = 1.0f;
    // In a 4x4 matrix the diagonal sits at 0, 5, 10 and 15, the multiples of 5.
    for (int i = 0; i < 16; ++i) p.viewToWorld[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    if (!on) return;
    p.detailStrength = 0.4f * strength;
    p.detailFadeStart = 1.5f * upm;
    p.detailFadeEnd = 4.5f * upm;
    p.detailScale = 0.35f * upm;
    view_to_world(p.viewToWorld);
}

// Head space to eye space: rows (R^T row i, -(R^T row i . t x upm)).
void eye_view(const pcvr::EyeInfo& e, float upm, float out[16]) {
    // The inverse of a rigid pose: the transposed rotation, and the position turned by it and
    // negated. An unrotated eye 0.03 m to the right at 100 units per metre gives -3 in out[3].
    // This holds only while the rotation part has no scale in it.
    const pcvr::Mat34& m = e.eyeToHead;
    for (int i = 0; i < 3; ++i) {
        float dot = 0.0f;
        for (int k = 0; k < 3; ++k) {
            out[i * 4 + k] = m.m[k][i];
            dot += m.m[k][i] * m.m[k][3] * upm;
        }
        out[i * 4 + 3] = -dot;
    }
    out[12] = out[13] = out[14] = 0.0f;
    out[15] = 1.0f;
}

void fill_eyes(VrWorldPass& p, float upm) {
    const pcvr::FrameState& f = *bw_vr_frame();
    for (int eye = 0; eye < 2; ++eye) {
        const pcvr::EyeInfo& e = f.eyes[eye];
        // Tangents are ratios, so unlike the eye's offset they are not multiplied by the units per
        // metre.
        p.eyeTangents[eye][0] = e.tanLeft;
        p.eyeTangents[eye][1] = e.tanRight;
        p.eyeTangents[eye][2] = e.tanTop;
        p.eyeTangents[eye][3] = e.tanBottom;
        eye_view(e, upm, p.eyeViewMatrices[eye]);
    }
}

// Distances are written in metres and scaled here, so the fades keep their real size whatever the
// mapping's scale. An immersive cutscene gets a shorter range for wide effects, 0.5 to 2.5 m in
// place of 1.2 to 6 m.
void fill_fades(VrWorldPass& p, float upm) {
    float pair[2];
    near_fade_metres(bw_vr_settings()->nearFade, pair);
    p.nearFadeStart = pair[0] * upm;
    p.nearFadeEnd = pair[1] * upm;
    p.effectFadeStart = 0.35f * upm;
    p.effectFadeEnd = 2.0f * upm;
    const bool cutscene = bw_render_neighbours().immersiveCutscene();
    p.wideEffectFadeStart = (cutscene ? 0.5f : 1.2f) * upm;
    p.wideEffectFadeEnd = (cutscene ? 2.5f : 6.0f) * upm;
    p.columnFadeStart = 1.5f * upm;
    p.columnFadeEnd = 4.0f * upm;
    // Comes last because it works on the finished effect ranges. The near fade and the column fade
    // are not handed over and keep their values.
    bw_render_neighbours().shrinkFades(&p.effectFadeStart, &p.effectFadeEnd, &p.wideEffectFadeStart,
                                       &p.wideEffectFadeEnd);
}

void fill_fog(VrWorldPass& p, float upm) {
    // A cave takes neither the stretched fog nor the sky's horizon colour: it gets the same
    // neutral values that bw_render_stereo_fog reports while no pass is open.
    if (bw_render_neighbours().inCave()) {
        p.fogScale = 1.0f;
        p.fogOffset = 0.0f;
        p.fogColour[0] = -1.0f;
        return;
    }
    const SkyState sky = bw_render_sky_at_hour();
    p.fogScale = 2.0f;
    p.fogOffset = 50.0f * upm;
    for (int i = 0; i < 3; ++i) p.fogColour[i] = sky.horizon[i];
}

// Only the exact text "1" turns a switch on, and both are read once. Later changes to the
// environment go unseen until the state is reset.
void read_gauge_switches(WorldHooksState& s) {
    if (s.gaugeRead) return;
    s.gaugeRead = true;
    auto one = [](const char* name) {
        const char* v = std::getenv(name);
        return v && std::strcmp(v, "1") == 0;
    };
    s.gaugeAbove = one("BRIMWATER_TEST_GAUGE_ABOVE") || one("ZIBBET_VR_TEST_GAUGE_ABOVE");
    s.gaugeLog = one("BRIMWATER_TEST_GAUGE_LOG");
}

// One line for each new gauge object, then every 90th call for the same
// one, 60 lines in all.
bool gauge_log_due(WorldHooksState& s, const void* enemy) {
    // The search for a known object runs before the search for a free slot, or one object could
    // take several. With 90 calls between lines, an object is logged on its calls 1, 91 and 181.
    // Once all 64 slots are taken, further objects are not logged.
    if (!s.gaugeLog || s.gaugeLines >= kGaugeLogLines) return false;
    GaugeSeen* slot = nullptr;
    for (GaugeSeen& g : s.gauges)
        if (g.enemy == enemy && g.calls > 0) slot = &g;
    if (!slot)
        for (GaugeSeen& g : s.gauges)
            if (g.calls == 0) {
                slot = &g;
                break;
            }
    if (!slot) return false;
    slot->enemy = enemy;
    const bool due = slot->calls % kGaugeLogEvery == 0;
    ++slot->calls;
    if (due) ++s.gaugeLines;
    return due;
}

bool finite3(pcvr::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

float bw_render_units_per_metre() {
    const pcvr::WorldMapping& m = *bw_vr_world_mapping();
    return m.mapped ? m.unitsPerMetre : kUnmappedUnitsPerMetre;
}

// Starts from an empty record, so nothing of an earlier pass stays in it. The eye targets must
// already exist, since their framebuffers and sizes are copied as they are; the begin hook ensures
// that first.
bool bw_render_fill_world_pass(VrWorldPass* pass) {
    if (!pass || !bw_vr_active()) return false;
    const float upm = bw_render_units_per_metre();
    VrWorldPass& p = *pass;
    p = VrWorldPass{};
    const EyeTargets& t = bw_render_targets();
    p.eyeFramebuffer = t.worldFramebuffer;
    p.eyeLayerFramebuffer0 = t.eyeLayerFramebuffer[0];
    p.eyeLayerFramebuffer1 = t.eyeLayerFramebuffer[1];
    p.eyeWidth = t.width;
    p.eyeHeight = t.height;
    p.multiview = t.multiview ? 1 : 0;
    // Five centimetres in front of the eye. The fixed 0.78 is the same distance at the unmapped
    // scale: 0.05 x 15.6.
    p.nearPlane = mapped() ? 0.05f * upm : 0.78f;
    const float bounds[4] = {-1.0f, 1.0f, -1.0f, 1.0f};
    std::memcpy(p.unusedBounds, bounds, sizeof bounds);
    fill_fades(p, upm);
    fill_fog(p, upm);
    set_detail(p, upm);
    fill_eyes(p, upm);
    return true;
}

void bw_render_begin_world_pass() {
    const PcHostHeapScope host_heap;
    if (!bw_vr_active()) return;
    if (!bw_render_gl().tried) bw_render_load_gl_entry_points();
    // The order matters: programs and eye targets are made with GL functions, so the entry points
    // must all be found before either is tried. If one step fails, no pass is opened.
    if (!bw_render_gl().allFound || !bw_render_build_compositor_programs() || !bw_render_ensure_eye_targets()) return;
    VrWorldPass pass;
    if (!bw_render_fill_world_pass(&pass)) return;
    bw_render_time_world_pass_begin();
    // Runs before the eye views are recorded and before the translator copies the record, so
    // whatever it changes reaches both.
    bw_render_neighbours().worldPassHook(&pass);
    WorldHooksState& s = worldHooksState();
    // Copies past the tangents into the view matrices behind them. The two arrays must stay
    // adjacent and in this order in the record.
    std::memcpy(s.lastEyeViews, pass.eyeTangents, sizeof s.lastEyeViews);
    // A new pass starts without a sky, so bw_render_draw_sky may draw it again.
    s.skyDrawn = false;
    bw_render_gx_begin_world_pass(pass);
}

void bw_render_end_world_pass_hook() { bw_render_end_world_pass_if_open(); }

const float* bw_render_last_eye_views() { return worldHooksState().lastEyeViews; }

void bw_render_add_line(pcvr::Vec3 a, pcvr::Vec3 b, uint32_t colour, float width) {
    if (!bw_vr_active()) return;
    WorldHooksState& st = worldHooksState();
    if (bw_render_queued_lines() >= kVrLineLimit) {
        if (!st.linesFullLogged) {
            st.linesFullLogged = true;
            std::printf("[VR] lines: %d queued in this headset frame; the rest are dropped until a present\n",
                        kVrLineLimit);
            std::fflush(stdout);
        }
        return;
    }
    // Perpendicular to both the line and the direction to the head, so the strip shows its flat
    // side to the viewer. The head is the one of the moment the line is queued.
    pcvr::Vec3 side = pcvr::cross(b - a, head_in_world() - a);
    const float len = pcvr::length(side);
    if (!(len >= 1e-6f)) return; // along the line of sight, or not a number
    // Scaled to half the width, since the corners lie on both sides of the line: a width of 2
    // moves each corner by 1.
    side = side * (width * 0.5f / len);
    const pcvr::Vec3 corner[4] = {a - side, a + side, b + side, b - side};
    // The colour is packed as red, green, blue, alpha from the top byte down: 0xFF000080 is full
    // red at an alpha of 128 / 255, about 0.5.
    const float rgba[4] = {
        static_cast<float>((colour >> 24) & 0xFF) / 255.0f, static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
        static_cast<float>((colour >> 8) & 0xFF) / 255.0f, static_cast<float>(colour & 0xFF) / 255.0f};
    const PcHostHeapScope host_heap;
    std::vector<float>& q = bw_render_frame_lists().lineVertices;
    // Two triangles sharing the diagonal from corner 0 to corner 2. bw_render_queued_lines divides
    // by this vertex count, so the two must change together.
    for (int i : {0, 1, 2, 0, 2, 3}) {
        q.insert(q.end(), {corner[i].x, corner[i].y, corner[i].z});
        q.insert(q.end(), rgba, rgba + 4);
    }
}

int32_t bw_render_queued_lines() {
    return static_cast<int32_t>(bw_render_frame_lists().lineVertices.size() / kFloatsPerLine);
}

// The size is written even when the answer is false: with two valid pointers the caller then holds
// 1600 x 900. A canvas with a zero or negative side is refused in the same way.
bool bw_render_flat_target_size(int32_t* width, int32_t* height) {
    if (!width || !height) return false;
    *width = 1600;
    *height = 900;
    int32_t w = 0, h = 0;
    if (!bw_vr_active() || !bw_render_neighbours().largeCanvas(&w, &h) || w <= 0 || h <= 0) return false;
    *width = w;
    *height = h;
    return true;
}

// True means the black was taken up for the headset's view. That happens only in the HUD canvas
// stage, which begins when a world pass has ended.
bool bw_render_name_screen_black(float amount) {
    WorldHooksState& s = worldHooksState();
    if (!s.backdropRead) {
        s.backdropRead = true;
        const char* v = std::getenv("BRIMWATER_TEST_CANVAS_BACKDROP");
        s.backdropOff = v && v[0] == '0';
    }
    if (s.backdropOff || !bw_vr_active()) return false;
    if (!bw_render_gl().tried) bw_render_load_gl_entry_points();
    if (!bw_render_gl().allFound || !bw_render_hud_canvas_stage()) return false;
    const uint64_t frame = frame_number();
    // The first request of a frame drops the last frame's amount, and later ones can only raise
    // it: 0.3, 0.8 and 0.5 leave 0.8.
    if (frame != s.blackFrame) {
        s.blackFrame = frame;
        s.blackAmount = 0.0f;
    }
    s.blackAmount = std::max(s.blackAmount, amount);
    if (!s.blackLogged) {
        s.blackLogged = true;
        std::printf(
            "[VR] a name screen's black (an area's, a cave floor's): across the whole view under the HUD "
            "canvas (%.2f)\n",
            static_cast<double>(amount));
        std::fflush(stdout);
    }
    return true;
}

float bw_render_name_screen_black_amount() {
    const WorldHooksState& s = worldHooksState();
    return s.blackFrame == frame_number() ? s.blackAmount : 0.0f;
}

void bw_render_draw_sky() {
    WorldHooksState& s = worldHooksState();
    if (!s.skyLateRead) {
        s.skyLateRead = true;
        // Being set is enough here, whatever the value, unlike the gauge switches.
        s.skyLate = std::getenv("BRIMWATER_TEST_SKY_LATE") != nullptr;
    }
    // The sky cube runs only inside a multiview pass; elsewhere the eye pass
    // draws the sky late, per eye.
    if (s.skyLate || s.skyDrawn || !bw_vr_active() || !bw_render_targets().multiview) return;
    // On the comparison's B frames the eye pass draws the sky late, as before.
    if (!bw_render_programs().program[kSky] || bw_render_perf_b_frame() || !bw_render_build_multiview_sky()) return;
    const PcHostHeapScope host_heap;
    const double started = bw_vr_now_ms();
    // Marked as drawn only when the cube reports success; otherwise the flag stays false and the
    // sky is left to the eye pass.
    if (pc_gx_run_foreign_gl([](void*) { return bw_render_draw_sky_cube() ? 1 : 0; }, nullptr)) s.skyDrawn = true;
    if (bw_render_perf_alternate()) bw_render_add_sky_ms(bw_vr_now_ms() - started);
}

bool bw_render_sky_drawn() { return worldHooksState().skyDrawn; }

void bw_render_set_vr_shading(bool on) { bw_render_set_ground_detail(on && bw_vr_active()); }

// A hidden player inside a pass is marked for this frame. Any other call clears the mark only if
// it names the marked model, so a different model passing through here leaves the player's mark
// alone.
void bw_render_mark_player_model(const void* captain, const Q3DModel* model, float x, float y, float z, bool hidden) {
    PlayerMark& m = worldHooksState().mark;
    if (hidden && bw_vr_active() && !bw_render_player_shadow_off() && bw_render_in_world_pass()) {
        m = PlayerMark{model, captain, {x, y, z}, static_cast<int64_t>(frame_number())};
        return;
    }
    if (model == m.model) m = PlayerMark{};
}

bool bw_render_is_player_model(const Q3DModel* model) {
    const PlayerMark& m = worldHooksState().mark;
    // The null test is needed because an empty mark also holds a null model.
    return model && model == m.model && m.frame == static_cast<int64_t>(frame_number());
}

// The hidden captain's packets go into his own shadow only where the shadow
// can be seen: in the headset, in a mapped world, while a pass is open.
bool bw_render_begin_captain_shadow(const void* captain, float x, float y, float z) {
    if (!captain || !bw_vr_active() || bw_render_player_shadow_off() || !mapped() || !bw_render_in_world_pass())
        return false;
    return bw_render_own_shadow(captain, x, y, z);
}

// Takes the captain and his feet from this frame's mark, so the model must have been marked
// earlier in the same frame.
bool bw_render_begin_player_shadow(const Q3DModel* model) {
    const PlayerMark& m = worldHooksState().mark;
    if (!bw_render_is_player_model(model)) return false;
    return bw_render_begin_captain_shadow(m.captain, m.feet.x, m.feet.y, m.feet.z);
}

void bw_render_end_player_shadow() { bw_render_end_shadow_capture(); }

// The round shadow gives way to the player's own only in a frame whose own
// shadow was begun, and only inside the pass it darkens.
bool bw_render_is_player_captain(const Game::Creature* captain) {
    const PlayerMark& m = worldHooksState().mark;
    if (!captain || static_cast<const void*>(captain) != m.captain) return false;
    if (m.frame != static_cast<int64_t>(frame_number()) || bw_render_own_shadow_begun_frame() != frame_number())
        return false;
    return bw_render_in_world_pass();
}

// Puts a gauge where it can be read in the headset. The game's position and scale are overwritten
// together at the end, so each early return leaves both untouched.
void bw_render_place_enemy_gauge(const void* enemy, float bodyRadius, bool isEnemy, float position[3], float* scale) {
    if (!position || !scale || !bw_vr_active() || !bw_render_in_world_pass() || !mapped()) return;
    WorldHooksState& st = worldHooksState();
    read_gauge_switches(st);
    const float u = bw_render_units_per_metre();
    pcvr::Vec3 g = pcvr::Vec3::of(position);
    const float k = *scale;
    if (!finite3(g) || !std::isfinite(k) || !std::isfinite(bodyRadius)) return;
    const float r = bodyRadius > 0.0f ? bodyRadius : 0.0f;
    const pcvr::Vec3 h = head_in_world();
    const float overEyes = g.y - h.y;
    float lowered = 0.0f;
    // Only a big enemy, at least 1.5 m across, whose gauge hangs above the eyes has it lowered.
    if (isEnemy && 2.0f * r >= 1.5f * u && !st.gaugeAbove && h.y < g.y) {
        const float ground = bw_render_neighbours().mapGroundY(g.x, g.y, g.z);
        if (!std::isfinite(ground)) return;
        // The target height is a fifth of the way up from the ground to the gauge, but not below
        // the eyes. With ground 0, gauge 500 and eyes at 150, it is max(100, 150) = 150.
        const float f = std::max(ground + 0.2f * std::max(g.y - ground, 0.0f), h.y);
        const float dx = h.x - g.x, dz = h.z - g.z;
        const float i = std::sqrt(dx * dx + dz * dz);
        if (g.y > f && i > 0.001f) {
            const float reach = 0.15f * u + r;
            // Blends the move in over 0.4 m of distance, so the gauge does not jump. At 100 units
            // per metre and a radius of 100, the reach is 115: nothing moves up to 235 units away,
            // and from 275 the move is complete.
            const float d = std::min((i - reach - 1.2f * u) / (0.4f * u), 1.0f);
            if (d > 0.0f) {
                // The share of the way to the head that covers the reach, which brings the gauge
                // out in front of the body. At 500 units away, 115 / 500 = 0.23.
                const float s = std::min(i, reach) / i;
                g.x += d * s * dx;
                g.z += d * s * dz;
                g.y += d * (f - g.y);
                lowered = d;
            }
        }
    }
    const float dist = pcvr::length(h - g);
    // Grows with distance so the gauge keeps its apparent size, with a floor of 0.17 m that
    // applies nearer than about 7.7 m. The game's own size counts relative to 10: at 100 units per
    // metre, 1000 units away, a size of 10 gives 22 and a size of 20 gives 44.
    const float k2 = std::max(0.022f * dist, 0.17f * u) * std::clamp(k / 10.0f, 0.25f, 4.0f);
    if (!finite3(g) || !std::isfinite(k2)) return;
    g.store(position);
    *scale = k2;
    if (!gauge_log_due(st, enemy)) return;
    const float um = std::max(u, 0.001f);
    std::printf(
        "[VR gauge] %s, body radius %.1f units (%.2f m across): %s; the game's at %.0f units over your eyes, "
        "radius %.1f -> %.0f units over them (lowered %.2f), radius %.1f, %.1f m away\n",
        isEnemy ? "an enemy" : "not an enemy", static_cast<double>(r), static_cast<double>(2.0f * r / um),
        isEnemy && 2.0f * r >= 1.5f * u ? "big" : "small", static_cast<double>(overEyes), static_cast<double>(k),
        static_cast<double>(g.y - h.y), static_cast<double>(lowered), static_cast<double>(k2),
        static_cast<double>(dist / um));
    std::fflush(stdout);
}

// The enemy life gauge's call: the enemy only names the gauge in the log.
void bw_render_place_enemy_gauge(Game::Creature* enemy, float bodyRadius, bool living, float position[3],
                                 float* radius) {
    // The cast picks the overload taking a plain pointer; without it this function would call
    // itself without end.
    bw_render_place_enemy_gauge(static_cast<const void*>(enemy), bodyRadius, living, position, radius);
}

void bw_render_mark_player_model(const Game::Creature* captain, const Q3DModel* model, float x, float y, float z,
                                 bool hidden) {
    bw_render_mark_player_model(static_cast<const void*>(captain), model, x, y, z, hidden);
}

void bw_render_note_present_thread() {
    // The release store pairs with the acquire load in isThisThread. Until the first call the id
    // belongs to no thread, so the loading frames do nothing.
    worldHooksState().presentThread.id.store(std::this_thread::get_id(), std::memory_order_release);
}

void bw_render_frame_while_loading() {
    const WorldHooksState& s = worldHooksState();
    // The loader thread's reads come here too: GL and the headset belong to
    // the thread that presents.
    if (!s.presentThread.isThisThread()) return;
    if (!bw_render_present_view().presentHasRun || !bw_vr_active() || !bw_render_gl().allFound) return;
    const EyeTargets& t = bw_render_targets();
    if (!t.eyeTexture[0] || !t.eyeTexture[1]) return;
    // Shows the existing eye images again with the head pose of the last present, not a newly read
    // one.
    const pcvr::Mat34 pose = bw_render_present_view().lastHeadPose;
    if (!bw_render_neighbours().submitLoadingFrame(t.eyeTexture[0], t.eyeTexture[1], &pose.m[0][0])) return;
    // Reached only after a successful submit, so a refused frame leaves the present's state and
    // the texture pack as they were.
    bw_render_present_after_loading_frame();
    bw_render_neighbours().texpackSwapIn(3.0);
}

void bw_render_after_handoff() {}

void bw_render_reset_window_state() {
    bw_render_present_forget_placements();
    pc_video_reapply_vsync();
}

// The switches count as unread again too, so a test can change the environment between runs.
void bw_render_world_hooks_reset_for_tests() { worldHooksState() = WorldHooksState{}; }

// The tabletop view: which view the headset plays in, the table placed in
// front of the player, the stage on it following the captain, and the world
// mapping and head camera under which the room shows that piece of stage.
#include <algorithm>
#include <cmath>

#include "Game/hooks/vr_view.h"
#include "pc_port/vr/vr_mode.h"
#include "pc_port/vr_cards/comfort.h"
#include "pc_port/vr_view/table_switches.h"
#include "pc_port/vr_view/tabletop_state.h"
#include "pc_port/vr_view/view.h"
#include "pc_port/vr_view/view_game.h"
#include "pc_port/vr_view/view_state.h"

using pcvr::VrMode;

namespace {

// Decides each frame whether the tabletop is on, then maps the room onto the piece of stage around
// the captain. bw_view_tabletop_frame settles the view and runs the hand gestures;
// bw_view_tabletop_camera then places the table, centres and follows, and hands out the mapping,
// view matrix and render record. Both work on the one TableState, where flags such as placed,
// centred and recentreFocus put work off until the next camera call. The camera gives nothing
// until the frame step has set the state's on flag.
constexpr float kDebounce = 0.15f;

bool playMode(int mode) { return pcvr::isPlayStage(mode); }

// A long hitch counts as at most a quarter of a second, and a negative step as none.
float dtOfFrame() { return std::clamp(bw_vr_frame()->dt, 0.0f, 0.25f); }

void identity(float m[3][4]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) m[i][j] = i == j ? 1.0f : 0.0f;
}

// A direction leaves out the translation column, since moving the pivot must not change where
// something points.
pcvr::Vec3 apply(const float m[3][4], pcvr::Vec3 in, bool point) {
    const auto row = [&](int i) { return m[i][0] * in.x + m[i][1] * in.y + m[i][2] * in.z + (point ? m[i][3] : 0.0f); };
    return {row(0), row(1), row(2)};
}

// The rotation by `angle` about the horizontal axis through `pivot` at right
// angles to `heading`, the far side turned up; and its inverse.
void tiltAbout(pcvr::Vec3 pivot, float heading, float angle, float m[3][4]) {
    // Heading 0 looks along -z, which makes f (0, 0, -1) and the axis k (1, 0, 0); a positive
    // angle then lifts the far side.
    const pcvr::Vec3 f{-std::sin(heading), 0.0f, -std::cos(heading)};
    const pcvr::Vec3 k{-f.z, 0.0f, f.x}; // f x up: turns f towards up
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    const float r[3][3] = {
        {t * k.x * k.x + c, t * k.x * k.y - s * k.z, t * k.x * k.z + s * k.y},
        {t * k.x * k.y + s * k.z, t * k.y * k.y + c, t * k.y * k.z - s * k.x},
        {t * k.x * k.z - s * k.y, t * k.y * k.z + s * k.x, t * k.z * k.z + c},
    };
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) m[i][j] = r[i][j];
        // Pivot minus the rotated pivot: this shift keeps the pivot itself where it was.
        m[i][3] = pivot[i] - (r[i][0] * pivot.x + r[i][1] * pivot.y + r[i][2] * pivot.z);
    }
}

const char* viewName(int view) { return view == 1 ? "the tabletop" : "first person"; }

// The view the player wants now.
int wantedView(int mode) {
    TableState& t = bw_table_state();
    const TableSwitches& sw = bw_table_switches();
    // A test value of 0 or more overrides the setting, and 1 alone means the tabletop.
    int wanted = sw.table >= 0 ? (sw.table == 1 ? 1 : 0) : (bw_vr_settings()->viewMode == 1 ? 1 : 0);
    if (sw.switchSet) {
        // The clock runs in play only, so the window is in seconds of play: "5,10" gives the
        // tabletop from 5 up to but not including 10. Asking for the wanted view advances it, so
        // ask once per frame.
        if (mode == VrMode::Play) t.switchClock += bw_vr_frame()->dt;
        wanted = t.switchClock >= sw.switchStart && t.switchClock < sw.switchEnd ? 1 : 0;
    }
    const int32_t oneHanded = bw_vr_settings()->oneHanded;
    // One-handed play overrules the setting and both test switches. The flag keeps the log to one
    // line until one-handed play is turned off.
    if (oneHanded != 1 && oneHanded != 2) {
        t.oneHandedReported = false;
    } else if (wanted == 1) {
        wanted = 0;
        if (!t.oneHandedReported) {
            t.oneHandedReported = true;
            bw_view_log("[VR table] One-Handed is on: the tabletop takes both controllers - first person meanwhile\n");
        }
    }
    return wanted;
}

void changeView(int mode) {
    TableState& t = bw_table_state();
    t.current = t.pending;
    t.pending = -1;
    bw_view_log("[VR table] view -> %s\n", viewName(t.current));
    // Dropping these makes the next camera call place the table afresh where the player now is,
    // and centre the stage again.
    t.pinching = t.grabbing = t.placed = t.centred = false;
    t.tilt = -1.0f;
    if (playMode(mode)) bw_comfort_start_fade(kDebounce);
    if (t.current == 0) bw_view_request_recenter();
    t.cardRequest = t.current == 1;
}

void debounce(int mode) {
    TableState& t = bw_table_state();
    const int wanted = wantedView(mode);
    if (wanted != t.current) {
        if (wanted != t.pending) t.pendingTime = 0.0f;
        t.pending = wanted;
    }
    if (t.pending < 0) return;
    t.pendingTime += bw_vr_frame()->dt;
    // The small allowance absorbs rounding in the summed frame times, so three frames of 0.05 s
    // are enough. Outside the play stages the change doesn't wait.
    if (t.pendingTime + 1e-6f >= kDebounce || !playMode(mode)) changeView(mode);
}

// The captain's answer folded into the last-seen record.
void seeCaptain(float x, float y, float z) {
    TableState& t = bw_table_state();
    pcvr::Vec3 p;
    float facing = 0.0f;
    int state = -1, index = -1, signature = 0;
    if (!bw_table_captain_info(&p, &facing, &state, &index, &signature)) {
        // With no captain the camera's own target stands in as the place to centre on, and the
        // cleared flag stops follow from chasing it.
        t.captain = {x, y, z};
        t.captainValid = false;
        return;
    }
    // A new map moves the focus to the captain but keeps the stage's turn; a change of captain,
    // below, centres again and so turns the stage as well.
    if (t.captainValid && signature != t.signature && t.signature >= 0) t.recentreFocus = true;
    if (t.captainIndex >= 0 && index != t.captainIndex) t.centred = false;
    t.captain = p;
    t.captainFacing = facing;
    t.captainState = state;
    t.captainIndex = index;
    t.signature = signature;
    t.captainValid = true;
}

bool place() {
    TableState& t = bw_table_state();
    const pcvr::PoseRecord& head = bw_vr_frame()->head;
    // Without a tracked head there is nowhere to put the table. The camera call fails and the next
    // one tries again.
    if (!head.tracked) return false;
    const pcvr::Vec3 eye = pcvr::position(head.pose);
    t.heading = bw_view_heading(head.pose);
    // Eyes at 1.60 m give a top at 1.15 m; eyes at 0.90 m would give 0.45 m and are held to 0.55
    // m.
    t.top = std::clamp(eye.y - 0.45f, 0.55f, 1.25f);
    t.centre.x = eye.x - 0.65f * std::sin(t.heading);
    t.centre.y = t.top;
    t.centre.z = eye.z - 0.65f * std::cos(t.heading);
    t.radius = 0.5f;
    // Set before the tilt update, which writes identity matrices for a table not yet placed.
    t.placed = true;
    // No clamped setting equals -1, so the update can't return early and has to rebuild the
    // matrices about the new centre.
    t.tilt = -1.0f;
    bw_table_update_tilt();
    const float dx = eye.x - t.centre.x, dz = eye.z - t.centre.z;
    bw_view_log(
        "[VR table] the table at (%.2f %.2f %.2f), radius %.2f m, %.0f units a metre (size %.2fx), tilt %.0f "
        "deg toward heading %.0f; its top %.2f m under the eyes, %.2f m ahead\n",
        t.centre.x, t.centre.y, t.centre.z, t.radius, bw_table_units_per_metre(),
        t.pinching ? t.pinchSize : bw_table_size_setting(), t.tilt, t.heading * 180.0f / kViewPi, eye.y - t.top,
        std::sqrt(dx * dx + dz * dz));
    return true;
}

void centre() {
    TableState& t = bw_table_state();
    const pcvr::Mat34& head = bw_vr_frame()->head.pose;
    const float toEye = std::atan2(head.m[0][3] - t.centre.x, head.m[2][3] - t.centre.z);
    // Turns the side behind the captain towards the player's eyes, so that both look the same way.
    // A captain facing 0 with the eyes 30 degrees round from the table gives 180 - 30 = 150
    // degrees.
    t.stageYaw = bw_view_wrap(bw_view_wrap(t.captainFacing + kViewPi) - toEye);
    t.focus = t.captain;
    t.dragged = t.grabbing = false;
    t.centred = true;
    bw_view_log("[VR table] centred on your captain at (%.0f %.0f %.0f), the stage turned %.0f deg\n", t.focus.x,
                t.focus.y, t.focus.z, t.stageYaw * 180.0f / kViewPi);
}

bool walkingStick() {
    const pcvr::HandState& h = bw_table_hand(bw_vr_settings()->leftHanded ? 1 : 0);
    return h.grip.tracked && std::hypot(h.stick[0], h.stick[1]) > 0.18f;
}

void follow(float dt) {
    TableState& t = bw_table_state();
    if (!t.captainValid) return;
    // A dragged stage stays where it was put until the player lets go and walks.
    if (t.dragged && !t.grabbing && walkingStick()) {
        t.dragged = false;
        bw_view_log("[VR table] following your captain again\n");
    }
    float height = t.captain.y;
    if (t.dragged) {
        // Asked from 200 units above the focus, so that ground higher than the focus can be found.
        // The no-ground answer of -1e9 fails the next test and leaves the captain's height in use.
        const float floor = bw_table_ground_height(t.focus.x, t.focus.y + 200.0f, t.focus.z);
        if (floor > -1e8f) height = floor;
    } else {
        const float dx = t.captain.x - t.focus.x, dz = t.captain.z - t.focus.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        const float r = t.radius * bw_table_units_per_metre();
        // The captain walks freely in the inner third of the table, and beyond it the focus moves
        // by the excess. With r = 300 the edge is at 99: a captain 199 away has an excess of 100,
        // of which a 0.02 s step covers about 9.5. Past 450 the whole excess is taken at once.
        const float dead = 0.33f * r;
        if (d > dead) {
            float move = d - dead;
            if (d <= 1.5f * r) move *= 1.0f - std::exp(-dt / 0.2f);
            t.focus.x += dx / d * move;
            t.focus.z += dz / d * move;
        }
    }
    const float dy = height - t.focus.y;
    // A big change of height is taken at once; smaller ones, such as slopes, are eased over about
    // a third of a second.
    if (std::fabs(dy) > 150.0f)
        t.focus.y = height;
    else
        t.focus.y += (1.0f - std::exp(-dt / 0.35f)) * dy;
}

// The head carried into the world by the tabletop mapping, the tilt taken
// off first, as the view matrix.
void viewMatrix(const pcvr::WorldMapping& m, float view[3][4]) {
    TableState& t = bw_table_state();
    pcvr::Mat34 head = bw_vr_frame()->head.pose;
    // A tilted stage seen from the head looks the same as a level stage seen from the head tilted
    // back. Moving the head lets the world mapping stay a plain turn, scale and shift.
    if (t.tiltActive) {
        pcvr::Mat34 u{};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 4; ++j) {
                float v = t.tiltInverse[i][0] * head.m[0][j] + t.tiltInverse[i][1] * head.m[1][j] +
                          t.tiltInverse[i][2] * head.m[2][j];
                // The fourth column is the head's position, the one column that takes the pivot's
                // shift.
                if (j == 3) v += t.tiltInverse[i][3];
                u.m[i][j] = v;
            }
        }
        head = u;
    }
    bw_view_inverse(bw_view_world_pose(head, m), view);
}

float worldScale() { return std::clamp(bw_view_setting(ViewSetting::WorldScale), 0.5f, 2.0f); }

float playUnits() {
    // Written so that NaN falls back as well as values of 1 or less.
    const float u = bw_view_units_per_metre();
    return u > 1.0f ? u : 12.44f;
}

void lenses(float* fovy, float* aspect) {
    // One symmetric view has to cover both eyes, so the widest tangent on either side counts, with
    // a tenth to spare: a tangent of 1 gives about 95 degrees. The 0.1 start keeps the field from
    // closing to nothing.
    float v = 0.1f, h = 0.1f;
    for (const pcvr::EyeInfo& e : bw_vr_frame()->eyes) {
        v = std::max({v, std::fabs(e.tanTop), std::fabs(e.tanBottom)});
        h = std::max({h, std::fabs(e.tanLeft), std::fabs(e.tanRight)});
    }
    if (fovy) *fovy = 2.0f * std::atan(1.1f * v) * 180.0f / kViewPi;
    if (aspect) *aspect = (1.1f * h) / (1.1f * v);
}

void fillRecord(const pcvr::WorldMapping& m, const float view[3][4]) {
    TableState& t = bw_table_state();
    TableRenderRecord& r = t.render;
    r.valid = true;
    r.frame = bw_vr_frame()->frameNumber;
    r.centre = t.centre;
    r.radius = t.radius;
    r.top = t.top;
    r.tiltActive = t.tiltActive;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) {
            r.tilt[i][j] = t.tiltMatrix[i][j];
            r.view[i][j] = view[i][j];
        }
    r.mapping = m;
    // Five metres of play scale above the focus: 62.2 units at 12.44 units a metre and world scale
    // 1. Zero stands for no ceiling, which report relies on.
    r.caveCeiling = bw_table_game().inCave() ? t.focus.y + 5.0f * playUnits() / worldScale() : 0.0f;
    bool shown = false, ring = false;
    bw_table_laser(&shown, &r.laserStart, &r.laserEnd, &ring);
    // The laser hides with the HUD and outside play; the ring doesn't depend on either.
    r.laserShown = shown && bw_view_state().mode == VrMode::Play && !bw_view_game().hideHud();
    r.ringShown = ring;
}

void report(const pcvr::WorldMapping& m) {
    TableState& t = bw_table_state();
    const double now = bw_vr_frame()->time;
    if (now - t.lastReport < 2.0) return;
    t.lastReport = now;
    // The captain carried back into the room.
    const pcvr::Vec3 d = (t.captain - m.origin) / m.unitsPerMetre;
    float rx = 0.0f, rz = 0.0f;
    // Undoes the mapping's turn. The place logged is that on the level table, before any tilt.
    bw_view_rotate(-m.yaw, d.x, d.z, &rx, &rz);
    const float off = std::hypot(rx - t.centre.x, rz - t.centre.z);
    bw_view_log(
        "[VR table] focus (%.0f %.0f %.0f) yaw %.0f%s, %.0f units a metre; your captain on the table at (%.2f "
        "%.2f %.2f), %.2f m from its centre%s\n",
        t.focus.x, t.focus.y, t.focus.z, t.stageYaw * 180.0f / kViewPi, t.dragged ? " (dragged)" : "", m.unitsPerMetre,
        rx, d[1], rz, off, t.render.caveCeiling != 0.0f ? "; a cave: clipped over him" : "");
}

} // namespace

TableState& bw_table_state() {
    static TableState s;
    return s;
}

float bw_table_size_setting() {
    // A size that isn't a finite number becomes 1.5 rather than reaching the divisions that use
    // it.
    const float v = bw_vr_settings()->tabletopScale;
    return std::isfinite(v) ? std::clamp(v, 0.5f, 3.0f) : 1.5f;
}

float bw_table_units_per_metre() {
    // A larger size means fewer units a metre: size 2 gives half of kTableUnits, and anything
    // under 0.5 stops at twice it. While pinching, the size between the hands replaces the
    // setting.
    const TableState& t = bw_table_state();
    if (t.pinching) return kTableUnits / t.pinchSize;
    const float v = bw_vr_settings()->tabletopScale;
    if (std::isfinite(v) && v < 0.5f) return 2.0f * kTableUnits;
    return kTableUnits / bw_table_size_setting();
}

const pcvr::HandState& bw_table_hand(int hand) { return bw_vr_frame()->hands[hand & 1]; }

bool bw_view_tabletop_frame(int mode, bool inPlay) {
    TableState& t = bw_table_state();
    if (!bw_vr_active()) {
        t.on = false;
        return false;
    }
    // Coming from these modes, the next camera call centres the stage anew even if the table
    // hasn't moved.
    if (mode == VrMode::Inactive || mode == VrMode::Menus || mode == VrMode::StoryMovie) t.recentreAll = true;
    // Asked every frame, whichever view is on, because the game's answer counts changes by
    // comparing with the time it was last asked.
    t.lastMapLoads = bw_table_game().mapLoads();
    debounce(mode);
    // A pending change turns the table off at once, in either direction, until the new view is
    // settled.
    t.on = t.current == 1 && t.pending < 0 && playMode(mode);
    if (!playMode(mode)) {
        t.wasInPlay = false;
    } else {
        // Back from a mode outside play, the focus returns to the captain while the stage keeps
        // its turn.
        if (!t.wasInPlay && t.centred) t.recentreFocus = true;
        t.wasInPlay = true;
    }
    if (t.current == 1) bw_table_update_tilt();
    if (t.on && mode == VrMode::Play && inPlay) {
        const uint64_t frame = bw_vr_frame()->frameNumber;
        // A second call in the same headset frame must not apply the hands' movement twice, but
        // still returns true.
        if (frame != t.gestureFrame) {
            t.gestureFrame = frame;
            bw_table_pinch();
            bw_table_grab();
            bw_table_controls();
        }
        return true;
    }
    bw_table_reset_held();
    if (!t.on) t.pinching = t.grabbing = false;
    return false;
}

bool bw_view_tabletop_on() { return bw_table_state().on; }

// Comes out as the size in use: at size 2 the units a metre are halved, giving 2. First person
// gives 1.
float bw_table_miniature_scale() { return bw_table_state().on ? kTableUnits / bw_table_units_per_metre() : 1.0f; }

void bw_view_shrink_fades(float* effectStart, float* effectEnd, float* wideStart, float* wideEnd) {
    const float scale = bw_table_miniature_scale();
    // Sizes of 1 or less leave the distances alone. At size 2 a fade at 1000 units comes in to
    // 500.
    if (!bw_vr_active() || !(scale > 1.0f)) return;
    for (float* distance : {effectStart, effectEnd, wideStart, wideEnd})
        if (distance) *distance /= scale;
}
bool bw_view_is_tabletop() { return bw_table_state().on; }

void bw_table_recenter() {
    TableState& t = bw_table_state();
    if (!t.on) return;
    // Just marks the work; the next camera call with a tracked head does it.
    t.placed = t.centred = false;
    t.tilt = -1.0f;
    bw_view_log("[VR table] recenter: the table goes in front of you again\n");
}

void bw_table_world_mapping(pcvr::WorldMapping* out) {
    if (!out) return;
    const TableState& t = bw_table_state();
    const float u = bw_table_units_per_metre();
    float rx = 0.0f, rz = 0.0f;
    // The origin is chosen so that the table's centre lands on the focus. With the focus at height
    // 100, 500 units a metre and a top at 1 m, the origin's height is -400, and 1 x 500 - 400 is
    // 100 again.
    bw_view_rotate(t.stageYaw, t.centre.x, t.centre.z, &rx, &rz);
    out->mapped = 1;
    out->unitsPerMetre = u;
    out->yaw = t.stageYaw;
    out->origin.x = t.focus.x - u * rx;
    out->origin.y = t.focus.y - u * t.centre.y;
    out->origin.z = t.focus.z - u * rz;
}

void bw_table_update_tilt() {
    TableState& t = bw_table_state();
    if (!t.placed) {
        if (t.tilt != 0.0f) {
            t.tilt = 0.0f;
            t.tiltActive = false;
        }
        identity(t.tiltMatrix);
        identity(t.tiltInverse);
        return;
    }
    const float setting = bw_vr_settings()->tabletopTilt;
    const float wanted = std::isfinite(setting) ? std::clamp(setting, 0.0f, 20.0f) : 0.0f;
    // An unchanged angle keeps the old matrices, so code that moves or turns the table must set
    // the tilt to -1 first.
    if (wanted == t.tilt) return;
    if (t.tilt >= 0.0f) bw_view_log("[VR table] tilt %.0f -> %.0f deg\n", t.tilt, wanted);
    t.tiltActive = wanted > 0.01f;
    t.tilt = wanted;
    if (!t.tiltActive) {
        identity(t.tiltMatrix);
        identity(t.tiltInverse);
        return;
    }
    const float radians = wanted * kViewPi / 180.0f;
    tiltAbout(t.centre, t.heading, radians, t.tiltMatrix);
    // The same pivot and axis with the opposite angle undo the first matrix exactly, without a
    // general inverse.
    tiltAbout(t.centre, t.heading, -radians, t.tiltInverse);
}

pcvr::Vec3 bw_table_tilt_point(pcvr::Vec3 in, bool inverse) {
    const TableState& t = bw_table_state();
    // Points pass through unchanged when the table is off or level, so callers needn't ask first.
    if (!t.on || !t.tiltActive) return in;
    return apply(inverse ? t.tiltInverse : t.tiltMatrix, in, true);
}

pcvr::Vec3 bw_table_tilt_direction(pcvr::Vec3 in, bool inverse) {
    const TableState& t = bw_table_state();
    if (!t.on || !t.tiltActive) return in;
    return apply(inverse ? t.tiltInverse : t.tiltMatrix, in, false);
}

const TableRenderRecord& bw_table_render_state() { return bw_table_state().render; }

bool bw_view_tabletop_camera(float x, float y, float z, float view[3][4], float* fovy, float* aspect, float* nearZ) {
    TableState& t = bw_table_state();
    if (!t.on || !view) return false;
    // Comes first because centring reads the captain, and because this call may itself ask for a
    // new centre or focus.
    seeCaptain(x, y, z);
    if (t.recentreAll) {
        t.recentreAll = false;
        t.centred = false;
    }
    // Placing precedes centring, which measures the direction from the table to the eyes. On
    // failure the caller's outputs are left untouched.
    if (!t.placed && !place()) return false;
    if (!t.centred) centre();
    if (t.recentreFocus) {
        t.focus = t.captain;
        t.dragged = false;
        t.recentreFocus = false;
    }
    bw_table_update_tilt();
    const uint64_t frame = bw_vr_frame()->frameNumber;
    // The camera may be asked more than once in a frame; following each time would run the easing
    // too fast.
    if (frame != t.followFrame) {
        t.followFrame = frame;
        follow(dtOfFrame());
    }
    pcvr::WorldMapping m{};
    // Built after the focus has moved, so that the game, the view matrix and the record share one
    // mapping for this call.
    bw_table_world_mapping(&m);
    bw_vr_set_world_mapping(m);
    viewMatrix(m, view);
    lenses(fovy, aspect);
    // Five centimetres at play scale: 0.62 units at 12.44 units a metre, and half that at world
    // scale 2.
    if (nearZ) *nearZ = 0.05f * playUnits() / worldScale();
    bw_comfort_set_walk_vignette(0.0f);
    bw_comfort_set_turn_vignette(0.0f);
    // Filled before the report, which reads its cave ceiling.
    fillRecord(m, view);
    report(m);
    return true;
}

// Each output may be null. The signature is masked to 31 bits and so is never negative, which lets
// seeCaptain treat a negative stored one as none seen yet.
bool bw_table_captain_info(pcvr::Vec3* position, float* facing, int* state, int* index, int* signature) {
    TableCaptain c{};
    if (!bw_table_game().captain(&c)) return false;
    if (position) *position = pcvr::Vec3::of(c.position);
    if (facing) *facing = c.facing;
    if (state) *state = c.state;
    if (index) *index = c.index & 0xFFFF;
    // A count of map loads, not the map's address: a new map may land where
    // the old one was.
    if (signature) *signature = static_cast<int>(c.mapLoads & 0x7FFFFFFF);
    return true;
}

float bw_table_ground_height(float x, float y, float z) {
    const float h = bw_table_game().groundHeight(x, y, z);
    // A height that isn't finite becomes the same -1e9 that stands for no ground, so callers need
    // one test.
    return std::isfinite(h) ? h : -1e9f;
}

void bw_table_reset_for_tests() {
    // Overwritten in place, so references from bw_table_state stay valid. The test switches, read
    // once, aren't read again.
    bw_table_state() = TableState{};
    bw_table_controls_reset();
    bw_table_nap_reset();
    bw_table_cave_reset();
    bw_table_render_reset();
}

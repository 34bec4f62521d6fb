// The headset's play view: the player's room laid over the game world at the
// captain's size, anchored so that the head stands over the captain, the
// player's own steps moving him, the lean the head keeps off him, and the
// play camera's and the listener's answers taken from the head.
#include <algorithm>
#include <cmath>

#include "pc_port/vr/vr_mode.h"
#include "pc_port/vr_cards/comfort.h"
#include "pc_port/vr_view/view.h"
#include "pc_port/vr_view/view_game.h"
#include "pc_port/vr_view/view_state.h"
#include "pc_port/vr_view/view_switches.h"

using pcvr::VrMode;

namespace {

// Heights in game units above the captain's feet. bw_view_eye_units picks one of the two, and that
// height is matched to a 1.6 m eye.
struct EyeRow {
    const char* name;
    float helmetTop;
    float eyes;
};
constexpr EyeRow kEyeTable[3] = {{"Kestor", 19.9f, 13.5f}, {"Wemmet", 23.0f, 15.0f}, {"the President", 22.7f, 15.0f}};

// Below the listener's log: which camera passed which position.
struct ListenerLog {
    bool seen[2] = {false, false};
    pcvr::Vec3 position[2] = {};
    // Starting at -10 lets the first line through the 1.0 spacing even when the frame time is 0.
    double lastLog[2] = {-10.0, -10.0};
    int copies = 0;
};
ListenerLog g_listener;

bool ordinaryState(int id) { return id == 0 || id == 4 || id == 5 || id == 6 || id == 24; }

// The lower bound also keeps the units per metre above zero, which the vignette's speeds are
// divided by.
float yourSize() { return std::clamp(bw_view_setting(ViewSetting::WorldScale), 0.5f, 2.0f); }

float heightOffset() { return std::clamp(bw_view_setting(ViewSetting::HeightOffset), -0.5f, 1.0f); }

const pcvr::Mat34& headPose() { return bw_vr_frame()->head.pose; }

float horizontal(float x, float z) { return std::sqrt(x * x + z * z); }

// The captain is asked for only while VR is active and the game runs. On false the record is not
// to be read.
bool activeCaptain(ViewCaptain* c) {
    const ViewGame& g = bw_view_game();
    return bw_vr_active() && g.running() && g.captain(c);
}

// Raises a seated eye to 1.6 m: 1.2 m gives a lift of 0.4, 0.3 m is held at 1.2, and an eye above
// 1.6 m gets none. The result is kept, so rising or ducking later still moves the view.
void computeLift(ViewState& s) {
    const float eye = headPose().m[1][3];
    s.seatedLift = std::clamp(1.6f - eye, 0.0f, 1.2f);
    s.liftComputed = true;
    bw_view_log("[VR] seated play: eye %.2f m, lifted %.2f m\n", eye, s.seatedLift);
}

// Step 3: the captain's feet height, smoothed so that small steps do not
// shake the floor, jumping with him on a warp.
void smoothGround(ViewState& s, float y, bool first) {
    // The first height, or one more than 60 units away, is taken whole; easing over such a gap
    // would slide the floor.
    if (!s.groundSet || std::fabs(y - s.ground) > 60.0f) {
        s.ground = y;
        s.groundSet = true;
        return;
    }
    // Only the first call in a head frame eases, so repeated camera calls do not speed it up. The
    // exponential keeps the pace even across frame rates: at 1/90 s it closes about 17% of the
    // gap.
    if (first) s.ground += (y - s.ground) * (1.0f - std::exp(-bw_vr_frame()->dt / 0.06f));
}

// Step 5.
void seatedLift(ViewState& s) {
    const bool seated = bw_vr_settings()->seated;
    // Switching seated play on or off discards the old measurement, so the lift is taken afresh
    // when the player next sits.
    if (seated != s.lastSeated) {
        s.lastSeated = seated;
        s.liftComputed = false;
    }
    if (seated && !s.liftComputed) computeLift(s);
}

// Step 6: the player's forward laid along the captain's.
void recenter(ViewState& s) {
    s.recenterPending = false;
    float facing = 0.0f;
    // Headings follow the head's back axis, hence the half turn against the captain's facing.
    // Without a captain the yaw stays as it was.
    if (bw_view_captain_facing(&facing)) s.play.yaw = bw_view_wrap(facing + kViewPi - bw_view_heading(headPose()));
    s.lean = {};
    // With the lean cleared and the reference taken from the present head, placeMapping puts the
    // head exactly over the captain.
    s.reference = pcvr::position(headPose());
    if (bw_vr_settings()->seated && !s.liftComputed) computeLift(s);
    // Only a recenter the player asked for fades; the one that follows bw_view_reset does not. The
    // flag is cleared last because the log line reads it too.
    if (s.recenterAsked) bw_comfort_start_fade(0.35f);
    bw_view_log("[VR] facing the captain's way: yaw %.0f deg%s\n", s.play.yaw * 180.0f / kViewPi,
                s.recenterAsked ? " (recenter)" : "");
    s.recenterAsked = false;
}

// The vignette for view motion the head did not make.
void cameraVignette(ViewState& s, float stray, float u) {
    const float dt = bw_vr_frame()->dt;
    // The floor of 1 ms keeps a zero frame time from dividing the speeds below, which are in
    // metres a second.
    const float step = std::max(dt, 0.001f);
    s.straySpeed = stray / u / step;
    s.strayAverage += (s.straySpeed - s.strayAverage) * (1.0f - std::exp(-4.0f * dt));
    int id = -1;
    // In an ordinary state the averaged speed counts, from 2.5 to 4 m/s: 3.25 gives 0.4. Any other
    // state, or no captain, uses the unsmoothed speed from 0.6 to 1.8 m/s, so the vignette comes
    // sooner.
    const float strayPart = bw_view_captain_state(&id) == 1
                                ? 0.8f * std::clamp((s.strayAverage - 2.5f) / 1.5f, 0.0f, 1.0f)
                                : 0.8f * std::clamp((s.straySpeed - 0.6f) / 1.2f, 0.0f, 1.0f);
    const float groundSpeed = std::fabs(s.ground - s.previousGround) / u / step;
    // A ground speed of 5 m/s gives 0.5 and 7 m/s the full vignette. From 20 m/s on it counts as a
    // jump of the floor and adds nothing.
    const float groundPart = groundSpeed < 20.0f ? std::clamp(0.25f * (groundSpeed - 3.0f), 0.0f, 1.0f) : 0.0f;
    s.cameraVignette = std::max(strayPart, groundPart);
    s.previousGround = s.ground;
    bw_comfort_set_camera_vignette(s.cameraVignette);
}

// What the captain moved against what the room asked: the shortfall is
// the lean, the rest that the head did not ask for is stray movement.
float strayMovement(ViewState& s, float cx, float cz) {
    if (!s.previousValid) return 0.0f;
    const float ax = cx - s.previousCaptain[0], az = cz - s.previousCaptain[1];
    // More than 60 units between two frames is a warp, which is neither a lean nor stray motion.
    if (horizontal(ax, az) > 60.0f) {
        s.lean = {};
        return 0.0f;
    }
    // The stick or a teleport being walked off moves the captain on purpose, so the motion is not
    // held against the room's request.
    if (s.walkingByStick || s.shiftHoldOff > 0) return 0.0f;
    const float rx = s.requested.x, rz = s.requested.z;
    const float asked = horizontal(rx, rz);
    if (asked <= 1e-4f) return horizontal(ax, az);
    float sx = rx - ax, sz = rz - az;
    // Asked for 10 and moved 4, the shortfall of 6 joins the lean and nothing is stray. Moved 13,
    // there is no shortfall and 3 is stray. Moved 2 backwards, the shortfall of 12 is cut to the
    // 10 asked and 2 is stray.
    if (sx * rx + sz * rz <= 0.0f) {
        sx = sz = 0.0f;
    } else if (horizontal(sx, sz) > asked) {
        const float k = asked / horizontal(sx, sz);
        sx *= k;
        sz *= k;
    }
    s.lean.x += sx;
    s.lean.z += sz;
    return horizontal(ax - (rx - sx), az - (rz - sz));
}

// Step 9.
void leanBookkeeping(ViewState& s, float cx, float cz, float u) {
    // Must come first: it reads the request, the previous position and the stick flag, which are
    // all renewed below for the next frame.
    const float stray = strayMovement(s, cx, cz);
    cameraVignette(s, stray, u);
    // Stick walking lets the lean die away by 15% a head frame, so the view closes in on the
    // captain without a jump.
    if (s.walkingByStick) s.lean = s.lean * 0.85f;
    if (s.shiftHoldOff > 0) --s.shiftHoldOff;
    s.requested = {};
    s.previousCaptain[0] = cx;
    s.previousCaptain[1] = cz;
    s.previousValid = true;
    s.walkingByStick = false;
    if (pcvr::length(s.lean) > 1.2f * u) {
        s.lean = {};
        bw_comfort_start_fade(0.3f);
        bw_view_log("[VR] head 1.2 m from the captain: back to him\n");
    }
}

// Step 10: the reference head position over the captain moved by the lean,
// the room's floor at the ground under him.
void placeMapping(ViewState& s, float cx, float cz, float u) {
    s.play.mapped = 1;
    s.play.unitsPerMetre = u;
    float rx = 0.0f, rz = 0.0f;
    // The reference is turned and scaled into game units, then subtracted, so that a head at the
    // reference lands on the captain plus the lean. With yaw 0, 10 units a metre, the reference at
    // x 0.5 and the captain at 100, the origin is 95.
    bw_view_rotate(s.play.yaw, s.reference.x * u, s.reference.z * u, &rx, &rz);
    const float lift = bw_vr_settings()->seated ? s.seatedLift : 0.0f;
    s.play.origin.x = cx - rx + s.lean.x;
    s.play.origin.z = cz - rz + s.lean.z;
    // The offset and the lift are in metres and are scaled here; the head's own height is not part
    // of the origin.
    s.play.origin.y = s.ground + (heightOffset() + lift) * u;
    bw_vr_set_world_mapping(s.play);
}

// Steps 7 and 8: the views that take the camera before the head's.
enum class Taken { No, Yes };
// The tabletop is asked before the nap. A nap answer of 1 takes the camera and 0 changes nothing;
// any other drops the anchor and the lean, so the next play camera call takes a new reference,
// while this one goes on.
Taken otherViews(ViewState& s, pcvr::Vec3 c, float view[3][4], float* fovy, float* aspect, float* nearZ) {
    const ViewGame& g = bw_view_game();
    if (g.tabletopCamera(c.x, c.y, c.z, view, fovy, aspect, nearZ)) return Taken::Yes;
    const int nap = g.napView(view, fovy, aspect, nearZ);
    if (nap == 1) return Taken::Yes;
    if (nap != 0) {
        s.anchored = false;
        s.lean = {};
        s.shift[0] = s.shift[1] = 0.0f;
        s.previousValid = false;
        bw_comfort_start_fade(0.12f);
    }
    return Taken::No;
}

} // namespace

float bw_view_eye_units() {
    const ViewSwitches& sw = bw_view_switches();
    // A switch value above 1 overrides the table for every captain. Otherwise a model outside 0 to
    // 2 uses the first row.
    if (sw.eyeUnits > 1.0f) return sw.eyeUnits;
    const int model = bw_view_state().captainModel;
    const EyeRow& row = kEyeTable[model >= 0 && model <= 2 ? model : 0];
    return sw.trueEye ? row.eyes : row.helmetTop;
}

bool bw_view_true_eye() { return bw_view_switches().trueEye; }

// A 19.9 unit helmet top gives 19.9 / 1.6 = 12.4 units a metre at size 1, and twice that at size
// 2.
float bw_view_units_per_metre() { return bw_view_eye_units() / 1.6f * yourSize(); }

float bw_view_walk_factor() { return std::clamp(bw_view_eye_units() / 25.0f, 0.3f, 1.0f); }

int bw_view_captain_model() {
    ViewCaptain c{};
    if (!activeCaptain(&c)) return -1;
    // A voice outside 0 to 2 does not name a row, so the second-captain flag decides between 0 and
    // 1.
    if (c.voice >= 0 && c.voice <= 2) return c.voice;
    return c.second ? 1 : 0;
}

void bw_view_check_captain_model() {
    ViewState& s = bw_view_state();
    const int model = bw_view_captain_model();
    if (model < 0 || model > 2 || (model == s.captainModel && s.modelLogged)) return;
    // Stored before the log line, since the eye height and the scale it prints are looked up by
    // this model.
    s.captainModel = model;
    s.modelLogged = true;
    const bool trueEye = bw_view_true_eye();
    bw_view_log(
        "[VR] your eye: %s's %s, %.1f units over his feet = your %.2f m eye: %.2f units a metre (Your Size "
        "%.2fx), the walk x%.2f\n",
        kEyeTable[model].name, trueEye ? "eyes" : "helmet top", bw_view_eye_units(), 1.6, bw_view_units_per_metre(),
        yourSize(), bw_view_walk_factor());
}

bool bw_view_captain_facing(float* angle) {
    ViewCaptain c{};
    if (!angle || !activeCaptain(&c)) return false;
    *angle = c.facing;
    return true;
}

// Answers 1 for an ordinary state, 0 for any other and -1 without a captain, so callers should
// compare with 1 and not test for non-zero.
int bw_view_captain_state(int* id) {
    ViewCaptain c{};
    if (!activeCaptain(&c)) {
        if (id) *id = -1;
        return -1;
    }
    if (id) *id = c.state;
    return ordinaryState(c.state) ? 1 : 0;
}

bool bw_view_ground_heights(float x, float z, float* low, float* high) {
    const ViewGame& g = bw_view_game();
    float lo = 0.0f, hi = 0.0f;
    if (!bw_vr_active() || !g.running() || !g.groundRange(x, z, 128000.0f, -128000.0f, &lo, &hi)) return false;
    // The negated comparisons turn away NaN as well as heights near the 128000 bounds of the
    // search. The outputs are left alone on failure.
    if (!(hi > -100000.0f) || !(lo < 100000.0f)) return false;
    if (low) *low = lo;
    if (high) *high = hi;
    return true;
}

bool bw_view_play_camera(float x, float y, float z, float view[3][4], float* fovy, float* aspect, float* nearZ) {
    ViewState& s = bw_view_state();
    if (!bw_vr_active() || !s.live || !view || !fovy || !aspect || !nearZ) return false;
    const pcvr::Vec3 captain{x, y, z};
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return false;
    const pcvr::FrameState& frame = *bw_vr_frame();
    // The camera may be asked for more than once in a head frame. The lean bookkeeping, the ground
    // easing and the head checks run only at the first call, or they would count the same motion
    // twice.
    const bool first = frame.frameNumber != s.lastHeadFrame;
    if (first) bw_view_check_captain_model();
    // Read after the model check, because a change of captain changes the scale.
    const float u = bw_view_units_per_metre();
    s.lastHeadFrame = frame.frameNumber;
    smoothGround(s, y, first);
    if (!s.anchored) {
        s.anchored = true;
        s.reference = pcvr::position(headPose());
    }
    seatedLift(s);
    // A recenter waits for this point, where the ground, the anchor and the seated lift are up to
    // date, and comes before the mapping that uses its yaw.
    if (s.recenterPending) recenter(s);
    if (otherViews(s, captain, view, fovy, aspect, nearZ) == Taken::Yes) return true;
    if (s.peekState == 2 && s.play.mapped) bw_view_peek_go_up(captain);
    if (s.peekState == 3 || s.peekState == 4) return bw_view_peek_camera(first, view, fovy, aspect, nearZ);
    // The lean has to be settled before placeMapping adds it to the origin, and the view is then
    // built from that fresh mapping.
    if (first) leanBookkeeping(s, x, z, u);
    placeMapping(s, x, z, u);
    bw_view_inverse(bw_view_world_pose(headPose(), s.play), view);
    bw_view_eye_fov(fovy, aspect);
    *nearZ = 0.05f * u;
    if (first) bw_view_head_checks(frame.dt);
    return true;
}

void bw_view_eye_fov(float* fovy, float* aspect) {
    const pcvr::FrameState& f = *bw_vr_frame();
    float v = 0.0f, h = 0.0f;
    // Takes the widest tangents of both eyes for one symmetric view that covers them, with a tenth
    // to spare. A vertical tangent of 1 gives 2 * atan(1.1), about 95.5 degrees; a horizontal one
    // of 1.2 then gives aspect 1.2, which carries the margin sideways too.
    for (const pcvr::EyeInfo& e : f.eyes) {
        v = std::max({v, -e.tanTop, e.tanBottom});
        h = std::max({h, e.tanRight, -e.tanLeft});
    }
    if (fovy) *fovy = 2.0f * std::atan(1.1f * v) * 180.0f / kViewPi;
    if (aspect) *aspect = v > 0.0f ? h / v : 1.0f;
}

uint64_t bw_view_last_head_frame() { return bw_view_state().lastHeadFrame; }

// Turns the head's horizontal travel since the last step into a velocity for the captain. It
// answers 1 when there is one to apply, and 0 leaves the outputs alone.
int bw_view_room_step(float dt, float* vx, float* vz) {
    ViewState& s = bw_view_state();
    if (!bw_vr_active() || !s.live || !s.anchored || !(dt > 0.0f) || bw_view_game().tabletopOn() ||
        s.mode != VrMode::Play)
        return 0;
    const pcvr::FrameState& frame = *bw_vr_frame();
    const float dx = headPose().m[0][3] - s.reference.x, dz = headPose().m[2][3] - s.reference.z;
    // Moving the reference up to the head uses each bit of travel once. The view then follows
    // through the captain's own motion or, where he is held back, through the lean.
    s.reference.x = headPose().m[0][3];
    s.reference.z = headPose().m[2][3];
    s.lastRoomStepFrame = frame.frameNumber;
    // Over half a metre in one step is taken as a jump: the reference has already moved, so the
    // captain stays put and the head returns over him.
    if (horizontal(dx, dz) > 0.5f) {
        bw_comfort_start_fade(0.3f);
        s.lean = {};
        return 0;
    }
    const float u = s.play.unitsPerMetre;
    pcvr::Vec3 move;
    bw_view_rotate(s.play.yaw, dx * u, dz * u, &move.x, &move.z);
    const float leanLength = pcvr::length(s.lean);
    const float shiftLength = horizontal(s.shift[0], s.shift[1]);
    if (leanLength > 1e-4f) {
        // Walking back toward the captain first takes the lean back.
        const pcvr::Vec3 dir = s.lean / leanLength;
        const float along = pcvr::dot(dir, move);
        if (along < 0.0f) {
            // With a lean of 5, a step of 3 back toward him only shortens the lean to 2 and he
            // does not move. A step of 8 uses up the lean and passes on 3.
            const float back = std::min(leanLength, -along);
            s.lean -= dir * back;
            move += dir * back;
        }
        // With no wall near the captain catches up with the lean.
        const float flat = horizontal(s.lean.x, s.lean.z);
        const float left = pcvr::length(s.lean);
        if (s.wallDistance <= -50.0f && flat > 0.001f && shiftLength <= 0.05f && left > 0.0f) {
            // He catches up at 1.5 m/s, never past the lean that is left. What the lean loses the
            // move gains, so the view stands still while he walks under it.
            const float k = std::min(1.5f * u * std::max(frame.dt, 1.0f / 240.0f), left);
            const float f = k / left;
            move += s.lean * f;
            s.lean -= s.lean * f;
        }
    }
    const float moveLength = horizontal(move.x, move.z);
    if (shiftLength <= 0.0f) {
        if (moveLength < 1e-4f) return 0;
        // Requests add up over steps until leanBookkeeping compares them with what he really moved
        // and clears them.
        s.requested += move;
        if (vx) *vx = move.x / dt;
        if (vz) *vz = move.z / dt;
        return 1;
    }
    // A teleport walked off a few units a step under a short fade.
    ++s.shiftSteps;
    // At most 2.5 units a step, so a shift of 10 takes four steps. What remains at the 45th step
    // is dropped, as a wall may be holding him.
    const float part = std::min(2.5f, shiftLength) / shiftLength;
    const float stepX = s.shift[0] * part, stepZ = s.shift[1] * part;
    s.shift[0] -= stepX;
    s.shift[1] -= stepZ;
    if (s.shiftSteps >= 45 || horizontal(s.shift[0], s.shift[1]) <= 0.05f) s.shift[0] = s.shift[1] = 0.0f;
    // leanBookkeeping counts this down by head frames, so motion still arriving from the shift is
    // not taken for lean or stray.
    s.shiftHoldOff = 12;
    s.walkingByStick = true;
    bw_comfort_start_fade(0.25f);
    if (moveLength >= 1e-4f) s.requested += move;
    if (vx) *vx = (stepX + move.x) / dt;
    if (vz) *vz = (stepZ + move.z) / dt;
    return 1;
}

void bw_view_turn(float angle) {
    ViewState& s = bw_view_state();
    if (!bw_vr_active() || !std::isfinite(angle)) return;
    // The yaw turns the room about its origin, which would swing a head standing away from it.
    // Moving the origin by the difference makes the head the pivot.
    const pcvr::Vec3 before = bw_view_head_world(s.play);
    s.play.yaw = bw_view_wrap(s.play.yaw + angle);
    const pcvr::Vec3 after = bw_view_head_world(s.play);
    s.play.origin.x += before.x - after.x;
    s.play.origin.z += before.z - after.z;
    bw_vr_set_world_mapping(s.play);
}

int bw_view_reset() {
    ViewState& s = bw_view_state();
    if (!bw_vr_active()) return -1;
    s.anchored = false;
    s.groundSet = false;
    s.previousValid = false;
    s.walkingByStick = false;
    // Leaves recenterAsked alone, so the recenter at the next camera call brings no fade of its
    // own. The ground is also taken whole again, not eased from the old place.
    s.recenterPending = true;
    s.lean = {};
    s.requested = {};
    s.shift[0] = s.shift[1] = 0.0f;
    s.shiftSteps = 0;
    s.strayAverage = 0.0f;
    s.wallDistance = -100.0f;
    bw_view_head_fades_clear();
    return -1;
}

void bw_view_request_recenter() {
    ViewState& s = bw_view_state();
    if (!bw_vr_active()) return;
    bw_view_game().tableRecenter();
    s.recenterPending = true;
    s.recenterAsked = true;
    // Makes the seated lift be measured again from the height the player holds now.
    s.liftComputed = false;
    bw_view_log("[VR] recenter requested\n");
}

float bw_view_match_height() {
    const pcvr::FrameState& f = *bw_vr_frame();
    if (!bw_vr_active() || !f.head.tracked) return -100.0f;
    const float e = f.head.pose.m[1][3];
    // An eye outside 0.8 to 2.4 m, or NaN, is no believable height, and -100 tells the caller
    // there is no answer.
    if (!(e >= 0.8f && e <= 2.4f)) return -100.0f;
    // An eye at 1.75 m gives -0.15, and one at 2.3 m is held at -0.5, the lowest offset
    // heightOffset allows. The setting is not written here; the caller gets the value.
    const float answer = std::max(-0.5f, 1.6f - e);
    if (std::fabs(answer - bw_view_setting(ViewSetting::HeightOffset)) > 0.02f) bw_comfort_start_fade(0.25f);
    bw_view_log("[VR] match my height: eyes at %.2f m, Height Offset %+.2f m\n", e, answer);
    return answer;
}

bool bw_view_listener_at_head(float position[3], float matrix[3][4]) {
    const ViewState& s = bw_view_state();
    const pcvr::WorldMapping& mapping = *bw_vr_world_mapping();
    const pcvr::FrameState& f = *bw_vr_frame();
    if (!bw_vr_active() || !s.live || !mapping.mapped || !f.head.tracked || !position || !matrix) return false;
    const pcvr::Vec3 head = bw_view_head_world(mapping);
    const float heading = mapping.yaw + bw_view_heading(f.head.pose);
    const float c = std::cos(heading), sn = std::sin(heading);
    // Only the heading is kept, so nodding or tilting the head does not tilt the listener.
    const pcvr::Mat34 level = {{{c, 0.0f, sn, head.x}, {0.0f, 1.0f, 0.0f, head.y}, {-sn, 0.0f, c, head.z}}};
    const ViewSwitches& sw = bw_view_switches();
    // Logged before the outputs are overwritten, because the distances and angles compare the
    // listener passed in with the head.
    if (sw.logListener) {
        int camera = -1;
        for (int i = 0; i < 2 && camera < 0; ++i) {
            if (!g_listener.seen[i]) {
                g_listener.seen[i] = true;
                g_listener.position[i] = pcvr::Vec3::of(position);
                camera = i;
            } else if (pcvr::Vec3::of(position) == g_listener.position[i]) {
                camera = i;
            }
        }
        if (camera >= 0 && f.time - g_listener.lastLog[camera] >= 1.0) {
            g_listener.lastLog[camera] = f.time;
            const float u = std::max(mapping.unitsPerMetre, 1e-3f);
            const float dx = position[0] - head.x, dy = position[1] - head.y, dz = position[2] - head.z;
            // The third row of a view matrix is the camera's back axis in the world, the same axis
            // the heading is measured on.
            const pcvr::Vec3 back = pcvr::Vec3::of(matrix[2]);
            const float off = bw_view_wrap(std::atan2(back.x, back.z) - heading) * 180.0f / kViewPi;
            const float pitch = std::asin(std::clamp(-back.y, -1.0f, 1.0f)) * 180.0f / kViewPi;
            const int model = s.captainModel;
            bw_view_log(
                "[VR] listener: camera %d (playing %s): %s listener %.2f m from your head (%.2f m to the side "
                "and front, %+.2f m up), facing %.0f deg off your heading, pitched %.0f deg\n",
                camera,
                model == 1   ? "Wemmet"
                : model == 2 ? "the President"
                             : "Kestor",
                sw.gameListener ? "the game's" : "our", std::sqrt(dx * dx + dy * dy + dz * dz) / u,
                horizontal(dx, dz) / u, dy / u, off, pitch);
        }
    }
    // False leaves the caller's position and matrix as they came, so its own listener stands.
    if (sw.gameListener) return false;
    head.store(position);
    bw_view_inverse(level, matrix);
    const ViewGame& g = bw_view_game();
    float old[3] = {0.0f, 0.0f, 0.0f};
    // Both listener slots get the head's place; the first call also hands back the old position,
    // which only the log line at every 90th copy uses.
    const bool first = g.copyListener(0, position, matrix, old);
    g.copyListener(1, position, matrix, nullptr);
    if (first && sw.logListener && ++g_listener.copies % 90 == 0) {
        const float dx = old[0] - head.x, dy = old[1] - head.y, dz = old[2] - head.z;
        bw_view_log("[VR] listener: the game's ear (Kestor's camera, camera 0) was %.1f units from your head%c",
                    std::sqrt(dx * dx + dy * dy + dz * dz), '\n');
    }
    return true;
}

void bw_view_play_view_reset() {
    // Assigning fresh records restores every default at once, and the listener's log starts over
    // with them.
    bw_view_state() = ViewState{};
    g_listener = ListenerLog{};
}

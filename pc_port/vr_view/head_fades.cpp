// The head where the captain cannot go: into the ground, past a wall's face
// or inside an enemy's body. Once a frame the head view turns how deep it is
// into a fade, holds the lean against walls, and makes the frame's fade.
#include <algorithm>
#include <cmath>

#include "pc_port/vr/vr_mode.h"
#include "pc_port/vr/vr_vec3.h"
#include "pc_port/vr_cards/comfort.h"
#include "pc_port/vr_view/body_depth.h"
#include "pc_port/vr_view/view.h"
#include "pc_port/vr_view/view_game.h"
#include "pc_port/vr_view/view_state.h"
#include "pc_port/vr_view/view_switches.h"

using pcvr::VrMode;

namespace {

// Stands for no wall or no body found. The per-frame checks treat a result above -1e8 as a real
// distance and turn the rest into -100 m.
constexpr float kNone = kViewNoDepth;

struct BodySlot {
    // -1 marks a free slot. The seconds in inside are added up per enemy type, so two enemies of
    // one type share a slot.
    int type = -1;
    float inside = 0.0f;
};

// Kept from frame to frame. Depths are in metres with -100 for nothing near; the start times of
// -100 lie far enough back that the first body check begins with empty slots.
struct HeadFadeState {
    bool inWall = false;
    double lastLeanLog = -100.0;
    float lastDepth = -100.0f;
    float bodyFade = 0.0f;
    BodySlot slots[4];
    float clearTime = 1.0f;
    double lastBodyCheck = -100.0;
    bool insideBody = false;
    float headViewTime = 0.0f;
    int wallRays = 0;
    int playViews = 0;
    bool faceWallDone = false;
};
HeadFadeState g_fade;

// Plants, grass, Hiba and the like: the head passes through them unfaded.
constexpr int kHeadFadesLeftOut[] = {16, 20, 21, 22, 46, 47, 48, 49, 50, 51, 52,
                                     77, 80, 81, 85, 86, 87, 88, 89, 90, 91, 92};

bool leftOut(int type) {
    return std::find(std::begin(kHeadFadesLeftOut), std::end(kHeadFadesLeftOut), type) != std::end(kHeadFadesLeftOut);
}

void emptySlots() {
    for (BodySlot& slot : g_fade.slots) slot = BodySlot{};
    g_fade.clearTime = 1.0f;
}

// The five accessors the shared tree walk asks for, in the same shape as those for the game's own
// CollPart, so both trees are measured by one template.
struct ViewPartAccess {
    static const float* centre(const ViewBodyPart& p) { return p.centre; }
    static float radius(const ViewBodyPart& p) { return p.radius; }
    static int kind(const ViewBodyPart& p) { return p.kind; }
    static const ViewBodyPart* child(const ViewBodyPart& p) { return p.child; }
    static const ViewBodyPart* next(const ViewBodyPart& p) { return p.next; }
};

float horizontal(float x, float z) { return std::sqrt(x * x + z * z); }

// Answers 0 to 1 and leaves the eye's height over the highest ground, in metres, in over; 9 stays
// there when no ground is found.
float groundFade(pcvr::Vec3 eye, float u, float* over) {
    float low = 0.0f, high = 0.0f;
    *over = 9.0f;
    if (!bw_view_ground_heights(eye.x, eye.z, &low, &high)) return 0.0f;
    const float h = (eye.y - high) / u;
    *over = h;
    // Under a bridge the highest ground is the deck overhead. With the deck 2 m up and the eye at
    // 1.5 m, h is -0.5 and would fade fully, but the layers lie 2 m apart and the eye is well off
    // the lower one, so the view stays.
    const bool oneLayer = (high - low) / u < 0.3f || (eye.y - low) / u < 0.06f;
    if (!oneLayer || h < -0.6f || h > 0.22f) return 0.0f;
    // Clear at 0.22 m over the ground, half faded at 0.13 m, full from 0.04 m down.
    return std::min(1.0f, (0.22f - h) / 0.18f);
}

// The wall check and the lean hold; answers the wall's fade.
float wallCheck(ViewState& s, pcvr::Vec3 eye, float u, float offReference, double now) {
    const float lean = pcvr::length(s.lean);
    float n = -100.0f;
    // The ray is cast only when the head has left the captain or its reference. It runs 0.15 m
    // beyond the eye, so a wall is noticed slightly before the fade begins at 0.12 m short of its
    // face.
    if (lean > 0.0f || offReference > 0.05f) {
        const float r = bw_view_wall_ray(eye.x, eye.y, eye.z, 0.15f * u);
        if (r > -1e8f) n = r / u;
    }
    s.wallDistance = n;
    if (n > -50.0f) {
        const bool into = n > -0.12f;
        if (into != g_fade.inWall) {
            g_fade.inWall = into;
            bw_view_log("[VR] head %s a wall (%.2f m %s its face; %.2f m past the captain)\n", into ? "into" : "out of",
                        std::fabs(n), n > 0.0f ? "past" : "short of", lean / u);
        }
        // Dropping the lean puts the view back at the captain. The fade returned below is still
        // full for this frame, since n was measured before the jump.
        if (n > 0.45f) {
            s.lean = {};
            bw_comfort_start_fade(0.3f);
            bw_view_log("[VR] head deep in a wall: back to the captain\n");
        }
        // With n at -0.12 m the fade is 0, at 0.03 m it is 0.5 and from 0.18 m it is 1.
        return std::clamp((0.12f + n) / 0.3f, 0.0f, 1.0f);
    }
    // The ray no longer finds a wall, so there is no distance to report and the log gets a fixed
    // 100.
    if (g_fade.inWall) {
        g_fade.inWall = false;
        bw_view_log("[VR] head %s a wall (%.2f m %s its face; %.2f m past the captain)\n", "out of", 100.0, "short of",
                    lean / u);
    }
    const float switched = bw_view_switches().leanMax;
    const float limit = switched > 0.0f ? switched : 0.6f;
    // Reached only with no wall in range. A lean of 0.9 m against the 0.6 m limit is scaled by
    // 0.67, which shortens it and keeps its direction.
    if (lean > limit * u) {
        const float k = limit * u / lean;
        s.lean = s.lean * k;
        if (now - g_fade.lastLeanLog >= 5.0) {
            g_fade.lastLeanLog = now;
            bw_view_log("[VR] head %.2f m past the captain, no wall: held at %.2f m (the world follows)\n", lean / u,
                        limit);
        }
    }
    return 0.0f;
}

// The body check: answers the body's part of the fade.
float bodyCheck(pcvr::Vec3 eye, float u, float dt, double now, float* depth) {
    int type = -1;
    const float at = bw_view_enemy_at_head(eye.x, eye.y, eye.z, &type);
    float n = std::max(-100.0f, at > -1e8f ? at / u : -100.0f);
    const float test = bw_view_switches().bodyAtHead;
    // A forced run for testing: for three seconds of head-view time the head counts as at least
    // 0.3 m deep in a body of type 1000, which then goes through the same slots and timers as a
    // real one.
    if (test >= 0.0f && g_fade.headViewTime >= test && g_fade.headViewTime < test + 3.0f) {
        n = std::max(n, 0.3f);
        type = 1000;
    }
    *depth = n;
    float closing = 0.0f;
    // How much deeper the head got since the last check, at most 0.6 m. It is counted only when
    // both depths are nearer than 1 m outside, so the jump from -100 to a first reading does not
    // look like a rush.
    if (n > -1.0f && g_fade.lastDepth > -1.0f) closing = std::min(0.6f, std::max(0.0f, n - g_fade.lastDepth));
    g_fade.lastDepth = n;
    // Adding the closing distance fades ahead of the movement. From -0.1 m to 0.05 m the closing
    // is 0.15 m and the target 0.75, while a still head at 0.05 m gives 0.
    const float target = (n + closing - 0.05f) / 0.2f;
    // After a gap of more than half a second in the checks the old times no longer describe one
    // stay, so counting starts over.
    if (now - g_fade.lastBodyCheck > 0.5) emptySlots();
    g_fade.lastBodyCheck = now;
    if (target < 0.0f) {
        g_fade.clearTime += dt;
        // The slots survive short exits. Without the half second of clear view, a head bobbing at
        // a body's edge would get a new 0.75 s each time.
        if (g_fade.clearTime >= 0.5f) emptySlots();
        g_fade.bodyFade = std::max(0.0f, g_fade.bodyFade - dt / 0.15f);
        if (g_fade.insideBody) {
            g_fade.insideBody = false;
            bw_view_log("[VR] head out of the enemy's body\n");
        }
        return g_fade.bodyFade;
    }
    float d = std::min(1.0f, target);
    g_fade.clearTime = 0.0f;
    BodySlot* slot = nullptr;
    // The whole table is searched for the type before a free slot is taken, so one type never
    // fills two slots.
    for (BodySlot& b : g_fade.slots)
        if (b.type == type) slot = &b;
    for (BodySlot& b : g_fade.slots) {
        if (slot) break;
        if (b.type == -1) {
            b.type = type;
            b.inside = 0.0f;
            slot = &b;
        }
    }
    if (!slot) {
        d = 0.0f; // a fifth type within the window: the view stays
    } else {
        const float before = slot->inside;
        slot->inside += dt;
        // Past 0.75 s in one type the target drops to 0, so a player stuck in a body is not left
        // in the dark. The time before this step makes the log line appear once per stay.
        if (slot->inside > 0.75f) {
            d = 0.0f;
            if (before <= 0.75f)
                bw_view_log(
                    "[VR] body fade: 0.75 s round the head (type %d) - the view comes back until the head is "
                    "clear\n",
                    type);
        }
    }
    // The fade rises at once but falls by at most dt / 0.15, so a full fade takes 0.15 s to clear
    // even when d is already 0.
    g_fade.bodyFade = std::max(g_fade.bodyFade - dt / 0.15f, d);
    if (!g_fade.insideBody) {
        g_fade.insideBody = true;
        bw_view_log("[VR] head inside an enemy's body (type %d, %.2f m in, closing %.2f m a frame)\n", type, n,
                    closing);
    }
    return g_fade.bodyFade;
}

// Test run behind a switch: on the 300th counted play view it moves the captain to a wall, once.
void faceWallRun(ViewState& s) {
    if (!bw_view_switches().faceWall || g_fade.faceWallDone || s.mode != VrMode::Play) return;
    if (++g_fade.playViews < 300) return;
    // Set before the attempt, so a failed search is not repeated each frame.
    g_fade.faceWallDone = true;
    if (bw_view_face_wall_test(0.5f * s.play.unitsPerMetre)) {
        // The captain has jumped, so the lean and the previous view belong to the old place and
        // are dropped.
        s.recenterPending = true;
        s.lean = {};
        s.previousValid = false;
    }
}

} // namespace

float bw_view_body_depth(const ViewBodyPart* first, float x, float y, float z, int budget) {
    return bw_view_tree_depth<ViewBodyPart, ViewPartAccess>(first, x, y, z, budget);
}

// Casts a level ray at the eye's height from above the captain through the eye and reach units on.
// The answer is in world units: positive when the eye is past the face, negative when it is short
// of it.
float bw_view_wall_ray(float x, float y, float z, float reach) {
    ViewCaptain c{};
    const ViewGame& g = bw_view_game();
    if (!bw_vr_active() || !g.running() || !g.captain(&c)) return kNone;
    const float dx = x - c.position[0], dz = z - c.position[2];
    const float gap = horizontal(dx, dz);
    // Too close to the captain to give a direction; this also keeps the division below from a zero
    // gap.
    if (gap < 0.5f) return kNone;
    const float dir[2] = {dx / gap, dz / gap};
    const float from[3] = {c.position[0], y, c.position[2]};
    const float to[3] = {c.position[0] + dir[0] * (gap + reach), y, c.position[2] + dir[1] * (gap + reach)};
    float hits[8][3];
    float best = kNone;
    for (auto test : {g.mapSegment, g.platformSegment}) {
        const int n = test(from, to, hits, 8);
        for (int i = 0; i < n; ++i) {
            const float along = (hits[i][0] - c.position[0]) * dir[0] + (hits[i][2] - c.position[2]) * dir[1];
            // The largest value belongs to the hit nearest the captain. With the eye 30 units out,
            // a face at 25 gives 5 and one at 32 gives -2.
            best = std::max(best, gap - along);
        }
    }
    // Logs every tenth ray, with a second one 12 units over the feet to show whether the map has a
    // wall lower down. It reuses hits, so it has to come after best is settled.
    if (bw_view_switches().logWallRay && g_fade.wallRays++ % 10 == 0) {
        const float low[3] = {from[0], c.position[1] + 12.0f, from[2]};
        const float lowTo[3] = {to[0], c.position[1] + 12.0f, to[2]};
        const bool lowHit = g.mapSegment(low, lowTo, hits, 8) > 0;
        bw_view_log("[VR] wall ray: feet (%.1f %.1f %.1f) eye (%.1f %.1f %.1f) %.1f units out: %s; at +12 units: %s%c",
                    c.position[0], c.position[1], c.position[2], x, y, z, reach, best > kNone ? "a wall" : "none",
                    lowHit ? "a wall" : "none", '\n');
    }
    return best;
}

// Answers the greatest depth among the living, drawn enemies in world units, and that enemy's
// type. The type stays -1 when nothing is found.
float bw_view_enemy_at_head(float x, float y, float z, int* type) {
    if (type) *type = -1;
    const ViewGame& g = bw_view_game();
    const ViewEnemy* list = nullptr;
    // The game's answer points into a list it refills at each ask, so the pointer must not be kept
    // past the next one.
    const int count = bw_vr_active() && g.running() ? g.enemies(&list) : 0;
    float best = kNone;
    for (int i = 0; i < count && list; ++i) {
        const ViewEnemy& e = list[i];
        if (!e.alive || !e.tree || !e.depth || e.noDraw || leftOut(e.type)) continue;
        const float dx = e.position[0] - x, dz = e.position[2] - z;
        // A cheap level distance test that spares far enemies the walk through their collision
        // tree.
        if (dx * dx + dz * dz > 400.0f * 400.0f) continue;
        const float d = e.depth(e.tree, x, y, z, 256);
        if (d > best) {
            best = d;
            if (type) *type = e.type;
        }
    }
    return best;
}

// Looks in 72 directions, 5 degrees apart, for the nearest map wall and puts the captain distance
// units short of it, facing it. Angle 0 looks along +z. Answers false when there is no captain or
// no wall.
bool bw_view_face_wall_test(float distance) {
    ViewCaptain c{};
    const ViewGame& g = bw_view_game();
    if (!bw_vr_active() || !g.running() || !g.captain(&c)) return false;
    const float from[3] = {c.position[0], c.position[1] + 15.0f, c.position[2]};
    float nearest = 1e30f, facing = 0.0f;
    float hits[8][3];
    for (int i = 0; i < 72; ++i) {
        const float a = static_cast<float>(i) * 5.0f * kViewPi / 180.0f;
        const float to[3] = {from[0] + std::sin(a) * 500.0f, from[1], from[2] + std::cos(a) * 500.0f};
        const int n = g.mapSegment(from, to, hits, 8);
        for (int k = 0; k < n; ++k) {
            const float d = horizontal(hits[k][0] - from[0], hits[k][2] - from[2]);
            // Hits within 30 units are passed over, so the chosen wall leaves some room in front
            // of him.
            if (d > 30.0f && d < nearest) {
                nearest = d;
                facing = a;
            }
        }
    }
    if (nearest > 1e29f) {
        bw_view_log("[Brimwater] test: no wall within 40 m%c", '\n');
        return false;
    }
    const float along = nearest - distance;
    float at[3] = {c.position[0] + std::sin(facing) * along, c.position[1], c.position[2] + std::cos(facing) * along};
    float y = at[1];
    // Without ground at the new spot he keeps his old height.
    if (g.mapHeight(at[0], at[2], &y)) at[1] = y;
    g.placeCaptain(at, facing);
    bw_view_log(
        "[Brimwater] test: a wall %.0f units off; the captain put %.0f units short of it, facing it, at (%.1f "
        "%.1f %.1f)%c",
        nearest, distance, at[0], at[1], at[2], '\n');
    // The wall ray asks for the captain's position afresh, so these readings start from where he
    // was just put.
    for (int ahead = 2; ahead <= 18; ahead += 2) {
        const float r = bw_view_wall_ray(at[0] + std::sin(facing) * static_cast<float>(ahead), at[1] + 20.0f,
                                         at[2] + std::cos(facing) * static_cast<float>(ahead), 2.0f);
        const bool wall = r > -1e8f;
        bw_view_log("[Brimwater] test: the eye %.0f units ahead of him: %s %.1f units%c", static_cast<double>(ahead),
                    wall ? "past the wall's face by" : "no wall", wall ? r : 0.0f, '\n');
    }
    return true;
}

// The eye is taken once, before the wall check may shorten the lean, so the ground, wall and body
// checks all judge the same point and a changed lean shows in a later eye position.
void bw_view_head_checks(float dt) {
    ViewState& s = bw_view_state();
    const pcvr::FrameState& f = *bw_vr_frame();
    // Keeps the divisions by u from a zero scale.
    const float u = std::max(s.play.unitsPerMetre, 1e-3f);
    g_fade.headViewTime += dt;
    const pcvr::Vec3 eye = bw_view_head_world(s.play);
    float over = 9.0f;
    const float ground = groundFade(eye, u, &over);
    const float off = horizontal(f.head.pose.m[0][3] - s.reference.x, f.head.pose.m[2][3] - s.reference.z);
    const float wall = wallCheck(s, eye, u, off, f.time);
    float depth = -100.0f;
    const float body = bodyCheck(eye, u, dt, f.time, &depth);
    // The strongest fade wins; they are not added, so two half fades stay a half fade.
    const float groundWallBody = std::max({ground, wall, body});
    const bool walking = s.lastRoomStepFrame != kNoFrame && f.frameNumber - s.lastRoomStepFrame <= 2;
    // Straying from the reference starts to fade at 0.45 m, is half at 0.625 m and full at 0.8 m.
    // A room step within the last two frames switches it off in play, where walking is meant to
    // carry the head away.
    const float stray = (s.mode != VrMode::Play || !walking) ? std::clamp((off - 0.45f) / 0.35f, 0.0f, 1.0f) : 0.0f;
    const float total = std::max({bw_view_game().napBlink(), bw_view_peek_fade(), stray, groundWallBody});
    bw_comfort_set_fade(total);
    if (bw_view_switches().logComfort) {
        int id = -1;
        bw_view_captain_state(&id);
        bw_view_log(
            "[VR comfort] f %llu eye %.2f m over the ground, past the captain %.2f m, wall face %.2f m, body "
            "%.2f m, off %.2f m walking %d state %d | fades: ground/wall/body %.2f stray %.2f total %.2f | "
            "carried %.2f (forced %.2f m/s, avg %.2f)\n",
            static_cast<unsigned long long>(f.frameNumber), over, pcvr::length(s.lean) / u, s.wallDistance, depth, off,
            walking ? 1 : 0, id, groundWallBody, stray, total, s.cameraVignette, s.straySpeed, s.strayAverage);
    }
    // Comes last because it may move the captain, and the fade above was made for the old place.
    faceWallRun(s);
}

// Drops only the body fade, its last depth and the slots. The wall state, the head-view time and
// the test counters go on.
void bw_view_head_fades_clear() {
    g_fade.bodyFade = 0.0f;
    g_fade.lastDepth = -100.0f;
    emptySlots();
}

// Forgets everything, so the forced body test and the face-wall test can run again.
void bw_view_head_fades_reset() { g_fade = HeadFadeState{}; }

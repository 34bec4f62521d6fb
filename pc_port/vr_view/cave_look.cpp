// The cave look-down: in first person, standing on a hole down asks at once
// and looking down into a cave entrance's mouth asks whether to go in, as
// the game's A would; once a visit, so that after No the captain steps off
// before it asks again.
#include <algorithm>
#include <cmath>

#include "pc_port/vr/vr_input.h"
#include "Game/hooks/vr_view.h"
#include "pc_port/vr_view/table_switches.h"
#include "pc_port/vr_view/tabletop_state.h"
#include "pc_port/vr_view/view.h"
#include "pc_port/vr_view/view_game.h"
#include "pc_port/vr_view/view_state.h"

namespace {

// Works out, frame by frame, when a cave target should press A for the player; bw_view_cave_look
// returns true on the frame that does. A call first checks that the frames run on without a gap,
// then reads the game's target, leaves the old target or meets the new one, and last runs a short
// dwell: by standing on a hole, or by the head's line of sight into an entrance. All steps share
// g_look, whose armed flag a press spends and moving away sets again. The test log and its drawn
// marks decide nothing.
constexpr int kHole = 2, kEntrance = 3;
constexpr float kDwell = 0.1f;
constexpr float kMouthHeight = 16.0f;

// The kind and position stay stored after the flag is spent, because the distance that arms it
// again is measured from them. A kind of 0 means no target is held.
struct CaveLook {
    bool armed = false;
    bool looking = false;
    float timer = 0.0f;
    uint64_t lastFrame = kNoFrame;
    int kind = 0;
    pcvr::Vec3 position;
    // Frame time at which the target was first missed, or -1 while one is reported, so it times
    // one unbroken absence.
    double leftTime = -1.0;
    double lookStart = 0.0;
    // -1 nothing reported yet, 0 last reported outside the mouth, 1 inside; the log line is
    // written on a change.
    int sightReport = -1;
    double nextReport[2] = {0.0, 0.0};
};
CaveLook g_look;

const char* targetName(int kind) { return kind == kHole ? "a hole down" : "a cave's entrance"; }
double now() { return bw_vr_frame()->time; }

struct Record {
    bool valid = false;
    pcvr::Vec3 target;
    pcvr::Vec3 captain;
};

float flatDistance(pcvr::Vec3 a, pcvr::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Far enough from the stored target to ask again.
bool farEnough(const Record& r) {
    if (!r.valid) return false;
    // Height is ignored in this distance, so an entrance has a second way out: a captain 30 units
    // from its middle but 4 above its foot already counts as off it.
    const float d = flatDistance(r.captain, g_look.position);
    if (g_look.kind == kHole) return d > 72.0f;
    return d > 47.0f || r.captain.y - g_look.position.y < 5.0f;
}

// Leaves kind and position alone, so that away and meet can still tell when the captain has left
// the target that is now spent.
void disarm() {
    g_look.armed = false;
    g_look.looking = false;
    g_look.timer = 0.0f;
    g_look.sightReport = -1;
}

struct Sight {
    float pitch = 0.0f;
    float distance = -1.0f; // -1: the sight misses the mouth
    pcvr::Vec3 eye;
};

Sight sightOf(pcvr::Vec3 target) {
    Sight s;
    const pcvr::WorldMapping& m = *bw_vr_world_mapping();
    s.eye = bw_view_head_world(m);
    // The head looks along the negative of its pose's third column. That direction is in room
    // space and has to be turned by the mapping's yaw before it can be compared with a world
    // target.
    pcvr::Vec3 dir = -pcvr::column(bw_vr_frame()->head.pose, 2);
    bw_view_rotate(m.yaw, dir.x, dir.z, &dir.x, &dir.z);
    const float len = pcvr::length(dir);
    if (len < 1e-6f) return s;
    dir = dir / len;
    s.pitch = std::asin(std::clamp(-dir.y, -1.0f, 1.0f)) * 180.0f / kViewPi;
    const float mouth = target.y + kMouthHeight;
    // The sight is met with the level plane through the mouth, so the eye must be above it and the
    // look clearly downward; a near level look would divide by almost nothing. With the eye 24
    // units over the mouth and a look 45 degrees down, the sight lands 24 units ahead, so a middle
    // 24 units in front gives distance 0.
    if (dir.y < -0.05f && s.eye.y > mouth) {
        const float t = (mouth - s.eye.y) / dir.y;
        s.distance = flatDistance({s.eye.x + dir.x * t, mouth, s.eye.z + dir.z * t}, target);
    }
    return s;
}

// The first reason that holds is the one told: switched off, then not armed, then a busy hand.
const char* suffix(bool enabled, bool handBusy) {
    if (!enabled) return " (off)";
    if (!g_look.armed) return " (waits for a step off)";
    if (handBusy) return " (a hand is busy)";
    return "";
}

void marks(pcvr::Vec3 target) {
    const ViewGame& g = bw_view_game();
    const float u = bw_vr_world_mapping()->unitsPerMetre;
    const uint32_t ring = 0x40E0FFA0u, post = 0x40E0FFC0u, even = 0xFFE040E0u;
    const pcvr::Vec3 t = target;
    const float y = t.y + kMouthHeight + 0.3f;
    for (int i = 0; i < 64; ++i) {
        const float a0 = 2.0f * kViewPi * i / 64.0f, a1 = 2.0f * kViewPi * (i + 1) / 64.0f;
        const pcvr::Vec3 p0{t.x + 20.0f * std::cos(a0), y, t.z + 20.0f * std::sin(a0)};
        const pcvr::Vec3 p1{t.x + 20.0f * std::cos(a1), y, t.z + 20.0f * std::sin(a1)};
        g.addLine(p0, p1, ring, 0.02f * u);
    }
    g.addLine(t, {t.x, t.y + 60.0f, t.z}, post, 0.015f * u);
    for (int i = 1; i <= 6; ++i) {
        const float h = t.y + 10.0f * i;
        const uint32_t c = i % 2 == 0 ? even : post;
        g.addLine({t.x - 3.0f, h, t.z}, {t.x + 3.0f, h, t.z}, c, 0.02f * u);
        g.addLine({t.x, h, t.z - 3.0f}, {t.x, h, t.z + 3.0f}, c, 0.02f * u);
    }
}

void testLog(const Sight& s, const Record& r, pcvr::Vec3 target, bool aiming, bool enabled, bool busy) {
    if (!bw_table_switches().caveLog) return;
    const char* tail = suffix(enabled, busy);
    if (now() >= g_look.nextReport[1]) {
        g_look.nextReport[1] = now() + 1.0;
        const float mouth = target.y + kMouthHeight;
        bw_view_log(
            "[VR] cave look (test): pitch %.0f deg, sight meets the mouth %.0f units from its middle (mouth "
            "%.0f, %.1f over the foot); the eye %.1f over the mouth, %.0f units from its middle; the captain's "
            "feet %.1f over the foot, %.0f units from its middle; %s%s\n",
            s.pitch, s.distance, 20.0, kMouthHeight, s.eye.y - mouth, flatDistance(s.eye, target),
            r.captain.y - target.y, flatDistance(r.captain, target), aiming ? "in" : "out", tail);
    }
    marks(target);
    // Uses the limits for starting a look, not the wider ones that hold it, so during a look this
    // can say out while the line above says in.
    const bool in = s.pitch >= 20.0f && s.distance >= 0.0f && s.distance <= 20.0f;
    if (g_look.sightReport != (in ? 1 : 0)) {
        g_look.sightReport = in ? 1 : 0;
        bw_view_log("[VR] cave look (test): the sight %s the mouth (%.0f deg, %.0f units from its middle)%s\n",
                    in ? "is in" : "is out of", s.pitch, s.distance, tail);
    }
}

void pulseBoth() {
    bw_vr_haptic_pulse(0, 0.03f, 120.0f, 0.25f);
    bw_vr_haptic_pulse(1, 0.03f, 120.0f, 0.25f);
}

// The sight test of an entrance; true presses A.
bool lookInto(const Record& r, bool trigger, bool enabled, bool busy) {
    CaveLook& c = g_look;
    const Sight s = sightOf(c.position);
    const bool hitMouth = s.distance >= 0.0f;
    // A look starts at 20 degrees and 20 units but holds to 15 degrees and 24 units, so a small
    // head shake at the rim doesn't restart the dwell. At 17 degrees and 22 units a running look
    // goes on, while a new one would not begin.
    const bool aiming =
        hitMouth && (c.looking ? s.pitch >= 15.0f && s.distance <= 24.0f : s.pitch >= 20.0f && s.distance <= 20.0f);
    testLog(s, r, c.position, aiming, enabled, busy);
    // With trigger false the call serves the test log alone and leaves the dwell as it was.
    if (!trigger) return false;
    if (aiming) {
        if (!c.looking) {
            c.lookStart = now();
            c.looking = true;
            bw_view_log("[VR] cave look: looking down into %s (%.0f deg below level, %.0f units from its middle)\n",
                        targetName(c.kind), s.pitch, s.distance);
        }
        c.timer += bw_vr_frame()->dt;
        // The small allowance covers rounding in the summed frame times: nine frames of 1/90 s
        // make 0.1 s and should pass on the ninth, even if the float sum falls a hair short.
        if (c.timer + 1e-6f < kDwell) return false;
        bw_view_log("[VR] cave look: looked down into %s (%.2f s): the game's A - its question opens\n",
                    targetName(c.kind), now() - c.lookStart);
        c.armed = c.looking = false;
        c.timer = 0.0f;
        pulseBoth();
        return true;
    }
    if (c.looking)
        bw_view_log("[VR] cave look: looked away after %.2f s (%.0f deg, %.0f units from its middle)\n",
                    now() - c.lookStart, s.pitch, s.distance);
    c.looking = false;
    c.timer = 0.0f;
    return false;
}

// Returns false when there is no target now and none to leave, which is also where the flag gets
// armed for the next arrival. Any frame in which this was not called counts as a gap and disarms,
// so a captain found standing on a target afterwards has to step off first.
bool continuity(int kind) {
    CaveLook& c = g_look;
    const uint64_t frame = bw_vr_frame()->frameNumber;
    const bool continuous = c.lastFrame != kNoFrame && frame == c.lastFrame + 1;
    c.lastFrame = frame;
    const bool atTarget = kind == kHole || kind == kEntrance;
    if (bw_table_switches().caveSeen && !atTarget) bw_view_cave_look_mark_seen();
    if (!atTarget && c.kind == 0) {
        c.timer = 0.0f;
        c.armed = true;
        c.looking = false;
        if (!continuous) c.sightReport = -1;
        return false;
    }
    if (!continuous) disarm();
    return true;
}

// An armed target is dropped at once. A spent one is kept until the absence has lasted a second or
// the captain is far enough off, so a brief flicker of the reported kind can't ask the question
// twice.
bool away(const Record& r) {
    CaveLook& c = g_look;
    if (c.leftTime < 0.0) c.leftTime = now();
    if (c.armed) {
        bw_view_log("[VR] cave look: away from %s%s\n", targetName(c.kind), "");
        c.kind = 0;
    } else if (now() - c.leftTime >= 1.0 || farEnough(r)) {
        bw_view_log("[VR] cave look: away from %s%s\n", targetName(c.kind),
                    c.kind == kHole ? " - walking onto one opens it again" : " - looking down into one opens it again");
        c.kind = 0;
        c.armed = true;
    }
    c.looking = false;
    c.timer = 0.0f;
    return false;
}

const char* arrival(bool enabled) {
    if (!enabled)
        return bw_vr_settings()->caveLook ? "not now (a test script, a card or the tabletop): A opens it"
                                          : "Look Down to Enter is off: A opens it";
    if (!g_look.armed) return "it waits until the captain steps off (its question or a menu came between)";
    return g_look.kind == kHole ? "on it: its question opens" : "looking down into it opens its question";
}

void meet(int kind, const Record& r, bool enabled) {
    CaveLook& c = g_look;
    // The same kind within one unit is the same target, and it can be armed again here while the
    // game still reports it, once the captain is far enough out.
    const bool same = kind == c.kind && flatDistance(r.target, c.position) <= 1.0f;
    if (same) {
        if (!c.armed && farEnough(r)) {
            c.armed = true;
            bw_view_log("[VR] cave look: off %s's mound - %s\n", targetName(kind),
                        kind == kHole ? "walking onto it opens it again" : "looking down into it opens it again");
        }
        return;
    }
    // Going straight from a hole to an entrance, or back, arms the new target without a step off.
    // Another target of the same kind keeps the flag as it stands.
    if (c.kind != 0 && c.kind != kind) c.armed = true;
    c.kind = kind;
    c.position = r.target;
    bw_view_log("[VR] cave look: at %s - %s\n", targetName(kind), arrival(enabled));
}

} // namespace

// Fills the record as valid flag, target x y z, captain x y z, even when the result is 0; a null
// record asks for the kind alone.
int bw_view_cave_look_target(float record[7]) {
    bool valid = false;
    float target[3] = {0.0f, 0.0f, 0.0f}, captain[3] = {0.0f, 0.0f, 0.0f};
    const int kind = bw_table_game().caveTarget(&valid, target, captain);
    if (record) {
        record[0] = valid ? 1.0f : 0.0f;
        for (int i = 0; i < 3; ++i) {
            record[1 + i] = target[i];
            record[4 + i] = captain[i];
        }
    }
    return valid && (kind == kHole || kind == kEntrance) ? kind : 0;
}

void bw_view_cave_look_mark_seen() { bw_table_game().markCavesSeen(); }

bool bw_view_cave_look(int kind, bool handBusy) {
    CaveLook& c = g_look;
    if (!bw_vr_active()) return false;
    // Has to come before the other early returns below, since it stamps the frame number that the
    // next call compares with.
    if (!continuity(kind)) return false;
    float raw[7];
    const int found = bw_view_cave_look_target(raw);
    Record r;
    r.valid = raw[0] > 0.5f;
    for (int i = 0; i < 3; ++i) {
        r.target[i] = raw[1 + i];
        r.captain[i] = raw[4 + i];
    }
    if (bw_table_switches().caveLog && r.valid && now() >= c.nextReport[0]) {
        c.nextReport[0] = now() + 1.0;
        const pcvr::Vec3 where = found == kind && found != 0 ? r.target : c.position;
        bw_view_log("[VR] cave look (test): the captain %.0f units from %s's middle, his feet %.1f over its foot; %s\n",
                    flatDistance(r.captain, where), targetName(found == kind && found != 0 ? kind : c.kind),
                    r.captain.y - where.y, c.armed ? "ready" : "waits for a step off");
    }
    if (kind != kHole && kind != kEntrance) return away(r);
    c.leftTime = -1.0;
    // The caller's kind and the game's own answer must agree; until they do the dwell starts over,
    // but the armed flag is kept.
    if (found != kind) {
        c.looking = false;
        c.timer = 0.0f;
        return false;
    }
    const TableSwitches& sw = bw_table_switches();
    const bool enabled = bw_vr_settings()->caveLook && (!sw.script || sw.scriptCaveLook) &&
                         !bw_view_game().cardShowing() && !bw_view_tabletop_on();
    meet(kind, r, enabled);
    const bool tracked = bw_vr_frame()->head.tracked;
    if (enabled && c.armed && !handBusy) {
        // A hole needs no sight test, but the dwell still counts tracked frames only and starts
        // again from zero when tracking drops.
        if (kind == kHole) {
            c.looking = false;
            if (!tracked) {
                c.timer = 0.0f;
                return false;
            }
            c.timer += bw_vr_frame()->dt;
            if (c.timer + 1e-6f < kDwell) return false;
            bw_view_log("[VR] cave look: walked onto %s: the game's A - its question opens\n", targetName(kind));
            c.armed = false;
            c.timer = 0.0f;
            pulseBoth();
            return true;
        }
        return tracked && lookInto(r, true, enabled, handBusy);
    }
    if (kind == kHole) {
        c.looking = false;
        c.timer = 0.0f;
        return false;
    }
    if (sw.caveLog && tracked) lookInto(r, false, enabled, handBusy);
    return false;
}

// Starts unarmed with no last frame, so a captain already on a target after a reset isn't asked
// until he has left it.
void bw_table_cave_reset() { g_look = CaveLook{}; }

// The punch: an empty hand that was calm and then swings fast sweeps a ball
// the size of the fist along its path and asks the game whether it touched
// an enemy's body (or a Pellet Blossom's stem). A fist that stops short of a
// body has its drawn glove reach on to it, and the touch is tried again at
// the end of that reach.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "pc_port/vr/vr_input.h"
#include "pc_port/vr_controls/glove_frame.h"
#include "pc_port/vr_controls/gestures.h"
#include "pc_port/vr_controls/hand_play.h"
#include "pc_port/vr_controls/play_neighbours.h"
#include "pc_port/vr_render/glove_pose.h"

namespace {

// The fist's points of the posed glove in the palm frame (metres), round
// the fist's middle; made at the first use and empty without a glove.
struct FistPoints {
    // Set before the glove is asked for, so a failed attempt is not repeated on later calls.
    bool tried = false;
    pcvr::Vec3 middle;
    std::vector<pcvr::Vec3> points;
};

struct PunchShared {
    // The time before which neither hand may start another blow; each hand has its own, longer
    // wait as well.
    double cooldown = 0.0; // both hands
    int log = -1;          // BRIMWATER_LOG_PUNCH set, read on first use
    FistPoints fists[2];
};
PunchShared g_punch;

bool logging() {
    if (g_punch.log < 0) g_punch.log = std::getenv("BRIMWATER_LOG_PUNCH") != nullptr;
    return g_punch.log != 0;
}

// Limits a setting to 0.5 to 2.0, with 0.5 for one that is not a number.
float clampScale(float v) { return v > 0.5f ? std::fmin(v, 2.0f) : 0.5f; }
float sensitivity() { return clampScale(bw_vr_settings()->punchSensitivity); }
float punchReachScale() { return clampScale(bw_vr_settings()->reachScale); }
// Higher sensitivity lowers both thresholds together: at 2 the hand is calm below 0.4 m/s and
// punches from 0.7, at 0.5 the figures are 1.6 and 2.8. Calm is always below the punch speed, so a
// hand hovering near one threshold does not keep rearming and striking.
float restSpeed() { return 0.8f / sensitivity(); }
float punchSpeed() { return 1.4f / sensitivity(); }

pcvr::Vec3 grabRoom(int hand) {
    return bw_play_hand_point(bw_vr_frame()->hands[hand & 1], hand, {0.0f, -0.022f, 0.0f});
}

float smoothstep(float x) { return x * x * (3.0f - 2.0f * x); }

// A hand that holds a stem, carries a Zibbi or is plucking can neither punch nor go on reaching.
bool busy(const HandPlayState& h) { return h.stem || h.heldColour >= 0 || h.plucking; }

// Brought back to unit length because callers pass distances separately from the direction.
pcvr::Vec3 toWorldDir(pcvr::Vec3 room) {
    pcvr::Vec3 out = bw_play_room_dir_to_world(room);
    bw_play_normalise(out.x, out.y, out.z);
    return out;
}

void felt(int hand, bool hit) {
    if (hit) {
        bw_vr_haptic_pulse(hand, 0.12f, 60.0f, 1.0f);
    } else {
        bw_vr_haptic_pulse(hand, 0.03f, 90.0f, 0.4f);
    }
}

// Disarming means the hand must slow below the rest speed before it can hit again. After a blow at
// 10.00 s the other hand may strike from 10.25 s and this one from 10.45 s.
void landed(int hand, double now) {
    HandPlayState& h = bw_play_hand(hand);
    h.punch.punching = 0;
    h.punchArmed = 0;
    h.punch.nextPunch = now + 0.45;
    g_punch.cooldown = now + 0.25;
}

// The game's table takes the record's arrays.
int32_t gamePunch(pcvr::Vec3 from, pcvr::Vec3 dir, float radius, float length, float stemMode, float damage,
                  pcvr::Vec3* touch) {
    float a[3], d[3], t[3];
    from.store(a);
    dir.store(d);
    touch->store(t);
    GameHeapCall heaps;
    // Callers read 1 as a hit and 2 as a refusal; other results count as no touch.
    const int32_t r = bw_play_neighbours().punch(a, d, radius, length, stemMode, damage, t);
    *touch = pcvr::Vec3::of(t);
    return r;
}

// The touch once more at the end of a reach-on's way out.
void endTest(int hand, double now) {
    HandPlayState& h = bw_play_hand(hand);
    PunchFields& p = h.punch;
    const float u = bw_play_world_units();
    const float k = punchReachScale();
    // The test starts where the fist stopped, not where the hand is now, because the hand may
    // already be on its way back.
    const pcvr::Vec3 from = bw_play_room_to_world(p.stopCentre);
    const pcvr::Vec3 dir = toWorldDir(p.reachDir);
    const FistSphere f = bw_play_fist_sphere(hand, p.reachDir);
    const float radius = k * (0.02f + f.reach) * u;
    pcvr::Vec3 touch;
    // A stem gets a fixed length of 0.15 m scaled by the reach setting. A body gets the distance
    // the glove travelled plus 3 cm, so a body that shifted slightly is still touched.
    const int32_t r = p.onStem
                          ? gamePunch(from, dir, radius, k * 0.15f * u, 1.0f, bw_play_punch_damage(p.reachPeak), &touch)
                          : gamePunch(from, dir, radius, (0.03f + p.reachDistance) * u, 0.0f,
                                      bw_play_punch_damage(p.reachPeak), &touch);
    // A refusal starts the cooldowns just as a hit does and differs only in the feel and the log.
    // A miss starts none.
    if (r == 1 || r == 2) {
        landed(hand, now);
        felt(hand, r == 1);
        bw_play_log("[VR] punch: %s fist at %.1f m/s %s (the glove reached on %.2f m to it)\n", bw_play_side(hand),
                    double(p.reachPeak), r == 1 ? "hits" : "is refused", double(p.reachDistance));
        bw_play_punch_capture("reach");
    } else if (logging()) {
        bw_play_log("[VR] punch: %s glove reached on %.2f m to nothing (the body had gone)\n", bw_play_side(hand),
                    double(p.reachDistance));
    }
}

// Step 2: a running reach-on moves the drawn glove out, holds, and back.
void reachOnFrame(int hand, double now) {
    HandPlayState& h = bw_play_hand(hand);
    PunchFields& p = h.punch;
    // A negative start time means that no reach-on is running.
    if (p.reachStart < 0.0) return;
    const double e = now - p.reachStart;
    // Ends the reach when the hand becomes busy, when the clock has gone backwards, or when the
    // way out, the 0.05 s hold and the way back are all over. Dropping the pending test here keeps
    // it from firing in a later reach.
    if (busy(h) || e < 0.0 || e > p.outTime + 0.05 + p.backTime) {
        p.reachStart = -1.0;
        p.endTest = 0;
        return;
    }
    // The share of the full reach shown this frame: it eases from 0 to 1, holds at 1 and eases
    // back to 0. Halfway out it is 0.5.
    float w;
    if (e < p.outTime) {
        w = smoothstep(float(std::fmin(e / p.outTime, 1.0)));
    } else if (e < p.outTime + 0.05) {
        w = 1.0f;
    } else {
        w = 1.0f - smoothstep(float(std::fmin((e - p.outTime - 0.05) / p.backTime, 1.0)));
    }
    const FistSphere c = bw_play_fist_sphere(hand, p.reachDir);
    // The offset is taken from the fist's present centre, so at full weight the glove stands at
    // the target even while the real hand moves away.
    h.punchOffset = w * (p.stopCentre + p.reachDir * p.reachDistance - c.centre);
    h.punchStamp = now;
    if (p.endTest && e >= p.outTime) {
        // Cleared before the test so that it runs once per reach.
        p.endTest = 0;
        endTest(hand, now);
    }
}

// Looks ahead from the stopped fist for something to touch and, if there is, records a reach that
// reachOnFrame plays from the next update. The hit itself is decided later, by endTest.
void reachOn(int hand, double now) {
    HandPlayState& h = bw_play_hand(hand);
    PunchFields& p = h.punch;
    const float u = bw_play_world_units();
    const float k = punchReachScale();
    const FistSphere f = bw_play_fist_sphere(hand, p.dir);
    float start[3], way[3];
    bw_play_room_to_world(f.centre).store(start);
    p.dirWorld.store(way);
    bool onStem = false;
    float touch[3];
    float found;
    {
        GameHeapCall heaps;
        found = bw_play_neighbours().punchProbe(start, way, k * (0.05f + f.reach) * u, k * 0.3f * u, k * 0.15f * u,
                                                &onStem, touch);
    }
    // Written this way round so that a result that is not a number also means nothing was found.
    if (!(found >= 0.0f)) return;
    // The touch point back in the room: undo the mapping's shift, turn and scale.
    const pcvr::WorldMapping& m = *bw_vr_world_mapping();
    const pcvr::Vec3 rel = (pcvr::Vec3::of(touch) - m.origin) / u;
    const float c = std::cos(m.yaw), s = std::sin(m.yaw);
    const pcvr::Vec3 room{rel.x * c - rel.z * s, rel.y, rel.x * s + rel.z * c};
    pcvr::Vec3 d = room - f.centre;
    const float dist = pcvr::length(d);
    // A touch point practically at the fist's centre gives no usable direction, so the punch's own
    // is kept.
    d = dist > 1e-4f ? d / dist : p.dir;
    p.reachStart = now;
    p.stopCentre = f.centre;
    p.reachDir = d;
    const FistSphere along = bw_play_fist_sphere(hand, d);
    // The glove's extent depends on direction, so it is measured again along the new one and taken
    // off. A touch 0.30 m away with an extent of 0.06 m leaves 0.24 m to travel; one already
    // inside the glove leaves 0.
    p.reachDistance = std::fmax(0.0f, dist - along.reach);
    p.onStem = onStem;
    // Longer reaches take longer, with a floor for short ones. At 0.24 m both floors apply, 0.05 s
    // out and 0.1 s back; at 0.6 m it is 0.075 s and 0.12 s.
    p.outTime = std::fmax(0.05, 0.125 * p.reachDistance);
    p.backTime = std::fmax(0.1, p.reachDistance / 5.0);
    // Copied because a new swing may overwrite the peak while this reach is still running.
    p.reachPeak = p.peak;
    p.endTest = 1;
    if (logging()) {
        bw_play_log("[VR] punch: %s fist stopped %.2f m short of %s: the glove goes on to it\n", bw_play_side(hand),
                    double(p.reachDistance), onStem ? "a Pellet Blossom's stem" : "a body");
    }
}

// Step 3: the fist's speed, from the palm's own movement when that is faster.
float fistSpeed(int hand, pcvr::Vec3 palm, double now, pcvr::Vec3& dir, pcvr::Vec3& from) {
    PunchFields& p = bw_play_hand(hand).punch;
    const pcvr::Vec3 v = pcvr::Vec3::of(bw_vr_frame()->hands[hand & 1].grip.velocity);
    float speed = pcvr::length(v);
    dir = speed > 0.001f ? v / speed : pcvr::Vec3{};
    from = palm;
    const double t0 = p.lastPalmTime;
    // Movement is used only against a previous palm at most half a second old; after a longer gap
    // the sweep starts at the present palm.
    if (t0 >= 0.0 && now > t0 && now - t0 < 0.5) {
        const pcvr::Vec3 d = palm - p.lastPalm;
        const float moved = pcvr::length(d);
        const float m = moved / float(now - t0);
        // The cap discards jumps in tracking: 20 cm in 11 ms would be 18 m/s. Since m is above a
        // speed of at least 0, moved is not zero in the division.
        if (speed < m && m < 12.0f) {
            speed = m;
            dir = d / moved;
        }
        // Sweeping from the last palm covers the whole path between frames, so a fast fist does
        // not skip over a thin body.
        from = p.lastPalm;
    }
    p.palmTimeBefore = p.lastPalmTime;
    p.lastPalmTime = now;
    p.lastPalm = palm;
    p.ring[p.ringHead] = PunchFields::Speed{now, speed, dir};
    p.ringHead = (p.ringHead + 1) % 16;
    if (p.ringCount < 16) ++p.ringCount;
    return speed;
}

// Walks back from the newest sample and stops at the first older than 0.1 s, which works because
// samples are added in time order. The double modulo handles the wrap: with the head at 0 the
// newest index is -1, which becomes 15.
float peakOf(const PunchFields& p, double now, pcvr::Vec3& dir) {
    float best = 0.0f;
    dir = {};
    for (int k = 0; k < p.ringCount; ++k) {
        const PunchFields::Speed& s = p.ring[((p.ringHead - 1 - k) % 16 + 16) % 16];
        if (now - s.time > 0.1) break;
        if (s.speed > best) {
            best = s.speed;
            dir = s.dir;
        }
    }
    return best;
}

float along(pcvr::Vec3 point, pcvr::Vec3 origin, pcvr::Vec3 dir) { return pcvr::dot(point - origin, dir); }

void swing(int hand, pcvr::Vec3 palm, pcvr::Vec3 from, float speed, float peak, pcvr::Vec3 peakDir, double now) {
    HandPlayState& h = bw_play_hand(hand);
    PunchFields& p = h.punch;
    const float u = bw_play_world_units();
    const pcvr::Vec3 d = palm - from;
    const float moved = pcvr::length(d);
    // Under 5 mm of movement the direction would be mostly jitter, so the punch's direction or
    // that of the recent peak is used.
    const pcvr::Vec3 dir = moved > 0.005f ? d / moved : p.punching ? p.dir : peakDir;
    const FistSphere f = bw_play_fist_sphere(hand, dir);
    int32_t result = 0;
    pcvr::Vec3 touch;
    // The peak covers the last 0.1 s, so a punch goes on briefly after the fist slows, long enough
    // to notice that it has stopped.
    if (peak >= punchSpeed()) {
        if (!p.punching) {
            p.punching = 1;
            p.start = p.tip = from;
            p.reachAsked = 0;
            p.peak = peak;
            p.dir = peakDir;
        } else if (peak >= p.peak && (p.peak == 0.0f || pcvr::dot(peakDir, p.dir) > 0.0f)) {
            // A faster sample replaces the peak only if it points the same general way, so a quick
            // pull back cannot turn the punch round.
            p.peak = peak;
            p.dir = peakDir;
        }
        p.dirWorld = toWorldDir(p.dir);
        // The tip is the farthest palm point along the punch. It is frozen once a reach has been
        // asked for.
        if (!p.reachAsked && along(palm, p.start, p.dir) > along(p.tip, p.start, p.dir)) p.tip = palm;
        const pcvr::Vec3 offset = f.centre - palm;
        const pcvr::Vec3 a = bw_play_room_to_world(from + offset);
        const pcvr::Vec3 b = bw_play_room_to_world(palm + offset);
        pcvr::Vec3 path = b - a;
        float len = pcvr::length(path);
        // A fist that hardly moved is tested where it stands, with length 0 and the punch's
        // direction to keep the path valid.
        if (len <= 0.005f * u) {
            path = p.dirWorld;
            len = 0.0f;
        } else {
            path = path / len;
        }
        // While the glove is reaching on, its own end test decides, so one punch is not tested in
        // two ways at once.
        if (p.reachStart < 0.0) {
            result =
                gamePunch(a, path, punchReachScale() * f.reach * u, len, 0.0f, bw_play_punch_damage(p.peak), &touch);
        }
        // Still fast but more than 2 cm behind its tip, the fist is being pulled back and has
        // missed, so the glove is sent on. The flag allows this once per punch.
        if (result != 1 && result != 2 && !p.reachAsked && along(p.tip, palm, p.dir) > 0.02f) {
            p.reachAsked = 1;
            bw_play_punch_capture("tip");
            reachOn(hand, now);
        }
    } else if (p.punching) {
        // The peak has fallen below punch speed, so the swing is over. A punch that has not asked
        // for its reach does so now.
        p.punching = 0;
        if (!p.reachAsked) reachOn(hand, now);
        p.reachAsked = 1;
    }
    if (logging() && (p.punching || result)) {
        const double gap = p.palmTimeBefore >= 0.0 ? (now - p.palmTimeBefore) * 1000.0 : 0.0;
        bw_play_log(
            "[VR] punch trace: %s t %.3f gap %.0f ms speed %.1f peak %.1f tip %.2f m out, back %.2f m, "
            "glove %.3f m%s\n",
            bw_play_side(hand), now, gap, double(speed), double(peak), double(along(p.tip, p.start, p.dir)),
            double(along(p.tip, palm, p.dir)), double(f.reach),
            result == 1   ? " HIT"
            : result == 2 ? " refused"
                          : "");
    }
    if (result != 1 && result != 2) return;
    const float peakSpeed = p.peak;
    landed(hand, now);
    felt(hand, result == 1);
    const pcvr::Vec3 gap = touch - bw_play_room_to_world(f.centre);
    bw_play_log("[VR] punch: %s fist at %.1f m/s %s (%.2f m from the fist's middle)\n", bw_play_side(hand),
                double(peakSpeed), result == 1 ? "hits" : "is refused", double(pcvr::length(gap) / u));
    bw_play_punch_capture("hit");
}

// The knuckles' end of the fist: its middle is the box of the vertices up to
// this far towards the wrist.
constexpr float kFistDepth = 0.04f;

// Starts inside out, so the first point added sets both corners and a box without points is
// recognised by low lying above high.
struct Box {
    pcvr::Vec3 low{1e9f, 1e9f, 1e9f};
    pcvr::Vec3 high{-1e9f, -1e9f, -1e9f};
    void add(pcvr::Vec3 p) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    bool empty() const { return low.x > high.x; }
    pcvr::Vec3 centre() const { return 0.5f * (low + high); }
};

void logFist(int hand, const FistPoints& f, const Box& box) {
    const pcvr::Vec3 c = f.middle;
    bw_play_log(
        "[VR] punch: the %s glove's fist (%d points) round (%.3f %.3f %.3f) in the palm frame: %.3f m to the "
        "thumb side, %.3f to the little finger's, %.3f palm, %.3f back, %.3f knuckles, %.3f to its wrist\n",
        bw_play_side(hand), int(f.points.size()), double(c.x), double(c.y), double(c.z), double(c.x - box.low.x),
        double(box.high.x - c.x), double(c.y - box.low.y), double(box.high.y - c.y), double(c.z - box.low.z),
        double(box.high.z - c.z));
}

// The glove posed as a full fist in its own frame at one unit a metre.
const FistPoints& fistPoints(int hand) {
    FistPoints& f = g_punch.fists[hand & 1];
    if (f.tried) return f;
    f.tried = true;
    const GlovePose fist{1.0f, 1.0f, 1.0f, 0};
    GloveMesh mesh;
    // The identity pose and a scale of 1 give vertices in metres in the palm frame. Without a mesh
    // the points stay empty and the caller falls back to a plain ball.
    if (!bw_play_neighbours().drawGlove(0xFFFFFFFFu, hand, pcvr::kIdentity34, 1.0f, fist, &mesh) || !mesh.vertices ||
        mesh.vertexCount == 0)
        return f;
    std::vector<pcvr::Vec3> palm;
    palm.reserve(mesh.vertexCount);
    Box all, knuckles;
    for (uint32_t i = 0; i < mesh.vertexCount; ++i) {
        const pcvr::Vec3 p = pcvr::pose_apply(mesh.modelToWorld, pcvr::Vec3::of(mesh.vertices[i].position));
        palm.push_back(p);
        all.add(p);
        if (p.z <= kFistDepth) knuckles.add(p);
    }
    // The knuckle end sets the middle, so a long cuff does not drag it towards the wrist. If no
    // vertex lies that far forward, the whole glove is used.
    const Box& box = knuckles.empty() ? all : knuckles;
    f.middle = box.centre();
    for (pcvr::Vec3 p : palm) f.points.push_back(p - f.middle);
    if (logging()) logFist(hand, f, box);
    return f;
}

} // namespace

FistSphere bw_play_fist_sphere(int hand, pcvr::Vec3 direction) {
    FistSphere f{};
    f.reach = 0.055f;
    const FistPoints& fist = fistPoints(hand);
    if (fist.points.empty()) {
        // No glove model: the fist is a ball round the grab point.
        f.centre = grabRoom(hand);
        return f;
    }
    pcvr::Mat34 glove;
    bw_play_glove_frame(glove, hand);
    const pcvr::Mat34 frame = pcvr::pose_multiply(bw_vr_frame()->hands[hand & 1].grip.pose, glove);
    f.centre = pcvr::pose_apply(frame, fist.middle);
    // Turning the one direction into the palm frame spares moving every glove point into the room.
    const pcvr::Vec3 along{pcvr::dot(pcvr::column(frame, 0), direction), pcvr::dot(pcvr::column(frame, 1), direction),
                           pcvr::dot(pcvr::column(frame, 2), direction)};
    f.reach = 0.0f;
    // The extent is the farthest point along the direction, so it differs between a straight blow
    // and a sideways one. Starting from 0 keeps it from going negative.
    for (pcvr::Vec3 p : fist.points) f.reach = std::max(f.reach, pcvr::dot(p, along));
    return f;
}

float bw_play_punch_damage(float speed) {
    const float q = sensitivity() * speed / 3.5f;
    // The two branches meet at q = 0.6, where 7.5 times 0.6 is 4.5. At sensitivity 1 a blow does
    // 4.5 up to 2.1 m/s, 7.5 at 3.5 m/s and at most 10.5 from 4.9 m/s.
    return q < 0.6f ? 4.5f : 7.5f * std::fmin(q, 1.4f);
}

void bw_play_update_punch(int hand) {
    HandPlayState& h = bw_play_hand(hand);
    PunchFields& p = h.punch;
    const double now = bw_vr_frame()->time;
    const pcvr::Vec3 palm = grabRoom(hand);
    // Runs ahead of the checks below, so a reach already started still plays out and tests its
    // touch during a cooldown.
    reachOnFrame(hand, now);
    pcvr::Vec3 dir, from;
    // Sampled on every update, even for a busy or waiting hand, so that the speed history has no
    // gaps when the hand is free again.
    const float speed = fistSpeed(hand, palm, now, dir, from);
    pcvr::Vec3 peakDir;
    const float peak = peakOf(p, now, peakDir);
    if (busy(h)) {
        // A busy hand can still become calm, and so is ready to punch as soon as it is free.
        if (!h.punchArmed && speed < restSpeed()) h.punchArmed = 1;
        p.punching = 0;
        return;
    }
    if (!h.punchArmed) {
        if (speed >= restSpeed()) return;
        h.punchArmed = 1;
    }
    if (now < p.nextPunch || now < g_punch.cooldown) return;
    swing(hand, palm, from, speed, peak, peakDir, now);
}

// Also forgets the cached glove shapes and the logging switch, which are read again at the next
// use; the punch fields of each hand stay as they are.
void bw_play_punch_reset_for_tests() { g_punch = PunchShared{}; }

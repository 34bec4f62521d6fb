/*
 * Decides each frame whether the throwing hand takes the camera from the shoulder holster, keeps
 * it, fires its shutter or puts it back, and publishes the outcome as one record for its readers.
 * The per-hand hook calls bw_photo_update, which checks that play allows the camera, turns button
 * levels into presses, measures the hand against a holster that follows the body's heading, and
 * then acts. All state lives in g_hand_camera. The shutter only books a photo for the next frame;
 * bw_photo_pending_shot hands the booking out and bw_photo_finish_shot closes it, and while it is
 * open no further photo is accepted.
 */
#include "pc_port/photo/hand_camera.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdarg>
#include <cstring>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/photo/photo_writer.h"
#include "pc_port/vr/vr_input.h"

namespace {

constexpr float kHandCameraTakeReach = 0.15f; // a grip within this takes the camera
// Larger than the take reach, so that a hand trembling at 15 cm does not tick again and again.
constexpr float kHandCameraTickReset = 0.2f;  // the tick again only after this far away
constexpr float kHandCameraHintReach = 0.35f; // a squeeze within this prints the distance
constexpr float kHandCameraStick = 1.2f;      // the selfie stick
constexpr float kHandCameraCos55 = 0.57357645f;
constexpr float kHandCameraTurnStart = 0.61086524f; // 35 degrees
constexpr float kHandCameraTurnEnd = 0.08726646f;   // 5 degrees
constexpr float kHandCameraTurnRate = 6.981317f;    // 400 degrees a second
constexpr double kHandCameraTurnWait = 0.25;
// Taking, putting back and the shutter need kHandCameraModePlay; in kHandCameraModeOtherPlay a
// held camera stays held and is still recorded, but presses do nothing to it.
constexpr int32_t kHandCameraModePlay = 2;
constexpr int32_t kHandCameraModeOtherPlay = 4;

constinit PcEnvValue g_hand_camera_switch("BRIMWATER_CAMERA");
constinit PcEnvSwitch g_hand_camera_log("BRIMWATER_LOG_CAMERA", PcEnvRule::Present);

bool handCameraNo() { return false; }
pcvr::Mat34 handCameraIdentityGlove(int) { return pcvr::kIdentity34; }
void handCameraSilent() {}
bool handCameraSetting() { return bw_vr_settings()->handCamera; }
const pcvr::FrameState* handCameraFrameState() { return bw_vr_frame(); }
const pcvr::WorldMapping* handCameraMapping() { return bw_vr_world_mapping(); }

// Constant, so that the file's state holds them before any unit's start-up
// code runs: the game's own calls are put in by another unit's initialiser,
// which may run first.
constexpr HandCameraCalls handCameraStandins() {
    HandCameraCalls c{};
    c.vrActive = bw_vr_active;
    c.frame = handCameraFrameState;
    c.mode = bw_vr_mode;
    c.settingOn = handCameraSetting;
    c.mapping = handCameraMapping;
    c.playing = handCameraNo;
    c.tabletop = handCameraNo;
    c.gloveFrame = handCameraIdentityGlove;
    c.haptic = bw_vr_haptic_pulse;
    c.shutterSound = handCameraSilent;
    c.writersInFlight = bw_photo_writers_in_flight;
    c.savedCount = bw_photo_saved_count;
    return c;
}

// Unknown means not judged yet: the first verdict after it is stored without a log line or a
// haptic pulse, since nothing has changed.
enum class Tri : int32_t { Unknown = -1, No = 0, Yes = 1 };

// Where the body is taken to face, in radians about the vertical. waitStart is the time the head
// was first seen outside the 35 degree band, or -1 when no wait is running.
struct BodyHeading {
    bool initialised = false;
    float heading = 0;
    double lastUpdate = 0;
    bool turning = false;
    double waitStart = -1;
};

struct HandCameraFile {
    HandCameraCalls calls = handCameraStandins();
    HandCameraState state;
    PendingPhoto pending;
    uint64_t lastFrame = ~uint64_t(0);
    int32_t throwingHand = -1;
    bool held = false;
    // Set by a take or a put back and cleared once grip and trigger are both released, so that the
    // hook goes on claiming the hand until the squeeze is over.
    bool busy = false;
    bool gripLatch = false;
    bool triggerLatch = false;
    bool tickLatch = false;
    Tri ring = Tri::Unknown;
    BodyHeading body;
    Tri selfieState = Tri::Unknown;
    int32_t shutterCount = 0;
    double lastShutter = -10;
    // The last photo taken: the camera's world pose and lens at its capture,
    // the frame time and its number (0 before the first).
    pcvr::Mat34 lastShotPose = pcvr::kIdentity34;
    float lastShotLens = 60;
    double lastShotTime = 0;
    int32_t lastShotNumber = 0;
    double lastHint = -10;
    double lastTestLine = -10;
};
constinit HandCameraFile g_hand_camera;

float handCameraWrap(float a) {
    while (a > pcvr::kPi) a -= 2 * pcvr::kPi;
    while (a <= -pcvr::kPi) a += 2 * pcvr::kPi;
    return a;
}

// Glances and short turns leave the holster where it is; a turn held a
// quarter second turns it with the body.
void handCameraUpdateHeading(BodyHeading& b, const pcvr::FrameState& f) {
    if (!f.head.tracked) return;
    const auto& m = f.head.pose.m;
    float ex = m[0][2], ez = m[2][2];
    if (std::hypot(ex, ez) < 0.001f) {
        ex = m[0][1];
        ez = m[2][1];
        if (std::hypot(ex, ez) < 0.001f) return;
    }
    const float yaw = std::atan2(ex, ez);
    if (!b.initialised) {
        b = BodyHeading{true, yaw, f.time, false, -1};
        return;
    }
    // A gap in the frames counts as at most 0.1 s, which limits one step of the turn to 40
    // degrees.
    const float dt = float(std::clamp(f.time - b.lastUpdate, 0.0, 0.1));
    b.lastUpdate = f.time;
    const float diff = handCameraWrap(yaw - b.heading);
    if (!b.turning) {
        if (std::fabs(diff) > kHandCameraTurnStart) {
            if (b.waitStart < 0) b.waitStart = f.time;
            if (f.time - b.waitStart >= kHandCameraTurnWait) b.turning = true;
        } else {
            // Coming back inside 35 degrees starts the wait over, so several short glances do not
            // add up to a turn.
            b.waitStart = -1;
        }
    }
    if (b.turning) {
        // A head held 60 degrees off moves the heading by 4.4 degrees a frame at 90 Hz; after 13
        // frames about 2 degrees are left, which is under 5, and the turn ends there.
        const float step = std::clamp(diff, -kHandCameraTurnRate * dt, kHandCameraTurnRate * dt);
        b.heading = handCameraWrap(b.heading + step);
        if (std::fabs(handCameraWrap(yaw - b.heading)) < kHandCameraTurnEnd) {
            b.turning = false;
            b.waitStart = -1;
        }
    }
}

// The points of one frame's reach, from the body heading and the fist.
struct HandCameraReach {
    pcvr::Vec3 fist, holster, shoulder, head, forward, right;
    float side = 1;
    float dist = 0, front = 0, rise = 0;
    pcvr::Mat34 camera = pcvr::kIdentity34;
    bool targetAtPalm = false;
};

// Turns the room point by the mapping's yaw about the vertical, scales metres to game units and
// adds the origin. At a yaw of 90 degrees, (0, 0, -1) lands unitsPerMetre along -x from the
// origin.
pcvr::Vec3 handCameraRoomToWorld(const pcvr::WorldMapping& w, pcvr::Vec3 p) {
    const float c = std::cos(w.yaw), s = std::sin(w.yaw);
    return w.origin + pcvr::Vec3{c * p.x + s * p.z, p.y, -s * p.x + c * p.z} * w.unitsPerMetre;
}

bool handCameraTargetAtPalm(const pcvr::HandState& h, int hand, const float* target) {
    const pcvr::WorldMapping* w = g_hand_camera.calls.mapping();
    if (!target || !w || !w->mapped) return false;
    const pcvr::Mat34 palm = pcvr::pose_multiply(h.grip.pose, g_hand_camera.calls.gloveFrame(hand));
    const pcvr::Vec3 p = handCameraRoomToWorld(*w, pcvr::position(palm));
    // Height is left out: a target straight above or below the palm still counts. The 25 cm are
    // scaled because both points are in game units.
    return std::hypot(p.x - target[0], p.z - target[2]) < 0.25f * w->unitsPerMetre;
}

// Measures the hand against points hung from the head but turned by the body heading, so a glance
// does not swing the holster. For heading 0, the right hand and a head at (0, 1.6, 0), forward is
// -z and the holster lies at (0.17, 1.34, 0.2): to the side, below and behind. side mirrors this
// for the left hand. front is positive before the head, rise positive above the holster.
HandCameraReach handCameraReach(const pcvr::FrameState& f, int hand, const float* target) {
    HandCameraReach r;
    const pcvr::HandState& h = f.hands[hand];
    const float s = std::sin(g_hand_camera.body.heading), c = std::cos(g_hand_camera.body.heading);
    r.forward = {-s, 0, -c};
    r.right = {c, 0, -s};
    const pcvr::Vec3 back{s, 0, c};
    r.side = hand == 1 ? 1.0f : -1.0f;
    r.head = pcvr::position(f.head.pose);
    r.fist = bw_photo_fist_point(h, hand);
    r.holster = r.head + r.right * (0.17f * r.side) + back * 0.2f + pcvr::Vec3{0, -0.26f, 0};
    r.shoulder = r.head + r.right * (0.16f * r.side) + back * 0.18f + pcvr::Vec3{0, -0.1f, 0};
    r.dist = pcvr::length(r.fist - r.holster);
    r.front = pcvr::dot(r.fist - r.head, r.forward);
    r.rise = r.fist.y - r.holster.y;
    r.camera = bw_photo_camera_frame(h, hand);
    r.targetAtPalm = handCameraTargetAtPalm(h, hand, target);
    return r;
}

// Seeing the head is not enough: the camera must also be over 10 cm before it along the body's
// forward, so one carried back to the shoulder does not count as a selfie.
bool handCameraSelfieTest(const HandCameraReach& r) {
    return bw_photo_lens_sees_point(r.camera, r.head) && pcvr::dot(pcvr::position(r.camera) - r.head, r.forward) > 0.1f;
}

const char* handCameraSide(int hand) { return hand == 1 ? "right" : "left"; }
float handCameraDegrees() { return g_hand_camera.body.heading * pcvr::kRadToDeg; }

void handCameraDropPending(const char* reason) {
    PendingPhoto& p = g_hand_camera.pending;
    if (!p.pending) return;
    p.pending = 0;
    bw_photo_log("[VR camera] photo %d: not taken (%s)\n", p.number, reason);
}

bool handCameraOn() {
    if (!g_hand_camera.calls.settingOn()) return false;
    const char* v = g_hand_camera_switch.text();
    return !v || (std::strcmp(v, "off") != 0 && std::strcmp(v, "0") != 0);
}

// Starts from a fresh record, so no inHand, ringShown or selfie of an earlier frame survives.
// Valid but otherwise empty means that the camera is available with nothing to show.
void handCameraClearRecord(uint64_t frame, int hand, uint8_t valid) {
    HandCameraState& s = g_hand_camera.state;
    s = HandCameraState{};
    s.frameNumber = frame;
    s.hand = hand;
    s.valid = valid;
}

// Ends a hold and drops an open photo when play does not allow the camera. The reason has to be
// worked out before throwingHand and held are overwritten. The body heading is left alone and goes
// on from its old value later.
void handCameraUnavailable(const pcvr::FrameState& f, int hand, bool cameraOn) {
    HandCameraFile& g = g_hand_camera;
    const bool changed = g.throwingHand >= 0 && g.throwingHand != hand;
    if (g.held) {
        const char* reason = changed              ? "the throwing hand changed"
                             : g.calls.tabletop() ? "the tabletop is on"
                             : !cameraOn          ? "the VR tab's Hand Camera is off"
                                                  : "play stopped: a cutscene, a menu or a load";
        bw_photo_log("[VR camera] back in its holster (%s)\n", reason);
    }
    g.throwingHand = hand;
    g.held = g.busy = g.tickLatch = g.gripLatch = g.triggerLatch = false;
    g.ring = g.selfieState = Tri::Unknown;
    handCameraDropPending("play stopped");
    handCameraClearRecord(f.frameNumber, hand, 0);
}

struct HandCameraPresses {
    bool grip = false;
    bool trigger = false;
};

HandCameraPresses handCameraLatches(const pcvr::FrameState& f, const pcvr::HandState& h) {
    HandCameraFile& g = g_hand_camera;
    HandCameraPresses p;
    if (!f.focus) {
        g.busy = g.gripLatch = g.triggerLatch = false;
        return p;
    }
    const bool gripDown = h.gripButton.down != 0;
    p.grip = gripDown && !g.gripLatch;
    g.gripLatch = gripDown;
    if (!g.triggerLatch && h.trigger > 0.55f) {
        g.triggerLatch = true;
        p.trigger = true;
    } else if (g.triggerLatch && h.trigger <= 0.35f) {
        g.triggerLatch = false;
    }
    if (!gripDown && !g.triggerLatch) g.busy = false;
    return p;
}

// Runs while the hand is empty and free. Inside 15 cm one soft pulse tells that the holster is
// there, and a new squeeze takes the camera; between 15 and 20 cm the tick is neither given nor
// armed again.
void handCameraTake(int hand, const HandCameraReach& r, const HandCameraPresses& p) {
    HandCameraFile& g = g_hand_camera;
    if (r.dist < kHandCameraTakeReach) {
        if (!g.tickLatch) {
            g.tickLatch = true;
            g.calls.haptic(hand, 0.015f, 200, 0.18f);
        }
        if (!p.grip) return;
        // A target at the palm wins over the camera. Neither held nor busy is set, so the hook
        // does not claim the hand for this squeeze.
        if (r.targetAtPalm) {
            bw_photo_log("[VR camera] the grip at the holster: the Zibbet at your palm comes first\n");
            return;
        }
        g.held = g.busy = true;
        g.selfieState = Tri::Unknown;
        g.calls.haptic(hand, 0.04f, 160, 0.4f);
        bw_photo_log(
            "[VR camera] taken from the shoulder holster (%.1f cm away; the holster at (%.2f %.2f %.2f) m "
            "tracking, the body's heading %.0f deg)\n",
            r.dist * 100, r.holster.x, r.holster.y, r.holster.z, handCameraDegrees());
        return;
    }
    if (r.dist > kHandCameraTickReset) g.tickLatch = false;
    if (p.grip && r.dist < kHandCameraHintReach) {
        bw_photo_log(
            "[VR camera] the %s grip is %.1f cm from the shoulder holster (within %.0f cm takes the camera); "
            "holster (%.3f %.3f %.3f), fist (%.3f %.3f %.3f) m (tracking)\n",
            handCameraSide(hand), r.dist * 100, kHandCameraTakeReach * 100, r.holster.x, r.holster.y, r.holster.z,
            r.fist.x, r.fist.y, r.fist.z);
    }
}

// These zones are much wider than the 15 cm for taking, so the camera can be put back without
// looking for the exact spot. The last one allows a fist up to 30 cm below the head, at most 12 cm
// before it and at least 5 cm out on the hand's own side, which side mirrors for the left hand.
// Null means the fist is in none of them.
const char* handCameraPutBackZone(const HandCameraReach& r) {
    if (r.dist <= 0.36f) return "near the holster";
    if (pcvr::length(r.fist - r.shoulder) <= 0.33f) return "at the shoulder";
    const pcvr::Vec3 d = r.fist - r.head;
    if (d.y >= -0.3f && pcvr::dot(d, r.forward) <= 0.12f && r.side * pcvr::dot(d, r.right) >= 0.05f &&
        pcvr::length(d) <= 0.7f) {
        return "up and back over the shoulder";
    }
    return nullptr;
}

// True when the camera went back (nothing more this frame).
bool handCameraPutBack(const pcvr::FrameState& f, int hand, const HandCameraReach& r, const HandCameraPresses& p) {
    HandCameraFile& g = g_hand_camera;
    if (r.dist > kHandCameraTickReset) g.tickLatch = false;
    if (!g.held || !p.grip) return false;
    const char* zone = handCameraPutBackZone(r);
    if (!zone) {
        if (f.time - g.lastHint > 2.0) {
            g.lastHint = f.time;
            bw_photo_log(
                "[VR camera] a squeeze %.0f cm from the holster: the camera stays in your hand (put it back "
                "over your %s shoulder)\n",
                r.dist * 100, handCameraSide(hand));
        }
        return false;
    }
    g.held = false;
    // The squeeze is still down; busy keeps handCameraTake from running until grip and trigger are
    // released.
    g.busy = true;
    g.calls.haptic(hand, 0.04f, 160, 0.4f);
    bw_photo_log(
        "[VR camera] put back (%s: %.1f cm from the holster; the fist at (%.3f %.3f %.3f) m tracking, the "
        "body's heading %.0f deg)\n",
        zone, r.dist * 100, r.fist.x, r.fist.y, r.fist.z, handCameraDegrees());
    return true;
}

void handCameraShutter(const pcvr::FrameState& f, int hand, const HandCameraReach& r) {
    HandCameraFile& g = g_hand_camera;
    const char* refusal = nullptr;
    // pending is a single slot: a second shutter would overwrite the number and target frame of a
    // photo still open.
    if (g.pending.pending) {
        refusal = "the last one is still being taken";
    } else if (f.time - g.lastShutter < 0.5) {
        refusal = "0.5 s since the last shutter at most";
    } else if (g.calls.writersInFlight() > 2) {
        refusal = "three photos are still being saved";
    }
    if (refusal) {
        bw_photo_log("[VR camera] no photo (%s)\n", refusal);
        return;
    }
    const bool selfie = handCameraSelfieTest(r);
    PendingPhoto& p = g.pending;
    p.number = ++g.shutterCount;
    // Booking the next frame lets bw_photo_shot_due answer true one frame ahead, which the culling
    // step uses to open the game's view before the photo is drawn.
    p.targetFrame = f.frameNumber + 1;
    p.selfie = selfie;
    // The same two lenses stand in bw_photo_camera_in_world; change them together, or the lens
    // reported while the camera is held would differ from the photo's.
    p.lensDegrees = selfie ? 95.0f : 60.0f;
    p.pending = 1;
    g.lastShutter = f.time;
    g.calls.haptic(hand, 0.03f, 220, 0.6f);
    g.calls.shutterSound();
    bw_photo_log("[VR camera] photo %d: the shutter (%s, a %.0f deg lens; %d saved so far)\n", p.number,
                 selfie ? "a selfie: turned to you, the stick 1.2 m" : "facing away from you", p.lensDegrees,
                 g.calls.savedCount());
}

// Showing and hiding have separate limits, so the holster does not flicker at the edge. It appears
// within 25 cm, with the fist at least 7 cm behind the head and no more than 10 cm below the
// holster; once shown it stays up to 30 cm and 2 cm behind, at any height. At 28 cm a shown
// holster stays and a hidden one stays hidden. A busy hand hides it.
void handCameraRing(const HandCameraReach& r, bool handBusy) {
    HandCameraFile& g = g_hand_camera;
    Tri next = g.ring;
    if (handBusy) {
        next = Tri::No;
    } else if (g.ring == Tri::Yes) {
        next = r.dist <= 0.3f && r.front <= -0.02f ? Tri::Yes : Tri::No;
    } else {
        next = r.dist <= 0.25f && r.front <= -0.07f && r.rise >= -0.1f ? Tri::Yes : Tri::No;
    }
    if (g.ring != Tri::Unknown && next != g.ring) {
        bw_photo_log(
            "[VR camera] the holster %s (the hand %.2f m from it, %.2f m %s the front of the head; the fist "
            "at (%.2f %.2f %.2f) m tracking)\n",
            next == Tri::Yes ? "shows (the throwing hand reaches for it)" : "is hidden again", r.dist,
            std::fabs(r.front), r.front > 0 ? "in front of" : "behind", r.fist.x, r.fist.y, r.fist.z);
    }
    g.ring = next;
}

float handCameraRingLevel(const HandCameraReach& r) {
    if (r.dist <= kHandCameraTakeReach) return r.targetAtPalm ? 0.3f : 1.0f;
    return 0.6f * std::max(0.0f, (0.35f - r.dist) / 0.19999999f);
}

void handCameraHeldSelfie(int hand, const HandCameraReach& r) {
    HandCameraFile& g = g_hand_camera;
    const Tri now = handCameraSelfieTest(r) ? Tri::Yes : Tri::No;
    if (g.selfieState != Tri::Unknown && now != g.selfieState) {
        g.calls.haptic(hand, 0.02f, 180, 0.25f);
        bw_photo_log("[VR camera] %s\n", now == Tri::Yes
                                             ? "turned to you: a selfie (a wide lens, your captain in the shot)"
                                             : "turned away: a normal photo");
    }
    g.selfieState = now;
}

void handCameraTestLine(const pcvr::FrameState& f, int hand, const HandCameraReach& r, bool handBusy, int32_t mode) {
    HandCameraFile& g = g_hand_camera;
    if (!g_hand_camera_log.on() || mode != kHandCameraModePlay || f.time - g.lastTestLine < 0.5) return;
    g.lastTestLine = f.time;
    bw_photo_log(
        "[VR camera] test: the %s fist (%.3f %.3f %.3f) m, the holster (%.3f %.3f %.3f): %.2f m off, %.2f m "
        "behind the head's front, %.2f m over it; held %d, busy %d, ring at the palm %d\n",
        handCameraSide(hand), r.fist.x, r.fist.y, r.fist.z, r.holster.x, r.holster.y, r.holster.z, r.dist, -r.front,
        r.rise, int(g.held), int(handBusy), int(r.targetAtPalm));
}

void handCameraRecord(const pcvr::FrameState& f, int hand, const HandCameraReach& r) {
    HandCameraFile& g = g_hand_camera;
    handCameraClearRecord(f.frameNumber, hand, 1);
    HandCameraState& s = g.state;
    const float sn = std::sin(g.body.heading), c = std::cos(g.body.heading);
    // The heading's rotation about the vertical: the x column is the body's right and the z column
    // its back, as in handCameraReach.
    s.holsterFrame = {{{c, 0, sn, r.holster.x}, {0, 1, 0, r.holster.y}, {-sn, 0, c, r.holster.z}}};
    if (g.held) {
        s.inHand = 1;
        s.cameraFrame = r.camera;
        s.selfie = g.selfieState == Tri::Yes;
        s.triggerHeld = g.triggerLatch;
    } else if (g.ring == Tri::Yes) {
        s.ringShown = 1;
        s.ringLevel = handCameraRingLevel(r);
    }
}

// Acts on a frame in which head and hand are both tracked. Take, put back and shutter exclude each
// other, so the squeeze that takes the camera cannot also put it back, and a trigger pulled while
// putting it back takes no photo. The selfie or ring check then goes by the new held, and the
// record comes last so that it shows this frame's outcome.
void handCameraTracked(const pcvr::FrameState& f, int hand, bool handBusy, const float* target,
                       const HandCameraPresses& presses) {
    HandCameraFile& g = g_hand_camera;
    const HandCameraReach r = handCameraReach(f, hand, target);
    const int32_t mode = g.calls.mode();
    if (mode == kHandCameraModePlay) {
        if (!handBusy && !g.busy && !g.held) {
            handCameraTake(hand, r, presses);
        } else if (!handCameraPutBack(f, hand, r, presses) && g.held && presses.trigger) {
            handCameraShutter(f, hand, r);
        }
    }
    if (g.held) {
        handCameraHeldSelfie(hand, r);
    } else {
        handCameraRing(r, handBusy || g.busy);
    }
    handCameraTestLine(f, hand, r, handBusy, mode);
    handCameraRecord(f, hand, r);
}

} // namespace

void bw_photo_log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

void bw_photo_set_camera_calls(const HandCameraCalls* calls) {
    HandCameraCalls t = handCameraStandins();
    if (calls) {
        auto keep = [](auto& slot, auto given) {
            if (given) slot = given;
        };
        keep(t.vrActive, calls->vrActive);
        keep(t.frame, calls->frame);
        keep(t.mode, calls->mode);
        keep(t.settingOn, calls->settingOn);
        keep(t.mapping, calls->mapping);
        keep(t.playing, calls->playing);
        keep(t.tabletop, calls->tabletop);
        keep(t.gloveFrame, calls->gloveFrame);
        keep(t.haptic, calls->haptic);
        keep(t.shutterSound, calls->shutterSound);
        keep(t.writersInFlight, calls->writersInFlight);
        keep(t.savedCount, calls->savedCount);
    }
    g_hand_camera.calls = t;
}

// The glove frame places the palm within the grip's pose; the point lies 2.2 cm along the palm's
// -y, and the holster distances are measured from it.
pcvr::Vec3 bw_photo_fist_point(const pcvr::HandState& hand, int handIndex) {
    const pcvr::Mat34 palm = pcvr::pose_multiply(hand.grip.pose, g_hand_camera.calls.gloveFrame(handIndex));
    return pcvr::pose_apply(palm, {0, -0.022f, 0});
}

pcvr::Mat34 bw_photo_camera_frame(const pcvr::HandState& hand, int handIndex) {
    // The aim pose gives the camera's direction; when it is not tracked the grip pose stands in.
    // The position comes from the fist either way, so the camera stays in the hand.
    const pcvr::Mat34& a = hand.aim.tracked ? hand.aim.pose : hand.grip.pose;
    pcvr::Mat34 c = a;
    const pcvr::Vec3 p = bw_photo_fist_point(hand, handIndex) + pcvr::unit_or_zero(pcvr::column(a, 1)) * 0.075f -
                         pcvr::unit_or_zero(pcvr::column(a, 2)) * 0.035f;
    pcvr::set_column(c, 3, p);
    return c;
}

// True when the point lies within 55 degrees of the camera's -z, the way the lens looks. A
// millimetre or less is refused because it gives no direction, and so is 1.2 m or more.
bool bw_photo_lens_sees_point(const pcvr::Mat34& camera, pcvr::Vec3 point) {
    const pcvr::Vec3 d = point - pcvr::position(camera);
    const float len = pcvr::length(d);
    if (!(len > 0.001f && len < kHandCameraStick)) return false;
    return pcvr::dot(d / len, -pcvr::unit_or_zero(pcvr::column(camera, 2))) > kHandCameraCos55;
}

// Moves a selfie's camera 1.2 m along its +z, away from what the lens faces, without turning it:
// from the origin it goes to (0, 0, 1.2) when it looks along -z.
pcvr::Mat34 bw_photo_selfie_stick(const pcvr::Mat34& camera, bool selfie) {
    pcvr::Mat34 c = camera;
    if (selfie) {
        pcvr::set_column(c, 3, pcvr::position(camera) + pcvr::unit_or_zero(pcvr::column(camera, 2)) * kHandCameraStick);
    }
    return c;
}

// Needs hand to be 0 or 1, as bw_photo_hand_hook makes sure, since it indexes the frame's hands.
// Only the first call in a frame does anything, so latches and timers move on once.
void bw_photo_update(int hand, bool busy, const float* grabTarget) {
    HandCameraFile& g = g_hand_camera;
    const pcvr::FrameState* fp = g.calls.frame();
    if (!fp || fp->frameNumber == g.lastFrame) return;
    const pcvr::FrameState& f = *fp;
    g.lastFrame = f.frameNumber;
    PcHostHeapScope hostHeap;
    const bool on = handCameraOn();
    const int32_t mode = g.calls.mode();
    const bool available = g.calls.vrActive() && g.calls.playing() &&
                           (mode == kHandCameraModePlay || mode == kHandCameraModeOtherPlay) && !g.calls.tabletop() &&
                           on;
    if (!available) {
        handCameraUnavailable(f, hand, on);
        return;
    }
    if (g.throwingHand >= 0 && g.throwingHand != hand) {
        if (g.held) bw_photo_log("[VR camera] back in its holster (%s)\n", "the throwing hand changed");
        g.held = g.busy = g.tickLatch = false;
        g.ring = g.selfieState = Tri::Unknown;
    }
    g.throwingHand = hand;
    // A photo booked in frame 100 is for frame 101; if it is still open in frame 102 no picture
    // came, and dropping it frees the shutter.
    if (g.pending.pending && g.pending.targetFrame < f.frameNumber) {
        handCameraDropPending("the world was not drawn in time");
    }
    handCameraUpdateHeading(g.body, f);
    const pcvr::HandState& h = f.hands[hand];
    // held is kept: a camera in the hand is there again when the controller comes back, and until
    // then the record shows nothing in hand.
    if (!h.connected) {
        g.busy = g.gripLatch = g.triggerLatch = false;
        handCameraClearRecord(f.frameNumber, hand, 1);
        return;
    }
    // The latches are read before the tracking check, so a press made while tracking is lost is
    // used up and does not act late.
    const HandCameraPresses presses = handCameraLatches(f, h);
    if (!f.head.tracked || !h.grip.tracked) {
        handCameraClearRecord(f.frameNumber, hand, 1);
        return;
    }
    handCameraTracked(f, hand, busy, grabTarget, presses);
}

int32_t bw_photo_hand_hook(int hand, int throwingHand, bool busy, const float* grabTarget) {
    if (hand != throwingHand || throwingHand < 0 || throwingHand >= 2 || !g_hand_camera.calls.vrActive()) return 0;
    bw_photo_update(throwingHand, busy, grabTarget);
    return g_hand_camera.held ? 1 : int32_t(g_hand_camera.busy);
}

bool bw_photo_hand_holds_camera(int hand) {
    return g_hand_camera.held && hand == g_hand_camera.throwingHand && g_hand_camera.state.valid;
}

const HandCameraState& bw_photo_camera_state() { return g_hand_camera.state; }

namespace {

// The capture drew the world from the camera's pose of this frame: that pose
// in the world, its lens and the time are what the creatures posing for a
// photo ask of the last one.
void handCameraKeepShot(const PendingPhoto& p) {
    HandCameraFile& g = g_hand_camera;
    const pcvr::FrameState* f = g.calls.frame();
    const pcvr::WorldMapping* w = g.calls.mapping();
    if (!f || !w || !w->mapped || !g.state.valid) return;
    g.lastShotPose = bw_photo_world_pose(bw_photo_selfie_stick(g.state.cameraFrame, p.selfie != 0), *w);
    g.lastShotLens = p.lensDegrees;
    g.lastShotTime = f->time;
    g.lastShotNumber = p.number;
}

} // namespace

bool bw_photo_pending_shot(PendingPhoto* out) {
    if (!g_hand_camera.pending.pending) return false;
    if (out) *out = g_hand_camera.pending;
    return true;
}

void bw_photo_finish_shot(bool ok, const char* reason) {
    PendingPhoto& p = g_hand_camera.pending;
    if (!p.pending) return;
    p.pending = 0;
    if (!ok) {
        bw_photo_log("[VR camera] photo %d: not taken (%s)\n", p.number, reason ? reason : "");
        return;
    }
    handCameraKeepShot(p);
}

// True in the shutter's frame and in the photo's: a shutter in frame 100 books frame 101, and both
// answer yes.
bool bw_photo_shot_due() {
    const HandCameraFile& g = g_hand_camera;
    if (!g.calls.vrActive() || !g.pending.pending) return false;
    const pcvr::FrameState* f = g.calls.frame();
    return f && (g.pending.targetFrame == f->frameNumber || g.pending.targetFrame == f->frameNumber + 1);
}

bool bw_photo_selfie_frame() {
    const HandCameraFile& g = g_hand_camera;
    const pcvr::FrameState* f = g.calls.frame();
    return g.pending.pending && g.pending.selfie && f && g.pending.targetFrame == f->frameNumber;
}

// Turns the pose by the mapping's yaw, then replaces the position, because the product's own is
// still in metres and lacks the origin. The axes are not scaled.
pcvr::Mat34 bw_photo_world_pose(const pcvr::Mat34& room, const pcvr::WorldMapping& w) {
    const float c = std::cos(w.yaw), s = std::sin(w.yaw);
    const pcvr::Mat34 ry = {{{c, 0, s, 0}, {0, 1, 0, 0}, {-s, 0, c, 0}}};
    pcvr::Mat34 world = pcvr::pose_multiply(ry, room);
    pcvr::set_column(world, 3, handCameraRoomToWorld(w, pcvr::position(room)));
    return world;
}

double bw_photo_last_shutter_time() { return g_hand_camera.lastShutter; }

bool bw_photo_last_shot(pcvr::Mat34* pose, float* lensDegrees, float* age, int32_t* id) {
    const HandCameraFile& g = g_hand_camera;
    const pcvr::FrameState* f = g.calls.frame();
    if (!g.calls.vrActive() || g.lastShotNumber == 0 || !f) return false;
    if (pose) *pose = g.lastShotPose;
    if (lensDegrees) *lensDegrees = g.lastShotLens;
    if (age) *age = float(f->time - g.lastShotTime);
    if (id) *id = g.lastShotNumber;
    return true;
}

bool bw_photo_camera_in_world(pcvr::Mat34* pose, float* lensDegrees, uint8_t* selfie) {
    const HandCameraFile& g = g_hand_camera;
    const pcvr::FrameState* f = g.calls.frame();
    const pcvr::WorldMapping* w = g.calls.mapping();
    // The frame number check turns away a record left from an earlier frame, whose pose the hand
    // may have left.
    if (!g.calls.vrActive() || !g.state.valid || !g.state.inHand || !f || g.state.frameNumber != f->frameNumber || !w ||
        !w->mapped) {
        return false;
    }
    const bool isSelfie = g.state.selfie != 0;
    const pcvr::Mat34 room = bw_photo_selfie_stick(g.state.cameraFrame, isSelfie);
    if (pose) *pose = bw_photo_world_pose(room, *w);
    if (lensDegrees) *lensDegrees = isSelfie ? 95.0f : 60.0f;
    if (selfie) *selfie = isSelfie ? 1 : 0;
    return true;
}

// Everything but the calls goes back to its start, so a test need not put them in again.
void bw_photo_camera_reset_for_tests() {
    const HandCameraCalls calls = g_hand_camera.calls;
    g_hand_camera = HandCameraFile{};
    g_hand_camera.calls = calls;
}

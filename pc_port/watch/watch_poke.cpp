/*
 * Turns the free hand's fingertip into presses on the watch face, one bw_watch_poke_step at a
 * time. A step smooths the wrist's speed, stores the face's pose while it is clearly shown,
 * carries the fingertip into that pose's frame and measures its distance to the buttons. Latches
 * are re-armed first, then the badge is tried, and the nearer spray button only if the badge did
 * not take the frame. Everything is kept in one static state without a lock, so the calls belong
 * on one thread.
 */
#include "pc_port/watch/watch_poke.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pc_port/vr/vr_input.h"
#include "pc_port/vr_render/eye_math.h"
#include "pc_port/watch/watch_face.h"

namespace {

using pcvr::Vec3;

// Metres. Spray distances run from the button's edge, badge distances from its centre. Each re-arm
// distance is larger than its firing distance, so a trembling finger at the edge cannot fire again
// and again.
constexpr float kFireSpray = 0.004f, kFireBadge = 0.024f;
constexpr float kRearmSpray = 0.015f, kRearmBadge = 0.039f, kRearmFront = 0.045f;
constexpr float kTouchBehind = -0.045f, kTouchFront = 0.025f;
constexpr float kStillSpeed = 0.4f;
constexpr float kClearlyShown = 0.15f;
constexpr double kKeepSeconds = 0.6, kPressedSeconds = 0.2;
const Vec3 kFingertip{0, 0, -0.085f};

enum WatchSpray : int { kSpicy = 0, kBitter = 1 };

struct PokeState {
    Vec3 previous;
    bool havePrevious = false;
    float speed = 0;
    pcvr::Mat34 faceFrame = pcvr::kIdentity34;
    double keepUntil = -1;
    bool sprayArmed[2] = {true, true};
    bool badgeArmed = true;
    double pressedUntil[2] = {0, 0};
    int pokeLines = 0, badgeLines = 0;
};

PokeState& pokeState() {
    static PokeState s;
    return s;
}

const char* sprayWord(int which) { return which == kBitter ? "bitter" : "spicy"; }

// The hand opposite the one that wears the watch.
int pokingHand() { return bw_vr_settings()->leftHanded ? 0 : 1; }

// One-handed play leaves no second controller to poke with.
bool pokingHandUsable(int hand) {
    const pcvr::HandState& h = bw_vr_frame()->hands[hand];
    return h.connected && h.grip.tracked && bw_vr_settings()->oneHanded == 0;
}

void trackSpeed(PokeState& s, const pcvr::Mat34& pose, float dt) {
    const Vec3 p = pcvr::position(pose);
    // A running average: from rest, two steps at 1 m/s give 0.4 and then 0.64. A tiny dt is
    // skipped to keep the division sound, but the position is still remembered.
    if (s.havePrevious && dt > 0.0001f) s.speed = 0.4f * pcvr::length(p - s.previous) / dt + 0.6f * s.speed;
    s.previous = p;
    s.havePrevious = true;
}

// A point of the face frame carried into tracking space.
Vec3 onFace(const PokeState& s, float x, float y) { return eyemath::apply(s.faceFrame, Vec3{x, y, 0}); }

void pulse(int hand, bool strong) {
    if (strong)
        bw_vr_haptic_pulse(hand, 0.03f, 220.0f, 0.4f);
    else
        bw_vr_haptic_pulse(hand, 0.02f, 110.0f, 0.15f);
}

// The fingertip in the face's frame.
struct Tip {
    Vec3 tracking, grip, face;
};

Tip fingertip(const PokeState& s, int hand) {
    pcvr::Mat34 glove = pcvr::kIdentity34;
    bw_watch_neighbours().gloveFrame(hand, &glove);
    const pcvr::Mat34& grip = bw_vr_frame()->hands[hand].grip.pose;
    Tip t;
    t.tracking = eyemath::apply(eyemath::compose(grip, glove), kFingertip);
    t.grip = pcvr::position(grip);
    // Dots with the frame's axes undo its rotation, which holds only while those axes are unit
    // length and perpendicular.
    const Vec3 d = t.tracking - pcvr::position(s.faceFrame);
    t.face = {pcvr::dot(d, pcvr::column(s.faceFrame, 0)), pcvr::dot(d, pcvr::column(s.faceFrame, 1)),
              pcvr::dot(d, pcvr::column(s.faceFrame, 2))};
    return t;
}

void debugPokeLine(PokeState& s, float shown, const Tip& t, float dS, float dB) {
    if (s.pokeLines++ % 36 != 0) return;
    const Vec3 sp = onFace(s, -WatchPokeTargets::kSprayX, WatchPokeTargets::kSprayY);
    const Vec3 bt = onFace(s, WatchPokeTargets::kSprayX, WatchPokeTargets::kSprayY);
    std::printf(
        "[VR] watch test: shown %.2f speed %.2f m/s, fingertip %.3f %.3f %.3f in the face's frame (outside "
        "spicy %.3f / bitter %.3f m); tracking: tip %.3f %.3f %.3f grip %.3f %.3f %.3f, spicy %.3f %.3f %.3f, "
        "bitter %.3f %.3f %.3f\n",
        shown, s.speed, t.face.x, t.face.y, t.face.z, dS, dB, t.tracking.x, t.tracking.y, t.tracking.z, t.grip.x,
        t.grip.y, t.grip.z, sp.x, sp.y, sp.z, bt.x, bt.y, bt.z);
    std::fflush(stdout);
}

void debugBadgeLine(PokeState& s, float dM, float z) {
    if (s.badgeLines++ % 36 != 0) return;
    const Vec3 b = onFace(s, WatchPokeTargets::kBadgeX, WatchPokeTargets::kBadgeY);
    std::printf(
        "[VR] watch test: the microphone badge at %.3f %.3f %.3f (tracking); the fingertip %.3f m from it "
        "across the face, %.3f m in front\n",
        b.x, b.y, b.z, dM, z);
    std::fflush(stdout);
}

void fireSpray(PokeState& s, int which, int hand, double now) {
    // The latch drops before the result is known, so a refused spray does not repeat while the
    // finger rests there.
    s.sprayArmed[which] = false;
    const bool used = bw_watch_neighbours().useSpray(which) == 1;
    pulse(hand, used);
    s.pressedUntil[which] = now + kPressedSeconds;
    int32_t counts[2] = {0, 0};
    if (!used) bw_watch_neighbours().sprayState(counts);
    std::printf("[VR] watch: the %s button poked (%s)\n", sprayWord(which),
                used                ? "sprays"
                : counts[which] > 0 ? "not now"
                                    : "none left");
    std::fflush(stdout);
}

// True when the badge took this frame (fired or held off).
bool pokeBadge(PokeState& s, int32_t badge, float dM, float dN, bool touching, int hand) {
    // The badge must be strictly nearer than the closer spray button; a tie goes to the spray.
    if (badge == 0 || dM > kFireBadge || !(dN > dM)) return false;
    if (!touching) return true;
    if (!s.badgeArmed) return false;
    // A wrist moving too fast holds the press off without spending the latch, so it can still fire
    // once the wrist slows.
    if (s.speed >= kStillSpeed) return true;
    s.badgeArmed = false;
    const int32_t now = bw_watch_neighbours().micBadgePoke();
    pulse(hand, true);
    std::printf("[VR] watch: the microphone badge poked (%s)\n", now == 2 ? "muted" : "listening");
    std::fflush(stdout);
    return true;
}

} // namespace

float bw_watch_spray_distance(int which, float x, float y) {
    const float cx = which == kBitter ? WatchPokeTargets::kSprayX : -WatchPokeTargets::kSprayX;
    // Only the part of x beyond the straight middle counts, which gives the button round ends. For
    // bitter, x 0.0604 at the button's height is 0.020 past the middle, about 0.006 outside the
    // edge.
    const float dx = std::max(0.0f, std::fabs(x - cx) - WatchPokeTargets::kSprayHalfLength);
    const float dy = y - WatchPokeTargets::kSprayY;
    return std::max(0.0f, std::sqrt(dx * dx + dy * dy) - WatchPokeTargets::kSprayRadius);
}

float bw_watch_badge_distance(float x, float y) {
    return std::hypot(x - WatchPokeTargets::kBadgeX, y - WatchPokeTargets::kBadgeY);
}

void bw_watch_poke_reset() {
    PokeState& s = pokeState();
    // Without this, the first step after the watch is put on again would count the jump from the
    // old position as speed.
    s.havePrevious = false;
    s.sprayArmed[0] = s.sprayArmed[1] = true;
    s.keepUntil = -1;
}

void bw_watch_poke_step(const pcvr::Mat34& pose, float shown, float dt, double now, bool debug) {
    PokeState& s = pokeState();
    trackSpeed(s, pose, dt);
    if (shown >= kClearlyShown) {
        s.faceFrame = pose;
        s.keepUntil = now + kKeepSeconds;
    }
    const int hand = pokingHand();
    // Leaving here also skips the re-arming below, so a spent latch stays spent while the face
    // cannot be poked.
    if (s.keepUntil < now || !pokingHandUsable(hand)) return;
    const Tip t = fingertip(s, hand);
    const float x = t.face.x, y = t.face.y, z = t.face.z;
    const float dS = bw_watch_spray_distance(kSpicy, x, y), dB = bw_watch_spray_distance(kBitter, x, y);
    const float dM = bw_watch_badge_distance(x, y);
    // Leaving sideways or backing off in front re-arms; pushing through behind the face does not.
    // Both limits lie outside the firing zone, so one step cannot re-arm and fire the same button.
    if (dS > kRearmSpray || z > kRearmFront) s.sprayArmed[kSpicy] = true;
    if (dB > kRearmSpray || z > kRearmFront) s.sprayArmed[kBitter] = true;
    if (dM > kRearmBadge || z > kRearmFront) s.badgeArmed = true;
    const bool touching = z > kTouchBehind && z < kTouchFront;
    if (debug) debugPokeLine(s, shown, t, dS, dB);
    const int nearest = dB < dS ? kBitter : kSpicy;
    const float dN = nearest == kBitter ? dB : dS;
    const int32_t badge = bw_watch_neighbours().micBadgeState();
    if (badge != 0 && debug) debugBadgeLine(s, dM, z);
    if (pokeBadge(s, badge, dM, dN, touching, hand)) return;
    if (dN <= kFireSpray && touching && s.sprayArmed[nearest] && s.speed < kStillSpeed)
        fireSpray(s, nearest, hand, now);
}

// The mask keeps the index inside the two-element array.
bool bw_watch_spray_pressed(int which, double now) { return pokeState().pressedUntil[which & 1] > now; }

void bw_watch_poke_forget_all() { pokeState() = PokeState{}; }

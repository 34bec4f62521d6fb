// A hand's aim: its smoothed pointing carried into the world and marched
// over the ground to the laser point, when each laser shows and in which
// colour, the cursor the game's whistle and swarm read, and the throwing
// hand's stick holds (flicks, the dismiss, the nap, the look from above).
#include <cmath>

#include "pc_port/vr/vr_input.h"
#include "pc_port/vr_controls/gestures.h"
#include "pc_port/vr_controls/hand_play.h"
#include "pc_port/vr_controls/play_frame.h"
#include "pc_port/vr_controls/play_neighbours.h"

namespace {

constexpr uint32_t kWhistleBlue = 0x9FE8FF;
constexpr uint32_t kSwarmOrange = 0xFFC060;
constexpr uint32_t kWhite = 0xFFFFFF;

struct StickState {
    bool rearm = false;
    double downStart = -1.0;
    double upStart = -1.0;
    bool dismissed = false;
};
StickState g_stick;

bool present(const pcvr::HandState& in) { return in.connected && in.aim.tracked; }

using GroundFn = float (*)(float x, float y, float z);

// A ground height that is no number answers as no ground at all.
bool belowGround(GroundFn ground, pcvr::Vec3 p, float probe) {
    const float g = ground(p.x, p.y + probe, p.z);
    // A NaN fails the first compare, an infinity the second.
    return g >= p.y && g < HUGE_VALF;
}

// The room pointing, followed faster the faster it turns (a still hand's
// jitter damps at about 1 Hz, a quick turn is followed in a frame or two).
pcvr::Vec3 smoothPointing(HandPlayState& h, pcvr::Vec3 d) {
    pcvr::Vec3& s = h.laserDir;
    if (!h.laserSmoothing) {
        h.laserSmoothing = 1;
        s = d;
        return d;
    }
    const float dt = std::fmax(bw_vr_frame()->dt, 0.001f);
    const float angle = std::acos(std::fmax(-1.0f, std::fmin(1.0f, pcvr::dot(d, s))));
    const float fc = 1.0f + 4.0f * angle / dt;
    const float w = 2.0f * float(M_PI) * fc;
    const float a = 1.0f / (1.0f + 1.0f / (w * dt));
    s += a * (d - s);
    bw_play_normalise(s.x, s.y, s.z);
    return s;
}

bool isWalking(int hand) { return hand == bw_play_walking_hand(); }
bool isThrowing(int hand) { return hand == bw_play_throwing_hand(); }

bool eligible(int hand) { return bw_play_laser_allowed(hand); }

// Which colour the hand's laser shows now, 0 hidden.
bool laserWanted(int hand, double now, uint32_t& colour) {
    const PlayFrameState& f = bw_play_state();
    HandPlayState& h = bw_play_hand(hand);
    const pcvr::VrSettings& s = *bw_vr_settings();
    const bool whistleAtLaser = (f.buttonWhistle && !f.whistleRoundYou) || (f.micWhistle && f.micPlacement == 1);
    if (isWalking(hand) && whistleAtLaser) {
        colour = kWhistleBlue;
        h.laserKeepUntil = now + 0.35;
        return true;
    }
    const bool oneHanded = s.oneHanded == 1 || s.oneHanded == 2;
    if (isWalking(hand) && s.grabButtons == 1 && !oneHanded && bw_vr_frame()->hands[hand].trigger > 0.1f && !h.stem &&
        h.heldColour < 0 && !f.whistleRoundYou) {
        colour = kWhistleBlue;
        return true;
    }
    if (isThrowing(hand) && f.swarm) {
        colour = kSwarmOrange;
        h.laserKeepUntil = now + 0.35;
        return true;
    }
    if (s.throwMode == 1 && h.heldColour >= 0) {
        colour = kWhite;
        return true;
    }
    if (h.laserKeepUntil > now && !f.whistleRoundYou) {
        colour = kWhite;
        return true;
    }
    return false;
}

void fade(int hand, bool show, uint32_t colour) {
    HandPlayState& h = bw_play_hand(hand);
    const float dt = bw_vr_frame()->dt;
    if (show) {
        h.laserColour = colour;
        if (!h.laserLogged) {
            h.laserLogged = 1;
            bw_play_log("[VR] aim: the %s hand's laser %s\n", bw_play_side(hand), "shown");
        }
        h.laserShown += dt / 0.12f;
    } else {
        if (h.laserLogged) {
            h.laserLogged = 0;
            bw_play_log("[VR] aim: the %s hand's laser %s\n", bw_play_side(hand), "hidden");
        }
        h.laserShown -= dt / 0.15f;
    }
    h.laserShown = std::fmax(0.0f, std::fmin(1.0f, h.laserShown));
    h.laserValid = 0;
}

void cast(int hand) {
    HandPlayState& h = bw_play_hand(hand);
    const PlayFrameState& f = bw_play_state();
    const bool whistling = isWalking(hand) && (f.buttonWhistle || f.micWhistle);
    const bool wanted = h.laserShown > 0.0f || isThrowing(hand) || whistling;
    if (!wanted || !eligible(hand)) {
        if (!whistling) h.laserSmoothing = 0;
        return;
    }
    pcvr::Vec3 origin, point;
    if (!bw_play_aim_ray(hand, origin, point, nullptr)) return;
    h.laserOrigin = origin;
    h.laserTarget = point;
    h.laserValid = 1;
    if (bw_vr_settings()->throwMode == 1 && h.heldColour >= 0) {
        // The game's lock-on takes the runtime's arrays.
        float from[3], at[3], target[3];
        origin.store(from);
        point.store(at);
        bool locked;
        {
            GameHeapCall heaps;
            locked = bw_play_neighbours().quickThrowLockOn(from, at, target);
        }
        if (locked) h.laserTarget = pcvr::Vec3::of(target);
    }
}

void follow(PlayFrameState& f, int hand) {
    const HandPlayState& h = bw_play_hand(hand);
    f.cursorHand = hand;
    f.cursorFromLaser = h.laserValid != 0;
    if (h.laserValid) f.cursorPoint = h.laserTarget;
}

void cursor() {
    PlayFrameState& f = bw_play_state();
    f.cursorHand = -1;
    const int throwing = bw_play_throwing_hand();
    if ((f.buttonWhistle || (f.micWhistle && f.micPlacement == 1)) && !f.whistleRoundYou) {
        follow(f, bw_play_walking_hand());
    } else if (f.swarm) {
        follow(f, throwing);
    } else {
        const HandPlayState& t = bw_play_hand(throwing);
        f.cursorFromLaser = t.laserValid != 0;
        if (t.laserValid) f.cursorPoint = t.laserTarget;
    }
    const bool looking = f.micWhistle && f.micPlacement == 2;
    if (looking) {
        f.cursorPoint = f.micPoint;
        f.cursorFromLaser = true;
    }
    f.cursorActive = f.cursorHand >= 0 || bw_play_hand(throwing).laserShown > 0.0f || looking;
}

// --- stick holds

void buzz(float frequency, float amplitude) {
    bw_vr_haptic_pulse(bw_play_throwing_hand(), 1.5f * bw_vr_frame()->dt, frequency, amplitude);
}

void dismiss() {
    g_stick.dismissed = true;
    for (int hand = 0; hand < 2; ++hand) {
        if (bw_play_hand(hand).heldColour >= 0) bw_play_release(hand, "the dismiss");
    }
    bw_play_pulse(0x400);
    bw_vr_haptic_pulse(bw_play_throwing_hand(), 0.04f, 120.0f, 0.4f);
    bw_play_log("[VR] dismiss: the stick held down\n");
}

// A down hold: a rising buzz, the dismiss at 0.6 s, and with the Dozebag a
// second buzz and the nap at 1.3 s.
void downHeld(double now) {
    PlayFrameState& f = bw_play_state();
    const double t = now - g_stick.downStart;
    if (!g_stick.dismissed) {
        if (t <= 0.3) return;
        if (t < 0.6) {
            const float q = float((t - 0.3) / 0.3);
            buzz(110.0f + 60.0f * q, 0.05f + 0.2f * q);
            return;
        }
        dismiss();
        return;
    }
    if (f.dismissX || f.napping || !bw_play_neighbours().hasDozebag()) return;
    if (t > 0.8 && t < 1.3) {
        const float q = float((t - 0.8) * 2.0);
        buzz(70.0f + 30.0f * q, 0.03f + 0.1f * q);
    } else if (t >= 1.3) {
        f.dismissX = true;
        bw_vr_haptic_pulse(bw_play_throwing_hand(), 0.05f, 80.0f, 0.35f);
        bw_play_log(
            "[VR] nap: the stick held down %.1f s with the Dozebag: the game's X held - he lies down if it stays\n", t);
    }
}

void endDownHold() {
    g_stick.downStart = -1.0;
    g_stick.dismissed = false;
    bw_play_state().dismissX = false;
}

// How many steps' points the march works out ahead of their queries. The
// first chunk is short, so a ray that meets the ground early works out at
// most that many it never asks; each later one is twice the last, up to the
// longest, so a ray over open ground goes back from its queries to a fill
// only three times in 106 steps.
constexpr int kFirstMarchChunk = 16;
constexpr int kMarchChunk = 64;

int nextChunkSize(int size) { return size * 2 < kMarchChunk ? size * 2 : kMarchChunk; }

// The points of the chunk's steps from `first` on and the height each
// step's ground must reach to lie above it, worked out before any query:
// no value is then kept across a query's call (the calling convention saves
// no floating-point register), each is loaded as the query needs it. The
// whole chunk is filled, past the march's last step too (those points are
// never asked): a count of whole vector steps.
struct MarchChunk {
    float x[kMarchChunk], y[kMarchChunk], z[kMarchChunk], height[kMarchChunk];
};

void fillMarchChunk(const pcvr::Vec3& origin, const pcvr::Vec3& dir, float step, float probe, int first, int size,
                    MarchChunk& c) {
    for (int i = 0; i < size; ++i) {
        const float t = step * float(first + i);
        c.x[i] = origin.x + t * dir.x;
        c.height[i] = origin.y + t * dir.y;
        c.y[i] = c.height[i] + probe;
        c.z[i] = origin.z + t * dir.z;
    }
}

// The first of the chunk's `count` points whose ground lies at or above it,
// or `count`. Its own call, so that the loop over the queries keeps only the
// query, its place and its end in registers; unrolled, so that the queries
// follow each other with the loop's count and end tested once in eight.
[[gnu::noinline]] int firstUnderGround(GroundFn ground, const MarchChunk& c, int count) {
#pragma GCC unroll 8
    for (int i = 0; i < count; ++i) {
        const float g = ground(c.x[i], c.y[i], c.z[i]);
        // A NaN fails the first compare, an infinity the second.
        if (g >= c.height[i] && g < HUGE_VALF) [[unlikely]]
            return i;
    }
    return count;
}

// The point between the first step under the ground and the one before,
// by six halvings.
pcvr::Vec3 refineMarch(GroundFn ground, const pcvr::Vec3& origin, const pcvr::Vec3& dir, float step, float t,
                       float probe) {
    pcvr::Vec3 lower = origin + t * dir;
    pcvr::Vec3 upper = lower - step * dir;
    for (int b = 0; b < 6; ++b) {
        const pcvr::Vec3 mid = 0.5f * (lower + upper);
        (belowGround(ground, mid, probe) ? lower : upper) = mid;
    }
    return lower;
}

} // namespace

bool bw_play_march_ground(const pcvr::Vec3& origin, const pcvr::Vec3& dir, float step, int steps, float probe,
                          pcvr::Vec3& out) {
    // One look-up of the ground query for the whole march: it runs a hundred
    // times a frame.
    const GroundFn ground = bw_play_neighbours().groundY;
    MarchChunk c;
    int size = kFirstMarchChunk;
    for (int first = 1; first <= steps; first += size, size = nextChunkSize(size)) {
        const int count = steps - first + 1 < size ? steps - first + 1 : size;
        fillMarchChunk(origin, dir, step, probe, first, size, c);
        const int under = firstUnderGround(ground, c, count);
        if (under == count) continue;
        out = refineMarch(ground, origin, dir, step, step * float(first + under), probe);
        return true;
    }
    return false;
}

bool bw_play_aim_ray(int hand, pcvr::Vec3& origin, pcvr::Vec3& ground, pcvr::Vec3* far) {
    const pcvr::HandState& in = bw_vr_frame()->hands[hand & 1];
    if (!present(in)) return false;
    const pcvr::Mat34& aim = in.aim.pose;
    origin = bw_play_room_to_world(pcvr::position(aim));
    pcvr::Vec3 d = -pcvr::column(aim, 2);
    bw_play_normalise(d.x, d.y, d.z);
    pcvr::Vec3 dir = bw_play_room_dir_to_world(smoothPointing(bw_play_hand(hand), d));
    bw_play_normalise(dir.x, dir.y, dir.z);
    if (!bw_play_march_ground(origin, dir, 3.0f, 106, 4.0f, ground)) {
        ground = origin + 320.0f * dir;
        const float g = bw_play_neighbours().groundY(ground.x, ground.y, ground.z);
        // A height that is no number keeps the far point itself.
        if (std::isfinite(g)) ground.y = g;
    }
    if (far) *far = ground;
    return true;
}

bool bw_play_laser_allowed(int hand) {
    const pcvr::HandState& in = bw_vr_frame()->hands[hand & 1];
    if (!bw_play_hand_tracked(in)) return false;
    const int one = bw_vr_settings()->oneHanded;
    if ((one == 1 || one == 2) && hand != one - 1) return false;
    return !bw_play_neighbours().photoHoldsCamera(hand);
}

void bw_play_update_lasers() {
    const double now = bw_vr_frame()->time;
    for (int hand = 0; hand < 2; ++hand) {
        uint32_t colour = 0;
        const bool show = eligible(hand) && laserWanted(hand, now, colour);
        fade(hand, show, colour);
        cast(hand);
    }
    cursor();
}

void bw_play_stick_gestures(const pcvr::HandState& in, double now) {
    PlayFrameState& f = bw_play_state();
    if (f.wheelOpen || in.padClick.pressed) {
        bw_play_colour_wheel(in, now);
        g_stick.rearm = false;
        g_stick.downStart = g_stick.upStart = -1.0;
        return;
    }
    const float x = in.stick[0], y = in.stick[1];
    const float m = std::sqrt(x * x + y * y);
    const bool down = y < -0.6f && std::fabs(x) <= 0.577f * std::fabs(y);
    const bool centre = m < 0.3f;
    if (g_stick.downStart >= 0.0) {
        if (down) {
            downHeld(now);
        } else if (centre) {
            if (!g_stick.dismissed && now - g_stick.downStart <= 0.3) bw_play_flick_colour(-1);
            endDownHold();
            if (g_stick.upStart >= 0.0 && now - g_stick.upStart <= 0.3) bw_play_flick_colour(+1);
            g_stick.upStart = -1.0;
            g_stick.rearm = true;
            return;
        } else if (std::fabs(y) < std::fabs(x)) {
            endDownHold();
        }
    }
    if (g_stick.upStart >= 0.0) {
        if (centre) {
            if (now - g_stick.upStart <= 0.3) bw_play_flick_colour(+1);
            g_stick.upStart = -1.0;
            g_stick.rearm = true;
            return;
        }
        if (now - g_stick.upStart > 0.3) {
            bw_play_log("[VR] stick held up past %.2f s: no colour (held, it looks from above)\n", 0.3);
            g_stick.upStart = -1.0;
        }
    }
    const bool running = g_stick.downStart >= 0.0 || g_stick.upStart >= 0.0;
    if (!running && centre) g_stick.rearm = true;
    if (m > 0.7f && g_stick.rearm) {
        g_stick.rearm = false;
        if (std::fabs(y) >= std::fabs(x)) {
            if (y > 0.0f) {
                g_stick.upStart = now;
            } else if (down) {
                g_stick.downStart = now;
                g_stick.dismissed = false;
            }
        }
    }
}

void bw_play_aim_reset_for_tests() { g_stick = StickState{}; }

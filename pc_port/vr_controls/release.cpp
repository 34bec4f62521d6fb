// The release: a hand that lets go throws its Zibbi along the swing's peak
// (distance from its speed and elevation, arc from the distance), or sends
// it to the laser point with Quick Throw, or sets it down gently. The game
// moves the Zibbi; this side only fills the request and says what it did.
#include <cmath>
#include <cstdlib>

#include "pc_port/vr/vr_input.h"
#include "pc_port/vr/vr_vec3.h"
#include "pc_port/vr_controls/gestures.h"
#include "pc_port/vr_controls/hand_play.h"
#include "pc_port/vr_controls/play_frame.h"
#include "pc_port/vr_controls/play_neighbours.h"

namespace {

// Letting go empties the hand's record first, then finds the fastest moment of the recent swing
// and turns it into a request with direction, distance and arc. Quick Throw may then rewrite that
// request, and a given reason overrules both with a set down. The game carries out the request,
// and the hand is told to release if the throw fails. The swing samples in the hand's ring must be
// in time order, since the searches stop at the first one outside their window.
struct ReleaseState {
    int swingLog = -1; // BRIMWATER_LOG_SWING, read on first use
};
ReleaseState g_release;

// Ring samples from the newest back: index k (0 newest) of the ring.
const SwingSample& sampleAt(const HandPlayState& h, int k) {
    // The second modulo brings a negative index back into range: with the head at 0, sample 0 is
    // the last slot. Callers keep k below ringCount so that they read only filled slots.
    return h.ring[((h.ringHead - 1 - k) % kSwingRing + kSwingRing) % kSwingRing];
}

// The mean velocity of every sample within 0.025 s of sample k's time,
// walked outwards from k both ways (the ring is in time order).
pcvr::Vec3 windowMean(const HandPlayState& h, int k) {
    const double centre = sampleAt(h, k).time;
    double sum[3] = {0.0, 0.0, 0.0};
    int count = 0;
    auto add = [&](const SwingSample& s) {
        sum[0] += s.vx;
        sum[1] += s.vy;
        sum[2] += s.vz;
        ++count;
    };
    // This loop begins at k itself, so at least one sample is counted and the division below is
    // never by zero.
    for (int j = k; j >= 0 && sampleAt(h, j).time <= centre + 0.025; --j) add(sampleAt(h, j));
    for (int j = k + 1; j < h.ringCount && sampleAt(h, j).time >= centre - 0.025; ++j) add(sampleAt(h, j));
    return {float(sum[0] / count), float(sum[1] / count), float(sum[2] / count)};
}

void logSwing(const HandPlayState& h, float peakSpeed, float age) {
    // The environment is read once; -1 marks that it has not been looked at yet.
    if (g_release.swingLog < 0) g_release.swingLog = std::getenv("BRIMWATER_LOG_SWING") != nullptr;
    if (!g_release.swingLog) return;
    bw_play_log("[VR] swing samples (age ms : m/s):");
    const double newest = h.ringCount ? sampleAt(h, 0).time : 0.0;
    for (int k = 0; k < h.ringCount && k < 16; ++k) {
        const SwingSample& s = sampleAt(h, k);
        bw_play_log(" %.0f:%.2f", (newest - s.time) * 1000.0, double(pcvr::length({s.vx, s.vy, s.vz})));
    }
    bw_play_log(" -> %.2f m/s, %.0f ms before\n", double(peakSpeed), double(age) * 1000.0);
}

// The hand's pointing in the world, its horizontal part unit length; false
// when it points (nearly) straight up or down.
bool pointingAcross(int hand, float& x, float& z) {
    const pcvr::Mat34& aim = bw_vr_frame()->hands[hand & 1].aim.pose;
    const pcvr::Vec3 world = bw_play_room_dir_to_world(-pcvr::column(aim, 2));
    const float len = std::sqrt(world.x * world.x + world.z * world.z);
    // On false x and z are left alone, so callers can set a fallback beforehand. The negated test
    // also rejects a length that is not a number.
    if (!(len > 0.001f)) return false;
    x = world.x / len;
    z = world.z / len;
    return true;
}

// Measured from the +z axis towards +x: (0, 1) gives 0 degrees and (1, 0) gives 90.
float degreesOf(float x, float z) { return std::atan2(x, z) * pcvr::kRadToDeg; }

// The swing's throw: direction, elevation, distance and arc; a set down for
// a peak under 1 m/s and for one that is no number (a bad pose).
void swingRequest(int hand, pcvr::Vec3 peakWorld, ThrowRequest& r) {
    const float speed = pcvr::length(peakWorld);
    // Stored before the early return because the set down's log line reports it too.
    r.speed = speed;
    if (!(speed >= 1.0f) || !std::isfinite(speed)) {
        r.mode = 1;
        return;
    }
    r.mode = 2;
    float h = std::sqrt(peakWorld.x * peakWorld.x + peakWorld.z * peakWorld.z);
    // Up to about 75 degrees of elevation the swing's own heading is used. Steeper than that its
    // horizontal part is too small to trust, so the controller's pointing decides, and if that is
    // vertical as well the direction already in the request stays.
    if (h > 0.25f * speed) {
        r.dirX = peakWorld.x / h;
        r.dirZ = peakWorld.z / h;
    } else {
        float x, z;
        if (pointingAcross(hand, x, z)) {
            r.dirX = x;
            r.dirZ = z;
        }
        h = std::fmax(h, 0.001f);
    }
    r.elevation = std::atan2(peakWorld.y, h) * pcvr::kRadToDeg;
    const float reach = bw_play_state().throwReach;
    // The distance must come first, as the arc is worked out from it.
    r.distance = bw_play_swing_distance(speed, r.elevation, reach);
    r.arc = bw_play_swing_arc(r.distance, reach);
}

void setDown(int hand, int colour, const ThrowRequest& r, float releaseSpeed, const char* reason) {
    {
        GameHeapCall heaps;
        bw_play_neighbours().releaseHand(hand, 1);
    }
    bw_play_hold_haptic(hand, colour, 0.04f, 110.0f, 0.25f);
    bw_play_log("[VR] set down: %s hand (%s; %.1f m/s at its fastest, %.0f ms before the release, %.1f m/s at it)\n",
                bw_play_side(hand), reason ? reason : "a gentle let-go", double(r.speed), double(r.peakAge) * 1000.0,
                double(releaseSpeed));
}

void logThrown(int hand, int colour, const ThrowRequest& r, pcvr::Vec3 swingWorld, const HandThrowResult& out) {
    const float u = bw_play_world_units();
    const pcvr::Vec3 head = bw_play_head_world();
    const float tx = out.target[0] - head.x, tz = out.target[2] - head.z;
    // The fallback heading for the log when the controller points straight up or down.
    float px = 0.0f, pz = 1.0f;
    pointingAcross(hand, px, pz);
    bw_play_log(
        "[VR] throw: %s %.1f m/s, elev %.0f deg, swing yaw %.0f deg, controller yaw %.0f deg -> target yaw %.0f deg, "
        "%.1f m, apex %.1f m (assist %.1f deg)\n",
        bw_play_side(hand), double(r.speed), double(r.elevation), double(degreesOf(swingWorld.x, swingWorld.z)),
        double(degreesOf(px, pz)), double(degreesOf(tx, tz)), double(std::sqrt(tx * tx + tz * tz) / u),
        double(out.apex / u), double(out.assistTurn));
    if (r.quickThrow) {
        bw_play_log("[VR] throw: %s hand, Quick Throw, a %s to the laser point %.0f units out%s\n", bw_play_side(hand),
                    bw_play_colour_name(colour), double(r.distance), out.assisted ? " (aim assist)" : "");
    } else {
        bw_play_log(
            "[VR] throw: %s hand %.2f m/s (its peak %.0f ms before the release, %.2f m/s at it), %.0f deg up -> "
            "%.0f units (reach %.0f), arc x%.2f, %.2f s in the air%s\n",
            bw_play_side(hand), double(r.speed), double(r.peakAge) * 1000.0, double(r.releaseSpeed),
            double(r.elevation), double(r.distance), double(bw_play_state().throwReach), double(r.arc),
            double(out.flightTime), out.assisted ? " (aim assist)" : "");
    }
}

} // namespace

// Interpolates linearly between the table's angles, with full range from -20 to 45 degrees. At
// 72.5 degrees, halfway between 65 and 80, it gives 0.725. Angles beyond the ends take the end
// values, and one that is not a number takes the first.
float bw_play_elevation_factor(float degrees) {
    static const float kAngle[7] = {-90.0f, -45.0f, -20.0f, 45.0f, 65.0f, 80.0f, 90.0f};
    static const float kFactor[7] = {0.35f, 0.6f, 1.0f, 1.0f, 0.85f, 0.6f, 0.45f};
    if (!(degrees > kAngle[0])) return kFactor[0];
    for (int i = 1; i < 7; ++i) {
        if (degrees <= kAngle[i]) {
            const float t = (degrees - kAngle[i - 1]) / (kAngle[i] - kAngle[i - 1]);
            return kFactor[i - 1] + t * (kFactor[i] - kFactor[i - 1]);
        }
    }
    return kFactor[6];
}

float bw_play_swing_distance(float speed, float elevation, float reach) {
    const float strength = bw_vr_settings()->throwStrength;
    const float k = strength > 0.5f ? std::fmin(strength, 2.0f) : 0.5f;
    const float s = (speed * k - 1.0f) / 5.5f;
    // The scaled speed runs from 1 m/s, giving 0.25 of the reach, to 6.5 m/s, giving 1.6 times the
    // reach, and stays level beyond. At strength 1 a swing of 3.75 m/s gives s = 0.5 and a base of
    // 0.925, before the elevation factor.
    const float base = s < 0.0f ? 0.25f : 0.25f + 1.35f * std::fmin(s, 1.0f);
    return base * reach * bw_play_elevation_factor(elevation);
}

float bw_play_swing_arc(float distance, float reach) {
    // Short throws fly flatter: up to 0.8 of the reach the arc is 0.6, at 1.2 it is 0.8 and from
    // 1.6 it is 1.0. The floor of 1 under the division guards against a tiny or zero reach.
    const float a = (distance / std::fmax(1.0f, reach) - 0.8f) / 0.8f;
    return a < 0.0f ? 0.6f : 0.6f + 0.4f * std::fmin(a, 1.0f);
}

bool bw_play_swing_peak(const HandPlayState& h, pcvr::Vec3& peak, float* age) {
    // Without samples neither output is written, so the caller's starting values stand.
    if (h.ringCount <= 0) return false;
    const double newest = sampleAt(h, 0).time;
    float best = -1.0f;
    double bestTime = newest;
    for (int k = 0; k < h.ringCount; ++k) {
        const SwingSample& s = sampleAt(h, k);
        // Only swings from the last 0.1 s count, so an earlier, faster movement does not throw a
        // Zibbi that is let go at rest.
        if (s.time < newest - 0.1) break;
        // Averaging over neighbouring samples keeps a single noisy reading from becoming the peak.
        const pcvr::Vec3 mean = windowMean(h, k);
        const float len = pcvr::length(mean);
        // On equal lengths the newer one stays.
        if (len > best) {
            best = len;
            bestTime = s.time;
            peak = mean;
        }
    }
    *age = float(newest - bestTime);
    return true;
}

int32_t bw_play_game_throw(int hand, const ThrowRequest& r, bool preview, HandThrowResult* out) {
    ThrowAssist a;
    bw_play_throw_assist(r.distance, &a);
    const float assist[4] = {a.cone, a.fixed, a.strength, a.weight};
    GameHeapCall heaps;
    // The target is passed only for Quick Throw; a swing sends null and relies on direction and
    // distance. A preview takes this same path, so it uses the same assist values as the real
    // throw.
    return bw_play_neighbours().throwFromHand(hand, r.dirX, r.dirZ, r.distance, r.quickThrow ? r.target : nullptr,
                                              assist, r.arc, preview, out);
}

void bw_play_release(int hand, const char* reason) {
    HandPlayState& h = bw_play_hand(hand);
    if (h.heldColour < 0) return;
    const pcvr::HandState& in = bw_vr_frame()->hands[hand & 1];
    const int colour = h.heldColour;
    // The hand counts as empty from here on, whichever way the release ends.
    h.heldColour = -1;
    h.heldBy = 0;
    h.hopArrival = -1.0;
    // The throwing swing is itself fast enough for a punch, so the hand must first come to rest
    // again.
    h.punchArmed = 0;
    h.lastTakeTime = bw_vr_frame()->time;

    ThrowRequest r{};
    r.dirX = 0.0f;
    r.dirZ = 1.0f;
    r.arc = 1.0f;
    // The velocity at the release serves as the peak if the ring holds no samples.
    pcvr::Vec3 peak = pcvr::Vec3::of(in.grip.velocity);
    float age = 0.0f;
    bw_play_swing_peak(h, peak, &age);
    r.peakAge = age;
    logSwing(h, pcvr::length(peak), age);
    r.releaseSpeed = pcvr::length(pcvr::Vec3::of(in.grip.velocity));
    const pcvr::Vec3 swing = bw_play_room_dir_to_world(peak);
    swingRequest(hand, swing, r);
    // Runs after the swing has filled the request, so whatever it writes is what counts.
    if (bw_vr_settings()->throwMode == 1 && h.laserValid) bw_play_quick_throw_target(hand, &r);
    // Checked last, so a caller with a reason gets a set down however fast the swing was.
    if (reason) r.mode = 1;
    if (r.mode != 2) {
        setDown(hand, colour, r, r.releaseSpeed, reason);
        return;
    }
    HandThrowResult out{};
    if (!bw_play_game_throw(hand, r, false, &out)) {
        // The Zibbi is gone from the hand or died: whatever is left goes down.
        GameHeapCall heaps;
        bw_play_neighbours().releaseHand(hand, 1);
        return;
    }
    // Recorded only once the game has accepted the throw.
    h.lastThrowTime = bw_vr_frame()->time;
    bw_play_hold_haptic(hand, colour, 0.05f, 200.0f, 0.7f);
    logThrown(hand, colour, r, swing, out);
}

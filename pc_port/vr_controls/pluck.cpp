// Pluck by the stem: an open hand feels a sprout's stem, closes on it and
// pulls up 13 cm, and out the Zibbi comes, flying the game's way into the
// squad. Both hands may pull one sprout together; the higher pull counts.
#include <cmath>

#include "pc_port/vr/vr_input.h"
#include "pc_port/vr_controls/gestures.h"
#include "pc_port/vr_controls/hand_play.h"
#include "pc_port/vr_controls/play_neighbours.h"

namespace {

// Works one hand at a time on state kept per hand, so the frame code calls in for each hand. An
// empty hand searches for a stem and takes it on the press that closes it; a hand with a stem
// either lets go, finds the sprout gone, or pulls. The pull is measured as height in room space
// against the height at the take, and the sprout is handed to the game once it reaches this many
// metres. When both hands hold the same sprout pointer, hand 0 does the pulling for both. Quick
// pluck is a separate path that needs no stem in the hand.
constexpr float kPull = 0.13f; // metres up from where the hand took the stem

struct PluckState {
    int32_t stage = 0; // a two-handed pull's stage, 0..2
};
// One value serves both hands, because two hands can share only one sprout at a time.
PluckState g_pluck;

// The result stays within 0.5 to 2.0. A setting that is not a number fails the comparison and
// gives 0.5.
float reachScale() {
    const float k = bw_vr_settings()->reachScale;
    return k > 0.5f ? std::fmin(k, 2.0f) : 0.5f;
}

// Both forms are kept because the pull is measured in room metres while the stem search needs
// world coordinates.
struct GrabPoint {
    pcvr::Vec3 room;
    pcvr::Vec3 world;
};

GrabPoint grabPoint(int hand) {
    GrabPoint g;
    g.room = bw_play_hand_point(bw_vr_frame()->hands[hand & 1], hand, {0.0f, -0.022f, 0.0f});
    g.world = bw_play_room_to_world(g.room);
    return g;
}

// The stem nearest the grab point, with its leaf's point in `leaf`.
const void* search(const GrabPoint& g, bool wide, pcvr::Vec3& leaf) {
    const float u = bw_play_world_units();
    const bool seated = bw_vr_settings()->seated;
    const float radius = reachScale() * (wide ? 0.25f : 0.12f) * u;
    // Only the radius follows the player's reach setting. This value depends on posture instead:
    // in the narrow search it goes from -0.04 m standing to 0.26 m seated.
    const float above = wide ? (seated ? 0.45f : 0.15f) * u : (seated ? 0.26f : -0.04f) * u;
    // The game's search writes the runtime's array.
    float at[3];
    // Seeding the array with the caller's value means leaf simply gets its own value back if the
    // search writes nothing.
    leaf.store(at);
    const void* found;
    {
        // The braces end this object right after the call. The other calls into the game's table
        // for sprouts are wrapped the same way.
        GameHeapCall heaps;
        found = bw_play_neighbours().findStem(g.world.x, g.world.y, g.world.z, radius, 0.08f * u, above, at);
    }
    leaf = pcvr::Vec3::of(at);
    return found;
}

void pulse(int hand, float seconds, float frequency, float amplitude) {
    bw_vr_haptic_pulse(hand, seconds, frequency, amplitude);
}

// Sprouts are compared by pointer. The null test comes first so that two empty hands do not count
// as sharing one.
bool sameSprout(int hand) {
    const HandPlayState& o = bw_play_hand(1 - hand);
    return o.stem && o.stem == bw_play_hand(hand).stem;
}

void takeStem(int hand, const GrabPoint& g, const void* sprout, pcvr::Vec3 leaf) {
    HandPlayState& h = bw_play_hand(hand);
    h.stem = sprout;
    h.lastPullLog = 0.0;
    h.stemStart = g.room.y;
    // 1 means the trigger holds the stem, 2 the grip. With both pressed the grip wins, so easing
    // off the trigger then does not drop the stem.
    h.stemHeldBy = h.triggerHeld && !h.gripHeld ? 1 : 2;
    h.stemCandidate = nullptr;
    h.stemLeaf = leaf.y;
    {
        GameHeapCall heaps;
        bw_play_neighbours().pullCue(sprout);
    }
    pulse(hand, 0.03f, 150.0f, 0.3f);
    const bool both = sameSprout(hand);
    if (both) {
        const HandPlayState& o = bw_play_hand(1 - hand);
        const float pulled = (grabPoint(1 - hand).room.y - o.stemStart) / kPull;
        // The second hand joins at the first hand's progress, so steps already passed do not pulse
        // again. With the first hand 6.5 cm up, pulled is 0.5 and the stage is int(1.5) = 1. The
        // cap of 0.999 keeps the stage at 2 or below.
        g_pluck.stage = int(3.0f * std::fmax(0.0f, std::fmin(0.999f, pulled)));
        pulse(1 - hand, 0.03f, 150.0f, 0.3f);
    }
    bw_play_log("[VR] pluck: %s hand takes the stem (%s, fist %.2f m from the leaf)%s, pull up %.0f cm\n",
                bw_play_side(hand), h.stemHeldBy == 1 ? "trigger" : "grip",
                double(pcvr::length(g.world - leaf) / bw_play_world_units()),
                both ? " the other hand holds it too: a two-handed pull" : "", double(kPull * 100.0f));
}

void openHand(int hand, const GrabPoint& g) {
    HandPlayState& h = bw_play_hand(hand);
    pcvr::Vec3 leaf;
    const void* nearest = search(g, false, leaf);
    // The tick marks any change of candidate, including the loss of the last one.
    if (nearest != h.stemCandidate) {
        pulse(hand, 0.02f, 180.0f, 0.18f);
        h.stemCandidate = nearest;
    }
    if (!h.stemCandidate) return;
    {
        float ground[3];
        h.candidateGround.store(ground);
        GameHeapCall heaps;
        bw_play_neighbours().sproutGround(h.stemCandidate, ground);
        h.candidateGround = pcvr::Vec3::of(ground);
    }
    // The pulse outlasts the frame by 60 percent, so the next one begins before it ends and the
    // hand feels one steady hum.
    pulse(hand, 1.6f * bw_vr_frame()->dt, 150.0f, 0.1f);
}

// The stem's closing control is still held.
bool stillClosed(int hand) {
    const HandPlayState& h = bw_play_hand(hand);
    // Only the control that took the stem counts; pressing or releasing the other one changes
    // nothing.
    return h.stemHeldBy == 1 ? h.triggerHeld != 0 : bw_vr_frame()->hands[hand & 1].gripButton.down != 0;
}

// Negative when the hand is now lower than where it took the stem.
float pullOf(int hand) { return grabPoint(hand).room.y - bw_play_hand(hand).stemStart; }

void pluckOut(int hand, bool both, float pull) {
    HandPlayState& h = bw_play_hand(hand);
    const void* sprout = h.stem;
    // The hold ends before the game is asked, so a refusal also leaves the hand empty and the
    // player has to close it on the stem again. The pointer is copied first because the call still
    // needs it.
    h.stem = nullptr;
    h.stemHeldBy = 0;
    if (both) {
        // The other hand must forget the sprout too, or its next turn would go on with one already
        // handed over.
        bw_play_hand(1 - hand).stem = nullptr;
        bw_play_hand(1 - hand).stemHeldBy = 0;
    }
    const pcvr::Vec3 e = bw_play_head_world();
    bool plucked;
    {
        GameHeapCall heaps;
        plucked = bw_play_neighbours().pluckByHand(sprout, hand, e.x, e.z);
    }
    if (!plucked) {
        bw_play_log("[VR] pluck: the game refused it (no room?)\n");
        return;
    }
    const double now = bw_vr_frame()->time;
    for (int i = 0; i < 2; ++i) {
        if (i != hand && !both) continue;
        pulse(i, 0.09f, 90.0f, 1.0f);
        if (both) pulse(i, 0.11f, 80.0f, 1.0f);
        // The punch code counts a plucking hand as busy, so the upward jerk is not taken for a
        // blow.
        bw_play_hand(i).plucking = 1;
        bw_play_hand(i).lastTakeTime = now;
    }
    bw_play_log("[VR] pluck: out it comes (%s, %.0f cm): it flies out the game's way and joins your squad\n",
                both        ? "both hands"
                : hand == 1 ? "right hand"
                            : "left hand",
                double(pull * 100.0f));
}

void pull(int hand) {
    HandPlayState& h = bw_play_hand(hand);
    const bool both = sameSprout(hand);
    const double now = bw_vr_frame()->time;
    const float dt = bw_vr_frame()->dt;
    float p = pullOf(hand);
    // The higher hand counts, but an untracked one is left out because its height cannot be relied
    // on.
    if (both && bw_play_hand_tracked(bw_vr_frame()->hands[1 - hand])) p = std::fmax(p, pullOf(1 - hand));
    // Progress from 0 to 1 drives the haptics and the sprout's rise. At 6.5 cm it is 0.5, which
    // gives 170 Hz at amplitude 0.385.
    const float m = std::fmax(0.0f, std::fmin(1.0f, p / kPull));
    const float hz = p < 0.0f ? 120.0f : 120.0f + 100.0f * m;
    const float amp = p < 0.0f ? 0.12f : 0.12f + 0.53f * m;
    pulse(hand, 1.6f * dt, hz, amp);
    if (both) {
        pulse(1 - hand, 1.6f * dt, hz, amp);
        const int stage = int(3.0f * std::fmin(m, 0.999f));
        // The stage only rises, so hands that bob around a threshold feel its bump once.
        if (stage > g_pluck.stage) {
            g_pluck.stage = stage;
            pulse(0, 0.025f, 65.0f, 0.55f);
            pulse(1, 0.025f, 65.0f, 0.55f);
        }
    }
    {
        GameHeapCall heaps;
        // The sprout rises a third as far as the hand, about 4.3 cm at a full pull.
        bw_play_neighbours().raiseSprout(h.stem, kPull * m * 0.33f * bw_play_world_units());
    }
    if (now - h.lastPullLog >= 0.25) {
        h.lastPullLog = now;
        bw_play_log("[VR] pluck: %s pulling, %.0f%%\n",
                    both        ? "both hands"
                    : hand == 1 ? "right hand"
                                : "left hand",
                    double(100.0f * m));
    }
    // This comes last because it clears the stem that the lines above still use.
    if (p >= kPull) pluckOut(hand, both, p);
}

void holdingStem(int hand) {
    HandPlayState& h = bw_play_hand(hand);
    if (!stillClosed(hand)) {
        bw_play_log("[VR] pluck: %s hand let go of the stem (%.0f cm up)\n", bw_play_side(hand),
                    double(pullOf(hand) * 100.0f));
        // The sprout sinks back only when no other hand holds it; otherwise the remaining hand
        // goes on raising it.
        if (!sameSprout(hand)) {
            GameHeapCall heaps;
            bw_play_neighbours().raiseSprout(h.stem, 0.0f);
        }
        h.stem = nullptr;
        h.stemHeldBy = 0;
        return;
    }
    bool pluckable;
    {
        GameHeapCall heaps;
        // Asked each frame before the sprout is touched, since it can stop being pluckable between
        // frames. In that case the hand just drops its pointer and does not lower the sprout.
        pluckable = bw_play_neighbours().sproutPluckable(h.stem);
    }
    if (!pluckable) {
        bw_play_log("[VR] pluck: the sprout in the %s hand is gone\n", bw_play_side(hand));
        h.stem = nullptr;
        h.stemHeldBy = 0;
        return;
    }
    // The left hand drives a pull of both hands.
    if (hand == 1 && sameSprout(hand)) return;
    pull(hand);
}

} // namespace

void bw_play_pluck(int hand) {
    HandPlayState& h = bw_play_hand(hand);
    const GrabPoint g = grabPoint(hand);
    // Cleared first, so it stays 0 while the hand holds a stem or carries a Zibbi.
    h.nearStem = 0;
    if (!h.stem) {
        if (h.heldColour >= 0) return;
        pcvr::Vec3 leaf;
        h.nearStem = search(g, true, leaf) != nullptr;
        if (h.closed) {
            h.stemCandidate = nullptr;
            // Only the frame of the closing press may take a stem. A fist that was already shut
            // can sweep through sprouts without catching one.
            if (!h.closedPressed) return;
            const void* sprout = search(g, false, leaf);
            if (sprout) takeStem(hand, g, sprout, leaf);
            return;
        }
        openHand(hand, g);
        return;
    }
    holdingStem(hand);
}

bool bw_play_quick_pluck(int hand) {
    PlayFrameState& f = bw_play_state();
    HandPlayState& h = bw_play_hand(hand);
    if (hand != bw_play_throwing_hand()) return false;
    if (!bw_vr_settings()->quickPluck || !h.grabHeld) {
        // Letting go of the grab ends the repeat, so the next press starts afresh.
        f.quickPluckArmed = false;
        f.quickPluckNext = -1.0;
        return false;
    }
    const double now = bw_vr_frame()->time;
    if (h.heldColour >= 0 || h.stem) return false;
    // The press plucks at once, then a held grab repeats every 0.3 s, but only after a press that
    // found a sprout.
    const bool due = h.grabPressed || (f.quickPluckArmed && f.quickPluckNext >= 0.0 && now >= f.quickPluckNext);
    if (!due) return false;
    const bool armedBefore = f.quickPluckArmed;
    const PlayNeighbours& n = bw_play_neighbours();
    const float u = bw_play_world_units();
    // The sprout in the other hand is left out, so it is not plucked from under that hand's own
    // pull.
    const void* excluded = bw_play_hand(1 - hand).stem;
    const void* sprout = nullptr;
    const char* where = "pointed at";
    pcvr::Vec3 origin, ground;
    if (bw_play_aim_ray(hand, origin, ground, nullptr)) {
        GameHeapCall heaps;
        sprout = n.nearestSprout(ground.x, ground.y, ground.z, 0.6f * u, excluded);
    }
    if (!sprout) {
        // The play-space floor under the head.
        const pcvr::Mat34& head = bw_vr_frame()->head.pose;
        const pcvr::Vec3 feet = bw_play_room_to_world({head.m[0][3], 0.0f, head.m[2][3]});
        where = "nearest your feet";
        GameHeapCall heaps;
        sprout = n.nearestSprout(feet.x, feet.y, feet.z, 2.5f * u, excluded);
    }
    if (!sprout) {
        // Ends the repeat until the next press. The result is false for a first press that found
        // nothing and true when a running repeat runs out of sprouts.
        f.quickPluckNext = -1.0;
        return armedBefore;
    }
    f.quickPluckArmed = true;
    // Set before the game answers, so a refused sprout is also retried only after 0.3 s.
    f.quickPluckNext = now + 0.3;
    const pcvr::Vec3 e = bw_play_head_world();
    bool plucked;
    {
        GameHeapCall heaps;
        plucked = n.pluckByHand(sprout, -1, e.x, e.z);
    }
    if (plucked) pulse(hand, 0.05f, 110.0f, 0.45f);
    bw_play_log("[VR] quick pluck: the sprout %s%s\n", where, plucked ? "" : " (refused)");
    return true;
}

// Resets only the shared stage; the stems recorded per hand are not touched.
void bw_play_pluck_reset_for_tests() { g_pluck = PluckState{}; }

// The grab: a closing hand takes the Zibbi under it, or, with none there,
// calls the nearest squad Zibbi (of the chosen colour when the squad has
// one) to hop into it. The game keeps the Zibbi at the hand; the hand's
// record says what it holds until it lets go.
#include <cmath>

#include "pc_port/vr/vr_input.h"
#include "pc_port/vr_controls/gestures.h"
#include "pc_port/vr_controls/hand_play.h"
#include "pc_port/vr_controls/play_neighbours.h"

namespace {

pcvr::Vec3 worldPalmPoint(int hand, float y) {
    return bw_play_room_to_world(bw_play_hand_point(bw_vr_frame()->hands[hand & 1], hand, {0.0f, y, 0.0f}));
}

// The shoulder a hand reaches from: 0.17 m to its side of the head's
// horizontal forward and 0.22 m down, in the world; false without one.
bool shoulderPoint(int hand, pcvr::Vec3& out) {
    const pcvr::PoseRecord& head = bw_vr_frame()->head;
    if (!head.tracked) return false;
    // The head looks along minus its third axis.
    float fx = -head.pose.m[0][2], fz = -head.pose.m[2][2];
    const float len = std::sqrt(fx * fx + fz * fz);
    if (!(len > 0.001f)) return false;
    fx /= len;
    fz /= len;
    // Right of a forward (fx, fz) in a y-up room is (-fz, fx).
    const float sideSign = hand == 1 ? 1.0f : -1.0f;
    const pcvr::Vec3 room{head.pose.m[0][3] - sideSign * 0.17f * fz, head.pose.m[1][3] - 0.22f,
                          head.pose.m[2][3] + sideSign * 0.17f * fx};
    out = bw_play_room_to_world(room);
    return true;
}

int squadTotal() {
    int total = 0;
    for (int32_t c : bw_play_state().squadCounts) total += c;
    return total;
}

void holdStarted(int hand, int holdingButton, float hopSeconds) {
    HandPlayState& h = bw_play_hand(hand);
    h.heldBy = holdingButton;
    h.hopSeconds = hopSeconds;
}

// Zibbis a quirk holds near the closing hand let go first, so that the hand
// can take them.
void letQuirksGo(int hand, float reachUnits) {
    PlayFrameState& f = bw_play_state();
    f.closingHand = hand;
    {
        GameHeapCall heaps;
        bw_play_neighbours().letGoQuirks(0.1f * bw_play_world_units() + reachUnits);
    }
    f.closingHand = -1;
}

} // namespace

const char* bw_play_colour_name(int colour) {
    static const char* const kNames[8] = {"blue", "red", "yellow", "purple", "white", "Gloamlet", "carrot", "?"};
    return colour >= 0 && colour < 8 ? kNames[colour] : "any";
}

float bw_play_reach_radius() {
    const float scale = bw_vr_settings()->reachScale;
    // A NaN scale reads as the smallest reach.
    return (scale > 0.5f ? std::fmin(scale, 2.0f) : 0.5f) * 0.08f;
}

pcvr::Vec3 bw_play_reach_direction(int hand, pcvr::Vec3 palm) {
    pcvr::Vec3 shoulder;
    if (shoulderPoint(hand, shoulder)) {
        const pcvr::Vec3 d = palm - shoulder;
        const float len = pcvr::length(d);
        if (len > 0.12f * bw_play_world_units()) return d / len;
    }
    const pcvr::Mat34& aim = bw_vr_frame()->hands[hand & 1].aim.pose;
    pcvr::Vec3 out = bw_play_room_dir_to_world(-pcvr::column(aim, 2));
    bw_play_normalise(out.x, out.y, out.z);
    return out;
}

bool bw_play_grab(int hand, int holdingButton, bool callOnly) {
    const PlayNeighbours& n = bw_play_neighbours();
    const HandPlayState& h = bw_play_hand(hand);
    const double now = bw_vr_frame()->time;
    const float u = bw_play_world_units();
    // The game's take and call read the runtime's arrays.
    float grab[3], reach[3];
    worldPalmPoint(hand, -0.022f).store(grab);
    bw_play_reach_direction(hand, worldPalmPoint(hand, 0.0f)).store(reach);
    const float radius = bw_play_reach_radius() * u;
    float hop = 0.0f, distance = 0.0f;
    if (!callOnly) {
        letQuirksGo(hand, radius);
        int32_t colour;
        {
            GameHeapCall heaps;
            colour = n.takeOrCall(hand, 1, grab, reach, radius, 0.02f * u, -1, 0.0f, 0.0f, 0.0f, &hop, &distance);
        }
        if (colour >= 0) {
            holdStarted(hand, holdingButton, 0.0f);
            bw_play_take_into_hand(hand, colour, false, 0.0f);
            bw_play_log("[VR] grab: the %s hand takes the %s Zibbet it reaches for\n", bw_play_side(hand),
                        bw_play_colour_name(colour));
            bw_play_log("[VR] grab: in the %s hand after %.2f s (taken where the hand closed)\n", bw_play_side(hand),
                        now - h.closeTime);
            return true;
        }
    }
    const int chosen = bw_play_state().wheelColour;
    int32_t colour;
    {
        GameHeapCall heaps;
        colour = n.takeOrCall(hand, 2, grab, reach, radius, 0.02f * u, chosen, 16.541353f * u, 39.097744f * u,
                              1.8796992f * u, &hop, &distance);
    }
    if (colour < 0) {
        bw_vr_haptic_pulse(hand, 0.02f, 160.0f, 0.15f);
        bw_play_log("[VR] grab: the %s hand finds no Zibbet (squad %d)\n", bw_play_side(hand), squadTotal());
        return false;
    }
    holdStarted(hand, holdingButton, hop);
    bw_play_hand(hand).hopLength = distance;
    bw_play_take_into_hand(hand, colour, true, hop);
    if (hop <= 0.0f) {
        bw_play_log("[VR] grab: in the %s hand after %.2f s (hopped %.1f m)\n", bw_play_side(hand), now - h.closeTime,
                    double(distance / u));
    }
    bw_play_log("[VR] grab: the %s hand calls a %s Zibbet (chosen %s): it hops in in %.2f s\n", bw_play_side(hand),
                bw_play_colour_name(colour), bw_play_colour_name(chosen), double(hop));
    return true;
}

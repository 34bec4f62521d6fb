/*
 * Stands in for the headset's head, hands, cursor and spray queries with values a test scripts in
 * file-local records. A query that can fail returns false and leaves the caller's outputs as they
 * were when its record's flag is unset. Several hooks also store their arguments or a call count
 * in the same records, so a test can check what the game passed in.
 */
#include "tests/support/fakes/include/Game/hooks/vr_controls.h"

#include "Game/hooks/vr_controls.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::game {
namespace {
HeadFacing g_head;
HeadCamera g_headCamera;
RumbleHands g_rumble;
Hands g_hands;
GrabHand g_hand;
HeadsetCursor g_cursor;
SpraySmoke g_smoke;
const ResetRegistration g_reset([] {
    g_cursor = HeadsetCursor{};
    g_smoke = SpraySmoke{};
    g_head = HeadFacing{};
    g_headCamera = HeadCamera{};
    g_rumble = RumbleHands{};
    g_hands = Hands{};
    g_hand = GrabHand{};
});
} // namespace
HeadFacing& headFacing() { return g_head; }
HeadCamera& headCamera() { return g_headCamera; }
RumbleHands& rumbleHands() { return g_rumble; }
Hands& hands() { return g_hands; }
GrabHand& grabHand() { return g_hand; }
HeadsetCursor& headsetCursor() { return g_cursor; }
SpraySmoke& spraySmoke() { return g_smoke; }
} // namespace zbtest::fake::game

bool bw_play_head_facing(float* x, float* z) {
    auto& head = zbtest::fake::game::headFacing();
    // Counted ahead of the availability check, so refused asks are included.
    ++head.asks;
    if (!head.available) return false;
    *x = head.x;
    *z = head.z;
    return true;
}

void bw_play_rumble_both_hands(int channel, float strength) {
    auto& hands = zbtest::fake::game::rumbleHands();
    ++hands.calls;
    hands.lastChannel = channel;
    hands.lastStrength = strength;
}

bool bw_play_hand_world_position(int hand, float groundX, float groundZ, float* position, float* yaw) {
    auto& f = zbtest::fake::game::hands();
    // Stored before the checks below, so a refused query still updates the last ground offset.
    f.lastGroundX = groundX;
    f.lastGroundZ = groundZ;
    // The range test has to come first: hands has two entries, and any other index would read
    // outside the array.
    if (hand < 0 || hand > 1 || !f.hands[hand].tracked) return false;
    const auto& h = f.hands[hand];
    // The offset moves the hand on the ground plane only: a stored x of 5 with groundX 100 gives
    // 105, while the height is passed on as stored.
    position[0] = h.position.x + groundX;
    position[1] = h.position.y;
    position[2] = h.position.z + groundZ;
    *yaw = h.yaw;
    return true;
}

int bw_play_throwing_hand() { return zbtest::fake::game::hands().throwingHand; }
float bw_play_units_per_metre() { return zbtest::fake::game::hands().unitsPerMetre; }

bool bw_play_grab_hand_point(float* x, float* y, float* z) {
    const auto& hand = zbtest::fake::game::grabHand();
    if (!hand.tracked) return false;
    *x = hand.x;
    *y = hand.y;
    *z = hand.z;
    return true;
}

void bw_play_head_camera() { ++zbtest::fake::game::headCamera().steps; }
void bw_play_cutscene_fade(int flag) { zbtest::fake::game::headCamera().cutsceneFades.push_back(flag); }

float bw_play_cursor_scale() { return zbtest::fake::game::headsetCursor().scale; }

bool bw_play_whistle_point(float, float, float, float* outX, float* outZ) {
    const auto& c = zbtest::fake::game::headsetCursor();
    // An unaimed cursor reports no point, though its scale, wheel colour and swarm mode are still
    // answered from the same record.
    if (!c.aimed) return false;
    *outX = c.x;
    *outZ = c.z;
    return true;
}

int bw_play_wheel_colour() { return zbtest::fake::game::headsetCursor().wheelColour; }
bool bw_play_swarm_active() { return zbtest::fake::game::headsetCursor().swarm; }

bool bw_play_place_spray_smoke(float position[3], const float direction[3]) {
    auto& smoke = zbtest::fake::game::spraySmoke();
    ++smoke.asks;
    // The direction is kept even when the smoke is not placed, so a test can check it on the
    // refused path as well.
    smoke.lastDirection = Vector3f(direction[0], direction[1], direction[2]);
    if (!smoke.placed) return false;
    position[0] = smoke.at.x;
    position[1] = smoke.at.y;
    position[2] = smoke.at.z;
    return true;
}

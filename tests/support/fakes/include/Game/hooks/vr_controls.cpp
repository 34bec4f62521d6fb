#include "tests/support/fakes/include/Game/hooks/vr_controls.h"

#include "Game/hooks/vr_controls.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::game {
namespace {
HeadFacing g_head;
RumbleHands g_hands;
const ResetRegistration g_reset([] {
    g_head = HeadFacing{};
    g_hands = RumbleHands{};
});
} // namespace
HeadFacing& headFacing() { return g_head; }
RumbleHands& rumbleHands() { return g_hands; }
} // namespace zbtest::fake::game

bool bw_play_head_facing(float* x, float* z) {
    auto& head = zbtest::fake::game::headFacing();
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

#include "tests/support/fakes/include/Game/hooks/vr_controls.h"

#include "Game/hooks/vr_controls.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::game {
namespace {
HeadFacing g_head;
GrabHand g_hand;
const ResetRegistration g_reset([] {
    g_head = HeadFacing{};
    g_hand = GrabHand{};
});
} // namespace
HeadFacing& headFacing() { return g_head; }
GrabHand& grabHand() { return g_hand; }
} // namespace zbtest::fake::game

bool bw_play_head_facing(float* x, float* z) {
    auto& head = zbtest::fake::game::headFacing();
    ++head.asks;
    if (!head.available) return false;
    *x = head.x;
    *z = head.z;
    return true;
}

bool bw_play_grab_hand_point(float* x, float* y, float* z) {
    const auto& hand = zbtest::fake::game::grabHand();
    if (!hand.tracked) return false;
    *x = hand.x;
    *y = hand.y;
    *z = hand.z;
    return true;
}

#include "tests/support/fakes/include/Game/hooks/vr_controls.h"

#include "Game/hooks/vr_controls.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::game {
namespace {
HeadFacing g_head;
const ResetRegistration g_reset([] { g_head = HeadFacing{}; });
} // namespace
HeadFacing& headFacing() { return g_head; }
} // namespace zbtest::fake::game

bool bw_play_head_facing(float* x, float* z) {
    auto& head = zbtest::fake::game::headFacing();
    ++head.asks;
    if (!head.available) return false;
    *x = head.x;
    *z = head.z;
    return true;
}

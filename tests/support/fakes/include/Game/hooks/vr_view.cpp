#include "tests/support/fakes/include/Game/hooks/vr_view.h"

#include "Game/hooks/vr_view.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::game {
namespace {
VrWalk g_vrWalk;
const ResetRegistration g_reset([] { g_vrWalk = VrWalk{}; });
} // namespace
VrWalk& vrWalk() { return g_vrWalk; }
} // namespace zbtest::fake::game

int vr_walk_velocity_hook(Game::FakeZibbi*, Vector3f& velocity, const Vector3f&, const Vector3f&, const Vector3f&,
                          float, float) {
    auto& f = zbtest::fake::game::vrWalk();
    f.walkCalls++;
    if (f.walkAnswer) velocity = f.walkVelocity;
    return f.walkAnswer;
}

int bw_view_room_step(float, float* x, float* z) {
    auto& f = zbtest::fake::game::vrWalk();
    if (f.roomAnswer) {
        *x = f.roomX;
        *z = f.roomZ;
    }
    return f.roomAnswer;
}

bool bw_view_tabletop_on() { return zbtest::fake::game::vrWalk().tabletopOn; }

#include "tests/support/fakes/include/Game/hooks/vr_view.h"

#include "Game/hooks/vr_view.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::game {
namespace {
VrWalk g_vrWalk;
CaptainHeadView g_headView;
const ResetRegistration g_reset([] {
    g_vrWalk = VrWalk{};
    g_headView = CaptainHeadView{};
});
} // namespace
VrWalk& vrWalk() { return g_vrWalk; }
CaptainHeadView& captainHeadView() { return g_headView; }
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

bool bw_view_captain_head_view(float x, float y, float z, float view[3][4], float* fieldOfView, float* aspect,
                               float* nearZ) {
    auto& f = zbtest::fake::game::captainHeadView();
    f.calls++;
    f.lastCaptain = Vector3f(x, y, z);
    if (!f.active) return false;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) view[r][c] = f.view[r][c];
    *fieldOfView = f.fieldOfView;
    *aspect = f.aspect;
    *nearZ = f.nearZ;
    return true;
}

#include "tests/support/fakes/include/Game/hooks/plugProjectCorvaleU.h"

#include "Game/hooks/plugProjectCorvaleU.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::game {
namespace {
Lights g_lights;
const ResetRegistration g_reset([] { g_lights = Lights{}; });
} // namespace
Lights& lights() { return g_lights; }
} // namespace zbtest::fake::game

bool game_light_load_settings(Game::GameLightMgr&, Stream&) {
    auto& fake = zbtest::fake::game::lights();
    ++fake.loads;
    return fake.accept;
}

bool game_light_main_position(Game::GameLightMgr&, float* out) {
    const auto& fake = zbtest::fake::game::lights();
    if (!fake.hasMain) return false;
    for (int i = 0; i < 3; ++i) out[i] = fake.main[i];
    return true;
}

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

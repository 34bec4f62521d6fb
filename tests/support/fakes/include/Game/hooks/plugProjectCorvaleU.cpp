#include "tests/support/fakes/include/Game/hooks/plugProjectCorvaleU.h"

#include "Game/hooks/plugProjectCorvaleU.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::game {
namespace {
Lights g_lights;
Enemies g_enemies;
const ResetRegistration g_reset([] {
    g_lights = Lights{};
    g_enemies = Enemies{};
});
} // namespace
Lights& lights() { return g_lights; }
Enemies& enemies() { return g_enemies; }
} // namespace zbtest::fake::game

bool game_light_load_settings(Game::GameLightMgr&, Stream&) {
    auto& fake = zbtest::fake::game::lights();
    ++fake.loads;
    return fake.accept;
}

int game_enemy_type_id(Game::Creature&) {
    auto& fake = zbtest::fake::game::enemies();
    ++fake.typeAsks;
    return fake.typeID;
}
bool game_enemy_has_life(Game::Creature&) { return zbtest::fake::game::enemies().hasLife; }
bool game_enemy_releases_followers(Game::Creature&) { return zbtest::fake::game::enemies().releasesFollowers; }
Game::Creature* game_enemy_held_pellet(Game::Creature&) { return zbtest::fake::game::enemies().heldPellet; }
int game_enemy_pom_colour(Game::Creature&) { return zbtest::fake::game::enemies().pomColour; }
bool game_enemy_idle_watchable(Game::Creature&) { return zbtest::fake::game::enemies().idleWatchable; }
bool game_enemy_circled_when_watched(Game::Creature&) { return zbtest::fake::game::enemies().circledWhenWatched; }

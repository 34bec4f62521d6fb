#include "tests/support/fakes/include/Game/hooks/plugProjectCorvaleU.h"

#include <strings.h>

#include <cstring>

#include "Game/hooks/plugProjectCorvaleU.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::game {
namespace {
Lights g_lights;
Enemies g_enemies;
Farms g_farms;
PopUps g_popUps;
const ResetRegistration g_reset([] {
    g_popUps = PopUps{};
    g_lights = Lights{};
    g_enemies = Enemies{};
    g_farms = Farms{};
});
} // namespace
Lights& lights() { return g_lights; }
Enemies& enemies() { return g_enemies; }
Farms& farms() { return g_farms; }
PopUps& popUps() { return g_popUps; }
} // namespace zbtest::fake::game

bool game_light_load_settings(Game::GameLightMgr&, Stream&) {
    auto& fake = zbtest::fake::game::lights();
    ++fake.loads;
    return fake.accept;
}

bool game_enemies_walk(int mgrType, GameEnemyVisit visit, void* context) {
    const auto& fake = zbtest::fake::game::enemies();
    for (size_t i = 0; i < fake.managers.size(); ++i) {
        const int type = i < fake.types.size() ? fake.types[i] : -1;
        if (mgrType != -1 && type != mgrType) continue;
        for (Game::Creature* enemy : fake.managers[i])
            if (!visit(*enemy, context)) return false;
    }
    return true;
}

int game_enemy_info_id(const char* name, int mask) {
    for (const auto& row : zbtest::fake::game::enemies().table)
        if ((row.flags & mask) && strcasecmp(row.name, name) == 0) return row.id;
    return -1;
}

const char* game_enemy_info_name(int typeID, int mask) {
    for (const auto& row : zbtest::fake::game::enemies().table)
        if ((row.flags & mask) && row.id == typeID) return row.name;
    return nullptr;
}

bool game_enemy_info_has_name(const char* name) {
    for (const auto& row : zbtest::fake::game::enemies().table)
        if (std::strcmp(row.name, name) == 0) return true;
    return false;
}

int game_enemy_type_id(Game::Creature&) {
    auto& fake = zbtest::fake::game::enemies();
    ++fake.typeAsks;
    return fake.typeID;
}
bool game_enemy_has_life(Game::Creature&) { return zbtest::fake::game::enemies().hasLife; }
void game_enemy_set_anim_speed(Game::Creature&, float speed) { zbtest::fake::game::enemies().animSpeed = speed; }
bool game_enemy_releases_followers(Game::Creature&) { return zbtest::fake::game::enemies().releasesFollowers; }
Game::Creature* game_enemy_held_pellet(Game::Creature&) { return zbtest::fake::game::enemies().heldPellet; }
int game_enemy_pom_colour(Game::Creature&) { return zbtest::fake::game::enemies().pomColour; }
bool game_enemy_idle_watchable(Game::Creature&) { return zbtest::fake::game::enemies().idleWatchable; }
bool game_enemy_circled_when_watched(Game::Creature&) { return zbtest::fake::game::enemies().circledWhenWatched; }
void game_light_update(Game::GameLightMgr&) {}
void game_light_set_view(Game::GameLightMgr&, Viewport*) {}
bool game_light_main_position(Game::GameLightMgr&, float* out) {
    const auto& fake = zbtest::fake::game::lights();
    if (!fake.hasMain) return false;
    for (int i = 0; i < 3; ++i) out[i] = fake.main[i];
    return true;
}

// An enemy the fakes stand for takes no interaction.
bool game_enemy_act_attack(Game::EnemyBase&, Game::InteractAttack&) { return false; }
bool game_enemy_act_hipdrop(Game::EnemyBase&, Game::InteractHipdrop&) { return false; }
bool game_enemy_act_press(Game::EnemyBase&, Game::InteractPress&) { return false; }
bool game_enemy_act_fly_collision(Game::EnemyBase&, Game::InteractFlyCollision&) { return false; }
bool game_enemy_act_drop(Game::EnemyBase&, Game::InteractDrop&) { return false; }
bool game_enemy_act_earthquake(Game::EnemyBase&, Game::InteractEarthquake&) { return false; }
bool game_enemy_act_bomb(Game::EnemyBase&, Game::InteractBomb&) { return false; }
bool game_enemy_act_dope(Game::EnemyBase&, Game::InteractDope&) { return false; }
bool game_enemy_act_farm(Game::EnemyBase&, Game::Creature*, float) { return false; }

void game_farm_mgr_create(int modelFlags) {
    auto& fake = zbtest::fake::game::farms();
    ++fake.managers;
    fake.flags = modelFlags;
    fake.sizes.clear();
}
void game_farm_mgr_add_farm(void*, uint32_t size) { zbtest::fake::game::farms().sizes.push_back(size); }
void game_farm_add_plant(Game::Creature* plant) { zbtest::fake::game::farms().plants.push_back(plant); }

Game::Farm::Obstacle* game_farm_add_obstacle(Game::Creature* object, float, float power) {
    zbtest::fake::game::farms().obstacles.push_back(object);
    zbtest::fake::game::farms().powers.push_back(power);
    return nullptr;
}

void game_farm_set_obstacle_power(Game::Farm::Obstacle*, float power) {
    zbtest::fake::game::farms().powers.push_back(power);
}

CarryInfoList* game_carry_info_appear_floor(Game::ItemDownFloor::Item& floor) {
    zbtest::fake::game::popUps().floors.push_back(&floor);
    return zbtest::fake::game::popUps().popUp;
}

void game_carry_info_disappear(CarryInfoList* info) { zbtest::fake::game::popUps().gone.push_back(info); }

void game_carry_info_appear_money(const Vector3f& position, int amount) {
    zbtest::fake::game::popUps().money.push_back({position, amount});
}

/*
 * Answers the enemy, light, farm, pop-up and stage manager hooks from five shared records, one for
 * each area. A test fills in the answers beforehand, and the hooks log counts, pointers or call
 * names for it to check afterwards. Enemy questions mostly ignore which enemy is asked about, so
 * one answer serves them all; the walks and name look-ups instead read the lists the test filled.
 * Hooks with nothing to record do nothing or return null or false.
 */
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
StageMgrs g_stageMgrs;
// Puts all five records back to their defaults. A record added to this file needs its line here
// too, or its contents carry over past a reset.
const ResetRegistration g_reset([] {
    g_stageMgrs = StageMgrs{};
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
StageMgrs& stageMgrs() { return g_stageMgrs; }
} // namespace zbtest::fake::game

bool game_light_load_settings(Game::GameLightMgr&, Stream&) {
    auto& fake = zbtest::fake::game::lights();
    ++fake.loads;
    return fake.accept;
}

// Visits enemies manager by manager, in list order. A type of -1 walks every manager; any other
// value walks only those whose entry in `types` matches. With three managers and types {4, 7},
// asking for 7 visits the second alone, and the third, having no entry, is reached only by a walk
// for -1.
bool game_enemies_walk(int mgrType, GameEnemyVisit visit, void* context) {
    const auto& fake = zbtest::fake::game::enemies();
    for (size_t i = 0; i < fake.managers.size(); ++i) {
        const int type = i < fake.types.size() ? fake.types[i] : -1;
        if (mgrType != -1 && type != mgrType) continue;
        // A visitor returning false ends the whole walk, not just this manager, and the caller
        // gets false. A walk that finds nobody to visit returns true.
        for (Game::Creature* enemy : fake.managers[i])
            if (!visit(*enemy, context)) return false;
    }
    return true;
}

// Returns how many enemies there are, not how many were written. With five enemies and room for
// three, the first three are stored and the answer is 5, so a caller must cap the result by its
// capacity before reading `out`.
int game_enemies_collect(Game::Creature** out, int capacity) {
    int count = 0;
    for (const auto& manager : zbtest::fake::game::enemies().managers)
        for (Game::Creature* enemy : manager) {
            if (count < capacity) out[count] = enemy;
            ++count;
        }
    return count;
}

// The first row that shares a bit with the mask and has the name, whatever its case, wins. A row
// with flags 5 is seen with mask 4 but not with mask 2, and a mask of 0 finds nothing.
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

// Unlike the id look-up, this one minds upper and lower case and ignores the flags, so a name can
// be found by one and missed by the other.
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
// One value is shared by all enemies, so the latest call replaces the speed set for any other.
void game_enemy_set_anim_speed(Game::Creature&, float speed) { zbtest::fake::game::enemies().animSpeed = speed; }
bool game_enemy_releases_followers(Game::Creature&) { return zbtest::fake::game::enemies().releasesFollowers; }
Game::Creature* game_enemy_held_pellet(Game::Creature&) { return zbtest::fake::game::enemies().heldPellet; }
int game_enemy_pom_colour(Game::Creature&) { return zbtest::fake::game::enemies().pomColour; }
// Only logs the request; the enemy itself is left as it was. Repeated calls for one enemy each add
// an entry.
void game_enemy_set_life(Game::Creature& enemy, float life) {
    zbtest::fake::game::enemies().livesSet.emplace_back(&enemy, life);
}
bool game_enemy_mgr_exists() { return zbtest::fake::game::enemies().mgrExists; }
bool game_enemy_idle_watchable(Game::Creature&) { return zbtest::fake::game::enemies().idleWatchable; }
bool game_enemy_circled_when_watched(Game::Creature&) { return zbtest::fake::game::enemies().circledWhenWatched; }
// A record only its address stands for: the fakes' light hooks take none of
// it.
Game::GameLightMgr* game_light_create(const char*, Game::TimeMgr*, CNode*) {
    // Static, so the address stays good for the whole program and each call returns the same
    // non-null pointer. There is no real manager behind it: it must be passed around, never read
    // through.
    static char record;
    return reinterpret_cast<Game::GameLightMgr*>(&record);
}
void game_light_set_camera(Game::GameLightMgr&, Camera*) {}
void game_light_detach(Game::GameLightMgr&) {}
void game_light_update(Game::GameLightMgr&) {}
void game_light_set_view(Game::GameLightMgr&, Viewport*) {}
// Without a main light `out` is left untouched, so the caller must look at the return value first.
// With one, three floats are written.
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

// Clears the sizes so that they belong to the newest manager alone. Plants, obstacles and powers
// are kept across managers.
void game_farm_mgr_create(int modelFlags) {
    auto& fake = zbtest::fake::game::farms();
    ++fake.managers;
    fake.flags = modelFlags;
    fake.sizes.clear();
}
void game_farm_mgr_add_farm(void*, uint32_t size) { zbtest::fake::game::farms().sizes.push_back(size); }
void game_farm_add_plant(Game::Creature* plant) { zbtest::fake::game::farms().plants.push_back(plant); }

// The power goes into the same list that later changes go into. Adding one obstacle at 1.0 and
// then setting 0.5 leaves one obstacle and the powers {1.0, 0.5}, so the two lists do not pair up
// by index.
Game::Farm::Obstacle* game_farm_add_obstacle(Game::Creature* object, float, float power) {
    zbtest::fake::game::farms().obstacles.push_back(object);
    zbtest::fake::game::farms().powers.push_back(power);
    return nullptr;
}

// Ignores which obstacle is meant, so the null handed out by the add hook can be passed in here.
void game_farm_set_obstacle_power(Game::Farm::Obstacle*, float power) {
    zbtest::fake::game::farms().powers.push_back(power);
}

CarryInfoList* game_carry_info_appear_floor(Game::ItemDownFloor::Item& floor) {
    zbtest::fake::game::popUps().floors.push_back(&floor);
    return zbtest::fake::game::popUps().popUp;
}

void game_carry_info_disappear(CarryInfoList* info) { zbtest::fake::game::popUps().gone.push_back(info); }

// The position is copied into the entry, so the caller's vector may change or go away afterwards.
void game_carry_info_appear_money(const Vector3f& position, int amount) {
    zbtest::fake::game::popUps().money.push_back({position, amount});
}

// The fakes' sections start no light events and place no enemies.
Game::GameLightEventNode* game_light_start_event(Game::GameLightMgr&, uint8_t, uint8_t, const float (&)[7], Vector3f*,
                                                 float) {
    return nullptr;
}
void game_light_release_event(Game::GameLightEventNode*) {}
void game_register_enemy_gen_kind(Game::GenObjectFactory&) {}
void game_enemy_reserve(int, int) {}
Game::Creature* game_enemy_birth(int, const Vector3f&, float, float) { return nullptr; }
void game_enemies_come_out_at_night(const Vector3f&, float) {}
void game_enemies_day_ends() {}
Game::Creature* game_enemy_birth_carrying(int, const Vector3f&, float, int, int) { return nullptr; }
// No area parameters without the enemy framework's module.
Game::IllustratedBook::Parms* game_zukan_parms_read(QKRArchive*) { return nullptr; }
void game_zukan_parms_delete(Game::IllustratedBook::Parms*) {}
void game_zukan_parms_update_colours(Game::IllustratedBook::Parms*, Game::IllustratedBook::SkyColours&) {}
bool game_zukan_creature_entry(Game::IllustratedBook::Parms*, int, Game::IllustratedBook::EntrySetting&) {
    return false;
}
bool game_zukan_treasure_entry(Game::IllustratedBook::Parms*, int, Game::IllustratedBook::EntrySetting&) {
    return false;
}
void game_zukan_open_creatures() {}
Game::Creature* game_zukan_birth_creatures(const GameZukanBirth&) { return nullptr; }
bool game_zukan_has_creatures() { return false; }
void game_zukan_clear_creatures() {}
void game_zukan_spray_creatures() {}
Game::IllustratedBook::EnemyTexMgr* game_zukan_load_creature_icons() { return nullptr; }

// Making the life gauges is what marks the stage's managers as standing; the other create hooks
// leave the flag alone, and the release lowers it.
void game_life_gauge_mgr_create() {
    auto& fake = zbtest::fake::game::stageMgrs();
    // The log holds pointers to string literals, so a test should compare the text rather than the
    // addresses.
    fake.calls.push_back("lifeGauge");
    fake.standing = true;
}
void game_carry_info_mgr_create(int popUps) {
    auto& fake = zbtest::fake::game::stageMgrs();
    fake.calls.push_back("carryInfo");
    fake.popUps = popUps;
}
void game_general_enemy_mgr_create(CNode* hioRoot) {
    auto& fake = zbtest::fake::game::stageMgrs();
    fake.calls.push_back("enemy");
    fake.hioRoot = hioRoot;
}
void game_stage_enemy_mgrs_release() {
    auto& fake = zbtest::fake::game::stageMgrs();
    fake.calls.push_back("release");
    fake.standing = false;
}
void game_stage_enemy_heap_create(uint8_t viewCount) {
    auto& fake = zbtest::fake::game::stageMgrs();
    fake.calls.push_back("enemyHeap");
    fake.enemyViews = viewCount;
}
// Fog switches go into a list of their own, so their order relative to the manager calls is not
// kept.
void game_light_fog_set(Game::GameLightMgr&, Graphics&) { zbtest::fake::game::stageMgrs().fog.push_back("set"); }
void game_light_fog_off(Game::GameLightMgr&) { zbtest::fake::game::stageMgrs().fog.push_back("off"); }
void game_stage_overlays_update() { ++zbtest::fake::game::stageMgrs().overlayUpdates; }
void game_stage_overlays_draw(Graphics&) { ++zbtest::fake::game::stageMgrs().overlayDraws; }

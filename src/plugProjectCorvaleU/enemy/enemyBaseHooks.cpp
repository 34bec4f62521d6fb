// What the Zibbis and captains ask of one enemy. Kept apart from the light
// manager's hook so that a program linking the hooks' fakes beside this
// module takes each from one place.
#include "Game/Enemies/EnemyBase.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Fauna/Pelplant.h"
#include "Game/hooks/plugProjectCorvaleU.h"

namespace {

Game::EnemyBase& asEnemy(Game::Creature& enemy) { return static_cast<Game::EnemyBase&>(enemy); }

} // namespace

int game_enemy_type_id(Game::Creature& enemy) { return asEnemy(enemy).getEnemyTypeID(); }

bool game_enemy_has_life(Game::Creature& enemy) {
    Game::EnemyBase& e = asEnemy(enemy);
    return e.life > 0.0f && (e.statusFlags & Game::EnemyBase::Alive);
}

void game_enemy_set_life(Game::Creature& enemy, float life) { asEnemy(enemy).life = life; }

bool game_enemy_releases_followers(Game::Creature& enemy) { return asEnemy(enemy).releasesFollowers(); }

// The Pellet Blossom keeps the number pellet on its flower in a field of its
// own, which its death lets go of itself (a dropped treasure's release would
// tell that pellet it was let go a second time).
Game::Creature* game_enemy_held_pellet(Game::Creature& enemy) {
    Game::EnemyBase& e = asEnemy(enemy);
    if (auto* blossom = dynamic_cast<Game::Pelplant::Obj*>(&e)) return blossom->pellet;
    return e.heldPellet;
}

int game_enemy_pom_colour(Game::Creature& enemy) { return asEnemy(enemy).getPomColour(); }

bool game_enemy_idle_watchable(Game::Creature& enemy) { return asEnemy(enemy).idleWatchable(); }

bool game_enemy_circled_when_watched(Game::Creature& enemy) { return asEnemy(enemy).circledWhenWatched(); }

void game_enemy_set_anim_speed(Game::Creature& enemy, float speed) { asEnemy(enemy).setAnimSpeed(speed); }

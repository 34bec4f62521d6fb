// What the map (src/plugProjectTervaneU) asks of the game lights
// (src/plugProjectCorvaleU): the section's light manager reads a course's
// light file from a text stream. And what the creatures, Zibbis and captains
// ask of one enemy (a creature whose kind is the enemy kind): its type id,
// its life and the answers its species gives them.
#pragma once

class Stream;

namespace Game {
class Creature;
class GameLightMgr;

// Enemy type ids of the info table that the Zibbis' and captains' actions
// ask about.
enum EnemyTypeID : int {
    kEnemyFuefuki = 41,
    kEnemyDamagumo = 56,
    kEnemyHoudai = 66,
    kEnemyLeafDerede = 67,
    kEnemyBigFoot = 69,
};
} // namespace Game

// False when the file was refused (one log line; the lights keep what they
// had).
bool game_light_load_settings(Game::GameLightMgr& lights, Stream& stream);

// The enemy's type id in the info table.
int game_enemy_type_id(Game::Creature& enemy);
// Alive with life left: what a Zibbi held inside it waits on.
bool game_enemy_has_life(Game::Creature& enemy);
// A whistling enemy that has let its followers go.
bool game_enemy_releases_followers(Game::Creature& enemy);
// The pellet the enemy holds (a Pellet Blossom's on its flower); none.
Game::Creature* game_enemy_held_pellet(Game::Creature& enemy);
// A Pom's colour (4 white, 3 black); -1 for every other kind.
int game_enemy_pom_colour(Game::Creature& enemy);
// Whether an idle captain may watch it, and walks round it while he does.
bool game_enemy_idle_watchable(Game::Creature& enemy);
bool game_enemy_circled_when_watched(Game::Creature& enemy);

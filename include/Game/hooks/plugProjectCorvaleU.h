// What the map (src/plugProjectTervaneU) asks of the game lights
// (src/plugProjectCorvaleU): the section's light manager reads a course's
// light file from a text stream. And what the creatures, Zibbis and captains
// ask of the enemy framework there: the section's living enemies and the
// enemy info table's names.
#pragma once

class Stream;

namespace Game {
class EnemyBase;
class GameLightMgr;
} // namespace Game

// False when the file was refused (one log line; the lights keep what they
// had).
bool game_light_load_settings(Game::GameLightMgr& lights, Stream& stream);

// Answers false to stop the walk.
using GameEnemyVisit = bool (*)(Game::EnemyBase& enemy, void* context);
// Every living enemy of the section's species managers (only the manager of
// that managing type unless it is -1), managers in list order, each in pool
// order; false when `visit` stopped the walk, true when it went through
// (also when there is no section).
bool game_enemies_walk(int mgrType, GameEnemyVisit visit, void* context);
// The enemy info table: the id of a name (ignoring case) among the rows with
// a flag of the mask, -1 when none; the name of an id, null when none; and
// whether a row has exactly this name.
int game_enemy_info_id(const char* name, int mask);
const char* game_enemy_info_name(int typeID, int mask);
bool game_enemy_info_has_name(const char* name);

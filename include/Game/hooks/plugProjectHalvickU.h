// What the species below src/plugProjectHalvickU ask of its swarms and
// broods: the boss that releases butterflies, the boss that scatters egg
// insects and the encyclopedia's specimens that carry resting butterflies.
// Each takes the manager the caller found for the type; a manager of
// another kind (or none) makes nothing.
#pragma once

#include "Vector3.h"

namespace Game {
class EnemyBase;
class EnemyMgrBase;
struct EnemyBirthArg;
} // namespace Game

// A swarm of `count` butterflies (leader included) all at the argument's
// point, flying off at once.
void game_shijimi_release_flock(Game::EnemyMgrBase* mgr, Game::EnemyBirthArg& arg, int count);
// A swarm of `count` resting on `host` (may be null): `exact` places it at
// the argument's point, else 75 behind the host.
void game_shijimi_rest_flock(Game::EnemyMgrBase* mgr, Game::EnemyBirthArg& arg, Game::EnemyBase* host, int count,
                             bool exact);
// `count` egg insects thrown from the argument's point with `velocity`, each
// third one up and the others down by a random part of `spread`; the first
// insect, or null when none was made.
Game::EnemyBase* game_tamago_scatter_brood(Game::EnemyMgrBase* mgr, Game::EnemyBirthArg& arg, int count,
                                           const Vector3f& velocity, float spread);

// What the cave rooms, the cave state and the test boot ask of the floor's
// BlackMan (enemy type 99): its appearance timer in seconds, set at its birth
// and kept across a hole; its tyre; whether this is the boss floor. Another
// kind of creature has no timer: 0, and setting changes nothing.
namespace Game {
class Creature;
}
void game_timed_enemy_set_timer(Game::Creature& enemy, float seconds);
float game_timed_enemy_timer(Game::Creature& enemy);
// Its tyre, none without one (or for another creature).
Game::EnemyBase* game_timed_enemy_companion(Game::Creature& enemy);
// Moved before it came down (the test boot hangs it elsewhere), it rides from
// the waypoint where it now is, not the one of its birth place.
void game_timed_enemy_moved(Game::Creature& enemy);
bool game_timed_enemy_final_floor();

// What the challenge section's title state asks of the challenge stage
// select (scene 10039 on the 2D facade): opened over the section's stage
// list with the stage the cursor starts on and the last play type (1 two
// players); false without a facade or when refused. Its state while it is
// current (else -1): 0 choosing, 1 leaving, 2 left without a stage, 3
// chosen, when `stage` and `players` (0 one, 1 two) are filled in.
namespace Game::VsGame {
struct Challenge2DStageList;
struct ChallengeResult;
struct Vs2DStageList;
} // namespace Game::VsGame
bool game_open_challenge_select(const Game::VsGame::Challenge2DStageList& list, int startStage, int players);
int game_check_challenge_select(int& stage, int& players);

// What the challenge section's result state asks of the challenge result
// (scene 10040 on the 2D facade): opened over the stage's result record,
// which it enters into the stage's table and which must live until the
// scene has closed; false without a facade or when refused. Its member's
// state while it is current (else -1): 0 running, 1 leaving, 2 closed.
bool game_open_challenge_result(Game::VsGame::ChallengeResult& record);
int game_check_challenge_result();

// What the battle section's title state asks of the battle stage select
// (scene 10041 on the 2D facade): opened over the section's stage list with
// the entry the cursor starts on, the handicaps, the win tallies and the
// last winner (0 player 1, 1 player 2, else none); false without a facade
// or when refused. Its result while it is current (else -1): 0 choosing, 1
// leaving, 2 left without a stage, 3 decided, when `index` and both
// handicaps are filled in.
struct BattleSelectOpening {
    int startIndex = 0;
    int handicaps[2] = {1, 1};
    int wins[2] = {};
    int lastWinner = -1;
};
struct BattleSelectAnswer {
    int index = 0;
    int handicaps[2] = {1, 1};
};
bool game_open_battle_select(const Game::VsGame::Vs2DStageList& list, const BattleSelectOpening& opening);
int game_check_battle_select(BattleSelectAnswer& answer);

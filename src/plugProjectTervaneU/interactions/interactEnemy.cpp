// The interactions' reactions on an enemy: each kind hands itself to the
// enemy framework, which owns what an enemy does with it.
#include "Game/Interaction.h"
#include "Game/hooks/plugProjectCorvaleU.h"

namespace Game {

constinit InteractSuckFinish::EnemyHandler InteractSuckFinish::enemyHandler = nullptr;

bool InteractAttack::actEnemy(EnemyBase* enemy) { return game_enemy_act_attack(*enemy, *this); }

bool InteractHipdrop::actEnemy(EnemyBase* enemy) { return game_enemy_act_hipdrop(*enemy, *this); }

bool InteractPress::actEnemy(EnemyBase* enemy) { return game_enemy_act_press(*enemy, *this); }

bool InteractFlyCollision::actEnemy(EnemyBase* enemy) { return game_enemy_act_fly_collision(*enemy, *this); }

bool InteractDrop::actEnemy(EnemyBase* enemy) { return game_enemy_act_drop(*enemy, *this); }

bool InteractEarthquake::actEnemy(EnemyBase* enemy) { return game_enemy_act_earthquake(*enemy, *this); }

bool InteractBomb::actEnemy(EnemyBase* enemy) { return game_enemy_act_bomb(*enemy, *this); }

bool InteractDope::actEnemy(EnemyBase* enemy) { return game_enemy_act_dope(*enemy, *this); }

bool InteractFarmHaero::actEnemy(EnemyBase* enemy) { return game_enemy_act_farm(*enemy, mCreature, float(mPower)); }

bool InteractFarmKarero::actEnemy(EnemyBase* enemy) { return game_enemy_act_farm(*enemy, mCreature, -float(mPower)); }

} // namespace Game

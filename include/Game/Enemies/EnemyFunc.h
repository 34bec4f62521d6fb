// Defined in src/plugProjectCorvaleU/enemy.
// The free functions every species uses to find targets, turn and walk
// towards them, hit captains, knock Zibbis away, swallow and eat them, and
// decide when to shake stuck Zibbis off. Distances use the creatures'
// `getPosition`; angles are given in degrees.
#pragma once

#include "Condition.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Zibbi/Zibbi.h"

class CollPart;

namespace Game {
class Navi;
}

namespace Game::EnemyFunc {

// The system's frame factor: the frame time in sixtieths of a second.
float frameFactor();
// The species' frame-time ratio: the frame time against the 1/30 s of a
// game section's frame, at which their parameters are tuned.
float frameRatio();
// The damage of an element that strikes each frame it lasts (a discharge, a
// stream), `perFrame` a frame of 1/30 s. A Zibbi is struck every frame, so
// its share follows the frame time; a captain takes one hit and his hurt
// state then shields him, so his hit stays whole at any frame rate.
float elementFrameDamage(float perFrame, Creature& target);

// The frame-rate turn every species shares: of the angle `difference`, the
// share `rate` tuned for one base frame, at a frame of `ratio` base frames
// 1 - (1 - rate)^ratio, and at most `maxTurn` radians times the ratio. The
// signed step to add to the facing.
float frameTurn(float difference, float rate, float maxTurn, float ratio);
// Turns the enemy toward `target` by `frameTurn` (the fraction `rate`, at
// most `maxDegrees` a base frame of `ratio`); its facing and rotation about
// y follow. Answers the angle to the target before the turn.
float turnToward(EnemyBase* enemy, const Vector3f& target, float rate, float maxDegrees, float ratio);

// Once per enemy type and run: "[Enemy] <name> (<type>): first attack" the
// first time a species' attack reaches a creature, and "...: first death"
// the first time one of the type dies. Later calls say nothing.
void noteFirstAttack(EnemyBase* enemy);
void noteFirstDeath(EnemyBase* enemy);
// The same once per plant type for its first shake (plants neither attack nor die).
void noteFirstShake(EnemyBase* enemy);
// Test-only: every type's first attack and death are said again.
void resetFirstNotesForTest();

// The Zibbis an enemy may eat: available, not stuck to this enemy and not
// held in any creature's mouth. It does not ask whether the Zibbi is alive.
class EatZibbetDefaultCondition final : public Condition<Zibbi> {
public:
    explicit EatZibbetDefaultCondition(EnemyBase* enemy_) : enemy(enemy_) {}

    bool satisfy(Zibbi* zibbi) override {
        return zibbi->isAvailable() && zibbi->stickTarget != enemy && !zibbi->isStickToMouth();
    }

    EnemyBase* enemy;
};

// Nearest living captain (or targetable Zibbi) inside the view angle and
// closer than `range` on the ground plane; a negative range is unlimited.
// `distance2`, when given, also bounds the search and receives the winner's
// squared distance.
Navi* getNearestNavi(EnemyBase* enemy, float viewAngle, float range, float* distance2 = nullptr,
                     Condition<Navi>* condition = nullptr);
Zibbi* getNearestZibbi(EnemyBase* enemy, float viewAngle, float range, float* distance2 = nullptr,
                       Condition<Zibbi>* condition = nullptr);
// Captains first, then Zibbis under the same bound: the Zibbi only when
// one is nearer than the best captain.
Creature* getNearestZibbiOrNavi(EnemyBase* enemy, float viewAngle, float range, float* distance2 = nullptr,
                                Condition<Navi>* naviCondition = nullptr, Condition<Zibbi>* zibbiCondition = nullptr);
int getNearbyZibbiNum(EnemyBase* enemy, float range, Condition<Zibbi>* condition = nullptr);
bool isThereZibbi(EnemyBase* enemy, float range, Condition<Zibbi>* condition = nullptr);
bool isThereNavi(EnemyBase* enemy, float range, Condition<Navi>* condition = nullptr);

void flickNearbyZibbi(EnemyBase* enemy, float range, float knockback, float damage, float angle,
                      Condition<Zibbi>* condition = nullptr);
void flickNearbyNavi(EnemyBase* enemy, float range, float knockback, float damage, float angle,
                     Condition<Navi>* condition = nullptr);
// Every stuck Zibbi that wins a draw against `probability` is flicked off.
void flickStickZibbi(EnemyBase* enemy, float probability, float knockback, float damage, float angle,
                     Condition<Zibbi>* condition = nullptr);
int attackNavi(EnemyBase* enemy, float range, float viewAngle, float damage, CollPart* part,
               Condition<Navi>* condition = nullptr);
// Zibbis within a free mouth slot's radius are swallowed into it; the
// default condition is the enemy's `EatZibbetDefaultCondition`.
int swallowZibbi(EnemyBase* enemy, Condition<Zibbi>* condition = nullptr);
// Kills the Zibbis held in the creature's mouth; a white one poisons it.
void eatZibbi(EnemyBase* enemy, float damage, Condition<Zibbi>* condition = nullptr);
int getStickZibbiNum(Creature* creature, int colour);
bool shouldFlick(EnemyBase* enemy, bool reset);

// Turns by the rate (limited per frame) towards the target and walks on at
// `speed`; answers the z of the new target velocity.
float walkToCreature(EnemyBase* enemy, Creature* target, float speed, float turnRate, float maxTurn);
float walkToPosition(EnemyBase* enemy, const Vector3f& target, float speed, float turnRate, float maxTurn);

// A cutscene that plays once per save: while the game system's flag 0x20 is
// set, the movie player exists and the play data's demo flag is not yet set,
// the cutscene starts at the position with the facing and the flag is set.
// False when nothing started.
bool playFirstTimeCutscene(const char* name, int demoFlag, const Vector3f& at, float facing);

// The work every search of the Zibbi and captain managers has done since the
// process started: the living candidates their walks looked at. A frame of
// searching enemies is read against it (a search that never ran looks at
// none).
struct SearchWork {
    uint64_t candidates = 0;
};
const SearchWork& searchWork();

} // namespace Game::EnemyFunc

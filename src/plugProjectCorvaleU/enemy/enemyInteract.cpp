// What the interactions do to an enemy: each is filtered and handed to one
// of the enemy's callbacks, which the species may override; the answer goes
// back to the sender.
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyLifeCycle.h"
#include "Game/Interaction.h"
#include "Game/Navi/Navi.h"
#include "Game/hooks/plugProjectCorvaleU.h"

using Game::EnemyBase;

namespace {

// The first captain's hit bit, or the second's for any other index.
uint32_t captainHitBit(Game::Creature& sender) {
    // Only index 0 is told apart, and the caller has to make sure that the sender is a captain
    // before asking.
    const int index = sender.getCreatureID();
    return index == 0 ? EnemyBase::HitByCaptain1 : EnemyBase::HitByCaptain2;
}

} // namespace

bool game_enemy_act_attack(EnemyBase& enemy, Game::InteractAttack& attack) {
    // Tested before the captain's bit is set, so a refused blow does not use up that captain's
    // hit.
    if (enemy.statusFlags & EnemyBase::Invincible) return false;
    Game::Creature* sender = attack.mCreature;
    if (sender && sender->isNavi()) {
        const uint32_t bit = captainHitBit(*sender);
        // Each captain lands one blow until LivingState::update clears both bits again. A second
        // attack by the same captain before that is refused, while the other captain's still
        // counts.
        if (enemy.statusFlags & bit) return false;
        enemy.statusFlags |= bit;
    }
    // The scale is written into the interaction itself, so the sender's object holds the changed
    // damage after the call.
    if (enemy.statusFlags & EnemyBase::Petrified) attack.mDamage *= enemy.getStoneDamageScale();
    return enemy.damageCallBack(sender, attack.mDamage, attack.mCollPart);
}

bool game_enemy_act_hipdrop(EnemyBase& enemy, Game::InteractHipdrop& hipdrop) {
    // The press is offered first, and the hip drop callback runs only if the press was not
    // accepted, so one landing is not taken twice.
    if (enemy.pressCallBack(hipdrop.mCreature, hipdrop.mDamage, hipdrop.mCollPart)) return true;
    return enemy.hipdropCallBack(hipdrop.mCreature, hipdrop.mDamage, hipdrop.mCollPart);
}

bool game_enemy_act_press(EnemyBase& enemy, Game::InteractPress& press) {
    return enemy.pressCallBack(press.mCreature, press.mDamage, press.mCollPart);
}

bool game_enemy_act_fly_collision(EnemyBase& enemy, Game::InteractFlyCollision& bump) {
    return enemy.flyCollisionCallBack(bump.mCreature, bump.mDamage, bump.mCollPart);
}

bool game_enemy_act_drop(EnemyBase& enemy, Game::InteractDrop& drop) { return enemy.dropCallBack(drop.mCreature); }

bool game_enemy_act_earthquake(EnemyBase& enemy, Game::InteractEarthquake& quake) {
    // An enemy still waiting for a quake is only released by it; the same quake does not also
    // reach the callback.
    if (enemy.finishEarthquakeDrop()) return false;
    return enemy.earthquakeCallBack(quake.mCreature, quake.mStrength);
}

bool game_enemy_act_bomb(EnemyBase& enemy, Game::InteractBomb& bomb) {
    if (enemy.isInDropBirthState()) return false;
    return enemy.bombCallBack(bomb.mCreature, bomb.mVelocity, bomb.mDamage);
}

bool game_enemy_act_dope(EnemyBase& enemy, Game::InteractDope& spray) {
    return enemy.dopeCallBack(spray.mCreature, spray.mKind);
}

bool game_enemy_act_farm(EnemyBase& enemy, Game::Creature* farm, float power) {
    return enemy.farmCallBack(farm, power);
}

namespace Game {

// Relies on the order of the state ids: the waiting states must all come before Appear.
bool EnemyBase::isInDropBirthState() { return getLifeStateID() < EnemyBaseFSM::Appear; }

bool EnemyBase::finishEarthquakeDrop() {
    // Any other state is left alone, and false tells the caller to go on with the normal quake.
    if (getLifeStateID() != EnemyBaseFSM::BirthTypeDropEarthquake) return false;
    stateMachine->transit(this, EnemyBaseFSM::Appear, nullptr);
    return true;
}

} // namespace Game

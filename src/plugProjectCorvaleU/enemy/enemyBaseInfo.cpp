// What an enemy's type row of the enemy info table tells of it: its size
// class and what an idle captain makes of it.
#include "enemyBaseInfo.h"

#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyInfo.h"

namespace Game {

int enemySizeClass(int typeID) {
    const EnemyInfo* row = EnemyInfoFunc::getEnemyInfo(typeID, kEnemyInfoAny);
    return row ? row->sizeClass : -1;
}

namespace {

EnemyIdleLook idleLookOf(int typeID) {
    const EnemyInfo* row = EnemyInfoFunc::getEnemyInfo(typeID, kEnemyInfoAny);
    return row ? row->idleLook : kIdleIgnored;
}

} // namespace

bool EnemyBase::idleWatchable() { return idleLookOf(getEnemyTypeID()) != kIdleIgnored; }

bool EnemyBase::circledWhenWatched() { return idleLookOf(getEnemyTypeID()) == kIdleCircled; }

} // namespace Game

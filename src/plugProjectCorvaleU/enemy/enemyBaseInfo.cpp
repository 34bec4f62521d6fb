// The size class of an enemy type, from its row of the enemy info table.
#include "enemyBaseInfo.h"

#include "Game/Enemies/EnemyInfo.h"

namespace Game {

int enemySizeClass(int typeID) {
    const EnemyInfo* row = EnemyInfoFunc::getEnemyInfo(typeID, kEnemyInfoAny);
    return row ? row->sizeClass : -1;
}

} // namespace Game

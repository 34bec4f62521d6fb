// The size class of an enemy type, from its row of the enemy info table.
#include "enemyBaseInfo.h"

#include "Game/Enemies/EnemyInfo.h"

namespace Game {

int enemySizeClass(int typeID) {
    const EnemyInfo* row = EnemyInfoFunc::getEnemyInfo(typeID, kEnemyInfoAny);
    return row ? row->sizeClass : -1;
}

namespace {

// The size classes as the enemy's sound object tells them apart.
enum SizeClass : int {
    kSizeSmall = 0,
    kSizeOrdinary = 1,
    kSizeBig = 2,
    kSizeBoss = 7,
    kSizeBigBoss = 8,
};

} // namespace

bool enemyKindWatchedWhenIdle(int typeID) {
    switch (enemySizeClass(typeID)) {
    case kSizeSmall:
    case kSizeOrdinary:
    case kSizeBig:
    case kSizeBoss:
    case kSizeBigBoss: return true;
    default: return false;
    }
}

bool enemyKindCircledWhenWatched(int typeID) {
    const int size = enemySizeClass(typeID);
    return size == kSizeSmall || size == kSizeOrdinary;
}

} // namespace Game

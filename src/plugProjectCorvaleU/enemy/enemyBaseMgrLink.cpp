// A dead enemy gives its pool entry back to its species manager.
#include "Game/EnemyBase.h"
#include "Game/EnemyMgrBase.h"

namespace Game {

void releaseEnemyToManager(EnemyMgrBase& manager, EnemyBase& enemy) { manager.kill(&enemy); }

} // namespace Game

// A dead enemy gives its pool entry back to its species manager.
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"

namespace Game {

void releaseEnemyToManager(EnemyMgrBase& manager, EnemyBase& enemy) { manager.kill(&enemy); }

} // namespace Game

// Until the species managers keep pools, an enemy that leaves only stops
// being alive.
#include "Game/EnemyBase.h"

namespace Game {

void releaseEnemyToManager(EnemyMgrBase&, EnemyBase&) {}

} // namespace Game

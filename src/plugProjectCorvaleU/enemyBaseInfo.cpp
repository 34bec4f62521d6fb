// Until the enemy info table is in, every type has the plain enemy's size
// class (a sound object of the enemy base kind); a negative id has no row.
#include "enemyBaseInfo.h"

namespace Game {

int enemySizeClass(int typeID) { return typeID < 0 ? -1 : 1; }

} // namespace Game

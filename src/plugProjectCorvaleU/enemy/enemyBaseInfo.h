// What the enemy base reads of the enemy info table.
#pragma once

namespace Game {

// The size class of the type's row; -1 for an id without one.
int enemySizeClass(int typeID);

} // namespace Game

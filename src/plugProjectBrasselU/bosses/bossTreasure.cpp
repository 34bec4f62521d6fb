// Kept apart from the enemy headers: the pellet manager's treasure code and
// the enemy's plain one share a name.
#include <cstdint>

#include "Game/Pellets/PelletMgr.h"

namespace Game {

bool isBossTreasureCollected(uint16_t code) { return PelletCode(code).isCollected(); }

} // namespace Game

// The creatures' update manager pointer in a unit of its own: the game system
// advances it without drawing the creature code into every program that
// links the game system.
#include "Game/Creature.h"

namespace Game {

UpdateMgr* collisionUpdateMgr = nullptr;

} // namespace Game

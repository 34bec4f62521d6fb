#include "Game/Creature.h"

#include "CollInfo.h"

namespace Game {

bool Creature::isStickToMouth() const { return stickTarget && stickPart && stickPart->isMouth(); }

} // namespace Game

#include "Game/ZibbiMgr.h"

namespace Game {

constinit ZibbiMgrStatics zibbiMgrStatics;

bool ZibbiMgr::skipsCaptainCollision(Creature*, Creature*) { return false; }

float ZibbiMgr::limitZibbiPush(Creature*, Creature*, float pushSpeed) { return pushSpeed; }

void ZibbiMgr::onZibbiViewCalc(Creature*) {}

} // namespace Game

#include "Game/ZibbiMgr.h"

namespace Game {

constinit ZibbiMgrStatics zibbiMgrStatics;

} // namespace Game

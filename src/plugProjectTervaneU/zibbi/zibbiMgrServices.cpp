// What the creatures and the walking body ask of the Zibbi manager, apart
// from the manager itself: code that never makes Zibbis links without the
// manager's models and the system behind them.
#include "Game/Zibbi/FakeZibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"

namespace Game {

constinit ZibbiMgrStatics zibbiMgrStatics;

ZibbiMgr* zibbiMgr = nullptr;

uint8_t ZibbiMgr::sFlags = 0;

bool moverOwners::zibbisHeld() { return zibbiMgr && (ZibbiMgr::sFlags & ZibbiMgr::kHoldFlag); }

} // namespace Game

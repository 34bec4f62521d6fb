// The whistle state: B held blows the whistle, B released or the whistle run
// out sends him back to walking.
#include "Controller.h"
#include "Game/Navi.h"
#include "Game/NaviState.h"
#include "Game/RumbleMgr.h"
#include "src/plugProjectTervaneU/navi/naviPeers.h"
#include "naviPlay.h"

namespace Game {

void NaviGatherState::init(Navi* navi, StateArg*) {
    navi_play::startBoth(*navi, kMotionWhistle, nullptr);
    navi_play::restartWalk(*navi);
    navi->whistle.start();
    RumbleMgr::startRumble(kRumbleWhistle, navi_peers::playerOf(*navi));
}

void NaviGatherState::exec(Navi* navi) {
    if (!navi->mController) return;
    navi->control();
    navi->whistleSweep();
    if (navi->mController->getRelease() & navi_play::kButtonB) {
        navi->whistle.stop();
        navi->transit(NSID_Walk, nullptr);
    } else if (navi->whistle.isIdle()) {
        navi->transit(NSID_Walk, nullptr);
    }
}

// The whistle's effects have no makers yet: its rumble is all there is to
// stop.
void NaviGatherState::cleanup(Navi* navi) { RumbleMgr::stopRumble(kRumbleWhistle, navi_peers::playerOf(*navi)); }

} // namespace Game

// The whistle state: B held blows the whistle, B released or the whistle run
// out sends him back to walking.
#include "Controller.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviState.h"
#include "Game/RumbleMgr.h"
#include "src/plugProjectTervaneU/navi/naviPeers.h"
#include "naviPlay.h"

namespace Game {

void NaviGatherState::init(Navi* navi, StateArg*) {
    navi_play::startBoth(*navi, kMotionWhistle, nullptr);
    navi_play::restartWalk(*navi);
    navi->whistle.start();
    RumbleMgr::startRumble(kRumbleWhistle, navi_peers::playerOf(*navi));
    // The whistle runs from his antenna to the whistle's point, its ring of
    // dots at its radius.
    navi->effects->createFueact(&navi->headMtx, &navi->whistle.worldPos);
    navi->effects->createLightAct(&navi->antennaMtx);
    navi->effects->createCursor(navi->whistle.worldPos, navi->whistle.radius);
}

void NaviGatherState::exec(Navi* navi) {
    if (!navi->mController) return;
    if (navi->soundObj) navi->soundObj->startWhistle();
    navi->control();
    navi->whistleSweep();
    navi->effects->updateCursor(navi->whistle.worldPos, navi->whistle.radius);
    if (navi->mController->getRelease() & navi_play::kButtonB) {
        navi->whistle.stop();
        navi->transit(NSID_Walk, nullptr);
    } else if (navi->whistle.isIdle()) {
        navi->transit(NSID_Walk, nullptr);
    }
}

void NaviGatherState::cleanup(Navi* navi) {
    RumbleMgr::stopRumble(kRumbleWhistle, navi_peers::playerOf(*navi));
    navi->effects->killFueact();
    navi->effects->killLightAct();
    navi->effects->killCursor();
}

} // namespace Game

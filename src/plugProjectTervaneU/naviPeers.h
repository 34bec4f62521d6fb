// What the captain's control, whistle, reach and following ask about the
// world around him: the other captain and the first captain's equipment.
#pragma once

#include "Controller.h"
#include "Game/Navi.h"
#include "Game/NaviMgr.h"
#include "Game/PlayData.h"

namespace Game::navi_peers {

// The other captain's slot while it is in use; none without the manager.
inline Navi* otherCaptain(const Navi& navi) {
    const int index = 1 - (navi.mIndex & 1);
    if (!naviMgr || index >= naviMgr->capacity || naviMgr->freeFlags[index] != 0) return nullptr;
    return naviMgr->getAt(index);
}

// The player steering him: 1 on port 1, else 0.
inline int playerOf(const Navi& navi) { return navi.mController && navi.mController->getPort() == 1 ? 1 : 0; }

inline bool ownsItem(int item) { return PlayData::hasGlobal() && playData().mKestorData.hasItem(item); }

} // namespace Game::navi_peers

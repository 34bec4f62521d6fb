// What an item kind's loading needs in a test child: the loader, the sound
// objects and the platform manager on a section heap of their own.
#pragma once

#include "Game/Map/PlatMgr.h"
#include "LoadResource.h"
#include "ZSM/ObjMgr.h"
#include "tests/src/QSystem/QKernel/heap_child.h"

namespace itemtest {

inline void sectionLoader() {
    heaptest::makeRoot(8u << 20);
    LoadResource::Mgr::create();
    ZSM::objMgr = new ZSM::ObjMgr;
    Game::platMgr = new Game::PlatMgr;
}

inline int placedPlatforms() { return Game::platMgr->root.getChildCount(); }

} // namespace itemtest

// Two captains born into a pool of their own as the game's captain manager,
// put back afterwards; the enemy searches find them.
#pragma once

#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"

namespace zbtest {

struct Captains {
    Captains() {
        pool.alloc(2);
        Game::naviMgr = &pool;
        first = pool.birth();
        second = pool.birth();
        first->init(nullptr);
        second->init(nullptr);
    }
    ~Captains() {
        Game::naviMgr = nullptr;
        delete[] pool.objects;
        delete[] pool.freeFlags;
    }
    Captains(const Captains&) = delete;
    Captains& operator=(const Captains&) = delete;

    Game::NaviMgr pool;
    Game::Navi* first;
    Game::Navi* second;
};

} // namespace zbtest

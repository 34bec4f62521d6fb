// What a frame of searching enemies did, for the benchmarks that time them:
// the candidates the searches of the Zibbi and captain managers looked at,
// and a Zibbi manager counting the Zibbis its own walkers (those that step
// through it rather than through the enemies' search) reached. A search
// that never ran shows neither.
#pragma once

#include <cstdint>

#include "Game/Enemies/EnemyFunc.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"

namespace zbbench {

inline uint64_t searchCandidates() { return Game::EnemyFunc::searchWork().candidates; }

struct VisitCountingZibbiMgr : Game::ZibbiMgr {
    using Game::ZibbiMgr::ZibbiMgr;
    Game::Zibbi* getObject(void* cookie) override {
        ++visits;
        return Game::ZibbiMgr::getObject(cookie);
    }
    uint64_t visits = 0;
};

} // namespace zbbench

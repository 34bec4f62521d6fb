// The boss's treasures through the pellet manager. Kept apart from the enemy
// headers: the pellet manager's treasure code and the enemy's plain one
// share a name.
#include <cstdio>

#include "Game/Pellets/PelletConfig.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Game/Pellets/PelletKinds.h"
#include "Game/Pellets/PelletMgr.h"

namespace Game::BigTreasure {

namespace {

// The pellet manager stops the program on a name no list holds; a kind the
// lists do not know is only not carried.
bool makeArg(PelletInitArg& arg, const char* kind) {
    if (!pelletMgr || !kind) return false;
    bool known = false;
    for (BasePelletMgr* m :
         {static_cast<BasePelletMgr*>(PelletZudarur::mgr), static_cast<BasePelletMgr*>(PelletItem::mgr)})
        known = known || (m && m->mConfigList && m->mConfigList->getPelletConfigByName(kind));
    if (!known) {
        std::printf("[BigTreasure] no treasure \"%s\" in the pellet lists: not carried\n", kind);
        std::fflush(stdout);
        return false;
    }
    return pelletMgr->makeInitArgByName(arg, kind);
}

} // namespace

void markBossTreasureUsed(const char* kind) {
    PelletInitArg arg;
    if (makeArg(arg, kind)) pelletMgr->setUse(&arg);
}

Game::Pellet* birthBossTreasure(const char* kind) {
    PelletInitArg arg;
    return makeArg(arg, kind) ? pelletMgr->birth(&arg) : nullptr;
}

} // namespace Game::BigTreasure

// The current farm manager and the story's stage hooks for it. They live
// apart from the farms themselves: joining and leaving a stage only moves the
// manager between lists, and a program that takes these hooks need not take
// the farms' drawing and growth with them.
#include "Game/Sections/BaseGameSection.h"
#include "Game/Enemies/Farm.h"
#include "Game/GameSystem.h"
#include "Game/hooks/plugProjectCorvaleU.h"

namespace Game::Farm {

FarmMgr* farmMgr = nullptr;

} // namespace Game::Farm

// A cave has no farms: the manager of the last surface went with its heap.
void game_farm_mgr_join_stage(bool inCave) {
    Game::Farm::FarmMgr* farms = Game::Farm::farmMgr;
    if (inCave) {
        Game::Farm::farmMgr = nullptr;
        return;
    }
    if (!farms || !Game::gameSystem) return;
    Game::gameSystem->addObjectMgr(farms);
    if (Game::gameSystem->mSection) Game::gameSystem->mSection->addGenNode(farms);
}

bool game_farm_mgr_leave_stage() {
    Game::Farm::FarmMgr* farms = Game::Farm::farmMgr;
    if (!farms) return false;
    farms->removeFromParent();
    if (Game::gameSystem) Game::gameSystem->detachObjectMgr(farms);
    return true;
}

void game_farm_mgr_clean_up() {
    if (Game::Farm::farmMgr) Game::Farm::farmMgr->clearObjectsAll();
}

void game_farm_mgr_forget() { Game::Farm::farmMgr = nullptr; }

// The creatures' side of a cutscene's end: whatever the game put into
// cutscene mode for the movie (the first squad's cutscene takes every
// living Zibbi, the day's end its gathered squad) plays on once the movie
// stops, whether or not its script named them as actors.
#include "Game/Items/ItemOnyon.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/hooks/plugProjectCorvaleU.h"

namespace Game {

namespace {

void endZibbisCutscene() {
    if (!zibbiMgr) return;
    MonoObjectMgr<Zibbi>& pool = *zibbiMgr;
    for (void* c = pool.getStart(); c != pool.getEnd(); c = pool.getNext(c)) pool.get(c)->endMovie(false);
}

void endEnemiesCutscene() {
    game_enemies_walk(
        -1,
        [](Creature& enemy, void*) {
            enemy.endMovie(false);
            return true;
        },
        nullptr);
}

void endOnyonsCutscene() {
    if (!ItemOnyon::mgr) return;
    ItemOnyon::Mgr& mgr = *ItemOnyon::mgr;
    for (Onyon* onyon : mgr.onyons)
        if (onyon) onyon->endMovie(false);
    for (Onyon* pod : mgr.pods)
        if (pod) pod->endMovie(false);
    if (mgr.ship) mgr.ship->endMovie(false);
}

void endPelletsCutscene() {
    if (!pelletMgr) return;
    pelletMgr->setMovieDraw(true);
    for (int kind = 0; kind < PelletMgr::kKindCount; ++kind) {
        BasePelletMgr* mgr = pelletMgr->getMgrByKind(uint8_t(kind));
        if (!mgr) continue;
        for (int i = mgr->getNextAlive(0); i >= 0 && i < mgr->getPoolEnd(); i = mgr->getNextAlive(i + 1))
            if (Pellet* pellet = mgr->getPelletAt(i)) pellet->endMovie(false);
    }
}

} // namespace

void MoviePlayer::endCutsceneForAllCreatures() {
    endZibbisCutscene();
    endEnemiesCutscene();
    endOnyonsCutscene();
    endPelletsCutscene();
}

} // namespace Game

#include "Game/Bomb.h"

#include "Game/GeneralEnemyMgr.h"

namespace Game::Bomb {

namespace {
EnemyMgrBase* createBombMgr(int typeID, int count, uint8_t views) {
    return typeID == kBombType ? new Mgr(count, views) : nullptr;
}
} // namespace

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    // A bomb goes in its blast: nothing of it is left to carry home.
    statusFlags &= ~uint32_t(LeaveCarcass);
    carrier = nullptr;
    lit = false;
}

void Obj::doUpdate() {
    if (lit && isAlive()) explode();
}

bool Obj::damageCallBack(Creature*, float, CollPart*) {
    igniteNow();
    return true;
}

void Obj::explode() {
    ++explosions;
    lit = false;
    kill(nullptr);
}

void registerCreators() { GeneralEnemyMgr::registerMgrCreator(kBombType, createBombMgr); }

} // namespace Game::Bomb

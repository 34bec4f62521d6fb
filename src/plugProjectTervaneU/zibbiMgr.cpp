#include "Game/ZibbiMgr.h"

#include "Game/FakeZibbi.h"
#include "Game/Zibbi.h"
#include "Game/ZibbiParms.h"
#include "Game/updateMgr.h"
#include "QSystem/QUtility/QUTException.h"

namespace Game {

constinit ZibbiMgrStatics zibbiMgrStatics;

bool ZibbiMgr::skipsCaptainCollision(Creature*, Creature*) { return false; }

float ZibbiMgr::limitZibbiPush(Creature*, Creature*, float pushSpeed) { return pushSpeed; }

void ZibbiMgr::onZibbiViewCalc(Creature*) {}

ZibbiMgr* zibbiMgr = nullptr;

ZibbiMgr::ZibbiMgr(int poolSize) : mParms(new ZibbiParms), mUpdateMgr(new UpdateMgr), mPool(new MonoObjectMgr<Zibbi>) {
    mUpdateMgr->create(10);
    // The Zibbis take the parameter set from the manager as they are built.
    zibbiMgr = this;
    if (poolSize > 0) mPool->alloc(poolSize);
}

ZibbiMgr::~ZibbiMgr() {
    // The pool keeps its arrays when it goes; the manager made them.
    delete[] mPool->objects;
    delete[] mPool->freeFlags;
    delete mPool;
    if (zibbiMgr == this) zibbiMgr = nullptr;
    delete mUpdateMgr;
    delete mParms;
}

Zibbi* ZibbiMgr::birth(CreatureInitArg* arg) {
    Zibbi* zibbi = mPool->birth();
    if (zibbi) zibbi->init(arg);
    return zibbi;
}

float ZibbiMgr::getColourCarryPower(int colour) {
    if (colour > 6) QUTException::panic("plugProjectTervaneU/zibbiMgr", __LINE__, "Z2Assert");
    return colour == 3 ? 10.0f : 1.0f;
}

void ZibbiMgr::setupModel(Zibbi&) {}

bool moverOwners::zibbisHeld() { return zibbiMgr && (zibbiMgr->mFlags & ZibbiMgr::kHoldFlag); }

} // namespace Game

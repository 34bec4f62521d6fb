#include "Game/ZibbiMgr.h"

#include "Game/FakeZibbi.h"
#include "Game/ZibbiParms.h"
#include "Game/updateMgr.h"
#include "QSystem/QUtility/QUTException.h"

namespace Game {

constinit ZibbiMgrStatics zibbiMgrStatics;

bool ZibbiMgr::skipsCaptainCollision(Creature*, Creature*) { return false; }

float ZibbiMgr::limitZibbiPush(Creature*, Creature*, float pushSpeed) { return pushSpeed; }

void ZibbiMgr::onZibbiViewCalc(Creature*) {}

ZibbiMgr* zibbiMgr = nullptr;

ZibbiMgr::ZibbiMgr() : mParms(new ZibbiParms), mUpdateMgr(new UpdateMgr) {
    mUpdateMgr->create(10);
    zibbiMgr = this;
}

ZibbiMgr::~ZibbiMgr() {
    if (zibbiMgr == this) zibbiMgr = nullptr;
    delete mUpdateMgr;
    delete mParms;
}

float ZibbiMgr::getColourCarryPower(int colour) {
    if (colour > 6) QUTException::panic("plugProjectTervaneU/zibbiMgr", __LINE__, "Z2Assert");
    return colour == 3 ? 10.0f : 1.0f;
}

void ZibbiMgr::setupModel(Zibbi&) {}

bool moverOwners::zibbisHeld() { return zibbiMgr && (zibbiMgr->mFlags & ZibbiMgr::kHoldFlag); }

} // namespace Game

#include "Game/ItemWeed.h"

#include "Game/flockMgr.h"

namespace Game {
namespace ItemWeed {

pc_mtx34* Item::DummyShape::getMatrix(int) { return matrix; }

} // namespace ItemWeed
} // namespace Game

namespace Game {

// Every flock item takes the hit on the member through its flock: a member
// no longer there refuses it; one destroyed by it is finished.
bool InteractFlockAttack::applyToItem(BaseItem* item) {
    BaseFlockMgr* flock = item->getFlockMgr();
    if (!flock) return false;
    const int result = flock->attackFlock(mMemberIndex, mPower);
    if (result == 2) return false;
    // A killed member keeps its place in the pool.
    mHitPoint = flock->getFlockPosition(mMemberIndex);
    mFinished = result == 1;
    return true;
}

} // namespace Game

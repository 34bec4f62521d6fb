/*
 * Shares the updating of many members out over a ring of slots, so that each has its turn once in
 * mSlotCount calls of update. init puts a context into the emptiest slot, updatable tells whether
 * that slot is the current one, and exit takes it out. The slots must be created before a context
 * joins.
 */
#include "Game/updateMgr.h"

#include "QSystem/QUtility/QUTException.h"

namespace Game {

namespace {

constexpr const char* kUpdateMgrSource = "plugProjectTervaneU/updateMgr";
// A slot this full is never chosen.
constexpr int32_t kSlotLimit = 10000;

} // namespace

UpdateMgr::~UpdateMgr() { delete[] mMembersPerSlot; }

void UpdateMgr::create(int n) {
    if (n <= 0) n = 1;
    // Contexts keep the slot numbers they were given, so they should leave before the slots are
    // made anew.
    delete[] mMembersPerSlot;
    mSlotCount = n;
    mMembersPerSlot = new int32_t[n];
    for (int i = 0; i < n; ++i) mMembersPerSlot[i] = 0;
    mMemberTotal = 0;
    mCurrentSlot = 0;
}

void UpdateMgr::update() {
    if (++mCurrentSlot >= mSlotCount) mCurrentSlot = 0;
}

bool UpdateMgr::isUpdatable(const UpdateContext* context) const { return context && context->mSlotID == mCurrentSlot; }

void UpdateMgr::addClient(UpdateContext* context) {
    if (context->mSlotID != -1) removeClient(context);
    int best = -1;
    for (int i = 0; i < mSlotCount; ++i) {
        if (mMembersPerSlot[i] >= kSlotLimit) continue;
        // A tie goes to the lowest slot: counts of 2, 1, 1 choose slot 1.
        if (best < 0 || mMembersPerSlot[i] < mMembersPerSlot[best]) best = i;
    }
    // With every slot full the context keeps -1, which never equals the current slot.
    if (best < 0) return;
    context->mSlotID = best;
    mMembersPerSlot[best]++;
    mMemberTotal++;
}

void UpdateMgr::removeClient(UpdateContext* context) {
    int slot = context->mSlotID;
    if (slot < 0 || slot >= mSlotCount)
        QUTException::panic(kUpdateMgrSource, __LINE__, "mail to [%d-%d] %d\n", 0, mSlotCount, slot);
    mMembersPerSlot[slot]--;
    mMemberTotal--;
    context->mSlotID = -1;
}

void UpdateContext::init(UpdateMgr* manager) {
    mMgr = manager;
    if (mAlwaysUpdated) return;
    manager->addClient(this);
}

void UpdateContext::exit() {
    if (mAlwaysUpdated || !mMgr) return;
    if (mSlotID != -1) mMgr->removeClient(this);
    mMgr = nullptr;
}

bool UpdateContext::updatable() const {
    if (mAlwaysUpdated) return true;
    return mMgr && mSlotID == mMgr->mCurrentSlot;
}

} // namespace Game

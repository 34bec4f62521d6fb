#include "Game/Cave/RandMapLayout.h"

namespace Game {
namespace Cave {

EditMapSet::~EditMapSet() {
    for (int i = 0; i < mLayoutCount; ++i) {
        for (int e = 0; e < mLayouts[i].mEntryCount; ++e) delete[] mLayouts[i].mEntries[e].mName;
        delete[] mLayouts[i].mEntries;
    }
    delete[] mLayouts;
}

RandMapLayout::~RandMapLayout() {
    for (CNode* root : {&mCatalogue, &mKindLists[0], &mKindLists[1], &mKindLists[2], &mEnemyRoot, &mPlainCapRoot,
                        &mFallCapRoot, &mGateRoot, &mItemRoot, &mPlaced, &mRevealed, &mAbandoned})
        deleteChildren(*root);
    // Last: the nodes above point at the units' rotations.
    deleteChildren(mUnitStore);
}

} // namespace Cave
} // namespace Game

// A generated floor for the generator's tests: the manager over fixture
// units and a floor definition, generated from a fixed seed, optionally over
// a pre-made layout so that the rooms stand where the test puts them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Game/Cave/RandMapMgr.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/support/cave_floor_fixture.h"

namespace zbtest {

struct PlacedUnit {
    std::string name;
    int rotation;
    int x;
    int y;
};

class RandFloor {
public:
    RandFloor(std::vector<CaveUnitFixture> units, Game::Cave::FloorInfo* floor, bool lastFloor = false)
        : mUnits(std::move(units)), mFloor(floor), mLastFloor(lastFloor) {}

    // Generates from `seed`; with `placed` the units stand exactly there.
    Game::Cave::RandMapMgr& generate(uint32_t seed, const std::vector<PlacedUnit>& placed = {}) {
        mMgr.reset();
        mSet.reset();
        pc_srand(seed);
        mMgr = std::make_unique<Game::Cave::RandMapMgr>(false);
        mMgr->loadResource(mUnits.units(), mUnits.count(), mFloor, mLastFloor, nullptr);
        if (!placed.empty()) {
            mSet = std::make_unique<Game::Cave::EditMapSet>();
            mSet->mLayouts = new Game::Cave::EditMapLayout[1];
            mSet->mLayoutCount = 1;
            mSet->mSelection = 0;
            Game::Cave::EditMapLayout& layout = mSet->mLayouts[0];
            layout.mEntries = new Game::Cave::EditMapEntry[placed.size()];
            layout.mEntryCount = int(placed.size());
            for (size_t i = 0; i < placed.size(); ++i) {
                layout.mEntries[i].mName = new char[placed[i].name.size() + 1];
                std::copy(placed[i].name.c_str(), placed[i].name.c_str() + placed[i].name.size() + 1,
                          layout.mEntries[i].mName);
                layout.mEntries[i].mRotation = placed[i].rotation;
                layout.mEntries[i].mX = placed[i].x;
                layout.mEntries[i].mY = placed[i].y;
            }
            mMgr->mLayout.mEditMapSet = mSet.get();
        }
        mMgr->mLayout.mVersus = mVersus;
        mMgr->mTekiUnit->mBarrierSwitch = mVersus && mBarriers;
        if (mStory) mMgr->mLayout.mModeValue = 4;
        mMgr->generate();
        return *mMgr;
    }

    Game::Cave::RandMapMgr& mgr() { return *mMgr; }

    // The two-player battle's floor (with the electric barriers), or a story
    // floor, without a running game system.
    bool mVersus = false;
    bool mBarriers = false;
    bool mStory = false;

private:
    CaveUnits mUnits;
    Game::Cave::FloorInfo* mFloor;
    bool mLastFloor;
    std::unique_ptr<Game::Cave::EditMapSet> mSet;
    std::unique_ptr<Game::Cave::RandMapMgr> mMgr;
};

// Every enemy / item / gate node over the placed and revealed lists.
template <typename Visit>
void forEachObject(Game::Cave::RandMapMgr& mgr, CNode* Game::Cave::MapNode::*list, Visit visit) {
    for (CNode* root : {&mgr.mLayout.mPlaced, &mgr.mLayout.mRevealed})
        for (CNode* c = root->child; c; c = c->next) {
            auto* node = static_cast<Game::Cave::MapNode*>(c);
            for (CNode* o = (node->*list)->child; o; o = o->next) visit(node, o);
        }
}

inline int countObjects(Game::Cave::RandMapMgr& mgr, CNode* Game::Cave::MapNode::*list) {
    int n = 0;
    forEachObject(mgr, list, [&](Game::Cave::MapNode*, CNode* o) {
        n += list == &Game::Cave::MapNode::mEnemyRoot ? static_cast<Game::Cave::EnemyNode*>(o)->mCount : 1;
    });
    return n;
}

} // namespace zbtest

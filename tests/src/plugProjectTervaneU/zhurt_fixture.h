// A born Zibbi for the knock-back, reaction, panic and squashed states: the
// action fixture's system and motions, the death counters and the save's
// flags empty at the start and the end, and the steps the tests drive the
// states with.
#pragma once

#include <gtest/gtest.h>

#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/CellPyramid.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/ZibbiSound.h"
#include "Game/Zibbi/ZibbiState.h"
#include "Game/Zibbi/ZibbiStateArgs.h"
#include "SysShape/AnimMgr.h"
#include "tests/src/plugProjectTervaneU/zibbi_action_fixture.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/cell_filing.h"

namespace hurttest {

// A cell pyramid over the test's ground for the Zibbi's searches, with the
// creatures a test files in it and takes out again.
struct TestPyramid : zbtest::InstalledPyramid {
    TestPyramid() : InstalledPyramid(Rectf(0, 0, 1080, 1080)) {}

    void file(Game::Creature& creature, int type, const Vector3f& at) {
        creature.typeID = type;
        creature.baseMatrix.setTranslation(at);
        zbtest::fileInPyramid(pyramid, creature, 10.0f);
    }
    void takeOut(Game::Creature& creature) {
        Game::CellPyramid::setFilingPyramid(&pyramid);
        creature.exitCell();
        Game::CellPyramid::setFilingPyramid(nullptr);
    }
};

using Game::Zibbi;

struct HurtTest : actiontest::ZibbiActionTest {
    void SetUp() override {
        ZibbiActionTest::SetUp();
        Game::DeathMgr::clear();
        Game::PlayData::destroyGlobalForTest();
    }
    void TearDown() override {
        Game::DeathMgr::clear();
        Game::PlayData::destroyGlobalForTest();
        ZibbiActionTest::TearDown();
    }

    void enter(Game::Zibbi::StateID id, Game::StateArg* arg = nullptr) { zibbi.mFsm->transit(&zibbi, id, arg); }
    template <typename State>
    State& state(Game::Zibbi::StateID id) {
        return *static_cast<State*>(zibbi.mFsm->mStates[zibbi.mFsm->indexOf(id)]);
    }
    Game::ZibbiState& current() { return *zibbi.getCurrState(); }
    // One frame of the current state, then one frame of both layers' motions
    // (which sends their keys to the state).
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            zibbi.mFsm->exec(&zibbi);
            zibbi.mainAnimator.animate(1.0f);
            zibbi.lowerAnimator.animate(1.0f);
        }
    }
    // Frames of the current state until the Zibbi is no longer alive (at most
    // `limit`); the count it took.
    int stepsUntilDead(int limit) {
        for (int i = 1; i <= limit; ++i) {
            step();
            if (!zibbi.Game::Creature::isAlive()) return i;
        }
        return -1;
    }
    void key(int type) { zibbi.onKeyEvent(zbtest::keyEvent(type)); }
    // The last sound the Zibbi started: its id and channel (-1 the scene's).
    uint32_t lastSound() const { return zibbi.mSound->last.id; }
    int lastChannel() const { return zibbi.mSound->last.channel; }
    // A Zibbi born into an enemy's following: its loss is not the player's.
    void lure() { zibbi.moverFlags |= Zibbi::kFlagEnemyBorn; }
    static int deaths(int cause) { return Game::DeathMgr::getToday(cause); }
    // Every counted cause together.
    static int allDeaths() { return Game::DeathMgr::getToday(Game::DeathMgr::TotalSlot); }
};

} // namespace hurttest

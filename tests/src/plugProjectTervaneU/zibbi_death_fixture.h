// The ground of the dying, drowning, swallowing and jump state tests: one
// Zibbi born as the manager births it on a system whose frame lasts as long
// as the test says, the death counters by cause, the Zibbi's sound starts,
// and a sucking enemy with a 'suck' part.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiSound.h"
#include "Game/Zibbi/ZibbiState.h"
#include "Game/Zibbi/ZibbiStateArgs.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/src/plugProjectTervaneU/enemy_fixture.h"
#include "tests/src/plugProjectTervaneU/zibbi_action_fixture.h"

namespace deathtest {

using Game::Zibbi;

// Deaths of each cause since the test began, in the record play counts in.
inline int deaths(int cause) { return Game::DeathMgr::getCave(cause) + Game::DeathMgr::getToday(cause); }

inline int totalDeaths() {
    int sum = 0;
    for (int cause = 0; cause < Game::DeathMgr::TotalSlot; ++cause) sum += deaths(cause);
    return sum;
}

struct ZibbiStateTest : actiontest::ZibbiActionTest {
    void SetUp() override {
        ZibbiActionTest::SetUp();
        Game::DeathMgr::clear();
        pc_srand(1);
    }
    void TearDown() override {
        Game::DeathMgr::clear();
        ZibbiActionTest::TearDown();
    }

    void request(Game::Zibbi::StateID id, Game::StateArg* arg = nullptr) { zibbi.mFsm->transit(&zibbi, id, arg); }
    // One frame of the current state.
    void step() { zibbi.mFsm->exec(&zibbi); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    void key(int type) { zibbi.onKeyEvent(zbtest::keyEvent(type)); }
    template <typename S>
    S& state() {
        return *static_cast<S*>(zibbi.mCurrentState);
    }
    // Whether the Zibbi is still in its pool slot's life (not removed).
    bool present() { return zibbi.Creature::isAlive(); }
    int motion() { return Game::FakeZibbi::motionId(zibbi.mainAnimator); }
    const ZSM::Zibbi::Start& lastSound() { return zibbi.mSound->last; }
    int soundCount() { return zibbi.mSound->count; }
    void putAt(const Vector3f& p) { zibbi.setPosition(p, false); }
};

// An enemy that sucks: alive until the test says, its health and dead mark
// as the test sets them, and a 'suck' part where it holds what it takes in.
struct Sucker : enemytest::FakeEnemy {
    explicit Sucker(const Vector3f& suckCentre, float radius = 10.0f) {
        suck = addPart("suck", suckCentre, radius, false);
    }
    CollPart* suck;
};

inline bool near(const Vector3f& a, const Vector3f& b, float tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

} // namespace deathtest

// Two captains who can be hurt as in play: the game system in active play,
// fresh play data, the motions their hurt state starts, and a pool of their
// own; all put back afterwards.
#pragma once

#include <cmath>
#include <optional>

#include <gtest/gtest.h>

#include "Game/Zibbi/FakeZibbi.h"
#include "Game/GameSystem.h"
#include "Game/Navi/Navi.h"
#include "Game/PlayData/PlayData.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/boss_harness.h"
#include "tests/support/captain_pool.h"

namespace zbtest {

struct CaptainsInPlay {
    static constexpr int kMotions = 40;

    CaptainsInPlay() : saved(Game::gameSystem) {
        for (int i = 0; i < kMotions; ++i) anims.add(kMotions);
        Game::FakeZibbi::animMgr = &anims.mgr;
        Game::naviAnimMgr = &anims.mgr;
        Game::PlayData::destroyGlobalForTest();
        system.mFlags |= Game::GAMESYS_ACTIVE_PLAY;
        Game::gameSystem = &system;
        pool.emplace();
        for (Game::Navi* navi : {pool->first, pool->second}) {
            navi->transit(Game::NSID_Follow, nullptr);
            navi->resetHealth();
        }
    }
    ~CaptainsInPlay() {
        pool.reset();
        Game::gameSystem = saved;
        Game::FakeZibbi::animMgr = nullptr;
        Game::naviAnimMgr = nullptr;
        Game::PlayData::destroyGlobalForTest();
    }
    CaptainsInPlay(const CaptainsInPlay&) = delete;
    CaptainsInPlay& operator=(const CaptainsInPlay&) = delete;

    Game::Navi& first() { return *pool->first; }

    Game::GameSystem* saved;
    Anims anims;
    Game::GameSystem system{nullptr};
    std::optional<Captains> pool;
};

// The life the first captain, standing at `at`, loses in one second of
// frames of `frameTime` while `strike(captain, frames)` makes an enemy and
// runs its attack on him for those frames; a struck captain ends hurt.
template <class Strike>
float captainLifeLostInASecond(float frameTime, const Vector3f& at, Strike strike) {
    BossWorld world(frameTime);
    CaptainsInPlay captains;
    Game::Navi& captain = captains.first();
    captain.setPosition(at, false);
    const float before = captain.health;
    testing::internal::CaptureStdout();
    strike(captain, int(std::lround(1.0f / frameTime)));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(captain.getStateID(), Game::NSID_Damaged);
    return before - captain.health;
}

} // namespace zbtest

// The Onion discoveries of the story: once each, for the right captain, and
// the yellow and blue ones only once a Zibbi of that colour lives to meet
// them.
#include <memory>

#include <gtest/gtest.h>

#include "Game/CameraMgr.h"
#include "Game/ItemOnyon.h"
#include "Game/MoviePlayer.h"
#include "Game/NaviWhistle.h"
#include "tests/src/plugProjectTervaneU/navi_play_fixture.h"

namespace {

using namespace Game;

class Story : public naviplay::NaviPlay {
protected:
    void SetUp() override {
        NaviPlay::SetUp();
        onionDemoResetForTest();
        red.kind = 1;
        yellow.kind = 2;
        onions.onyons[1] = &red;
        onions.onyons[2] = &yellow;
        ItemOnyon::mgr = &onions;
        moviePlayer = &movies;
        pool = std::make_unique<ZibbiMgr>(4);
        Game::zibbiMgr = pool.get();
        second->mController = &pad;
    }
    void TearDown() override {
        CameraMgr::sChanging = false;
        Game::zibbiMgr = nullptr;
        pool.reset();
        moviePlayer = nullptr;
        ItemOnyon::mgr = nullptr;
        NaviPlay::TearDown();
    }
    Zibbi& yellowZibbi() {
        ZibbiMgr::sBirthMode = ZibbiMgr::kBirthAlways;
        Zibbi& z = *pool->birth(nullptr);
        ZibbiMgr::sBirthMode = ZibbiMgr::kBirthLimited;
        z.mainAnimator.manager = z.lowerAnimator.manager = FakeZibbi::animMgr;
        z.changeShape(Zibbi::Yellow);
        return z;
    }
    Onyon red, yellow;
    ItemOnyon::Mgr onions;
    MoviePlayer movies;
    std::unique_ptr<ZibbiMgr> pool;
};

TEST_F(Story, TheRedOnionIsFoundOnlyByTheCaptainOfIndexOneWithin125) {
    red.position = Vector3f(124, 0, 0);
    first->position = second->position = Vector3f(0, 0, 0);
    first->checkStoryEvents();
    EXPECT_EQ(movies.mRequests, 0);
    red.position = Vector3f(125, 0, 0);
    second->checkStoryEvents();
    EXPECT_EQ(movies.mRequests, 0);
    red.position = Vector3f(124, 0, 0);
    second->checkStoryEvents();
    ASSERT_EQ(movies.mRequests, 1);
    EXPECT_STREQ(movies.mLastRequest, "x03_find_red_onyon");
    EXPECT_TRUE(playData().isDemoFlag(36));
    second->checkStoryEvents();
    EXPECT_EQ(movies.mRequests, 1);
}

TEST_F(Story, NothingStartsInBattleOrChallengeOrDuringACameraChange) {
    red.position = Vector3f(10, 0, 0);
    second->position = Vector3f(0, 0, 0);
    for (int mode : {GAME_MODE_VERSUS, GAME_MODE_CHALLENGE_1P, GAME_MODE_CHALLENGE_2P}) {
        system->mMode = mode;
        second->checkStoryEvents();
    }
    system->mMode = GAME_MODE_STORY;
    CameraMgr::sChanging = true;
    second->checkStoryEvents();
    EXPECT_EQ(movies.mRequests, 0);
    CameraMgr::sChanging = false;
    second->checkStoryEvents();
    EXPECT_EQ(movies.mRequests, 1);
}

TEST_F(Story, TheYellowOnionWaitsForALiveYellowZibbiSayingSoOnce) {
    yellow.position = Vector3f(1000, 0, 0);
    first->position = Vector3f(0, 0, 0);
    testing::internal::CaptureStdout();
    for (int i = 0; i < 3; ++i) first->checkStoryEvents();
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(movies.mRequests, 0);
    EXPECT_FALSE(playData().isDemoFlag(42));
    EXPECT_EQ(said.find("x10_find_yellow_onyon"), said.rfind("x10_find_yellow_onyon")) << said;
    Zibbi& z = yellowZibbi();
    first->checkStoryEvents();
    ASSERT_EQ(movies.mRequests, 1);
    EXPECT_STREQ(movies.mLastRequest, "x10_find_yellow_onyon");
    EXPECT_EQ(movies.mTargetObject, &z);
    EXPECT_TRUE(playData().isDemoFlag(42));
}

} // namespace

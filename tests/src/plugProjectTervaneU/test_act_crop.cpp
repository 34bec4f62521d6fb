// Pulling a plant: the Zibbi walks to it, climbs its stem tube by tube at 25
// a second, goes on top and hits it there while it holds fruit, circling
// over the top; with no fruit left it jumps off.
#include <cmath>

#include "Game/PlayData/GameStat.h"
#include "Game/ZibbiAI/ActCrop.h"
#include "onyon_fixture.h"
#include "zibbi_action_fixture.h"

namespace {

using actiontest::ZibbiActionTest;
using onyontest::FakePlant;
using namespace ZibbiAI;

int workCount(const Game::Zibbi& z) {
    return Game::GameStat::mWorkTable[Game::GameStat::kNoLeaderRow].mCounts[z.mKind];
}

struct CropTest : ZibbiActionTest {
    int startCrop(Game::Creature* plant) {
        ActCropArg arg;
        arg.target = plant;
        crop.init(&arg);
        return crop.startResult();
    }
    // Frames until it is on top, each part it climbs noted in order.
    int climbToTop(std::vector<CollPart*>& climbed, int limit = 200) {
        for (int frame = 1; frame <= limit; ++frame) {
            const int result = crop.exec();
            EXPECT_EQ(result, ACTEXEC_Continue) << frame;
            if (crop.mState == ActCrop::kClimb && (climbed.empty() || climbed.back() != crop.mPart))
                climbed.push_back(crop.mPart);
            if (crop.mState == ActCrop::kOnTop) return frame;
        }
        return -1;
    }
    ActCrop crop{&zibbi};
};

TEST_F(CropTest, ItWalksToThePlantClimbsItsStemTubeByTubeAndGoesOnTop) {
    setFrameTime(0.1f); // 2.5 up the stem a frame
    const struct {
        int tubes;
        int framesUpper, framesLower;
    } cases[] = {
        // The arriving frame, then about 20 for each tube of 50: the next
        // part is taken within two steps of a tube's end.
        {2, 41, 39},
        {1, 21, 19}, // no tube above the first: on top at once at its end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tubes);
        FakePlant plant(Vector3f(30, 0, 30), c.tubes);
        zibbi.position = Vector3f(0, 0, 0);
        EXPECT_EQ(startCrop(&plant), ACTEXEC_Success);
        EXPECT_EQ(workCount(zibbi), 1);
        EXPECT_EQ(crop.mState, ActCrop::kWalk);
        EXPECT_EQ(crop.mGotoPos.mRadius, ActCrop::kArrivalRadius);
        EXPECT_EQ(crop.exec(), ACTEXEC_Continue);
        EXPECT_EQ(crop.mState, ActCrop::kWalk); // 42 away: still walking
        zibbi.position = Vector3f(30, 0, 30);

        std::vector<CollPart*> climbed;
        const int frames = climbToTop(climbed);
        EXPECT_GE(frames, c.framesLower);
        EXPECT_LE(frames, c.framesUpper);
        EXPECT_EQ(climbed, plant.stemParts);
        EXPECT_TRUE(crop.mReachedTop);
        EXPECT_EQ(zibbi.stickPart, plant.tops);
        EXPECT_EQ(crop.mStickAttack.mTarget, &plant);
        EXPECT_EQ(crop.mStickAttack.mDamage, zibbi.getAttackDamage());
        EXPECT_TRUE(zibbi.isMotion(ActStickAttack::kDefaultMotion));
        EXPECT_GE(crop.mTopAngle, 0.0f);
        EXPECT_LT(crop.mTopAngle, 6.2831855f);

        crop.cleanup();
        EXPECT_EQ(workCount(zibbi), 0);
        EXPECT_FALSE(zibbi.isStickTo());
    }
}

// Pushed below the bottom of the stem's first tube it has nothing under it
// to climb: the root is no tube, and it fails.
TEST_F(CropTest, SlidingOffTheBottomOfTheStemFails) {
    setFrameTime(0.1f);
    FakePlant plant(Vector3f(0, 0, 0), 2);
    zibbi.position = plant.getPosition();
    startCrop(&plant);
    EXPECT_EQ(crop.exec(), ACTEXEC_Continue);
    ASSERT_EQ(crop.mState, ActCrop::kClimb);
    zibbi.position = Vector3f(0, -10, 0); // a fifth of the tube below its start
    EXPECT_EQ(crop.exec(), ACTEXEC_Fail);
}

// Thrown onto the top it starts hitting there at once.
TEST_F(CropTest, AZibbiAlreadyOnTheTopStartsHittingAtOnce) {
    FakePlant plant(Vector3f(0, 0, 0), 2);
    zibbi.position = plant.tops->center + Vector3f(0, FakePlant::kTopsRadius, 0);
    ASSERT_TRUE(zibbi.startStick(&plant, plant.tops));
    EXPECT_EQ(startCrop(&plant), ACTEXEC_Fail);
    EXPECT_EQ(crop.mState, ActCrop::kOnTop);
    EXPECT_TRUE(crop.mReachedTop);
    EXPECT_EQ(zibbi.stickPart, plant.tops);
    crop.cleanup();
}

// On top it circles over the top part and stays on it while the plant has
// fruit; once none is left it lets go and jumps off, 200 up and 40 aside.
TEST_F(CropTest, OnTopItCirclesWhileThereIsFruitAndJumpsOffWhenThereIsNone) {
    setFrameTime(0.1f);
    FakePlant plant(Vector3f(0, 0, 0), 1);
    zibbi.position = plant.tops->center + Vector3f(0, FakePlant::kTopsRadius, 0);
    ASSERT_TRUE(zibbi.startStick(&plant, plant.tops));
    startCrop(&plant);
    for (int frame = 0; frame < 30; ++frame) {
        ASSERT_EQ(crop.exec(), ACTEXEC_Continue) << frame;
        ASSERT_EQ(zibbi.stickPart, plant.tops) << frame;
        EXPECT_TRUE(actiontest::isFinite(zibbi.position)) << frame;
    }
    plant.fruitCount = 0;
    EXPECT_EQ(crop.exec(), ACTEXEC_Fail);
    EXPECT_FALSE(zibbi.isStickTo());
    EXPECT_FLOAT_EQ(zibbi.velocity.y, ActCrop::kJumpUp);
    EXPECT_NEAR(std::hypot(zibbi.velocity.x, zibbi.velocity.z), ActCrop::kJumpSideways, 1e-3f);
}

// Over the top of the circle (the Zibbi straight above the top part's centre)
// the circling runs against the heading; past its bottom it turns round.
TEST_F(CropTest, TheCircleTurnsRoundPastItsTopAndItsBottom) {
    FakePlant plant(Vector3f(0, 0, 0), 1);
    zibbi.position = plant.tops->center + Vector3f(0, -FakePlant::kTopsRadius, 0);
    ASSERT_TRUE(zibbi.startStick(&plant, plant.tops));
    startCrop(&plant);
    crop.mDescend = false;
    crop.exec();
    EXPECT_TRUE(crop.mDescend); // below the centre: it turns
    zibbi.position = plant.tops->center + Vector3f(0, FakePlant::kTopsRadius, 0);
    crop.exec();
    EXPECT_FALSE(crop.mDescend);
}

TEST_F(CropTest, MisuseStopsTheGame) {
    FakePlant plant(Vector3f(0, 0, 0), 1);
    ZibbiAI::ActWeedArg wrong;
    EXPECT_DEATH(crop.init(&wrong), "aiCrop\" on line 69");
    EXPECT_DEATH(crop.init(nullptr), "aiCrop\" on line 69");
    // A stem tube of no length cannot be climbed.
    FakePlant flat(Vector3f(0, 0, 0), 2, 0.0f);
    zibbi.position = flat.getPosition();
    startCrop(&flat);
    EXPECT_DEATH(crop.exec(), "aiCrop\" on line 102");
}

} // namespace

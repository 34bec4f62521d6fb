// The formation action: a Zibbi of the squad of a captain who stands at the
// origin facing +z, his plate behind him. Leaf Zibbis run at 120; the white
// distance is 600, the grey 1000, the lost time 10 s.
#include <vector>

#include "Controller.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/PlayData/GameStat.h"
#include "Game/GameSystem.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/ZibbiAI/ActFormation.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiState.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "zibbi_action_fixture.h"

namespace {

using actiontest::ZibbiActionTest;
using namespace ZibbiAI;

struct FormationTest : ZibbiActionTest {
    void SetUp() override {
        ZibbiActionTest::SetUp();
        Game::playData().setDemoFlag(35); // the first squad's cutscene has been seen
        zibbi.mCaptain = &captain;
        movePlate();
    }
    void join(uint16_t flags = 0) {
        ActFormationInitArg arg(&captain, flags);
        formation.init(&arg);
        movePlate();
    }
    // The plate hung behind the captain and shaped for its squad, as his
    // frame does it.
    void movePlate() {
        captain.updatePlate();
        captain.updatePlate();
    }
    Vector3f slot() { return captain.mPlate->getSlotPosition(formation.mSlotID); }
    // The Zibbi `distance` from its slot (horizontally, to the side).
    void standOff(float distance) {
        zibbi.position = slot() + Vector3f(distance, 0, 0);
        zibbi.previousPosition = zibbi.position;
    }

    Game::Navi captain;
    ActFormation formation{&zibbi};
};

TEST_F(FormationTest, SixtyFromTheSlotItRunsEvenToAnIdleCaptainAndJustInsideItIdles) {
    join();
    ASSERT_EQ(formation.mSlotID, 0);
    captain.mIdle = true;
    const struct {
        float distance;
        uint16_t moveState;
    } cases[] = {
        {60.0f, ActFormation::kRunningFar},
        {59.9f, ActFormation::kWalkToIdleCaptain}, // the idle branch, towards the captain
    };
    for (const auto& c : cases) {
        standOff(c.distance);
        EXPECT_EQ(formation.exec(), ACTEXEC_Continue) << c.distance;
        EXPECT_EQ(formation.mMoveState, c.moveState) << c.distance;
        EXPECT_NEAR(zibbi.targetVelocity.length(), 120.0f, 1e-3f) << c.distance;
    }
}

TEST_F(FormationTest, NearTheSlotItArrivesStopsAndTurnsToTheCaptain) {
    join();
    standOff(5.0f);
    zibbi.faceDir = 0.0f; // facing away from him
    zibbi.targetVelocity = {50, 0, 0};
    EXPECT_EQ(formation.exec(), ACTEXEC_Continue);
    EXPECT_EQ(formation.mMoveState, ActFormation::kAtSlot);
    EXPECT_EQ(formation.mArrival, ActFormation::kArrived);
    EXPECT_EQ(zibbi.targetVelocity, Vector3f());
    EXPECT_NE(zibbi.faceDir, 0.0f); // turning towards him by 0.3 of the way
}

TEST_F(FormationTest, FarBeyondTheWhiteDistanceItDropsOutAfterTheLostTime) {
    setFrameTime(0.5f);
    const struct {
        const char* what;
        uint16_t flags;
        float distance;
        int framesToFail; // 0: never within 30 frames
    } cases[] = {
        {"between white and grey", 0, 700, 21}, // 10.5 s is past the 10 s
        {"between white and grey, held", 1, 700, 21},
        {"beyond grey", 0, 1100, 1},
        {"beyond grey, held", 1, 1100, 0},
        {"inside white", 0, 500, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        join(c.flags);
        int failedOn = 0;
        for (int frame = 1; frame <= 30 && !failedOn; ++frame) {
            standOff(c.distance);
            if (formation.exec() == ACTEXEC_Fail) failedOn = frame;
        }
        EXPECT_EQ(failedOn, c.framesToFail);
        formation.cleanup();
        EXPECT_EQ(captain.mPlate->mUsed, 0);
    }
}

TEST_F(FormationTest, FarBehindItGivesUpItsSlotOnceAndQueuesAtThePlatesEnd) {
    Game::Zibbi other;
    other.init(nullptr);
    captain.mPlate->getSlot(&other, nullptr, false);
    join();
    ASSERT_EQ(formation.mSlotID, 1);
    captain.mPlate->releaseSlot(&other, 0); // the plate tells the action its new number
    EXPECT_EQ(formation.mSlotID, 0);
    captain.mPlate->getSlot(&other, nullptr, false);
    standOff(700);
    EXPECT_EQ(formation.exec(), ACTEXEC_Continue);
    EXPECT_EQ(formation.mSlotID, 1);
    EXPECT_TRUE(formation.mOutOfPlace);
    EXPECT_EQ(captain.mPlate->mSlots[0].creature, &other);
}

// Seeds with their two draws (pc_rand / 32768): 613 gives 0.9988 and 0.7751,
// 72 gives 0.9982 and 0.1374, 4 gives 0.0555 and 0.7375.
TEST_F(FormationTest, TheTripNeedsBothDraws) {
    join();
    const struct {
        uint32_t seed;
        bool trips;
    } cases[] = {{613, true}, {72, false}, {4, false}};
    for (const auto& c : cases) {
        zibbi.mFsm->transit(&zibbi, Game::Zibbi::kStateWalk, nullptr);
        standOff(200);
        zibbi.previousPosition = zibbi.position - Vector3f(0, 0, 100); // 100 run since the last check
        zibbi.velocity = {0, 0, 115};
        pc_srand(c.seed);
        EXPECT_EQ(formation.exec(), ACTEXEC_Continue);
        EXPECT_EQ(zibbi.getStateID() == Game::Zibbi::kStateKoke, c.trips) << c.seed;
        EXPECT_EQ(formation.mWalked, 0.0f) << c.seed;
    }
    // Slower than 110: no draw is taken.
    zibbi.mFsm->transit(&zibbi, Game::Zibbi::kStateWalk, nullptr);
    standOff(200);
    zibbi.previousPosition = zibbi.position - Vector3f(0, 0, 100);
    zibbi.velocity = {0, 0, 110};
    pc_srand(613);
    formation.exec();
    EXPECT_EQ(pc_rand(), 32729); // the seed's first draw is still to come
    EXPECT_EQ(zibbi.getStateID(), Game::Zibbi::kStateWalk);
}

struct HintSection : Game::BaseGameSection {
    void onStoryNotice(int code) override { notices.push_back(code); }
    int getCurrentHintKind() override { return showing; }
    void startHint(int kind, float value) override {
        hints.push_back(kind);
        hintValue = value;
    }
    std::vector<int> notices, hints;
    int showing = 0;
    float hintValue = 0.0f;
};

// The first arrival of all plays the first squad's cutscene at the active
// captain, with every living Zibbi out of play, and tells the section;
// later ones play nothing.
TEST_F(FormationTest, TheFirstArrivalOfAllPlaysTheFirstSquadsCutscene) {
    Game::PlayData::destroyGlobalForTest();
    Game::NaviMgr navis;
    navis.alloc(1);
    Game::Navi* active = navis.birth();
    active->init(nullptr);
    Controller pad{0};
    active->mController = &pad;
    Game::naviMgr = &navis;
    Game::MoviePlayer movies;
    HintSection section;
    Game::GameSystem system(&section);
    Game::gameSystem = &system;
    Game::ZibbiMgr pool(1);
    Game::Zibbi* pooled = pool.birth(nullptr);
    ASSERT_NE(pooled, nullptr);
    join();
    standOff(3);
    formation.exec();
    EXPECT_EQ(formation.mArrival, ActFormation::kArrived);
    EXPECT_TRUE(Game::playData().isDemoFlag(35));
    ASSERT_EQ(movies.mRequests, 1);
    EXPECT_STREQ(movies.mLastRequest, "x02_watch_red_zibbet");
    EXPECT_EQ(movies.focusNavi, active);
    EXPECT_EQ(movies.mLastOrigin, active->getPosition());
    EXPECT_TRUE(pooled->isMovieActor());
    EXPECT_EQ(section.notices, std::vector<int>{4});
    join();
    standOff(3);
    formation.exec();
    EXPECT_EQ(movies.mRequests, 1);
    EXPECT_EQ(section.notices.size(), 1u);
    Game::naviMgr = nullptr;
    Game::gameSystem = nullptr;
    delete[] navis.objects;
    delete[] navis.freeFlags;
}

// Above ground in play with story flag 13 and not 46, an arrival in a squad
// of colours 1 and 3 asks for hint 5; not while it shows, nor once seen.
TEST_F(FormationTest, AnArrivalInASquadOfColoursOneAndThreeAsksForTheHint) {
    HintSection section;
    Game::GameSystem system(&section);
    system.mFlags |= Game::GAMESYS_ACTIVE_PLAY;
    Game::gameSystem = &system;
    Game::playData().setDemoFlag(13);
    Game::Zibbi one, three;
    one.mKind = 1;
    three.mKind = 3;
    Game::GameStat::tableInc(Game::GameStat::mFormationTable, one, captain.mIndex);
    join();
    auto arrive = [&] {
        join();
        standOff(3);
        formation.exec();
    };
    arrive();
    EXPECT_TRUE(section.hints.empty()); // no colour 3 yet
    Game::GameStat::tableInc(Game::GameStat::mFormationTable, three, captain.mIndex);
    arrive();
    ASSERT_EQ(section.hints, std::vector<int>{5});
    EXPECT_FLOAT_EQ(section.hintValue, 10.0f);
    section.showing = 5;
    arrive();
    EXPECT_EQ(section.hints.size(), 1u);
    section.showing = 0;
    Game::playData().setDemoFlag(46);
    arrive();
    EXPECT_EQ(section.hints.size(), 1u);
    EXPECT_TRUE(section.notices.empty()); // the first squad's cutscene was seen before
    Game::gameSystem = nullptr;
}

TEST_F(FormationTest, AReformingZibbiWalksToItsMovedSlotWhileTheCaptainRests) {
    join();
    standOff(3);
    formation.exec();
    ASSERT_EQ(formation.mArrival, ActFormation::kArrived);
    captain.mIdle = true;
    captain.mIdleTime = 1.0f;
    // He turns round to throw: the plate swings in front of him.
    captain.faceDir = kPi;
    movePlate();
    EXPECT_EQ(formation.startReform(), 2);
    zibbi.previousPosition = zibbi.position;
    EXPECT_EQ(formation.exec(), ACTEXEC_Continue);
    EXPECT_EQ(formation.mMoveState, ActFormation::kRunningFar); // not the idle branch
    EXPECT_GT(zibbi.targetVelocity.z, 50.0f);                   // towards the moved slot, swerving round him
    standOff(3);
    formation.exec();
    EXPECT_EQ(formation.mMoveState, ActFormation::kAtSlot);
    EXPECT_EQ(formation.mArrival, ActFormation::kArrived);
}

TEST_F(FormationTest, TheCaptainsThrowWaitReformsTheSquadInTheFormationAction) {
    ActFormationInitArg arg(&captain, 0);
    zibbi.mBrain->start(ACT_Formation, &arg);
    auto* running = static_cast<ActFormation*>(zibbi.getCurrAction());
    running->mArrival = ActFormation::kArrived;
    Game::NaviThrowWaitState().placePlate(&captain);
    EXPECT_EQ(running->mArrival, ActFormation::kReforming);
}

TEST_F(FormationTest, ALostCaptainFollowingTheOtherSendsTheZibbiToTheNearest) {
    join();
    standOff(3);
    captain.transit(Game::Navi::kStateFollow, nullptr); // no controller: he follows the other captain
    EXPECT_EQ(formation.exec(), ACTEXEC_Fail);
    EXPECT_EQ(formation.getFollowUp(), FOLLOWUP_NearestCaptain);
    join(1); // a held Zibbi stays
    EXPECT_EQ(formation.exec(), ACTEXEC_Continue);
}

TEST_F(FormationTest, AForcedJoinOfAFullPlateIsRefusedAndEndsTheAction) {
    Game::CPlate* own = captain.mPlate;
    Game::CPlate full(1);
    Game::Zibbi other;
    other.init(nullptr);
    full.getSlot(&other, nullptr, false);
    captain.mPlate = &full;
    ::testing::internal::CaptureStdout();
    join(ActFormationInitArg::kNeedsSlot);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("slots are all taken"), std::string::npos);
    EXPECT_EQ(formation.mSlotID, -1);
    EXPECT_EQ(formation.exec(), ACTEXEC_Fail);
    EXPECT_EQ(full.mUsed, 1);
    captain.mPlate = own;
}

TEST_F(FormationTest, CleanupGivesTheSlotBackAndTheSquadCount) {
    join();
    EXPECT_EQ(Game::GameStat::mFormationTable[0].total(), 1);
    formation.cleanup();
    EXPECT_EQ(captain.mPlate->mUsed, 0);
    EXPECT_EQ(formation.mSlotID, -1);
    EXPECT_EQ(Game::GameStat::mFormationTable[0].total(), 0);
}

} // namespace

// A Zibbi outside any squad: it gathers first when told, stands, plays an
// idle routine now and then with pauses between, keeps asking the work
// search, and joins a captain who walks into it. The work search is the
// test's: it answers what the test sets and notes how it was asked.
#include <vector>

#include "Controller.h"
#include "Game/Creature.h"
#include "Game/Navi/Navi.h"
#include "Game/PlayData/PlayData.h"
#include "tests/support/rumble_recorder.h"
#include "Game/ZibbiAI/ActFree.h"
#include "efx/TZbkEffect.h"
#include "Game/Zibbi/ZibbiSound.h"
#include "brain_fixture.h"
#include "work_fixture.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "zibbi_action_fixture.h"

namespace {

using actiontest::ZibbiActionTest;
using namespace ZibbiAI;

struct FakeSearch {
    static inline std::vector<bool> asked; // onlyCheck of each call
    static inline bool workNear = false;
    static inline bool startsWork = false;

    static bool search(Game::Zibbi&, bool onlyCheck) {
        asked.push_back(onlyCheck);
        return onlyCheck ? workNear : startsWork;
    }
    static void install() {
        asked.clear();
        workNear = startsWork = false;
        ActFree::sWorkSearch = search;
    }
};

float fractionOf(int draw) { return float(draw) / 32768.0f; }

struct FreeTest : ZibbiActionTest {
    void SetUp() override {
        ZibbiActionTest::SetUp();
        FakeSearch::install();
    }
    void TearDown() override {
        ActFree::resetWorkSearchForTest();
        ZibbiActionTest::TearDown();
    }
    // Frames until the idle routine starts, the frame that starts it counted.
    int framesUntilRoutine(int limit = 400) {
        for (int frame = 1; frame <= limit; ++frame) {
            EXPECT_EQ(freeAction.exec(), ACTEXEC_Continue);
            if (freeAction.mState == ActFree::kBoring) return frame;
        }
        return -1;
    }
    // What the rule asks of the draws that follow: a pause of `pause` frames
    // (the last of them may start), then a start on the first draw above one
    // half. Replays the source from where it stands and puts it back.
    static int expectedFrames(uint32_t seed, int pause) {
        pc_srand(seed);
        int frame = pause;
        while (!(fractionOf(pc_rand()) > 0.5f)) ++frame;
        pc_srand(seed);
        return frame;
    }

    ActFree freeAction{&zibbi};
};

TEST_F(FreeTest, StartingAloneItStandsLitOutsideAnySquadAndLeavingPutsThatBack) {
    Game::Navi captain;
    zibbi.mCaptain = &captain;
    zibbi.targetVelocity = Vector3f(3, 0, 3);
    freeAction.init(nullptr);
    EXPECT_EQ(freeAction.startResult(), ACTEXEC_Success);
    EXPECT_EQ(zibbi.mCaptain, nullptr);
    EXPECT_EQ(zibbi.mSound->squadMarker, 0);
    EXPECT_EQ(freeAction.mState, ActFree::kIdle);
    EXPECT_TRUE(zibbi.isMotion(ActFree::kStandMotion));
    EXPECT_EQ(zibbi.targetVelocity, Vector3f());
    EXPECT_TRUE(zibbi.mEffect->mFlags & Game::Zibbi::kEffectLight);
    EXPECT_EQ(zibbi.mColourBlend, 0.0f); // brightening
    EXPECT_GT(zibbi.mTargetColour.r, Game::zibbiBodyColors[Game::Zibbi::Blue].r);
    freeAction.cleanup();
    EXPECT_EQ(zibbi.mSound->squadMarker, -1);
    EXPECT_FALSE(zibbi.mEffect->mFlags & Game::Zibbi::kEffectLight);
}

// 150 to 179 ticks after gathering: a draw r gives int(30 r) + 150.
TEST_F(FreeTest, AfterGatheringItStands150To179TicksBeforeItsFirstRoutine) {
    for (uint32_t seed : {5u, 77u, 4242u}) {
        SCOPED_TRACE(seed);
        ActFreeArg arg;
        arg.gatherFirst = true;
        arg.gatherPoint = zibbi.position; // already there
        arg.gatherRadius = 10.0f;
        freeAction.init(&arg);
        EXPECT_EQ(freeAction.mState, ActFree::kGathering);

        pc_srand(seed);
        const int pause = int(30.0f * fractionOf(pc_rand())) + 150;
        ASSERT_GE(pause, 150);
        ASSERT_LE(pause, 179);
        pc_srand(seed);
        // The frame that ends the gathering draws the pause and stands: the
        // pause counts from it.
        EXPECT_EQ(freeAction.exec(), ACTEXEC_Continue);
        EXPECT_EQ(freeAction.mState, ActFree::kIdle);
        EXPECT_EQ(freeAction.mIdleCountdown, pause - 1);
        const int left = expectedFrames(seed * 31u + 1u, pause - 1);
        pc_srand(seed * 31u + 1u);
        EXPECT_EQ(framesUntilRoutine(), left);
    }
}

// 90 ticks after a routine: a start is possible on the 90th frame counting
// the one on which the routine ended.
TEST_F(FreeTest, AfterARoutineItStandsNinetyTicksBeforeTheNextOne) {
    for (uint32_t seed : {11u, 2024u, 31337u}) {
        SCOPED_TRACE(seed);
        freeAction.init(nullptr);
        pc_srand(seed);
        const int first = framesUntilRoutine();
        EXPECT_EQ(first, expectedFrames(seed, 1));
        ASSERT_EQ(freeAction.mState, ActFree::kBoring);

        freeAction.mBore.finish();
        const int left = expectedFrames(seed + 7u, 90);
        pc_srand(seed + 7u);
        EXPECT_EQ(framesUntilRoutine(), left);
    }
}

TEST_F(FreeTest, ItAsksTheSearchOnEveryStandingFrameAndEndsWhenWorkStarts) {
    freeAction.init(nullptr);
    freeAction.mIdleCountdown = 100; // no routine in between
    FakeSearch::startsWork = false;
    EXPECT_EQ(freeAction.exec(), ACTEXEC_Continue);
    EXPECT_EQ(FakeSearch::asked, (std::vector<bool>{false}));
    FakeSearch::startsWork = true;
    EXPECT_EQ(freeAction.exec(), ACTEXEC_Success);
}

// A routine goes on while no work is near; work near hurries it to its end,
// and the Zibbi stands again, asking the search to start that work.
TEST_F(FreeTest, WorkNearbyCutsTheIdleRoutineShort) {
    freeAction.init(nullptr);
    ASSERT_GT(framesUntilRoutine(), 0);
    FakeSearch::asked.clear();
    EXPECT_EQ(freeAction.exec(), ACTEXEC_Continue);
    EXPECT_EQ(freeAction.mState, ActFree::kBoring);
    EXPECT_FALSE(freeAction.mBore.mFinishing);
    EXPECT_EQ(FakeSearch::asked, (std::vector<bool>{true}));

    FakeSearch::workNear = true;
    FakeSearch::asked.clear();
    EXPECT_EQ(freeAction.exec(), ACTEXEC_Continue);
    EXPECT_TRUE(freeAction.mBore.mFinishing);
    FakeSearch::startsWork = true;
    EXPECT_EQ(freeAction.exec(), ACTEXEC_Success);
    EXPECT_EQ(freeAction.mIdleCountdown, ActFree::kBorePause);
    EXPECT_EQ(FakeSearch::asked, (std::vector<bool>{true, true, false}));
}

TEST_F(FreeTest, ItsArgumentMustBeAFreeArgument) {
    ZibbiAI::GatherActionArg wrong;
    EXPECT_DEATH(freeAction.init(&wrong), "aiFree\" on line 119");
}

// A captain who walks into a free Zibbi takes it into his squad, with a
// shake of his pad, unless nobody steers him, he is down, or his touch call
// is blocked.
class FreeTouchTest : public braintest::ZibbiFixture {
protected:
    void SetUp() override {
        ZibbiFixture::SetUp();
        rumble.clear();
        Game::playData().setDemoFlag(39); // the two captains have met
        captain.mIndex = 1;
    }
    void TearDown() override {
        rumble.clear();
        ZibbiFixture::TearDown();
    }
    Game::Navi captain;
    Controller pad{0};
    zbtest::RumbleRecorder rumble;
};

TEST_F(FreeTouchTest, ASteeredCaptainTouchingAFreeZibbiTakesItIntoHisSquad) {
    const struct {
        const char* what;
        bool isCaptain, steered, alive, blocked, taken;
    } cases[] = {
        {"steered captain", true, true, true, false, true},    {"nobody steers him", true, false, true, false, false},
        {"touch call blocked", true, true, true, true, false}, {"captain down", true, true, false, false, false},
        {"another creature", false, true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rumble.clear();
        Game::Zibbi z;
        birth(z);
        ActFree* action = static_cast<ActFree*>(z.mBrain->mActions[ACT_Free]);
        z.mBrain->start(ACT_Free, nullptr);
        captain.mController = c.steered ? &pad : nullptr;
        captain.mTouchCallBlock = c.blocked;
        captain.setAlive(c.alive);
        Game::Zibbi other;
        Game::CollEvent event;
        event.other = c.isCaptain ? static_cast<Game::Creature*>(&captain) : &other;
        action->onCreatureHit(&z, event);
        EXPECT_EQ(z.mCaptain == &captain, c.taken);
        EXPECT_EQ(rumble.count, c.taken ? 1 : 0);
        if (c.taken) {
            EXPECT_EQ(rumble.last.type, ActFree::kTouchRumble);
            EXPECT_EQ(rumble.last.player, 1);
            EXPECT_EQ(z.getStateID(), Game::Zibbi::kStateLookAt);
        }
    }
}

// With the real search: a free Zibbi near a rock asks only on its own update
// frame, and then leaves its idling for the rock.
class FreeWorkTest : public worktest::WorkFixture {};

TEST_F(FreeWorkTest, AFreeZibbiStartsTheWorkItFindsOnItsUpdateFrameOnly) {
    Game::Zibbi& z = zibbi(Vector3f(0, 0, 0));
    delete z.mBrain->mActions[ACT_Free];
    z.mBrain->mActions[ACT_Free] = new ActFree(&z);
    z.mBrain->start(ACT_Free, nullptr);
    auto* freeAction = static_cast<ActFree*>(z.mBrain->getCurrAction());
    freeAction->mIdleCountdown = 100;

    worktest::WorkItem<Game::ItemRock::Item> rock;
    place(rock, Vector3f(10, 0, 0)).work = 5.0f;
    Game::UpdateMgr& slots = *mgr.mUpdateMgr;
    slots.mCurrentSlot = (z.mUpdateContext.mSlotID + 1) % slots.mSlotCount;
    EXPECT_EQ(freeAction->exec(), ACTEXEC_Continue);
    EXPECT_EQ(z.mBrain->getCurrActionID(), ACT_Free);

    slots.mCurrentSlot = z.mUpdateContext.mSlotID;
    EXPECT_EQ(freeAction->exec(), ACTEXEC_Success);
    expectStarted(z, ACT_BreakRock, "ActBreakRockArg", &rock);
}

} // namespace

// The captain's held, carried and walk-in states: struggling free of the
// flyer, shaking off clingers, walking a route, carrying a bomb rock, lying
// as a pellet, drinking honey, and walking into the ship and into holes.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Sections/BaseGameSection.h"
#include "Game/CameraMgr.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemCave.h"
#include "Game/Items/ItemHole.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/PlayData/PlayData.h"
#include "Game/hooks/plugProjectBrasselU.h"
#include "Viewport.h"
#include "ZSM/ObjMgr.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/src/plugProjectTervaneU/navi_situation_fixture.h"
#include "tests/src/plugProjectTervaneU/pellet_fixture.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/fakes/include/Game/hooks/plugProjectBrasselU.h"

namespace {

using namespace Game;
using situationtest::Drop;
using situationtest::NaviSituationTest;
using situationtest::Thing;

// --- carried off by the flyer -----------------------------------------------------

struct Carried : NaviSituationTest {
    // Play has to be active before the grab, since the flyer takes no captain otherwise. The state
    // pointer is kept for the whole test: breaks() goes on using it after he is grabbed again,
    // which relies on the state machine having one object for each state.
    void SetUp() override {
        NaviSituationTest::SetUp();
        gameSystem = &game;
        game.mFlags |= GAMESYS_ACTIVE_PLAY;
        ASSERT_TRUE(flyer.grab(navi));
        sarai = static_cast<NaviSaraiState*>(navi->currState());
    }
    void TearDown() override {
        navi->endStick();
        gameSystem = nullptr;
        NaviSituationTest::TearDown();
    }
    // Frames of the struggle with this many inputs counted; how often he
    // broke free.
    int breaks(int presses, int frames) {
        int free = 0;
        // The fixed seed makes the random chance of breaking free come out the same on each run.
        pc_srand(7);
        for (int i = 0; i < frames; ++i) {
            // The state keeps its own tally of inputs, so both fields are set again before each
            // frame to hold the count at the number asked for.
            sarai->pressCount = uint16_t(presses);
            sarai->pressHistory = 0;
            frame();
            if (state() == NSID_SaraiExit) {
                ++free;
                // Grabbed again at once, so that the next frame is another try.
                EXPECT_TRUE(flyer.grab(navi));
            }
        }
        return free;
    }
    BaseGameSection section;
    GameSystem game{&section};
    situationtest::FakeSarai flyer;
    NaviSaraiState* sarai = nullptr;
};

TEST_F(Carried, FewInputsNeverFreeHimAndManyFreeHimOneTickInTen) {
    EXPECT_EQ(breaks(5, 2000), 0);
    EXPECT_FLOAT_EQ(navi->motionRate, 30.0f);
    // One in ten of 2000 frames is 200; the bounds leave 50 either way, nearly four times the
    // spread of about 13 that chance gives.
    const int free = breaks(22, 2000);
    EXPECT_GT(free, 150);
    EXPECT_LT(free, 250);
    // The kick speed is stored also on the frame he breaks free, after the
    // state's cleanup has set the hanging speed back.
    for (int i = 0; i < 100 && state() == NSID_Sarai; ++i) {
        sarai->pressCount = 44;
        sarai->pressHistory = 0;
        frame();
        // The check sits inside the loop so that the last turn, in which he breaks free, is
        // checked too.
        ASSERT_FLOAT_EQ(navi->motionRate, 180.0f);
    }
    EXPECT_EQ(state(), NSID_SaraiExit);
}

TEST_F(Carried, AnInputCountsForTwentyEightFrames) {
    pads(0, -127, 0); // the stick pushed to the left this frame
    frame();
    ASSERT_EQ(sarai->pressCount, 1);
    pads(0, -127, 0); // held, not pushed again
    // Twenty-seven more frames after the first make 28 with the input counted; the 29th drops it.
    for (int i = 1; i < 28; ++i) {
        frame();
        ASSERT_EQ(sarai->pressCount, 1) << i;
    }
    frame();
    EXPECT_EQ(sarai->pressCount, 0);
}

TEST_F(Carried, TheFlyerGrabsHimOnlyInPlayAndLettingGoGivesWalk) {
    flyer.letGo(navi);
    navi->transit(NSID_Walk, nullptr);
    game.mFlags &= ~GAMESYS_ACTIVE_PLAY;
    EXPECT_FALSE(flyer.grab(navi));
    EXPECT_EQ(state(), NSID_Walk);
    game.mFlags |= GAMESYS_ACTIVE_PLAY;
    EXPECT_TRUE(flyer.grab(navi));
    EXPECT_EQ(state(), NSID_Sarai);
    EXPECT_EQ(navi->stickTarget, &flyer);
    frame();
    EXPECT_EQ(state(), NSID_Sarai);
    flyer.letGo(navi);
    frame();
    EXPECT_EQ(state(), NSID_Walk);
}

TEST_F(Carried, LetGoByTheFlyerHeWalks) {
    flyer.letGo(navi);
    frame();
    EXPECT_EQ(state(), NSID_Walk);
}

TEST_F(Carried, FreeHeFallsWithoutCollisionUntilTheGround) {
    navi->transit(NSID_SaraiExit, nullptr);
    EXPECT_FALSE(navi->isStickTo());
    EXPECT_FALSE(navi->isCollisionActive());
    frame();
    EXPECT_EQ(state(), NSID_SaraiExit);
    // The bounce stands for landing, and it sends him walking at once, without a further frame.
    navi->bounceCallback(nullptr);
    EXPECT_EQ(state(), NSID_Walk);
    EXPECT_TRUE(navi->isCollisionActive());
}

TEST_F(Carried, SwingsSlowerThanTheWindowStartTheCountAgain) {
    // This count keeps him in the stuck state; once it is set to 0 at the end, the next frame lets
    // him walk.
    navi->stuckZibbiCount = 3;
    // The stick is already to the right on entry, so the first push to the left counts as a swing.
    pads(0, 127, 0);
    navi->transit(NSID_Stuck, nullptr);
    auto* stuck = static_cast<NaviStuckState*>(navi->currState());
    // Left, right, left: each swing turns the stick away from the last.
    pads(0, -127, 0);
    frame();
    pads(0, 127, 0);
    frame();
    EXPECT_EQ(stuck->shakeCount, 2);
    // The swing set the timer to 0.2, and the same frame took its first step off.
    EXPECT_FLOAT_EQ(stuck->shakeTimer, 0.2f - kFrameTime);
    for (int i = 0; i < 6; ++i) frame(); // no swing for 0.2 s
    EXPECT_EQ(stuck->shakeCount, 0);
    navi->stuckZibbiCount = 0;
    frame();
    EXPECT_EQ(state(), NSID_Walk);
}

// A clinging Zibbi that writes down the flick it gets.
struct Clinger : Thing {
    bool stimulate(Interaction& interaction) override {
        if (auto* flick = dynamic_cast<InteractFlick*>(&interaction)) {
            ++flicks;
            strength = flick->mKnockback;
            damage = flick->mDamage;
            angle = flick->mAngle;
            sender = flick->mCreature;
        }
        return true;
    }
    int flicks = 0;
    float strength = 0.0f, damage = 0.0f, angle = 0.0f;
    Creature* sender = nullptr;
};

TEST_F(Carried, TheTenthSwingInARowShakesOffMostClingers) {
    // The list is chained by hand and sized once, so the pointers between its elements hold. A
    // hundred make the random share that stays measurable; the count of 5 below is separate from
    // the list and just keeps the state going.
    std::vector<Clinger> clingers(100);
    for (size_t i = 0; i < clingers.size(); ++i) {
        clingers[i].stickTarget = navi;
        clingers[i].nextSticker = i + 1 < clingers.size() ? &clingers[i + 1] : nullptr;
    }
    navi->firstSticker = &clingers[0];
    navi->stuckZibbiCount = 5;
    pads(0, 127, 0);
    navi->transit(NSID_Stuck, nullptr);
    pc_srand(11);
    // Nine swings start and end on the left, so the tenth must go right to count. That is also why
    // the flick angle below is measured from a quarter turn.
    for (int swing = 0; swing < 9; ++swing) {
        pads(0, swing % 2 ? 127 : -127, 0);
        frame();
    }
    EXPECT_EQ(static_cast<NaviStuckState*>(navi->currState())->shakeCount, 9);
    for (const Clinger& c : clingers) ASSERT_EQ(c.flicks, 0);
    pads(0, 127, 0);
    frame();
    EXPECT_EQ(static_cast<NaviStuckState*>(navi->currState())->shakeCount, 0);
    int flicked = 0, away = 0;
    for (const Clinger& c : clingers) {
        if (!c.flicks) continue;
        ++flicked;
        EXPECT_EQ(c.sender, navi);
        EXPECT_FLOAT_EQ(c.damage, 5.0f);
        EXPECT_GE(c.strength, 120.0f);
        EXPECT_LT(c.strength, 220.0f);
        // The value -1000 is far outside the range of an angle, so these flicks are set apart
        // before the angle check.
        if (c.angle == -1000.0f) {
            ++away;
        } else {
            // Along the stick (to the right: a quarter turn) within 27
            // degrees.
            EXPECT_NEAR(c.angle, kHalfPi, 0.4712389f + 1e-4f);
        }
    }
    // At one in twenty, about 95 of the 100 go; 89 to 99 is accepted, so at least one has to stay.
    EXPECT_GT(flicked, 88); // about one in twenty stays
    EXPECT_LT(flicked, 100);
    EXPECT_GT(away, 2);
    EXPECT_LT(away, 20);
    // The clingers die with this function, before TearDown, so he must not keep pointing at them.
    navi->firstSticker = nullptr;
}

// He hangs from the flyer when Y is pressed; his own state passes play on, and the result shows in
// the other captain's state.
TEST_F(Carried, YHandsPlayToTheOtherCaptainWhoChanges) {
    pads(PC_PAD_Y);
    frame();
    EXPECT_EQ(other->getStateID(), NSID_Change);
    // Not to a captain busy punching, nor in the two-player battle.
    other->transit(NSID_Punch, nullptr);
    frame();
    EXPECT_EQ(other->getStateID(), NSID_Punch);
    other->transit(NSID_Walk, nullptr);
    game.mMode = GAME_MODE_VERSUS;
    frame();
    EXPECT_EQ(other->getStateID(), NSID_Walk);
}

// --- along a route -----------------------------------------------------------------

struct PathMove : NaviSituationTest {
    NaviPathMoveState* enter(const Vector3f& goal) {
        NaviPathMoveArg arg(goal);
        navi->transit(NSID_PathMove, &arg);
        // Looked up by its id and not as the current state: a failed start has already sent him to
        // walk, and the current state would then be of another type.
        return static_cast<NaviPathMoveState*>(navi->mFsm->getState(NSID_PathMove));
    }
    // In phase 0 he waits for the search. The pathfinder runs first in each turn so that the frame
    // after it can pick up a finished path. The wait gives up after 50 turns or when he leaves the
    // state, so callers check the outcome themselves.
    void waitForPath(NaviPathMoveState* move) {
        for (int i = 0; i < 50 && state() == NSID_PathMove && move->phase == 0; ++i) {
            pathfinder->update();
            frame();
        }
    }
};

TEST_F(PathMove, RunsAtOneHundredFiftyFlat) {
    // The route network has to be there before enter(); without one the move ends in walk during
    // the transit, as a test below shows.
    carrytest::RouteWorld world(carrytest::straightRoute());
    navi->setPosition(Vector3f(10.0f, 0.0f, 30.0f), false);
    NaviPathMoveState* move = enter(Vector3f(400.0f, 0.0f, 0.0f));
    ASSERT_EQ(state(), NSID_PathMove);
    waitForPath(move);
    ASSERT_EQ(move->phase, 1);
    navi->velocity = Vector3f(0.0f, 50.0f, 0.0f);
    frame();
    EXPECT_NEAR(std::hypot(navi->velocity.x, navi->velocity.z), 150.0f, 0.01f);
    EXPECT_EQ(navi->velocity.y, 0.0f);
}

TEST_F(PathMove, AOneNodePathEndsWithinFifteen) {
    carrytest::RouteWorld world(carrytest::straightRoute());
    // He stands 14 from the goal, inside the 15, so the frame after the path arrives ends the
    // move.
    navi->setPosition(Vector3f(-14.0f, 0.0f, 0.0f), false);
    NaviPathMoveState* move = enter(Vector3f(0.0f, 0.0f, 0.0f));
    waitForPath(move);
    ASSERT_EQ(move->nodeCount, 1);
    frame();
    EXPECT_EQ(state(), NSID_Walk);
}

TEST_F(PathMove, NoGoalNoRouteOrNoWaypointGivesWalk) {
    // Without an argument there is no goal. This case and the two below fall back to walk during
    // the transit itself, with no frame run.
    navi->transit(NSID_PathMove, nullptr);
    EXPECT_EQ(state(), NSID_Walk);
    enter(Vector3f(0.0f, 0.0f, 0.0f)); // no route network at all
    EXPECT_EQ(state(), NSID_Walk);
    carrytest::RouteWorld world({});
    enter(Vector3f(0.0f, 0.0f, 0.0f)); // a network without waypoints
    EXPECT_EQ(state(), NSID_Walk);
}

TEST_F(PathMove, HurtWhileSearchingReleasesTheSearch) {
    carrytest::RouteWorld world(carrytest::straightRoute());
    NaviPathMoveState* move = enter(Vector3f(400.0f, 0.0f, 0.0f));
    // The handle is copied because leaving the state sets the field to 0. The copy is then used to
    // ask about the same search, where -1 means it is no longer known.
    const int32_t handle = move->searchHandle;
    ASSERT_NE(handle, 0);
    ASSERT_NE(world.flagsOf(handle), -1);
    NaviDamageArg hurt(10.0f);
    navi->transit(NSID_Damaged, &hurt);
    EXPECT_EQ(move->searchHandle, 0);
    EXPECT_EQ(world.flagsOf(handle), -1);
}

TEST_F(PathMove, ClimbingStopsTheGame) {
    EXPECT_TRUE(panicsWith([&] { navi->transit(NSID_Climb, nullptr); }, "navi climb"));
}

// --- a bomb rock in his hands ---------------------------------------------------------

struct CarryBomb : NaviSituationTest {
    void SetUp() override {
        NaviSituationTest::SetUp();
        // At 0.5 radians sine and cosine differ, so a throw with x and z mixed up would fail: 260
        // along the ground splits into about 124.7 and 228.2.
        navi->faceDir = 0.5f;
        NaviCreatureArg arg(&bomb);
        navi->transit(NSID_CarryBomb, &arg);
        carry = static_cast<NaviCarryBombState*>(navi->currState());
    }
    Thing bomb;
    NaviCarryBombState* carry = nullptr;
};

TEST_F(CarryBomb, BPutsItDownAtOnce) {
    ASSERT_EQ(bomb.captureMatrix, &carry->carryMatrix);
    EXPECT_EQ(navi->soundObj->lastSound, 2217u);
    pads(PC_PAD_B);
    frame();
    EXPECT_EQ(state(), NSID_Walk);
    EXPECT_EQ(bomb.captureMatrix, nullptr);
    EXPECT_EQ(bomb.thrown.length(), 0.0f);
}

TEST_F(CarryBomb, AThrowsOnlyAtTheThrowKey) {
    pads(PC_PAD_A);
    // A only notes the release. The bomb stays bound to the hand matrix through key 0 and leaves
    // at key 1, and he stays in the state until the motion ends.
    frame();
    EXPECT_TRUE(carry->released);
    EXPECT_EQ(bomb.captureMatrix, &carry->carryMatrix);
    key(0);
    EXPECT_EQ(bomb.captureMatrix, &carry->carryMatrix);
    key(1);
    EXPECT_EQ(bomb.captureMatrix, nullptr);
    EXPECT_EQ(navi->soundObj->lastSound, 2054u);
    EXPECT_FLOAT_EQ(bomb.thrown.x, 260.0f * std::sin(0.5f));
    EXPECT_FLOAT_EQ(bomb.thrown.y, 340.0f);
    EXPECT_FLOAT_EQ(bomb.thrown.z, 260.0f * std::cos(0.5f));
    EXPECT_EQ(state(), NSID_CarryBomb);
    key(SysShape::KeyEvent::kAnimEnd);
    EXPECT_EQ(state(), NSID_Walk);
}

TEST_F(CarryBomb, ABombTakenFromHimSendsHimWalking) {
    bomb.endCapture();
    frame();
    EXPECT_EQ(state(), NSID_Walk);
}

// --- lying as a pellet ------------------------------------------------------------------

Thing* g_carrier = nullptr;
// PelletView::birth is a plain function pointer that carries no data, so the pellet to hand out
// comes from a global.
Creature* bodyPellet(const PelletViewArg&) { return g_carrier; }

struct LyingAsPellet : NaviSituationTest {
    void SetUp() override {
        NaviSituationTest::SetUp();
        g_carrier = &carrier;
        PelletView::birth = bodyPellet;
    }
    void TearDown() override {
        PelletView::birth = nullptr;
        g_carrier = nullptr;
        NaviSituationTest::TearDown();
    }
    Thing carrier{Creature::kTypePellet};
};

TEST_F(LyingAsPellet, UncontrolledHeNeverRises) {
    // Having no controller is what keeps him down: the motion has ended, and 300 frames pass
    // without a change.
    navi->mController = nullptr;
    navi->transit(NSID_Pellet, nullptr);
    EXPECT_FALSE(navi->isCollisionActive());
    key(SysShape::KeyEvent::kAnimEnd);
    for (int i = 0; i < 300; ++i) frame();
    EXPECT_EQ(state(), NSID_Pellet);
    EXPECT_EQ(static_cast<NaviPelletState*>(navi->currState())->phase, NaviPelletState::kLying);
    EXPECT_TRUE(carrier.isAlive());
}

TEST_F(LyingAsPellet, AButtonGetsHimUpAndTheCarrierDies) {
    navi->transit(NSID_Pellet, nullptr);
    auto* lying = static_cast<NaviPelletState*>(navi->currState());
    EXPECT_EQ(navi->soundObj->lastSound, 2199u); // the first captain's voice
    // The press works on the first frame, without the end of the first motion being sent before
    // it.
    pads(PC_PAD_A);
    frame();
    EXPECT_EQ(lying->phase, NaviPelletState::kGettingUp);
    EXPECT_EQ(navi->soundObj->lastSound, 2201u);
    EXPECT_TRUE(navi->isMotion(NaviPelletState::kMotionGetUp));
    // Getting up has to play to its end; after one more frame he walks, the carrier is dead and
    // his collision is on again.
    key(SysShape::KeyEvent::kAnimEnd);
    pads(0);
    frame();
    EXPECT_EQ(state(), NSID_Walk);
    EXPECT_FALSE(carrier.isAlive());
    EXPECT_TRUE(navi->isCollisionActive());
}

// The pellet carries him as its body: his own model for its sphere, his
// model's scale to shrink from, himself as the owner.
TEST_F(LyingAsPellet, HeIsThePelletsBodyWithHisOwnModelAndScale) {
    navi->transit(NSID_Pellet, nullptr);
    PelletView& view = navi->pelletView;
    EXPECT_EQ(view.getCarrier(), &carrier);
    EXPECT_EQ(view.owner, navi);
    EXPECT_EQ(view.viewGetShape(), navi->model);
    EXPECT_EQ(view.viewGetBaseScale(), navi->getModelScale());
    EXPECT_EQ(view.viewGetCollTreeJointIndex(), 0);
}

TEST_F(LyingAsPellet, WithoutABodyPelletHeWalksOn) {
    PelletView::birth = nullptr;
    navi->transit(NSID_Pellet, nullptr);
    frame();
    EXPECT_EQ(state(), NSID_Walk);
}

// --- drinking honey ----------------------------------------------------------------------

struct Absorb : NaviSituationTest {
    void SetUp() override {
        NaviSituationTest::SetUp();
        // A fresh play record, so that the spray counts start at 0; two tests below expect a sum
        // of exactly 0.
        PlayData::destroyGlobalForTest();
        drop.state = ItemHoney::Item::kWait;
        drop.flags |= Creature::kFlagAlive;
    }
    void drink() {
        NaviCreatureArg arg(&drop);
        navi->transit(NSID_Absorb, &arg);
    }
    Drop drop;
};

TEST_F(Absorb, OfferedOnceAndASprayOfTheDropsKind) {
    // Kind 1 adds to count 0 and kind 2 to count 1. The counts are read anew in each round, since
    // the first round's spray is still there in the second.
    for (uint8_t kind : {uint8_t(1), uint8_t(2)}) {
        drop.kind = kind;
        drop.offers = 0;
        const int spicy = playData().getDopeCount(0);
        const int bitter = playData().getDopeCount(1);
        drink();
        EXPECT_TRUE(navi->isInvincible());
        EXPECT_FALSE(navi->isPressable());
        frame();
        EXPECT_EQ(drop.offers, 0);
        // Key 0 permits the offer and a frame makes it. The second frame shows that it is not made
        // again.
        key(0);
        frame();
        frame();
        EXPECT_EQ(drop.offers, 1);
        key(SysShape::KeyEvent::kAnimEnd);
        EXPECT_EQ(state(), NSID_Walk);
        EXPECT_EQ(playData().getDopeCount(0), spicy + (kind == 1 ? 1 : 0)) << int(kind);
        EXPECT_EQ(playData().getDopeCount(1), bitter + (kind == 2 ? 1 : 0)) << int(kind);
    }
}

TEST_F(Absorb, AShrinkingDropLetsTheMotionPlayOnAndNoOfferNoSpray) {
    drink();
    // What key 1 does depends on the drop: while it shrinks the phase is left alone, and once it
    // waits the same key moves on to kRunOut. No offer was made, so the end gives no spray.
    drop.state = ItemHoney::Item::kShrink;
    key(1);
    EXPECT_EQ(static_cast<NaviAbsorbState*>(navi->currState())->phase, NaviAbsorbState::kBeforeDrink);
    drop.state = ItemHoney::Item::kWait;
    key(1);
    EXPECT_EQ(static_cast<NaviAbsorbState*>(navi->currState())->phase, NaviAbsorbState::kRunOut);
    key(SysShape::KeyEvent::kAnimEnd);
    EXPECT_EQ(playData().getDopeCount(0) + playData().getDopeCount(1), 0);
}

TEST_F(Absorb, ADropGoneBeforeTheDrinkIsNeverOfferedAndGivesNoSpray) {
    drink();
    key(0);
    // The drop dies between key 0 and the frame that would make the offer, so the state must look
    // at the drop again before offering.
    drop.flags &= ~Creature::kFlagAlive;
    frame();
    EXPECT_EQ(drop.offers, 0);
    key(SysShape::KeyEvent::kAnimEnd);
    EXPECT_EQ(state(), NSID_Walk);
    EXPECT_EQ(playData().getDopeCount(0) + playData().getDopeCount(1), 0);
}

// A real drop, drunk through its own stimulate, starts to shrink, and the
// drinker's camera (the first player's, of two fakes) leaves the pad and
// takes its close set until he is done.
struct AbsorbRealDrop : NaviSituationTest {
    void SetUp() override {
        NaviSituationTest::SetUp();
        PlayData::destroyGlobalForTest();
        ZSM::objMgr = &sounds;
        drops.makePool();
        for (int i = 0; i < 2; ++i) {
            cameras[i] = game_play_camera_make(nullptr);
            viewports[i].camera = game_play_camera_view(cameras[i]);
            cams.setViewport(&viewports[i], i);
        }
        cameraMgr = &cams;
    }
    void TearDown() override {
        cameraMgr = nullptr;
        for (PlayCamera* camera : cameras) delete &cam(camera);
        delete[] drops.mMonoObjectMgr.objects;
        delete[] drops.mMonoObjectMgr.freeFlags;
        ZSM::objMgr = nullptr;
        NaviSituationTest::TearDown();
    }
    static zbtest::fake::game::PlayCameraFake& cam(PlayCamera* camera) {
        // PlayCamera is only a handle here: game_play_camera_make built a PlayCameraFake, so
        // reading its fields and deleting it both go through this cast.
        return *reinterpret_cast<zbtest::fake::game::PlayCameraFake*>(camera);
    }
    // A red drop that has landed and rests.
    ItemHoney::Item* restingDrop() {
        // The drop goes through its real life: birth, init with kind 1, the landing, then the end
        // of a motion. The test asserts kWait afterwards, as the drink starts from there.
        ItemHoney::Item* drop = drops.birth();
        ItemHoney::InitArg arg(1, false);
        drop->init(&arg);
        drop->bounceCallback(nullptr);
        drop->onKeyEvent(zbtest::keyEvent(SysShape::KeyEvent::kAnimEnd));
        return drop;
    }

    ZSM::ObjMgr sounds;
    ItemHoney::Mgr drops;
    CameraMgr cams;
    PlayCamera* cameras[2] = {};
    Viewport viewports[2];
};

TEST_F(AbsorbRealDrop, TheDropShrinksAndTheCameraIsHeldWhileHeDrinks) {
    ItemHoney::Item* drop = restingDrop();
    ASSERT_EQ(drop->state, ItemHoney::Item::kWait);
    NaviCreatureArg arg(drop);
    navi->transit(NSID_Absorb, &arg);
    // The camera is taken on entry, before a frame has run. A parmSet of -1 means no set was asked
    // for.
    EXPECT_FALSE(cam(cameras[0]).control);
    EXPECT_EQ(cam(cameras[0]).parmSet, 0);
    EXPECT_TRUE(cam(cameras[1]).control) << "the other player's camera is left alone";
    EXPECT_EQ(cam(cameras[1]).parmSet, -1);
    key(0);
    frame();
    EXPECT_TRUE(drop->isShrinking());
    // The drop is shrinking from his own drink, so the phase holds at kDrinking and the spray
    // still comes at the motion's end.
    key(1);
    EXPECT_EQ(static_cast<NaviAbsorbState*>(navi->currState())->phase, NaviAbsorbState::kDrinking)
        << "a shrinking drop lets the motion play on";
    key(SysShape::KeyEvent::kAnimEnd);
    EXPECT_EQ(state(), NSID_Walk);
    EXPECT_EQ(playData().getDopeCount(0), 1);
    EXPECT_TRUE(cam(cameras[0]).control);
    EXPECT_EQ(cam(cameras[0]).restores, 1);
    EXPECT_EQ(cam(cameras[1]).restores, 0);
}

TEST_F(Absorb, NoDropOrNoHoneyStopsTheGame) {
    EXPECT_TRUE(panicsWith([&] { navi->transit(NSID_Absorb, nullptr); }, "Z2Assert"));
    Thing rock;
    EXPECT_TRUE(panicsWith(
        [&] {
            NaviCreatureArg arg(&rock);
            navi->transit(NSID_Absorb, &arg);
            key(1);
        },
        "Z2Assert"));
}

// --- walking into the ship and into holes ---------------------------------------------------

struct WalkIn : NaviSituationTest {
    void SetUp() override {
        NaviSituationTest::SetUp();
        ship.kind = Onyon::kKindShip;
        ship.position = Vector3f(0.0f, 0.0f, 0.0f);
        ship.entryPoint = Vector3f(0.0f, 200.0f, 135.0f);
        onyons.ship = &ship;
        ItemOnyon::mgr = &onyons;
        ItemHole::mgr = &holes;
        ItemCave::mgr = &caves;
    }
    void TearDown() override {
        ItemOnyon::mgr = nullptr;
        ItemHole::mgr = nullptr;
        ItemCave::mgr = nullptr;
        NaviSituationTest::TearDown();
    }
    Onyon ship;
    ItemOnyon::Mgr onyons;
    ItemHole::Mgr holes;
    ItemCave::Mgr caves;
};

TEST_F(WalkIn, WithinThirtyOfTheShipHeRisesOnTheFirstFrame) {
    // He stands 29 to the side of the spot in front of the ship, just inside the 30, so no walking
    // phase is seen.
    navi->setPosition(Vector3f(29.0f, 0.0f, 135.0f), false);
    navi->velocity = Vector3f(5.0f, 0.0f, 5.0f);
    navi->transit(NSID_Demo_Ufo, nullptr);
    auto* ufo = static_cast<NaviDemo_UfoState*>(navi->currState());
    frame();
    EXPECT_EQ(ufo->phase, NaviDemo_UfoState::kRise);
    EXPECT_EQ(navi->velocity.length(), 0.0f);
    // The frame's place and size come from the way up at its start.
    frame();
    EXPECT_FLOAT_EQ(navi->position.x, 29.0f);
    EXPECT_FLOAT_EQ(navi->scale.x, 1.0f);
    int frames = 0;
    // The limit of 1000 only keeps a rise that never ends from hanging the test; the phase check
    // after the loop tells the two apart.
    while (ufo->phase == NaviDemo_UfoState::kRise && frames < 1000) {
        frame();
        ++frames;
    }
    ASSERT_EQ(ufo->phase, NaviDemo_UfoState::kDone);
    // The place and size are worked out before the frame's progress is added, so the last rising
    // frame stops short of height 200 and scale 0.25.
    EXPECT_LT(navi->position.y, 200.0f);
    EXPECT_GT(navi->scale.x, 0.25f);
    frame();
    EXPECT_EQ(state(), NSID_Walk);
}

TEST_F(WalkIn, FarFromTheShipHeWalksAtHalfSpeed) {
    navi->setPosition(Vector3f(0.0f, 0.0f, 400.0f), false);
    navi->transit(NSID_Demo_Ufo, nullptr);
    frame();
    EXPECT_EQ(static_cast<NaviDemo_UfoState*>(navi->currState())->phase, NaviDemo_UfoState::kWalk);
    EXPECT_FLOAT_EQ(navi->velocity.z, -0.5f * navi->mParms->naviParms.moveSpeed.value);
}

// Two ways the way up would never end (or never start): no ship to be drawn
// into, and a captain already standing on the entry point.
TEST_F(WalkIn, NoShipOrNoWayUpEndsTheWalkIn) {
    ItemOnyon::mgr = nullptr;
    navi->transit(NSID_Demo_Ufo, nullptr);
    frame();
    frame();
    EXPECT_EQ(state(), NSID_Walk);
    ItemOnyon::mgr = &onyons;
    // Entry and approach point coincide, so the way up has length 0; the finite check below would
    // catch a division by that length.
    ship.entryPoint = ship.getReachPoint();
    navi->setPosition(ship.entryPoint, false);
    navi->transit(NSID_Demo_Ufo, nullptr);
    frame(); // at the approach point: the way up starts
    frame(); // and is already over
    EXPECT_EQ(static_cast<NaviDemo_UfoState*>(navi->currState())->phase, NaviDemo_UfoState::kDone);
    EXPECT_TRUE(std::isfinite(navi->position.x));
    frame();
    EXPECT_EQ(state(), NSID_Walk);
}

TEST_F(WalkIn, OfTwoHolesAtOneDistanceTheFirstInManagerOrder) {
    ItemHole::Item a, b;
    // Both lie 100 away, so a later equal distance must not replace the first one found.
    a.position = Vector3f(100.0f, 0.0f, 0.0f);
    b.position = Vector3f(-100.0f, 0.0f, 0.0f);
    holes.items = {&a, &b};
    EXPECT_EQ(NaviDemo_HoleInState::findTarget(Vector3f()), &a);
    holes.items = {&b, &a};
    EXPECT_EQ(NaviDemo_HoleInState::findTarget(Vector3f()), &b);
    // A cave entrance at the same distance is met first.
    ItemCave::Item cave;
    // Also 100 away, yet it wins over both holes, so caves are searched before holes. The hole at
    // 99 then wins although it comes last: distance goes before order.
    cave.position = Vector3f(0.0f, 0.0f, 100.0f);
    caves.items = {&cave};
    EXPECT_EQ(NaviDemo_HoleInState::findTarget(Vector3f()), &cave);
    ItemHole::Item near;
    near.position = Vector3f(0.0f, 0.0f, 99.0f);
    holes.items.push_back(&near);
    EXPECT_EQ(NaviDemo_HoleInState::findTarget(Vector3f()), &near);
}

TEST_F(WalkIn, TheJumpComesOnTheFirstKeyOfItsMotion) {
    ItemHole::Item hole;
    // The distance is 40, from 24 and 32, so the direction is 0.6 and 0.8; the jump's ground speed
    // of 2 splits into 1.2 and 1.6.
    hole.position = Vector3f(24.0f, 0.0f, 32.0f);
    holes.items = {&hole};
    navi->transit(NSID_Demo_HoleIn, nullptr);
    auto* in = static_cast<NaviDemo_HoleInState*>(navi->currState());
    frame();
    ASSERT_EQ(in->phase, NaviDemo_HoleInState::kWaitJump);
    EXPECT_TRUE(navi->isMotion(53));
    frame();
    EXPECT_EQ(navi->velocity.length(), 0.0f);
    key(12345); // any type
    frame();
    EXPECT_EQ(in->phase, NaviDemo_HoleInState::kJump);
    EXPECT_FLOAT_EQ(navi->velocity.x, 2.0f * 0.6f);
    EXPECT_FLOAT_EQ(navi->velocity.y, 240.0f);
    EXPECT_FLOAT_EQ(navi->velocity.z, 2.0f * 0.8f);
    EXPECT_FALSE(navi->usesMapCollision());
}

TEST_F(WalkIn, WithNothingToJumpIntoHeWalksOnTheFirstFrame) {
    navi->transit(NSID_Demo_HoleIn, nullptr);
    frame();
    EXPECT_EQ(state(), NSID_Walk);
    // The first case has managers with empty lists, this one has no managers; both must end on the
    // first frame.
    ItemHole::mgr = nullptr;
    ItemCave::mgr = nullptr;
    navi->transit(NSID_Demo_HoleIn, nullptr);
    frame();
    EXPECT_EQ(state(), NSID_Walk);
}

} // namespace

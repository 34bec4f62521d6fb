// The walk state on a scripted pad: what each button starts, the dismiss
// hold, the change of captain's conditions and the idle life.
#include <deque>
#include <set>
#include <string>

#include "Game/Sections/BaseGameSection.h"
#include "Game/Enemies/EnemyBase.h"
#include "tests/support/test_enemy.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemHoney.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/NaviStates/Walk.h"
#include "navi_walk_fixture.h"
#include "tests/support/cell_filing.h"
#include "tests/support/fakes/include/Game/hooks/coop.h"
#include "tests/support/fakes/include/Game/hooks/vr_view.h"
#include "tests/support/fakes/include/SysShape/hooks/vr.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "ZSM/ActorSound.h"
#include "tests/support/fakes/include/Game/hooks/modes.h"

namespace {

using Game::NaviWalkState;
using navitest::NaviPlayTest;

// A section that counts the changes of the steered captain.
struct ToggleSection : Game::BaseGameSection {
    void onTogglePlayer() override { ++toggles; }
    int toggles = 0;
};

struct WalkTest : NaviPlayTest {
    NaviWalkState& walk() { return stateObject<NaviWalkState>(Game::NSID_Walk); }
    void TearDown() override {
        Game::gameSystem = nullptr;
        NaviPlayTest::TearDown();
    }
    // A frame in which his body moves as his state asks, on no ground.
    void moving(uint16_t buttons) {
        frame(buttons);
        navi->simulate(1.0f / 30.0f);
    }
    // A game system in this mode over the counting section.
    void inMode(int mode) {
        system.mMode = mode;
        Game::gameSystem = &system;
    }
    ToggleSection section;
    Game::GameSystem system{&section};
};

TEST_F(WalkTest, ButtonsStartTheirStates) {
    struct Case {
        const char* what;
        uint16_t buttons;
        int state;
    };
    const Case cases[] = {
        {"B whistles", PC_PAD_B, Game::NSID_Gather},
        {"A and B whistle", PC_PAD_A | PC_PAD_B, Game::NSID_Gather},
        {"A without a sprout waits to throw", PC_PAD_A, Game::NSID_ThrowWait},
        {"D-pad up sprays", PC_PAD_UP, Game::NSID_Dope},
        {"D-pad down sprays", PC_PAD_DOWN, Game::NSID_Dope},
        {"nothing walks on", 0, Game::NSID_Walk},
    };
    for (const Case& c : cases) {
        navi->transit(Game::NSID_Walk, nullptr);
        frame(0);
        frame(c.buttons);
        EXPECT_EQ(state(), c.state) << c.what;
    }
}

TEST_F(WalkTest, HeWalksOnWhileHeSprays) {
    navi->addDope(1); // a bitter spray, which needs no squad
    navi->transit(Game::NSID_Walk, nullptr);
    frame(0);
    frame(PC_PAD_UP);
    ASSERT_EQ(state(), Game::NSID_Dope);
    navi->targetVelocity = Vector3f();
    navitest::scriptedPad().stick_y = 127;
    frame(0);
    EXPECT_EQ(state(), Game::NSID_Dope);
    EXPECT_GT(navi->targetVelocity.length(), 100.0f);
}

TEST_F(WalkTest, AByAnOnionOpensItsMenuButThePodIsPassedOver) {
    Game::ItemOnyon::Mgr onyons;
    Game::Onyon pod;
    pod.kind = 3;
    pod.position = navi->position + Vector3f(0.0f, 0.0f, 5.0f);
    onyons.onyons[0] = &pod;
    Game::ItemOnyon::mgr = &onyons;
    frame(0);
    frame(PC_PAD_A);
    EXPECT_EQ(state(), Game::NSID_ThrowWait) << "a pod in reach is as no Onion";
    Game::Onyon blue;
    blue.position = pod.position;
    onyons.onyons[1] = &blue;
    navi->transit(Game::NSID_Walk, nullptr);
    frame(0);
    frame(PC_PAD_A | PC_PAD_B);
    EXPECT_EQ(state(), Game::NSID_Container) << "the Onion's menu comes before the whistle";
    Game::ItemOnyon::mgr = nullptr;
}

// The rock the captains push in the two-player battle.
struct BombRock : zbtest::TestEnemy {
    BombRock() {
        typeID = kTypeTeki;
        setAlive(true);
    }
    int getEnemyTypeID() override { return 36; }
};

TEST_F(WalkTest, TheBombRockIsTakenUpOnlyInTheBattleAndOnlyPushedHard) {
    struct Case {
        const char* what;
        int mode;
        int8_t stick;
        int frames; // pushes until he takes it up; 0 never
    };
    const Case cases[] = {
        {"a hard push in the battle", Game::GAME_MODE_VERSUS, 127, 30},
        {"a soft push in the battle", Game::GAME_MODE_VERSUS, 25, 0},
        {"a hard push in the story", Game::GAME_MODE_STORY, 127, 0},
    };
    for (const Case& c : cases) {
        inMode(c.mode);
        BombRock rock;
        navi->transit(Game::NSID_Walk, nullptr);
        navitest::scriptedPad().stick_y = c.stick;
        int pushes = 0;
        while (state() == Game::NSID_Walk && pushes < 60) {
            frame(0);
            Game::CollEvent touch;
            touch.other = &rock;
            walk().onCreatureHit(navi, touch);
            ++pushes;
        }
        const auto& stick = pad.getMainStick();
        EXPECT_EQ(stick.y * stick.y > 0.5f, c.stick == 127) << c.what;
        EXPECT_EQ(state(), c.frames ? Game::NSID_CarryBomb : Game::NSID_Walk) << c.what;
        if (c.frames) {
            EXPECT_EQ(pushes, c.frames) << c.what;
        }
        navitest::scriptedPad().stick_y = 0;
    }
}

// The headset player's own captain throws and plucks with the hands, unless
// the tabletop view is on; the other captain's A does both.
TEST_F(WalkTest, InVrPlayAPlucksButThrowsOnlyOnTheTabletop) {
    zbtest::fake::sysshape::vr().in_play = true;
    zbtest::fake::game::headsetCaptains().owns[0] = true;
    frame(0);
    frame(PC_PAD_A);
    EXPECT_EQ(state(), Game::NSID_Walk) << "no throw from the pad";
    zbtest::fake::game::vrWalk().tabletopOn = true;
    frame(0);
    frame(PC_PAD_A);
    EXPECT_EQ(state(), Game::NSID_ThrowWait) << "the tabletop view";
    zbtest::fake::game::vrWalk().tabletopOn = false;
    navi->transit(Game::NSID_Walk, nullptr);
    Game::ItemZibbihead::Item* buried = sprout({0, 0, 20});
    frame(0);
    frame(PC_PAD_A);
    EXPECT_EQ(state(), Game::NSID_Walk) << "the hand plucks, not the pad";
    zbtest::fake::game::vrWalk().tabletopOn = true;
    frame(0);
    frame(PC_PAD_A);
    EXPECT_EQ(state(), Game::NSID_NukuAdjust) << "a pluck on the tabletop";
    zbtest::fake::game::vrWalk().tabletopOn = false;
    zbtest::fake::game::headsetCaptains().owns[0] = false;
    zbtest::fake::game::headsetCaptains().owns[1] = true;
    navi->transit(Game::NSID_Walk, nullptr);
    buried->killQuiet();
    frame(0);
    frame(PC_PAD_A);
    EXPECT_EQ(state(), Game::NSID_ThrowWait) << "the headset owns the other captain";
}

TEST_F(WalkTest, AWhileThePluckHoldRunsDoesNothing) {
    navi->armPluckHold();
    frame(PC_PAD_A);
    EXPECT_EQ(state(), Game::NSID_Walk);
}

TEST_F(WalkTest, AStuckZibbiTakesHimIntoTheStuckState) {
    navi->stuckZibbiCount = 1;
    frame(PC_PAD_B);
    EXPECT_EQ(state(), Game::NSID_Stuck);
}

// A dismiss that moved nobody starts the hold at 20, so 16 game ticks of X
// reach the pellet state (with its equipment); without it he stays.
TEST_F(WalkTest, HoldingXAfterAnEmptyDismissOpensThePelletStateAfterSixteenTicks) {
    Game::playData().mKestorData.setItem(9);
    int ticks = 0;
    while (state() == Game::NSID_Walk && ticks < 40) {
        frame(PC_PAD_X);
        ++ticks;
    }
    EXPECT_EQ(state(), Game::NSID_Pellet);
    EXPECT_EQ(ticks, 16);
}

// After a dismiss that sent Zibbis off, the hold starts at 1: 35 ticks.
TEST_F(WalkTest, HoldingXAfterADismissThatMovedZibbisTakesThirtyFiveTicks) {
    inMode(Game::GAME_MODE_STORY);
    system.mFlags |= 0x2; // dismissal allowed
    Game::playData().mKestorData.setItem(9);
    squadZibbi({0, 0, -20});
    int ticks = 0;
    while (state() == Game::NSID_Walk && ticks < 60) {
        frame(PC_PAD_X);
        ++ticks;
    }
    EXPECT_EQ(state(), Game::NSID_Pellet);
    EXPECT_EQ(ticks, 35);
    EXPECT_EQ(navi->dismissTimer, 60);
}

TEST_F(WalkTest, HoldingXWithoutThePelletEquipmentInTheStoryDoesNothing) {
    for (int i = 0; i < 40; ++i) frame(PC_PAD_X);
    EXPECT_EQ(state(), Game::NSID_Walk);
    frame(0);
    EXPECT_EQ(walk().holdXCounter, 0);
}

// Y hands the play to the other captain once he has joined, outside the
// battle and the two-player challenge, unless he is busy plucking or
// punching.
TEST_F(WalkTest, YChangesCaptainOnlyWhenTheOtherIsFree) {
    struct Case {
        const char* what;
        int mode;
        Game::NaviStateID otherState;
        bool changes;
    };
    const Case cases[] = {
        {"the story", Game::GAME_MODE_STORY, Game::NSID_Walk, true},
        {"a one-player challenge", Game::GAME_MODE_CHALLENGE_1P, Game::NSID_Walk, true},
        {"the battle", Game::GAME_MODE_VERSUS, Game::NSID_Walk, false},
        {"a two-player challenge", Game::GAME_MODE_CHALLENGE_2P, Game::NSID_Walk, false},
        {"while he punches", Game::GAME_MODE_STORY, Game::NSID_Punch, false},
        {"while he plucks", Game::GAME_MODE_STORY, Game::NSID_Nuku, false},
    };
    Game::playData().setDemoFlag(37);
    for (const Case& c : cases) {
        section.toggles = 0;
        // The section's switch takes the pads away until the camera hand-over
        // gives them back, which nothing runs here.
        navi->mController = &pad;
        inMode(c.mode);
        navi->transit(Game::NSID_Walk, nullptr);
        other->transit(c.otherState, nullptr);
        frame(0);
        frame(PC_PAD_Y);
        EXPECT_EQ(section.toggles, c.changes ? 1 : 0) << c.what;
        EXPECT_EQ(other->getStateID() == Game::NSID_Change, c.changes) << c.what;
    }
    // The second captain's call: his jingle, then his own voice.
    EXPECT_TRUE(zbtest::fake::sysVTU::sound().log.has("se 0x188e"));
    EXPECT_TRUE(other->playSounds.played(2215));
}

// The change call follows the voice type of the model the captain is played
// with, not his index; a creature's model has no jingle and the first line.
TEST_F(WalkTest, TheChangeCallFollowsTheModelsVoiceTypeAndACreatureModelHasNoJingle) {
    struct Case {
        int voiceSet;
        bool creature;
        const char* jingle; // null: none
        uint32_t line;
    } const cases[] = {
        {ZSM::Navi::kVoiceFirst, false, "se 0x188d", 2214},
        {ZSM::Navi::kVoiceSecond, false, "se 0x188e", 2215},
        {ZSM::Navi::kVoicePresident, false, "se 0x188f", 2216},
        {ZSM::Navi::kVoiceSecond, true, nullptr, 2214},
    };
    const char* const jingles[] = {"se 0x188d", "se 0x188e", "se 0x188f"};
    const auto& log = zbtest::fake::sysVTU::sound().log;
    for (const Case& c : cases) {
        int jinglesBefore[3];
        for (int i = 0; i < 3; ++i) jinglesBefore[i] = log.count(jingles[i]);
        zbtest::fake::game::captainModels().creature = c.creature;
        other->soundObj->setVoiceSet(c.voiceSet);
        const int before = other->playSounds.count;
        walk().playChangeVoice(other);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(log.count(jingles[i]) - jinglesBefore[i], c.jingle && std::string(c.jingle) == jingles[i] ? 1 : 0)
                << c.voiceSet << c.creature << jingles[i];
        EXPECT_EQ(other->playSounds.count, before + 1);
        EXPECT_TRUE(other->playSounds.played(c.line)) << c.voiceSet << c.creature;
    }
    zbtest::fake::game::captainModels().creature = false;
}

TEST_F(WalkTest, YBeforeTheSecondCaptainJoinedDoesNothing) {
    other->transit(Game::NSID_Follow, nullptr);
    frame(PC_PAD_Y);
    EXPECT_EQ(state(), Game::NSID_Walk);
    EXPECT_EQ(other->getStateID(), Game::NSID_Follow);
}

// Nine seconds without input start an idle motion of the player's set; its
// end stands him, and input brings back the walk.
TEST_F(WalkTest, AnIdlePlayersCaptainPlaysIdleMotionsUntilInput) {
    navi->mIdleTime = 9.5f;
    frame(0);
    EXPECT_EQ(walk().idleMode, NaviWalkState::kIdleMotion);
    EXPECT_TRUE(std::set<int>({0, 11, 54, 13}).count(walk().idleMotion));
    EXPECT_TRUE(navi->isMotion(walk().idleMotion));
    EXPECT_EQ(navi->mainAnimator.listener, navi);
    key(1000);
    EXPECT_EQ(walk().idleMode, NaviWalkState::kStanding);
    EXPECT_TRUE(navi->isMotion(1));
    frame(PC_PAD_X); // a button is input
    EXPECT_EQ(walk().idleMode, NaviWalkState::kPlaying);
    EXPECT_TRUE(navi->isMotion(31));
}

// The captain left behind stands for 2 s, then plays an idle motion of his
// own set with its voice, and stands again for 2 to 3 s.
TEST_F(WalkTest, TheCaptainLeftBehindIdlesOnHisOwn) {
    other->transit(Game::NSID_Walk, nullptr);
    other->mFsm->exec(other);
    NaviWalkState& idle = *static_cast<NaviWalkState*>(other->currState());
    EXPECT_EQ(idle.idleMode, NaviWalkState::kStanding);
    EXPECT_FLOAT_EQ(idle.idleTimer, 2.0f - 1.0f / 30.0f);
    for (int i = 0; i < 60; ++i) other->mFsm->exec(other);
    EXPECT_EQ(idle.idleMode, NaviWalkState::kIdleMotion);
    EXPECT_TRUE(std::set<int>({0, 11, 54, 50}).count(idle.idleMotion));
    EXPECT_GE(idle.idleTimer, 2.0f);
    EXPECT_LT(idle.idleTimer, 3.0f);
    EXPECT_EQ(other->playSounds.count, 1);
}

// An enemy for the idle scan: watchable or not, circled or only watched.
struct IdleEnemy : zbtest::TestEnemy {
    IdleEnemy(bool watchable_, bool circled_) : watchable(watchable_), circled(circled_) {
        typeID = kTypeTeki;
        setAlive(true);
    }
    Vector3f getPosition() override { return where; }
    bool idleWatchable() override { return watchable; }
    bool circledWhenWatched() override { return circled; }
    bool isAttackable() override { return attackable; }
    bool watchable, circled;
    bool attackable = true;
    Vector3f where{0, 0, 40};
};

// The captain left behind takes an enemy he may watch over the other
// captain: he walks round one of a circled kind and stands watching any
// other; one under the ground, out of the fight, dead or not to be watched
// leaves him looking at the other captain without a change of mode.
TEST_F(WalkTest, TheCaptainLeftBehindWatchesAnEnemyBeforeTheOtherCaptain) {
    struct Case {
        const char* what;
        bool watchable, circled, underground, dead;
        bool takesEnemy;
        int mode;
        bool attackable = true;
    };
    const Case cases[] = {
        {"circled", true, true, false, false, true, NaviWalkState::kCircling},
        {"watched", true, false, false, false, true, NaviWalkState::kStanding},
        {"not to be watched", false, false, false, false, false, NaviWalkState::kIdleMotion},
        {"under the ground", true, true, true, false, false, NaviWalkState::kIdleMotion},
        {"dead", true, true, false, true, false, NaviWalkState::kIdleMotion},
        {"out of the fight", true, false, false, false, false, NaviWalkState::kIdleMotion, false},
    };
    other->position = Vector3f();
    navi->position = Vector3f(30, 0, 0);
    zbtest::InstalledPyramid cells;
    zbtest::fileInPyramid(cells.pyramid, *navi, 5.0f);
    std::deque<IdleEnemy> enemies;
    for (const Case& c : cases) {
        IdleEnemy& enemy = enemies.emplace_back(c.watchable, c.circled);
        enemy.attackable = c.attackable;
        if (c.underground) enemy.statusFlags = Game::EnemyBase::Underground;
        if (c.dead) enemy.setAlive(false);
        zbtest::fileInPyramid(cells.pyramid, enemy, 5.0f);
        other->transit(Game::NSID_Walk, nullptr);
        NaviWalkState& idle = *static_cast<NaviWalkState*>(other->currState());
        idle.idleMode = NaviWalkState::kIdleMotion;
        idle.findIdleTarget(other);
        EXPECT_EQ(idle.lookTarget, c.takesEnemy ? static_cast<Game::Creature*>(&enemy) : navi) << c.what;
        EXPECT_EQ(idle.idleMode, c.mode) << c.what;
        idle.lookTarget = nullptr;
        enemy.setAlive(false); // out of the next case's scan
    }
}

// The scan runs on every idle frame: the enemy he already watches leaves
// his stance alone, so his idle motions still come; another one he turns to.
TEST_F(WalkTest, TheCaptainLeftBehindKeepsHisStanceForTheEnemyHeWatches) {
    other->position = Vector3f();
    zbtest::InstalledPyramid cells;
    IdleEnemy enemy(true, false);
    zbtest::fileInPyramid(cells.pyramid, enemy, 5.0f);
    other->transit(Game::NSID_Walk, nullptr);
    NaviWalkState& idle = *static_cast<NaviWalkState*>(other->currState());
    idle.findIdleTarget(other);
    ASSERT_EQ(idle.lookTarget, &enemy);
    idle.idleMode = NaviWalkState::kIdleMotion;
    idle.findIdleTarget(other);
    EXPECT_EQ(idle.idleMode, NaviWalkState::kIdleMotion);
    idle.lookTarget = navi;
    idle.findIdleTarget(other);
    EXPECT_EQ(idle.lookTarget, &enemy);
    EXPECT_EQ(idle.idleMode, NaviWalkState::kStanding);
}

// While the game is frozen the idle motions play without their voices.
TEST_F(WalkTest, AFrozenGameKeepsTheIdleVoicesQuiet) {
    inMode(Game::GAME_MODE_STORY);
    system.setFrozen(true, "test");
    other->transit(Game::NSID_Walk, nullptr);
    NaviWalkState& idle = *static_cast<NaviWalkState*>(other->currState());
    for (int i = 0; i < 61; ++i) other->mFsm->exec(other);
    ASSERT_EQ(idle.idleMode, NaviWalkState::kIdleMotion);
    EXPECT_EQ(other->playSounds.count, 0);
    other->startMotion(50, 50, other, nullptr);
    key(200, other);
    EXPECT_EQ(other->playSounds.count, 0);
    system.setFrozen(false, "test");
    key(200, other);
    EXPECT_TRUE(other->playSounds.played(2168));
}

// Circling a watched creature: beyond 35 from its surface he stands and
// watches; beyond 15 he walks round it; nearer he steps straight away.
TEST_F(WalkTest, CirclingKeepsBetweenFifteenAndThirtyFiveFromTheSurface) {
    struct Case {
        float distance; // from the target's surface (its sphere is 8.5)
        bool circling;
        Vector3f way; // of his target velocity, when he still circles
    };
    const Case cases[] = {
        {40.0f, false, {}},
        {20.0f, true, {0, 0, 1}},
        {10.0f, true, {1, 0, 0}},
    };
    other->transit(Game::NSID_Walk, nullptr);
    NaviWalkState& idle = *static_cast<NaviWalkState*>(other->currState());
    for (const Case& c : cases) {
        navi->position = Vector3f();
        navi->boundingSphere.center = navi->position;
        other->position = Vector3f(c.distance + navi->boundingSphere.radius, 0, 0);
        idle.idleMode = NaviWalkState::kCircling;
        idle.circleSide = 1;
        idle.lookTarget = navi;
        idle.updateIdle(other);
        EXPECT_EQ(idle.idleMode == NaviWalkState::kCircling, c.circling) << c.distance;
        EXPECT_EQ(idle.lookTarget, navi) << c.distance;
        if (!c.circling) {
            EXPECT_FLOAT_EQ(idle.idleTimer, 5.0f);
            continue;
        }
        Vector3f way = other->targetVelocity;
        way.normalise();
        EXPECT_NEAR(way.x, c.way.x, 1e-3f) << c.distance;
        EXPECT_NEAR(way.z, c.way.z, 1e-3f) << c.distance;
    }
}

TEST_F(WalkTest, AWallFlipsTheCirclingSideOnceInTenTicks) {
    walk().idleMode = NaviWalkState::kCircling;
    Vector3f normal(1, 0, 0);
    navi->onWallHit(normal);
    EXPECT_EQ(walk().circleSide, 1);
    EXPECT_EQ(walk().circleCooldown, 10);
    navi->onWallHit(normal);
    EXPECT_EQ(walk().circleSide, 1);
}

// A drop he touches is drunk only while a Zibbi could take it too.
TEST_F(WalkTest, AHoneyDropThatCanBeTakenIsAbsorbed) {
    Game::ItemHoney::Item drop;
    Game::CollEvent touch;
    touch.other = &drop;
    drop.state = Game::ItemHoney::Item::kFall;
    navi->collisionCallback(touch);
    EXPECT_EQ(state(), Game::NSID_Walk);
    drop.state = Game::ItemHoney::Item::kWait;
    navi->collisionCallback(touch);
    EXPECT_EQ(state(), Game::NSID_Absorb);
}

// The captain left behind turns a fifth of the way to the captain he
// watches each game frame (1 - 0.8^2 of it in a frame of 1/30 s), until that
// one is over 100 away on the ground.
TEST_F(WalkTest, TheIdleCaptainStopsWatchingBeyondAHundred) {
    other->transit(Game::NSID_Walk, nullptr);
    NaviWalkState& idle = *static_cast<NaviWalkState*>(other->currState());
    other->position = Vector3f();
    other->faceDir = 0.0f;
    navi->position = Vector3f(99, 40, 0); // a quarter turn away, 99 on the ground
    idle.idleMode = NaviWalkState::kStanding;
    idle.idleTimer = 5.0f;
    idle.lookTarget = navi;
    idle.idleWait(other);
    EXPECT_NEAR(other->faceDir, 0.36f * kHalfPi, 1e-4f);
    navi->position = Vector3f(101, 0, 0);
    idle.idleWait(other);
    EXPECT_EQ(idle.lookTarget, nullptr);
}
// A near a sprout walks up to it and plucks; a tap of A during the pull
// chains the next sprout, pulled on the faster motion.
TEST_F(WalkTest, ANearASproutPlucksItAndATapChainsTheNext) {
    sprout({0, 0, 20});
    Game::ItemZibbihead::Item* second = sprout({40, 0, 60});
    frame(PC_PAD_A);
    ASSERT_EQ(state(), Game::NSID_NukuAdjust);
    for (int i = 0; i < 30 && state() == Game::NSID_NukuAdjust; ++i) moving(PC_PAD_A);
    ASSERT_EQ(state(), Game::NSID_Nuku);
    EXPECT_TRUE(navi->isMotion(42));
    frame(0);
    frame(PC_PAD_A);
    frame(0);
    key(1000);
    ASSERT_EQ(state(), Game::NSID_NukuAdjust);
    for (int i = 0; i < 60 && state() == Game::NSID_NukuAdjust; ++i) moving(0);
    ASSERT_EQ(state(), Game::NSID_Nuku);
    EXPECT_TRUE(navi->isMotion(43));
    EXPECT_FALSE(second->isAlive());
    key(1000);
    EXPECT_EQ(state(), Game::NSID_Walk);
    EXPECT_EQ(navi->pluckChain, 0);
}
} // namespace

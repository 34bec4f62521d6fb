#include <cmath>

#include <gtest/gtest.h>

#include "CollInfo.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/Enemies/EnemyBase.h"
#include "tests/support/test_enemy.h"
#include "tests/support/cell_filing.h"
#include "Sys/Sphere.h"
#include "Game/PlayData/GameStat.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Items/ItemCave.h"
#include "Game/Items/ItemZibbihead.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/PlayData/PlayData.h"
#include "Game/ZibbiAI/ActFormation.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiStateArgs.h"
#include "Game/Zibbi/ZibbiState.h"
#include "Sys/Triangle.h"
#include "brain_fixture.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace {

using braintest::ArgState;
using braintest::replaceState;
using Game::Zibbi;

class InteractionTest : public braintest::ZibbiFixture {
protected:
    // The BLOW state of `z` replaced by one that keeps its argument.
    static ArgState<Game::BlowStateArg>* watchBlow(Zibbi& z) {
        auto* state = new ArgState<Game::BlowStateArg>(Zibbi::kStateBlow);
        replaceState(z, state);
        return state;
    }
    // The two draws of a flick after seeding with `seed`.
    static void flickDraws(uint32_t seed, float& r, float& rise) {
        pc_srand(seed);
        r = float(pc_rand()) / 32768.0f;
        rise = float(pc_rand()) / 32768.0f;
        pc_srand(seed);
    }
};

// Below -10 the angle is the receiver's facing; the knock-back pushes away
// from where that angle points.
TEST_F(InteractionTest, FlickUsesTheReceiversFacingBelowMinusTen) {
    struct Case {
        float angle, facing, expectedAngle;
    } const cases[] = {{-20.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, {kHalfPi, 0.0f, kHalfPi}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        Zibbi z;
        birth(z);
        z.faceDir = c.facing;
        auto* blow = watchBlow(z);
        float r, rise;
        flickDraws(7, r, rise);
        Game::InteractFlick flick(nullptr, 100.0f, 0.0f, c.angle);
        EXPECT_TRUE(z.stimulate(flick));
        ASSERT_TRUE(blow->last.has_value());
        float f = 100.0f + 0.1f * 100.0f * r;
        EXPECT_NEAR(blow->last->velocity.x, -f * tableSin(c.expectedAngle), 1e-3f);
        EXPECT_FLOAT_EQ(blow->last->velocity.y, 100.0f + 50.0f * rise);
        EXPECT_NEAR(blow->last->velocity.z, -f * tableCos(c.expectedAngle), 1e-3f);
        EXPECT_FLOAT_EQ(blow->last->value, 0.1f);
        EXPECT_EQ(blow->last->kind, 1);
        EXPECT_EQ(z.getStateID(), Zibbi::kStateBlow);
    }
}

TEST_F(InteractionTest, NoFlickWhileFlickedPanickingOrDying) {
    for (auto state : {Zibbi::kStateFlick, Zibbi::kStatePanic, Zibbi::kStateDying}) {
        SCOPED_TRACE(state);
        Zibbi z;
        birth(z);
        // FLICK stops the program as it starts and PANIC needs its kind:
        // probes stand in for them, the refusal goes by the id alone.
        if (state != Zibbi::kStateDying) replaceState(z, new ArgState<Game::PanicStateArg>(state));
        enter(z, state);
        Game::InteractFlick flick(nullptr, 100.0f, 0.0f, 0.0f);
        EXPECT_FALSE(z.stimulate(flick));
        EXPECT_EQ(z.getStateID(), state);
    }
}

// Red Zibbis ignore fire, yellow electricity, blue water, white and Gloamlet
// gas; the Gloamlet all four.
TEST_F(InteractionTest, ColourImmunities) {
    enum Hazard { Fire, Denki, Bubble, Gas };
    const char* names[] = {"fire", "electricity", "water", "gas"};
    const int immune[4][2] = {{Zibbi::Red, Zibbi::Gloamlet},
                              {Zibbi::Yellow, Zibbi::Gloamlet},
                              {Zibbi::Blue, Zibbi::Gloamlet},
                              {Zibbi::White, Zibbi::Gloamlet}};
    const int hurtState[4] = {Zibbi::kStatePanic, Zibbi::kStateDenkiDying, Zibbi::kStatePanic, Zibbi::kStatePanic};
    for (int hazard = Fire; hazard <= Gas; ++hazard) {
        for (int colour = 0; colour < Zibbi::kKindCount; ++colour) {
            SCOPED_TRACE(::testing::Message() << names[hazard] << " on colour " << colour);
            bool expectImmune = colour == immune[hazard][0] || colour == immune[hazard][1];
            Zibbi z;
            birth(z, colour);
            Game::InteractFire fire(nullptr, 0.0f);
            Game::InteractDenki denki(nullptr, 0.0f, Vector3f());
            Game::InteractBubble bubble(nullptr, 0.0f);
            Game::InteractGas gas(nullptr, 0.0f);
            Game::Interaction* hazards[] = {&fire, &denki, &bubble, &gas};
            EXPECT_EQ(z.stimulate(*hazards[hazard]), !expectImmune);
            EXPECT_EQ(z.getStateID(), expectImmune ? Zibbi::kStateWalk : hurtState[hazard]);
        }
    }
}

// Before the story lets enemies eat Zibbis, a bite only flicks the Zibbi
// away at speed 50, at the angle from the biter.
TEST_F(InteractionTest, BiteBeforeTheStoryAllowsItFlicksAtFifty) {
    Zibbi biter;
    birth(biter);
    biter.position = Vector3f(0, 0, -10);
    Zibbi z;
    birth(z);
    auto* blow = watchBlow(z);
    float r, rise;
    flickDraws(3, r, rise);
    Game::InteractSwallow bite(&biter, 10.0f, nullptr, 0);
    EXPECT_FALSE(z.stimulate(bite));
    ASSERT_TRUE(blow->last.has_value());
    EXPECT_EQ(blow->last->sender, &biter);
    float f = 50.0f + 5.0f * r;
    EXPECT_NEAR(std::hypot(blow->last->velocity.x, blow->last->velocity.z), f, 1e-3f);
    EXPECT_NEAR(blow->last->velocity.z, -f, 1e-3f);
    EXPECT_EQ(z.getStateID(), Zibbi::kStateBlow);
}

// With 99 sprouts counted no more are buried; with 98 the Zibbi is buried
// where the ground allows it and otherwise walks on.
TEST_F(InteractionTest, BuryingStopsAtNinetyNineSprouts) {
    Game::ItemZibbihead::Mgr sprouts;
    Game::ItemZibbihead::mgr = &sprouts;
    Sys::Triangle ground;
    struct Case {
        int counted;
        bool floor;
        bool buried;
        int state;
    } const cases[] = {
        {99, true, false, Zibbi::kStateLookAt},
        {98, true, true, Zibbi::kStateLookAt},
        {98, false, false, Zibbi::kStateWalk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.counted << (c.floor ? " on ground" : " without ground"));
        Game::GameStat::clearAll();
        for (int i = 0; i < c.counted; ++i) Game::GameStat::mBuriedSprouts.incColour(i % Zibbi::kKindCount);
        Zibbi z;
        birth(z);
        enter(z, Zibbi::kStateLookAt);
        z.groundTriangle = c.floor ? &ground : nullptr;
        Game::InteractBury bury(nullptr, 0.0f);
        EXPECT_EQ(z.stimulate(bury), c.buried);
        EXPECT_EQ(z.isAlive(), !c.buried);
        if (!c.buried) {
            EXPECT_EQ(z.getStateID(), c.state);
        }
        z.groundTriangle = nullptr;
    }
    EXPECT_NE(sprouts.getUsed(0), nullptr);
    EXPECT_EQ(sprouts.getUsed(1), nullptr);
    Game::ItemZibbihead::mgr = nullptr;

    // Without a sprout to put in the ground the Zibbi is not lost.
    Zibbi z;
    birth(z);
    z.groundTriangle = &ground;
    Game::InteractBury bury(nullptr, 0.0f);
    EXPECT_FALSE(z.stimulate(bury));
    EXPECT_TRUE(z.isAlive());
    z.groundTriangle = nullptr;
}

class WhistleTest : public InteractionTest {
protected:
    void SetUp() override {
        InteractionTest::SetUp();
        first.mIndex = 0;
        second.mIndex = 1;
    }
    // In formation behind `navi`, walking.
    void follow(Zibbi& z, Game::Navi& navi) {
        z.mCaptain = &navi;
        ZibbiAI::ActFormationInitArg arg(&navi, 0);
        z.mBrain->start(ZibbiAI::ACT_Formation, &arg);
    }

    Game::Navi first;
    Game::Navi second;
};

// One in formation behind the whistling captain stays as it is; one behind
// the other captain is taken only with the re-call flag.
TEST_F(WhistleTest, RecallRules) {
    Game::playData().setDemoFlag(39);
    struct Case {
        bool behindWhistler;
        bool recall;
        bool taken;
    } const cases[] = {{true, false, false}, {true, true, false}, {false, false, false}, {false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.behindWhistler ? "behind the whistler" : "behind the other")
                                          << (c.recall ? ", re-call" : ""));
        Zibbi z;
        birth(z);
        follow(z, c.behindWhistler ? first : second);
        Game::InteractFue fue(&first, c.recall, false);
        EXPECT_EQ(z.stimulate(fue), c.taken);
        EXPECT_EQ(z.mCaptain, c.taken || c.behindWhistler ? &first : &second);
        EXPECT_EQ(z.getStateID(), c.taken ? Zibbi::kStateLookAt : Zibbi::kStateWalk);
        EXPECT_EQ(z.getCurrActionID(), c.taken ? -1 : ZibbiAI::ACT_Formation);
    }
}

// The sweep's straight call, and the whistle's loop over a circle, reach a
// Zibbi exactly as its own stimulate does, whatever the Zibbi is doing:
// triplets, one called each way.
TEST_F(WhistleTest, TheSweepsStraightCallMatchesTheZibbisStimulate) {
    Game::playData().setDemoFlag(39);
    enum Situation { kFree, kBehindWhistler, kBehindOther, kWild, kDead, kHeldByScene };
    struct Case {
        Situation situation;
        bool taken;
    } const cases[] = {{kFree, true}, {kBehindWhistler, false}, {kBehindOther, false},
                       {kWild, true}, {kDead, false},           {kHeldByScene, false}};
    for (const Case& c : cases) {
        const Situation situation = c.situation;
        SCOPED_TRACE(int(situation));
        const auto prepare = [&](Zibbi& z) {
            birth(z, Zibbi::Red);
            if (situation == kBehindWhistler) follow(z, first);
            if (situation == kBehindOther) follow(z, second);
            if (situation == kWild) {
                z.moverFlags |= Game::FakeZibbi::kMarked;
                Game::GameStat::mGeneratorZibbis.incColour(Zibbi::Red);
            }
            if (situation == kDead) z.flags &= ~Game::Creature::kFlagAlive;
            if (situation == kHeldByScene) z.mFsm->transit(&z, Zibbi::kStateDemoWait, nullptr);
        };
        zbtest::InstalledPyramid cells; // outlives the Zibbis filed in it
        Zibbi own, straight, circled;
        prepare(own);
        prepare(straight);
        prepare(circled);
        Game::InteractFue one(&first, false, true), sweep(&first, false, true), circle(&first, false, true);
        sweep.takeFacts();
        EXPECT_EQ(own.stimulate(one), c.taken);
        EXPECT_EQ(sweep.stimulateZibbi(&straight), c.taken);
        // The whistle's own loop, alone in its circle.
        circled.setPosition(Vector3f(0, 0, 0), false);
        circled.boundingSphere.center = circled.position;
        zbtest::fileInPyramid(cells.pyramid, circled, 5.0f);
        EXPECT_EQ(circle.callCircle(Sys::Sphere(Vector3f(0, 0, 0), 20.0f), 900).visited, 1);
        for (Zibbi* z : {&straight, &circled}) {
            EXPECT_EQ(own.getStateID(), z->getStateID());
            EXPECT_EQ(own.mCaptain, z->mCaptain);
            EXPECT_EQ(own.getCurrActionID(), z->getCurrActionID());
            EXPECT_EQ(own.isMarked(), z->isMarked());
        }
    }
    EXPECT_EQ(Game::GameStat::mGeneratorZibbis.count(Zibbi::Red), 0);
}

// Before the captains meet in the story, the first calls only Zibbis that
// were marked his, the second only the others.
TEST_F(WhistleTest, BeforeTheCaptainsMeetEachCallsHisOwn) {
    struct Case {
        bool marked;
        int captain;
        bool taken;
    } const cases[] = {{true, 0, true}, {false, 0, false}, {true, 1, false}, {false, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.marked ? "marked" : "unmarked") << " by captain " << c.captain);
        Zibbi z;
        birth(z);
        z.moverFlags = c.marked ? Game::FakeZibbi::kWasMarked : 0;
        Game::InteractFue fue(c.captain == 0 ? &first : &second, false, false);
        EXPECT_EQ(z.stimulate(fue), c.taken);
    }
}

// A wild Zibbi of colours 0-2 becomes the player's on its first call; white
// and carrot ones are not called at all.
TEST_F(WhistleTest, WildZibbisByColour) {
    Game::playData().setDemoFlag(39);
    for (int colour : {Zibbi::Red, Zibbi::White, Zibbi::Carrot}) {
        SCOPED_TRACE(colour);
        Zibbi z;
        birth(z, colour);
        z.moverFlags |= Game::FakeZibbi::kMarked;
        Game::GameStat::mGeneratorZibbis.incColour(colour);
        Game::InteractFue fue(&first, false, false);
        bool wild = colour == Zibbi::Red;
        EXPECT_EQ(z.stimulate(fue), wild);
        EXPECT_EQ(z.isMarked(), !wild);
        EXPECT_EQ(Game::GameStat::mGeneratorZibbis.count(colour), wild ? 0 : 1);
        if (wild) {
            EXPECT_TRUE(Game::playData().hasBootContainer(colour));
        }
    }
}

// A wild purple Zibbi whistled runs for the nearest cave entrance and is not
// taken; without an entrance on the course it stays where it is.
TEST_F(WhistleTest, WildPurpleRunsForTheNearestCave) {
    Game::playData().setDemoFlag(39);
    for (bool withCaves : {true, false}) {
        SCOPED_TRACE(withCaves ? "two entrances" : "no entrance");
        Game::ItemCave::Mgr caves;
        Game::ItemCave::Item near, far;
        near.setPosition(Vector3f(100, 0, 0), false);
        far.setPosition(Vector3f(-300, 0, 0), false);
        if (withCaves) caves.items = {&far, &near};
        Game::ItemCave::mgr = &caves;
        Zibbi z;
        birth(z, Zibbi::Purple);
        z.setPosition(Vector3f(0, 0, 0), false);
        z.moverFlags |= Game::FakeZibbi::kMarked;
        Game::InteractFue fue(&first, false, false);
        EXPECT_FALSE(z.stimulate(fue));
        EXPECT_TRUE(z.isMarked());
        EXPECT_EQ(z.getStateID(), withCaves ? Zibbi::kStateHoleIn : Zibbi::kStateWalk);
        if (withCaves) {
            auto* run = static_cast<Game::ZibbiHoleinState*>(z.getCurrState());
            EXPECT_GT(run->mDirection.x, 0.99f) << "heads for the nearer entrance";
            EXPECT_EQ(z.mCaptain, nullptr);
        }
        caves.items.clear();
        Game::ItemCave::mgr = nullptr;
    }
}

// The first meeting of a colour whose onion is not booted: blue and yellow
// play their scene with the Zibbi as its actor and are met; the reds all
// take their parts and leave the scene to the story; a booted colour plays
// nothing.
TEST_F(WhistleTest, WildZibbisMeetingCutscenes) {
    Game::playData().setDemoFlag(39);
    struct Case {
        int colour;
        bool booted;
        const char* movie;
    } const cases[] = {{Zibbi::Blue, false, "g21_meet_bluezibbet"},
                       {Zibbi::Yellow, false, "g1F_meet_yellowzibbet"},
                       {Zibbi::Red, false, nullptr},
                       {Zibbi::Blue, true, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "colour " << c.colour << (c.booted ? ", booted" : ""));
        Game::PlayData::destroyGlobalForTest();
        Game::playData().setDemoFlag(39);
        if (c.booted) Game::playData().setBootContainer(c.colour);
        Game::MoviePlayer movies;
        Game::moviePlayer = &movies;
        Game::ZibbiMgr pool(2);
        Game::zibbiMgr = &pool;
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
        Zibbi* reds[2];
        for (Zibbi*& red : reds) {
            red = pool.birth(nullptr);
            zbtest::giveMotions(*red, Game::FakeZibbi::animMgr);
            red->changeShape(Zibbi::Red);
        }
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
        Zibbi z;
        birth(z, c.colour);
        z.setPosition(Vector3f(30, 0, -40), false);
        z.moverFlags |= Game::FakeZibbi::kMarked;
        Game::InteractFue fue(&first, false, false);
        EXPECT_TRUE(z.stimulate(fue));
        if (c.movie) {
            EXPECT_STREQ(movies.mLastRequest, c.movie);
            EXPECT_EQ(movies.focusCreature, &z);
            EXPECT_EQ(movies.mLastOrigin.x, 30.0f);
            EXPECT_EQ(movies.mLastOrigin.z, -40.0f);
        } else {
            EXPECT_EQ(movies.mRequests, 0);
        }
        EXPECT_EQ(Game::playData().hasMeetZibbi(c.colour), c.movie != nullptr);
        EXPECT_TRUE(Game::playData().hasBootContainer(c.colour));
        const bool cast = c.colour == Zibbi::Red && !c.booted;
        for (Zibbi* red : reds) EXPECT_EQ(red->isMovieActor(), cast);
        Game::zibbiMgr = nullptr;
        Game::moviePlayer = nullptr;
    }
}

// The Gloamlet's first call in story play shows its scene once, with the
// Gloamlet as its actor.
TEST_F(WhistleTest, WildGloamletsScenePlaysOnce) {
    Game::playData().setDemoFlag(39);
    Game::GameSystem system(nullptr);
    system.mFlags |= Game::GAMESYS_ACTIVE_PLAY;
    Game::gameSystem = &system;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Game::MoviePlayer movies;
        Game::moviePlayer = &movies;
        Zibbi z;
        birth(z, Zibbi::Gloamlet);
        z.moverFlags |= Game::FakeZibbi::kMarked;
        Game::InteractFue fue(&first, false, false);
        z.stimulate(fue);
        EXPECT_TRUE(Game::playData().isDemoFlag(44));
        EXPECT_EQ(movies.mRequests, round == 0 ? 1 : 0);
        if (round == 0) {
            EXPECT_STREQ(movies.mLastRequest, "X13_exp_leafderede");
            EXPECT_EQ(movies.focusCreature, &z);
        }
        Game::moviePlayer = nullptr;
    }
    Game::gameSystem = nullptr;
}

// A second gust from the same sender does not flick a captain again while
// he is still flicked by it; another sender's does.
TEST_F(InteractionTest, CaptainIsFlickedOnceByOneSendersWind) {
    Game::Navi navi;
    zbtest::giveMotions(navi, &anims.mgr);
    Zibbi fan, other;
    Game::InteractWind gust(&fan, 5.0f, Vector3f(0, 0, 100));
    EXPECT_TRUE(navi.stimulate(gust));
    EXPECT_EQ(navi.getStateID(), Game::Navi::kStateFlick);
    EXPECT_FALSE(navi.stimulate(gust));
    Game::InteractWind otherGust(&other, 5.0f, Vector3f(0, 0, 100));
    EXPECT_TRUE(navi.stimulate(otherGust));
    EXPECT_EQ(navi.mStateSender, &other);
}

// A captain is flicked and bitten only in story play once the story allows
// it, and a Zibbi's blow does him no harm.
TEST_F(InteractionTest, CaptainFlickAndAttackWaitForTheStory) {
    Game::GameSystem system(nullptr);
    Game::gameSystem = &system;
    Game::Navi navi;
    zbtest::giveMotions(navi, &anims.mgr);
    Zibbi zibbi;
    Game::InteractFlick flick(nullptr, 100.0f, 3.0f, 0.0f);
    Game::InteractAttack bite(nullptr, 10.0f, nullptr);
    EXPECT_FALSE(navi.stimulate(flick));
    system.mFlags |= Game::GAMESYS_ACTIVE_PLAY;
    EXPECT_FALSE(navi.stimulate(flick));
    EXPECT_FALSE(navi.stimulate(bite));
    Game::playData().setDemoFlag(39);
    EXPECT_TRUE(navi.stimulate(flick));
    EXPECT_EQ(navi.getStateID(), Game::Navi::kStateFlick);
    EXPECT_TRUE(navi.stimulate(bite));
    // The bite hurts through the damaged state; once it is over, the blow.
    navi.transit(Game::NSID_Walk, nullptr);
    navi.setInvincibleTimer(0);
    Game::InteractAttack blow(&zibbi, 10.0f, nullptr);
    EXPECT_TRUE(navi.stimulate(blow));
    EXPECT_FLOAT_EQ(blow.mDamage, 0.0f);
    EXPECT_FLOAT_EQ(navi.health, 90.0f); // the bite, through the damaged state
    Game::gameSystem = nullptr;
}

// Called by the other captain, a captain follows him and so does his squad.
TEST_F(WhistleTest, CalledCaptainsSquadFollowsTheCaller) {
    Game::playData().setDemoFlag(39);
    Zibbi z;
    birth(z);
    follow(z, second);
    ASSERT_EQ(second.mPlate->mSlots[0].creature, &z); // the formation action took it
    Game::InteractFue call(&first, false, true);
    EXPECT_TRUE(second.stimulate(call));
    EXPECT_EQ(second.getStateID(), Game::Navi::kStateFollow);
    EXPECT_EQ(z.mCaptain, &first);
    EXPECT_EQ(z.getStateID(), Zibbi::kStateLookAt);
    EXPECT_EQ(second.mPlate->mUsed, 0);
    EXPECT_TRUE(second.stimulate(call));
}

// Only a captain nobody steers, in a state that can be called (walking, or
// carried as a pellet's body), follows the other's whistle.
TEST_F(WhistleTest, OnlyAnUnsteeredCallableCaptainFollows) {
    Game::playData().setDemoFlag(39);
    struct Case {
        bool steered;
        Game::NaviStateID state;
        bool follows;
    } const cases[] = {
        {false, Game::NSID_Walk, true},   {false, Game::NSID_Pellet, true}, {true, Game::NSID_Walk, false},
        {false, Game::NSID_Punch, false}, {false, Game::NSID_Dead, false},
    };
    for (const Case& c : cases) {
        second.init(nullptr);
        second.transit(c.state, nullptr);
        second.mController = c.steered ? reinterpret_cast<Controller*>(&first) : nullptr;
        Game::InteractFue call(&first, false, true);
        EXPECT_EQ(second.stimulate(call), c.follows) << c.state << " " << c.steered;
        EXPECT_EQ(second.getStateID() == Game::Navi::kStateFollow, c.follows) << c.state << " " << c.steered;
    }
}

// A captain's attack reaches only living things: an enemy, not a Zibbi.
TEST_F(InteractionTest, CaptainsAttackReachesOnlyLivingThings) {
    Game::Navi navi;
    zbtest::TestEnemy enemy;
    enemy.typeID = Game::Creature::kTypeTeki;
    Zibbi z;
    Game::InteractAttack attack(&navi, 10.0f, nullptr);
    EXPECT_TRUE(attack.applyCommon(&enemy));
    EXPECT_TRUE(enemy.stimulate(attack));
    EXPECT_FALSE(attack.applyCommon(&z));
    Game::InteractAttack enemysBite(&enemy, 10.0f, nullptr);
    EXPECT_TRUE(enemysBite.applyCommon(&z));
}

// Once the story allows it, a bite holds the Zibbi in the mouth; the special
// kind hands its state 63 instead of 8.
TEST_F(InteractionTest, BiteSwallowsOnceTheStoryAllowsIt) {
    Game::playData().setDemoFlag(39);
    for (int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        zbtest::TestEnemy enemy;
        MouthCollPart mouth;
        Zibbi z;
        birth(z);
        auto* swallowed = new ArgState<Game::IntStateArg>(Zibbi::kStateSwallowed);
        replaceState(z, swallowed);
        Game::InteractSwallow bite(&enemy, 10.0f, &mouth, kind);
        EXPECT_TRUE(z.stimulate(bite));
        EXPECT_TRUE(z.isStickToMouth());
        ASSERT_TRUE(swallowed->last.has_value());
        EXPECT_EQ(swallowed->last->value, kind == 1 ? 63 : 8);
        z.endStick();
    }
    zbtest::TestEnemy enemy;
    Zibbi z;
    birth(z);
    Game::InteractSwallow noMouth(&enemy, 10.0f, nullptr, 0);
    EXPECT_DEATH(z.stimulate(noMouth), "Z2Assert");
}

// A kill with the quiet flag is not counted as a death; another is.
TEST_F(InteractionTest, KillCountsADeathUnlessQuiet) {
    Game::DeathMgr::clear();
    for (bool quiet : {true, false}) {
        SCOPED_TRACE(quiet);
        Zibbi z;
        birth(z);
        Game::ZibbiKillArg arg(quiet ? Game::ZibbiKillArg::kQuiet : 0);
        Game::InteractKill kill(nullptr, &arg);
        EXPECT_TRUE(z.stimulate(kill));
        EXPECT_FALSE(z.isAlive());
    }
    EXPECT_EQ(Game::DeathMgr::getToday(Game::DeathMgr::Killed), 1);
    Game::DeathMgr::clear();
}

// A spray dopes a Zibbi that is not doped yet; a doped one only has its
// time renewed.
TEST_F(InteractionTest, SprayDopesOnceAndThenRenewsTheTime) {
    Zibbi z;
    birth(z);
    Game::InteractDope spray(nullptr, 0);
    EXPECT_TRUE(z.stimulate(spray));
    EXPECT_EQ(z.getStateID(), Zibbi::kStateDope);
    enter(z, Zibbi::kStateWalk);
    ASSERT_TRUE(z.startDope(0));
    z.mDopeTimer = 1.0f;
    EXPECT_FALSE(z.stimulate(spray));
    EXPECT_GT(z.mDopeTimer, 1.0f);
    EXPECT_EQ(z.getStateID(), Zibbi::kStateWalk);
}

// A Zibbi already fighting is not drawn into a second battle; one that
// follows an enemy is not called to follow another.
TEST_F(InteractionTest, BattleAndEnemyCallStartTheirActionsOnce) {
    Zibbi z, rival, enemyLeader;
    birth(z);
    birth(rival);
    Game::InteractBattle battle(&rival);
    EXPECT_TRUE(z.stimulate(battle));
    EXPECT_EQ(z.getCurrActionID(), ZibbiAI::ACT_Battle);
    EXPECT_EQ(z.getBattleOpponent(), &rival);
    EXPECT_FALSE(z.stimulate(battle));

    Zibbi w;
    birth(w);
    Game::InteractFueFuki call(&enemyLeader);
    EXPECT_TRUE(w.stimulate(call));
    EXPECT_EQ(w.getCurrActionID(), ZibbiAI::ACT_Teki);
    EXPECT_TRUE(w.isFollowingEnemy(&enemyLeader));
    EXPECT_FALSE(w.stimulate(call));

    Game::Navi navi;
    Game::InteractBattle notAZibbi(&navi);
    EXPECT_DEATH(w.stimulate(notAZibbi), "Z2Assert");
}

struct StorySection : Game::BaseGameSection {
    int getStoryMode() override { return mode; }
    void setStoryMode(int m) override {
        mode = m;
        ++switches;
    }
    int mode = 0;
    int switches = 0;
};

// The first wild red Zibbi called switches the story to its mode 4, once.
TEST_F(WhistleTest, FirstRedZibbiSwitchesTheStoryMode) {
    Game::playData().setDemoFlag(39);
    StorySection section;
    Game::GameSystem system(&section);
    Game::gameSystem = &system;
    for (int round = 0; round < 2; ++round) {
        Zibbi z;
        birth(z, Zibbi::Red);
        z.moverFlags |= Game::FakeZibbi::kMarked;
        Game::InteractFue fue(&first, false, false);
        EXPECT_TRUE(z.stimulate(fue));
    }
    EXPECT_EQ(section.mode, 4);
    EXPECT_EQ(section.switches, 1);
    Game::gameSystem = nullptr;
}

// In the battle mode a captain's whistle does not take his rival's colour:
// red belongs to the first captain, blue to the second.
TEST_F(WhistleTest, BattleModeWhistleLeavesTheRivalsColour) {
    Game::GameSystem system(nullptr);
    system.mMode = Game::GAME_MODE_VERSUS;
    Game::gameSystem = &system;
    struct Case {
        int colour, captain;
        bool taken;
    } const cases[] = {{Zibbi::Red, 0, true}, {Zibbi::Red, 1, false}, {Zibbi::Blue, 1, true}, {Zibbi::Blue, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "colour " << c.colour << " by captain " << c.captain);
        Zibbi z;
        birth(z, c.colour);
        Game::InteractFue fue(c.captain == 0 ? &first : &second, false, false);
        EXPECT_EQ(z.stimulate(fue), c.taken);
    }
    Game::gameSystem = nullptr;
}

} // namespace

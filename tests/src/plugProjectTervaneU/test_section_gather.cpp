// The Zibbis called together for the hole's and the geyser's cutscenes: on
// the ring round the point at the ground's height, behind the active
// captain in a cutscene; the enemy's Gloamlets and the held left alone; the
// sprouts in the ground lost, and the challenge told each loss; and the
// two-player play state's calls at the hole's and the geyser's start.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "CollInfo.h"
#include "Controller.h"
#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/Items/ItemBigFountain.h"
#include "Game/Items/ItemZibbihead.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Sections/VsGameStates.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/ActFormation.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiState.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/null_map.h"
#include "vs_states_fixture.h"

namespace {

using Game::VsGameSection;
using Game::Zibbi;

constexpr float kGround = 7.0f;

struct FlatMap : zbtest::NullMap {
    float getMinY(const Vector3f&) override { return kGround; }
};

// The two-player section's states with two captains (the first one under
// a pad, so he leads), a flat map, a pool of Zibbis and one of sprouts.
class Gather : public vstest::VsStates {
protected:
    void SetUp() override {
        VsStates::SetUp();
        Game::DeathMgr::clear();
        pc_srand(7);
        for (int i = 0; i < 57; i++) anims.add(40);
        Game::FakeZibbi::animMgr = &anims.mgr;
        navis.alloc(2);
        Game::naviMgr = &navis;
        for (Game::Navi*& captain : captains) {
            captain = navis.birth();
            captain->init(nullptr);
        }
        captains[0]->mController = &pad;
        Game::moviePlayer = &movies;
        Game::mapMgr = &map;
        sprouts = std::make_unique<Game::ItemZibbihead::Mgr>();
        Game::ItemZibbihead::mgr = sprouts.get();
        zibbis = std::make_unique<Game::ZibbiMgr>(8);
    }
    void TearDown() override {
        zibbis.reset();
        Game::ItemZibbihead::mgr = nullptr;
        sprouts.reset();
        Game::mapMgr = nullptr;
        Game::moviePlayer = nullptr;
        Game::naviMgr = nullptr;
        delete[] navis.objects;
        delete[] navis.freeFlags;
        Game::FakeZibbi::animMgr = nullptr;
        Game::DeathMgr::clear();
        VsStates::TearDown();
    }

    // A pool Zibbi given the movers' motions before its birth hook runs.
    Zibbi* born(Game::CreatureInitArg* arg) {
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
        Zibbi* zibbi = zibbis->birth();
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
        zbtest::giveMotions(*zibbi, &anims.mgr);
        zibbi->init(arg);
        return zibbi;
    }
    // A Zibbi of the kind standing at (x, 0, z), free.
    Zibbi* zibbiAt(float x, float z, int kind = Zibbi::Blue) {
        Zibbi* zibbi = born(nullptr);
        if (kind != Zibbi::Blue) zibbi->changeShape(kind);
        zibbi->setPosition(Vector3f(x, 0.0f, z), false);
        return zibbi;
    }
    // A Gloamlet born to follow the enemy.
    Zibbi* enemysGloamlet(float x, float z) {
        Game::ZibbiInitArg follow(-1, &enemy);
        Zibbi* zibbi = born(&follow);
        zibbi->setPosition(Vector3f(x, 0.0f, z), false);
        return zibbi;
    }
    void plantSprouts(int count) {
        for (int i = 0; i < count; ++i) {
            Game::ItemZibbihead::InitArg arg(i % 5, Vector3f(10.0f * float(i), 0.0f, 0.0f));
            ASSERT_NE(sprouts->birth(arg), nullptr);
        }
    }
    static float flatDistance(const Vector3f& a, const Vector3f& b) { return std::hypot(a.x - b.x, a.z - b.z); }
    // Walking again, the leader's, in his formation with a slot asked for,
    // in the cutscene.
    void expectGathered(Zibbi& zibbi, const char* what) {
        EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateWalk) << what;
        EXPECT_EQ(zibbi.mCaptain, captains[0]) << what;
        ASSERT_TRUE(zibbi.isInFormationAction()) << what;
        auto* formation = static_cast<ZibbiAI::ActFormation*>(zibbi.getCurrAction());
        EXPECT_EQ(formation->mNavi, captains[0]) << what;
        EXPECT_EQ(formation->mInitFlags, ZibbiAI::ActFormationInitArg::kNeedsSlot) << what;
        EXPECT_TRUE(zibbi.isMovieActor()) << what;
        EXPECT_FALSE(zibbi.isStickTo()) << what;
    }
    static Game::MovieConfig movie(const char* name) { return Game::MovieConfig(name); }

    zbtest::Anims anims;
    Game::NaviMgr navis;
    Game::Navi* captains[2] = {};
    Controller pad{0};
    Game::MoviePlayer movies;
    FlatMap map;
    Game::Creature enemy;
    std::unique_ptr<Game::ItemZibbihead::Mgr> sprouts;
    std::unique_ptr<Game::ZibbiMgr> zibbis;
};

// The hole's call: everyone of the player's stands 50 from the point at the
// ground's height, whatever it did or stuck to; the enemy's Gloamlet and
// the Zibbi in a mouth stay as they were.
TEST_F(Gather, TheHolesCallStandsTheSquadOnTheRingBehindTheLeader) {
    setMode(Game::GAME_MODE_CHALLENGE_1P);
    VsGameSection section(false);
    Zibbi* far = zibbiAt(900.0f, -400.0f);
    far->mFsm->transit(far, Zibbi::kStateDemoWait, nullptr);
    Zibbi* ownGloamlet = zibbiAt(-300.0f, 20.0f, Zibbi::Gloamlet);
    Zibbi* carrying = zibbiAt(40.0f, 40.0f, Zibbi::Red);
    Game::PelletInitArg arg = argOf(3, "be_dama_yellow_l", 1);
    Game::Pellet* marble = mgr->birth(&arg);
    ASSERT_NE(marble, nullptr);
    ASSERT_TRUE(carrying->startStickSlot(marble, 0));
    Zibbi* wild = enemysGloamlet(500.0f, 500.0f);
    ASSERT_FALSE(wild->isPlayerSide());
    Zibbi* eaten = zibbiAt(-80.0f, 60.0f, Zibbi::Yellow);
    MouthCollPart mouth;
    ASSERT_TRUE(eaten->startStickMouth(&enemy, &mouth));
    const int resets = screens.sceneResets;

    const Vector3f hole(100.0f, 30.0f, -50.0f);
    section.callZibbisToCaptain(hole, false);

    for (Zibbi* zibbi : {far, ownGloamlet, carrying}) {
        const Vector3f at = zibbi->getPosition();
        EXPECT_NEAR(flatDistance(at, hole), 50.0f, 0.1f) << zibbi->mKind;
        EXPECT_FLOAT_EQ(at.y, kGround) << zibbi->mKind;
        expectGathered(*zibbi, zibbi == far ? "far" : zibbi == carrying ? "carrying" : "gloamlet");
    }
    // Each at an angle of its own from the random source.
    EXPECT_GT(flatDistance(far->getPosition(), carrying->getPosition()), 0.01f);
    for (Zibbi* zibbi : {wild, eaten}) {
        EXPECT_FALSE(zibbi->isMovieActor()) << zibbi->mKind;
        EXPECT_NE(zibbi->mCaptain, captains[0]) << zibbi->mKind;
        EXPECT_GT(flatDistance(zibbi->getPosition(), hole), 100.0f) << zibbi->mKind;
    }
    EXPECT_TRUE(eaten->isStickToMouth());
    eaten->endStick(); // before the mouth goes
    EXPECT_EQ(screens.sceneResets, resets + 1);
    EXPECT_EQ(captains[0]->mGatherSteps, 1);
    EXPECT_EQ(captains[1]->mGatherSteps, 0);
}

// The sprouts in the ground are lost only when asked (two deaths each: its
// cause and the running total); the challenges, modes 2 and 3, hear of
// each; the geyser's call always counts them.
TEST_F(Gather, SproutsLeftInTheGroundAreCountedOnlyWithTheFlag) {
    struct Case {
        const char* name;
        int mode;
        bool geyser;
        bool flag;
        int deaths;
        int told;
    };
    const Case cases[] = {
        {"battle", Game::GAME_MODE_VERSUS, false, true, 6, 0},
        {"challenge", Game::GAME_MODE_CHALLENGE_1P, false, true, 6, 3},
        {"two-player challenge", Game::GAME_MODE_CHALLENGE_2P, false, true, 6, 3},
        {"no flag", Game::GAME_MODE_CHALLENGE_1P, false, false, 0, 0},
        {"geyser", Game::GAME_MODE_CHALLENGE_2P, true, false, 6, 3},
        {"story", Game::GAME_MODE_STORY, true, false, 6, 0},
    };
    for (const Case& c : cases) {
        setMode(c.mode);
        VsGameSection section(c.mode == Game::GAME_MODE_VERSUS);
        Game::ItemZibbihead::mgr = sprouts.get(); // the section forgets every item manager
        sprouts->clear();
        plantSprouts(4);
        sprouts->getUsed(3)->setAlive(false); // its slot still used: dying
        Game::DeathMgr::clear();
        if (c.geyser)
            section.callZibbisToPosition(Vector3f(0.0f, 0.0f, 0.0f));
        else
            section.callZibbisToCaptain(Vector3f(0.0f, 0.0f, 0.0f), c.flag);
        EXPECT_EQ(Game::DeathMgr::getRunningCount(), c.deaths) << c.name;
        const int killed =
            Game::DeathMgr::getToday(Game::DeathMgr::Killed) + Game::DeathMgr::getCave(Game::DeathMgr::Killed);
        EXPECT_EQ(killed, c.deaths / 2) << c.name;
        EXPECT_EQ(section.lostZibbis, c.told) << c.name;
    }
}

// The geyser's call: its spouts stop, every Zibbi but the Gloamlets lies
// within 50 of the point on the ground and follows the leader, and every
// one of the pool takes part in the cutscene.
TEST_F(Gather, TheGeysersCallGathersAllIntoTheCircle) {
    setMode(Game::GAME_MODE_CHALLENGE_1P);
    VsGameSection section(false);
    Game::ItemBigFountain::Mgr geysers;
    Game::ItemBigFountain::Item spouts[2];
    for (Game::ItemBigFountain::Item& geyser : spouts) {
        geyser.spouting = true;
        geysers.items.push_back(&geyser);
    }
    Game::ItemBigFountain::mgr = &geysers;
    Zibbi* zibbiList[] = {zibbiAt(700.0f, 0.0f), zibbiAt(-20.0f, 900.0f, Zibbi::White),
                          zibbiAt(5.0f, 5.0f, Zibbi::Purple)};
    Zibbi* gloamlet = zibbiAt(-600.0f, -600.0f, Zibbi::Gloamlet);

    const Vector3f at(-250.0f, 12.0f, 80.0f);
    section.callZibbisToPosition(at);
    Game::ItemBigFountain::mgr = nullptr;

    for (const Game::ItemBigFountain::Item& geyser : spouts) EXPECT_FALSE(geyser.spouting);
    for (Zibbi* zibbi : zibbiList) {
        EXPECT_LE(flatDistance(zibbi->getPosition(), at), 50.0f + 1e-3f) << zibbi->mKind;
        EXPECT_FLOAT_EQ(zibbi->getPosition().y, kGround) << zibbi->mKind;
        expectGathered(*zibbi, "kind");
    }
    EXPECT_GT(flatDistance(gloamlet->getPosition(), at), 500.0f);
    EXPECT_FALSE(gloamlet->isInFormationAction());
    EXPECT_TRUE(gloamlet->isMovieActor());
    EXPECT_EQ(captains[0]->mGatherSteps, 1);
}

// A Zibbi already dying was counted lost when struck: neither call sends it
// back to walking behind the captain.
TEST_F(Gather, ADyingZibbiIsNotCalledBackToLife) {
    setMode(Game::GAME_MODE_CHALLENGE_1P);
    VsGameSection section(false);
    for (bool geyser : {false, true}) {
        Zibbi* dying = zibbiAt(300.0f, 0.0f, Zibbi::Red);
        dying->mFsm->transit(dying, Zibbi::kStateDying, nullptr);
        ASSERT_FALSE(dying->isAlive());
        if (geyser)
            section.callZibbisToPosition(Vector3f(0.0f, 0.0f, 0.0f));
        else
            section.callZibbisToCaptain(Vector3f(0.0f, 0.0f, 0.0f), false);
        EXPECT_EQ(dying->getStateID(), Zibbi::kStateDying) << geyser;
        EXPECT_FALSE(dying->isInFormationAction()) << geyser;
        EXPECT_EQ(dying->mCaptain, nullptr) << geyser;
        dying->kill(nullptr);
    }
}

// Without a captain to lead (both down) the Zibbis still gather and take
// part, following nobody; no leader's step is run.
TEST_F(Gather, WithBothCaptainsDownTheZibbisGatherWithoutALeader) {
    setMode(Game::GAME_MODE_CHALLENGE_1P);
    VsGameSection section(false);
    navis.informDownNavi(0);
    navis.informDownNavi(1);
    Zibbi* zibbi = zibbiAt(300.0f, 300.0f);
    section.callZibbisToCaptain(Vector3f(0.0f, 0.0f, 0.0f), true);
    EXPECT_NEAR(flatDistance(zibbi->getPosition(), Vector3f(0.0f, 0.0f, 0.0f)), 50.0f, 0.1f);
    EXPECT_EQ(zibbi->mCaptain, nullptr);
    EXPECT_TRUE(zibbi->isMovieActor());
    EXPECT_EQ(captains[0]->mGatherSteps + captains[1]->mGatherSteps, 0);
}

// The hole's cutscene start in the play state calls the squad to the hole
// it plays at, and those now following are kept for the next floor; the
// escape's start calls them into the geyser the section kept.
TEST_F(Gather, ThePlayStatesHoleAndEscapeStartsCallTheZibbis) {
    setMode(Game::GAME_MODE_CHALLENGE_1P);
    VsGameSection section(false);
    section.fsm = new Game::VsGame::FSM;
    section.fsm->init(&section);
    section.fsm->start(&section, Game::VsGame::FSM::kGame, nullptr);
    Zibbi* walker = zibbiAt(800.0f, 800.0f, Zibbi::Red);
    Game::Creature hole;
    hole.setPosition(Vector3f(-40.0f, 0.0f, 60.0f), false);
    movies.focusCreature = &hole;
    Game::MovieConfig holein = movie("s09_holein");
    section.onMovieStart(&holein, 0, 0);
    EXPECT_NEAR(flatDistance(walker->getPosition(), hole.getPosition()), 50.0f, 0.1f);
    EXPECT_TRUE(walker->isInFormationAction());
    EXPECT_EQ(section.floorZibbis.getCount(Zibbi::Red, Zibbi::Leaf), 1);

    movies.focusCreature = nullptr;
    Game::ItemBigFountain::Item geyser;
    geyser.spouting = true;
    geyser.setPosition(Vector3f(500.0f, 0.0f, -500.0f), false);
    section.recordedGeyser = &geyser;
    Game::ItemBigFountain::Mgr geysers;
    geysers.items.push_back(&geyser);
    Game::ItemBigFountain::mgr = &geysers;
    Game::MovieConfig escape = movie("s0C_cv_escape");
    section.onMovieStart(&escape, 0, 0);
    Game::ItemBigFountain::mgr = nullptr;
    EXPECT_LE(flatDistance(walker->getPosition(), geyser.getPosition()), 50.0f + 1e-3f);
    EXPECT_FALSE(geyser.spouting);
    Game::Navi* leader = walker->mCaptain;
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->mGatherSteps, 2);
}

} // namespace

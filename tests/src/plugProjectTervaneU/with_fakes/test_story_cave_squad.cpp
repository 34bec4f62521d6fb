// The story section with its two captains: the cave-entry question's squad
// (Zibbis following the asking captain are counted and marked, in the flower
// cave only the blue ones), the HUD's treasure gauge and one-time markers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <memory>

#include "Controller.h"
#include "Game/TPositionObject.h"
#include "Game/Items/ItemCave.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Items/ItemZibbihead.h"
#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Navi/NaviState.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/Action.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiState.h"
#include "Game/Sections/SingleGameStates.h"
#include "Game/Sections/VsGameSection.h"
#include "tests/src/plugProjectTervaneU/with_fakes/story_fixture.h"
#include "tests/src/sysVTU/system_child.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/null_map.h"
#include "tests/support/fakes/include/hooks/game2d.h"

// What the game core handed the 2D scenes, and the answers they give.
using zbtest::fake::sysVTU::game2d;

namespace {

// Formation, doing nothing.
struct StillFormation : ZibbiAI::Action {
    explicit StillFormation(Game::Zibbi* parent) : Action(parent) {}
    void init(ZibbiAI::ActionArg*) override {}
    int exec() override { return ZibbiAI::ACTEXEC_Continue; }
};

class CaveSquadTest : public storytest::StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        for (int i = 0; i < 63; i++) anims.add(40);
        Game::FakeZibbi::animMgr = &anims.mgr;
        navis.alloc(2);
        Game::naviMgr = &navis;
        first = navis.birth();
        second = navis.birth();
        first->init(nullptr);
        second->init(nullptr);
        Game::zibbiMgr = &zibbis;
        game2d().currentScene = Screen::Game2DMgr::kGroundScene;
    }
    void TearDown() override {
        Game::zibbiMgr = nullptr;
        Game::naviMgr = nullptr;
        delete[] navis.objects;
        delete[] navis.freeFlags;
        Game::FakeZibbi::animMgr = nullptr;
        StoryTest::TearDown();
    }
    Game::Zibbi& member(Game::Navi* leader, int kind) {
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
        Game::Zibbi& z = *zibbis.birth(nullptr);
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
        zbtest::giveMotions(z, Game::FakeZibbi::animMgr);
        z.init(nullptr);
        if (kind != Game::Zibbi::Blue) z.changeShape(kind);
        z.mCaptain = leader;
        delete z.mBrain->mActions[ZibbiAI::ACT_Formation];
        z.mBrain->mActions[ZibbiAI::ACT_Formation] = new StillFormation(&z);
        z.mBrain->start(ZibbiAI::ACT_Formation, nullptr);
        return z;
    }
    zbtest::Anims anims;
    Game::NaviMgr navis;
    Game::ZibbiMgr zibbis{8};
    Game::Navi* first = nullptr;
    Game::Navi* second = nullptr;
    Controller pad{0};
};

TEST_F(CaveSquadTest, FlowerCaveCountsOnlyBlueFollowersOfTheAskingCaptain) {
    Game::Zibbi& blue = member(first, Game::Zibbi::Blue);
    Game::Zibbi& red = member(first, Game::Zibbi::Red);
    Game::Zibbi& otherSquad = member(second, Game::Zibbi::Blue);
    Game::ItemCave::Item cave;
    struct Case {
        const char* id;
        int counted;
        bool redMarked;
    } cases[] = {{"c_01", 2, true}, {"y_04", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        section.clearCaveMenus();
        cave.caveCode = makeID32(*reinterpret_cast<const char(*)[5]>(c.id));
        section.openCaveInMenu(&cave, 0);
        EXPECT_EQ(game2d().anaDemo.enterCount, c.counted);
        EXPECT_TRUE(blue.mZibbiFlags & 0x40);
        EXPECT_EQ((red.mZibbiFlags & 0x40) != 0, c.redMarked);
        EXPECT_FALSE(otherSquad.mZibbiFlags & 0x40);
    }
}

// A treasure's place on the radar.
struct TreasureSpot final : Game::TPositionObject {
    Vector3f getPosition() override { return Vector3f(100.0f, 0.0f, 0.0f); }
};

TEST_F(CaveSquadTest, GaugeHidesWithoutTreasureAndShowsTheFrameAfterOneAttaches) {
    first->mController = &pad;
    section.updateGroundHud();
    EXPECT_EQ(facade.ground.sensorState, 0);
    EXPECT_TRUE(facade.ground.sensorFlag1);
    TreasureSpot spot;
    Radar::mgr->attachPoint(&spot, 16, 0);
    section.updateGroundHud();
    EXPECT_EQ(facade.ground.sensorState, 2);
    EXPECT_FALSE(facade.ground.sensorFlag1);
    EXPECT_NEAR(facade.ground.sensorDistance, 100.0f, 1.0f);
    Radar::mgr->detachPoint(&spot);
    // Without an active captain the gauge keeps what it showed.
    first->mController = nullptr;
    section.updateGroundHud();
    EXPECT_EQ(facade.ground.sensorState, 5);
    EXPECT_FALSE(facade.ground.sensorFlag1);
}

TEST_F(CaveSquadTest, OneTimeMarkerIsRaisedForOneFrame) {
    first->mController = &pad;
    Game::playData().setDemoFlag(30);
    game2d().currentScene = Screen::Game2DMgr::kGroundScene;
    facade.changingHud = Screen::Game2DMgr::kGroundScene;
    section.updateGroundHud();
    EXPECT_TRUE(facade.ground.spray1First);
    EXPECT_TRUE(Game::playData().isDemoFlag(56));
    section.updateGroundHud();
    EXPECT_FALSE(facade.ground.spray1First);
    EXPECT_TRUE(facade.ground.captain1Current);
    EXPECT_FALSE(facade.ground.captain2Current);
}

TEST_F(CaveSquadTest, WatchRecordShowsTheActiveCaptain) {
    second->mController = &pad;
    Game::WatchRecord record;
    ASSERT_TRUE(Game::fillWatchRecord(record));
    EXPECT_EQ(record.activeNavi, 1);
    EXPECT_EQ(record.gaugeKind, 5);
    EXPECT_EQ(record.day, 1);
}

TEST_F(CaveSquadTest, OneCaptainDownPassesControlToTheOther) {
    section.mControllers[0] = &pad;
    enterPlay(0);
    Game::MovieConfig kesto;
    kesto.setFolder("s03_kestodown");
    section.onMovieDone(&kesto, 0, 0);
    EXPECT_EQ(stateId(), Game::SingleGame::SGS_Game);
    EXPECT_EQ(second->mController, &pad);
    EXPECT_EQ(first->mController, nullptr);
    EXPECT_TRUE(navis.isListedDown(0));
}

TEST_F(CaveSquadTest, InputStateFollowsTheStateAndTheCutscene) {
    first->mController = &pad;
    EXPECT_EQ(Game::getStoryInputState(), 1); // the file state
    section.mControllers[0] = &pad;
    enterPlay(0);
    EXPECT_EQ(first->mController, &pad); // the day gives the first captain control
    EXPECT_EQ(Game::getStoryInputState(), 2);
    EXPECT_FALSE(Game::canSwitchNavi());
    movies.mFlags |= Game::MoviePlayer::kCutscene;
    movies.mState = Game::MoviePlayer::kStatePlaying;
    EXPECT_EQ(Game::getStoryInputState(), 2);
    EXPECT_EQ(Game::getStoryInputStateCached(), 1);
    EXPECT_TRUE(Game::canSwitchNavi());
    play().mSaveQuestionOpen = true;
    EXPECT_EQ(Game::getStoryInputState(), 3);
    EXPECT_EQ(Game::getStoryInputStateCached(), 0);
    EXPECT_FALSE(Game::canSwitchNavi());
    movies.mFlags &= ~Game::MoviePlayer::kCutscene;
    EXPECT_EQ(Game::getStoryInputState(), 1);
    Game::SingleGame::MovieArg opening(0);
    section.mFsm->transit(&section, Game::SingleGame::SGS_Movie, &opening);
    EXPECT_EQ(Game::getStoryInputState(), 5);
}

// The cave state without its stage: only its hole question is asked here.
struct QuietCave : Game::SingleGame::CaveState {
    void init(Game::SingleGameSection*, Game::StateArg*) override {}
};

// Round the headset player only in the story's play states while no question
// holds play, and never for a cutscene staged for the flat screen.
TEST_F(CaveSquadTest, ACutscenePlaysRoundThePlayerOnlyInFreePlay) {
    using namespace Game::SingleGame;
    QuietCave& cave = install(new QuietCave);
    recordAt(SGS_DayEnd);
    recordAt(SGS_CaveDayEnd);
    recordAt(SGS_MainResult);
    recordAt(SGS_Load);
    struct Case {
        StateID state;
        bool question;
        uint32_t cutsceneFlags;
        bool allowed;
    };
    const Case cases[] = {
        {SGS_Game, false, 0, true},        {SGS_Game, true, 0, false},       {SGS_Game, false, 1, false},
        {SGS_Game, false, 2, true},        {SGS_Cave, false, 0, true},       {SGS_Cave, true, 0, false},
        {SGS_DayEnd, false, 0, true},      {SGS_CaveDayEnd, false, 0, true}, {SGS_CaveDayEnd, false, 1, false},
        {SGS_MainResult, false, 0, false}, {SGS_Load, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " question " << c.question << " flags "
                                        << c.cutsceneFlags);
        if (c.state == SGS_Game)
            enterPlay(0);
        else
            section.mFsm->transit(&section, c.state, nullptr);
        play().mSaveQuestionOpen = c.state == SGS_Game && c.question;
        cave.mHoleSaveOpen = c.state == SGS_Cave && c.question;
        movies.mCutsceneFlags = c.cutsceneFlags;
        EXPECT_EQ(Game::isStoryPlayFree(), c.allowed);
    }
    Game::moviePlayer = nullptr;
    EXPECT_FALSE(Game::isStoryPlayFree());
    Game::moviePlayer = &movies;
}

// The battle and challenge sections allow it while their battle runs.
TEST_F(CaveSquadTest, ATwoViewSectionAllowsItOnlyWhileItsBattleRuns) {
    Game::VsGameSection battle(true);
    Game::BaseGameSection* story = system.mSection;
    system.mSection = &battle;
    struct Case {
        int mode;
        Game::VsGame::StateID state;
        bool allowed;
    };
    const Case cases[] = {
        {Game::GAME_MODE_VERSUS, Game::VsGame::kGame, true},
        {Game::GAME_MODE_VERSUS, Game::VsGame::kVS, true},
        {Game::GAME_MODE_CHALLENGE_2P, Game::VsGame::kTitle, false},
        {Game::GAME_MODE_CHALLENGE_1P, Game::VsGame::kResult, false},
        {Game::GAME_MODE_CHALLENGE_1P, Game::VsGame::kGame, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " state " << c.state);
        system.mMode = c.mode;
        Game::VsGame::State state(c.state);
        battle.mCurrentState = &state;
        EXPECT_EQ(Game::isStoryPlayFree(), c.allowed);
        battle.mCurrentState = nullptr;
    }
    EXPECT_FALSE(Game::isStoryPlayFree());
    system.mMode = Game::GAME_MODE_STORY;
    system.mSection = story;
}

} // namespace

namespace {

// Sunset with a captain to play it: soft pause, the music of the day's haul,
// and from the second day on the Zibbis left out in the field are lost.
TEST_F(CaveSquadTest, SunsetPausesSoftlyAndLosesThoseLeftOutOnlyAfterTheFirstDay) {
    for (const uint32_t day : {0u, 1u}) {
        auto r = heaptest::inChild([&] {
            systest::startSystem(false);
            Game::Play::setDay(day);
            first->mController = &pad;
            Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
            Game::Zibbi& outside = *zibbis.birth(nullptr);
            Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
            zbtest::giveMotions(outside, Game::FakeZibbi::animMgr);
            outside.init(nullptr);
            outside.setPosition(Vector3f(5000.0f, 0.0f, 5000.0f), false);
            Game::playData().mTodayMemory->mTreasure(0) = 15;
            pauses.clear();
            Game::SingleGame::DayEndArg sunset(0);
            section.mFsm->transit(&section, Game::SingleGame::SGS_DayEnd, &sunset);
            section.mFsm->exec(&section);
            HCHECK(std::strcmp(movies.mLastName, "s01_dayend") == 0);
            HCHECK_EQ(movies.mLastMusic, 0xc0011003u);
            HCHECK(!pauses.empty() && pauses.back() == "pause 1 s01_dayend");
            HCHECK_EQ(outside.isAlive(), day == 0);
        });
        EXPECT_CHILD_OK(r) << day;
    }
}

} // namespace

// ---- the falling squad ----

// The squad saved in the play data drops from high above on a ring round the
// first captain, in cutscene mode, and the container empties; what the pool
// cannot take goes into the onions.
TEST_F(CaveSquadTest, TheFallingSquadDropsRoundTheCaptainAndTheRestGoesIntoTheOnions) {
    // The first captain, whose pad leads, stands away from the origin.
    first->mController = &pad;
    first->setPosition(Vector3f(100.0f, 0.0f, -50.0f), false);
    Game::ZibbiContainer& fall = Game::playData().mCaveSaveData.mSquad;
    fall.clear();
    fall.getCount(1, 2) = 2;
    fall.getCount(4, 0) = 1;
    Game::playData().mZibbiContainer.clear();
    section.createFallZibbets();
    int born = 0;
    for (int i = 0; i < zibbis.capacity; ++i) {
        if (zibbis.freeFlags[i] != 0) continue;
        Game::Zibbi& z = zibbis.objects[i];
        ++born;
        SCOPED_TRACE(i);
        const Vector3f at = z.getPosition();
        const float ring = std::sqrt((at.x - 100.0f) * (at.x - 100.0f) + (at.z + 50.0f) * (at.z + 50.0f));
        EXPECT_GE(ring, 15.0f - 0.01f);
        EXPECT_LE(ring, 55.0f + 0.01f);
        EXPECT_GE(at.y, 1620.0f);
        EXPECT_LE(at.y, 1740.0f);
        EXPECT_LE(z.velocity.y, -2700.0f);
        EXPECT_GE(z.velocity.y, -2850.0f);
        EXPECT_TRUE(z.isMovieActor());
        EXPECT_TRUE((z.mKind == 1 && z.mHappa == 2) || (z.mKind == 4 && z.mHappa == 0));
    }
    EXPECT_EQ(born, 3);
    EXPECT_EQ(fall.getCount(1, 2) + fall.getCount(4, 0), 0) << "the container is emptied";
    EXPECT_EQ(Game::ZibbiMgr::sBirthMode, Game::ZibbiMgr::kBirthLimited);

    // A full pool: the five that find no place go into the onions.
    fall.getCount(0, 1) = 10;
    section.createFallZibbets();
    EXPECT_EQ(Game::playData().mZibbiContainer.getCount(0, 1), 10 - (zibbis.capacity - 3));
    EXPECT_EQ(fall.getCount(0, 1), 0);
}

namespace {

// A map whose ship spot stands at (1000, 0, 2000), turned by nothing.
struct ShipSpotMap final : zbtest::NullMap {
    explicit ShipSpotMap(Game::CourseInfo& course) {
        course.startMatrix.makeT(Vector3f(1000.0f, 0.0f, 2000.0f));
        courseInfo = &course;
    }
};

// The day's end stops what each live captain was doing: he walks again.
TEST_F(CaveSquadTest, TheDaysEndSendsEachCaptainBackToWalking) {
    first->transit(Game::NSID_ThrowWait, nullptr);
    second->transit(Game::NSID_ThrowWait, nullptr);
    ASSERT_EQ(first->getStateID(), Game::NSID_ThrowWait);
    Game::SingleGame::DayEndArg arg(1);
    section.mFsm->transit(&section, Game::SingleGame::SGS_DayEnd, &arg);
    EXPECT_EQ(first->getStateID(), Game::NSID_Walk);
    EXPECT_EQ(second->getStateID(), Game::NSID_Walk);
}

// The sunset's start: a marked Zibbi is gone, every other one stands within
// 50 of the gathering point at the ship, behind the captain in control and
// taking part in the cutscene.
TEST_F(CaveSquadTest, TheSunsetGathersEveryZibbiAtTheShipBehindTheCaptain) {
    first->mController = &pad;
    Game::Zibbi& free = member(nullptr, Game::Zibbi::Red);
    Game::Zibbi& follower = member(second, Game::Zibbi::Blue);
    Game::Zibbi& marked = member(nullptr, Game::Zibbi::Yellow);
    marked.moverFlags |= Game::FakeZibbi::kMarked;
    ShipSpotMap map(course);
    Game::mapMgr = &map;
    Game::MovieConfig sunset;
    sunset.setFolder("s01_dayend");
    section.mFsm->getState(Game::SingleGame::SGS_DayEnd)->onMovieStart(&section, &sunset, 0, 0);
    Game::mapMgr = nullptr;
    EXPECT_FALSE(marked.isAlive());
    const Vector3f gathering(1000.0f + 156.0f, 0.0f, 2000.0f + 166.0f);
    for (Game::Zibbi* zibbi : {&free, &follower}) {
        EXPECT_TRUE(zibbi->isAlive());
        EXPECT_EQ(zibbi->mCaptain, first);
        EXPECT_TRUE(zibbi->isMovieActor());
        EXPECT_EQ(zibbi->getCurrActionID(), Game::Zibbi::kActionFormation);
        const Vector3f at = zibbi->getPosition();
        EXPECT_LE(std::hypot(at.x - gathering.x, at.z - gathering.z), 50.0f);
    }
}

// The floor's cutscenes and the squad. A captain down: every Zibbi leaves
// its action, takes part in his cutscene and runs about in fright. With
// both down, those still about the floor die there (one in fright already
// goes its own way), each counted as a death of the cave.
TEST_F(CaveSquadTest, CaptainsDownFrightenTheSquadAndWithBothDownTheStandingDieCounted) {
    Game::Zibbi& frightened = member(first, Game::Zibbi::Blue);
    Game::Zibbi& standing = member(first, Game::Zibbi::Red);
    install(new Game::SingleGame::CaveState);
    section.mFsm->transit(&section, Game::SingleGame::SGS_Cave, nullptr);
    Game::playData().mKestorDown = 1;
    Game::MovieConfig down;
    down.setFolder("s03_kestodown");
    section.onMovieStart(&down, 0, 0);
    section.onMovieCommand(0);
    for (Game::Zibbi* zibbi : {&frightened, &standing}) {
        EXPECT_EQ(zibbi->getStateID(), Game::Zibbi::kStatePanic);
        EXPECT_EQ(zibbi->getCurrActionID(), Game::Zibbi::kActionFree);
        EXPECT_TRUE(zibbi->isMovieActor());
    }
    standing.mFsm->transitUnchecked(&standing, Game::Zibbi::kStateWalk, nullptr);
    const int deaths = Game::DeathMgr::getCave(Game::DeathMgr::Killed);
    Game::playData().mKestorDown = 3;
    section.onMovieDone(&down, 0, 0);
    EXPECT_FALSE(standing.isAlive());
    EXPECT_TRUE(frightened.isAlive());
    EXPECT_EQ(Game::DeathMgr::getCave(Game::DeathMgr::Killed), deaths + 1);
}

// Giving up lets go of everything: the squad breaks up as the cutscene
// starts at the ship, which takes the Zibbis hanging on in the water with
// it; as it ends, every sprout still planted is a Zibbi lost.
TEST_F(CaveSquadTest, GivingUpBreaksTheSquadUpAndLosesThePlantedSprouts) {
    Game::Zibbi& follower = member(first, Game::Zibbi::Blue);
    Game::Zibbi& hanging = member(nullptr, Game::Zibbi::Red);
    auto& cave = install(new Game::SingleGame::CaveState);
    section.mFsm->transit(&section, Game::SingleGame::SGS_Cave, nullptr);
    Game::ItemOnyon::Mgr onions;
    Game::Onyon pod;
    pod.kind = Game::Onyon::kKindPod;
    onions.firstPodSlot = &pod;
    Game::ItemOnyon::mgr = &onions;
    movies.mFlags &= ~Game::MoviePlayer::kCutscene;
    game2d().sMenuAnswer = 4;
    cave.pauseMenuStep(&section);
    Game::ItemOnyon::mgr = nullptr;
    EXPECT_STREQ(movies.mLastName, "s12_cv_giveup");
    EXPECT_EQ(follower.getCurrActionID(), Game::Zibbi::kActionFree);
    hanging.mFsm->transitUnchecked(&hanging, Game::Zibbi::kStateWaterHanged, nullptr);
    Game::MovieConfig giveUp;
    giveUp.setFolder("s12_cv_giveup");
    section.onMovieStart(&giveUp, 0, 0);
    EXPECT_TRUE(hanging.isMovieActor());
    EXPECT_FALSE(follower.isMovieActor());
    auto sprouts = std::make_unique<Game::ItemZibbihead::Mgr>();
    Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
    for (int i = 0; i < 3; ++i) sprouts->birth()->setAlive(i != 2);
    Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
    Game::ItemZibbihead::mgr = sprouts.get();
    const int deaths = Game::DeathMgr::getCave(Game::DeathMgr::Killed);
    section.onMovieDone(&giveUp, 0, 0);
    Game::ItemZibbihead::mgr = nullptr;
    EXPECT_EQ(Game::DeathMgr::getCave(Game::DeathMgr::Killed), deaths + 2);
}

} // namespace

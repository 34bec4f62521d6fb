// The story section: its timer, its questions, the main play state's day
// start, frame, repay levels and cutscene answers, and the HUD feeds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "Game/PlayData/GameStat.h"
#include "Game/Items/ItemCave.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Pellets/PelletConfig.h"
#include "Game/Pellets/PelletList.h"
#include "Game/Zibbi/Zibbi.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "tests/src/plugProjectTervaneU/with_fakes/story_fixture.h"
#include "tests/src/sysVTU/system_child.h"
#include "tests/support/fakes/include/Game/hooks/modes.h"
#include "Game/hooks/modes.h"
#include "gameFlow.h"
#include "Controller.h"
#include "Game/CameraMgr.h"
#include "Game/Enemies/Farm.h"
#include "Game/hooks/plugProjectBrasselU.h"
#include "Viewport.h"
#include "Wipe.h"
#include "efx/TCourseAmbient.h"
#include "tests/support/fakes/include/Game/hooks/plugProjectBrasselU.h"
#include "tests/support/fakes/include/hooks/game2d.h"
#include "tests/support/enemy_lists.h"
#include "tests/support/test_enemy.h"

// What the game core handed the 2D scenes, and the answers they give.
using zbtest::fake::sysVTU::game2d;

using namespace Game;
using namespace Game::SingleGame;
using heaptest::inChild;
using storytest::RecordingState;
using storytest::StoryTest;

namespace {

// ---- the story timer ----

TEST_F(StoryTest, TimerKeepsTheRunningOneAndRefusesAnotherStop) {
    EXPECT_EQ(section.enableTimer(10.0f, 1), 0u);
    EXPECT_EQ(section.enableTimer(3.0f, 4), 1u);
    EXPECT_EQ(section.mTimerType, 1u);
    EXPECT_FLOAT_EQ(section.mStoryTimer, 10.0f);
    EXPECT_DEATH(section.disableTimer(3), "CurrTimer \\(1\\) : disableTimer\\(3\\)");
    section.disableTimer(0);
    EXPECT_FALSE(section.mTimerActive);
    EXPECT_EQ(section.mTimerType, 0u);
}

// The squad's hints and notices go through the timer: a hint asked for
// starts its timer unless another runs and is the kind shown while it does;
// a notice stops the timer of its own type only.
TEST_F(StoryTest, HintsAndNoticesAreTheStoryTimer) {
    EXPECT_EQ(section.getCurrentHintKind(), 0);
    section.startHint(5, 10.0f);
    EXPECT_EQ(section.getCurrentHintKind(), 5);
    EXPECT_EQ(section.mStoryTimer, 10.0f);
    section.startHint(3, 2.0f); // one explanation at a time
    EXPECT_EQ(section.getCurrentHintKind(), 5);
    section.onStoryNotice(4); // another type's notice: the hint runs on
    EXPECT_EQ(section.getCurrentHintKind(), 5);
    section.onStoryNotice(5);
    EXPECT_EQ(section.getCurrentHintKind(), 0);
    section.enableTimer(30.0f, 4);
    section.onStoryNotice(4);
    EXPECT_EQ(section.mTimerType, 0u);
}

TEST_F(StoryTest, TimerRunsOnlyInFreePlayAndAsksEveryFrameOnceRunOut) {
    RecordingState& state = recordAt(SGS_Cave);
    section.mFsm->transit(&section, SGS_Cave, nullptr);
    section.enableTimer(0.0f, 6);
    struct Case {
        const char* what;
        bool play, paused, frozen, movie;
        bool fires;
    } cases[] = {
        {"no play flag", false, false, false, false, false}, {"fully paused", true, true, false, false, false},
        {"frozen", true, false, true, false, false},         {"in a cutscene", true, false, false, true, false},
        {"free play", true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state.timers.clear();
        system.mFlags = c.play ? GAMESYS_ACTIVE_PLAY : 0;
        system.mIsPaused = c.paused;
        system.mFrameAdvanceCountdown = 0;
        system.mIsFrozen = c.frozen;
        movies.mFlags = c.movie ? Game::MoviePlayer::kCutscene : 0;
        const float before = section.mStoryTimer;
        section.doUpdate();
        section.doUpdate();
        EXPECT_EQ(state.timers.size(), c.fires ? 2u : 0u);
        if (c.fires) {
            EXPECT_EQ(state.timers[1], 6u);
        } else {
            EXPECT_FLOAT_EQ(section.mStoryTimer, before);
        }
    }
}

// ---- the speedrun's requests ----

// The state it was in is left as any state is left: what it set up outside
// the section's heap must not outlive the section.
TEST_F(StoryTest, SpeedrunResetEndsTheSectionForAFreshOne) {
    RecordingState& state = recordAt(SGS_Cave);
    section.mFsm->transit(&section, SGS_Cave, nullptr);
    GameFlow::sectionFlag = GameFlow::RootMenu;
    section.running = 1;
    zbtest::fake::game::speedrunRequests().pending[kSpeedrunReset] = true;
    EXPECT_FALSE(section.doUpdate());
    EXPECT_EQ(GameFlow::sectionFlag, GameFlow::SingleGame);
    EXPECT_TRUE(section.mExitRequested);
    EXPECT_EQ(state.cleanups, 1);
    EXPECT_EQ(section.currState(), nullptr);
    EXPECT_FALSE(section.doUpdate());
    GameFlow::sectionFlag = GameFlow::RootMenu;
}

TEST_F(StoryTest, SpeedrunFinishIsAnyEndingAndDayEndEndsTheDay) {
    auto r = inChild([&] {
        systest::startSystem(false);
        RecordingState& dayEnd = recordAt(SGS_DayEnd);
        enterPlay(0);
        section.doUpdate();
        HCHECK_EQ(stateId(), SGS_Game);
        auto& speedrun = zbtest::fake::game::speedrunRequests();
        const int keyFrames = speedrun.debugKeyFrames;
        HCHECK(keyFrames >= 1);
        // A debug finish is the ending event of any category, play goes on.
        speedrun.pending[kSpeedrunFinish] = true;
        section.doUpdate();
        HCHECK_EQ(stateId(), SGS_Game);
        HCHECK_EQ(speedrun.endings.size(), 1u);
        HCHECK_EQ(speedrun.endings[0].first, -1);
        HCHECK_EQ(speedrun.endings[0].second, int(Play::day()));
        HCHECK_EQ(speedrun.debugKeyFrames, keyFrames + 1);
        speedrun.pending[kSpeedrunDayEnd] = true;
        section.doUpdate();
        HCHECK_EQ(stateId(), SGS_DayEnd);
        HCHECK_EQ(dayEnd.lastCause, 0);
    });
    EXPECT_CHILD_OK(r);
}

// ---- leaving the stage ----

TEST_F(StoryTest, LongCaveNameIsCutWithItsEnd) {
    RecordingState& state = recordAt(SGS_Cave);
    section.mFsm->transit(&section, SGS_Cave, nullptr);
    ItemCave::Item cave;
    cave.caveCode = makeID32("c_01");
    cave.fileName = std::string(40, 'n');
    testing::internal::CaptureStdout();
    section.goCave(&cave);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::strlen(section.mCaveFilename), 31u);
    EXPECT_NE(out.find("cut to"), std::string::npos);
    EXPECT_TRUE(section.mIsLeaving);
    EXPECT_TRUE(section.mInCave);
    EXPECT_EQ(section.getCaveID(), makeID32("c_01"));
    EXPECT_EQ(state.caves, 1);
}

// ---- the questions ----

TEST_F(StoryTest, CaveQuestionOpensOnceAndNotWhileLeaving) {
    ItemCave::Item cave;
    cave.caveCode = makeID32("c_01");
    game2d().currentScene = Screen::Game2DMgr::kGroundScene;
    section.mIsLeaving = true;
    section.openCaveInMenu(&cave, 0);
    EXPECT_EQ(game2d().opened, 0);
    section.mIsLeaving = false;
    section.openCaveInMenu(&cave, 0);
    section.openCaveInMenu(&cave, 0);
    EXPECT_EQ(game2d().opened, 1);
    EXPECT_EQ(section.mMenuFlags, SingleGameSection::kCaveInMenu);
    EXPECT_EQ(section.mOpenCave, &cave);
    EXPECT_EQ(playData().mSaved, 3);
    // The floor questions open only over the cave HUD, each under its bit.
    section.openCaveMoreMenu(nullptr, 0);
    EXPECT_EQ(game2d().opened, 1);
    game2d().currentScene = Screen::Game2DMgr::kCaveScene;
    section.openKanketuMenu(nullptr, 0);
    section.openKanketuMenu(nullptr, 0);
    EXPECT_EQ(game2d().opened, 2);
    EXPECT_EQ(game2d().kanketu.caveId, makeID32("t_01"));
}

TEST_F(StoryTest, CaveYesRestoresStoredLivesAndGoesIn) {
    RecordingState& state = recordAt(SGS_Cave);
    section.mFsm->transit(&section, SGS_Cave, nullptr);
    ItemCave::Item cave;
    cave.caveCode = makeID32("c_01");
    game2d().currentScene = Screen::Game2DMgr::kGroundScene;
    section.openCaveInMenu(&cave, 0);
    playData().mKestorDownPos[0] = playData().mKestorDownPos[1] = 7.0f;
    game2d().caveInAnswer = Screen::Game2DMgr::kUndecided;
    EXPECT_EQ(section.checkCaveMenus(), 0);
    game2d().caveInAnswer = Screen::Game2DMgr::kYes;
    EXPECT_EQ(section.checkCaveMenus(), 1);
    EXPECT_EQ(state.caves, 1);
    EXPECT_EQ(section.mMenuFlags, 0);
    // No captain manager: the full life is none.
    EXPECT_FLOAT_EQ(playData().mKestorDownPos[0], 0.0f);
    EXPECT_TRUE(paired("open_caveIn"));
    EXPECT_TRUE(paired("cave-yes"));
}

TEST_F(StoryTest, CaveNoAndSecondLookKeepPlayStopped) {
    ItemCave::Item cave;
    game2d().currentScene = Screen::Game2DMgr::kGroundScene;
    section.openCaveInMenu(&cave, 0);
    game2d().caveInAnswer = 3;
    EXPECT_EQ(section.checkCaveMenus(), 0);
    EXPECT_EQ(section.mMenuFlags, SingleGameSection::kCaveInMenu);
    game2d().caveInAnswer = Screen::Game2DMgr::kNo;
    EXPECT_EQ(section.checkCaveMenus(), 0);
    EXPECT_EQ(section.mMenuFlags, 0);
    EXPECT_TRUE(paired("cave-no"));
    EXPECT_EQ(section.checkCaveMenus(), 0);
}

// ---- the main play state's day start ----

TEST_F(StoryTest, FirstVisitOfTheThirdCoursePlaysItsCourseIn) {
    course.courseIndex = 2;
    enterPlay(0);
    EXPECT_EQ(stateId(), SGS_Game);
    EXPECT_STREQ(movies.mLastName, "x01_coursein_fernholme");
    EXPECT_TRUE(playData().isDemoFlag(33));
    EXPECT_TRUE(system.mFlags & GAMESYS_ACTIVE_PLAY);
    // A second visit plays the plain course-in.
    enterPlay(0);
    EXPECT_STREQ(movies.mLastName, "s00_coursein");
}

// An enemy that counts the cutscenes it is taken into and let go from.
struct HeldEnemy : zbtest::TestEnemy {
    explicit HeldEnemy(int type_) : zbtest::TestEnemy(type_) {}
    void onStartMovie(bool) override { ++held; }
    void onEndMovie(bool) override { ++released; }
    int held = 0;
    int released = 0;
};

// A new game's opening scene holds the course's enemies, of every manager,
// as it holds the Zibbis, and its end (here at once: the test's disc lacks
// it) lets them go again.
TEST_F(StoryTest, ANewGamesOpeningHoldsEveryEnemy) {
    zbtest::EnemyLists enemies;
    HeldEnemy a(1), b(2), c(2);
    enemies.addMgr(1, {&a});
    enemies.addMgr(2, {&b, &c});
    enterPlay(5);
    EXPECT_TRUE(playData().isDemoFlag(31));
    for (HeldEnemy* enemy : {&a, &b, &c}) {
        EXPECT_EQ(enemy->held, 1);
        EXPECT_GE(enemy->released, 1);
        EXPECT_FALSE(enemy->isMovieActor());
    }
}

// An open-all run before the story (a challenge, the developer boot) set
// the field-Zibbi flag for its own stages: the story's play takes it down,
// whichever way its day starts.
TEST_F(StoryTest, TheMainPlayTakesDownTheFieldZibbiFlagOfAnOpenAllRun) {
    for (uint16_t type : {0, 2}) {
        playData().setAllOpen(true, true);
        ASSERT_EQ(playData().mFieldZibbiFlag, 1);
        enterPlay(type);
        EXPECT_EQ(playData().mFieldZibbiFlag, 0) << type;
    }
}

TEST_F(StoryTest, TypeTwoGoesStraightToTheDayEndWithBothCaptainsDown) {
    RecordingState& dayEnd = recordAt(SGS_DayEnd);
    enterPlay(2);
    EXPECT_EQ(stateId(), SGS_DayEnd);
    EXPECT_EQ(dayEnd.lastCause, 2);
}

TEST_F(StoryTest, IllegalTypeStops) { EXPECT_DEATH(enterPlay(6), "illegal state GameState::init"); }

TEST_F(StoryTest, SunsetWaitsForAnOpenQuestion) {
    auto r = inChild([&] {
        systest::startSystem(false);
        RecordingState& dayEnd = recordAt(SGS_DayEnd);
        enterPlay(0);
        system.mTimeMgr->mTime = 23.9f;
        section.mMenuFlags = SingleGameSection::kCaveInMenu;
        game2d().currentScene = Screen::Game2DMgr::kGroundScene;
        section.doUpdate();
        HCHECK_EQ(stateId(), SGS_Game);
        game2d().caveInAnswer = Screen::Game2DMgr::kNo;
        section.doUpdate(); // the answer stops that frame
        section.doUpdate();
        HCHECK_EQ(stateId(), SGS_DayEnd);
        HCHECK_EQ(dayEnd.lastCause, 0);
        HCHECK(!(system.mFlags & GAMESYS_ACTIVE_PLAY));
    });
    EXPECT_CHILD_OK(r);
}

TEST_F(StoryTest, WhileRepayingOnlyTheRepayCheckRuns) {
    auto r = inChild([&] {
        systest::startSystem(false);
        enterPlay(0);
        play().mRepayOpen = true;
        system.mTimeMgr->mTime = 23.9f;
        section.mMenuFlags = SingleGameSection::kCaveInMenu;
        game2d().caveInAnswer = Screen::Game2DMgr::kNo;
        game2d().sMenuAnswer = 2;
        section.doUpdate();
        HCHECK_EQ(stateId(), SGS_Game);
        HCHECK_EQ(section.mMenuFlags, SingleGameSection::kCaveInMenu);
        facade.payFinished = true;
        section.doUpdate();
        HCHECK(!play().mRepayOpen);
        // A part of the debt paid: the scene's sounds go on.
        HCHECK_EQ(zbtest::fake::sysVTU::sound().log.count("scene_pause_off"), 1);
    });
    EXPECT_CHILD_OK(r);
}

TEST_F(StoryTest, PauseMenuAnswersPairTheirPauses) {
    auto r = inChild([&] {
        systest::startSystem(false);
        RecordingState& dayEnd = recordAt(SGS_DayEnd);
        enterPlay(0);
        game2d().sMenuAnswer = 1;
        section.doUpdate();
        HCHECK(paired("sm-canc"));
        game2d().sMenuAnswer = 2;
        section.doUpdate();
        HCHECK(paired("sm-ugot"));
        HCHECK_EQ(dayEnd.inits, 1);
    });
    EXPECT_CHILD_OK(r);
}

TEST_F(StoryTest, EscapeAnswerStops) {
    enterPlay(0);
    game2d().sMenuAnswer = 4;
    EXPECT_DEATH(
        {
            systest::startSystem(false);
            section.doUpdate();
        },
        "smenu_escape");
}

TEST_F(StoryTest, OneCaptainDownPlaysOnBothDownEndTheDay) {
    RecordingState& dayEnd = recordAt(SGS_DayEnd);
    enterPlay(0);
    MovieConfig kesto;
    kesto.setFolder("s03_kestodown");
    game2d().gameOver = 0;
    section.onMovieDone(&kesto, 0, 0);
    EXPECT_EQ(stateId(), SGS_Game);
    EXPECT_EQ(playData().mKestorDown, 1);
    EXPECT_EQ(game2d().gameOver, -1);
    section.onMovieDone(&kesto, 0, 1);
    EXPECT_EQ(stateId(), SGS_DayEnd);
    EXPECT_EQ(dayEnd.lastCause, 2);
}

// The captain-down screen is the downed captain's model slot: his own,
// the second captain's, the president's or the creature one.
TEST_F(StoryTest, TheCaptainDownScreenFollowsTheDownedCaptainsModel) {
    enterPlay(0);
    MovieConfig kesto;
    kesto.setFolder("s03_kestodown");
    struct Case {
        uint32_t captain;
        int first, second, screen;
    } cases[] = {{0, 0, 1, 1}, {1, 0, 1, 2}, {1, 0, 2, 3}, {0, 5, 1, 4}, {1, 0, 8, 4}, {0, 1, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.captain);
        captains_set_current_model(0, c.first);
        captains_set_current_model(1, c.second);
        game2d().gameOver = -1;
        section.onMovieStart(&kesto, 0, c.captain);
        EXPECT_EQ(game2d().gameOver, c.screen) << c.first << "/" << c.second;
    }
}

// Above ground too, both captains down end a Permadeath run with its save
// and without the day's end.
TEST_F(StoryTest, BothCaptainsDownEraseAPermadeathRunAboveGround) {
    RecordingState& dayEnd = recordAt(SGS_DayEnd);
    zbtest::fake::game::storyRun().permadeath = true;
    enterPlay(0);
    MovieConfig kesto;
    kesto.setFolder("s03_kestodown");
    section.onMovieDone(&kesto, 0, 0);
    EXPECT_EQ(zbtest::fake::game::storyRun().saveDeletes, 0) << "one captain still up";
    section.onMovieDone(&kesto, 0, 1);
    EXPECT_EQ(zbtest::fake::game::storyRun().saveDeletes, 1);
    EXPECT_TRUE(section.mExitRequested);
    EXPECT_EQ(stateId(), SGS_Game);
    EXPECT_EQ(dayEnd.lastCause, -1) << "no day's end";
}

// A downed captain's cutscene plays through his player's camera: the
// second player's for any captain but the first.
TEST_F(StoryTest, ADownedCaptainIsShownThroughHisPlayersCamera) {
    enterPlay(0);
    for (int i = 0; i < 2; i++) section.mPlayCameras[i] = game_play_camera_make(nullptr);
    for (int index : {0, 1, 2}) {
        SCOPED_TRACE(index);
        section.onCaptainDown(index);
        EXPECT_STREQ(movies.mLastName, "s03_kestodown");
        EXPECT_EQ(movies.mLastUserValue, uint32_t(index));
        EXPECT_EQ(movies.mLastCamera, game_play_camera_view(section.mPlayCameras[index == 0 ? 0 : 1]));
    }
    for (PlayCamera*& camera : section.mPlayCameras) {
        delete game_play_camera_view(camera);
        camera = nullptr;
    }
}

// The day's start resets both cameras behind their captains.
TEST_F(StoryTest, TheDaysStartResetsBothCameras) {
    CameraMgr cameras;
    Viewport viewports[2];
    PlayCamera* made[2] = {};
    for (int i = 0; i < 2; i++) {
        made[i] = game_play_camera_make(nullptr);
        viewports[i].camera = game_play_camera_view(made[i]);
        cameras.setViewport(&viewports[i], i);
    }
    cameraMgr = &cameras;
    enterPlay(0);
    cameraMgr = nullptr;
    for (PlayCamera* camera : made) {
        auto& fake = *reinterpret_cast<zbtest::fake::game::PlayCameraFake*>(camera);
        EXPECT_EQ(fake.resets, 1);
        delete &fake;
    }
}

// Back on the surface after a cave every booted onion stands landed, its
// spot lit; an onion not yet booted and a plain day's start leave the spots
// as the placement set them.
TEST_F(StoryTest, TheReturnFromACaveLandsTheBootedOnions) {
    struct Case {
        uint16_t type;
        Onyon::SpotState booted;
    } cases[] = {{1, Onyon::SpotOn}, {3, Onyon::SpotOn}, {4, Onyon::SpotOn}, {0, Onyon::SpotOff}, {5, Onyon::SpotOff}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Onyon onions[3];
        ItemOnyon::Mgr mgr;
        for (int colour = 0; colour < 3; ++colour) {
            onions[colour].kind = colour;
            mgr.onyons[colour] = &onions[colour];
        }
        ItemOnyon::mgr = &mgr;
        playData().clearOnionAndMeetFlags();
        playData().setBootContainer(0);
        playData().setBootContainer(2);
        enterPlay(c.type);
        ItemOnyon::mgr = nullptr;
        EXPECT_EQ(onions[0].spotState, c.booted);
        EXPECT_EQ(onions[1].spotState, Onyon::SpotOff);
        EXPECT_EQ(onions[2].spotState, c.booted);
    }
}

// The day ends in a cave behind the black fader over the state's 2.5 s.
TEST_F(StoryTest, TheCavesDayEndFadesToBlackOverItsTimer) {
    BlackFader black;
    section.mBlackFader = &black;
    movies.mFlags |= Game::MoviePlayer::kCutscene;
    section.mFsm->transit(&section, SGS_CaveDayEnd, nullptr);
    EXPECT_EQ(section.wipe, &black);
    EXPECT_FLOAT_EQ(black.duration, 2.5f);
    EXPECT_FALSE(movies.isPlaying()) << "any cutscene stops";
    EXPECT_EQ(pauses.back(), "pause 1 cavedayend");
    section.wipe = nullptr;
    section.mBlackFader = nullptr;
}

// ---- the stage hooks ----

// The surface's stage: the course's ambient effect (none on the third
// course) and the farms join; in a cave the farms are forgotten and nothing
// else changes; without farms the clear keeps the effect. (The farms'
// moves themselves are the farms' module's tests.)
TEST_F(StoryTest, TheStageHooksMakeTheCoursesEffectAndForgetTheFarmsInACave) {
    const struct {
        int course;
        const char* effect; // null: none
        int id;
    } cases[] = {{0, "TTutorialSnow", 626}, {1, "TForestSakura", 91}, {2, nullptr, 0}, {3, "TLastMomiji", 636}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.course);
        course.courseIndex = c.course;
        section.mIsLeaving = true;
        section.onFloatHeapCreated();
        EXPECT_FALSE(section.mIsLeaving);
        section.createSectionObjects();
        if (c.effect) {
            ASSERT_NE(section.mAmbientEffect, nullptr);
            EXPECT_EQ(section.mAmbientEffect->mEffectID, c.id) << c.effect;
        } else {
            EXPECT_EQ(section.mAmbientEffect, nullptr);
        }
        section.onClearHeap();
        EXPECT_EQ(section.mAmbientEffect != nullptr, c.effect != nullptr) << "no farms: the effect stays";
    }
    course.courseIndex = 0;
    section.createSectionObjects();
    efx::TChasePos* surface = section.mAmbientEffect;
    // The last surface's manager went with its heap; it is never touched.
    Farm::farmMgr = reinterpret_cast<Farm::FarmMgr*>(uintptr_t(0x10));
    system.mIsInCave = true;
    section.createSectionObjects();
    EXPECT_EQ(Farm::farmMgr, nullptr);
    EXPECT_EQ(section.mAmbientEffect, surface);
    system.mIsInCave = false;
    section.mCurrentCourse = nullptr;
    EXPECT_DEATH(section.createSectionObjects(), "Z2Assert");
    section.mCurrentCourse = &course;
}

// The effect starts with the day and follows the captain in control; with
// none there is nothing to follow.
TEST_F(StoryTest, TheAmbientEffectFollowsTheActiveCaptain) {
    section.createSectionObjects();
    ASSERT_NE(section.mAmbientEffect, nullptr);
    section.startAmbientEffect();
    EXPECT_EQ(section.mAmbientEffect->mPosition, nullptr);
    NaviMgr navis;
    navis.alloc(2);
    naviMgr = &navis;
    Navi* first = navis.birth();
    first->init(nullptr);
    Controller pad(0);
    first->mController = &pad;
    section.onPlayerModeChanged(0);
    EXPECT_EQ(section.mAmbientEffect->mPosition, &first->position);
    naviMgr = nullptr;
    delete[] navis.objects;
    delete[] navis.freeFlags;
}

// What follows each cutscene in a plain day: the next cutscene asked for, or
// the ground HUD and the day's music.
TEST_F(StoryTest, CutsceneAnswersOfAPlainDay) {
    struct Case {
        const char* done;
        int flagSet;      // story flag set before, -1 none
        const char* next; // "" when none is asked for
        bool hud;
    } cases[] = {
        {"s00_coursein", -1, "", true},        {"s0E_return_cave", -1, "g08_first_return", false},
        {"s0E_return_cave", 6, "", true},      {"s10_suck_treasure", -1, "", false},
        {"x03_find_red_onyon", -1, "", false}, {"g26_inout_black", -1, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.done);
        playtest::resetWorld();
        playDataShape() = playtest::smallShape();
        playDataShape().courses.push_back({"Last", {}, 2, 0, 0});
        if (c.flagSet >= 0) playData().setDemoFlag(c.flagSet);
        enterPlay(0);
        const int requests = movies.mRequests;
        const int huds = game2d().groundOpens;
        MovieConfig movie;
        movie.setFolder(c.done);
        section.onMovieDone(&movie, 0, 0);
        if (c.next[0]) {
            EXPECT_STREQ(movies.mLastName, c.next);
        } else {
            EXPECT_EQ(movies.mRequests, requests);
        }
        EXPECT_EQ(game2d().groundOpens, huds + (c.hud ? 1 : 0));
    }
    // The red onion's discovery starts the pick-me timer once.
    EXPECT_EQ(section.mTimerType, 1u);
}

// The course-in hands over to the in-and-out scene of the first colour the
// Onions hold that has not had its own: the ship plays its part in each, the
// red Onion in the red one's.
TEST_F(StoryTest, TheInAndOutScenesTakeTheShipAndTheRedOnionIntoTheirCutscene) {
    struct Case {
        int colour;
        const char* scene;
        bool redOnionInScene;
    } cases[] = {{Zibbi::Purple, "g26_inout_black", false}, {Zibbi::Red, "g2C_inout_red", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        playtest::resetWorld();
        playDataShape() = playtest::smallShape();
        Onyon ship, red;
        ship.kind = Onyon::kKindShip;
        // Open, so that a scene's end does not start its wait motion, which
        // spins propellers this ship has not got.
        ship.shipState = Onyon::ShipOpen;
        red.kind = Zibbi::Red;
        ItemOnyon::Mgr mgr;
        mgr.ship = &ship;
        mgr.onyons[Zibbi::Red] = &red;
        ItemOnyon::mgr = &mgr;
        enterPlay(0);
        ++playData().mZibbiContainer.getCount(c.colour, Zibbi::Leaf);
        MovieConfig courseIn;
        courseIn.setFolder("s00_coursein");
        section.onMovieDone(&courseIn, 0, 0);
        ItemOnyon::mgr = nullptr;
        EXPECT_STREQ(movies.mLastName, c.scene);
        EXPECT_TRUE(ship.isMovieActor());
        EXPECT_EQ(red.isMovieActor(), c.redOnionInScene);
    }
}

// The scene's main sequence: its starts counted.
struct CountedSeq final : ZSSystem::SeqBase {
    CountedSeq() : SeqBase(nullptr, QAISoundInfo{}) {}
    void startSeq() override { ++starts; }
    int getSeqType() override { return kBgm; }
    uint32_t getIdKindBits() override { return 0x80000000u; }
    QAISound** getHandle() override { return &handle; }
    void setStartVolume() override {}
    int starts = 0;
    QAISound* handle = nullptr;
};

// The day's sound after the cutscenes that hand a plain day over to play:
// from the second day on the scene's main music starts; on the first its
// music came with its cutscenes, and the first day's sounds start instead.
TEST_F(StoryTest, ThePlainDaysCutscenesStartTheDaysMusicFromTheSecondDay) {
    struct Case {
        const char* done;
        uint32_t day;
        int musicStarts, firstDayStarts;
    } cases[] = {
        {"s00_coursein", 1, 1, 0},    {"s00_coursein", 0, 0, 1},    {"x01_gamestart", 0, 0, 1},
        {"x01_gamestart", 3, 1, 0},   {"g26_inout_black", 2, 1, 0}, {"s13_zibbet_supply", 4, 1, 0},
        {"s0E_return_cave", 0, 0, 0}, // the first return's scene follows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.done) + " day " + std::to_string(c.day));
        playtest::resetWorld();
        playDataShape() = playtest::smallShape();
        playDataShape().courses.push_back({"Last", {}, 2, 0, 0});
        enterPlay(0);
        Play::setDay(c.day);
        ZSGame::ZibSceneMgr::resetForTest();
        CountedSeq music;
        ZSGame::ZibSceneMgr::sScene.appendSeq(&music);
        system.mFlags &= ~GAMESYS_MUSIC_STARTED;
        MovieConfig movie;
        movie.setFolder(c.done);
        section.onMovieDone(&movie, 0, 0);
        EXPECT_EQ(music.starts, c.musicStarts);
        EXPECT_EQ(ZSGame::ZibSceneMgr::sScene.firstDayStarts, c.firstDayStarts);
        EXPECT_EQ((system.mFlags & GAMESYS_MUSIC_STARTED) != 0, c.musicStarts + c.firstDayStarts > 0);
    }
}

// Into a cave: its cutscene, then the save question, then the load state.
TEST_F(StoryTest, CaveEntryGoesThroughTheSaveQuestionToTheLoad) {
    struct LoadRecorder : RecordingState {
        LoadRecorder() : RecordingState(SGS_Load) {}
        void init(SingleGameSection*, StateArg* arg) override { load = *static_cast<LoadArg*>(arg); }
        LoadArg load;
    };
    auto* loader = &install(new LoadRecorder);
    enterPlay(0);
    ItemCave::Item cave;
    cave.caveCode = makeID32("c_01");
    cave.fileName = "c_01.txt";
    section.goCave(&cave);
    EXPECT_STREQ(movies.mLastName, "s09_holein");
    EXPECT_EQ(movies.mLastUserValue, makeID32("c_01"));
    EXPECT_STREQ(section.getCaveFilename(), "c_01.txt");
    MovieConfig holeIn;
    holeIn.setFolder("s09_holein");
    section.onMovieDone(&holeIn, 0, 0);
    EXPECT_TRUE(play().mSaveQuestionOpen);
    EXPECT_EQ(facade.saveOpens, 1);
    EXPECT_TRUE(getStoryMenuState());
    section.doUpdate();
    EXPECT_EQ(stateId(), SGS_Game);
    facade.saveFinished = true;
    section.doUpdate();
    EXPECT_EQ(stateId(), SGS_Load);
    EXPECT_EQ(loader->load.inCave, 1);
    EXPECT_EQ(loader->load.nextFloor, 0);
    EXPECT_EQ(loader->load.type, 100);
}

// ---- repay levels ----

TEST_F(StoryTest, RepayLevelsByPercent) {
    const float debt = Play::debt();
    struct Case {
        float percent;
        int level;
    } cases[] = {{9.0f, -1}, {10.0f, 0}, {95.0f, 8}, {100.0f, 9}};
    for (const Case& c : cases) {
        playData().mMoney = int(std::ceil(debt * c.percent / 100.0f));
        EXPECT_EQ(GameState::repayLevel(), c.level) << c.percent;
    }
}

// The debt paid shows the payment screen's kind 1 and ends with kind 0;
// every treasure shows kind 2 and ends with kind 2.
TEST_F(StoryTest, RepayEndingsByWhatWasDone) {
    struct EndingRecorder : RecordingState {
        EndingRecorder() : RecordingState(SGS_Ending) {}
        void init(SingleGameSection*, StateArg* arg) override { kind = static_cast<EndingArg*>(arg)->kind; }
        int kind = -1;
    };
    struct Case {
        bool everyTreasure;
        int payKind, endingKind;
    } cases[] = {{false, 1, 0}, {true, 2, 2}};
    for (const Case& c : cases) {
        auto r = inChild([&] {
            systest::startSystem(false);
            auto* ending = &install(new EndingRecorder);
            enterPlay(0);
            if (c.everyTreasure) {
                KindCounter& treasures = playData().mFirstMemory->mTreasure;
                for (int t = 0; t < treasures.length(); ++t) treasures(t) = 1;
            } else {
                playData().mMoney = int(Play::debt());
            }
            section.doUpdate();
            HCHECK(play().mRepayOpen);
            HCHECK_EQ(facade.payKind, c.payKind);
            // The notice holds the scene's sounds paused.
            HCHECK_EQ(zbtest::fake::sysVTU::sound().log.count("scene_pause_on"), 1);
            HCHECK(!(system.mFlags & GAMESYS_ACTIVE_PLAY));
            facade.payFinished = true;
            section.doUpdate();
            HCHECK_EQ(stateId(), SGS_Ending);
            HCHECK_EQ(ending->kind, c.endingKind);
            // The ship the whole debt paid for turns golden.
            HCHECK_EQ((playData().mShipFlags & 1) != 0, !c.everyTreasure);
            HCHECK(paired("start-repay"));
            // The run's ending event: category 0 the debt, 1 every treasure,
            // with the day counter after the day advanced.
            const auto& endings = zbtest::fake::game::speedrunRequests().endings;
            HCHECK_EQ(endings.size(), 1u);
            HCHECK_EQ(endings[0].first, c.everyTreasure ? 1 : 0);
            HCHECK_EQ(endings[0].second, int(Play::day()));
        });
        EXPECT_CHILD_OK(r) << c.everyTreasure;
    }
}

// ---- the stage ----

TEST_F(StoryTest, SoundStageByCourseAndDay) {
    struct Case {
        int course;
        bool inCave;
        uint32_t day;
        int stage;
    } cases[] = {{0, false, 0, 20}, {0, false, 1, 1}, {0, true, 0, 1}, {2, false, 0, 3}, {3, true, 4, 4}};
    for (const Case& c : cases) {
        course.courseIndex = c.course;
        system.mIsInCave = c.inCave;
        Play::setDay(c.day);
        section.initSoundScene();
        EXPECT_EQ(ZSGame::ZibSceneMgr::sScene.stage, c.stage) << c.course << " " << c.inCave << " " << c.day;
        EXPECT_EQ(ZSGame::ZibSceneMgr::sScene.isCave, c.inCave);
    }
    course.courseIndex = 4;
    system.mIsInCave = true;
    EXPECT_DEATH(section.initSoundScene(), "Z2Assert");
}

TEST_F(StoryTest, SurfaceStageNeedsItsCourse) {
    section.beginStageSetup();
    EXPECT_FALSE(section.mIsLeaving);
    section.mCurrentCourse = nullptr;
    EXPECT_DEATH(section.setupStageObjects(), "Z2Assert");
    system.mIsInCave = true;
    section.setupStageObjects();
}

// ---- a cave's haul ----

TEST_F(StoryTest, CaveHaulPaysAndCountsTheUniqueTreasures) {
    PelletList::Mgr lists{PelletList::Mgr::Empty{}};
    PelletList::mgr = &lists;
    auto give = [&](int kind, int n, int money, const char* unique) {
        PelletConfigList& list = lists.lists[kind];
        list.configs.resize(size_t(n));
        list.count = n;
        for (int i = 0; i < n; ++i) {
            list.configs[size_t(i)].money = money;
            list.configs[size_t(i)].unique = unique;
            list.configs[size_t(i)].index = int16_t(i);
        }
    };
    give(PelletKindTreasure, 5, 100, "yes");
    give(PelletKindItem, 3, 10, "no");
    give(PelletKindCarcass, 4, 1, "no");
    course.courseIndex = 1;
    section.mCaveId = playtest::kCaveA;
    PelletCropMemory haul(5, 3, 4);
    haul.mTreasure(2) = 1;
    haul.mItem(0) = 2;
    haul.mCarcass(1) = 5;
    playData().mMoney = 0;
    section.addCaveHaulToPlayData(haul, true);
    EXPECT_EQ(playData().mMoney, 100 + 20 + 5);
    EXPECT_EQ(playData().getZudarurNum_Cave(1, playtest::kCaveA), 1);
    // A haul the cave state marked pays nothing for the third counter.
    section.mCaveHaulFlag = true;
    playData().mMoney = 0;
    section.addCaveHaulToPlayData(haul, false);
    EXPECT_EQ(playData().mMoney, 120);
    EXPECT_EQ(playData().getZudarurNum_Cave(1, playtest::kCaveA), 1);
    PelletList::mgr = nullptr;
}

// ---- story cutscenes of items and Zibbis ----

TEST_F(StoryTest, FirstRedZibbiPlaysAtTheRedOnionAndStopsTheFirstTimer) {
    Zibbi zibbi;
    zibbi.mKind = Zibbi::Red;
    section.enableTimer(5.0f, 1);
    EXPECT_DEATH(section.onZibbiFirstPluck(&zibbi), "No RED ONYON");
    zibbi.mKind = Zibbi::Blue;
    section.onZibbiFirstPluck(&zibbi);
    EXPECT_STREQ(movies.mLastName, "g21_meet_bluezibbet");
    EXPECT_EQ(movies.focusCreature, &zibbi);
    EXPECT_TRUE(playData().hasMeetZibbi(Zibbi::Blue));
    EXPECT_TRUE(playData().hasContainer(Zibbi::Blue));
    EXPECT_TRUE(section.mTimerActive);
}

// The pluck's hook, reached through the base section as the pluck state
// calls it, meets the colour in its scene; the clock the pluck held runs
// again once the scene is over, and a colour met holds it no more.
TEST_F(StoryTest, AFirstPluckMeetsTheColourAndItsScenesEndReleasesTheClock) {
    Zibbi zibbi;
    zibbi.mKind = Zibbi::Yellow;
    system.mFlags |= GAMESYS_HOLD_CLOCK;
    static_cast<BaseGameSection&>(section).onZibbiFirstPluck(&zibbi);
    EXPECT_STREQ(movies.mLastName, "g1F_meet_yellowzibbet");
    EXPECT_TRUE(playData().hasMeetZibbi(Zibbi::Yellow));
    EXPECT_NE(system.mFlags & GAMESYS_HOLD_CLOCK, 0);
    MovieConfig meeting;
    meeting.setFolder("g1F_meet_yellowzibbet");
    section.onMovieDone(&meeting, 0, 0);
    EXPECT_EQ(system.mFlags & GAMESYS_HOLD_CLOCK, 0);
}

TEST_F(StoryTest, MainMusicNeedsItsScene) {
    section.startMainBgm();
    EXPECT_EQ(ZSGame::ZibSceneMgr::sScene.mainBgmStarts, 1);
    EXPECT_TRUE(system.mFlags & GAMESYS_MUSIC_STARTED);
    ZSGame::ZibSceneMgr::sHasScene = false;
    EXPECT_DEATH(section.startMainBgm(), "get sound scene at");
    ZSGame::ZibSceneMgr::sHasScene = true;
}

// ---- timers of the main play state ----

TEST_F(StoryTest, JoinGuideWithoutItsFloorLogsOnceAndStops) {
    resetJoinGuideForTest();
    enterPlay(0);
    for (int round = 0; round < 2; ++round) {
        section.disableTimer(0);
        section.enableTimer(0.0f, 7);
        testing::internal::CaptureStdout();
        play().onEventTimer(&section, 7);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("no down floor 20") != std::string::npos, round == 0);
        EXPECT_FALSE(section.mTimerActive);
    }
}

// ---- HUD feeds ----

TEST_F(StoryTest, GaugeHidesWithoutTreasureAndKeepsWithoutACaptain) {
    dr::Screen::DispMemberGauge gauge;
    section.updateGaugeVisibility(gauge, 0, false);
    EXPECT_TRUE(gauge.hidden);
    section.updateGaugeVisibility(gauge, 5, false);
    EXPECT_TRUE(gauge.hidden);
    section.updateGaugeVisibility(gauge, 1, false);
    EXPECT_FALSE(gauge.hidden);
    // Hidden already while the HUD changes: the second marker for that frame.
    section.updateGaugeVisibility(gauge, 0, false);
    section.updateGaugeVisibility(gauge, 0, true);
    EXPECT_TRUE(gauge.secondMarker);
    section.updateGaugeVisibility(gauge, 0, true);
    EXPECT_FALSE(gauge.secondMarker);
}

TEST_F(StoryTest, WatchRecordIsEmptyWithoutTwoCaptains) {
    WatchRecord record;
    record.day = 5;
    EXPECT_FALSE(fillWatchRecord(record));
    EXPECT_EQ(record.day, 0);
}

} // namespace

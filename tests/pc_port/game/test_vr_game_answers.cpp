// The headset's neighbour tables in the whole game program: the hand play,
// the renderer and the sunset buzz get the game's own answers about the
// world (a cave, the clock, the sun, the captain) rather than their
// stand-ins; the sound levels get the game's and the audio library's; the
// hand play and the view hear from the input pump when a menu took the input.
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "Controller.h"
#include "Game/Items/ItemCave.h"
#include "Game/Items/ItemZibbihead.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/Sections/SectionDrawPasses.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/GameLightMgr.h"
#include "Game/GameSystem.h"
#include "Game/Items/LockableItems.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/TimeMgr.h"
#include "QSystem/QAudio/QAISeManager.h"
#include "QSystem/QAudio/QAISound.h"
#include "QSystem/QAudio/QAITrackPortArgs.h"
#include "QSystem/QAudio/QASTrack.h"
#include "ZSSystem/Scene.h"
#include "System.h"
#include "Wipe.h"
#include "ZSSystem/Seq.h"
#include "pc_port/host/pc_input.h"
#include "pc_port/present/hooks/system.h"
#include "pc_port/settings/menu/menu_open.h"
#include "pc_port/settings/menu/settings_menu_state.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_controls/controller_names.h"
#include "pc_port/vr_controls/glove_fit.h"
#include "pc_port/vr_controls/hand_play.h"
#include "pc_port/vr_controls/play_hooks.h"
#include "pc_port/vr_controls/play_neighbours.h"
#include "pc_port/vr_render/eye_neighbours.h"
#include "pc_port/vr_render/neighbours.h"
#include "pc_port/vr_render/view_calls.h"
#include "pc_port/vr_view/cutscene_calls.h"
#include "pc_port/vr_view/view_game.h"
#include "pc_port/vr_view/headset_hold.h"
#include "pc_port/vr_view/tabletop.h"
#include "pc_port/vr_view/tutorial.h"
#include "pc_port/vr_view/view_state.h"
#include "pc_port/vr_view/vr_sound.h"
#include "tests/support/null_map.h"

namespace {

// A game system with its clock, in a cave or on the surface.
struct World {
    explicit World(bool cave, float hours) {
        system.mIsInCave = cave;
        clock.mTime = hours;
        system.mTimeMgr = &clock;
        Game::gameSystem = &system;
    }
    ~World() {
        system.mTimeMgr = nullptr;
        Game::gameSystem = nullptr;
    }
    Game::GameSystem system{nullptr};
    Game::TimeMgr clock;
};

TEST(VrGameAnswers, TheHandPlayAndTheRendererKnowTheCaveAndTheClock) {
    struct Case {
        bool cave;
        float hours;
    } cases[] = {{true, 9.5f}, {false, 17.25f}};
    for (const Case& c : cases) {
        World world(c.cave, c.hours);
        EXPECT_EQ(bw_play_neighbours().inCave(), c.cave);
        EXPECT_FLOAT_EQ(bw_play_neighbours().timeOfDay(), c.hours);
        EXPECT_EQ(bw_render_neighbours().inCave(), c.cave);
        EXPECT_FLOAT_EQ(bw_render_neighbours().dayTime(), c.hours);
        // The sunset buzz has a sun to read only above ground.
        float gauge = 0.0f, alert = 0.0f, sundown = 0.0f;
        EXPECT_EQ(bw_view_sun_gauge(&gauge, &alert, &sundown), !c.cave);
    }
}

// The Quick Throw's lock-on is the captain's laser test: the laser ends at
// an object's part up in the air, never at one on the ground.
TEST(VrGameAnswers, TheQuickThrowLocksOnToAPartUpInTheAirAlongTheLaser) {
    zbtest::NullMap flat;
    Game::Creature aloft, grounded;
    aloft.setPosition(Vector3f(150.0f, 30.0f, 2.0f), false);
    grounded.setPosition(Vector3f(100.0f, 5.0f, 0.0f), false);
    Game::LockableItems items;
    items.gates = {&grounded, &aloft};
    Game::mapMgr = &flat;
    Game::lockableItems = &items;
    const float origin[3] = {0.0f, 30.0f, 0.0f}, point[3] = {300.0f, 30.0f, 0.0f};
    float target[3] = {};
    EXPECT_TRUE(bw_play_neighbours().quickThrowLockOn(origin, point, target));
    EXPECT_EQ(Vector3f(target[0], target[1], target[2]), Vector3f(150.0f, 30.0f, 2.0f));
    items.gates = {&grounded};
    EXPECT_FALSE(bw_play_neighbours().quickThrowLockOn(origin, point, target));
    Game::lockableItems = nullptr;
    Game::mapMgr = nullptr;
}

TEST(VrGameAnswers, WithoutAGameNoCaveNoClockAndNoCaptain) {
    ASSERT_EQ(Game::gameSystem, nullptr);
    EXPECT_FALSE(bw_play_neighbours().inCave());
    EXPECT_LT(bw_play_neighbours().timeOfDay(), 0.0f);
    EXPECT_LT(bw_render_neighbours().dayTime(), 0.0f);
    EXPECT_EQ(bw_play_neighbours().activeCaptain(), -1);
}

// The hand play's mode is the game's own rather than play from the boot on:
// without a game (the title and its menus) nothing is play, and a cutscene
// outside the story is a cutscene.
TEST(VrGameAnswers, TheHandPlaysModeIsTheGamesOwn) {
    ASSERT_EQ(Game::gameSystem, nullptr);
    EXPECT_EQ(bw_play_neighbours().gameMode(), 1) << "the title";

    Game::BaseGameSection section;
    World world(false, 12.0f);
    world.system.mSection = &section;
    world.system.mMode = Game::GAME_MODE_CHALLENGE_1P;
    EXPECT_EQ(bw_play_neighbours().gameMode(), 1) << "no captains to drive";
    Game::MoviePlayer player;
    player.mFlags |= Game::MoviePlayer::kCutscene;
    player.mState = Game::MoviePlayer::kStatePlaying;
    EXPECT_EQ(bw_play_neighbours().gameMode(), 3) << "a cutscene";
    player.mFlags &= ~Game::MoviePlayer::kCutscene;
    player.mState = Game::MoviePlayer::kStateIdle;
    world.system.mSection = nullptr;
}

// The hand play's movement state is the view's: the stick walking the
// captain in a running headset, never in flat play.
TEST(VrGameAnswers, TheHandPlaysMovementIsTheViewsWalk) {
    struct Case {
        pcvr::Backend backend;
        bool walking, moving;
    } cases[] = {{pcvr::Backend::Emulated, true, true},
                 {pcvr::Backend::Emulated, false, false},
                 {pcvr::Backend::Flat, true, false}};
    for (const Case& c : cases) {
        bw_vr_set_backend(c.backend);
        bw_view_state().walkingByStick = c.walking;
        EXPECT_EQ(bw_play_neighbours().moving(), c.moving) << c.walking;
    }
    bw_view_state().walkingByStick = false;
    bw_vr_set_backend(pcvr::Backend::Flat);
}

// The stand-ins say no port menu ever holds the input; the game's table asks
// the pump, so the headset's controllers stop playing while the F1 menu is
// open and play again once it is shut.
TEST(VrGameAnswers, AnOpenMenuHoldsTheHandPlaysInput) {
    pc_pad_status pads[PC_PAD_CHANNELS] = {};
    pc_input_pump(pads);
    EXPECT_FALSE(bw_play_neighbours().overlayTookInput());
    EXPECT_FALSE(bw_view_game().inputCaptured());

    f1menu_open();
    pc_input_pump(pads);
    EXPECT_TRUE(bw_play_neighbours().overlayTookInput());
    EXPECT_TRUE(bw_view_game().inputCaptured());

    f1menu_set_open(false); // shut without the closing's save, which writes the settings file
    pc_input_pump(pads);
    EXPECT_FALSE(bw_play_neighbours().overlayTookInput());
    EXPECT_FALSE(bw_view_game().inputCaptured());
}

// The stand-ins know no track parent and no effects root, and count a menu
// sound as played; the game's table walks the audio library's tracks, asks
// its effect manager, and plays nothing while no sound system exists.
TEST(VrGameAnswers, TheSoundLevelsAskTheAudioLibraryAndTheSoundSystem) {
    const SoundCalls& calls = bw_view_sound_calls();
    QASTrack root, child;
    child.parent = &root;
    EXPECT_EQ(calls.parentTrack(&child), &root);
    EXPECT_EQ(calls.parentTrack(&root), nullptr);
    QAISequence effects;
    QAISeqSlot slot;
    slot.sequence = &effects;
    QAISeManager::setSeSequenceSlot(&slot);
    EXPECT_TRUE(calls.isEffectsRoot(&effects.rootTrack));
    EXPECT_FALSE(calls.isEffectsRoot(&root));
    QAISeManager::setSeSequenceSlot(nullptr);
    EXPECT_FALSE(calls.isEffectsRoot(&effects.rootTrack));

    uint8_t music = 0, se = 0;
    EXPECT_FALSE(calls.volumeBytes(&music, &se)); // no System object
    EXPECT_FALSE(calls.sceneExists());
    bw_view_menu_sound_record() = MenuSoundRecord{0, 0};
    bw_view_menu_sound(1);
    EXPECT_EQ(bw_view_menu_sound_record().count, 0);
    EXPECT_EQ(bw_view_volume_level(false), -1);
}

// The headset's and the presentation's cutscene questions reach the
// section's movie player: its name while it plays, the hold-to-skip state
// (never for the day's results), the playing flag of its end, and the
// playing state the movie dump and statistics read.
TEST(VrGameAnswers, TheCutsceneQuestionsAskTheMoviePlayer) {
    char name[48] = "stale";
    EXPECT_FALSE(bw_view_cutscene_name(name, sizeof name)) << "no player";
    EXPECT_STREQ(name, "");
    EXPECT_EQ(bw_play_neighbours().skipState(), 0);
    EXPECT_EQ(bw_view_cutscene_calls().playingFlag(), 0);
    EXPECT_FALSE(isCutscenePlaying());

    Game::MoviePlayer player;
    Game::MovieConfig results("s02_dayend_result");
    player.config = &results;
    player.mFlags |= Game::MoviePlayer::kCutscene;
    player.mState = Game::MoviePlayer::kStatePlaying;
    EXPECT_TRUE(bw_view_cutscene_name(name, sizeof name));
    EXPECT_STREQ(name, "s02_dayend_result");
    EXPECT_EQ(bw_play_neighbours().skipState(), -1) << "the day's results are never skipped";
    EXPECT_TRUE(isCutscenePlaying());
    EXPECT_TRUE(bw_view_cutscene_calls().playerPlaying());

    player.mState = Game::MoviePlayer::kStateLoading;
    EXPECT_FALSE(isCutscenePlaying()) << "loading is not playing";
    player.mState = Game::MoviePlayer::kStateEnding;
    player.endDone = true;
    EXPECT_EQ(bw_view_cutscene_calls().playingFlag(), 1);

    player.mFlags &= ~Game::MoviePlayer::kCutscene;
    player.mState = Game::MoviePlayer::kStateIdle;
    player.config = nullptr;
    EXPECT_FALSE(bw_view_cutscene_name(name, sizeof name)) << "between movies";
    EXPECT_EQ(bw_play_neighbours().skipState(), 0);
}

// The volume test's lines walk the sound scene tree from the global scene:
// one line per sequence with its scene, its place, the scene's count of
// sequences, its kind and the volumes of its sound (-9 without one).
TEST(VrGameAnswers, TheVolumeTestLogsEverySequenceOfTheSceneTree) {
    ZSSystem::SceneMgr mgr;
    ZSSystem::Scene root(ZSSystem::Scene::kNoWaveScene), current(ZSSystem::Scene::kNoWaveScene);
    mgr.root = &root;
    ZSSystem::sceneMgr = &mgr;
    root.adoptChild(&current);
    const QAISoundInfo info{};
    root.appendSeq(new ZSSystem::SeSeq("se.bms", info));
    current.appendSeq(new ZSSystem::BgmSeq("field.bms", info));
    auto* playing = new ZSSystem::BgmSeq("boss.bms", info);
    current.appendSeq(playing);
    QAISequence sound;
    sound.state = QAISound::kPlaying;
    sound.volume[8].reset(0.5f);
    sound.volume[2].reset(0.25f);
    playing->handle = &sound;
    testing::internal::CaptureStdout();
    bw_view_sound_calls().logScenes();
    const std::string out = testing::internal::GetCapturedStdout();
    char expected[512];
    std::snprintf(expected, sizeof expected,
                  "[VR] volume test:   scene 0 seq 0 cast 1 type 5 handle %p vol(config) -9.00 vol(demo) -9.00\n"
                  "[VR] volume test:   scene 1 seq 0 cast 2 type 0 handle %p vol(config) -9.00 vol(demo) -9.00\n"
                  "[VR] volume test:   scene 1 seq 1 cast 2 type 0 handle %p vol(config) 0.50 vol(demo) 0.25\n",
                  static_cast<void*>(nullptr), static_cast<void*>(nullptr), static_cast<void*>(&sound));
    EXPECT_EQ(out, expected);
    playing->handle = nullptr;
    current.detachFromParent();
    ZSSystem::sceneMgr = nullptr;
}

// The headset frame's table holds the system layer's answers: the wipe
// level raised since the last take and the section's frame counter, which
// the stand-ins answer as 0; the rest are the game's and the VR layer's own.
TEST(VrGameAnswers, TheHeadsetFrameTakesTheWipeAndTheFrameCounterOfTheSystem) {
    const VrRenderNeighbours& n = bw_render_neighbours();
    wipe_take_vr_fade();
    wipe_raise_vr_fade(0.4f);
    EXPECT_FLOAT_EQ(n.takeWipeLevel(), 0.4f);
    EXPECT_EQ(n.takeWipeLevel(), 0.0f) << "taken";
    const uint32_t was = gameFrameCounter;
    gameFrameCounter = 1234;
    EXPECT_EQ(n.sectionFrame(), 1234u);
    gameFrameCounter = was;
    EXPECT_EQ(n.tickFraction, &System::getTickFraction);
    EXPECT_EQ(n.backdropCourse, &Game::getHiddenBackdropCourse);
    EXPECT_EQ(n.colourMark, &bw_play_colour_mark);
    const VrEyeNeighbours& eye = bw_render_eye_neighbours();
    EXPECT_EQ(eye.fadeLevel, &System::getFadeLevel);
    EXPECT_EQ(eye.peekActive, &bw_view_peek_active);
}

// The lessons see the hand play's punch and the glove fit, and name the VR
// controllers' own controls; the stand-ins see neither and name nothing.
TEST(VrGameAnswers, TheLessonsSeeThePunchAndTheGloveFitAndNameTheControls) {
    const TutorialCalls& c = bw_view_tutorial_calls();
    EXPECT_FALSE(c.punching());
    bw_play_hand(1).punch.punching = 1;
    EXPECT_TRUE(c.punching()) << "the right hand punches";
    bw_play_hand(1).punch.punching = 0;

    bw_vr_set_backend(pcvr::Backend::Emulated);
    EXPECT_FALSE(c.gloveFitRunning());
    bw_play_start_glove_fit();
    EXPECT_TRUE(c.gloveFitRunning());
    bw_play_glove_fit_reset_for_tests();

    for (int role = 0; role < 4; ++role) {
        char name[17] = "x", second[17] = "x", label[64] = "x";
        ControlName other;
        const ControlName control = bw_play_control_name(role, &other);
        c.controlName(role, name, second, sizeof name);
        c.buttonLabel(role, label, sizeof label);
        EXPECT_FALSE(control.name.empty()) << role;
        EXPECT_EQ(name, control.name) << role;
        EXPECT_EQ(second, other.name) << role;
        EXPECT_EQ(label, bw_play_button_label(role)) << role;
    }
    bw_vr_set_backend(pcvr::Backend::Flat);
}

// The pluck lesson counts the sprouts waiting round the active captain: the
// nearest within 4 m, and all within 6 m and 25 units of height; none
// without a captain. The whistle lesson hears his whistle.
TEST(VrGameAnswers, ThePluckLessonCountsTheSproutsRoundTheActiveCaptain) {
    const TutorialCalls& c = bw_view_tutorial_calls();
    // A section first: it starts with no managers of its own.
    Game::BaseGameSection section;
    World world(false, 12.0f);
    world.system.mSection = &section;
    Game::ZibbiMgr zibbis(4);
    Game::zibbiMgr = &zibbis;
    Game::ItemZibbihead::Mgr sprouts;
    Game::ItemZibbihead::mgr = &sprouts;
    const float u = bw_play_world_units();
    const auto plant = [&](float x, float y) {
        Game::ItemZibbihead::InitArg arg(0, Vector3f(x, y, 0.0f));
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
        Game::ItemZibbihead::Item* item = sprouts.birth(arg);
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
        ASSERT_NE(item, nullptr);
        item->mFsm->transit(item, Game::ItemZibbihead::kWait, nullptr);
    };
    plant(5.0f * u, 0.0f);  // near enough to count, not to pluck now
    plant(5.5f * u, 20.0f); // within the height
    plant(5.0f * u, 30.0f); // too high
    plant(7.0f * u, 0.0f);  // too far
    EXPECT_EQ(c.sproutsNear(), 0) << "no captain";
    EXPECT_FALSE(c.sproutNear());

    Game::NaviMgr captains;
    captains.alloc(2);
    Game::naviMgr = &captains;
    Game::Navi* navi = captains.birth();
    ASSERT_NE(navi, nullptr);
    Controller pad{0};
    navi->mController = &pad;
    navi->setPosition(Vector3f(0.0f, 0.0f, 0.0f), false);
    EXPECT_EQ(c.sproutsNear(), 2);
    EXPECT_FALSE(c.sproutNear());
    plant(3.0f * u, 0.0f);
    EXPECT_EQ(c.sproutsNear(), 3);
    EXPECT_TRUE(c.sproutNear());

    // The whistle lesson hears his whistle while it blows.
    EXPECT_FALSE(c.whistleOn());
    navi->whistle.whistleState = Game::NaviWhistle::kBlowing;
    EXPECT_TRUE(c.whistleOn());
    navi->whistle.whistleState = Game::NaviWhistle::kIdle;
    Game::zibbiMgr = nullptr;
    world.system.mSection = nullptr;

    navi->mController = nullptr;
    Game::naviMgr = nullptr;
    delete[] captains.objects;
    delete[] captains.freeFlags;
    captains.objects = nullptr;
    captains.freeFlags = nullptr;
    Game::ItemZibbihead::mgr = nullptr;
}

// A section whose cave floor the test sets.
struct FloorSection : Game::BaseGameSection {
    int getCurrFloor() override { return floor; }
    int floor = 0;
};

// The tabletop counts a new map, and in a cave each new floor, as a map
// load: the focus goes back to the captain after either.
TEST(VrGameAnswers, TheTabletopCountsEachCaveFloorAsAMapLoad) {
    const TableGame& t = bw_table_game();
    zbtest::NullMap flat;
    Game::mapMgr = &flat;
    World world(true, 12.0f);
    FloorSection section;
    world.system.mSection = &section;
    const uint32_t first = t.mapLoads();
    EXPECT_EQ(t.mapLoads(), first) << "the same floor";
    section.floor = 1;
    EXPECT_EQ(t.mapLoads(), first + 1) << "the next floor on the same map manager";
    world.system.mIsInCave = false;
    EXPECT_EQ(t.mapLoads(), first + 2) << "back above ground";
    world.system.mSection = nullptr;
    Game::mapMgr = nullptr;
}

// The cave look's test switch marks every cave of the surface course not
// entered yet as visited, with a line for each; a cave already entered is
// left out.
TEST(VrGameAnswers, TheCaveLooksTestSwitchMarksTheCoursesCavesVisited) {
    Game::PlayData::destroyGlobalForTest();
    const Game::PlayDataShape shapeBefore = Game::playDataShape();
    Game::PlayDataShape shape;
    shape.courses = {{"Tutorial", {}, 3, 4, 0}, {"Forest", {{makeID32("t_01"), 5}, {makeID32("t_02"), 7}}, 6, 10, 17}};
    Game::playDataShape() = shape;
    Game::PlayData::createGlobal();
    Game::PlayData& data = Game::playData();
    const int course = 1;
    data.setCurrentCourse(course);
    Game::ItemCave::Mgr caves;
    Game::ItemCave::Item first, entered;
    const auto name = [](Game::ItemCave::Item& cave, const char(&id)[5]) {
        std::memcpy(cave.caveId, id, 4);
        cave.caveCode = makeID32(id);
    };
    name(first, "t_01");
    name(entered, "t_02");
    data.setCaveVisited(course, entered.caveCode);
    World world(false, 12.0f);
    Game::BaseGameSection section;
    world.system.mSection = &section;
    caves.items = {&first, &entered};
    Game::ItemCave::mgr = &caves; // after the section, which starts with no entrances
    testing::internal::CaptureStdout();
    bw_table_game().markCavesSeen();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(data.isCaveFirstTime(course, first.caveCode));
    EXPECT_EQ(out, "[VR] cave look (test): cave t_01 counts as visited (BRIMWATER_CAVE_LOOK_SEEN)\n");
    world.system.mSection = nullptr;
    caves.items.clear();
    Game::ItemCave::mgr = nullptr;
    Game::PlayData::destroyGlobalForTest();
    Game::playDataShape() = shapeBefore;
}

// The headset's culling reports the fog of the running section's lights;
// without a section there is no fog.
TEST(VrGameAnswers, TheCullingReadsTheFogOfTheSectionsLights) {
    float start = 0.0f, end = 0.0f;
    EXPECT_FALSE(bw_render_view_calls().fogRange(&start, &end));
    World world(false, 12.0f);
    Game::BaseGameSection section;
    Game::GameLightMgr lights("fog test");
    lights.mFog.start = 150.0f;
    lights.mFog.end = 2400.0f;
    section.mLightMgr = &lights;
    world.system.mSection = &section;
    EXPECT_TRUE(bw_render_view_calls().fogRange(&start, &end));
    EXPECT_FLOAT_EQ(start, 150.0f);
    EXPECT_FLOAT_EQ(end, 2400.0f);
    section.mLightMgr = nullptr;
    world.system.mSection = nullptr;
}

} // namespace

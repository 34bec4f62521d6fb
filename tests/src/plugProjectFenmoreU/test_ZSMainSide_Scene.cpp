// The game's sound scenes: when creature sounds may start, the
// encyclopedia's categories, the caves' echo (an unknown ground too), the boss battles' music, the
// music a cutscene left dipped, the single-player camera factor, and the
// environment sounds each description gets.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QSystem/QAudio/QASTrack.h"
#include "ZSM/BossSeq.h"
#include "ZSM/DirectorMgr.h"
#include "ZSM/EnvSeNearestSet.h"
#include "ZSM/EnvSeSetup.h"
#include "ZSM/ObjCalc.h"
#include "ZSM/SceneMgr.h"
#include "ZSM/Scenes.h"
#include "ZSM/SoundSingletons.h"
#include "ZSSystem/BgmTrack.h"
#include "pc_port/bramlow_stubs/os/os_thread.h"
#include "tests/src/plugProjectFenmoreU/boss_sound_rig.h"
#include "tests/src/plugProjectFenmoreU/recording_sound.h"
#include "tests/support/child_process.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/ZSSystem/hooks/game.h"

namespace {

using zbtest::sound::RecordingSound;

std::string scenePanicAt(const char* file, int line) {
    return "in \"" + std::string(file) + "\" on line " + std::to_string(line);
}

void expectSceneStop(const std::function<void()>& act, const char* file, int line, const char* what) {
    const zbtest::ChildResult r = zbtest::run_forked([&] {
        act();
        return 0;
    });
    EXPECT_FALSE(r.exited_with(0)) << what;
    EXPECT_NE((r.out + r.err).find(scenePanicAt(file, line)), std::string::npos) << what << "\n" << r.err;
}

// A music of a scene: its pause releases and stops counted, sounding through
// the sound the test gives it.
class SceneSeq : public ZSSystem::SeqBase {
public:
    SceneSeq(const char* seqName, int type_) : SeqBase(seqName, QAISoundInfo{}), type(type_) {}
    int getSeqType() override { return type; }
    uint32_t getIdKindBits() override { return 0x80000000u; }
    QAISound** getHandle() override { return &handle; }
    void setStartVolume() override {}
    void loadSeqAsync(ZSSystem::LoadCounter*) override {}
    bool isPlaying() override { return handle != nullptr; }
    void startSeq() override { ++starts; }
    void stopSeq(uint32_t frames) override { stops.push_back(frames); }
    void pauseOff() override {
        ++pauseOffs;
        pauseState = kNoPause;
    }
    QAISound* handle = nullptr;
    int type;
    int starts = 0;
    int pauseOffs = 0;
    std::vector<uint32_t> stops;
};

// The scene tree of a root and the test's current scene, with the stage's
// fader; every scene and singleton gone again at the end.
class GameScenes : public ::testing::Test {
protected:
    void SetUp() override {
        ZSSystem::resetLiveScenesForTests();
        mgr.root = &root;
        mgr.endScene = &root;
        ZSSystem::sceneMgr = &mgr;
        ZSM::BossBgmFader::mgr = new ZSM::BossBgmFader::Mgr;
        ZSM::resetVrDipForTests();
    }
    void TearDown() override {
        root.child = nullptr;
        ZSSystem::sceneMgr = nullptr;
        delete ZSM::BossBgmFader::mgr;
        ZSM::BossBgmFader::mgr = nullptr;
        ZSSystem::resetLiveScenesForTests();
    }
    // Made by the factory and hung below the root as the current scene; the
    // stage makes the fader that the last scene of play took with it.
    ZSGame::ZibScene* make(ZSGame::SceneInfo* info) {
        if (!ZSM::BossBgmFader::mgr) ZSM::BossBgmFader::mgr = new ZSM::BossBgmFader::Mgr;
        ZSGame::ZibScene* scene = factory.newGameScene(ZSSystem::Scene::kNoWaveScene, info);
        root.child = scene;
        mgr.endScene = scene;
        return scene;
    }
    static ZSGame::SceneInfo* ground(int kind, unsigned flags = 0) {
        auto* info = new ZSGame::SceneInfo;
        info->kind = kind;
        info->flags = flags;
        info->boxMax[0] = 2500.0f;
        info->boxMax[2] = 1000.0f;
        return info;
    }
    static ZSGame::CaveFloorInfo* cave(int mapValue, int floorKind = ZSGame::CaveFloorInfo::kOrdinaryFloor) {
        auto* info = new ZSGame::CaveFloorInfo;
        info->kind = 2;
        info->mapValue = mapValue;
        info->floorKind = floorKind;
        info->caveId = ZSSystem::envSeTag("frs1");
        info->boxMax[0] = 2000.0f;
        info->boxMax[2] = 1000.0f;
        return info;
    }
    ZSSystem::SceneMgr mgr;
    ZSSystem::Scene root{ZSSystem::Scene::kNoWaveScene};
    ZSM::SceneMgr factory;
};

TEST_F(GameScenes, CreatureSoundsWaitForTheObjectSoundsToStart) {
    std::unique_ptr<ZSGame::ZibScene> scene(make(ground(2)));
    auto& field = dynamic_cast<ZSM::Scene_Ground&>(*scene);
    EXPECT_FALSE(field.isSePlayable(nullptr, 0x3001)) << "a Zibbi's sound before the start";
    field.startObjectSounds();
    EXPECT_TRUE(field.isSePlayable(nullptr, 0x3001));
    EXPECT_EQ(field.objectFrames, 0);
    field.startObjectSounds();
    field.exec();
    EXPECT_EQ(field.objectFrames, 1) << "a second start changes nothing";
}

// The first day starts the creatures' sounds and answers the area's
// environment list for the day to switch on; its music waits for its
// cutscenes.
TEST_F(GameScenes, TheFirstDayStartsTheObjectSoundsAndAnswersTheEnvironment) {
    std::unique_ptr<ZSGame::ZibScene> scene(make(ground(ZSGame::ZibSceneMgr::kFirstDay)));
    auto& field = dynamic_cast<ZSM::Scene_Ground&>(*scene);
    auto* seq = new SceneSeq("n_tutorial.bms", 0);
    field.appendSeq(seq);
    ZSSystem::EnvSeMgr* list = field.startFirstDay();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list, field.envSeList);
    EXPECT_EQ(list->list.getFirst()->getObject()->id, 16429u) << "area 1's sweeping pair";
    EXPECT_TRUE(field.isSePlayable(nullptr, 0x3001));
    EXPECT_EQ(field.frameCount, 0);
    EXPECT_EQ(seq->starts, 0) << "no music of its own";
    field.startFirstDaySounds();
    for (QSULink<ZSSystem::EnvSeBase>* l = list->list.getFirst(); l; l = l->getNext())
        EXPECT_EQ(l->getObject()->on, 1) << l->getObject()->id << " switched on";
    EXPECT_EQ(list->restartCountdown, 0) << "the day's cutscene sets their start";
    field.startFirstDaySounds(ZSGame::ZibScene::DayCutscene::None);
    EXPECT_EQ(list->restartCountdown, 31) << "without one, as its end would";
    root.child = nullptr;
}

// A state's clean-up cancels what a cutscene's end left pending on the
// scene of play: its sequences' release from the mute and its environment
// sounds' restart; the scene counts it.
TEST_F(GameScenes, AStatesCleanUpCancelsTheCutscenesPendingReleases) {
    std::unique_ptr<ZSGame::ZibScene> scene(make(ground(2)));
    auto& field = dynamic_cast<ZSM::Scene_Ground&>(*scene);
    auto* seq = new SceneSeq("forest.bms", 0);
    field.appendSeq(seq);
    field.seqMgr.pauseOnAll(ZSSystem::SeqBase::kMuted);
    field.seqMgr.reservePauseOffAll();
    field.envSeList->reserveRestart();
    field.resetSeqState();
    field.seqMgr.execAll();
    EXPECT_EQ(seq->pauseOffs, 0) << "the music stays muted for the next cutscene";
    EXPECT_EQ(field.envSeList->restartCountdown, 0);
    EXPECT_EQ(field.seqStateResets, 1);
    root.child = nullptr;
}

// The playing game scene's frame counter is the manager's: the stage's
// objects read it there (the ship's hum rises with it) from the start of
// the music on, and a scene that ends takes it back to 0.
TEST_F(GameScenes, TheManagersFrameCounterFollowsThePlayingGameScene) {
    std::unique_ptr<ZSGame::ZibScene> scene(make(ground(2)));
    auto& field = dynamic_cast<ZSM::Scene_Ground&>(*scene);
    field.appendSeq(new SceneSeq("forest.bms", 0));
    mgr.sceneFrame = 77;
    field.startMainSeq();
    EXPECT_EQ(mgr.sceneFrame, 0) << "the music's start";
    for (int i = 0; i < 400; ++i) field.exec();
    EXPECT_EQ(mgr.sceneFrame, 400);
    EXPECT_EQ(mgr.sceneFrame, field.frameCount);
    root.child = nullptr;
    scene.reset();
    EXPECT_EQ(mgr.sceneFrame, 0) << "no game scene plays";
}

TEST_F(GameScenes, TheWorldMapMakesItsRocketAndHearsItsCreaturesAtTheFlatVolume) {
    std::unique_ptr<ZSGame::ZibScene> scene(make(ground(11)));
    auto& map = dynamic_cast<ZSM::Scene_WorldMap&>(*scene);
    EXPECT_NE(map.rocket, nullptr);
    EXPECT_FLOAT_EQ(map.getCameraVolume(1), 0.8f);
    EXPECT_TRUE(map.isSePlayable(nullptr, 0x2001));
    EXPECT_FALSE(map.isGameScene());
}

TEST_F(GameScenes, TheEncyclopediaHearsOnlyItsCategoriesAndStopsOnAnotherKind) {
    std::unique_ptr<ZSGame::ZibScene> scene(make(ground(13)));
    auto& book = dynamic_cast<ZSM::Scene_Zukan&>(*scene);
    EXPECT_TRUE(book.isSePlayable(nullptr, 0x1234));
    EXPECT_FALSE(book.isSePlayable(nullptr, 0x2234));
    EXPECT_TRUE(book.isSePlayable(nullptr, 0x5234));
    EXPECT_FLOAT_EQ(book.getCameraVolume(0), 0.8f);
    expectSceneStop([&] { book.isSePlayable(nullptr, 0x40001234u); }, "include/ZSSystem/ZSSystemIF", 37,
                    "a sequence id");
}

TEST_F(GameScenes, EchoByTheCavesGroundAndTheOrdinaryScenes) {
    struct Case {
        int mapValue;
        float echo;
    } cases[] = {{0, 1.0f}, {2, 1.0f}, {3, 1.0f}, {4, 0.0f}, {5, 0.0f}};
    for (const Case& c : cases) {
        std::unique_ptr<ZSGame::ZibScene> scene(make(cave(c.mapValue)));
        EXPECT_FLOAT_EQ(dynamic_cast<ZSM::SceneBase&>(*scene).getEchoLevel(), c.echo) << c.mapValue;
        root.child = nullptr;
    }
    std::unique_ptr<ZSGame::ZibScene> plain(make(ground(8)));
    EXPECT_FLOAT_EQ(dynamic_cast<ZSM::SceneBase&>(*plain).getEchoLevel(), 0.08f);
    root.child = nullptr;
    // A ground the floor's file should not hold is heard as an ordinary
    // scene, with a line.
    testing::internal::CaptureStdout();
    for (int32_t unknown : {6, -1}) {
        std::unique_ptr<ZSGame::ZibScene> odd(make(cave(unknown)));
        EXPECT_FLOAT_EQ(dynamic_cast<ZSM::SceneBase&>(*odd).getEchoLevel(), 0.08f) << unknown;
        root.child = nullptr;
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[ZSScene] cave floor ground 6 is none of 0-5: heard with the ordinary echo\n"),
              std::string::npos)
        << out;
}

TEST_F(GameScenes, ABossFloorStartsItsBossMusicOnTheFirstBattleOnly) {
    std::unique_ptr<ZSGame::ZibScene> scene(make(cave(0, ZSGame::CaveFloorInfo::kBossFloor)));
    auto& floor = dynamic_cast<ZSM::Scene_Cave&>(*scene);
    EXPECT_EQ(floor.fader, nullptr) << "the battles drive a boss floor's music";
    // The first start reaches the boss music (here without a sound system:
    // the start stops the child where it would play).
    auto* boss = new ZSM::MiddleBossSeq("m_boss.bms", QAISoundInfo{}, nullptr);
    floor.appendSeq(new SceneSeq("caveconc.bms", ZSSystem::SeqBase::kAuto));
    floor.appendSeq(boss);
    const zbtest::ChildResult first = zbtest::run_forked([&] {
        floor.bossBattleStart(nullptr, 3);
        return 0;
    });
    EXPECT_NE((first.out + first.err).find("in \"src/plugProjectFenmoreU/ZSSeq\""), std::string::npos)
        << "the first start plays\n"
        << first.err;
    floor.bossMusicStarted = 1;
    floor.bossBattleStart(nullptr, 3);
    EXPECT_EQ(boss->port.hold, 0) << "a second start does nothing";
}

TEST_F(GameScenes, ABattlesEndAsksForPartOneOrStopsTheBossFloorsMusic) {
    struct Case {
        bool bossFloor;
        bool fighting;
        int32_t section;
        int16_t request;
        size_t stops;
    } cases[] = {
        {false, true, 2, 1, 0},   {false, true, 8, 1, 0}, {false, true, 4, -1, 0},
        {false, false, 2, -1, 0}, {true, true, 2, 1, 0},  {true, false, 2, -1, 1},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ZSGame::ZibScene> scene(
            make(cave(0, c.bossFloor ? ZSGame::CaveFloorInfo::kBossFloor : ZSGame::CaveFloorInfo::kOrdinaryFloor)));
        auto& floor = dynamic_cast<ZSM::Scene_Cave&>(*scene);
        auto* music = new ZSM::MiddleBossSeq("m_boss.bms", QAISoundInfo{}, nullptr);
        RecordingSound sound;
        music->handle = &sound;
        floor.appendSeq(new SceneSeq("caveconc.bms", ZSSystem::SeqBase::kAuto));
        floor.appendSeq(music);
        music->port.lastTaken = c.section;
        // Both registered with the fader; the ending one's battle is over.
        zbtest::BossSoundRig bosses;
        ZSM::EnemyBoss& other = bosses.middle();
        ZSM::EnemyBoss& ending = bosses.middle();
        other.battleActive = c.fighting;
        ending.battleActive = false;
        floor.addEndingBoss(&ending);
        floor.bossBattleEnd(&ending);
        const std::string what = std::string(c.bossFloor ? "boss floor" : "floor") + (c.fighting ? ", fighting" : "") +
                                 " in " + std::to_string(c.section);
        EXPECT_EQ(music->port.requestB, c.request) << what;
        EXPECT_EQ(sound.stops.size(), c.stops) << what;
        if (c.stops) {
            EXPECT_EQ(sound.stops[0], 40u);
        }
        music->handle = nullptr;
        root.child = nullptr;
    }
}

TEST_F(GameScenes, AMusicACutsceneLeftDippedIsLetBackAfterOneSecond) {
    auto& fake = zbtest::fake::sound::game();
    fake.movieState = 0;
    fake.frameSeconds = 0.25f;
    std::unique_ptr<ZSGame::ZibScene> scene(make(ground(3)));
    auto* seq = new SceneSeq("yakushima.bms", ZSSystem::SeqBase::kBgm);
    scene->appendSeq(seq);
    seq->pauseState = ZSSystem::SeqBase::kMuted;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 3; ++i) scene->exec();
    EXPECT_EQ(seq->pauseOffs, 0);
    fake.movieState = 1; // a new cutscene: the time starts again
    scene->exec();
    EXPECT_FLOAT_EQ(ZSM::vrDipSecondsForTests(), 0.0f);
    fake.movieState = 0;
    for (int i = 0; i < 3; ++i) scene->exec();
    EXPECT_EQ(seq->pauseOffs, 0);
    scene->exec();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(seq->pauseOffs, 1);
    EXPECT_NE(out.find("[VR audio] music: yakushima.bms was still dipped for a cutscene 1 s after the last one "
                       "ended - let back\n"),
              std::string::npos)
        << out;
    fake = {};
}

TEST_F(GameScenes, TheSinglePlayerCameraFactorIsNeverAppliedInTwoPlayerPlay) {
    auto& fake = zbtest::fake::sound::game();
    fake.cameras[0] = {true, 100.0f, true};
    fake.cameras[1] = {true, 100.0f, true};
    for (unsigned flags : {0u, ZSGame::SceneInfo::kFlagTwoPlayers}) {
        ZSGame::SceneInfo* info = ground(2, flags);
        info->cameraCount = 2;
        std::unique_ptr<ZSGame::ZibScene> scene(make(info));
        auto* seq = new SceneSeq("forest.bms", ZSSystem::SeqBase::kBgm);
        RecordingSound sound;
        seq->handle = &sound;
        scene->appendSeq(seq);
        scene->exec();
        const zbtest::sound::Move* factor = sound.lastMove("volume", 5);
        if (flags == 0) {
            ASSERT_NE(factor, nullptr);
            EXPECT_FLOAT_EQ(factor->value, 0.45f);
            EXPECT_EQ(factor->frames, 5u);
        } else {
            EXPECT_EQ(factor, nullptr) << "two players";
        }
        seq->handle = nullptr;
        root.child = nullptr;
    }
    fake = {};
}

TEST_F(GameScenes, EachDescriptionGetsItsEnvironmentSounds) {
    struct Case {
        const char* what;
        ZSGame::SceneInfo* info;
        int sounds;
        bool nearest;
        std::vector<uint32_t> firstIds;
    };
    auto* challenge2P = ground(6, ZSGame::SceneInfo::kFlagTwoPlayers);
    const std::vector<Case> cases = {
        {"area 1: the sweeping pair", ground(1), 2, false, {16429, 16429}},
        {"area 2: a 2 x 1 grid", ground(2), 2, true, {16439, 16440}},
        {"two players share the screen", ground(2, ZSGame::SceneInfo::kFlagTwoPlayers), -1, false, {}},
        {"a two-player challenge still", challenge2P, 2 + 2, true, {16406, 16408, 12409, 12410}},
        {"a cave floor and its pollution pair", cave(0), 2 + 2, true, {16408, 16410, 12409, 12410}},
        {"a plain screen", ground(8), -1, false, {}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ZSGame::ZibScene> scene(make(c.info));
        auto* game = dynamic_cast<ZSM::Scene_Game*>(scene.get());
        ZSSystem::EnvSeMgr* list = game ? game->envSeList : nullptr;
        if (c.sounds < 0) {
            EXPECT_EQ(list, nullptr) << c.what;
            root.child = nullptr;
            continue;
        }
        ASSERT_NE(list, nullptr) << c.what;
        std::vector<uint32_t> ids;
        for (QSULink<ZSSystem::EnvSeBase>* l = list->list.getFirst(); l; l = l->getNext()) {
            ids.push_back(l->getObject()->id);
            if (l->getObject()->getKindTag() == ZSSystem::envSeTag("poll")) {
                EXPECT_FLOAT_EQ(static_cast<ZSM::Env_Pollutin*>(l->getObject())->duckFactor, 0.28f) << c.what;
            }
            if (c.info->isCaveFloor() && l->getObject()->getKindTag() == ZSSystem::envSeTag("pers")) {
                EXPECT_FLOAT_EQ(static_cast<ZSM::EnvSe_Perspective_AvoidY*>(l->getObject())->avoidHeight, 0.0f);
            }
        }
        EXPECT_EQ(int(ids.size()), c.sounds) << c.what;
        EXPECT_EQ(ids, c.firstIds) << c.what;
        EXPECT_EQ(game->extraEnv != nullptr, c.nearest) << c.what;
        root.child = nullptr;
    }
}

// An idle voice is allowed three times in ten, never on a boss floor, and
// with a boss music only while it rests in its first section.
TEST_F(GameScenes, IdleVoicesAreRareAndQuietWhileABossMusicMoves) {
    struct Case {
        const char* what;
        int floorKind;
        bool bossMusic;
        int32_t section;
        bool ever;
    } cases[] = {
        {"an ordinary floor", ZSGame::CaveFloorInfo::kOrdinaryFloor, false, 0, true},
        {"the boss music resting", ZSGame::CaveFloorInfo::kOrdinaryFloor, true, 0, true},
        {"the boss music in section 3", ZSGame::CaveFloorInfo::kOrdinaryFloor, true, 3, false},
        {"a boss floor", ZSGame::CaveFloorInfo::kBossFloor, false, 0, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ZSGame::ZibScene> scene(make(cave(0, c.floorKind)));
        auto& floor = dynamic_cast<ZSM::Scene_Cave&>(*scene);
        // A cave plays the plain sequence its conductor names.
        floor.appendSeq(new SceneSeq("cavesoil.bms", ZSSystem::SeqBase::kBgm));
        if (c.bossMusic) {
            auto* music = new ZSM::MiddleBossSeq("m_boss.bms", QAISoundInfo{}, nullptr);
            music->port.lastTaken = c.section;
            floor.appendSeq(music);
        }
        int allowed = 0;
        for (int i = 0; i < 1000; ++i) allowed += floor.isIdleVoiceAllowed() ? 1 : 0;
        if (c.ever) {
            EXPECT_NEAR(allowed, 300, 60) << c.what;
        } else {
            EXPECT_EQ(allowed, 0) << c.what;
        }
        root.child = nullptr;
    }
}

// While the music's battle or presence layer is on, no idle voice sounds.
TEST_F(GameScenes, IdleVoicesWaitWhileTheBattleOrPresenceLayerPlays) {
    const int32_t savedPriority = pc_os_main_thread_record.priority;
    pc_os_main_thread_record.priority = ZSSystem::kMainThreadPriority;
    ZSSystem::makeInstRand();
    std::unique_ptr<ZSGame::ZibScene> scene(make(ground(2)));
    auto& field = dynamic_cast<ZSM::Scene_Ground&>(*scene);
    ZSM::DirectorMgr_Scene directors(nullptr, ZSM::DirectorMgr_Scene::kDirectors);
    const uint8_t counts[ZSM::TrackMapRecord::kGroups] = {2, 1, 1, 1, 1, 1};
    for (int g = 0; g < ZSM::TrackMapRecord::kGroups; ++g) directors.trackMap.counts[g] = counts[g];
    directors.trackMap.squadFlags[0] = 1;
    auto* music = new ZSSystem::JumpBgmSeq("forest.bms", QAISoundInfo{}, &directors);
    music->createTracks();
    directors.buildDirectors(music);
    field.appendSeq(music);
    std::vector<QASTrack> tracks(ZSSystem::DirectedBgm::kChildTracks);
    for (int i = 0; i < ZSSystem::DirectedBgm::kChildTracks; ++i) music->setChildTrack(&tracks[size_t(i)], i);
    QASTrack rootTrack;
    music->setRootTrack(&rootTrack);
    directors.runFrame();
    struct Case {
        const char* what;
        int director;
        bool on;
    };
    const Case cases[] = {{"the battle layer on", ZSM::DirectorMgr_Scene::kBattle, true},
                          {"the battle layer ending", ZSM::DirectorMgr_Scene::kBattle, false},
                          {"the presence layer on", ZSM::DirectorMgr_Scene::kPresence, true},
                          {"the presence layer ending", ZSM::DirectorMgr_Scene::kPresence, false}};
    for (const Case& c : cases) {
        ZSSystem::DirectorBase* layer = directors.getDirector(c.director);
        if (c.on)
            layer->turnOn();
        else
            layer->turnOff();
        int allowed = 0;
        for (int i = 0; i < 1000; ++i) allowed += field.isIdleVoiceAllowed() ? 1 : 0;
        if (c.on) {
            EXPECT_EQ(allowed, 0) << c.what;
        } else {
            EXPECT_NEAR(allowed, 300, 60) << c.what;
        }
    }
    // The music, and with it its track objects, goes with the scene.
    root.child = nullptr;
    scene.reset();
    ZSSystem::resetInstRandForTests();
    pc_os_main_thread_record.priority = savedPriority;
}

// A scene that ends stops the environment sounds it still plays and lets go
// of them, so that the library never writes into a list that is gone.
TEST_F(GameScenes, AnEndingSceneStopsAndLetsGoOfItsEnvironmentSounds) {
    RecordingSound sound;
    {
        std::unique_ptr<ZSGame::ZibScene> scene(make(ground(1)));
        auto& field = dynamic_cast<ZSM::Scene_Ground&>(*scene);
        ASSERT_NE(field.envSeList, nullptr);
        ZSSystem::EnvSeBase* first = field.envSeList->list.getFirst()->getObject();
        first->handle = &sound;
        sound.holder = &first->handle;
        root.child = nullptr;
    }
    EXPECT_EQ(sound.stops, (std::vector<uint32_t>{0}));
    EXPECT_EQ(sound.holder, nullptr);
}

TEST_F(GameScenes, APlacedSoundStartsOnlyAmongTheNearestAndTakesItsRing) {
    auto& fake = zbtest::fake::sound::game();
    fake.captains = {{true, true, 600.0f, 50.0f, 500.0f}};
    fake.activeCaptain = 0;
    std::unique_ptr<ZSGame::ZibScene> scene(make(ground(3)));
    auto& field = dynamic_cast<ZSM::Scene_Ground&>(*scene);
    ASSERT_NE(field.extraEnv, nullptr);
    field.extraEnv->update();
    auto* nearest = static_cast<ZSM::EnvSe_Perspective_AvoidY*>(field.extraEnv->entries[0]);
    ASSERT_NE(nearest, nullptr);
    nearest->volume = -1.0f;
    nearest->play();
    EXPECT_FLOAT_EQ(nearest->position.y, 450.0f) << "the captain's height and 400";
    EXPECT_NEAR(nearest->volume, 0.0f, 1e-5f) << "25 away: inside the ring, clamped";
    fake = {};
}

// ---- the bosses' sound objects

// A field scene of play with a main music and the middle (or big) boss's
// music second, as the factory lays them out.
struct BossField {
    enum class Music { Middle, Big };
    explicit BossField(ZSGame::ZibScene* made, Music kind = Music::Middle)
        : scene(made), field(dynamic_cast<ZSM::Scene_Game&>(*made)) {
        field.appendSeq(new SceneSeq("forest.bms", ZSSystem::SeqBase::kBgm));
        music = kind == Music::Big ? new ZSM::BigBossSeq("l_boss.bms", QAISoundInfo{}, nullptr)
                                   : new ZSM::MiddleBossSeq("m_boss.bms", QAISoundInfo{}, nullptr);
        field.appendSeq(music);
    }
    std::unique_ptr<ZSGame::ZibScene> scene;
    ZSM::Scene_Game& field;
    ZSM::MiddleBossSeq* music;
};

// The bosses register with the stage's fader in the order they are built;
// the first of two middle bosses to die only starts its battle's end, the
// second asks the boss music for the victory part.
TEST_F(GameScenes, TheSecondOfTwoMiddleBossesToDieAsksForTheVictoryPart) {
    BossField f(make(ground(2)));
    f.music->port.lastTaken = 8;
    zbtest::BossSoundRig bosses;
    ZSM::EnemyMidBoss& first = bosses.middle();
    ZSM::EnemyMidBoss& second = bosses.middle();
    EXPECT_EQ(first.voteIndex, 0);
    EXPECT_EQ(second.voteIndex, 1);
    EXPECT_EQ(ZSM::BossBgmFader::mgr->bossCount(), 2);
    first.onBossDead();
    EXPECT_EQ(first.battleCount, 0);
    EXPECT_EQ(f.music->port.requestB, ZSSystem::JumpBgmPort::kNone) << "one middle boss still fights";
    second.onBossDead();
    EXPECT_EQ(f.music->port.requestB, ZSM::EnemyMidBoss::kVictoryPart);
    EXPECT_EQ(f.field.bossList.getNumLinks(), 2u) << "both battles are ending";
}

// The big boss asks for its own victory part at once; while its object
// exists the scene manager knows a big boss is there.
TEST_F(GameScenes, TheBigBossAsksForItsVictoryPartAtItsDeath) {
    BossField f(make(ground(2)), BossField::Music::Big);
    f.music->port.lastTaken = 5;
    EXPECT_FALSE(factory.isBigBoss());
    {
        zbtest::BossSoundRig bosses;
        ZSM::EnemyBigBoss& big = bosses.big();
        EXPECT_TRUE(factory.isBigBoss()) << "while the big boss's object exists";
        big.onBossDead();
        EXPECT_EQ(big.battleCount, 0);
        EXPECT_EQ(f.music->port.requestB, ZSM::EnemyBigBoss::kVictoryPart);
    }
    EXPECT_FALSE(factory.isBigBoss());
}

// After the death the first end call marks the count; the scene's step
// ends the battle once the marked count passes 179 frames; the end count
// then runs 120 frames.
TEST_F(GameScenes, ABossBattleEndsWhenItsMarkedCountRunsOutAndItsEndCountFollows) {
    BossField f(make(ground(2)));
    zbtest::BossSoundRig bosses;
    ZSM::EnemyMidBoss& boss = bosses.middle();
    boss.appeared = true;
    boss.onBossDead();
    boss.onBattleCountOver();
    EXPECT_EQ(boss.battleCount, ZSM::EnemyBoss::kBattleEnding) << "marked, nothing ended";
    EXPECT_TRUE(boss.battleActive);
    for (int i = 0; i < 179; ++i) boss.stepBattleCount();
    EXPECT_TRUE(boss.battleActive) << "179 frames";
    EXPECT_EQ(f.field.bossList.getNumLinks(), 1u);
    boss.stepBattleCount();
    EXPECT_FALSE(boss.battleActive);
    EXPECT_FALSE(boss.appeared);
    EXPECT_EQ(boss.battleCount, ZSM::EnemyBoss::kBattleIdle);
    EXPECT_EQ(f.field.bossList.getNumLinks(), 0u) << "out of the scene's list";
    EXPECT_EQ(boss.endCount, 0);

    struct Case {
        uint16_t from, to;
    } cases[] = {{0, 1}, {119, 120}, {120, 0xFFFF}, {0xFFFF, 0xFFFF}};
    for (const Case& c : cases) {
        boss.endCount = c.from;
        EXPECT_EQ(boss.stepEndCount(), c.to) << c.from;
        EXPECT_EQ(boss.isEndCounting(), c.to != 0xFFFF) << c.from;
    }
}

// A boss that shows itself before the scene's object sounds start is
// refused by the scene: no music. Once they have, its first showing starts
// the boss music at its part (9 for a middle boss), a later one does not.
TEST_F(GameScenes, ABossFirstShowingStartsItsMusicOnceWhereTheSceneAllowsIt) {
    BossField f(make(ground(2)));
    zbtest::BossSoundRig bosses;
    ZSM::EnemyMidBoss& boss = bosses.middle();
    ZSM::setEnemyAppear(&boss, true);
    EXPECT_TRUE(boss.appeared);
    EXPECT_FALSE(boss.firstAppearDone) << "vetoed before the object sounds start";
    EXPECT_EQ(f.music->port.requestB, ZSSystem::JumpBgmPort::kNone);
    f.field.startObjectSounds();
    ZSM::setEnemyAppear(&boss, true);
    EXPECT_TRUE(boss.firstAppearDone);
    EXPECT_EQ(f.music->port.requestB, ZSM::EnemyMidBoss::kStartPart);
    f.music->port.requestB = ZSSystem::JumpBgmPort::kNone;
    ZSM::setEnemyAppear(&boss, false);
    EXPECT_FALSE(boss.appeared);
    ZSM::setEnemyAppear(&boss, true);
    EXPECT_EQ(f.music->port.requestB, ZSSystem::JumpBgmPort::kNone) << "only the first showing";
}

// An armed boss shows itself to the first captain within 500 units.
TEST_F(GameScenes, AnArmedMiddleBossAppearsWhenACaptainComesWithinFiveHundredUnits) {
    BossField f(make(ground(2)));
    f.field.startObjectSounds();
    zbtest::BossSoundRig bosses;
    ZSM::EnemyMidBoss& boss = bosses.middle();
    auto& fake = zbtest::fake::sound::game();
    fake.creaturePositions = {{bosses.ownerAt(0), pc_vec3{0.0f, 0.0f, 0.0f}}};
    ZSM::setEnemyAppear(&boss, false);
    boss.autoAppear = true;
    for (float x : {600.0f, 500.0f}) {
        fake.captains = {{true, true, x, 0.0f, 0.0f}};
        boss.exec();
        EXPECT_FALSE(boss.appeared) << x;
    }
    fake.captains = {{true, true, 499.0f, 0.0f, 0.0f}};
    boss.exec();
    EXPECT_FLOAT_EQ(boss.nearestNaviDist, 499.0f);
    EXPECT_TRUE(boss.appeared);
    EXPECT_FALSE(boss.autoAppear);
    EXPECT_EQ(f.music->port.requestB, ZSM::EnemyMidBoss::kStartPart);
    fake = {};
}

} // namespace

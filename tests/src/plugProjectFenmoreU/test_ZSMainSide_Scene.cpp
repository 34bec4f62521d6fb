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
#include "pc_port/bramlow_stubs/os_thread.h"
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
        ZSM::EnemyBoss other, ending;
        other.battleActive = c.fighting;
        floor.addEndingBoss(&other);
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
    // The track objects are the test's to free (the game leaves them to the
    // scene's heap).
    std::vector<ZSSystem::SeqTrackBase*> trackObjects(music->children, music->children + 16);
    trackObjects.push_back(music->root);
    root.child = nullptr;
    scene.reset();
    for (ZSSystem::SeqTrackBase* track : trackObjects) delete track;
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

} // namespace

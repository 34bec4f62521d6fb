// The cutscene sound: the music and start sound a cutscene name chooses, the
// game music muted or stopped while it plays and given back after, the
// environment sounds held and handed their start again, the cutscene scene's
// veto of the creatures outside the cutscene, the opening cutscene's
// silenced categories, and the silent run.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Matrix34f.h"
#include "ZSGame/SysFactory.h"
#include "ZSGame/ZibSceneMgr.h"
#include "ZSM/Demo.h"
#include "ZSM/ObjMgr.h"
#include "ZSM/Scenes.h"
#include "ZSSystem/Scene.h"
#include "ZSSystem/SysIF.h"
#include "hooks/sound.h"
#include "tests/src/QSystem/QAudio/audio_interface_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/ZSSystem/hooks/game.h"

namespace {

// A music that notes what the scenes ask of it.
class DemoNotedSeq : public ZSSystem::SeqBase {
public:
    DemoNotedSeq(std::string label_, std::vector<std::string>* log_, const QAISoundInfo& info_ = {})
        : SeqBase(nullptr, info_), label(std::move(label_)), log(log_) {}
    int getSeqType() override { return kStream; }
    uint32_t getIdKindBits() override { return 0xC0000000u; }
    QAISound** getHandle() override { return &handle; }
    void setStartVolume() override {}
    void loadSeqAsync(ZSSystem::LoadCounter*) override { note("load"); }
    bool isPlaying() override { return false; }
    void startSeq() override { note("start"); }
    void stopSeq(uint32_t frames) override { note("stop " + std::to_string(frames)); }
    void pauseOn(PauseState state) override {
        pauseState = state;
        note("pause " + std::to_string(int(state)));
    }
    void note(const std::string& what) { log->push_back(label + " " + what); }
    QAISound* handle = nullptr;
    std::string label;
    std::vector<std::string>* log;
};

class DemoSceneMgr : public ZSGame::ZibSceneMgr {
public:
    ZSSystem::SeqBase* newMainBgm(const char*, const QAISoundInfo&) override { return nullptr; }
    ZSSystem::SeqBase* newBattleBgm(const char*, const QAISoundInfo&) override { return nullptr; }
    ZSSystem::SeqBase* newAutoBgm(const char*, const char*, const QAISoundInfo&, void*) override { return nullptr; }
    ZSGame::ZibScene* newGameScene(uint8_t waveScene, ZSGame::SceneInfo* info) override {
        return new ZSGame::ZibScene(waveScene, info);
    }
    ZSSystem::SeqBase* newStream(uint32_t id, const QAISoundInfo& info) override {
        char text[24];
        std::snprintf(text, sizeof text, "stream %08X", id);
        lastVolume = info.volume;
        return new DemoNotedSeq(text, log, info);
    }
    std::vector<std::string>* log = nullptr;
    int lastVolume = -1;
};

ZSM::DemoSoundRecord recordOf(const char* name, uint64_t first = 0, uint32_t second = 0) {
    return {first, name, second};
}

TEST(DemoMusic, NamesChooseTheirStreamsAndStartSounds) {
    static const char kKey[] = "key";
    static const char kBolt[] = "bolt";
    const auto keyValue = uint64_t(reinterpret_cast<uintptr_t>(kKey));
    const auto boltValue = uint64_t(reinterpret_cast<uintptr_t>(kBolt));
    struct Case {
        ZSM::DemoSoundRecord record;
        bool inCave;
        uint32_t stream;
        bool startMusic;
        int startSe;
    } cases[] = {
        {recordOf("s09_holein"), true, 0xC0011046, true, -1},
        {recordOf("s09_holein"), false, 0xC0011026, true, -1},
        {recordOf("s17_suck_equipment", keyValue, 0xC0011099), false, 0xC0011007, false, 14340},
        {recordOf("s17_suck_equipment", boltValue, 0xC0011099), false, 0xC0011099, false, 14340},
        {recordOf("s10_suck_treasure", boltValue), false, 0xC0011001, false, 14340},
        {recordOf("s01_dayend", 2, 0xC0011055), false, 0xC0011055, true, 2213},
        {recordOf("s01_dayend", 1, 0xC0011055), false, 0xC0011055, true, 2212},
        {recordOf("s01_dayend", 0, 0xC0011055), false, 0xC0011055, true, 2211},
        {recordOf("x03_find_red_onyon"), false, 0xC001103C, false, -1},
        {recordOf("x20_blackman"), false, 0xC0011032, false, 22907},
        {recordOf("g2F_appear_hole"), false, 0, true, 6172},
        {recordOf("s16_find_item_12"), false, 0xC0011027, true, -1},
        {recordOf("s16_find_item_13"), false, 0, true, -1},
        {recordOf("x01_gamestart"), false, 0xC001102C, true, -1},
        {recordOf("z99_unknown"), false, 0, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.name);
        const ZSM::DemoMusic music = ZSM::chooseDemoMusic(c.record, c.inCave);
        EXPECT_EQ(music.streamId, c.stream);
        EXPECT_EQ(music.startMusic, c.startMusic);
        EXPECT_EQ(music.startSe, c.startSe);
    }
    EXPECT_EQ(ZSM::chooseDemoMusic(recordOf("s02_dayend_result"), false).volume, 45);
    EXPECT_EQ(ZSM::chooseDemoMusic(recordOf("x06_join"), false).volume, 60);
    EXPECT_EQ(ZSM::chooseDemoMusic(recordOf("g30_appear_fountain"), false).endHook, ZSM::DemoEndHook::kAdditionalBgm);
    EXPECT_TRUE(ZSM::isDayEndDemo("s21_dayend_takeoff"));
    EXPECT_FALSE(ZSM::isDayEndDemo("x01_gamestart"));
}

class DemoSound : public ::testing::Test {
protected:
    void SetUp() override {
        ZSSystem::SysIF::resetForTests();
        sys = new ZSSystem::SysIF;
        sys->publish();
        mgr.log = &log;
        root = new ZSSystem::Scene(ZSSystem::Scene::kNoWaveScene);
        mgr.root = root;
        ZSSystem::sceneMgr = &mgr;
        ZSM::objMgr = new ZSM::ObjMgr;
        game = makeGameScene(false);
        root->adoptChild(game);
        categories = ZSGame::SoundTable::CategoryMgr::create();
        ZSM::resetDemoSwitchesForTests();
    }
    void TearDown() override {
        zs_demo_on_end();
        delete categories;
        // A scene does not delete its child: the game scene goes first, and
        // with it the listener calculation it made, which a later case's
        // own calculation would otherwise replace unfreed.
        root->child = nullptr;
        delete game;
        game = nullptr;
        delete root;
        delete ZSM::objMgr;
        ZSM::objMgr = nullptr;
        ZSSystem::sceneMgr = nullptr;
        delete sys;
        ZSSystem::SysIF::resetForTests();
    }
    bool logged(const std::string& line) const {
        for (const std::string& l : log)
            if (l == line) return true;
        return false;
    }
    bool silenced(uint8_t category) const { return categories->records[category]->silent != 0; }
    // A field day's scene (or a cave floor's) with its two musics and the
    // environment sounds a cutscene acts on, off until the scene starts.
    ZSM::Scene_Game* makeGameScene(bool cave) {
        ZSM::Scene_Game* scene = cave ? static_cast<ZSM::Scene_Game*>(new ZSM::Scene_Cave(ZSSystem::Scene::kNoWaveScene,
                                                                                          new ZSGame::CaveFloorInfo))
                                      : new ZSM::Scene_Ground(ZSSystem::Scene::kNoWaveScene, new ZSGame::SceneInfo);
        scene->appendSeq(new DemoNotedSeq("game0", &log));
        scene->appendSeq(new DemoNotedSeq("game1", &log));
        auto* env = new ZSSystem::EnvSeMgr;
        for (uint32_t id : {16429u, 16404u, 16405u, 12409u, 12410u}) env->append(new ZSSystem::EnvSeBase(id, 1.0f));
        scene->setEnvSeList(env);
        return scene;
    }
    ZSSystem::EnvSeBase* envSound(uint32_t id) const {
        ZSSystem::EnvSeMgr* env = static_cast<ZSM::Scene_Game*>(game)->envSeList;
        for (QSULink<ZSSystem::EnvSeBase>* l = env->list.getFirst(); l; l = l->getNext())
            if (l->getObject()->id == id) return l->getObject();
        return nullptr;
    }
    void startMovie(const char* name, uint64_t first = 0, uint32_t second = 0) {
        zs_demo_start(name, first, second, nullptr);
        zs_demo_on_begin();
    }

    ZSSystem::SysIF* sys = nullptr;
    DemoSceneMgr mgr;
    ZSSystem::Scene* root = nullptr;
    ZSGame::ZibScene* game = nullptr;
    ZSGame::SoundTable::CategoryMgr* categories = nullptr;
    std::vector<std::string> log;
};

// An ordinary cutscene mutes the game's music, plays its own below the game
// scene, fades it two frames shorter than asked, and lets the game's music
// come back at the next frame after the end.
TEST_F(DemoSound, AnOrdinaryCutsceneMutesTheGameAndGivesItBack) {
    startMovie("x02_watch_red_zibbet");
    ZSM::Demo* demo = ZSM::currentDemoForTests();
    ASSERT_NE(demo, nullptr);
    ASSERT_EQ(game->child, demo->cutsceneScene());
    EXPECT_TRUE(logged("game0 pause 1"));
    EXPECT_TRUE(logged("game1 pause 1"));
    EXPECT_TRUE(logged("stream C001102D load"));
    EXPECT_TRUE(logged("stream C001102D start"));
    EXPECT_EQ(mgr.lastVolume, 60);
    zs_demo_stop(30);
    EXPECT_TRUE(logged("stream C001102D stop 28"));
    zs_demo_on_end();
    EXPECT_EQ(game->child, nullptr);
    EXPECT_EQ(game->seqMgr.getSeq(0)->pauseOffReservation.frames, 1);
    // A queued cutscene after it starts from the muted state again.
    zs_reset_scene_seq_state();
    EXPECT_EQ(game->seqMgr.getSeq(0)->pauseOffReservation.frames, 0);
}

TEST_F(DemoSound, ADayEndCutsceneStopsTheGameMusic) {
    startMovie("s01_dayend", 0, 0xC0011040);
    EXPECT_TRUE(logged("game0 stop 15"));
    EXPECT_FALSE(logged("game0 pause 1"));
    EXPECT_TRUE(logged("stream C0011040 start"));
}

// A name without music still quiets the game and gives it back.
TEST_F(DemoSound, ANameWithoutMusicHasNoSequence) {
    startMovie("z99_unknown");
    ZSM::Demo* demo = ZSM::currentDemoForTests();
    ASSERT_NE(demo, nullptr);
    EXPECT_EQ(demo->cutsceneScene()->seqMgr.getFirstSeq(), nullptr);
    EXPECT_TRUE(logged("game0 pause 1"));
    zs_demo_on_end();
    EXPECT_EQ(game->seqMgr.getSeq(1)->pauseOffReservation.frames, 1);
}

// The first landing holds its music until the first text box lets the
// script run on; a later box does nothing.
TEST_F(DemoSound, TheFirstLandingsMusicWaitsForItsFirstTextBox) {
    startMovie("x03_find_red_onyon");
    EXPECT_FALSE(logged("stream C001103C start"));
    zs_demo_on_unsuspend(0);
    EXPECT_TRUE(logged("stream C001103C start"));
    log.clear();
    zs_demo_on_unsuspend(1);
    EXPECT_FALSE(logged("stream C001103C start"));
}

TEST_F(DemoSound, TheOpeningSilencesZibbisAndEnemiesUntilItsTextBox) {
    startMovie("x01_gamestart");
    EXPECT_TRUE(silenced(5));
    EXPECT_TRUE(silenced(2));
    zs_demo_on_unsuspend(0);
    EXPECT_FALSE(silenced(5));
    EXPECT_FALSE(silenced(2));
    EXPECT_TRUE(logged("stream C001102C stop 5"));
    testing::internal::CaptureStdout();
    zs_demo_on_end();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Ending before the box gives the sounds back with one line, unless the
// switch asks to keep them silent.
TEST_F(DemoSound, TheOpeningEndingBeforeItsBoxSaysWhatItDoes) {
    struct Case {
        bool keep;
        const char* ending;
    } cases[] = {{false, "unmuted, as that box would have\n"}, {true, "stay muted (BRIMWATER_TEST_X01_KEEP_MUTE)\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keep);
        auto r = zbtest::run_forked([&] {
            if (c.keep) setenv("BRIMWATER_TEST_X01_KEEP_MUTE", "", 1);
            startMovie("x01_gamestart");
            zs_demo_on_end();
            return silenced(5) == c.keep && silenced(2) == c.keep ? 0 : 3;
        });
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("[VR audio] x01_gamestart ended before its first text box: the Zibbet's and the "
                             "enemies' sounds " +
                             std::string(c.ending)),
                  std::string::npos)
            << r.out;
    }
}

// The join stops the game's second music at its start and starts the game's
// music again at its end.
TEST_F(DemoSound, TheJoinRestartsTheGameMusicAtItsEnd) {
    startMovie("x06_join");
    EXPECT_TRUE(logged("game1 stop 5"));
    zs_demo_on_end();
    EXPECT_TRUE(logged("game0 start"));
}

// An ordinary cutscene holds the environment sounds at their start (played
// straight on, no fade) and, once it ends, hands them their fade-in start
// 31 frames later; a queued cutscene cancels that countdown again.
TEST_F(DemoSound, AnOrdinaryCutsceneHandsTheEnvironmentSoundsTheirStart) {
    ZSSystem::EnvSeMgr& env = *static_cast<ZSM::Scene_Game*>(game)->envSeList;
    env.reserveRestart();
    startMovie("x02_watch_red_zibbet");
    EXPECT_EQ(env.restartCountdown, 0) << "a pending restart runs on under the cutscene";
    EXPECT_EQ(envSound(16429)->startMode, ZSSystem::EnvSeBase::StartMode::Direct);
    zs_demo_on_end();
    EXPECT_EQ(env.restartCountdown, ZSSystem::EnvSeMgr::kRestartFrames);
    for (int frame = 1; frame < ZSSystem::EnvSeMgr::kRestartFrames; ++frame) env.exec();
    EXPECT_EQ(envSound(16429)->startMode, ZSSystem::EnvSeBase::StartMode::Direct) << "a frame early";
    env.exec();
    EXPECT_EQ(envSound(16429)->startMode, ZSSystem::EnvSeBase::StartMode::FadeIn);

    startMovie("x02_watch_red_zibbet");
    zs_demo_on_end();
    zs_reset_scene_seq_state();
    EXPECT_EQ(env.restartCountdown, 0);
}

// A day's end switches the environment sounds off for good; a cave floor
// that counts no play time keeps its pollution pair on, before and after.
TEST_F(DemoSound, ADayEndSwitchesTheEnvironmentOffButACavesPollutionPair) {
    struct Case {
        const char* what;
        bool cave;
        bool counting;
        bool pairOn;
    } cases[] = {{"a field", false, false, false},
                 {"a cave floor", true, false, true},
                 {"a cave floor counting its play", true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        root->child = nullptr;
        delete game;
        game = makeGameScene(c.cave);
        root->adoptChild(game);
        if (c.counting) static_cast<ZSM::Scene_Cave*>(game)->playCount = 0;
        static_cast<ZSM::Scene_Game*>(game)->envSeList->onAll();
        startMovie("s09_holein");
        for (uint32_t id : {16429u, 16404u, 16405u}) EXPECT_EQ(envSound(id)->on, 0) << id;
        for (uint32_t id : {12409u, 12410u}) EXPECT_EQ(envSound(id)->on != 0, c.pairOn) << id;
        zs_demo_on_end();
        EXPECT_EQ(envSound(16429)->on, 0);
        EXPECT_EQ(envSound(12409)->on != 0, c.pairOn);
        EXPECT_EQ(envSound(16429)->startMode, ZSSystem::EnvSeBase::StartMode::FadeIn);
        EXPECT_EQ(static_cast<ZSM::Scene_Game*>(game)->envSeList->restartCountdown, 0);
    }
}

// The cutscene's scene is the end scene while it plays: it hears only the
// creatures that take part in the cutscene, and a sound of no creature only
// in the take-off's cutscene.
TEST_F(DemoSound, TheCutsceneSceneHearsOnlyItsActors) {
    // Two creatures the cutscene hears or not; the fake compares addresses.
    alignas(16) static char actorSlots[2][16];
    auto* actor = reinterpret_cast<Game::Creature*>(actorSlots[0]);
    auto* bystander = reinterpret_cast<Game::Creature*>(actorSlots[1]);
    zbtest::fake::sound::game().movieCreatures = {actor};
    ZSM::CreatureObj acting(actor, 0), watching(bystander, 0);
    struct Case {
        const char* movie;
        bool noCreature;
    } cases[] = {{"x02_watch_red_zibbet", false}, {"s21_dayend_takeoff", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movie);
        startMovie(c.movie);
        ZSM::SceneBase* end = ZSM::endSceneBase();
        ASSERT_NE(end, nullptr);
        ASSERT_EQ(end, ZSM::currentDemoForTests()->cutsceneScene());
        EXPECT_TRUE(end->isDemoScene());
        EXPECT_FLOAT_EQ(end->getCameraVolume(0), 0.8f);
        EXPECT_EQ(end->isSePlayable(nullptr, 0x3001), c.noCreature);
        EXPECT_TRUE(end->isSePlayable(&acting, 0x3001));
        EXPECT_FALSE(end->isSePlayable(&watching, 0x3001));
        zs_demo_on_end();
    }
    zbtest::fake::sound::game().movieCreatures.clear();
}

// The audio library hears a cutscene through its camera: listener 0 follows
// the cutscene camera from the cutscene's construction, listener 1 keeps the
// second play camera, and the end gives listener 0 back to the first.
class DemoListeners : public DemoSound {
protected:
    // The game's sound interface is the audio library's: it holds the
    // listeners.
    void SetUp() override {
        qaitest::Interface::resetInterface();
        DemoSound::SetUp();
        QAIGlobalParameter::setParamCameraCount(2);
        QAIGlobalParameter::setParamInitDataPointer(initData.data(), uint32_t(initData.size()));
        sys->initInterface();
        ZSGame::SceneInfo& info = *game->info;
        info.cameraCount = 2;
        for (int i = 0; i < 2; ++i) {
            info.cameraFirst[i] = &play[i];
            info.cameraFirstAgain[i] = &play[i];
            info.cameraSecond[i] = &playView[i];
        }
        info.setCamInfo();
    }
    void TearDown() override {
        DemoSound::TearDown();
        qaitest::Interface::resetInterface();
    }
    bool hears(uint32_t listener, const Vector3f& position, const Matrix34f& view) const {
        const QAICamera& camera = sys->getCamera(listener);
        return camera.position == ZSM::soundPositionOf(&position) && camera.view == view.m;
    }
    qastest::AudioKernel kernel;
    std::vector<uint8_t> initData = zbtest::InitDataWriter().bytes();
    Vector3f play[2] = {{0.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 0.0f}};
    Matrix34f playView[2];
    Vector3f cutscene{0.0f, 50.0f, 0.0f};
    Matrix34f cutsceneView;
};

TEST_F(DemoListeners, TheCutsceneCameraIsHeardWhileItPlays) {
    ASSERT_TRUE(hears(0, play[0], playView[0]));
    const ZSDemoListener heard{&cutscene, &cutsceneView};
    zs_demo_start("x02_watch_red_zibbet", 0, 0, &heard);
    EXPECT_TRUE(hears(0, cutscene, cutsceneView));
    zs_demo_on_begin();
    EXPECT_TRUE(hears(0, cutscene, cutsceneView));
    EXPECT_TRUE(hears(1, play[1], playView[1]));
    zs_demo_on_end();
    EXPECT_TRUE(hears(0, play[0], playView[0]));
    EXPECT_TRUE(hears(1, play[1], playView[1]));
}

// A movie without a camera of its own is heard where the game was.
TEST_F(DemoListeners, AMovieWithoutItsCameraKeepsThePlayCameras) {
    startMovie("x02_watch_red_zibbet");
    EXPECT_TRUE(hears(0, play[0], playView[0]));
    zs_demo_on_end();
    EXPECT_TRUE(hears(0, play[0], playView[0]));
}

// A cutscene needs a scene of play below it.
TEST(DemoSoundScene, ACutsceneOverAPlainSceneStops) {
    const zbtest::ChildResult r = zbtest::run_forked([] {
        ZSSystem::SysIF::resetForTests();
        ZSSystem::SysIF sys;
        sys.publish();
        DemoSceneMgr mgr;
        ZSSystem::Scene root(ZSSystem::Scene::kNoWaveScene);
        mgr.root = &root;
        ZSSystem::sceneMgr = &mgr;
        root.adoptChild(new ZSM::Scene_NoObjects(ZSSystem::Scene::kNoWaveScene, new ZSGame::SceneInfo));
        zs_demo_start("x02_watch_red_zibbet", 0, 0, nullptr);
        return 0;
    });
    EXPECT_FALSE(r.exited_with(0));
    EXPECT_NE((r.out + r.err).find("in \"include/ZSSystem/ZSMainSide_Scene\" on line 375"), std::string::npos) << r.err;
}

// Without a sound system nothing is made, quieted or given back.
TEST(DemoSoundSilent, ASilentRunDoesNothing) {
    ZSSystem::SysIF::resetForTests();
    zs_demo_start("x02_watch_red_zibbet", 0, 0, nullptr);
    EXPECT_EQ(ZSM::currentDemoForTests(), nullptr);
    zs_demo_on_begin();
    zs_demo_on_unsuspend(0);
    zs_demo_stop(30);
    zs_demo_on_end();
    zs_reset_scene_seq_state();
}

} // namespace

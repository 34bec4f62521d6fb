// The sound scenes' control operations: the hurry-up's ambient swap and
// jump, the sunset fade's spans, the cave's pair ambient and play count, a
// menu's pause twice over, the global stream slot and effect mute, and the
// result stream.
#include <gtest/gtest.h>

#include <memory>
#include <vector>
#include <string>

#include "ZSM/ObjMgr.h"
#include "ZSM/SceneCtrl.h"
#include "ZSM/SceneMgr.h"
#include "ZSM/Scenes.h"
#include "ZSM/SoundSingletons.h"
#include "ZSSystem/DirectedSeq.h"
#include "ZSSystem/EnvSe.h"
#include "ZSSystem/Scene.h"
#include "ZSSystem/SysIF.h"
#include "hooks/sound.h"
#include "tests/src/plugProjectFenmoreU/recording_sound.h"
#include "tests/support/child_process.h"

namespace {

using zbtest::sound::RecordingSound;

// A music of the tests' scenes, sounding through the test's sound.
class CtrlSeq : public ZSSystem::SeqBase {
public:
    CtrlSeq(const char* seqName, int type_) : SeqBase(seqName, QAISoundInfo{}), type(type_) {}
    int getSeqType() override { return type; }
    uint32_t getIdKindBits() override { return 0x80000000u; }
    QAISound** getHandle() override { return &handle; }
    void setStartVolume() override {}
    void loadSeqAsync(ZSSystem::LoadCounter*) override {}
    bool isPlaying() override { return handle != nullptr; }
    void startSeq() override { ++starts; }
    void stopSeq(uint32_t frames) override { stops.push_back(int(frames)); }
    QAISound* handle = nullptr;
    int type;
    int starts = 0;
    std::vector<int> stops;
};

// A root (the global scene) with its effect sequence, and the current
// scene of play made by the factory below it.
class SceneControls : public ::testing::Test {
protected:
    void SetUp() override {
        ZSSystem::resetLiveScenesForTests();
        auto* globalInfo = new ZSGame::SceneInfo;
        globalInfo->kind = ZSGame::ZibSceneMgr::kGlobal;
        root = std::make_unique<ZSM::Scene_NoObjects>(ZSSystem::Scene::kNoWaveScene, globalInfo);
        globalSe = new CtrlSeq("se.bms", ZSSystem::SeqBase::kSe);
        globalSe->handle = &globalSeSound;
        root->appendSeq(globalSe);
        mgr.root = root.get();
        mgr.endScene = root.get();
        ZSSystem::sceneMgr = &mgr;
    }
    void TearDown() override {
        globalSe->handle = nullptr;
        root->child = nullptr;
        scene.reset();
        ZSSystem::sceneMgr = nullptr;
        delete ZSM::BossBgmFader::mgr;
        ZSM::BossBgmFader::mgr = nullptr;
        root.reset();
        ZSSystem::resetLiveScenesForTests();
    }
    ZSM::Scene_Game& make(ZSGame::SceneInfo* info) {
        if (!ZSM::BossBgmFader::mgr) ZSM::BossBgmFader::mgr = new ZSM::BossBgmFader::Mgr;
        scene.reset(factory.newGameScene(ZSSystem::Scene::kNoWaveScene, info));
        root->child = scene.get();
        mgr.endScene = scene.get();
        return dynamic_cast<ZSM::Scene_Game&>(*scene);
    }
    static ZSGame::SceneInfo* ctrlGround() {
        auto* info = new ZSGame::SceneInfo;
        info->kind = 2;
        info->boxMax[0] = 2500.0f;
        info->boxMax[2] = 1000.0f;
        return info;
    }
    static ZSGame::CaveFloorInfo* ctrlCave() {
        auto* info = new ZSGame::CaveFloorInfo;
        info->kind = 2;
        info->caveId = ZSSystem::envSeTag("frs1");
        info->boxMax[0] = 2000.0f;
        info->boxMax[2] = 1000.0f;
        return info;
    }
    // The scene's ambient sounds replaced by these ids.
    static void ctrlAmbient(ZSM::Scene_Game& game, std::initializer_list<uint32_t> ids) {
        delete game.envSeList;
        game.envSeList = new ZSSystem::EnvSeMgr;
        for (uint32_t id : ids) game.envSeList->append(new ZSSystem::EnvSeBase(id, 1.0f));
    }
    // The field's main music, sounding through `sound`.
    static CtrlSeq& fieldMusic(ZSM::Scene_Game& field, RecordingSound& sound) {
        auto* music = new CtrlSeq("n_forest.bms", ZSSystem::SeqBase::kJump);
        music->handle = &sound;
        field.appendSeq(music);
        return *music;
    }
    static std::vector<ZSSystem::EnvSeBase*> ambientOf(ZSM::Scene_Game& game) {
        std::vector<ZSSystem::EnvSeBase*> out;
        for (QSULink<ZSSystem::EnvSeBase>* l = game.envSeList->list.getFirst(); l; l = l->getNext())
            out.push_back(l->getObject());
        return out;
    }

    std::unique_ptr<ZSM::Scene_NoObjects> root;
    std::unique_ptr<ZSGame::ZibScene> scene;
    CtrlSeq* globalSe = nullptr;
    RecordingSound globalSeSound;
    ZSSystem::SceneMgr mgr;
    ZSM::SceneMgr factory;
};

TEST_F(SceneControls, HurryUpAsksForItsPartAndSwapsTheAmbientIds) {
    ZSM::Scene_Game& field = make(ctrlGround());
    auto* music = new ZSSystem::JumpBgmSeq("n_forest.bms", QAISoundInfo{}, nullptr);
    field.appendSeq(music);
    ctrlAmbient(field, {16437, 16440, 16433, 16439, 16436, 12000});
    field.enterHurryUp(1);
    EXPECT_EQ(music->port.requestB, 1);
    const uint32_t expected[] = {16433, 16404, 16433, 16405, 16434, 12000};
    const std::vector<ZSSystem::EnvSeBase*> sounds = ambientOf(field);
    ASSERT_EQ(sounds.size(), std::size(expected));
    for (size_t i = 0; i < sounds.size(); ++i) {
        EXPECT_EQ(sounds[i]->id, expected[i]) << "sound " << i;
        EXPECT_EQ(sounds[i]->moveKind, ZSSystem::EnvSeBase::MoveKind::Volume);
        EXPECT_EQ(sounds[i]->moveValue, 0.0f);
        EXPECT_EQ(sounds[i]->moveIndex, 2);
    }
}

TEST_F(SceneControls, HurryUpNeedsAJumpMusicFirst) {
    ZSM::Scene_Game& field = make(ctrlGround());
    field.appendSeq(new CtrlSeq("n_forest.bms", ZSSystem::SeqBase::kDirected));
    const zbtest::ChildResult r = zbtest::run_forked([&] {
        field.enterHurryUp(1);
        return 0;
    });
    EXPECT_FALSE(r.exited_with(0));
    EXPECT_NE((r.out + r.err).find("on line 847"), std::string::npos) << r.err;
}

TEST_F(SceneControls, TheSunsetFadeTakesThreeTimesAsLongForALevel) {
    struct Case {
        float volume;
        int32_t frames;
        uint32_t musicFrames;
    } cases[] = {{0.0f, 20, 20}, {0.5f, 20, 60}};
    for (const Case& c : cases) {
        ZSM::Scene_Game& field = make(ctrlGround());
        RecordingSound sound;
        CtrlSeq* music = &fieldMusic(field, sound);
        ctrlAmbient(field, {16431});
        field.fadeForSunset(c.volume, c.frames, ZSM::Scene_Game::kSunsetFade);
        const zbtest::sound::Move* move = sound.lastMove("volume", 2);
        ASSERT_NE(move, nullptr);
        EXPECT_EQ(move->value, c.volume);
        EXPECT_EQ(move->frames, c.musicFrames) << "to " << c.volume;
        EXPECT_EQ(ambientOf(field)[0]->moveFrames, 20u) << "the ambient at the countdown's pace";
        EXPECT_EQ(ambientOf(field)[0]->moveIndex, 2);
        field.fadeForSunset(0.0f, 20, ZSM::Scene_Game::kSunsetStop);
        ASSERT_EQ(music->stops.size(), 1u);
        EXPECT_EQ(music->stops[0], 60);
        music->handle = nullptr;
    }
}

TEST_F(SceneControls, TheCavesPairAmbientGoesOffAsItsPlayCountStarts) {
    auto& floor = dynamic_cast<ZSM::Scene_Cave&>(make(ctrlCave()));
    ctrlAmbient(floor, {12409, 12410, 12411});
    for (ZSSystem::EnvSeBase* s : ambientOf(floor)) s->on = 1;
    floor.offPairEnvSeAndStartPlayCount();
    EXPECT_EQ(floor.playCount, 0);
    const std::vector<ZSSystem::EnvSeBase*> sounds = ambientOf(floor);
    EXPECT_EQ(sounds[0]->on, 0);
    EXPECT_EQ(sounds[1]->on, 0);
    EXPECT_EQ(sounds[2]->on, 1);
    EXPECT_FALSE(floor.isPlayCounting() && floor.getPlayCount() != 0);
}

// The area's last treasure clears the scene's director marks: the pair of
// pollution sounds goes off, the floor's other ambient plays on, and the
// play count is not started.
TEST_F(SceneControls, TheLastTreasureClearsTheDirectorMarksOfThePollutionPair) {
    auto& floor = dynamic_cast<ZSM::Scene_Cave&>(make(ctrlCave()));
    ctrlAmbient(floor, {12409, 12410, 12411});
    for (ZSSystem::EnvSeBase* s : ambientOf(floor)) s->on = 1;
    floor.clearDirectorMarks();
    const std::vector<ZSSystem::EnvSeBase*> sounds = ambientOf(floor);
    EXPECT_EQ(sounds[0]->on, 0);
    EXPECT_EQ(sounds[1]->on, 0);
    EXPECT_EQ(sounds[2]->on, 1);
    EXPECT_EQ(floor.directorMarkClears, 1);
    EXPECT_FALSE(floor.isPlayCounting());
}

TEST_F(SceneControls, ASecondPauseLeavesTheDippedMusicAlone) {
    ZSM::Scene_Game& field = make(ctrlGround());
    auto* music = new CtrlSeq("n_forest.bms", ZSSystem::SeqBase::kJump);
    RecordingSound sound;
    music->handle = &sound;
    field.appendSeq(music);
    ZSM::ObjMgr objects;
    ZSM::ObjMgr* previous = ZSM::objMgr;
    ZSM::objMgr = &objects;
    field.attachObjMgr();
    ZSM::scenePauseOn();
    EXPECT_EQ(music->pauseState, ZSSystem::SeqBase::kDipped);
    const size_t moves = sound.moves.size();
    ZSM::scenePauseOn();
    EXPECT_EQ(sound.moves.size(), moves) << "already dipped";
    ZSM::scenePauseOff();
    EXPECT_EQ(music->pauseState, ZSSystem::SeqBase::kNoPause);
    music->handle = nullptr;
    field.detachObjMgr();
    ZSM::objMgr = previous;
}

TEST_F(SceneControls, APauseWithoutACurrentSceneStops) {
    const zbtest::ChildResult r = zbtest::run_forked([] {
        ZSM::scenePauseOn();
        return 0;
    });
    EXPECT_FALSE(r.exited_with(0));
    EXPECT_NE((r.out + r.err).find("get sound scene at\ninvalid timming\n"), std::string::npos) << r.err;
}

// The global stream slot, its starts counted.
class CtrlStream : public ZSSystem::StreamBgm {
public:
    CtrlStream() : StreamBgm(0, QAISoundInfo{}) {}
    void startSeq() override { ++starts; }
    void stopSeq(uint32_t frames) override { stops.push_back(int(frames)); }
    int starts = 0;
    std::vector<int> stops;
};

TEST_F(SceneControls, TheResultStreamStopsThePlaysMusicAndMutesTheEffects) {
    auto* stream = new CtrlStream;
    root->appendSeq(stream);
    ZSM::Scene_Game& field = make(ctrlGround());
    auto* music = new CtrlSeq("n_forest.bms", ZSSystem::SeqBase::kJump);
    field.appendSeq(music);
    ZSM::playResultStream();
    EXPECT_EQ(stream->streamId, 0xC0011016u);
    EXPECT_EQ(stream->starts, 1);
    ASSERT_EQ(music->stops.size(), 1u);
    EXPECT_EQ(music->stops[0], 2);
    EXPECT_EQ(globalSeSound.last("volume", 0), 0.0f);
    ZSM::unmuteGlobalSeSeq();
    EXPECT_EQ(globalSeSound.last("volume", 0), 1.0f);
    ZSM::playSceneSubSeq(0xC0011043u);
    EXPECT_EQ(stream->streamId, 0xC0011043u);
    ZSM::stopSceneSubSeq();
    ASSERT_EQ(stream->stops.size(), 1u);
    EXPECT_EQ(stream->stops[0], 30);
    EXPECT_EQ(ZSM::getFarmSoundRange(), 300.0f);
}

// The last-floor banner lets a scene of play's held-back object sounds
// through; a scene already counting its object frames keeps its count.
TEST_F(SceneControls, TheBannersIdleCounterHookStartsOnlyAHeldBackScene) {
    ZSM::Scene_Game& field = make(ctrlGround());
    ASSERT_EQ(field.objectFrames, ZSM::Scene_Objects::kNotStarted);
    zs_reset_scene_idle_counter();
    EXPECT_EQ(field.started, 1);
    EXPECT_EQ(field.objectFrames, 0);
    field.objectFrames = 37;
    zs_reset_scene_idle_counter();
    EXPECT_EQ(field.objectFrames, 37);
    ZSSystem::sceneMgr = nullptr;
    zs_reset_scene_idle_counter(); // a silent run: nothing to tell
}

// The battle HUD's and the banners' calls once the sound system runs: the
// jingle in the global stream slot, every sequence of the scene of play
// stopped, its main music silenced until a screen moves it back; without a
// sound system they do nothing.
TEST_F(SceneControls, TheScreensJingleCallsReachTheStreamSlotAndTheScenesMusic) {
    auto* stream = new CtrlStream;
    root->appendSeq(stream);
    ZSM::Scene_Game& field = make(ctrlGround());
    RecordingSound musicSound;
    CtrlSeq* music = &fieldMusic(field, musicSound);
    ctrlAmbient(field, {16431});
    ambientOf(field)[0]->on = 1;
    factory.root = root.get();
    factory.endScene = scene.get();
    // Unpublished again however the test ends; the fixture's manager back.
    struct Published {
        ZSSystem::SysIF sys;
        Published() { ZSSystem::SysIF::resetForTests(); }
        ~Published() { ZSSystem::SysIF::resetForTests(); }
    } published;
    ZSSystem::sceneMgr = &factory;
    const auto screenCalls = [] {
        zs_play_scene_sub_seq(0xC0011043u);
        zs_stop_all_seq(2);
        zs_mute_scene_main_bgm();
    };

    screenCalls();
    zs_stop_scene_sub_seq();
    EXPECT_EQ(stream->starts, 0) << "a silent run plays no jingle";
    EXPECT_TRUE(stream->stops.empty());
    EXPECT_TRUE(music->stops.empty());
    EXPECT_EQ(musicSound.lastMove("volume", 2), nullptr);

    published.sys.publish();
    ZSSystem::sceneMgr = &factory;
    screenCalls();
    EXPECT_EQ(stream->streamId, 0xC0011043u);
    EXPECT_EQ(stream->starts, 1);
    EXPECT_EQ(music->stops, std::vector<int>{2});
    EXPECT_EQ(ambientOf(field)[0]->on, 0) << "the scene of play's ambient goes with its music";
    const zbtest::sound::Move* mute = musicSound.lastMove("volume", 2);
    ASSERT_NE(mute, nullptr);
    EXPECT_EQ(mute->value, 0.0f);
    EXPECT_EQ(mute->frames, 0u) << "at once";
    zs_change_main_bgm_volume(1.0f, 30, 0);
    EXPECT_EQ(musicSound.last("volume", 2), 1.0f) << "the screen's restore brings it back";
    zs_stop_scene_sub_seq();
    EXPECT_EQ(stream->stops, std::vector<int>{30}) << "the jingle's slot, not the scene's";
    music->handle = nullptr;
}

// The sun meter's noon on the game scene: its morning ambients move on to
// their afternoon phase, the others stay; with no game scene nothing moves.
TEST_F(SceneControls, TheNoonCueMovesTheGameScenesAmbientsOn) {
    ZSM::Scene_Game& field = make(ctrlGround());
    ctrlAmbient(field, {16431, 16437, 16432});
    ZSSystem::SceneMgr* held = ZSSystem::sceneMgr;
    ZSSystem::sceneMgr = nullptr;
    zs_advance_game_scene_directors();
    EXPECT_EQ(ambientOf(field)[0]->id, 16431u) << "a silent run moves nothing";
    ZSSystem::sceneMgr = held;
    zs_advance_game_scene_directors();
    std::vector<uint32_t> ids;
    for (ZSSystem::EnvSeBase* s : ambientOf(field)) ids.push_back(s->id);
    EXPECT_EQ(ids, (std::vector<uint32_t>{16435, 16436, 16432}));
}

// The lose-reason screen's dip under its jingle: every sequence of the
// current scene moves its volume to its dip level over the pause's 15
// frames; without a sound system nothing moves.
TEST_F(SceneControls, TheReasonScreensPauseDipsEverySequenceOfTheScene) {
    ZSM::Scene_Game& field = make(ctrlGround());
    RecordingSound musicSound;
    CtrlSeq* music = &fieldMusic(field, musicSound);
    struct Published {
        ZSSystem::SysIF sys;
        Published() { ZSSystem::SysIF::resetForTests(); }
        ~Published() { ZSSystem::SysIF::resetForTests(); }
    } published;
    zs_pause_scene_seqs(ZSSystem::SeqBase::kDipped);
    EXPECT_EQ(musicSound.lastMove("volume", 11), nullptr) << "a silent run dips nothing";

    published.sys.publish();
    factory.root = root.get();
    factory.endScene = scene.get();
    ZSSystem::sceneMgr = &factory;
    zs_pause_scene_seqs(ZSSystem::SeqBase::kDipped);
    const zbtest::sound::Move* dip = musicSound.lastMove("volume", 11);
    ASSERT_NE(dip, nullptr);
    EXPECT_FLOAT_EQ(dip->value, float(ZSSystem::SeqBase::kDefaultDipLevel) / 127.0f);
    EXPECT_EQ(dip->frames, ZSSystem::SeqBase::kPauseFadeFrames);
    music->handle = nullptr;
}

} // namespace

namespace {

// The scene of play steps its fader each frame, and a battle's start asks
// for the boss's part only while no boss is faded in, marking the frame.
TEST_F(SceneControls, ASceneOfPlayStepsItsFaderAndMarksABattlesStart) {
    ZSM::Scene_Game& field = make(ctrlGround());
    ASSERT_NE(field.fader, nullptr);
    field.appendSeq(new ZSSystem::JumpBgmSeq("n_forest.bms", QAISoundInfo{}, nullptr));
    auto* music = new ZSSystem::JumpBgmSeq("m_boss.bms", QAISoundInfo{}, nullptr);
    field.appendSeq(music);
    ZSM::ObjMgr objects;
    ZSM::ObjMgr* previous = ZSM::objMgr;
    ZSM::objMgr = &objects;
    field.attachObjMgr();
    field.fader->proc.prevState = ZSM::BossBgmFader::kNear;
    field.fader->battleStarted = 1;
    field.exec();
    EXPECT_EQ(field.fader->proc.prevState, ZSM::BossBgmFader::kIdle) << "stepped: no boss";
    EXPECT_EQ(field.fader->battleStarted, 0);
    field.bossBattleStart(nullptr, 9);
    EXPECT_EQ(field.fader->battleStarted, 1);
    field.fader->battleStarted = 0;
    field.fader->proc.state = ZSM::BossBgmFader::kApproach;
    field.bossBattleStart(nullptr, 9);
    EXPECT_EQ(field.fader->battleStarted, 0) << "a boss already faded in keeps its part";
    field.detachObjMgr();
    ZSM::objMgr = previous;
}

} // namespace

namespace {

// The pellet goal's call reaches the cave's sweep, which waits for the
// object sounds' eleventh frame (no sound system here: nothing plays).
TEST_F(SceneControls, ThePairSweepIsCountedOnACaveAndWaitsForTheObjectSounds) {
    auto& floor = dynamic_cast<ZSM::Scene_Cave&>(make(ctrlCave()));
    const int before = ZSM::pairSeFadeIns();
    for (int32_t frames : {ZSM::Scene_Objects::kNotStarted, 10, 11}) {
        floor.objectFrames = frames;
        ZSM::startFadeInPairSe();
    }
    EXPECT_EQ(ZSM::pairSeFadeIns() - before, 3);
}

} // namespace

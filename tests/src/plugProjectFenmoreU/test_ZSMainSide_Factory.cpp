// The scene factory's musics and effects: the boss musics' request filters,
// the battle music names, the scene class of each description, the cave
// floors' environment ids, the placed sound's ring, the pollution sound's
// duck, and the sound effect's random drop, camera volume, pan and surround.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ZSGame/SysFactory.h"
#include "ZSM/BossSeq.h"
#include "tests/src/plugProjectFenmoreU/boss_sound_rig.h"
#include "ZSM/EnvSeSetup.h"
#include "ZSM/SceneMgr.h"
#include "ZSM/Scenes.h"
#include "ZSM/SeSound.h"
#include "ZSM/SoundSingletons.h"
#include "ZSSystem/SysIF.h"
#include "tests/src/plugProjectFenmoreU/recording_sound.h"
#include "tests/support/child_process.h"
#include "tests/support/fakes/fakes.h"

namespace {

// Checks the sound code in two ways: by calling filters, factories and effect calculations
// directly on hand-built objects, and by running calls that must stop in a forked child and
// searching its output for the expected file and line. Small rigs stand in for the running game:
// one ties a boss music to a boss, one installs a scene tree behind the global scene manager, and
// one starts an effect on listener records the test can write. The global scene manager pointer is
// shared between tests, so whoever sets it must clear it again. Most cases are table rows whose
// expected numbers were worked out from the inputs beside them.
std::string sceneFactoryPanicAt(const char* file, int line) {
    return "in \"" + std::string(file) + "\" on line " + std::to_string(line);
}
// The path ends without an extension because the searched text puts the closing quote straight
// after it.
constexpr const char* kSceneFactoryFile = "src/plugProjectFenmoreU/ZSMainSide_Factory";

// Returning 0 from the child means the call came back, so exit code 0 is the failure here. The
// message must also name the exact file and line, otherwise a stop from some other check would
// pass. Moving a check in the tested source therefore means changing the number given here.
void expectSceneFactoryStop(const std::function<void()>& act, const char* file, int line, const char* what) {
    const zbtest::ChildResult r = zbtest::run_forked([&] {
        act();
        return 0;
    });
    EXPECT_FALSE(r.exited_with(0)) << what;
    EXPECT_NE((r.out + r.err).find(sceneFactoryPanicAt(file, line)), std::string::npos) << what << "\n" << r.err;
}

// A boss music outside any scene: its port is all the filters read.
template <typename Music>
struct BossMusic {
    // Members are built in declaration order, so the rig has to stay above the boss reference
    // taken from it. The music then keeps a plain pointer to that boss, which lives as long as
    // this struct does.
    BossMusic() : boss(rig.middle()), music("m_boss.bms", QAISoundInfo{}, nullptr) { music.boss = &boss; }
    zbtest::BossSoundRig rig;
    ZSM::EnemyBoss& boss;
    Music music;
};

// No frame is run between the requests, so the hold of 50 set by the first one never counts down.
// The port keeps phrase 5 while the music's own cycle still moves on through 6, 7 and 3 and back
// to 5.
TEST(BossSeq, RequestThreeCyclesThroughTheBattlePhrasesEvenWhileTheHoldIgnoresIt) {
    BossMusic<ZSM::MiddleBossSeq> m;
    std::vector<uint16_t> phrases;
    for (int i = 0; i < 5; ++i) {
        m.music.requestOnFlaggedBeat(3);
        phrases.push_back(m.music.phraseCycle);
        EXPECT_EQ(m.music.pendingHold, 50);
    }
    EXPECT_EQ(phrases, (std::vector<uint16_t>{5, 6, 7, 3, 5}));
    EXPECT_EQ(m.music.port.requestB, 5) << "the port took the first; the hold ignored the rest";
    EXPECT_EQ(m.music.port.hold, 50);
}

TEST(BossSeq, TheMiddleBossFinishWaitsFourHundredFramesAndABattlePhrase) {
    BossMusic<ZSM::MiddleBossSeq> m;
    // A fresh music has an idle count that already satisfies the frame wait, so this refusal comes
    // from the missing phrase mark alone.
    EXPECT_EQ(m.music.filterRequest(4), ZSM::MiddleBossSeq::kRefused) << "idle count passes, no phrase yet";
    // Reading 9 restarts the frame count at 0, while reading 5 sets the mark on the boss. The
    // finish needs both: 399 calls of exec leave it refused and the 400th lets request 4 through
    // with a hold of 90.
    m.music.onJumpRead(9);
    EXPECT_EQ(m.music.getReadCount(), 0);
    m.music.onJumpRead(5);
    EXPECT_TRUE(m.boss.battlePhraseReached.load());
    for (int i = 0; i < 399; ++i) m.music.exec();
    EXPECT_EQ(m.music.filterRequest(4), ZSM::MiddleBossSeq::kRefused) << "399 frames after 9";
    m.music.exec();
    EXPECT_EQ(m.music.filterRequest(4), 4);
    EXPECT_EQ(m.music.pendingHold, 90);
    // Idle stays idle.
    BossMusic<ZSM::MiddleBossSeq> idle;
    idle.music.exec();
    // 0xFFFF is the idle value. Counting it up would wrap to 0 and look like a fresh restart, so
    // exec must leave it alone.
    EXPECT_EQ(idle.music.getReadCount(), 0xFFFF);
}

TEST(BossSeq, TheFiltersBySectionAnswerRefuseAndClearTheHold) {
    // Each row gives the section last taken by the port, the request, and what should follow. For
    // example, a middle boss in section 8 refuses 2 with 0xFFFF and no new hold, but answers 10
    // with a pending hold of 180 and clears the port's running hold. The same request can differ
    // by section: the big boss takes 9 in section 5 and refuses it in section 9.
    struct Case {
        bool big;
        int32_t section;
        uint16_t request;
        uint16_t answer;
        int32_t hold;
        bool holdCleared;
    } cases[] = {
        {false, 1, 1, 0xFFFF, 0, false}, {false, 8, 2, 0xFFFF, 0, false}, {false, 8, 10, 10, 180, true},
        {false, 0, 9, 9, 180, false},    {false, 0, 11, 11, 0, true},     {false, 0, 2, 2, 0, false},
        {true, 5, 12, 0xFFFF, 0, false}, {true, 5, 13, 13, 180, true},    {true, 5, 9, 9, 0, false},
        {true, 9, 9, 0xFFFF, 0, false},  {true, 9, 12, 12, 180, true},    {true, 0, 2, 2, 0, false},
        {true, 3, 4, 0xFFFF, 0, false},
    };
    for (const Case& c : cases) {
        zbtest::BossSoundRig rig;
        ZSM::EnemyBoss& boss = rig.middle();
        ZSM::BigBossSeq big("l_boss.bms", QAISoundInfo{}, nullptr);
        ZSM::MiddleBossSeq middle("m_boss.bms", QAISoundInfo{}, nullptr);
        // Both operands are objects, so the result is a reference to the chosen one and a big boss
        // music is not cut down to its base.
        ZSM::MiddleBossSeq& music = c.big ? big : middle;
        music.boss = &boss;
        music.port.lastTaken = c.section;
        // The hold starts at 33 so that a cleared hold, 0, can be told from one left untouched.
        music.port.hold = 33;
        const std::string what = std::string(c.big ? "big" : "middle") + " in " + std::to_string(c.section) +
                                 " asked " + std::to_string(c.request);
        EXPECT_EQ(music.filterRequest(c.request), c.answer) << what;
        EXPECT_EQ(music.pendingHold, c.hold) << what;
        EXPECT_EQ(music.port.hold, c.holdCleared ? 0 : 33) << what;
    }
}

// Here 12 restarts the count and 6 supplies the phrase mark. Request 4 is refused after 799 frames
// and taken after 800, and a second reading of 12 puts the count back so that the same request is
// refused again.
TEST(BossSeq, TheBigBossFinishWaitsEightHundredFrames) {
    BossMusic<ZSM::BigBossSeq> m;
    m.music.onJumpRead(12);
    m.music.onJumpRead(6);
    for (int i = 0; i < 799; ++i) m.music.exec();
    EXPECT_EQ(m.music.filterRequest(4), ZSM::MiddleBossSeq::kRefused);
    m.music.exec();
    EXPECT_EQ(m.music.filterRequest(4), 4);
    m.music.onJumpRead(12);
    EXPECT_EQ(m.music.filterRequest(4), ZSM::MiddleBossSeq::kRefused) << "reading 12 again restarts the count";
}

// The audio thread reads the music's jump values while the main thread
// counts its frames and filters the boss's requests: the count and the
// phrase mark are whole values each side sees (run under ThreadSanitizer
// too).
TEST(BossSeq, TheAudioThreadsReadsAndTheMainThreadsFiltersShareTheCountAndThePhraseMark) {
    BossMusic<ZSM::MiddleBossSeq> m;
    std::thread audio([&] {
        // The loop starts with 9 and ends with 5, so by the join the count has been restarted and
        // the phrase mark set, however the threads interleave.
        for (int i = 0; i < 2000; ++i) m.music.onJumpRead(int16_t(i % 2 == 0 ? 9 : 5));
    });
    std::vector<uint16_t> answers;
    for (int i = 0; i < 2000; ++i) {
        m.music.exec();
        // Either answer is legal at any moment, since the order of the two threads is open. The
        // answers are only collected here and judged after the join.
        answers.push_back(m.music.filterRequest(4));
    }
    audio.join();
    EXPECT_TRUE(m.boss.battlePhraseReached.load());
    // Each of the 2000 frames adds at most one to a restarted count. A lost restart would show up
    // as the idle value 0xFFFF, far above this limit.
    EXPECT_LE(m.music.getReadCount(), 2000) << "counted from a restart, never idle again";
    for (uint16_t a : answers) EXPECT_TRUE(a == 4 || a == ZSM::MiddleBossSeq::kRefused);
}

TEST(BossSeq, PhrasesOnlyThroughRequestThreeAndABossForTheFinish) {
    expectSceneFactoryStop(
        [] {
            ZSM::MiddleBossSeq music("m_boss.bms", QAISoundInfo{}, nullptr);
            music.filterRequest(6);
        },
        kSceneFactoryFile, 1136, "a request of 6");
    expectSceneFactoryStop(
        [] {
            ZSM::MiddleBossSeq music("m_boss.bms", QAISoundInfo{}, nullptr);
            // The idle count already passes the frame wait, so the request gets as far as needing
            // the boss for its phrase mark.
            music.filterRequest(4);
        },
        kSceneFactoryFile, 1205, "a finish without a boss");
    expectSceneFactoryStop(
        [] {
            ZSM::BigBossSeq music("l_boss.bms", QAISoundInfo{}, nullptr);
            // A phrase reading is recorded on the boss rather than in the music, which is why
            // reading 5 cannot go ahead without one.
            music.onJumpRead(5);
        },
        kSceneFactoryFile, 1378, "a phrase read without a boss");
}

TEST(SceneFactory, TheBattleMusicsByNameAndNoOther) {
    struct Case {
        const char* name;
        // The big boss music derives from the middle one, so the l_boss.bms row expects both casts
        // to succeed. Code that tells them apart must test for the big one first.
        int type;
        bool middle;
        bool big;
    } cases[] = {
        {"m_boss.bms", ZSSystem::SeqBase::kJump, true, false},
        {"l_boss.bms", ZSSystem::SeqBase::kJump, true, true},
        {"battle_t.bms", ZSSystem::SeqBase::kDirected, false, false},
    };
    for (const Case& c : cases) {
        ZSSystem::SeqBase* seq = ZSM::SceneMgr::battleMusicFor(c.name, QAISoundInfo{});
        ASSERT_NE(seq, nullptr) << c.name;
        EXPECT_EQ(seq->getSeqType(), c.type) << c.name;
        EXPECT_EQ(dynamic_cast<ZSM::MiddleBossSeq*>(seq) != nullptr, c.middle) << c.name;
        EXPECT_EQ(dynamic_cast<ZSM::BigBossSeq*>(seq) != nullptr, c.big) << c.name;
        // The factory hands over a new object and the caller has to delete it.
        delete seq;
    }
    expectSceneFactoryStop([] { ZSM::SceneMgr::battleMusicFor("x_boss.bms", QAISoundInfo{}); }, kSceneFactoryFile, 403,
                           "another name");
}

// The kind number alone does not decide the class. Kind 5 becomes a scene without objects with a
// plain description and a cave with a cave floor description, while kind 7 stays a challenge scene
// even with the cave description.
TEST(SceneFactory, EachDescriptionGetsItsSceneClass) {
    using Kind = ZSM::SceneMgr::SceneKind;
    struct Case {
        int kind;
        bool cave;
        Kind scene;
    } cases[] = {
        {0, false, Kind::Global},     {1, false, Kind::Ground},    {4, false, Kind::Ground},
        {20, false, Kind::Ground},    {5, false, Kind::NoObjects}, {5, true, Kind::Cave},
        {6, false, Kind::Challenge},  {7, true, Kind::Challenge},  {11, false, Kind::WorldMap},
        {12, false, Kind::WorldMap},  {13, false, Kind::Zukan},    {8, false, Kind::NoObjects},
        {19, false, Kind::NoObjects}, {2, true, Kind::Cave},
    };
    for (const Case& c : cases) {
        ZSGame::CaveFloorInfo floor;
        ZSGame::SceneInfo plain;
        // Binding a reference keeps the cave description whole; a copy into the base type would
        // lose what marks it as a cave.
        ZSGame::SceneInfo& info = c.cave ? static_cast<ZSGame::SceneInfo&>(floor) : plain;
        info.kind = c.kind;
        EXPECT_EQ(ZSM::SceneMgr::sceneKindOf(info), c.scene) << c.kind << (c.cave ? " cave" : "");
    }
}

TEST(SceneFactory, CaveFloorsPlaceTheirIdsAndTheDeepFloorsRepeatTheLast) {
    const ZSM::CaveFloorIds first = ZSM::caveFloorEnvSeIds(0);
    EXPECT_EQ(first.count, 2);
    EXPECT_EQ(first.ids[1], 16410u);
    // Floors 11 and 12 and the largest value the type can hold must all give the same three ids,
    // so a deep floor cannot index past the table.
    for (uint8_t floor : {uint8_t(11), uint8_t(12), uint8_t(255)}) {
        const ZSM::CaveFloorIds ids = ZSM::caveFloorEnvSeIds(floor);
        // The count is asserted, not just expected, because the next check reads three entries.
        ASSERT_EQ(ids.count, 3);
        EXPECT_EQ(std::vector<uint32_t>(ids.ids, ids.ids + 3), (std::vector<uint32_t>{16425, 16423, 16421}))
            << int(floor);
    }
}

// The ring rises in a straight line from 479 to 707, stays flat to 808 and falls to 0 at 1500. So
// 593, midway up the rise, gives 0.5; 700 gives 221 / 228, about 0.969; and 1154, midway down,
// gives 0.5 again. At 400 and 1600 the unclamped line would go below 0.
TEST(SceneFactory, ThePlacedSoundsRingIsClampedToZeroAndItsTop) {
    const ZSM::EnvSeRing ring{1500.0f, 479.0f, 707.0f, 808.0f, 1.0f};
    struct Case {
        float d;
        float volume;
    } cases[] = {{593.0f, 0.5f}, {700.0f, 0.969f}, {750.0f, 1.0f}, {1154.0f, 0.5f},
                 {400.0f, 0.0f}, {1600.0f, 0.0f},  {479.0f, 0.0f}};
    for (const Case& c : cases) EXPECT_NEAR(ring.volumeAt(c.d), c.volume, 0.001f) << c.d;
    const ZSM::EnvSeRing low{1500.0f, 379.0f, 579.0f, 1031.0f, 0.9f};
    EXPECT_NEAR(low.volumeAt(800.0f), 0.9f, 1e-6f) << "the flat part at its top";
}

// ---------------------------------------------------------------- effects

// A scene tree of a root and one current scene, for the effects that ask
// the end scene.
struct EffectScenes {
    // With no current scene the root doubles as the end scene. Declare the current scene before
    // this object, so that it is still alive when the destructor detaches it.
    explicit EffectScenes(ZSSystem::Scene* current) : root(ZSSystem::Scene::kNoWaveScene) {
        mgr.root = &root;
        root.child = current;
        mgr.endScene = current ? current : &root;
        ZSSystem::sceneMgr = &mgr;
    }
    ~EffectScenes() {
        // The child is a local of the test and not the root's, so it is unhooked before the root
        // goes. The global pointer is cleared as well, since the manager it names dies with this
        // object.
        root.child = nullptr;
        ZSSystem::sceneMgr = nullptr;
    }
    ZSSystem::SceneMgr mgr;
    ZSSystem::Scene root;
};

// Returns a camera volume and an echo the test can change at will, and records which listener was
// asked for.
class FlatScene : public ZSM::Scene_NoObjects {
public:
    FlatScene() : Scene_NoObjects(ZSSystem::Scene::kNoWaveScene, new ZSGame::SceneInfo) {}
    float getCameraVolume(uint8_t listener) override {
        asked.push_back(listener);
        return camera;
    }
    float getEchoLevel() override { return echo; }
    float camera = 1.0f;
    float echo = 0.08f;
    std::vector<uint8_t> asked;
};

// An effect started by hand: its listener records are the test's.
struct Effect {
    // The order matters. The entry word and the listener records must be in place before setup,
    // which draws the random drop from that word. The drop is zeroed afterwards and the near
    // volume set to 1, so that volume tests see only the factor they change. A test of the drop
    // itself has to call setup again.
    explicit Effect(uint32_t id = 0x1001, uint32_t word = 0) {
        info.flags = word;
        se.cameraRecords = records;
        se.setup(nullptr, nullptr, id, 0, 0, &info);
        ZSGame::SoundTable::CategoryPrm loud;
        loud.nearVolume = 1.0f;
        se.setDistanceParm(loud);
        se.randomDrop = 0.0f;
    }
    QAISoundInfo info{};
    QAICameraRecord records[4] = {};
    // Declared last so that it is destroyed first, while the entry and the records it points to
    // still exist.
    ZSM::SeSound se;
};

// The effect hook the factory installs: every effect object the library
// asks the interface for is the game's.
TEST(SeSound, TheInterfaceMakesEveryEffectTheGamesThroughTheHook) {
    ZSSystem::SysIF::setSeFactory(&ZSM::SeSound::create);
    {
        ZSSystem::SysIF sys;
        QAISe* se = sys.newSe();
        EXPECT_NE(dynamic_cast<ZSM::SeSound*>(se), nullptr);
        // The object made through the hook belongs to the caller.
        delete se;
    }
    // The hook is static and outlives the interface object, so it is removed here to keep it from
    // reaching later tests.
    ZSSystem::SysIF::resetForTests();
}

TEST(SeSound, TheRandomDropComesFromTheEntrysTopFourBits) {
    float lowest = 1.0f, highest = 0.0f;
    for (int i = 0; i < 400; ++i) {
        Effect none(0x1001, 0x00000000u);
        // The constructor zeroed the drop, so a second setup is needed to see what the entry word
        // gives.
        none.se.setup(nullptr, nullptr, 0x1001, 0, 0, &none.info);
        EXPECT_EQ(none.se.randomDrop, 0.0f);
        Effect full(0x1001, 0xF0000000u);
        full.se.setup(nullptr, nullptr, 0x1001, 0, 0, &full.info);
        EXPECT_GE(full.se.randomDrop, 0.0f);
        EXPECT_LE(full.se.randomDrop, 1.0f);
        lowest = std::min(lowest, full.se.randomDrop);
        highest = std::max(highest, full.se.randomDrop);
        // The constructor had called setDistanceParm after its own setup, so this looks at what
        // the second start leaves behind.
        EXPECT_EQ(full.se.distanceParmOwn.ownCurve, 0) << "every start falls back to the category's curve";
    }
    // With evenly spread draws, the chance that 400 of them all miss the lowest twentieth is 0.95
    // to the power 400, about one in a billion. These bounds show that top bits of 15 reach the
    // full range without making the test flaky.
    EXPECT_LT(lowest, 0.05f);
    EXPECT_GT(highest, 0.95f);
}

TEST(SeSound, TheCameraVolumeScalesAndASilentOneGivesVolumeZeroOnce) {
    FlatScene scene;
    EffectScenes scenes(&scene);
    // The record of silent effects already reported outlives a single effect, so it is emptied
    // first; otherwise an earlier test could use up the one line expected here.
    ZSM::resetSeSoundLogForTests();
    struct Case {
        float camera;
        float volume;
    } cases[] = {{1.0f, 1.0f}, {0.8f, 0.8f}, {0.0f, 0.0f}, {0.0f, 0.0f}};
    testing::internal::CaptureStdout();
    for (const Case& c : cases) {
        Effect e;
        // The scene is asked for the effect's own listener number, 1, and not for the 0 passed to
        // the volume call, as the recorded list shows.
        e.se.listenerNo = 1;
        scene.camera = c.camera;
        EXPECT_FLOAT_EQ(e.se.calcDistanceVolume(0.0f, 0), c.volume) << c.camera;
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(scene.asked, (std::vector<uint8_t>{1, 1, 1, 1}));
    size_t lines = 0;
    for (size_t at = out.find("played silent"); at != std::string::npos; at = out.find("played silent", at + 1))
        ++lines;
    // Two effects are silent, each a new object with the same id, yet only one line is printed.
    EXPECT_EQ(lines, 1u) << out;
}

// Between sections the global scene is the only one: its camera volume of
// 0 silences an effect, which asks for no current scene then.
TEST(SeSound, AnEffectBetweenSectionsIsSilentRatherThanAStop) {
    ZSSystem::SceneMgr mgr;
    // The root has to be a real global scene here, since its own camera volume is what silences
    // the effect. That is why the tree is built by hand and the manager pointer cleared at the
    // end.
    ZSM::Scene_Global global(ZSSystem::Scene::kNoWaveScene, new ZSGame::SceneInfo);
    mgr.root = &global;
    mgr.endScene = &global;
    ZSSystem::sceneMgr = &mgr;
    Effect e;
    testing::internal::CaptureStdout();
    EXPECT_EQ(e.se.calcDistanceVolume(0.0f, 0), 0.0f);
    testing::internal::GetCapturedStdout();
    ZSSystem::sceneMgr = nullptr;
}

TEST(SeSound, TheDryMixAndTheScenesEchoAreSetAsTheVolumeIs) {
    FlatScene scene;
    EffectScenes scenes(&scene);
    for (float echo : {0.0f, 1.0f, 0.08f}) {
        Effect e;
        scene.echo = echo;
        // Called for its side effect: computing the volume also sets the sends. Send 1 stays at
        // 0.07 whatever the echo is, and send 2 follows the scene.
        e.se.calcDistanceVolume(0.0f, 0);
        EXPECT_FLOAT_EQ(e.se.getEffectSend(1), 0.07f);
        EXPECT_FLOAT_EQ(e.se.getEffectSend(2), echo);
    }
}

TEST(SeSound, AnEffectOutsideAnyScenesCameraStopsWithItsCheck) {
    expectSceneFactoryStop(
        [] {
            Effect e;
            e.se.calcDistanceVolume(0.0f, 0);
        },
        "include/ZSSystem/ZSGame", 467, "no scene manager");
    expectSceneFactoryStop(
        [] {
            // There is no scene manager in this case either, yet the stop comes from the id check,
            // so the id is examined before the manager is needed.
            Effect e(0x80001001u);
            e.se.calcDistanceVolume(0.0f, 0);
        },
        "include/ZSSystem/ZSSystemIF", 31, "a sequence id");
}

TEST(SeSound, PanAndSurroundFromTheListenerRelativePlace) {
    // Left to right, pan runs from 0 to 0.98 with its middle at 0.49. Surround runs from 0 ahead
    // to 1 behind, with 0.4945 level with the listener. A distance of 0 is a case of its own,
    // giving surround 0 and not the middle value.
    struct Case {
        float x, z, d;
        float pan, surround;
    } cases[] = {
        {0.0f, 0.0f, 0.0f, 0.4992f, 0.0f},      // at the listener
        {0.0f, 0.0f, 100.0f, 0.490f, 0.4945f},  // straight to the side
        {-100.0f, 0.0f, 100.0f, 0.0f, 0.4945f}, // full left
        {100.0f, 0.0f, 100.0f, 0.98f, 0.4945f}, // full right
        {0.0f, -100.0f, 100.0f, 0.490f, 0.0f},  // ahead
        {0.0f, 100.0f, 100.0f, 0.490f, 1.0f},   // behind
    };
    for (const Case& c : cases) {
        Effect e;
        e.records[0].relative = {c.x, 0.0f, c.z};
        e.records[0].distance = c.d;
        EXPECT_NEAR(ZSM::calcSePan(e.records[0], c.d), c.pan, 0.01f) << c.x << "," << c.z;
        EXPECT_NEAR(ZSM::calcSeDolby(e.records[0], c.d), c.surround, 0.01f) << c.x << "," << c.z;
        // The setters must reach the same results from the effect's own record, which is why the
        // distance is stored there as well as passed to the direct calls.
        e.se.set3DPan(0);
        e.se.set3DSurround(0);
        EXPECT_NEAR(e.se.getPan(QAISound::kSlot3D), c.pan, 0.01f);
        EXPECT_NEAR(e.se.getSurround(QAISound::kSlot3D), c.surround, 0.01f);
    }
    Effect side;
    side.records[0].relative = {0.0f, 0.0f, 0.0f};
    // The tolerance of 0.01 above would also accept 0.5 for an expected 0.4945, so the side of the
    // middle is checked strictly here.
    EXPECT_LT(ZSM::calcSeDolby(side.records[0], 100.0f), 0.5f) << "just under the middle";
}

TEST(SeSound, AnObjectsSoundTakesItsStoredPanAndSurroundOverTheOneScale) {
    Effect e;
    QAIOwnerObject owner;
    owner.pan = 0.3f;
    // The owner stores surround in a different form from the slot. The value is converted on the
    // way in and must come back as 0.96 when the effect reads it.
    owner.surround = ZSM::surroundFieldFromSlot(0.96f);
    e.se.objectParameters = 1;
    e.se.owner = &owner;
    e.se.set3DPan(0);
    e.se.set3DSurround(0);
    EXPECT_FLOAT_EQ(e.se.getPan(QAISound::kSlot3D), 0.3f);
    EXPECT_NEAR(e.se.getSurround(QAISound::kSlot3D), 0.96f, 1e-5f) << "behind the listener, near 1, not 0";
    // The object flag stays set while the owner goes away, so the setters must cope with a null
    // owner and fall back to pan 0.5 and surround 0.
    e.se.owner = nullptr;
    e.se.set3DPan(0);
    e.se.set3DSurround(0);
    EXPECT_FLOAT_EQ(e.se.getPan(QAISound::kSlot3D), 0.5f) << "the object is gone";
    EXPECT_FLOAT_EQ(e.se.getSurround(QAISound::kSlot3D), 0.0f);
}

// ------------------------------------------------------------- pollution

class BossScene : public ZSM::Scene_Game {
public:
    explicit BossScene(ZSGame::SceneInfo* description) : Scene_Game(ZSSystem::Scene::kNoWaveScene, description) {}
};

// A music whose sound the test holds.
class HeldSeq : public ZSSystem::SeqBase {
public:
    HeldSeq(const char* seqName, int type_) : SeqBase(seqName, QAISoundInfo{}), type(type_) {}
    int getSeqType() override { return type; }
    uint32_t getIdKindBits() override { return 0x80000000u; }
    QAISound** getHandle() override { return &handle; }
    void setStartVolume() override {}
    void loadSeqAsync(ZSSystem::LoadCounter*) override {}
    bool isPlaying() override { return handle != nullptr; }
    QAISound* handle = nullptr;
    int type;
};

TEST(EnvSetup, ThePollutionSoundDucksUnderTheBossMusicAndTheSpecialCavesSecondMusic) {
    // The expected volume is 1 - v * (1 - duck), where v is the second music's volume. With v 0.5
    // and duck 0.28 that is 1 - 0.5 * 0.72 = 0.64, and with v 1 it is the full duck, 0.28. A
    // silent music, a missing sound or a duck of 1 leaves the volume at 1.
    struct Case {
        const char* second;
        int type;
        float bossVolume; // <0: no sound held
        float duck;
        float volume;
    } cases[] = {
        {"m_boss.bms", ZSSystem::SeqBase::kJump, 0.5f, 0.28f, 0.64f},
        {"kuro_post.bms", ZSSystem::SeqBase::kBgm, 1.0f, 0.28f, 0.28f},
        {"m_boss.bms", ZSSystem::SeqBase::kJump, -1.0f, 0.28f, 1.0f},
        {"m_boss.bms", ZSSystem::SeqBase::kJump, 0.5f, 1.0f, 1.0f},
        {"m_boss.bms", ZSSystem::SeqBase::kJump, 0.0f, 0.28f, 1.0f},
    };
    for (const Case& c : cases) {
        auto* info = new ZSGame::SceneInfo;
        info->kind = 9;
        BossScene scene(info);
        EffectScenes scenes(&scene);
        scene.appendSeq(new HeldSeq("main.bms", ZSSystem::SeqBase::kBgm));
        auto* second = new HeldSeq(c.second, c.type);
        // The order of appending decides which music counts as the second, so main.bms must go in
        // first.
        scene.appendSeq(second);
        zbtest::sound::RecordingSound music;
        music.setVolume(c.bossVolume, 0, 0);
        if (c.bossVolume >= 0.0f) second->handle = &music;
        ZSM::Env_Pollutin pollution(ZSM::Env_Pollutin::kLeftId, 0.0f, 1.0f);
        // Set before play, which works out the volume checked below.
        pollution.duckFactor = c.duck;
        pollution.play();
        EXPECT_NEAR(pollution.volume, c.volume, 1e-5f) << c.second << " at " << c.bossVolume;
        // The recorded sound is declared after the scene and so destroyed before it. Without this
        // line the sequence would hold a dangling handle while the scene is torn down.
        second->handle = nullptr;
    }
}

} // namespace

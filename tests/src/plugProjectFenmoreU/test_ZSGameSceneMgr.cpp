// The game's sound scene manager: the scenes of kinds 1 to 20 and of the
// cave floors with their musics and wave scenes, the conductor names' music,
// the global scene made once, and the descriptions it refuses.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Stream.h"
#include "ZSGame/SysFactory.h"
#include "ZSGame/ZibSceneMgr.h"
#include "ZSM/SoundSingletons.h"
#include "ZSSystem/BgmTask.h"
#include "ZSSystem/SeqDataList.h"
#include "ZSSystem/WaveLoader.h"
#include "tests/src/QSystem/QAudio/audio_system_fixture.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/assets_tree.h"
#include "tests/support/child_process.h"
#include "tests/support/music_list_writer.h"

namespace {

// A music of the scene, labelled by how the manager asked for it.
struct SceneMgrLabel {
    // The virtual destructor makes this type polymorphic, which lets labelsOf cast across from
    // SeqBase to it although neither derives from the other.
    virtual ~SceneMgrLabel() = default;
    std::string label;
};

// A sequence that loads nothing and never reports playing, so deleting its scene has no music to
// wait for. It has no tracks either, which makes it serve as the music that is not directed.
class LabelledSeq : public ZSSystem::SeqBase, public SceneMgrLabel {
public:
    explicit LabelledSeq(std::string what) : SeqBase(nullptr, QAISoundInfo{}) { label = std::move(what); }
    int getSeqType() override { return kBgm; }
    uint32_t getIdKindBits() override { return 0x80000000u; }
    QAISound** getHandle() override { return &handle; }
    void setStartVolume() override {}
    void loadSeqAsync(ZSSystem::LoadCounter*) override {}
    bool isPlaying() override { return false; }
    // Notes the fade and then passes it on, so the base's own stop still runs. The frames are read
    // back through stopsOf.
    void stopSeq(uint32_t fadeFrames) override {
        stoppedWith = int(fadeFrames);
        SeqBase::stopSeq(fadeFrames);
    }
    QAISound* handle = nullptr;
    // The fade of the last stop, -1 before any.
    int stoppedWith = -1;
};

// A jump music with its track objects, as the game side makes it, but not
// looked up in the sequence archive.
class LabelledJumpSeq : public ZSSystem::JumpBgmSeq, public SceneMgrLabel {
public:
    // createTracks() builds the `root` track whose beat and swing the tests read. The manager
    // needs it as well: given a music without one for area 3, it stops.
    LabelledJumpSeq(const char* seqName, std::string what) : JumpBgmSeq(seqName, QAISoundInfo{}, nullptr) {
        label = std::move(what);
        createTracks();
    }
    bool isPlaying() override { return playing; }
    bool playing = false;
};

// Replaces the manager's makers, so that each choice comes out as a label: the first word says
// which maker was asked and the rest gives the names it was asked for. The choosing itself is
// still the manager's, and so are the scenes, which are real ZibScene objects.
class LabellingSceneMgr : public ZSGame::ZibSceneMgr {
public:
    ZSSystem::SeqBase* newMainBgm(const char* name, const QAISoundInfo&) override {
        // Gives the manager a main music without tracks. The refusal test uses this to reach the
        // check of the root track.
        if (plainJumps) return new LabelledSeq(std::string("jump ") + name);
        return new LabelledJumpSeq(name, std::string("jump ") + name);
    }
    ZSSystem::SeqBase* newBattleBgm(const char* name, const QAISoundInfo&) override {
        return new LabelledJumpSeq(name, std::string("battle ") + name);
    }
    ZSSystem::SeqBase* newAutoBgm(const char* conductor, const char* name, const QAISoundInfo&, void*) override {
        return new LabelledSeq(std::string("auto ") + conductor + " " + name);
    }
    ZSGame::ZibScene* newGameScene(uint8_t waveScene, ZSGame::SceneInfo* info) override {
        return new ZSGame::ZibScene(waveScene, info);
    }
    ZSSystem::SeqBase* newPlainSeq(const char* name, const QAISoundInfo&) override {
        return new LabelledSeq(std::string("seq ") + name);
    }
    ZSSystem::SeqBase* newStream(uint32_t id, const QAISoundInfo&) override {
        // "stream ", eight hex digits and the terminator take 16 of the 24 bytes.
        char text[24];
        std::snprintf(text, sizeof text, "stream %08X", id);
        return new LabelledSeq(text);
    }
    ZSSystem::SeqBase* newEffectSeq(const char* name, const QAISoundInfo&) override {
        return new LabelledSeq(std::string("effects ") + name);
    }
    bool isBigBoss() override { return bigBoss; }
    bool bigBoss = false;
    // The ground musics made without their track objects.
    bool plainJumps = false;
};

// Keeps the order of the scene's list, so the comparisons below check the order as well as the
// names. Each sequence of the scene has to be one of the labelled kinds, because the cast's result
// is used without a test.
std::vector<std::string> labelsOf(const ZSSystem::Scene& scene) {
    std::vector<std::string> labels;
    for (QSULink<ZSSystem::SeqBase>* link = scene.seqMgr.getFirst(); link; link = link->getNext())
        labels.push_back(dynamic_cast<SceneMgrLabel*>(link->getObject())->label);
    return labels;
}

// 255 stands for a scene without a wave loader, as in the tables below. Only the first wave number
// is read, so a second one needs a check of its own.
int waveOf(const ZSSystem::Scene& scene) { return scene.waveLoader ? scene.waveLoader->numbers[0] : 255; }

std::string managerPanicAt(int line) { return "in \"src/plugProjectFenmoreU/ZSGame\" on line " + std::to_string(line); }

// Packs the first letter into the highest byte: "tst1" gives 0x74737431. The array of five is four
// letters and the terminator, so a literal of any other length does not compile.
constexpr uint32_t caveId(const char (&four)[5]) {
    return uint32_t(four[0]) << 24 | uint32_t(four[1]) << 16 | uint32_t(four[2]) << 8 | uint32_t(four[3]);
}

class GameSceneMgr : public zbtest::AssetsTreeTest {
protected:
    // The files are written before the global scene is made, since making it reads the music and
    // stream lists. The conductor lists serve the cave scenes that the tests make later.
    void SetUp() override {
        qastest::processRoot();
        ZSSystem::makeInstRand();
        ZSSystem::resetLiveScenesForTests();
        tree.write("user/Brannoc/BgmList.txt", zbtest::bgmListText({{"se.bms", 127}}));
        tree.write("user/Brannoc/StreamList.txt", zbtest::streamListText({{"title", 0, 110}}));
        // In a conductor list the entry is the cave and the names are its floors. Here cave 0 has
        // two floors and cave 1 has one.
        tree.write("user/Brannoc/BgmList_Tutorial.txt",
                   zbtest::conductorListText({{"cavesoil_00_0.cnd", "cavemetal_05_1.cnd"}, {"new153_a.cnd"}}));
        // The two "x" entries only hold the places of caves 1 and 2, so that the last entry is
        // number 3, the one that "yak4" gives. The special-cave cases below expect other music
        // than this entry's.
        tree.write("user/Brannoc/BgmList_Yakushima.txt",
                   zbtest::conductorListText({{"cavetile.cnd"}, {"x"}, {"x"}, {"caveglass.cnd"}}));
        tree.write("user/Brannoc/BgmList_BgmTest.txt", zbtest::conductorListText({{"caveconc_12.cnd"}}));
        tree.write("user/Brannoc/ChallengeBgmList.txt",
                   zbtest::conductorListText({{"cavetsumiki.cnd"}, {"caverelax_0.cnd", "new1x5.cnd"}}));
        // The helpers that take no manager, such as getMainDirectedBgm, find the scenes through
        // this pointer, so it is set before any scene exists.
        ZSSystem::sceneMgr = &mgr;
        mgr.newAndSetGlobalScene();
    }
    void TearDown() override {
        // The root scene goes first, while the manager pointer and the two data lists made along
        // with it are still there. The rest then returns the shared state to what the next SetUp
        // expects.
        delete mgr.root;
        ZSSystem::sceneMgr = nullptr;
        delete ZSSystem::SeqDataList::getInstance();
        delete ZSSystem::StreamDataList::getInstance();
        ZSSystem::resetLiveScenesForTests();
        ZSSystem::resetInstRandForTests();
    }
    LabellingSceneMgr mgr;
};

TEST_F(GameSceneMgr, TheGlobalSceneHoldsTheEffectSequenceAndOneStreamOverTheLists) {
    ASSERT_NE(mgr.root, nullptr);
    // With no scene below it the root is also the end of the chain. A later scene takes over as
    // endScene.
    EXPECT_EQ(mgr.endScene, mgr.root);
    EXPECT_EQ(labelsOf(*mgr.root), (std::vector<std::string>{"effects se.bms", "stream C0011011"}));
    ASSERT_NE(mgr.root->waveLoader, nullptr);
    EXPECT_EQ(mgr.root->waveLoader->numbers[0], 0) << "the global scene's own waves";
    ASSERT_NE(ZSSystem::SeqDataList::getInstance(), nullptr);
    ASSERT_NE(ZSSystem::StreamDataList::getInstance(), nullptr);
    EXPECT_EQ(ZSSystem::SeqDataList::getInstance()->getVolume("se.bms"), 127);
}

// The fades the scene's sequences were last stopped with (-1: never).
std::vector<int> stopsOf(const ZSSystem::Scene& scene) {
    std::vector<int> fades;
    for (QSULink<ZSSystem::SeqBase>* link = scene.seqMgr.getFirst(); link; link = link->getNext())
        fades.push_back(dynamic_cast<LabelledSeq*>(link->getObject())->stoppedWith);
    return fades;
}

// The captain variant of the main music: a jump music that plays swings
// under the second captain and keeps its beat under the first; one that
// does not play yet, and a menu's plain music, are left as they are.
TEST_F(GameSceneMgr, TheCaptainVariantSwingsOnlyAPlayingJumpMusic) {
    ZSM::setMainBgmSecondCaptain(); // no current scene: nothing to swing
    ZSGame::SceneInfo ground;
    ground.kind = ZSGame::ZibSceneMgr::kForest;
    // The forest's main music is the scene's first sequence and comes from newMainBgm, so the cast
    // to LabelledJumpSeq holds.
    ZSGame::ZibScene* scene = mgr.newAndSetCurrentScene(ground);
    auto* main = dynamic_cast<LabelledJumpSeq*>(scene->seqMgr.getFirstSeq());
    ASSERT_NE(main, nullptr);
    ZSM::setMainBgmSecondCaptain();
    EXPECT_EQ(main->root->swingOn, 0) << "a music that does not play";
    // The same call as before now takes effect, so the playing flag alone decides whether the
    // swing is switched.
    main->playing = true;
    ZSM::setMainBgmSecondCaptain();
    EXPECT_EQ(main->root->swingOn, 1);
    EXPECT_EQ(ZSM::mainBgmCaptain(), 1);
    ZSM::setMainBgmFirstCaptain();
    EXPECT_EQ(main->root->swingOn, 0);
    EXPECT_EQ(ZSM::mainBgmCaptain(), 0);
    main->playing = false; // the scene's end waits for its musics to fall silent
    mgr.deleteCurrentScene();
    ZSGame::SceneInfo map;
    map.kind = ZSGame::ZibSceneMgr::kWorldMap;
    mgr.newAndSetCurrentScene(map);
    ZSM::setMainBgmSecondCaptain();
    EXPECT_EQ(ZSM::mainBgmCaptain(), 1) << "the choice is kept all the same";
    mgr.deleteCurrentScene();
    // The choice outlives the scenes and the manager, so it is put back for the tests that follow.
    ZSM::resetMainBgmCaptainForTest();
}

// A section's end fades the current scene's every sequence over its frames;
// before the first scene of a section the root is the current scene, and
// the run's effects and shared stream play on; without a root there is no
// scene to fade.
TEST_F(GameSceneMgr, TheCurrentSceneFadesOutEverySequenceButTheRootKeepsPlaying) {
    // The answer is true although nothing is stopped: it tells that a current scene exists, not
    // that a fade began. Both of the root's sequences keep -1.
    EXPECT_TRUE(mgr.fadeOutCurrentScene(30));
    EXPECT_EQ(stopsOf(*mgr.root), (std::vector<int>{-1, -1}));
    ZSGame::SceneInfo info;
    info.kind = ZSGame::ZibSceneMgr::kTitle;
    ZSGame::ZibScene* title = mgr.newAndSetCurrentScene(info);
    ASSERT_NE(title, nullptr);
    // A new scene's four sequences have had no stop yet, so the 30s below can only come from the
    // call in between.
    EXPECT_EQ(stopsOf(*title), (std::vector<int>{-1, -1, -1, -1}));
    EXPECT_TRUE(mgr.fadeOutCurrentScene(30));
    EXPECT_EQ(stopsOf(*title), (std::vector<int>{30, 30, 30, 30}));
    EXPECT_EQ(title->fadeOutFrames, 30);
    EXPECT_EQ(stopsOf(*mgr.root), (std::vector<int>{-1, -1}));
    // This manager never gets a global scene, so it has no root and the answer is false.
    LabellingSceneMgr none;
    EXPECT_FALSE(none.fadeOutCurrentScene(30));
    // A silent run's scene keeps the frames; with none, nothing fades.
    ZSGame::ZibSceneMgr::resetForTest();
    // The silent run keeps its scene in statics and not in a manager. After the reset a scene
    // counts as present; clearing sHasScene by hand gives the other case.
    EXPECT_TRUE(ZSGame::ZibSceneMgr::fadeOutScene(12));
    EXPECT_EQ(ZSGame::ZibSceneMgr::sScene.fadeOutFrames, 12);
    ZSGame::ZibSceneMgr::sHasScene = false;
    EXPECT_FALSE(ZSGame::ZibSceneMgr::fadeOutScene(12));
    ZSGame::ZibSceneMgr::resetForTest();
}

// A scene takes its place from its description: a battle floor its floor,
// no stage, its ground and the shared screen; a field none of them.
TEST(SilentSceneMgr, ASceneTakesItsFloorStageAndScreenFromItsDescription) {
    ZSGame::ZibSceneMgr::resetForTest();
    ZSGame::CaveFloorInfo floor;
    floor.kind = ZSGame::ZibSceneMgr::kBattle;
    floor.floorNumber = 3;
    floor.mapValue = 4;
    // The value comes first and the flag second. It is set on the description before createScene,
    // which takes the scene's twoPlayer from it.
    floor.setFlag(1, ZSGame::SceneInfo::kFlagTwoPlayers);
    const ZSGame::ZibScene& battle = ZSGame::ZibSceneMgr::createScene(floor);
    EXPECT_TRUE(battle.isCave);
    EXPECT_EQ(battle.floor, 3);
    EXPECT_EQ(battle.stage, ZSGame::CaveFloorInfo::kNoStage);
    EXPECT_EQ(battle.mapValue, 4);
    EXPECT_TRUE(battle.twoPlayer);
    // The battle scene has been checked by now. The silent run's scene lives in the static sScene,
    // so a reference from an earlier createScene should not be relied on after this call. The
    // field is made from its kind alone and must show nothing of the battle floor.
    const ZSGame::ZibScene& field = ZSGame::ZibSceneMgr::createScene(ZSGame::ZibSceneMgr::kForest);
    EXPECT_FALSE(field.isCave);
    EXPECT_EQ(field.floor, 0);
    EXPECT_FALSE(field.twoPlayer);
    ZSGame::ZibSceneMgr::resetForTest();
}

// An ordinary cave floor takes its conductor from the list at [cave][floor], and the name then
// decides sequence and waves: "cavesoil_00_0.cnd" gives cavesoil.bms and 22, "cavemetal_05_1.cnd"
// gives cavemetal.bms and 29. In challenge the stage takes the cave's place, so course 1, floor 1
// reaches "new1x5.cnd".
TEST_F(GameSceneMgr, EachSituationGetsItsMusicWaveSceneAndExtras) {
    struct Case {
        const char* what;
        int kind;
        bool cave;
        int floorKind;
        uint32_t cave4;
        uint8_t floor;
        uint8_t stage;
        bool bigBoss;
        int wave;
        std::vector<std::string> seqs;
    };
    using Info = ZSGame::CaveFloorInfo;
    // "tst1" and the test cave both count as cave 0, and "yak4" counts as cave 3.
    const uint32_t t1 = caveId("tst1"), y4 = caveId("yak4"), test = Info::kTestCave;
    const std::string boss = "battle m_boss.bms";
    // The boss-floor cases use floor 3, while the tutorial list has two floors for this cave, and
    // a lookup past the end stops the program. They pass only because a boss floor's music does
    // not come from the list. Their waves follow the boss: none for the middle one and 35 for the
    // big one.
    const std::vector<Case> cases = {
        {"area 1", 1, false, 0, 0, 0, 0, false, 15, {"jump n_tutorial.bms", boss}},
        {"area 2", 2, false, 0, 0, 0, 0, false, 2, {"jump forest.bms", boss}},
        {"area 3", 3, false, 0, 0, 0, 0, false, 3, {"jump yakushima.bms", boss}},
        {"area 4, big boss", 4, false, 0, 0, 0, 0, true, 35, {"jump last.bms", "battle l_boss.bms"}},
        {"first day", 20, false, 0, 0, 0, 0, false, 15, {"jump n_tutorial.bms", "seq n_tutorial_1stday.bms"}},
        {"title",
         8,
         false,
         0,
         0,
         0,
         0,
         false,
         21,
         {"stream C0011000", "stream C0011011", "seq hiscore.bms", "stream C0011010"}},
        {"cave results", 9, false, 0, 0, 0, 0, false, 255, {"stream C0011013"}},
        {"file select", 10, false, 0, 0, 0, 0, false, 255, {"stream C001101E"}},
        {"world map", 11, false, 0, 0, 0, 0, false, 16, {"seq worldmap.bms"}},
        {"world map intro", 12, false, 0, 0, 0, 0, false, 16, {"seq worldmap_intro.bms"}},
        {"encyclopedia", 13, false, 0, 0, 0, 0, false, 36, {"seq book.bms"}},
        {"complete ending", 14, false, 0, 0, 0, 0, false, 19, {"seq comp_result.bms"}},
        {"final ending", 15, false, 0, 0, 0, 0, false, 19, {"seq f_result.bms"}},
        {"vs results", 16, false, 0, 0, 0, 0, false, 255, {"stream C0011014"}},
        {"challenge select", 17, false, 0, 0, 0, 0, false, 20, {"seq c_menu.bms"}},
        {"battle select", 19, false, 0, 0, 0, 0, false, 255, {"stream C001100F"}},
        {"tutorial cave 1, floor 0", 1, true, 0, t1, 0, 0, false, 22, {"auto cavesoil_00_0.cnd cavesoil.bms", boss}},
        {"tutorial cave 1, floor 1", 1, true, 0, t1, 1, 0, false, 29, {"auto cavemetal_05_1.cnd cavemetal.bms", boss}},
        {"first-day cave list",
         20,
         true,
         0,
         caveId("tst2"),
         0,
         0,
         false,
         90,
         {"auto new153_a.cnd new153.bms", boss, "seq n_tutorial_1stday.bms"}},
        {"the test cave is cave 0", 1, true, 0, test, 0, 0, false, 22, {"auto cavesoil_00_0.cnd cavesoil.bms", boss}},
        {"music test list", 5, true, 0, test, 0, 0, false, 32, {"auto caveconc_12.cnd caveconc.bms", boss}},
        {"boss floor, middle boss", 1, true, 1, t1, 3, 0, false, 255, {"auto caveconc_00_0.cnd caveconc.bms", boss}},
        {"boss floor, big boss",
         1,
         true,
         1,
         t1,
         3,
         0,
         true,
         35,
         {"auto caveconc_00_0.cnd caveconc.bms", "battle l_boss.bms"}},
        {"relax floor", 2, true, 2, caveId("frs1"), 0, 0, false, 28, {"auto caverelax.cnd caverelax.bms", boss}},
        {"special cave", 3, true, 0, y4, 0, 0, false, 48, {"seq kuro_pre.bms", "seq kuro_post.bms"}},
        {"special cave, relax floor", 3, true, 2, y4, 0, 0, false, 48, {"seq kuro_pre.bms", "seq kuro_post.bms"}},
        {"special cave, boss floor", 3, true, 1, y4, 0, 0, false, 255, {"auto caveconc_00_0.cnd caveconc.bms", boss}},
        {"yakushima cave 4 of the list", 3, true, 0, test, 0, 0, false, 24, {"auto cavetile.cnd cavetile.bms", boss}},
        {"challenge",
         6,
         true,
         0,
         Info::kNoCave,
         0,
         0,
         false,
         25,
         {"auto cavetsumiki.cnd cavetsumiki.bms", boss, "auto cavekeyget.cnd cavekeyget.bms"}},
        {"challenge course 1, floor 1",
         6,
         true,
         0,
         Info::kNoCave,
         1,
         1,
         false,
         32,
         {"auto new1x5.cnd new1x5.bms", boss, "auto cavekeyget.cnd cavekeyget.bms"}},
        {"battle", 7, true, 0, Info::kNoCave, 0, 0, false, 6, {"battle battle_t.bms", boss}},
    };
    for (const Case& c : cases) {
        // The boss music is chosen while the scene is being made, so the answer has to be in place
        // before that.
        mgr.bigBoss = c.bigBoss;
        Info floor;
        ZSGame::SceneInfo ground;
        // A reference to the description in use, so a cave floor keeps its full type behind the
        // SceneInfo. The fields set on `floor` below go unseen when the case is not a cave.
        ZSGame::SceneInfo& info = c.cave ? floor : ground;
        info.kind = c.kind;
        floor.floorKind = c.floorKind;
        floor.caveId = c.cave4;
        floor.floorNumber = c.floor;
        floor.challengeStage = c.stage;
        ZSGame::ZibScene* scene = mgr.newAndSetCurrentScene(info);
        ASSERT_NE(scene, nullptr) << c.what;
        EXPECT_EQ(mgr.root->child, scene) << c.what;
        EXPECT_EQ(mgr.endScene, scene) << c.what;
        EXPECT_EQ(labelsOf(*scene), c.seqs) << c.what;
        EXPECT_EQ(waveOf(*scene), c.wave) << c.what;
        ASSERT_NE(scene->info, nullptr);
        // Both descriptions end with this pass of the loop, so the scene must not point at them.
        // The check after this one shows that the copy of a cave floor is still a cave floor.
        EXPECT_NE(scene->info, &info) << "the scene keeps a copy";
        EXPECT_EQ(scene->info->isCaveFloor(), c.cave) << c.what;
        // Challenge is the case with a second wave scene, which waveOf does not report.
        if (c.kind == 6) {
            EXPECT_EQ(scene->waveLoader->numbers[1], 5) << "the key music's waves";
        }
        // Only one conductor list may exist at a time, so one left over would stop the next cave
        // scene.
        EXPECT_EQ(ZSGame::ConductorList::getInstance(), nullptr) << "the list is gone again: " << c.what;
        // The manager refuses a new scene while one exists, so each case clears its own away.
        mgr.deleteCurrentScene();
        EXPECT_EQ(mgr.root->child, nullptr);
    }
}

// Areas 1 and 2 answer 60 and areas 3 and 4 answer 30, while the boss music answers 60 in all
// four. Area 4 is run with the big boss, so its boss music is l_boss.bms.
TEST_F(GameSceneMgr, JumpMusicsAnswerTheirBeatsAndTheHelpersFindThem) {
    struct Case {
        int kind;
        bool bigBoss;
        uint16_t mainBeat;
        const char* boss;
    };
    // The big areas' musics answer half beats; the boss musics whole ones.
    const Case cases[] = {{1, false, 60, "m_boss.bms"},
                          {2, false, 60, "m_boss.bms"},
                          {3, false, 30, "m_boss.bms"},
                          {4, true, 30, "l_boss.bms"}};
    EXPECT_EQ(ZSGame::getMainDirectedBgm(), nullptr) << "no current scene";
    // Must come back quietly without a scene. getCurrentDirectedBgm, tried at the end, stops the
    // program instead.
    ZSGame::setMainBgmSwingOn(); // nothing to swing
    for (const Case& c : cases) {
        mgr.bigBoss = c.bigBoss;
        ZSGame::SceneInfo info;
        info.kind = c.kind;
        ZSGame::ZibScene* scene = mgr.newAndSetCurrentScene(info);
        auto* main = dynamic_cast<ZSSystem::JumpBgmSeq*>(scene->seqMgr.getFirstSeq());
        ASSERT_NE(main, nullptr) << c.kind;
        ASSERT_NE(main->root, nullptr);
        EXPECT_EQ(main->root->beatAnswer, c.mainBeat) << c.kind;
        ZSSystem::SeqBase* boss = ZSGame::getBossSeq(*scene);
        ASSERT_NE(boss, nullptr) << c.kind;
        EXPECT_STREQ(boss->name, c.boss);
        // The cast is sound because newBattleBgm above makes a LabelledJumpSeq, which has a root
        // track.
        EXPECT_EQ(static_cast<ZSSystem::DirectedBgm*>(boss)->root->beatAnswer, 60);
        EXPECT_EQ(ZSGame::getMainDirectedBgm(), main);
        EXPECT_EQ(ZSGame::getCurrentDirectedBgm(), main);
        ZSGame::setMainBgmSwingOn();
        EXPECT_EQ(main->root->swingOn, 1);
        ZSGame::setMainBgmSwingOff();
        EXPECT_EQ(main->root->swingOn, 0);
        mgr.deleteCurrentScene();
    }
    // A menu's plain music is not directed, and has no boss music.
    ZSGame::SceneInfo map;
    map.kind = ZSGame::ZibSceneMgr::kWorldMap;
    ZSGame::ZibScene* scene = mgr.newAndSetCurrentScene(map);
    EXPECT_EQ(ZSGame::getBossSeq(*scene), nullptr);
    EXPECT_EQ(ZSGame::getMainDirectedBgm(), nullptr);
    ZSGame::setMainBgmSwingOn();
    // getMainDirectedBgm answers null when the music is not directed, but getCurrentDirectedBgm
    // stops. Callers that may run in a menu or between scenes therefore need the first one. The
    // two children tell the reasons apart: a scene with plain music here, and no scene at all
    // below.
    const zbtest::ChildResult plain = zbtest::run_forked([] {
        ZSGame::getCurrentDirectedBgm();
        return 0;
    });
    EXPECT_NE((plain.out + plain.err).find(managerPanicAt(2241)), std::string::npos) << plain.out << plain.err;
    mgr.deleteCurrentScene();
    const zbtest::ChildResult none = zbtest::run_forked([] {
        ZSGame::getCurrentDirectedBgm();
        return 0;
    });
    EXPECT_NE((none.out + none.err).find("get sound scene at\ninvalid timming\n"), std::string::npos)
        << none.out << none.err;
}

TEST_F(GameSceneMgr, RefusedDescriptionsStop) {
    struct Case {
        const char* what;
        int kind;
        bool cave;
        bool twice;
        std::string line;
        // The default lets the cases leave this out; only area 3's sets it.
        bool plainJumps = false;
    };
    // 0 and 21 lie just outside the range of kinds. 18 lies inside it but has no scene, and 5 has
    // one only as a cave floor, as the music test list above shows.
    const std::vector<Case> cases = {
        {"kind 0", 0, false, false, managerPanicAt(1093)},
        {"kind 21", 21, false, false, "scene noが不正"},
        {"kind 18", 18, false, false, managerPanicAt(1745)},
        {"kind 5 above ground", 5, false, false, managerPanicAt(1745)},
        {"a cave floor of a kind without a list", 8, true, false, managerPanicAt(1601)},
        {"a scene while one exists", 1, false, true, "前回のmCurrentSceneの後処理が不正"},
        {"area 3's music without its root track", 3, false, false, "in \"include/ZSSystem/ZSSeq\" on line 415", true},
    };
    for (const Case& c : cases) {
        const zbtest::ChildResult r = zbtest::run_forked([&] {
            ZSGame::CaveFloorInfo floor;
            ZSGame::SceneInfo ground;
            ZSGame::SceneInfo& info = c.cave ? floor : ground;
            info.kind = c.kind;
            // The test cave counts as cave 0, so a cave case is not refused for its number but for
            // its kind, which has no list.
            floor.caveId = ZSGame::CaveFloorInfo::kTestCave;
            mgr.plainJumps = c.plainJumps;
            mgr.newAndSetCurrentScene(info);
            // Made again without deleting the first, which is the one thing wrong in that case.
            if (c.twice) mgr.newAndSetCurrentScene(info);
            return 0;
        });
        EXPECT_FALSE(r.exited_with(0)) << c.what;
        EXPECT_NE((r.out + r.err).find(c.line), std::string::npos) << c.what << "\n" << r.out << r.err;
    }
    // SetUp has already made the global scene, so a single call here is the second.
    const zbtest::ChildResult again = zbtest::run_forked([&] {
        mgr.newAndSetGlobalScene();
        return 0;
    });
    EXPECT_NE((again.out + again.err).find("2重にグローバルシーンを作成しようとした"), std::string::npos);
}

// A list that reads but lacks the cave, or names no conductor family, is
// damaged: the stop names the list to the player.
TEST_F(GameSceneMgr, ADamagedConductorListStopsNamingIt) {
    struct Case {
        const char* what;
        std::string list;
        std::string line;
    };
    // Zeroes read as a count of 0, so cave 0 is already past the end and the entry check at 175
    // stops. The second list has the cave and the floor, but "cavemud" begins like none of the
    // known names, so it gets as far as the choice of music at 289.
    const std::vector<Case> cases = {
        {"zeroed", std::string(64, '\0'), managerPanicAt(175)},
        {"a name of no family", zbtest::conductorListText({{"cavemud_00_0.cnd"}}), managerPanicAt(289)},
    };
    // "tst1" is entry 0, and the floor number and kind keep their defaults, so the music is looked
    // up in the list.
    const auto tutorialCave = [&] {
        ZSGame::CaveFloorInfo floor;
        floor.kind = 1;
        floor.caveId = caveId("tst1");
        mgr.newAndSetCurrentScene(floor);
    };
    for (const Case& c : cases) {
        // Replaces the list that SetUp wrote. The file is read when a cave scene is made, so the
        // next one meets the damage.
        tree.write("user/Brannoc/BgmList_Tutorial.txt", c.list);
        // The scene is tried twice, once for the file's name in the stop and once for the failing
        // line.
        EXPECT_TRUE(stopsForGameFile(tutorialCave, "BgmList_Tutorial.txt")) << c.what;
        EXPECT_TRUE(stopsForGameFile(tutorialCave, c.line)) << c.what;
    }
}

TEST(CaveMusic, TheConductorNamesBeginningChoosesSequenceAndWaveScene) {
    struct Case {
        const char* name;
        const char* sequence;
        int wave;
    };
    // For soil, metal and conc the digits after the name choose among three wave scenes: "00",
    // "05" and anything else. Soil gives 22, 33 and 34, metal 10, 29 and 30, conc 26, 31 and 32; a
    // bare "caveconc" counts as anything else. The other names have one wave scene whatever
    // follows them.
    const std::vector<Case> cases = {
        {"cavesoil_00_1.cnd", "cavesoil.bms", 22}, {"cavesoil_05_1.cnd", "cavesoil.bms", 33},
        {"cavesoil_12_1.cnd", "cavesoil.bms", 34}, {"cavemetal_00.cnd", "cavemetal.bms", 10},
        {"cavemetal_05.cnd", "cavemetal.bms", 29}, {"cavemetal_7.cnd", "cavemetal.bms", 30},
        {"caveconc_00.cnd", "caveconc.bms", 26},   {"caveconc_05.cnd", "caveconc.bms", 31},
        {"caveconc", "caveconc.bms", 32},          {"new153_b.cnd", "new153.bms", 90},
        {"new1x5_q.cnd", "new1x5.bms", 32},        {"cavetile_3.cnd", "cavetile.bms", 24},
        {"caveglass.cnd", "caveglass.bms", 23},    {"cavetsumiki.cnd", "cavetsumiki.bms", 25},
        {"caverelax_1.cnd", "caverelax.bms", 28},
    };
    qastest::processRoot();
    for (const Case& c : cases) {
        // A named string, because the stream reads from its buffer and so needs it to last until
        // the list has been read.
        std::string text = zbtest::conductorListText({{c.name}});
        // Made anew in each pass and destroyed at its end, since two lists may not exist together.
        ZSGame::ConductorList list;
        RamStream stream(text.data(), int(text.size()));
        stream.mode = STREAM_MODE_TEXT;
        list.read(stream);
        const ZSGame::CaveBgmInfo bgm = ZSGame::getCaveBgmInfo(list, 0, 0);
        EXPECT_STREQ(bgm.conductor, c.name);
        EXPECT_STREQ(bgm.sequence, c.sequence) << c.name;
        EXPECT_EQ(bgm.waveScene, c.wave) << c.name;
    }
    // A name of no family gets no default music. The stop begins with the name itself, so the
    // entry can be found in the list.
    const zbtest::ChildResult r = zbtest::run_forked([] {
        std::string text = zbtest::conductorListText({{"forest_theme.cnd"}});
        ZSGame::ConductorList list;
        RamStream stream(text.data(), int(text.size()));
        stream.mode = STREAM_MODE_TEXT;
        list.read(stream);
        ZSGame::getCaveBgmInfo(list, 0, 0);
        return 0;
    });
    EXPECT_NE((r.out + r.err).find("forest_theme.cnd in \"src/plugProjectFenmoreU/ZSGame\" on line 289"),
              std::string::npos)
        << r.err;
}

TEST(SceneDescriptions, FlagsAndCaveNumbers) {
    ZSGame::CaveFloorInfo floor;
    floor.setFlag(1, ZSGame::SceneInfo::kFlagTwoPlayers);
    EXPECT_EQ(floor.getFlag(ZSGame::SceneInfo::kFlagTwoPlayers), 1);
    EXPECT_EQ(floor.getFlag(ZSGame::SceneInfo::kFlagCutscene), 0);
    // With its one flag cleared, the whole word must be 0 again, so setFlag has touched no other
    // bit.
    floor.setFlag(0, ZSGame::SceneInfo::kFlagTwoPlayers);
    EXPECT_EQ(floor.flags, 0u);
    struct Case {
        uint32_t id;
        int number;
    };
    // The cave number is the last character counted from '1', so "ab_4" gives 3 and "ab_1" gives
    // 0. The test cave is taken apart from this rule and gives 0.
    for (const Case& c : std::vector<Case>{
             {ZSGame::CaveFloorInfo::kTestCave, 0}, {caveId("ab_1"), 0}, {caveId("ab_4"), 3}, {caveId("ab_2"), 1}}) {
        floor.caveId = c.id;
        EXPECT_EQ(floor.getCaveNo(), c.number) << std::hex << c.id;
    }
    const zbtest::ChildResult r = zbtest::run_forked([] {
        ZSGame::SceneInfo info;
        // The value has to be 0 or 1. 2 is the first one refused, and it stops the program instead
        // of being taken as set.
        info.setFlag(2, ZSGame::SceneInfo::kFlagTwoPlayers);
        return 0;
    });
    EXPECT_NE((r.out + r.err).find("flagは0 or1です"), std::string::npos) << r.err;
}

} // namespace

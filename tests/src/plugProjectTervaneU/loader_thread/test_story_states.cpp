// The story machine and its states besides the main play: file select and
// load, the day end, the day's results, the world map, a cave floor, a
// cave's results and the two movie states. States that take memory run in a
// child on a section heap of a size the test chooses.
#include <gtest/gtest.h>

#include "gameFlow.h"
#include "pc_port/host/pc_input.h"
#include "Game/Cave/CaveInfo.h"
#include "Game/CellPyramid.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Map/RoomMapMgr.h"
#include "Game/Pellets/PelletKinds.h"
#include "Game/Pellets/PelletMgr.h"
#include "Radar.h"
#include "tests/support/present_2d_recorder.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "DvdThread.h"
#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/PlayData/CommonSaveData.h"
#include "Game/PlayData/Highscore.h"
#include "Game/hooks/overlays.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/NaviStates/Follow.h"
#include "Game/Sections/SingleGameStates.h"
#include "Game/ZibSceneMgr.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Stream.h"
#include "System.h"
#include "pc_port/bramlow_stubs/os/os_interrupt.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/src/plugProjectTervaneU/with_fakes/story_fixture.h"
#include "tests/src/sysVTU/system_child.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"
#include "tests/support/assets_tree.h"
#include "tests/support/course_files.h"
#include "tests/support/effect_archives.h"
#include "tests/support/live_emitters.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/Game/hooks/coop.h"
#include "tests/support/fakes/include/Game/hooks/frontend.h"
#include "tests/support/fakes/include/Game/hooks/modes.h"
#include "tests/support/fakes/include/Game/hooks/plugProjectBrasselU.h"
#include "tests/support/fakes/include/Game/hooks/overlays.h"
#include "tests/support/fakes/include/Game/hooks/plugProjectDremmetU.h"
#include "tests/support/fakes/include/Game/hooks/settings.h"
#include "tests/support/fakes/include/hooks/automation.h"
#include "tests/support/fakes/include/hooks/game2d.h"
#include "tests/support/fakes/include/hooks/modes.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"
#include "tests/support/fakes/pc_port/host/hooks/modes.h"
#include "tests/support/fakes/include/hooks/screen.h"
#include "tests/support/stand_in_system.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/timg_writer.h"
#include "tests/support/yaz_writer.h"

// What the game core handed the 2D scenes, and the answers they give.
using zbtest::fake::sysVTU::game2d;

using namespace Game;
using namespace Game::SingleGame;
using heaptest::inChild;
using storytest::StoryTest;

namespace {

// The story's result screens as the facade's fake keeps them.
zbtest::fake::sysVTU::Game2D& results() { return zbtest::fake::sysVTU::game2d(); }

// Keeps what a state was entered with; the records live on the caller's
// stack, so each is copied at init.
struct Capture : State {
    explicit Capture(Game::SingleGame::StateID id) : State(id) {}
    void init(SingleGameSection*, StateArg* arg) override {
        ++inits;
        hadArg = arg != nullptr;
        if (!arg) return;
        switch (mId) {
        case SGS_Load: load = *static_cast<LoadArg*>(arg); break;
        case SGS_Game: gameType = static_cast<GameArg*>(arg)->type; break;
        case SGS_Movie: movie = static_cast<MovieArg*>(arg)->kind; break;
        case SGS_Ending: ending = static_cast<EndingArg*>(arg)->kind; break;
        case SGS_CaveResult: caveCause = static_cast<CaveResultArg*>(arg)->cause; break;
        case SGS_Zukan: zukanCourse = static_cast<ZukanArg*>(arg)->course; break;
        default: break;
        }
    }
    void cleanup(SingleGameSection*) override { ++cleanups; }
    int inits = 0, cleanups = 0;
    bool hadArg = false;
    LoadArg load;
    int gameType = -1;
    uint32_t movie = 99;
    int ending = -1;
    int caveCause = -1;
    int zukanCourse = -9;
};

// A movie that loads at once and ends when told.
struct ScriptedMovie : StoryMovie {
    void load(int index) override { loads.push_back(index); }
    bool isLoaded() override { return true; }
    bool play() override { return true; }
    bool isEnd() override { return ended; }
    void stop() override { ++stops; }
    void update() override {}
    void draw(Graphics&) override {}
    static inline std::vector<int> loads;
    static inline bool ended = false;
    static inline int stops = 0;
};
StoryMovie* makeScripted() { return new ScriptedMovie; }

class StoryStates : public StoryTest {
protected:
    FileSelect fileSelect() const override { return FileSelect::Real; }
    void SetUp() override {
        zbtest::fake::reset_all();
        StoryTest::SetUp();
        ScriptedMovie::loads.clear();
        ScriptedMovie::ended = false;
        ScriptedMovie::stops = 0;
        storyMovieFactory = makeScripted;
        fileOverlays() = FileOverlays{};
    }
    void TearDown() override {
        StoryTest::TearDown();
        zbtest::fake::reset_all();
    }
    Capture& captureAt(Game::SingleGame::StateID id) { return place(new Capture(id)); }
    // The state in the slot of its id, also as the current state when the
    // one it replaces was current.
    template <typename S>
    S& place(S* state) {
        const bool current = section.mCurrentState && section.mCurrentState->mId == state->mId;
        S& placed = install(state);
        if (current) section.mCurrentState = &placed;
        return placed;
    }
    void enter(Game::SingleGame::StateID id, StateArg* arg = nullptr) { section.mFsm->transit(&section, id, arg); }
    template <typename S>
    S& stateOf(Game::SingleGame::StateID id) {
        return *static_cast<S*>(section.mFsm->getState(id));
    }
    // In a child: a root heap and a section heap of `size` bytes in it.
    void giveHeap(uint32_t size = 1u << 20) {
        QKRExpHeap* root = heaptest::makeRoot(8u << 20);
        root->becomeCurrentHeap();
        section.heap = QKRExpHeap::create(size, root, false);
        section.heap->becomeCurrentHeap();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) section.mFsm->exec(&section);
    }
};

// ---- the machine ----

struct Owner;
// Two steps; a step with no jump stays.
enum StepID : int { kNoJump = -1, kStep0 = 0, kStep1 = 1, kPastSteps = 2 };
struct Step : FSMState<Owner, StepID> {
    Step(StepID id, std::vector<std::string>& log_) : FSMState(id), log(log_) {}
    void init(Owner*, StateArg*) override { log.push_back("init " + std::to_string(mId)); }
    void cleanup(Owner*) override { log.push_back("cleanup " + std::to_string(mId)); }
    void exec(Owner* owner) override;
    std::vector<std::string>& log;
    StepID jumpTo = kNoJump;
};
struct Owner {
    FSMState<Owner, StepID>* mCurrentState = nullptr;
};
void Step::exec(Owner* owner) {
    if (jumpTo == kNoJump) return;
    transit(owner, jumpTo, nullptr);
    log.push_back("after transit");
}
struct TwoSteps : StateMachine<Owner, StepID> {
    explicit TwoSteps(std::vector<std::string>& log) {
        create(2);
        registerState(new Step(kStep0, log));
        registerState(new Step(kStep1, log));
    }
    ~TwoSteps() override {
        for (int i = 0; i < mCount; ++i) delete mStates[i];
    }
};

TEST(StoryMachine, StartCleansNothingAndTransitCleansTheOldStateFirst) {
    std::vector<std::string> log;
    TwoSteps machine(log);
    Owner owner;
    owner.mCurrentState = machine.mStates[1]; // what a stale owner might hold
    machine.start(&owner, kStep0, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"init 0"}));
    EXPECT_EQ(machine.mPreviousID, -1);
    machine.transit(&owner, kStep0, nullptr); // to the current state: cleanup, then init
    EXPECT_EQ(log, (std::vector<std::string>{"init 0", "cleanup 0", "init 0"}));
    EXPECT_EQ(machine.mPreviousID, 0);
    // A transit from inside a state's exec has run both before it returns.
    log.clear();
    static_cast<Step*>(machine.mStates[0])->jumpTo = kStep1;
    machine.exec(&owner);
    EXPECT_EQ(log, (std::vector<std::string>{"cleanup 0", "init 1", "after transit"}));
    EXPECT_EQ(owner.mCurrentState->mId, 1);
    EXPECT_DEATH(machine.transit(&owner, kPastSteps, nullptr), "Z2Assert");
    EXPECT_DEATH(machine.transit(&owner, kNoJump, nullptr), "Z2Assert");
}

TEST_F(StoryStates, TheMachineHoldsTheTwelveStatesAndTheStatesThatNeedAnArgumentStopWithout) {
    EXPECT_EQ(fixSetups, 1); // the start ran the fixed set-up once
    for (int id = 0; id < SGS_StateCount; ++id) {
        ASSERT_NE(section.mFsm->getState(id), nullptr);
        EXPECT_EQ(section.mFsm->getState(id)->mId, id);
    }
    EXPECT_EQ(stateId(), SGS_File);
    EXPECT_EQ(section.mFsm->mPreviousID, -1);
    for (auto id : {SGS_Load, SGS_DayEnd, SGS_CaveResult, SGS_Movie}) {
        SCOPED_TRACE(id);
        EXPECT_DEATH(enter(id, nullptr), "Z2Assert");
    }
}

// ---- file select ----

// The course list of those records, made the game's.
void readCourses(Stages& stages, const std::vector<zbtest::CourseRecord>& courses) {
    std::string text = zbtest::stagesText(courses);
    std::vector<uint8_t> bytes(text.begin(), text.end());
    RamStream in(bytes.data(), int(bytes.size()));
    in.mode = STREAM_MODE_TEXT;
    in.tabDepth = 0;
    stages.read(in);
    stageList = &stages;
}

TEST_F(StoryStates, TheSaveFlagSendsTheStoryOn) {
    auto r = inChild([&] {
        giveHeap();
        Capture& movie = captureAt(SGS_Movie);
        Capture& select = captureAt(SGS_Select);
        Capture& load = captureAt(SGS_Load);
        Capture& ending = captureAt(SGS_Ending);
        auto& file = stateOf<FileState>(SGS_File);
        PlayData& data = playData();
        data.mSaved = 0;
        file.decideBySaveFlag(&section);
        HCHECK_EQ(stateId(), SGS_Movie);
        HCHECK_EQ(movie.movie, 0u);
        enter(SGS_File);
        data.mSaved = 1;
        file.decideBySaveFlag(&section);
        HCHECK_EQ(stateId(), SGS_Select);
        HCHECK(!select.hadArg);
        enter(SGS_File);
        data.mSaved = 3;
        data.setCurrentCave(makeID32("tc01"), 2);
        file.decideBySaveFlag(&section);
        HCHECK_EQ(stateId(), SGS_Load);
        HCHECK(load.load.inCave == 1 && load.load.skip == 1 && load.load.nextFloor == 0 && load.load.type == 0);
        HCHECK_EQ(section.mCurrentFloor, 2);
        HCHECK(section.mInCave);
        enter(SGS_File);
        data.mSaved = 4;
        file.decideBySaveFlag(&section);
        HCHECK_EQ(stateId(), SGS_Ending);
        HCHECK_EQ(ending.ending, int(kEndingPlayed));
    });
    EXPECT_CHILD_OK(r);
    EXPECT_DEATH(
        {
            playData().mSaved = 5;
            stateOf<FileState>(SGS_File).decideBySaveFlag(&section);
        },
        "unknown saveFlag \\(5\\)");
    // A save at a course's morning without its course stops.
    EXPECT_DEATH(
        {
            playData().mSaved = 2;
            stateOf<FileState>(SGS_File).decideBySaveFlag(&section);
        },
        "Z2Assert");
}

TEST_F(StoryStates, AMorningSaveStartsItsCourseWithTheCaptainsState) {
    auto r = inChild([&] {
        giveHeap();
        zbtest::CourseRecord record;
        record.keys = {{"name", "forest"}};
        Stages stages{Stages::Empty{}};
        readCourses(stages, {record, record});
        Capture& load = captureAt(SGS_Load);
        PlayData& data = playData();
        data.setCurrentCourse(1);
        for (int bits : {3, 1, 0}) {
            enter(SGS_File);
            data.mSaved = 2;
            data.mKestorDown = uint8_t(bits);
            stateOf<FileState>(SGS_File).decideBySaveFlag(&section);
            HCHECK_EQ(stateId(), SGS_Load);
            HCHECK(section.mCurrentCourse == stages.getCourseInfo(1));
            HCHECK(load.load.inCave == 0 && load.load.skip == 1 && load.load.nextFloor == 0);
            HCHECK_EQ(int(load.load.type), bits == 3 ? 2 : 1);
        }
        stageList = nullptr;
    });
    EXPECT_CHILD_OK(r);
}

// A test boot starts a new game with every area open and the test's presets
// on its area's course, then goes where its kind says: the course's load,
// the area select, or the load of its cave's floor.
TEST_F(StoryStates, ATestBootStartsANewGameWhereItsKindSays) {
    auto r = inChild([&] {
        giveHeap();
        zbtest::CourseRecord plain;
        plain.keys = {{"name", "forest"}};
        zbtest::CourseRecord withCave = plain;
        withCave.caves = {{"tc01", 3, "tc01.txt"}};
        Stages stages{Stages::Empty{}};
        readCourses(stages, {plain, withCave});
        Capture& load = captureAt(SGS_Load);
        Capture& select = captureAt(SGS_Select);
        struct Case {
            int kind, area, state;
            uint8_t inCave;
        } cases[] = {{0, 0, SGS_Load, 0}, {1, 0, SGS_Select, 0}, {2, 1, SGS_Load, 1}};
        auto& boot = zbtest::fake::sysVTU::automation();
        for (const Case& c : cases) {
            fileOverlays() = FileOverlays{};
            section.mInCave = false;
            boot = {};
            boot.testBootKind = c.kind;
            boot.testBootArea = c.area;
            boot.testBootCaveId = makeID32("tc01");
            boot.testBootSublevel = 2;
            enter(SGS_File);
            frames(1); // the first frame takes the heap; no menu opens
            HCHECK_EQ(zbtest::fake::game::overlayScreens().captains.opens, 0);
            frames(1);
            HCHECK_EQ(stateId(), c.state);
            HCHECK_EQ(boot.presetsApplied, 1);
            HCHECK(section.mCurrentCourse == stages.getCourseInfo(c.area));
            PlayData& data = playData();
            HCHECK(data.courseOpen(0) && data.courseOpen(1));
            HCHECK(data.hasContainer(0) && data.hasBootContainer(2));
            // Five cutscenes stay unseen for the test to watch.
            HCHECK(data.isDemoFlag(1) && !data.isDemoFlag(27) && !data.isDemoFlag(50));
            HCHECK_EQ(boot.caveSquadsFilled, c.kind == 2 ? 1 : 0);
            HCHECK_EQ(section.mInCave, c.kind == 2);
            if (c.state == SGS_Select) HCHECK(!select.hadArg);
            if (c.state != SGS_Load) continue;
            HCHECK(load.load.inCave == c.inCave && load.load.skip == 1 && load.load.nextFloor == 0);
            if (c.kind != 2) continue;
            HCHECK_EQ(section.mCurrentFloor, 2);
            HCHECK_EQ(section.mCaveId, makeID32("tc01"));
            HCHECK(std::strcmp(section.getCaveFilename(), "tc01.txt") == 0);
            uint32_t caveId = 0;
            int floor = -1;
            data.getCurrentCave(&caveId, &floor);
            HCHECK(caveId == makeID32("tc01") && floor == 2);
            HCHECK_EQ(data.getCurrentCourse(), 1);
        }
        stageList = nullptr;
    });
    EXPECT_CHILD_OK(r);
}

TEST_F(StoryStates, BackingOutOfTheControllerScreenLeavesTheSection) {
    auto r = inChild([&] {
        giveHeap();
        // The flat controller screen opens on a co-op stage unless the
        // headset already handled the title's Coop.
        struct Case {
            bool coopStage, titleCoop;
            int controllerOpens, captainOpens;
        } cases[] = {{true, false, 1, 0}, {true, true, 0, 1}, {false, false, 0, 1}};
        auto& shown = zbtest::fake::game::overlayScreens();
        for (const Case& c : cases) {
            shown = {};
            shown.controllers.open = shown.captains.open = true;
            fileOverlays() = FileOverlays{};
            zbtest::fake::sysVTU::modes().coopStoryStage = c.coopStage;
            zbtest::fake::game::titleCoop().handled = c.titleCoop;
            enter(SGS_File);
            frames(1);
            HCHECK_EQ(shown.controllers.opens, c.controllerOpens);
            HCHECK_EQ(shown.captains.opens, c.captainOpens);
        }
        // Backing out of the controller screen leaves the story and drops
        // the players' device choices. The file select is drawn without the
        // scene's post-processing until it is left.
        pc_input_assign_player_device(1, PC_PLAYER_DEVICE_KEYBOARD, -1);
        shown = {};
        shown.controllers.open = true;
        fileOverlays() = FileOverlays{};
        zbtest::fake::sysVTU::modes().coopStoryStage = true;
        zbtest::fake::game::titleCoop().handled = false;
        present2drec::record().postAllowed = -1;
        enter(SGS_File);
        HCHECK_EQ(present2drec::record().postAllowed, 0);
        frames(3);
        HCHECK(!section.mExitRequested);
        shown.controllers.open = false;
        shown.controllers.result = kOverlayBackedOut;
        frames(1);
        HCHECK(section.mExitRequested);
        HCHECK_EQ(shown.captains.opens, 0);
        HCHECK_EQ(pc_input_get_player_device(1, nullptr), PC_PLAYER_DEVICE_AUTO);
        stateOf<FileState>(SGS_File).cleanup(&section);
        HCHECK_EQ(present2drec::record().postAllowed, 1);
    });
    EXPECT_CHILD_OK(r);
}

TEST_F(StoryStates, ANewGameFromFileSelectPlaysTheOpening) {
    auto r = inChild([&] {
        giveHeap();
        Capture& movie = captureAt(SGS_Movie);
        auto& captains = zbtest::fake::game::overlayScreens().captains;
        captains.open = true;
        enter(SGS_File);
        frames(1); // set-up: the captains screen opens, the play data is reset
        HCHECK_EQ(captains.opens, 1);
        frames(2);
        HCHECK_EQ(stateId(), SGS_File);
        HCHECK_EQ(zbtest::fake::game::fileSelect().starts, 0);
        captains.open = false;
        frames(2);
        HCHECK_EQ(zbtest::fake::game::fileSelect().creates, 1);
        HCHECK_EQ(zbtest::fake::game::fileSelect().starts, 1);
        // The file select plays in its own sound scene.
        const ZSGame::ZibScene* scene = ZSGame::ZibSceneMgr::getCurrentScene();
        HCHECK(scene && scene->kind == ZSGame::ZibSceneMgr::kFileSelect);
        frames(1);
        HCHECK_EQ(zbtest::fake::game::fileSelect().updates, 1);
        HCHECK_EQ(stateId(), SGS_File);
        playData().mSaved = 0;
        zbtest::fake::game::fileSelect().finished = true;
        zbtest::fake::game::fileSelect().result = 1;
        const int resetsBefore = zbtest::fake::game::fileSelect().resets;
        frames(1);
        HCHECK_EQ(stateId(), SGS_Movie);
        HCHECK_EQ(movie.inits, 1);
        HCHECK_EQ(Play::day(), 0u);
        // Leaving the state resets the flow before its heap goes.
        HCHECK_EQ(zbtest::fake::game::fileSelect().resets, resetsBefore + 1);
        HCHECK(ZSGame::ZibSceneMgr::getCurrentScene() == nullptr);
    });
    EXPECT_CHILD_OK(r);
}

// The screens' sparkles (the card dialog's answer cursors among them) move
// on every frame of the file select, whatever screen holds the story, and
// the save's decision clears them before the story goes on.
TEST_F(StoryStates, TheFileSelectMovesTheScreensSparklesOnAndItsDecisionClearsThem) {
    auto r = inChild([&] {
        giveHeap(4u << 20);
        std::vector<uint8_t> game = zbtest::effects::archive(zbtest::effects::screenIds());
        zbtest::effects::installScreenManager(game);
        captureAt(SGS_Movie);
        auto& captains = zbtest::fake::game::overlayScreens().captains;
        captains.open = true;
        enter(SGS_File);
        frames(1); // set-up: the Captains screen holds the story from here
        const Vector2<float> at(10.0f, 20.0f);
        const auto live = [] { return zbtest::effects::liveEmitters(particle2dMgr->emitterMgr).size(); };
        // The change smoke ends once its particles have (five frames of them,
        // each ten frames long); a cursor stays.
        HCHECK(particle2dMgr->create(zbtest::effects::kChangeSmoke.id, at, 0, 0) != nullptr);
        HCHECK(particle2dMgr->create(zbtest::effects::kKeptCursorSparkle, at, 0, 0) != nullptr);
        frames(20);
        HCHECK_EQ(live(), 1u);
        HCHECK_EQ(stateId(), SGS_File);
        playData().mSaved = 0;
        stateOf<FileState>(SGS_File).decideBySaveFlag(&section);
        HCHECK_EQ(stateId(), SGS_Movie);
        HCHECK_EQ(live(), 0u);
    });
    EXPECT_CHILD_OK(r);
}

// The file state's load job makes the flow in the state's heap on the loader
// thread; the state left while the job runs gives that heap back only once
// the job has ended. The test thread leaves the state with interrupts off,
// the job waits for them before it looks at the heap: a state that waited
// for the job let go of the lock in that wait, one that did not gave the heap
// back first.
struct FileJobMeeting {
    std::mutex mutex;
    std::condition_variable changed;
    bool creating = false;
    bool leaving = false;
    FileState* state = nullptr;
    bool heapKeptThroughTheJob = false;
    void set(bool FileJobMeeting::*flag) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            this->*flag = true;
        }
        changed.notify_all();
    }
    void waitFor(bool FileJobMeeting::*flag) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return this->*flag; });
    }
};
FileJobMeeting* fileJobMeeting = nullptr;

TEST_F(StoryStates, LeavingTheFileSelectWhileItsJobLoadsKeepsTheStatesHeapUntilTheJobEnds) {
    auto r = inChild([&] {
        giveHeap(2u << 20);
        sys = zbtest::standInSystem(1.0f / 60.0f);
        sys->dvdThread = new DvdThread(0x8000, 16, 29);
        FileJobMeeting meeting;
        fileJobMeeting = &meeting;
        FileState& file = stateOf<FileState>(SGS_File);
        meeting.state = &file;
        zbtest::fake::game::fileSelect().duringCreate = [](QKRHeap* heap) {
            FileJobMeeting& m = *fileJobMeeting;
            m.set(&FileJobMeeting::creating);
            m.waitFor(&FileJobMeeting::leaving);
            const int level = pc_os_disable_interrupts();
            m.heapKeptThroughTheJob = m.state->mHeap.heap == heap && heap != nullptr;
            if (m.heapKeptThroughTheJob) QKRHeap::free(QKRHeap::alloc(64, 4, heap), heap);
            pc_os_restore_interrupts(level);
        };
        enter(SGS_File);
        frames(1); // the job goes to the loader thread
        meeting.waitFor(&FileJobMeeting::creating);
        const int resetsBefore = zbtest::fake::game::fileSelect().resets;
        const int level = pc_os_disable_interrupts();
        meeting.set(&FileJobMeeting::leaving);
        file.cleanup(&section);
        pc_os_restore_interrupts(level);
        sys->dvdThread->sync(&section.mLoadCommand, false);
        HCHECK(meeting.heapKeptThroughTheJob);
        HCHECK(!file.mHeap);
        HCHECK(QKRHeap::getCurrentHeap() == section.heap);
        HCHECK_EQ(zbtest::fake::game::fileSelect().resets, resetsBefore + 1);
        zbtest::fake::game::fileSelect().duringCreate = nullptr;
        sys = nullptr;
    });
    EXPECT_CHILD_OK(r);
}

// ---- the speedrun practice point ----

// A whole point: the play data as saved with that Brask total and flag.
std::vector<uint8_t> practiceStream(int money, uint8_t saved = 1) {
    PlayData& data = playData();
    const int32_t moneyBefore = data.mMoney;
    const uint8_t savedBefore = data.mSaved;
    data.mMoney = money;
    data.mSaved = saved;
    std::vector<uint8_t> bytes(PlayData::kStreamSize, 0);
    RamStream out(bytes.data(), PlayData::kStreamSize);
    data.write(out);
    data.mMoney = moneyBefore;
    data.mSaved = savedBefore;
    return bytes;
}

TEST_F(StoryStates, APracticePointIsAppliedOnlyWhole) {
    PlayData& data = playData();
    data.mMoney = 77;
    const std::vector<uint8_t> good = practiceStream(4321);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool applies;
    } cases[] = {
        {"short", std::vector<uint8_t>(good.begin(), good.begin() + 200), false},
        {"one byte over",
         [&] {
             auto b = good;
             b.push_back(0);
             return b;
         }(),
         false},
        {"corrupt", std::vector<uint8_t>(PlayData::kStreamSize, 0xEE), false},
        {"empty", {}, false},
        {"whole", good, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStdout();
        const bool applied = applyPracticePoint(c.bytes.data(), c.bytes.size());
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(applied, c.applies);
        EXPECT_EQ(data.mMoney, c.applies ? 4321 : 77);
        if (!c.applies) {
            EXPECT_NE(out.find("practice point refused"), std::string::npos);
        }
    }
}

TEST_F(StoryStates, APracticeDayOfOneOrNoneStartsFreshAndAMissingPointFallsBackToDayOne) {
    auto r = inChild([&] {
        giveHeap();
        captureAt(SGS_Movie);
        captureAt(SGS_Select);
        auto& run = zbtest::fake::game::storyRun();
        zbtest::fake::host::modes().speedrun = true;
        struct Case {
            int day;
            bool hasPoint;
            int dayAfter;
        } cases[] = {{0, true, 0}, {1, true, 1}, {5, false, 1}, {5, true, 5}};
        for (const Case& c : cases) {
            run.practiceDay = c.day;
            run.hasPoint = c.hasPoint;
            run.point = practiceStream(999);
            playData().mMoney = 5;
            playData().mSaved = 0;
            auto& speedrun = zbtest::fake::game::overlayScreens().speedrun;
            speedrun = {};
            speedrun.open = true;
            enter(SGS_File);
            frames(1);
            HCHECK_EQ(speedrun.opens, 1);
            speedrun.open = false;
            speedrun.result = kOverlayGoOn;
            frames(1);
            HCHECK_EQ(run.practiceDay, c.dayAfter);
            const bool applied = c.day > 1 && c.hasPoint;
            HCHECK_EQ(playData().mMoney, applied ? 999 : 0);
            // A point was saved past the opening, so it resumes there.
            HCHECK_EQ(stateId(), applied ? SGS_Select : SGS_Movie);
        }
    });
    EXPECT_CHILD_OK(r);
}

// ---- the load ----

// In speedrun mode the settings screen holds the story; backing out ends
// it, a Challenge category or a Challenge start hands the run to the
// challenge mode, and going on starts a fresh run from the opening.
TEST_F(StoryStates, TheSpeedrunScreenDecidesBetweenARunTheChallengeModeAndLeaving) {
    auto r = inChild([&] {
        giveHeap();
        captureAt(SGS_Movie);
        auto& run = zbtest::fake::game::storyRun();
        auto& speedrun = zbtest::fake::game::overlayScreens().speedrun;
        zbtest::fake::host::modes().speedrun = true;
        struct Case {
            bool challengeStart, open;
            int result;
            bool challengeCategory;
            int opens;
            bool leaves;
            int resets, state;
            bool toChallenge;
        } cases[] = {
            {false, true, kOverlayStillOpen, false, 1, false, 0, SGS_File, false},
            {false, false, kOverlayBackedOut, false, 1, true, 0, SGS_File, false},
            {false, false, kOverlayGoOn, true, 1, true, 1, SGS_File, true},
            {true, false, kOverlayStillOpen, false, 0, true, 1, SGS_File, true},
            {false, false, kOverlayGoOn, false, 1, false, 1, SGS_Movie, false},
        };
        for (const Case& c : cases) {
            GameFlow::sectionFlag = GameFlow::MainTitle;
            run = {};
            run.challengeStart = c.challengeStart;
            run.challengeCategory = c.challengeCategory;
            speedrun = {};
            speedrun.open = c.open;
            speedrun.result = c.result;
            fileOverlays() = FileOverlays{};
            section.mExitRequested = false;
            playData().mSaved = 0;
            enter(SGS_File);
            frames(2); // the screen opens; then its answer is taken
            HCHECK_EQ(speedrun.opens, c.opens);
            HCHECK_EQ(section.mExitRequested, c.leaves);
            HCHECK_EQ(run.resets, c.resets);
            HCHECK_EQ(stateId(), c.state);
            HCHECK_EQ(GameFlow::sectionFlag == GameFlow::Challenge, c.toChallenge);
            HCHECK_EQ(zbtest::fake::game::overlayScreens().captains.opens, 0);
        }
    });
    EXPECT_CHILD_OK(r);
}

TEST_F(StoryStates, TheLoadWaitsForItsTitleAndShowsItFiveSeconds) {
    static int loads = 0;
    loads = 0;
    LoadState::stageLoader = [](SingleGameSection*) { ++loads; };
    Capture& game = captureAt(SGS_Game);
    Capture& cave = captureAt(SGS_Cave);
    LoadArg arg;
    arg.inCave = 0;
    arg.skip = 1;
    arg.nextFloor = 0;
    arg.type = 5;
    // The stage to come starts with no points on the section's radar.
    ASSERT_NE(Radar::mgr, nullptr);
    struct Spot final : Game::TPositionObject {
        Vector3f getPosition() override { return Vector3f(0.0f, 0.0f, 0.0f); }
    } point;
    Radar::mgr->attachPoint(&point, 2, 0);
    enter(SGS_Load, &arg);
    EXPECT_EQ(Radar::mgr->activeCount(), 0);
    frames(20); // never drawn: never queued
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(facade.courseTitle, 0);
    Graphics g;
    stateOf<LoadState>(SGS_Load).draw(&section, g);
    frames(1);
    EXPECT_EQ(loads, 1);
    // The stage is ready at once; the title stays until 5.0 s have gone.
    const float dt = systemFrameTime();
    int n = 1;
    while (stateId() == SGS_Load && n < 1000) {
        frames(1);
        ++n;
    }
    EXPECT_EQ(stateId(), SGS_Game);
    // Every frame after the first counts, drawn or not: the title stays
    // 5.0 s, to the frame.
    const float shown = float(20 + n) * dt;
    EXPECT_GE(shown, 4.999f);
    EXPECT_LE(shown, 5.0f + dt * 1.01f);
    EXPECT_EQ(game.gameType, 5);
    EXPECT_EQ(loads, 1);
    // The next floor of a cave: its title and the cave state.
    section.mCurrentFloor = 1;
    LoadArg next;
    next.inCave = 0;
    next.skip = 1;
    next.nextFloor = 1;
    next.type = 1;
    enter(SGS_Load, &next);
    frames(1);
    EXPECT_EQ(facade.floorTitle, 3);
    stateOf<LoadState>(SGS_Load).draw(&section, g);
    frames(400);
    EXPECT_EQ(stateId(), SGS_Cave);
    EXPECT_EQ(cave.inits, 1);
    LoadState::stageLoader = [](SingleGameSection* s) { s->setupFloatMemory(); };
}

// A stage load held on the loader thread until the test opens it.
struct HeldLoad {
    void run() {
        ++runs;
        std::unique_lock<std::mutex> lock(mutex);
        opened.wait(lock, [this] { return open; });
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    std::atomic<int> runs{0};
};
HeldLoad* heldLoad = nullptr;

// The stage takes a second of the section's clock on the loader thread
// (frames go on meanwhile); the title still stays its five seconds in all,
// not five after the load.
TEST_F(StoryStates, ALoadOfOneSecondStillShowsTheTitleFiveSeconds) {
    Capture& game = captureAt(SGS_Game);
    auto r = inChild([&] {
        heaptest::makeRoot(8u << 20)->becomeCurrentHeap();
        constexpr float kFrame = 1.0f / 30.0f;
        sys = zbtest::standInSystem(kFrame);
        sys->dvdThread = new DvdThread(0x8000, 16, 29);
        HeldLoad held;
        heldLoad = &held;
        LoadState::stageLoader = [](SingleGameSection*) { heldLoad->run(); };
        LoadArg arg;
        arg.inCave = 0;
        arg.skip = 1;
        arg.type = 1;
        enter(SGS_Load, &arg);
        frames(1);
        Graphics g;
        stateOf<LoadState>(SGS_Load).draw(&section, g);
        int n = 1;
        // Queued on the next frame; held for a second of frames.
        while (stateOf<LoadState>(SGS_Load).mElapsed < 1.0f && n < 100) {
            frames(1);
            ++n;
        }
        HCHECK(stateOf<LoadState>(SGS_Load).mQueued);
        HCHECK(!sys->isLoadJobDone(&section.mLoadCommand));
        HCHECK_EQ(stateId(), SGS_Load);
        HCHECK(stateOf<LoadState>(SGS_Load).mElapsed >= 1.0f);
        const float loadedAt = float(n) * kFrame;
        held.release();
        HCHECK(sys->dvdThread->sync(&section.mLoadCommand, false));
        HCHECK_EQ(held.runs.load(), 1);
        while (stateId() == SGS_Load && n < 1000) {
            frames(1);
            ++n;
        }
        HCHECK_EQ(stateId(), SGS_Game);
        HCHECK_EQ(game.gameType, 1);
        // The title's time runs from its first frame: 5.0 s to the frame,
        // the second of loading inside them.
        const float shown = stateOf<LoadState>(SGS_Load).mElapsed;
        HCHECK(loadedAt >= 1.0f && loadedAt < 1.0f + 2 * kFrame);
        HCHECK(shown >= 4.999f && shown < 5.0f + kFrame);
        HCHECK(n >= 150 && n <= 152);
        if (shown < 4.999f || shown >= 5.0f + kFrame) std::fprintf(stderr, "shown %f\n", double(shown));
        sys = nullptr;
    });
    EXPECT_CHILD_OK(r);
    LoadState::stageLoader = [](SingleGameSection* s) { s->setupFloatMemory(); };
}

// The stage's heap, made current on the loader thread where the stage is
// built, is the playing thread's current heap too once play starts: the
// section's heap gave it all its room, so what the stage allocates while it
// runs must land there. Each cave floor's load again.
TEST_F(StoryStates, PlayGoesOnInTheHeapTheLoaderThreadBuiltTheStageIn) {
    captureAt(SGS_Game);
    captureAt(SGS_Cave);
    auto r = inChild([&] {
        QKRExpHeap* root = heaptest::makeRoot(8u << 20);
        root->becomeCurrentHeap();
        sys = zbtest::standInSystem(1.0f / 30.0f);
        sys->dvdThread = new DvdThread(0x8000, 16, 29);
        static QKRHeap* stageHeap = nullptr;
        static QKRHeap* loaderHeap = nullptr;
        // What setupFloatMemory does with the heaps, on the loader thread.
        LoadState::stageLoader = [](SingleGameSection* s) {
            s->mFloatHeap = QKRExpHeap::create(1u << 20, QKRHeap::getCurrentHeap(), true);
            s->mFloatHeap->becomeCurrentHeap();
            stageHeap = s->mFloatHeap;
            loaderHeap = QKRHeap::getCurrentHeap();
        };
        const struct {
            uint8_t nextFloor;
            int state;
        } loads[] = {{0, SGS_Game}, {1, SGS_Cave}};
        for (const auto& load : loads) {
            section.mFloatHeap = nullptr;
            root->becomeCurrentHeap();
            LoadArg arg;
            arg.inCave = 0;
            arg.skip = 1;
            arg.nextFloor = load.nextFloor;
            arg.type = 1;
            enter(SGS_Load, &arg);
            frames(1);
            Graphics g;
            stateOf<LoadState>(SGS_Load).draw(&section, g);
            for (int n = 0; stateId() == SGS_Load && n < 1000; ++n) {
                frames(1);
                if (stateOf<LoadState>(SGS_Load).mQueued) sys->dvdThread->sync(&section.mLoadCommand, false);
            }
            HCHECK_EQ(stateId(), load.state);
            HCHECK(stageHeap != nullptr && loaderHeap == stageHeap);
            HCHECK(QKRHeap::getCurrentHeap() == stageHeap);
        }
        sys = nullptr;
    });
    EXPECT_CHILD_OK(r);
    LoadState::stageLoader = [](SingleGameSection* s) { s->setupFloatMemory(); };
}

// ---- the day end ----

TEST(StoryDayEnd, TheMusicFollowsTheDaysHaul) {
    const struct {
        int collected;
        uint32_t music;
    } cases[] = {{0, 0xc0011004}, {1, 0xc0011002}, {14, 0xc0011002}, {15, 0xc0011003}, {40, 0xc0011003}};
    for (const auto& c : cases) EXPECT_EQ(dayEndMusic(c.collected), c.music) << c.collected;
}

TEST_F(StoryStates, TheDayEndPausesSoftlyOnlyForTheSunset) {
    struct Case {
        int cause;
        const char* movie;
        const char* pause;
    } cases[] = {{1, "s06_dayend_zibbetzero", "pause 0 s06_dayend"}, {2, "s04_dayend_kestodown", "pause 0 s04_dayend"}};
    for (const Case& c : cases) {
        auto r = inChild([&] {
            systest::startSystem(false);
            captureAt(SGS_MainResult);
            DayEndArg arg(uint16_t(c.cause));
            enter(SGS_DayEnd, &arg);
            HCHECK(pauses.back() == "pause 1 dayend");
            frames(1);
            HCHECK(std::strcmp(movies.mLastName, c.movie) == 0);
            HCHECK(pauses.back() == c.pause);
            HCHECK_EQ(zbtest::fake::game::storyRun().dayEndCourse, 0);
        });
        EXPECT_CHILD_OK(r) << c.cause;
    }
    // The sunset needs a captain to play it.
    EXPECT_DEATH(
        {
            systest::startSystem(false);
            DayEndArg sunset(0);
            enter(SGS_DayEnd, &sunset);
            frames(1);
        },
        "no alive:s01_dayend");
}

// Whatever the ship was taking in, its pod closes as the day ends.
TEST_F(StoryStates, TheDayEndClosesTheShipsPod) {
    auto r = inChild([&] {
        systest::startSystem(false);
        captureAt(SGS_MainResult);
        ItemOnyon::Mgr onions;
        Onyon ship;
        ship.kind = Onyon::kKindShip;
        ship.shipState = Onyon::ShipTaking;
        ship.mAnimSpeed = 30.0f;
        onions.ship = &ship;
        ItemOnyon::mgr = &onions;
        DayEndArg arg(1);
        enter(SGS_DayEnd, &arg);
        ItemOnyon::mgr = nullptr;
        HCHECK_EQ(int(ship.shipState), int(Onyon::ShipClosed));
        HCHECK_EQ(ship.mAnimSpeed, 0.0f);
    });
    EXPECT_CHILD_OK(r);
}

// A carcass pool of a few slots, the only kind of the pellet manager.
struct FewCarcasses : PelletCarcass::Mgr {
    void allocPool() override { buildPool(3); }
};

// What lies about the field goes with the day; what the Zibbis carry stays
// theirs, out of a pool that starts the night empty.
TEST_F(StoryStates, TheDayEndRemovesThePelletsNobodyCarriesAndEmptiesThePools) {
    auto r = inChild([&] {
        systest::startSystem(false);
        captureAt(SGS_MainResult);
        PelletMgr pellets;
        auto* carcasses = new FewCarcasses;
        carcasses->allocPool();
        pellets.mMgrs[0] = carcasses;
        pellets.mMgrCount = 1;
        pelletMgr = &pellets;
        Pellet* lying[2] = {carcasses->birth(), carcasses->birth()};
        Pellet* carried = carcasses->birth();
        for (Pellet* p : {lying[0], lying[1], carried}) p->setAlive(true);
        carried->mCarried = true;
        DayEndArg arg(1);
        enter(SGS_DayEnd, &arg);
        HCHECK(!lying[0]->isAlive() && !lying[1]->isAlive());
        HCHECK(carried->isAlive());
        HCHECK_EQ(carcasses->getUsedCount(), 0);
        HCHECK_EQ(carcasses->getNextAlive(0), carcasses->getPoolEnd());
    });
    EXPECT_CHILD_OK(r);
}

// The take-off empties the creature cells before the enemies go; the
// sunset's start leaves them.
TEST_F(StoryStates, TheTakeOffEmptiesTheCreatureCells) {
    auto r = inChild([&] {
        systest::startSystem(false);
        captureAt(SGS_MainResult);
        CellPyramid pyramid;
        pyramid.create(Rectf(0, 0, 1080, 1080), 108.0f);
        cellPyramid = &pyramid;
        DayEndArg arg(1);
        enter(SGS_DayEnd, &arg);
        const uint32_t built = pyramid.mGeneration;
        MovieConfig movie;
        movie.setFolder("s06_dayend_zibbetzero");
        section.onMovieStart(&movie, 0, 0);
        HCHECK_EQ(pyramid.mGeneration, built);
        movie.setFolder("s21_dayend_takeoff");
        section.onMovieStart(&movie, 0, 0);
        HCHECK(pyramid.mGeneration != built);
    });
    EXPECT_CHILD_OK(r);
}

// ---- the day's results ----

TEST(StoryMainResult, TheMailFollowsTheBraskTotal) {
    const struct {
        int money;
        int mail;
    } cases[] = {{2999, 49}, {3000, 50}, {4999, 50}, {5000, 51}, {7999, 51}, {8000, 52}, {9999, 52}};
    for (const auto& c : cases) EXPECT_EQ(resultMail(c.money, 0), c.mail) << c.money;
    EXPECT_EQ(resultMail(10000, 0), 53);
    EXPECT_EQ(resultMail(10000, PlayData::kSecondCaptain), 54);
    EXPECT_EQ(resultMail(12000, PlayData::kFinalEnding | PlayData::kSecondCaptain), 55);
}

TEST_F(StoryStates, AnEmptyDayStillOpensItsResultAndQuittingGoesToFileSelect) {
    auto r = inChild([&] {
        Capture& file = captureAt(SGS_File);
        playData().mMoney = 5000;
        enter(SGS_MainResult);
        frames(1); // the list is made at once here: the cutscene starts
        HCHECK(std::strcmp(movies.mLastName, "s02_dayend_result") == 0);
        HCHECK_EQ(stateOf<MainResultState>(SGS_MainResult).mListed, 0);
        frames(198);
        HCHECK_EQ(results().dayEndResultOpens, 0);
        frames(1);
        HCHECK_EQ(results().dayEndResultOpens, 1);
        HCHECK_EQ(results().dayEndResult.mail.category, 51);
        HCHECK_EQ(results().dayEndResult.item.money, 5000);
        HCHECK_EQ(int(playData().mSaved), 1);
        const int resets = screens.sceneResets;
        results().dayEndResultState = 2;
        frames(1);
        HCHECK_EQ(stateId(), SGS_File);
        HCHECK_EQ(file.inits, 1);
        HCHECK(movies.mStops > 0);
        HCHECK_EQ(screens.sceneResets, resets + 1); // the result screen closed
    });
    EXPECT_CHILD_OK(r);
}

// The creature page's numbers are read before the population shifts into
// the day before, and today's deaths are folded into the game's between
// reading them and reading the game's.
TEST_F(StoryStates, TheDaysResultsReadThePopulationAndDeathsBeforeShiftingThem) {
    auto r = inChild([&] {
        PlayData& data = playData();
        data.mDayEndPrevious[0] = 4, data.mDayEndCurrent[0] = 9;   // colour 0: the page's third slot
        data.mDayEndPrevious[1] = 7, data.mDayEndCurrent[1] = 3;   // colour 1: its first
        data.mDayEndPrevious[5] = 11, data.mDayEndCurrent[5] = 12; // the totals
        data.setContainer(1);
        const int gameBefore = DeathMgr::getTotal(DeathMgr::Drowned);
        DeathMgr::inc(DeathMgr::Drowned);
        DeathMgr::inc(DeathMgr::Drowned);
        enter(SGS_MainResult);
        frames(200);
        HCHECK_EQ(results().dayEndResultOpens, 1);
        const wn::Screen::DayEndCreatureRecord* numbers = results().dayEndResult.incP.record;
        HCHECK(numbers != nullptr);
        if (!numbers) return;
        HCHECK_EQ(numbers->previous[0], 7);
        HCHECK_EQ(numbers->now[0], 3);
        HCHECK_EQ(numbers->previous[2], 4);
        HCHECK_EQ(numbers->now[2], 9);
        HCHECK_EQ(numbers->previous[5], 11);
        HCHECK_EQ(numbers->now[5], 12);
        HCHECK_EQ(numbers->deathsToday[DeathMgr::Drowned], 2);
        HCHECK_EQ(numbers->deathsGame[DeathMgr::Drowned], gameBefore + 2);
        HCHECK_EQ(int(numbers->onions), 1); // colour 1 is the first slot
        HCHECK_EQ(DeathMgr::getToday(DeathMgr::Drowned), 0);
        HCHECK_EQ(data.getDayEndPrevious(0), 9);
        HCHECK_EQ(data.getDayEndPrevious(5), 12);
    });
    EXPECT_CHILD_OK(r);
}

// The result screen, which keeps its last page up, is closed as the state
// goes: it does not stand over the world map.
TEST_F(StoryStates, TheResultsCutsceneEndsOnTheWorldMap) {
    Capture& select = captureAt(SGS_Select);
    enter(SGS_MainResult);
    frames(200);
    const int resets = screens.sceneResets;
    MovieConfig done;
    done.setFolder("s02_dayend_result");
    section.onMovieDone(&done, 0, 0);
    frames(1);
    EXPECT_EQ(stateId(), SGS_Select);
    EXPECT_EQ(select.inits, 1);
    EXPECT_EQ(screens.sceneResets, resets + 1);
    EXPECT_EQ(system.mFlags & GAMESYS_DAY_END_RESULTS, 0);
}

// The result screen's copy of the rows is freed as the state goes, while
// the heap it was made on still stands: emptied but kept, the next day's
// copy would free it into whatever that day's heap has put there since.
TEST_F(StoryStates, EachDaysResultRowsAreFreedAsItsStateGoes) {
    auto r = inChild([&] {
        giveHeap();
        captureAt(SGS_Select);
        for (int day = 0; day < 2; ++day) {
            playData().mTodayMemory->mCarcass(0) = 2; // one row for the remains
            enter(SGS_MainResult);
            frames(200);
            const MainResultState& result = stateOf<MainResultState>(SGS_MainResult);
            HCHECK_EQ(result.mScreenRows.size(), size_t(1));
            MovieConfig done;
            done.setFolder("s02_dayend_result");
            section.onMovieDone(&done, 0, 0);
            frames(1);
            HCHECK_EQ(stateId(), SGS_Select);
            HCHECK_EQ(result.mScreenRows.capacity(), size_t(0));
        }
    });
    EXPECT_CHILD_OK(r);
}

// ---- the world map ----

TEST_F(StoryStates, TheWorldMapKeepsRunningWithoutACourseAndReturnsToTheEncyclopediasCourse) {
    auto r = inChild([&] {
        giveHeap();
        Capture& zukan = captureAt(SGS_Zukan);
        Capture& load = captureAt(SGS_Load);
        playData().setCurrentCourse(1);
        enter(SGS_Select);
        frames(2);
        HCHECK_EQ(screens.worldMapStarts, 1);
        HCHECK_EQ(screens.worldMapStartCourse, 1);
        screens.worldMapCode = 1; // chosen, but no course
        screens.worldMapCourse = -1;
        frames(3);
        HCHECK_EQ(stateId(), SGS_Select);
        HCHECK_EQ(load.inits, 0);
        screens.worldMapCode = 3; // the encyclopedia page of course 2
        screens.worldMapCourse = 2;
        frames(1);
        HCHECK_EQ(stateId(), SGS_Zukan);
        HCHECK_EQ(zukan.zukanCourse, 2);
        enter(SGS_Select); // the encyclopedia closed
        frames(1);
        HCHECK_EQ(screens.worldMapStarts, 2);
        HCHECK_EQ(screens.worldMapStartCourse, 2);
        // A cheat re-lists the map by entering it again.
        frames(1);
        zbtest::fake::game::storyRun().areaRelist = true;
        frames(1);
        HCHECK_EQ(stateId(), SGS_Select);
        frames(1);
        HCHECK_EQ(screens.worldMapStarts, 3);
        // The unlock cheats acted at each opening, before its areas were listed.
        HCHECK_EQ(zbtest::fake::game::storyRun().areaSelectCheats, 3);
        // The exit ends the story.
        frames(1);
        screens.worldMapCode = 5;
        frames(1);
        HCHECK(section.mExitRequested);
    });
    EXPECT_CHILD_OK(r);
    EXPECT_NE(r.out.find("[Brimwater] area select: listed again (a cheat switched on in the settings)\n"),
              std::string::npos);
}

// The map is heard in its own scene from its load on: the courses' bits pick
// the intro's scene only while they are 1, any sum past the map's two scenes
// is heard as the plain map, and leaving the map ends its scene.
TEST_F(StoryStates, TheWorldMapIsHeardInTheSceneItsCoursesBitsName) {
    const struct Case {
        uint8_t course0, course1;
        int kind;
    } cases[] = {{0, 0, ZSGame::ZibSceneMgr::kWorldMap},
                 {1, 0, ZSGame::ZibSceneMgr::kWorldMapIntro},
                 {3, 0, ZSGame::ZibSceneMgr::kWorldMap},
                 {1, 4, ZSGame::ZibSceneMgr::kWorldMap}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.course0) << " " << int(c.course1));
        auto r = inChild([&] {
            giveHeap();
            captureAt(SGS_Load);
            playData().mCourseFlags[0] = c.course0;
            playData().mCourseFlags[1] = c.course1;
            enter(SGS_Select);
            frames(2);
            const ZSGame::ZibScene* scene = ZSGame::ZibSceneMgr::getCurrentScene();
            HCHECK(scene && scene->kind == c.kind);
            enter(SGS_Load);
            HCHECK(ZSGame::ZibSceneMgr::getCurrentScene() == nullptr);
        });
        EXPECT_CHILD_OK(r);
    }
}

TEST_F(StoryStates, AWorldMapThatKeepsSectionMemoryStopsOnLeaving) {
    EXPECT_DEATH(
        {
            giveHeap();
            captureAt(SGS_Load);
            enter(SGS_Select);
            frames(2);
            // The map's heap handed back early and a block of the section
            // heap kept: the section heap is short of what it had.
            stateOf<SelectState>(SGS_Select).mHeap.giveBack();
            void* kept = QKRHeap::alloc(512, 8, section.heap);
            (void)kept;
            enter(SGS_Select);
        },
        "damek");
}

// While the map is open its own screen effects stand in for the game's:
// its archive in the scene slot of an emitter manager on the map's heap.
// Leaving kills them and brings the game's manager back; a disc without
// the archive stops the game.
TEST_F(StoryStates, TheWorldMapSwapsInItsOwnScreenEffectsWhileOpen) {
    for (bool archive : {true, false}) {
        zbtest::AssetsTree tree;
        const std::vector<uint8_t> map = zbtest::effects::archive({{7, 0, 1, 2, 3}});
        if (archive) tree.write(zbtest::effects::kWorldMapPath, std::string(map.begin(), map.end()));
        auto r = inChild([&] {
            giveHeap(4u << 20);
            std::vector<uint8_t> game = zbtest::effects::archive(zbtest::effects::screenIds());
            zbtest::effects::installScreenManager(game);
            QPAEmitterManager* gameEmitters = particle2dMgr->emitterMgr;
            captureAt(SGS_Load);
            enter(SGS_Select);
            frames(3);
            const Vector2<float> at(10.0f, 20.0f);
            HCHECK(particle2dMgr->emitterMgr != gameEmitters);
            HCHECK(particle2dMgr->create(7, at, 0, TParticle2dMgr::kSceneSlot) != nullptr);
            HCHECK(particle2dMgr->create(0, at, 0, 0) != nullptr); // the game's own resources stay at hand
            stateOf<SelectState>(SGS_Select).cleanup(&section);
            HCHECK(particle2dMgr->emitterMgr == gameEmitters);
            HCHECK(zbtest::effects::liveEmitters(particle2dMgr->emitterMgr).empty());
        });
        if (archive) {
            EXPECT_CHILD_OK(r);
        } else {
            EXPECT_FALSE(r.exited_with(0));
            EXPECT_NE(r.err.find("WORLD_MAP_JPC"), std::string::npos) << r.err;
        }
    }
}

TEST(StoryWorldMap, SideBarsOnlyOnAWideScreen) {
    const SideBars wide = worldMapSideBars(640.0f, 1.3333f);
    EXPECT_TRUE(wide.shown);
    EXPECT_NEAR(wide.leftFrom, -106.66f, 0.1f);
    EXPECT_FLOAT_EQ(wide.leftTo, 0.0f);
    EXPECT_FLOAT_EQ(wide.rightFrom, 640.0f);
    EXPECT_NEAR(wide.rightTo, 746.66f, 0.1f);
    EXPECT_FALSE(worldMapSideBars(640.0f, 1.0f).shown);
}

// ---- the world map's background picture ----

// The extras archive in the language folder "/new_screen/fra/" (the screen
// framework's fake is told so), with the pattern file when `pattern` holds
// bytes; `raw` in place of an archive when given.
TEST(StoryWorldMap, TheHeapsChangeIsPrintedOnlyWhenBothSetUpsAreKnownAndDiffer) {
    const struct {
        uint32_t previous, current;
        const char* line;
    } cases[] = {{0, 5000, nullptr},
                 {5000, 0, nullptr},
                 {5000, 5000, nullptr},
                 {5000, 4200, "* 800 5000 4200"},
                 {4200, 5000, "* -800 4200 5000"}};
    for (const auto& c : cases) {
        char line[48] = "untouched";
        EXPECT_EQ(worldMapHeapChange(c.previous, c.current, line), c.line != nullptr) << c.previous << " " << c.current;
        if (c.line) EXPECT_STREQ(line, c.line);
    }
}

void writeExtras(const zbtest::AssetsTree& tree, const std::vector<uint8_t>& pattern, const std::string& raw) {
    if (!raw.empty()) {
        tree.write("new_screen/fra/omake.szs", raw);
        return;
    }
    zbtest::RarcWriter arc("omake");
    auto& timg = arc.root().dir("timg", "TIMG");
    if (pattern.empty())
        timg.file("other.bti", std::string(8, 'x'));
    else
        timg.file("back_pattern00.bti", pattern);
    tree.write("new_screen/fra/omake.szs", zbtest::yaz0_compress(arc.build()));
}

TEST_F(StoryStates, TheWorldMapReadsItsBackgroundFromTheLanguagesExtrasArchive) {
    zbtest::AssetsTree tree;
    const std::vector<uint8_t> whole = zbtest::write_timg({}, std::vector<uint8_t>(64, 0x80));
    std::vector<uint8_t> cut = whole;
    cut.resize(whole.size() - 8);
    struct Case {
        const char* what;
        std::vector<uint8_t> pattern;
        std::string raw;
        bool archive;
        const char* line; // null: the picture is shown
    };
    const char* const kCutShort = "timg/back_pattern00.bti is cut short or not an image";
    const Case cases[] = {
        {"whole", whole, "", true, nullptr},
        {"image cut short", cut, "", true, kCutShort},
        {"shorter than its header", std::vector<uint8_t>(12, 0x20), "", true, kCutShort},
        {"no pattern file", {}, "", true, "timg/back_pattern00.bti is not in the extras archive"},
        {"no archive", {}, "", false, "/new_screen/fra/omake.szs is missing or not an archive"},
        {"not an archive",
         {},
         "RARC but nothing after it",
         true,
         "/new_screen/fra/omake.szs is missing or not an archive"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(tree.assets());
        tree.mkdir("new_screen");
        if (c.archive) writeExtras(tree, c.pattern, c.raw);
        auto r = inChild([&] {
            zbtest::fake::game::screenPaths().folder = "/new_screen/fra/";
            // The disc layer reads through the system heap, the root's first
            // child; the section heap comes after it.
            QKRExpHeap* root = heaptest::makeRoot(8u << 20);
            QKRExpHeap::create(1u << 20, root, false);
            section.heap = QKRExpHeap::create(1u << 20, root, false);
            section.heap->becomeCurrentHeap();
            captureAt(SGS_Load);
            const uint32_t before = section.heap->getFreeSize();
            present2drec::record().postAllowed = -1;
            enter(SGS_Select);
            frames(1); // the set-up
            // The map is drawn without the scene's post-processing.
            HCHECK_EQ(present2drec::record().postAllowed, 0);
            const std::vector<std::string>& asked = zbtest::fake::game::screenPaths().asked;
            HCHECK(asked.size() == 1 && asked[0] == "omake.szs");
            Q2DPicture* picture = worldMapBackground();
            HCHECK_EQ(picture != nullptr, c.line == nullptr);
            if (picture) {
                // Tinted: its light texels olive, its dark ones brown.
                const GXColor white = picture->getWhite(), black = picture->getBlack();
                HCHECK(white.r == 0x2d && white.g == 0x26 && white.b == 0x07 && white.a == 0xff);
                HCHECK(black.r == 0x20 && black.g == 0x09 && black.b == 0x00 && black.a == 0xff);
                HCHECK_EQ(int(picture->getTextureCount()), 1);
            }
            // Leaving gives every byte back to the section heap.
            stateOf<SelectState>(SGS_Select).cleanup(&section);
            HCHECK_EQ(present2drec::record().postAllowed, 1);
            HCHECK(worldMapBackground() == nullptr);
            HCHECK_EQ(section.heap->getFreeSize(), before);
        });
        EXPECT_CHILD_OK(r) << c.what;
        if (c.line) {
            EXPECT_NE(r.out.find(std::string("[Brimwater] world map: ") + c.line + "; the side bars stay empty\n"),
                      std::string::npos)
                << c.what << r.out;
        } else {
            EXPECT_EQ(r.out.find("[Brimwater] world map:"), std::string::npos) << c.what << r.out;
        }
    }
}

// ---- a cave floor ----

// The cave crop memory with `treasures` units of kind 0 and `items` of kind
// 1 (the play data's small shape has room for both).
void fillCaveHaul(int treasures, int items) {
    PelletCropMemory& cave = *playData().mCaveMemory;
    cave.clear();
    cave.mTreasure(0) = uint8_t(treasures);
    if (items > 0) cave.mItem(1) = uint8_t(items);
}

int drawsSince(uint32_t seed, int next) {
    // The number of draws made since the seed, by the value drawn next.
    pc_srand(seed);
    for (int k = 0; k < 64; ++k) {
        if (pc_rand() == next) return k;
    }
    return -1;
}

TEST_F(StoryStates, ACaptainDownLosesTheWholeHaulOnce) {
    CaveState& cave = place(new CaveState);
    enter(SGS_Cave);
    fillCaveHaul(3, 2);
    playData().mKestorDown = 1;
    MovieConfig down;
    down.setFolder("s03_kestodown");
    section.onMovieStart(&down, 0, 0);
    pc_srand(1234);
    section.onMovieCommand(0);
    const int next = pc_rand();
    EXPECT_EQ(drawsSince(1234, next), 6); // one, then one per unit
    PelletCropMemory& memory = *playData().mCaveMemory;
    EXPECT_EQ(memory.mTreasure(0), 0);
    EXPECT_EQ(memory.mItem(1), 0);
    EXPECT_EQ(section.mCaveZudarurCounts(0), 3);
    EXPECT_EQ(section.mCaveItemCounts(1), 2);
    EXPECT_TRUE(section.mCaveHaulFlag);
    EXPECT_TRUE(cave.mLossApplied);
    // A second command 0 of the floor changes nothing and draws nothing.
    fillCaveHaul(4, 0);
    pc_srand(99);
    section.onMovieCommand(0);
    EXPECT_EQ(drawsSince(99, pc_rand()), 0);
    EXPECT_EQ(memory.mTreasure(0), 4);
}

TEST_F(StoryStates, AnEmptyHaulStillMarksTheLossWithOneDraw) {
    place(new CaveState);
    enter(SGS_Cave);
    playData().mCaveMemory->clear();
    section.mCaveHaulFlag = false;
    pc_srand(7);
    loseExpeditionHaul(&section);
    EXPECT_EQ(drawsSince(7, pc_rand()), 1);
    EXPECT_TRUE(section.mCaveHaulFlag);
}

TEST_F(StoryStates, TheCaptainDownCutsceneWithNobodyDownLosesNothing) {
    place(new CaveState);
    enter(SGS_Cave);
    fillCaveHaul(2, 0);
    playData().mKestorDown = 0;
    MovieConfig down;
    down.setFolder("s03_kestodown");
    section.onMovieStart(&down, 0, 0);
    section.onMovieCommand(0);
    EXPECT_EQ(playData().mCaveMemory->mTreasure(0), 2);
    EXPECT_FALSE(section.mCaveHaulFlag);
}

TEST_F(StoryStates, BothCaptainsDownEndAPermadeathRunWithoutItsResult) {
    Capture& result = captureAt(SGS_CaveResult);
    place(new CaveState);
    MovieConfig down;
    down.setFolder("s03_kestodown");
    struct Case {
        bool permadeath;
        int deletes, results;
    } cases[] = {{true, 1, 0}, {false, 0, 1}};
    for (const Case& c : cases) {
        zbtest::fake::game::storyRun() = {};
        zbtest::fake::game::storyRun().permadeath = c.permadeath;
        section.mExitRequested = false;
        result.inits = 0;
        enter(SGS_Cave);
        playData().mKestorDown = 3;
        section.onMovieDone(&down, 0, 0);
        EXPECT_EQ(zbtest::fake::game::storyRun().saveDeletes, c.deletes);
        EXPECT_EQ(result.inits, c.results);
        EXPECT_EQ(section.mExitRequested, c.permadeath);
        if (c.results) {
            EXPECT_EQ(result.caveCause, 2);
        }
    }
}

TEST_F(StoryStates, ThePauseMenuRefusesUnknownAnswersAndGivingUpNeedsTheShip) {
    CaveState& cave = place(new CaveState);
    enter(SGS_Cave);
    for (int answer : {2, 3, 5}) {
        game2d().sMenuAnswer = answer;
        EXPECT_DEATH(cave.pauseMenuStep(&section), "Illegal return value " + std::to_string(answer) + "\\.");
    }
    game2d().sMenuAnswer = 4;
    movies.mFlags &= ~Game::MoviePlayer::kCutscene;
    EXPECT_DEATH(cave.pauseMenuStep(&section), "no pod demo 12");
    game2d().sMenuAnswer = 1;
    cave.pauseMenuStep(&section);
    EXPECT_TRUE(paired("sm-canc"));
}

// Cave play marks the 2D scenes as in a cave (the map page's and the ring's
// cave forms); with no cave question pending, the floor's frame reads the
// pause menu's answer (a closed menu lets its pause go).
TEST_F(StoryStates, TheCaveFrameRunsThePauseMenuWithoutAPendingQuestion) {
    auto r = inChild([&] {
        giveHeap();
        sys = zbtest::standInSystem(1.0f / 30.0f);
        place(new CaveState);
        enter(SGS_Cave);
        HCHECK_EQ(zbtest::fake::sysVTU::screen().log.count("in_cave 1"), 1);
        movies.mFlags |= Game::MoviePlayer::kCutscene;
        game2d().sMenuAnswer = 1;
        section.mMenuFlags = 0;
        frames(1);
        HCHECK(paired("sm-canc"));
        sys = nullptr;
    });
    EXPECT_CHILD_OK(r);
}

// A cave frame shows the floor's map every room a living captain stands
// in (a dead one reveals nothing), and the state's draw makes the radar's
// picture again when asked for.
TEST_F(StoryStates, TheCaveFrameRevealsTheLivingCaptainsRoomsAndItsDrawTheRadar) {
    auto r = inChild([&] {
        giveHeap();
        sys = zbtest::standInSystem(1.0f / 30.0f);
        Game::NaviMgr captains;
        captains.alloc(2);
        Game::naviMgr = &captains;
        Game::Navi* first = captains.birth();
        Game::Navi* second = captains.birth();
        first->init(nullptr);
        second->init(nullptr);
        first->setPosition(Vector3f(340.0f, 0.0f, -170.0f), true);
        second->setPosition(Vector3f(-510.0f, 0.0f, 85.0f), true);
        second->setAlive(false);
        place(new CaveState);
        enter(SGS_Cave);
        movies.mFlags |= Game::MoviePlayer::kCutscene;
        section.mMenuFlags = 0;
        frames(1);
        const auto& gen = zbtest::fake::game::caveGen();
        HCHECK_EQ(gen.reveals, 1);
        HCHECK(gen.revealed[0].x == 340.0f && gen.revealed[0].z == -170.0f);
        Graphics g;
        stateOf<CaveState>(SGS_Cave).draw(&section, g);
        HCHECK_EQ(gen.radarDraws, 1);
        Game::naviMgr = nullptr;
        delete[] captains.objects;
        delete[] captains.freeFlags;
        sys = nullptr;
    });
    EXPECT_CHILD_OK(r);
}

// A floor starts silent; its music starts as its HUD opens (after the
// tutorial's cutscene on the first cave, else after the course-in), except
// on the cave's last floor, whose notice starts it as it ends. Leaving the
// floor forgets the start.
TEST_F(StoryStates, TheFloorsMusicStartsWithItsHudOnEveryFloorButTheLast) {
    Capture& result = captureAt(SGS_CaveResult);
    place(new CaveState);
    Cave::CaveInfo info;
    info.mParms.mFloorCount.value = 3;
    const struct {
        const char* movie;
        bool tutorialSeen;
        int floor;
        int starts;
    } cases[] = {{"g07_cv_gamestart", false, 0, 1},
                 {"s0B_cv_coursein", true, 1, 1},
                 {"g07_cv_gamestart", false, 2, 0},
                 {"s0B_cv_coursein", true, 2, 0},
                 {"s0B_cv_coursein", false, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.movie) + " on floor " + std::to_string(c.floor));
        system.mFlags |= GAMESYS_MUSIC_STARTED;
        enter(SGS_Cave);
        EXPECT_EQ(system.mFlags & GAMESYS_MUSIC_STARTED, 0u);
        if (c.tutorialSeen)
            playData().setDemoFlag(5);
        else
            playData().mDemoFlags.resetFlag(5);
        section.mCurrentFloor = c.floor;
        RoomMapMgr rooms(&info);
        mapMgr = &rooms;
        ZSGame::ZibSceneMgr::resetForTest();
        MovieConfig movie;
        movie.setFolder(c.movie);
        section.onMovieDone(&movie, 0, 0);
        EXPECT_EQ(ZSGame::ZibSceneMgr::sScene.mainBgmStarts, c.starts);
        EXPECT_EQ((system.mFlags & GAMESYS_MUSIC_STARTED) != 0, c.starts > 0);
        rooms.mCaveInfo = nullptr;
        mapMgr = nullptr;
    }
    system.mFlags |= GAMESYS_MUSIC_STARTED;
    MovieConfig escape;
    escape.setFolder("s0C_cv_escape");
    section.onMovieDone(&escape, 0, 0);
    EXPECT_EQ(result.inits, 1);
    EXPECT_EQ(system.mFlags & GAMESYS_MUSIC_STARTED, 0u);
}

// As a floor starts the first captain calls the second, who greets him (the
// call's follow flag) and follows him from the entry; with either of them
// down nobody is called.
TEST_F(StoryStates, TheFirstCaptainCallsTheSecondAsAFloorStarts) {
    auto r = inChild([&] {
        giveHeap();
        sys = zbtest::standInSystem(1.0f / 30.0f);
        playData().setDemoFlag(39);
        const struct {
            bool firstUp, secondUp, follows;
        } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
        place(new CaveState);
        for (const auto& c : cases) {
            Game::NaviMgr captains;
            captains.alloc(2);
            Game::naviMgr = &captains;
            Game::Navi* first = captains.birth();
            Game::Navi* second = captains.birth();
            first->init(nullptr);
            second->init(nullptr);
            first->setAlive(c.firstUp);
            second->setAlive(c.secondUp);
            enter(SGS_Cave);
            HCHECK_EQ(second->getStateID() == Game::Navi::kStateFollow, c.follows);
            if (c.follows) {
                const auto* follow = static_cast<const Game::NaviFollowState*>(second->currState());
                HCHECK_EQ(follow->followMode, Game::NaviFollowState::kGreeting);
            }
            HCHECK(first->getStateID() != Game::Navi::kStateFollow);
            Game::naviMgr = nullptr;
            delete[] captains.objects;
            delete[] captains.freeFlags;
        }
        sys = nullptr;
    });
    EXPECT_CHILD_OK(r);
}

TEST_F(StoryStates, EachWayOffAFloorEndsWhereItShould) {
    Capture& result = captureAt(SGS_CaveResult);
    Capture& load = captureAt(SGS_Load);
    place(new CaveState);
    const struct {
        const char* movie;
        int cause;
    } ends[] = {{"s0C_cv_escape", 1}, {"s05_zibbetzero", 3}, {"s12_cv_giveup", 4}};
    for (const auto& e : ends) {
        SCOPED_TRACE(e.movie);
        enter(SGS_Cave);
        MovieConfig movie;
        movie.setFolder(e.movie);
        section.onMovieDone(&movie, 0, 0);
        EXPECT_EQ(stateId(), SGS_CaveResult);
        EXPECT_EQ(result.caveCause, e.cause);
    }
    // The hole: its cutscene, the save screen, then the next floor's load.
    enter(SGS_Cave);
    playData().mCaveSaveData.mTimedEnemyAlive = true;
    section.mInCave = true;
    section.goNextFloor(nullptr);
    EXPECT_STREQ(movies.mLastName, "s09_holein");
    EXPECT_FALSE(playData().mCaveSaveData.mTimedEnemyAlive); // no pursuer on this floor
    MovieConfig hole;
    hole.setFolder("s09_holein");
    section.onMovieDone(&hole, 0, 0);
    EXPECT_EQ(facade.saveOpens, 1);
    frames(3);
    EXPECT_EQ(stateId(), SGS_Cave);
    facade.saveFinished = true;
    frames(1);
    EXPECT_EQ(stateId(), SGS_Load);
    EXPECT_TRUE(load.load.inCave == 0 && load.load.skip == 0 && load.load.nextFloor == 1 && load.load.type == 1);
}

// ---- a cave's results ----

TEST_F(StoryStates, TheLoadAfterACaveResultStartsWithItsCause) {
    auto r = inChild([&] {
        giveHeap();
        Capture& load = captureAt(SGS_Load);
        for (int cause : {1, 2, 3, 4}) {
            screens = Screen::Game2DMgr{};
            results() = zbtest::fake::sysVTU::Game2D{};
            fillCaveHaul(1, 0);
            CaveResultArg arg{int16_t(cause)};
            enter(SGS_CaveResult, &arg);
            frames(2);
            HCHECK_EQ(results().caveResultOpens, 1);
            HCHECK_EQ(int(playData().mSaved), 2);
            frames(70);
            HCHECK_EQ(stateId(), SGS_CaveResult);
            results().caveResultState = 1;
            frames(1);
            HCHECK_EQ(stateId(), SGS_Load);
            HCHECK(load.load.inCave == 0 && load.load.skip == 1 && load.load.nextFloor == 0);
            HCHECK_EQ(int(load.load.type), cause);
        }
    });
    EXPECT_CHILD_OK(r);
}

// While a cave's result shows, the section has a capture of the whole
// frame on the state's heap and the result's own sound scene plays; both
// go with the state.
TEST_F(StoryStates, ACavesResultHasTheFramesCaptureAndItsSoundSceneWhileItShows) {
    auto r = inChild([&] {
        giveHeap();
        Capture& load = captureAt(SGS_Load);
        fillCaveHaul(1, 0);
        CaveResultArg arg(1);
        enter(SGS_CaveResult, &arg);
        frames(2);
        const QUTTexture* capture = section.mExtraCaptureTexture;
        const pc_render_mode* mode = System::getRenderMode();
        HCHECK(capture && mode);
        HCHECK_EQ(capture->getWidth(), int(mode->fb_width));
        HCHECK_EQ(capture->getHeight(), int(mode->efb_height));
        HCHECK_EQ(capture->getFormat(), 4);
        const QKRHeap* heap = stateOf<CaveResultState>(SGS_CaveResult).mHeap.heap;
        const void* at = capture->getHeader();
        HCHECK(heap && at >= heap->getStartAddr() && at < heap->getEndAddr());
        const ZSGame::ZibScene* scene = ZSGame::ZibSceneMgr::getCurrentScene();
        HCHECK(scene && scene->kind == 9);
        results().caveResultState = 1;
        frames(80);
        HCHECK_EQ(load.inits, 1);
        HCHECK(section.mExtraCaptureTexture == nullptr);
        HCHECK(ZSGame::ZibSceneMgr::getCurrentScene() == nullptr);
    });
    EXPECT_CHILD_OK(r);
}

TEST_F(StoryStates, AnExpeditionThatBroughtAndLostNothingListsNothing) {
    auto r = inChild([&] {
        giveHeap();
        captureAt(SGS_Load);
        playData().mCaveMemory->clear();
        section.clearCaveCounters();
        CaveResultArg arg(1);
        enter(SGS_CaveResult, &arg);
        frames(2);
        HCHECK_EQ(results().caveResult.rows, 0);
        HCHECK(!results().caveResult.complete);
        // Lost kinds list beside nothing brought out.
        enter(SGS_Cave);
        CaveResultArg again(2);
        section.mCaveZudarurCounts = KindCounter{};
        section.mCaveZudarurCounts.alloc(2);
        section.mCaveZudarurCounts(1) = 1;
        enter(SGS_CaveResult, &again);
        frames(2);
        HCHECK_EQ(results().caveResult.rows, 1);
    });
    EXPECT_CHILD_OK(r);
    EXPECT_DEATH(
        {
            giveHeap();
            results().caveResultRefuses = true;
            CaveResultArg arg(1);
            enter(SGS_CaveResult, &arg);
            frames(2);
        },
        "cannot open caveresult");
}

// ---- movies ----

TEST_F(StoryStates, StartSkipsTheOpeningToTheFirstMorning) {
    auto r = inChild([&] {
        giveHeap();
        Capture& load = captureAt(SGS_Load);
        MovieArg arg(0);
        enter(SGS_Movie, &arg);
        HCHECK(ScriptedMovie::loads == std::vector<int>{0});
        frames(1); // started
        frames(5);
        HCHECK_EQ(stateId(), SGS_Movie);
        zbtest::fake::host::automation().autopilot_fill_pad = [](pc_pad_status* status) {
            status[0].buttons = PC_PAD_START;
        };
        QUTGamePad::read();
        frames(1);
        HCHECK_EQ(stateId(), SGS_Load);
        HCHECK(load.load.inCave == 0 && load.load.skip == 1 && load.load.nextFloor == 0);
        HCHECK_EQ(int(load.load.type), 5);
    });
    EXPECT_CHILD_OK(r);
}

TEST_F(StoryStates, AnEndingSavedAfterwardsGoesStraightToTheFinalMessage) {
    auto r = inChild([&] {
        giveHeap();
        Capture& select = captureAt(SGS_Select);
        playData().mMoney = 1234;
        playData().mTodayMemory->mTreasure(0) = 3;
        EndingArg arg(kEndingPlayed);
        enter(SGS_Ending, &arg);
        frames(3);
        HCHECK_EQ(results().finalMessageOpens, 1);
        HCHECK(ScriptedMovie::loads.empty());
        HCHECK_EQ(playData().mTodayMemory->mTreasure(0), 3); // nothing banked
        // Going on plays the closing movie, then the world map.
        results().finalMessageState = 1;
        frames(2);
        HCHECK(ScriptedMovie::loads == std::vector<int>{1});
        ScriptedMovie::ended = true;
        frames(1);
        HCHECK_EQ(stateId(), SGS_Select);
        HCHECK_EQ(select.inits, 1);
    });
    EXPECT_CHILD_OK(r);
}

// The ending's sound scene is the complete ending's or the other one, made by
// its loader job and gone with the state.
TEST_F(StoryStates, TheEndingPlaysInItsOwnSoundScene) {
    const struct Case {
        uint8_t flags;
        int kind;
    } cases[] = {{0, ZSGame::ZibSceneMgr::kFinalEnding},
                 {kEndingPlayed, ZSGame::ZibSceneMgr::kFinalEnding},
                 {kEndingComplete, ZSGame::ZibSceneMgr::kCompleteEnding}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.flags));
        auto r = inChild([&] {
            giveHeap();
            captureAt(SGS_Select);
            EndingArg arg(c.flags);
            enter(SGS_Ending, &arg);
            frames(3);
            const ZSGame::ZibScene* scene = ZSGame::ZibSceneMgr::getCurrentScene();
            HCHECK(scene && scene->kind == c.kind);
            enter(SGS_Select);
            HCHECK(ZSGame::ZibSceneMgr::getCurrentScene() == nullptr);
        });
        EXPECT_CHILD_OK(r);
    }
}

TEST_F(StoryStates, TheOrdinaryEndingPlaysItsMoviesAndQuittingEndsTheStory) {
    auto r = inChild([&] {
        giveHeap();
        EndingArg arg(0);
        enter(SGS_Ending, &arg);
        frames(3); // set-up, loaded, the ending movie asked for
        HCHECK(ScriptedMovie::loads == std::vector<int>{2});
        ScriptedMovie::ended = true;
        frames(2);
        HCHECK(ScriptedMovie::loads == (std::vector<int>{2, 4}));
        Game::CommonSaveData common;
        sys = zbtest::standInSystem(1.0f / 30.0f);
        sys->commonSaveData = &common;
        Game::Play::setDay(4);
        frames(2);
        HCHECK_EQ(results().finalResultOpens, 1);
        // The days (the fifth day) entered first in the empty tables: best
        // and first; the second statistic is the losses' total.
        HCHECK_EQ(results().finalResultImageBuilds, 1);
        const wn::Screen::FinalResultImageSet* images = results().finalResult.images;
        HCHECK(images != nullptr);
        if (images) {
            HCHECK_EQ(images->images[0].value, 5);
            HCHECK_EQ(images->images[0].best[0], 5);
            HCHECK_EQ(images->images[0].best[1], -1);
            HCHECK_EQ(images->images[0].newRank, 0);
            HCHECK_EQ(common.getEndingTableA(8).getScore(0), images->images[1].value);
        }
        sys->commonSaveData = nullptr;
        sys = nullptr;
        HCHECK_EQ(int(playData().mSaved), 4);
        HCHECK(playData().mClearFlags & PlayData::kDebtRepaid);
        results().finalResultState = 1;
        frames(1);
        HCHECK_EQ(results().finalMessageOpens, 1);
        results().finalMessageState = 2;
        frames(1);
        HCHECK(section.mExitRequested);
    });
    EXPECT_CHILD_OK(r);
}

TEST_F(StoryStates, TheCompleteEndingGoesOnToTheWorldMap) {
    auto r = inChild([&] {
        giveHeap();
        Capture& select = captureAt(SGS_Select);
        playData().mMoney = 800;
        EndingArg arg(kEndingComplete);
        enter(SGS_Ending, &arg);
        frames(3);
        HCHECK(ScriptedMovie::loads == std::vector<int>{3});
        ScriptedMovie::ended = true;
        frames(2);
        HCHECK_EQ(results().finalResultOpens, 1);
        HCHECK(results().finalResult.complete);
        HCHECK(playData().mClearFlags & PlayData::kFinalEnding);
        HCHECK_EQ(int(playData().mSaved), 1);
        HCHECK_EQ(playData().mMoney, 800); // the day was banked without new money
        frames(2);
        HCHECK_EQ(stateId(), SGS_Ending);
        const int resets = screens.sceneResets;
        results().finalResultState = 1;
        frames(1);
        HCHECK_EQ(stateId(), SGS_Select);
        HCHECK_EQ(select.inits, 1);
        HCHECK_EQ(ScriptedMovie::stops, 2); // the movie's end, then the state's cleanup
        // The closed result's scene ends with the heap its panels live on.
        HCHECK_EQ(screens.sceneResets, resets + 1);
    });
    EXPECT_CHILD_OK(r);
}

TEST_F(StoryStates, TheOpeningThatEndsByItselfAlsoStartsTheFirstMorning) {
    auto r = inChild([&] {
        giveHeap();
        Capture& load = captureAt(SGS_Load);
        MovieArg arg(0);
        enter(SGS_Movie, &arg);
        frames(3);
        HCHECK_EQ(stateId(), SGS_Movie);
        ScriptedMovie::ended = true;
        frames(1);
        HCHECK_EQ(stateId(), SGS_Load);
        HCHECK_EQ(int(load.load.type), 5);
    });
    EXPECT_CHILD_OK(r);
}

} // namespace

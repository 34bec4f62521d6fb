// A scene's wave data: its wave number's group of wave bank 0 loaded into
// area 0 through the audio library and erased with the scene, an area
// loaded twice, refused loads, a load given up while in flight, and the
// assertions.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QAudio/QASKernel.h"
#include "QSystem/QAudio/QASWaveBank.h"
#include "ZSSystem/Scene.h"
#include "ZSSystem/WaveLoader.h"
#include "tests/src/QSystem/QAudio/audio_system_fixture.h"
#include "tests/support/assets_tree.h"
#include "tests/support/child_process.h"
#include "tests/support/wave_system_writer.h"

namespace {

using WaveSceneArea = ZSSystem::WaveScene::WaveArea;

// Holds the task thread inside one command until opened, so that what is
// queued behind it waits; a gate reached also tells that everything queued
// before it has run. Gates are numbered so that a late waker of an opened
// gate never mistakes a newer gate for its own.
struct WaveTaskGate {
    std::mutex mutex;
    std::condition_variable cv;
    uintptr_t issued = 0;
    uintptr_t opened = 0;
    uintptr_t reached = 0;
    // Filler commands sent and run.
    int fillersSent = 0;
    int fillersRun = 0;
};
WaveTaskGate gWaveGate;

void waveGateCommand(uintptr_t ticket) {
    std::unique_lock<std::mutex> lock(gWaveGate.mutex);
    gWaveGate.reached = ticket;
    gWaveGate.cv.notify_all();
    gWaveGate.cv.wait(lock, [ticket] { return gWaveGate.opened >= ticket; });
}

void closeWaveGate() {
    std::lock_guard<std::mutex> lock(gWaveGate.mutex);
    ++gWaveGate.issued;
    ASSERT_TRUE(QASKernel::sendTask(gWaveGate.issued, nullptr, waveGateCommand));
}

void openWaveGate() {
    std::lock_guard<std::mutex> lock(gWaveGate.mutex);
    gWaveGate.opened = gWaveGate.issued;
    gWaveGate.cv.notify_all();
}

// The task thread is held in the newest gate, every command before it run.
void reachWaveGate() {
    std::unique_lock<std::mutex> lock(gWaveGate.mutex);
    gWaveGate.cv.wait(lock, [] { return gWaveGate.reached == gWaveGate.issued; });
}

// Every command queued so far has run.
void drainWaveTasks() {
    closeWaveGate();
    reachWaveGate();
    openWaveGate();
}

void waveSceneFiller(uintptr_t) {
    std::lock_guard<std::mutex> lock(gWaveGate.mutex);
    ++gWaveGate.fillersRun;
    gWaveGate.cv.notify_all();
}

// Commands queued behind a closed, reached gate until the queue is full (or
// `most` are): their count.
int fillWaveTaskQueue(int most) {
    int sent = 0;
    while (sent < most && QASKernel::sendTask(0, nullptr, waveSceneFiller)) ++sent;
    std::lock_guard<std::mutex> lock(gWaveGate.mutex);
    gWaveGate.fillersSent += sent;
    return sent;
}

// Opens the gate and waits until every filler has run: the queue is empty.
void emptyWaveTaskQueue() {
    openWaveGate();
    std::unique_lock<std::mutex> lock(gWaveGate.mutex);
    gWaveGate.cv.wait(lock, [] { return gWaveGate.fillersRun == gWaveGate.fillersSent; });
}

zbtest::WaveRecord waveSceneWave(uint16_t id) {
    zbtest::WaveRecord w;
    w.id = id;
    w.size = 64;
    w.sampleCount = 32;
    return w;
}

int32_t waveSceneArcStatus(int bank, int group) {
    const QASWaveArc* arc = QASWaveBankMgr::getWaveArc(bank, group);
    return arc ? arc->getStatus() : -1;
}

// Wave bank 0 of three groups, each an archive on the disc.
class WaveAreas : public zbtest::AssetsTreeTest {
protected:
    void SetUp() override {
        ZSSystem::resetLiveScenesForTests();
        ZSSystem::sceneMgr = &mgr;
        QASWaveBankMgr::init(2);
        ASSERT_TRUE(QASWaveBankMgr::setWaveDir("/AudioRes/Banks"));
        std::vector<zbtest::WaveGroupLayout> groups;
        for (uint16_t g = 0; g < 3; ++g) {
            const std::string name = "grp" + std::to_string(g) + ".aw";
            tree.write("AudioRes/Banks/" + name, std::vector<uint8_t>(256, uint8_t(g)));
            groups.push_back({name, {waveSceneWave(uint16_t(10 + g))}});
        }
        const std::vector<uint8_t> file = zbtest::wave_system_file(groups);
        ASSERT_TRUE(QASWaveBankMgr::registWaveBankWS(0, file.data(), file.size()));
    }
    void TearDown() override {
        ZSSystem::sceneMgr = nullptr;
        ZSSystem::resetLiveScenesForTests();
    }
    qastest::AudioKernel kernel{qastest::TaskThread::Started};
    ZSSystem::SceneMgr mgr;
};

TEST_F(WaveAreas, WaveScene255LoadsNothingAndAnotherNumberLoadsThatGroupIntoArea0Only) {
    {
        ZSSystem::Scene none(ZSSystem::Scene::kNoWaveScene);
        EXPECT_EQ(none.waveLoader, nullptr);
        none.loadResourcesAndWait();
        for (int g = 0; g < 3; ++g) EXPECT_EQ(waveSceneArcStatus(0, g), QASWaveArc::kNotLoaded) << g;
    }
    {
        ZSSystem::Scene scene(2);
        ASSERT_NE(scene.waveLoader, nullptr);
        scene.loadResourcesAndWait(); // back once the completion has counted off
        const ZSSystem::WaveScene& waves = scene.waveLoader->scene;
        EXPECT_EQ(waves.areas[0].state, WaveSceneArea::kLoaded);
        EXPECT_EQ(waves.areas[0].waveBank, 0);
        EXPECT_EQ(waves.areas[0].waveGroup, 2);
        EXPECT_EQ(waves.areas[1].state, WaveSceneArea::kEmpty) << "the second number is none";
        EXPECT_EQ(waveSceneArcStatus(0, 2), QASWaveArc::kLoaded);
        EXPECT_EQ(waveSceneArcStatus(0, 0), QASWaveArc::kNotLoaded);
        EXPECT_NE(QASWaveBankMgr::getWaveBank(0)->getWaveHandle(12), nullptr) << "the group's wave is playable";
    }
    EXPECT_EQ(waveSceneArcStatus(0, 2), QASWaveArc::kNotLoaded) << "the scene's going erased its group";
    EXPECT_EQ(QASWaveBankMgr::getWaveBank(0)->getWaveHandle(12), nullptr);
}

// A sequence that counts the loads asked of it.
class WaveSceneCountingSeq : public ZSSystem::SeqBase {
public:
    WaveSceneCountingSeq() : SeqBase(nullptr, QAISoundInfo{}) {}
    int getSeqType() override { return kBgm; }
    uint32_t getIdKindBits() override { return 0x80000000u; }
    QAISound** getHandle() override { return &handle; }
    void setStartVolume() override {}
    void loadSeqAsync(ZSSystem::LoadCounter*) override { ++loads; }
    QAISound* handle = nullptr;
    int loads = 0;
};

TEST_F(WaveAreas, TheRootsWavesLoadWithItsSequences) {
    ZSSystem::Scene root(0);
    auto* effects = new WaveSceneCountingSeq;
    root.appendSeq(effects);
    root.loadResourcesAndWait();
    EXPECT_EQ(root.waveLoader->scene.areas[0].state, WaveSceneArea::kLoaded);
    EXPECT_EQ(waveSceneArcStatus(0, 0), QASWaveArc::kLoaded);
    EXPECT_EQ(effects->loads, 1) << "the effect sequence loads with the waves it plays";
    ZSSystem::Scene none(ZSSystem::Scene::kNoWaveScene);
    none.loadResourcesAndWait(); // nothing to load, back at once
}

TEST_F(WaveAreas, AnAreaLoadedTwiceErasesItsGroupBeforeLoadingAgain) {
    ZSSystem::WaveScene waves;
    ZSSystem::LoadCounter loads;
    closeWaveGate(); // the first load's completion, too, waits until it is looked at
    waves.loadArea(0, 0, 0, &loads);
    EXPECT_EQ(waves.areas[0].state, WaveSceneArea::kLoading);
    EXPECT_EQ(loads.count(), 1);
    openWaveGate();
    drainWaveTasks();
    EXPECT_EQ(loads.count(), 0);
    ASSERT_EQ(waves.areas[0].state, WaveSceneArea::kLoaded);

    closeWaveGate(); // the second load's completion waits behind the gate
    waves.loadArea(0, 1, 0, &loads);
    EXPECT_EQ(waveSceneArcStatus(0, 0), QASWaveArc::kNotLoaded) << "the first group is erased first";
    EXPECT_EQ(waveSceneArcStatus(0, 1), QASWaveArc::kLoading);
    EXPECT_EQ(waves.areas[0].state, WaveSceneArea::kLoading);
    EXPECT_EQ(loads.count(), 1);
    openWaveGate();
    drainWaveTasks();
    EXPECT_EQ(waves.areas[0].state, WaveSceneArea::kLoaded);
    EXPECT_EQ(waves.areas[0].waveGroup, 1);
    EXPECT_EQ(loads.count(), 0);

    // The same group again: the library would refuse a loaded group, so
    // only the erase lets it load.
    waves.loadArea(0, 1, 0, &loads);
    drainWaveTasks();
    EXPECT_EQ(waves.areas[0].state, WaveSceneArea::kLoaded);
    EXPECT_EQ(waveSceneArcStatus(0, 1), QASWaveArc::kLoaded);
    EXPECT_EQ(loads.count(), 0);
}

TEST_F(WaveAreas, BothLoadCallsLoadAndARefusedGroupLeavesTheAreaEmptyAndTheCountBalanced) {
    struct Case {
        const char* name;
        int32_t mode;
        uint16_t bank;
        uint16_t group;
        int32_t state;
    };
    const std::vector<Case> cases = {
        {"normal load", WaveSceneArea::kNormalLoad, 0, 0, WaveSceneArea::kLoaded},
        {"second load", WaveSceneArea::kSecondLoad, 0, 1, WaveSceneArea::kLoaded},
        {"a group the bank lacks", WaveSceneArea::kNormalLoad, 0, 7, WaveSceneArea::kEmpty},
        {"a bank that does not exist", WaveSceneArea::kSecondLoad, 1, 0, WaveSceneArea::kEmpty},
    };
    for (const Case& c : cases) {
        auto waves = std::make_unique<ZSSystem::WaveScene>();
        ZSSystem::LoadCounter loads;
        waves->areas[1].loadMode = c.mode;
        waves->loadArea(c.bank, c.group, 1, &loads);
        drainWaveTasks();
        EXPECT_EQ(waves->areas[1].state, c.state) << c.name;
        EXPECT_EQ(waves->areas[0].state, WaveSceneArea::kEmpty) << c.name;
        EXPECT_EQ(loads.count(), 0) << c.name;
        waves.reset();
        if (c.state == WaveSceneArea::kLoaded) {
            EXPECT_EQ(waveSceneArcStatus(c.bank, c.group), QASWaveArc::kNotLoaded) << c.name;
        }
    }
    // Without a counter the load still completes.
    ZSSystem::WaveScene waves;
    waves.loadArea(0, 2, 0, nullptr);
    drainWaveTasks();
    EXPECT_EQ(waves.areas[0].state, WaveSceneArea::kLoaded);
}

// A scene deleted before its group has arrived: the completion still to come
// must not reach the freed area, the group must not stay in the audio
// memory, and whoever waits on the counter is not held up.
TEST_F(WaveAreas, AnAreaGoneWhileItsLoadIsInFlightGivesTheLoadUp) {
    ZSSystem::LoadCounter loads;
    closeWaveGate();
    auto waves = std::make_unique<ZSSystem::WaveScene>();
    waves->loadArea(0, 1, 0, &loads);
    ASSERT_EQ(waves->areas[0].state, WaveSceneArea::kLoading);
    ASSERT_EQ(loads.count(), 1);
    waves.reset();
    EXPECT_EQ(loads.count(), 0);
    openWaveGate();
    drainWaveTasks();
    EXPECT_EQ(waveSceneArcStatus(0, 1), QASWaveArc::kNotLoaded);
    EXPECT_EQ(QASWaveBankMgr::getWaveBank(0)->getWaveHandle(11), nullptr);

    // Loaded anew with another group while the first is in flight: the
    // first is given up and its group erased.
    ZSSystem::WaveScene again;
    closeWaveGate();
    again.loadArea(0, 0, 0, &loads);
    again.loadArea(0, 2, 0, &loads);
    EXPECT_EQ(loads.count(), 1);
    openWaveGate();
    drainWaveTasks();
    EXPECT_EQ(again.areas[0].waveGroup, 2);
    EXPECT_EQ(again.areas[0].state, WaveSceneArea::kLoaded);
    EXPECT_EQ(waveSceneArcStatus(0, 0), QASWaveArc::kNotLoaded);
    EXPECT_EQ(loads.count(), 0);
}

// The library takes the load but its task thread has no room left for the
// completion: the area must not wait for ever on a load nobody will finish.
TEST_F(WaveAreas, ALoadWhoseCompletionCannotBeQueuedLeavesTheAreaEmpty) {
    closeWaveGate();
    reachWaveGate();
    const int capacity = fillWaveTaskQueue(100000);
    ASSERT_GT(capacity, 1);
    emptyWaveTaskQueue();
    closeWaveGate();
    reachWaveGate();
    ASSERT_EQ(fillWaveTaskQueue(capacity - 1), capacity - 1); // room for the library's load only

    ZSSystem::WaveScene waves;
    ZSSystem::LoadCounter loads;
    testing::internal::CaptureStdout();
    waves.loadArea(0, 1, 0, &loads);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[PC Port] Audio: wave group 1 of bank 0 loads without a completion; area left empty"),
              std::string::npos)
        << out;
    EXPECT_EQ(waves.areas[0].state, WaveSceneArea::kEmpty);
    EXPECT_EQ(waves.areas[0].pending, nullptr);
    EXPECT_EQ(loads.count(), 0);
    emptyWaveTaskQueue();
    drainWaveTasks();
    EXPECT_EQ(waveSceneArcStatus(0, 1), QASWaveArc::kNotLoaded) << "the group nobody holds is not left loaded";
    waves.loadArea(0, 1, 0, &loads); // and it loads again
    drainWaveTasks();
    EXPECT_EQ(waves.areas[0].state, WaveSceneArea::kLoaded);
}

TEST(WaveAreaChecks, AnAreaIndexBeyondTwoABadStateAndARefusedErasePanic) {
    struct Case {
        const char* name;
        std::function<void()> act;
        int line;
    };
    const std::vector<Case> cases = {
        {"area 2 of a wave scene", [] { ZSSystem::WaveScene().loadArea(0, 0, 2, nullptr); }, 197},
        {"area -1 of a loader",
         [] {
             ZSSystem::LoadCounter loads;
             ZSSystem::WaveLoader(1, 2).loadArea(loads, -1);
         },
         197},
        {"a load in state 3",
         [] {
             ZSSystem::WaveScene waves;
             waves.areas[0].state = 3;
             waves.loadArea(0, 0, 0, nullptr);
         },
         259},
        {"a release in state -1",
         [] {
             ZSSystem::WaveScene waves;
             waves.areas[1].state = -1;
         },
         259},
        {"an erase the library refuses",
         [] {
             qastest::AudioKernel kernel;
             ZSSystem::WaveScene waves;
             waves.areas[0].state = WaveSceneArea::kLoaded;
             waves.areas[0].waveBank = 3;
         },
         255},
    };
    for (const Case& c : cases) {
        const zbtest::ChildResult r = zbtest::run_forked([&] {
            c.act();
            return 0;
        });
        const std::string want =
            "Z2Assert in \"src/plugProjectFenmoreU/ZSWaveScene\" on line " + std::to_string(c.line);
        EXPECT_FALSE(r.exited_with(0)) << c.name;
        EXPECT_NE((r.out + r.err).find(want), std::string::npos) << c.name << "\n" << r.err;
    }
}

} // namespace

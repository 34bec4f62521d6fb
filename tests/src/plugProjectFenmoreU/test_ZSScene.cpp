// The sound scene tree: the live-scene registry and its dangling links,
// adoption and detaching, deletion, the lookups of a track's sequence, and
// the track-pointer registry.
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QAudio/QASTrack.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/hooks/sound.h"
#include "ZSSystem/Scene.h"
#include "ZSSystem/SysIF.h"
#include "ZSSystem/WaveLoader.h"
#include "tests/src/QSystem/QAudio/audio_system_fixture.h"
#include "tests/support/child_process.h"

namespace {

// A sequence the scene holds: its plays and stops recorded, playing until
// stopped (or never, when told so), sounding through the handle a test sets.
class RecordedSeq : public ZSSystem::SeqBase {
public:
    // The base gets a null pointer and a default sound info: the overrides below answer from the
    // recorder's own fields, so a case needs no sound data behind its sequences.
    RecordedSeq() : SeqBase(nullptr, QAISoundInfo{}) {}
    void exec() override { ++frames; }
    void startSeq() override {
        ++starts;
        playing = true;
    }
    // The sequence counts as stopped at once, whatever the fade, so a scene that stops it before
    // deletion has nothing left to wait for. The fades are kept in call order, which lets a case
    // tell a stop of the main sequence from a later stop of them all.
    void stopSeq(uint32_t fadeFrames) override {
        stopFades.push_back(fadeFrames);
        playing = false;
    }
    void loadSeqAsync(ZSSystem::LoadCounter*) override { ++loads; }
    bool isPlaying() override { return playing; }
    int getSeqType() override { return kBgm; }
    uint32_t getIdKindBits() override { return 0x80000000u; }
    // This hands out the address of the field, not the sound, so a case may set or clear `handle`
    // after the sequence was appended and the next track lookup sees the change.
    QAISound** getHandle() override { return &handle; }
    void setStartVolume() override {}

    int frames = 0;
    int starts = 0;
    int loads = 0;
    bool playing = false;
    std::vector<uint32_t> stopFades;
    QAISound* handle = nullptr;
};

// Every scene of a case is gone again at its end and the registry empty.
class SceneTree : public ::testing::Test {
protected:
    // The registry is emptied first so that a case has all its slots free, which the case filling
    // 64 of them relies on. The manager is then published through the global, because adopting and
    // detaching take no manager as argument and still have to move its end scene.
    void SetUp() override {
        ZSSystem::resetLiveScenesForTests();
        ZSSystem::sceneMgr = &mgr;
    }
    // This runs after the case's body has returned, when the scenes on its stack are already
    // destroyed, and before the fixture's own `mgr` goes. The global is cleared here so that it
    // does not outlive the manager it points to.
    void TearDown() override {
        ZSSystem::sceneMgr = nullptr;
        ZSSystem::resetLiveScenesForTests();
    }
    ZSSystem::SceneMgr mgr;
};

// Runs `body` in a forked child and answers what it printed; the child
// exits 0 unless a check failed.
zbtest::ChildResult inChild(const std::function<int()>& body, zbtest::ChildOptions opt = {}) {
    // A forked child starts with a copy of the parent's memory, including whatever the live-scene
    // registry held. Resetting it inside the child gives the body an empty registry, so its first
    // scene lands in slot 0, and leaves the parent's untouched.
    return zbtest::run_forked(
        [&] {
            ZSSystem::resetLiveScenesForTests();
            return body();
        },
        opt);
}

std::string panicAt(const char* file, int line) {
    return "Z2Assert in \"" + std::string(file) + "\" on line " + std::to_string(line);
}

TEST_F(SceneTree, AWaveSceneNumberGivesALoaderOfThatGroupAnd255None) {
    ZSSystem::Scene none(ZSSystem::Scene::kNoWaveScene);
    ZSSystem::Scene area(7);
    EXPECT_EQ(none.waveLoader, nullptr);
    ASSERT_NE(area.waveLoader, nullptr);
    // The scene's number goes into the loader's first place and the second stays at the no-wave
    // mark, so one group is asked for, not two.
    EXPECT_EQ(area.waveLoader->numbers[0], 7);
    EXPECT_EQ(area.waveLoader->numbers[1], ZSSystem::WaveLoader::kNoWave);

    // The sequence hangs in the scene that has no wave loader: its load must be requested all the
    // same, which the count of 1 shows. The recorder ignores the load counter it is handed, so the
    // wait has nothing to wait for.
    auto* seq = new RecordedSeq;
    none.appendSeq(seq);
    none.loadResourcesAndWait(); // nothing in flight: back at once
    area.loadResourcesAndWait();
    EXPECT_EQ(seq->loads, 1);
    // No wave bank exists here: the library refuses the group and nothing is
    // left in flight (the loads themselves: test_ZSWaveScene.cpp).
    EXPECT_EQ(area.waveLoader->scene.areas[0].state, ZSSystem::WaveScene::WaveArea::kEmpty);
    EXPECT_EQ(area.waveLoader->scene.areas[1].state, ZSSystem::WaveScene::WaveArea::kEmpty);
}

TEST_F(SceneTree, AdoptingSetsTheEndSceneAndADestroyedChildClearsTheLink) {
    ZSSystem::Scene root(ZSSystem::Scene::kNoWaveScene);
    mgr.root = &root;
    // The root was set by assigning the field, so the end scene is worked out by an explicit call.
    // The adoption below moves it on to the child by itself.
    mgr.refreshEndScene();
    auto* child = new ZSSystem::Scene(ZSSystem::Scene::kNoWaveScene);
    root.adoptChild(child);
    EXPECT_EQ(root.child, child);
    // The child keeps the address of its parent's link, not the parent. Through it a dying child
    // can null the link that still names it, which is what the deletion below relies on.
    EXPECT_EQ(child->adaptSlot, &root.child);
    EXPECT_EQ(mgr.endScene, child);
    delete child; // not detached first
    EXPECT_EQ(root.child, nullptr);
    EXPECT_EQ(mgr.endScene, &root);
}

TEST_F(SceneTree, DetachingClearsTheParentsLinkAndKeepsTheSlot) {
    ZSSystem::Scene root(ZSSystem::Scene::kNoWaveScene);
    // Declared after the root, the child is destroyed first. Its slot, kept even after detaching,
    // therefore still points into an existing scene when its destructor runs.
    ZSSystem::Scene child(ZSSystem::Scene::kNoWaveScene);
    mgr.root = &root;
    root.adoptChild(&child);
    child.detachFromParent();
    EXPECT_EQ(root.child, nullptr);
    EXPECT_EQ(child.adaptSlot, &root.child);
    EXPECT_EQ(mgr.endScene, &root);
}

// These cases stand outside the fixture because a panic ends the process: each one runs in a child
// of its own and is judged by its exit and its output. The file and line belong to the expected
// text, so moving one of these asserts in its source means changing the number here too.
TEST(SceneTreeAsserts, BadAdoptionsAndMissingScenesPanicWithTheirLines) {
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* file;
        int line;
    };
    const std::vector<Case> cases = {
        {"adopting null",
         [] {
             ZSSystem::Scene parent(ZSSystem::Scene::kNoWaveScene);
             parent.adoptChild(nullptr);
         },
         "src/plugProjectFenmoreU/ZSScene", 109},
        {"adopting into a scene with a child",
         [] {
             ZSSystem::Scene parent(ZSSystem::Scene::kNoWaveScene);
             ZSSystem::Scene first(ZSSystem::Scene::kNoWaveScene);
             ZSSystem::Scene second(ZSSystem::Scene::kNoWaveScene);
             // The first adoption is valid and fills the parent's link; the panic has to come from
             // the second, which finds the link taken.
             parent.adoptChild(&first);
             parent.adoptChild(&second);
         },
         "src/plugProjectFenmoreU/ZSScene", 110},
        {"adopting a scene twice",
         [] {
             ZSSystem::Scene a(ZSSystem::Scene::kNoWaveScene);
             ZSSystem::Scene b(ZSSystem::Scene::kNoWaveScene);
             ZSSystem::Scene child(ZSSystem::Scene::kNoWaveScene);
             a.adoptChild(&child);
             b.adoptChild(&child);
         },
         "src/plugProjectFenmoreU/ZSScene", 127},
        {"appending no sequence",
         [] {
             ZSSystem::Scene scene(ZSSystem::Scene::kNoWaveScene);
             scene.appendSeq(nullptr);
         },
         "src/plugProjectFenmoreU/ZSScene", 146},
        {"deleting no scene", [] { ZSSystem::SceneMgr().deleteScene(nullptr); }, "src/plugProjectFenmoreU/ZSScene",
         358},
        {"the current scene without a root", [] { ZSSystem::SceneMgr().deleteCurrentScene(); },
         "src/plugProjectFenmoreU/ZSScene", 397},
        {"a track's sequence without a root", [] { ZSSystem::SceneMgr().findSeqByTrack(nullptr); },
         "include/ZSSystem/ZSScene", 199},
        {"a playing scene deleted without a sound system",
         [] {
             ZSSystem::SceneMgr mgr;
             auto* scene = new ZSSystem::Scene(ZSSystem::Scene::kNoWaveScene);
             // This sequence ignores the request to stop and keeps reporting that it plays. The
             // deletion then has to let sound frames pass while it waits, and asking for the
             // absent sound system is what panics, in the header that hands it out.
             struct Stubborn : RecordedSeq {
                 void stopSeq(uint32_t) override {}
             };
             auto* held = new Stubborn;
             held->playing = true;
             scene->appendSeq(held);
             mgr.deleteScene(scene);
         },
         "include/ZSSystem/ZSSystemIF", 395},
    };
    for (const Case& c : cases) {
        // The 0 is returned only if the act came back, so a child that exits with 0 means the
        // expected panic did not happen.
        const zbtest::ChildResult r = inChild([&] {
            c.act();
            return 0;
        });
        EXPECT_FALSE(r.exited_with(0)) << c.name;
        // Output and error text are searched together, so the case does not depend on which stream
        // the panic is printed to.
        EXPECT_NE((r.out + r.err).find(panicAt(c.file, c.line)), std::string::npos) << c.name << "\n" << r.err;
    }
}

// After two passes each sequence must have run exactly twice. A child run both by its parent and
// by the manager would show 4, and one left out of the chain 0.
TEST_F(SceneTree, ExecRunsTheSequencesThenTheChildDownTheChain) {
    ZSSystem::Scene root(ZSSystem::Scene::kNoWaveScene);
    ZSSystem::Scene child(ZSSystem::Scene::kNoWaveScene);
    auto* rootSeq = new RecordedSeq;
    auto* childSeq = new RecordedSeq;
    root.appendSeq(rootSeq);
    child.appendSeq(childSeq);
    mgr.root = &root;
    root.adoptChild(&child);
    mgr.exec();
    mgr.exec();
    EXPECT_EQ(rootSeq->frames, 2);
    EXPECT_EQ(childSeq->frames, 2);
    child.detachFromParent();
}

TEST_F(SceneTree, TheSixtyFifthSceneIsUntrackedAndItsParentDropsItAsDangling) {
    std::vector<ZSSystem::Scene*> scenes;
    // The registry has 64 places and these scenes take them all, counting on the reset in SetUp. A
    // single scene left over from elsewhere would move the warning to an earlier birth.
    for (int i = 0; i < 64; ++i) scenes.push_back(new ZSSystem::Scene(ZSSystem::Scene::kNoWaveScene));
    // The capture has to start before the scene is built, since the warning is printed during its
    // construction.
    testing::internal::CaptureStderr();
    auto* untracked = new ZSSystem::Scene(ZSSystem::Scene::kNoWaveScene);
    const std::string born = testing::internal::GetCapturedStderr();
    EXPECT_NE(born.find("[ZSScene] WARNING: live-scene registry full, "), std::string::npos) << born;
    EXPECT_FALSE(ZSSystem::isLiveScene(untracked));

    ZSSystem::Scene* parent = scenes[0];
    mgr.root = parent;
    // Adoption accepts a scene the registry does not know and sets the link as usual. The check
    // comes when the parent runs: it looks the child up, finds nothing and drops the link, taking
    // the end scene back to itself.
    parent->adoptChild(untracked);
    testing::internal::CaptureStderr();
    parent->exec();
    const std::string ran = testing::internal::GetCapturedStderr();
    EXPECT_NE(ran.find("[ZSScene] DANGLING mChild="), std::string::npos) << ran;
    EXPECT_NE(ran.find(" - link dropped"), std::string::npos) << ran;
    EXPECT_EQ(parent->child, nullptr);
    EXPECT_EQ(mgr.endScene, parent);
    // The scene was a valid object all along, just an unlisted one. With the parent's link dropped
    // nothing in the tree names it any more, so the case deletes it itself.
    delete untracked;
    for (ZSSystem::Scene* s : scenes) delete s;
}

// A heap emptied under a scene that still hangs in the tree: the scene
// leaves the registry, and its parent drops the link without reading it.
TEST_F(SceneTree, ASceneWhoseHeapIsEmptiedLeavesTheRegistry) {
    QKRExpHeap* heap = QKRExpHeap::create(64 * 1024, qastest::processRoot(), false);
    ASSERT_NE(heap, nullptr);
    ZSSystem::Scene root(ZSSystem::Scene::kNoWaveScene);
    mgr.root = &root;
    // The scene is built by placement in a block of this heap, so its memory goes when the heap is
    // emptied. The case makes no `delete`; leaving the registry has to come about through
    // `freeAll` itself.
    void* block = QKRHeap::alloc(sizeof(ZSSystem::Scene), 4, heap);
    auto* doomed = new (block) ZSSystem::Scene(ZSSystem::Scene::kNoWaveScene);
    root.adoptChild(doomed);
    // The search goes by address range: given the heap's start and size, it answers a registered
    // scene lying inside. The same range is asked again after the heap is emptied, so the scene's
    // removal is the one thing that can change the answer.
    EXPECT_EQ(ZSSystem::findLiveSceneInBlock(heap->getStartAddr(), heap->getHeapSize()), doomed);
    heap->freeAll();
    EXPECT_EQ(ZSSystem::findLiveSceneInBlock(heap->getStartAddr(), heap->getHeapSize()), nullptr);
    testing::internal::CaptureStderr();
    // The root still holds the old address here. It may compare it with the registry but must not
    // follow it, as the memory behind it has been given back.
    root.exec();
    const std::string ran = testing::internal::GetCapturedStderr();
    EXPECT_NE(ran.find("[ZSScene] DANGLING"), std::string::npos) << ran;
    EXPECT_EQ(root.child, nullptr);
    heap->destroy();
}

TEST_F(SceneTree, TheRegistryLogSwitchPrintsBirthsAndDeaths) {
    zbtest::ChildOptions opt;
    // The switch is set in the options of the child, so the cases running in this process stay
    // without the log.
    opt.env["ZIBBET_ZSSCENE_LOG"] = "1";
    const zbtest::ChildResult r = inChild(
        [] {
            ZSSystem::Scene* scene = new ZSSystem::Scene(ZSSystem::Scene::kNoWaveScene);
            delete scene;
            return 0;
        },
        opt);
    EXPECT_TRUE(r.exited_with(0)) << r.err;
    EXPECT_NE(r.out.find("[ZSScene] + born    "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("(slot 0)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[ZSScene] - died    "), std::string::npos) << r.out;
}

TEST_F(SceneTree, DeletingAStoppedSceneRunsNoSoundFrameAndDeletesItsDescendants) {
    // No sound system exists: a frame would stop the program.
    ZSSystem::Scene root(ZSSystem::Scene::kNoWaveScene);
    mgr.root = &root;
    auto* child = new ZSSystem::Scene(ZSSystem::Scene::kNoWaveScene);
    auto* grandChild = new ZSSystem::Scene(ZSSystem::Scene::kNoWaveScene);
    auto* seq = new RecordedSeq;
    // The sequence counts as playing, so the deletion has something to stop two levels down. The
    // recorder ends on the first request, and that is why no sound frame is needed; compare the
    // stubborn sequence above, which does force one.
    seq->playing = true;
    grandChild->appendSeq(seq);
    root.adoptChild(child);
    child->adoptChild(grandChild);
    EXPECT_EQ(mgr.endScene, grandChild);
    // The current scene is the root's child, not the end scene: the call takes `child` and, with
    // it, `grandChild`. The root stays, which matters here because it lives on the stack.
    mgr.deleteCurrentScene();
    EXPECT_EQ(root.child, nullptr);
    EXPECT_EQ(mgr.endScene, &root);
    EXPECT_FALSE(ZSSystem::isLiveScene(child));
    EXPECT_FALSE(ZSSystem::isLiveScene(grandChild));
    mgr.deleteCurrentScene(); // no child: nothing
    EXPECT_EQ(mgr.endScene, &root);
}

// A sequence owns the tracks of the sound it plays: its root track and the
// root's sub-tracks.
TEST_F(SceneTree, ATracksSequenceIsFoundInTheChildThenItsChildThenTheRoot) {
    // The sounds and the track are declared before the scenes, so they are destroyed after them
    // and the handles stay valid as long as a scene can look through them.
    QAISequence rootSound, childSound, grandChildSound;
    QASTrack sub;
    // The sub-track sits in place 3, with the places before it unset, so a search that gave up at
    // the first empty place would miss it.
    grandChildSound.rootTrack.children[3] = &sub;
    ZSSystem::Scene root(ZSSystem::Scene::kNoWaveScene);
    ZSSystem::Scene child(ZSSystem::Scene::kNoWaveScene);
    ZSSystem::Scene grandChild(ZSSystem::Scene::kNoWaveScene);
    auto* inRoot = new RecordedSeq;
    auto* inGrandChild = new RecordedSeq;
    auto* inChild = new RecordedSeq;
    inRoot->handle = &rootSound;
    inGrandChild->handle = &grandChildSound;
    // Two fields lead to a track. `findSeqByTrack` goes through the handle to the sound's own
    // tracks, while `findSeqByRootTrack` compares this stored pointer. Giving several sequences
    // the same pointer makes the second lookup ambiguous on purpose, so its answer shows which
    // scene is asked first.
    inRoot->rootTrack = &sub;
    inGrandChild->rootTrack = &sub;
    root.appendSeq(inRoot);
    grandChild.appendSeq(inGrandChild);
    child.appendSeq(inChild);
    mgr.root = &root;
    EXPECT_EQ(mgr.findSeqByTrack(&rootSound.rootTrack), inRoot);
    // The track belongs to the grandchild's sound, and that scene is not in the tree yet. The
    // root's stored pointer does not count for this lookup, though it does for the next one.
    EXPECT_EQ(mgr.findSeqByTrack(&sub), nullptr);
    EXPECT_EQ(mgr.findSeqByRootTrack(&sub), inRoot);
    root.adoptChild(&child);
    child.adoptChild(&grandChild);
    EXPECT_EQ(mgr.findSeqByTrack(&sub), inGrandChild) << "a sub-track of its sound";
    EXPECT_EQ(mgr.findSeqByRootTrack(&sub), inGrandChild);
    inChild->handle = &childSound;
    inChild->rootTrack = &sub;
    EXPECT_EQ(mgr.findSeqByTrack(&childSound.rootTrack), inChild);
    // Three sequences now store this pointer and the child's wins, where the grandchild's was
    // answered two checks earlier.
    EXPECT_EQ(mgr.findSeqByRootTrack(&sub), inChild);
    inChild->handle = nullptr;
    EXPECT_EQ(mgr.findSeqByTrack(&childSound.rootTrack), nullptr) << "a sequence without a sound owns no track";
    grandChild.detachFromParent();
    child.detachFromParent();
}

TEST_F(SceneTree, StoppingTheMainSequenceAndAllOfThem) {
    ZSSystem::Scene scene(ZSSystem::Scene::kNoWaveScene);
    scene.startMainSeq(); // an empty list: nothing
    scene.stopMainSeq(4);
    // The sequence appended first is the main one; the starts below show that the second is left
    // alone.
    auto* main = new RecordedSeq;
    auto* second = new RecordedSeq;
    scene.appendSeq(main);
    scene.appendSeq(second);
    scene.startMainSeq();
    scene.stopMainSeq(4);
    // Stopping all does not skip sequences that are already silent: the main one, stopped with
    // fade 4, gets the 10 as well, and so does the second, which was not started at all.
    scene.stopAllSeq(10);
    EXPECT_EQ(main->starts, 1);
    EXPECT_EQ(second->starts, 0);
    EXPECT_EQ(main->stopFades, (std::vector<uint32_t>{4, 10}));
    EXPECT_EQ(second->stopFades, std::vector<uint32_t>{10});
}

TEST(TrackRegistry, IndicesNullAndOutOfRange) {
    ZSSystem::resetTrackRegistryForTests();
    QASTrack track;
    int a = 0, b = 0;
    struct Step {
        void* pointer;
        uint16_t upper, lower;
    };
    // An index is spread over two neighbouring registers, the upper half in 18 and the lower in
    // 19. New pointers are numbered from 1, a pointer stored again keeps its number, and null is
    // written as 0, so index 0 stands for no object.
    const std::vector<Step> steps = {{&a, 0, 1}, {&b, 0, 2}, {&a, 0, 1}, {nullptr, 0, 0}};
    for (const Step& s : steps) {
        ZSSystem::setTrackRegPointer(&track, s.pointer, 18);
        EXPECT_EQ(track.readReg(18), s.upper);
        EXPECT_EQ(track.readReg(19), s.lower);
        EXPECT_EQ(ZSSystem::getTrackRegPointer(&track, 18), s.pointer);
    }
    ZSSystem::setTrackRegPointer(&track, &b, 20);
    EXPECT_EQ(ZSSystem::getTrackRegPointer(&track, 20), &b) << "the second pair holds its own";
    track.writeReg(18, 0);
    // Two pointers are registered, so 2 is the last valid index and 3 must read as null instead of
    // running past the entries.
    track.writeReg(19, 3); // one past the count
    EXPECT_EQ(ZSSystem::getTrackRegPointer(&track, 18), nullptr);
    // Upper 1 and lower 1 make index 65537, far beyond the two entries. A reader that looked at
    // the lower half alone would wrongly answer the first pointer.
    track.writeReg(18, 1);
    track.writeReg(19, 1);
    EXPECT_EQ(ZSSystem::getTrackRegPointer(&track, 18), nullptr);
    ZSSystem::resetTrackRegistryForTests();
}

// A forgotten object reads null from every register naming it, and the
// same address stored again gets a fresh index rather than the old one.
TEST(TrackRegistry, AForgottenPointerReadsNullAndIsNeverHandedOn) {
    ZSSystem::resetTrackRegistryForTests();
    QASTrack first, second, later;
    int a = 0, b = 0;
    ZSSystem::setTrackRegPointer(&first, &a, 18);
    ZSSystem::setTrackRegPointer(&second, &a, 20);
    ZSSystem::setTrackRegPointer(&first, &b, 20);
    // Forgetting empties the entry, not the registers: both tracks still hold index 1, which now
    // leads to null. The entry for `b`, index 2, keeps its place, so the indices already written
    // elsewhere stay right.
    ZSSystem::forgetTrackRegPointer(&a);
    ZSSystem::forgetTrackRegPointer(nullptr);
    EXPECT_EQ(ZSSystem::getTrackRegPointer(&first, 18), nullptr);
    EXPECT_EQ(ZSSystem::getTrackRegPointer(&second, 20), nullptr);
    EXPECT_EQ(ZSSystem::getTrackRegPointer(&first, 20), &b) << "other objects stay";
    ZSSystem::setTrackRegPointer(&later, &a, 18);
    // Entries 1 and 2 were handed out before, so the address stored again gets 3. Reusing 1 would
    // make the stale register of `first` name the new object.
    EXPECT_EQ(later.readReg(19), 3) << "a new entry, not the forgotten one";
    EXPECT_EQ(ZSSystem::getTrackRegPointer(&later, 18), &a);
    EXPECT_EQ(ZSSystem::getTrackRegPointer(&first, 18), nullptr) << "the old register does not see the new object";
    ZSSystem::resetTrackRegistryForTests();
}

// The audio thread reads while the main thread stores: each keeps its own
// tracks, and every pointer reads back as stored.
TEST(TrackRegistry, TwoThreadsStoreAndReadTheirOwnPointers) {
    ZSSystem::resetTrackRegistryForTests();
    constexpr int kPointers = 64;
    static int objects[2][kPointers];
    // Each thread has a track and a result flag of its own, so the registry is the one thing both
    // of them change. The flag of the other thread is read after the join.
    auto work = [](int side, bool* ok) {
        QASTrack track;
        for (int i = 0; i < kPointers; ++i) {
            ZSSystem::setTrackRegPointer(&track, &objects[side][i], 18);
            if (ZSSystem::getTrackRegPointer(&track, 18) != &objects[side][i]) *ok = false;
        }
    };
    bool okA = true, okB = true;
    std::thread other(work, 1, &okB);
    work(0, &okA);
    other.join();
    EXPECT_TRUE(okA);
    EXPECT_TRUE(okB);
    QASTrack track;
    track.writeReg(18, 0);
    // The 64 addresses of each thread are all distinct, so 128 entries are needed. Index 128 is
    // the last, and it reads as null if two simultaneous stores had ended up sharing an index.
    track.writeReg(19, 2 * kPointers);
    EXPECT_NE(ZSSystem::getTrackRegPointer(&track, 18), nullptr) << "both threads' entries are kept";
    ZSSystem::resetTrackRegistryForTests();
}

} // namespace

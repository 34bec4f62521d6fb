// Directed music and the jump sequence: the track objects made and bound
// (the track's registers naming them), the stop that cancels only while a
// sound plays, the director manager told, and the jump sequence's latch,
// read and hold. The director manager is a fake.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QAudio/QASTrack.h"
#include "ZSSystem/DirectedSeq.h"
#include "ZSSystem/DirectorMgr.h"
#include "ZSSystem/SysIF.h"
#include "tests/support/child_process.h"

namespace {

// A director manager that makes no directors and writes down what it is told: the tracks announced
// to it, the frames run and the music whose directors were to be reset. The sequences under test
// hold a pointer to it, and the tests read its lists afterwards to see what was reported and in
// which order.
class RecordedDirectors : public ZSSystem::DirectorMgrBase {
public:
    RecordedDirectors() : DirectorMgrBase(1) {}
    ZSSystem::DirectorBase* createDirector(int, ZSSystem::DirectedBgm*) override { return nullptr; }
    void notifyTrackStarted(QASTrack* track) override { started.push_back(track); }
    void runFrame() override { ++frames; }
    void resetDirectors(ZSSystem::DirectedBgm* music) override { resets.push_back(music); }
    std::vector<QASTrack*> started;
    int frames = 0;
    std::vector<ZSSystem::DirectedBgm*> resets;
};

// The library's sequence sound in the handle, its stops recorded.
class DirectedHeardSound : public QAISequence {
public:
    void stop(uint32_t frames) override { stops.push_back(frames); }
    std::vector<uint32_t> stops;
};

// A jump sequence that keeps the values its onJumpRead hook receives, so a test can compare them
// with what readJump returns.
class ReadJumpSeq : public ZSSystem::JumpBgmSeq {
public:
    explicit ReadJumpSeq(ZSSystem::DirectorMgrBase* directors) : JumpBgmSeq("m_boss.bms", QAISoundInfo{}, directors) {}
    ~ReadJumpSeq() override { handle = nullptr; }
    void onJumpRead(int16_t value) override { reads.push_back(value); }
    std::vector<int16_t> reads;
};

class DirectedMusic : public ::testing::Test {
protected:
    // The registry ties tracks to their objects for the whole process, so it is emptied before and
    // after each test; a leftover entry could answer for a new track. The random source is put up
    // first because the tests go on to create track objects.
    void SetUp() override {
        ZSSystem::makeInstRand();
        ZSSystem::resetTrackRegistryForTests();
    }
    void TearDown() override {
        ZSSystem::resetTrackRegistryForTests();
        ZSSystem::resetInstRandForTests();
    }
    // As a member of the fixture it outlives the sequences made in a test body, which keep its
    // address.
    RecordedDirectors directors;
};

TEST_F(DirectedMusic, TracksAreMadeThenBoundAndTheirRegistersNameThem) {
    ZSSystem::DirectedBgm seq("n_forest.bms", QAISoundInfo{}, &directors);
    EXPECT_EQ(seq.getSeqType(), ZSSystem::SeqBase::kDirected);
    seq.createTracks();
    ASSERT_NE(seq.root, nullptr);
    EXPECT_EQ(seq.tracksCreated, 1);
    // The 16 children sit at indices 0 to 15. The comparison of the first with the last then rules
    // out one shared object.
    for (int i = 0; i < ZSSystem::DirectedBgm::kChildTracks; ++i) ASSERT_NE(seq.children[i], nullptr) << i;
    EXPECT_NE(seq.children[0], seq.children[15]);

    auto rootTrack = std::make_unique<QASTrack>();
    auto childTrack = std::make_unique<QASTrack>();
    // The tempo has to be set before the binding, because setRootTrack takes the track's tempo at
    // that moment as baseTempo.
    rootTrack->setTempo(100);
    seq.setRootTrack(rootTrack.get());
    seq.setChildTrack(childTrack.get(), 15);
    EXPECT_EQ(seq.root->track, rootTrack.get());
    EXPECT_EQ(seq.root->baseTempo, 100);
    EXPECT_EQ(seq.children[15]->track, childTrack.get());
    // Register 18 of a bound track leads back to its track object, so code that holds just the
    // QASTrack can find it.
    EXPECT_EQ(ZSSystem::getTrackRegPointer(rootTrack.get(), 18), seq.root);
    EXPECT_EQ(ZSSystem::getTrackRegPointer(childTrack.get(), 18), seq.children[15]);
    // The manager hears of each track as it is bound, so the root comes first here and child 15
    // second.
    EXPECT_EQ(directors.started, (std::vector<QASTrack*>{rootTrack.get(), childTrack.get()}));

    seq.execDirectors();
    EXPECT_EQ(directors.frames, 1);
}

// Track objects that count how many of them are alive.
struct LiveTracks {
    int count = 0;
};
class CountedRoot : public ZSSystem::SeqTrackRoot {
public:
    // The counter is held by reference and belongs to the test, so it can still be read after the
    // objects are gone.
    explicit CountedRoot(LiveTracks& tracks) : live(tracks) { ++live.count; }
    ~CountedRoot() override { --live.count; }
    LiveTracks& live;
};
class CountedChild : public ZSSystem::SeqTrackChild {
public:
    explicit CountedChild(LiveTracks& tracks) : live(tracks) { ++live.count; }
    ~CountedChild() override { --live.count; }
    LiveTracks& live;
};
class CountedTracksMusic : public ZSSystem::DirectedBgm {
public:
    // createTracks gets its objects through the two factory overrides below, which is how counted
    // ones take the place of the ordinary ones.
    CountedTracksMusic(ZSSystem::DirectorMgrBase* directors, LiveTracks& tracks)
        : DirectedBgm("n_forest.bms", QAISoundInfo{}, directors), live(tracks) {}
    ZSSystem::SeqTrackRoot* newSeqTrackRoot() override { return new CountedRoot(live); }
    ZSSystem::SeqTrackChild* newSeqTrackChild(int, ZSSystem::SeqTrackRoot*) override { return new CountedChild(live); }
    LiveTracks& live;
};

TEST_F(DirectedMusic, TheTrackObjectsGoWithTheMusicAndTheirRegistersThenReadNull) {
    LiveTracks live;
    // The tracks are declared outside the inner block so that they outlive the music and their
    // registers can still be read after it.
    auto rootTrack = std::make_unique<QASTrack>();
    auto childTrack = std::make_unique<QASTrack>();
    {
        CountedTracksMusic seq(&directors, live);
        seq.createTracks();
        // One root and 16 children, 17 objects in all.
        EXPECT_EQ(live.count, 1 + ZSSystem::DirectedBgm::kChildTracks);
        seq.setRootTrack(rootTrack.get());
        seq.setChildTrack(childTrack.get(), 7);
        ASSERT_EQ(ZSSystem::getTrackRegPointer(childTrack.get(), 18), seq.children[7]);
    }
    EXPECT_EQ(live.count, 0) << "the root and the 16 children are freed";
    EXPECT_EQ(ZSSystem::getTrackRegPointer(rootTrack.get(), 18), nullptr);
    EXPECT_EQ(ZSSystem::getTrackRegPointer(childTrack.get(), 18), nullptr);

    ZSSystem::DirectedBgm unprepared("n_forest.bms", QAISoundInfo{}, &directors); // no tracks: nothing to free
    EXPECT_EQ(unprepared.root, nullptr);
}

TEST_F(DirectedMusic, AStopCancelsEachTracksCurrentThreadOnlyWhileASoundPlays) {
    auto seq = std::make_unique<ZSSystem::DirectedBgm>("n_forest.bms", QAISoundInfo{}, &directors);
    seq->createTracks();
    auto track = std::make_unique<QASTrack>();
    seq->setRootTrack(track.get());
    // This puts one thread on the root and two on child 3, so that cancelling just the current
    // thread can be told from emptying the list.
    seq->root->fadeTempo(0.5f, 10, nullptr);
    seq->children[3]->fadeVolume(0.5f, 10, nullptr);
    seq->children[3]->setVoiceMask(1, nullptr);

    // The handle is null at this point, so the counts stay at 1 and 2 and the director manager is
    // not told.
    seq->stopSeq(30); // the sound has ended: nothing is cancelled
    EXPECT_EQ(seq->root->getThreadList().getNumLinks(), 1u);
    EXPECT_EQ(seq->children[3]->getThreadList().getNumLinks(), 2u);
    EXPECT_TRUE(directors.resets.empty());

    DirectedHeardSound sound;
    seq->handle = &sound;
    // With a sound in the handle the same call takes one thread from each track, 1 to 0 on the
    // root and 2 to 1 on child 3. It also has the directors reset and passes its 30 frames on to
    // the sound.
    seq->stopSeq(30);
    EXPECT_EQ(seq->root->getThreadList().getNumLinks(), 0u);
    EXPECT_EQ(seq->children[3]->getThreadList().getNumLinks(), 1u) << "the thread behind the current one stays";
    EXPECT_EQ(directors.resets, (std::vector<ZSSystem::DirectedBgm*>{seq.get()}));
    EXPECT_EQ(sound.stops, (std::vector<uint32_t>{30}));
    // The sound is declared after the sequence and is destroyed before it, so the handle must be
    // cleared or the sequence would end with a pointer to a dead object.
    seq->handle = nullptr;
}

TEST_F(DirectedMusic, TheJumpSequencesRootLatchesOnTheBeatAndTheLatchIsTakenOnce) {
    ReadJumpSeq seq(&directors);
    EXPECT_EQ(seq.getSeqType(), ZSSystem::SeqBase::kJump);
    seq.createTracks();
    auto* root = dynamic_cast<ZSSystem::SeqTrackRoot_JumpBgm*>(seq.root);
    ASSERT_NE(root, nullptr);
    // The root writes to the sequence's own port. That is how a beat on the root becomes a latch
    // that takeLatched can read.
    EXPECT_EQ(root->port, &seq.port);
    auto track = std::make_unique<QASTrack>();
    seq.setRootTrack(track.get());

    // The request waits for a beat: until root->beat() runs, takeLatched gives kNone and the
    // directors are left alone.
    seq.requestOnBeat(2);
    EXPECT_EQ(seq.takeLatched(), ZSSystem::JumpBgmPort::kNone) << "nothing latched before the beat";
    EXPECT_TRUE(directors.resets.empty());
    root->beat();
    EXPECT_EQ(seq.takeLatched(), 2);
    EXPECT_EQ(directors.resets, (std::vector<ZSSystem::DirectedBgm*>{&seq}));
    // The latch has been taken by now, yet readJump still reports the value 2 and hands it to
    // onJumpRead.
    EXPECT_EQ(seq.readJump(), 2);
    EXPECT_EQ(seq.reads, (std::vector<int16_t>{2}));

    // A hold of 2 makes the sequence ignore requests, so neither of the next two leaves anything
    // in requestB. Each execDirectors lowers the hold by one, 2 to 1 to 0, and still runs the
    // manager's frame.
    EXPECT_EQ(seq.setRequestHold(2), 0);
    seq.requestOnFlaggedBeat(4);
    seq.requestLatched(4);
    EXPECT_EQ(seq.port.requestB, ZSSystem::JumpBgmPort::kNone);
    seq.execDirectors();
    seq.execDirectors();
    EXPECT_EQ(seq.port.hold, 0);
    EXPECT_EQ(directors.frames, 2);
    // With the hold at 0 the same request is accepted, and it can be taken without waiting for a
    // beat.
    seq.requestLatched(4);
    EXPECT_EQ(seq.takeLatched(), 4);
}

// The sequences here get a null director manager, which is enough because the assertions stop the
// binding before a track is announced.
TEST(DirectedMusicChecks, BindingBeforeTheTracksOrBeyondChild15Panics) {
    struct Case {
        const char* name;
        std::function<void()> act;
        int line;
    };
    const std::vector<Case> cases = {
        {"a root before the tracks",
         [] {
             QASTrack track;
             ZSSystem::DirectedBgm("a.bms", QAISoundInfo{}, nullptr).setRootTrack(&track);
         },
         804},
        {"a root without its object",
         [] {
             QASTrack track;
             ZSSystem::DirectedBgm seq("a.bms", QAISoundInfo{}, nullptr);
             // Setting the flag by hand while root stays null passes the first check and reaches
             // the second, hence 805 and not 804.
             seq.tracksCreated = 1;
             seq.setRootTrack(&track);
         },
         805},
        {"a child before the tracks",
         [] {
             QASTrack track;
             ZSSystem::DirectedBgm("a.bms", QAISoundInfo{}, nullptr).setChildTrack(&track, 0);
         },
         816},
        {"child 16",
         [] {
             QASTrack track;
             // This test does not use the fixture, so the random source is made here before
             // createTracks.
             ZSSystem::makeInstRand();
             ZSSystem::DirectedBgm seq("a.bms", QAISoundInfo{}, nullptr);
             seq.createTracks();
             // 16 is one past the last child. The tracks exist, so the check at 816 passes and the
             // range check at 817 is the one that stops it.
             seq.setChildTrack(&track, 16);
         },
         817},
    };
    for (const Case& c : cases) {
        const zbtest::ChildResult r = zbtest::run_forked([&] {
            c.act();
            return 0;
        });
        // The number tells the two checks of each binding apart, so a case stopped by the wrong
        // one fails.
        const std::string want = "Z2Assert in \"src/plugProjectFenmoreU/ZSSeq\" on line " + std::to_string(c.line);
        EXPECT_FALSE(r.exited_with(0)) << c.name;
        EXPECT_NE((r.out + r.err).find(want), std::string::npos) << c.name << "\n" << r.err;
    }
}

} // namespace

// Music tracks and their task threads over the library's real sequence
// track: fades and their clamps, the pitch wobble's run calls, queued
// threads one after another, the swing beats, the jump port's requests,
// hold and latch, the assertions, and threads queued from one thread while
// another runs the queue.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QAudio/QASBank.h"
#include "QSystem/QAudio/QASTrack.h"
#include "ZSSystem/BgmTrack.h"
#include "ZSSystem/JumpBgmPort.h"
#include "tests/support/child_process.h"

namespace {

using ZSSystem::OuterParamTask;
using ZSSystem::TaskBase;

// A director is only compared by address here.
ZSSystem::DirectorBase* bgmTrackDirector(int n) {
    // Four bytes give four distinct addresses, so `n` runs from 0 to 3. Nothing may call through
    // these pointers, since there is no director behind them.
    static char directors[4];
    return reinterpret_cast<ZSSystem::DirectorBase*>(&directors[n]);
}

// Reads the value the track holds at this moment, which is how the tests see what a task has
// written.
float bgmTrackPitch(const QASTrack& track) { return track.moveParams[QASTrack::kParamPitch].value; }

float bgmTrackTriangle(int index) { return ZSSystem::TriangleTableModTask::kTable[index]; }

class BgmTracks : public ::testing::Test {
protected:
    // A root track needs the randomizer when it is constructed and stops the program without it.
    void SetUp() override { ZSSystem::makeInstRand(); }
    void TearDown() override { ZSSystem::resetInstRandForTests(); }
    // Runs `calls` run calls of the object, recording `what` after each.
    std::vector<float> runCalls(ZSSystem::SeqTrackBase& object, int calls, const std::function<float()>& what) {
        std::vector<float> seen;
        for (int i = 0; i < calls; ++i) {
            object.exec();
            seen.push_back(what());
        }
        return seen;
    }
    // Held by pointer so that a test can put a fresh track in its place for each case.
    std::unique_ptr<QASTrack> track = std::make_unique<QASTrack>();
};

// A fade over n frames takes n + 1 runs: n steps, then one that sets the target and reports the
// end. From 0 to 1 over 4 the steps are 0.25, 0.5, 0.75 and 1, and the fifth run finishes. With 0
// frames the first run does both.
TEST_F(BgmTracks, AFadeStepsToItsTargetAndTheRunAfterSetsItExactly) {
    struct Case {
        const char* name;
        int32_t type;
        float from;
        float to;
        int32_t frames;
        std::vector<float> applied; // after each run, the last one finishing
    };
    // The clamp works on what is applied at each step. From 0.5 to 2 over 2 frames the steps would
    // be 1.25 and 2, and both are applied as 1. The effect send would pass -0.5 and -1.5 and stays
    // at 0, while the pitch does reach 3.
    const std::vector<Case> cases = {
        {"frames 0 sets the target at once", OuterParamTask::kVolume, 0.3f, 0.6f, 0, {0.6f}},
        {"0 to 1 over 4", OuterParamTask::kVolume, 0.0f, 1.0f, 4, {0.25f, 0.5f, 0.75f, 1.0f, 1.0f}},
        {"a volume never leaves 0 to 1", OuterParamTask::kVolume, 0.5f, 2.0f, 2, {1.0f, 1.0f, 1.0f}},
        {"nor does the effect send", OuterParamTask::kEffectSend, 0.5f, -1.5f, 2, {0.0f, 0.0f, 0.0f}},
        {"the pitch is not clamped", OuterParamTask::kPitch, 1.0f, 3.0f, 2, {2.0f, 3.0f, 3.0f}},
        {"the tempo is", OuterParamTask::kTempo, 1.0f, 1.5f, 1, {1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        track = std::make_unique<QASTrack>();
        OuterParamTask fade(c.type);
        fade.setParam(track.get(), c.from);
        fade.set(c.to, c.frames);
        for (size_t run = 0; run < c.applied.size(); ++run) {
            const int32_t code = fade.exec(track.get());
            // The finishing code has to come on the last listed run and on none before it, so both
            // an early and a late end fail.
            const bool last = run + 1 == c.applied.size();
            EXPECT_EQ(code == TaskBase::kFinished, last) << c.name << " run " << run + 1;
            EXPECT_FLOAT_EQ(fade.getPreParam(track.get()), c.applied[run]) << c.name << " run " << run + 1;
        }
        EXPECT_TRUE(track->ext->isSwitched(uint16_t(c.type))) << c.name;
    }
}

TEST_F(BgmTracks, TheWobbleOf60FramesWobblesOnCalls1To60AndIsResetOnCall63) {
    ZSSystem::SeqTrackRoot root;
    root.setTrack(track.get());
    // A pitch that is neither 0 nor a value of the wobble shows that the end sets it to 0 and does
    // not bring the old one back.
    track->setParam(QASTrack::kParamPitch, 0.7f, 0);
    root.startPitchWobble(0.5f, 1.0f, 60, bgmTrackDirector(0));
    EXPECT_TRUE(root.hasThreadOf(bgmTrackDirector(0)));
    const std::vector<float> pitch = runCalls(root, 64, [&] { return bgmTrackPitch(*track); });
    for (int call = 1; call <= 60; ++call) {
        // At rate 1 the index equals the call, wrapped at the table's 40 entries: call 41 reads
        // entry 1 and call 60 entry 20. Depth 0.5 halves the entry.
        const float want = 0.5f * ZSSystem::TriangleTableModTask::kTable[call % 40];
        EXPECT_FLOAT_EQ(pitch[size_t(call - 1)], want) << "call " << call;
    }
    EXPECT_FLOAT_EQ(pitch[60], pitch[59]) << "call 61 ends the wait";
    EXPECT_FLOAT_EQ(pitch[61], pitch[59]) << "call 62 ends the modulation";
    EXPECT_FLOAT_EQ(pitch[62], 0.0f) << "call 63 resets the pitch";
    EXPECT_EQ(root.getThreadList().getNumLinks(), 0u) << "the empty thread has left by call 64";
    EXPECT_FALSE(root.hasThreadOf(bgmTrackDirector(0)));
    EXPECT_EQ(root.wobbleThread.director, nullptr);

    // Frames 0: it wobbles until the thread is removed.
    root.startPitchWobble(1.0f, 10.0f, 0, bgmTrackDirector(1));
    // Each call moves the phase by 10. The first one reads entry 10, the value 1, and after 200
    // calls the phase is 2000 = 50 * 40, which is entry 0.
    const std::vector<float> endless = runCalls(root, 200, [&] { return bgmTrackPitch(*track); });
    EXPECT_FLOAT_EQ(endless.back(), 0.0f) << "phase 2000 is index 0 again";
    EXPECT_FLOAT_EQ(endless[0], 1.0f);
    EXPECT_EQ(root.getThreadList().getNumLinks(), 1u);
    // Taking the thread out empties its task list as well, so the next start does not find old
    // tasks in it.
    root.removeThread(&root.wobbleThread);
    EXPECT_EQ(root.getThreadList().getNumLinks(), 0u);
    EXPECT_EQ(root.wobbleThread.tasks.getNumLinks(), 0u);
}

// The second thread starts only on the run call after the first has left;
// cancelling takes the first thread only.
TEST_F(BgmTracks, TwoQueuedThreadsRunOneAfterTheOther) {
    ZSSystem::SeqTrackChild child;
    child.setTrack(track.get());
    // Muted and at volume 0 to begin with, so that both the unmuting and each step of the fade can
    // be seen.
    track->mute(true);
    track->ext->volume = 0.0f;
    // The unmute takes a run of its own. The two fade steps of 0.4 and the run that ends the fade
    // follow, which makes four calls for a fade of two frames.
    child.trackOn(0.8f, 2, bgmTrackDirector(0));
    child.setVoiceMask(0x05, bgmTrackDirector(1));
    struct Seen {
        bool muted;
        float volume;
        uint8_t mask;
    };
    std::vector<Seen> seen;
    for (int call = 0; call < 6; ++call) {
        child.exec();
        seen.push_back({track->muted != 0, track->ext->volume, track->slotMute});
    }
    EXPECT_FALSE(seen[0].muted) << "call 1 unmutes";
    EXPECT_FLOAT_EQ(seen[1].volume, 0.4f);
    EXPECT_FLOAT_EQ(seen[2].volume, 0.8f);
    EXPECT_FLOAT_EQ(seen[3].volume, 0.8f) << "call 4 ends the fade";
    EXPECT_EQ(seen[4].mask, 0) << "call 5 only removes the empty first thread";
    EXPECT_EQ(seen[5].mask, 0x05) << "call 6 runs the second";
    EXPECT_FALSE(child.hasThreadOf(bgmTrackDirector(0)));

    child.fadeVolume(0.2f, 4, bgmTrackDirector(2));
    child.setVoiceMask(0x00, bgmTrackDirector(3));
    // Cancelling takes the fade at the head of the queue and leaves the mask thread behind it. The
    // fade's thread also loses its director and its tasks, so it can be queued again from a clean
    // start.
    child.cancelCurrentThread();
    EXPECT_FALSE(child.hasThreadOf(bgmTrackDirector(2)));
    EXPECT_TRUE(child.hasThreadOf(bgmTrackDirector(3)));
    EXPECT_EQ(child.volumeThread.director, nullptr);
    EXPECT_EQ(child.volumeThread.tasks.getNumLinks(), 0u);
    child.removeThread(nullptr); // nothing
    // The second add replaces the director too: the thread now answers to director 0 and no longer
    // to director 3.
    child.addThread(&child.maskThread, bgmTrackDirector(0));
    EXPECT_EQ(child.getThreadList().getNumLinks(), 1u) << "a queued thread added again moves, it is not doubled";
    EXPECT_FALSE(child.hasThreadOf(bgmTrackDirector(3)));
}

TEST_F(BgmTracks, TrackOffWhileTrackOnRunsFadesFromThePresentVolume) {
    ZSSystem::SeqTrackChild child;
    child.setTrack(track.get());
    track->ext->volume = 0.0f;
    child.trackOn(1.0f, 4, bgmTrackDirector(0));
    child.exec(); // unmute
    child.exec(); // 0.25
    child.exec(); // 0.5
    ASSERT_FLOAT_EQ(track->ext->volume, 0.5f);
    // The running thread is dropped at once, and the new fade starts from the 0.5 reached so far,
    // not from the 1.0 that was aimed at. Two frames give steps of 0.25, so the volume goes 0.25,
    // 0 and then a finishing run at 0.
    child.trackOff(2, bgmTrackDirector(1));
    EXPECT_FALSE(child.hasThreadOf(bgmTrackDirector(0)));
    const std::vector<float> volume = runCalls(child, 3, [&] { return track->ext->volume; });
    EXPECT_FLOAT_EQ(volume[0], 0.25f);
    EXPECT_FLOAT_EQ(volume[1], 0.0f);
    EXPECT_FLOAT_EQ(volume[2], 0.0f);
    EXPECT_EQ(track->muted, 0) << "the mute comes on the run after the fade";
    child.exec();
    EXPECT_EQ(track->muted, 1);
}

TEST_F(BgmTracks, BeatsSetTheBaseTempoOrASlowFastSwingPairAndAgeTheFlags) {
    ZSSystem::SeqTrackRoot root;
    track->setTempo(120);
    root.setTrack(track.get());
    EXPECT_EQ(root.baseTempo, 120);
    // A slow beat at 90 lasts 2/3 of a second and a fast one at 180 lasts 1/3. The pair takes one
    // second, as long as two beats at 120, so the swing does not change the music's overall speed.
    EXPECT_EQ(root.fastTempo, 180);
    EXPECT_EQ(root.slowTempo, 90);
    std::vector<uint16_t> tempi;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(root.beat(), 60);
        tempi.push_back(track->tempo);
    }
    EXPECT_EQ(tempi, (std::vector<uint16_t>{120, 120, 120})) << "swing off";
    root.swingOn = 1;
    root.setTrack(track.get()); // the flags start again: the first beat is slow
    for (int i = 0; i < 4; ++i) {
        root.beat();
        tempi.push_back(root.currentTempo);
    }
    // The first three entries are left from the run without swing, so the comparison starts at the
    // fourth.
    EXPECT_EQ(std::vector<uint16_t>(tempi.begin() + 3, tempi.end()), (std::vector<uint16_t>{90, 180, 90, 180}));
    EXPECT_EQ(track->tempo, 180);

    root.beat(); // toggles bit 0 on
    // A beat flips bit 0 and sets bit 7. The first run after it adds bit 6, and the second clears
    // both and leaves bit 0, so a beat can be seen as new for just two runs.
    EXPECT_EQ(root.beatFlags, 0x81);
    root.exec();
    EXPECT_EQ(root.beatFlags, 0xC1);
    root.exec();
    EXPECT_EQ(root.beatFlags, 0x01);
    root.exec();
    EXPECT_EQ(root.beatFlags, 0x01);

    root.swingRatio = 0.0f; // no integer holds the slow tempo: 0, not undefined
    // The swing has left another tempo on the track, and setTrack takes its base from there, so
    // 120 has to be set again first.
    track->setTempo(120);
    root.setTrack(track.get());
    EXPECT_EQ(root.fastTempo, 60);
    EXPECT_EQ(root.slowTempo, 0);
}

// Requests A and B through the root's beats: B waits for a flagged beat
// while A is taken on any; the hold drops requests; the latch is taken once.
TEST_F(BgmTracks, JumpRequestsAAndBHoldAndLatch) {
    ZSSystem::JumpBgmPort port(nullptr);
    ZSSystem::SeqTrackRoot_JumpBgm root(&port);
    root.setTrack(track.get());
    EXPECT_EQ(port.readJump(), 0);
    EXPECT_EQ(port.takeLatched(), ZSSystem::JumpBgmPort::kNone);

    port.requestOnFlaggedBeat(3);
    root.beat(); // flag set: bit 0 was clear
    EXPECT_EQ(port.latched, 3);
    EXPECT_EQ(port.requestB, ZSSystem::JumpBgmPort::kNone);
    EXPECT_EQ(port.takeLatched(), 3);
    // Taking the latch empties it, but the value taken stays readable as the jump until another
    // one is taken.
    EXPECT_EQ(port.readJump(), 3);
    EXPECT_EQ(port.lastTaken, 3);
    EXPECT_EQ(port.takeLatched(), ZSSystem::JumpBgmPort::kNone) << "taken once";
    EXPECT_EQ(port.readJump(), 3);

    port.requestOnFlaggedBeat(5);
    port.requestOnBeat(4);
    root.beat(); // flag clear: B waits, A is taken
    EXPECT_EQ(port.latched, 4);
    EXPECT_EQ(port.requestB, 5);
    root.beat(); // flagged: B
    EXPECT_EQ(port.latched, 5);
    EXPECT_EQ(port.takeLatched(), 5);

    // The answer is the hold that was running before the call. The second call therefore gets 2,
    // and its own 9 is not stored.
    EXPECT_EQ(port.setRequestHold(2), 0);
    EXPECT_EQ(port.setRequestHold(9), 2) << "a running hold is kept";
    port.requestOnBeat(7);
    port.requestOnFlaggedBeat(7);
    port.requestLatched(7);
    EXPECT_EQ(port.requestA, ZSSystem::JumpBgmPort::kNone) << "lost during the hold";
    EXPECT_EQ(port.requestB, ZSSystem::JumpBgmPort::kNone);
    EXPECT_EQ(port.latched, ZSSystem::JumpBgmPort::kNone);
    port.countHoldDown();
    port.countHoldDown();
    // A third count on a hold of 2 must not go below 0, or requests would still be dropped
    // afterwards.
    port.countHoldDown(); // stays at 0
    EXPECT_EQ(port.hold, 0);
    port.requestLatched(8);
    EXPECT_EQ(port.takeLatched(), 8) << "a latch set directly needs no beat";
}

// Rates the triangle table is not made for keep the index inside it.
TEST_F(BgmTracks, TheModulationStaysInsideItsTableForAnyRate) {
    struct Case {
        const char* name;
        float rate;
        std::vector<float> values; // depth 1, from phase 0
    };
    // The expected values follow the phase wrapped at 40. Rate 39 gives 39, then 78 - 40 = 38,
    // then 37, the same as rate -1. Rate 85 is more than two lengths of the table, 85 - 80 = 5, so
    // one subtraction would not be enough.
    const std::vector<Case> cases = {
        {"one a call", 1.0f, {0.1f, 0.2f, 0.3f}},
        {"past the end wraps once", 39.0f, {bgmTrackTriangle(39), bgmTrackTriangle(38), bgmTrackTriangle(37)}},
        {"backwards", -1.0f, {bgmTrackTriangle(39), bgmTrackTriangle(38), bgmTrackTriangle(37)}},
        {"far beyond the table", 85.0f, {bgmTrackTriangle(5), bgmTrackTriangle(10), bgmTrackTriangle(15)}},
        {"not a number", NAN, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        ZSSystem::PitchModTask wobble;
        wobble.set(1.0f, c.rate);
        for (size_t i = 0; i < c.values.size(); ++i) {
            EXPECT_EQ(wobble.exec(track.get()), TaskBase::kWaiting) << c.name;
            EXPECT_FLOAT_EQ(bgmTrackPitch(*track), c.values[i]) << c.name << " call " << i + 1;
            // Checked after every call, because the phase is kept for the next one. A value
            // outside 0 to 40 would be carried on into later reads.
            EXPECT_GE(wobble.phase, 0.0f) << c.name;
            EXPECT_LT(wobble.phase, 40.0f) << c.name;
        }
    }
}

// A plain TEST, without the fixture and so without its randomizer: the last case depends on there
// being none.
TEST(BgmTrackChecks, NullThreadsUnboundTracksUnknownTypesAndNoRandomizerPanic) {
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* file;
        int line;
    };
    const std::vector<Case> cases = {
        {"a null thread", [] { ZSSystem::SeqTrackChild().addThread(nullptr, nullptr); },
         "src/plugProjectFenmoreU/ZSTaskBase", 220},
        {"a run call before binding", [] { ZSSystem::SeqTrackChild().exec(); }, "src/plugProjectFenmoreU/ZSTaskBase",
         197},
        {"a root bound to null",
         [] {
             // Made inside the child, for this case alone. Without it the root's constructor would
             // stop the program first and the expected line would not appear.
             ZSSystem::makeInstRand();
             ZSSystem::SeqTrackRoot().setTrack(nullptr);
         },
         "src/plugProjectFenmoreU/ZSBgmTrack", 229},
        {"an outer parameter of type 32",
         [] {
             QASTrack track;
             OuterParamTask(32).setParam(&track, 0.5f);
         },
         "src/plugProjectFenmoreU/ZSBgmTask", 135},
        {"a root without the randomizer", [] { ZSSystem::SeqTrackRoot root; }, "include/ZSSystem/ZSBgmTask", 351},
    };
    for (const Case& c : cases) {
        // Each act is expected to stop the program, so it gets a process of its own. Reaching
        // `return 0` means that the assertion did not fire.
        const zbtest::ChildResult r = zbtest::run_forked([&] {
            c.act();
            return 0;
        });
        const std::string want = "Z2Assert in \"" + std::string(c.file) + "\" on line " + std::to_string(c.line);
        EXPECT_FALSE(r.exited_with(0)) << c.name;
        EXPECT_NE((r.out + r.err).find(want), std::string::npos) << c.name << "\n" << r.err;
    }
}

TEST_F(BgmTracks, TheRandomizerIsMadeOnceAndTheBankRandomFadeMovesItsSpread) {
    QASInstRand* made = ZSSystem::getInstRand();
    ASSERT_NE(made, nullptr);
    // SetUp has already made the randomizer. Another call must return the same object, since the
    // tasks share it.
    EXPECT_EQ(ZSSystem::makeInstRand(), made);
    EXPECT_EQ(made->target, QASInstEffect::kPitch);
    EXPECT_FLOAT_EQ(made->floor, 1.0f);
    EXPECT_FLOAT_EQ(made->width, 0.0f);
    ZSSystem::BankRandTask spread;
    spread.set(0.5f, 2);
    spread.exec(track.get());
    // The width goes from 0 to 0.5 in two steps, so one run gives 0.25. The change lands in the
    // shared randomizer, although the run is given a track.
    EXPECT_FLOAT_EQ(made->width, 0.25f);
}

// The directors queue and remove threads on one thread while the audio
// thread runs the queue: every lock is taken, every fade ends in range.
TEST_F(BgmTracks, ThreadsQueuedWhileTheQueueRunsOnAnotherThread) {
    ZSSystem::SeqTrackChild child;
    child.setTrack(track.get());
    std::thread audio([&] {
        for (int i = 0; i < 4000; ++i) child.exec();
    });
    for (int i = 0; i < 1000; ++i) {
        // The frame counts run from 0 to 4, so fades that finish at once are mixed with longer
        // ones.
        child.trackOn(1.0f, i % 5, bgmTrackDirector(0));
        child.fadeVolume(0.5f, 3, bgmTrackDirector(1));
        child.setVoiceMask(uint8_t(i), bgmTrackDirector(2));
        if (i % 3 == 0) child.trackOff(2, bgmTrackDirector(3));
        (void)child.hasThreadOf(bgmTrackDirector(1));
        if (i % 7 == 0) child.cancelCurrentThread();
    }
    // After the join this thread is the only user of the queue. It runs what is left until the
    // queue is empty, so the volume is read after the last task and not in the middle of a fade.
    audio.join();
    while (child.getThreadList().getNumLinks() != 0) child.exec();
    // The order of the two threads differs from run to run, so the final volume is not fixed and
    // only its range is checked.
    EXPECT_GE(track->ext->volume, 0.0f);
    EXPECT_LE(track->ext->volume, 1.0f);
}

} // namespace

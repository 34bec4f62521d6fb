// The game's track callback: the rappa values and the story flag it hands
// the sequence data, the fixed answers of a stopped sequence's tracks, the
// unbound run codes, its checks, and the audio thread's rappa reads beside
// the main thread's updates.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "QSystem/QAudio/QASTrack.h"
#include "ZSGame/SeMgr.h"
#include "ZSGame/SeqCallback.h"
#include "ZSSystem/BgmTask.h"
#include "ZSSystem/DirectedSeq.h"
#include "ZSSystem/Scene.h"
#include "ZSSystem/Seq.h"
#include "ZSSystem/SysIF.h"
#include "tests/src/plugProjectFenmoreU/recording_sound.h"
#include "tests/support/child_process.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/ZSSystem/hooks/game.h"

namespace {

// A sequence of a kind the test names, sounding while its handle holds the
// test's sound.
class KindSeq : public ZSSystem::SeqBase {
public:
    explicit KindSeq(int kind_) : SeqBase(nullptr, QAISoundInfo{}), kind(kind_) {}
    int getSeqType() override { return kind; }
    // Fixed bits, the same for each kind, so getSeqType is the one answer by which tests tell
    // these sequences apart.
    uint32_t getIdKindBits() override { return 0x80000000u; }
    // The address of `handle` is handed out, not its value, so a test turns this sequence from
    // stopped to playing just by writing the field.
    QAISound** getHandle() override { return &handle; }
    void setStartVolume() override {}
    int kind;
    QAISound* handle = nullptr;
};

std::string zsCallbackPanicAt(const char* file, int line) {
    return "in \"" + std::string(file) + "\" on line " + std::to_string(line);
}

// A scene holding one sequence whose root is `root`; `child` is one of its
// sub-tracks.
class SeqCallbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        zbtest::fake::reset_all();
        // The message about a track without an object is printed once a run; without this reset, a
        // test that expects to see it would depend on which tests ran before.
        ZSGame::resetSeqCallbackLogsForTests();
        // The callback is mostly asked with the child, so it has to get from there to `root`,
        // which the sequence holds as its rootTrack. Without this link the child would belong to
        // no sequence, as `stray` does further down.
        child.parent = &root;
        seq->rootTrack = &root;
        scene.appendSeq(seq);
        mgr.root = &scene;
        ZSSystem::sceneMgr = &mgr;
    }
    void TearDown() override {
        // The manager and the scene are fixture members and are destroyed only after TearDown, so
        // the global pointer is cleared while they still exist.
        ZSSystem::sceneMgr = nullptr;
        // The directed music test binds tracks that live on its own stack, so no binding may be
        // left for the next test to look up.
        ZSSystem::resetTrackRegistryForTests();
        ZSSystem::resetLiveScenesForTests();
        zbtest::fake::reset_all();
    }
    QASTrack root;
    QASTrack child;
    ZSSystem::Scene scene{ZSSystem::Scene::kNoWaveScene};
    KindSeq* seq = new KindSeq(ZSSystem::SeqBase::kBgm);
    ZSSystem::SceneMgr mgr;
    zbtest::sound::RecordingSound playing;
};

// The handle stays null, which is what makes the sequence stopped. 0x4000 then answers 0 for a
// plain music, while the same code on a playing plain music stops the program.
TEST_F(SeqCallbackTest, AStoppedSequencesTracksGetFixedAnswers) {
    struct Case {
        uint16_t code;
        uint16_t answer;
    } cases[] = {
        {0x600, 10}, {0x800, 10}, {0x900, 1},  {0xD00, 1},  {0xC00, 4},  {0x2E00, 30},
        {0x300, 0},  {0xE00, 0},  {0x1E00, 0}, {0x4000, 0}, {0x7777, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ZSGame::seqCallback(&child, c.code), c.answer) << std::hex << c.code;
    EXPECT_EQ(ZSSystem::getTrackRegPointer(&child, 18), nullptr) << "nothing bound";
}

// Even codes answer the port value last kept for a captain, odd codes answer his level and keep
// the track's port value on the way: 0x3000 and 0x3001 are captain 0, 0x3002 and 0x3003 captain 1.
// The sequence is stopped here, so these codes don't need a playing one.
TEST_F(SeqCallbackTest, RappaCodesReadTheCaptainsValuesAndTheStoryFlagItsBit) {
    ZSGame::Rappa first;
    first.registerCaptain(0);
    ZSGame::Rappa second;
    second.registerCaptain(1);
    zbtest::sound::RecordingObject object;
    // The level falls as the stick goes further: a full 1.0 gives 3, a half 0.5 gives 10.
    first.update(true, 1.0f, 0.0f, &object);
    second.update(true, 0.5f, 0.0f, &object);
    child.writePort(ZSGame::Rappa::kPort, 0x1234);
    // The port already holds 0x1234, but 0x3000 doesn't look at the track, so it answers 0 until
    // 0x3001 has fetched the value.
    EXPECT_EQ(ZSGame::seqCallback(&child, 0x3000), 0) << "nothing read yet";
    EXPECT_EQ(ZSGame::seqCallback(&child, 0x3001), 3) << "the level answered";
    EXPECT_EQ(ZSGame::seqCallback(&child, 0x3000), 0x1234) << "port 11 kept";
    EXPECT_EQ(ZSGame::seqCallback(&child, 0x3003), 10);
    EXPECT_EQ(second.getPortValue(), 0x1234);

    EXPECT_EQ(ZSGame::seqCallback(&child, 0x5000), 0);
    zbtest::fake::sound::game().storyClearFlag = true;
    EXPECT_EQ(ZSGame::seqCallback(&child, 0x5000), 1);
}

TEST_F(SeqCallbackTest, APlayingSequencesUnlistedAndUnboundCodesAnswer0) {
    seq->handle = &playing;
    EXPECT_EQ(ZSGame::seqCallback(&child, 0x7777), 0);
    // Three codes are asked on the unbound track, and the exact comparison below allows one line
    // for all of them.
    testing::internal::CaptureStdout();
    EXPECT_EQ(ZSGame::seqCallback(&child, 0x1E00), 0);
    EXPECT_EQ(ZSGame::seqCallback(&child, 0x2E00), 0);
    EXPECT_EQ(ZSGame::seqCallback(&child, 0x1F00), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "[ZSScene] track code from a track without a music track object: answered 0\n") << "once a run";
}

// A playing jump music: its tracks bind themselves to their track objects,
// which then run and beat, and the sequence data reads and takes its jumps.
class CallbackJumpSeq : public ZSSystem::JumpBgmSeq {
public:
    CallbackJumpSeq() : JumpBgmSeq("m_boss.bms", QAISoundInfo{}, nullptr) {}
    // This body runs before the base destructors, which therefore find no sound in the handle. The
    // sound belongs to the test's stack.
    ~CallbackJumpSeq() override { handle = nullptr; }
};

TEST_F(SeqCallbackTest, ADirectedMusicsTracksBindThenRunAndBeat) {
    ZSSystem::makeInstRand();
    auto* jump = new CallbackJumpSeq;
    // Makes the root and child track objects that the bind codes below attach the tracks to.
    jump->createTracks();
    QASTrack jumpRoot;
    QASTrack jumpChild;
    jumpChild.parent = &jumpRoot;
    jumpChild.trackId = 0x10000003; // child 3
    jump->rootTrack = &jumpRoot;
    scene.appendSeq(jump);
    zbtest::sound::RecordingSound sounding;
    jump->handle = &sounding;

    // Both bind codes answer 0 whatever they attach, so the result is read back from register 18:
    // 0xE00 ties the root track, and 0xF00 picks the child object from the track's id, 0x10000003
    // leading to children[3].
    EXPECT_EQ(ZSGame::seqCallback(&jumpRoot, 0xE00), 0);
    EXPECT_EQ(ZSGame::seqCallback(&jumpChild, 0xF00), 0);
    EXPECT_EQ(ZSSystem::getTrackRegPointer(&jumpRoot, 18), jump->root);
    EXPECT_EQ(ZSSystem::getTrackRegPointer(&jumpChild, 18), jump->children[3]);
    EXPECT_EQ(jump->children[3]->track, &jumpChild);

    const uint8_t flags = jump->root->beatFlags;
    EXPECT_EQ(ZSGame::seqCallback(&jumpRoot, 0x2E00), ZSSystem::SeqTrackRoot::kBeatAnswer);
    EXPECT_NE(jump->root->beatFlags, flags) << "the root beat";
    EXPECT_EQ(ZSGame::seqCallback(&jumpChild, 0x1E00), 0);
    testing::internal::CaptureStdout();
    // The track is bound this time, but to a child's object, and it gets the same message and 0 as
    // an unbound track.
    EXPECT_EQ(ZSGame::seqCallback(&jumpChild, 0x2E00), 0) << "a child's object has no beat";
    EXPECT_NE(testing::internal::GetCapturedStdout().find("without a music track object"), std::string::npos);

    jump->requestOnBeat(2);
    // Both sides read the same request, so this also needs a read to leave the jump in place.
    EXPECT_EQ(ZSGame::seqCallback(&jumpChild, 0x4000), uint16_t(jump->readJump()));
    EXPECT_EQ(ZSGame::seqCallback(&jumpChild, 0x4001), 0xFFFF) << "nothing latched: -1";
    // The scene links to the sequence, so it is taken out of the list before it is deleted.
    scene.seqMgr.remove(&jump->link);
    delete jump;
    ZSSystem::resetInstRandForTests();
}

// A callback that stops the program would take the test run with it, so each case runs in a forked
// process and is judged by its exit and its output. Changes a case makes to sceneMgr or the handle
// stay in that process, so no case has to undo them.
TEST_F(SeqCallbackTest, CodesForAnotherKindOfMusicOrAMissingOwnerStopTheProgram) {
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* file;
        int line;
    } cases[] = {
        {"rappa of nobody", [this] { ZSGame::seqCallback(&child, 0x3002); }, "include/ZSGame/ZSSe", 28},
        {"no scene manager",
         [this] {
             ZSSystem::sceneMgr = nullptr;
             ZSGame::seqCallback(&child, 0x4000);
         },
         "src/plugProjectFenmoreU/ZSGame", 1948},
        {"a track of no sequence",
         [] {
             QASTrack stray;
             ZSGame::seqCallback(&stray, 0x4000);
         },
         "src/plugProjectFenmoreU/ZSGame", 1957},
        {"jump read of a plain music",
         [this] {
             seq->handle = &playing;
             ZSGame::seqCallback(&child, 0x4000);
         },
         "src/plugProjectFenmoreU/ZSGame", 2085},
        {"root bind of a plain music",
         [this] {
             seq->handle = &playing;
             ZSGame::seqCallback(&child, 0xE00);
         },
         "src/plugProjectFenmoreU/ZSGame", 2107},
        {"module code without a module",
         [this] {
             seq->handle = &playing;
             ZSGame::seqCallback(&child, 0x900);
         },
         "src/plugProjectFenmoreU/ZSGame", 2028},
        {"registration without a scene manager",
         [this] {
             ZSSystem::sceneMgr = nullptr;
             ZSGame::seqCallback(&child, 0);
         },
         "include/ZSSystem/ZSGame", 467},
    };
    for (const Case& c : cases) {
        const zbtest::ChildResult r = zbtest::run_forked([&] {
            c.act();
            // Reached only if the callback returned, and then the exit code of 0 fails the case.
            return 0;
        });
        EXPECT_FALSE(r.exited_with(0)) << c.name;
        EXPECT_NE((r.out + r.err).find(zsCallbackPanicAt(c.file, c.line)), std::string::npos) << c.name << "\n"
                                                                                              << r.err;
    }
}

// The audio thread asks for the level and the port while the main thread
// moves the stick: whole values on both sides, no lock.
TEST_F(SeqCallbackTest, TheAudioThreadReadsRappaValuesWhileTheCaptainUpdatesThem) {
    ZSGame::Rappa rappa;
    rappa.registerCaptain(0);
    zbtest::sound::RecordingObject object;
    // Written before the thread starts, so the track itself is not changed while the audio thread
    // reads it.
    child.writePort(ZSGame::Rappa::kPort, 7);
    std::thread audio([this] {
        for (int i = 0; i < 2000; ++i) {
            const uint16_t level = ZSGame::seqCallback(&child, 0x3001);
            // 0 is allowed because the thread may ask before the first update; after that the
            // level lies between 3 and 16.
            EXPECT_TRUE(level == 0 || (level >= 3 && level <= 16)) << level;
            EXPECT_TRUE(ZSGame::seqCallback(&child, 0x3000) == 0 || ZSGame::seqCallback(&child, 0x3000) == 7);
        }
    });
    // The stick runs through 0.1, 0.2 and so on up to 1.0, then starts over, so the level keeps
    // changing under the reader.
    for (int i = 0; i < 2000; ++i) rappa.update(true, float(i % 10) / 10.0f + 0.1f, 0.0f, &object);
    audio.join();
    EXPECT_EQ(rappa.getPortValue(), 7);
}

} // namespace

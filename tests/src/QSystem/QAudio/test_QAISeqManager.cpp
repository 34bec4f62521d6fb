// The sequence manager over the real root tracks: starts into slots by
// priority, data from the sequence archive into auto buffers, fades, wave
// waits and the ducking of an exclusive sequence. The audio thread's part is
// run by hand, one frame's seven sub-frames at a time.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QAudio/QAIBankWave.h"
#include "QSystem/QAudio/QAISeqManager.h"
#include "QSystem/QAudio/QASDspVoiceSlot.h"
#include "tests/src/QSystem/QAudio/audio_interface_fixture.h"
#include "tests/support/assets_tree.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/seq_builder.h"

namespace {

// Sound index n of a test becomes the id kSeqBase + n, and its record is the one init() puts at
// position n of info table slot 16.
constexpr uint32_t kSeqBase = QAISoundId::kSequence;
constexpr int kSequences = 6;

// A root that opens one child; both wait for ever. A last byte no command
// reaches marks whether the data was read again.
std::vector<uint8_t> waitingSequence() {
    zbtest::SeqBuilder s;
    // The child's address is not known yet, so the open is written with target 0; openChild
    // returns the place of that address, which patch_u24 fills in once the child's code has a
    // position.
    const uint32_t childAt = s.openChild(0, 0);
    // The loop starts behind the open, so the root opens its child once and from then on only
    // repeats its wait.
    const uint32_t rootLoop = s.here();
    s.wait(48);
    s.jump(0, rootLoop);
    const uint32_t child = s.here();
    s.wait(48);
    s.jump(0, child);
    s.patch_u24(childAt, child);
    s.u8(0);
    return s.data();
}

// The slot decides which sequences compete with each other, and the number picks the archive entry
// to load. The number need not match the record's position: the request test below gives sequence
// 0 the number 3.
zbtest::SoundInfoRecord sequenceRecord(uint8_t slot, uint8_t priority, uint16_t number, uint32_t flags = 0) {
    zbtest::SoundInfoRecord r;
    r.seqHandleSlot = slot;
    r.priority = priority;
    r.dataNumber = number;
    r.flags = flags;
    return r;
}

// Each test calls init() with its own records, starts sequences through start() and then drives
// both sides with frame(). The manager's slots, buffers and track records are read directly, so a
// check sees the state exactly as the last sub-frame left it.
class Sequences : public zbtest::AssetsTreeTest {
protected:
    // The archive holds entries 0..5; `records` are sequences 0, 1, ...
    void init(const std::vector<zbtest::SoundInfoRecord>& records) {
        zbtest::RarcWriter w("Seqs");
        // All six entries hold the same bytes, so tests tell sequences apart by slot, number and
        // buffer, not by content.
        for (int i = 0; i < kSequences; ++i) w.root().file("seq" + std::to_string(i) + ".bms", waitingSequence());
        tree.write("AudioRes/Seqs/QaiSeqs.arc", w.build());
        zbtest::SoundInfoTable table;
        table.slots[16] = records;
        QASTrack::newPool(64);
        // Nothing starts the sound-effect sequence here.
        QAIBasic::setInitFinishedHook([] {});
        // The hook must be replaced before this call, because the initialisation runs it; the
        // library's own hook would start the sound-effect sequence and occupy a slot.
        api.initWith(zbtest::InitDataWriter().infoTable(table).bytes());
        ASSERT_TRUE(QAISeqManager::exists());
    }
    // Returns what the library left in the handle, which is null when the start is refused. The
    // library keeps the handle's address and nulls the variable when the sound ends or is
    // replaced, so the variable must live as long as the sound. The returned pointer is a plain
    // copy and is not cleared.
    QAISequence* start(uint32_t index, QAISound** handle) {
        const uint32_t id = kSeqBase + index;
        api.basic->startSound(id, handle, nullptr, 0, QAISound::kAllCameras, QAISoundTable::getInfoPointer(id));
        return static_cast<QAISequence*>(*handle);
    }
    // One game frame and the audio thread's seven sub-frames after it.
    void frame() {
        // The game side goes first, so what it hands over is on the tracks by the time the
        // sub-frames are done. One call is therefore enough to check both the slot and the track.
        api.basic->processFrame();
        for (uint32_t i = 0; i < QASDriver::kSubframes; ++i) {
            QASPortCmd::execAllCommand();
            QASDriver::runSubframeCallbacks();
            QASDriver::runSubframeEndCallbacks();
        }
    }
    void framesUntilPlaying(QAISequence* seq) {
        // Loading and setting up take several frames, so the state is polled, with ten frames as
        // the limit. The start must have succeeded, since seq is dereferenced.
        for (int i = 0; i < 10 && seq->state != QAISeqManager::kPlaying; ++i) frame();
        // A gtest ASSERT returns only from the function it stands in: a failure here marks the
        // test as failed, but the calling test body goes on.
        ASSERT_EQ(seq->state, QAISeqManager::kPlaying);
    }
    // This is the slot's resulting volume, with the ducking in it, as opposed to the sound's own
    // volume slots such as kFadeSlot.
    float pushedVolume(uint32_t slot) { return QAISeqManager::getSlot(slot)->volume; }
    qaitest::Interface api;
};

TEST_F(Sequences, AStartReadsPlaysAndAttachesItsTracks) {
    init({sequenceRecord(0, 50, 0)});
    QAISound* handle = nullptr;
    QAISequence* seq = start(0, &handle);
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(QAISeqManager::getSlot(0)->sequence, seq);
    framesUntilPlaying(seq);
    ASSERT_NE(seq->rootTrack.children[0], nullptr);
    EXPECT_EQ(QAISeqManager::getSlot(0)->portArgs[0].track, seq->rootTrack.children[0]);
    // Child 0 has record 0, while the root's record stands at index trackCount().
    EXPECT_EQ(QAISeqManager::getSlot(0)->portArgs[QAISeqSlot::trackCount()].track, &seq->rootTrack);
}

// All three records share slot 0. Priority 50 against 50 replaces: the first handle is nulled and
// the slot changes hands. Priority 40 against 50 is refused: its handle stays null and the slot
// keeps the second sequence.
TEST_F(Sequences, AnEqualPriorityReplacesTheSlotsSequenceAndALowerOneIsRefused) {
    init({sequenceRecord(0, 50, 0), sequenceRecord(0, 50, 1), sequenceRecord(0, 40, 2)});
    QAISound *first = nullptr, *second = nullptr, *third = nullptr;
    start(0, &first);
    framesUntilPlaying(static_cast<QAISequence*>(first));
    QAISequence* replacing = start(1, &second);
    ASSERT_NE(replacing, nullptr);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(QAISeqManager::getSlot(0)->sequence, replacing);
    EXPECT_EQ(start(2, &third), nullptr);
    EXPECT_EQ(QAISeqManager::getSlot(0)->sequence, replacing);
    EXPECT_EQ(second, replacing);
}

TEST_F(Sequences, ASecondStartFindsItsDataInItsAutoBufferAndSkipsTheRead) {
    init({sequenceRecord(0, 50, 0)});
    QAISound* handle = nullptr;
    QAISequence* seq = start(0, &handle);
    frame();
    // The index is taken before the stop, to be compared with the one the second start ends up
    // with.
    const uint8_t index = seq->bufferIndex;
    ASSERT_LT(index, QAISeqManager::getAutoBufferCount());
    const uint32_t size = uint32_t(waitingSequence().size());
    uint8_t* data = QAISeqManager::getAutoBuffer(index)->buffer;
    // A stop over 0 frames releases the sequence within the call, so the handle is null without
    // another frame.
    seq->stop(0);
    EXPECT_EQ(handle, nullptr);
    data[size - 1] = 0x5A; // a read would write the 0 back

    QAISequence* again = start(0, &handle);
    frame();
    EXPECT_EQ(again->bufferIndex, index);
    EXPECT_GE(again->state, QAISeqManager::kReady);
    // The marker lies behind the child's jump, so changing it does not disturb playback; it
    // survives only if the archive was not read into the buffer again.
    EXPECT_EQ(data[size - 1], 0x5A);
    EXPECT_EQ(QAISeqManager::getSlot(0)->buffer, data);
}

TEST_F(Sequences, WithThreeAutoBuffersLockedAFourthSequenceIsStoppedAtOnce) {
    QAIGlobalParameter::setParamAutoBufferCount(3);
    init({sequenceRecord(0, 50, 0), sequenceRecord(1, 50, 1), sequenceRecord(2, 50, 2), sequenceRecord(3, 50, 3)});
    QAISound* handles[4] = {};
    // All four starts succeed, because each sequence has a slot of its own. The missing buffer
    // shows only in the next frame, where the fourth sequence is let go and its handle nulled.
    for (uint32_t i = 0; i < 4; ++i) ASSERT_NE(start(i, &handles[i]), nullptr);
    frame();
    for (uint32_t i = 0; i < 3; ++i) {
        ASSERT_NE(handles[i], nullptr) << i;
        EXPECT_NE(QAISeqManager::getAutoBuffer(i)->lock, QAISeqBuffer::kUnlocked);
    }
    EXPECT_EQ(handles[3], nullptr);
    EXPECT_EQ(QAISeqManager::getSlot(3)->sequence, nullptr);
}

TEST_F(Sequences, AThirtyFrameStopIsReleasedOnTheFrameItsFadeSlotReachesZero) {
    init({sequenceRecord(0, 50, 0)});
    QAISound* handle = nullptr;
    QAISequence* seq = start(0, &handle);
    framesUntilPlaying(seq);
    seq->stop(30);
    int frames = 0;
    float before = 1.0f;
    // The release nulls the handle and so ends the loop; 60 is just a bound in case it never
    // comes. At the end `before` holds the fade as it stood ahead of the last frame, so a value
    // above 0 there and 0 afterwards prove that the release fell on the very frame that reached
    // zero.
    while (handle && frames < 60) {
        before = seq->volume[QAISeqManager::kFadeSlot].current;
        frame();
        ++frames;
    }
    EXPECT_EQ(frames, 31); // a move of n frames lands after n + 1 steps
    EXPECT_GT(before, 0.0f);
    EXPECT_EQ(seq->volume[QAISeqManager::kFadeSlot].current, 0.0f);
    EXPECT_EQ(QAISeqManager::getSlot(0)->sequence, nullptr);
}

TEST_F(Sequences, AWaitForAnyWaveEndsAfterAnyGroupHasLoaded) {
    init({sequenceRecord(0, 50, 0)});
    QAISound* handle = nullptr;
    QAISequence* seq = start(0, &handle);
    // The wait is set by hand between the start and the first frame, so it is already in place
    // when loading begins.
    seq->waveWait = int32_t(QAISeqManager::kAnyWave);
    // The data has time to arrive in these frames, yet the state must not pass kReady while the
    // wait stands.
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(seq->state, QAISeqManager::kReady);
    QAInter::BankWave::loadFinished(QAInter::BankWave::makeTag(2, 1)); // as the task thread does
    // The finished load is noticed in one frame, which clears the wait; the state is checked a
    // frame later, when it must have moved on.
    frame();
    EXPECT_EQ(seq->waveWait, QAISeqManager::kNoWaveWait);
    frame();
    EXPECT_GE(seq->state, QAISeqManager::kSetUp);
}

TEST_F(Sequences, AnExclusiveSequenceDucksTheOthersOverTenFramesAndRestoresThemOverTen) {
    QAIGlobalParameter::setParamAutoBufferCount(3);
    // The record order is not the start order: sequence 1 is the exclusive one and starts last,
    // when sequences 0 and 2 are already playing at full volume.
    init({sequenceRecord(0, 50, 0), sequenceRecord(1, 50, 1, QAISeqManager::kExclusive),
          sequenceRecord(2, 50, 2, QAISeqManager::kNotDucked)});
    QAISound *music = nullptr, *kept = nullptr, *exclusive = nullptr;
    framesUntilPlaying(start(0, &music));
    framesUntilPlaying(start(2, &kept));
    ASSERT_NE(start(1, &exclusive), nullptr);
    // As with the stop, a move of 10 frames lands on its 11th step: after ten frames the volume is
    // still above 0, and the next one brings it to 0.
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_GT(pushedVolume(0), 0.0f);
    frame();
    EXPECT_EQ(pushedVolume(0), 0.0f);
    EXPECT_EQ(pushedVolume(2), 1.0f);
    // The zero must have reached the root track's record too, not just the slot's own volume.
    EXPECT_EQ(QAISeqManager::getSlot(0)->portArgs[QAISeqSlot::trackCount()].volume, 0.0f);

    // The exclusive sequence is gone at once, and the way back to 1 takes the same 11 steps as the
    // way down.
    exclusive->stop(0);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_LT(pushedVolume(0), 1.0f);
    frame();
    EXPECT_EQ(pushedVolume(0), 1.0f);
}

TEST_F(Sequences, TheShutdownFadeStopsEverySequenceOnceItsVoicesAreLetGo) {
    init({sequenceRecord(0, 50, 0), sequenceRecord(1, 50, 1)});
    QAISound *first = nullptr, *second = nullptr;
    framesUntilPlaying(start(0, &first));
    framesUntilPlaying(start(1, &second));
    api.basic->startShutdownFade(10, QAIBasic::AudioThreadAtEnd::KeepRunning);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_NE(first, nullptr);
    // Five and eight frames make 13, which is past the 10 of the fade; the exact frame of the
    // release is not pinned.
    for (int i = 0; i < 8; ++i) frame();
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(QAISeqManager::getSlot(0)->sequence, nullptr);
    QASDriver::setOutputGain(1.0f); // the host's level outlives the test
}

// init() is not used here, because it would put an empty hook in place of the library's. The
// archive, the info table and the track pool are therefore built by hand before the
// initialisation.
TEST_F(Sequences, TheLibrarysOwnHookStartsTheSoundEffectSequence) {
    zbtest::RarcWriter w("Seqs");
    w.root().file("se.bms", waitingSequence());
    tree.write("AudioRes/Seqs/QaiSeqs.arc", w.build());
    zbtest::SoundInfoTable table;
    table.slots[16] = {sequenceRecord(0, 255, 0)};
    QASTrack::newPool(64);
    api.initWith(zbtest::InitDataWriter().infoTable(table).bytes());
    auto* se = static_cast<QAISequence*>(QAISeManager::seSequenceHandle());
    ASSERT_NE(se, nullptr);
    EXPECT_EQ(se->id, QAIBasic::kSeSequenceId);
    EXPECT_EQ(QAISeManager::seSequenceSlot(), se->slotRecord);
    EXPECT_EQ(se->state, QAISeqManager::kReady); // the first load step ran
    framesUntilPlaying(se);
    EXPECT_TRUE(se->isPlaying());
}

// The audio thread tells an effect's track tree by the root the manager
// publishes: the sound-effect sequence's from its start, none once it is
// stopped, and again when the sequence is started anew in its slot.
TEST_F(Sequences, TheEffectSequencesRootIsPublishedWhileItHoldsItsSlot) {
    zbtest::RarcWriter w("Seqs");
    w.root().file("se.bms", waitingSequence());
    tree.write("AudioRes/Seqs/QaiSeqs.arc", w.build());
    zbtest::SoundInfoTable table;
    table.slots[16] = {sequenceRecord(0, 255, 0)};
    QASTrack::newPool(64);
    api.initWith(zbtest::InitDataWriter().infoTable(table).bytes());
    auto* se = static_cast<QAISequence*>(QAISeManager::seSequenceHandle());
    ASSERT_NE(se, nullptr);
    EXPECT_EQ(QAISeManager::effectsRoot(), &se->rootTrack);
    framesUntilPlaying(se);
    EXPECT_TRUE(QAISeManager::isEffectsRoot(&se->rootTrack));
    EXPECT_FALSE(QAISeManager::isEffectsRoot(nullptr));
    QAISeqManager::stopSeq(se, 0);
    EXPECT_EQ(QAISeManager::effectsRoot(), nullptr);
    // This is a reference to the manager's own handle, not a copy; starting into it is what makes
    // the new sequence the effect sequence.
    QAISound*& handle = QAISeManager::seSequenceHandle();
    QAISeqManager::storeSeqBuffer(&handle, nullptr, QAIBasic::kSeSequenceId, 1, QAISound::kAllCameras,
                                  QAISoundTable::getInfoPointer(QAIBasic::kSeSequenceId));
    ASSERT_NE(handle, nullptr);
    // The root is taken from the handle and not from `se`, since the new sequence need not be the
    // same object.
    EXPECT_EQ(QAISeManager::effectsRoot(), &static_cast<QAISequence*>(handle)->rootTrack);
}

// ---- The sound layer's data requests ----

// What the registered answer heard, and what it gives: a buffer of its own
// (or none), holding the data already or to be read into.
struct SeqRequests {
    std::vector<std::pair<uint32_t, uint32_t>> heard; // command, data number
    std::vector<uint8_t> buffer;
    uint32_t mustRead = 0;
    bool give = true;
};
// The callback has no parameter for a context, so its state is global; the test puts in a fresh
// value for each case, which also empties `heard`.
SeqRequests gSeqRequests;

// Every call is recorded first, whatever its command. Only kGiveBuffer is answered; other commands
// get null and leave mustRead alone. mustRead may be null and is checked before it is written.
uint8_t* answerSeqRequest(uint32_t command, uint32_t number, QAISequence*, uint32_t* mustRead) {
    gSeqRequests.heard.push_back({command, number});
    if (command != QAISeqManager::kGiveBuffer) return nullptr;
    if (mustRead) *mustRead = gSeqRequests.mustRead;
    return gSeqRequests.give ? gSeqRequests.buffer.data() : nullptr;
}

TEST_F(Sequences, ARegisteredAnswerGivesEachSequenceItsBufferAndHearsItsRelease) {
    using Heard = std::vector<std::pair<uint32_t, uint32_t>>;
    // The number differs from the sequence's index 0, so the checks show that the callback is told
    // the data number and not the index.
    constexpr uint32_t kNumber = 3;
    const std::vector<uint8_t> data = waitingSequence();
    struct Case {
        const char* what;
        bool give;
        uint32_t mustRead;
        Heard whilePlaying;
    };
    // A buffer that already holds the data costs one request, {0, 3}. With mustRead set to 1 the
    // library also sends command 1 for the same number. When no buffer is given, nothing follows
    // the first request.
    const std::vector<Case> cases = {
        {"the data is in the buffer", true, 0, {{0, kNumber}}},
        {"the library reads it into the buffer", true, 1, {{0, kNumber}, {1, kNumber}}},
        {"no buffer", false, 0, {{0, kNumber}}},
    };
    init({sequenceRecord(0, 50, kNumber)});
    QAIBasic::setSequenceRequestCallback(answerSeqRequest);
    for (const Case& c : cases) {
        gSeqRequests = SeqRequests{};
        gSeqRequests.give = c.give;
        gSeqRequests.mustRead = c.mustRead;
        // When the library has to read, the buffer starts filled with 0xEE, so finding it equal to
        // the sequence later proves that the read took place.
        gSeqRequests.buffer = c.mustRead ? std::vector<uint8_t>(data.size(), 0xEE) : data;
        QAISound* handle = nullptr;
        QAISequence* seq = start(0, &handle);
        ASSERT_NE(seq, nullptr) << c.what;
        frame();
        EXPECT_EQ(gSeqRequests.heard, c.whilePlaying) << c.what;
        // Without a buffer the sequence does not wait for one: a single frame is enough to null
        // the handle and empty the slot.
        if (!c.give) {
            EXPECT_EQ(handle, nullptr) << c.what << ": the sequence is let go";
            EXPECT_EQ(QAISeqManager::getSlot(0)->sequence, nullptr) << c.what;
            continue;
        }
        framesUntilPlaying(seq);
        // The slot points straight at the given buffer, so the buffer must stay in place until its
        // release is heard.
        EXPECT_EQ(QAISeqManager::getSlot(0)->buffer, gSeqRequests.buffer.data()) << c.what;
        EXPECT_EQ(gSeqRequests.buffer, data) << c.what;
        seq->stop(0);
        ASSERT_FALSE(gSeqRequests.heard.empty());
        // The stop reports the buffer as unused within the call; until then it still belongs to
        // the sequence.
        EXPECT_EQ(gSeqRequests.heard.back(), std::make_pair(uint32_t(QAISeqManager::kBufferUnused), kNumber)) << c.what;
    }
    EXPECT_EQ(QAISeqManager::getClaimCounter(), 0u) << "no auto buffer was ever taken";
}

TEST_F(Sequences, AStartIntoTheEffectSequencesHandleMakesItsSlotTheEffectsSlot) {
    init({sequenceRecord(2, 255, 0)});
    QAISound*& handle = QAISeManager::seSequenceHandle();
    ASSERT_EQ(handle, nullptr) << "nothing started it at the initialisation";
    QAISequence* seq = start(0, &handle);
    ASSERT_NE(seq, nullptr);
    // The record names slot 2, and the effects slot follows it: what counts is the handle the
    // sequence was started into, not a fixed slot number.
    EXPECT_EQ(QAISeManager::seSequenceSlot(), QAISeqManager::getSlot(2));
    EXPECT_EQ(QAISeManager::effectsRoot(), &seq->rootTrack);
    QAISound* other = nullptr;
    // The priorities are equal, which would normally replace the running sequence, but while the
    // effect sequence runs a start of its index into another handle is refused.
    EXPECT_EQ(start(0, &other), nullptr) << "no second sequence of the effect sequence's index";
}

// ---- Per-track values, mutes and port writes ----

class TrackSteps : public Sequences {
protected:
    // Leaves a sequence playing in slot 0 with child 0 open and attached and child 1 absent. gtest
    // skips the test body after a fatal failure in here, including one inside init() or
    // framesUntilPlaying(), so the tests can use the pointers unchecked.
    void SetUp() override {
        Sequences::SetUp();
        init({sequenceRecord(0, 50, 0)});
        seq = start(0, &handle);
        ASSERT_NE(seq, nullptr);
        framesUntilPlaying(seq);
        slot = QAISeqManager::getSlot(0);
        child = seq->rootTrack.children[0];
        ASSERT_NE(child, nullptr);
        ASSERT_EQ(seq->rootTrack.children[1], nullptr); // the sequence opens one child only
        // Some tests write values for track 1 although no such track is open, so the arrays must
        // reach at least that far.
        ASSERT_GE(seq->tracks.count, 2u);
        // As the track's own callback command does when the sequence asks
        // for its values: only attached tracks are sent their changes.
        slot->attachedTracks |= 1u;
    }
    // Does by hand what a track setter such as setTrackVolume does: sets the move, marks the
    // track's bit for the quantity and raises the slot's flag. The flag must be the one belonging
    // to q; 0 frames sets the value at once.
    void moveTrack(QAISequence::TrackQuantity q, uint32_t track, float value, uint32_t frames, uint32_t flag) {
        seq->tracks.params[q][track].set(value, frames);
        seq->tracks.moving[q] |= 1u << track;
        slot->flags |= flag;
    }
    // The port values of all tracks lie in one array, kPortParams to a track. Port 2 of track 1 is
    // entry kPortParams + 2, and asking for it sets pendingPorts[1] to 4 and bit 1 of
    // pendingTracks.
    void askPort(uint32_t track, int port, uint16_t value) {
        seq->tracks.portValues[track * uint32_t(QAISequence::kPortParams) + uint32_t(port)] = value;
        seq->tracks.pendingPorts[track] |= 1u << port;
        seq->tracks.pendingTracks |= 1u << track;
        slot->flags |= QAISequence::kFlagTrackPorts;
    }
    // One byte holds three separate bits: whether the handle controls the mute, what is requested
    // and what is in force. Only the first two are written here; kMuteCurrent is left to the frame
    // step, which is what the tests check.
    void askMute(uint32_t track, bool on) {
        uint8_t& m = seq->tracks.mutes[track];
        m = uint8_t(m | QAISequence::kMuteControlled);
        m = uint8_t(on ? (m | QAISequence::kMuteRequested) : (m & ~QAISequence::kMuteRequested));
        slot->flags |= QAISequence::kFlagTrackMutes;
    }
    // A member and not a local of SetUp, because the library keeps its address while the sequence
    // lives.
    QAISound* handle = nullptr;
    QAISequence* seq = nullptr;
    QAISeqSlot* slot = nullptr;
    QASTrack* child = nullptr;
};

TEST_F(TrackSteps, OneFrameCarriesEachKindOfValueOntoItsTrack) {
    struct Case {
        QAISequence::TrackQuantity quantity;
        uint32_t flag;
        float value;
        // The member pointers name the same quantity at both ends, in the slot's port record and
        // on the track itself, so one loop can follow each value the whole way.
        float QAITrackPortArgs::*record;
        float QASTrackExt::*onTrack;
    };
    const Case cases[] = {
        {QAISequence::kTrackVolume, QAISequence::kFlagTrackVolume, 0.25f, &QAITrackPortArgs::volume,
         &QASTrackExt::volume},
        {QAISequence::kTrackPan, QAISequence::kFlagTrackPan, 0.75f, &QAITrackPortArgs::pan, &QASTrackExt::pan},
        {QAISequence::kTrackPitch, QAISequence::kFlagTrackPitch, 1.5f, &QAITrackPortArgs::pitch, &QASTrackExt::pitch},
        {QAISequence::kTrackEffectSend, QAISequence::kFlagTrackEffectSend, 0.4f, &QAITrackPortArgs::effectSend,
         &QASTrackExt::effectSend},
        {QAISequence::kTrackSurround, QAISequence::kFlagTrackSurround, 0.6f, &QAITrackPortArgs::surround,
         &QASTrackExt::surround},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.quantity));
        moveTrack(c.quantity, 0, c.value, 0, c.flag);
        frame();
        EXPECT_FLOAT_EQ(slot->portArgs[0].*c.record, c.value);
        EXPECT_FLOAT_EQ(child->ext->*c.onTrack, c.value);
        EXPECT_EQ(slot->flags & c.flag, 0u);
        EXPECT_EQ(seq->tracks.moving[c.quantity], 0u);
    }
}

TEST_F(TrackSteps, AMovingTrackValueGoesOutEveryFrameUntilItArrives) {
    moveTrack(QAISequence::kTrackVolume, 0, 0.0f, 4, QAISequence::kFlagTrackVolume);
    float last = 1.0f;
    // Four frames each give a lower value and keep the flag up; the fifth lands on 0 and takes the
    // flag down.
    for (int i = 0; i < 4; ++i) {
        frame();
        EXPECT_LT(slot->trackVolume[0], last);
        EXPECT_FLOAT_EQ(child->ext->volume, slot->trackVolume[0]);
        last = slot->trackVolume[0];
        EXPECT_NE(slot->flags & QAISequence::kFlagTrackVolume, 0u);
    }
    frame();
    EXPECT_FLOAT_EQ(child->ext->volume, 0.0f);
    EXPECT_EQ(slot->flags & QAISequence::kFlagTrackVolume, 0u);
}

TEST_F(TrackSteps, TheFirstPanGoesOutEvenAtTheCentre) {
    // The slot's stored pan is no pan at all, so a centred pan still leaves.
    child->ext->pan = 0.0f;
    moveTrack(QAISequence::kTrackPan, 0, 0.5f, 0, QAISequence::kFlagTrackPan);
    frame();
    // The track's pan was put to 0 by hand, so 0.5 can only have come from this frame.
    EXPECT_FLOAT_EQ(child->ext->pan, 0.5f);
}

TEST_F(TrackSteps, AMuteSilencesTheTrackAndAnUnmuteBringsItBack) {
    askMute(0, true);
    frame();
    EXPECT_NE(child->muted, 0);
    EXPECT_NE(seq->tracks.mutes[0] & QAISequence::kMuteCurrent, 0);
    EXPECT_EQ(slot->flags & QAISequence::kFlagTrackMutes, 0u);
    // The unmute clears only the request bit; the control bit stays set, without which the request
    // would be ignored.
    askMute(0, false);
    frame();
    EXPECT_EQ(child->muted, 0);
    EXPECT_EQ(seq->tracks.mutes[0] & QAISequence::kMuteCurrent, 0);
}

TEST_F(TrackSteps, AMuteRequestOnATrackTheHandleDoesNotControlIsIgnored) {
    // The byte is written directly, because askMute() always sets kMuteControlled as well.
    seq->tracks.mutes[0] = QAISequence::kMuteRequested;
    slot->flags |= QAISequence::kFlagTrackMutes;
    frame();
    EXPECT_EQ(child->muted, 0);
}

TEST_F(TrackSteps, APendingPortWriteLandsOnceAndIsCleared) {
    askPort(0, 3, 0x1234);
    frame();
    EXPECT_EQ(child->readPort(3), 0x1234);
    EXPECT_EQ(seq->tracks.pendingPorts[0], 0u);
    EXPECT_EQ(seq->tracks.pendingTracks, 0u);
    EXPECT_EQ(slot->flags & QAISequence::kFlagTrackPorts, 0u);
    // Were the first write still pending, the next frame would put 0x1234 back over this 7.
    child->writePort(3, 7);
    frame();
    EXPECT_EQ(child->readPort(3), 7);
}

TEST_F(TrackSteps, AnAbsentTrackIsSkippedAndKeepsWhatWaitsForIt) {
    askPort(1, 2, 0x55);
    askPort(0, 2, 0x66);
    askMute(1, true);
    moveTrack(QAISequence::kTrackVolume, 1, 0.5f, 0, QAISequence::kFlagTrackVolume);
    frame();
    EXPECT_EQ(child->readPort(2), 0x66);
    EXPECT_EQ(seq->tracks.pendingPorts[1], 1u << 2);
    // Both tracks were marked, which makes 3; track 0's bit is cleared once its write lands and
    // track 1's stays, leaving 2. The slot's flag must stay up with it, or the remaining write
    // would be forgotten.
    EXPECT_EQ(seq->tracks.pendingTracks, 2u);
    EXPECT_NE(slot->flags & QAISequence::kFlagTrackPorts, 0u);
    EXPECT_EQ(seq->tracks.mutes[1] & QAISequence::kMuteCurrent, 0);
    EXPECT_NE(slot->flags & QAISequence::kFlagTrackMutes, 0u);
    // The value is kept for the track's record; nothing is sent to a track
    // not attached.
    EXPECT_FLOAT_EQ(slot->trackVolume[1], 0.5f);
    EXPECT_EQ(slot->attachedTracks & 2u, 0u);
}

TEST_F(TrackSteps, APausedSequenceCarriesNothing) {
    // While mode is 2 the requests are held and not dropped: the first frame after it returns to 0
    // delivers both the port write and the mute.
    seq->mode = 2;
    askPort(0, 4, 0x99);
    askMute(0, true);
    frame();
    EXPECT_NE(child->readPort(4), 0x99);
    EXPECT_EQ(child->muted, 0);
    seq->mode = 0;
    frame();
    EXPECT_EQ(child->readPort(4), 0x99);
    EXPECT_NE(child->muted, 0);
}

TEST_F(TrackSteps, AStartClearsTheTrackValuesAndPendingWrites) {
    QAISound* again = nullptr;
    askPort(0, 1, 5);
    moveTrack(QAISequence::kTrackPitch, 0, 2.0f, 8, QAISequence::kFlagTrackPitch);
    // No frame runs before this start, so the port write and the 8-frame pitch move are still
    // waiting when the old sequence is replaced. The new one must begin without them, with pitch
    // at 1 and surround at 0.5.
    QAISequence* restarted = start(0, &again); // an equal priority replaces it
    ASSERT_NE(restarted, nullptr);
    EXPECT_EQ(restarted->tracks.pendingPorts[0], 0u);
    EXPECT_EQ(restarted->tracks.pendingTracks, 0u);
    EXPECT_EQ(restarted->tracks.moving[QAISequence::kTrackPitch], 0u);
    EXPECT_FLOAT_EQ(restarted->tracks.params[QAISequence::kTrackPitch][0].current, 1.0f);
    EXPECT_FLOAT_EQ(restarted->tracks.params[QAISequence::kTrackSurround][0].current, 0.5f);
}

} // namespace

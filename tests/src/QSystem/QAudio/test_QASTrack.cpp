// Tracks and the sequence interpreter: tempo, parameter moves, children,
// notes, the stack, registers, ports, interrupts, and data that would read
// or write out of bounds; and the outer parameter record.
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QAudio/QASBank.h"
#include "QSystem/QAudio/QASSeqParser.h"
#include "QSystem/QAudio/QASTrack.h"
#include "tests/src/QSystem/QAudio/audio_system_fixture.h"
#include "tests/support/audio_channel_fixture.h"
#include "tests/support/seq_builder.h"

namespace {

// Fixture for driving a root track by hand. The kernel is a member, so it exists before SetUp and
// outlives TearDown; the channel pool, the track pool and the bank manager are made before the
// root that uses them. Tests call tick() directly, one sequence tick at a time, which makes the
// results independent of tempo and of the audio thread.
class Tracks : public ::testing::Test {
protected:
    void SetUp() override {
        zbtest::make_channel_pool();
        ASSERT_TRUE(QASTrack::newPool(32));
        QASBankMgr::init(256);
        root = new QASTrack();
    }
    void TearDown() override {
        // A track still in use is closed before it is deleted, so its children and channels are
        // let go while the pools still exist.
        root->closeIfActive();
        delete root;
    }
    // Prepares the root over the built data; the data stays with the test.
    void play(const zbtest::SeqBuilder& s) {
        data = s.data();
        ASSERT_TRUE(root->setSeqData(data.data(), data.size()));
        // The status is set here instead of through startSeq(), so the track moves on just when a
        // test calls tick().
        root->status = QASTrack::kRunning;
    }
    int32_t tick() { return root->tick(); }
    qastest::AudioKernel kernel;
    QASTrack* root = nullptr;
    std::vector<uint8_t> data;
};

TEST_F(Tracks, ARootAtTempo120AndTimebase48AdvancesAbout96TicksASecond) {
    // 96 ticks a second spread over 400.356 sub-frames a second gives 0.2398 ticks for each
    // sub-frame.
    EXPECT_NEAR(root->ticksPerSubFrame, 0.2397f, 1e-4f);
    EXPECT_NEAR(root->ticksPerSubFrame * 32028.5f / 80.0f, 96.0f, 0.1f);
}

TEST_F(Tracks, AParameterSetWithZeroTicksTakesEffectAtTheNextTick) {
    zbtest::SeqBuilder s;
    s.wait(200).end();
    play(s);
    root->setParam(QASTrack::kParamVolume, 0.5f, 0);
    EXPECT_FLOAT_EQ(root->chParams.volume, 1.0f);
    tick();
    EXPECT_FLOAT_EQ(root->chParams.volume, 0.25f); // the volume curve squares it
    root->setParam(QASTrack::kParamPan, 1.0f, 4);
    // Pan starts at 0.5 and has 4 ticks to reach 1, so a tick moves it by 0.125, to 0.625.
    tick();
    EXPECT_FLOAT_EQ(root->chParams.pan, 0.625f);
}

TEST_F(Tracks, Parameter11MovesTheSecondEnvelopesOffset) {
    zbtest::SeqBuilder s;
    s.param(QASTrack::kParamEnv1Offset, 8192, 2).wait(200).end();
    play(s);
    tick(); // the command; its first step
    // The second envelope's offset starts at 1 and heads for 8192 / 32767 = 0.25 in two steps of
    // 0.375, so it is halfway at 0.625 after the first tick.
    EXPECT_NEAR(root->envDefs[1].offset, 0.625f, 1e-4f);
    tick();
    EXPECT_NEAR(root->envDefs[1].offset, 8192.0f / 32767.0f, 1e-4f);
    EXPECT_FLOAT_EQ(root->envDefs[0].offset, 0.0f);
}

TEST_F(Tracks, AChildWithInheritBit0KeepsItsOwnOutputs) {
    zbtest::SeqBuilder s;
    // The child's code comes after the parent's, so its address is not known yet. openChild
    // returns the position of the address operand, which patch_u24 fills in once the body has been
    // placed.
    const uint32_t own = s.openChild(0, QASTrack::kOwnOutputs);
    const uint32_t shared = s.openChild(1, 0);
    s.wait(200).end();
    const uint32_t body = s.here();
    s.wait(200).end();
    zbtest::SeqBuilder patched = s;
    patched.patch_u24(own, body);
    patched.patch_u24(shared, body);
    play(patched);
    root->setParam(QASTrack::kParamVolume, 0.5f, 0);
    root->setParam(QASTrack::kParamPan, 0.0f, 0);
    tick();
    tick();
    ASSERT_NE(root->children[0], nullptr);
    ASSERT_NE(root->children[1], nullptr);
    EXPECT_FLOAT_EQ(root->children[0]->chParams.volume, 1.0f);
    EXPECT_FLOAT_EQ(root->children[0]->chParams.pan, 0.5f);
    EXPECT_FLOAT_EQ(root->children[1]->chParams.volume, 0.25f);
    // The top four bits give the depth below the root and the low four the slot at that level, so
    // slot 1 directly under the root is 0x10000001.
    EXPECT_EQ(root->children[1]->trackId, (1u << 28) | 1u);
}

TEST_F(Tracks, PanMode2WithTheParentAtHalfWeightAverages) {
    zbtest::SeqBuilder s;
    const uint32_t at = s.openChild(0, 0);
    s.wait(200).end();
    const uint32_t body = s.here();
    s.u8(0xef).u8(2 << 5).u8(0).u8(0); // pan: outer mode 0, parent mode 2
    s.param(QASTrack::kParamPan, 32767, 0).wait(200).end();
    s.patch_u24(at, body);
    play(s);
    root->setParam(QASTrack::kParamPan, 0.0f, 0);
    for (int i = 0; i < 3; ++i) tick();
    // The child sets its own pan to 1 and the parent holds 0; at half weight the result is 0.5 · 1
    // + 0.5 · 0.
    EXPECT_NEAR(root->children[0]->chParams.pan, 0.5f, 0.01f);
}

TEST_F(Tracks, StoppingAPreparedTrackEndsItWithoutACallback) {
    zbtest::SeqBuilder s;
    s.wait(10).end();
    data = s.data();
    root->setSeqData(data.data(), data.size());
    EXPECT_EQ(root->status, QASTrack::kPrepared);
    // A prepared track is not being driven yet, so it can be freed at once, without waiting for a
    // sub-frame. Once freed it has lost its sequence and cannot be started.
    EXPECT_TRUE(root->stopSeq());
    EXPECT_EQ(root->status, QASTrack::kFree);
    EXPECT_FALSE(root->startSeq());
}

TEST_F(Tracks, ARunningTrackStopsAtItsNextSubFrame) {
    zbtest::SeqBuilder s;
    s.wait(200).end();
    data = s.data();
    root->setSeqData(data.data(), data.size());
    ASSERT_TRUE(root->startSeq());
    EXPECT_EQ(root->status, QASTrack::kRunning);
    root->stopSeq();
    // The driver may be in the middle of using a running track, so stopSeq() leaves a request that
    // the next sub-frame end callback carries out.
    EXPECT_EQ(root->status, QASTrack::kStopRequested);
    QASDriver::runSubframeEndCallbacks();
    EXPECT_EQ(root->status, QASTrack::kFree);
}

// The loop body adds 1 to r0; the track ends after it.
int loopRuns(Tracks& t, QASTrack* track, std::vector<uint8_t>& keep, uint16_t count) {
    zbtest::SeqBuilder s;
    s.loopStart(count).addReg(0, 1).loopEnd().end();
    // The track reads the bytes in place, so they are kept in the caller's vector and outlive the
    // builder.
    keep = s.data();
    track->setSeqData(keep.data(), keep.size());
    (void)t;
    // The loop holds no wait, so one tick runs it through to the end command, and -1 reports that
    // the track has ended.
    EXPECT_EQ(track->tick(), -1);
    return track->readRegArg(0);
}

TEST_F(Tracks, LoopsOfCount0And1RunOnceAndOf3ThreeTimes) {
    // The count is tested at the loop's end, after the body has run, so 0 gives one pass just as 1
    // does. The same root serves the three runs, so r0 must be back at 0 each time the data is
    // set.
    EXPECT_EQ(loopRuns(*this, root, data, 0), 1);
    EXPECT_EQ(loopRuns(*this, root, data, 1), 1);
    EXPECT_EQ(loopRuns(*this, root, data, 3), 3);
}

TEST_F(Tracks, AFalseCallConsumesItsOperandsAndATrueOneReturns) {
    zbtest::SeqBuilder s;
    s.loadReg(3, 0);
    const uint32_t never = s.call(2); // r3 != 0: not taken
    s.addReg(0, 1);
    const uint32_t taken = s.call(0);
    s.end();
    const uint32_t sub = s.here();
    s.addReg(0, 2).ret(0);
    s.patch_u24(never, sub);
    s.patch_u24(taken, sub);
    play(s);
    EXPECT_EQ(tick(), -1);
    // The add after the untaken call gives 1 and the subroutine gives 2. A result of 5 would mean
    // that the first call was taken too; if its address were not skipped, those bytes would run as
    // commands.
    EXPECT_EQ(root->readRegArg(0), 3);
}

// Registers 0 to 2 keep their low byte and leave its signed value in r3;
// the plain registers keep the whole value, and r3 with it.
TEST_F(Tracks, ARegisterWriteLeavesItsValueAndTheResultByTheRegistersWidth) {
    struct Case {
        uint8_t reg;
        uint16_t value;
        uint16_t kept;
        uint16_t result;
    };
    for (const Case& c :
         {Case{0, 0x01ff, 0x00ff, 0xffff}, Case{1, 0x007f, 0x007f, 0x007f}, Case{2, 0x0080, 0x0080, 0xff80},
          Case{4, 0x8001, 0x8001, 0x8001}, Case{5, 0x1234, 0x1234, 0x1234}}) {
        zbtest::SeqBuilder s;
        s.loadReg(c.reg, c.value).end();
        play(s);
        EXPECT_EQ(tick(), -1) << int(c.reg);
        // For example, 0x01ff written to register 0 is kept as 0xff, and as a signed byte that is
        // -1, so the result register reads 0xffff. Register 4 keeps 0x8001 in both places.
        EXPECT_EQ(root->regs[c.reg], c.kept) << int(c.reg);
        EXPECT_EQ(root->regs[QASTrack::kRegResult], c.result) << int(c.reg);
    }
    // An add of a negative byte to a byte register wraps within the byte.
    zbtest::SeqBuilder s;
    s.loadReg(0, 1).addReg(0, 0xfe).end();
    play(s);
    EXPECT_EQ(tick(), -1);
    EXPECT_EQ(root->regs[0], 0x00ff);
    EXPECT_EQ(root->regs[QASTrack::kRegResult], 0xffff);
}

TEST_F(Tracks, APrefixReadsTheMarkedOperandFromARegister) {
    // B1 D1 80: the port of 0xD1 (write the parent's port) comes from r1.
    zbtest::SeqBuilder s;
    const uint32_t at = s.openChild(0, QASTrack::kOwnRegisters);
    s.wait(200).end();
    const uint32_t body = s.here();
    // The byte after 0xD1 marks which operands are register numbers. The marked operand 01
    // therefore means the 5 held in r1, so the write goes to port 5; the final 05 names the
    // register whose value, 0x1234, is written.
    s.loadReg(1, 5).loadReg(5, 0x1234).bytes({0xb1, 0xd1, 0x80, 0x01, 0x05}).wait(200).end();
    s.patch_u24(at, body);
    play(s);
    tick();
    tick();
    EXPECT_EQ(root->ports.value[5], 0x1234);
    EXPECT_EQ(root->ports.importFlag[5], 1);
}

TEST_F(Tracks, ATextWithOneMarkIsFollowedByOneArgumentByte) {
    for (const char* text : {"a%db", "x%fy"}) {
        zbtest::SeqBuilder s;
        s.u8(0xfb).text(text).u8(0xa5); // the argument byte looks like a command
        s.addReg(0, 1).end();
        play(s);
        EXPECT_EQ(tick(), -1) << text;
        // One argument byte is taken for either letter after the mark. If it stayed in the stream,
        // the parser would fall out of step and the add would not be read as written.
        EXPECT_EQ(root->readRegArg(0), 1) << text;
    }
}

TEST_F(Tracks, ReleaseBytesOfNoteOffs) {
    EXPECT_EQ(QASSeqParser::releaseSetting(100), 100);
    // Up to 100 the byte is the setting itself. Above that it grows by 20 a step from 60: (101 −
    // 98) · 20 = 60 and (255 − 98) · 20 = 3140.
    EXPECT_EQ(QASSeqParser::releaseSetting(101), 60);
    EXPECT_EQ(QASSeqParser::releaseSetting(255), 3140);
    EXPECT_EQ(QASSeqParser::scaledByte(127), 127 * 258);
    // Bytes from 128 up count as negative: 128 is -128 and lands on the lowest 16-bit value.
    EXPECT_EQ(QASSeqParser::scaledByte(128), -32768);
}

TEST_F(Tracks, IirPresetsRunFromTheirFirstRowToPassThrough) {
    int16_t row[4];
    QASSeqParser::iirPreset(0, row);
    EXPECT_EQ(row[0], 3932);
    EXPECT_EQ(row[3], 14745);
    QASSeqParser::iirPreset(64, row);
    EXPECT_EQ(row[0], 18463);
    EXPECT_EQ(row[1], 1300);
    EXPECT_EQ(row[2], 8939);
    EXPECT_EQ(row[3], 7314);
    QASSeqParser::iirPreset(127, row);
    EXPECT_EQ(row[0], 32767);
    EXPECT_EQ(row[1], 0);
}

TEST_F(Tracks, ANoteWithALengthFreesSlot0WhenItsWaitRunsOut) {
    // Program 240: a source without wave data, no bank needed.
    zbtest::SeqBuilder s;
    s.note(60, 100, 100, 2).wait(200).end();
    play(s);
    tick();
    // The pointer is kept because the slot is about to be cleared while the channel itself plays
    // on.
    QASChannel* ch = root->slots[0];
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(root->reader.wait, 2);
    tick();
    EXPECT_EQ(root->slots[0], ch);
    tick(); // the wait runs out: the slot is cleared, the channel not released
    EXPECT_EQ(root->slots[0], nullptr);
    EXPECT_EQ(ch->getState(), QASChannel::kPlaying);
}

TEST_F(Tracks, ANoteWithoutALengthWaitsUntilItsChannelEnds) {
    zbtest::SeqBuilder s;
    s.u8(60).u8(0).u8(100).u8(100); // L = 0, S = 0: no length
    s.addReg(0, 1).wait(200).end();
    play(s);
    tick();
    ASSERT_NE(root->slots[0], nullptr);
    // -1 stands for a wait with no tick count: the track stays on this note until slot 0 is empty,
    // so further ticks leave r0 at 0.
    EXPECT_EQ(root->reader.wait, -1);
    tick();
    EXPECT_EQ(root->readRegArg(0), 0);
    // Deleting a channel also clears the slot that refers to it. That is what lets the track go on
    // at its next tick, and it keeps the slot from pointing at freed memory.
    delete root->slots[0]; // the channel ends
    EXPECT_EQ(root->slots[0], nullptr);
    tick();
    EXPECT_EQ(root->readRegArg(0), 1);
}

// A route hands the channel the track's own envelope record, whose later
// changes reach it while the track lives. A closed track lets the channel
// go as it releases; the track's next user rewrites the record, which the
// channel no longer follows: it keeps a copy, rows and all.
TEST_F(Tracks, AChannelAClosedTrackLetGoKeepsItsRoutedEnvelopeAsItWas) {
    zbtest::SeqBuilder s;
    s.u8(60).u8(0).u8(100).u8(100); // L = 0, S = 0: no length
    s.wait(200).end();
    play(s);
    root->setSimpleEnvelope(10, 20, 30, 0x4000, 40);
    // The route has to be set before the tick that plays the note, because the channel takes its
    // envelope record when the note starts.
    root->envRoute[0] = 0; // the track's record 0 as the channel's envelope 0
    tick();
    QASChannel* ch = root->slots[0];
    ASSERT_NE(ch, nullptr);
    ASSERT_EQ(ch->getEnvelope(0).getData(), &root->envDefs[0]);

    root->close();
    const QASEnvelope::Data* kept = ch->getEnvelope(0).getData();
    ASSERT_NE(kept, nullptr);
    const auto* from = reinterpret_cast<const unsigned char*>(root);
    // Tests whether an address lies inside the track object. Both the record and its rows are
    // checked, since a copied record could still point at rows in the track's own table.
    const auto in_track = [&](const void* p) {
        const auto* at = static_cast<const unsigned char*>(p);
        return at >= from && at < from + sizeof(QASTrack);
    };
    EXPECT_FALSE(in_track(kept));
    EXPECT_FALSE(in_track(kept->table.entries));
    // This plays the part of the track's next user. With a shared record the channel would see a
    // time of 999 and a pitch target; its copy still has 10 and volume.
    root->envTable[0].time = 999;
    root->resetEnvDef(0, QASEnvelope::kPitch);
    EXPECT_EQ(kept->target, QASEnvelope::kVolume);
    ASSERT_EQ(kept->table.count, 4u);
    EXPECT_EQ(kept->table.entries[0].time, 10);
    EXPECT_EQ(kept->table.entries[2].value, 0x4000);
    EXPECT_EQ(ch->getEnvelope(0).getState(), QASEnvelope::kRamping);
    // The closed track no longer holds the channel, so the test has to delete it.
    delete ch;
}

TEST_F(Tracks, TheCommandsThatWouldWriteOutOfBoundsAreIgnored) {
    zbtest::SeqBuilder s;
    for (int i = 0; i < 9; ++i) s.loopStart(2); // the ninth is past the stack
    s.bytes({0xdf, 0x09, 0x00, 0x00, 0x00});    // interrupt 9
    s.bytes({0xdd, 0x06, 0x12, 0x34});          // mixer word 6
    s.bytes({0xda, 0x10});                      // child slot 16
    s.bytes({0xf0, 0x25});                      // envelope route 2
    // A refused command must still take its operands. If one left bytes behind, they would run as
    // commands and this add would be missed or misread.
    s.addReg(0, 1).end();
    play(s);
    testing::internal::CaptureStderr();
    EXPECT_EQ(tick(), -1);
    testing::internal::GetCapturedStderr();
    // The eight accepted loop starts stay on the stack because nothing closes them; the ninth
    // changes nothing.
    EXPECT_EQ(root->reader.depth, 8u);
    EXPECT_EQ(root->intr.mask, 0);
    EXPECT_EQ(root->chParams.mixer[5], 0);
    EXPECT_EQ(root->envRoute[0], QASTrack::kNoRoute);
    EXPECT_EQ(root->envRoute[1], QASTrack::kNoRoute);
    EXPECT_EQ(root->readRegArg(0), 1); // every operand was consumed
}

TEST_F(Tracks, AReadPastTheEndOrAJumpThroughALongRegisterEndsTheTrack) {
    struct Case {
        const char* what;
        std::vector<uint8_t> code;
    };
    const Case cases[] = {
        {"a cut operand", {0x88, 0x01}},
        {"no end command", {0xa5, 0x00, 0x01}},
        {"a table load outside", {0xac, 0x04, 0x7f, 0xff, 0xaa, 0x70, 0x00, 0x23, 0x00}},
        {"a jump through r40", {0xc8, 0x80, 40}},
        {"a call past the end", {0xc4, 0x00, 0x7f, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        zbtest::SeqBuilder s;
        for (uint8_t b : c.code) s.u8(b);
        play(s);
        testing::internal::CaptureStderr();
        EXPECT_EQ(tick(), -1) << c.what;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("ended"), std::string::npos) << c.what;
        // Counting line ends shows that the track reports its end once and that the bad data sets
        // off no further messages.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.what << err;
    }
}

TEST_F(Tracks, ACommandLoopWithoutAWaitIsEndedInsteadOfHoldingTheLock) {
    zbtest::SeqBuilder s;
    // The jump leads back to itself at offset 0, so without a limit on commands in one tick,
    // tick() would not return.
    s.jump(0, 0);
    play(s);
    testing::internal::CaptureStderr();
    EXPECT_EQ(tick(), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("without a wait"), std::string::npos);
}

TEST_F(Tracks, ChildrenOpenedWithAnEmptyPoolAreNotMadeAndTheParentGoesOn) {
    std::vector<QASTrack*> taken;
    while (QASTrack::getPoolFreeCount() > 0) taken.push_back(root->openChild(int(taken.size() % 16), 0));
    // With the pointers cleared, slot 3 is empty when the sequence opens it, so the failure below
    // comes from the empty pool and not from a child already there.
    for (int i = 0; i < 16; ++i) root->children[i] = nullptr; // forget them: the pool stays empty
    zbtest::SeqBuilder s;
    s.openChild(3, 0, 0);
    s.addReg(0, 1).end();
    play(s);
    testing::internal::CaptureStderr();
    EXPECT_EQ(tick(), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no free track"), std::string::npos);
    EXPECT_EQ(root->children[3], nullptr);
    // The refused child costs the parent nothing else: the command's operands were read and the
    // next command ran.
    EXPECT_EQ(root->readRegArg(0), 1);
}

TEST_F(Tracks, AChildOpensSiblingsThroughItsParentButNeverItsOwnSlot) {
    zbtest::SeqBuilder s;
    const uint32_t at = s.openChild(4, 0);
    s.wait(200).end();
    const uint32_t body = s.here();
    // Opening its own slot would replace the track whose commands are being read at that moment,
    // so the command is passed over with its operands.
    s.u8(0xc2).u8(4).u24(0); // its own slot: ignored
    // The address to patch begins two bytes on, after the command byte and the slot byte.
    const uint32_t sibling = s.here() + 2;
    s.u8(0xc2).u8(5).u24(0);
    s.wait(200).end();
    const uint32_t siblingBody = s.here();
    s.wait(200).end();
    s.patch_u24(at, body);
    s.patch_u24(sibling, siblingBody);
    play(s);
    tick();
    QASTrack* first = root->children[4];
    ASSERT_NE(first, nullptr);
    tick();
    EXPECT_EQ(root->children[4], first);
    EXPECT_EQ(first->status, QASTrack::kRunning);
    ASSERT_NE(root->children[5], nullptr);
    // Opened before the parent reached slot 5, it ran its wait in that tick.
    EXPECT_EQ(root->children[5]->reader.pos, siblingBody + 2);
}

TEST_F(Tracks, PortAddressesAndRegisters) {
    zbtest::SeqBuilder s;
    const uint32_t at = s.openChild(2, 0);
    s.wait(200).end();
    const uint32_t body = s.here();
    s.wait(200).end();
    s.patch_u24(at, body);
    play(s);
    tick();
    ASSERT_NE(root->children[2], nullptr);
    // The address packs the depth in the top four bits, the port number from bit 16 up and the
    // child's slot in the low four: one level down, port 4, slot 2.
    EXPECT_TRUE(root->writePortAt((1u << 28) | (4u << 16) | 2u, 77));
    EXPECT_EQ(root->children[2]->ports.value[4], 77);
    uint16_t out = 0;
    EXPECT_TRUE(root->readPortAt((1u << 28) | (4u << 16) | 2u, &out));
    EXPECT_EQ(out, 77);
    EXPECT_FALSE(root->writePortAt((1u << 28) | (4u << 16) | 3u, 1)); // no child 3
    EXPECT_FALSE(root->writePortAt((5u << 28) | (4u << 16), 1));      // deeper than 4 levels
    EXPECT_FALSE(root->writePortAt((20u << 16), 1));                  // port 20
    EXPECT_TRUE(root->writePort(0, 9));
    // Unlisted registers read 0 and take nothing.
    root->writeReg(30, 0x5555);
    EXPECT_EQ(root->readReg(30), 0);
    EXPECT_EQ(root->readReg(QASTrack::kRegResult), 0);
    // The pair register splits its word, with the high byte going to r0 and the low byte to r1.
    root->writeReg(QASTrack::kRegPair01, 0x1234);
    EXPECT_EQ(root->readReg(0), 0x12);
    EXPECT_EQ(root->readReg(1), 0x34);
    // One bit stands for each open child, so slot 2 alone reads as 4.
    EXPECT_EQ(root->readReg(QASTrack::kRegChildren), 1 << 2);
    root->writeReg(17, 0xbeef); // low half of long register 40
    EXPECT_EQ(root->readRegLong(40), 0xbeefu);
}

TEST(QASTrackExt, OnlyTheNamedBitsStoreAValue) {
    QASTrackExt e{};
    e.setParam(0x20, 3.0f);
    e.setParam(0x80, 3.0f);
    EXPECT_EQ(e.getSwitch(), 0);
    EXPECT_EQ(e.getUpdate(), 0);
    EXPECT_FLOAT_EQ(e.volume, 0.0f);
    // The selector is cut to its low 8 bits, so 0x108 acts as 0x08. Storing the value marks it as
    // updated; whether it is applied is a separate switch, set below with switchOn().
    e.setParam(0x108, 0.25f); // the low 8 bits: pan
    EXPECT_FLOAT_EQ(e.pan, 0.25f);
    EXPECT_EQ(e.getUpdate(), 0x08);
    EXPECT_FALSE(e.isSwitched(0x08)); // set but not switched on
    e.switchOn(0x10000 | 0x08);
    EXPECT_EQ(e.getSwitch(), 0x08);
    const int16_t taps[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    e.setFir(taps);
    EXPECT_EQ(e.getFirTap(7), 8);
    // Setting the filter taps turns their bit on by itself, unlike setParam, which leaves the
    // switches alone.
    EXPECT_TRUE(e.isSwitched(0x80));
    e.reset();
    EXPECT_EQ(e.getSwitch(), 0);
}

} // namespace

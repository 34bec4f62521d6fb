// The sound-effect manager: ranking into slots, re-triggers, the per-owner
// limit, the far stop, slot counts from the data and the parameter push.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QAudio/QAISeManager.h"
#include "QSystem/QAudio/QAITrackPortArgs.h"
#include "pc_port/bramlow_stubs/audio/pc_audio_stats.h"
#include "tests/src/QSystem/QAudio/audio_interface_fixture.h"
#include "tests/support/child_process.h"

namespace {

// Category 1: records of the given priorities (ids 0x1000 + index), with the
// given flags; category 1 has `slots` slots and a limit of `limit`.
std::vector<uint8_t> effectData(const std::vector<uint8_t>& priorities, uint8_t slots, uint8_t limit,
                                uint32_t flags = 0) {
    // Records go into category 1 in the order given, so priorities {10, 50, 90} become ids 0x1000,
    // 0x1001 and 0x1002, all with the same flags.
    zbtest::SoundInfoTable t;
    for (uint8_t p : priorities) {
        zbtest::SoundInfoRecord r;
        r.priority = p;
        r.flags = flags;
        t.slots[1].push_back(r);
    }
    // Each pair is a slot count and a per-owner limit. Category 0 has one slot, which comes first
    // in the overall numbering, so category 1's slots begin at track 1.
    return zbtest::InitDataWriter()
        .infoTable(t)
        .categoryTables(zbtest::category_tables({{{1, 1}, {slots, limit}}}))
        .bytes();
}

class SeManager : public ::testing::Test {
protected:
    void init(const std::vector<uint8_t>& priorities, uint8_t slots, uint8_t limit, uint32_t flags = 0) {
        api.initWith(effectData(priorities, slots, limit, flags));
    }
    // A null `where` counts as one common owner: four such starts fill a limit of 4, and repeating
    // an id there is a re-trigger.
    void start(uint32_t index, QAISound** handle, const QAIPositionRecord* where = nullptr) {
        const uint32_t id = 0x1000 + index;
        api.basic->startSe(id, handle, where, 0, 0, QAISoundTable::getInfoPointer(id));
    }
    // Counts what is on the active list, including effects that are still waiting for a slot, so
    // the result can exceed the category's slot count.
    static int activeCount(uint32_t category) {
        int n = 0;
        for (auto* l = QAISeManager::pool(category).activeList.getFirst(); l; l = l->getNext()) ++n;
        return n;
    }
    qaitest::Interface api;
};

// The frame's moves walk the categories' lists side by side: lists of
// unequal lengths (one, none, four, two) each have every effect moved once a
// frame, as a plain move of each effect's slots would, long after the
// shortest list has run out.
TEST_F(SeManager, MovesReachEveryEffectOfListsOfUnequalLengths) {
    // The counts add up to the 7 handles made below.
    const int counts[4] = {1, 0, 4, 2};
    zbtest::SoundInfoTable t;
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < counts[c]; ++i) t.slots[c].push_back(zbtest::SoundInfoRecord{});
    api.initWith(zbtest::InitDataWriter()
                     .infoTable(t)
                     .categoryTables(zbtest::category_tables({{{4, 4}, {4, 4}, {4, 4}, {4, 4}}}))
                     .bytes());
    // Sized in advance because the sounds remember the address of their handle; a vector that grew
    // would move the handles away from them.
    std::vector<QAISound*> handles(7, nullptr);
    size_t h = 0;
    for (uint32_t c = 0; c < 4; ++c)
        for (int i = 0; i < counts[c]; ++i) {
            // The category sits above bit 12 and the index in the low bits, so the fourth effect
            // of category 2 is 0x2403.
            const uint32_t id = c << 12 | 0x400 | uint32_t(i);
            api.basic->startSe(id, &handles[h++], nullptr, 0, 0, QAISoundTable::getInfoPointer(id));
        }
    std::vector<QAISe*> effects;
    for (uint32_t c = 0; c < 4; ++c) {
        int n = 0;
        for (auto* l = QAISeManager::pool(c).activeList.getFirst(); l; l = l->getNext(), ++n)
            effects.push_back(static_cast<QAISe*>(l->getObject()));
        // An empty or short list would let the comparison below pass without testing what it
        // should.
        ASSERT_EQ(n, counts[c]) << "category " << c;
    }
    // The seven moves last 3 to 9 frames, so some effects finish while others are still moving,
    // and the 12 frames below run past the last of them.
    for (size_t e = 0; e < effects.size(); ++e) effects[e]->setPan(0.1f * float(e), uint32_t(3 + e), 2);
    std::vector<QAIMoveParam> plain;
    // A copy of each starting move serves as the reference: it is advanced by itself, next to the
    // manager's walk over all the lists.
    for (QAISe* e : effects) plain.push_back(e->slotsOf(QAISe::kPan)[2]);
    for (int f = 0; f < 12; ++f) {
        QAISeManager::advanceMoveParams();
        for (size_t e = 0; e < effects.size(); ++e) {
            plain[e].move();
            // The whole record is compared byte for byte, so a wrong step or remaining count shows
            // up even when the current value happens to agree.
            EXPECT_EQ(std::memcmp(&plain[e], &effects[e]->slotsOf(QAISe::kPan)[2], sizeof plain[e]), 0)
                << "effect " << e << " frame " << f;
        }
    }
}

TEST_F(SeManager, TwoSlotsGoToTheTwoHigherPrioritiesAndTheThirdWaits) {
    init({10, 50, 90}, 2, 4);
    QAISound* low = nullptr;
    QAISound* mid = nullptr;
    QAISound* high = nullptr;
    start(0, &low);
    start(1, &mid);
    start(2, &high);
    // Starting puts an effect on the active list; the sort is what hands out slots. The lowest
    // priority was started first here, so order of arrival must not win over rank, and 90 comes to
    // sit in slot 0 ahead of 50.
    QAISeManager::sortCategories();
    EXPECT_EQ(high->state, QAISound::kReady);
    EXPECT_EQ(mid->state, QAISound::kReady);
    EXPECT_EQ(low->state, QAISound::kWaiting);
    EXPECT_EQ(QAISeManager::slotSound(1, 0), high);
    EXPECT_EQ(QAISeManager::slotSound(1, 1), mid);
}

TEST_F(SeManager, ASecondStartOfOneIdAtOneOwnerWithOneHandleReTriggersIt) {
    init({50}, 2, 4);
    QAISound* handle = nullptr;
    start(0, &handle);
    QAISound* first = handle;
    // The handle already holds this id's sound, so the start reuses it and the active list does
    // not grow.
    start(0, &handle);
    EXPECT_EQ(handle, first);
    EXPECT_EQ(activeCount(1), 1);
}

TEST_F(SeManager, TheAnyHandleMarkerTakesOverAnotherHandlesSound) {
    init({50}, 2, 4);
    QAISound* owner = nullptr;
    start(0, &owner);
    // The sound's address is noted now because the takeover clears `owner`.
    QAISound* const sound = owner;
    // The marker has to be in the handle before the start. An effect of the same id then changes
    // hands: the new handle gets the sound, the old one is set to null, and the sound's holder
    // follows.
    QAISound* other = QAISeManager::anyHandle();
    start(0, &other);
    EXPECT_EQ(other, sound);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(sound->holder, &other);
    EXPECT_EQ(activeCount(1), 1);
}

TEST_F(SeManager, AFifthLowerRequestUnderALimitOfFourIsRefusedAndItsHandleKept) {
    init({50, 50, 50, 50, 10}, 2, 4);
    QAISound* handles[4] = {};
    for (uint32_t i = 0; i < 4; ++i) start(i, &handles[i]);
    QAISound* fifth = nullptr;
    // The limit of 4 is what refuses this, not the 2 slots, since waiting effects count too.
    // Priority 10 beats none of the four at 50, so nobody is released for it.
    start(4, &fifth);
    EXPECT_EQ(fifth, nullptr);
    EXPECT_EQ(activeCount(1), 4);
    for (QAISound* h : handles) EXPECT_NE(h, nullptr);
}

TEST(SeManagerDrops, TheRefusalUnderTheLimitCountsCauseTwo) {
    // The test is its own child: the parent starts it again by name with the variable set, and the
    // child exits before it could do the same. A fresh process begins with its totals at zero.
    if (zbtest::is_child()) {
        qaitest::Interface api;
        api.initWith(effectData({50, 50, 50, 50, 10}, 2, 4));
        QAISound* handles[5] = {};
        for (uint32_t i = 0; i < 5; ++i)
            api.basic->startSe(0x1000 + i, &handles[i], nullptr, 0, 0, QAISoundTable::getInfoPointer(0x1000 + i));
        // Five starts bring total 0 to 5, and the one refusal brings total 2 to 1. The exit code
        // carries the verdict to the parent.
        std::exit(pc_audio_drop_total(2) == 1 && pc_audio_drop_total(0) == 5 ? 0 : 1);
    }
    zbtest::ChildOptions opt;
    opt.env["ZIBBET_AUDIO_DROPS"] = "1";
    const zbtest::ChildResult r = zbtest::run_self("SeManagerDrops.TheRefusalUnderTheLimitCountsCauseTwo", opt);
    EXPECT_TRUE(r.exited_with(0)) << r.err;
}

TEST_F(SeManager, AHigherFifthRequestReleasesTheLowestAtTheOwner) {
    init({50, 20, 50, 50, 90}, 2, 4);
    QAISound* handles[4] = {};
    for (uint32_t i = 0; i < 4; ++i) start(i, &handles[i]);
    QAISound* fifth = nullptr;
    // Priority 90 needs a place at an owner that already has four. Index 1, at 20, is the lowest,
    // so its handle is cleared and the count stays at 4.
    start(4, &fifth);
    EXPECT_NE(fifth, nullptr);
    EXPECT_EQ(handles[1], nullptr);
    EXPECT_EQ(activeCount(1), 4);
}

TEST_F(SeManager, AFarEffectFlaggedToStopLosesItsSlotAndIsReleasedAtTheNextSort) {
    init({50}, 2, 4, 0x20);
    QAIOwnerObject owner;
    const pc_vec3 far{6000.0f, 0.0f, 0.0f};
    QAIPositionRecord where{&owner, &far, 0, 0};
    QAISound* handle = nullptr;
    start(0, &handle, &where);
    ASSERT_NE(handle, nullptr);
    // Both sorts are judged through this pointer, because the release clears the handle.
    QAISound* const sound = handle;
    // Stopping takes two sorts. The first denies the far effect a slot and leaves it in the state
    // of a finished one-shot; the second releases whatever it finds in that state.
    QAISeManager::sortCategories();
    EXPECT_EQ(sound->state, QAISound::kStartedOnce);
    EXPECT_EQ(QAISeManager::slotSound(1, 0), nullptr);
    QAISeManager::sortCategories();
    EXPECT_EQ(sound->state, QAISound::kFree);
    EXPECT_EQ(handle, nullptr);
}

TEST_F(SeManager, ASlotCountAboveSixteenIsClampedWithOneLine) {
    zbtest::SoundInfoTable t;
    t.slots[0].push_back(zbtest::SoundInfoRecord{});
    // Capturing starts before the initialisation, so the line is caught whether the data or the
    // first reading of the count brings it out.
    testing::internal::CaptureStderr();
    api.initWith(zbtest::InitDataWriter().infoTable(t).categoryTables(zbtest::category_tables({{{40, 4}}})).bytes());
    // The data asks for 40, and 16 must come back on the repeated reading as well.
    EXPECT_EQ(QAISeManager::slotCount(0), 16);
    EXPECT_EQ(QAISeManager::slotCount(0), 16);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("asks for 40 slots: 16 used"), std::string::npos) << err;
}

TEST_F(SeManager, AStopWithFramesFadesAndOneWithoutReleasesAtOnce) {
    init({50, 50}, 2, 4);
    QAISound* a = nullptr;
    QAISound* b = nullptr;
    start(0, &a);
    start(1, &b);
    QAISeManager::sortCategories();
    // With 0 frames there is nothing to fade, so the handle is cleared during the call itself.
    a->stop(0);
    EXPECT_EQ(a, nullptr);
    // With 8 frames the sound keeps its handle while its own fade slot heads for 0; the volume set
    // in other slots is left out of it.
    b->stop(8);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->fadeTime, 8u);
    EXPECT_EQ(static_cast<QAISe*>(b)->slotOf(QAISe::kVolume, QAISound::kSlotFade).target, 0.0f);
}

// The push writes the combined values into the sound-effect sequence slot's
// argument record of the effect's track, with the changed bits.
TEST_F(SeManager, ThePushWritesChangedValuesAndBitsIntoTheTracksRecord) {
    init({50}, 2, 4);
    // The manager is given a pointer to this local, which is why the test must take it back before
    // it ends.
    QAISeqSlot slot;
    QAISeManager::setSeSequenceSlot(&slot);
    QAISound* handle = nullptr;
    start(0, &handle);
    QAISe* se = static_cast<QAISe*>(handle);
    // Set by hand so that the push can be called directly, without a sort or a running track.
    se->state = QAISound::kKept;
    // A time of 0 makes the value current at once, so the push sees 0.5 without a frame having to
    // pass.
    se->setVolume(0.5f, 0, 2);
    se->setPan(0.75f, 0, 2);
    QAISeManager::pushSlotParameters(se, 2);
    const QAITrackPortArgs& r = slot.portArgs[2];
    EXPECT_EQ(r.volume, 0.5f);
    EXPECT_EQ(r.pan, 0.75f);
    // The surround moves from the record's 0 to the effects' centre.
    EXPECT_FLOAT_EQ(r.surround, 30.0f / 127.0f);
    // Compared as a whole: a further bit would mean that an unchanged value, such as the pitch,
    // had been announced as well.
    EXPECT_EQ(r.changedBits, uint32_t(QAIPortBit::kVolume | QAIPortBit::kPan | QAIPortBit::kSurround));
    EXPECT_EQ(r.pitch, 0.0f); // unchanged: not written
    // The manager's own record for the slot gets the value too; that is the record from which the
    // track callback takes an effect track's values.
    EXPECT_EQ(QAISeManager::slotRecord(2).volume, 0.5f);
    QAISeManager::setSeSequenceSlot(nullptr);
}

TEST_F(SeManager, ADippingEffectsLeftoverMarkLetsTheMusicBackOnce) {
    init({50}, 2, 4, 0x8);
    QAISeqSlot music;
    QAISequence* seq = api.basic->newSequence();
    // The slot and the sequence are linked both ways by hand, since no start has run to do it.
    music.sequence = seq;
    seq->slotRecord = &music;
    QAISeqSlot* slots[] = {&music};
    QAISeManager::setSequenceSlots(slots, 1);
    // The dip is begun without any effect in slot 3, so nothing will ever end it. That is the
    // leftover mark: bit 3, printed as 00000008.
    QAISeManager::startDip(3);
    EXPECT_EQ(QAISeManager::dipMask(), 1u << 3);
    EXPECT_NEAR(seq->volume[9].target, 40.0f / 127.0f, 1e-6);
    testing::internal::CaptureStdout();
    QAISeManager::processSlots();
    // The second pass must be silent. The captured text is compared whole, so a repeated message
    // would fail the test.
    QAISeManager::processSlots();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "[VR audio] music: a dipping sound effect's mark was left over (00000008) - the music let back\n");
    EXPECT_EQ(seq->volume[9].target, 1.0f);
    // The slot array is local, so the manager has to drop it here.
    QAISeManager::setSequenceSlots(nullptr, 0);
}

} // namespace

namespace {

// The sound-effect sequence playing over a tree of busy tracks: a start is
// ranked, given slot 0 of its category and started through its track's
// ports; the track's end releases it.
class SeOnTracks : public ::testing::Test {
protected:
    void SetUp() override {
        api.initWith(effectData({50, 60}, 2, 4));
        sequence = api.basic->newSequence();
        sequence->id = QAIBasic::kSeSequenceId;
        // Set directly, so that the manager takes the sequence for a running one without any
        // sequence data.
        sequence->state = QAISound::kPlaying;
        slot.sequence = sequence;
        QAISeManager::setSeSequenceSlot(&slot);
        QAISeManager::seSequenceHandle() = sequence;
        middle.status = QASTrack::kRunning;
        // Effect tracks sit two levels down: the root's first child holds four leaves, and track n
        // is leaves[n].
        sequence->rootTrack.children[0] = &middle;
        for (int i = 0; i < 4; ++i) {
            leaves[i].status = QASTrack::kRunning;
            // Port 2 tells the manager whether the track is still at work. While it is 1 a looping
            // effect keeps playing; clearing it is how a test ends one.
            leaves[i].ports.value[2] = 1; // busy
            middle.children[i] = &leaves[i];
        }
    }
    // The root track and the manager point into members of this fixture, and the tracks are
    // destroyed before the interface, so the links have to be cut first.
    void TearDown() override {
        sequence->rootTrack.children[0] = nullptr;
        QAISeManager::seSequenceHandle() = nullptr;
        QAISeManager::setSeSequenceSlot(nullptr);
    }
    qaitest::Interface api;
    QAISeqSlot slot;
    QAISequence* sequence = nullptr;
    QASTrack middle;
    QASTrack leaves[4];
};

TEST_F(SeOnTracks, AStartIsRankedAndStartedThroughItsTracksPorts) {
    QAISound* handle = nullptr;
    // The id's low bits, 1, name the second record, and it comes back as the effect number in port
    // 4.
    api.basic->startSe(0x1001, &handle, nullptr, 0, 4, QAISoundTable::getInfoPointer(0x1001));
    ASSERT_NE(handle, nullptr);
    handle->setPortData(5, 77); // waiting: kept until the start
    // One frame does it all: the sort gives the effect its slot, and the start writes port 0, the
    // effect number and the port value kept from above.
    QAISeManager::processFrame();
    // Category 1 follows category 0's one slot: its first slot is 1.
    QASTrack& track = leaves[1];
    EXPECT_EQ(handle->trackNumber, 1);
    EXPECT_EQ(handle->state, QAISound::kStartedOnce);
    EXPECT_EQ(track.ports.value[0], 1);
    EXPECT_EQ(track.ports.value[4], 1); // the effect number: the index
    EXPECT_EQ(track.ports.value[5], 77);
    EXPECT_EQ(track.ports.value[6], 0);
    // A one-shot leaves the manager at the next sort; the track plays on.
    QAISound* const sound = handle;
    QAISeManager::processFrame();
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(sound->state, QAISound::kFree);
}

TEST_F(SeOnTracks, ALoopingEffectEndsWhenItsTrackHasFinished) {
    QAISound* handle = nullptr;
    const uint32_t id = 0x1400; // start options: it keeps its slot
    // The 0x400 bit lies outside the index, so the effect is still number 0 and uses the record of
    // 0x1000.
    api.basic->startSe(id, &handle, nullptr, 0, 4, QAISoundTable::getInfoPointer(0x1000));
    QAISeManager::processFrame();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->state, QAISound::kPlaying);
    // A one-shot would be gone after this second frame; the looping effect has to stay, as its
    // track is still busy.
    QAISeManager::processFrame();
    EXPECT_EQ(handle->state, QAISound::kPlaying);
    leaves[1].ports.value[2] = 0; // the track is done
    leaves[1].ports.value[0] = 0;
    QAISeManager::processFrame();
    EXPECT_EQ(handle, nullptr);
}

TEST_F(SeOnTracks, TheTrackCallbackGivesAnEffectTrackItsSlotsValues) {
    QAISeManager::slotRecord(1).volume = 0.25f;
    QAISeManager::slotRecord(1).pan = 0.75f;
    QAISeManager::slotRecord(1).surround = 0.5f;
    leaves[1].trackId = 0x20000001;
    // This is the reading half of the parameter path: the push fills the slot's record, and the
    // callback copies it into the track when the track asks.
    EXPECT_EQ(QAIBasic::defaultTrackCallback(&leaves[1], 1), 0);
    EXPECT_EQ(leaves[1].ext->volume, 0.25f);
    EXPECT_EQ(leaves[1].ext->pan, 0.75f);
    EXPECT_EQ(leaves[1].ext->surround, 0.0f); // surround only in surround output
}

TEST_F(SeOnTracks, StopsByCategoryAndById) {
    QAISound* a = nullptr;
    QAISound* b = nullptr;
    QAIOwnerObject other;
    const pc_vec3 at{0.0f, 0.0f, 0.0f};
    // The second effect gets an owner of its own, so stopping by id must find it wherever it
    // belongs and leave the first alone.
    QAIPositionRecord there{&other, &at, 0, 0};
    api.basic->startSe(0x1000, &a, nullptr, 0, 4, QAISoundTable::getInfoPointer(0x1000));
    api.basic->startSe(0x1001, &b, &there, 0, 4, QAISoundTable::getInfoPointer(0x1001));
    api.basic->haltSoundsById(0x1001);
    EXPECT_EQ(b, nullptr);
    EXPECT_NE(a, nullptr);
    // Stops what is left of the category within the call, with no frame processed in between.
    api.basic->haltCategory(1);
    EXPECT_EQ(a, nullptr);
}

TEST_F(SeOnTracks, ASequenceSharingTheEffectSequencesIndexIsRefused) {
    // Presetting the marker shows that a refused start does not touch the handle: it still holds
    // the marker, and neither null nor a sound.
    QAISound* handle = QAISeManager::anyHandle();
    api.basic->startSound(0x80000000, &handle, nullptr, 0, 4, nullptr);
    EXPECT_EQ(handle, QAISeManager::anyHandle());
}

} // namespace

// Track port arguments: the port command's copy of changed values, track
// numbering, the two record layouts and the attach mask.
#include <cstring>

#include <gtest/gtest.h>

#include "QSystem/QAudio/QAISeManager.h"
#include "QSystem/QAudio/QAITrackPortArgs.h"
#include "tests/src/QSystem/QAudio/audio_interface_fixture.h"

namespace {

// The tracks stand alone until a test links them through children by hand. They are declared after
// the interface, so they are destroyed before it.
class PortArgs : public ::testing::Test {
protected:
    qaitest::Interface api;
    QASTrack root;
    QASTrack middle;
    QASTrack leaf;
};

TEST_F(PortArgs, ChangedBits0x85CopyVolumePanAndTempoAndClearThem) {
    QAITrackPortArgs r{};
    r.root = &root;
    // The number one past the last child track stands for the root itself, which is why the values
    // arrive in the root's own parameters.
    r.trackNumber = QAISeqSlot::trackCount();
    r.volume = 0.25f;
    r.pitch = 3.0f;
    r.pan = 0.75f;
    r.tempo = 1.5f;
    // 0x85 is bits 0, 2 and 7. The record's pitch of 3.0 has no bit set, so the track must keep
    // its 1.0.
    r.changedBits = 0x85;
    root.ext->pitch = 1.0f;
    setSePortParameter(&r.root);
    EXPECT_EQ(root.ext->volume, 0.25f);
    EXPECT_EQ(root.ext->pan, 0.75f);
    EXPECT_EQ(root.ext->tempo, 1.5f);
    EXPECT_EQ(root.ext->pitch, 1.0f);
    EXPECT_EQ(r.changedBits, 0u);

    // A mark that asks for no copy must come through the command still set; only the bits of
    // copied values are cleared.
    r.changedBits = QAIPortBit::kStopMark;
    setSePortParameter(&r.root);
    EXPECT_EQ(r.changedBits, uint32_t(QAIPortBit::kStopMark));
}

TEST_F(PortArgs, TwoLevelNumberingNamesAChildOfAChild) {
    root.children[2] = &middle;
    middle.children[3] = &leaf;
    // Each level takes four bits: 0x23 is child 3 of the root's child 2.
    EXPECT_EQ(QAITrackPortArgs::resolve(&root, 0x23 | QAITrackPortArgs::kTwoLevel, 32), &leaf);
    // With the middle track gone there is no way to the leaf, and the lookup must give null
    // instead of following the missing link.
    root.children[2] = nullptr;
    EXPECT_EQ(QAITrackPortArgs::resolve(&root, 0x23 | QAITrackPortArgs::kTwoLevel, 32), nullptr);

    QAITrackPortArgs r{};
    r.root = &root;
    r.trackNumber = 0x23 | QAITrackPortArgs::kTwoLevel;
    r.volume = 0.5f;
    r.changedBits = QAIPortBit::kVolume;
    leaf.ext->volume = 1.0f;
    setSePortParameter(&r.root);
    EXPECT_EQ(leaf.ext->volume, 1.0f);
    // The track cannot be found, so nothing is copied and the bit stays set: the change is still
    // waiting, not lost.
    EXPECT_EQ(r.changedBits, uint32_t(QAIPortBit::kVolume));
}

// The sound-effect sequence's slot keeps the old layout: a volume lands on
// the place the port command reads as the pan.
TEST_F(PortArgs, TheSoundEffectSequencesSlotWritesTheOldLayout) {
    QAISeqSlot se;
    // The slot is registered in static state and is a local here, so the registration is cleared
    // below before the slot goes out of scope.
    QAISeManager::setSeSequenceSlot(&se);
    QAITrackPortArgs::setFloat(&se, 0, QAIPortArg::kVolume, 0.5f);
    EXPECT_EQ(se.portArgs[0].pan, 0.5f);
    EXPECT_EQ(se.portArgs[0].volume, 0.0f);
    QAISeManager::setSeSequenceSlot(nullptr);

    // A slot that is not the registered one gets the current layout, so the same call lands in the
    // volume.
    QAISeqSlot music;
    QAITrackPortArgs::setFloat(&music, 0, QAIPortArg::kVolume, 0.5f);
    QAITrackPortArgs::setInt(&music, 0, QAIPortArg::kChangedBits, 0x41);
    QAITrackPortArgs::setInt(&music, 0, QAIPortArg(11), 7); // outside the types: nothing
    EXPECT_EQ(music.portArgs[0].volume, 0.5f);
    EXPECT_EQ(music.portArgs[0].changedBits, 0x41u);
}

TEST_F(PortArgs, AnAttachWithMask3ZeroesEffectSendPanAndSurround) {
    QAISequence* seq = api.basic->newSequence();
    QAISeqSlot slot;
    slot.sequence = seq;
    seq->rootTrack.children[0] = &leaf;
    leaf.ext->volume = 0.7f;
    leaf.ext->pitch = 1.3f;
    leaf.ext->effectSend = 0.6f;
    leaf.ext->pan = 0.2f;
    leaf.ext->surround = 0.9f;
    // Mask 3 sets bits 0 and 1, which together clear effect send, pan and surround. Volume and
    // pitch keep the values given above.
    QAITrackPortArgs::attach(&slot, &seq->rootTrack, 0, 0x03);
    EXPECT_EQ(leaf.ext->volume, 0.7f);
    EXPECT_EQ(leaf.ext->pitch, 1.3f);
    EXPECT_EQ(leaf.ext->effectSend, 0.0f);
    EXPECT_EQ(leaf.ext->pan, 0.0f);
    EXPECT_EQ(leaf.ext->surround, 0.0f);
    EXPECT_EQ(slot.portArgs[0].track, &leaf);
    EXPECT_EQ(slot.portArgs[0].changedBits, uint32_t(QAIPortBit::kAllChild));
    // The attach only queues the port command, so the leaf still has its own volume of 0.7 here.
    // Running the commands copies the slot's 1.0 over it.
    EXPECT_TRUE(slot.portArgs[0].command.isQueued());
    QASPortCmd::execAllCommand();
    EXPECT_EQ(leaf.ext->volume, 1.0f); // the slot's per-track value, copied on the audio thread's turn
    // The sequence belongs to the interface, which outlives the leaf, so the link is taken out
    // before the leaf is destroyed.
    seq->rootTrack.children[0] = nullptr;
}

TEST_F(PortArgs, TheStartedStatusNeedsAChild) {
    root.status = QASTrack::kRunning;
    EXPECT_EQ(QAITrackPortArgs::getStartedStatus(&root), 0u);
    // Any child will do, not just the first: place 5 alone makes the status visible.
    root.children[5] = &leaf;
    EXPECT_EQ(QAITrackPortArgs::getStartedStatus(&root), uint32_t(QASTrack::kRunning));
    EXPECT_EQ(QAITrackPortArgs::getStartedStatus(nullptr), 0u);
    root.children[5] = nullptr;
}

} // namespace

// Sound handles: byte forms, the pan and surround laws, cameras, getters by
// state, the sequence's flags and the random spread.
#include <gtest/gtest.h>

#include <cstring>

#include "QSystem/QAudio/QAISound.h"
#include "QSystem/QAudio/QAITrackPortArgs.h"
#include "tests/src/QSystem/QAudio/audio_interface_fixture.h"

namespace {

class Handles : public ::testing::Test {
protected:
    // A positioned effect seen at `relative` from camera 0.
    QAISe* placed(float x, float z) {
        QAISe* se = api.basic->newSe();
        se->position = &where;
        se->cameraRecords[0].relative = pc_vec3{x, 0.0f, z};
        return se;
    }
    qaitest::Interface api;
    pc_vec3 where{0.0f, 0.0f, 0.0f};
};

TEST_F(Handles, ByteFormsDivideBy127AndTruncateBack) {
    QAISe* se = api.basic->newSe();
    se->setVolumeByte(127, 0, 2);
    EXPECT_EQ(se->getVolume(2), 1.0f);
    se->setVolume(0.999f, 0, 2);
    EXPECT_EQ(se->getVolumeByte(2), 126);
}

TEST_F(Handles, PanFollowsTheNearAndEdgeLaws) {
    struct Case {
        float x, z, pan;
    };
    const Case cases[] = {
        {300.0f, 100.0f, 1.0f - 700.0f / (900.0f * 12.0f)},
        {50.0f, 200.0f, 0.5f + 50.0f / 480.0f},
        {-300.0f, 100.0f, 700.0f / (900.0f * 12.0f)},
        {0.5f, 0.5f, 0.5f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(placed(c.x, c.z)->calcPan(), c.pan) << c.x << "," << c.z;
}

TEST_F(Handles, SurroundRisesFromFrontToBack) {
    struct Case {
        float z, surround;
    };
    const Case cases[] = {{-150.0f, 15.0f}, {500.0f, 78.5f}, {-400.0f, 0.0f}, {1000.0f, 127.0f}, {0.0f, 30.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(placed(0.0f, c.z)->calcSurround(), c.surround) << c.z;
    QAISe* none = api.basic->newSe();
    EXPECT_EQ(none->calcSurround(), 0.0f);
}

TEST_F(Handles, WithTwoCamerasTheCameraDecidesThePan) {
    QAIGlobalParameter::setParamCameraCount(2);
    QAISe* right = placed(-400.0f, 10.0f);
    right->camera = 1;
    QAISe* all = placed(-400.0f, 10.0f);
    all->camera = QAISound::kAllCameras;
    EXPECT_EQ(right->calcPan(), 1.0f);
    EXPECT_EQ(all->calcPan(), 0.5f);
}

TEST_F(Handles, SequenceGettersAnswerOnlyWhilePlayingEffectsAlways) {
    QAISequence* seq = api.basic->newSequence();
    seq->state = QAISound::kKept;
    EXPECT_EQ(seq->getVolume(0), -1.0f);
    seq->state = QAISound::kPlaying;
    EXPECT_EQ(seq->getVolume(0), 1.0f);
    QAISe* se = api.basic->newSe();
    se->setPan(0.25f, 0, 3);
    EXPECT_EQ(se->state, QAISound::kFree);
    EXPECT_EQ(se->getPan(3), 0.25f);
}

TEST_F(Handles, ASequenceSetterRaisesItsFlagOnlyOnAChange) {
    QAISeqSlot slot;
    QAISequence* seq = api.basic->newSequence();
    seq->slotRecord = &slot;
    seq->state = QAISound::kPlaying;
    seq->setVolume(1.0f, 0, 3);
    EXPECT_EQ(slot.flags, 0u);
    EXPECT_EQ(seq->dirtyVolume, 0u);
    seq->setVolume(0.5f, 10, 3);
    EXPECT_EQ(seq->dirtyVolume, 1u << 3);
    EXPECT_EQ(slot.flags, uint32_t(QAISequence::kFlagVolume));
}

// A child track's volume: set at once or moving, the track marked for the
// frame step; a track past the arrays and an unchanged value do nothing.
TEST_F(Handles, ATrackVolumeMovesOnlyTracksTheSoundHasArraysFor) {
    QAISeqSlot slot;
    QAISequence* seq = api.basic->newSequence();
    seq->slotRecord = &slot;
    ASSERT_TRUE(seq->giveTrackArrays(4));
    seq->setTrackVolume(1, 0.5f, 0);
    EXPECT_EQ(seq->tracks.params[QAISequence::kTrackVolume][1].current, 0.5f);
    EXPECT_EQ(seq->tracks.moving[QAISequence::kTrackVolume], 1u << 1);
    EXPECT_EQ(slot.flags, uint32_t(QAISequence::kFlagTrackVolume));
    slot.flags = 0;
    seq->setTrackVolume(1, 0.5f, 0);
    seq->setTrackVolume(4, 0.25f, 0);
    EXPECT_EQ(slot.flags, 0u);
    seq->setTrackVolume(2, 0.0f, 10);
    EXPECT_EQ(seq->tracks.params[QAISequence::kTrackVolume][2].framesLeft, 11u);
    EXPECT_EQ(seq->tracks.moving[QAISequence::kTrackVolume], 1u << 1 | 1u << 2);
}

TEST_F(Handles, ASpreadOfTheWholeRangeStaysInsideZeroToOne) {
    QAISe* se = api.basic->newSe();
    for (int i = 0; i < 200; ++i) {
        se->setVolume(uint8_t(2), 0.5f, 0, uint8_t(127));
        const float v = se->getVolume(2);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST_F(Handles, SetupTakesThePositionOnlyWithAnOwner) {
    QAIOwnerObject owner;
    QAIPositionRecord withOwner{&owner, &where, 7, 0};
    QAIPositionRecord withoutOwner{nullptr, &where, 3, 0};
    QAISe* a = api.basic->newSe();
    QAISe* b = api.basic->newSe();
    a->setup(nullptr, &withOwner, 0x1005, 0, 0, nullptr);
    b->setup(nullptr, &withoutOwner, 0x1005, 0, 0, nullptr);
    EXPECT_EQ(a->position, &where);
    EXPECT_EQ(a->userValue, 7u);
    EXPECT_EQ(a->cameraRecords[0].distance, 50000.0f);
    EXPECT_EQ(a->moveFrames3D, 3);
    EXPECT_EQ(b->position, nullptr);
    EXPECT_EQ(b->cameraRecords[0].distance, 0.0f);
}

TEST_F(Handles, ThePoolHandsOutTheFirstFreeAndTakesItBackToTheHead) {
    QAISoundPool pool;
    pool.init();
    QAISe* a = api.basic->newSe();
    QAISe* b = api.basic->newSe();
    pool.addFree(a);
    pool.addFree(b);
    EXPECT_EQ(pool.take(), a);
    EXPECT_EQ(pool.take(), b);
    EXPECT_EQ(pool.take(), nullptr);
    pool.giveBack(a);
    EXPECT_EQ(pool.freeList.getFirst()->getObject(), a);
    EXPECT_EQ(pool.activeList.getFirst()->getObject(), b);
}

// An effect's moves skip their walk while the effect is known still: frame
// by frame its slots are bit for bit those of every slot moved each frame,
// through an idle start, moves of several lengths, an immediate set ending
// a move, the landing that clears the mark, and a move started after it.
TEST_F(Handles, MovesSkippedWhileStillMatchEverySlotMovedEachFrame) {
    QAISe* se = api.basic->newSe();
    QAIMoveParam plain[QAISe::kQuantities][QAISe::kSlots];
    auto copyOut = [&] {
        for (int q = 0; q < QAISe::kQuantities; ++q)
            for (int s = 0; s < QAISe::kSlots; ++s) plain[q][s] = se->slotsOf(q)[s];
    };
    auto frame = [&] {
        se->advanceMoves();
        for (auto& quantity : plain)
            for (QAIMoveParam& p : quantity) p.move();
        for (int q = 0; q < QAISe::kQuantities; ++q)
            EXPECT_EQ(std::memcmp(plain[q], se->slotsOf(q), sizeof plain[q]), 0) << "quantity " << q;
    };
    copyOut();
    for (int f = 0; f < 3; ++f) frame(); // nothing moves
    se->setPan(0.9f, 4, 2);
    se->setPitch(1.5f, 1, 5);
    se->setVolume(0.25f, 7, 4);
    copyOut();
    for (int f = 0; f < 3; ++f) frame();
    se->setPan(0.1f, 0, 2); // at once: the pan's move ends
    copyOut();
    for (int f = 0; f < 12; ++f) frame(); // every move lands; the mark clears
    se->setSurround(0.75f, 2, 3);
    copyOut();
    for (int f = 0; f < 5; ++f) frame();
    EXPECT_EQ(se->getSurround(3), 0.75f);
}

} // namespace

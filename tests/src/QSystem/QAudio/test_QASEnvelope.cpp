// The envelope generators: segments, holds, loops, releases and the curves.
#include <cmath>

#include <gtest/gtest.h>

#include "QSystem/QAudio/QASEnvelope.h"

namespace {

using Env = QASEnvelope;

// The record points at the caller's rows and the envelope keeps the record's address, so the row
// arrays and the returned Data must outlive the Env. Without a release table, d.release stays as
// Data's default leaves it.
Env::Data volumeEnvelope(const Env::Entry* rows, uint32_t count, const Env::Entry* release = nullptr,
                         uint32_t releaseCount = 0) {
    Env::Data d;
    d.table = {rows, count};
    if (release) d.release = {release, releaseCount};
    return d;
}

TEST(QASEnvelope, AJumpToFullThenAHoldStaysAtAlmostOne) {
    // Row 0 takes no time and jumps to 32767, which is 32767 / 32768 = 0.99997; the row marked 14
    // then holds that level.
    const Env::Entry rows[] = {{0, 0, 32767}, {14, 0, 0}};
    const Env::Data d = volumeEnvelope(rows, 2);
    Env e;
    e.init(&d);
    EXPECT_EQ(e.getState(), Env::kHolding);
    EXPECT_NEAR(e.value(), 1.0f, 1e-4f);
    for (int i = 0; i < 50; ++i) e.advance();
    EXPECT_NEAR(e.value(), 32767.0f / 32768.0f, 1e-6f);
}

TEST(QASEnvelope, ASecondLongLinearSegmentLastsAbout400Updates) {
    const Env::Entry rows[] = {{0, 600, 32767}, {14, 0, 0}};
    const Env::Data d = volumeEnvelope(rows, 2);
    Env e;
    e.init(&d);
    // 600 time units are one second, and updates come at 32028.5 / 80 = 400.356 a second.
    EXPECT_NEAR(e.getTimer(), 400.3562f, 1e-3f);
    EXPECT_FLOAT_EQ(Env::updatesFor(600), (32028.5f / 80.0f / 600.0f) * 600.0f);
    int updates = 0;
    while (e.getState() == Env::kRunning && updates < 1000) {
        e.advance();
        ++updates;
    }
    // After 400 updates 0.356 of the timer is still left, so it takes the 401st to finish the
    // segment. The cap of 1000 in the loop keeps a failure from hanging.
    EXPECT_EQ(updates, 401);
    EXPECT_EQ(e.getState(), Env::kHolding);
}

TEST(QASEnvelope, WidthZeroGivesTheOffsetWhateverTheTable) {
    const Env::Entry rows[] = {{0, 60, 32767}, {0, 60, 0}, {13, 0, 0}};
    Env::Data d = volumeEnvelope(rows, 3);
    // Width scales the table's level and offset is added to it, so 0 · level + 0.25 stays at 0.25.
    // The 200 updates go round the loop of two 40-update segments more than twice.
    d.width = 0.0f;
    d.offset = 0.25f;
    Env e;
    e.init(&d);
    for (int i = 0; i < 200; ++i) {
        e.advance();
        ASSERT_FLOAT_EQ(e.value(), 0.25f) << i;
    }
}

TEST(QASEnvelope, AnEnvelopeThatIsOffGivesOneNotItsLastLevel) {
    const Env::Entry rows[] = {{0, 0, 16384}, {15, 0, 0}};
    const Env::Data d = volumeEnvelope(rows, 2);
    Env e;
    e.init(&d);
    EXPECT_EQ(e.getState(), Env::kOff);
    // The walk reached 16384 / 32768 = 0.5 before the row marked 15 switched the envelope off.
    // value() then answers the neutral 1, so whatever it multiplies is left unchanged.
    EXPECT_FLOAT_EQ(e.getCurrent(), 0.5f);
    EXPECT_FLOAT_EQ(e.value(), 1.0f);
    Env none;
    none.init(nullptr);
    EXPECT_FLOAT_EQ(none.value(), 1.0f);
}

TEST(QASEnvelope, AReleaseRampFollowsTheSquareRootCurveForOneSecond) {
    const Env::Entry rows[] = {{0, 0, 32767}, {14, 0, 0}};
    const Env::Data d = volumeEnvelope(rows, 2);
    Env e;
    e.init(&d);
    e.setReleaseSetting(0x4000 | 600);
    EXPECT_EQ(e.release(), 1);
    EXPECT_EQ(e.getState(), Env::kRamping);
    const float start = 32767.0f / 32768.0f;
    const float length = Env::updatesFor(600);
    int updates = 0;
    while (e.getState() != Env::kOff && updates < 1000) {
        e.advance();
        ++updates;
        // An envelope that is off answers 1, so the last update must not be compared with the
        // falling curve.
        if (e.getState() == Env::kOff) break;
        const float r = e.getTimer() / length;
        // A fall: current = |delta| · T(16 · (1 − r)) with T the square-root
        // curve read between its sixteenths.
        const float t = 16.0f * (1.0f - r);
        const int i = int(t);
        // Halfway through, r = 0.5 gives t = 8 and i = 8, between sqrt(8/16) = 0.707 and
        // sqrt(7/16) = 0.661. At i = 16 the second root would be of a negative number, which is
        // why the next line tests i > 15.
        const float lo = std::sqrt(float(16 - i) / 16.0f), hi = std::sqrt(float(15 - i) / 16.0f);
        const float expected = start * (i > 15 ? 0.0f : lo + (hi - lo) * (t - float(i)));
        ASSERT_NEAR(e.value(), expected, 1e-5f) << updates;
    }
    EXPECT_EQ(updates, 401);
}

TEST(QASEnvelope, WithoutAReleaseTableASettingOfZeroRampsOver16Units) {
    const Env::Entry rows[] = {{0, 0, 32767}, {14, 0, 0}};
    const Env::Data d = volumeEnvelope(rows, 2);
    Env e;
    e.init(&d);
    e.release();
    // Release replaces the zero setting with 16, about 10.7 updates, so the level still ramps down
    // instead of cutting off.
    EXPECT_EQ(e.getReleaseSetting(), 16);
    EXPECT_NEAR(e.getTimer(), Env::updatesFor(16), 1e-4f);
}

TEST(QASEnvelope, AReleaseTableIsWalkedFromThePresentLevel) {
    const Env::Entry rows[] = {{0, 0, 32767}, {14, 0, 0}};
    const Env::Entry release[] = {{0, 30, 0}, {15, 0, 0}};
    const Env::Data d = volumeEnvelope(rows, 2, release, 2);
    Env e;
    e.init(&d);
    e.release();
    EXPECT_EQ(e.getState(), Env::kReleasing);
    int updates = 0;
    float last = 1.0f;
    while (e.getState() != Env::kOff && updates < 1000) {
        e.advance();
        // The update that ends the release makes value() jump back to 1, which would break the
        // check that the level does not rise.
        if (e.getState() != Env::kOff) {
            EXPECT_LE(e.value(), last);
            last = e.value();
        }
        ++updates;
    }
    EXPECT_EQ(e.getState(), Env::kOff);
    // The 30 units of the release row are 20.02 updates, so the walk to off takes 21.
    EXPECT_LT(updates, 30);
}

TEST(QASEnvelope, ALoopOverZeroTimeRowsStopsWithinOneStep) {
    // (13, 0, 0) points back at a row of no time: the walk would never end.
    const Env::Entry rows[] = {{0, 0, 1000}, {13, 0, 0}};
    const Env::Data d = volumeEnvelope(rows, 2);
    Env e;
    e.init(&d);
    EXPECT_EQ(e.getState(), Env::kOff);
    // A loop onto a zero-time row that leads to a timed row keeps walking.
    const Env::Entry onward[] = {{0, 0, 1000}, {13, 0, 2}, {0, 60, 0}, {14, 0, 0}};
    const Env::Data d2 = volumeEnvelope(onward, 4);
    Env f;
    f.init(&d2);
    // Row 1 jumps to row 2, whose 60 units stop the walk there with 40.04 updates on the timer.
    // Zero-time rows alone must not end an envelope.
    EXPECT_EQ(f.getState(), Env::kRunning);
    EXPECT_NEAR(f.getTimer(), Env::updatesFor(60), 1e-4f);
}

TEST(QASEnvelope, ATableThatRunsOutEndsTheEnvelope) {
    const Env::Entry rows[] = {{0, 0, 20000}};
    const Env::Data d = volumeEnvelope(rows, 1);
    Env e;
    e.init(&d);
    EXPECT_EQ(e.getState(), Env::kOff);
}

TEST(QASEnvelope, TheBuiltInFadeRunsToOff) {
    const Env::Entry rows[] = {{0, 0, 32767}, {14, 0, 0}};
    const Env::Data d = volumeEnvelope(rows, 2);
    Env e;
    e.init(&d);
    e.setStateForTests(Env::kFading);
    // Release answers 0 during a fade and must not restart or prolong it: the fade still has to
    // reach off within 100 updates.
    EXPECT_EQ(e.release(), 0);
    int updates = 0;
    while (e.getState() != Env::kOff && updates < 100) {
        e.advance();
        ++updates;
    }
    EXPECT_EQ(e.getState(), Env::kOff);
}

} // namespace

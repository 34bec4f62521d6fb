// The formation plate: its size and layout for a squad, where it hangs
// behind the captain, and who is told of slot numbers that change.
#include <gtest/gtest.h>

#include <cmath>

#include "FrameTiming.h"
#include "Game/Navi/Navi.h"
#include "plate_fixture.h"
#include "tests/src/sysCommonU/panic_expect.h"

namespace {

using Game::CPlate;
using Game::Zibbi;
using platetest::dress;
using platetest::Listener;

// The expected widths, lengths and spacings below are multiples of this, so it has to equal the
// mPositionSize default that ConstructionAndParameters checks.
constexpr float kS = 6.0f; // the default position size

// Compares each component on its own with a tolerance of 1e-3, because the expected positions are
// worked out again here in float; the label tells which slot failed.
void expectVec(const Vector3f& got, const Vector3f& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

struct PlateTest : ::testing::Test {
    void SetUp() override { frame_timing::resetForTest(); } // every frame a game tick
    // Takes slots 0 to count - 1 in order, with null kinds or stages standing for 0. Each request
    // must return i, so the plate has to be empty beforehand, and count may not exceed 8. A failed
    // ASSERT leaves only this helper; the calling test runs on.
    void fill(int count, const int* kinds = nullptr, const int* stages = nullptr) {
        for (int i = 0; i < count; ++i) {
            dress(zibbis[i], kinds ? kinds[i] : 0, stages ? stages[i] : 0);
            ASSERT_EQ(plate.getSlot(&zibbis[i], &listeners[i], false), i);
        }
    }
    // Slot i holds the Zibbi that listener i belongs to, and that listener
    // last heard i.
    int holderIndex(int slot) {
        // Matches by address, so two Zibbis of the same kind and stage stay distinct. The index
        // found also picks the listener.
        for (int i = 0; i < 8; ++i)
            if (plate.mSlots[slot].creature == &zibbis[i]) return i;
        return -1;
    }
    // Eight slots to match the eight Zibbis and listeners below: index i means the same pair in
    // both arrays.
    CPlate plate{8};
    Zibbi zibbis[8];
    Listener listeners[8];
};

TEST_F(PlateTest, ConstructionAndParameters) {
    EXPECT_STREQ(plate.mParms.name, "Navi::Parms");
    EXPECT_EQ(plate.mParms.mFrontOffset.value, 17.5f);
    EXPECT_EQ(plate.mParms.mLengthLimit.value, 130.0f);
    EXPECT_EQ(plate.mParms.mPositionSize.value, 6.0f);
    EXPECT_EQ(plate.mLength, 10.0f);
    EXPECT_EQ(plate.mWidth, 10.0f);
    EXPECT_EQ(plate.mFlagB, 1);
}

// The width runs linearly from the larger of the natural radius and 1.9 s at squeeze 0 to the
// smaller at squeeze 1. Without positions the radius is 0, so 0.5 gives half of 11.4, which is
// 5.7. The area is 0 as well, hence a length of 0 while there is a width to divide by.
TEST_F(PlateTest, ShapingNoPositions) {
    const struct {
        float squeeze, width, length;
    } cases[] = {
        {0.0f, 1.9f * kS, 0.0f},
        {0.5f, 0.95f * kS, 0.0f},
        {1.0f, 0.0f, 10.0f}, // the width is gone: the length falls back to 10
        {2.0f, 0.0f, 10.0f}, // clamped to 1
    };
    for (const auto& c : cases) {
        // A new plate per case, so that no length or width left by the previous case can pass for
        // a result.
        CPlate p(4);
        p.mSlots[0].localPosition = {1, 2, 3};
        p.shape(0, c.squeeze);
        EXPECT_EQ(p.mNaturalRadius, 0.0f);
        EXPECT_NEAR(p.mWidth, c.width, 1e-5f) << c.squeeze;
        EXPECT_EQ(p.mLength, c.length) << c.squeeze;
        EXPECT_EQ(p.mSlots[0].localPosition, Vector3f(1, 2, 3)); // nothing laid out
    }
}

// One position has a natural radius of about 7.11, less than 1.9 s = 11.4, so the width is 11.4.
// The length follows from the area of 4 n s^2: 144 / (pi * 11.4) is about 4.02.
TEST_F(PlateTest, OnePositionSitsAtTheNearEndOfTheEllipse) {
    plate.shape(1, 0.0f);
    EXPECT_NEAR(plate.mNaturalRadius, 2.1f * kS / std::sqrt(kPi), 1e-4f);
    EXPECT_NEAR(plate.mWidth, 1.9f * kS, 1e-5f); // the larger of the two for t = 0
    expectVec(plate.mSlots[0].localPosition, {0, 0, -plate.mLength}, "slot 0");
    EXPECT_NEAR(kPi * plate.mLength * plate.mWidth, 4.0f * kS * kS, 1e-3f);
}

TEST_F(PlateTest, EmptyRowsTakeThreeBelowASqueezeOfOneTenthAndOneFromThereOn) {
    struct Case {
        float squeeze;
        Vector3f slots[3];
    };
    // n = 3: the first row, at the tip, is too narrow for a position.
    const float l0 = 432.0f / (kPi * 12.31285f); // width = natural radius for t < 0.1
    // Halfway between the natural radius of three positions and 1.9 s: about 11.86, which makes
    // the length about 11.6.
    const float w5 = 12.31285f - (12.31285f - 11.4f) * 0.5f;
    const float l5 = 432.0f / (kPi * w5);
    // With l5 about 11.6, the rows of the last case lie at z = -11.6, 0.4 and 12.4. The third is
    // already past the far end of the ellipse, yet its position is still laid out.
    const Case cases[] = {
        {0.0f, {{12, 0, -l0}, {0, 0, -l0}, {-12, 0, -l0}}},
        {0.0999f, {{12, 0, -432.0f / (kPi * (12.31285f - 0.91285f * 0.0999f))}, {}, {}}},
        {0.5f, {{0, 0, -l5}, {0, 0, -l5 + 12}, {0, 0, -l5 + 24}}}, // rows alternate, one each
    };
    for (const Case& c : cases) {
        plate.shape(3, c.squeeze);
        expectVec(plate.mSlots[0].localPosition, c.slots[0], "first");
        // A zero second slot marks the case just under one tenth: there it is enough that the
        // first position fits and the third still shares its row. A real expectation of (0, 0, 0)
        // for the second slot would be skipped here.
        if (c.slots[1] == Vector3f()) {
            EXPECT_EQ(plate.mSlots[2].localPosition.z, plate.mSlots[0].localPosition.z) << c.squeeze;
            continue;
        }
        expectVec(plate.mSlots[1].localPosition, c.slots[1], "second");
        expectVec(plate.mSlots[2].localPosition, c.slots[2], "third");
    }
}

// Full squeeze asks for a width of 11.4, and the area of 14400 would then need a length of about
// 402. The length is cut to 130 and the width worked out again from the area, about 35.3.
TEST_F(PlateTest, ALongSqueezedPlateStopsAtTheLengthLimitAndWidensToKeepItsArea) {
    CPlate big(100);
    big.shape(100, 1.0f);
    EXPECT_EQ(big.mLength, 130.0f);
    EXPECT_NEAR(kPi * big.mLength * big.mWidth, 4.0f * 100 * kS * kS, 0.05f);
    // Rows run in opposite directions and positions stay 2 s apart.
    for (int i = 1; i < 100; ++i) {
        // Consecutive slots either share a row, and then differ by 12 in x, or the later one opens
        // the next row, 12 further in z.
        const Vector3f& a = big.mSlots[i - 1].localPosition;
        const Vector3f& b = big.mSlots[i].localPosition;
        if (a.z == b.z)
            EXPECT_NEAR(std::fabs(a.x - b.x), 2 * kS, 1e-4f) << i;
        else
            EXPECT_NEAR(b.z - a.z, 2 * kS, 1e-3f) << i;
    }
}

// The halved size of 3 puts neighbours 6 apart instead of 12. Nine ticks leave it in force and the
// tenth ends it. Each check shapes again first, since the positions read are those of the last
// shaping.
TEST_F(PlateTest, TheSqueezeHalvesThePositionSizeForTenTicks) {
    plate.startSqueeze();
    plate.shape(3, 0.0f);
    EXPECT_NEAR(plate.mSlots[0].localPosition.x - plate.mSlots[1].localPosition.x, kS, 1e-5f);
    EXPECT_NEAR(kPi * plate.mLength * plate.mWidth, 3 * kS * kS, 1e-3f); // 4 n (s/2)^2
    for (int i = 0; i < 9; ++i) plate.tickSqueeze();
    plate.shape(3, 0.0f);
    EXPECT_NEAR(plate.mSlots[0].localPosition.x - plate.mSlots[1].localPosition.x, kS, 1e-5f);
    plate.tickSqueeze();
    plate.shape(3, 0.0f);
    EXPECT_NEAR(plate.mSlots[0].localPosition.x - plate.mSlots[1].localPosition.x, 2 * kS, 1e-5f);
}

// Each row's velocity is judged only in the row after it: running in the first row closes the gap
// in the second, and (3, 50, 4) in the fourth is what the last row tests.
TEST_F(PlateTest, TheFrontGapFollowsTheVelocityOfThePreviousMove) {
    fill(1);
    plate.shape(1, 0.0f); // the centre hangs by the length of the last shaping
    const Vector3f anchor(100, 5, 100);
    const Vector3f running(6, 0, 0), resting(0, 0, 0);
    const struct {
        Vector3f velocity;
        float factor, gap;
    } frames[] = {
        {running, 1, 17.5f},                         // the previous velocity is still zero
        {resting, 1, 0.0f},                          // the captain stopped; the plate hears it a move late
        {resting, 2, 35.0f}, {{3, 50, 4}, 1, 17.5f}, // only the horizontal part counts: 5 is not above 5
        {resting, 1, 17.5f},
    };
    const float direction = kHalfPi; // the plate lies along +x
    for (const auto& f : frames) {
        // As the captain does: move, then shape, which turns the slots.
        plate.setPos(anchor, direction, f.velocity, f.factor);
        plate.shape(1, 0.0f);
        Vector3f slot0 = plate.getSlotPosition(0);
        // The centre hangs by the gap plus the length, and slot 0 sits one length nearer to the
        // anchor. The length cancels out and the bare gap remains, such as 2 * 17.5 = 35.
        EXPECT_NEAR(slot0.x - anchor.x, f.gap, 2e-3f);
        EXPECT_NEAR(slot0.z, anchor.z, 2e-3f);
        EXPECT_EQ(plate.mCentre.y, anchor.y);
        // The reference point lies one natural radius from the anchor and takes no part in the
        // gap, so it is the same in every row.
        EXPECT_NEAR(plate.mReferencePoint.x, anchor.x + plate.mNaturalRadius, 2e-3f);
    }
}

// Direction 0 points along +z and pi along -z. The negative z values therefore show that the given
// angle placed the centre and the reference point, while the stored direction stayed 0.
TEST_F(PlateTest, KeepingTheDirectionStillHangsTheCentreAlongTheGivenOne) {
    plate.shape(3, 0.0f);
    plate.setPos({0, 0, 0}, 0.0f, {}, 1);
    plate.setPosKeepDirection({0, 0, 0}, kPi, {}, 1);
    EXPECT_EQ(plate.mDirection, 0.0f);
    EXPECT_LT(plate.mCentre.z, 0.0f);
    EXPECT_LT(plate.mReferencePoint.z, 0.0f);
}

// Forcing changes only the message, not the outcome. The refused Zibbi alone has stage 0, so a
// count raised before the refusal would show up in mStageCounts[0].
TEST_F(PlateTest, AFullPlateRefusesEveryRequestAndSaysSoForAForcedOne) {
    CPlate small(2);
    Zibbi a, b, c;
    dress(a, 0, 1);
    dress(b, 0, 2);
    dress(c, 0, 0);
    EXPECT_EQ(small.getSlot(&a, nullptr, false), 0);
    EXPECT_EQ(small.getSlot(&b, nullptr, true), 1);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(small.getSlot(&c, nullptr, false), -1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(small.getSlot(&c, nullptr, true), -1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "[PC Port] forced formation slot refused: the plate's 2 slots are all taken\n");
    EXPECT_EQ(small.mUsed, 2);
    EXPECT_EQ(small.mStageCounts[0], 0);
    EXPECT_EQ(small.mStageCounts[1], 1);
    EXPECT_EQ(small.mStageCounts[2], 1);
}

TEST_F(PlateTest, ReleasingSlotTwoOfFiveTellsTheLaterListenersTwoAndThree) {
    const int stages[] = {0, 1, 2, 1, 0};
    fill(5, nullptr, stages);
    // Sets five positions, so that the release has a position count to bring down to 4 along with
    // the slots.
    plate.shape(5, 0.0f);
    plate.releaseSlot(&zibbis[2], 2);
    EXPECT_EQ(plate.mUsed, 4);
    EXPECT_EQ(plate.mPositions, 4);
    EXPECT_EQ(plate.mStageCounts[2], 0);
    EXPECT_EQ(listeners[3].heard, std::vector<int>{2});
    EXPECT_EQ(listeners[4].heard, std::vector<int>{3});
    // The released Zibbi's own listener is told nothing either; only holders behind the gap hear a
    // number.
    for (int i : {0, 1, 2}) EXPECT_TRUE(listeners[i].heard.empty()) << i;
    EXPECT_EQ(holderIndex(2), 3);
    EXPECT_EQ(holderIndex(3), 4);
    int walked = 0;
    for (void* c = plate.getStart(); c != plate.getEnd(); c = plate.getNext(c)) walked += plate.get(c) != nullptr;
    EXPECT_EQ(walked, 4);
}

// The thrower holds no slot and only lends its colour. From 3 the order counts up to 6 and wraps
// round to 0.
TEST_F(PlateTest, SortingByColourPutsTheThrowersColourFirstThenTheCycle) {
    const int kinds[] = {0, 6, 2, 4, 3, 1, 5};
    fill(7, kinds);
    Zibbi thrower;
    dress(thrower, 3);
    plate.sortByColor(&thrower, 0);
    const int want[] = {3, 4, 5, 6, 0, 1, 2};
    for (int slot = 0; slot < 7; ++slot) {
        int holder = holderIndex(slot);
        ASSERT_GE(holder, 0);
        EXPECT_EQ(zibbis[holder].mKind, want[slot]) << slot;
        // Kind 1 starts in slot 5 and ends there too, yet it must have heard something: the sort
        // moves it on the way. That is why only the last number heard is compared.
        ASSERT_FALSE(listeners[holder].heard.empty()) << "kind " << kinds[holder] << " never moved?";
        EXPECT_EQ(listeners[holder].heard.back(), slot);
    }
}

// Stage 1 gives the cycle 1, 2, 0. With -1 the one Zibbi of the thrower's stage 2 changes places
// with slot 0, turning 0, 2, 1, 0 into 2, 0, 1, 0, and the others stay unsorted.
TEST_F(PlateTest, WithinAColourTheStageOrderStartsAtTheGivenStageOrAtTheThrowers) {
    const int kinds[] = {1, 1, 1, 1};
    const int stages[] = {0, 2, 1, 0};
    Zibbi thrower;
    dress(thrower, 1, 2);
    const struct {
        int stage;
        int want[4];
    } cases[] = {
        {1, {1, 2, 0, 0}}, {0, {0, 0, 1, 2}}, {-1, {2, 0, 1, 0}}, // only the thrower's stage moves ahead
    };
    // Releasing slot 0 until none is left works because later holders move down. The plate must be
    // empty, as fill expects numbers from 0.
    for (const auto& c : cases) {
        while (plate.mUsed > 0) plate.releaseSlot(plate.mSlots[0].creature, 0);
        fill(4, kinds, stages);
        plate.sortByColor(&thrower, c.stage);
        for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(zibbis[holderIndex(slot)].mHappa, c.want[slot]) << c.stage;
    }
}

// One pass from the back per shorter range: the nearest is sure to end in
// slot 0, the rest only partly ordered.
TEST_F(PlateTest, SortingByDistancePutsTheNearestFirst) {
    const float xs[] = {40, 10, 30, 20};
    for (int i = 0; i < 4; ++i) {
        dress(zibbis[i], 0, 0, {xs[i], 0, 0});
        plate.getSlot(&zibbis[i], &listeners[i], false);
    }
    plate.sortByDistance({0, 0, 0});
    // The first pass turns 40, 10, 30, 20 into 10, 40, 20, 30. The next leaves out the last slot
    // and gives 10, 20, 40, 30, so 40 and 30 are not compared again.
    const int want[] = {1, 3, 0, 2}; // 10, 20, 40, 30
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(holderIndex(slot), want[slot]);
        if (!listeners[want[slot]].heard.empty()) {
            EXPECT_EQ(listeners[want[slot]].heard.back(), slot);
        }
    }
}

// The new stage is set before each call, and each rise of one is reported by itself. The single
// count thus travels from stage 0 through 1 to 2.
TEST_F(PlateTest, AHeadStageRiseMovesOneCountUp) {
    Zibbi z;
    dress(z, 0, 0);
    plate.getSlot(&z, nullptr, false);
    z.mHappa = 1;
    plate.changeStage(&z);
    z.mHappa = 2;
    plate.changeStage(&z);
    EXPECT_EQ(plate.mStageCounts[0], 0);
    EXPECT_EQ(plate.mStageCounts[1], 0);
    EXPECT_EQ(plate.mStageCounts[2], 1);
}

// Shaping for fewer positions gives up slots too: going from 6 to 0 with two taken must stop at 0,
// not at -4. Slot 0 is then free for the next request.
TEST_F(PlateTest, GivingUpMorePositionsThanSlotsTakenLeavesNoSlotsRatherThanANegativeCount) {
    fill(2);
    plate.shape(6, 0.0f);
    plate.shape(0, 0.0f);
    EXPECT_EQ(plate.mUsed, 0);
    EXPECT_EQ(plate.getSlot(&zibbis[0], nullptr, false), 0);
}

TEST_F(PlateTest, FatalStops) {
    Game::Creature stranger;
    const struct {
        std::function<void()> run;
        const char* message;
    } cases[] = {
        {[&] { plate.getSlotPosition(0); }, "invalid slot idx 0"},
        {[&] { plate.changeStage(&stranger); }, "Z2Assert"},
        {[&] {
             // Slot 0 belongs to the first Zibbi, so releasing it in the name of the second is
             // fatal.
             fill(1);
             plate.releaseSlot(&zibbis[1], 0);
         },
         " sorry ..."},
        {[&] {
             // Fills from slot 0 again, which holds only if the previous case left the plate
             // unchanged. Kind 7 lies outside the colours 0 to 6 that the sort goes through.
             fill(1);
             zibbis[0].mKind = 7;
             plate.sortByColor(&zibbis[0], 0);
         },
         "col 7 : sort failed !"},
    };
    for (const auto& c : cases) EXPECT_TRUE(panicsWith(c.run, c.message)) << c.message;
}

} // namespace

namespace {

TEST(CaptainStandIn, DragsHisPlateBehindHimAndLaysATrailPointAtMostEveryTenFrames) {
    frame_timing::resetForTest();
    Game::Navi navi;
    Zibbi z;
    dress(z, 0);
    // The slot must be taken before its position is read, since asking for an untaken one is
    // fatal.
    ASSERT_EQ(navi.mPlate->getSlot(&z, nullptr, false), 0);
    navi.position = {0, 0, 0};
    navi.faceDir = 0.0f; // facing +z: the plate lies towards -z
    navi.updatePlate();
    navi.updatePlate();
    EXPECT_LT(navi.mPlate->getSlotPosition(0).z, -10.0f);
    EXPECT_NEAR(navi.mPlate->getSlotPosition(0).x, 0.0f, 1e-3f);

    navi.updateTrail(); // the first point needs no wait
    // The captain moves 100 away, so that the refused second point is down to the wait and not to
    // his standing still.
    navi.position = {0, 0, 100};
    navi.updateTrail(); // the same frame: no second point
    EXPECT_EQ(navi.mFootmarks->mCount, 1);
}

// One captain goes through all rows, so their order matters: the rest time grows by 0.5 per
// neutral call, drops to 0 at a stick of 0.5 and starts over. Steering sets in between 0.04 and
// 0.08, while the neutral range reaches at least 0.09.
TEST(CaptainStandIn, TheStickSetsSteeringAndTheRestTime) {
    Game::Navi navi;
    const struct {
        Vector3f stick;
        bool steering, idle;
        float idleTime;
    } frames[] = {
        {{0.04f, 0, 0}, false, true, 0.5f},
        {{0.08f, 0, 0}, true, true, 1.0f}, // steering, yet still neutral
        {{0.5f, 0, 0}, true, false, 0.0f},
        {{0.09f, 0, 0}, true, true, 0.5f},
    };
    for (const auto& f : frames) {
        navi.setStick(f.stick, 0.5f);
        EXPECT_EQ(navi.mSteering, f.steering) << f.stick.x;
        EXPECT_EQ(navi.mIdle, f.idle) << f.stick.x;
        EXPECT_EQ(navi.mIdleTime, f.idleTime) << f.stick.x;
    }
}

} // namespace

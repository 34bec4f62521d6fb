// The leg system without a model: the step cycle and its events, stopping,
// the foot targets, the ground under a foot, the body, and the two-bone
// solve onto the joints' matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CollInfo.h"
#include "ID32.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "tests/src/plugProjectBrasselU/ik_leg_rig.h"

using Game::IKLeg;
using Game::IKLegSystem;
using iktest::Rig;
using iktest::translation;

namespace {

// Columns 0 to 2 are a joint's X, Y and Z axes and column 3 is its translation.
Vector3f column(const pc_mtx34 m, int c) { return Vector3f(m[0][c], m[1][c], m[2][c]); }

bool finite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The comparison is exact over all twelve entries, so the smallest rewrite counts as a change. A
// NaN entry makes a matrix differ even from itself.
bool sameMatrix(const pc_mtx34 a, const pc_mtx34 b) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            if (a[r][c] != b[r][c]) return false;
    return true;
}

} // namespace

TEST(IKLegs, TheLegsStepInTurnAndALandingStartsTheNextInItsFrame) {
    zbtest::BossWorld world(zbtest::kFrame30);
    Rig rig;
    // No spring and no damping: the body's vertical velocity is the sum of
    // the landings' kicks.
    rig.parms.bodySpring = 0.0f;
    rig.parms.bodyDamping = 1.0f;
    rig.legs.walkTarget = Vector3f(0.0f, 0.0f, 50.0f);
    rig.legs.startWalk();
    ASSERT_TRUE(rig.runUntil("down3"));
    const std::vector<std::string> expected = {"up0", "down0", "up1", "down1", "up2", "down2", "up3", "down3"};
    std::vector<std::string> names = rig.feet.names();
    // The length is asserted before the resize, because resize would pad a short record with empty
    // strings and blur the cause of a failure.
    ASSERT_GE(names.size(), 8u);
    names.resize(8);
    EXPECT_EQ(names, expected);
    EXPECT_EQ(rig.feet.namesIn(rig.feet.frameOf("down0")), (std::vector<std::string>{"down0", "up1"}));
    EXPECT_EQ(rig.feet.namesIn(rig.feet.frameOf("down2")), (std::vector<std::string>{"down2", "up3"}));
    EXPECT_FLOAT_EQ(rig.legs.bodyVel.y, 4.0f * rig.parms.footfallKick) << "one kick per landing";
    EXPECT_FALSE(rig.legs.isWalkFinished()) << "still walking";
    // Legs 0 to 2 hand over in the frame of their landing, but leg 3's landing does not lift leg
    // 0: that takes one more frame. The frame counter has moved on by the time rig.frame()
    // returns, so the frame just played is feet.frame - 1.
    rig.frame();
    EXPECT_EQ(rig.feet.namesIn(rig.feet.frame - 1), (std::vector<std::string>{"up0"})) << "the next cycle begins";
}

TEST(IKLegs, StopWhileLegOneStepsLeavesTheHindLegsIdle) {
    zbtest::BossWorld world(zbtest::kFrame30);
    Rig rig;
    rig.legs.walkTarget = Vector3f(0.0f, 0.0f, 50.0f);
    rig.legs.startWalk();
    ASSERT_TRUE(rig.runUntil("up1"));
    // Stopping does not cut off the step in progress: leg 1 still comes down, but its landing no
    // longer lifts leg 2. The 120 frames that follow are four seconds, time enough for a late step
    // to show up.
    rig.legs.stopWalk();
    ASSERT_TRUE(rig.runUntil("down1"));
    for (int i = 0; i < 120; ++i) rig.frame();
    // frameOf gives -1 for an event that was not recorded.
    EXPECT_EQ(rig.feet.frameOf("up2"), -1);
    EXPECT_EQ(rig.legs.legState[1], IKLegSystem::kDone);
    EXPECT_EQ(rig.legs.legState[2], IKLegSystem::kIdle);
    EXPECT_EQ(rig.legs.legState[3], IKLegSystem::kIdle);
    // A walk counts as finished when all four legs are done. Legs 2 and 3 are only idle here, so
    // the answer stays false although nothing moves any more.
    EXPECT_FALSE(rig.legs.isWalkFinished()) << "not every leg is done";

    rig.legs.startWalk();
    // Occurrences count from 0, so 1 asks for the second "up0"; the first belongs to the walk
    // stopped above. The new walk starts again from leg 0 and does not resume at leg 2.
    ASSERT_TRUE(rig.runUntil("up0", 1));
    // Unlike stopWalk, finishWalk lets the legs still waiting take their steps, so "down3" is
    // reached and every leg ends up done.
    rig.legs.finishWalk();
    EXPECT_FALSE(rig.legs.isWalkFinished());
    ASSERT_TRUE(rig.runUntil("down3"));
    EXPECT_TRUE(rig.legs.isWalkFinished()) << "a finished walk lets the cycle end";
}

TEST(IKLegs, StopWhileLegThreeStepsEndsTheCycle) {
    zbtest::BossWorld world(zbtest::kFrame30);
    Rig rig;
    rig.legs.walkTarget = Vector3f(0.0f, 0.0f, 50.0f);
    rig.legs.startWalk();
    ASSERT_TRUE(rig.runUntil("up3"));
    // With the last leg already in the air no leg is left idle, so the same stopWalk that left the
    // walk unfinished after leg 1 finishes it here, once leg 3 lands.
    rig.legs.stopWalk();
    EXPECT_FALSE(rig.legs.isWalkFinished());
    ASSERT_TRUE(rig.runUntil("down3"));
    EXPECT_TRUE(rig.legs.isWalkFinished());
    for (int i = 0; i < 30; ++i) rig.frame();
    EXPECT_EQ(rig.feet.frameOf("up0", 1), -1) << "no new cycle while stopped";
}

// Each foot belongs 100 from the cycle's centre at its own leg angle. The cases differ in where
// that centre goes and how far the ring of feet is turned. The target 200 ahead is cut to a stride
// of 75. The one behind lies about 177 degrees round, so the centre stays put and the ring turns
// by the limit of 60 degrees. Its x of 10 settles which way it turns.
TEST(IKLegs, TheFeetArePlacedRoundTheCycleCentre) {
    struct Case {
        const char* what;
        Vector3f target;
        Vector3f centre;
        float turn;
    };
    const float maxTurn = 60.0f * kPi / 180.0f;
    const Case cases[] = {
        {"within the stride: round the target", {0.0f, 0.0f, 50.0f}, {0.0f, 0.0f, 50.0f}, 0.0f},
        {"beyond it: one stride ahead", {0.0f, 0.0f, 200.0f}, {0.0f, 0.0f, 75.0f}, 0.0f},
        {"behind: a turn in place", {10.0f, 0.0f, -200.0f}, {0.0f, 0.0f, 0.0f}, maxTurn},
    };
    for (const Case& c : cases) {
        zbtest::BossWorld world(zbtest::kFrame30);
        Rig rig;
        rig.legs.walkTarget = c.target;
        rig.legs.startWalk();
        // One frame is enough to check all four targets, including those of legs that have not
        // lifted yet.
        rig.frame();
        for (int i = 0; i < 4; ++i) {
            const float a = c.turn + iktest::kLegAngles[i];
            // Sine gives x and cosine gives z, so an angle of 0 points along +z and a positive
            // turn leads toward +x.
            const Vector3f expected = c.centre + Vector3f(100.0f * tableSin(a), 0.0f, 100.0f * tableCos(a));
            EXPECT_NEAR(rig.legs.footTarget[i].x, expected.x, 0.2f) << c.what << " leg " << i;
            EXPECT_NEAR(rig.legs.footTarget[i].z, expected.z, 0.2f) << c.what << " leg " << i;
        }
    }
}

// The target's ground lies 40 below the start: the foot passes the end of
// its path and lands on the path's continuation, at the ground's height.
TEST(IKLegs, AFootWhoseTargetLiesLowerLandsPastTheEndOfItsPath) {
    zbtest::BossWorld world(zbtest::kFrame30);
    Game::IKLegParms parms;
    pc_mtx34 matrices[3];
    // All three joints share one place, which leaves the bones without length. That does no harm
    // here, since the step is about the foot alone and nothing is solved.
    for (pc_mtx34& m : matrices) iktest::setTranslation(m, Vector3f(-190.0f, 0.0f, 0.0f));
    IKLeg leg;
    leg.setParms(&parms);
    for (int j = 0; j < 3; ++j) leg.setJoint(j, &matrices[j]);
    leg.reset();
    leg.startStep(Vector3f(-250.0f, 0.0f, 0.0f));
    // The end of the path takes the height of the ground under the target as soon as the step
    // starts, not when the foot gets there.
    EXPECT_EQ(leg.pathEnd.y, zbtest::BossMap::kPitDepth);
    float before = 0.0f;
    // The limit of 200 frames turns a foot that never lands into a failed assertion instead of an
    // endless loop.
    for (int i = 0; i < 200 && !leg.isLanded(); ++i) {
        // Read ahead of each update, this ends up as the progress just before the landing frame.
        // Progress reaches 2 at the end of the path.
        before = leg.getStepProgress();
        leg.update();
    }
    ASSERT_TRUE(leg.isLanded());
    EXPECT_GT(leg.getStepProgress(), 2.0f);
    EXPECT_LE(before, 2.0f + 1.0f) << "it lands on the first frame past the end";
    EXPECT_EQ(leg.getFootPosition().y, zbtest::BossMap::kPitDepth);
    EXPECT_TRUE(leg.grounded);
    EXPECT_EQ(leg.tilt, 0.0f);
}

// A foot 10 from the block's edge, 10 above the floor: the ground under its
// centre is below it, a ring probe over the block finds the step.
TEST(IKLegs, ARingOfProbesFindsAStepTheCentreMisses) {
    zbtest::BossWorld world(zbtest::kFrame30);
    // A count of -1 leaves only the probe under the centre. With 4, the ring's radius of 20 is
    // greater than the 10 to the edge, so it can reach over the block.
    for (int probes : {-1, 4}) {
        Game::IKLegParms parms;
        parms.probeCount = probes;
        parms.probeRadius = 20.0f;
        pc_mtx34 matrices[3];
        for (pc_mtx34& m : matrices) iktest::setTranslation(m, Vector3f(190.0f, 10.0f, 0.0f));
        IKLeg leg;
        leg.setParms(&parms);
        for (int j = 0; j < 3; ++j) leg.setJoint(j, &matrices[j]);
        leg.reset();
        const bool contact = leg.checkGround();
        EXPECT_EQ(contact, probes > 0) << probes;
        // Without contact the foot keeps its height of 10 and is not pulled down to the floor;
        // with contact it is raised onto the block.
        EXPECT_EQ(leg.getFootPosition().y, probes > 0 ? zbtest::BossMap::kBlockHeight : 10.0f) << probes;
    }
}

TEST(IKLegs, AFootInTheWaterBoxGoesWithItsEvents) {
    zbtest::BossWorld world(zbtest::kFrame30);
    // Leg 0's foot in the middle of the water box.
    const float s = tableSin(iktest::kLegAngles[0]), c = tableCos(iktest::kLegAngles[0]);
    // The rig's origin is set back by leg 0's offset of 100 along its angle, which puts that foot
    // at x -75, z 250.
    Rig rig(Vector3f(-75.0f - 100.0f * s, 0.0f, 250.0f - 100.0f * c));
    // Walking to where the owner already stands keeps the cycle's centre in place.
    rig.legs.walkTarget = rig.owner.position;
    rig.legs.startWalk();
    ASSERT_TRUE(rig.runUntil("up1"));
    const auto& events = rig.feet.events;
    EXPECT_EQ(events[0].what, "up0");
    EXPECT_EQ(events[0].water, world.map.water);
    // Index 1 is "down0", so index 2 is leg 1 lifting. Its foot stands outside the box, which
    // shows that the water is looked up for each foot and not for the whole boss.
    EXPECT_EQ(events[2].what, "up1");
    EXPECT_EQ(events[2].water, nullptr);
}

TEST(IKLegs, TheBodySitsLowOverTheFeet) {
    zbtest::BossWorld world(zbtest::kFrame30);
    Rig rig;
    const float heights[4] = {20.0f, 0.0f, 10.0f, 0.0f};
    // The feet are set directly and no walk is started, so no step moves them before the centre is
    // worked out.
    for (int i = 0; i < 4; ++i) rig.legs.legs[i].foot.y = heights[i];
    rig.frame();
    // The mean height would be (20 + 0 + 10 + 0) / 4 = 7.5; the centre is expected below that,
    // nearer the lowest feet.
    EXPECT_FLOAT_EQ(rig.legs.centre.y, 4.0f);
    EXPECT_NEAR(rig.legs.centre.x, 0.0f, 1e-4f);
    EXPECT_NEAR(rig.legs.faceDir, 0.0f, 1e-3f) << "facing the front feet";
}

// The body settles alike at either rate: the spring and damping are raised
// to the frame factor and the velocity is scaled into each frame.
TEST(IKLegs, TheBodySpringSettlesAlikeAtBothRates) {
    float heights[2];
    const float rates[2] = {zbtest::kFrame30, zbtest::kFrame90};
    for (int r = 0; r < 2; ++r) {
        zbtest::BossWorld world(rates[r]);
        Rig rig;
        rig.legs.bodyPos.y = 40.0f;
        // Both runs cover a third of a second: 10 frames of 1/30 s or 30 of 1/90 s. Equal frame
        // counts would compare different moments of the settling.
        const int frames = r == 0 ? 10 : 30;
        for (int i = 0; i < frames; ++i) rig.frame();
        heights[r] = rig.legs.bodyPos.y;
    }
    EXPECT_NEAR(heights[0], heights[1], 2.0f);
}

TEST(IKLegs, SeededReachableFeetKeepTheBonesAndBendTowardTheHint) {
    zbtest::BossWorld world(zbtest::kFrame30);
    const auto draw = [] { return float(pc_rand()) / 32768.0f; };
    int checked = 0;
    for (int n = 0; n < 1000; ++n) {
        const Vector3f hip(draw() * 200.0f - 100.0f, draw() * 200.0f - 100.0f, draw() * 200.0f - 100.0f);
        const float upper = 20.0f + draw() * 80.0f, lower = 20.0f + draw() * 80.0f;
        // A direction and a reach strictly between the bones' difference and sum.
        Vector3f dir(draw() - 0.5f, draw() - 0.5f, draw() - 0.5f);
        // normalise returns the length from before the call. Very short draws are skipped, as
        // their direction is mostly rounding.
        if (dir.normalise() < 0.05f) continue;
        // For bones of 60 and 40 the reach runs from 21 to 99. The margin of 1 keeps the triangle
        // from going flat, where the knee would have no side to bend to. The range cannot be
        // empty: it is twice the shorter bone less 2, so at least 38.
        const float lo = std::fabs(upper - lower) + 1.0f, hi = upper + lower - 1.0f;
        const Vector3f foot = hip + dir * (lo + draw() * (hi - lo));
        const Vector3f hintIn(draw() - 0.5f, draw() - 0.5f, draw() - 0.5f);
        // The solver gets its own copy, so the checks below use the hint as it was drawn even if
        // the call changes it.
        Vector3f hint = hintIn;
        const Vector3f d = foot - hip;
        // Taking away the part of the hint along the leg leaves the part that picks a side. If
        // hardly anything is left, the hint runs along the leg and the case is skipped.
        const Vector3f across = hintIn - d * (hintIn.dot(d) / d.sqrLength());
        if (across.length() < 0.05f) continue;
        const Vector3f knee = Game::solveTwoBone(hip, foot, upper, lower, hint);
        ASSERT_TRUE(finite(knee)) << n;
        EXPECT_NEAR(knee.distance(hip), upper, 1e-3f * upper) << n;
        EXPECT_NEAR(knee.distance(foot), lower, 1e-3f * lower) << n;
        // This is the knee's offset from the line between hip and foot. A positive product with
        // the hint's sideways part means both lie on the same side.
        const Vector3f fromLine = knee - (hip + d * ((knee - hip).dot(d) / d.sqrLength()));
        EXPECT_GT(fromLine.dot(across), 0.0f) << "the knee bends toward the hint, case " << n;
        ++checked;
    }
    // Without this count the test could pass by skipping nearly every case.
    EXPECT_GT(checked, 900);
}

// When no triangle can be built, the knee divides the line from hip to foot in the ratio of the
// bones. At 300 with bones of 60 and 40 that is 300 * 60 / 100 = 180, so the bone lengths are
// given up. At 50 the foot is in reach, but the hint picks no side, and 50 * 60 / 100 = 30. Bones
// of no length would make the share 0 / 0, so the knee is expected at the hip.
TEST(IKLegs, DegenerateChainsGiveTheStraightLineKnee) {
    Vector3f hint(0.0f, 1.0f, 0.0f);
    const Vector3f far = Game::solveTwoBone(Vector3f(0, 0, 0), Vector3f(300, 0, 0), 60.0f, 40.0f, hint);
    EXPECT_FLOAT_EQ(far.x, 180.0f) << "out of reach: the bones' share of the line";
    EXPECT_EQ(far.y, 0.0f);
    Vector3f along(1.0f, 0.0f, 0.0f);
    const Vector3f parallel = Game::solveTwoBone(Vector3f(0, 0, 0), Vector3f(50, 0, 0), 60.0f, 40.0f, along);
    EXPECT_FLOAT_EQ(parallel.x, 30.0f) << "a hint along the leg";
    Vector3f none(0.0f, 1.0f, 0.0f);
    const Vector3f onHip = Game::solveTwoBone(Vector3f(5, 6, 7), Vector3f(5, 6, 7), 0.0f, 0.0f, none);
    EXPECT_TRUE(onHip == Vector3f(5, 6, 7)) << "coinciding joints: the knee stays at the hip";
    const Vector3f zeroBones = Game::solveTwoBone(Vector3f(0, 0, 0), Vector3f(10, 0, 0), 0.0f, 0.0f, none);
    EXPECT_TRUE(finite(zeroBones));
    EXPECT_TRUE(zeroBones == Vector3f(0, 0, 0));
}

TEST(IKLegs, TheSolveWritesTheLegsJointsAndKeepsTheBones) {
    zbtest::BossWorld world(zbtest::kFrame30);
    Rig rig;
    const float upper = rig.legs.legs[0].upperLength, lower = rig.legs.legs[0].lowerLength;
    // The new foot is within reach, so both lengths can hold: the rig's hip is 60 up and 30 out,
    // which puts it 60 to 134 away, while bones of 50 and about 95 reach from 45 to 145.
    rig.legs.legs[0].foot = Vector3f(-80.0f, 0.0f, 40.0f);
    rig.legs.solveLegs();
    const pc_mtx34* m = rig.joints[0];
    const Vector3f hip = translation(m[0]), knee = translation(m[1]), foot = translation(m[2]);
    EXPECT_NEAR(hip.distance(knee), upper, 1e-3f);
    EXPECT_NEAR(knee.distance(foot), lower, 1e-3f);
    EXPECT_GT(knee.y, hip.y - upper) << "bent up, toward the hint";
    Vector3f x = knee - hip;
    x.normalise();
    EXPECT_NEAR(column(m[0], 0).dot(x), 1.0f, 1e-4f) << "the hip's X axis runs along the thigh";
    // Flat means that the foot joint's Y axis points straight down, hence -1.
    EXPECT_NEAR(column(m[2], 1).y, -1.0f, 1e-5f) << "the foot lies flat";
    for (int j = 0; j < 3; ++j)
        for (int c = 0; c < 4; ++c) EXPECT_TRUE(finite(column(m[j], c)));
}

TEST(IKLegs, LockedAxesMoveOnlyThePositionsAndKeptScaleKeepsTheColumns) {
    zbtest::BossWorld world(zbtest::kFrame30);
    {
        Rig rig;
        pc_mtx34 before[3];
        for (int j = 0; j < 3; ++j) {
            // The joints get different turns, 0.3, 0.5 and 0.7, so axes carried over from a
            // neighbouring joint would not pass for unchanged ones.
            pc_mtx_rotate(rig.joints[0][j], 'y', 0.3f + 0.2f * float(j));
            pc_mtx_copy(rig.joints[0][j], before[j]);
        }
        rig.legs.lockLegOrientation();
        rig.legs.legs[0].foot = Vector3f(-80.0f, 0.0f, 40.0f);
        rig.legs.solveLegs();
        for (int j = 0; j < 3; ++j)
            for (int c = 0; c < 3; ++c)
                EXPECT_TRUE(column(rig.joints[0][j], c) == column(before[j], c)) << "joint " << j << " axis " << c;
        EXPECT_TRUE(translation(rig.joints[0][0]) == translation(before[0])) << "the hip stays";
        EXPECT_FALSE(translation(rig.joints[0][1]) == translation(before[1])) << "the knee moves";
        EXPECT_TRUE(translation(rig.joints[0][2]) == Vector3f(-80.0f, 0.0f, 40.0f));
    }
    {
        // A fresh rig is needed, because the first one has its orientations locked.
        Rig rig;
        for (int j = 0; j < 2; ++j) {
            for (int r = 0; r < 3; ++r) {
                // Y and Z are stretched by different factors and X is left alone, so lengths given
                // back to the wrong column would be noticed.
                rig.joints[1][j][r][1] *= 2.0f;
                rig.joints[1][j][r][2] *= 3.0f;
            }
        }
        rig.legs.keepLegScale();
        rig.legs.solveLegs();
        for (int j = 0; j < 2; ++j) {
            EXPECT_NEAR(column(rig.joints[1][j], 1).length(), 2.0f, 1e-4f) << j;
            EXPECT_NEAR(column(rig.joints[1][j], 2).length(), 3.0f, 1e-4f) << j;
            EXPECT_NEAR(column(rig.joints[1][j], 0).length(), 1.0f, 1e-4f) << j;
        }
    }
}

TEST(IKLegs, TheCallbackSolvesOnlyAfterTheChildrenAndOnlyACurrentSystem) {
    zbtest::BossWorld world(zbtest::kFrame30);
    Rig rig;
    // The foot is moved first so that a solve must shift the knee; otherwise an unchanged matrix
    // would prove nothing.
    rig.legs.legs[0].foot = Vector3f(-80.0f, 0.0f, 40.0f);
    pc_mtx34 before;
    pc_mtx_copy(rig.joints[0][1], before);
    // The current system is shared by all systems, so the test clears it before checking the case
    // without one.
    IKLegSystem::clearCurrent();
    IKLegSystem::solveCallBack(nullptr, 1);
    EXPECT_TRUE(sameMatrix(rig.joints[0][1], before)) << "no current system";
    IKLegSystem::setCurrent(&rig.legs);
    IKLegSystem::solveCallBack(nullptr, 0);
    EXPECT_TRUE(sameMatrix(rig.joints[0][1], before)) << "phase 0";
    IKLegSystem::solveCallBack(nullptr, 1);
    // The rig is local to this test, so the shared pointer is cleared before the rig goes away.
    IKLegSystem::clearCurrent();
    EXPECT_FALSE(sameMatrix(rig.joints[0][1], before));
}

TEST(IKLegs, ThePartTagsMapOntoTheLegsComingDown) {
    zbtest::BossWorld world(zbtest::kFrame30);
    Rig rig;
    // A tag's index is the leg it must map to, from "rhsp" for leg 0 to "lfsp" for leg 3.
    const uint32_t tags[4] = {makeID32("rhsp"), makeID32("lhsp"), makeID32("rfsp"), makeID32("lfsp")};
    for (int i = 0; i < 4; ++i) {
        CollPart part;
        part.tag = ID32(tags[i]);
        rig.legs.legState[i] = IKLegSystem::kStepping;
        // Progress runs from 0 to 2 with the top at 1, so 1.5 is on the way down and 0.5 on the
        // way up. Progress alone is not enough: the leg must also be stepping, as the kDone check
        // with the same 1.5 shows.
        rig.legs.legs[i].progress = 1.5f;
        EXPECT_TRUE(rig.legs.isPartLegLowering(&part)) << tags[i];
        rig.legs.legs[i].progress = 0.5f;
        EXPECT_FALSE(rig.legs.isPartLegLowering(&part)) << tags[i] << " still rising";
        rig.legs.legs[i].progress = 1.5f;
        rig.legs.legState[i] = IKLegSystem::kDone;
        EXPECT_FALSE(rig.legs.isPartLegLowering(&part)) << tags[i] << " done";
        // Each leg is left stepping and coming down. A later tag that maps to an earlier leg
        // therefore fails its "still rising" check, and the last two checks can only be false
        // because of the part itself.
        rig.legs.legState[i] = IKLegSystem::kStepping;
    }
    CollPart other;
    other.tag = ID32(makeID32("body"));
    EXPECT_FALSE(rig.legs.isPartLegLowering(&other));
    EXPECT_FALSE(rig.legs.isPartLegLowering(nullptr));
}

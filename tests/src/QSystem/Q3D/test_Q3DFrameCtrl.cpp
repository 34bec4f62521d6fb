// Frame control, the animated and blending joint calculators and the pose
// smoother.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "QSystem/Q3D/Q3DAnimation.h"
#include "QSystem/Q3D/Q3DFrameCtrl.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DJointTree.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "QSystem/Q3D/Q3DMtxCalc.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/QSystem/Q3D/hooks/sysVTU.h"

namespace {

// A transform animation answering the same pose for every joint.
struct FixedAnm : Q3DAnmTransform {
    // Starts as the identity pose: unit scale, no rotation, no translation.
    Q3DTransformInfo pose{1, 1, 1, 0, 0, 0, 0, 0, 0};
    // Ignores the joint index and overwrites the whole output, so a joint's own transform has no
    // part in the result.
    void getValue(uint16_t, Q3DTransformInfo* out) const override { *out = pose; }
};

// Builds a pose with a uniform scale, a turn about z in 16-bit angle units (0x4000 is a quarter
// turn) and a shift along x, which is enough to read most results from one matrix element.
Q3DTransformInfo at(float x, int16_t rz = 0, float s = 1.0f) { return {s, s, s, 0, 0, rz, x, 0, 0}; }

// One joint (or a chain) calculated into its own buffer.
struct Rig {
    // The buffer and the tree hold raw pointers into these vectors. They are sized once in the
    // constructor and must not be resized or copied afterwards.
    std::vector<Q3DJoint> joints;
    std::vector<pc_mtx34> matrices;
    std::vector<uint8_t> flags;
    std::vector<Q3DJoint*> pointers;
    Q3DMtxBuffer buffer;
    Q3DJointTree tree;

    // The flags start at 0xEE, which is neither 0 nor 1, so a flag that was not written can be
    // told from either result.
    explicit Rig(size_t n = 1) : joints(n), matrices(n), flags(n, 0xEE), pointers(n) {
        for (size_t i = 0; i < n; i++) {
            joints[i].index = uint16_t(i);
            pointers[i] = &joints[i];
            if (i) Q3DJoint::appendChild(&joints[i - 1], &joints[i]);
        }
        buffer.jointMatrices = matrices.data();
        buffer.jointScaleFlags = flags.data();
        tree.root = &joints[0];
        tree.joints = pointers.data();
        tree.jointCount = uint16_t(n);
    }
    // Uses unit scale and an identity base, so the matrices come from the joint transforms alone.
    // The tree keeps the pointer c, which must be alive for the whole calculation.
    void calc(Q3DMtxCalc* c) {
        static const float one[3] = {1, 1, 1};
        pc_mtx34 base;
        pc_mtx_identity(base);
        tree.calc = c;
        tree.calcMatrices(&buffer, one, base);
    }
    float x(size_t i = 0) const { return matrices[i][0][3]; }
};

// Smoother entries outlive a calculation and are found by matrix buffer and joint index. Without a
// reset, a rig at a reused address could blend from the pose of an earlier test.
struct SmootherTest : ::testing::Test {
    void SetUp() override {
        zbtest::fake::reset_all();
        q3dSmootherReset();
    }
    void TearDown() override { zbtest::fake::reset_all(); }
    // Sets the absolute game time and marks the timing valid. Until a test calls it, the record is
    // invalid and nothing is blended.
    static void now(double t) {
        zbtest::fake::q3d::frameTiming().valid = true;
        zbtest::fake::q3d::frameTiming().gameSeconds = t;
    }
};

} // namespace

// ---- frame control ----

TEST(Q3DFrameCtrl, ModesAtTheirEnds) {
    // One row is the state before a single update and the frame, rate and state expected after it.
    struct Case {
        uint8_t mode;
        int16_t loopStart;
        float frame, rate;
        float wantFrame, wantRate;
        uint8_t wantState;
    };
    // With start 0 and end 30, repeat forward from 30.5 steps to 31.5 and drops the span 30 - 10,
    // giving 11.5. Backward from 0.5 it reaches -0.5 and moves up by the loop start, giving 9.5. A
    // single mirror reflects 30.5 at 30 to 29.5, while the repeating one turns a frame earlier:
    // 29.5 reflects at 29 to 28.5. Playing once stops just short of the end, at 29.999.
    const Case cases[] = {
        {Q3DFrameCtrl::kOnce, 0, 29.5f, 1, 29.999f, 0, Q3DFrameCtrl::kStopped},
        {Q3DFrameCtrl::kOnce, 0, 0.5f, -1, 0, 0, Q3DFrameCtrl::kStopped},
        {Q3DFrameCtrl::kOnceReset, 0, 29.5f, 1, 0, 0, Q3DFrameCtrl::kStopped},
        {Q3DFrameCtrl::kRepeat, 10, 30.5f, 1, 11.5f, 1, Q3DFrameCtrl::kWrapped},
        {Q3DFrameCtrl::kRepeat, 30, 30.5f, 1, 31.5f, 1, Q3DFrameCtrl::kWrapped}, // no positive span: held
        {Q3DFrameCtrl::kRepeat, 10, 0.5f, -1, 9.5f, -1, Q3DFrameCtrl::kWrapped},
        {Q3DFrameCtrl::kRepeat, 0, 10.0f, 1, 11.0f, 1, Q3DFrameCtrl::kPlaying},
        {Q3DFrameCtrl::kMirrorOnce, 0, 29.5f, 1, 29.5f, -1, Q3DFrameCtrl::kPlaying},
        {Q3DFrameCtrl::kMirrorOnce, 0, 0.5f, -1, 0.5f, 0, Q3DFrameCtrl::kStopped},
        {Q3DFrameCtrl::kMirrorRepeat, 0, 28.5f, 1, 28.5f, -1, Q3DFrameCtrl::kPlaying},
        {Q3DFrameCtrl::kMirrorRepeat, 0, 0.5f, -1, 0.5f, 1, Q3DFrameCtrl::kWrapped},
    };
    for (const Case& c : cases) {
        Q3DFrameCtrl f;
        // Runs before the case's values are assigned, so that update starts from those and not
        // from the defaults.
        f.init(30);
        f.playMode = c.mode;
        f.loopStart = c.loopStart;
        f.frame = c.frame;
        f.rate = c.rate;
        f.update();
        EXPECT_FLOAT_EQ(f.frame, c.wantFrame) << int(c.mode) << " " << c.frame;
        EXPECT_FLOAT_EQ(f.rate, c.wantRate) << int(c.mode) << " " << c.frame;
        EXPECT_EQ(f.state, c.wantState) << int(c.mode) << " " << c.frame;
    }
}

// ---- the animated calculator ----

TEST_F(SmootherTest, AnAnimatedCalculatorPlacesJointsByTheirAnimation) {
    FixedAnm anm;
    anm.pose = at(5.0f);
    Rig rig(2);
    std::unique_ptr<Q3DMtxCalc> calc(Q3DMtxCalcAnimationCreate(0, &anm));
    ASSERT_NE(calc, nullptr);
    EXPECT_EQ(calc->getAnimation(), &anm);
    rig.calc(calc.get());
    EXPECT_FLOAT_EQ(rig.x(0), 5.0f);
    EXPECT_FLOAT_EQ(rig.x(1), 10.0f); // the child's own calculator is the one in charge above it
    calc->setAnimation(nullptr);
    // With no animation set, joints fall back to their own transforms: 0 for the root and 2 for
    // the child, so the 5 and 10 from before are gone.
    rig.joints[1].transform.transX = 2.0f;
    rig.calc(calc.get());
    EXPECT_FLOAT_EQ(rig.x(1), 2.0f);
    // Convention 3 is not known, and creation answers with null.
    EXPECT_EQ(Q3DMtxCalcAnimationCreate(3, &anm), nullptr);
}

TEST_F(SmootherTest, AJointsOwnCalculatorTakesChargeOfItsDescendants) {
    FixedAnm anm;
    anm.pose = at(1.0f);
    Rig rig(3);
    std::unique_ptr<Q3DMtxCalc> tree(Q3DMtxCalcNoAnmCreate(0));
    std::unique_ptr<Q3DMtxCalc> own(Q3DMtxCalcAnimationCreate(0, &anm));
    // Joint 1 and, through it, joint 2 are placed by this calculator, each 1 further along x. The
    // root stays with the tree's, which gives 0 + 1 + 1 = 2 at joint 2.
    rig.joints[1].mtxCalc = own.get();
    std::vector<std::pair<int, int>> calls;
    // The callback is a plain function pointer, so its lambda cannot capture. The static pointer
    // gives it a way to reach the local vector.
    static std::vector<std::pair<int, int>>* sink;
    sink = &calls;
    rig.joints[2].callback = [](Q3DJoint* j, int phase) { sink->push_back({j->index, phase}); };
    rig.calc(tree.get());
    EXPECT_FLOAT_EQ(rig.x(0), 0.0f);
    EXPECT_FLOAT_EQ(rig.x(2), 2.0f);
    // The callback runs twice for its joint, with phase 0 and then phase 1.
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{2, 0}, {2, 1}}));
}

// ---- smoothing ----

TEST_F(SmootherTest, ANewAnimationBlendsOverEightyMillisecondsOfGameTime) {
    FixedAnm walk, run;
    walk.pose = at(0.0f);
    run.pose = at(10.0f);
    Rig rig;
    std::unique_ptr<Q3DMtxCalc> calc(Q3DMtxCalcAnimationCreate(0, &walk));
    now(1.0);
    // The first calculation only records the pose. A blend needs such an earlier pose to start
    // from.
    rig.calc(calc.get());
    EXPECT_FLOAT_EQ(rig.x(), 0.0f);
    calc->setAnimation(&run);
    rig.calc(calc.get()); // no game time has passed: still where it was
    EXPECT_FLOAT_EQ(rig.x(), 0.0f);
    // The weight is the elapsed time over 0.08 s, held at 1 from then on. At 1.02 it is 0.25, and
    // the curve (3 - 2w)w² gives 0.15625, so x is 1.5625.
    const std::pair<double, float> steps[] = {{1.02, 0.25f}, {1.04, 0.5f}, {1.06, 0.75f}, {1.08, 1.0f}, {1.5, 1.0f}};
    for (auto [t, w] : steps) {
        now(t);
        rig.calc(calc.get());
        EXPECT_NEAR(rig.x(), 10.0f * (3 - 2 * w) * w * w, 1e-4f) << t;
    }
}

TEST_F(SmootherTest, SwitchingBackWithinTheBlendStartsFromThePoseReached) {
    FixedAnm a, b;
    a.pose = at(0.0f);
    b.pose = at(10.0f);
    Rig rig;
    std::unique_ptr<Q3DMtxCalc> calc(Q3DMtxCalcAnimationCreate(0, &a));
    now(2.0);
    rig.calc(calc.get());
    calc->setAnimation(&b);
    rig.calc(calc.get());
    now(2.04);
    rig.calc(calc.get());
    const float reached = rig.x();
    EXPECT_NEAR(reached, 5.0f, 1e-4f);
    // Begins a new blend of full length from the 5 on show. Starting from b's own pose would make
    // x jump to 10 here.
    calc->setAnimation(&a);
    rig.calc(calc.get());
    EXPECT_NEAR(rig.x(), reached, 1e-4f);
    now(2.08);
    rig.calc(calc.get());
    EXPECT_NEAR(rig.x(), 2.5f, 1e-3f); // half way back from 5 towards 0
}

TEST_F(SmootherTest, AWrapCountsAsAJumpBack) {
    FixedAnm loop;
    Rig rig;
    std::unique_ptr<Q3DMtxCalc> calc(Q3DMtxCalcAnimationCreate(0, &loop));
    now(3.0);
    // The animation pointer stays the same throughout this test, so only the frame number can
    // reveal the jump.
    loop.frame = 29.0f;
    loop.pose = at(8.0f);
    rig.calc(calc.get());
    now(3.02);
    loop.frame = 29.4f; // forward: passes through
    loop.pose = at(9.0f);
    rig.calc(calc.get());
    EXPECT_FLOAT_EQ(rig.x(), 9.0f);
    now(3.04);
    loop.frame = 0.0f; // wrapped
    loop.pose = at(0.0f);
    rig.calc(calc.get());
    // The drop from frame 29.4 to 0 starts a blend from the last pose shown, 9. Forty milliseconds
    // later it is half way to 0, at 4.5.
    EXPECT_FLOAT_EQ(rig.x(), 9.0f);
    now(3.08);
    rig.calc(calc.get());
    EXPECT_NEAR(rig.x(), 4.5f, 1e-4f);
}

TEST_F(SmootherTest, RotationsBlendThroughTheSlerp) {
    FixedAnm a, b;
    a.pose = at(0.0f, 0);
    // 0x2000 is 45 degrees, so half way through the blend the angle is 22.5 degrees, or pi / 8.
    b.pose = at(0.0f, 0x2000);
    Rig rig;
    std::unique_ptr<Q3DMtxCalc> calc(Q3DMtxCalcAnimationCreate(0, &a));
    now(1.0);
    rig.calc(calc.get());
    calc->setAnimation(&b);
    rig.calc(calc.get());
    now(1.04);
    rig.calc(calc.get());
    const float angle = std::atan2(rig.matrices[0][1][0], rig.matrices[0][0][0]);
    EXPECT_NEAR(angle, float(M_PI) / 8.0f, 2e-3f);
}

TEST_F(SmootherTest, TwoMatrixBuffersKeepTheirOwnEntries) {
    FixedAnm a, b;
    a.pose = at(0.0f);
    b.pose = at(10.0f);
    Rig left, right;
    std::unique_ptr<Q3DMtxCalc> calc(Q3DMtxCalcAnimationCreate(0, &a));
    now(1.0);
    left.calc(calc.get());
    calc->setAnimation(&b);
    right.calc(calc.get()); // first seen with b: nothing to blend from
    EXPECT_FLOAT_EQ(right.x(), 10.0f);
    left.calc(calc.get());
    // The left buffer last showed a, so its switch to b starts at 0 even though the same
    // calculator has already given b to the right one.
    EXPECT_FLOAT_EQ(left.x(), 0.0f);
    EXPECT_TRUE(q3dSmootherHolds(&left.buffer, 0));
    EXPECT_TRUE(q3dSmootherHolds(&right.buffer, 0));
    // The rig has a single joint, so no entry was made for index 1.
    EXPECT_FALSE(q3dSmootherHolds(&right.buffer, 1));
}

TEST_F(SmootherTest, WithoutValidTimingOrOffTheGameThreadNothingIsSmoothed) {
    FixedAnm a, b;
    a.pose = at(0.0f);
    b.pose = at(10.0f);
    Rig rig;
    std::unique_ptr<Q3DMtxCalc> calc(Q3DMtxCalcAnimationCreate(0, &a));
    // No time has been set, so this leaves no pose that the switch to b could blend from.
    rig.calc(calc.get());
    calc->setAnimation(&b);
    rig.calc(calc.get());
    EXPECT_FLOAT_EQ(rig.x(), 10.0f);

    now(1.0);
    calc->setAnimation(&a);
    rig.calc(calc.get());
    calc->setAnimation(&b);
    // The main thread has just recorded a at x 0 with valid timing. Smoothing here would hold x at
    // 0. The join finishes the work before the rig is read again.
    std::thread([&] { rig.calc(calc.get()); }).join(); // its own, invalid, record
    EXPECT_FLOAT_EQ(rig.x(), 10.0f);
}

TEST_F(SmootherTest, AFullTableLeavesNewJointsUnsmoothedUntilEntriesGoStale) {
    FixedAnm a, b;
    a.pose = at(0.0f);
    b.pose = at(10.0f);
    now(1.0);
    // Every entry taken by joints of other buffers.
    Q3DMtxBuffer fillers[2];
    for (int f = 0; f < 2; f++) {
        // The smoother is called directly, outside a tree calculation, so the current buffer has
        // to be set by hand. Two buffers with 4096 joints each make 8192 different entries.
        Q3DMtxCalc::sMtxBuffer = &fillers[f];
        for (uint32_t j = 0; j < 4096; j++) {
            // The smoother may write the transform it is given, so each call gets a fresh copy.
            Q3DTransformInfo t = a.pose;
            q3dSmoothJointTransform(&a, uint16_t(j), &t);
        }
    }
    Rig rig;
    std::unique_ptr<Q3DMtxCalc> calc(Q3DMtxCalcAnimationCreate(0, &a));
    rig.calc(calc.get());
    calc->setAnimation(&b);
    rig.calc(calc.get());
    EXPECT_FLOAT_EQ(rig.x(), 10.0f); // no entry: not smoothed
    now(40.0);                       // the fillers are stale now
    calc->setAnimation(&a);
    rig.calc(calc.get());
    calc->setAnimation(&b);
    rig.calc(calc.get());
    // This time the calculation with a found room for an entry, so the switch to b starts from its
    // pose at 0.
    EXPECT_FLOAT_EQ(rig.x(), 0.0f);
}

// ---- blends ----

TEST_F(SmootherTest, BlendsOfNoneOneAndTwoAnimations) {
    FixedAnm a, b;
    a.pose = {2, 2, 2, 0, 0, 0x4000, 4, 0, 0};
    b.pose = {1, 1, 1, 0, 0, 0, 0, 8, 0};
    Rig rig;
    std::unique_ptr<Q3DMtxCalc> calc(Q3DMtxCalcBlendAnmCreate(0, &a, &b, nullptr, nullptr, 0));
    ASSERT_NE(calc, nullptr);
    // The first animation starts with full weight and the others take part only once given one.
    EXPECT_EQ(calc->getWeight(0), 1.0f);
    EXPECT_EQ(calc->getWeight(1), 0.0f);
    EXPECT_EQ(calc->getAnimationAt(1), &b);
    calc->setWeight(0, 0.3f); // alone: its pose exactly
    rig.calc(calc.get());
    EXPECT_FLOAT_EQ(rig.x(), 4.0f);
    // A quarter turn puts the scaled x axis on y: 2 * sin 90 degrees = 2. The weight 0.3 scales
    // neither this nor the translation 4.
    EXPECT_NEAR(rig.matrices[0][1][0], 2.0f, 1e-5f);
    EXPECT_EQ(rig.flags[0], 0);

    calc->setWeight(0, 0.005f); // at the floor: absent, as is b at 0
    rig.calc(calc.get());
    // With no animation left, the scale is zero and the matrix collapses. It does not fall back to
    // the joint's own transform.
    EXPECT_FLOAT_EQ(rig.matrices[0][0][0], 0.0f);
    EXPECT_FLOAT_EQ(rig.x(), 0.0f);
    EXPECT_EQ(rig.flags[0], 0);

    calc->setWeight(0, 1.0f);
    calc->setWeight(1, 1.0f);
    rig.calc(calc.get());
    // Equal weights average translation and scale: x is (4 + 0) / 2, y is (0 + 8) / 2 and the
    // scale (2 + 1) / 2 = 1.5.
    EXPECT_FLOAT_EQ(rig.x(), 2.0f);
    EXPECT_FLOAT_EQ(rig.matrices[0][1][3], 4.0f);
    // The rotations accumulate in order, a := (1 - f) a + f q: b's weighs
    // twice a's. At scale 1.5.
    const float h = std::sin(float(M_PI) / 4.0f);
    // Each step uses f = 0.5, leaving 0.25 of a's quaternion and 0.5 of b's identity. With h about
    // 0.707 that is z 0.177 and w 0.677, an angle of about 29 degrees and not the even 45.
    EXPECT_NEAR(std::atan2(rig.matrices[0][1][0], rig.matrices[0][0][0]),
                2.0f * std::atan(0.25f * h / (0.25f * h + 0.5f)), 1e-3f);
    EXPECT_NEAR(std::hypot(rig.matrices[0][0][0], rig.matrices[0][1][0]), 1.5f, 1e-3f);
}

TEST_F(SmootherTest, OppositeHemispheresBlendAfterNegation) {
    FixedAnm a, b;
    a.pose = {1, 1, 1, 0, 0, int16_t(0x7000), 0, 0, 0};  // 157.5 degrees
    b.pose = {1, 1, 1, 0, 0, int16_t(-0x7000), 0, 0, 0}; // -157.5 degrees
    Rig rig;
    std::unique_ptr<Q3DMtxCalc> calc(Q3DMtxCalcBlendAnmCreate(0, &a, &b, nullptr, nullptr, 0));
    // The first weight is already 1. The dot product of the two quaternions is about -0.92, so one
    // is negated before they are added.
    calc->setWeight(1, 1.0f);
    rig.calc(calc.get());
    // The short way round, near 180 degrees; without the negation near 0.
    EXPECT_LT(rig.matrices[0][0][0], -0.98f);
}

TEST_F(SmootherTest, BlendConventionsAndSharedMotion) {
    FixedAnm a;
    a.pose = {2, 2, 2, 0, 0, 0, 1, 0, 0};
    Rig soft;
    std::unique_ptr<Q3DMtxCalc> s(Q3DMtxCalcBlendAnmCreate(1, &a, nullptr, nullptr, nullptr, 0));
    soft.calc(s.get());
    // The scale 2 multiplies the animated translation 1.
    EXPECT_FLOAT_EQ(soft.x(), 2.0f); // the joint's own blended scale on its translation

    Rig maya;
    maya.joints[0].transform.transX = 3.0f;
    // The last argument 1 brings the joint's own translation into the result, which would
    // otherwise be a's 1.
    std::unique_ptr<Q3DMtxCalc> m(Q3DMtxCalcBlendAnmCreate(2, &a, nullptr, nullptr, nullptr, 1));
    ASSERT_NE(m, nullptr);
    maya.calc(m.get());
    EXPECT_FLOAT_EQ(maya.x(), 3.0f); // 1 x the joint's own 3
    EXPECT_EQ(Q3DMtxCalcBlendAnmCreate(3, &a, nullptr, nullptr, nullptr, 0), nullptr);

    // Basic: a child of scale 0.5 under a parent of scale 2 is free of scale,
    // and its matrix carries both.
    FixedAnm half;
    half.pose = {0.5f, 0.5f, 0.5f, 0, 0, 0, 0, 0, 0};
    Rig chain(2);
    std::unique_ptr<Q3DMtxCalc> parent(Q3DMtxCalcBlendAnmCreate(0, &a, nullptr, nullptr, nullptr, 0));
    std::unique_ptr<Q3DMtxCalc> child(Q3DMtxCalcBlendAnmCreate(0, &half, nullptr, nullptr, nullptr, 0));
    // Parent and child use separate calculators, so the unit flag expected below needs the running
    // scale handed from one to the other: 2 * 0.5 = 1.
    chain.joints[1].mtxCalc = child.get();
    chain.calc(parent.get());
    EXPECT_EQ(chain.flags[1], 1);
    EXPECT_FLOAT_EQ(chain.matrices[1][0][0], 1.0f);
}

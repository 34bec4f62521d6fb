// Skeletal animators: frames and the end event, keys fired as the truncated
// frame passes them, loop jumps and the finishing flag, seeking, the
// frame-time correction, and blends with their weights and end event.
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "FrameTiming.h"
#include "QSystem/Q3D/Q3DAnimation.h"
#include "QSystem/Q3D/Q3DMtxCalc.h"
#include "SysShape/Animator.h"
#include "SysShape/BlendFunc.h"
#include "tests/support/anim_list_fixture.h"

namespace {

using SysShape::Animator;
using SysShape::AnimInfo;
using SysShape::AnimMgr;
using SysShape::BlendAnimator;
using SysShape::KeyEvent;

using zbtest::Anims;

// One received event; animatorFrame is the animator's own frame during the callback, which tells
// whether the event came before or after a jump.
struct Heard {
    int32_t frame, type, animIndex;
    float animatorFrame;
};

struct Listener : SysShape::MotionListener {
    Animator* animator = nullptr;
    std::vector<Heard> heard;
    void onKeyEvent(const KeyEvent& e) override {
        heard.push_back({e.frame, e.type, e.animIndex, animator ? animator->frame : 0.0f});
    }
};

class Animators : public ::testing::Test {
protected:
    // The frame-time stats are global, so they are cleared before and after each test; a leftover
    // correction would scale the speed of the next one.
    void SetUp() override { frame_timing::stats() = FrameTimeStats{}; }
    void TearDown() override { frame_timing::stats() = FrameTimeStats{}; }

    Anims anims;
    Listener listener;
    Animator animator;

    // The manager must be set before startAnim, which looks the id up there.
    void start(int id) {
        animator.manager = &anims.mgr;
        listener.animator = &animator;
        animator.startAnim(id, &listener);
    }
    // The frame held by the animation data itself, which has to follow the animator's own counter.
    float shown() const { return animator.animation->animation->getFrame(); }
};

TEST_F(Animators, WithoutKeysTheLastFrameHoldsAndTheEndIsHeardOnce) {
    anims.add(30);
    start(0);
    for (int i = 1; i <= 29; i++) {
        animator.animate(1.0f);
        EXPECT_EQ(shown(), float(i));
    }
    EXPECT_TRUE(listener.heard.empty());
    // The first of these steps reaches 30, past the last frame; the frame is held at 29 and the
    // other four steps must not send the end again.
    for (int i = 0; i < 5; i++) animator.animate(1.0f);
    EXPECT_EQ(animator.frame, 29.0f);
    EXPECT_EQ(shown(), 29.0f);
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].type, KeyEvent::kAnimEnd);
    // The end event carries the frame count, 30, not the held frame 29.
    EXPECT_EQ(listener.heard[0].frame, 30);
    EXPECT_EQ(listener.heard[0].animIndex, 0);
}

TEST_F(Animators, AKeyFiresOnceTheTruncatedFramePassesIt) {
    // A keyless animation takes index 0, so the event's index 1 below can't be a mere default.
    anims.add(30);
    anims.add(30, {{5, 77}});
    start(1);
    animator.setCurrFrame(5.5f);
    animator.animate(0.4f); // 5.9: still frame 5
    EXPECT_TRUE(listener.heard.empty());
    animator.setCurrFrame(5.5f);
    // 5.5 + 0.7 = 6.2 truncates to 6, which is past the key at 5.
    animator.animate(0.7f); // 6.2
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].type, 77);
    EXPECT_EQ(listener.heard[0].animIndex, 1);
    EXPECT_EQ(animator.nextKey, nullptr);
}

TEST_F(Animators, LoopEndJumpsToTheLoopStartUntilFinishing) {
    anims.add(30, {{10, KeyEvent::kLoopStart}, {20, KeyEvent::kLoopEnd}});
    start(0);
    std::vector<float> frames;
    for (int i = 0; i < 9; i++) {
        animator.animate(3.0f);
        frames.push_back(animator.frame);
    }
    // 21 passes the loop end: back to 10, whose start fires again at 13.
    EXPECT_EQ(frames, (std::vector<float>{3, 6, 9, 12, 15, 18, 10, 13, 16}));
    ASSERT_EQ(listener.heard.size(), 3u);
    EXPECT_EQ(listener.heard[1].type, KeyEvent::kLoopEnd);
    // The loop end is sent before the jump, so the listener still sees 21 and not 10.
    EXPECT_EQ(listener.heard[1].animatorFrame, 21.0f);
    EXPECT_EQ(listener.heard[2].type, KeyEvent::kLoopStart);

    // From 16 the steps give 19, 22, 25, 28 and then 31, held at 29: the loop end at 20 no longer
    // jumps back.
    animator.flags |= Animator::kFinishing;
    for (int i = 0; i < 10; i++) animator.animate(3.0f);
    EXPECT_EQ(animator.frame, 29.0f);
    EXPECT_EQ(listener.heard.back().type, KeyEvent::kAnimEnd);
}

TEST_F(Animators, SeekingByKeyType) {
    anims.add(30, {{12, 1}, {5, 42}, {10, 42}});
    start(0);
    // The flag is set by hand to show that seeking clears it, so that the end can be sent again.
    animator.flags = Animator::kEndSent;
    // No key has this type; it stands for the last frame.
    animator.setFrameByKeyType(KeyEvent::kAnimEnd);
    EXPECT_EQ(animator.frame, 29.0f);
    EXPECT_EQ(animator.nextKey, nullptr);
    EXPECT_EQ(animator.flags, 0);
    animator.setFrameByKeyType(42); // the first of that type in list order
    EXPECT_EQ(animator.frame, 5.0f);
    EXPECT_EQ(animator.nextKey->frame, 5);
    // 10.7 truncates to 10, so the key at 10 is still to come.
    animator.setCurrFrame(10.7f);
    EXPECT_EQ(animator.nextKey->frame, 10);
    // A type that no key has leaves the frame where it was.
    animator.setFrameByKeyType(99);
    EXPECT_EQ(animator.frame, 10.7f);
    animator.setLastFrame();
    EXPECT_EQ(animator.frame, 29.0f);
}

TEST_F(Animators, ExplicitAnimationsRefuseSeekingByType) {
    // The animation is handed over directly, without a manager or an id.
    AnimInfo* info = anims.add(30);
    animator.startExAnim(info);
    EXPECT_EQ(animator.flags, Animator::kExplicit);
    EXPECT_EQ(animator.listener, nullptr);
    EXPECT_DEATH(animator.setFrameByKeyType(3), "ExMotionErr::setFrameByKeyType\\(3\\)");
}

TEST_F(Animators, UnknownIdsAndUnmatchedLoopEndsStopTheProgram) {
    anims.add(30, {{4, KeyEvent::kLoopEnd}});
    EXPECT_DEATH(start(5), "go to hell !");
    // A death test runs its statement in a child process, so the failed start above left this
    // animator untouched.
    start(0);
    EXPECT_DEATH(
        {
            for (int i = 0; i < 6; i++) animator.animate(1.0f);
        },
        "mismatch LOOP_START - LOOP_END");
    BlendAnimator blend;
    AnimMgr empty;
    EXPECT_DEATH(blend.setAnimMgr(&empty), "go to hell !");
}

TEST_F(Animators, AListenerMayStartAnotherAnimation) {
    // One step of 5 passes both keys, but the first callback changes the animation, so the old key
    // at 3 must not be sent and the new animation stays at frame 0.
    anims.add(30, {{2, 50}, {3, 51}});
    anims.add(10);
    struct Switcher : SysShape::MotionListener {
        Animator* a = nullptr;
        int calls = 0;
        void onKeyEvent(const KeyEvent&) override {
            ++calls;
            a->startAnim(1, this);
        }
    } switcher;
    switcher.a = &animator;
    animator.manager = &anims.mgr;
    animator.startAnim(0, &switcher);
    animator.animate(5.0f);
    EXPECT_EQ(switcher.calls, 1);
    EXPECT_EQ(animator.animation->id, 1);
    EXPECT_EQ(animator.frame, 0.0f);
}

TEST_F(Animators, FrameTimeCorrectionScalesTheSpeed) {
    anims.add(100);
    start(0);
    frame_timing::stats().raw = 0.02f;
    frame_timing::stats().corrected = 0.01f;
    // 4 * 0.01 / 0.02 = 2 frames.
    animator.animate(4.0f);
    EXPECT_FLOAT_EQ(animator.frame, 2.0f);
    // A corrected time of zero means no correction: the full 4 is added to 2.
    frame_timing::stats().corrected = 0.0f;
    animator.animate(4.0f);
    EXPECT_FLOAT_EQ(animator.frame, 6.0f);
}

TEST_F(Animators, NothingPlayingDoesNothing) {
    animator.animate(3.0f);
    EXPECT_EQ(animator.frame, 0.0f);
    EXPECT_EQ(animator.getCalc(), nullptr);
}

TEST_F(Animators, QuadraticBlendRampsAndSendsItsEndOnce) {
    anims.add(100);
    anims.add(100);
    BlendAnimator blend;
    blend.setAnimMgr(&anims.mgr);
    const std::unique_ptr<Q3DMtxCalc> owned(blend.calc); // the heap's, in the game
    ASSERT_NE(blend.calc, nullptr);
    EXPECT_EQ(blend.getCalc(), anims.calcs[0].get());
    // The second animator must be playing before the blend starts, as its animation fills slot 1
    // of the blend's calc.
    blend.second.startAnim(1, nullptr);
    SysShape::BlendQuadraticFunc curve;
    blend.startBlend(&curve, 10.0f, &listener);
    EXPECT_EQ(blend.getCalc(), blend.calc);
    EXPECT_EQ(blend.calc->getWeight(1), 0.0f);
    EXPECT_EQ(blend.calc->getAnimationAt(1), anims.data[1].get());
    for (int i = 1; i <= 12; i++) {
        blend.animate(&curve, 1.0f, 1.0f, 2.0f);
        // The blend lasts 10 steps: at i = 5, t is 0.5 and the weights are 0.25 and 0.75; from 10
        // on t stays at 1.
        const float t = i < 10 ? float(i) / 10.0f : 1.0f;
        EXPECT_NEAR(blend.calc->getWeight(1), t * t, 1e-6f) << i;
        EXPECT_NEAR(blend.calc->getWeight(0), 1.0f - t * t, 1e-6f) << i;
        EXPECT_EQ(listener.heard.size(), i < 10 ? 0u : 1u) << i;
    }
    EXPECT_EQ(listener.heard[0].type, KeyEvent::kBlendEnd);
    EXPECT_EQ(listener.heard[0].frame, 10);
    // The blend's end belongs to no single animation, hence -1.
    EXPECT_EQ(listener.heard[0].animIndex, -1);
    EXPECT_EQ(blend.first.frame, 12.0f);
    EXPECT_EQ(blend.second.frame, 24.0f);
    // Reaching full weight doesn't leave the blend; endBlend does, and from then on only the first
    // animator advances.
    EXPECT_TRUE(blend.blending);
    blend.endBlend();
    blend.animate(&curve, 1.0f, 1.0f, 2.0f);
    EXPECT_EQ(blend.first.frame, 13.0f);
    EXPECT_EQ(blend.second.frame, 24.0f);
    EXPECT_DEATH(blend.setWeight(1.5f), "Z2Assert");
    EXPECT_DEATH(blend.setWeight(-0.1f), "Z2Assert");
}

TEST_F(Animators, ACurveStartingOutsideTheRangeIsRefused) {
    anims.add(10);
    // The curve gives 2 even at the start, outside 0 to 1, so startBlend itself stops before any
    // animate call.
    struct Bad : SysShape::BlendFunction {
        float getValue(float) override { return 2.0f; }
    } bad;
    BlendAnimator blend;
    blend.setAnimMgr(&anims.mgr);
    const std::unique_ptr<Q3DMtxCalc> owned(blend.calc);
    EXPECT_DEATH(blend.startBlend(&bad, 5.0f, nullptr), "Z2Assert");
}

} // namespace

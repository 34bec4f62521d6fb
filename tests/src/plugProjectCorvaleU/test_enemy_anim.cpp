// The enemy animators: speed and easing of the single animator, the frozen
// pose, the blend animator's disregard of easing, and the ripple node.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Game/Enemies/EnemyAnimatorBase.h"
#include "QSystem/Q3D/Q3DMtxCalc.h"
#include "enemy_move_fixture.h"
#include "tests/support/anim_list_fixture.h"

using Game::EnemyAnimatorBase;

namespace {

// Hears the key events of the animator it listens to.
struct Listener : SysShape::MotionListener {
    void onKeyEvent(const SysShape::KeyEvent& event) override { types.push_back(event.type); }
    std::vector<int> types;
};

struct AnimFixture : ::testing::Test {
    AnimFixture() {
        sys = zbtest::standInSystem(1.0f / 60.0f);
        anims.add(20, {{5, 7}});
        anims.add(40);
    }
    ~AnimFixture() override { sys = nullptr; }
    zbtest::Anims anims;
    Listener listener;
};

} // namespace

TEST_F(AnimFixture, ANewAnimatorPlaysThirtyFramesASecondUneased) {
    Game::EnemyProperAnimator a;
    EXPECT_EQ(a.speed, 30.0f);
    EXPECT_EQ(a.easing, 1.0f);
    EXPECT_EQ(a.flags, 0);
    EXPECT_EQ(a.getTypeName(), 0x62617365u);
    EXPECT_EQ(&a.getAnimator(3), &a.getAnimator());
    a.setAnimMgr(&anims.mgr);
    a.getAnimator().startAnim(0, &listener);
    a.animate(4.0f);
    EXPECT_EQ(a.getAnimator().frame, 4.0f);
    a.speed = 12.0f;
    a.resetAnimSpeed();
    EXPECT_EQ(a.speed, 30.0f);
}

// Frozen, the inner animator advances by 0: the pose holds and the marker
// at frame 5 never fires; a restart runs at full speed at once.
TEST_F(AnimFixture, AFrozenAnimatorHoldsItsPoseAndARestartIsAtFullSpeed) {
    Game::EnemyProperAnimator a;
    a.setAnimMgr(&anims.mgr);
    a.getAnimator().startAnim(0, &listener);
    a.animate(2.0f);
    a.flags |= EnemyAnimatorBase::kEasingOut;
    a.easing = 0.3f;
    a.freeze();
    for (int i = 0; i < 10; ++i) a.animate(2.0f);
    EXPECT_EQ(a.getAnimator().frame, 2.0f);
    EXPECT_TRUE(listener.types.empty());
    a.restart();
    EXPECT_EQ(a.easing, 1.0f);
    a.animate(4.0f);
    EXPECT_EQ(a.getAnimator().frame, 6.0f);
    EXPECT_EQ(listener.types, std::vector<int>{7});
}

// Easing out multiplies by 0.9 per sixtieth of a second until below 0.1,
// then freezes; at thirty frames a second by 0.81 a frame.
TEST_F(AnimFixture, EasingOutFreezesOnceTheFactorFallsBelowATenth) {
    struct Case {
        float frameTime;
        float perFrame;
        int framesToFreeze;
    };
    const Case cases[] = {{1.0f / 60.0f, 0.9f, 22}, {1.0f / 30.0f, 0.81f, 11}};
    for (const Case& c : cases) {
        sys = zbtest::standInSystem(c.frameTime);
        Game::EnemyProperAnimator a;
        a.flags = EnemyAnimatorBase::kEasingOut | EnemyAnimatorBase::kEasingIn;
        a.animate(1.0f);
        EXPECT_NEAR(a.easing, c.perFrame, 1e-5f);
        int frames = 1;
        while (!a.isFrozen() && frames < 100) {
            a.animate(1.0f);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToFreeze);
        EXPECT_EQ(a.easing, 0.0f);
        EXPECT_FALSE(a.flags & EnemyAnimatorBase::kEasingIn);
    }
}

// Easing in: times 1.1 until 1, then unfrozen with easing in kept; a factor
// of 0 stays 0.
TEST_F(AnimFixture, EasingInGrowsToOneAndAZeroFactorStaysZero) {
    Game::EnemyProperAnimator a;
    a.flags = EnemyAnimatorBase::kEasingIn;
    a.easing = 0.5f;
    int frames = 0;
    while (a.easing < 1.0f && frames < 100) {
        a.animate(1.0f);
        ++frames;
    }
    EXPECT_EQ(frames, 8); // 0.5 × 1.1^8 = 1.07
    EXPECT_EQ(a.flags, EnemyAnimatorBase::kEasingIn);
    Game::EnemyProperAnimator zero;
    zero.flags = EnemyAnimatorBase::kEasingIn;
    zero.easing = 0.0f;
    for (int i = 0; i < 10; ++i) zero.animate(1.0f);
    EXPECT_EQ(zero.easing, 0.0f);
}

// The blend animator runs both animations at the given speed whatever its
// easing, and stops only when frozen.
TEST_F(AnimFixture, ABlendAnimatorIgnoresEasingAndStopsOnlyWhenFrozen) {
    Game::EnemyBlendAnimatorBase b;
    EXPECT_EQ(b.getTypeName(), 0x626c6e64u);
    b.setAnimMgr(&anims.mgr);
    SysShape::BlendLinearFun linear;
    b.startBlend(0, 1, &linear, 10.0f, &listener);
    b.flags = EnemyAnimatorBase::kEasingOut;
    b.easing = 0.2f;
    b.animate(3.0f);
    EXPECT_EQ(b.getAnimator(0).frame, 3.0f);
    EXPECT_EQ(b.getAnimator(1).frame, 3.0f);
    EXPECT_EQ(b.easing, 0.2f);
    b.freeze();
    b.animate(3.0f);
    EXPECT_EQ(b.getAnimator(0).frame, 3.0f);
    EXPECT_EQ(&b.getAnimator(), &b.blend.first);
    // In play the enemy heap takes the blend calculator with it.
    delete b.blend.calc;
}

// The ripple is made only in water, sits on the surface and fades.
TEST(EnemyRipple, TheRippleIsMadeOnlyInWaterAndFollowsTheSurface) {
    elifetest::World world(1.0f / 60.0f);
    elifetest::MovingEnemy enemy;
    enemy.type = 2; // a type whose ripple shows
    enemy.bear(Vector3f(3.0f, 0.0f, 4.0f));
    Game::EnemyEffectNodeHamon ripple(&enemy);
    ripple.createEffect(&enemy);
    ripple.update(&enemy);
    EXPECT_EQ(ripple.created, 0);
    EXPECT_EQ(zbtest::effects::liveWithId(87), 0);

    Game::AABBWaterBox* box =
        world.map.seaMgr->addBox(BoundBox(Vector3f(-50.0f, -100.0f, -50.0f), Vector3f(50.0f, 20.0f, 50.0f)));
    box->surface = 20.0f;
    enemy.updateWater();
    ASSERT_EQ(enemy.waterBox, box);
    ripple.createEffect(&enemy);
    EXPECT_EQ(ripple.created, 1);
    enemy.position = Vector3f(8.0f, -5.0f, 9.0f);
    ripple.update(&enemy);
    EXPECT_EQ(zbtest::effects::keptWithId(87), 1) << "made on the first update in water";
    EXPECT_EQ(ripple.effect.mPosition.x, 8.0f);
    EXPECT_EQ(ripple.effect.mPosition.y, 20.0f);
    ripple.hide();
    EXPECT_EQ(ripple.created, 0);
    EXPECT_EQ(zbtest::effects::keptWithId(87), 0);
    EXPECT_EQ(zbtest::effects::fadingWithId(87), 1) << "faded once";
    ripple.show();
    ripple.update(&enemy);
    EXPECT_EQ(zbtest::effects::keptWithId(87), 1) << "a second ripple";
    EXPECT_EQ(zbtest::effects::liveWithId(87), 2);
}

namespace {

struct BlendingEnemy : elifetest::MovingEnemy {
    BlendingEnemy() { animator = &blender; }
    ~BlendingEnemy() override { animator = nullptr; }
    Game::EnemyBlendAnimatorBase blender;
};

} // namespace

// The enemy's blend runs on a blend animator and tells the enemy its end
// (2000); ending it is only for a blend animator.
TEST_F(AnimFixture, TheEnemysBlendEndsWithItsKeyEvent) {
    BlendingEnemy enemy;
    enemy.blender.setAnimMgr(&anims.mgr);
    enemy.startBlendAnimation(0, 1, nullptr);
    EXPECT_EQ(enemy.animKind(), Game::EnemyBase::kAnimBlend);
    EXPECT_TRUE(enemy.blender.blend.blending);
    for (int i = 0; i < 40 && !enemy.animKeyEvent->pending; ++i) enemy.blender.animate(1.0f);
    EXPECT_EQ(enemy.animKeyEvent->type, 2000);
    enemy.endBlendAnimation();
    EXPECT_FALSE(enemy.blender.blend.blending);
    delete enemy.blender.blend.calc;

    elifetest::MovingEnemy single;
    Game::EnemyProperAnimator one;
    single.animator = &one;
    one.setAnimMgr(&anims.mgr);
    single.startBlendAnimation(0, 1, nullptr);
    single.endBlendAnimation();
    EXPECT_EQ(single.animKind(), Game::EnemyBase::kAnimBlend);
    single.animator = nullptr;
}

// Walk smoke: one puff per footfall through the ground, none in water (where
// the foot still counts as landed), none on the way up, and only for an
// enemy seen and alive; a second allocation stops the program.
#include <gtest/gtest.h>

#include <vector>

#include "Game/Enemies/WalkSmokeEffect.h"
#include "Matrix34f.h"
#include "efx/TEnemy.h"
#include "tests/src/plugProjectCorvaleU/enemy_move_fixture.h"

namespace {

struct Walker : elifetest::MovingEnemy {
    WalkSmokeEffect::Mgr* getWalkSmokeEffectMgr() override { return &feet; }
    WalkSmokeEffect::Mgr feet;
};

// The small walk smoke's emitter.
constexpr uint16_t kSmallPuff = 89;

struct WalkSmoke : ::testing::Test {
    WalkSmoke() {
        walker.type = 1; // a type whose feet raise the small walk smoke at factor 1
        walker.bear(Vector3f(0, 0, 0));
        walker.scaleFactor = 1.5f;
        walker.feet.alloc(1);
        foot().jointMtx = &joint;
        foot().soleOffset = 5.0f;
    }
    WalkSmokeEffect::Effect& foot() { return walker.feet.effects[0]; }
    static int puffs() { return int(zbtest::effects::liveEmitters().size()); }
    // The joint at each height in turn (the sole 5 below it), one update
    // each; the puffs raised.
    int walk(const std::vector<float>& heights) {
        const int before = puffs();
        for (float y : heights) {
            joint.setTranslation(Vector3f(3.0f, y, 4.0f));
            walker.feet.update(&walker);
        }
        return puffs() - before;
    }
    // As a bound entry starts: landed where the joint is.
    void landAt(float y) {
        joint.setTranslation(Vector3f(3.0f, y, 4.0f));
        foot().landed = true;
        foot().lastPos = joint.getTranslation();
    }

    elifetest::World world{1.0f / 60.0f};
    Walker walker;
    Matrix34f joint;
};

TEST_F(WalkSmoke, AFootRaisesDustOnceEachTimeItComesDownThroughTheGround) {
    landAt(5.0f);
    EXPECT_EQ(walk({5.0f, 3.0f, 1.0f}), 0) << "a landed entry raises nothing until it has risen";
    EXPECT_EQ(walk({15.0f, 8.0f}), 0);
    EXPECT_EQ(walk({4.0f}), 1);
    ASSERT_EQ(zbtest::effects::liveIds(), std::vector<uint16_t>{kSmallPuff}) << "the small walk smoke";
    const zbtest::effects::LiveEmitter puff = zbtest::effects::liveOfId(kSmallPuff);
    EXPECT_EQ(puff.position.y, -1.0f) << "at the sole";
    EXPECT_EQ(puff.position.x, 3.0f);
    EXPECT_EQ(puff.scale.x, 1.5f);
    EXPECT_EQ(walk({2.0f, 0.0f, -4.0f}), 0) << "going on down under the ground: once only";
    EXPECT_EQ(walk({12.0f, -2.0f}), 1);
}

TEST_F(WalkSmoke, InWaterTheFootLandsWithoutDust) {
    landAt(5.0f);
    walker.waterBox = reinterpret_cast<Game::WaterBox*>(&joint); // only its presence is asked
    EXPECT_EQ(walk({15.0f, 2.0f}), 0);
    EXPECT_TRUE(foot().landed);
    walker.waterBox = nullptr;
    EXPECT_EQ(walk({0.0f}), 0) << "still landed from the water";
    EXPECT_EQ(walk({15.0f, 2.0f}), 1);
}

TEST_F(WalkSmoke, AFootMovingUpThroughTheGroundRaisesNone) {
    // A fresh entry is not landed: below the ground and rising.
    joint.setTranslation(Vector3f(3.0f, -10.0f, 4.0f));
    foot().lastPos = Vector3f(3.0f, -20.0f, 4.0f);
    EXPECT_EQ(walk({-10.0f, -5.0f, 0.0f, 5.0f, 10.0f}), 0);
    EXPECT_EQ(walk({10.0f, 4.0f}), 1);
}

// The enemy's damage animation drives its feet only while it is seen in the
// main view and alive.
TEST_F(WalkSmoke, TheDamageAnimationUpdatesTheFeetOfASeenLivingEnemy) {
    landAt(15.0f);
    foot().landed = false;
    joint.setTranslation(Vector3f(3.0f, 2.0f, 4.0f));
    walker.lodFlags = 0;
    walker.updateDamageAnimation();
    EXPECT_EQ(puffs(), 0);
    EXPECT_EQ(foot().lastPos.y, 15.0f) << "not updated while unseen";
    walker.lodFlags = Game::Creature::kLODVisible;
    walker.updateDamageAnimation();
    EXPECT_EQ(puffs(), 1);
}

TEST(WalkSmokeDeath, ASecondAllocStops) {
    EXPECT_DEATH(
        {
            WalkSmokeEffect::Mgr feet;
            feet.alloc(2);
            feet.alloc(2);
        },
        "second alloc");
}

} // namespace

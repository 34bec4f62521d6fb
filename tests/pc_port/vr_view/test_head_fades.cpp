// The head into the ground, past a wall's face and inside an enemy's body,
// and the lean held with no wall near.
#include <cmath>
#include <deque>

#include "tests/pc_port/vr_view/view_fixture.h"

namespace zbtest::vrview {
namespace {

float treeDepth(const void* tree, float x, float y, float z, int budget) {
    return bw_view_body_depth(static_cast<const ViewBodyPart*>(tree), x, y, z, budget);
}

class ViewFades : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        world().captain.facing = kViewPi / 2.0f; // facing +x
        ASSERT_TRUE(step());
    }
    // The eye's world position after the last head view.
    void eye(float out[3]) { headWorld(out); }
    // One enemy of the type with a sphere of the radius (metres) at the eye.
    void enemyAtEye(int type, float radius) {
        float e[3];
        eye(e);
        parts_.push_back({{e[0], e[1], e[2]}, radius * kKestorUnits, 0, nullptr, nullptr});
        world().enemies.clear();
        world().enemies.push_back({type, {e[0], e[1], e[2]}, true, false, &parts_.back(), treeDepth});
    }
    std::deque<ViewBodyPart> parts_;
};

TEST_F(ViewFades, TheGroundFadesTheLastFifthOfAMetre) {
    const float rows[][2] = {{0.1f, 0.12f / 0.18f}, {0.04f, 1.0f}, {0.0f, 1.0f}, {0.25f, 0.0f}, {1.6f, 0.0f}};
    for (const auto& r : rows) {
        head(0.0f, r[0], 0.0f);
        step();
        EXPECT_NEAR(comfort().fade, r[1], 1e-3f) << r[0];
    }
}

TEST_F(ViewFades, AWallFadesFrom12CmShortAndSnapsBackDeepIn) {
    ViewState& s = bw_view_state();
    const float cx = world().captain.position[0];
    world().wallX = cx + 0.3f * kKestorUnits;
    const float rows[][2] = {{0.03f, 0.5f}, {0.2f, 1.0f}, {-0.14f, 0.0f}};
    for (const auto& r : rows) {
        s.lean[0] = (0.3f + r[0]) * kKestorUnits;
        s.lean[2] = 0.0f;
        step();
        EXPECT_NEAR(comfort().fade, r[1], 1e-3f) << r[0];
        EXPECT_NEAR(s.wallDistance, r[0], 1e-3f);
    }
    std::string log = output();
    EXPECT_NE(log.find("[VR] head into a wall (0.03 m past its face; 0.33 m past the captain)\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("[VR] head out of a wall (0.14 m short of its face;"), std::string::npos);
    const int fades = comfort().fadesStarted;
    s.lean[0] = 0.8f * kKestorUnits;
    step();
    EXPECT_EQ(s.lean[0], 0.0f);
    EXPECT_EQ(comfort().fadesStarted, fades + 1);
    EXPECT_NE(output().find("[VR] head deep in a wall: back to the captain\n"), std::string::npos);
}

TEST_F(ViewFades, ALeanOverOpenGroundIsHeldAt60Cm) {
    ViewState& s = bw_view_state();
    s.lean[0] = 0.8f * kKestorUnits;
    step();
    EXPECT_NEAR(std::hypot(s.lean[0], s.lean[2]) / kKestorUnits, 0.6f, 1e-4f);
    EXPECT_NE(output().find("[VR] head 0.80 m past the captain, no wall: held at 0.60 m (the world follows)\n"),
              std::string::npos);
    EXPECT_EQ(comfort().fade, 0.0f);
}

TEST_F(ViewFades, ABodyFadesFor075SecondsThenClearsWhileStillInside) {
    enemyAtEye(3, 0.5f);
    step();
    EXPECT_NEAR(comfort().fade, 1.0f, 1e-6f);
    EXPECT_NE(output().find("[VR] head inside an enemy's body (type 3, 0.50 m in, closing 0.00 m a frame)\n"),
              std::string::npos);
    for (int i = 0; i < 60; ++i) step(); // 0.68 s in
    EXPECT_NEAR(comfort().fade, 1.0f, 1e-6f);
    for (int i = 0; i < 30; ++i) step(); // 1 s in
    EXPECT_EQ(comfort().fade, 0.0f);
    EXPECT_NE(output().find("[VR] body fade: 0.75 s round the head (type 3)"), std::string::npos);
    // Out for half a second, then in again: it fades again.
    world().enemies.clear();
    for (int i = 0; i < 46; ++i) step();
    EXPECT_NE(output().find("[VR] head out of the enemy's body\n"), std::string::npos);
    enemyAtEye(3, 0.5f);
    step();
    EXPECT_NEAR(comfort().fade, 1.0f, 1e-6f);
}

TEST_F(ViewFades, AFifthTypeWithinHalfASecondGivesNoFade) {
    for (int type = 1; type <= 4; ++type) {
        enemyAtEye(type, 0.5f);
        step();
        EXPECT_NEAR(comfort().fade, 1.0f, 1e-6f) << type;
    }
    world().enemies.clear();
    for (int i = 0; i < 20; ++i) step(); // clear, but not yet for 0.5 s
    EXPECT_EQ(comfort().fade, 0.0f);
    enemyAtEye(5, 0.5f);
    step();
    EXPECT_EQ(comfort().fade, 0.0f);
}

TEST_F(ViewFades, PlantsHibaAndHiddenOrDeadBodiesNeverFade) {
    const int types[] = {20, 21, 22, 46, 48, 85, 92};
    for (int type : types) {
        enemyAtEye(type, 0.5f);
        step();
        EXPECT_EQ(comfort().fade, 0.0f) << type;
    }
    enemyAtEye(3, 0.5f);
    world().enemies.back().alive = false;
    step();
    EXPECT_EQ(comfort().fade, 0.0f);
    world().enemies.back().alive = true;
    world().enemies.back().noDraw = true;
    step();
    EXPECT_EQ(comfort().fade, 0.0f);
    // More than 400 units off: not looked at.
    world().enemies.back().noDraw = false;
    world().enemies.back().position[0] += 401.0f;
    step();
    EXPECT_EQ(comfort().fade, 0.0f);
}

TEST_F(ViewFades, BodyDepthWalksSpheresAndCapsulesWithinItsBudget) {
    ViewBodyPart tip{{10.0f, 0.0f, 0.0f}, 1.0f, 0, nullptr, nullptr};
    ViewBodyPart bone{{0.0f, 0.0f, 0.0f}, 3.0f, 1, &tip, nullptr};
    ViewBodyPart ball{{0.0f, 50.0f, 0.0f}, 4.0f, 0, nullptr, nullptr};
    bone.next = &ball;
    // Halfway along the capsule the radius is 2.
    EXPECT_NEAR(bw_view_body_depth(&bone, 5.0f, 0.5f, 0.0f, 256), 1.5f, 1e-5f);
    EXPECT_NEAR(bw_view_body_depth(&bone, 0.0f, 49.0f, 0.0f, 256), 3.0f, 1e-5f);
    // The sibling lies past the budget of two parts.
    EXPECT_LT(bw_view_body_depth(&bone, 0.0f, 49.0f, 0.0f, 2), 0.0f);
    EXPECT_LT(bw_view_body_depth(nullptr, 0.0f, 0.0f, 0.0f, 256), -1e8f);
    // A zero-length capsule is a sphere at its start.
    tip.centre[0] = 0.0f;
    EXPECT_NEAR(bw_view_body_depth(&bone, 0.0f, 1.0f, 0.0f, 256), 2.0f, 1e-5f);
}

TEST_F(ViewFades, AHeadWanderingOffAStillCaptainFades) {
    head(0.8f, 1.6f, 0.0f); // no room step follows
    step();
    EXPECT_NEAR(comfort().fade, 1.0f, 1e-3f);
    head(0.6f, 1.6f, 0.0f);
    step();
    EXPECT_NEAR(comfort().fade, (0.6f - 0.45f) / 0.35f, 1e-3f);
}

} // namespace
} // namespace zbtest::vrview

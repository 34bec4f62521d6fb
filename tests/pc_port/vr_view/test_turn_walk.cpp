// Turning with the throwing stick, walking with the other, and the comfort
// vignettes they ask for.
#include <cmath>

#include "tests/pc_port/vr_view/view_fixture.h"

namespace zbtest::vrview {
namespace {

// Settings and expectations are in degrees, the yaw in radians.
constexpr float kDegree = kViewPi / 180.0f;

// Each test starts after one good frame, so there is a mapping whose yaw can be compared.
class ViewTurn : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        ASSERT_TRUE(step());
    }
    // Turned (radians, left positive) by one frame with the throwing stick at (x, y).
    float turnFrame(float x, float y = 0.0f, double dt = 1.0 / 90.0) {
        const float before = mapping().yaw;
        frame().hands[1].stick[0] = x;
        frame().hands[1].stick[1] = y;
        step(dt);
        // Wrapped because the yaw jumps at half a turn: going from 3.0 to -3.0 is a turn of about
        // 0.28, not -6.0.
        return bw_view_wrap(mapping().yaw - before);
    }
};

TEST_F(ViewTurn, SnapAnglesAreHeldTo5And180Degrees) {
    // Each row is the setting and the angle it should really turn by.
    const float rows[][2] = {{2.0f, 5.0f}, {30.0f, 30.0f}, {270.0f, 180.0f}};
    for (const auto& r : rows) {
        settings().snapAngleDeg = r[0];
        turnFrame(0.0f);
        // The size alone is compared, as a half turn may come out of the wrap as plus or minus pi.
        EXPECT_NEAR(std::fabs(turnFrame(1.0f)), r[1] * kDegree, 1e-4f) << r[0];
    }
    settings().snapAngleDeg = 30.0f;
    // Counted before the centring frame, so the check below proves that the centring gives no
    // pulse and the snap exactly one.
    const size_t pulses = zbtest::vrfake::runtime().pulses.size();
    turnFrame(0.0f);
    EXPECT_NEAR(turnFrame(-1.0f), 30.0f * kDegree, 1e-4f); // left turns left
    ASSERT_EQ(zbtest::vrfake::runtime().pulses.size(), pulses + 1);
    const zbtest::vrfake::Pulse& p = zbtest::vrfake::runtime().pulses.back();
    EXPECT_EQ(p.hand, 1);
    EXPECT_FLOAT_EQ(p.seconds, 0.012f);
    EXPECT_FLOAT_EQ(p.hertz, 160.0f);
    EXPECT_FLOAT_EQ(p.amplitude, 0.25f);
}

TEST_F(ViewTurn, OneSnapPerPushReArmedUnderAThird) {
    settings().snapAngleDeg = 30.0f;
    EXPECT_LT(turnFrame(1.0f), 0.0f); // right turns right
    for (int i = 0; i < 20; ++i) EXPECT_EQ(turnFrame(1.0f), 0.0f);
    EXPECT_EQ(turnFrame(0.5f), 0.0f); // not back under 0.3
    EXPECT_EQ(turnFrame(1.0f), 0.0f);
    // Just under the 0.3 limit, so the next push counts as a new one without the stick ever
    // reaching the centre.
    turnFrame(0.29f);
    EXPECT_NEAR(turnFrame(1.0f), -30.0f * kDegree, 1e-4f);
    // A diagonal whose |y| is as large as |x| never turns.
    turnFrame(0.0f);
    // The snap was re-armed a line above, so the zero comes from the diagonal and not from a push
    // already spent.
    EXPECT_EQ(turnFrame(0.8f, 0.8f), 0.0f);
    EXPECT_EQ(turnFrame(-0.75f, -0.9f), 0.0f);
    EXPECT_EQ(comfort().turnVignette, 0.0f);
}

TEST_F(ViewTurn, SmoothRatesAreHeldTo10And360DegreesASecond) {
    settings().turnMode = 1;
    const float rows[][2] = {{4.0f, 10.0f}, {120.0f, 120.0f}, {500.0f, 360.0f}};
    for (const auto& r : rows) {
        settings().smoothTurnDegPerSec = r[0];
        float total = 0.0f;
        // Ninety frames of 1/90 s make one second, so the total equals the rate. Adding up the
        // frames matters: at 360 degrees a second each adds 4 degrees, while the yaw itself ends
        // where it began.
        for (int i = 0; i < 90; ++i) total += turnFrame(-1.0f);
        EXPECT_NEAR(total, r[1] * kDegree, 2e-3f) << r[0];
        EXPECT_NEAR(comfort().turnVignette, 1.0f, 1e-6f);
        EXPECT_GE(mapping().yaw, -kViewPi);
        EXPECT_LE(mapping().yaw, kViewPi);
    }
    turnFrame(0.2f);
    EXPECT_EQ(comfort().turnVignette, 0.0f);
}

// The head stands away from the room's origin, so a turn about the origin would swing it across
// the floor. The turn has to pivot on the head, which means moving the room's anchor along with
// the yaw.
TEST_F(ViewTurn, TurningNeverMovesTheHeadOnTheFloor) {
    head(0.3f, 1.6f, -0.4f, 0.9f);
    // The turns add up from one pass to the next. 7.0 and -13.0 are more than a full circle and
    // check that the yaw is still brought back between -pi and pi.
    const float angles[] = {0.5f, -2.0f, 3.0f, 7.0f, -13.0f};
    for (float a : angles) {
        float before[3], after[3];
        headWorld(before);
        bw_view_turn(a);
        headWorld(after);
        EXPECT_NEAR(after[0], before[0], 1e-3f) << a;
        EXPECT_NEAR(after[2], before[2], 1e-3f) << a;
        EXPECT_GE(mapping().yaw, -kViewPi);
        EXPECT_LE(mapping().yaw, kViewPi);
    }
}

TEST_F(ViewTurn, ACardOrTakenHandsHoldTheStickBack) {
    bw_comfort_state().welcomeUp = true;
    EXPECT_EQ(turnFrame(1.0f), 0.0f);
    bw_comfort_state().welcomeUp = false;
    EXPECT_EQ(turnFrame(1.0f), 0.0f); // held back until it comes near the centre
    turnFrame(0.0f);
    EXPECT_NE(turnFrame(1.0f), 0.0f);
    // Re-arms the snap, so the missing turn below is due to the lost focus.
    turnFrame(0.0f);
    frame().focus = false;
    EXPECT_EQ(turnFrame(1.0f), 0.0f);
}

using ViewWalk = ViewTest;

TEST_F(ViewWalk, SpeedFollowsTheTiltTheSettingAndTheCaptainsSize) {
    settings().walkSpeed = 0.55f;
    ASSERT_TRUE(step());
    struct Row {
        float x, y;
        bool click;
        float speed;
    };
    // The tilt from 0.18 to 1 maps to 0.35 to 1 of the walking speed. A tilt of 0.6 gives 0.35 +
    // 0.65 * 0.42 / 0.82 = 0.683, times 0.55 and 0.796 about 0.299. With the pad clicked, the 0.55
    // and the tilt both drop out.
    const Row rows[] = {
        {0.0f, 0.18f, false, 0.35f * 0.55f * 0.796f},
        {0.0f, 1.0f, false, 0.55f * 0.796f},
        {0.0f, 0.5f, true, 0.796f},
        {-0.6f, 0.0f, false, (0.35f + 0.65f * (0.6f - 0.18f) / 0.82f) * 0.55f * 0.796f},
    };
    for (const Row& r : rows) {
        frame().hands[0].stick[0] = r.x;
        frame().hands[0].stick[1] = r.y;
        frame().hands[0].padClick.down = r.click;
        // Starts from values no walk can give, so an output left unwritten shows up.
        float x = 9.0f, y = 9.0f, speed = 0.0f;
        ASSERT_TRUE(bw_view_walk_input(&x, &y, &speed));
        EXPECT_NEAR(speed, r.speed, 1e-4f) << r.x << " " << r.y;
        const float e = std::hypot(r.x, r.y);
        // The direction has length 1, as the tilt is already in the speed, and x has the opposite
        // sign to the stick: a push to the left gives +1.
        EXPECT_NEAR(x, -r.x / e, 1e-5f);
        EXPECT_NEAR(y, r.y / e, 1e-5f);
        EXPECT_TRUE(bw_view_state().walkingByStick);
    }
    // Belongs to the last row, tilt 0.6, and comes to about 0.829. Reordering the rows would
    // change it.
    EXPECT_FLOAT_EQ(comfort().walkVignette, 0.65f + 0.35f * (0.6f - 0.18f) / 0.82f);
    // Under 0.18 it does not walk, but the pad's stick still stays out.
    frame().hands[0].stick[0] = 0.1f;
    // Both axes at 0.1 make a tilt of 0.141, under the limit. The call still returns true, with a
    // zero direction and a speed of 1.
    frame().hands[0].stick[1] = 0.1f;
    float x = 9.0f, y = 9.0f, speed = 0.0f;
    ASSERT_TRUE(bw_view_walk_input(&x, &y, &speed));
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(speed, 1.0f);
    EXPECT_EQ(comfort().walkVignette, 0.0f);
}

// One stick does both jobs here, and the larger axis picks which: sideways snaps the view, forward
// walks.
TEST_F(ViewWalk, OneHandedSidewaysTurnsAndNeverWalks) {
    settings().oneHanded = 2;
    ASSERT_TRUE(step());
    frame().hands[1].stick[0] = 0.9f;
    frame().hands[1].stick[1] = 0.3f;
    const float before = mapping().yaw;
    step();
    EXPECT_NEAR(bw_view_wrap(mapping().yaw - before), -30.0f * kDegree, 1e-4f);
    float x = 9.0f, y = 9.0f, speed = 0.0f;
    ASSERT_TRUE(bw_view_walk_input(&x, &y, &speed));
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    // Forward walks straight ahead.
    frame().hands[1].stick[0] = 0.3f;
    frame().hands[1].stick[1] = 0.9f;
    ASSERT_TRUE(bw_view_walk_input(&x, &y, &speed));
    // The sideways 0.3 is dropped altogether; a plain normalised direction would have an x of
    // about -0.32.
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 1.0f);
}

TEST_F(ViewWalk, TeleportMovingKeepsTheStickFromWalking) {
    settings().locomotion = 1;
    ASSERT_TRUE(step());
    frame().hands[0].stick[1] = 1.0f;
    float x = 9.0f, y = 9.0f, speed = 0.0f;
    ASSERT_TRUE(bw_view_walk_input(&x, &y, &speed));
    // The call still takes over the stick by returning true, but gives no movement, since the push
    // belongs to the teleport aim.
    EXPECT_EQ(y, 0.0f);
    // With the tabletop view on, the same push walks although the teleport setting has not
    // changed.
    world().tabletop = true;
    ASSERT_TRUE(bw_view_walk_input(&x, &y, &speed));
    EXPECT_EQ(y, 1.0f);
}

TEST_F(ViewWalk, TheControllersDirectionTurnsThePush) {
    settings().moveDirection = 1;
    ASSERT_TRUE(step());
    frame().hands[0].aim.pose = pose(0.0f, 1.0f, 0.0f, kViewPi / 2.0f); // pointing to the left
    frame().hands[0].stick[1] = 1.0f;
    float x = 0.0f, y = 0.0f, speed = 0.0f;
    ASSERT_TRUE(bw_view_walk_input(&x, &y, &speed));
    // Without the turn y would be 1. Checking the length as well rules out a push that was merely
    // lost; the sign of x is left open.
    EXPECT_NEAR(std::hypot(x, y), 1.0f, 1e-5f);
    EXPECT_NEAR(y, 0.0f, 1e-5f);
}

TEST_F(ViewWalk, InstantStopKeepsOnlyTheOwnMoveAlongTheSlope) {
    ASSERT_TRUE(step());
    int captain = 0;
    float v[3] = {3.0f, -1.0f, 0.0f};
    // The normal has length 2 on purpose: the projection must divide by its squared length. Taken
    // as a unit vector it would turn (3, -1, 0) into (3, 3, 0).
    const float p[3] = {0.0f, 0.0f, 0.0f}, m[3] = {1.0f, 0.0f, 0.0f}, n[3] = {0.0f, 2.0f, 0.0f};
    // dt 0.05 s: k = 0.5; the carried (3, -1, 0) keeps (3, 0, 0) off the normal.
    ASSERT_TRUE(bw_view_instant_stop_step(&captain, v, p, m, n, 0.0f, 0.05f));
    // The own move of 1 plus half of the carried 3.
    EXPECT_NEAR(v[0], 1.0f + 1.5f, 1e-5f);
    EXPECT_NEAR(v[1], 0.0f, 1e-5f);
    world().captain.state = 5; // throwing: the game's step stands
    EXPECT_FALSE(bw_view_instant_stop_applies());
    EXPECT_FALSE(bw_view_instant_stop_step(&captain, v, p, m, n, 0.0f, 0.05f));
}

} // namespace
} // namespace zbtest::vrview

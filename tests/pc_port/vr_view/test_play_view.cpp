// The head view: the world scale at the captain's size, the anchor over his
// feet, the second call of a frame, the room steps and the lean, the
// listener at the head and what it does without a game.
#include <cmath>
#include <limits>

#include "Game/hooks/vr_view.h"
#include "SysShape/hooks/vr_view.h"
#include "tests/pc_port/vr_view/view_fixture.h"

namespace zbtest::vrview {
namespace {

using ViewPlay = ViewTest;

// The eye over the captain's feet after the first head view.
float eyeOverFeet() {
    float w[3];
    const pcvr::WorldMapping& m = *bw_vr_world_mapping();
    // The mapping's origin is the room's floor in the world, so the eye is that height plus the
    // tracked head height in metres times the units per metre. A 1.6 m head at 12.44 units gives
    // 19.9 over the feet.
    w[1] = m.origin.y + bw_vr_frame()->head.pose.m[1][3] * m.unitsPerMetre;
    return w[1] - world().captain.position[1];
}

// The size is held to 0.5 to 2 and the height offset to -0.5 to 1 m. Size 3 therefore gives the
// same 39.8 as size 2, and an offset of -2 lowers the eye by half a metre, about 6.2 units.
TEST_F(ViewPlay, YourSizeAndHeightOffsetAreHeldToTheirRanges) {
    struct Row {
        float size, offset, units, eye;
    };
    const Row rows[] = {
        {1.0f, 0.0f, kKestorUnits, 19.9f},
        {2.0f, 0.0f, 2.0f * kKestorUnits, 39.8f},
        {3.0f, 0.0f, 2.0f * kKestorUnits, 39.8f},
        {0.3f, 0.0f, 0.5f * kKestorUnits, 9.95f},
        {1.0f, -2.0f, kKestorUnits, 19.9f - 0.5f * kKestorUnits},
        {1.0f, 3.0f, kKestorUnits, 19.9f + 1.0f * kKestorUnits},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "size " << r.size << " offset " << r.offset);
        // Without the reset, the anchor made for the row before would carry over into this one.
        bw_view_reset_for_tests();
        settings().worldScale = r.size;
        settings().heightOffset = r.offset;
        ASSERT_TRUE(step());
        EXPECT_NEAR(bw_view_units_per_metre(), r.units, 1e-4f);
        EXPECT_NEAR(mapping().unitsPerMetre, r.units, 1e-4f);
        EXPECT_NEAR(eyeOverFeet(), r.eye, 1e-3f);
        // The near plane stays 5 cm in the player's own metres, so it grows with the size: about
        // 0.62 units at size 1 and 1.24 at size 2.
        EXPECT_NEAR(near_, 0.05f * r.units, 1e-5f);
    }
    EXPECT_NEAR(bw_view_walk_factor(), 0.796f, 1e-4f);
}

// The lift makes the eye up to 1.6 m but is held between 0 and 1.2 m. An eye at 1.1 m gets 0.5,
// one at 0.2 m would need 1.4 and gets 1.2, and one at 1.8 m gets none.
TEST_F(ViewPlay, SeatedPlayLiftsTheEyeToStandingHeight) {
    settings().seated = true;
    const float eyes[][2] = {{1.1f, 0.5f}, {0.2f, 1.2f}, {1.8f, 0.0f}};
    for (const auto& e : eyes) {
        SCOPED_TRACE(e[0]);
        bw_view_reset_for_tests();
        head(0.0f, e[0], 0.0f);
        ASSERT_TRUE(step());
        const float lift = (mapping().origin.y - world().captain.position[1]) / kKestorUnits;
        EXPECT_NEAR(lift, e[1], 1e-4f);
    }
    EXPECT_NE(output().find("[VR] seated play: eye 0.20 m, lifted 1.20 m\n"), std::string::npos);
}

// A hand-edited settings file may hold a NaN: the default stands in, told
// once, and the mapping stays finite frame after frame.
TEST_F(ViewPlay, NonFiniteSettingsTakeTheirDefaultsWithOneLine) {
    settings().worldScale = std::numeric_limits<float>::quiet_NaN();
    settings().heightOffset = std::numeric_limits<float>::infinity();
    // Three frames are run so that a line repeated every frame would show up in the search from
    // both ends below.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(step());
    EXPECT_NEAR(mapping().unitsPerMetre, kKestorUnits, 1e-4f);
    EXPECT_TRUE(std::isfinite(mapping().origin.y));
    EXPECT_NEAR(eyeOverFeet(), 19.9f, 1e-3f);
    const std::string log = output();
    EXPECT_NE(log.find("[VR] vr_worldScale is not a number: 1.00 used\n"), std::string::npos);
    EXPECT_EQ(log.find("vr_worldScale is not"), log.rfind("vr_worldScale is not"));
    EXPECT_NE(log.find("[VR] vr_heightOffset is not a number: 0.00 used\n"), std::string::npos);
    settings().snapAngleDeg = std::numeric_limits<float>::quiet_NaN();
    frame().hands[1].stick[0] = 1.0f;
    step();
    // The captain faces 0, so the view's yaw starts at pi. The NaN snap angle falls back to 30
    // degrees, and a push to the right takes it off, leaving 150 degrees.
    EXPECT_NEAR(mapping().yaw, bw_view_wrap(kViewPi - 30.0f * kViewPi / 180.0f), 1e-4f);
}

TEST_F(ViewPlay, TheFirstViewStandsTheHeadOverTheFeetFacingHisWay) {
    const float facings[] = {0.0f, 1.0f, -2.5f, 3.1f};
    for (float facing : facings) {
        SCOPED_TRACE(facing);
        bw_view_reset_for_tests();
        world().captain.facing = facing;
        // The head is off the room's origin, turned by 0.7 and pitched by 0.2, and the anchor has
        // to cancel the offset and the turn. For a facing of 3.1 the yaw is 3.1 + pi - 0.7 = 5.54,
        // which wraps to -0.74.
        head(0.4f, 1.7f, -0.3f, 0.7f, 0.2f);
        ASSERT_TRUE(step());
        float w[3];
        headWorld(w);
        EXPECT_NEAR(w[0], world().captain.position[0], 1e-3f);
        EXPECT_NEAR(w[2], world().captain.position[2], 1e-3f);
        // The view's forward (minus its third row) on the floor lies along his facing.
        const float fx = -view_[2][0], fz = -view_[2][2];
        // The pitch shortens the forward's part on the floor, so it is brought to length 1 before
        // it is compared with the facing.
        const float n = std::hypot(fx, fz);
        EXPECT_NEAR(fx / n, std::sin(facing), 1e-4f);
        EXPECT_NEAR(fz / n, std::cos(facing), 1e-4f);
        EXPECT_GE(mapping().yaw, -kViewPi);
        EXPECT_LE(mapping().yaw, kViewPi);
    }
    // The head here is 1.7 m up, yet the line speaks of a 1.60 m eye. The scale comes from that
    // fixed height, 19.9 / 1.6 = 12.44, and not from the head as tracked.
    EXPECT_NE(output().find("[VR] your eye: Kestor's helmet top, 19.9 units over his feet = your 1.60 m eye: 12.44 "
                            "units a metre (Your Size 1.00x), the walk x0.80\n"),
              std::string::npos);
}

TEST_F(ViewPlay, ASecondCallInAFrameGivesTheSameMatrixAndNoMore) {
    head(0.0f, 1.6f, 0.0f);
    ASSERT_TRUE(step());
    head(0.8f, 1.6f, 0.0f); // the head strays off so the second call would fade and log
    ASSERT_TRUE(step());
    float first[3][4];
    std::copy(&view_[0][0], &view_[0][0] + 12, &first[0][0]);
    // Scans, fades and the log are noted before the second call, because those side effects must
    // happen once a frame however often the camera asks.
    const int scans = world().enemyScans;
    const int fades = comfort().fadesStarted;
    const float fade = comfort().fade;
    output();
    const float* c = world().captain.position;
    float again[3][4], fovy, aspect, nearZ;
    // The clock is not advanced before this call, so it falls in the same frame as the step above
    // and must give that step's result.
    ASSERT_TRUE(bw_view_play_camera(c[0], c[1], c[2], again, &fovy, &aspect, &nearZ));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(again[i][j], first[i][j]);
    EXPECT_EQ(world().enemyScans, scans);
    EXPECT_EQ(comfort().fadesStarted, fades);
    EXPECT_EQ(comfort().fade, fade);
    EXPECT_EQ(output(), "");
}

TEST_F(ViewPlay, RoomStepsWalkTheCaptainAndAWallLeavesTheLean) {
    ASSERT_TRUE(step());
    // Walk 0.3 m forward in ten steps; the captain follows.
    for (int i = 1; i <= 10; ++i) {
        head(0.0f, 1.6f, -0.03f * static_cast<float>(i));
        step(1.0 / 90.0, true);
    }
    step();
    float w[3];
    headWorld(w);
    // The room's -z is the captain's forward, and he faces +z, so 0.3 m of walking takes him from
    // 200 to about 203.7.
    EXPECT_NEAR(world().captain.position[2], 200.0f + 0.3f * kKestorUnits, 1e-2f);
    EXPECT_NEAR(w[2], world().captain.position[2], 1e-2f);
    // Against a wall he stays: the head goes on by the lean.
    const float start = world().captain.position[2];
    // The third argument holds the captain in place as a wall would, so the head's next 0.3 m all
    // goes into the lean.
    for (int i = 11; i <= 20; ++i) {
        head(0.0f, 1.6f, -0.03f * static_cast<float>(i));
        step(1.0 / 90.0, true, true);
    }
    step();
    const ViewState& s = bw_view_state();
    EXPECT_NEAR(world().captain.position[2], start, 1e-4f);
    EXPECT_NEAR(std::hypot(s.lean[0], s.lean[2]) / kKestorUnits, 0.3f, 0.01f);
    headWorld(w);
    EXPECT_NEAR(w[2] - world().captain.position[2], 0.3f * kKestorUnits, 0.1f);
    // Walking back first takes the lean back: the captain moves only by his
    // catching up at 1.5 m/s, as no wall is near.
    head(0.0f, 1.6f, -0.03f * 15.0f);
    step(1.0 / 90.0, true);
    step();
    // The head comes back from 0.6 to 0.45 m, which cuts the lean from 0.3 to 0.15 m. One frame of
    // catching up at 1.5 m/s is 0.0167 m, or 0.21 units, leaving a lean of about 0.133 m.
    EXPECT_NEAR(world().captain.position[2] - start, 1.5f * kKestorUnits / 90.0f, 1e-3f);
    EXPECT_NEAR(std::hypot(s.lean[0], s.lean[2]) / kKestorUnits, 0.15f - 1.5f / 90.0f, 0.01f);
}

TEST_F(ViewPlay, JumpsAndWarpsClearTheLeanWithAFade) {
    ASSERT_TRUE(step());
    ViewState& s = bw_view_state();
    s.lean[0] = 3.0f;
    const int fades = comfort().fadesStarted;
    head(0.6f, 1.6f, 0.0f); // tracking jumped 0.6 m
    zbtest::vrfake::advance(1.0 / 90.0);
    float vx = 0.0f, vz = 0.0f;
    // The room step is called directly so that its answer can be seen before any head view is
    // built. A jump gives 0, so the captain isn't walked across the gap.
    EXPECT_EQ(bw_view_room_step(1.0f / 90.0f, &vx, &vz), 0);
    EXPECT_EQ(s.lean[0], 0.0f);
    EXPECT_EQ(comfort().fadesStarted, fades + 1);
    EXPECT_NEAR(comfort().lastFadeSeconds, 0.3f, 1e-6f);
    step();
    s.lean[0] = 3.0f;
    // The 61 units are about 4.9 m in one frame, far more than a walk. An old lean kept across
    // that would put the head beside the captain at the new place.
    world().captain.position[0] += 61.0f; // a warp
    step();
    EXPECT_EQ(s.lean[0], 0.0f);
    float w[3];
    headWorld(w);
    EXPECT_NEAR(w[0] - world().captain.position[0], 0.0f, 1e-3f);
}

TEST_F(ViewPlay, WithoutAGameNothingIsHandledAndTheMappingStays) {
    world().running = false;
    float facing = 0.0f, low = 0.0f, high = 0.0f;
    // The id starts at 7 so that the -1 below must have been written by the call and not left
    // over.
    int id = 7;
    EXPECT_FALSE(bw_view_captain_facing(&facing));
    EXPECT_EQ(bw_view_captain_state(&id), -1);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(bw_view_captain_model(), -1);
    EXPECT_FALSE(bw_view_ground_heights(0.0f, 0.0f, &low, &high));
    // A very large negative distance is the answer for no wall.
    EXPECT_LT(bw_view_wall_ray(1.0f, 2.0f, 3.0f, 2.0f), -1e8f);
    EXPECT_EQ(bw_view_room_above(100.0f), -1.0f);
    // The game now runs but first the captain and then the map is gone, and each question must
    // check for the part it needs.
    world().running = true;
    world().hasCaptain = false;
    EXPECT_EQ(bw_view_captain_state(&id), -1);
    world().hasCaptain = true;
    world().hasMap = false;
    EXPECT_FALSE(bw_view_ground_heights(0.0f, 0.0f, &low, &high));

    // VR off: nothing answers and the runtime's mapping is never touched.
    zbtest::vrfake::runtime().backend = pcvr::Backend::Flat;
    const pcvr::WorldMapping before = mapping();
    EXPECT_EQ(bw_view_frame_mode(2), 2);
    EXPECT_FALSE(bw_view_play_camera(0, 0, 0, view_, &fovy_, &aspect_, &near_));
    float vx, vz;
    EXPECT_EQ(bw_view_room_step(0.01f, &vx, &vz), 0);
    EXPECT_EQ(bw_view_reset(), -1);
    float p[3] = {1, 2, 3}, m[3][4] = {};
    EXPECT_FALSE(bw_view_listener_at_head(p, m));
    // A turn with VR off must leave the yaw alone, which the comparison with the saved mapping
    // shows.
    bw_view_turn(1.0f);
    EXPECT_EQ(mapping().mapped, before.mapped);
    EXPECT_EQ(mapping().yaw, before.yaw);
    EXPECT_FALSE(bw_view_peek_active());
}

TEST_F(ViewPlay, AGameWithoutCaptainKeepsTheOldYaw) {
    world().captain.facing = 1.0f;
    ASSERT_TRUE(step());
    const float yaw = mapping().yaw;
    world().hasCaptain = false;
    bw_view_request_recenter();
    // With a captain present, the recenter would take this 0.5 turn off the yaw. Without one there
    // is no facing to aim for, so the yaw stays as it was.
    head(0.0f, 1.6f, 0.0f, 0.5f);
    ASSERT_TRUE(step());
    EXPECT_FLOAT_EQ(mapping().yaw, yaw);
    // A facing of 1.0 plus pi is 4.14, which wraps to -2.14 radians, or -123 degrees.
    EXPECT_NE(output().find("[VR] facing the captain's way: yaw -123 deg (recenter)\n"), std::string::npos);
}

TEST_F(ViewPlay, MatchMyHeight) {
    const float rows[][2] = {{1.75f, -0.15f}, {0.9f, 0.7f}, {0.7f, -100.0f}, {2.5f, -100.0f}};
    for (const auto& r : rows) {
        head(0.0f, r[0], 0.0f);
        EXPECT_NEAR(bw_view_match_height(), r[1], 1e-5f) << r[0];
    }
    frame().head.tracked = false;
    EXPECT_EQ(bw_view_match_height(), -100.0f);
}

TEST_F(ViewPlay, TheListenerStandsLevelAtTheHeadAndReachesBothCameras) {
    world().captain.facing = 0.5f;
    head(0.0f, 1.6f, 0.0f, 0.3f, 0.4f);
    ASSERT_TRUE(step());
    float p[3] = {5.0f, 6.0f, 7.0f}, m[3][4] = {};
    ASSERT_TRUE(bw_view_listener_at_head(p, m));
    float w[3];
    headWorld(w);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], w[i], 1e-3f);
    // Level: the up row is straight up, and the back row along the head's heading in the world.
    EXPECT_NEAR(m[1][1], 1.0f, 1e-5f);
    EXPECT_NEAR(m[2][1], 0.0f, 1e-5f);
    // The anchor took the head's 0.3 off the yaw, so adding it back gives 0.5 + pi. The back row
    // then points opposite to the captain's facing, whatever the head's pitch.
    const float heading = mapping().yaw + 0.3f;
    EXPECT_NEAR(m[2][0], std::sin(heading), 1e-4f);
    EXPECT_NEAR(m[2][2], std::cos(heading), 1e-4f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(world().cameraListener[c][i], w[i], 1e-3f);
    // Through the camera's hook: the same answer in its own types.
    frame().head.tracked = false;
    EXPECT_FALSE(bw_view_listener_at_head(p, m));
}

// The hooks the game's cameras call give the head view's answers in the
// cameras' own types.
TEST_F(ViewPlay, TheCamerasHooksAnswerFromTheHead) {
    head(0.2f, 1.6f, 0.1f, 0.4f);
    ASSERT_TRUE(step());
    const float* c = world().captain.position;
    float view[3][4], fovy = 0.0f, aspect = 0.0f, nearZ = 0.0f;
    // This is a second call in the frame of the step above, so the hook must return the very view
    // the fixture holds.
    ASSERT_TRUE(bw_view_captain_head_view(c[0], c[1], c[2], view, &fovy, &aspect, &nearZ));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(view[i][j], view_[i][j]);
    // The position starts away from the head, so a hook that answered true without filling it in
    // would be caught.
    Vector3f position(1.0f, 2.0f, 3.0f);
    Matrix34f matrix;
    ASSERT_TRUE(bw_view_listener(&position, &matrix));
    float w[3];
    headWorld(w);
    EXPECT_NEAR(position.x, w[0], 1e-3f);
    EXPECT_NEAR(position.y, w[1], 1e-3f);
    EXPECT_NEAR(position.z, w[2], 1e-3f);
    EXPECT_NEAR(matrix.m[1][1], 1.0f, 1e-5f);
    zbtest::vrfake::runtime().backend = pcvr::Backend::Flat;
    EXPECT_FALSE(bw_view_listener(&position, &matrix));
    EXPECT_FALSE(bw_view_captain_head_view(c[0], c[1], c[2], view, &fovy, &aspect, &nearZ));
}

TEST_F(ViewPlay, FieldOfViewCoversBothEyesWithAMargin) {
    frame().eyes[0] = {pcvr::kIdentity34, -1.2f, 0.9f, -1.0f, 1.1f};
    frame().eyes[1] = {pcvr::kIdentity34, -0.9f, 1.3f, -1.05f, 0.8f};
    float fovy = 0.0f, aspect = 0.0f;
    bw_view_eye_fov(&fovy, &aspect);
    // The widest vertical tangent of either eye is 1.1, and a tenth more makes 1.21, a field of
    // about 101 degrees.
    EXPECT_NEAR(fovy, 2.0f * std::atan(1.1f * 1.1f) * 180.0f / kViewPi, 1e-3f);
    // The widest sideways tangent is the second eye's 1.3, while the tallest is the first eye's
    // 1.1, so both eyes must be looked at. The margin is on both sides and drops out of the ratio.
    EXPECT_NEAR(aspect, 1.3f / 1.1f, 1e-5f);
}

} // namespace
} // namespace zbtest::vrview

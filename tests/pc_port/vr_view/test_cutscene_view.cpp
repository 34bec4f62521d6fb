// The immersive cutscene's views: the lead-in from the head, the scene
// camera carried onto the head with the game's cuts, the tail at the
// captain's eyes, the questions asked meanwhile, and the shots left out.
#include <cmath>

#include "Game/hooks/vr_view.h"
#include "hooks/vr_view.h"
#include "tests/pc_port/vr_view/cutscene_fixture.h"

namespace zbtest::vrview {
namespace {

constexpr float kDegree = kViewPi / 180.0f;

float headingOf(const pcvr::Mat34& m) { return bw_view_heading(m); }

// Both limits are strict: a move of exactly 2.0 m is no cut and 2.1 m is one. Turn and distance
// are tested apart, so each must be enough alone.
TEST_F(CutsceneTest, CutsAreMoreThan40DegreesOrMoreThan2Metres) {
    const float u = bw_view_units_per_metre();
    struct Row {
        float turnDegrees, metres;
        bool cut;
    };
    const Row rows[] = {{39.0f, 0.0f, false}, {41.0f, 0.0f, true}, {0.0f, 2.0f, false}, {0.0f, 2.1f, true}};
    for (const Row& r : rows) {
        // The reset forgets the last row's camera and starts the count of cuts again, which is why
        // every row can look for cut 1.
        bw_view_cutscene_reset();
        float camera[3][4];
        cameraView(0.0f, 0.0f, 64.0f, 0.0f, camera);
        next();
        ASSERT_TRUE(bw_view_scene_camera_view(camera, out_));
        // Reading the output empties it, so the search below sees only what the second camera
        // logged.
        output();
        cameraView(r.metres * u, 0.0f, 64.0f, r.turnDegrees * kDegree, camera);
        next();
        ASSERT_TRUE(bw_view_scene_camera_view(camera, out_));
        const bool logged = output().find("the game's cut 1 (") != std::string::npos;
        EXPECT_EQ(logged, r.cut) << r.turnDegrees << " deg, " << r.metres << " m";
    }
}

TEST_F(CutsceneTest, AHeadTurnedAtTakeoverSeesTheCameraStraightAhead) {
    // The head starts off the room's origin and turned by 90 degrees, so a view that left out
    // either the offset or the turn would miss the camera's pose below.
    head(0.3f, 1.6f, -0.2f, 90.0f * kDegree);
    float camera[3][4];
    cameraView(500.0f, 80.0f, -300.0f, 30.0f * kDegree, camera);
    next();
    ASSERT_TRUE(bw_view_scene_camera_view(camera, out_));
    // Where the head pointed at takeover is the camera's forward, at the camera.
    const pcvr::Mat34 world = poseOf(out_);
    EXPECT_NEAR(world.m[0][3], 500.0f, 1e-2f);
    EXPECT_NEAR(world.m[1][3], 80.0f, 1e-2f);
    EXPECT_NEAR(world.m[2][3], -300.0f, 1e-2f);
    EXPECT_NEAR(headingOf(world), 30.0f * kDegree, 1e-4f);
    // Only the 3x3 rotation is compared here, as the position was checked above through the pose.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(out_[i][j], camera[i][j], 1e-5f) << i << j;
    // The player's own step since is added on top: half a metre along the
    // room's -z, which was the head's right, is the camera's right.
    head(0.3f, 1.6f, -0.7f, 90.0f * kDegree);
    next();
    ASSERT_TRUE(bw_view_scene_camera_view(camera, out_));
    const pcvr::Mat34 moved = poseOf(out_);
    const float u = bw_view_units_per_metre();
    // The camera heads 30 degrees, so its right is (cos 30, 0, -sin 30). Half a metre along it is
    // 0.433 of a metre's units in x and -0.25 in z.
    EXPECT_NEAR(moved.m[0][3], 500.0f + 0.5f * u * std::cos(30.0f * kDegree), 1e-2f);
    EXPECT_NEAR(moved.m[2][3], -300.0f - 0.5f * u * std::sin(30.0f * kDegree), 1e-2f);
    // The second frame adds the step to the mapping made at takeover and doesn't map again, while
    // each of the two views counts as one world pass.
    EXPECT_EQ(mapping().mapped, 1u);
    EXPECT_EQ(movie().worldPasses, 2);
}

TEST_F(CutsceneTest, ACameraNotPlacedYetOrNotFiniteDrawsTheGameCamera) {
    // The identity matrix is how a camera that the scene hasn't placed yet looks. It is refused
    // only while no real pose has been seen.
    float identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    next();
    EXPECT_FALSE(bw_view_scene_camera_view(identity, out_));
    // Until it is placed the lead-in shows.
    EXPECT_TRUE(bw_view_lead_in_view(out_));
    EXPECT_TRUE(bw_view_lead_in_running());
    EXPECT_TRUE(bw_view_in_captain_place());
    float camera[3][4];
    cameraView(10.0f, 20.0f, 30.0f, 0.5f, camera);
    next();
    ASSERT_TRUE(bw_view_scene_camera_view(camera, out_));
    EXPECT_NE(output().find("its lead-in over after 1 frames"), std::string::npos);
    EXPECT_FALSE(bw_view_lead_in_running());
    // Identity again: the last pose stands.
    next();
    ASSERT_TRUE(bw_view_scene_camera_view(identity, out_));
    EXPECT_NEAR(poseOf(out_).m[0][3], 10.0f, 1e-3f);
    // A pose that isn't finite is refused even though an earlier good one exists, unlike the
    // identity, which falls back on the last pose.
    camera[0][3] = NAN;
    next();
    EXPECT_FALSE(bw_view_scene_camera_view(camera, out_));
}

// The section's one shown camera asks its views through the game's hooks:
// they are the cutscene's own views, and none while no scene phase fits.
TEST_F(CutsceneTest, TheSectionsCameraTakesTheImmersiveViews) {
    next();
    float mine[3][4];
    ASSERT_TRUE(bw_view_immersive_lead_in_view(out_));
    ASSERT_TRUE(bw_view_lead_in_view(mine));
    // The hook and the direct call are asked in the same frame and must agree in every element.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(out_[r][c], mine[r][c]) << r << c;
    EXPECT_FALSE(bw_view_immersive_tail_view(1.0f, 2.0f, 3.0f, 0.0f, out_)); // no camera phase yet
    float camera[3][4];
    cameraView(10.0f, 20.0f, 30.0f, 0.5f, camera);
    next();
    ASSERT_TRUE(bw_view_immersive_head_view(camera, out_));
    EXPECT_NEAR(poseOf(out_).m[0][3], 10.0f, 1e-3f);
    next();
    ASSERT_TRUE(bw_view_immersive_tail_view(100.0f, 50.0f, 200.0f, 1.0f, out_));
    // The height is left out because the tail adds the head's own height to the 50 given. The test
    // of the tail's stand checks that sum.
    EXPECT_NEAR(poseOf(out_).m[0][3], 100.0f, 1e-2f);
    EXPECT_NEAR(poseOf(out_).m[2][3], 200.0f, 1e-2f);
}

TEST_F(CutsceneTest, TheLeadInWaitsForTheCinemaAndShowsAMessageWithoutACamera) {
    movie().cinema = true;
    next();
    EXPECT_FALSE(bw_view_lead_in_view(out_));
    movie().cinema = false;
    // With no world mapping there is nothing to place the lead-in in, so it is refused although
    // the cinema is gone.
    mapping().mapped = 0;
    EXPECT_FALSE(bw_view_lead_in_view(out_));
    mapping().mapped = 1;
    movie().playing = true;
    // After 44 views the lead-in still runs. The extra 0.02 s below passes its limit, so the 45th
    // view is the one that ends it, which is the count the closing line reports.
    for (int i = 0; i < 44; ++i) {
        ASSERT_TRUE(bw_view_lead_in_view(out_));
        next();
    }
    EXPECT_TRUE(bw_view_lead_in_running());
    next(0.02);
    // The view is still given at the moment the lead-in stops running, so the world goes on being
    // drawn behind the 2D.
    ASSERT_TRUE(bw_view_lead_in_view(out_));
    EXPECT_FALSE(bw_view_lead_in_running()); // its 2D in front
    EXPECT_NE(output().find("no camera of its own 0."), std::string::npos);
    zbtest::vrfake::runtime().mode = 2;
    bw_view_close_cutscene();
    const std::string closing = output();
    EXPECT_NE(closing.find("its lead-in ended without the scene's camera (45 frames; a scene with no camera of its "
                           "own: its 2D was shown in front)"),
              std::string::npos)
        << closing;
}

TEST_F(CutsceneTest, TheTailStandsAtTheCaptainsFeetFacingHisWay) {
    settings().heightOffset = 3.0f; // held to 1 m
    float camera[3][4];
    cameraView(0.0f, 0.0f, 64.0f, 0.0f, camera);
    next();
    EXPECT_FALSE(bw_view_tail_view(1.0f, 2.0f, 3.0f, 0.0f, out_)); // no camera phase yet
    ASSERT_TRUE(bw_view_scene_camera_view(camera, out_));
    // The head stands off the room's middle and is turned by 20 degrees. Neither may show in the
    // tail, which puts the eye over the captain's feet, looking his way. Only the head's height is
    // kept.
    head(0.2f, 1.5f, 0.4f, 20.0f * kDegree);
    next();
    const float facing = 1.0f;
    ASSERT_TRUE(bw_view_tail_view(100.0f, 50.0f, 200.0f, facing, out_));
    const pcvr::Mat34 world = poseOf(out_);
    const float u = bw_view_units_per_metre();
    EXPECT_NEAR(world.m[0][3], 100.0f, 1e-2f);
    // The 3 m offset counts as 1 m, so the eye is 1.5 + 1.0 = 2.5 m above the feet at 50.
    EXPECT_NEAR(world.m[1][3], 50.0f + (1.5f + 1.0f) * u, 1e-2f);
    EXPECT_NEAR(world.m[2][3], 200.0f, 1e-2f);
    // He faces along (sin, 0, cos): the head's back axis points the other way.
    EXPECT_NEAR(bw_view_wrap(headingOf(world) - (facing + kViewPi)), 0.0f, 1e-4f);
    EXPECT_TRUE(bw_view_in_captain_place());
    EXPECT_TRUE(bw_view_immersive_cutscene());
    // Just after the scene stops playing, the headset keeps the world image.
    EXPECT_TRUE(bw_view_keep_world_image());
    // The world image is kept for 300 ms, and 0.31 s is just past that. The tail view itself goes
    // on.
    next(0.31);
    ASSERT_TRUE(bw_view_tail_view(100.0f, 50.0f, 200.0f, facing, out_));
    EXPECT_FALSE(bw_view_keep_world_image());
    // A view built in this frame still counts; the next frame out of the
    // cutscene mode closes it.
    zbtest::vrfake::runtime().mode = 2;
    EXPECT_TRUE(bw_view_immersive_cutscene());
    zbtest::vrfake::advance(1.0 / 90.0);
    EXPECT_FALSE(bw_view_immersive_cutscene());
    // The three frames are one camera view and two tail views. The jump from the camera to the
    // captain is not counted as one of the game's cuts.
    EXPECT_NE(output().find("immersive cutscene over: 3 frames from your head, 0 of the game's cuts"),
              std::string::npos);
}

// Each condition is taken away alone and put back before the next, so every false answer has one
// cause: the setting, the section or the head's tracking.
TEST_F(CutsceneTest, TheModeFollowsTheSettingAndTheSection) {
    next();
    EXPECT_TRUE(bw_view_immersive_applies());
    settings().cutsceneMode = 0;
    EXPECT_FALSE(bw_view_immersive_applies());
    settings().cutsceneMode = 1;
    movie().allows = false;
    EXPECT_FALSE(bw_view_immersive_applies());
    movie().allows = true;
    frame().head.tracked = false;
    EXPECT_FALSE(bw_view_immersive_applies());
    frame().head.tracked = true;
    zbtest::vrfake::runtime().backend = pcvr::Backend::Flat;
    EXPECT_FALSE(bw_view_immersive_cutscene());
    EXPECT_FALSE(bw_view_headset_fades());
    zbtest::vrfake::runtime().backend = pcvr::Backend::Emulated;
    zbtest::vrfake::runtime().mode = 2;
    EXPECT_FALSE(bw_view_headset_fades());
    // In mode 2 the headset fades only once the scene is in play and its playing flag is set.
    movie().inPlay = true;
    movie().playingFlag = 1;
    EXPECT_TRUE(bw_view_headset_fades());
}

// Mode 2 is set again after each next(), so every question is asked as under play.
TEST_F(CutsceneTest, TheWorldImageIsKeptFor300MsOfACutsceneUnderPlay) {
    zbtest::vrfake::runtime().mode = 2;
    next();
    zbtest::vrfake::runtime().mode = 2;
    EXPECT_FALSE(bw_view_keep_world_image());
    // Counted from the first kept answer, the next two come 0.15 s and 0.35 s later, and only the
    // second is past the 300 ms.
    movie().underPlay = true;
    next(0.1);
    zbtest::vrfake::runtime().mode = 2;
    EXPECT_TRUE(bw_view_keep_world_image());
    next(0.15);
    zbtest::vrfake::runtime().mode = 2;
    EXPECT_TRUE(bw_view_keep_world_image());
    next(0.2);
    zbtest::vrfake::runtime().mode = 2;
    EXPECT_FALSE(bw_view_keep_world_image());
    movie().underPlay = false;
    next();
    zbtest::vrfake::runtime().mode = 2;
    EXPECT_FALSE(bw_view_keep_world_image());
}

TEST_F(CutsceneTest, TheOpeningScenesPropsAreLeftOutRoundYou) {
    next();
    struct Row {
        const char* scene;
        const char* actor;
        const char* shape;
        bool flag, leftOut;
    };
    // A null shape asks about the whole actor. The backdrop card goes whatever the flag says,
    // while tree01 and the whole creature go only when it is false. Another scene or another
    // actor's BG stays in.
    const Row rows[] = {
        {"x01_gamestart", "haikei", "BG", true, true},
        {"x01_gamestart", "haikei", "BG", false, true},
        {"x01_gamestart", "haikei", "tree01", true, false},
        {"x01_gamestart", "haikei", "tree01", false, true},
        {"x01_gamestart", "*kestoAlive_2", nullptr, true, false},
        {"x01_gamestart", "*kestoAlive_2", nullptr, false, true},
        {"x01_gamestart", "*kestoAlive_2", "body", false, false},
        {"x02_other", "haikei", "BG", true, false},
        {"x01_gamestart", "tree", "BG", true, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(bw_view_leave_out_shot(r.scene, r.actor, r.shape, r.flag), r.leftOut)
            << r.scene << " " << r.actor << " " << (r.shape ? r.shape : "(whole)") << " " << r.flag;
    const std::string log = output();
    // Each row's line at most once a second.
    size_t count = 0;
    for (size_t at = log.find("backdrop card"); at != std::string::npos; at = log.find("backdrop card", at + 1))
        ++count;
    // Two rows leave the backdrop card out in the same frame, yet it is logged once, as the lines
    // are limited by time.
    EXPECT_EQ(count, 1u) << log;
    settings().cutsceneMode = 0;
    EXPECT_FALSE(bw_view_leave_out_shot("x01_gamestart", "haikei", "BG", true));
}

// There are two slots, and a new creature takes the first one whose note has gone stale. A third
// creature noted while both are fresh is not covered here.
TEST_F(CutsceneTest, TwoLeftOutCreaturesAreRememberedFor200Ms) {
    int a = 0, b = 0, c = 0;
    next();
    bw_view_note_left_out_creature(&a);
    bw_view_note_left_out_creature(&b); // slot 0 fresh: slot 1
    EXPECT_TRUE(bw_view_creature_left_out(&a));
    EXPECT_TRUE(bw_view_creature_left_out(&b));
    EXPECT_FALSE(bw_view_creature_left_out(&c));
    next(0.25);
    EXPECT_FALSE(bw_view_creature_left_out(&a));
    bw_view_note_left_out_creature(&c); // slot 0 stale: slot 0
    EXPECT_TRUE(bw_view_creature_left_out(&c));
    // The note for b still sits in slot 1 but is 0.25 s old, so its age alone makes the answer
    // false.
    EXPECT_FALSE(bw_view_creature_left_out(&b));
}

} // namespace
} // namespace zbtest::vrview

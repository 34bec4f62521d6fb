// The scene camera's planes in the headset: margins from the head's turning
// speed, the snap-turn sides, the 85 degree edge, the far distances, the
// switches (each configuration in its own child, as they are read once),
// inputs that must never cull more, and the cutscene's cut.
#include <cstdlib>
#include <map>
#include <vector>
#include <string>

#include "tests/pc_port/vr_render/view/view_fixture.h"
#include "tests/support/child_process.h"

namespace {

using viewtest::plane_angle_deg;
using viewtest::scene;
using zbtest::vrfake::runtime;

// Tests tell three outcomes apart by the planes: marked means the culling left them alone, open
// means it lets everything through, and anything else is a computed frustum. A point is visible
// when its dot product with the normal is not below d.
class PopinCull : public viewtest::ViewTest {
protected:
    // The game's own planes: every plane a marker the culling must keep.
    static void mark_planes(Camera& c) {
        // Each d differs by its index, so a plane that was rewritten or moved to another slot
        // shows up.
        for (int i = 0; i < c.num; ++i) c.objects[i] = Plane(0.0f, 0.0f, 1.0f, 1000.0f + i);
    }
    static bool planes_marked(const Camera& c) {
        for (int i = 0; i < c.num; ++i)
            if (c.objects[i].d != 1000.0f + i) return false;
        return true;
    }
    static bool planes_open(const Camera& c) {
        // With d at -1e29 or lower no point in reach can fall on the culled side, so such a plane
        // culls nothing.
        for (int i = 0; i < c.num; ++i)
            if (c.objects[i].d > -1e29f || c.objects[i].normal.y != 1.0f) return false;
        return true;
    }
    // Two frames turning the head at `degPerSecond` (the second frame's own
    // time `frameTime`).
    static void turn(float degPerSecond, float hz, float frameTime) {
        // The first frame gives the starting heading and the second turns by degPerSecond / hz:
        // 300 at 90 Hz is 3.33 degrees in 1/90 s. Both speed calls are needed, since a speed takes
        // two headings. frame.dt is overwritten after head_frame so that the frame time can differ
        // from the refresh step.
        runtime().frame.refreshHz = hz;
        viewtest::head_frame(1.0 / hz, 0.0f);
        bw_render_head_turn_speed();
        viewtest::head_frame(1.0 / hz, degPerSecond / hz);
        runtime().frame.dt = frameTime;
        bw_render_head_turn_speed();
    }
};

TEST_F(PopinCull, MarginsFollowTheHeadsTurningSpeed) {
    EXPECT_FLOAT_EQ(bw_render_popin_margin(), 4.0f) << "a still head at 90 Hz";
    EXPECT_FLOAT_EQ(bw_render_popin_margin_wide(), 6.0f);
    struct Case {
        float speed, hz, frameTime, margin;
    };
    // The margin is 4 degrees plus twice what the head turns in one step, up to 30. The step is
    // the longer of the frame time and the refresh interval, which itself counts as at most 1/30
    // s. So 1500 deg/s would give 37.3 and is held at 30, and 100 deg/s with a 0.05 s frame gives
    // 14 where 1/90 s would give 6.2.
    const Case cases[] = {
        {300.0f, 90.0f, 0.008f, 4.0f + 2.0f * 300.0f / 90.0f}, // about 10.7
        {1500.0f, 90.0f, 0.008f, 30.0f},                       // capped
        {300.0f, 24.0f, 0.008f, 4.0f + 2.0f * 300.0f / 30.0f}, // a 24 Hz headset steps by 1/30 s
        {100.0f, 90.0f, 0.05f, 4.0f + 2.0f * 100.0f * 0.05f},  // a longer frame time counts
    };
    for (const Case& c : cases) {
        // The margin follows a speed peak, so without the reset a faster case would still show in
        // the next one.
        bw_render_popin_reset_for_tests();
        turn(c.speed, c.hz, c.frameTime);
        EXPECT_NEAR(bw_render_head_speed_peak(), c.speed, c.speed * 0.01f) << c.speed << " at " << c.hz;
        EXPECT_NEAR(bw_render_popin_margin(), c.margin, 0.05f) << c.speed << " deg/s at " << c.hz << " Hz";
    }
}

TEST_F(PopinCull, SnapTurningWidensOnlyTheSidesAndNoEdgePassesEightyFiveDegrees) {
    runtime().settings.snapAngleDeg = 45.0f;
    pcvr::HandState& right = runtime().frame.hands[1];
    right.connected = true;
    struct Case {
        float x, y, side;
    };
    // The side margin is the snap angle, given when the stick leans more sideways than up or down,
    // to either side. At (0.5, 0.6) the vertical part is larger, so no snap turn is expected.
    for (const Case c : {Case{0.5f, 0.1f, 45.0f}, Case{0.5f, 0.6f, 0.0f}, Case{-0.4f, 0.2f, 45.0f}}) {
        right.stick[0] = c.x;
        right.stick[1] = c.y;
        EXPECT_FLOAT_EQ(bw_render_popin_side_margin(), c.side) << c.x << "," << c.y;
    }
    right.stick[0] = 0.5f;
    right.stick[1] = 0.1f;
    // With 40 the edge stays under the limit: the half width at 60 degrees and 4:3 is 37.6, so
    // 37.6 + 4 + 40 = 81.6. The 45 used above would give 86.6 and run into the 85 degree limit.
    runtime().settings.snapAngleDeg = 40.0f;
    camera().updatePlanes();
    const float halfH = std::atan(std::tan(30.0f * 0.017453292f) * 4.0f / 3.0f) * 57.29578f;
    EXPECT_NEAR(plane_angle_deg(camera().objects[0]), halfH + 4.0f + 40.0f, 0.01f) << "the left edge";
    EXPECT_NEAR(std::asin(camera().objects[2].normal.z * -1.0f) * 57.29578f, 30.0f + 4.0f, 0.01f)
        << "the lower edge takes no side margin";
    // The stick is still pushed sideways, so the turn mode alone removes the margin.
    runtime().settings.turnMode = 1;
    EXPECT_FLOAT_EQ(bw_render_popin_side_margin(), 0.0f) << "smooth turning";
    runtime().settings.turnMode = 0;
    // 37.6 + 4 + 90 would be 131.6 degrees. Past 90 the space between the two side planes narrows
    // again, so a larger margin would cull more; hence the limit. The right plane mirrors the left
    // and measures 180 - 85 = 95.
    runtime().settings.snapAngleDeg = 90.0f;
    camera().updatePlanes();
    EXPECT_NEAR(plane_angle_deg(camera().objects[0]), 85.0f, 0.01f);
    EXPECT_NEAR(plane_angle_deg(camera().objects[1]), 180.0f - 85.0f, 0.01f);
}

TEST_F(PopinCull, PlayPlanesPullTheApexBackAndBoundTheFar) {
    camera().mFar = 1000.0f;
    camera().updatePlanes();
    EXPECT_FLOAT_EQ(camera().mFar, 12800.0f) << "the far plane raised";
    // Units per metre in play, as opposed to the 10 that the cutscene tests set in the mapping.
    const float metre = 15.6f;
    EXPECT_NEAR(camera().objects[5].d, -metre, 1e-3f) << "the near plane through the apex 1 m behind the eye";
    EXPECT_FLOAT_EQ(camera().objects[4].d, -5000.0f) << "culling to 5000 ahead";
    EXPECT_TRUE(camera().isVisible(Vector3f(0, 0, -4999), 0.0f));
    EXPECT_FALSE(camera().isVisible(Vector3f(0, 0, -5001), 0.0f));
    EXPECT_TRUE(camera().isVisible(Vector3f(0, 0, 5), 0.0f)) << "just behind the eye, inside the apex";

    camera().mOverrideOn = true;
    camera().mFarOverride = 3000.0f;
    // Set again because the update above raised it to 12800; otherwise the check that it is kept
    // would start from the wrong value.
    camera().mFar = 1000.0f;
    camera().updatePlanes();
    EXPECT_FLOAT_EQ(camera().mFar, 1000.0f) << "a fixed camera keeps its far";
    EXPECT_FLOAT_EQ(camera().objects[4].d, -3000.0f) << "and culls at its fixed far";
}

// In play, a doubtful input makes bw_render_popin_cull return with the planes as they were. Each
// step undoes the previous condition before setting its own, so one reason at a time is tested.
TEST_F(PopinCull, InputsThatCannotBeTrustedNeverCullMore) {
    Camera& c = camera();
    c.updatePlanes();
    mark_planes(c);
    // The first row now has length 2. Plane normals and distances built from it would be scaled
    // too, so the view can't be used.
    scene().views[0].m[0][0] = 2.0f; // a row not of unit length
    bw_render_popin_cull(&c);
    EXPECT_TRUE(planes_marked(c)) << "rows not unit length";

    scene().views[0] = Matrix34f{};
    scene().count = 2;
    bw_render_popin_cull(&c);
    EXPECT_TRUE(planes_marked(c)) << "two visible viewports and no headset index";
    EXPECT_EQ(bw_render_scene_camera(), nullptr);

    scene().count = 1;
    c.num = 5;
    bw_render_popin_cull(&c);
    EXPECT_TRUE(planes_marked(c)) << "fewer than six planes in play";
    c.num = 6;

    runtime().backend = pcvr::Backend::Flat;
    bw_render_popin_cull(&c);
    EXPECT_TRUE(planes_marked(c)) << "VR off";
}

// Unlike in play, an immersive cutscene with a doubtful head or mapping opens the planes instead
// of keeping the ones already there.
TEST_F(PopinCull, CutscenesOpenWhatTheHeadCannotBeTrustedFor) {
    Camera& c = camera();
    scene().immersive = true;
    runtime().frame.head.tracked = false;
    // The mapping is made valid first, so the untracked head is the one reason left to open the
    // planes.
    runtime().mapping.mapped = 1;
    runtime().mapping.unitsPerMetre = 10.0f;
    bw_render_popin_cull(&c);
    EXPECT_TRUE(planes_open(c)) << "an untracked head";

    runtime().frame.head.tracked = true;
    runtime().mapping.mapped = 0;
    viewtest::head_frame(1.0 / 90.0, 0.0f);
    c.updatePlanes();
    EXPECT_TRUE(planes_open(c)) << "an unmapped world";

    runtime().mapping.mapped = 1;
    c.updatePlanes();
    EXPECT_FALSE(planes_open(c)) << "the two eyes' planes";
    // 3 m at 10 units per metre, so the near plane lies 30 units behind the head.
    EXPECT_NEAR(c.objects[5].d, -30.0f, 1e-3f) << "the apex 3 m behind the head";
    EXPECT_FLOAT_EQ(c.objects[4].normal.z, 1.0f) << "the far plane faces the head's back";
}

TEST_F(PopinCull, ACutOpensEveryPlaneForItsTick) {
    Camera& c = camera();
    scene().immersive = true;
    scene().cutsceneDriven = true;
    runtime().mapping.mapped = 1;
    runtime().mapping.unitsPerMetre = 10.0f;
    // The first update has no earlier pose to compare with; it sets the one that the jump is
    // measured from.
    c.updatePlanes();
    EXPECT_FALSE(planes_open(c));
    scene().views[0].m[0][3] = 120.0f; // 12 m to the side
    c.updatePlanes();
    EXPECT_TRUE(planes_open(c)) << "a 12 m jump";
    EXPECT_EQ(bw_render_popin_cuts(), 1u);
    // From 120 to 130 is 10 units, or 1 m. That is movement rather than a cut, and it pulls the
    // apex back to 30 + 2 * 10 = 50 units.
    scene().views[0].m[0][3] = 130.0f; // 1 m: no cut
    c.updatePlanes();
    EXPECT_FALSE(planes_open(c));
    EXPECT_NEAR(c.objects[5].d, -(30.0f + 2.0f * 10.0f), 1e-2f) << "the apex pulled back by twice the tick's movement";
    const float a = 45.0f * 0.017453292f;
    // Going back from 130 is a 13 m jump in itself, so this update takes it up unchecked. The next
    // one then differs by the rotation alone.
    scene().views[0] = Matrix34f{};
    c.updatePlanes();
    scene().views[0].m[0][0] = std::cos(a);
    scene().views[0].m[0][2] = -std::sin(a);
    scene().views[0].m[2][0] = std::sin(a);
    scene().views[0].m[2][2] = std::cos(a);
    c.updatePlanes();
    EXPECT_TRUE(planes_open(c)) << "a 45 degree turn";
}

// The children: one configuration of switches each.
class PopinChild : public PopinCull {
protected:
    void SetUp() override {
        // The skip comes before the base SetUp, so a normal run of the whole suite passes over
        // these tests without setting up a view. They check little themselves: they print values,
        // and the PopinSwitches tests compare the text.
        if (!zbtest::is_child()) GTEST_SKIP() << "runs in a child of PopinSwitches";
        PopinCull::SetUp();
    }
};

TEST_F(PopinChild, Far) {
    camera().mFar = 50000.0f;
    camera().updatePlanes();
    std::printf("far %.0f cull %.0f plane %.0f\n", bw_render_popin_far(), bw_render_popin_cull_far(),
                -camera().objects[4].d);
    // Well under the lowest far distance, so the printed value shows what the camera is raised to.
    camera().mFar = 100.0f;
    camera().updatePlanes();
    std::printf("raised %.0f\n", camera().mFar);
}

TEST_F(PopinChild, Enabled) {
    // The times fall on and between the 10 s boundaries of the A/B run, so both halves are sampled
    // twice and the return to the first once.
    for (double t : {0.0, 5.0, 10.0, 15.0, 20.0}) {
        runtime().frame.time = t;
        std::printf("at %.0f %d\n", t, bw_render_popin_enabled() ? 1 : 0);
    }
    std::fflush(stdout);
}

TEST_F(PopinChild, Cuts) {
    scene().immersive = true;
    scene().cutsceneDriven = true;
    runtime().mapping.mapped = 1;
    runtime().mapping.unitsPerMetre = 10.0f;
    // 42 updates make 41 cuts: the first has nothing before it, and each later one jumps 12 m to
    // or fro.
    for (int i = 0; i <= 41; ++i) {
        scene().views[0].m[0][3] = (i % 2) * 120.0f;
        camera().updatePlanes();
    }
    std::printf("cuts %u\n", bw_render_popin_cuts());
}

TEST_F(PopinChild, Margin) {
    // The left-hand stick this time, at -0.9, so a snap to the side counts from this hand as well.
    // 600 deg/s at 90 Hz gives 4 + 2 * 600 / 90 = 17.3.
    runtime().frame.hands[0].connected = true;
    runtime().frame.hands[0].stick[0] = -0.9f;
    turn(600.0f, 90.0f, 0.008f);
    std::printf("margins %.1f %.1f side %.1f\n", bw_render_popin_margin(), bw_render_popin_margin_wide(),
                bw_render_popin_side_margin());
}

TEST_F(PopinChild, ViewHook) {
    camera().updatePlanes();
    // 91 views are just enough to see the camera described a second time, 90 views after the
    // first.
    for (int view = 0; view < 91; ++view) bw_render_popin_camera(&camera());
    std::printf("open %d\n", planes_open(camera()) ? 1 : 0);
}

zbtest::ChildResult child(const char* test, std::map<std::string, std::string> env) {
    zbtest::ChildOptions opt;
    opt.env = std::move(env);
    // Switches set in the shell that runs the suite would pass on to the child, so those a test
    // doesn't name are removed. The loop below takes the named ones off this list, or they would
    // be both set and removed.
    opt.unset_env = {"BRIMWATER_POPIN",          "BRIMWATER_POPIN_AB",     "BRIMWATER_POPIN_FAR",
                     "BRIMWATER_POPIN_CULL_FAR", "BRIMWATER_POPIN_MARGIN", "BRIMWATER_LOG_POPIN",
                     "BRIMWATER_TEST_NOCULL"};
    for (const auto& [name, value] : opt.env) std::erase(opt.unset_env, name);
    zbtest::ChildResult r = zbtest::run_self(std::string("PopinChild.") + test, opt);
    // A failed expectation in the child gives a non-zero exit, so it fails the parent test too,
    // with the child's output as the message.
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    return r;
}

size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    // The search moves on by one character, so overlapping matches would count as well; the texts
    // looked for here can't overlap themselves.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A far distance of 50 falls back to the default 12800, while 20000 is taken. The culling distance
// is a separate switch, so 8000 moves the far culling plane and leaves the camera's far at 20000.
TEST(PopinSwitches, FarDistances) {
    std::string out = child("Far", {{"BRIMWATER_POPIN_FAR", "50"}}).out;
    EXPECT_NE(out.find("far 12800 cull 5000 plane 5000"), std::string::npos) << out;
    EXPECT_NE(out.find("raised 12800"), std::string::npos) << "50 is ignored: " << out;
    out = child("Far", {{"BRIMWATER_POPIN_CULL_FAR", "8000"}, {"BRIMWATER_POPIN_FAR", "20000"}}).out;
    EXPECT_NE(out.find("far 20000 cull 8000 plane 8000"), std::string::npos) << out;
}

TEST(PopinSwitches, AFixedMarginHoldsBothAndDropsTheSides) {
    std::string out = child("Margin", {{"BRIMWATER_POPIN_MARGIN", "2"}}).out;
    EXPECT_NE(out.find("margins 2.0 2.0 side 0.0\n"), std::string::npos) << out;
    // A negative value leaves both margins following the head's speed, as in the run without the
    // switch, but the side margin is expected to be 0 here too.
    out = child("Margin", {{"BRIMWATER_POPIN_MARGIN", "-1"}}).out;
    EXPECT_NE(out.find("margins 17.3 45.0 side 0.0\n"), std::string::npos) << "a negative margin is not used: " << out;
    out = child("Margin", {}).out;
    EXPECT_NE(out.find("margins 17.3 45.0 side 30.0\n"), std::string::npos) << out;
}

TEST(PopinSwitches, TheViewHookOpensForNoCullAndDescribesTheCamera) {
    std::string out = child("ViewHook", {{"BRIMWATER_TEST_NOCULL", "1"}, {"BRIMWATER_LOG_POPIN", "1"}}).out;
    EXPECT_NE(out.find("open 1\n"), std::string::npos) << out;
    EXPECT_EQ(count_of(out, "[popin] camera: "), 2u) << "the first view and the 91st: " << out;
    EXPECT_NE(out.find("[popin] camera: near 1.0 far 128000 (fixed 0, scene camera 0, view 60.0 deg x 1.33), fog "
                       "-1..-1, head 1 immersive 0, margin 4.0 deg (+0 at the sides), objects to 5000, 0 cuts "
                       "(NOCULL)\n"),
              std::string::npos)
        << out;
    // Without either switch the same calls leave the computed planes in place and print no
    // description.
    out = child("ViewHook", {}).out;
    EXPECT_NE(out.find("open 0\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("[popin] camera: "), std::string::npos) << "no log without BRIMWATER_LOG_POPIN";
}

TEST(PopinSwitches, OffAndTheAbAlternation) {
    std::string out = child("Enabled", {{"BRIMWATER_POPIN_AB", "10"}}).out;
    EXPECT_NE(out.find("at 0 1\nat 5 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("at 10 0\nat 15 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("at 20 1"), std::string::npos) << out;
    // The three lines belong to 0, 10 and 20 s, so the state at the start is announced too. The
    // samples at 5 and 15 s change nothing and add none.
    EXPECT_EQ(count_of(out, "[popin] A/B: the "), 3u) << "one line at each change: " << out;
    EXPECT_NE(out.find("[popin] A/B: the old culling from t=10.0"), std::string::npos) << out;
    for (const char* off : {"0", "0x", "00"}) {
        out = child("Enabled", {{"BRIMWATER_POPIN", off}}).out;
        // The newline in the pattern ties it to the flag at the end of a line, so the time in "at
        // 0 1" isn't counted. Five matches mean off at all five times.
        EXPECT_EQ(count_of(out, " 0\n"), 5u) << off << ": " << out;
    }
    out = child("Enabled", {{"BRIMWATER_POPIN", "1"}}).out;
    EXPECT_EQ(count_of(out, " 1\n"), 5u) << out;
}

TEST(PopinSwitches, CutsAreCountedAndTheFirstFortyPrinted) {
    const std::string out = child("Cuts", {{"BRIMWATER_LOG_POPIN", "1"}}).out;
    EXPECT_NE(out.find("cuts 41"), std::string::npos) << out;
    // The counter goes on to 41 while the log stops at 40 lines, so the two limits are checked
    // apart.
    EXPECT_EQ(count_of(out, "[popin] the scene camera cut "), 40u);
    EXPECT_NE(out.find("[popin] the scene camera cut 1: 12.0 m, 0 deg in a tick\n"), std::string::npos) << out;
}

} // namespace

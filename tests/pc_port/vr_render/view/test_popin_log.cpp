// The hole log (BRIMWATER_LOG_POPIN, read once: its cases run in a child):
// what counts as a hole against the two eyes, beyond the culling distance,
// behind the head, the printed lines' limit, views per frame and an
// untracked head.
#include <string>

#include "Game/hooks/vr_render.h"
#include "Sys/Sphere.h"

#include "tests/pc_port/vr_render/view/view_fixture.h"
#include "tests/support/child_process.h"

namespace {

using zbtest::vrfake::runtime;

// Each case needs a process that started with the log switched on, so the plain run skips them all
// and PopinLog runs them in a child.
class PopinLogChild : public viewtest::ViewTest {
protected:
    void SetUp() override {
        if (!zbtest::is_child()) GTEST_SKIP() << "runs in the child of PopinLog";
        ViewTest::SetUp();
        runtime().mapping.mapped = 1;
        // Ten units make a metre here, so z -40 is 4 m ahead and z -5200 is 520 m.
        runtime().mapping.unitsPerMetre = 10.0f;
        viewtest::head_frame(0.01, 0.0f);
    }
    static void culled(float x, float y, float z, float r) { bw_render_popin_note_object("kurage", x, y, z, r, false); }
};

TEST_F(PopinLogChild, Holes) {
    ASSERT_TRUE(bw_render_popin_log_on());
    bw_render_popin_note_object("seen", 0, 0, -100, 10, true);
    culled(0, 0, -5200, 100);
    bw_render_popin_tally(5000.0f);
    PopinLogCounts c = bw_render_popin_log_counts();
    EXPECT_EQ(c.tested, 2);
    EXPECT_EQ(c.culled, 1);
    EXPECT_EQ(c.beyond, 1) << "5200 ahead with radius 100 lies beyond 5000";
    EXPECT_EQ(c.leftOut, 0);
    EXPECT_EQ(c.kept, 0u) << "the list is cleared after each tally";

    // With radius 300 the near side is at 5200 - 300 = 4900, inside the 5000 limit, so this one is
    // a hole; with radius 100 it was at 5100.
    culled(0, 0, -5200, 300);
    culled(0, 0, 500, 10); // behind the head
    culled(0, 0, -40, 5);  // 4 m ahead
    bw_render_popin_tally(5000.0f);
    c = bw_render_popin_log_counts();
    EXPECT_EQ(c.leftOut, 2) << "radius 300 reaches inside; behind the head is no hole";
    EXPECT_EQ(c.near, 1);
    EXPECT_EQ(c.holeLines, 1) << "the hole at 520 m is counted, not printed";
    EXPECT_EQ(c.views, 2);
    EXPECT_EQ(c.viewsWithHoles, 1);

    viewtest::head_frame(0.01, 0.0f);
    for (int i = 0; i < 301; ++i) culled(0, 0, -50, 1);
    // One line is already printed and the limit runs on across tallies, so 299 of these 301 holes
    // get a line. A distance of 0 puts none of them beyond. The second tally finds an empty list
    // but still counts as a view.
    bw_render_popin_tally(0.0f);
    bw_render_popin_tally(0.0f);
    c = bw_render_popin_log_counts();
    EXPECT_EQ(c.leftOut, 2 + 301);
    EXPECT_EQ(c.holeLines, 300) << "the 301st hole is counted, not printed";
    EXPECT_EQ(c.views, 4) << "two views in one frame count two";

    viewtest::head_frame(0.01, 0.0f, false);
    culled(0, 0, -50, 1);
    bw_render_popin_tally(5000.0f);
    EXPECT_EQ(bw_render_popin_log_counts().leftOut, 2 + 301) << "an untracked head counts none";
    // Without a tracked head the answer is -1, which callers must keep apart from 0, outside both
    // eyes.
    EXPECT_EQ(bw_render_sphere_in_eyes(0, 0, -50, 1, nullptr, nullptr, nullptr), -1);

    // The step of a full second makes the next tally print the summary that the parent looks for
    // as "t=1.0".
    viewtest::head_frame(1.0, 0.0f);
    bw_render_popin_tally(5000.0f);
}

TEST_F(PopinLogChild, TheCreaturesHookReportsItsCulledOnes) {
    ASSERT_TRUE(bw_render_popin_log_enabled());
    // The last argument is true for a culled creature, the reverse of bw_render_popin_note_object,
    // where true means seen.
    bw_render_log_popin("zibbet", Sys::Sphere(Vector3f(0, 0, -40), 5), true);
    bw_render_log_popin("zibbet", Sys::Sphere(Vector3f(0, 0, -40), 5), false);
    bw_render_log_popin(nullptr, Sys::Sphere(Vector3f(0, 0, -45), 5), true);
    const PopinLogCounts c = bw_render_popin_log_counts();
    EXPECT_EQ(c.tested, 3);
    EXPECT_EQ(c.culled, 2);
    // Only the culled ones wait in the list for the tally; the seen one is just counted as tested.
    EXPECT_EQ(c.kept, 2u);
    bw_render_popin_tally(5000.0f);
    EXPECT_EQ(bw_render_popin_log_counts().leftOut, 2);
}

TEST_F(PopinLogChild, EyesSeeTheirOwnEdges) {
    float metres = 0, along = 0, angle = 0;
    EXPECT_EQ(bw_render_sphere_in_eyes(0, 0, -100, 1, &metres, &along, &angle), 1);
    EXPECT_FLOAT_EQ(metres, 10.0f);
    EXPECT_FLOAT_EQ(along, 100.0f);
    EXPECT_NEAR(angle, 0.0f, 1e-3f);
    // The eyes see 45 degrees to each side: just outside, not; a radius that
    // reaches back across the edge, yes.
    EXPECT_EQ(bw_render_sphere_in_eyes(-110, 0, -100, 1, nullptr, nullptr, nullptr), 0);
    // The centre is (110 - 100) / 1.414 = 7.1 units outside the 45 degree edge: radius 1 falls
    // short, radius 10 reaches in. The angle is still the centre's, atan(110 / 100) = 47.7.
    EXPECT_EQ(bw_render_sphere_in_eyes(-110, 0, -100, 10, nullptr, nullptr, &angle), 1);
    EXPECT_NEAR(angle, 47.7f, 0.1f);
}

TEST(PopinLog, CountsHolesAgainstTheEyes) {
    zbtest::ChildOptions opt;
    opt.env["BRIMWATER_LOG_POPIN"] = "1";
    const zbtest::ChildResult r = zbtest::run_self("PopinLogChild.*", opt);
    // The child's own failed expectations show up here as a non-zero exit code; the searches below
    // check only the printed text.
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_NE(r.out.find("[popin] hole: t=0.01 frame 2 kurage at 4.0 m, 0 deg off the line of sight (r 5), head 0 "
                         "deg/s\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("[popin] t=1.0"), std::string::npos) << "the summary after a second: " << r.out;
    EXPECT_NE(r.out.find(" at 4.5 m, 0 deg "), std::string::npos) << "a creature without a name: " << r.out;
    EXPECT_NE(r.out.find("frame 2 ? at 4.5 m"), std::string::npos) << r.out;
}

} // namespace

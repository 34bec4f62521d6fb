// The view's test and log switches, each read once: every configuration runs
// in a child process of its own with the variable set before the first read,
// and is its own suite, so its own CTest entry.
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>
#include <string>

#include "tests/pc_port/vr_view/view_fixture.h"
#include "tests/pc_port/vr_view/switch_run.h"
#include "tests/support/child_process.h"

namespace zbtest::vrview {
namespace {

// The aliases below all name this one class; TEST_F takes its suite name from the alias as
// written, which is what gives each switch a separate suite without a class of its own.
class SwitchRun : public ViewTest {
protected:
    // In the parent: runs this same case in a fresh program with the
    // variables set and answers what it printed (empty). In that child: runs
    // the body, whose answer is its exit status.
    std::string run(const std::map<std::string, std::string>& env, const std::function<bool()>& body) {
        return runSwitchCase(env, body);
    }
    // Only the parent checks what the child printed.
    static bool parent() { return !is_child(); }
    // Holds the right stick for a time counted in frames at 90 a second, so 0.5 s is 45 steps.
    // Rounding keeps a product just under a whole number from losing a frame. The stick is left
    // held on return; a caller that needs it centred must do so itself.
    void holdPeek(double seconds, float y = 1.0f) {
        frame().hands[1].stick[1] = y;
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 90.0)); ++i) step();
    }
};

// A body can answer only true or false, so the two numbers go to stderr, or a failed child would
// not tell what it measured. A NaN fails the comparison and so counts as not near.
bool near(float a, float b, float tolerance) {
    if (std::fabs(a - b) <= tolerance) return true;
    std::fprintf(stderr, "%g is not %g\n", a, b);
    return false;
}

using ViewSwitchEyeUnitsOne = SwitchRun;
TEST_F(ViewSwitchEyeUnitsOne, IsIgnored) {
    // The body takes no step first: the scale must already be Kestor's own straight after SetUp,
    // with the 1 having changed nothing.
    run({{"BRIMWATER_TEST_EYE_UNITS", "1"}}, [&] { return near(bw_view_units_per_metre(), kKestorUnits, 1e-4f); });
}

using ViewSwitchEyeUnits = SwitchRun;
TEST_F(ViewSwitchEyeUnits, SetsTheScaleWhateverTheCaptain) {
    run({{"BRIMWATER_TEST_EYE_UNITS", "30"}}, [&] {
        world().captain.voice = 1;
        settings().worldScale = 1.5f;
        step();
        // 30 units over the 1.6 m head height is 18.75 units a metre, and the world scale of 1.5
        // makes it 28.125. The captain is switched to model 1 to show that the scale no longer
        // follows him.
        return near(bw_view_units_per_metre(), 30.0f / 1.6f * 1.5f, 1e-4f) && bw_view_captain_model() == 1;
    });
}

using ViewSwitchTrueEye = SwitchRun;
TEST_F(ViewSwitchTrueEye, PutsTheEyeAtTheCaptainsEyes) {
    const std::string out = run({{"BRIMWATER_TEST_TRUE_EYE", ""}}, [&] {
        step();
        // Both are checked: the flag that the switch was taken, and the height that must match the
        // one in the log line.
        return bw_view_true_eye() && near(bw_view_eye_units(), 13.5f, 1e-5f);
    });
    if (parent()) {
        EXPECT_NE(out.find("[VR] your eye: Kestor's eyes, 13.5 units over his feet"), std::string::npos) << out;
    }
}

using ViewSwitchLogListener = SwitchRun;
TEST_F(ViewSwitchLogListener, TellsTheCamerasApart) {
    const std::string out = run({{"BRIMWATER_LOG_LISTENER", ""}}, [&] {
        step();
        for (int i = 0; i < 90; ++i) {
            // Declared inside the loop so that each of the 90 calls starts from the same game ear,
            // whatever the call before wrote into p and m.
            float p[3] = {100.0f, 10.0f, 150.0f}, m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
            if (!bw_view_listener_at_head(p, m)) return false;
        }
        return true;
    });
    if (parent()) {
        EXPECT_NE(out.find("[VR] listener: camera 0 (playing Kestor): our listener "), std::string::npos) << out;
    }
    if (parent()) {
        EXPECT_NE(out.find("[VR] listener: the game's ear (Kestor's camera, camera 0) was "), std::string::npos);
    }
}

using ViewSwitchGameListener = SwitchRun;
TEST_F(ViewSwitchGameListener, KeepsTheGamesOwn) {
    run({{"BRIMWATER_TEST_GAME_LISTENER", ""}}, [&] {
        step();
        float p[3] = {1, 2, 3}, m[3][4] = {};
        // Three signs that the view kept out: it answers false, the position passed in is
        // unchanged, and the fake's copyListener was not called.
        return !bw_view_listener_at_head(p, m) && p[0] == 1.0f && world().copies == 0;
    });
}

// The peek ends on a frame the VR update missed; the walking stick is held.
bool walksOnAfterPeek(SwitchRun& t, const std::function<void()>& stepFn, pcvr::FrameState& f) {
    (void)t;
    // Raises the peek with the right stick, lets go while the left one is pushed, and answers
    // whether the captain walks at the first update after the peek. Both peek-wait suites share it
    // and expect opposite answers.
    stepFn();
    f.hands[1].stick[1] = 1.0f;
    for (int i = 0; i < 60; ++i) stepFn();
    f.hands[1].stick[1] = 0.0f;
    f.hands[0].stick[1] = 1.0f;
    // Frames without the VR update (the play frame leaves it out while held).
    for (int i = 0; i < 60 && bw_view_peek_active(); ++i) {
        zbtest::vrfake::advance(1.0 / 90.0);
        bw_view_frame_mode(2);
        const float* c = world().captain.position;
        float v[3][4], a, b, n;
        bw_view_play_camera(c[0], c[1], c[2], v, &a, &b, &n);
    }
    // The first update since the stick was pushed; the walk input is read straight after it, as a
    // later update could blur whether the stick had to wait.
    bw_view_update();
    float x = 0.0f, y = 0.0f, speed = 0.0f;
    bw_view_walk_input(&x, &y, &speed);
    return y > 0.5f;
}

using ViewSwitchPeekWaitsUnset = SwitchRun;
TEST_F(ViewSwitchPeekWaitsUnset, TheCaptainWalksOn) {
    // No variable is set here, so this is the default the next suite is compared with.
    const std::string out = run({}, [&] {
        return walksOnAfterPeek(
            *this, [&] { step(); }, frame());
    });
    if (parent()) {
        EXPECT_NE(out.find("[VR] peek 1: back down with the walking stick held: he walks on\n"), std::string::npos)
            << out;
    }
}

using ViewSwitchPeekWaits = SwitchRun;
TEST_F(ViewSwitchPeekWaits, TheStickWaitsForTheCentre) {
    const std::string out = run({{"BRIMWATER_TEST_PEEK_WAITS", ""}}, [&] {
        // Negated: the child succeeds when the held stick gives no walk.
        return !walksOnAfterPeek(
            *this, [&] { step(); }, frame());
    });
    if (parent()) {
        EXPECT_EQ(out.find("he walks on"), std::string::npos) << out;
    }
}

using ViewSwitchLogPeekRay = SwitchRun;
TEST_F(ViewSwitchLogPeekRay, LogsTheRayDown) {
    // Asking for 100 units and getting 100 back shows that nothing cuts the room short; the logged
    // ray is a check beside the answer and must not change it.
    const std::string out = run({{"BRIMWATER_LOG_PEEK_RAY", ""}}, [&] { return bw_view_room_above(100.0f) == 100.0f; });
    if (parent()) {
        EXPECT_NE(out.find("[VR] peek ray check: down from 20 units over his feet: the floor (his feet at 0.0)\n"
                           "[VR] peek ray check: the floor at 0.0 (normal y 1.00)\n"),
                  std::string::npos)
            << out;
    }
}

using ViewSwitchPeekRoom = SwitchRun;
TEST_F(ViewSwitchPeekRoom, CapsTheRise) {
    const std::string out = run({{"BRIMWATER_TEST_PEEK_ROOM", "5"}}, [&] {
        step();
        holdPeek(0.5);
        // The log gives the same rise in units: 4.4 m at 12.5 units a metre is 55.
        return near(bw_view_state().rise, 4.4f, 1e-4f);
    });
    if (parent()) {
        EXPECT_NE(out.find("the view rises (4.4 m = 55 units, under a ceiling)"), std::string::npos) << out;
    }
}

using ViewSwitchPeekViewRaise = SwitchRun;
TEST_F(ViewSwitchPeekViewRaise, KeepsYourOwnSize) {
    const std::string out = run({{"BRIMWATER_TEST_PEEK_VIEW", "raise"}}, [&] {
        step();
        holdPeek(0.6);
        // The peek must be up as well, since an unchanged scale would also be true of a view that
        // had not risen.
        return bw_view_peek_up() && near(mapping().unitsPerMetre, kKestorUnits, 1e-4f);
    });
    if (parent()) {
        EXPECT_NE(out.find("your own size, nothing under you (x1.00"), std::string::npos) << out;
    }
}

using ViewSwitchPeekFlick = SwitchRun;
TEST_F(ViewSwitchPeekFlick, KnocksTheCaptainBackOnce) {
    const std::string out = run({{"BRIMWATER_TEST_PEEK_FLICK", "0.1"}}, [&] {
        world().captain.facing = 0.0f;
        step();
        holdPeek(1.0);
        // The hold goes on for 0.9 s after the knock, so a count of 1 shows it is not repeated.
        // Facing 0 looks along +z, so a push backwards has a negative z speed.
        return world().knockBacks == 1 && near(world().knock[1], -200.0f, 1e-3f);
    });
    if (parent()) {
        EXPECT_NE(out.find("[VR] test: knock-back 0.1 s into the peek\n"), std::string::npos) << out;
    }
}

using ViewSwitchLogWallRay = SwitchRun;
TEST_F(ViewSwitchLogWallRay, LogsEveryTenthRay) {
    const std::string out = run({{"BRIMWATER_LOG_WALL_RAY", ""}}, [&] {
        // Puts the wall at x 105, between the feet at 100 and the eye at 106, so the ray has to
        // cross it.
        world().wallX = world().captain.position[0] + 5.0f;
        // Eleven is the fewest calls that reach a second logged line when one in ten is logged.
        for (int i = 0; i < 11; ++i) bw_view_wall_ray(world().captain.position[0] + 6.0f, 20.0f, 200.0f, 2.0f);
        return true;
    });
    if (parent()) {
        EXPECT_NE(out.find("[VR] wall ray: feet (100.0 0.0 200.0) eye (106.0 20.0 200.0) 2.0 units out: a wall; at +12 "
                           "units: a wall\n"),
                  std::string::npos)
            << out;
    }
    size_t lines = 0;
    // Searching on from at + 1 steps past the match just found; from at itself it would find the
    // same line for ever.
    for (size_t at = out.find("[VR] wall ray"); at != std::string::npos; at = out.find("[VR] wall ray", at + 1))
        ++lines;
    if (parent()) {
        EXPECT_EQ(lines, 2u);
    } // the 1st and the 11th
}

using ViewSwitchLeanMax = SwitchRun;
TEST_F(ViewSwitchLeanMax, HoldsTheLeanShorter) {
    run({{"BRIMWATER_TEST_LEAN_MAX", "0.3"}}, [&] {
        step();
        // Sets a lean of half a metre, in world units, directly; the next step has to bring it
        // back to 0.3 m.
        bw_view_state().lean[0] = 0.5f * kKestorUnits;
        step();
        return near(bw_view_state().lean[0], 0.3f * kKestorUnits, 1e-3f);
    });
}

using ViewSwitchBodyAtHead = SwitchRun;
TEST_F(ViewSwitchBodyAtHead, FadesAsInsideABody) {
    const std::string out = run({{"BRIMWATER_TEST_BODY_AT_HEAD", "0.05"}}, [&] {
        // The case adds no enemy of its own, so the body comes from the switch. Ten frames give
        // the fade time to reach full.
        for (int i = 0; i < 10; ++i) step();
        return near(comfort().fade, 1.0f, 1e-6f);
    });
    if (parent()) {
        EXPECT_NE(out.find("[VR] head inside an enemy's body (type 1000, 0.30 m in"), std::string::npos) << out;
    }
}

using ViewSwitchLogComfort = SwitchRun;
TEST_F(ViewSwitchLogComfort, LogsEveryHeadView) {
    const std::string out = run({{"BRIMWATER_LOG_COMFORT", ""}}, [&] {
        // The head stays where SetUp put it, which is the 1.60 m eye height in the expected line.
        step();
        step();
        return true;
    });
    if (parent()) {
        EXPECT_NE(
            out.find("[VR comfort] f 3 eye 1.60 m over the ground, past the captain 0.00 m, wall face -100.00 m, "
                     "body -100.00 m, off 0.00 m walking 0 state 0 | fades: ground/wall/body 0.00 stray 0.00 total "
                     "0.00 | carried 0.00"),
            std::string::npos)
            << out;
    }
}

using ViewSwitchFaceWall = SwitchRun;
TEST_F(ViewSwitchFaceWall, PutsTheCaptainBeforeTheNearestWall) {
    const std::string out = run({{"BRIMWATER_TEST_FACE_WALL", ""}}, [&] {
        // The captain starts at x 100, so the wall stands at 200. He must end half a metre, 6.25
        // units, short of it at 193.75, turned to +x, which is a facing of a quarter turn.
        world().wallX = world().captain.position[0] + 100.0f;
        for (int i = 0; i < 300; ++i) step();
        return near(world().captain.position[0], 200.0f - 0.5f * kKestorUnits, 1e-2f) &&
               near(world().captain.facing, kViewPi / 2.0f, 1e-4f);
    });
    if (parent()) {
        EXPECT_NE(out.find("[Brimwater] test: a wall 100 units off; the captain put 6 units short of it, facing it"),
                  std::string::npos)
            << out;
    }
    if (parent()) {
        EXPECT_NE(out.find("[Brimwater] test: the eye 2 units ahead of him: no wall 0.0 units\n"), std::string::npos);
    }
    if (parent()) {
        // With the wall 6.25 units ahead, an eye 2 units ahead has not reached it, while one 8
        // units ahead is 1.75 past it, printed as 1.8. The 6 in the first line is the same 6.25
        // rounded.
        EXPECT_NE(out.find("[Brimwater] test: the eye 8 units ahead of him: past the wall's face by 1.8 units\n"),
                  std::string::npos);
    }
}

} // namespace
} // namespace zbtest::vrview

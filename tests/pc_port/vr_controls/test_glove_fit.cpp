// The glove fit against scripted head and controller poses: arming, the
// hold, each refusal's sentence, a good hold's stored rotations, and the
// ways a fit ends without changing the fit in force.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_controls/glove_fit.h"
#include "pc_port/vr_controls/glove_frame.h"
#include "tests/support/scoped_env.h"
#include "tests/support/vr_runtime_fake.h"

namespace {

using zbtest::vrfake::runtime;

// One call of the prompt callback. State 0 is no prompt, 1 is a fit waiting or holding, and 2 is
// fitted. The text is copied into a string, so a recorded prompt does not depend on how long the
// callback's pointer lives.
struct Prompt {
    int32_t state;
    std::string text;
    float progress;
};
// The counters are globals because the callbacks are lambdas without captures, which cannot reach
// members of the fixture. SetUp has to clear them, or one case's saves and prompts would be
// counted in the next.
int g_saves = 0;
std::vector<Prompt> g_prompts;

struct V {
    float x, y, z;
};
V add(V a, V b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V sub(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V mul(V a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Needs a vector with some length, since it divides by that length without a check.
V unit(V a) { return mul(a, 1.0f / std::sqrt(dot(a, a))); }
// Right-handed order: x cross y gives z, so {1,0,0} and {0,1,0} give {0,0,1}. hold_at relies on
// this when it builds the glove's first axis from the other two.
V cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

class GloveFitTest : public testing::Test {
protected:
    // Also called by hand between the cases of the refusal test, so it must set up everything a
    // fit reads. Both resets come before hold_at, which asks bw_play_glove_frame and so needs the
    // glove state to be clean.
    void SetUp() override {
        zbtest::vrfake::reset();
        bw_play_glove_reset_for_tests();
        bw_play_glove_fit_reset_for_tests();
        g_saves = 0;
        g_prompts.clear();
        GloveFitCalls calls{[] { ++g_saves; },
                            [](int32_t s, const char* t, float p) {
                                g_prompts.push_back({s, t ? t : "", p});
                            }};
        bw_play_set_glove_fit_calls(&calls);
        runtime().frame.head.tracked = true;
        runtime().frame.head.pose = pcvr::kIdentity34;
        // The fourth column of a pose is its position, in metres. The eye height of 1.6 must agree
        // with E in hold_at, or the offsets would no longer be measured from the eyes.
        runtime().frame.head.pose.m[1][3] = 1.6f;
        hold_at(0, {-0.2f, -0.3f, -0.5f});
        hold_at(1, {0.2f, -0.3f, -0.5f});
        triggers(0.0f);
    }
    void TearDown() override {
        bw_play_set_glove_fit_calls(nullptr);
        bw_play_glove_fit_reset_for_tests();
    }

    // A controller pose that puts the hand's glove point at `offset` from
    // the eyes with the glove turned as the arm points (the built-in fit
    // would then be the player's own), then turned by a half turn about the
    // controller's own z axis when `upsideDown`.
    static void hold_at(int hand, V offset, bool upsideDown = false) {
        pcvr::HandState& h = runtime().frame.hands[hand];
        h.connected = true;
        h.grip.tracked = true;
        // The side of the body: +1 for the right hand, -1 for the left. It mirrors the shoulder
        // and the outward axis, so one set of sums serves both hands.
        const float v = hand ? 1.0f : -1.0f;
        // Eyes, forward and right for an upright head looking along -z. These are constants, so
        // turning the head in the runtime's frame does not turn the hands with it.
        const V E{0.0f, 1.6f, 0.0f}, F{0, 0, -1}, R{1, 0, 0};
        const V G = add(E, offset);
        // An estimated shoulder: 18 cm to the hand's side, 6 cm behind the eyes and 24 cm below
        // them. For the right hand that is (0.18, 1.36, 0.06).
        const V S = sub(sub(add(E, mul(R, 0.18f * v)), mul(F, 0.06f)), V{0, 0.24f, 0});
        // The glove's third axis runs from the hand back to the shoulder, opposite to where the
        // arm points. With the right hand at (0.2, 1.3, -0.5) it is about (-0.04, 0.11, 0.99).
        const V a = unit(sub(S, G));
        const V vr = mul(R, v);
        // The outward direction with its part along the arm taken away, which leaves the two axes
        // square to each other. This is the back of the hand, and facing it outward is what puts
        // the thumbs up. The arm must not point exactly sideways, or nothing would be left to
        // normalise.
        const V p = unit(sub(vr, mul(a, dot(vr, a))));
        // The first axis is the second crossed with the third, which makes the three a proper
        // rotation and not a mirror image.
        const V glove[3] = {cross(p, a), p, a};
        pcvr::Mat34 B;
        // Sampling leaves the player's glove correction out of B. It is switched off again at
        // once, so that it does not stay on for the code under test.
        bw_play_set_glove_sampling(true);
        bw_play_glove_frame(B, hand);
        bw_play_set_glove_sampling(false);
        // Rc = glove x B^T (B's rotation columns b0..b2).
        float rc[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                const float g[3] = {glove[0].x, glove[1].x, glove[2].x};
                const float gy[3] = {glove[0].y, glove[1].y, glove[2].y};
                const float gz[3] = {glove[0].z, glove[1].z, glove[2].z};
                // The row picks the same component from the three glove axes, because those axes
                // are the columns of the wanted matrix. B is a rotation, so its transpose undoes
                // it: Rc times B then gives the glove's directions back.
                const float* row = r == 0 ? g : r == 1 ? gy : gz;
                rc[r][c] = row[0] * B.m[c][0] + row[1] * B.m[c][1] + row[2] * B.m[c][2];
            }
        // Negating two columns is a half turn and keeps the matrix a rotation; negating one would
        // mirror it. It must come before the position is worked out, so that the glove point stays
        // at G and just the turn is wrong.
        if (upsideDown)
            for (int r = 0; r < 3; ++r) rc[r][0] = -rc[r][0], rc[r][1] = -rc[r][1];
        pcvr::Mat34& pose = h.grip.pose;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) pose.m[r][c] = rc[r][c];
            // Where the glove point lies from the controller, turned into the room. Subtracting it
            // from G places the controller so that its glove point lands exactly on G.
            const float t = rc[r][0] * B.m[0][3] + rc[r][1] * B.m[1][3] + rc[r][2] * B.m[2][3];
            pose.m[r][3] = (r == 0 ? G.x : r == 1 ? G.y : G.z) - t;
        }
    }
    static void triggers(float value) {
        runtime().frame.hands[0].trigger = value;
        runtime().frame.hands[1].trigger = value;
    }
    // Runs `frames` VR frames of play; returns what they logged.
    static std::string run(int frames) {
        // GoogleTest allows one stdout capture at a time, so neither run nor start may be called
        // while another capture is open.
        testing::internal::CaptureStdout();
        for (int i = 0; i < frames; ++i) {
            zbtest::vrfake::advance(1.0 / 90.0);
            bw_play_glove_fit_step(true);
        }
        return testing::internal::GetCapturedStdout();
    }
    static std::string start() {
        testing::internal::CaptureStdout();
        bw_play_start_glove_fit();
        return testing::internal::GetCapturedStdout();
    }
};

} // namespace

TEST_F(GloveFitTest, AGoodHoldStoresBothRotationsAndSavesOnce) {
    EXPECT_EQ(start(),
              "[VR] glove fit: started: hold the controllers as in play, arms out, thumbs up, and pull both triggers "
              "(now the built-in fit)\n");
    EXPECT_TRUE(bw_play_glove_fit_running());
    EXPECT_STREQ(bw_play_glove_fit_label(), "Fitting...");
    run(2); // released: armed
    triggers(1.0f);
    const std::string log = run(50);
    // rfind with position 0 looks at the very start of the log, so no other line may come before
    // the fitted one.
    EXPECT_EQ(log.rfind("[VR] glove fit: fitted (try 1, ", 0), 0u) << log;
    // Zero degrees is expected because hold_at derives the controller poses from the built-in fit
    // itself.
    EXPECT_NE(log.find("left 0 deg from the built-in fit, right 0 deg"), std::string::npos) << log;
    EXPECT_FALSE(bw_play_glove_fit_running());
    EXPECT_STREQ(bw_play_glove_fit_label(), "");
    EXPECT_EQ(g_saves, 1);
    const pcvr::VrSettings* s = bw_vr_settings();
    EXPECT_TRUE(s->handFitted);
    const GloveFitRecord& row = bw_play_builtin_glove_fit(1);
    float d = 0;
    // Compares two rotations by the dot product of their quaternions. A quaternion and its
    // negative are the same turn, so the sum may be near 1 or -1 and the absolute value is taken.
    for (int i = 0; i < 4; ++i) d += s->handRotationR[i] * row.rotation[i];
    EXPECT_NEAR(std::fabs(d), 1.0f, 1e-3f) << "the right glove as the built-in one";
    ASSERT_FALSE(g_prompts.empty());
    EXPECT_EQ(g_prompts.back().state, 2);
    // The fitted prompt for 4 s, then none.
    run(300);
    EXPECT_EQ(g_prompts.back().state, 2);
    // The 300 frames before this are 3.3 s, within the prompt's time. These 100 bring it to at
    // least 4.4 s, past its end.
    run(100);
    EXPECT_EQ(g_prompts.back().state, 0);
    EXPECT_EQ(g_saves, 1);
}

TEST_F(GloveFitTest, TriggersAlreadyPulledDoNothingUntilReleasedAndPulledAgain) {
    triggers(1.0f);
    start();
    // Counted after the start, so a pulse given by the start itself would not disturb the counts
    // below.
    const size_t pulses = runtime().pulses.size();
    // A full second with the triggers held, longer than the 50 frames that complete a hold
    // elsewhere. Silence here means the hold has not begun.
    EXPECT_EQ(run(90), "");
    EXPECT_EQ(runtime().pulses.size(), pulses);
    EXPECT_EQ(g_prompts.back().state, 1);
    EXPECT_EQ(g_prompts.back().progress, 0.0f);
    triggers(0.3f); // not below 0.25: still not armed
    run(3);
    triggers(1.0f);
    EXPECT_EQ(run(60), "");
    // One frame below 0.25 is enough to arm the fit, and 0.7 then counts as pulled without
    // reaching the end of the trigger's travel.
    triggers(0.2f);
    run(1);
    triggers(0.7f);
    run(10);
    EXPECT_EQ(runtime().pulses.size(), pulses + 2) << "the hold began: a tick on each controller";
    EXPECT_GT(g_prompts.back().progress, 0.0f);
    // Moving a controller 5 cm restarts the hold with a new tick.
    hold_at(1, {0.25f, -0.3f, -0.5f});
    run(1);
    EXPECT_EQ(runtime().pulses.size(), pulses + 4);
    EXPECT_EQ(g_prompts.back().progress, 0.0f);
    // The 50 frames are counted from the restart, so the hold completes afresh at the new
    // position.
    EXPECT_NE(run(50).find("fitted"), std::string::npos);
}

TEST_F(GloveFitTest, EachPoseThatCannotBeRightHasItsSentence) {
    struct Case {
        const char* what;
        void (*pose)();
        const char* sentence;
    };
    // The poses are lambdas without captures, kept as plain function pointers. Each one spoils a
    // single thing in the good pose SetUp leaves, so the sentence shows which check refused it.
    const Case cases[] = {
        {"crossed hands",
         [] {
             hold_at(0, {0.2f, -0.3f, -0.5f}), hold_at(1, {-0.2f, -0.3f, -0.5f});
         },
         "Left controller in the left hand, right in the right."},
        {"a hand above the eyes",
         [] {
             hold_at(0, {-0.2f, 0.1f, -0.5f});
         },
         "Keep both hands below your eyes."},
        {"hands near the face",
         [] {
             hold_at(1, {0.2f, -0.3f, -0.1f});
         },
         "Stretch both arms out in front of you."},
        {"arms sideways",
         [] {
             // The hand is level with the shoulder, 1.32 m out from it and 0.32 m ahead, so the
             // arm points about 76 degrees away from forward. It is still 26 cm in front of the
             // eyes, unlike the 10 cm of the case before.
             hold_at(1, {1.5f, -0.24f, -0.26f});
         },
         "Point both arms forward."},
        {"upside down",
         [] {
             hold_at(0, {-0.2f, -0.3f, -0.5f}, true);
         },
         "Hold the controllers as in play, thumbs up."},
        {"looking up",
         [] {
             pcvr::Mat34& head = runtime().frame.head.pose;
             // A quarter turn about x. The head looks along minus its third column, which becomes
             // (0, 1, 0), straight up, while the hands stay where they were.
             head.m[1][1] = 0, head.m[1][2] = -1, head.m[2][1] = 1, head.m[2][2] = 0;
         },
         "Look straight ahead."},
    };
    for (const Case& c : cases) {
        // GoogleTest has already called SetUp once and will call TearDown once more after the
        // body, so both must bear being run twice in a row.
        SetUp();
        c.pose();
        start();
        run(2);
        triggers(1.0f);
        const std::string log = run(50);
        EXPECT_NE(log.find(std::string("[VR] glove fit: try 1 refused: ") + c.sentence + " ("), std::string::npos)
            << c.what << ": " << log;
        // A refusal does not end the fit: it keeps running for another try, and neither the fitted
        // flag nor the save is touched.
        EXPECT_TRUE(bw_play_glove_fit_running()) << c.what;
        EXPECT_EQ(g_prompts.back().text, c.sentence) << c.what;
        EXPECT_FALSE(bw_vr_settings()->handFitted) << c.what;
        EXPECT_EQ(g_saves, 0) << c.what;
        TearDown();
    }
}

TEST_F(GloveFitTest, AMenuPressCancelsAndWaitingGivesUpTheFitKept) {
    runtime().settings.handFitted = true;
    // A mark in the stored rotation. Finding it unchanged at the end shows that cancelling and
    // giving up both leave the old fit alone.
    runtime().settings.handRotationL[0] = 0.5f;
    EXPECT_NE(start().find("(now fitted)"), std::string::npos);
    run(2);
    runtime().frame.hands[1].menu.pressed = 1;
    EXPECT_EQ(run(1), "[VR] glove fit: cancelled after 0 tries; the fit stays as fitted\n");
    runtime().frame.hands[1].menu.pressed = 0;
    EXPECT_FALSE(bw_play_glove_fit_running());
    EXPECT_EQ(g_prompts.back().state, 0);
    start();
    // One jump of 46 s in place of thousands of frames; the next single step has to notice that
    // the waiting time is over.
    zbtest::vrfake::advance(46.0);
    EXPECT_EQ(run(1), "[VR] glove fit: given up after 0 tries; the fit stays as fitted\n");
    EXPECT_EQ(runtime().settings.handRotationL[0], 0.5f);
    EXPECT_EQ(g_saves, 0);
    start();
    // Captured by hand because run passes true for play going on, and this step has to say that
    // play has stopped.
    testing::internal::CaptureStdout();
    zbtest::vrfake::advance(1.0 / 90.0);
    bw_play_glove_fit_step(false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[VR] glove fit: stopped (play stopped)\n");
}

TEST_F(GloveFitTest, TheTestSwitchStartsOneFitAfterItsPlayTime) {
    zbtest::ScopedEnv env("ZIBBET_VR_TEST_FIT", "1");
    // SetUp did its reset before the variable existed, so the fit is reset again with the switch
    // in place.
    bw_play_glove_fit_reset_for_tests();
    EXPECT_EQ(run(80), "");
    // The 80 silent frames are 0.89 s and these 20 reach 1.11 s, so the start must fall between
    // the two.
    const std::string log = run(20);
    EXPECT_NE(log.find("[VR] glove fit: started"), std::string::npos) << log;
    runtime().frame.hands[0].menu.pressed = 1;
    run(1);
    runtime().frame.hands[0].menu.pressed = 0;
    EXPECT_EQ(run(200).find("started"), std::string::npos) << "never again in the run";
}

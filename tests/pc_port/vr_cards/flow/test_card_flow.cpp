// The first start's cards one after the other, the A / X button's tap and
// hold, and the comfort vignette and fade.
#include <cmath>

#include "tests/pc_port/vr_cards/flow/card_flow_fixture.h"

namespace zbtest::cardflow {
namespace {

using zbtest::vrfake::Pulse;

// Floats are compared within small margins because the recorded values may not match the literals
// bit for bit. The hand is an integer and has to match exactly: 1 is the right hand, 0 the other.
bool samePulse(const Pulse& p, int hand, float s, float hz, float a) {
    return p.hand == hand && std::fabs(p.seconds - s) < 1e-6f && std::fabs(p.hertz - hz) < 1e-3f &&
           std::fabs(p.amplitude - a) < 1e-6f;
}

// Returns std::string::npos, the largest size_t, when the line is not in the log. The order checks
// below lean on that.
size_t at(const std::string& log, const char* line) { return log.find(line); }

TEST_F(CardFlowTest, AFirstStartShowsWelcomeQuestionAndControlsInTurn) {
    step();
    EXPECT_TRUE(state().welcomeUp);
    // 0.9 is far enough over to count as a flick. The stick stays there on purpose until the
    // question is up, so that the same push meets the second card too.
    hand(1).stick[0] = 0.9f; // a flick of the main (right) hand
    step();
    EXPECT_FALSE(state().welcomeUp);
    ASSERT_FALSE(runtime().pulses.empty());
    EXPECT_TRUE(samePulse(runtime().pulses.back(), 1, 0.02f, 160.0f, 0.4f));
    EXPECT_TRUE(settings().welcomeDone);
    EXPECT_TRUE(bw_comfort_take_settings_changed());
    step();
    EXPECT_TRUE(state().micUp);
    seconds(1.0); // the same push does not answer: the stick is not back yet
    EXPECT_TRUE(state().micUp);
    // The stick has to be seen at rest for one step before a new push counts. Without this step
    // the 0.9 below would be the old push going on, and the question would stay up.
    hand(1).stick[0] = 0.0f;
    step();
    hand(1).stick[0] = 0.9f;
    step();
    EXPECT_FALSE(state().micUp);
    EXPECT_EQ(settings().micUse, 1);
    step();
    // One copy of the log is searched for all five lines, so their positions can be compared.
    const std::string log = output();
    const size_t welcome = at(log, "[VR] first start: the welcome card (snap turning)\n");
    const size_t away = at(log, "[VR] first start: the welcome card put away (a flick): snap turning, as it was\n");
    const size_t question = at(log, "[VR] first start: the microphone question\n");
    const size_t yes = at(log, "[VR] first start: Use My Microphone - yes\n");
    const size_t controls = at(log, "[VR] controls card: first play (12 s)\n");
    // This one check covers the other four lines as well. A missing line gives npos, which is less
    // than nothing, so the chain welcome < away < question < yes < controls breaks at the first
    // line that is not there.
    ASSERT_NE(controls, std::string::npos) << log;
    EXPECT_LT(welcome, away);
    EXPECT_LT(away, question);
    EXPECT_LT(question, yes);
    EXPECT_LT(yes, controls);
    EXPECT_NE(log.find("[VR audio] Use My Microphone: yes - Mic Whistle, Zibbet Hear You and Zibbet Parrot on\n"),
              std::string::npos);
    EXPECT_TRUE(settings().micWhistle);
}

TEST_F(CardFlowTest, AScriptedRunGoesStraightToTheControlsCard) {
    // Set before fresh(), so that the run started there already finds the variable.
    setenv("ZIBBET_VR_SCRIPT", "1", 1);
    fresh();
    step();
    const std::string log = output();
    EXPECT_EQ(log.find("the welcome card"), std::string::npos);
    EXPECT_EQ(log.find("microphone question"), std::string::npos);
    EXPECT_NE(log.find("[VR] controls card: first play (12 s)\n"), std::string::npos) << log;
    // The environment belongs to the whole process, so a variable left behind would make later
    // tests scripted runs too. The checks above are EXPECTs, which carry on after a failure, so
    // this line is still reached.
    unsetenv("ZIBBET_VR_SCRIPT");
}

TEST_F(CardFlowTest, AxLetGoBeforeOneSecondIsATapAndHeldOneSecondSkipsForGood) {
    struct Case {
        double held;
        bool skipped;
        int sound;
    };
    // The two cases stand on either side of the one second limit: 0.9 s stays a tap, while 1 s
    // plus one frame at 90 Hz is past it whatever the rounding. The sound goes with the outcome, 1
    // for the tap and 2 for the skip.
    for (const Case c : {Case{0.9, false, 1}, Case{1.0 + 1.0 / 90.0, true, 2}}) {
        fresh();
        step();
        seconds(0.3 + 1.0 / 90.0); // a hold starts once the card has had the button 0.3 s
        ASSERT_TRUE(state().welcomeUp);
        hand(1).secondary.down = 1;
        seconds(c.held);
        hand(1).secondary.down = 0;
        // A tap is only known once the button is let go, so the release needs a step of its own
        // before the results are read.
        step();
        EXPECT_FALSE(state().welcomeUp) << c.held;
        EXPECT_EQ(settings().hintsDone, c.skipped) << c.held;
        EXPECT_EQ(bw_comfort_take_button_sound(), c.sound) << c.held;
        const std::string log = output();
        if (c.skipped) {
            EXPECT_NE(log.find("[VR] first start: the welcome and the tutorial skipped for good (A / X held 1 s)\n"),
                      std::string::npos);
            // A pulse adds at most 1, as it can match only one of the two hands. The skip is to be
            // felt in both, which makes 2, and the differing strength, length and pitch keep the
            // flick's pulse out of the count.
            int both = 0;
            for (const Pulse& p : runtime().pulses)
                both += samePulse(p, 0, 0.05f, 120.0f, 0.5f) + samePulse(p, 1, 0.05f, 120.0f, 0.5f);
            EXPECT_EQ(both, 2);
        } else {
            EXPECT_NE(log.find("[VR] first start: the welcome card put away (A / X): snap turning, as it was\n"),
                      std::string::npos);
        }
    }
}

TEST_F(CardFlowTest, AButtonHeldAsTheCardComesUpDoesNothingUntilLetGo) {
    // Down before the first step, so the card never sees the button go from up to down. Two
    // seconds would otherwise be plenty for a skip.
    hand(1).secondary.down = 1;
    step();
    seconds(2.0);
    EXPECT_TRUE(state().welcomeUp);
    EXPECT_FALSE(settings().welcomeDone);
    // -1 stands for no sound waiting: the held button gave neither the tap's 1 nor the skip's 2.
    EXPECT_EQ(bw_comfort_take_button_sound(), -1);
}

TEST_F(CardFlowTest, AViveWandsMenuButtonInTheMainHandIsAx) {
    CardNeighbours n{};
    n.controllerFamily = [](int) { return ControllerFamily::ViveWand; };
    bw_comfort_set_neighbours(&n);
    // With the welcome done and the question answered, the controls card is the first to come up.
    // Its timer above zero is how the test knows it is showing.
    settings().welcomeDone = true;
    settings().micUse = 1;
    step();
    ASSERT_TRUE(state().controlsTimer > 0.0f);
    // Gets well past the 0.3 s a card must have had the button before a hold may start, and leaves
    // most of the card's 12 s, so the timer cannot run out by itself during the checks.
    seconds(2.0);
    pcvr::setButton(hand(1).menu, true); // the main hand's: A / X, not "put away"
    step();
    // Read one step after the press: a button that puts the card away would have set the timer to
    // 0 by now, as the other hand's does below. The button stays down for the second that follows,
    // which completes the hold and sets hintsDone.
    EXPECT_GT(state().controlsTimer, 0.0f);
    seconds(1.0);
    EXPECT_TRUE(settings().hintsDone) << output();
    pcvr::setButton(hand(1).menu, false);
    fresh();
    // The neighbours and both settings are given again after fresh(), so the second half does not
    // depend on what a restart keeps.
    bw_comfort_set_neighbours(&n);
    settings().welcomeDone = true;
    settings().micUse = 1;
    step();
    seconds(2.0);
    pcvr::setButton(hand(0).menu, true); // the other hand's puts the card away
    step();
    EXPECT_EQ(state().controlsTimer, 0.0f);
    EXPECT_NE(output().find("[VR] controls card put away by a button\n"), std::string::npos);
}

TEST_F(CardFlowTest, TheMotionWarningWaitsForTheFirstStartCards) {
    settings().cutsceneMode = 1;
    settings().welcomeDone = true; // the microphone question is next
    step();
    ASSERT_TRUE(state().micUp);
    seconds(1.0);
    EXPECT_EQ(state().warningAlpha, 0.0f) << "not over the question";
    // Turned off before the answer, so that no controls card follows the question. It would be one
    // more first start card for the warning to wait for.
    settings().controlsCard = false;
    hand(1).stick[0] = 0.9f;
    step();
    // The push is held half a second and then brought back to rest, so the stick is at zero by the
    // time the warning is looked for.
    seconds(0.5);
    hand(1).stick[0] = 0.0f;
    step();
    ASSERT_FALSE(state().micUp);
    seconds(0.5);
    EXPECT_GT(state().warningAlpha, 0.0f);
    EXPECT_NE(output().find("[VR] immersive cutscenes: the motion warning shows (just chosen)\n"), std::string::npos);
}

// A request for the walk vignette lasts two frames, so a caller that wants it to stay has to
// repeat it. The level eases instead of jumping, which is why the test compares neighbouring
// frames: up in N, further up in N + 1, down in N + 2.
TEST_F(CardFlowTest, AWalkVignetteCountsInItsFrameAndTheNextOnly) {
    settings().welcomeDone = true;
    settings().micUse = 1;
    settings().controlsCard = false;
    float v[3] = {};
    for (int f = 0; f < 3; ++f) {
        // The frame is spelled out here instead of using step(), so that the request falls between
        // the clock's advance and the update of the same frame.
        zbtest::vrfake::advance(1.0 / 90.0);
        if (f == 0) bw_comfort_set_walk_vignette(1.0f); // frame N only
        bw_comfort_set_play_state(false, true);
        bw_comfort_update();
        v[f] = bw_comfort_vignette();
    }
    EXPECT_GT(v[0], 0.0f);
    EXPECT_GT(v[1], v[0]) << "N + 1 still counts";
    EXPECT_LT(v[2], v[1]) << "N + 2 no longer does";
}

TEST_F(CardFlowTest, CutsFadeOverTheirHeldDurations) {
    struct Case {
        float asked, lasts;
    };
    // Asked durations are held between 0.05 s and 2 s. Kept as asked, 0.01 s would be over long
    // before the ninth step at 0.045 s, and 5 s would still be fading after the tenth at 2 s, so
    // both cases fail without the limits.
    for (const Case c : {Case{0.01f, 0.05f}, Case{5.0f, 2.0f}}) {
        fresh();
        settings().welcomeDone = true;
        settings().micUse = 1;
        bw_comfort_start_fade(c.asked);
        const double dt = c.lasts / 10.0;
        for (int i = 0; i < 9; ++i) step(dt);
        EXPECT_GT(bw_comfort_fade(), 0.05f) << c.asked;
        step(dt);
        // A hundredth of a step more, because ten added tenths may come out just short of the full
        // duration in floating point.
        step(dt * 0.01);
        EXPECT_EQ(bw_comfort_fade(), 0.0f) << c.asked;
    }
}

TEST_F(CardFlowTest, TheComfortLineComesOnlyAtCrossings) {
    settings().welcomeDone = true;
    settings().micUse = 1;
    settings().vignetteStrength = 1.0f;
    // The turn vignette is asked for again before each step, since a single request would not hold
    // it up. The 3 s after the loop pass without requests and let it sink back to zero.
    for (int i = 0; i < 90; ++i) {
        bw_comfort_set_turn_vignette(1.0f);
        step();
    }
    seconds(3.0);
    const std::string log = output();
    int lines = 0;
    // Each search starts one character past the last match, so a line is counted once. Two are
    // expected, one on the way up and one on the way down, however many frames lie between.
    for (size_t p = log.find("[VR] comfort: "); p != std::string::npos; p = log.find("[VR] comfort: ", p + 1)) ++lines;
    EXPECT_EQ(lines, 2) << log;
    EXPECT_EQ(bw_comfort_vignette(), 0.0f);
}

TEST_F(CardFlowTest, TheSettersCutTheirTexts) {
    TipCard tip;
    // The lengths are chosen around the limits: 80 is cut to 63, 400 to 319 and 20 to 15, while
    // the 15 letters of the second confirm button just fit and stay whole.
    tip.title = std::string(80, 't');
    tip.text = std::string(400, 'x');
    tip.tipControl = {std::string(20, 'c'), 'L'};
    tip.confirmButton = {"A", 0};
    tip.confirmButtonAlt = {std::string(15, 'b'), 'R'};
    bw_comfort_set_tip(tip);
    const TipCard& kept = state().tip;
    EXPECT_EQ(kept.title.size(), 63u);
    EXPECT_EQ(kept.text.size(), 319u);
    EXPECT_EQ(kept.tipControl.name.size(), 15u);
    EXPECT_EQ(kept.tipControl.hand, 'L');
    EXPECT_EQ(kept.confirmButtonAlt.name.size(), 15u);
    // The progress is limited as well as the name: 2.0 is kept as 1.0.
    bw_comfort_set_skip_hint(3, {std::string(30, 'k'), 'R'}, SkipHold::Tap, 2.0f, false);
    EXPECT_EQ(state().skip.control.name.size(), 15u);
    EXPECT_EQ(state().skip.progress, 1.0f);
}

TEST_F(CardFlowTest, ASkipHintShowsFromItsMomentOrAtOnceWhileHeld) {
    struct Case {
        SkipHold hold;
        float progress;
        double wait;
        bool shows;
    };
    // A tap hint is still hidden at about 0.75 s, rising at about 0.95 s and no longer rising at
    // about 4.45 s. The moments lie one frame of 0.05 s after each wait. A hold with 0.2 of its
    // progress done does not wait and rises from the start.
    for (const Case c : {Case{SkipHold::Tap, 0.0f, 0.7, false}, Case{SkipHold::Tap, 0.0f, 0.9, true},
                         Case{SkipHold::Tap, 0.0f, 4.4, false}, Case{SkipHold::Hold, 0.2f, 0.1, true}}) {
        fresh();
        for (double t = 0.0; t < c.wait; t += 0.05) {
            zbtest::vrfake::advance(0.05);
            bw_comfort_set_skip_hint(7, {"B", 0}, c.hold, c.progress, false);
            bw_comfort_update();
        }
        zbtest::vrfake::advance(0.05);
        // The alpha is taken just before the last frame and compared strictly. A hint standing at
        // a steady alpha would read as not showing, so the waits of the showing cases must fall
        // within its rise.
        const float before = state().skip.alpha;
        bw_comfort_set_skip_hint(7, {"B", 0}, c.hold, c.progress, false);
        bw_comfort_update();
        EXPECT_EQ(state().skip.alpha > before, c.shows) << c.wait; // rising while it shows
    }
}

TEST_F(CardFlowTest, TheGlovePromptFadesInOverAQuarterSecondAndOutOverThreeTenths) {
    // 23 frames of 0.01 s at 4 per second make 0.92. Both eyes are drawn in each frame: if the
    // second eye moved the alpha too, it would have reached its top of 1.0 already.
    for (int i = 0; i < 23; ++i) {
        zbtest::vrfake::advance(0.01);
        bw_comfort_show_fit_prompt(1, nullptr, 0.0f);
        bw_comfort_draw_eye(0, true, pcvr::kIdentity34, 0.04f, 0.0f);
        bw_comfort_draw_eye(1, true, pcvr::kIdentity34, 0.04f, 0.0f);
    }
    EXPECT_NEAR(state().fitAlpha, 0.92f, 1e-4f) << "4 per second, once a frame";
    // Three more frames would add 0.12 and give 1.04, so this also shows the stop at 1.0. Drawing
    // the first eye alone is enough to move the alpha.
    for (int i = 0; i < 3; ++i) {
        zbtest::vrfake::advance(0.01);
        bw_comfort_show_fit_prompt(1, nullptr, 0.0f);
        bw_comfort_draw_eye(0, true, pcvr::kIdentity34, 0.04f, 0.0f);
    }
    EXPECT_EQ(state().fitAlpha, 1.0f);
    zbtest::vrfake::advance(0.01); // the request of the last frame still counts
    bw_comfort_draw_eye(0, true, pcvr::kIdentity34, 0.04f, 0.0f);
    EXPECT_EQ(state().fitAlpha, 1.0f);
    // The second frame without a request starts the way out: 0.03 s of the 0.3 s takes off a
    // tenth, leaving 0.9.
    zbtest::vrfake::advance(0.03);
    bw_comfort_draw_eye(0, true, pcvr::kIdentity34, 0.04f, 0.0f);
    EXPECT_NEAR(state().fitAlpha, 0.9f, 1e-4f);
}

} // namespace
} // namespace zbtest::cardflow

// The lessons and tips against a scripted squad and the cards' recorder.
#include "pc_port/vr_view/tutorial.h"
#include "tests/pc_port/vr_view/view_fixture.h"

namespace zbtest::vrview {
namespace {

// What the two callbacks below read and write; they take no context argument, so the state sits in
// a static.
struct Squad {
    int size = 0;
    int saves = 0;
};
Squad& squad() {
    static Squad s;
    return s;
}
int squadSize() { return squad().size; }
void saveSettings() { ++squad().saves; }

class TutorialTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        // The static outlives a case, so size and save count must start from zero here.
        squad() = Squad{};
        TutorialCalls c{};
        c.squadSize = squadSize;
        c.saveSettings = saveSettings;
        bw_view_set_tutorial_calls(&c);
        // No card before the welcome is done: each case starts its lessons.
        settings().welcomeDone = false;
        ASSERT_TRUE(step());
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) step();
    }
};

TEST_F(TutorialTest, AWalkBeforeItsLessonPassesItAsAlreadyDone) {
    // No card yet, but what the player does counts.
    frame().hands[bw_view_walking_hand()].stick[1] = 0.9f;
    frames(80);
    // The stick is centred before the welcome ends, so only the earlier walk can pass the lesson.
    frame().hands[bw_view_walking_hand()].stick[1] = 0.0f;
    settings().welcomeDone = true;
    frames(1);
    EXPECT_NE(output().find("[VR] tutorial: walk already done\n"), std::string::npos);
    EXPECT_EQ(bw_view_tutorial_lesson(), 1);
    EXPECT_EQ(bw_comfort_state().requestStep, 5); // the turn lesson's card
    EXPECT_EQ(bw_comfort_state().requestKind, 1 << bw_view_throwing_hand());
}

TEST_F(TutorialTest, ATapOnThePunchCardEndsTheLessonsForGood) {
    settings().welcomeDone = true;
    for (int i = 0; i < 6; ++i) {
        // Set again before every frame, so each of the six frames gets a tap of its own.
        bw_comfort_state().tutorialEvent = 1;
        frames(1);
    }
    // output() hands over its text only once, so it is kept for both the search and the failure
    // message.
    const std::string log = output();
    EXPECT_NE(log.find("[VR] tutorial: punch skipped (A / X)\n[VR] tutorial: over (all steps)\n"), std::string::npos)
        << log;
    EXPECT_TRUE(settings().hintsDone);
    EXPECT_EQ(squad().saves, 1);
}

TEST_F(TutorialTest, OneHandedPlayNeverShowsTheSwarmTip) {
    settings().welcomeDone = true;
    settings().hintsDone = true;
    settings().tips = true;
    squad().size = 8;
    settings().oneHanded = 2;
    // 3600 frames with a squad of 8; the assert ends the case at the first frame that shows tip 0.
    for (int i = 0; i < 90 * 40; ++i) {
        step();
        ASSERT_NE(bw_view_tip_shown(), 0);
    }
    // Only this setting changes, so the tip appearing within the next 90 frames shows that
    // one-handed play alone held it back.
    settings().oneHanded = 0;
    frames(90);
    EXPECT_EQ(bw_view_tip_shown(), 0);
    EXPECT_EQ(bw_comfort_state().requestStep, 100);
    EXPECT_EQ(bw_comfort_state().tip.title, "Send your squad");
    EXPECT_EQ(bw_comfort_state().tip.text,
              "Hold the right GRIP: your squad rushes where it points - at an enemy, or to carry something.");
    EXPECT_EQ(settings().tipsSeen & 1, 1);
}

} // namespace
} // namespace zbtest::vrview

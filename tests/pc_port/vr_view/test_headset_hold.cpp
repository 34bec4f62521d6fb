// The headset-off hold and the sunset buzz, with a scripted clock and sun.
#include <cmath>

#include "pc_port/vr_view/headset_hold.h"
#include "tests/pc_port/vr_view/view_fixture.h"

namespace zbtest::vrview {
namespace {

struct Sun {
    bool known = true;
    float gauge = 0.5f, alert = 0.8f, sundown = 0.9f;
    float clock = 12.0f;
    std::vector<float> set;
};
Sun& sun() {
    static Sun s;
    return s;
}
float timeOfDay() { return sun().clock; }
bool gauge(float* g, float* a, float* d) {
    *g = sun().gauge;
    *a = sun().alert;
    *d = sun().sundown;
    return sun().known;
}
void setClock(float h) { sun().set.push_back(h); }

class HoldTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        sun() = Sun{};
        const HoldCalls c{timeOfDay, gauge, setClock};
        bw_view_set_hold_calls(&c);
    }
    // A frame with the sun gauge at g and the next (the queue fires first
    // in a frame, so what is due now goes out then); the pulses they gave.
    std::vector<zbtest::vrfake::Pulse> sunFrame(float g) {
        sun().gauge = g;
        const size_t before = zbtest::vrfake::runtime().pulses.size();
        step();
        step();
        const auto& all = zbtest::vrfake::runtime().pulses;
        return {all.begin() + static_cast<long>(before), all.end()};
    }
};

TEST_F(HoldTest, TakenOffInPlayItHoldsAtOnceAndFadesBackIn) {
    ASSERT_TRUE(step());
    frame().onHead = false;
    zbtest::vrfake::advance(1.0 / 90.0);
    EXPECT_EQ(bw_view_frame_mode(2), 2); // the first held frame still answers 2
    EXPECT_TRUE(bw_view_headset_off_hold());
    zbtest::vrfake::advance(1.0 / 90.0);
    EXPECT_EQ(bw_view_frame_mode(2), 4);
    frame().onHead = true;
    zbtest::vrfake::advance(1.0 / 90.0);
    EXPECT_EQ(bw_view_frame_mode(2), 4);
    EXPECT_FALSE(bw_view_headset_off_hold());
    EXPECT_TRUE(bw_view_headset_just_back());
    EXPECT_FALSE(bw_view_state().anchored);
    EXPECT_FLOAT_EQ(comfort().lastFadeSeconds, 0.25f);
    const std::string log = output();
    EXPECT_NE(log.find("[VR] headset off: the stage is held"), std::string::npos) << log;
    EXPECT_NE(log.find("[VR] headset back on after 0.0 s"), std::string::npos) << log;
    // Off in a menu holds nothing.
    frame().onHead = false;
    zbtest::vrfake::advance(1.0 / 90.0);
    EXPECT_EQ(bw_view_frame_mode(1), 1);
    EXPECT_FALSE(bw_view_headset_off_hold());
}

TEST_F(HoldTest, TheCountdownStepAndItsAmplitude) {
    sunFrame(0.94f); // arms silently: step 6
    const auto pulses = sunFrame(0.95f);
    // c = 0.05 / 0.1 * 11 = 5.5: step 5, at 0.25 + 0.05 * 5
    ASSERT_EQ(pulses.size(), 2u);
    EXPECT_FLOAT_EQ(pulses[0].amplitude, 0.5f);
    EXPECT_FLOAT_EQ(pulses[0].seconds, 0.05f);
    EXPECT_FLOAT_EQ(pulses[0].hertz, 160.0f);
    EXPECT_EQ(pulses[0].hand, 0);
    EXPECT_EQ(pulses[1].hand, 1);
    EXPECT_NE(output().find("[VR] sunset buzz: countdown 5\n"), std::string::npos);
}

TEST_F(HoldTest, AJumpedClockBuzzesOnlyTheStepsAfterIt) {
    sunFrame(0.5f);
    EXPECT_TRUE(sunFrame(0.92f).empty()); // past the alert and into the countdown: re-armed silently
    EXPECT_TRUE(sunFrame(0.921f).empty());
    output();
    sunFrame(0.93f);
    const std::string log = output();
    EXPECT_EQ(log.find("the alert"), std::string::npos) << log;
    EXPECT_NE(log.find("countdown 7"), std::string::npos) << log;
    settings().sunsetHaptics = false;
    EXPECT_TRUE(sunFrame(0.94f).empty());
}

TEST_F(HoldTest, TheAlertIsTwoPulsesAndSundownOneLong) {
    sunFrame(0.79f);
    EXPECT_EQ(sunFrame(0.8f).size(), 2u);
    zbtest::vrfake::advance(0.25);
    EXPECT_EQ(sunFrame(0.8f).size(), 2u); // the second alert pulse, 0.22 s later
    output();
    for (float g = 0.8f; g < 0.9995f; g += 0.015f) sunFrame(g);
    sunFrame(0.9995f);
    zbtest::vrfake::advance(0.2);
    const auto last = sunFrame(0.9996f);
    EXPECT_NE(output().find("[VR] sunset buzz: sundown\n"), std::string::npos);
    ASSERT_FALSE(last.empty());
    EXPECT_FLOAT_EQ(last.back().seconds, 0.6f);
    EXPECT_FLOAT_EQ(last.back().amplitude, 0.9f);
}

} // namespace
} // namespace zbtest::vrview

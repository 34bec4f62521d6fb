// Where the cards stand: the dead zone a heading keeps, and a hand's laser
// on the welcome card's button line as the eye pass publishes it.
#include <cmath>

#include "tests/pc_port/vr_cards/flow/card_flow_fixture.h"

namespace zbtest::cardflow {
namespace {

// Radians in one degree. The yaws here are in radians, so 15 degrees is about 0.262.
constexpr float kDegree = 0.017453292f;

// The head turned to a yaw about the vertical, at 1.6 m.
void turnHead(float yaw) {
    // The columns are the head's x, y and z axes and its position. Forward is -z, which comes to
    // (-s, 0, -c), so a positive yaw turns the head to the left: at 30 degrees it looks along
    // (-0.5, 0, -0.87).
    const float c = std::cos(yaw), s = std::sin(yaw);
    runtime().frame.head.pose = pcvr::Mat34{{{c, 0.0f, s, 0.0f}, {0.0f, 1.0f, 0.0f, 1.6f}, {-s, 0.0f, c, 0.0f}}};
}

// A hand's aim pose at `from` looking at `to` (its laser leaves along -z).
void aim(int hand, pcvr::Vec3 from, pcvr::Vec3 to) {
    // z points from the target back to the hand, as the laser leaves along -z. The order of both
    // cross products keeps the axes right-handed. The target must not lie straight above or below
    // the hand, where the first product is zero and gives no x axis.
    const pcvr::Vec3 z = pcvr::unit_or_zero(from - to);
    const pcvr::Vec3 x = pcvr::unit_or_zero(pcvr::cross({0.0f, 1.0f, 0.0f}, z));
    const pcvr::Vec3 y = pcvr::cross(z, x);
    pcvr::Mat34& m = runtime().frame.hands[hand].aim.pose;
    m = pcvr::Mat34{{{x.x, y.x, z.x, from.x}, {x.y, y.y, z.y, from.y}, {x.z, y.z, z.z, from.z}}};
}

using PlaceTest = CardFlowTest;

TEST_F(PlaceTest, AHeadingKeepsItsDeadZoneAndClosesTheExcessAtFourPerSecond) {
    CardHeading heading;
    turnHead(0.0f);
    // The first call sets the heading while the head looks straight ahead, which gives the later
    // turns a known start at yaw 0.
    bw_comfort_follow_heading(heading, 0, kFirstStartDeadZone, {0.0f, 0.0f, -1.0f});
    turnHead(15.0f * kDegree);
    bw_comfort_follow_heading(heading, 0, kFirstStartDeadZone, {0.0f, 0.0f, -1.0f});
    EXPECT_EQ(heading.yaw, 0.0f) << "within the dead zone";
    turnHead(30.0f * kDegree);
    bw_comfort_follow_heading(heading, 1, kFirstStartDeadZone, {0.0f, 0.0f, -1.0f});
    EXPECT_EQ(heading.yaw, 0.0f) << "the right eye moves nothing";
    const float dt = runtime().frame.dt;
    bw_comfort_follow_heading(heading, 0, kFirstStartDeadZone, {0.0f, 0.0f, -1.0f});
    // At 30 degrees the head is 10 past the dead zone of 20, and one call closes 4 * dt of that
    // excess. With a dt of 1/90 s this is about 0.44 degrees.
    EXPECT_NEAR(heading.yaw, 4.0f * dt * 10.0f * kDegree, 1e-6f);
    // Each call takes the same share of what is left, so the excess shrinks towards zero without
    // overshooting, and the heading settles at 30 - 20 = 10 degrees.
    for (int i = 0; i < 400; ++i) bw_comfort_follow_heading(heading, 0, kFirstStartDeadZone, {0.0f, 0.0f, -1.0f});
    EXPECT_NEAR(heading.yaw, 10.0f * kDegree, 1e-4f) << "back to 20 degrees off the head";
}

class LaserTest : public CardFlowTest {
protected:
    // The welcome card up, built and drawn: its button line published.
    void SetUp() override {
        // The first frame starts the card's build, and only a frame drawn after the build is done
        // can show the card and publish its button line. Hence the wait between the two.
        CardFlowTest::SetUp();
        drawFrame();
        waitForBuilds();
        drawFrame();
        ASSERT_EQ(state().buttonLine.lastOwner, ButtonCard::FirstStart) << output();
        const float* r = state().buttonLine.rect;
        // The middle of the rectangle, taken from the card's plane into the space the hands are
        // in, so that aim() can use it.
        button_ = bw_comfort_pose_point(state().buttonLine.pose, 0.5f * (r[0] + r[2]), 0.5f * (r[1] + r[3]), 0.0f);
    }
    // Worked out once in SetUp(), so it is the button's place only as long as the card stays where
    // it was drawn.
    pcvr::Vec3 button_;
};

// The size of the end mark's square as last drawn (its first edge).
float lastMarkSize() {
    // A vertex takes five floats, the first three being its position, so v[5] to v[7] are the
    // second corner. Fewer than two vertices give 0, which no size check below accepts.
    const std::vector<float>& v = cardgl::record().lastVertices;
    if (v.size() < 10) return 0.0f;
    return pcvr::length(pcvr::Vec3{v[5] - v[0], v[6] - v[1], v[7] - v[2]});
}

TEST_F(LaserTest, ALaserTurnsGoldAfterResting03Seconds) {
    const pcvr::Vec3 from{0.2f, 1.3f, -0.3f};
    aim(1, from, button_);
    struct Sample {
        float hover;
        uint8_t red;
        float size;
    };
    std::vector<Sample> seen;
    // 40 frames of 0.01 s carry the hover time to about 0.4 s, past the change at 0.3 s, in steps
    // small enough to land on both sides of it.
    for (int i = 0; i < 40; ++i) {
        drawFrame(0.01);
        const LaserButton& l = state().lasers[1];
        ASSERT_TRUE(l.hit);
        // The end mark is drawn last, so the last texture drawn is its colour. That texture is one
        // texel wide, and the first byte of its upload is the red value: 100 before the change,
        // 209 after.
        const uint32_t colour = cardgl::record().drawnTextures.back();
        uint8_t red = 0;
        for (const cardgl::Upload& u : cardgl::record().uploads)
            if (u.texture == colour && u.width == 1) red = u.first[0];
        seen.push_back({l.hover, red, lastMarkSize()});
    }
    bool blue = false, gold = false;
    for (const Sample& s : seen) {
        if (s.hover >= 0.28f && s.hover < 0.3f) {
            blue = true;
            EXPECT_EQ(s.red, 100) << s.hover;
            EXPECT_NEAR(s.size, 0.014f, 1e-4f);
        }
        if (s.hover >= 0.3f && s.hover < 0.31f) {
            gold = true;
            EXPECT_EQ(s.red, 209) << s.hover;
            EXPECT_NEAR(s.size, 0.018f, 1e-4f);
        }
    }
    // The checks above run only for samples within the two narrow spans. Without the flags the
    // test would pass if no sample fell into them.
    EXPECT_TRUE(blue && gold);
    EXPECT_NE(output().find("[VR] card button: pointed at by the right hand's laser\n"), std::string::npos);
}

TEST_F(LaserTest, APullStartedOffTheButtonPressesNothing) {
    const pcvr::Vec3 from{0.2f, 1.3f, -0.3f};
    // One unit above the button, so the pull begins while the laser is off it. Only then is the
    // laser moved on, with the trigger still held.
    aim(1, from, button_ + pcvr::Vec3{0.0f, 1.0f, 0.0f});
    hand(1).trigger = 1.0f;
    drawFrame();
    aim(1, from, button_);
    for (int i = 0; i < 90; ++i) drawFrame();
    EXPECT_FALSE(state().lasers[1].pressed);
    // The block lasts as long as the trigger is held, so resting on the button for 90 frames does
    // not turn the old pull into a press.
    EXPECT_TRUE(state().lasers[1].blocked);
    EXPECT_TRUE(state().welcomeUp);
    hand(1).trigger = 0.0f;
    // Letting go lifts the block while the laser stays on the button, so the next pull starts
    // there and presses.
    for (int i = 0; i < 40; ++i) drawFrame();
    hand(1).trigger = 1.0f;
    drawFrame();
    EXPECT_TRUE(state().lasers[1].pressed);
    EXPECT_NE(output().find("[VR] card button: pressed with the right hand's laser\n"), std::string::npos);
    EXPECT_NE(output().find("[VR] card button: the first-start question's button line at ("), std::string::npos);
}

} // namespace
} // namespace zbtest::cardflow

// The title scene's Kogane on its own: it walks in straight until it is
// wholly inside the visible range, then wanders and never leaves the range
// until told to; leaving a hidden one does nothing.
#include <gtest/gtest.h>

#include <memory>

#include "FrameTiming.h"
#include "qil/Z2TitleKogane.h"

namespace {

using KoganeUnit = qil::title::Kogane::TUnit;

class KoganeTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame_timing::setForTest(1.0f, true);
        kogane = std::make_unique<qil::title::Kogane::TMgr>();
        kogane->folder.setFrames(40);
        kogane->create(&area);
    }
    void TearDown() override { frame_timing::resetForTest(); }

    qil::title::SceneArea area;
    std::unique_ptr<qil::title::Kogane::TMgr> kogane;
};

} // namespace

TEST_F(KoganeTest, ItWalksInStraightThenWandersInsideTheVisibleRange) {
    KoganeUnit& u = kogane->unit;
    u.enter({600.0f, 0.0f}, {0.0f, 0.0f});
    EXPECT_EQ(u.state, KoganeUnit::kEntering);
    EXPECT_FLOAT_EQ(u.direction.x, -1.0f);
    int frames = 0;
    while (u.state == KoganeUnit::kEntering && frames < 200) {
        u.update();
        EXPECT_FLOAT_EQ(u.position.y, 0.0f);
        ++frames;
    }
    // Wholly inside: the right edge 400 less its 50 of culling radius.
    EXPECT_LE(u.position.x, 350.0f);
    EXPECT_GT(u.position.x, 340.0f);
    for (int f = 0; f < 2000; ++f) {
        u.update();
        ASSERT_TRUE(area.visible.isInCircle(u.position, u.cullRadius)) << f;
        ASSERT_NE(u.state, KoganeUnit::kLeaving) << f;
    }
    u.leave();
    for (int f = 0; f < 400 && u.isActive(); ++f) u.update();
    EXPECT_EQ(u.state, KoganeUnit::kHidden);
    EXPECT_EQ(u.position.x, area.parking.x);
}

TEST_F(KoganeTest, LeavingAHiddenOneDoesNothing) {
    KoganeUnit& u = kogane->unit;
    ASSERT_EQ(u.state, KoganeUnit::kHidden);
    u.leave();
    EXPECT_EQ(u.state, KoganeUnit::kHidden);
    u.update();
    EXPECT_EQ(u.position.x, area.parking.x);
}

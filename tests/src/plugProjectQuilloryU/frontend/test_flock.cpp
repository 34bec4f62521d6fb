// The title flock's rules on its own: standing creatures ease home, the
// neighbour sums are refreshed every tenth frame, the cohesion target's mix
// of home and flock centre, and creatures whose home lies off screen stop.
#include <gtest/gtest.h>

#include <memory>

#include "FrameTiming.h"
#include "qil/Z2TitleZibbet.h"

namespace {

using qil::title::Zibbet::TMgr;
using qil::title::Zibbet::TUnit;

class Flock : public ::testing::Test {
protected:
    void SetUp() override {
        frame_timing::setForTest(1.0f, true);
        flock = std::make_unique<TMgr>();
        flock->createUnits(&area, false);
        // Everyone home, far apart, resting but for the units a test wakes.
        for (int i = 0; i < TMgr::kUnits; ++i) {
            TUnit& u = flock->getUnit(i);
            u.position = u.destination = {float(i % 25) * 30.0f - 360.0f, float(i / 25) * 25.0f - 240.0f};
        }
    }
    void TearDown() override { frame_timing::resetForTest(); }

    qil::title::SceneArea area;
    std::unique_ptr<TMgr> flock;
};

} // namespace

TEST_F(Flock, ACreatureNearHomeStandsAtOnceAndEasesInByATenth) {
    TUnit& u = flock->getUnit(0);
    u.position = u.destination + Vector2f{10.0f, 0.0f}; // closer than the stop distance 20
    u.goHome();
    EXPECT_EQ(u.state, TUnit::kStanding);
    u.update();
    EXPECT_FLOAT_EQ(u.position.x - u.destination.x, 9.0f);
}

TEST_F(Flock, NeighbourSumsAreRefreshedEveryTenthFrame) {
    TUnit& u = flock->getUnit(0);
    TUnit& other = flock->getUnit(1);
    u.setState(TUnit::kBoiding);
    other.setState(TUnit::kStanding);
    other.position = u.position + Vector2f{10.0f, 0.0f};
    flock->updateNeighbours(); // slice 0 (a new round)
    const Vector2f first = u.separation;
    EXPECT_LT(first.x, 0.0f); // pushed away from the neighbour on its right
    other.position = u.position + Vector2f{-10.0f, 0.0f};
    for (int frame = 1; frame < 10; ++frame) {
        flock->updateNeighbours();
        EXPECT_EQ(u.separation.x, first.x) << frame;
    }
    flock->updateNeighbours(); // slice 0 again
    EXPECT_GT(u.separation.x, 0.0f);
}

TEST_F(Flock, TheCohesionTargetMixesHomeAndFlockCentreByTheRatio) {
    struct Case {
        float ratio;
        bool atHome;
    };
    for (const Case c : {Case{0.0f, true}, Case{1.0f, false}}) {
        for (auto& set : flock->boids.sets) set.centreRatio.value = c.ratio;
        flock->boids.update();
        TUnit& u = flock->getUnit(3);
        u.setState(TUnit::kBoiding);
        flock->getUnit(10).setState(TUnit::kStanding); // moves the centre off its home
        flock->slice = TMgr::kSlices;
        flock->updateNeighbours();
        const Vector2f want = c.atHome ? u.destination : flock->centre;
        EXPECT_FLOAT_EQ(u.cohesionTarget.x, want.x) << c.ratio;
        EXPECT_FLOAT_EQ(u.cohesionTarget.y, want.y) << c.ratio;
        EXPECT_NE(flock->centre.x, u.destination.x);
    }
}

TEST_F(Flock, ACreatureHomedOffScreenStopsOnceItLeftTheVisibleRange) {
    TUnit& u = flock->getUnit(7);
    u.destination = {1000.0f, 0.0f};
    u.position = {390.0f, 0.0f};
    u.setState(TUnit::kWalkingHome);
    u.update();
    EXPECT_EQ(u.state, TUnit::kWalkingHome); // still on screen
    u.position = {420.0f, 0.0f};
    u.update();
    EXPECT_EQ(u.state, TUnit::kResting);
    EXPECT_EQ(u.position.x, 1000.0f);
}

TEST_F(Flock, AVanishedCreatureIsCountedOnceAndComesBackWhenAllGather) {
    TUnit& u = flock->getUnit(9);
    u.setState(TUnit::kStanding);
    EXPECT_TRUE(u.vanish());
    EXPECT_FALSE(u.vanish());
    EXPECT_EQ(u.position.x, area.parking.x);
    flock->gather();
    EXPECT_EQ(u.state, TUnit::kResting);
    flock->gatherAll();
    EXPECT_FALSE(u.vanished);
    EXPECT_NE(u.state, TUnit::kResting);
}

// The radar: one point per object whatever how often it attaches, the
// treasure count, the nearest treasure with its rim and the range's edge,
// the jam state, and the fixed pool.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "FrameTiming.h"
#include "Radar.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/test_cell_object.h"

namespace {

using Radar::Mgr;

// A treasure with a rim: a cell object of that bounding radius.
using Treasure = zbtest::TestCellObject;

class RadarPoints : public ::testing::Test {
protected:
    void SetUp() override {
        frame_timing::resetForTest();
        radar = std::make_unique<Mgr>();
        Radar::mgr = radar.get();
    }
    void TearDown() override { radar.reset(); }
    std::unique_ptr<Mgr> radar;
};

TEST_F(RadarPoints, ReattachingKeepsOnePointWithTheNewTypeAndValue) {
    DrDummy cave(Vector3f(1, 2, 3));
    Mgr::attach(&cave, 11, 4);
    Mgr::attach(&cave, 19, 7);
    ASSERT_EQ(radar->activeCount(), 1);
    EXPECT_EQ(radar->firstActive()->type, 19);
    EXPECT_EQ(radar->firstActive()->value, 7);
    EXPECT_EQ(radar->firstActive()->getPosition(), Vector2f(1, 3));
    // A treasure re-attached as another treasure is counted once; as
    // something else, not at all.
    DrDummy pellet(Vector3f(0, 0, 0));
    Mgr::attach(&pellet, 16, 0);
    Mgr::attach(&pellet, 17, 0);
    EXPECT_EQ(Mgr::getNumZudarurItems(), 1);
    Mgr::attach(&pellet, 3, 0);
    EXPECT_EQ(Mgr::getNumZudarurItems(), 0);
}

TEST_F(RadarPoints, DetachingCorrectsTheCountAndAnUnknownObjectAnswersFalse) {
    DrDummy a(Vector3f(0, 0, 0)), b(Vector3f(0, 0, 0)), stranger(Vector3f(0, 0, 0));
    Mgr::attach(&a, 17, 0);
    Mgr::attach(&b, 18, 0);
    EXPECT_EQ(Mgr::getNumZudarurItems(), 2);
    EXPECT_TRUE(Mgr::detach(&a));
    EXPECT_EQ(Mgr::getNumZudarurItems(), 1);
    EXPECT_FALSE(Mgr::detach(&a));
    EXPECT_FALSE(Mgr::detach(&stranger));
    EXPECT_EQ(radar->activeCount(), 1);
}

TEST_F(RadarPoints, WithoutARadarNothingHappens) {
    Radar::mgr = nullptr;
    DrDummy a(Vector3f(0, 0, 0));
    Mgr::attach(&a, 16, 0);
    EXPECT_FALSE(Mgr::detach(&a));
    EXPECT_EQ(Mgr::getNumZudarurItems(), 0);
    EXPECT_EQ(radar->activeCount(), 0);
}

// Ground-plane distances less the rim; a later point must be at least as
// near as the one taken; height does not count.
TEST_F(RadarPoints, TheNearestTreasureCountsItsRimAndTheRangesEdge) {
    Vector3f at;
    float distance = -1;
    EXPECT_EQ(radar->calcNearestTreasure(Vector3f(0, 0, 0), 100, at, distance), Mgr::kNoTreasure);
    DrDummy onion(Vector3f(5, 0, 0));
    Mgr::attach(&onion, 12, 0);
    EXPECT_EQ(radar->calcNearestTreasure(Vector3f(0, 0, 0), 100, at, distance), Mgr::kNoTreasure);

    Treasure far(Vector3f(0, 500, 130), 30);  // 100 after its rim: exactly at range
    Treasure nearer(Vector3f(60, 0, 80), 10); // 90
    Mgr::attach(&far, 16, 0);
    ASSERT_EQ(radar->calcNearestTreasure(Vector3f(0, 0, 0), 99.5f, at, distance), Mgr::kOutOfRange);
    ASSERT_EQ(radar->calcNearestTreasure(Vector3f(0, 0, 0), 100, at, distance), Mgr::kFound);
    EXPECT_EQ(distance, 100.0f);
    EXPECT_EQ(at, far.getPosition());
    Mgr::attach(&nearer, 18, 0);
    ASSERT_EQ(radar->calcNearestTreasure(Vector3f(0, 0, 0), 100, at, distance), Mgr::kFound);
    EXPECT_EQ(distance, 90.0f);
    EXPECT_EQ(at, nearer.getPosition());
}

// Jammed with no noise left the search answers at once, points unread: a
// point whose object is gone would otherwise be followed.
TEST_F(RadarPoints, JammedTheSearchAnswersWithoutReadingPoints) {
    auto* gone = new DrDummy(Vector3f(0, 0, 0));
    Mgr::attach(gone, 16, 0);
    delete gone;
    radar->jam();
    Vector3f at;
    float distance = 0;
    EXPECT_EQ(radar->calcNearestTreasure(Vector3f(0, 0, 0), 100, at, distance), Mgr::kJammed);
    radar->addNoise();
    radar->addNoise();
    EXPECT_EQ(radar->calcNearestTreasure(Vector3f(0, 0, 0), 100, at, distance), Mgr::kJammedNoise);
    EXPECT_EQ(radar->calcNearestTreasure(Vector3f(0, 0, 0), 100, at, distance), Mgr::kJammedNoise);
    EXPECT_EQ(radar->calcNearestTreasure(Vector3f(0, 0, 0), 100, at, distance), Mgr::kJammed);
    radar->unjam();
    radar->unjam(); // not below zero
    EXPECT_EQ(radar->jamCount, 0);
    radar->jam();
    EXPECT_EQ(radar->calcNearestTreasure(Vector3f(0, 0, 0), 100, at, distance), Mgr::kJammed);
    radar->reset();
    EXPECT_EQ(radar->jamCount, 0);
    EXPECT_EQ(radar->activeCount(), 0);
}

TEST_F(RadarPoints, ThePoolKeeps660PointsAndResetFreesThemAll) {
    std::vector<DrDummy> objects(661, DrDummy(Vector3f(0, 0, 0)));
    for (DrDummy& o : objects) Mgr::attach(&o, 17, 0);
    EXPECT_EQ(radar->activeCount(), Radar::kPoolSize);
    EXPECT_EQ(Mgr::getNumZudarurItems(), Radar::kPoolSize);
    EXPECT_FALSE(Mgr::detach(&objects.back()));
    // A freed point is taken by the next attach.
    EXPECT_TRUE(Mgr::detach(&objects[3]));
    Mgr::attach(&objects.back(), 1, 0);
    EXPECT_EQ(radar->activeCount(), Radar::kPoolSize);
    radar->reset();
    EXPECT_EQ(radar->activeCount(), 0);
    EXPECT_EQ(Mgr::getNumZudarurItems(), 0);
    Mgr::attach(&objects[0], 17, 0);
    EXPECT_EQ(radar->activeCount(), 1);
}

TEST(RadarTestPoints, FiveFixedPointsForTheMapScreen) {
    auto r = heaptest::inChild([] {
        heaptest::makeRoot(1u << 20);
        Mgr radar;
        radar.addTestPoints();
        HCHECK_EQ(radar.activeCount(), 5);
        Radar::Point* first = radar.firstActive();
        HCHECK_EQ(first->type, 15);
        HCHECK(first->getPosition() == Vector2f(-577, 1984));
        HCHECK_EQ(static_cast<Radar::Point*>(first->next)->type, 1);
        HCHECK_EQ(radar.getNumZudarur(), 0);
    });
    EXPECT_CHILD_OK(r);
}

} // namespace

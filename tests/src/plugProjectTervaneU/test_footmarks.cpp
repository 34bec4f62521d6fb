// The leader's trail: which positions it keeps, in which order it hands them
// back, and which point a follower is sent to.
#include <gtest/gtest.h>

#include "Game/Footmarks.h"

namespace {

using Game::Footmark;
using Game::Footmarks;

Vector3f at(const Footmark* m) { return {m->x, m->y, m->z}; }

TEST(Footmarks, TheFirstTwoAreKeptHoweverCloseThenNearPointsOnlyMoveTheLastPosition) {
    Footmarks trail;
    trail.alloc(8);
    trail.add({0, 0, 0});
    trail.add({0, 0, 0}); // the same point: kept, there are fewer than two
    EXPECT_EQ(trail.mCount, 2);
    trail.add({19.9f, 0, 0}); // within 20 of the newest
    trail.add({0, 0, 0});     // on the newest
    EXPECT_EQ(trail.mCount, 2);
    EXPECT_EQ(trail.mLastPosition, Vector3f(0, 0, 0));
    trail.add({12, 0, 16}); // exactly 20 away
    EXPECT_EQ(trail.mCount, 3);
    trail.add({13, 0, 16});
    EXPECT_EQ(trail.mCount, 3);
    EXPECT_EQ(trail.mLastPosition, Vector3f(13, 0, 16));
    EXPECT_EQ(at(trail.get(0)), Vector3f(12, 0, 16));
}

TEST(Footmarks, GetCountsBackFromTheNewestAcrossTheWrap) {
    Footmarks trail;
    trail.alloc(3);
    for (int i = 1; i <= 5; ++i) trail.add({100.0f * float(i), 0, 0});
    ASSERT_EQ(trail.mCount, 3);
    EXPECT_EQ(at(trail.get(0)), Vector3f(500, 0, 0));
    EXPECT_EQ(at(trail.get(2)), Vector3f(300, 0, 0)); // count - 1: the oldest kept
    EXPECT_EQ(trail.get(3), nullptr);
    EXPECT_EQ(trail.get(-1), nullptr);
}

TEST(Footmarks, FindNearestNeedsTwoPointsAndNeverAnswersTheNewest) {
    Footmarks trail;
    trail.alloc(4);
    trail.add({0, 0, 0});
    EXPECT_EQ(trail.findNearest({0, 0, 0}, Footmarks::kAnyStamp), nullptr);
    trail.add({100, 0, 0});
    // The newest is on the question's point; the older one still answers.
    EXPECT_EQ(at(trail.findNearest({100, 0, 0}, Footmarks::kAnyStamp)), Vector3f(0, 0, 0));
}

TEST(Footmarks, AnUnwrappedTrailSearchesOnlyWhatWasWritten) {
    Footmarks trail;
    trail.alloc(10);
    trail.add({300, 0, 0});
    trail.add({400, 0, 0});
    trail.add({500, 0, 0});
    // The unwritten slots are zero points at the origin, nearer than any
    // written one.
    EXPECT_EQ(at(trail.findNearest({0, 0, 0}, Footmarks::kAnyStamp)), Vector3f(300, 0, 0));
}

TEST(Footmarks, FindNearestKeepsTheOlderOfEqualDistancesSkipsOldStampsAndStaysInItsRadius) {
    Footmarks trail;
    trail.alloc(8);
    for (float x : {-50.0f, 50.0f, 2000.0f, 3000.0f}) trail.add({x, 0, 0});
    for (int i = 0; i < trail.mCount; ++i) trail.get(i)->stamp = 10 - i; // newest 10 ... oldest 7
    EXPECT_EQ(at(trail.findNearest({0, 0, 0}, Footmarks::kAnyStamp)), Vector3f(-50, 0, 0));
    EXPECT_EQ(at(trail.findNearest({0, 0, 0}, 7)), Vector3f(50, 0, 0)); // stamp 7 is not after 7
    EXPECT_EQ(trail.findNearest({0, 0, 0}, 8), nullptr);                // only 2000 is left: beyond the radius
    EXPECT_EQ(at(trail.findNearest({1200, 0, 0}, 8)), Vector3f(2000, 0, 0));
}

TEST(Footmarks, ATrailWithoutRoomKeepsOnlyTheLastPosition) {
    for (int capacity : {-1, 0}) {
        Footmarks trail;
        if (capacity == 0) trail.alloc(0);
        trail.add({1, 2, 3});
        trail.add({100, 2, 3});
        EXPECT_EQ(trail.mCount, 0);
        EXPECT_EQ(trail.mLastPosition, Vector3f(100, 2, 3));
        EXPECT_EQ(trail.get(0), nullptr);
    }
}

} // namespace

/*
 * Reads water boxes from text into a sea manager and checks their levels, the sphere queries,
 * draining and the refusal of bad files. A box that is read gets an index and also joins a linked
 * list; the queries and the updates go by that list. Draining lowers the surface step by step
 * until the box leaves the list, while its index stays valid, so the tests can still look at it
 * afterwards. When the manager belongs to a map, that departure also makes the map refresh its
 * water flags once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Map/MapMgr.h"
#include "Game/Map/seaMgr.h"
#include "Stream.h"
#include "tests/support/waterbox_writer.h"

namespace {

bool readText(Game::SeaMgr& sea, std::string text) {
    RamStream s(text.data(), int(text.size()));
    s.mode = STREAM_MODE_TEXT;
    return sea.read(s);
}

// Reads a box 100 wide and deep with its surface at 30. The checks here do not end the calling
// test, so null is returned when no box was read.
Game::AABBWaterBox* oneBox(Game::SeaMgr& sea) {
    EXPECT_TRUE(readText(sea, zbtest::writeWaterBoxes({{0, 0, 0, 100, 30, 100}})));
    EXPECT_EQ(sea.boxCount(), 1);
    return sea.boxCount() ? sea.boxAt(0) : nullptr;
}

TEST(WaterBox, FileBoxReachesFarBelowItsData) {
    Game::SeaMgr sea;
    ASSERT_TRUE(readText(sea, "0 1  0 0 0  100 30 100"));
    Game::AABBWaterBox* b = sea.boxAt(0);
    // The file gives 0 as the lowest y, and reading puts the bottom 1000 below that. The top stays
    // at 30 and becomes the surface.
    EXPECT_FLOAT_EQ(b->box.min.y, -1000);
    EXPECT_FLOAT_EQ(b->box.max.y, 30);
    EXPECT_FLOAT_EQ(b->baseLevel, 30);
    EXPECT_FLOAT_EQ(b->surface, 30);
    EXPECT_FLOAT_EQ(b->getSeaLevel(), 30);
    EXPECT_EQ(b->getSeaHeightPtr(), &b->surface);
    EXPECT_FLOAT_EQ(b->centerX, 50);
    EXPECT_FLOAT_EQ(b->scaleX, 1);

    // A room's copy is lowered again.
    Game::SeaMgr cave;
    cave.addUnitWaterBoxes(sea, Matrix34f());
    ASSERT_EQ(cave.boxCount(), 1);
    // Copying takes off another 1000, from -1000 to -2000, but leaves the surface level alone.
    EXPECT_FLOAT_EQ(cave.boxAt(0)->box.min.y, -2000);
    EXPECT_FLOAT_EQ(cave.boxAt(0)->baseLevel, 30);
}

// In water means the centre is at or below the surface minus 3, here 30 - 3 = 27, whatever the
// radius: 28 fails even with radius 100. Sideways the radius does count: a centre at x -5 reaches
// the box with radius 6 but not with 4. The XZ test ignores height, so y 5000 still passes.
TEST(WaterBox, CentreMustBeThreeBelowTheSurface) {
    Game::SeaMgr sea;
    Game::AABBWaterBox* b = oneBox(sea);
    struct Case {
        Vector3f centre;
        float radius;
        bool in, inXZ;
    };
    for (Case c :
         {Case{{50, 28, 50}, 100, false, true}, Case{{50, 27, 50}, 1, true, true}, Case{{50, 5000, 50}, 1, false, true},
          Case{{-5, 0, 50}, 6, true, true}, Case{{-5, 0, 50}, 4, false, false}}) {
        const Sys::Sphere s(c.centre, c.radius);
        EXPECT_EQ(b->inWater(s), c.in) << c.centre.x << " " << c.centre.y;
        EXPECT_EQ(b->inWaterXZ(s), c.inXZ) << c.centre.x << " " << c.centre.y;
    }
}

TEST(WaterBox, FindWaterAnswersTheFirstOfOverlappingBoxes) {
    Game::SeaMgr sea;
    ASSERT_TRUE(readText(sea, zbtest::writeWaterBoxes({{0, 0, 0, 100, 30, 100}, {50, 0, 50, 150, 60, 150}})));
    // x and z of 75 lie in both boxes, which overlap from 50 to 100, so the order in the file
    // decides. The point at 140 lies in the second box alone.
    const Sys::Sphere s(Vector3f(75, 10, 75), 1);
    EXPECT_EQ(sea.findWater(s), sea.boxAt(0));
    EXPECT_EQ(sea.findWaterXZ(Sys::Sphere(Vector3f(140, 900, 140), 1)), sea.boxAt(1));
    EXPECT_EQ(sea.findWater(Sys::Sphere(Vector3f(500, 0, 500), 1)), nullptr);
}

TEST(WaterBox, DrainLeavesTheListAndRefreshesWaterFlagsThatFrame) {
    // The sea manager is taken from a map here because the refresh is counted on the map.
    Game::ShapeMapMgr map;
    Game::SeaMgr& sea = *map.seaMgr;
    Game::AABBWaterBox* b = oneBox(sea);
    b->startDown(-50);
    b->startDown(-10); // ignored while draining
    EXPECT_FLOAT_EQ(b->drainTarget, -50);
    int frame = 0;
    while (b->isListed() && frame < 1000) {
        // Checked before every step: no refresh may happen while the box is still draining.
        EXPECT_EQ(map.waterFlagRefreshes, 0);
        sea.update(1.0f / 60);
        frame++;
    }
    // Offset 2.5 t^2 reaches 50 near t = 4.47 s.
    EXPECT_NEAR(frame / 60.0f, 4.5f, 0.1f);
    EXPECT_EQ(map.waterFlagRefreshes, 1);
    EXPECT_EQ(b->state, Game::AABBWaterBox::kDrained);
    // The offset is set to exactly the target when the drain ends, but the surface is not: 30 - 50
    // would be -20, and it rests slightly lower.
    EXPECT_FLOAT_EQ(b->levelOffset, -50);
    // The surface keeps the last step's level, a little past the target.
    EXPECT_LT(b->surface, -20);
    EXPECT_GT(b->surface, -21);
    EXPECT_EQ(b->nextListed(), nullptr);
    EXPECT_EQ(sea.listedCount(), 0);
    // This point is within the box's sides, above its bottom at -1000 and far below the surface.
    // It is missed because the box has left the list.
    EXPECT_EQ(sea.findWater(Sys::Sphere(Vector3f(50, -900, 50), 1)), nullptr);
    sea.update(1.0f / 60);
    EXPECT_EQ(map.waterFlagRefreshes, 1);
    b->startDown(-100); // a drained box stays drained
    EXPECT_EQ(b->state, Game::AABBWaterBox::kDrained);
}

TEST(WaterBox, DrainingBoxLeavesFromTheMiddleOfTheList) {
    Game::SeaMgr sea;
    ASSERT_TRUE(readText(sea, zbtest::writeWaterBoxes({{0, 0, 0, 1, 1, 1}, {2, 0, 2, 3, 1, 3}, {4, 0, 4, 5, 1, 5}})));
    sea.boxAt(1)->startDown(-1);
    // A drop of 1 takes about 0.63 seconds, some 19 steps, so 120 is ample and merely bounds the
    // loop.
    for (int i = 0; i < 120 && sea.boxAt(1)->isListed(); i++) sea.update(1.0f / 30);
    ASSERT_EQ(sea.listedCount(), 2);
    EXPECT_EQ(sea.firstListed(), sea.boxAt(0));
    // Indices do not shift when a box leaves: index 2 is still the third box, and the first now
    // links to it directly.
    EXPECT_EQ(sea.boxAt(0)->nextListed(), sea.boxAt(2));
}

TEST(WaterBox, CutOrBadFilesAddNothing) {
    // Reading is all or nothing. The third text counts two boxes and holds one in full, yet none
    // is kept. The others lack a count, give a negative or huge one, or contain a number that is
    // not finite.
    for (const char* text : {"", "0", "0 2  0 0 0  100 30 100  5 5", "0 -1", "0 99999999", "0 1  0 0 0  nan 30 100"}) {
        Game::SeaMgr sea;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(readText(sea, text)) << text;
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(sea.boxCount(), 0) << text;
        // Position 0 means the log starts with the refusal, and the first line break being the
        // last character means nothing follows it.
        EXPECT_EQ(log.find("[Water] waterbox.txt refused"), 0u) << text;
        EXPECT_EQ(log.find('\n'), log.size() - 1) << text; // one line
    }
}

TEST(WaterBoxDeath, RaisingIsRefused) {
    Game::SeaMgr sea;
    Game::AABBWaterBox* b = oneBox(sea);
    // The call ends the process, so it runs in a child, whose error output must mention startUp.
    EXPECT_DEATH(b->startUp(), "startUp");
}

} // namespace

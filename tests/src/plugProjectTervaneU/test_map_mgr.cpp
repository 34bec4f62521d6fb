/*
 * Checks the map manager's queries against small collision grids built in memory: ground height,
 * ray hits, path checks, decal triangles, start placement and the tracing of moving bodies. A
 * query takes its input from a request struct or plain arguments, and the request structs also
 * carry the answers back. In the trace tests traceMove moves the Mover's sphere and changes its
 * velocity, while a delegate can watch or replace a contact's normal before the push. Callbacks
 * and hit lists are locals handed over by pointer, so they must outlive the call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Delegate.h"
#include "Game/HitTriangleList.h"
#include "Game/Map/MapMgr.h"
#include "Game/PlayData/gameStages.h"
#include "Sys/CollTables.h"
#include "tests/support/collision_files.h"
#include "tests/support/map_grid_fixture.h"
#include "tests/support/move_request.h"

namespace coll = zbtest::coll;

namespace {

using zbtest::mapgrid::floorGrid;
using zbtest::mapgrid::Map;
using zbtest::mapgrid::oneCellGrid;
using zbtest::mapgrid::releaseGrid;

// The floor with a wall at x = 100 facing -x.
std::vector<uint8_t> walledGrid() {
    // The first four points are the floor at y 0, the last four the wall, which runs from 100
    // below the floor to 500 above it. The winding decides the facing: (c - a) x (b - a) points up
    // for the floor and towards -x for the wall.
    std::vector<coll::Vec> v = {{-1000, 0, -1000},  {1000, 0, -1000},  {-1000, 0, 1000},  {1000, 0, 1000},
                                {100, -100, -1000}, {100, 500, -1000}, {100, -100, 1000}, {100, 500, 1000}};
    return oneCellGrid(v, {coll::triangle(v, 0, 1, 2), coll::triangle(v, 1, 3, 2), coll::triangle(v, 4, 5, 6),
                           coll::triangle(v, 5, 7, 6)});
}

using zbtest::Mover;

// Replaces the normal of every contact.
struct NormalOverride {
    Vector3f normal;
    int calls = 0;
    void onHit(Vector3f&, Vector3f& n) {
        // Written through the reference, so the trace goes on with this normal instead of the
        // triangle's own.
        n = normal;
        calls++;
    }
};

TEST(MapMgrGround, MinYInsideOutsideAndUnderAnOverhang) {
    Map flat(floorGrid());
    EXPECT_FLOAT_EQ(flat.map.getMinY(Vector3f(-500, 300, -500)), 0.0f);
    // Off the grid the answer is -128000, the height that stands for no ground.
    EXPECT_FLOAT_EQ(flat.map.getMinY(Vector3f(5000, 0, 0)), -128000.0f);

    Map ledge(floorGrid(true));
    // Below the ledge the top surface still answers.
    EXPECT_FLOAT_EQ(ledge.map.getMinY(Vector3f(-50, 10, -50)), 50.0f);
    EXPECT_FLOAT_EQ(ledge.map.getMinY(Vector3f(-500, 10, -500)), 0.0f);
}

TEST(MapMgrGround, RefusedGridLeavesNoGround) {
    std::vector<uint8_t> cut = floorGrid();
    // Half the bytes are gone, so the read must fail and leave the map without ground.
    cut.resize(cut.size() / 2);
    Game::ShapeMapMgr map;
    EXPECT_FALSE(map.readCollision(cut.data(), int(cut.size())));
    EXPECT_FLOAT_EQ(map.getMinY(Vector3f(-500, 0, -500)), -128000.0f);
    // At y 5 with radius 10 the sphere would already overlap a floor at 0, so a missing floor
    // triangle means that no grid was used.
    Mover m({-500, 5, -500}, 10, {0, -10, 0});
    map.traceMove(m.info, 1.0f / 30);
    EXPECT_EQ(m.info.floorTriangle, nullptr);
    releaseGrid(map.collision);
}

TEST(MapMgrTrace, SubStepsKeepEachStepWithinTheRadius) {
    Map g(floorGrid());
    struct Case {
        float radiiPerFrame;
        int steps;
    };
    // The radius is 10 and the frame lasts 1 second, so 3.5 radii are 35 units, and 4 steps of
    // 8.75 stay within the radius. The expected counts are powers of two up to 16; at 20 radii a
    // step is 12.5, longer than the radius.
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{1.5f, 2}, Case{3.5f, 4}, Case{7, 8}, Case{20, 16}}) {
        // The cases share one map, and the check for a single trace call needs the count to start
        // again.
        g.map.frameReset();
        Mover m({-500, 500, -500}, 10, {c.radiiPerFrame * 10, 0, 0});
        EXPECT_EQ(g.map.traceMove(m.info, 1.0f), 0);
        EXPECT_EQ(g.map.traceSubSteps, c.steps) << c.radiiPerFrame;
        EXPECT_EQ(g.map.traceCalls, 1);
        EXPECT_FLOAT_EQ(m.sphere.center.x, -500 + c.radiiPerFrame * 10);
    }
}

TEST(MapMgrTrace, BounceStopsOrReflectsTheDownwardPart) {
    Map g(floorGrid());
    for (float bounce : {0.0f, 1.0f}) {
        // One frame of 0.1 takes the sphere from y 9 to 8, 2 deep in the floor, and the push
        // brings it back to 10.
        Mover m({-500, 9, -500}, 10, {5, -10, 0}, bounce);
        Game::HitTriangle items[4];
        Game::HitTriangleList hits;
        hits.items = items;
        hits.capacity = 4;
        m.info.hitTriangles = &hits;
        g.map.traceMove(m.info, 0.1f);
        EXPECT_FLOAT_EQ(m.velocity.x, 5);
        EXPECT_FLOAT_EQ(m.velocity.y, bounce == 0 ? 0.0f : 10.0f);
        EXPECT_FLOAT_EQ(m.sphere.center.y, 10.0f); // pushed out to touching
        EXPECT_NE(m.info.floorTriangle, nullptr);
        EXPECT_EQ(m.info.wallTriangle, nullptr);
        EXPECT_EQ(hits.count, 1);
    }
}

TEST(MapMgrTrace, ContactsAreClassedByTheirNormal) {
    Map g(floorGrid());
    struct Case {
        Vector3f normal;
        bool floor, wall;
    };
    // All three normals have length 1, so the push is the full depth of 2. A y of 0.5 is still a
    // wall; -0.8 is neither floor nor wall, yet it pushes the sphere down from 8 to 6.4.
    for (Case c : {Case{{0, 1, 0}, true, false}, Case{{0.8660254f, 0.5f, 0}, false, true},
                   Case{{0.6f, -0.8f, 0}, false, false}}) {
        NormalOverride over{c.normal};
        Delegate2<NormalOverride, Vector3f&, Vector3f&> cb(&over, &NormalOverride::onHit);
        Mover m({-500, 9, -500}, 10, {0, -10, 0});
        m.info.hitCallback = &cb;
        g.map.traceMove(m.info, 0.1f);
        EXPECT_EQ(over.calls, 1);
        EXPECT_EQ(m.info.floorTriangle != nullptr, c.floor) << c.normal.y;
        EXPECT_EQ(m.info.wallTriangle != nullptr, c.wall) << c.normal.y;
        // Every usable contact pushes along its normal by the depth (2).
        EXPECT_FLOAT_EQ(m.sphere.center.y, 8 + c.normal.y * 2) << c.normal.y;
    }
}

// Sees each contact without changing it.
struct ContactWatch {
    Vector3f contact, normal;
    void onHit(Vector3f& c, Vector3f& n) {
        contact = c;
        normal = n;
    }
};

TEST(MapMgrTrace, CylinderBodyStandsOnItsLowerEnd) {
    Map g(floorGrid());
    ContactWatch watch;
    Delegate2<ContactWatch, Vector3f&, Vector3f&> cb(&watch, &ContactWatch::onHit);
    Mover m({-500, 5, -500}, 10, {0, 0, 0});
    m.info.useCylinder = 1;
    m.info.cylinderAxis = {0, 1, 0};
    // Half the length reaches from the centre at 5 down to -5, so a lift of 5 puts the centre at
    // 10.
    m.info.cylinderLength = 20;
    m.info.hitCallback = &cb;
    g.map.traceMove(m.info, 1.0f / 30);
    // The callback sees the centre from before the lift, hence 5 and not 10.
    EXPECT_EQ(watch.contact, Vector3f(-500, 5, -500)); // the centre
    EXPECT_EQ(watch.normal, Vector3f(0, 1, 0));
    EXPECT_NE(m.info.floorTriangle, nullptr);
    EXPECT_FLOAT_EQ(m.sphere.center.y, 10); // the lower end lifted onto the floor
}

TEST(MapMgrTrace, UnusableNormalMovesNothingAndIsReportedTwentyTimes) {
    Map g(floorGrid());
    // The report count outlives a single map, so it is cleared here for this test and again at the
    // end for later ones.
    Game::resetTraceLogForTest();
    NormalOverride over{{0, 0, 0}};
    Delegate2<NormalOverride, Vector3f&, Vector3f&> cb(&over, &NormalOverride::onHit);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 25; i++) {
        Mover m({-500, 9, -500}, 10, {0, -10, 0});
        m.info.hitCallback = &cb;
        g.map.traceMove(m.info, 0.1f);
        // Only the movement from 9 to 8 remains: no push, and the velocity stays as it was.
        EXPECT_FLOAT_EQ(m.sphere.center.y, 8);
        EXPECT_FLOAT_EQ(m.velocity.y, -10);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    size_t lines = 0;
    // The first report must also carry the triangle part; later ones are found by the shorter
    // opening, each search starting one past the last match.
    for (size_t at = err.find("[TRACE] bad response ? tri="); at != std::string::npos;
         at = err.find("[TRACE] bad response", at + 1))
        lines++;
    EXPECT_EQ(lines, 20u);
    Game::resetTraceLogForTest();
}

TEST(MapMgrRay, NearestHitWithinTheStartingBound) {
    Map g(floorGrid());
    // Squared distance to the crossing at the origin: 3200^2 + 1600^2 = 12,800,000, the bound itself.
    Game::RayIntersectInfo far;
    far.start = {3200, 1600, 0};
    far.end = {-3200, -1600, 0};
    // A crossing exactly at the bound is not nearer than it, so it is no hit.
    EXPECT_FALSE(g.map.findRayIntersection(far));
    EXPECT_EQ(far.hitPoint, Vector3f(0, 0, 0));

    Game::RayIntersectInfo near;
    near.start = {-400, 100, -500};
    near.end = {-400, -100, -500};
    ASSERT_TRUE(g.map.findRayIntersection(near));
    EXPECT_FLOAT_EQ(near.hitPoint.y, 0);
    EXPECT_FLOAT_EQ(near.hitNormalY, 1);

    near.wallsOnly = 1; // the floor is no wall
    EXPECT_FALSE(g.map.findRayIntersection(near));
}

TEST(MapMgrPath, SameStartAndEndIsOpen) {
    Map g(floorGrid());
    Game::MapPathCheck check;
    check.start = check.end = {1, 2, 3};
    check.radius = 10;
    // Set beforehand, so that the 0 below shows the call cleared it.
    check.blocked = 1;
    g.map.checkPath(check);
    EXPECT_EQ(check.blocked, 0);
    EXPECT_FLOAT_EQ(check.remaining, 1e11f);

    check.end = {1, -40, 3}; // into the floor
    g.map.checkPath(check);
    EXPECT_EQ(check.blocked, 1);
    EXPECT_GT(check.remaining, 0);
}

TEST(MapMgrPath, OpenDirectionTurnsAwayFromTheWall) {
    Map walled(walledGrid());
    const float heading = walled.map.findOpenDirection(Vector3f(0, 0, 0), 250, 0.43633f);
    // The sine is the heading's x part, so any heading that leans towards -x passes.
    EXPECT_LT(std::sin(heading), 0.0f) << heading; // towards -x
    EXPECT_DEATH(walled.map.findOpenDirection(Vector3f(0, 0, 0), 250, 0), "Z2Assert");
}

TEST(MapMgrGround, DecalTrianglesAreLiftedAlongTheirNormals) {
    Map g(floorGrid());
    Game::CreateTriangleArg arg;
    arg.position = Vector3f(-500, 0, -500);
    arg.radius = 20;
    arg.offset = 0.22f;
    arg.minNormalY = 0.5f;
    g.map.createTriangles(arg);
    // Must stop the test on a mismatch: the loop reads three vertices for each of two triangles.
    ASSERT_EQ(arg.count, 2);
    for (int i = 0; i < 6; i++) EXPECT_FLOAT_EQ(arg.vertices[i].y, 0.22f);
    // The array made by the query belongs to the caller.
    delete[] arg.vertices;
}

TEST(MapMgrStart, WithoutCourseTheOriginNoMatrixAndNoTurn) {
    Map g(floorGrid());
    Vector3f p(5, 5, 5);
    g.map.getStartPosition(p, 0);
    EXPECT_EQ(p, Vector3f(0, 0, 0));
    EXPECT_EQ(g.map.getStartMatrix(), nullptr);
    EXPECT_EQ(g.map.getMapRotation(), 0.0f);
}

// A course's start stands 8.5 above the ground under its "start", turned by
// its "startangle".
TEST(MapMgrStart, ACourseStartsAboveItsGroundTurnedByItsAngle) {
    Map g(floorGrid());
    Game::CourseInfo course;
    course.startPosition = Vector3f(10, 300, 20);
    course.startAngle = 90.0f;
    g.map.courseInfo = &course;
    Vector3f p;
    g.map.getStartPosition(p, 1);
    EXPECT_FLOAT_EQ(p.x, 10.0f);
    // The course's own height of 300 is not kept; the ground found below it counts.
    EXPECT_FLOAT_EQ(p.y, g.map.getMinY(Vector3f(10, 300, 20)) + 8.5f);
    EXPECT_FLOAT_EQ(p.z, 20.0f);
    // The very matrix inside the course, not a copy, so it is valid only as long as the course.
    EXPECT_EQ(g.map.getStartMatrix(), &course.startMatrix);
    // Degrees to radians: 90 / 180 is 0.5, times pi about 1.5708.
    EXPECT_FLOAT_EQ(g.map.getMapRotation(), 90.0f * 0.0055555557f * 3.1415927f);
    // The course is destroyed before the map, which must not keep a pointer to it.
    g.map.courseInfo = nullptr;
}

} // namespace

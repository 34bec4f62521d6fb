/*
 * Checks that a hit list keeps triangles with their corners in world space and stops at its
 * capacity, first by direct calls, then as the recorder of a sphere traced through an OBB tree.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Game/HitTriangleList.h"
#include "Sys/CollTables.h"
#include "Sys/OBBTree.h"

namespace {

struct HitTriangleFloor {
    Sys::VertexTable vt;
    Sys::TriangleTable tt;
    HitTriangleFloor() {
        vt.alloc(3);
        for (Vector3f v : {Vector3f(0, 0, 0), Vector3f(10, 0, 0), Vector3f(0, 0, 10)}) vt.addOne(v);
        tt.alloc(1);
        // The triangle is written straight into the array, so the count is set by hand.
        tt.num = 1;
        Sys::Triangle& t = tt.objects[0];
        t.vertices[0] = 0;
        t.vertices[1] = 1;
        t.vertices[2] = 2;
        // Planes and sphere come from the corners, so the indices must be set first.
        t.buildPlanes(vt);
        t.buildBoundingSphere(vt);
    }
    ~HitTriangleFloor() {
        delete[] vt.objects;
        delete[] tt.objects;
    }
};

} // namespace

TEST(HitTriangleList, RecordsWorldCornersUntilFull) {
    HitTriangleFloor f;
    Game::HitTriangle items[2];
    Game::HitTriangleList list;
    list.items = items;
    list.capacity = 2;
    Matrix34f m;
    // Raises by 5 in y: corner (10, 0, 0) is recorded as (10, 5, 0).
    m.m[1][3] = 5;
    list.addTransformed(m, &f.tt.objects[0], &f.vt, 7);
    list.add(&f.tt.objects[0], &f.vt, 8);
    list.add(&f.tt.objects[0], &f.vt, 9); // full: nothing
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(items[0].vertices[1], Vector3f(10, 5, 0));
    EXPECT_EQ(items[0].flag, 1);
    EXPECT_EQ(items[0].index, 7);
    EXPECT_EQ(items[0].matrix.m[1][3], 5.0f);
    EXPECT_EQ(items[1].vertices[1], Vector3f(10, 0, 0));
    EXPECT_EQ(items[1].matrix.m[1][3], 0.0f);
    EXPECT_EQ(items[1].triangle, &f.tt.objects[0]);
}

TEST(HitTriangleList, TakesThePlatformTracesHits) {
    HitTriangleFloor f;
    Sys::OBBTree tree;
    tree.build(&f.vt, &f.tt, 8, 8);
    Game::HitTriangle items[4];
    Game::HitTriangleList list;
    list.items = items;
    list.capacity = 4;
    Matrix34f a, b;
    // `b` undoes `a`: the sphere at x 102 is at x 2 in the tree's space, 0.5 above the floor with
    // radius 1, so it touches.
    a.m[0][3] = 100;
    b.m[0][3] = -100;
    Sys::Sphere s(Vector3f(102, 0.5f, 2), 1);
    Vector3f vel;
    Sys::MoveQuery q;
    q.sphere = &s;
    q.velocity = &vel;
    q.floorLimit = 0.6f;
    q.hitRecorder = &list;
    tree.traceMove(a, b, q);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(items[0].vertices[0], Vector3f(100, 0, 0));
    EXPECT_EQ(items[0].index, 0);
    // The fixture's destructor frees only the two tables, not this array.
    delete[] tree.root.triangles.objects;
}

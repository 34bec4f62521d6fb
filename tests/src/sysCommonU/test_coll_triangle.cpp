#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "Stream.h"
#include "Sys/CollTables.h"
#include "Sys/Triangle.h"
#include "coll_test_util.h"
#include "tests/support/child_process.h"

using colltest::Mesh;
using Sys::Segment;
using Sys::Sphere;
using Sys::SphereHit;

namespace {

// A floor triangle facing up: A (0,0,0), B (10,0,0), C (0,0,10).
Mesh floorMesh() { return Mesh({{0, 0, 0}, {10, 0, 0}, {0, 0, 10}}, {{0, 1, 2}}); }

void expectPlane(const Plane& p, float nx, float ny, float nz, float d) {
    EXPECT_NEAR(p.normal.x, nx, 1e-6f);
    EXPECT_NEAR(p.normal.y, ny, 1e-6f);
    EXPECT_NEAR(p.normal.z, nz, 1e-6f);
    EXPECT_NEAR(p.d, d, 1e-5f);
}

} // namespace

TEST(CollTriangle, DefaultsAndBuiltPlanes) {
    Sys::Triangle fresh;
    EXPECT_EQ(fresh.code.code, 0);
    expectPlane(fresh.trianglePlane, 0, 1, 0, 0);
    for (const Plane& e : fresh.edgePlanes) expectPlane(e, 0, 1, 0, 0);

    Mesh m({{0, 0, 0}, {10, 0, 0}, {0, 0, 10}}, {{0, 1, 2}});
    const Sys::Triangle& t = m[0];
    expectPlane(t.trianglePlane, 0, 1, 0, 0);
    expectPlane(t.edgePlanes[0], 0, 0, -1, 0);                             // A-B
    expectPlane(t.edgePlanes[1], 0.70710677f, 0, 0.70710677f, 7.0710678f); // B-C
    expectPlane(t.edgePlanes[2], -1, 0, 0, 0);                             // C-A
    EXPECT_NEAR(t.sphere.center.x, 10.0f / 3, 1e-5f);
    EXPECT_NEAR(t.sphere.center.z, 10.0f / 3, 1e-5f);
    EXPECT_NEAR(t.sphere.radius, std::sqrt(400.0f / 9 + 100.0f / 9), 1e-4f);
}

TEST(CollTriangle, DegenerateTriangleHasZeroPlanes) {
    Mesh m({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 1, 2}});
    const Sys::Triangle& t = m[0];
    expectPlane(t.trianglePlane, 0, 0, 0, 0);
    for (const Plane& e : t.edgePlanes) expectPlane(e, 0, 0, 0, 0);
    // Every plane distance is 0: the sphere tests hit anywhere, the probe refuses.
    EXPECT_TRUE(t.hitSphere(m.vt, Sphere(Vector3f(100, 50, -30), 1)));
    SphereHit hit;
    hit.center = hit.prevCenter = Vector3f(100, 50, -30);
    hit.radius = 1;
    EXPECT_TRUE(t.resolveSphere(m.vt, hit));
    EXPECT_EQ(hit.normal, Vector3f(0, 0, 0));
    Vector3f p(0.5f, 3, 0);
    EXPECT_FALSE(t.probeVertical(p));
}

TEST(CollTriangle, ClassifyAgainstPlane) {
    Mesh m = floorMesh();
    EXPECT_EQ(m[0].classifyAgainstPlane(Plane(0, 1, 0, -2), m.vt), 2.0f);   // all above
    EXPECT_EQ(m[0].classifyAgainstPlane(Plane(1, 0, 0, 20), m.vt), -20.0f); // all below: the most negative
    EXPECT_EQ(m[0].classifyAgainstPlane(Plane(1, 0, 0, 0), m.vt), 0.0f);    // a corner on the plane
    EXPECT_EQ(m[0].classifyAgainstPlane(Plane(1, 0, 0, 5), m.vt), 0.0f);    // crossing
}

TEST(CollTriangle, VerticalProbe) {
    // Two triangles sharing the edge B-C, sloping up along x.
    Mesh m({{0, 0, 0}, {10, 5, 0}, {0, 0, 10}, {10, 5, 10}}, {{0, 1, 2}, {1, 3, 2}});
    Vector3f p(2, 100, 2);
    ASSERT_TRUE(m[0].probeVertical(p));
    EXPECT_NEAR(p.y, 1.0f, 1e-5f);
    Vector3f out(8, 0, 8);
    EXPECT_FALSE(m[0].probeVertical(out)); // beyond B-C
    EXPECT_NEAR(out.y, 4.0f, 1e-5f);       // the height is written anyway
    // A point on the shared edge answers for both triangles.
    Vector3f e1(5, 0, 5), e2(5, 0, 5);
    EXPECT_TRUE(m[0].probeVertical(e1));
    EXPECT_TRUE(m[1].probeVertical(e2));
    // Walls and ceilings never answer.
    Mesh ceiling({{0, 0, 0}, {0, 0, 10}, {10, 0, 0}}, {{0, 1, 2}});
    Vector3f c(2, 0, 2);
    EXPECT_FALSE(ceiling[0].probeVertical(c));
}

// Four triangles probed at once answer as each probes itself, height bit for
// bit: floors, slopes, walls, ceilings, a degenerate one and one whose plane
// is not a number, at points inside, outside, on edges and not numbers.
TEST(CollTriangle, FourProbesAreEachTrianglesOwn) {
    const float nan = std::nanf("");
    Mesh m({{0, 0, 0},
            {10, 0, 0},
            {0, 0, 10},
            {0, 3, 0},
            {10, 7.7f, 1},
            {1, -2, 10},
            {5, 0, 5},
            {5, 9, 5},
            {5, 0, 9},
            {0, 5, 0},
            {0, 5, 10},
            {10, 5, 0},
            {2, 1, 2},
            {4, 1, 4},
            {6, 1, 6},
            {nan, 0, 0}},
           {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {9, 10, 11}, {12, 13, 14}, {15, 1, 2}, {0, 2, 1}, {3, 5, 4}});
    const float points[][2] = {{1, 1},  {3, 3},  {9.9f, 0.05f}, {0, 0},   {5, 5},     {10, 0},
                               {0, 10}, {-1, 4}, {4.9999f, 5},  {nan, 1}, {1e30f, 2}, {2, 2}};
    const int orders[][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {1, 0, 7, 6}, {3, 3, 0, 5}};
    for (const auto& p : points)
        for (const auto& order : orders) {
            const Sys::Triangle* four[4] = {&m[order[0]], &m[order[1]], &m[order[2]], &m[order[3]]};
            // Gathered from the records, and laid out lane by lane beforehand.
            Sys::TriangleLanes lanes;
            for (int lane = 0; lane < 4; ++lane) lanes.set(lane, *four[lane]);
            float gathered[4], laid[4];
            const int fromRecords = Sys::probeVerticalFour(four, p[0], p[1], gathered);
            const int fromLanes = Sys::probeVerticalLanes(lanes, p[0], p[1], laid);
            for (int lane = 0; lane < 4; ++lane) {
                Vector3f at(p[0], 123.0f, p[1]);
                const bool own = four[lane]->probeVertical(at);
                for (const auto& [inside, heights] : {std::pair{fromRecords, gathered}, std::pair{fromLanes, laid}}) {
                    EXPECT_EQ((inside >> lane) & 1, own ? 1 : 0) << p[0] << "," << p[1] << " triangle " << order[lane];
                    if (own) {
                        EXPECT_EQ(std::memcmp(&heights[lane], &at.y, sizeof at.y), 0);
                    }
                }
            }
        }
}

// An empty lane never answers, wherever the probe is; the floor beside it
// answers as it does alone.
TEST(CollTriangle, AnEmptyLaneNeverAnswers) {
    Mesh m({{0, 0, 0}, {10, 0, 0}, {0, 0, 10}}, {{0, 1, 2}});
    Sys::TriangleLanes lanes;
    lanes.set(0, m[0]);
    for (int lane = 1; lane < 4; ++lane) lanes.setEmpty(lane);
    const float nan = std::nanf("");
    const float points[][2] = {{1, 1}, {0, 0}, {-5, 3}, {nan, 1}, {1e30f, -1e30f}};
    for (const auto& p : points) {
        float heights[4];
        const int inside = Sys::probeVerticalLanes(lanes, p[0], p[1], heights);
        Vector3f at(p[0], 0.0f, p[1]);
        EXPECT_EQ(inside, m[0].probeVertical(at) ? 1 : 0) << p[0] << "," << p[1];
    }
}

TEST(CollTriangle, SegmentCrossing) {
    Mesh m = floorMesh();
    const Sys::Triangle& t = m[0];
    Vector3f p;
    ASSERT_TRUE(t.hitSegment(Segment({2, 5, 2}, {2, -5, 2}), 0.0f, p));
    EXPECT_EQ(p, Vector3f(2, 0, 2));
    EXPECT_FALSE(t.hitSegment(Segment({2, 5, 2}, {2, 5, 2}), 1.0f, p));       // zero length
    EXPECT_FALSE(t.hitSegment(Segment({8, 5, 8}, {8, -5, 8}), 0.5f, p));      // beyond B-C by more than r
    EXPECT_TRUE(t.hitSegment(Segment({7.2f, 5, 3}, {7.2f, -5, 3}), 0.5f, p)); // within r of the edge

    // Crossings exactly r before the start or after the end are accepted.
    EXPECT_TRUE(t.hitSegment(Segment({2, 1, 2}, {2, 11, 2}), 1.0f, p));
    EXPECT_EQ(p, Vector3f(2, 0, 2));
    EXPECT_FALSE(t.hitSegment(Segment({2, 1, 2}, {2, 11, 2}), 0.99f, p));
    EXPECT_TRUE(t.hitSegment(Segment({2, -11, 2}, {2, -1, 2}), 1.0f, p));

    float depth = 0;
    ASSERT_TRUE(t.hitSegmentDepth(Segment({2, 5, 2}, {2, -5, 2}), 0.25f, p, depth));
    EXPECT_FLOAT_EQ(depth, 0.25f);
}

TEST(CollTriangle, SegmentParallelToThePlaneCrossesTheEdges) {
    Mesh m = floorMesh();
    const Sys::Triangle& t = m[0];
    Vector3f p;
    float depth = 0;
    // Along x at height 0.5: the C-A edge plane is crossed first at x = 0.
    ASSERT_TRUE(t.hitSegmentDepth(Segment({-5, 0.5f, 2}, {5, 0.5f, 2}), 1.0f, p, depth));
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(depth, 0.5f);
    EXPECT_FALSE(t.hitSegment(Segment({-5, 1.5f, 2}, {5, 1.5f, 2}), 1.0f, p)); // too far from the plane
    // The edge crossing exactly r before the start is refused here (strict bound).
    EXPECT_FALSE(t.hitSegment(Segment({2, 0.1f, 0.2f}, {2, 0.1f, 2.2f}), 0.2f, p));
    EXPECT_TRUE(t.hitSegment(Segment({2, 0.1f, 0.19f}, {2, 0.1f, 2.19f}), 0.2f, p));
}

TEST(CollTriangle, SphereAgainstEdges) {
    Segment edge({0, 0, 0}, {10, 0, 0});
    Vector3f n;
    float depth = 0;
    // Centre exactly on the edge's interior: zero normal, depth r.
    ASSERT_TRUE(Sphere(Vector3f(4, 0, 0), 1).pushFromSegment(edge, n, depth));
    EXPECT_EQ(n, Vector3f(0, 0, 0));
    EXPECT_EQ(depth, 1.0f);
    ASSERT_TRUE(Sphere(Vector3f(4, 0.5f, 0), 1).pushFromSegment(edge, n, depth));
    EXPECT_EQ(n, Vector3f(0, 1, 0));
    EXPECT_FLOAT_EQ(depth, 0.5f);
    EXPECT_FALSE(Sphere(Vector3f(4, 1, 0), 1).pushFromSegment(edge, n, depth)); // strict in the interior
    // Beyond the ends the end points decide, the start first.
    ASSERT_TRUE(Sphere(Vector3f(-0.6f, 0, 0), 1).pushFromSegment(edge, n, depth));
    EXPECT_NEAR(n.x, -1.0f, 1e-6f);
    EXPECT_NEAR(depth, 0.4f, 1e-6f);
    ASSERT_TRUE(Sphere(Vector3f(10.5f, 0, 0), 1).pushFromSegment(edge, n, depth));
    EXPECT_NEAR(n.x, 1.0f, 1e-6f);
    EXPECT_FALSE(Sphere(Vector3f(12, 0, 0), 1).pushFromSegment(edge, n, depth));

    EXPECT_TRUE(Sphere(Vector3f(5, 0.9f, 0), 1).touchesSegment(edge));
    EXPECT_TRUE(Sphere(Vector3f(-0.9f, 0, 0), 1).touchesSegment(edge));
    EXPECT_FALSE(Sphere(Vector3f(5, 1.1f, 0), 1).touchesSegment(edge));
    Vector3f probe(5, 0.5f, 0);
    ASSERT_TRUE(Sphere(Vector3f(5, 0.9f, 0), 1).touchesSegmentAt(edge, probe));
    EXPECT_EQ(probe, Vector3f(5, 0, 0)); // the foot of the perpendicular from the probe
    Vector3f end(0, 0, 0);
    ASSERT_TRUE(Sphere(Vector3f(10.5f, 0, 0), 1).touchesSegmentAt(edge, end));
    EXPECT_EQ(end, Vector3f(10, 0, 0));
}

TEST(CollTriangle, SphereTests) {
    Mesh m = floorMesh();
    const Sys::Triangle& t = m[0];
    EXPECT_TRUE(t.hitSphere(m.vt, Sphere(Vector3f(2, 0.5f, 2), 1)));
    EXPECT_FALSE(t.hitSphere(m.vt, Sphere(Vector3f(2, 1.5f, 2), 1)));
    EXPECT_FALSE(t.hitSphere(m.vt, Sphere(Vector3f(-2, 0, 2), 1)));
    EXPECT_TRUE(t.hitSphere(m.vt, Sphere(Vector3f(-0.5f, 0, 2), 1))); // touches the C-A edge

    Vector3f p(99, 99, 99);
    ASSERT_TRUE(t.hitSphereAt(m.vt, Sphere(Vector3f(2, -0.5f, 2), 1), p)); // two-sided
    EXPECT_EQ(p, Vector3f(2, -1.5f, 2));                                   // c - r n
    p = Vector3f(99, 99, 99);
    EXPECT_TRUE(t.hitSphereFront(m.vt, Sphere(Vector3f(2, -30, 2), 1), p)); // anywhere behind passes
    EXPECT_FALSE(t.hitSphereFront(m.vt, Sphere(Vector3f(2, 1.5f, 2), 1), p));
    EXPECT_TRUE(t.boundingSphereTouches(Sphere(Vector3f(3.3f, 8, 3.3f), 1)));
    EXPECT_FALSE(t.boundingSphereTouches(Sphere(Vector3f(3.3f, 9, 3.3f), 1)));
}

TEST(CollTriangle, ResolveSphereModes) {
    Mesh m = floorMesh();
    const Sys::Triangle& t = m[0];
    auto run = [&](uint8_t mode, Vector3f prev, Vector3f centre, float r, SphereHit& hit) {
        hit = SphereHit();
        hit.prevCenter = prev;
        hit.center = centre;
        hit.radius = r;
        hit.mode = mode;
        return t.resolveSphere(m.vt, hit);
    };
    SphereHit hit;
    // Two-sided: inside the prism the push is along the normal.
    ASSERT_TRUE(run(0, {2, 0.5f, 2}, {2, 0.5f, 2}, 1, hit));
    EXPECT_EQ(hit.normal, Vector3f(0, 1, 0));
    EXPECT_FLOAT_EQ(hit.depth, 0.5f);
    EXPECT_EQ(hit.contact, Vector3f(2, -0.5f, 2));
    EXPECT_FALSE(run(0, {2, -1.5f, 2}, {2, -1.5f, 2}, 1, hit));
    // Front side: may sink up to 5 plus the radius behind the plane.
    EXPECT_FALSE(run(1, {2, -6.001f, 2}, {2, -6.001f, 2}, 1, hit));
    ASSERT_TRUE(run(1, {2, -5.999f, 2}, {2, -5.999f, 2}, 1, hit));
    EXPECT_GT(hit.depth, 2.0f);
    EXPECT_FALSE(run(1, {2, 1.5f, 2}, {2, 1.5f, 2}, 1, hit));
    // Swept: the moving centre's segment decides.
    ASSERT_TRUE(run(2, {2, 5, 2}, {2, -5, 2}, 1, hit));
    EXPECT_EQ(hit.normal, Vector3f(0, 1, 0));
    EXPECT_EQ(hit.contact, Vector3f(2, 0, 2));
    EXPECT_FALSE(run(2, {2, 5, 2}, {2, 3, 2}, 1, hit));
    // Swept without movement: the plane test, then the prism.
    ASSERT_TRUE(run(2, {2, -30, 2}, {2, -30, 2}, 1, hit));
    // Outside an edge: the edges decide; here C-A pushes along -x.
    ASSERT_TRUE(run(0, {-0.5f, 0, 2}, {-0.5f, 0, 2}, 1, hit));
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(hit.depth, 0.5f);
    EXPECT_FALSE(run(0, {-1.5f, 0, 2}, {-1.5f, 0, 2}, 1, hit));
}

TEST(CollTriangle, Cylinder) {
    Mesh m = floorMesh();
    const Sys::Triangle& t = m[0];
    float depth = 0;
    // Upright cylinder from y -1 to 1 through the triangle.
    ASSERT_TRUE(t.hitCylinder(Sys::Cylinder(Vector3f(2, 0, 2), Vector3f(0, 1, 0), 2, 0.5f), depth));
    EXPECT_FLOAT_EQ(depth, 1.0f);
    EXPECT_FALSE(t.hitCylinder(Sys::Cylinder(Vector3f(2, 5, 2), Vector3f(0, 1, 0), 2, 0.5f), depth));
    // Wholly outside the C-A edge plane: misses; within the rim of it: hits.
    EXPECT_FALSE(t.hitCylinder(Sys::Cylinder(Vector3f(-3, 0, 2), Vector3f(0, 1, 0), 2, 0.5f), depth));
    EXPECT_TRUE(t.hitCylinder(Sys::Cylinder(Vector3f(-0.4f, 0, 2), Vector3f(0, 1, 0), 2, 0.5f), depth));
    // Lying flat just above the plane: the projected radius reaches it.
    ASSERT_TRUE(t.hitCylinder(Sys::Cylinder(Vector3f(3, 0.25f, 3), Vector3f(1, 0, 0), 2, 0.5f), depth));
    EXPECT_FLOAT_EQ(depth, 0.25f); // the lower rim 0.25 below the plane
}

TEST(CollTriangle, OverlapsRectXZ) {
    Mesh m = floorMesh();
    EXPECT_TRUE(m[0].overlapsRectXZ(m.vt, Rect<float>(10, 10, 20, 20))); // touching counts
    EXPECT_FALSE(m[0].overlapsRectXZ(m.vt, Rect<float>(10.1f, 0, 20, 20)));
    EXPECT_TRUE(m[0].overlapsRectXZ(m.vt, Rect<float>(-5, -5, 0, 0)));
    Mesh huge({{-1e9f, 0, 0}, {1e9f, 0, 0}, {0, 0, 1e9f}}, {{0, 1, 2}});
    EXPECT_FALSE(huge[0].overlapsRectXZ(huge.vt, Rect<float>(13e6f, 0, 14e6f, 1))); // clamped to 12800000
}

TEST(CollTriangle, IntersectOptimisticIsNotProvided) {
    auto r = zbtest::run_forked([] {
        Sys::Triangle t;
        Sphere s;
        Vector3f p;
        return int(t.intersectOptimistic(s, p));
    });
    EXPECT_TRUE(r.aborted());
    EXPECT_EQ(r.err,
              "[PC Port] unimplemented (unused in original) function reached: "
              "bool Sys::Triangle::intersectOptimistic(Sys::Sphere&, Vector3f&)\n");
}

TEST(CollTables, VertexTableBoundsAndAddOne) {
    Sys::VertexTable vt;
    vt.alloc(2);
    Vector3f a(40000, 1, 2), b(50000, -3, 4), c(-7, 100, 0);
    vt.addOne(a);
    vt.addOne(b);
    EXPECT_EQ(vt.bounds.min.x, 32768.0f); // the empty box's value stands
    EXPECT_EQ(vt.bounds.max.x, 50000.0f);
    vt.addOne(c); // full: dropped, but the box still widens
    EXPECT_EQ(vt.num, 2);
    EXPECT_EQ(vt.bounds.min.x, -7.0f);
    EXPECT_EQ(vt.bounds.max.y, 100.0f);

    Matrix34f shift;
    shift.m[0][3] = -40000;
    vt.transform(shift);
    EXPECT_EQ(vt.objects[0], Vector3f(0, 1, 2));
    EXPECT_EQ(vt.bounds.min, Vector3f(0, -3, 2));
    EXPECT_EQ(vt.bounds.max, Vector3f(10000, 1, 4));

    Sys::VertexTable copy;
    copy.copyTransformed(shift, vt);
    EXPECT_EQ(copy.num, 2);
    EXPECT_EQ(copy.objects[1], Vector3f(-30000, -3, 4));
    EXPECT_EQ(copy.bounds.max.x, -30000.0f);

    Sys::VertexTable empty;
    empty.transform(shift);
    EXPECT_EQ(empty.bounds.min.x, 32768.0f);
    colltest::releaseArray(vt);
    colltest::releaseArray(copy);
}

TEST(CollTables, TriangleTableRoundTripsBitForBitInBinary) {
    Mesh m({{0, 0, 0}, {10, 3, 0}, {0, 1, 10}, {7, 7, 7}}, {{0, 1, 2}, {1, 3, 2}});
    m[0].code.code = 0x35;
    std::vector<uint8_t> buf(1024);
    RamStream out(buf.data(), int(buf.size()));
    m.tt.write(out);
    EXPECT_EQ(out.position, 4 + 2 * 76);

    RamStream in(buf.data(), out.position);
    Sys::TriangleTable back;
    back.read(in);
    ASSERT_EQ(back.num, 2);
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(std::memcmp(back.objects[i].vertices, m[i].vertices, sizeof m[i].vertices), 0);
        EXPECT_EQ(std::memcmp(&back.objects[i].trianglePlane, &m[i].trianglePlane, sizeof(Plane)), 0);
        EXPECT_EQ(std::memcmp(back.objects[i].edgePlanes, m[i].edgePlanes, sizeof m[i].edgePlanes), 0);
    }
    EXPECT_EQ(back.objects[0].code.code, 0); // the code is not part of the stream form
    colltest::releaseArray(back);

    // Indices first, big-endian.
    EXPECT_EQ(buf[3], 2);
    EXPECT_EQ(buf[4 + 3], 0);
    EXPECT_EQ(buf[8 + 3], 1);
    EXPECT_EQ(buf[12 + 3], 2);
}

TEST(CollTables, VertexTableTextForm) {
    Mesh m({{1, 2, 3}, {4, 5, 6}}, {});
    m.vt.name = "verts";
    std::vector<uint8_t> buf(1024, 0);
    RamStream out(buf.data(), int(buf.size()));
    out.mode = STREAM_MODE_TEXT;
    out.tabDepth = 0;
    m.vt.write(out);
    std::string text(reinterpret_cast<char*>(buf.data()), size_t(out.position));
    EXPECT_EQ(text,
              "# verts\r\n{\r\n\t2 \r\n\t1.000000 2.000000 3.000000 # 0/2\r\n"
              "\t4.000000 5.000000 6.000000 # 1/2\r\n}\r\n");
}

TEST(CollTables, IndexListsProjectionAndCovariance) {
    Mesh m({{0, 0, 0}, {2, 0, 0}, {0, 0, 2}, {4, 6, 0}}, {{0, 1, 2}, {1, 3, 2}});
    Sys::TriIndexList all;
    all.fillAll(m.tt);
    ASSERT_EQ(all.num, 2);
    EXPECT_EQ(all.objects[1], 1);
    float lo, hi;
    all.getProjectionRange(m.vt, m.tt, Vector3f(1, 0, 0), Vector3f(1, 0, 0), lo, hi);
    EXPECT_EQ(lo, -1.0f);
    EXPECT_EQ(hi, 3.0f);

    float cov[3][3];
    Vector3f mean;
    all.getMeanAndCovariance(m.vt, m.tt, cov, mean);
    // Six corners (the shared ones count per triangle): x 0 2 0 2 4 0, y 0 0 0 0 6 0.
    EXPECT_FLOAT_EQ(mean.x, 8.0f / 6);
    EXPECT_FLOAT_EQ(mean.y, 1.0f);
    float vx = 0, vxy = 0;
    const float xs[6] = {0, 2, 0, 2, 4, 0}, ys[6] = {0, 0, 0, 0, 6, 0};
    for (int i = 0; i < 6; i++) {
        vx += (xs[i] - mean.x) * (xs[i] - mean.x);
        vxy += (xs[i] - mean.x) * (ys[i] - mean.y);
    }
    EXPECT_NEAR(cov[0][0], vx / 6, 1e-5f);
    EXPECT_NEAR(cov[0][1], vxy / 6, 1e-5f);
    EXPECT_NEAR(cov[1][0], cov[0][1], 1e-6f);
    colltest::releaseArray(all);
}

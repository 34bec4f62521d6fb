/*
 * Tests a tree of oriented boxes over a triangle mesh: building, cloning, reading from files, and
 * the height, sphere, segment and gather queries. A query struct carries both input and result, so
 * the caller seeds its limits and best distances before the call and reads the hits from it
 * afterwards. Moves and segment casts take a platform's matrix and its inverse, work in the tree's
 * own space and hand results back in world space. Trees and tables are not freed by the tree
 * itself here: the tests release the nodes first, then whichever tables they own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Delegate.h"
#include "MapCollision.h"
#include "Sys/OBBTree.h"
#include "coll_test_util.h"
#include "tests/support/child_process.h"
#include "tests/support/collision_files.h"

using colltest::addPad;
using colltest::BytesStream;
using colltest::Mesh;
namespace coll = zbtest::coll;

namespace {

// Two floor pads at height y, each of `per` strips, with a gap between x 40 and 60.
struct TwoPads {
    std::vector<Vector3f> v;
    std::vector<std::array<int, 3>> t;
    explicit TwoPads(float y = 0, int per = 8) {
        // A strip is 40 by 5 and adds two triangles, so 8 strips per pad make 32 triangles over z
        // 0 to 40.
        for (int i = 0; i < per; i++) addPad(v, t, 0, float(i) * 5, 40, 5, y);
        for (int i = 0; i < per; i++) addPad(v, t, 60, float(i) * 5, 40, 5, y);
    }
};

// Owns a mesh and a tree built over it. The tree keeps pointers into the mesh's tables, so mesh is
// declared first: it is constructed before the tree and destroyed after it. Copying a Built would
// leave the copy's tree pointing at the source's mesh.
struct Built {
    Mesh mesh;
    Sys::OBBTree tree;
    Built(const std::vector<Vector3f>& v, const std::vector<std::array<int, 3>>& t, int minTris = 8, int depth = 8)
        : mesh(v, t) {
        tree.build(&mesh.vt, &mesh.tt, minTris, depth);
    }
    // Releases the nodes alone; the vertex and triangle tables belong to mesh.
    ~Built() { colltest::releaseNodes(tree.root); }
};

// Counts leaves by recursion. A null child counts as 0, so a node with one child is handled.
int leafCount(const Sys::OBB* n) {
    if (!n) return 0;
    if (n->isLeaf()) return 1;
    return leafCount(n->positive) + leafCount(n->negative);
}

// Sets column 3 alone and relies on a default Matrix34f being the identity.
Matrix34f translation(float x, float y, float z) {
    Matrix34f m;
    m.m[0][3] = x;
    m.m[1][3] = y;
    m.m[2][3] = z;
    return m;
}

// Keeps the triangle indices in the order they are reported, but just the latest matrix.
struct Recorder final : Sys::HitRecorder {
    std::vector<int> indices;
    Matrix34f last;
    void addTransformed(const Matrix34f& a, Sys::Triangle*, Sys::VertexTable*, int index) override {
        indices.push_back(index);
        last = a;
    }
};

struct Flattener {
    int calls = 0;
    Vector3f lastContact;
    void onHit(Vector3f& contact, Vector3f& normal) {
        calls++;
        lastContact = contact;
        // The normal arrives by reference, so this assignment changes what the caller goes on to
        // use.
        normal = Vector3f(0, 1, 0);
    }
};

} // namespace

TEST(OBBTree, SmallMeshesStayOneLeaf) {
    std::vector<Vector3f> v;
    std::vector<std::array<int, 3>> t;
    for (int i = 0; i < 4; i++) addPad(v, t, float(i) * 20, 0, 10, 10, 0); // 8 triangles
    Built b(v, t);
    EXPECT_TRUE(b.tree.root.isLeaf());
    EXPECT_EQ(b.tree.root.triangles.num, 8);
    // The clone gets its own transformed vertices but shares the triangle table, so the cleanup
    // below must leave that table alone. The vertex storage goes before the table object, and the
    // tree goes last because the others are reached through it.
    Sys::OBBTree* copy = static_cast<Sys::OBBTree*>(b.tree.clone(translation(0, 5, 0)));
    EXPECT_TRUE(copy->root.isLeaf());
    EXPECT_EQ(copy->triangleTable, b.tree.triangleTable); // shared
    EXPECT_EQ(copy->vertexTable->objects[0], Vector3f(0, 5, 0));
    EXPECT_EQ(copy->vertexTable->bounds.min.y, 5.0f);
    colltest::releaseNodes(copy->root);
    colltest::releaseArray(*copy->vertexTable);
    delete copy->vertexTable;
    delete copy;
}

TEST(OBBTree, BuildSplitsAlongTheFittedAxes) {
    TwoPads pads;
    Built b(pads.v, pads.t);
    ASSERT_FALSE(b.tree.root.isLeaf());
    // More than two leaves means that at least one child was divided again.
    EXPECT_GT(leafCount(&b.tree.root), 2);
    // Every node keeps its list and its children are named "OBB" nodes under it.
    EXPECT_EQ(b.tree.root.triangles.num, 32);
    EXPECT_EQ(b.tree.root.getChildCount(), 2);
    EXPECT_STREQ(b.tree.root.positive->name, "OBB");
    // The flat mesh has a zero-variance axis; the root box is flat along it.
    const Sys::OBB& r = b.tree.root;
    int flat = 0;
    // Adds 1 for an axis along which the box is thinner than 0.001.
    for (int i = 0; i < 3; i++) flat += (r.maxExtents[i] - r.minExtents[i]) < 1e-3f;
    EXPECT_EQ(flat, 1);
    // Axes stay orthonormal.
    for (int i = 0; i < 3; i++) {
        EXPECT_NEAR(r.axes[i].length(), 1.0f, 1e-5f);
        // Pairing each axis with the next, wrapping at 3, covers 0-1, 1-2 and 2-0.
        EXPECT_NEAR(r.axes[i].dot(r.axes[(i + 1) % 3]), 0.0f, 1e-5f);
    }
    // The bounding sphere holds every corner.
    for (const Vector3f& p : pads.v) EXPECT_LE(p.distance(r.sphere.center), r.sphere.radius + 1e-3f);
    // Depth limit 0 and a high minimum leave the root alone.
    Built none(pads.v, pads.t, 8, 0);
    EXPECT_TRUE(none.tree.root.isLeaf());
    // 32 triangles against a minimum of 32: reaching the minimum is not enough to split.
    Built few(pads.v, pads.t, 32, 8);
    EXPECT_TRUE(few.tree.root.isLeaf());
}

TEST(OBBTree, TrianglesThatAllCrossAreNotSplit) {
    std::vector<Vector3f> v = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}};
    // Twelve copies exceed the default minimum of 8, so the count is not what keeps this a leaf:
    // no plane can separate identical triangles.
    std::vector<std::array<int, 3>> t(12, {0, 1, 2});
    Built b(v, t);
    EXPECT_TRUE(b.tree.root.isLeaf());
    EXPECT_EQ(b.tree.root.triangles.num, 12);
}

TEST(OBBTree, HeightsOverAGap) {
    TwoPads pads(3);
    Built b(pads.v, pads.t);
    // The height of the query point does not matter: y 100 and y -100 both find the floor at 3.
    EXPECT_EQ(b.tree.getHeight(Vector3f(20, 100, 20)), 3.0f);
    EXPECT_EQ(b.tree.getHeight(Vector3f(80, -100, 20)), 3.0f);
    EXPECT_EQ(b.tree.getHeight(Vector3f(50, 0, 20)), Sys::OBBTree::kNoHeight);

    Sys::GroundQuery q;
    q.position = Vector3f(50, 0, 20);
    // Seeded the wrong way round, so that the first floor found replaces both limits.
    q.lowest = 128000;
    q.highest = -128000;
    b.tree.probeGround(q);
    // The table is filled in even on a miss, so found or result must be checked, not this pointer.
    EXPECT_EQ(q.triangleTable, &b.mesh.tt);
    EXPECT_FALSE(q.found);
    EXPECT_EQ(q.result, nullptr);
    EXPECT_EQ(q.lowest, 128000.0f);
    EXPECT_EQ(q.highest, -128000.0f);

    q.position = Vector3f(70, 0, 20);
    // The same query can be reused because the miss left both seeds as they were.
    b.tree.probeGround(q);
    EXPECT_TRUE(q.found);
    ASSERT_NE(q.result, nullptr);
    EXPECT_EQ(q.highest, 3.0f);
    EXPECT_EQ(q.lowest, 3.0f);
    EXPECT_EQ(q.normal, Vector3f(0, 1, 0));
}

TEST(OBBTree, HighestOfStackedFloorsAndTheLowestOnRequest) {
    TwoPads pads(0);
    // A third pad, 12 above the first and over the same x and z, puts two floors at (10, 10).
    for (int i = 0; i < 8; i++) addPad(pads.v, pads.t, 0, float(i) * 5, 40, 5, 12);
    Built b(pads.v, pads.t);
    EXPECT_EQ(b.tree.getHeight(Vector3f(10, 0, 10)), 12.0f);
    Sys::GroundQuery q;
    q.position = Vector3f(10, 0, 10);
    // Changes which triangle ends up in result; highest still records 12.
    q.pickLowest = true;
    q.lowest = 128000;
    q.highest = -128000;
    b.tree.probeGround(q);
    ASSERT_NE(q.result, nullptr);
    EXPECT_EQ(b.mesh.vt.objects[q.result->vertices[0]].y, 0.0f);
    EXPECT_EQ(q.highest, 12.0f);
}

TEST(OBBTree, TraceMoveOnAFloor) {
    std::vector<Vector3f> v;
    std::vector<std::array<int, 3>> t;
    addPad(v, t, 0, 0, 40, 40, 0);
    Built b(v, t);
    for (float bounce : {0.0f, 1.0f}) {
        // The platform is placed 100 along x and 10 up.
        Matrix34f a = translation(100, 10, 0), inv = translation(-100, -10, 0);
        // In the tree's space the centre is (10, 0.5, 10). With radius 1 it sinks 0.5 into the
        // floor at 0, so it is lifted to local 1, world 11.
        Sys::Sphere s(Vector3f(110, 10.5f, 10), 1);
        Vector3f vel(1, -2, 0);
        Sys::MoveQuery q;
        q.sphere = &s;
        q.velocity = &vel;
        q.bounce = bounce;
        q.floorLimit = 0.6f;
        q.wallLimit = 0.70710677f;
        Recorder rec;
        q.hitRecorder = &rec;
        b.tree.traceMove(a, inv, q);
        ASSERT_NE(q.floorTriangle, nullptr);
        EXPECT_EQ(q.floorNormal, Vector3f(0, 1, 0));
        EXPECT_EQ(q.wallTriangle, nullptr);
        EXPECT_FLOAT_EQ(vel.x, 1.0f);
        // The velocity along the normal is -2. Taking away (1 + bounce) times that gives 0 for
        // bounce 0 and 2 for bounce 1.
        EXPECT_FLOAT_EQ(vel.y, bounce == 0 ? 0.0f : 2.0f); // removed or reflected
        EXPECT_FLOAT_EQ(s.center.y, 11.0f);                // lifted by the depth, back in world space
        EXPECT_FLOAT_EQ(s.center.x, 110.0f);
        ASSERT_EQ(rec.indices, std::vector<int>{0});
        // The recorder receives the platform's placement, not its inverse, which would show -100.
        EXPECT_EQ(rec.last.m[0][3], 100.0f);
    }
    // Far from the platform nothing changes.
    Sys::Sphere far(Vector3f(500, 0, 0), 1);
    Vector3f vel(0, -1, 0);
    Sys::MoveQuery q;
    q.sphere = &far;
    q.velocity = &vel;
    b.tree.traceMove(Matrix34f(), Matrix34f(), q);
    EXPECT_EQ(far.center, Vector3f(500, 0, 0));
    EXPECT_EQ(vel, Vector3f(0, -1, 0));
    EXPECT_EQ(q.floorTriangle, nullptr);
}

TEST(OBBTree, TraceMoveTurnsNormalsIntoWorldSpaceAndCallsBack) {
    TwoPads pads;
    Built b(pads.v, pads.t);
    // A quarter turn about z: the platform's floor becomes a wall facing -x.
    Matrix34f a, inv;
    // This matrix takes local (x, y, z) to world (-y, x, z), so the up normal (0, 1, 0) becomes
    // (-1, 0, 0). The inverse below takes world (x, y, z) to (y, -x, z).
    a.m[0][0] = 0;
    a.m[0][1] = -1;
    a.m[1][0] = 1;
    a.m[1][1] = 0;
    inv.m[0][0] = 0;
    inv.m[0][1] = 1;
    inv.m[1][0] = -1;
    inv.m[1][1] = 0;
    Sys::Sphere s(Vector3f(-0.5f, 20, 12), 1); // local (20, 0.5, 12)
    Vector3f vel(3, 0, 0);
    Flattener flat;
    Delegate2<Flattener, Vector3f&, Vector3f&> cb(&flat, &Flattener::onHit);
    Sys::MoveQuery q;
    q.sphere = &s;
    q.velocity = &vel;
    q.floorLimit = 0.6f;
    q.wallLimit = 0.70710677f;
    // Copied before the callback is set. Both queries still point at the same sphere and velocity,
    // which is why those are reset before the second trace.
    Sys::MoveQuery plain = q;
    b.tree.traceMove(a, inv, plain);
    ASSERT_NE(plain.wallTriangle, nullptr);
    EXPECT_NEAR(plain.wallNormal.x, -1.0f, 1e-6f);
    EXPECT_NEAR(vel.x, 0.0f, 1e-6f);
    EXPECT_NEAR(s.center.x, -1.0f, 1e-6f);

    // The callback's normal drives classification and velocity; the push keeps the triangle's.
    s = Sys::Sphere(Vector3f(-0.5f, 20, 12), 1);
    vel = Vector3f(3, -2, 0);
    q.hitCallback = &cb;
    b.tree.traceMove(a, inv, q);
    EXPECT_GT(flat.calls, 0);
    // The contact is given in world space: the floor at local y 0 is the plane x = 0 there.
    EXPECT_NEAR(flat.lastContact.x, 0.0f, 1e-5f);
    EXPECT_NE(q.floorTriangle, nullptr);
    EXPECT_EQ(q.wallTriangle, nullptr);
    // With the replaced normal pointing up, the trace removes y and leaves x, although the surface
    // hit faces -x.
    EXPECT_FLOAT_EQ(vel.x, 3.0f);
    EXPECT_FLOAT_EQ(vel.y, 0.0f);
    EXPECT_NEAR(s.center.x, -1.0f, 1e-6f);
}

TEST(OBBTree, ClassificationByWallAndFloorLimits) {
    // A vertical wall, a steep slope facing down and one facing up, each alone.
    struct Case {
        std::vector<Vector3f> v;
        const char* want;
    };
    // The two slopes share their corners in opposite winding, so their normals are opposite, with
    // a y of about 0.29 in size. Both stay under the floor limit of 0.6.
    const Case cases[] = {
        {{{0, 0, 0}, {0, 10, 0}, {0, 0, 10}}, "wall"},    // normal y exactly 0
        {{{0, 0, 0}, {0, 0, 10}, {3, 10, 0}}, "ceiling"}, // y < 0
        {{{0, 0, 0}, {3, 10, 0}, {0, 0, 10}}, "ceiling"}, // 0 < y < floor limit
    };
    for (const auto& c : cases) {
        Built b(c.v, {{0, 1, 2}});
        const Sys::Triangle& t = b.mesh.tt.objects[0];
        // Half a unit out along the normal, a sphere of radius 1 overlaps the triangle from its
        // front side.
        Sys::Sphere s(t.sphere.center + t.trianglePlane.normal * 0.5f, 1);
        Vector3f vel;
        Sys::MoveQuery q;
        q.sphere = &s;
        q.velocity = &vel;
        q.floorLimit = 0.6f;
        // A limit of 0 leaves just an exactly vertical triangle to count as a wall.
        q.wallLimit = 0.0f;
        b.tree.traceMoveLocal(q);
        const char* got = q.floorTriangle ? "floor" : q.wallTriangle ? "wall" : q.ceilingTriangle ? "ceiling" : "none";
        EXPECT_STREQ(got, c.want) << "normal y " << t.trianglePlane.normal.y;
    }
}

TEST(OBBTree, TwoHitsInOneLeafPushInListOrder) {
    std::vector<Vector3f> v;
    std::vector<std::array<int, 3>> t;
    addPad(v, t, 0, 0, 10, 10, 0);
    addPad(v, t, 0, 0, 10, 10, 0.2f);
    Built b(v, t);
    // List order decides the result just within one leaf, so a split would make the final height
    // meaningless here.
    ASSERT_TRUE(b.tree.root.isLeaf());
    Sys::Sphere s(Vector3f(2, 0.5f, 2), 1);
    Vector3f vel;
    Sys::MoveQuery q;
    q.sphere = &s;
    q.velocity = &vel;
    q.floorLimit = 0.6f;
    // Hits must be resolved one after another. Measured from the starting height of 0.5, the
    // second push would be 0.7 and the centre would end at 1.7.
    b.tree.traceMoveLocal(q);
    // 0.5 lifted to 1.0 by the first floor, then by 0.2 for the second (seen from 1.0).
    EXPECT_FLOAT_EQ(s.center.y, 1.2f);
}

TEST(OBBTree, SegmentCasts) {
    TwoPads pads;
    Built b(pads.v, pads.t);
    Matrix34f a = translation(0, 10, 0), inv = translation(0, -10, 0);

    // Misses both pads. The hit fields hold marker values, so a stray write on a miss would show.
    Sys::SegmentQuery far;
    far.start = Vector3f(1000, 50, 1000);
    far.end = Vector3f(1000, -50, 1000);
    far.bestSqrDistance = 1e20f;
    far.hitPoint = Vector3f(7, 7, 7);
    far.hitNormalY = 9;
    EXPECT_FALSE(b.tree.castSegment(far, a, inv));
    EXPECT_EQ(far.hitPoint, Vector3f(7, 7, 7));
    EXPECT_EQ(far.hitNormalY, 9.0f);
    EXPECT_EQ(far.bestSqrDistance, 1e20f);
    EXPECT_EQ(far.triangleTable, nullptr);
    EXPECT_EQ(far.start, Vector3f(1000, 50, 1000));

    Sys::SegmentQuery down;
    down.start = Vector3f(20, 30, 12);
    down.end = Vector3f(20, -30, 12);
    // The best distance must start large, since a hit is stored just when it is nearer than this.
    down.bestSqrDistance = 1e20f;
    ASSERT_TRUE(b.tree.castSegment(down, a, inv));
    EXPECT_EQ(down.hitPoint, Vector3f(20, 10, 12));
    // Squared distance from start to hit: from y 30 to y 10 is 20, giving 400.
    EXPECT_FLOAT_EQ(down.bestSqrDistance, 400.0f);
    EXPECT_EQ(down.hitNormalY, 1.0f);
    EXPECT_EQ(down.start, Vector3f(20, 30, 12)); // restored
    EXPECT_EQ(down.end, Vector3f(20, -30, 12));
    EXPECT_EQ(down.triangleTable, &b.mesh.tt);

    // A nearer hit from an earlier platform stands, yet the crossing is reported.
    Sys::SegmentQuery nearer = down;
    // 1 is less than the 400 of this crossing. A true result therefore does not mean that hitPoint
    // was updated.
    nearer.bestSqrDistance = 1.0f;
    nearer.hitPoint = Vector3f(1, 2, 3);
    EXPECT_TRUE(b.tree.castSegment(nearer, a, inv));
    EXPECT_EQ(nearer.hitPoint, Vector3f(1, 2, 3));
    // Walls only: the floors are skipped.
    Sys::SegmentQuery walls = down;
    walls.wallsOnly = true;
    walls.bestSqrDistance = 1e20f;
    EXPECT_FALSE(b.tree.castSegment(walls, a, inv));
}

TEST(OBBTree, GatherChainsLeavesPositiveFirst) {
    TwoPads pads;
    Built b(pads.v, pads.t);
    // Radius 200 reaches the whole mesh, so the chain must hold as many lists as the tree has
    // leaves.
    Sys::TriIndexList* head = b.tree.gatherTriLists(Sys::Sphere(Vector3f(50, 0, 20), 200));
    int lists = 0, tris = 0;
    for (Sys::TriIndexList* l = head; l; l = l->nextInChain()) {
        lists++;
        tris += l->num;
        EXPECT_EQ(l->parent, nullptr);
    }
    EXPECT_EQ(lists, leafCount(&b.tree.root));
    // Not an exact count: a triangle that crosses a dividing plane can be listed in more than one
    // leaf.
    EXPECT_GE(tris, 32);
    int small = 0;
    for (Sys::TriIndexList* l = b.tree.gatherTriLists(Sys::Sphere(Vector3f(20, 0, 20), 0.1f)); l; l = l->nextInChain())
        small++;
    EXPECT_GE(small, 1);
    EXPECT_LT(small, lists);
}

TEST(OBBTree, ReadsPlatformFiles) {
    // Two pads with a gap; the root divides at x = 50.
    std::vector<coll::Vec> v = {{0, 1, 0}, {40, 1, 0}, {0, 1, 40}, {60, 1, 0}, {100, 1, 0}, {60, 1, 40}};
    std::vector<coll::TriRec> t = {coll::triangle(v, 0, 1, 2), coll::triangle(v, 3, 4, 5)};
    coll::BoxNode root;
    // The side is the sign of normal · point minus the last value: x = 10 gives -10 + 50 = 40,
    // positive, and x = 70 gives -20, negative.
    root.divide = {-1, 0, 0, -50}; // positive side x < 50
    root.sphereCenter = {50, 1, 20};
    root.sphereRadius = 60;
    root.positive = std::make_unique<coll::BoxNode>();
    root.positive->triangles = std::vector<int32_t>{0};
    root.positive->sphereCenter = {20, 1, 20};
    root.positive->sphereRadius = 30;
    root.negative = std::make_unique<coll::BoxNode>();
    root.negative->triangles = std::vector<int32_t>{1};
    root.negative->listFlagOverride = 2; // not exactly 1: no list follows... written as a list anyway below
    root.negative->triangles.reset();
    BytesStream in(coll::writePlatform(v, t, root));
    Sys::OBBTree tree;
    ASSERT_TRUE(tree.read(in.stream));
    // The read ends exactly at the end of the data, so the flag of 2 did not make it take list
    // bytes that are not there.
    EXPECT_EQ(in.stream.position, int(in.bytes.size()));
    EXPECT_EQ(tree.vertexTable->num, 6);
    EXPECT_EQ(tree.vertexTable->bounds.min.x, 32768.0f);           // left empty
    EXPECT_EQ(tree.triangleTable->objects[1].sphere.radius, 0.0f); // spheres are not built
    ASSERT_NE(tree.root.positive, nullptr);
    EXPECT_EQ(tree.root.negative->triangles.num, 0);
    EXPECT_EQ(tree.root.sphere.radius, 60.0f);
    EXPECT_EQ(tree.getHeight(Vector3f(10, 0, 10)), 1.0f);
    // On the dividing plane, and neither side has a floor here: the first pad ends at x 40.
    EXPECT_EQ(tree.getHeight(Vector3f(50, 0, 10)), Sys::OBBTree::kNoHeight);
    EXPECT_EQ(tree.getHeight(Vector3f(70, 0, 10)), Sys::OBBTree::kNoHeight); // its leaf has no list
    colltest::releaseNodes(tree.root);
    // The tables made by read are released by the caller, after the nodes.
    colltest::releaseTables(tree);
}

TEST(OBBTree, ReadsTreesOverASharedVertexTable) {
    std::vector<coll::Vec> v = {{0, 4, 0}, {10, 4, 0}, {0, 4, 10}};
    zbtest::BeWriter w;
    // The stream holds triangles and then the node, without vertices; those come from the shared
    // mesh.
    coll::putTriangles(w, {coll::triangle(v, 0, 1, 2)});
    coll::BoxNode leaf;
    leaf.triangles = std::vector<int32_t>{0};
    leaf.sphereCenter = {3, 4, 3};
    leaf.sphereRadius = 10;
    coll::putNode(w, leaf);
    Mesh shared({{0, 4, 0}, {10, 4, 0}, {0, 4, 10}}, {});
    BytesStream in(w.data());
    Sys::OBBTree tree;
    ASSERT_TRUE(tree.readOverVertices(in.stream, &shared.vt));
    EXPECT_EQ(tree.vertexTable, &shared.vt);
    EXPECT_EQ(tree.getHeight(Vector3f(1, 0, 1)), 4.0f);
    // Nodes and triangle table came from the read and are released here. The vertex table stays
    // with the mesh that owns it.
    colltest::releaseNodes(tree.root);
    colltest::releaseArray(*tree.triangleTable);
    delete tree.triangleTable;
}

TEST(OBBTree, ANodeWithOneChildIsQueriedSafely) {
    std::vector<coll::Vec> v = {{0, 1, 0}, {40, 1, 0}, {0, 1, 40}};
    std::vector<coll::TriRec> t = {coll::triangle(v, 0, 1, 2)};
    coll::BoxNode root;
    // The positive side is x > 0 and gets no child, though the triangle reaches x 40. A query at x
    // 10 therefore finds nothing, even with a floor there.
    root.divide = {1, 0, 0, 0};
    root.sphereCenter = {20, 1, 20};
    root.sphereRadius = 60;
    root.negative = std::make_unique<coll::BoxNode>();
    root.negative->triangles = std::vector<int32_t>{0};
    BytesStream in(coll::writePlatform(v, t, root));
    Sys::OBBTree tree;
    ASSERT_TRUE(tree.read(in.stream));
    EXPECT_EQ(tree.root.positive, nullptr);
    ASSERT_NE(tree.root.negative, nullptr);
    EXPECT_EQ(tree.getHeight(Vector3f(10, 0, 10)), Sys::OBBTree::kNoHeight); // x > 0: the missing side
    EXPECT_EQ(tree.getHeight(Vector3f(0, 0, 10)), 1.0f);                     // on the plane: both
    Sys::Sphere s(Vector3f(5, 1.5f, 5), 1);
    Vector3f vel;
    Sys::MoveQuery q;
    q.sphere = &s;
    q.velocity = &vel;
    // No result is checked: the call has to get past the null child and return.
    tree.traceMoveLocal(q);
    // Centred on the plane with radius 3, the sphere reaches both sides and so finds the one leaf.
    EXPECT_NE(tree.gatherTriLists(Sys::Sphere(Vector3f(0, 1, 5), 3)), nullptr);
    colltest::releaseNodes(tree.root);
    colltest::releaseTables(tree);
}

TEST(OBBTree, NodeTestsAreNotProvided) {
    // The call aborts, so it runs in a child process and the parent checks how that ended and what
    // it printed.
    auto r = zbtest::run_forked([] {
        Sys::OBB box;
        Sys::Sphere s;
        return int(box.intersect(s));
    });
    EXPECT_TRUE(r.aborted());
    EXPECT_NE(r.err.find("bool Sys::OBB::intersect(Sys::Sphere&)"), std::string::npos);
}

namespace {

// A map collision over a box tree: the tree keeps no bounds of its own (its
// bounds slot is empty) and gathers no decal triangles, so both requests the
// holder passes on leave the caller's records as they were.
TEST(OBBTree, MapCollisionOverATreePassesRequestsToItsEmptySlots) {
    std::vector<Vector3f> v;
    std::vector<std::array<int, 3>> t;
    addPad(v, t, 0, 0, 10, 10, 0);
    Built b(v, t);
    MapCollision mc;
    mc.divider = &b.tree;
    // Distinct values in all six components, so that any write by getBounds would show.
    BoundBox box({1, 2, 3}, {4, 5, 6});
    mc.getBounds(box);
    EXPECT_EQ(box.min, Vector3f(1, 2, 3));
    EXPECT_EQ(box.max, Vector3f(4, 5, 6));
    Sys::TriangleGather gather;
    // This point lies over the pad, so a count of 0 comes from the tree gathering nothing, not
    // from a miss.
    gather.position = Vector3f(1, 0, 1);
    mc.collectTriangles(gather);
    EXPECT_EQ(gather.count, 0);
    EXPECT_EQ(gather.vertices, nullptr);
}

} // namespace

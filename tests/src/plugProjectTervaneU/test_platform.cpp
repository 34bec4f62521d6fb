// Platforms: reading meshes and attachers (and refusing damaged ones),
// placing instances, the mover trace with its contact calls, the ground and
// segment queries, and what a disabled instance is to all of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Delegate.h"
#include "Game/CellPyramid.h"
#include "Game/HitTriangleList.h"
#include "Game/Map/MapMgr.h"
#include "Game/Map/PlatMgr.h"
#include "Game/Map/WayPoint.h"
#include "Rect.h"
#include "Stream.h"
#include "Sys/OBBTree.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "tests/src/plugProjectTervaneU/creature_fixture.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/child_process.h"
#include "tests/support/memory_file_loader.h"
#include "tests/support/move_request.h"
#include "tests/support/null_map.h"
#include "tests/support/route_file_writer.h"
#include "tests/support/plat_attacher_writer.h"

namespace coll = zbtest::coll;

namespace {

// A floor pad 100 wide at height 0 around the origin (triangles 0, 1) and a
// wall at x = 40 facing -x, from z -50 to 50 and y 0 to 100 (triangles 2, 3).
std::vector<coll::Vec> padAndWallVertices() {
    // Vertices 0 to 3 are the pad and 4 to 7 the wall. The attacher files further down use the
    // same table.
    return {{-50, 0, -50}, {50, 0, -50}, {-50, 0, 50},   {50, 0, 50},
            {40, 0, -50},  {40, 0, 50},  {40, 100, -50}, {40, 100, 50}};
}
std::vector<coll::TriRec> padAndWall(const std::vector<coll::Vec>& v) {
    // The order of the corners decides which way a face looks: 0, 1, 2 looks up here, and the
    // ceiling test turns it down with 0, 2, 1.
    return {coll::triangle(v, 0, 1, 2), coll::triangle(v, 1, 3, 2), coll::triangle(v, 4, 6, 5),
            coll::triangle(v, 5, 6, 7)};
}

std::vector<uint8_t> padFile() {
    const auto v = padAndWallVertices();
    return coll::writePlatform(v, padAndWall(v), coll::leafAround(v, {0, 1, 2, 3}));
}

// The stream reads straight from `data`, which is therefore declared, and so initialised, first. A
// copy of this object would still read the buffer of the one it was copied from.
struct Bytes {
    std::vector<uint8_t> data;
    RamStream stream;
    explicit Bytes(std::vector<uint8_t> d)
        : data(std::move(d)), stream(data.empty() ? nullptr : data.data(), int(data.size())) {}
};

// What a reader printed while it ran.
template <typename Fn>
std::string logOf(Fn&& fn) {
    testing::internal::CaptureStdout();
    fn();
    return testing::internal::GetCapturedStdout();
}

// Counts line ends, so a last line without one is not counted.
int lines(const std::string& s) { return int(std::count(s.begin(), s.end(), '\n')); }

// A creature that writes down the platform contacts it hears.
struct Walker : crtest::Probe {
    explicit Walker(const char* n) : Probe(kTypeUndefined, n) {}
    // The event is copied, so it can be looked at after the trace has returned. The list grows
    // over successive traces, which the tests use to see who heard nothing new.
    void platCallback(Game::PlatEvent& e) override { events.push_back(e); }
    std::vector<Game::PlatEvent> events;
};

// Reads one platform from the pad file and offers a manager to place it in. The tests differ in
// the matrix they place it with and in the query they then make.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pad.read(file.stream));
        Game::platMgr = &mgr;
    }
    // Some tests point the cell manager at a pyramid of their own, so it is cleared here along
    // with the platform manager.
    void TearDown() override {
        Game::platMgr = nullptr;
        Game::platCellMgr = nullptr;
    }

    // The instance keeps the pointer to the matrix and reads it again at later queries, so moving
    // `m` moves the platform. The matrix must live as long as the instance is used.
    Game::PlatInstance* place(Matrix34f& m, Game::Creature* owner = nullptr) {
        Game::PlatInstanceArg arg;
        arg.platform = &pad;
        arg.matrix = &m;
        arg.owner = owner;
        return mgr.addInstance(arg);
    }

    // A sphere of radius 10 falling at (x, y, z): 3 units into the pad at y 7.
    struct Drop : zbtest::Mover {
        Drop(float x, float y, float z) : Mover({x, y, z}, 10, {0, -100, 0}) {}
    };

    Bytes file{padFile()};
    Platform pad;
    Game::PlatMgr mgr;
};

TEST_F(PlatformTest, TheTraceFillsTheRequestInWorldSpaceAndTellsBothParties) {
    Matrix34f m;
    m.setTranslation({1000, 200, 0});
    Walker owner("owner"), mover("mover");
    Game::PlatInstance* inst = place(m, &owner);
    ASSERT_NE(inst, nullptr);

    // In the pad's frame this is (-20, 7, -20), over triangle 0. The pad's surface is at 200 in
    // the world, so a sphere of radius 10 is pushed out to 210.
    Drop d(980, 207, -20);
    d.info.creature = &mover;
    mgr.traceMove(d.info, 1.0f / 30);
    ASSERT_NE(d.info.floorTriangle, nullptr);
    EXPECT_EQ(d.info.floorTriangle, &pad.tree->triangleTable->objects[0]);
    EXPECT_FLOAT_EQ(d.info.floorNormal.y, 1.0f);
    EXPECT_FLOAT_EQ(d.sphere.center.y, 210.0f) << "pushed out onto the pad in world space";
    EXPECT_FLOAT_EQ(d.velocity.y, 0.0f) << "bounce 0 stops the fall";
    EXPECT_EQ(d.info.wallTriangle, nullptr);
    EXPECT_EQ(inst->contactCount, 1);
    ASSERT_EQ(mover.events.size(), 1u);
    EXPECT_EQ(mover.events[0].instance, inst);
    EXPECT_EQ(mover.events[0].other, &owner);
    ASSERT_EQ(owner.events.size(), 1u);
    EXPECT_EQ(owner.events[0].other, &mover);
    EXPECT_FLOAT_EQ(owner.events[0].normal.y, 1.0f);

    // Against the wall: a wall contact, told to the mover only.
    Drop w(1035, 250, 0);
    w.velocity = {100, 0, 0};
    w.info.creature = &mover;
    mgr.traceMove(w.info, 1.0f / 30);
    ASSERT_NE(w.info.wallTriangle, nullptr);
    EXPECT_FLOAT_EQ(w.info.wallNormal.x, -1.0f);
    EXPECT_EQ(w.info.floorTriangle, nullptr);
    EXPECT_EQ(mover.events.size(), 2u);
    // Still the one event from the floor: the owner hears of being stood on, not of being run
    // into.
    EXPECT_EQ(owner.events.size(), 1u);

    mgr.resetContacts();
    EXPECT_EQ(inst->contactCount, 0);
}

// What the trace hands on: each contact to the hit callback in world space,
// and the touched triangle to the hit list with its world corners and the
// placing matrix.
TEST_F(PlatformTest, ContactsReachTheCallbackAndTheHitListInWorldSpace) {
    struct Seen {
        std::vector<Vector3f> contacts, normals;
        void onHit(Vector3f& contact, Vector3f& normal) {
            contacts.push_back(contact);
            normals.push_back(normal);
        }
    } seen;
    Delegate2<Seen, Vector3f&, Vector3f&> callback(&seen, &Seen::onHit);
    // The caller provides the storage. The list only holds the pointer, the capacity and the
    // count.
    Game::HitTriangle items[4];
    Game::HitTriangleList hits;
    hits.items = items;
    hits.capacity = 4;
    Matrix34f m;
    m.setTranslation({0, 50, 300});
    place(m);
    Drop d(-20, 57, 280);
    d.info.hitCallback = &callback;
    d.info.hitTriangles = &hits;
    mgr.traceMove(d.info, 1.0f / 30);
    ASSERT_EQ(seen.contacts.size(), 1u);
    // 57 - 10 = 47: the point is taken from the sphere where it was handed in, not moved on by its
    // velocity and not yet pushed out.
    EXPECT_NEAR(seen.contacts[0].y, 47.0f, 1e-4f) << "the sphere's point against the pad: centre - normal * r";
    EXPECT_NEAR(seen.contacts[0].z, 280.0f, 1e-4f);
    EXPECT_FLOAT_EQ(seen.normals[0].y, 1.0f);
    ASSERT_EQ(hits.count, 1);
    EXPECT_EQ(items[0].index, 0);
    // The corner (-50, 0, -50) moved by (0, 50, 300).
    EXPECT_EQ(items[0].vertices[0], Vector3f(-50, 50, 250));
    EXPECT_EQ(items[0].matrix.getTranslation(), Vector3f(0, 50, 300));
}

// A face turned down is neither floor nor wall: the third contact, told to
// the mover only and not counted as standing.
TEST_F(PlatformTest, ACeilingIsTheThirdContact) {
    const auto v = padAndWallVertices();
    Bytes ceilingFile(coll::writePlatform(v, {coll::triangle(v, 0, 2, 1)}, coll::leafAround(v, {0})));
    Platform ceiling;
    ASSERT_TRUE(ceiling.read(ceilingFile.stream));
    Matrix34f m;
    Walker owner("owner"), mover("mover");
    Game::PlatInstanceArg arg;
    arg.platform = &ceiling;
    arg.matrix = &m;
    arg.owner = &owner;
    Game::PlatInstance* inst = mgr.addInstance(arg);
    // The sphere's top is at 3, through the face at 0 from below, and the velocity goes up into
    // it.
    zbtest::Mover up({-20, -7, -20}, 10, {0, 100, 0});
    up.info.creature = &mover;
    mgr.traceMove(up.info, 1.0f / 30);
    ASSERT_NE(up.info.thirdTriangle, nullptr);
    EXPECT_FLOAT_EQ(up.info.thirdNormal.y, -1.0f);
    EXPECT_EQ(up.info.floorTriangle, nullptr);
    EXPECT_EQ(up.info.wallTriangle, nullptr);
    ASSERT_EQ(mover.events.size(), 1u);
    EXPECT_FLOAT_EQ(mover.events[0].normal.y, -1.0f);
    EXPECT_EQ(mover.events[0].other, &owner);
    EXPECT_TRUE(owner.events.empty());
    EXPECT_EQ(inst->contactCount, 0);
}

// The map's floor and wall, and an earlier platform's third contact, stay
// unless this platform finds its own.
TEST_F(PlatformTest, EarlierContactsStayUnlessThePlatformFindsItsOwn) {
    Matrix34f m;
    place(m);
    // These serve only as marks: the test compares their addresses to see who wrote the request
    // last.
    Sys::Triangle mapFloor, mapWall, earlierThird;
    struct Case {
        // At y 7 the sphere touches the pad, at 500 it touches nothing. In both cases it is 30
        // short of the wall's plane, so the map's wall must stay.
        float y;
        bool platformFloor;
    } const cases[] = {{7, true}, {500, false}};
    for (const Case& c : cases) {
        for (bool withCreature : {false, true}) {
            Walker mover("mover");
            Drop d(0, c.y, 0);
            if (withCreature) d.info.creature = &mover;
            d.info.floorTriangle = &mapFloor;
            d.info.wallTriangle = &mapWall;
            d.info.thirdTriangle = &earlierThird;
            mgr.traceMove(d.info, 1.0f / 30);
            EXPECT_EQ(d.info.thirdTriangle, &earlierThird) << c.y << " " << withCreature;
            EXPECT_EQ(d.info.floorTriangle != &mapFloor, c.platformFloor) << c.y << " " << withCreature;
            EXPECT_EQ(d.info.wallTriangle, &mapWall) << c.y << " " << withCreature;
        }
    }
}

TEST_F(PlatformTest, ADisabledInstanceIsInvisibleToEveryQueryButKeepsItsPlaces) {
    Game::CellPyramid pyramid;
    pyramid.create(Rectf(-500, -500, 500, 500), 128);
    // Run with and without a cell pyramid, because the manager finds its instances differently in
    // the two cases and both must pass over a disabled one.
    for (bool withPyramid : {false, true}) {
        Game::platCellMgr = withPyramid ? &pyramid : nullptr;
        Matrix34f m;
        Game::PlatInstance* inst = place(m);
        ASSERT_NE(inst, nullptr);
        EXPECT_EQ(inst->isFiled(), withPyramid);

        auto query = [&](bool expectHit) {
            Drop d(0, 7, 0);
            mgr.traceMove(d.info, 1.0f / 30);
            EXPECT_EQ(d.info.floorTriangle != nullptr, expectHit) << "trace, pyramid " << withPyramid;

            Sys::GroundQuery g;
            g.position = {0, 50, 0};
            // The two heights start beyond each other's end, so the first ground found replaces
            // both.
            g.lowest = 128000;
            g.highest = -128000;
            mgr.findGround(g);
            EXPECT_EQ(g.found, expectHit) << "ground, pyramid " << withPyramid;

            Sys::SegmentQuery s;
            s.start = {0, 50, 0};
            // The segment meets the wall at x 40, halfway up.
            s.end = {100, 50, 0};
            EXPECT_EQ(mgr.findRayHit(s), expectHit) << "ray, pyramid " << withPyramid;
        };
        query(true);
        // Only the flag changes. The instance stays in the list and in its cells, so switching it
        // on again needs no new filing.
        inst->setEnabled(false);
        query(false);
        EXPECT_EQ(mgr.root.getChildCount(), 1) << "still listed";
        EXPECT_EQ(inst->isFiled(), withPyramid) << "still filed";
        inst->setEnabled(true);
        query(true);
        // The matrix goes out of scope with this round while the manager goes on, so the instance
        // has to leave first.
        mgr.removeInstance(inst);
        EXPECT_EQ(mgr.root.getChildCount(), 0);
    }
}

TEST_F(PlatformTest, GroundHeightsAndNormalFollowTheMatrix) {
    Matrix34f m;
    m[1][1] = 2; // the pad's frame is stretched in y: heights scale too
    m.setTranslation({300, 40, 0});
    place(m);
    Sys::GroundQuery g;
    g.position = {310, 500, 5};
    g.lowest = 128000;
    g.highest = -128000;
    mgr.findGround(g);
    ASSERT_TRUE(g.found);
    // The pad is at 0 in its own frame: 2 * 0 + 40 = 40. With a single surface under the point,
    // the highest and the lowest are the same.
    EXPECT_FLOAT_EQ(g.highest, 40.0f);
    EXPECT_FLOAT_EQ(g.lowest, 40.0f);
    EXPECT_FLOAT_EQ(g.normal.y, 2.0f) << "turned by the matrix as it is, not made unit";
    g = Sys::GroundQuery();
    // 300 to the left of the moved pad, whose half width is 50.
    g.position = {0, 50, 0};
    g.lowest = 128000;
    g.highest = -128000;
    mgr.findGround(g);
    EXPECT_FALSE(g.found) << "outside the moved pad";
}

// 3500 squared is 12,250,000 and is reported; 3600 squared is 12,960,000 and is not, although the
// segment itself runs on to 5000. The bound lies between the two.
TEST_F(PlatformTest, ARayHitAtTheFarBoundOrBeyondIsNotReported) {
    // The wall stands at x = 40 of the pad's frame; the ray runs along +x
    // from the origin, so the hit's squared distance is (40 + shift)^2.
    struct Case {
        float shift;
        bool reported;
    } const cases[] = {{3500 - 40, true}, {3600 - 40, false}};
    for (const Case& c : cases) {
        Matrix34f m;
        m.setTranslation({c.shift, 0, 0});
        Game::PlatInstance* inst = place(m);
        Sys::SegmentQuery s;
        s.start = {0, 50, 0};
        s.end = {5000, 50, 0};
        EXPECT_EQ(mgr.findRayHit(s), c.reported) << c.shift;
        if (c.reported) {
            EXPECT_NEAR(s.hitPoint.x, 3500.0f, 1e-2f);
        }
        mgr.removeInstance(inst);
    }
}

TEST_F(PlatformTest, TheNearestOfSeveralInstancesIsTheHit) {
    Matrix34f near, far;
    near.setTranslation({100, 0, 0});
    far.setTranslation({300, 0, 0});
    // The far one is placed first, so the order of placing and the order of distance differ. The
    // near wall is met at 100 + 40 = 140, the far one would be at 340.
    place(far);
    place(near);
    Sys::SegmentQuery s;
    s.start = {0, 50, 0};
    s.end = {1000, 50, 0};
    ASSERT_TRUE(mgr.findRayHit(s));
    EXPECT_NEAR(s.hitPoint.x, 140.0f, 1e-3f);
    EXPECT_EQ(s.triangleTable, pad.tree->triangleTable);
}

TEST_F(PlatformTest, ACachedInverseGoesStaleWhenTheMatrixMoves) {
    Matrix34f m;
    Game::PlatInstance* inst = place(m);
    // Switching the cache on takes the inverse of the matrix as it is now. Later moves of the
    // matrix go unnoticed until the cache is switched off, so it suits only platforms that stand
    // still.
    inst->setUseCachedInverse(true);
    m.setTranslation({0, 100, 0});
    Drop stale(0, 7, 0); // where the pad was
    mgr.traceMove(stale.info, 1.0f / 30);
    EXPECT_NE(stale.info.floorTriangle, nullptr) << "the old inverse still finds the pad at 0";
    inst->setUseCachedInverse(false);
    Drop fresh(0, 7, 0);
    mgr.traceMove(fresh.info, 1.0f / 30);
    EXPECT_EQ(fresh.info.floorTriangle, nullptr);
}

TEST_F(PlatformTest, AMatrixThatCannotBeInvertedLeavesTheInstanceOut) {
    Matrix34f m;
    // The determinant is 0, so there is no way into the platform's frame. The trace and the ray
    // check must pass over the instance rather than work with a broken inverse.
    m[0][0] = m[1][1] = m[2][2] = 0; // a stage scaled to nothing
    place(m);
    Drop d(0, 7, 0);
    mgr.traceMove(d.info, 1.0f / 30);
    EXPECT_EQ(d.info.floorTriangle, nullptr);
    Sys::SegmentQuery s;
    s.start = {0, 50, 0};
    s.end = {100, 50, 0};
    EXPECT_FALSE(mgr.findRayHit(s));
}

TEST_F(PlatformTest, ACellRadiusOfZeroFilesWithTheTreesRadius) {
    Game::CellPyramid pyramid;
    pyramid.create(Rectf(-2000, -2000, 2000, 2000), 128);
    Game::platCellMgr = &pyramid;
    const float treeRadius = pad.tree->root.sphere.radius;
    for (float radius : {0.0f, 1000.0f}) {
        Matrix34f m;
        Game::PlatInstanceArg arg;
        arg.platform = &pad;
        arg.matrix = &m;
        arg.cellRadius = radius;
        Game::PlatInstance* inst = mgr.addInstance(arg);
        int layer = 0, expected = 0;
        Rect<int> rect;
        // The expected layer comes from the pyramid's own rule, given the radius that the instance
        // should have been filed with.
        pyramid.calcExtent(Sys::Sphere(pad.tree->root.sphere.center, radius > 0 ? radius : treeRadius), expected, rect);
        // The layer actually used is read back from the instance's legs. A leg without a cell is
        // unused and is skipped.
        for (int l = 0; l < pyramid.mLayerCount; l++)
            for (const Game::CellLeg& leg : inst->mLegs)
                if (leg.mCell && leg.mCell->mLevel == l) layer = l;
        EXPECT_EQ(layer, expected) << radius;
        mgr.removeInstance(inst);
    }
}

TEST_F(PlatformTest, AWallsOnlySegmentPassesThroughFloors) {
    Matrix34f m;
    place(m);
    Sys::SegmentQuery s;
    s.start = {0, 50, 0};
    s.end = {100, 50, 0};
    s.wallsOnly = true;
    EXPECT_TRUE(mgr.findRayHit(s)) << "a wall";
    // `wallsOnly` is still set, so the segment goes through the pad at y 0 without a hit.
    s.start = {0, 50, 0};
    s.end = {0, -50, 0};
    EXPECT_FALSE(mgr.findRayHit(s)) << "the floor is no wall to the line check";
}

// The map's path check and the route's line check meet the pad's wall at
// x = 40 only while a platform manager exists.
TEST_F(PlatformTest, PathAndRouteChecksAreBlockedByAPlatformWall) {
    // Open ground: the map's trace only moves the sphere.
    struct OpenMap : zbtest::NullMap {
        // Reports no triangle of its own, so whatever blocks the checks below must be a platform.
        int traceMove(Game::MoveInfo& info, float dt) override {
            info.sphere->center += *info.velocity * dt;
            return 0;
        }
    } map;
    Game::mapMgr = &map;
    Matrix34f m;
    place(m);
    // Seen from x 0, waypoint 0 is 100 away behind the wall at 40 and waypoint 1 is 150 away in
    // the open. The search gives up the nearer one only if the line check sees the wall.
    const std::string text = zbtest::routeFile({{0, {}, 100, 20, 0}, {1, {}, -150, 20, 0}});
    for (bool withPlatforms : {true, false}) {
        Game::platMgr = withPlatforms ? &mgr : nullptr;
        Game::MapPathCheck check;
        check.start = {0, 50, 0};
        check.end = {200, 50, 0};
        check.radius = 10;
        map.checkPath(check);
        EXPECT_EQ(check.blocked, withPlatforms ? 1 : 0);
        if (withPlatforms) {
            // A sphere of radius 10 meets the wall at 40 with its centre at 30. The check leaves
            // `start` at the last place it could reach.
            EXPECT_LT(check.start.x, 31.0f) << "kept before the blocked step";
        }

        Bytes routeBytes({text.begin(), text.end()});
        // The route file is text, so the stream has to be switched over before the read.
        routeBytes.stream.mode = STREAM_MODE_TEXT;
        Game::GameRouteMgr route;
        ASSERT_TRUE(route.read(routeBytes.stream));
        Game::WPSearchArg arg(Vector3f(0, 20, 0), nullptr, true, 5.0f);
        Game::WayPoint* wp = route.getNearestWayPoint(arg);
        ASSERT_NE(wp, nullptr);
        EXPECT_EQ(wp->index, withPlatforms ? 1 : 0) << "the nearer waypoint stands behind the wall";
    }
    // The map is local to this test. The platform manager is cleared by TearDown.
    Game::mapMgr = nullptr;
}

TEST_F(PlatformTest, MapCodesReachEveryTriangle) {
    pad.setMapCode(0x25);
    for (int i = 0; i < pad.tree->triangleTable->num; i++)
        EXPECT_EQ(pad.tree->triangleTable->objects[i].code.code, 0x25);
}

TEST(PlatformFile, DamagedFilesAreRefusedWithOneLineAndPlaceNothing) {
    const std::vector<uint8_t> good = padFile();
    std::vector<uint8_t> badCorner = good;
    // A count of 4 bytes, 8 vertices of 12 and the triangle count of 4 come first; the corner is
    // stored with its low byte last, hence the 3. The byte changed is at 4 + 96 + 4 + 3 = 107.
    badCorner[4 + 8 * 12 + 4 + 3] = 99; // first triangle's first corner: vertex 99 of 8
    const struct Case {
        const char* why;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"cut in the vertices", {good.begin(), good.begin() + 20}},
        {"cut in the tree", {good.begin(), good.end() - 3}},
        {"corner outside the vertex table", badCorner},
        {"negative vertex count", {0xff, 0xff, 0xff, 0xfe}},
    };
    for (const Case& c : cases) {
        Bytes b(c.bytes);
        Platform p;
        // Starts as true, so the check passes only if the reader itself says no.
        bool ok = true;
        const std::string log = logOf([&] { ok = p.read(b.stream); });
        EXPECT_FALSE(ok) << c.why;
        EXPECT_EQ(p.tree, nullptr) << c.why;
        EXPECT_EQ(lines(log), 1) << c.why << ": " << log;
        Game::PlatMgr mgr;
        Matrix34f m;
        Game::PlatInstanceArg arg;
        arg.platform = &p;
        arg.matrix = &m;
        // A platform that was not read has no tree, and the manager answers with null instead of
        // filing it.
        EXPECT_EQ(mgr.addInstance(arg), nullptr) << c.why;
    }
}

TEST(PlatformFile, LoadsFromTheArchiveAndStopsWhenTheFileIsMissing) {
    zbtest::MemoryFileLoader archive;
    archive.put("platform.bin", padFile());
    Platform p;
    p.load(&archive, "platform.bin");
    ASSERT_NE(p.tree, nullptr);
    EXPECT_EQ(p.tree->triangleTable->num, 4);
    // A missing file aborts the program, so the load runs in a child and the parent reads its
    // message.
    const auto r = zbtest::run_forked([&] {
        Platform q;
        q.load(&archive, "side_platform.bin");
        return 0;
    });
    EXPECT_TRUE(r.aborted());
    EXPECT_NE(r.err.find("platform side_platform.bin not found !"), std::string::npos) << r.err;
}

// --- attachers ---

std::vector<uint8_t> twoStageAttacher(std::optional<int32_t> countOverride = std::nullopt, int16_t joint1 = 2) {
    // `countOverride` writes a number of platforms other than the two that follow, and `joint1`
    // changes the joint of the second. The tests use them to make files that contradict themselves
    // or the model.
    const auto v = padAndWallVertices();
    static const coll::BoxNode floorLeaf = coll::leafAround(v, {0, 1});
    // A leaf's numbers count within its own shape, so the wall's triangles are 0 and 1 again and
    // not 2 and 3 as in the pad file. The vertex numbers, 4 to 7, do go over the shared table.
    static const coll::BoxNode wallLeaf = coll::leafAround(v, {0, 1});
    coll::AttachedShape floor{1, {coll::triangle(v, 0, 1, 2), coll::triangle(v, 1, 3, 2)}, &floorLeaf};
    coll::AttachedShape wall{joint1, {coll::triangle(v, 4, 6, 5), coll::triangle(v, 5, 6, 7)}, &wallLeaf};
    return coll::writePlatAttacher(v, {floor, wall}, countOverride);
}

TEST(PlatAttacher, ReadsJointsAndPlatformsOverOneVertexTable) {
    Bytes b(twoStageAttacher());
    Game::PlatAttacher a;
    ASSERT_TRUE(a.read(b.stream));
    ASSERT_EQ(a.getNumShapes(), 2);
    EXPECT_EQ(a.getJointIndex(0), 1);
    EXPECT_EQ(a.getJointIndex(1), 2);
    // The trees point at the attacher's vertices instead of holding their own, so the attacher
    // must outlive its platforms' use.
    EXPECT_EQ(a.getPlatform(0)->tree->vertexTable, a.vertices);
    EXPECT_EQ(a.getPlatform(1)->tree->vertexTable, a.vertices);
    EXPECT_FLOAT_EQ(a.getPlatform(1)->tree->triangleTable->objects[0].trianglePlane.normal.x, -1.0f);
    a.setMapCode(0x10);
    EXPECT_EQ(a.getPlatform(1)->tree->triangleTable->objects[1].code.code, 0x10);
    // The valid numbers are 0 and 1, and these lie just outside at either end. The assertion ends
    // the process, hence the child.
    for (int bad : {-1, 2}) {
        const auto r = zbtest::run_forked([&] {
            a.getPlatform(bad);
            return 0;
        });
        EXPECT_TRUE(r.aborted()) << bad;
        EXPECT_NE(r.err.find("Z2Assert"), std::string::npos) << r.err;
    }
}

TEST(PlatAttacher, DamagedFilesAreRefusedWithOneLine) {
    const std::vector<uint8_t> good = twoStageAttacher();
    // The changed byte is at 4 + 4 + 4 + 96 + 4 + 3 = 115: the two joints take 2 bytes each, and
    // the vertex table begins with its own count.
    std::vector<uint8_t> badCorner = good;
    // Count, two joints, the vertex table; then the first platform's
    // triangle count and its first corner (vertex 99 of 8).
    badCorner[4 + 4 + 4 + 8 * 12 + 4 + 3] = 99;
    const struct Case {
        const char* why;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"negative count", twoStageAttacher(-1)},
        {"count far past the file's end", twoStageAttacher(0x40000000)},
        {"one platform more than the file holds", twoStageAttacher(3)},
        {"negative joint index", twoStageAttacher(std::nullopt, -4)},
        {"cut in the shared vertices", {good.begin(), good.begin() + 30}},
        {"cut in the last tree", {good.begin(), good.end() - 1}},
        {"corner outside the shared vertices", badCorner},
    };
    for (const Case& c : cases) {
        Bytes b(c.bytes);
        Game::PlatAttacher a;
        bool ok = true;
        const std::string log = logOf([&] { ok = a.read(b.stream); });
        EXPECT_FALSE(ok) << c.why;
        // This also holds where the first platform was read whole, as with the cut in the last
        // tree: a refused file leaves no part of itself behind.
        EXPECT_EQ(a.getNumShapes(), 0) << c.why;
        EXPECT_EQ(lines(log), 1) << c.why << ": " << log;

        // The instance loader then places nothing.
        Game::PlatMgr mgr;
        Game::platMgr = &mgr;
        Walker owner("bridge");
        Game::PlatInstanceGroup group;
        group.create(&owner, ID32(), &a, 0);
        EXPECT_EQ(group.count, 0) << c.why;
        EXPECT_EQ(mgr.root.getChildCount(), 0) << c.why;
        // The manager dies with this round of the loop.
        Game::platMgr = nullptr;
    }
}

// A root and two joints below it, writing down the joint visibility it is told.
struct ThreeJointModel : SysShape::Model {
    ThreeJointModel() : Model(gcutest::loadModelData(gcutest::rootWithJoints(2)), 0, 1) {}
    // The -1 keeps a hidden joint 0 apart from a shown one, which a plain minus sign could not:
    // hidden joint 1 becomes -2 and hidden joint 2 becomes -3.
    void jointVisible(bool on, int joint) override { shown.push_back(on ? joint : -1 - joint); }
    void place(int joint, const Vector3f& at) {
        Matrix34f m;
        m.setTranslation(at);
        // Written straight into the model's joint matrix, the one the instances follow, so a stage
        // moves without being placed again.
        pc_mtx_copy(m.m, *getMatrix(joint));
    }
    std::vector<int> shown; // joint, or -1 - joint when hidden
};

// A bridge with the two-stage attacher on the model's joints 1 and 2 (or
// the second stage on `secondJoint`).
struct Bridge {
    // The owner and the global point into this object, so it must stay where it was built. The
    // group is declared last and is destroyed first, while the manager and the attacher still
    // exist.
    explicit Bridge(int16_t secondJoint = 2) : file(twoStageAttacher(std::nullopt, secondJoint)) {
        owner.model = &model;
        Game::platMgr = &mgr;
    }
    ~Bridge() { Game::platMgr = nullptr; }
    bool create(ID32 tag) {
        // A false answer means that the setup failed, not the group: the tests return it as a code
        // of its own.
        if (model.jointCount != 3 || !attacher.read(file.stream)) return false;
        group.create(&owner, tag, &attacher, 0);
        return true;
    }

    ThreeJointModel model;
    Bytes file;
    Game::PlatAttacher attacher;
    Game::PlatMgr mgr;
    Walker owner{"bridge"};
    Game::PlatInstanceGroup group;
};

// A floor stage on joint 1 and a wall stage on joint 2 follow their joints,
// switch by joint, and show or hide the joints to match.
TEST(PlatInstanceGroup, StagesRideOnTheirJointsAndSwitchByJoint) {
    // Each check returns its own number, so the exit status names the first one that failed.
    const auto r = zbtest::run_forked([] {
        Bridge b;
        b.model.place(1, {0, 100, 0});
        b.model.place(2, {500, 0, 0});
        if (!b.create(ID32(makeID32("kbrb")))) return 1;
        Game::PlatInstanceGroup& group = b.group;
        if (group.count != 2 || group.instances[0]->owner != &b.owner) return 3;
        if (!(group.instances[0]->tag == makeID32("kbrb"))) return 4;

        auto floorUnder = [&](float y) {
            // With a radius of 10, a sphere at y reaches down to y - 10: at 107 it is 3 into a pad
            // standing at 100, and at 7 it is 3 into one at 0.
            zbtest::Mover m({-20, y, -20}, 10, {0, -100, 0});
            b.mgr.traceMove(m.info, 1.0f / 30);
            return m.info.floorTriangle != nullptr;
        };
        if (!floorUnder(107)) return 5; // the floor stage is on joint 1, 100 up
        if (floorUnder(7)) return 6;
        group.setEnabledByJoint(false, 1);
        if (floorUnder(107)) return 7;
        if (!group.instances[1]->isEnabled()) return 8;
        group.updateJointVisibility();
        // Joint 1 is hidden with its stage (-1 - 1 = -2) and joint 2 stays shown.
        if (b.model.shown != std::vector<int>{-2, 2}) return 9;
        group.setEnabledByJoint(true, 1);
        group.setTagByJoint(ID32(makeID32("none")), 2);
        if (!(group.instances[1]->tag == makeID32("none")) || !(group.instances[0]->tag == makeID32("kbrb"))) return 10;
        // A cached inverse keeps the stage where it stood.
        group.setUseCachedInverse(true);
        b.model.place(1, {0, 300, 0});
        if (!floorUnder(107)) return 11;
        group.setUseCachedInverse(false);
        // Without the cache the stage is found at the joint's new height of 300 at once.
        if (!floorUnder(307)) return 12;
        return 0;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.status << r.err;
}

// A stage the manager cannot place keeps its place empty: the group's
// places stay those of the attacher's parts, so that switching by joint
// reaches the stage on that joint and no other.
TEST(PlatInstanceGroup, AStageThatCannotBePlacedKeepsItsPlaceEmpty) {
    const auto r = zbtest::run_forked([] {
        Bridge b;
        if (b.model.jointCount != 3) return 1;
        if (!b.attacher.read(b.file.stream)) return 2;
        // Taking the tree away after a good read makes the manager refuse this stage alone. That
        // is why the test reads the attacher itself instead of calling create on the bridge.
        b.attacher.getPlatform(0)->tree = nullptr; // the floor stage cannot be placed
        b.group.create(&b.owner, ID32(), &b.attacher, 0);
        Game::PlatInstanceGroup& group = b.group;
        if (group.count != 2 || group.instances[0] != nullptr || !group.instances[1]) return 3;
        group.setEnabledByJoint(false, 2);
        if (group.instances[1]->isEnabled()) return 4;
        // Joint 1 belongs to the empty place. If the stages had closed up, this would switch the
        // wall back on.
        group.setEnabledByJoint(true, 1);
        if (group.instances[1]->isEnabled()) return 5;
        group.setTagByJoint(ID32(makeID32("wall")), 2);
        if (!(group.instances[1]->tag == makeID32("wall"))) return 6;
        // Both calls go over all the places and have to step over the empty one. The visibility
        // then tells only joint 2, hidden, which is written as -3.
        group.setUseCachedInverse(true);
        group.updateJointVisibility();
        if (b.model.shown != std::vector<int>{-3}) return 7;
        return 0;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.status << r.err;
}

TEST(PlatInstanceGroup, AJointTheModelLacksPlacesNothingWithOneLine) {
    const auto r = zbtest::run_forked([] {
        // The model's joints are 0 to 2, so the second stage asks for one past the end. The file
        // itself is sound and create still returns true; the group then places neither stage, not
        // even the one on the existing joint 1.
        Bridge b(3);
        if (!b.create(ID32())) return 1;
        return b.group.count == 0 && b.mgr.root.getChildCount() == 0 ? 0 : 2;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.status << r.err;
    EXPECT_EQ(lines(r.out), 1) << r.out;
    EXPECT_NE(r.out.find("joint 3"), std::string::npos) << r.out;
}

} // namespace

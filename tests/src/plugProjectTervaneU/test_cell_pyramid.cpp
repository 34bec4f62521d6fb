// The cell pyramid: filing, queries, the collision pass and its buffers, and
// the faults its outside inputs (positions, clears, deaths in the pass) must
// not turn into wild links.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/CellPyramid.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/test_cell_object.h"

namespace {

using Game::CellObject;
using Game::CellPyramid;
using zbtest::TestCellObject;

constexpr float kCell = 108.0f;

// A 10 x 10 grid of 108-unit cells: layers of 10, 5, 3, 2 and 1 cells a side.
struct CellPyramidTest : ::testing::Test {
    void SetUp() override {
        Game::cellPyramidResetForTest();
        pyramid.create(Rectf(0, 0, 1080, 1080), kCell);
    }
    void TearDown() override { Game::cellPyramidResetForTest(); }

    void file(TestCellObject& o) {
        int layer;
        Rect<int> rect;
        pyramid.entry(&o, o.sphere_, layer, rect);
        lastLayer = layer;
        lastRect = rect;
    }
    // What a creature's death does: out of its cells with the creature
    // pyramid as the filing pyramid.
    void kill(CellObject& o) {
        CellPyramid::setFilingPyramid(&pyramid);
        o.exitCell();
        CellPyramid::setFilingPyramid(nullptr);
    }
    std::vector<CellObject*> query(const Sys::Sphere& s, Condition<CellObject>* cond = nullptr, bool skip = false) {
        Game::CellIteratorArg arg(s, cond);
        arg.mPyramid = &pyramid;
        arg.mSkipDistance = skip;
        Game::CellIterator it(arg);
        std::vector<CellObject*> found;
        for (it.first(); !it.isDone(); it.next()) found.push_back(*it);
        return found;
    }
    Game::Cell* cellAt(int layer, int x, int z) { return pyramid.getLayer(layer)->getCell(x, z); }

    CellPyramid pyramid;
    int lastLayer = -1;
    Rect<int> lastRect;
};

// --- collision buffer -------------------------------------------------------

TEST(CollisionBuffer, OrdersByDistanceOrByKindThenDistance) {
    struct Case {
        bool byKind;
        std::vector<float> expected;
    };
    for (const Case& c : {Case{true, {2, 5, 1, 3}}, Case{false, {1, 2, 3, 5}}}) {
        TestCellObject owner, zibbi3, other5, zibbi1, other2;
        owner.sortsByKind_ = c.byKind;
        zibbi3.zibbi_ = zibbi1.zibbi_ = true;
        Game::CollisionBuffer buffer;
        buffer.alloc(&owner, 8);
        buffer.insert(&zibbi3, 3);
        buffer.insert(&other5, 5);
        buffer.insert(&zibbi1, 1);
        buffer.insert(&other2, 2);
        ASSERT_EQ(buffer.mCount, 4);
        std::vector<float> got;
        for (int i = 0; i < buffer.mCount; ++i) got.push_back(buffer.mEntries[i].mDistance);
        EXPECT_EQ(got, c.expected) << "by kind " << c.byKind;
        EXPECT_EQ(buffer.mEntries[0].mObject, c.byKind ? static_cast<CellObject*>(&other2) : &zibbi1);
    }
}

TEST(CollisionBuffer, AFullBufferDropsItsLastEntryAndTakesNothingBeyondIt) {
    TestCellObject owner, a, b, c, d, e;
    Game::CollisionBuffer buffer;
    buffer.insert(&a, 1); // no owner yet: nothing
    EXPECT_EQ(buffer.mCount, 0);
    buffer.alloc(&owner, 3);
    buffer.insert(&a, 1);
    buffer.insert(&b, 3);
    buffer.insert(&c, 5);
    buffer.insert(&d, 2); // full: c falls off
    ASSERT_EQ(buffer.mCount, 3);
    EXPECT_EQ(buffer.mEntries[1].mObject, &d);
    EXPECT_EQ(buffer.mEntries[2].mObject, &b);
    EXPECT_EQ(buffer.find(&c), -1);
    buffer.insert(&e, 9); // behind every entry of a full buffer: nothing
    EXPECT_EQ(buffer.find(&e), -1);
    buffer.insert(&a, 0); // already held
    EXPECT_EQ(buffer.mEntries[0].mDistance, 1.0f);
    buffer.clear();
    EXPECT_EQ(buffer.mCount, 0);
    EXPECT_EQ(buffer.mEntries[0].mObject, nullptr);
    EXPECT_EQ(buffer.mEntries[0].mDistance, Game::CollisionBuffer::kEmptyDistance);
}

// --- building and filing ----------------------------------------------------

TEST(CellPyramidCreate, LayersCountAndWideningOfLargeBoxes) {
    struct Case {
        Rectf box;
        float cell;
        float cellAfter;
        int width, height, layers;
    };
    const Case cases[] = {
        {Rectf(0, 0, 1080, 1080), 108, 108, 10, 10, 5},
        {Rectf(0, 0, 100, 100), 108, 108, 1, 1, 1},     // one cell, one layer
        {Rectf(0, 0, 0, 0), 108, 108, 1, 1, 1},         // an empty box still has a cell
        {Rectf(0, 0, 30000, 100), 108, 162, 186, 1, 9}, // past 200 cells: 1.5 times the side
        {Rectf(500, 0, -500, 216), 108, 108, 10, 2, 5}, // the extent is taken unsigned
    };
    for (const Case& c : cases) {
        CellPyramid p;
        p.create(c.box, c.cell);
        EXPECT_EQ(p.mCellSize, c.cellAfter);
        EXPECT_EQ(p.mLayers[0].mWidth, c.width);
        EXPECT_EQ(p.mLayers[0].mHeight, c.height);
        ASSERT_EQ(p.mLayerCount, c.layers);
        EXPECT_EQ(p.mLayers[c.layers - 1].mScale, 1 << (c.layers - 1));
    }
}

TEST_F(CellPyramidTest, ExtentLayerByDiameter) {
    struct Case {
        float radius;
        int layer;
    };
    // Radius 0 is layer 0 without a log2 of 0; a diameter of one cell still
    // fits layer 0; a huge one is held to the top layer.
    for (const Case& c : {Case{0, 0}, Case{54, 0}, Case{55, 1}, Case{108, 1}, Case{109, 2}, Case{1e6f, 4}}) {
        int layer;
        Rect<int> rect;
        pyramid.calcExtent(Sys::Sphere(Vector3f(540, 0, 540), c.radius), layer, rect);
        EXPECT_EQ(layer, c.layer) << c.radius;
    }
}

TEST_F(CellPyramidTest, ABorderObjectUsesLegTwoWithLegOneFree) {
    TestCellObject o(Vector3f(108, 0, 1075), 40); // cells x 0..1, z 9..10; z 10 lies outside
    file(o);
    EXPECT_EQ(lastLayer, 0);
    EXPECT_EQ(o.mLegs[0].mCell, cellAt(0, 0, 9));
    EXPECT_EQ(o.mLegs[1].mCell, nullptr);
    EXPECT_EQ(o.mLegs[2].mCell, cellAt(0, 1, 9));
    EXPECT_EQ(o.mLegs[3].mCell, nullptr);
    EXPECT_EQ(cellAt(1, 0, 4)->mLegCount, 2); // both legs counted in the parent
}

// Wider than the top layer's one cell: the leg counter runs over the scan's
// positions outside the grid too, so the only grid cell may come too late
// for the four legs; the object then holds none, also none it held before.
TEST_F(CellPyramidTest, AnObjectWiderThanTheTopCellHasLegsOnlyForTheFirstFourPositions) {
    struct Case {
        float radius;
        bool filed;
    };
    // Cells of 1728 at the top: 1500 scans x 0..1 by z 0..1, the grid cell
    // first; 2500 scans -1..1 by -1..1, the grid cell fifth.
    for (const Case& c : {Case{1500, true}, Case{2500, false}}) {
        TestCellObject o(Vector3f(540, 0, 540), 10);
        file(o);
        o.sphere_.radius = c.radius;
        file(o);
        EXPECT_EQ(lastLayer, 4) << c.radius;
        EXPECT_EQ(o.isFiled(), c.filed) << c.radius;
        EXPECT_EQ(o.mLegs[0].mCell, c.filed ? cellAt(4, 0, 0) : nullptr) << c.radius;
        EXPECT_EQ(cellAt(0, 5, 5)->mLegCount, 0) << c.radius;
        EXPECT_EQ(cellAt(4, 0, 0)->mLegCount, c.filed ? 1 : 0) << c.radius;
        kill(o);
    }
}

TEST_F(CellPyramidTest, RefilingMovesTheLegsAndTheCounts) {
    TestCellObject z(Vector3f(50, 0, 50), 10);
    z.zibbi_ = true;
    file(z);
    EXPECT_EQ(pyramid.countZibbis(0, Rect<int>(0, 0, 0, 0)), 1);
    EXPECT_EQ(pyramid.countZibbis(4, Rect<int>(0, 0, 0, 0)), 1); // kin below, in the top cell
    z.sphere_.center = Vector3f(1000, 0, 1000);
    file(z);
    EXPECT_EQ(pyramid.countZibbis(0, Rect<int>(0, 0, 0, 0)), 0);
    EXPECT_EQ(pyramid.countZibbis(0, Rect<int>(9, 9, 9, 9)), 1);
    EXPECT_EQ(cellAt(0, 0, 0)->mLegCount, 0);
    EXPECT_EQ(cellAt(4, 0, 0)->mLegCount, 1);
    // The cell emptied by the filing left the active list.
    EXPECT_EQ(cellAt(0, 0, 0)->mPrevActive, nullptr);
    EXPECT_EQ(pyramid.mLayers[0].mSentinel.mNextActive, cellAt(0, 9, 9));
}

TEST_F(CellPyramidTest, FatalStops) {
    struct Case {
        std::function<void()> run;
        const char* message;
    };
    const Case cases[] = {
        {[&] {
             TestCellObject big(Vector3f(540, 0, 540), 5000);
             file(big);
         },
         "Cell Inf-Loop"},
        {[&] {
             CellPyramid empty;
             TestCellObject o(Vector3f(0, 0, 0), 1);
             int layer;
             Rect<int> rect;
             empty.entry(&o, o.sphere_, layer, rect);
         },
         "illegal layerLevel -1 : out of bounds 0"},
        {[&] { pyramid.countZibbis(5, Rect<int>(0, 0, 0, 0)); }, "illegal layerLevel 5"},
        {[&] { query(Sys::Sphere(Vector3f(540, 0, 540), -200)); }, "x "},
        {[&] { query(Sys::Sphere(Vector3f(540, 0, 540), 6000)); }, "xy "},
        {[&] { cellAt(0, 0, 0)->entry(nullptr, false); }, "Z2Assert"},
        {[&] { pyramid.create(Rectf(0, 0, 1e30f, 100), kCell); }, "Z2Assert"}, // no cell count holds it
        {[&] { pyramid.create(Rectf(0, 0, 100, 100), 0); }, "Z2Assert"},
    };
    for (const Case& c : cases) EXPECT_TRUE(panicsWith(c.run, c.message)) << c.message;
}

// --- faults of outside positions, clears and deaths -------------------------

TEST_F(CellPyramidTest, NonFiniteSpheresAreNotFiledWithOneLogLine) {
    TestCellObject o(Vector3f(50, 0, 50), 10);
    file(o);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    ::testing::internal::CaptureStdout();
    o.sphere_ = Sys::Sphere(Vector3f(nan, 0, 50), 10);
    file(o);
    EXPECT_FALSE(o.isFiled()); // it left the cells it was in
    EXPECT_EQ(cellAt(0, 0, 0)->mLegCount, 0);
    EXPECT_EQ(lastRect.p2.x, -1); // an empty rectangle for its own cell queries
    o.sphere_ = Sys::Sphere(Vector3f(50, 0, 50), inf);
    file(o);
    EXPECT_FALSE(o.isFiled());
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("non-finite"), std::string::npos);
    EXPECT_EQ(out.find("non-finite"), out.rfind("non-finite")) << out;
    EXPECT_TRUE(query(Sys::Sphere(Vector3f(nan, 0, 0), 300)).empty());
    // Far outside the grid but finite: nothing filed, nothing undefined.
    o.sphere_ = Sys::Sphere(Vector3f(3e38f, 0, -3e38f), 10);
    file(o);
    EXPECT_FALSE(o.isFiled());
}

TEST_F(CellPyramidTest, AfterAClearStaleLegsAreNeitherFollowedNorCountedAgain) {
    TestCellObject a(Vector3f(50, 0, 50), 10), b(Vector3f(60, 0, 60), 10), c(Vector3f(70, 0, 70), 10),
        d(Vector3f(80, 0, 80), 10);
    file(a);
    file(b);
    file(d);
    pyramid.clear(); // as when the day ends, before the enemies are killed
    EXPECT_EQ(cellAt(0, 0, 0)->mLegs, nullptr);
    EXPECT_EQ(pyramid.getPassID(), 0);
    file(c); // the cell now lists only c
    file(a); // a's old leg names that cell and b's stale leg
    EXPECT_EQ(cellAt(0, 0, 0)->mLegCount, 2);
    EXPECT_EQ(cellAt(4, 0, 0)->mLegCount, 2);
    b.exitCell(); // stale: dropped without touching the cell
    kill(d);      // the same with the pyramid as the filing pyramid
    EXPECT_FALSE(b.isFiled());
    EXPECT_FALSE(d.isFiled());
    EXPECT_EQ(cellAt(0, 0, 0)->mLegCount, 2);
    EXPECT_EQ(cellAt(0, 0, 0)->mPrevActive, &pyramid.getLayer(0)->mSentinel);
    std::vector<CellObject*> found = query(Sys::Sphere(Vector3f(60, 0, 60), 50));
    std::sort(found.begin(), found.end());
    std::vector<CellObject*> expected{&a, &c};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}

TEST_F(CellPyramidTest, LegsOfAnotherPyramidAreDroppedWithOneLogLine) {
    CellPyramid other;
    other.create(Rectf(0, 0, 1080, 1080), kCell);
    TestCellObject a(Vector3f(50, 0, 50), 10), b(Vector3f(50, 0, 50), 10);
    int layer;
    Rect<int> rect;
    other.entry(&a, a.sphere_, layer, rect);
    other.entry(&b, b.sphere_, layer, rect);
    ::testing::internal::CaptureStdout();
    file(a);
    file(b);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "[PC Port] cell leg points outside the current cell pyramid: dropped\n");
    EXPECT_EQ(cellAt(0, 0, 0)->mLegCount, 2);
    EXPECT_EQ(other.getLayer(0)->getCell(0, 0)->mLegCount, 2); // the old pyramid is not touched
}

TEST_F(CellPyramidTest, ADeathInsideThePassEndsTheWalkOfWhatItUnlinked) {
    // Filing order a, b, c lists the cell as a, c, b.
    TestCellObject a(Vector3f(50, 0, 50), 10), b(Vector3f(52, 0, 50), 10), c(Vector3f(54, 0, 50), 10);
    file(a);
    file(b);
    file(c);
    a.onCollision_ = [&](CellObject* other) {
        if (other == &c) kill(c);
    };
    pyramid.resolveCollisions();
    EXPECT_EQ(a.partners_, std::vector<CellObject*>{&c}); // c's cleared link ended a's walk
    EXPECT_TRUE(b.partners_.empty());
    EXPECT_FALSE(c.isFiled());
    EXPECT_EQ(cellAt(0, 0, 0)->mLegCount, 2);

    // A death that empties the walked cell takes it off the active list,
    // which ends the layer's walk for this pass.
    TestCellObject p(Vector3f(1000, 0, 1000), 10), q(Vector3f(1002, 0, 1000), 10);
    file(p);
    file(q); // the cell of p and q is walked first
    p.onCollision_ = [&](CellObject*) {
        kill(p);
        kill(q);
    };
    a.partners_.clear();
    pyramid.resolveCollisions();
    EXPECT_EQ(p.partners_.size(), 1u);
    EXPECT_TRUE(a.partners_.empty());
    EXPECT_EQ(cellAt(0, 9, 9)->mPrevActive, nullptr);
    pyramid.resolveCollisions(); // the next pass walks the rest again
    EXPECT_EQ(a.partners_, std::vector<CellObject*>{&b});
}

// --- the collision pass -----------------------------------------------------

TEST_F(CellPyramidTest, PairMarksComeFromSerialNumbers) {
    TestCellObject a, b;
    EXPECT_NE(a.mSerial, b.mSerial);
    EXPECT_EQ(uint32_t(a.pairMark()), a.mSerial | 0x80000000u);
    EXPECT_LT(a.mSerial, 0x7fffffffu); // never the -1 of a re-filed object
}

TEST_F(CellPyramidTest, TwoObjectsInTheSameTwoCellsArePairedOnce) {
    TestCellObject a(Vector3f(108, 0, 50), 20), b(Vector3f(108, 0, 50), 20);
    file(a);
    file(b);
    ASSERT_NE(a.mLegs[1].mCell, nullptr); // two cells each
    pyramid.resolveCollisions();
    EXPECT_EQ(a.partners_, std::vector<CellObject*>{&b});
    EXPECT_TRUE(b.partners_.empty());
}

TEST_F(CellPyramidTest, PairsReachTheCoarserCellsAbove) {
    TestCellObject small(Vector3f(50, 0, 50), 10), large(Vector3f(100, 0, 100), 100);
    file(small);
    file(large);
    pyramid.resolveCollisions();
    EXPECT_EQ(small.partners_, std::vector<CellObject*>{&large});
    EXPECT_TRUE(large.partners_.empty());
}

TEST_F(CellPyramidTest, BufferedPassFillsTheBufferAndReplaysItOutsideTheCollisionFrame) {
    CellPyramid::setFirstPassDone();
    TestCellObject a(Vector3f(50, 0, 50), 10), b(Vector3f(70, 0, 50), 10);
    a.mCollisionBuffer.alloc(&a, 8);
    b.mCollisionBuffer.alloc(&b, 8);
    file(a);
    file(b);
    pyramid.resolveCollisions();
    // Order in the cell: a, b; a tests b and files it at distance 20 - 20.
    ASSERT_EQ(a.mCollisionBuffer.mCount, 1);
    EXPECT_EQ(a.mCollisionBuffer.mEntries[0].mObject, &b);
    EXPECT_NEAR(a.mCollisionBuffer.mEntries[0].mDistance, 0.0f, 1e-4f);
    // b moves far away; a, outside its collision frame, replays its buffer.
    b.sphere_.center = Vector3f(1000, 0, 1000);
    file(b);
    a.updateFrame_ = false;
    a.partners_.clear();
    pyramid.resolveCollisions();
    EXPECT_EQ(a.partners_, std::vector<CellObject*>{&b});
    EXPECT_EQ(a.mStamp, pyramid.getPassID());
    pyramid.clearCollisionBuffers();
    EXPECT_EQ(a.mCollisionBuffer.mCount, 0);
}

TEST_F(CellPyramidTest, TheBufferedPassPairsTwiceSharedCellsOnlyWithoutMarks) {
    CellPyramid::setFirstPassDone();
    Game::CellMgrParms::createInstance();
    Game::CellMgrParms* parms = Game::CellMgrParms::getInstance();
    for (const bool marks : {true, false}) {
        parms->mMagicNumber.value = marks;
        TestCellObject a(Vector3f(108, 0, 50), 20), b(Vector3f(108, 0, 50), 20); // both in two cells
        a.mCollisionBuffer.alloc(&a, 8);
        file(a);
        file(b);
        pyramid.resolveCollisions();
        EXPECT_EQ(a.partners_.size(), marks ? 1u : 2u) << "marks " << marks;
        EXPECT_EQ(a.mCollisionBuffer.mCount, 1); // held once either way
    }
    delete parms;
}

TEST_F(CellPyramidTest, AnObjectDestroyedWhileFiledLeavesItsCells) {
    {
        TestCellObject z(Vector3f(50, 0, 50), 10);
        z.zibbi_ = true;
        file(z);
        ASSERT_EQ(pyramid.countZibbis(0, Rect<int>(0, 0, 0, 0)), 1);
    }
    EXPECT_EQ(cellAt(0, 0, 0)->mLegs, nullptr);
    EXPECT_EQ(cellAt(0, 0, 0)->mLegCount, 0);
    EXPECT_EQ(pyramid.countZibbis(0, Rect<int>(0, 0, 0, 0)), 0);
}

// --- queries ----------------------------------------------------------------

TEST_F(CellPyramidTest, IteratorFindsEachObjectOnceFinestLayerFirst) {
    TestCellObject near(Vector3f(500, 0, 500), 10), wide(Vector3f(540, 0, 540), 150),
        straddling(Vector3f(540, 0, 540), 20), far(Vector3f(900, 0, 900), 10), edge(Vector3f(800, 0, 500), 10);
    for (TestCellObject* o : {&near, &wide, &straddling, &far, &edge}) file(*o);
    const Sys::Sphere s(Vector3f(500, 0, 500), 300);
    // far lies in no cell of the square; edge is 300 away, within 300 + 10.
    EXPECT_EQ(query(s), (std::vector<CellObject*>{&near, &straddling, &edge, &wide}));
    struct NotWide final : Condition<CellObject> {
        CellObject* wide;
        bool satisfy(CellObject* o) override { return o != wide; }
    } cond;
    cond.wide = &wide;
    EXPECT_EQ(query(s, &cond), (std::vector<CellObject*>{&near, &straddling, &edge}));
    // Without the distance test the square's cells decide.
    const Sys::Sphere around(Vector3f(600, 0, 600), 270); // its square reaches far's cell
    const std::vector<CellObject*> all = query(around, nullptr, true);
    EXPECT_EQ(std::count(all.begin(), all.end(), &far), 1);
    const std::vector<CellObject*> within = query(around);
    EXPECT_EQ(std::count(within.begin(), within.end(), &far), 0);

    // A death of the current object ends that cell's walk; the query goes on
    // with the next cell.
    Game::CellIteratorArg arg(s);
    arg.mPyramid = &pyramid;
    Game::CellIterator it(arg);
    std::vector<CellObject*> seen;
    for (it.first(); !it.isDone(); it.next()) {
        seen.push_back(*it);
        if (*it == &near) kill(near);
    }
    EXPECT_EQ(seen, (std::vector<CellObject*>{&near, &straddling, &edge, &wide}));
}

TEST_F(CellPyramidTest, VisitorReachesAncestorsAndDescendantsOnce) {
    TestCellObject fine(Vector3f(50, 0, 50), 10), coarse(Vector3f(540, 0, 540), 400), mid(Vector3f(100, 0, 100), 80);
    for (TestCellObject* o : {&fine, &coarse, &mid}) file(*o);
    struct Collect {
        std::vector<CellObject*> seen;
        void add(CellObject* o) { seen.push_back(o); }
    } collect;
    Delegate1<Collect, CellObject*> visit(&collect, &Collect::add);
    // A sphere of layer 1: its cells' ancestors (coarse) and descendants (fine).
    pyramid.forEachObject(Sys::Sphere(Vector3f(80, 0, 80), 60), visit);
    std::vector<CellObject*> expected{&fine, &coarse, &mid};
    std::sort(expected.begin(), expected.end());
    std::sort(collect.seen.begin(), collect.seen.end());
    EXPECT_EQ(collect.seen, expected);
}

TEST_F(CellPyramidTest, TheStampWrapsAfterItsLargestValue) {
    TestCellObject o(Vector3f(50, 0, 50), 10); // stamped 0 when made
    file(o);
    pyramid.mPassID = 0x3fffffe;
    EXPECT_EQ(pyramid.nextPassID(), 0x3ffffff);
    pyramid.mPassID = 0x3ffffff;
    const Sys::Sphere s(Vector3f(50, 0, 50), 20);
    EXPECT_TRUE(query(s).empty()); // the query's stamp is 0 again: o is skipped once
    EXPECT_EQ(pyramid.getPassID(), 0);
    EXPECT_EQ(query(s), std::vector<CellObject*>{&o});
}

TEST_F(CellPyramidTest, TheResetPutsBackTheProcessState) {
    CellPyramid::setFirstPassDone();
    CellPyramid::setFilingPyramid(&pyramid);
    Game::cellPyramidResetForTest();
    EXPECT_FALSE(CellPyramid::isFirstPassDone());
    EXPECT_EQ(CellPyramid::filingPyramid(), nullptr);
}

TEST(CellMgrParms, OneInstanceWithTheMarksOn) {
    EXPECT_TRUE(Game::CellMgrParms::usesPairMarks()); // no set yet
    Game::CellMgrParms::createInstance();
    Game::CellMgrParms* first = Game::CellMgrParms::getInstance();
    Game::CellMgrParms::createInstance();
    EXPECT_EQ(Game::CellMgrParms::getInstance(), first);
    EXPECT_TRUE(first->mMagicNumber.value);
    EXPECT_FALSE(first->mUseBuffer.value);
    first->mMagicNumber.value = false;
    EXPECT_FALSE(Game::CellMgrParms::usesPairMarks());
    delete first;
    EXPECT_EQ(Game::CellMgrParms::getInstance(), nullptr);
}

} // namespace

// Truncated and corrupt collision files: every reader refuses them with a log
// line, reads nothing past the stream's bound and leaves nothing half-built
// that a query could trip over.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MapCode/MapCode.h"
#include "MapCollision.h"
#include "Sys/OBBTree.h"
#include "Sys/TriDivider.h"
#include "coll_test_util.h"
#include "tests/support/collision_files.h"

using colltest::BytesStream;
namespace coll = zbtest::coll;

namespace {

// A flat 20 by 20 floor cut along the diagonal from vertex 1 to vertex 2, in 2 by 2 cells. Valid
// corners are 0 to 3 and valid triangle indices 0 and 1; the tests below spoil one value at a
// time.
coll::GridFile smallGrid() {
    coll::GridFile f;
    f.vertices = {{0, 0, 0}, {20, 0, 0}, {0, 0, 20}, {20, 0, 20}};
    f.triangles = {coll::triangle(f.vertices, 0, 1, 2), coll::triangle(f.vertices, 1, 3, 2)};
    f.max = {20, 0, 20};
    f.cellsX = 2;
    f.cellsZ = 2;
    // The last cell has to keep two indices, because a later test patches its count at a fixed
    // distance from the end of the file.
    f.cells = {{0, 1}, {0}, {1}, {0, 1}};
    return f;
}

std::vector<coll::Vec> platformVertices() {
    return {{0, 1, 0}, {40, 1, 0}, {0, 1, 40}, {60, 1, 0}, {100, 1, 0}, {60, 1, 40}};
}

// The plane x = 50 parts the two triangles. With its normal along -x, a point's distance is 50 -
// x: triangle 0 (x from 0 to 40) lies at 10 to 50, on the positive side, and triangle 1 (x from 60
// to 100) at -10 to -50, on the negative one.
coll::BoxNode platformRoot() {
    coll::BoxNode root;
    root.divide = {-1, 0, 0, -50};
    root.sphereCenter = {50, 1, 20};
    root.sphereRadius = 60;
    root.positive = std::make_unique<coll::BoxNode>();
    root.positive->triangles = std::vector<int32_t>{0};
    root.negative = std::make_unique<coll::BoxNode>();
    root.negative->triangles = std::vector<int32_t>{1};
    return root;
}

std::vector<uint8_t> platformBytes(const coll::BoxNode& root) {
    auto v = platformVertices();
    return coll::writePlatform(v, {coll::triangle(v, 0, 1, 2), coll::triangle(v, 3, 4, 5)}, root);
}

// Reads with stdout captured; returns the reader's answer and the output.
struct Outcome {
    bool ok;
    std::string log;
};

// Reads a grid and, if it was refused, queries it as a game would. The default bound of -2 means
// "keep the one the stream was made with"; -1 cannot serve for that, as it asks for a stream
// without a bound.
Outcome readGrid(std::vector<uint8_t> bytes, int bound = -2) {
    BytesStream in(std::move(bytes));
    if (bound != -2) in.stream.bound = bound;
    Sys::GridDivider g;
    testing::internal::CaptureStdout();
    bool ok = g.read(in.stream);
    // The capture ends before the queries, so the log holds the output of the read alone.
    std::string log = testing::internal::GetCapturedStdout();
    // A refused grid answers nothing, safely.
    if (!ok) {
        // The point (5, 5) lies over triangle 0 of smallGrid, so data left over from a partial
        // read could show up as an answer.
        EXPECT_EQ(g.getHeight(Vector3f(5, 0, 5)), 0.0f);
        EXPECT_EQ(g.gatherTriLists(Sys::Sphere(Vector3f(5, 0, 5), 3)), nullptr);
        Sys::GroundQuery q;
        q.position = Vector3f(5, 0, 5);
        g.probeGround(q);
        EXPECT_EQ(q.result, nullptr);
    }
    // Runs for both outcomes, since a refused read may have allocated part of its tables. The
    // cells are walked first, as in releaseGrid.
    colltest::releaseCells(g);
    colltest::releaseTables(g);
    return {ok, log};
}

// The counterpart of readGrid for a tree. A refused tree reports kNoHeight where a refused grid
// reports 0, and the trace must leave the floor triangle null although the sphere sits on triangle
// 0 of the platform.
Outcome readTree(std::vector<uint8_t> bytes) {
    BytesStream in(std::move(bytes));
    Sys::OBBTree tree;
    testing::internal::CaptureStdout();
    bool ok = tree.read(in.stream);
    std::string log = testing::internal::GetCapturedStdout();
    if (!ok) {
        EXPECT_EQ(tree.getHeight(Vector3f(10, 0, 10)), Sys::OBBTree::kNoHeight);
        Sys::Sphere s(Vector3f(10, 1, 10), 2);
        Vector3f vel(0, -1, 0);
        Sys::MoveQuery q;
        q.sphere = &s;
        q.velocity = &vel;
        tree.traceMoveLocal(q);
        EXPECT_EQ(q.floorTriangle, nullptr);
    } else {
        tree.root.child = nullptr;
    }
    colltest::releaseNodes(tree.root);
    colltest::releaseTables(tree);
    return {ok, log};
}

// Demands a single log line: the prefix stands at the very start and the first line break is the
// last character. An empty log fails at the prefix, before back() is reached, which needs at least
// one character. An empty reason matches whatever follows.
bool refused(const Outcome& o, const std::string& what, const std::string& reason = "") {
    return !o.ok && o.log.find("[Collision] " + what + " refused: ") == 0 && o.log.find(reason) != std::string::npos &&
           o.log.back() == '\n' && o.log.find('\n') == o.log.size() - 1;
}

} // namespace

TEST(CorruptCollisionFiles, EveryTruncationOfAGridIsRefused) {
    const auto bytes = coll::writeGrid(smallGrid());
    // The whole file has to pass first; otherwise the refusals below could come from something
    // other than the cut.
    ASSERT_TRUE(readGrid(bytes).ok);
    for (size_t n = 0; n < bytes.size(); n++) {
        // The stream takes its bound from the vector's size, so a copy of n bytes moves the end of
        // the file to n, be it between records or inside a number.
        Outcome o = readGrid(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)));
        ASSERT_TRUE(refused(o, "collision grid", "truncated")) << "length " << n << ": " << o.log;
    }
}

TEST(CorruptCollisionFiles, BadGridCountsAndIndices) {
    struct Case {
        const char* what;
        std::function<void(coll::GridFile&)> spoil;
        const char* reason;
    };
    const Case cases[] = {
        {"corner index past the vertices", [](coll::GridFile& f) { f.triangles[1].c = 4; }, "triangle corner 4"},
        {"negative corner index", [](coll::GridFile& f) { f.triangles[0].a = -1; }, "triangle corner -1"},
        {"cell index past the triangles", [](coll::GridFile& f) { f.cells[2] = {2}; }, "triangle index 2"},
        {"negative cell index",
         [](coll::GridFile& f) {
             f.cells[3] = {0, -7};
         },
         "triangle index -7"},
        {"negative cells",
         [](coll::GridFile& f) {
             f.cellsX = -2;
             f.cells.clear();
         },
         "negative"},
        {"more cells than the file holds",
         [](coll::GridFile& f) {
             // The product is 2^32, which wraps to 0 in 32 bits; a size check done in that width
             // would see no cells at all and let the file pass.
             f.cellsX = 0x10000;
             f.cellsZ = 0x10000;
         },
         "cells"},
    };
    for (const auto& c : cases) {
        // A fresh grid for each case, so that one spoiled value cannot hide behind another.
        coll::GridFile f = smallGrid();
        c.spoil(f);
        Outcome o = readGrid(coll::writeGrid(f));
        EXPECT_TRUE(refused(o, "collision grid", c.reason)) << c.what << ": " << o.log;
    }
}

TEST(CorruptCollisionFiles, CountsThatCannotFitAreRefusedBeforeAllocating) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    zbtest::BeWriter huge, negative, hugeTris, cellCount;
    huge.s32(0x7FFFFFFF);
    negative.s32(-5);
    // No vertices, then 268435456 triangles. At 76 bytes a record that is about 20 billion bytes,
    // more than a 32-bit size can express.
    hugeTris.s32(0).s32(0x10000000);
    coll::GridFile f = smallGrid();
    // The file ends with the last cell: a four-byte count and two four-byte indices, 12 bytes
    // together, so the count begins at size - 12.
    auto g = coll::writeGrid(f);
    // The last cell's count says 1000 indices; two follow.
    g[g.size() - 12] = 0;
    g[g.size() - 11] = 0;
    // 0x03E8 is 1000 in big-endian order, which asks for 4000 bytes of indices where 8 are left.
    g[g.size() - 10] = 0x03;
    g[g.size() - 9] = 0xE8;
    const Case cases[] = {
        {"vertex count 0x7FFFFFFF", huge.data(), "vertex count 2147483647 needs"},
        {"negative vertex count", negative.data(), "vertex count -5 is negative"},
        {"triangle count 0x10000000", hugeTris.data(), "triangle count"},
        {"cell count 1000", g, "cell triangle count"},
    };
    for (const auto& c : cases) {
        Outcome o = readGrid(c.bytes);
        EXPECT_TRUE(refused(o, "collision grid", c.reason)) << c.what << ": " << o.log;
    }
    // Without a bound the counts are still capped.
    Outcome unbounded = readGrid(huge.data(), -1);
    // With no bound there are no remaining bytes to compare the count with, so a fixed limit has
    // to refuse it. The vector holds just the four bytes of the count.
    EXPECT_TRUE(refused(unbounded, "collision grid", "beyond what a collision file holds")) << unbounded.log;
}

TEST(CorruptCollisionFiles, EveryTruncationOfAPlatformIsRefused) {
    const auto bytes = platformBytes(platformRoot());
    ASSERT_TRUE(readTree(bytes).ok);
    for (size_t n = 0; n < bytes.size(); n++) {
        Outcome o = readTree(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)));
        ASSERT_TRUE(refused(o, "collision tree", "truncated")) << "length " << n << ": " << o.log;
    }
}

TEST(CorruptCollisionFiles, BadPlatformTrees) {
    {
        coll::BoxNode root = platformRoot();
        // The table has triangles 0 and 1, so 2 is the first index past its end.
        root.negative->triangles = std::vector<int32_t>{2};
        EXPECT_TRUE(refused(readTree(platformBytes(root)), "collision tree", "triangle index 2"));
    }
    {
        coll::BoxNode root = platformRoot();
        root.positive->triangles = std::vector<int32_t>{-1, 0};
        EXPECT_TRUE(refused(readTree(platformBytes(root)), "collision tree", "triangle index -1"));
    }
    {
        auto v = platformVertices();
        std::vector<coll::TriRec> t = {coll::triangle(v, 0, 1, 2)};
        // Six vertices make 5 the last valid corner. The table also lacks triangle 1, which
        // platformRoot names, but the expected reason is the corner: the triangles are checked
        // before the tree is.
        t[0].b = 6;
        EXPECT_TRUE(
            refused(readTree(coll::writePlatform(v, t, platformRoot())), "collision tree", "triangle corner 6"));
    }
    {
        // A chain of nodes nested far deeper than any tree: refused, not recursed into.
        coll::BoxNode root;
        coll::BoxNode* at = &root;
        for (int i = 0; i < 300; i++) {
            at->positive = std::make_unique<coll::BoxNode>();
            // Steps down to the node just hung, so the loop leaves 300 levels below the root. The
            // root owns them all; this pointer merely borrows.
            at = at->positive.get();
        }
        EXPECT_TRUE(refused(readTree(platformBytes(root)), "collision tree", "deeper"));
    }
    {
        // Child flags promising children that are not there.
        coll::BoxNode root = platformRoot();
        root.negative->childFlagsOverride = 3;
        EXPECT_TRUE(refused(readTree(platformBytes(root)), "collision tree", "truncated"));
    }
}

// A code takes one byte, so a count of 4 with three bytes behind it falls one short.
TEST(CorruptCollisionFiles, MapCodes) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {{0, 0, 0, 4, 1, 2, 3}, "code count 4 needs 4 bytes, 3 left"},
        {{0xFF, 0xFF, 0xFF, 0xFF}, "code count -1 is negative"},
        {{0, 0}, "code count needs 4 bytes, 2 left"},
        {{}, "truncated"},
    };
    for (const auto& c : cases) {
        BytesStream in(c.bytes);
        MapCode::Mgr::CodeArray codes;
        testing::internal::CaptureStdout();
        codes.read(in.stream);
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(codes.num, 0);
        // The answer is filled in as false by hand, because this test judges the read by its log
        // and by the count staying 0.
        EXPECT_TRUE(refused({false, log}, "map codes", c.reason)) << log;
        colltest::releaseArray(codes);
    }
}

TEST(CorruptCollisionFiles, MapCollisionRefusesWithAnEmptyGrid) {
    auto bytes = coll::writeGrid(smallGrid());
    // Leaves one byte of the last four-byte index, so the read fails at the very end, after the
    // tables and nearly all the cells have been read.
    bytes.resize(bytes.size() - 3);
    BytesStream in(bytes);
    MapCollision mc;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(mc.read(in.stream));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("[Collision] collision grid refused"), std::string::npos);
    // A failed read still leaves a grid in place, so probeGround can be called and finds nothing.
    ASSERT_NE(mc.divider, nullptr);
    Sys::GroundQuery q;
    q.position = Vector3f(5, 0, 5);
    mc.probeGround(q);
    EXPECT_EQ(q.result, nullptr);
    // The cast gives back the grid's own type, which releaseTables and delete work on here.
    auto* grid = static_cast<Sys::GridDivider*>(mc.divider);
    colltest::releaseTables(*grid);
    delete grid;
}

// The field vertex colours: which vertices a ground model gives the table,
// circle thresholds, fading by 7 a pass, and the model walk's refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Game/FieldVtxColorMgr.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "QSystem/Q3D/Q3DVertexBuffer.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/vtx_colour_model.h"

namespace {

using Game::FieldVtxColorMgr;
using zbtest::VtxColourPrimitive;
using zbtest::VtxColourShape;

// The manager's circles, links and table go with the heap of the section
// that made them: each case runs in a child on a heap of its own.
void onHeap(const std::function<void()>& body) {
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        heaptest::makeRoot(8u << 20)->becomeCurrentHeap();
        body();
    }));
}

#define HCHECK_NEAR(a, b) HCHECK(std::fabs((a) - (b)) < 1e-5f)

// A loaded ground model and the bytes it points into.
struct Ground {
    explicit Ground(const zbtest::ModelFileContents& s) : bytes(zbtest::buildModelFile(s).bytes) {
        data = Q3DModelLoader::load(bytes.data(), uint32_t(bytes.size()), 0);
    }
    uint8_t* colour(int i) const {
        return static_cast<uint8_t*>(const_cast<void*>(data->vertexData.colors[0])) + i * 4;
    }
    Q3DVertexBuffer buffer() const {
        Q3DVertexBuffer b;
        b.colors[0] = colour(0);
        return b;
    }
    std::vector<uint8_t> bytes;
    Q3DModelData* data = nullptr;
};

// Positions on the x axis, one colour each (index i for position i), all
// drawn by one strip of 16-bit indices (the first again where there are
// fewer than three).
zbtest::ModelFileContents lineModel(const std::vector<float>& xs, uint8_t alpha = 255) {
    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<uint8_t, 4>> colours;
    VtxColourPrimitive strip;
    for (size_t i = 0; i < xs.size(); ++i) {
        positions.push_back({xs[i], 0, 0});
        colours.push_back({10, 20, 30, alpha});
        strip.vertices.push_back({uint16_t(i), uint16_t(i)});
    }
    while (strip.vertices.size() < 3) strip.vertices.push_back({0, 0}); // a strip has at least three
    return zbtest::vtxColourModel(positions, colours, {VtxColourShape{false, {strip}, {}}});
}

TEST(FieldVtxColorMgr, HalfTheRadiusIsThreshold128MarkedFromLevelOneHalf) {
    onHeap([] {
        const struct {
            float level;
            uint8_t alpha;
        } cases[] = {{0.5f, 255}, {0.498f, 0}};
        for (const auto& c : cases) {
            Ground g(lineModel({0, 50, 150}));
            if (!(g.data)) {
                HCHECK(false);
                return;
            }
            FieldVtxColorMgr mgr(g.data);
            HCHECK_EQ(mgr.mVertexCount, 3);
            FieldVtxColorMgr::Info* info = mgr.addInfo(Vector3f(0, 0, 0), 100.0f, c.level);
            if (!(info->links)) {
                HCHECK(false);
                return;
            }
            HCHECK_EQ(info->links->threshold, 0); // at the centre
            if (!(info->links->next)) {
                HCHECK(false);
                return;
            }
            HCHECK_EQ(info->links->next->threshold, 128);
            HCHECK_EQ(info->links->next->next, nullptr); // 150 lies outside
            mgr.applyNow();
            HCHECK_EQ(g.colour(1)[3], c.alpha);
            HCHECK_EQ(g.colour(0)[3], 255); // the centre is marked at any level
            HCHECK_EQ(g.colour(2)[3], 0);
            HCHECK_EQ(g.colour(1)[0], 255); // the table's colours are white
        }
    });
}

TEST(FieldVtxColorMgr, ACircleOfRadiusZeroLinksNothing) {
    onHeap([] {
        Ground g(lineModel({0, 50}));
        FieldVtxColorMgr mgr(g.data);
        HCHECK_EQ(mgr.addInfo(Vector3f(0, 0, 0), 0.0f, 1.0f)->links, nullptr);
    });
}

TEST(FieldVtxColorMgr, AFullFadeTakesThirtySevenPasses) {
    onHeap([] {
        Ground g(lineModel({500}));
        FieldVtxColorMgr mgr(g.data);
        mgr.addInfo(Vector3f(0, 0, 0), 100.0f, 0.0f); // its level moves; the vertex lies outside it
        Q3DVertexBuffer buffer = g.buffer();
        mgr.calc(&buffer);
        // The idle pass starts the animation and touches no colour.
        HCHECK_EQ(mgr.mFlags & FieldVtxColorMgr::kAnimating, FieldVtxColorMgr::kAnimating);
        HCHECK_EQ(g.colour(0)[3], 255);
        int passes = 0;
        while (g.colour(0)[3] != 0 && passes < 100) {
            mgr.calc(&buffer);
            ++passes;
        }
        HCHECK_EQ(passes, 37); // 36 steps of 7, then the last 3
        HCHECK_EQ(buffer.currentColors, g.colour(0));
        mgr.calc(&buffer);
        HCHECK_EQ(mgr.mFlags & FieldVtxColorMgr::kAnimating, 0u); // a pass that changes nothing ends it
    });
}

TEST(FieldVtxColorMgr, AllZeroAlphasGiveAnEmptyTable) {
    onHeap([] {
        Ground g(lineModel({0, 50}, 0));
        FieldVtxColorMgr mgr(g.data);
        HCHECK_EQ(mgr.mVertexCount, 0);
        HCHECK_EQ(g.colour(0)[0], 255); // used colours still turn white
        HCHECK_EQ(g.colour(0)[3], 0);
        FieldVtxColorMgr::Info* info = mgr.addInfo(Vector3f(0, 0, 0), 100.0f, 0.0f);
        Q3DVertexBuffer buffer = g.buffer();
        mgr.calc(&buffer); // idle: starts
        mgr.calc(&buffer); // moves the level, changes nothing: ends
        HCHECK_EQ(mgr.mFlags, 0u);
        HCHECK_NEAR(info->currentLevel, 0.99f);
    });
}

TEST(FieldVtxColorMgr, AnEightBitShapeKeepsItsColoursAndTheFirstUserGivesTheColour) {
    onHeap([] {
        VtxColourPrimitive strip{0x98, {{0, 0}, {1, 1}, {2, 2}}};
        VtxColourPrimitive fan{0xA0, {{0, 3}, {2, 3}, {1, 3}}}; // later users of the same positions
        VtxColourPrimitive small{0x98, {{3, 4}, {4, 4}, {3, 4}}};
        const auto s =
            zbtest::vtxColourModel({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}},
                                   {{1, 2, 3, 255}, {1, 2, 3, 255}, {1, 2, 3, 255}, {1, 2, 3, 255}, {9, 8, 7, 200}},
                                   {VtxColourShape{false, {strip, fan}, {}}, VtxColourShape{true, {small}, {}}});
        Ground g(s);
        if (!(g.data)) {
            HCHECK(false);
            return;
        }
        FieldVtxColorMgr mgr(g.data);
        HCHECK_EQ(mgr.mVertexCount, 3);
        for (int i = 0; i < 3; ++i) HCHECK_EQ(mgr.mVertices[i].colourIndex, i);
        HCHECK_EQ(g.colour(3)[0], 1); // the fan came later: its colour was never taken
        HCHECK_EQ(g.colour(4)[0], 9); // the 8-bit shape is left out
        HCHECK_EQ(g.colour(4)[3], 200);
    });
}

TEST(FieldVtxColorMgr, DamagedListsStopWithVtxAnm) {
    const struct {
        const char* what;
        VtxColourShape shape;
    } cases[] = {
        {"a command other than strip or fan",
         VtxColourShape{false, {VtxColourPrimitive{0x90, {{0, 0}, {1, 1}, {0, 0}}}}, {}}},
        {"a count of two", VtxColourShape{false, {VtxColourPrimitive{0x98, {{0, 0}, {1, 1}}}}, {}}},
        {"an index past the positions",
         VtxColourShape{false, {VtxColourPrimitive{0x98, {{0, 0}, {7, 1}, {0, 0}}}}, {}}},
        {"an index past the colours", VtxColourShape{false, {VtxColourPrimitive{0xA0, {{0, 0}, {1, 9}, {0, 0}}}}, {}}},
        // A strip of 0x4000 vertices in a list of a few bytes: refused before
        // any vertex is read.
        {"a count past the list's end", VtxColourShape{false, {}, {0x98, 0x40, 0x00, 0x00, 0x01}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = heaptest::inChild([&] {
            heaptest::makeRoot(8u << 20)->becomeCurrentHeap();
            Ground g(zbtest::vtxColourModel({{0, 0, 0}, {1, 0, 0}}, {{1, 1, 1, 255}, {1, 1, 1, 255}}, {c.shape}));
            HCHECK(g.data != nullptr);
            FieldVtxColorMgr mgr(g.data);
        });
        EXPECT_TRUE(result.aborted()) << result.err;
        EXPECT_NE(result.err.find("vtxAnm"), std::string::npos) << result.err;
    }
}

} // namespace

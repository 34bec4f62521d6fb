// Drawing a group on the recording graphics fake: draw passes, the point's
// size, the children's order, the stripe's strips, the hidden resources of
// the world's draws and a texture index outside the tables.
#include <cmath>
#include <vector>

#include "QSystem/QParticle/QPADraw.h"
#include "QSystem/QParticle/QPAEmitter.h"
#include "QSystem/QParticle/QPAFacing.h"
#include "QSystem/QParticle/QPAShape.h"
#include "tests/src/QSystem/QParticle/particle_scene.h"
#include "tests/support/fakes/include/QSystem/Q3D/hooks/vr_render.h"
#include "tests/support/fakes/include/QSystem/QParticle/hooks/vr_render.h"
#include "tests/support/gx_recorder.h"

using namespace zbtest::qpc;
using qpatest::inHeap;
using qpatest::Scene;

namespace {

// A resource of one shape: rate 1, lifetime 100, base size (sx, sy).
Resource drawShapeResource(uint16_t id, uint32_t bspFlags, std::vector<Block> more = {}, float sx = 1.0f,
                           float sy = 1.0f) {
    Block bem = emitter();
    bem.f32(kRate, 1.0f).s16(kLifetime, 100);
    Resource r = resource(id, std::move(bem), std::move(more));
    // Block 1 is the shape block, which other helpers and tests here patch by the same index: 0x08
    // takes the shape flags, 0x10 and 0x14 the base size in X and Y.
    r.blocks[1].u32(0x08, bspFlags).f32(0x10, sx).f32(0x14, sy);
    return r;
}

QPADrawRecord drawIdentityRecord() {
    QPADrawRecord r;
    pc_mtx_identity(r.mCamera);
    pc_mtx_identity(r.mProjection);
    return r;
}

// Goes through calcAll, not calc, so the ticks run whatever the fake frame timing says. At rate 1
// and lifetime 100, n ticks leave n live particles, for example 2 after drawTicks(s, 2).
void drawTicks(Scene& s, int n) {
    for (int i = 0; i < n; ++i) s.emitters->calcAll();
}

// Counts over all that was recorded since the last gxrec::reset, so a test that wants the count of
// one draw has to reset just before it.
size_t drawBegins(uint32_t primitive) {
    size_t n = 0;
    for (const gxrec::Call& c : gxrec::calls())
        if (c.fn == gxrec::Fn::GXBegin && c.i[0] == primitive) ++n;
    return n;
}

} // namespace

TEST(QPADraw, DrawTimesThreeDrawsEveryParticleThreeTimes) {
    EXPECT_CHILD_OK(inHeap([] {
        Scene s(write({drawShapeResource(1, kQpaBillboard)}));
        QPABaseEmitter* e = s.create(1);
        drawTicks(s, 2);
        HCHECK_EQ(e->mParticles.mCount, 2u);
        e->mDrawTimes = 3;
        gxrec::reset();
        s.emitters->draw(drawIdentityRecord(), 0);
        HCHECK_EQ(drawBegins(GX_PRIM_QUADS), 6u);
    }));
}

// The size is read back from the manager's work record. A point of base size 2 by 3 becomes 2 x
// 1.02 = 2.04 by 3, while a line's Y is also cut to 3 x 0.4 = 1.2.
TEST(QPADraw, APointIsDrawnAtOnePointOTwoTimesItsBaseSize) {
    EXPECT_CHILD_OK(inHeap([] {
        Scene s(
            write({drawShapeResource(1, kQpaPoint, {}, 2.0f, 3.0f), drawShapeResource(2, kQpaLine, {}, 2.0f, 3.0f)}));
        s.create(1);
        drawTicks(s, 1);
        gxrec::reset();
        s.emitters->draw(drawIdentityRecord(), 0);
        const QPAWorkRecord* w = s.emitters->getWorkRecord();
        HCHECK(std::fabs(w->mParticleSize[0] - 2.04f) < 1e-5f);
        HCHECK(std::fabs(w->mParticleSize[1] - 3.0f) < 1e-5f);
        HCHECK_EQ(drawBegins(GX_PRIM_POINTS), 1u);
        // The point's emitter has to go first, or its draw would write the same work record
        // fields. The line's emitter is drawn without a tick after its creation, so the size must
        // be set per emitter and not wait for a particle.
        s.emitters->deleteAllEmitters();
        s.create(2);
        s.emitters->draw(drawIdentityRecord(), 0);
        HCHECK(std::fabs(w->mParticleSize[0] - 2.04f) < 1e-5f);
        HCHECK(std::fabs(w->mParticleSize[1] - 1.2f) < 1e-5f);
    }));
}

namespace {

// The sizes a draw gave points (or lines), in call order.
std::vector<int64_t> drawnSizes(gxrec::Fn fn) {
    std::vector<int64_t> out;
    for (const gxrec::Call& c : gxrec::calls()) {
        if (c.fn != fn) continue;
        out.push_back(c.i[0]);
        // The extra -1 matches no expected size, so a wrong second argument fails the same list
        // comparison as a wrong size.
        if (c.i[1] != 5) out.push_back(-1); // every size covers the whole texture
    }
    return out;
}

} // namespace

// A point's size and a line's width are 25 to a unit of the drawn size X,
// once per emitter, or per particle times its scale when the scale is
// animated; a size past the byte is drawn at the largest.
TEST(QPADraw, PointsAndLinesGetTheirSizeOncePerEmitterOrPerParticle) {
    // Sizes are truncated, not rounded: 25 x 1.02 = 25.5 gives 25 and 25 x 3.06 = 76.5 gives 76.
    // The huge point comes to 25 x 20.4 = 510 and is held at 255. The empty list is filled in by
    // the test from the live particles.
    const struct {
        const char* name;
        uint32_t shape;
        float baseSize;
        bool scaleAnimated;
        gxrec::Fn fn;
        std::vector<int64_t> sizes;
    } cases[] = {
        {"point", kQpaPoint, 1.0f, false, gxrec::Fn::GXSetPointSize, {25}},        // 25 x 1.02
        {"line", kQpaLine, 3.0f, false, gxrec::Fn::GXSetLineWidth, {76}},          // 25 x 3.06
        {"huge point", kQpaPoint, 20.0f, false, gxrec::Fn::GXSetPointSize, {255}}, // 510 is past the byte
        {"scaled point", kQpaPoint, 1.0f, true, gxrec::Fn::GXSetPointSize, {}},    // per particle, below
    };
    for (const auto& c : cases) {
        EXPECT_CHILD_OK(inHeap([&c] {
            std::vector<Block> more;
            if (c.scaleAnimated) more.push_back(extraShape(QPAExtraShapeBlock::kScaleAnim));
            Scene s(write({drawShapeResource(1, c.shape, std::move(more), c.baseSize, c.baseSize)}));
            QPABaseEmitter* e = s.create(1);
            drawTicks(s, 2);
            gxrec::reset();
            s.emitters->draw(drawIdentityRecord(), 0);
            std::vector<int64_t> expected = c.sizes;
            if (c.scaleAnimated) {
                // Walking from mFirst makes the comparison fix the drawing order too. The grouping
                // 25 x (1.02 x scale) matters because the product is truncated: another grouping
                // can round to the other side of a whole number.
                for (QPAParticleNode* n = e->mParticles.mFirst; n; n = n->mNext)
                    expected.push_back(int64_t(std::trunc(25.0f * (1.02f * n->mParticle.mScaleX))));
                HCHECK_EQ(expected.size(), 2u);
            }
            HCHECK(drawnSizes(c.fn) == expected);
        })) << c.name;
    }
}

// Child points take their size per child, from the child's scale.
TEST(QPADraw, ChildPointsGetTheirSizePerChild) {
    EXPECT_CHILD_OK(inHeap([] {
        // The parents are billboards and set no point size, so the recorded GXSetPointSize calls
        // belong to the children alone.
        Scene s(write({drawShapeResource(1, kQpaBillboard, {childShape(kQpaPoint)})}), 256);
        QPABaseEmitter* e = s.create(1);
        drawTicks(s, 3);
        HCHECK(e->mChildren.mCount > 0u);
        gxrec::reset();
        s.emitters->draw(drawIdentityRecord(), 0);
        std::vector<int64_t> expected;
        for (QPAParticleNode* n = e->mChildren.mFirst; n; n = n->mNext)
            expected.push_back(int64_t(std::trunc(25.0f * (1.02f * n->mParticle.mScaleX))));
        HCHECK(drawnSizes(gxrec::Fn::GXSetPointSize) == expected);
    }));
}

namespace {

// An "ETX1" of the flags, with a matrix of 0.5s and exponent -1 over the
// table's entries 1 (indirect) and 2 (second); a table of four keeps the
// textures after it 4-byte aligned.
Block extraTextures(uint32_t flags) {
    Block b("ETX1", 0x28);
    // 0xFF is -1 as a signed byte, the exponent the test reads back from GXSetIndTexMatrix. Bit 0
    // of the flags turns on the indirect texture, bit 8 the second one.
    b.u32(0x08, flags).u8(0x24, 0xFF).u8(0x25, 1).u8(0x26, 2);
    for (size_t i = 0; i < 6; ++i) b.f32(0x0C + 4 * i, 0.5f);
    return b;
}

// Gives the argument of the last matching call, which is the state left in force at the end of the
// draw. A function that was not called gives -1, so a missing call cannot pass for a count of 0.
int64_t lastArg(gxrec::Fn fn, size_t arg) {
    int64_t v = -1;
    for (const gxrec::Call& c : gxrec::calls())
        if (c.fn == fn) v = c.i[arg];
    return v;
}

} // namespace

// An indirect texture offsets stage 0 through indirect matrix 0 from map 2
// on coordinate 1; a second texture is a stage 1 over map 3 on the next
// coordinate; the children's stage reads no offsets.
TEST(QPADraw, ExtraTexturesAddAnIndirectStageAndASecondStage) {
    // The base texture takes one coordinate and each extra texture the next free one. With both
    // on, the indirect texture has coordinate 1 and the second has 2, three in all; the second
    // alone moves down to 1. A secondCoord of -1 stands for no second stage.
    const struct {
        const char* name;
        uint32_t flags;
        int64_t stages, indirectStages, coords, secondCoord;
    } cases[] = {
        {"indirect and second", 0x101, 2, 1, 3, 2},
        {"second only", 0x100, 2, 0, 2, 1},
        {"indirect only", 0x001, 1, 1, 2, -1},
    };
    for (const auto& c : cases) {
        EXPECT_CHILD_OK(inHeap([&c] {
            Resource r = drawShapeResource(1, kQpaBillboard, {textureTable({0, 1, 2, 0}), extraTextures(c.flags)});
            Scene s(write({r}, {Texture{"base"}, Texture{"offsets"}, Texture{"second"}}));
            s.create(1);
            drawTicks(s, 1);
            gxrec::reset();
            s.emitters->draw(drawIdentityRecord(), 0);
            HCHECK_EQ(lastArg(gxrec::Fn::GXSetTevStageCount, 0), c.stages);
            HCHECK_EQ(lastArg(gxrec::Fn::GXSetIndStageCount, 0), c.indirectStages);
            HCHECK_EQ(lastArg(gxrec::Fn::GXSetTexCoordGenCount, 0), c.coords);
            const bool indirect = c.indirectStages == 1;
            HCHECK((gxrec::find(gxrec::Fn::GXSetIndTexOrder) != nullptr) == indirect);
            if (indirect) {
                const gxrec::Call* order = gxrec::find(gxrec::Fn::GXSetIndTexOrder);
                HCHECK(order->i[1] == 1 && order->i[2] == 2);
                const gxrec::Call* mtx = gxrec::find(gxrec::Fn::GXSetIndTexMatrix);
                // GX numbers indirect matrices from 1, with 0 meaning none, so the 1 here and in
                // argument 4 of GXSetTevIndirect is indirect matrix 0.
                HCHECK(mtx != nullptr && mtx->i[0] == 1 && mtx->i[1] == -1);
                const gxrec::Call* ind = gxrec::find(gxrec::Fn::GXSetTevIndirect);
                HCHECK(ind != nullptr && ind->i[0] == 0 && ind->i[4] == 1);
            }
            bool secondStage = false;
            for (const gxrec::Call& call : gxrec::calls()) {
                if (call.fn != gxrec::Fn::GXSetTevOrder || call.i[0] != 1) continue;
                secondStage = call.i[1] == c.secondCoord && call.i[2] == 3;
            }
            HCHECK(secondStage == (c.secondCoord >= 0));
            // Map numbers stay fixed whatever else is on: the second texture is on map 3 even when
            // map 2 is unused. Map 1 is not checked here, as it is the children's.
            bool maps[4] = {};
            for (const gxrec::Call& call : gxrec::calls())
                if (call.fn == gxrec::Fn::GXLoadTexObj && call.i[0] < 4) maps[call.i[0]] = true;
            HCHECK(maps[0] && maps[2] == indirect && maps[3] == (c.secondCoord >= 0));
        })) << c.name;
    }
}

namespace {

// A "BSP1" with texture coordinate animation: translation S and T, scale S
// and T, rotation, then their increments per tick.
Resource animatedCoordsResource(uint32_t flags, const std::vector<float>& values) {
    // Bit 24 switches the coordinate animation on. Ten values starting at 0x34 end at 0x34 + 10 x
    // 4 = 0x5C, so the block is given that size; a longer list would run past it.
    Resource r = drawShapeResource(1, flags | (1u << 24));
    Block& bsp = r.blocks[1];
    for (size_t i = 0; i < values.size(); ++i) bsp.f32(0x34 + 4 * i, values[i]);
    bsp.setSize(0x5C);
    return r;
}

// The pointers lead into the recorder's own call list, so they must be used before the next reset
// or draw changes it.
std::vector<const gxrec::Call*> texMatrixLoads(uint32_t type) {
    std::vector<const gxrec::Call*> out;
    for (const gxrec::Call& c : gxrec::calls())
        if (c.fn == gxrec::Fn::GXLoadTexMatrix && c.i[1] == type) out.push_back(&c);
    return out;
}

bool near(float a, float b) { return std::fabs(a - b) < 1e-4f; }

} // namespace

// A particle's texture coordinates move with its age: sliding along S by
// the increment, or turned a quarter about the texture's centre (which
// the S tiling moves to 1).
TEST(QPADraw, AnimatedTextureCoordinatesFollowEachParticlesAge) {
    // A full turn is 65536, so 16384 is a quarter. The turned rows map the centre onto itself:
    // (0.5, 0.5) gives -0.5 + 1 = 0.5 and 0.5 + 0 = 0.5; with S tiling, (1, 0.5) gives -0.5 + 1.5
    // = 1 and 1 - 0.5 = 0.5. When sliding, the S increment of 0.1 appears as -0.1 per tick of age,
    // so the translation is -0.2 at age 2.
    const struct {
        const char* name;
        uint32_t flags;
        std::vector<float> values;
        float rows[2][3]; // rows 0 and 1 at age 0, without the zero third column
        float perAge[2];  // what each row's translation gains per tick of age
    } cases[] = {
        {"sliding", kQpaBillboard, {0, 0, 1, 1, 0, 0.1f, 0, 0, 0, 0}, {{1, 0, 0}, {0, 1, 0}}, {-0.1f, 0}},
        {"quarter turn", kQpaBillboard, {0, 0, 1, 1, 16384, 0, 0, 0, 0, 0}, {{0, -1, 1}, {1, 0, 0}}, {0, 0}},
        {"quarter turn, tiled along S",
         kQpaBillboard | (1u << 25),
         {0, 0, 1, 1, 16384, 0, 0, 0, 0, 0},
         {{0, -1, 1.5f}, {1, 0, -0.5f}},
         {0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_CHILD_OK(inHeap([&c] {
            Scene s(write({animatedCoordsResource(c.flags, c.values)}));
            QPABaseEmitter* e = s.create(1);
            drawTicks(s, 3);
            gxrec::reset();
            s.emitters->draw(drawIdentityRecord(), 0);
            const gxrec::Call* gen = gxrec::find(gxrec::Fn::GXSetTexCoordGen, 1);
            HCHECK(gen != nullptr && gen->i[0] == 0 && gen->i[3] == GX_TEXMTX0);
            std::vector<const gxrec::Call*> loads = texMatrixLoads(GX_MTX_2x4);
            HCHECK_EQ(loads.size(), size_t(e->mParticles.mCount));
            HCHECK(loads.size() >= 2u);
            size_t i = 0;
            for (QPAParticleNode* n = e->mParticles.mFirst; n && i < loads.size(); n = n->mNext, ++i) {
                const float age = float(n->mParticle.mAge);
                const float* m = loads[i]->f;
                for (int r = 0; r < 2; ++r) {
                    HCHECK(near(m[4 * r], c.rows[r][0]) && near(m[4 * r + 1], c.rows[r][1]) && m[4 * r + 2] == 0.0f);
                    HCHECK(near(m[4 * r + 3], c.rows[r][2] + c.perAge[r] * age));
                }
            }
        })) << c.name;
    }
}

// Projection with animated coordinates: the emitter tick's animation, its
// translation in the third column, over the projection of the drawn matrix.
TEST(QPADraw, AnimatedProjectionScalesItsTranslationWithDepth) {
    // Scaling S by 2 about the centre is 2 x (s - 0.5) + 0.5 = 2s - 0.5. The -0.5 sits in the
    // third column, so it multiplies row 2 of the drawn matrix, the depth, instead of a constant
    // 1. The expected first row is therefore twice row 0 minus half of row 2, and the other two
    // rows pass unchanged.
    EXPECT_CHILD_OK(inHeap([] {
        Scene s(write({animatedCoordsResource(kQpaBillboard | (1u << 20), {0, 0, 2, 1, 0, 0, 0, 0, 0, 0})}));
        s.create(1);
        drawTicks(s, 1);
        gxrec::reset();
        s.emitters->draw(drawIdentityRecord(), 0);
        const gxrec::Call* gen = gxrec::find(gxrec::Fn::GXSetTexCoordGen, 1);
        HCHECK(gen != nullptr && gen->i[1] == GX_TG_MTX3x4 && gen->i[2] == GX_TG_SRC_POS);
        const gxrec::Call* drawn = gxrec::find(gxrec::Fn::GXLoadPositionMatrix);
        std::vector<const gxrec::Call*> loads = texMatrixLoads(GX_MTX_3x4);
        HCHECK(drawn != nullptr && loads.size() == 1u);
        // Keeps the reads below off a null matrix call and an empty list.
        if (!drawn || loads.size() != 1u) return;
        const float* d = drawn->f;
        const float* t = loads[0]->f;
        for (int k = 0; k < 4; ++k) {
            HCHECK(near(t[k], 2.0f * d[k] - 0.5f * d[8 + k]));
            HCHECK(near(t[4 + k], d[4 + k]));
            HCHECK(near(t[8 + k], d[8 + k]));
        }
    }));
}

// Bit 22 draws the children (texture map 1) before the parents (map 0).
TEST(QPADraw, ChildrenFirstBitDrawsChildrenUnderTheirParents) {
    for (bool first : {false, true}) {
        EXPECT_CHILD_OK(inHeap([first] {
            const uint32_t flags = kQpaBillboard | (first ? 1u << 22 : 0u);
            Scene s(write({drawShapeResource(1, flags, {childShape(kQpaBillboard)})}), 256);
            s.create(1);
            drawTicks(s, 3);
            gxrec::reset();
            s.emitters->draw(drawIdentityRecord(), 0);
            // This is the first order recorded, so its texture map tells which of the two lists
            // was drawn first.
            const gxrec::Call* order = gxrec::find(gxrec::Fn::GXSetTevOrder);
            HCHECK(order != nullptr);
            if (order) HCHECK_EQ(order->i[2], first ? 1 : 0);
        })) << (first ? "children first" : "parents first");
    }
}

// Each particle gives the two edge vertices of the ribbon, so two particles make 2 x 2 = 4. A
// single particle has nothing to be joined to, and the draw must then not open a strip at all.
TEST(QPADraw, AStripeOfTwoParticlesIsOneStripOfFourVerticesAndOfOneNothing) {
    EXPECT_CHILD_OK(inHeap([] {
        Scene s(write({drawShapeResource(1, kQpaStripe)}));
        s.create(1);
        drawTicks(s, 1);
        gxrec::reset();
        s.emitters->draw(drawIdentityRecord(), 0);
        HCHECK_EQ(drawBegins(GX_PRIM_TRIANGLE_STRIP), 0u);
        drawTicks(s, 1);
        gxrec::reset();
        s.emitters->draw(drawIdentityRecord(), 0);
        HCHECK_EQ(drawBegins(GX_PRIM_TRIANGLE_STRIP), 1u);
        const gxrec::Call* strip = gxrec::find(gxrec::Fn::GXBegin);
        if (strip) HCHECK_EQ(strip->i[2], 4);
        HCHECK_EQ(gxrec::count(gxrec::Fn::GXPosition3f), 4u);
    }));
}

TEST(QPADraw, HiddenResourcesAreSkippedInWorldDrawsOnly) {
    EXPECT_CHILD_OK(inHeap([] {
        // The ids sit on both sides of the list's edges: 15 and 19 around the range 16 to 18, and
        // 41 beside the single 40. The range includes both ends, so four ids are hidden and 15, 19
        // and 41 give the three points of the world draw.
        const uint16_t ids[] = {15, 16, 17, 18, 19, 40, 41};
        std::vector<Resource> resources;
        for (uint16_t id : ids) resources.push_back(drawShapeResource(id, kQpaPoint));
        Scene s(write(resources), 64, 8);
        for (uint16_t id : ids) s.create(id);
        drawTicks(s, 1);
        qpaSetHiddenResourcesForTest("0x10-0x12, 40");
        for (uint16_t id : ids) HCHECK_EQ(qpaHiddenResource(id), id >= 16 && (id <= 18 || id == 40));
        gxrec::reset();
        // The hide list takes effect while this flag is up, so the flag is lowered again before
        // the second draw, where all seven points appear.
        qpaSetWorldDraw(true);
        s.emitters->draw(drawIdentityRecord(), 0);
        qpaSetWorldDraw(false);
        HCHECK_EQ(drawBegins(GX_PRIM_POINTS), 3u);
        gxrec::reset();
        s.emitters->draw(drawIdentityRecord(), 0);
        HCHECK_EQ(drawBegins(GX_PRIM_POINTS), 7u);
        qpaSetHiddenResourcesForTest("");
    }));
}

// Spaces and commas both part the items, and prefixes are read as in C, so 0x20 is 32. Parsing
// ends at the x: the three numbers before it are kept and the 9 after it is dropped.
TEST(QPADraw, HideListStopsAtTheFirstItemThatIsNoNumber) {
    qpaSetHiddenResourcesForTest("7 010,0x20 x 9");
    EXPECT_TRUE(qpaHiddenResource(7));
    EXPECT_TRUE(qpaHiddenResource(8)) << "010 is octal";
    EXPECT_TRUE(qpaHiddenResource(32));
    EXPECT_FALSE(qpaHiddenResource(9));
    // This test runs in the test process itself, not in a child, so a list left set would still
    // hide resources in later tests.
    qpaSetHiddenResourcesForTest("");
    EXPECT_FALSE(qpaHiddenResource(7));
}

// A texture index past the resource's table draws without a texture and is
// reported once.
TEST(QPADraw, ATextureIndexOutsideTheTablesDrawsWithoutATexture) {
    EXPECT_CHILD_OK(inHeap([] {
        // Two entries keep the texture entries 4-byte aligned.
        Resource r = drawShapeResource(1, kQpaBillboard, {textureTable({0, 0})});
        // The byte at 0x20 is the shape's index into the texture table, and 5 lies past its two
        // entries.
        r.blocks[1].u8(0x20, 5);
        Scene s(write({r}, {Texture{"tex"}}));
        s.create(1);
        drawTicks(s, 1);
        gxrec::reset();
        s.emitters->draw(drawIdentityRecord(), 0);
        s.emitters->draw(drawIdentityRecord(), 0);
        HCHECK_EQ(drawBegins(GX_PRIM_QUADS), 2u);
        const QPAResource* res = s.resources->getResource(1);
        HCHECK(res != nullptr && res->mTextureFault == 1);
        bool noTexture = false;
        for (const gxrec::Call& c : gxrec::calls())
            if (c.fn == gxrec::Fn::GXSetTevOrder && c.i[2] == GX_TEXMAP_NONE) noTexture = true;
        HCHECK(noTexture);
    }));
}

// The camera's Y column holds 3 and 4, of length 5, so the tilt has cosine 3 / 5 = 0.6 and sine 4
// / 5 = 0.8. The result is a pure turn about X, with -0.8 opposite the 0.8, and the translation 7
// is kept. No emitter is created: the group's draw works the matrix out by itself.
TEST(QPADraw, AYBillboardCameraKeepsTheCamerasTiltAboutX) {
    EXPECT_CHILD_OK(inHeap([] {
        Scene s(write({drawShapeResource(1, kQpaYBillboard)}));
        QPADrawRecord r = drawIdentityRecord();
        r.mCamera[1][1] = 3.0f;
        r.mCamera[2][1] = 4.0f;
        r.mCamera[0][3] = 7.0f;
        s.emitters->draw(r, 0);
        const QPAWorkRecord* w = s.emitters->getWorkRecord();
        HCHECK(std::fabs(w->mYBillboardCamera[1][1] - 0.6f) < 1e-6f);
        HCHECK(std::fabs(w->mYBillboardCamera[1][2] + 0.8f) < 1e-6f);
        HCHECK(std::fabs(w->mYBillboardCamera[2][1] - 0.8f) < 1e-6f);
        HCHECK(w->mYBillboardCamera[0][3] == 7.0f);
    }));
}

// ---- between ticks and in the headset ----

TEST(QPADrawBetweenTicks, HalfATickAheadAParticleThatMovedTwoIsDrawnAtThreeAndPutBack) {
    // The draw runs ahead along the last tick's step: 2 + 0.5 x (2 - 0) = 3. The newborn, at age
    // 0, would land at 5 + 0.5 x 5 = 7.5 if it were treated the same way, so its exact 5 shows
    // that it is left alone.
    EXPECT_CHILD_OK(inHeap([] {
        Scene s(write({drawShapeResource(1, kQpaPoint)}));
        QPABaseEmitter* e = s.create(1);
        drawTicks(s, 2);
        HCHECK_EQ(e->mParticles.mCount, 2u);
        QPABaseParticle& moving = e->mParticles.mFirst->mParticle;
        QPABaseParticle& newborn = e->mParticles.mLast->mParticle;
        moving.mAge = 1;
        moving.mPositionBeforeTick = pc_vec3{0.0f, 0.0f, 0.0f};
        moving.mPosition = pc_vec3{2.0f, 0.0f, 0.0f};
        moving.mRotation = 100;
        moving.mRotationSpeed = 40;
        newborn.mAge = 0;
        newborn.mPositionBeforeTick = pc_vec3{0.0f, 0.0f, 0.0f};
        newborn.mPosition = pc_vec3{5.0f, 0.0f, 0.0f};
        newborn.mStatus &= ~QPABaseParticle::kFollows;
        // The frame entry calc stores this from the frame timing; the ticks above went through
        // calcAll, so it is set by hand.
        s.emitters->mFlatTickFraction = 0.5f;
        gxrec::reset();
        s.emitters->draw(drawIdentityRecord(), 0);
        std::vector<float> xs;
        for (const gxrec::Call& c : gxrec::calls())
            if (c.fn == gxrec::Fn::GXPosition3f) xs.push_back(c.f[0]);
        HCHECK_EQ(xs.size(), 2u);
        if (xs.size() == 2) {
            HCHECK(xs[0] == 3.0f);
            HCHECK(xs[1] == 5.0f); // in its first tick: not moved
        }
        // The drawn position and rotation must not stay in the particle, or the next tick would
        // start from the estimate and carry it too far. The fraction in force is likewise back at
        // 0 once the draw ends.
        HCHECK(moving.mPosition.x == 2.0f && moving.mRotation == 100);
        HCHECK(qpaFlatTickFraction() == 0.0f);
    }));
}

TEST(QPADrawFacing, ABillboardRightAboveTheEyeKeepsADefinedOrientation) {
    pc_mtx34 level;
    pc_mtx_identity(level);
    bw_ptcl_set_facing(level, true);
    ASSERT_TRUE(qpaFacingActive());
    pc_mtx34 m;
    // Straight overhead, the direction to the eye is parallel to the world's up, so their cross
    // product is zero and cannot be normalised. The axes must still come out finite, of unit
    // length and square to each other, with the face pointing down at the eye.
    bw_ptcl_facing_billboard(m, pc_vec3{0.0f, 10.0f, 0.0f}, 1.0f, 1.0f, 0.0f, 1.0f);
    auto col = [&](int c) { return pc_vec3{m[0][c], m[1][c], m[2][c]}; };
    const pc_vec3 x = col(0), y = col(1), n = col(2);
    for (const pc_vec3& v : {x, y, n}) {
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
        EXPECT_NEAR(v.x * v.x + v.y * v.y + v.z * v.z, 1.0f, 1e-5f);
    }
    EXPECT_NEAR(x.x * y.x + x.y * y.y + x.z * y.z, 0.0f, 1e-5f);
    EXPECT_NEAR(n.y, -1.0f, 1e-6f);
    // Ahead of the eye it stands upright and faces it.
    bw_ptcl_facing_billboard(m, pc_vec3{0.0f, 0.0f, -10.0f}, 2.0f, 3.0f, 0.0f, 1.0f);
    EXPECT_NEAR(m[0][0], 2.0f, 1e-6f);
    EXPECT_NEAR(m[1][1], 3.0f, 1e-6f);
    EXPECT_NEAR(m[2][2], 1.0f, 1e-6f);
    EXPECT_EQ(m[2][3], -10.0f);
    // A Y billboard turns about the world's up to the eye beside it.
    bw_ptcl_facing_ybillboard(m, pc_vec3{10.0f, 0.0f, 0.0f}, 1.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_NEAR(m[1][1], 1.0f, 1e-6f);
    EXPECT_NEAR(m[0][2], -1.0f, 1e-5f) << "its face towards the eye";
    // The facing state outlives the call and this test has no child process of its own, so it must
    // be switched off again.
    bw_ptcl_set_facing(nullptr, false);
    EXPECT_FALSE(qpaFacingActive());
}

// Facing turns the billboards only in the world's draws in the headset's
// world pass, never on an old-path frame; each emitter names its resource.
TEST(QPADrawFacing, OnlyTheWorldPassesDrawsFaceTheEye) {
    EXPECT_CHILD_OK(inHeap([] {
        Scene s(write({drawShapeResource(7, kQpaBillboard)}));
        QPABaseEmitter* e = s.create(7);
        drawTicks(s, 1);
        // Right above the eye a facing billboard's normal is (0, -1, 0). Its Y is element 6 of the
        // flat matrix, which is row 1, column 2 (1 x 4 + 2).
        e->mParticles.mFirst->mParticle.mPosition = pc_vec3{0.0f, 10.0f, 0.0f};
        auto faced = [&] {
            gxrec::reset();
            s.emitters->draw(drawIdentityRecord(), 0);
            const gxrec::Call* m = gxrec::last(gxrec::Fn::GXLoadPositionMatrix);
            return m && m->f[6] == -1.0f; // the normal's Y: towards the eye below
        };
        // The steps change one condition at a time: the world pass without a world draw, both
        // together, both on a perf_b_frame, and a world draw without the pass. Facing is expected
        // in the second alone.
        zbtest::fake::q3d::vr_render().world_pass = true;
        HCHECK(!faced()); // not a world draw
        qpaSetWorldDraw(true);
        HCHECK(faced());
        zbtest::fake::q3d::vr_render().perf_b_frame = true;
        HCHECK(!faced());
        zbtest::fake::q3d::vr_render().perf_b_frame = false;
        zbtest::fake::q3d::vr_render().world_pass = false;
        HCHECK(!faced());
        qpaSetWorldDraw(false);
        zbtest::fake::qparticle::VrRender& vr = zbtest::fake::qparticle::vrRender();
        // The draws above went through the same fake, so its list and counters are cleared to
        // leave this one draw. It runs outside the world pass and still records resource 7,
        // followed by 0xFFFF.
        vr.kinds.clear();
        vr.lerp_applies = vr.lerp_restores = 0;
        s.emitters->draw(drawIdentityRecord(), 0);
        HCHECK(vr.kinds == (std::vector<uint32_t>{7, 0xFFFF}));
        // The headset's interpolation wraps the group's draw.
        HCHECK(vr.lerp_applies == 1 && vr.lerp_restores == 1);
    }));
}

// The debug switch names the first 24 parent draws of resources 2 and 3.
TEST(QPADraw, TheDebugSwitchLogsTheFirstTwentyFourDrawsOfResourcesTwoAndThree) {
    const zbtest::ChildResult r = inHeap([] {
        setenv("ZIBBET_QPA_DEBUG", "1", 1);
        Scene s(write({drawShapeResource(2, kQpaBillboard), drawShapeResource(5, kQpaBillboard)}), 64, 4);
        s.create(2);
        s.create(5);
        drawTicks(s, 1);
        for (int i = 0; i < 30; ++i) s.emitters->draw(drawIdentityRecord(), 0);
        // Text still in stdout's buffer could be lost when the child ends, and the lines are
        // counted from the captured output.
        std::fflush(stdout);
    });
    EXPECT_CHILD_OK(r);
    size_t lines = 0;
    // The first search also pins the resource and type of the first line; the later ones accept
    // any resource, which is why resource 5 has a check of its own below.
    for (size_t at = r.out.find("[QPA] res=2 type=2 "); at != std::string::npos; at = r.out.find("[QPA] res=", at + 1))
        ++lines;
    EXPECT_EQ(lines, 24u) << r.out.substr(0, 400);
    EXPECT_EQ(r.out.find("[QPA] res=5"), std::string::npos);
}

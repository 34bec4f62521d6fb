// The material factories over MAT3, MAT2 and MDL3 blocks written by the
// fixture writers: unique records, block kinds by counts and modes, the
// values handed to the blocks, matrix-index words, the indirect-offset rule,
// locked and patched materials, sizes against what a heap gives out, and
// indices outside their tables.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/Q3D/Q3DColorBlock.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DMaterialFactory.h"
#include "QSystem/Q3D/Q3DPEBlock.h"
#include "QSystem/Q3D/Q3DSwapDisplayList.h"
#include "QSystem/Q3D/Q3DTevBlock.h"
#include "QSystem/Q3D/Q3DTexGenBlock.h"
#include "QSystem/Q3D/Q3DTexMatrix.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/material_tables.h"

using namespace zbtest;

namespace {

// Frees what the factory made (outside a heap the allocations come from the
// C heap, and the leak check would see them).
void destroy(Q3DMaterial* m) {
    // The matrices are reached through the generator block, so they are deleted before it, and a
    // material without that block has none to ask for. The other blocks may be null, which delete
    // accepts.
    if (m->texGenBlock) {
        for (uint32_t i = 0; i < 8; i++) delete m->texGenBlock->getMatrix(i);
    }
    delete m->colorBlock;
    delete m->texGenBlock;
    delete m->tevBlock;
    delete m->indBlock;
    delete m->peBlock;
    delete m->sharedDisplayList;
    delete m;
}

// Owns a material for the length of a test, so a failed ASSERT still frees it. It must not be
// copied, since both copies would destroy the same material, and it must not hold one from the
// stack.
struct Made {
    Q3DMaterial* m;
    explicit Made(Q3DMaterial* p) : m(p) {}
    ~Made() { destroy(m); }
    Q3DMaterial* operator->() const { return m; }
};

// Host byte order, because the factory reads the block in place; the last argument picks the MAT3
// form over MAT2.
std::vector<uint8_t> mat3(const MaterialTables& t) { return buildMaterialBlock(t, ByteOrder::Host, true); }

// A block of one record and the tables it names.
MaterialTables richTables() {
    MaterialTables t;
    t.names = {"mat0"};
    // The record holds mostly indices into the tables below. Where a table has more than one entry
    // the record often picks a later one, so that a reader that ignored the index would give a
    // different value.
    MaterialRecord r;
    r.mode = 4;
    r.cull = 1;
    r.chanNum = 0;
    r.texGenNum = 0;
    r.tevStageNum = 0;
    r.zCompLoc = 0;
    r.zMode = 0;
    r.dither = 0;
    r.matColor = {0, 1};
    // Channel 0 and the third slot have an entry; the second and fourth have none and must come
    // out as the default channel.
    r.chan = {0, kNone16, 0, kNone16};
    r.amb = {0, kNone16};
    r.texCoord[0] = 0;
    r.texCoord[1] = 1;
    r.texMtx[0] = 0;
    r.texNo[0] = 2;
    r.konst[3] = 0;
    // Unlike their neighbours these two hold the selection itself, not an index: 5 and 6 reach the
    // stage block unchanged.
    r.kcsel[0] = 5;
    r.kasel[1] = 6;
    r.tevOrder[0] = 1;
    r.tevColor[2] = 0;
    r.tevStage[0] = 1;
    r.swapMode[0] = 0;
    r.swapTable[1] = 0;
    r.fog = 0;
    r.alphaComp = 0;
    r.blend = 0;
    r.nbt = 0;
    t.records = {r};
    t.index = {0};
    // With cull index 1 the material gets 0, the last entry.
    t.cullModes = {2, 0};
    t.matColors = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    t.chanNums = {2};
    t.chans = {{1, 1, 0x13, 1, 1, 1}};
    t.ambColors = {{9, 10, 11, 12}};
    t.texGenNums = {2};
    t.texCoords = {{1, 4, 30}, {0, 5, 33}};
    TexMtxEntry tm;
    tm.projection = 0;
    tm.mode = 0x85;
    tm.scale[0] = 3.0f;
    t.texMtxs = {tm};
    // Texture index 2 gives texture number 9.
    t.texNos = {7, 8, 9};
    t.tevOrders = {{0, 0, 4}, {1, 1, 5}};
    t.tevColors = {{-1, 2, 3, 4}};
    t.konstColors = {{20, 21, 22, 23}};
    t.tevStageNums = {1};
    // Each entry is four colour inputs, then operation, bias, scale, clamp and target register,
    // followed by the same nine for alpha. The record uses the second entry, whose inputs 1, 2, 3,
    // 4 are easy to find again in the packed words.
    t.tevStages = {{10, 15, 15, 0, 0, 0, 0, 1, 0, 5, 7, 7, 0, 0, 0, 0, 1, 0},
                   {1, 2, 3, 4, 10, 0, 0, 1, 2, 1, 2, 3, 4, 1, 2, 1, 0, 3}};
    t.swapModes = {{1, 2}};
    // Packed at two bits a component, 0, 0, 0, 3 becomes 3, while the default order 0, 1, 2, 3
    // becomes 0x1B.
    t.swapTables = {{0, 0, 0, 3}};
    FogEntry f;
    f.type = 2;
    f.adjEnable = 1;
    f.farZ = 500.0f;
    f.adjTable[9] = 77;
    t.fogs = {f};
    t.alphaComps = {{6, 128, 1, 3, 255}};
    t.blends = {{2, 3, 4, 7}};
    t.zModes = {{1, 3, 0}};
    t.zCompLocs = {1};
    t.dithers = {0};
    t.nbts = {{1, 2.0f, 3.0f, 4.0f}};
    return t;
}

TEST(Q3DMaterialFactory, UniqueRecords) {
    struct Case {
        std::vector<uint16_t> index;
        int unique;
    };
    // These results fit a count that rises when an index is higher than every one before it: 0, 1,
    // 1, 2, 0 rises three times, but 2, 1, 0 rises once although it names three records.
    const Case cases[] = {{{0, 1, 1, 2, 0}, 3}, {{2, 1, 0}, 1}, {{}, 0}, {{0, 0, 0}, 1}};
    for (const Case& c : cases) {
        MaterialTables t;
        // Three records, so that the highest index used, 2, exists.
        t.records.resize(3);
        t.index = c.index;
        std::vector<uint8_t> block = mat3(t);
        Q3DMaterialFactory f(block.data(), uint32_t(block.size()));
        EXPECT_EQ(f.countUniqueMaterials(), c.unique);
        EXPECT_EQ(f.getMaterialCount(), c.index.size());
    }
}

TEST(Q3DMaterialFactory, ValuesReachTheBlocks) {
    std::vector<uint8_t> block = mat3(richTables());
    Q3DMaterialFactory f(block.data(), uint32_t(block.size()));
    // Bit 31 asks for the colour block with ambient colours and bit 28 for the full pixel block.
    // The indirect bit is left out, which gives the empty indirect block at the end.
    Made m(f.create(nullptr, Q3DMaterialFactory::kNormal, 0, 0x80000000 | 0x10000000));
    EXPECT_EQ(m->index, 0);
    EXPECT_EQ(m->materialMode, 4u);

    Q3DColorBlock* c = m->colorBlock;
    ASSERT_EQ(c->getKind(), Q3DKindCode("CLAB"));
    EXPECT_EQ(c->getCullMode(), 0); // the entry's last byte
    EXPECT_EQ(c->getChannelCount(), 2);
    EXPECT_EQ(c->getMaterialColor(1)->g, 6);
    EXPECT_EQ(c->getAmbientColor(0)->a, 12);
    // The record names no second ambient colour, so the block's own starting value of 50 remains.
    EXPECT_EQ(c->getAmbientColor(1)->r, 50);     // none
    // The light mask 0x13 is split: its low four bits go to bit 2 (0x0C) and light 4 to bit 11
    // (0x800). With material source 1, enable 2, ambient source 0x40, diffuse 0x80 and attenuation
    // 0x600 the sum is 0xECF.
    EXPECT_EQ(c->getChannel(0)->control, 0xECF); // sources, lights 0, 1 and 4, spot
    EXPECT_EQ(c->getChannel(1)->control, kQ3DDefaultChannel);

    Q3DTexGenBlock* g = m->texGenBlock;
    ASSERT_EQ(g->getKind(), Q3DKindCode("TGBC"));
    EXPECT_EQ(g->getGeneratorCount(), 2u);
    EXPECT_EQ(g->getGenerator(1)->source, 5);
    EXPECT_EQ(g->getGenerator(1)->matrix, 33);
    ASSERT_NE(g->getMatrix(0), nullptr);
    EXPECT_EQ(g->getMatrix(0)->info.mode, 0x85);
    EXPECT_EQ(g->getMatrix(0)->info.projection, 0);
    EXPECT_EQ(g->getMatrix(0)->info.srt.scaleU, 3.0f);
    // The record names a matrix for generator 0 alone, so the second slot stays null even though a
    // second generator is in use.
    EXPECT_EQ(g->getMatrix(1), nullptr);
    EXPECT_EQ(g->getNbtScale()->enable, 1);
    EXPECT_EQ(g->getNbtScale()->z, 4.0f);

    // One texture index and a stage count of 1: one stage.
    Q3DTevBlock* tev = m->tevBlock;
    ASSERT_EQ(tev->getKind(), Q3DKindCode("TVB1"));
    EXPECT_EQ(tev->getTexture(0), 9);
    // Order entry 1 was picked, whose map is 1; entry 0 would give 0.
    EXPECT_EQ(tev->getOrder(0)->map, 1);
    // Comparison op 10 (bias field 3, (10 >> 1) & 3 = 1 above it), then the
    // alpha combiner, with the swap mode (rasterised 1, texture 2) merged in.
    EXPECT_EQ(tev->getStage(0)->colorWord(), 0xC09B1234u);
    // The upper byte 0xD6 is target 3, scale 1, no clamp, subtract and bias 2. In 0x29C9 the
    // inputs 1, 2, 3, 4 sit three bits apart from bit 13 down to bit 4, above texture swap 2 and
    // rasterised swap 1.
    EXPECT_EQ(tev->getStage(0)->alphaWord(), 0xC1D629C9u);

    Q3DPEBlock* pe = m->peBlock;
    ASSERT_EQ(pe->getKind(), Q3DKindCode("PEFL"));
    EXPECT_EQ(pe->getFog()->type, 2);
    EXPECT_EQ(pe->getFog()->farZ, 500.0f);
    EXPECT_EQ(pe->getFog()->adjTable[9], 77);
    // Two comparisons and the joining operation share one value: 6 * 32 + 1 * 8 + 3 = 203. The
    // reference values are kept apart from it.
    EXPECT_EQ(pe->getAlphaCompare()->id, 6 << 5 | 1 << 3 | 3);
    EXPECT_EQ(pe->getAlphaCompare()->ref0, 128);
    EXPECT_EQ(pe->getAlphaCompare()->ref1, 255);
    EXPECT_EQ(pe->getBlend()->dstFactor, 4);
    // Enable, comparison and write flag are packed into one number, here 16 + 6 + 0 = 22.
    EXPECT_EQ(*pe->getDepthMode(), 1 * 16 + 3 * 2 + 0);
    EXPECT_EQ(pe->getDepthCompareEarly(), 1);
    EXPECT_EQ(pe->getDither(), 0);
    EXPECT_EQ(m->indBlock->getKind(), Q3DKindCode("IBLN"));
}

TEST(Q3DMaterialFactory, SelectionsSwapTablesAndColorsOfAFourStageBlock) {
    MaterialTables t = richTables();
    // The larger of the stage count (1) and the number of textures (3) decides how many stages are
    // set, and the block is the next size that holds them.
    t.records[0].texNo = {0, 1, 2, kNone16, kNone16, kNone16, kNone16, kNone16};
    std::vector<uint8_t> block = mat3(t);
    Q3DMaterialFactory f(block.data(), uint32_t(block.size()));
    Made m(f.create(nullptr, Q3DMaterialFactory::kNormal, 0, 0));
    Q3DTevBlock* tev = m->tevBlock;
    // Three texture numbers and a stage count of 1: four stages' block, three
    // stages set.
    ASSERT_EQ(tev->getKind(), Q3DKindCode("TVB4"));
    // The count reported for drawing is still the table's 1; the textures enlarge the block, not
    // this number.
    EXPECT_EQ(tev->getStageCount(), 1);
    EXPECT_EQ(tev->getTexture(2), 9);
    EXPECT_EQ(tev->getTexture(3), kQ3DNoTexture);
    EXPECT_EQ(tev->getOrder(2)->coord, 255); // none: the default order
    // The top byte is the register number, two for each stage from 0xC0, so stage 2 is 0xC4; the
    // rest is the same default as in stage 0.
    EXPECT_EQ(tev->getStage(2)->colorWord(), 0xC408AFF0u);
    EXPECT_EQ(tev->getKonstColorSel(0), 5);
    EXPECT_EQ(tev->getKonstColorSel(1), 12); // 255 gives 12
    EXPECT_EQ(tev->getKonstAlphaSel(1), 6);
    EXPECT_EQ(tev->getKonstAlphaSel(2), 28);   // 255 gives 28
    EXPECT_EQ(tev->getKonstAlphaSel(3), 0x1C); // beyond the stages: untouched
    EXPECT_EQ(*tev->getSwapTable(1), 3);
    EXPECT_EQ(*tev->getSwapTable(0), 0x1B);
    EXPECT_EQ(tev->getKonstColor(3)->b, 22);
    // Constant register 3 was named by the record and the others keep white.
    EXPECT_EQ(tev->getKonstColor(0)->b, 255);
    EXPECT_EQ(tev->getColor(2)->r, -1);
    EXPECT_EQ(tev->getColor(0)->r, 0);
    EXPECT_EQ(m->peBlock->getKind(), Q3DKindCode("PEXL")); // mode 4, kind 0
}

// Walks the choices the factory makes from counts, material mode and flags. In the flags, bits 30
// and 31 pick the colour block, 28 and 29 the pixel block, 27 the four-generator block, and the
// bits from 16 up ask for a number of stages.
TEST(Q3DMaterialFactory, BlockKindsByCountsAndModes) {
    struct Case {
        uint8_t mode;
        uint8_t genCount;   // entry value; 255: no entry
        uint8_t stageCount; // entry value; 255: no entry
        int textures;
        uint32_t flags;
        uint32_t color, texGen, tev, pe; // kind codes; 0 for none
    };
    const uint32_t CLOF = Q3DKindCode("CLOF"), CLON = Q3DKindCode("CLON"), CLAB = Q3DKindCode("CLAB");
    const uint32_t TGBC = Q3DKindCode("TGBC"), TGB4 = Q3DKindCode("TGB4");
    const uint32_t TVB1 = Q3DKindCode("TVB1"), TVB2 = Q3DKindCode("TVB2"), TV16 = Q3DKindCode("TV16");
    const uint32_t PEOP = Q3DKindCode("PEOP"), PEED = Q3DKindCode("PEED"), PEFL = Q3DKindCode("PEFL"),
                   PEFG = Q3DKindCode("PEFG");
    const Case cases[] = {
        // No texture, stage count 0, no flag stages: one stage.
        {1, 255, 0, 0, 0, CLOF, TGBC, TVB1, PEOP},
        // Six generators keep the basic block though the flags ask for four.
        {1, 6, 0, 0, 0x08000000, CLOF, TGBC, TVB1, PEOP},
        {1, 4, 0, 0, 0x08000000, CLOF, TGB4, TVB1, PEOP},
        {1, 255, 255, 0, 0x08000000, CLOF, TGB4, TVB1, PEOP}, // no count entry: the flags decide
        // Mode 6 with kind 0: texture edge (bit 1 before bit 2); mode 0: none.
        {6, 255, 2, 0, 0x40000000, CLON, TGBC, TVB2, PEED},
        {0, 255, 2, 0, 0x80000000, CLAB, TGBC, TVB2, 0},
        // The flags ask for 20 stages: sixteen.
        {1, 255, 0, 0, 20 << 16 | 0x10000000, CLOF, TGBC, TV16, PEFL},
        {1, 255, 0, 2, 0x20000000, CLOF, TGBC, TVB2, PEFG},
        {1, 255, 0, 0, 0xC0000000 | 0x30000000, 0, TGBC, TVB1, 0},
    };
    for (const Case& c : cases) {
        MaterialTables t;
        MaterialRecord r;
        r.mode = c.mode;
        // Leaving the index at its default means "no entry", which is not the same as an entry of
        // 0: without an entry the flags alone choose the generator block.
        if (c.genCount != 255) {
            r.texGenNum = 0;
            t.texGenNums = {c.genCount};
        }
        if (c.stageCount != 255) {
            r.tevStageNum = 0;
            t.tevStageNums = {c.stageCount};
        }
        // Every texture slot points to the same number, because only how many are set matters
        // here. Two textures with a stage count of 0 still give the two-stage block.
        for (int i = 0; i < c.textures; i++) r.texNo[i] = 0;
        t.texNos = {1};
        t.records = {r};
        t.index = {0};
        std::vector<uint8_t> block = mat3(t);
        Q3DMaterialFactory f(block.data(), uint32_t(block.size()));
        Made m(f.create(nullptr, Q3DMaterialFactory::kNormal, 0, c.flags));
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " flags " << std::hex << c.flags);
        // Both colour bits set, or both pixel bits set, leave the pointer null, and so does mode 0
        // for the pixel block; such cases compare as 0.
        EXPECT_EQ(m->colorBlock ? m->colorBlock->getKind() : 0, c.color);
        EXPECT_EQ(m->texGenBlock->getKind(), c.texGen);
        EXPECT_EQ(m->tevBlock->getKind(), c.tev);
        EXPECT_EQ(m->peBlock ? m->peBlock->getKind() : 0, c.pe);
    }
}

TEST(Q3DMaterialFactory, NoPerStageSettingsWithoutStages) {
    MaterialTables t = richTables();
    // Textures count towards the stages as well, so they have to be removed together with the
    // stage count to reach zero.
    t.records[0].texNo.fill(kNone16);
    t.tevStageNums = {0};
    IndirectEntry ind;
    ind.present = 1;
    // A present indirect entry for stage 0, which would show up as a non-zero word if it were
    // applied.
    ind.tevStages[0] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    t.indirect = {ind};
    std::vector<uint8_t> block = mat3(t);
    Q3DMaterialFactory f(block.data(), uint32_t(block.size()));
    ASSERT_TRUE(f.hasIndirectRecords());
    Made m(f.create(nullptr, Q3DMaterialFactory::kNormal, 0, 0x01000000));
    Q3DTevBlock* tev = m->tevBlock;
    // The smallest block still has room for one stage, though none is set. It keeps its defaults,
    // even where the record names an order and a stage.
    ASSERT_EQ(tev->getKind(), Q3DKindCode("TVB1"));
    EXPECT_EQ(tev->getOrder(0)->coord, 255);
    EXPECT_EQ(tev->getStage(0)->colorWord(), 0xC008AFF0u);
    EXPECT_EQ(*tev->getIndirectStage(0), 0u);
    EXPECT_EQ(tev->getTexture(0), kQ3DNoTexture);
}

TEST(Q3DMaterialFactory, IndirectRecords) {
    MaterialTables t = richTables();
    t.records[0].tevStageNum = 0;
    // Two stages, so that stage 1, the one with indirect settings, is among those that are set.
    t.tevStageNums = {2};
    t.records[0].texNo.fill(kNone16);
    IndirectEntry ind;
    ind.present = 1;
    ind.stageCount = 9; // at most 4
    // Orders and scales are filled in at the last of the four positions, which is reached only if
    // the count of 9 is cut to 4 and not to something smaller.
    ind.orders[3] = {2, 3};
    ind.scales[3] = {4, 5};
    // The six matrix values run row by row in threes, so m[4] is row 1, column 1.
    ind.matrices[2].m[4] = 0.25f;
    ind.matrices[2].scaleExp = -3;
    ind.tevStages[1] = {1, 2, 3, 4, 5, 6, 1, 1, 2};
    t.indirect = {ind};
    std::vector<uint8_t> block = mat3(t);
    Q3DMaterialFactory f(block.data(), uint32_t(block.size()));
    Made m(f.create(nullptr, Q3DMaterialFactory::kNormal, 0, 0x01000000));
    Q3DIndBlock* b = m->indBlock;
    ASSERT_EQ(b->getKind(), Q3DKindCode("IBLF"));
    EXPECT_EQ(b->getStageCount(), 4);
    EXPECT_EQ(b->getOrder(3)->map, 3);
    EXPECT_EQ(b->getCoordScale(3)->t, 5);
    EXPECT_EQ(b->getMatrix(2)->matrix[1][1], 0.25f);
    EXPECT_EQ(b->getMatrix(2)->scaleExp, -3);
    // stage 1, format 2, bias 3, matrix 4, wraps 5 and 6, add previous, LOD flag, alpha 2
    EXPECT_EQ(*m->tevBlock->getIndirectStage(1),
              1u | 2 << 2 | 3 << 4 | 2 << 7 | 4 << 9 | 5 << 13 | 6 << 16 | 1 << 19 | 1 << 20);

    // An absent record: stage count 0.
    t.indirect[0].present = 0;
    // The assignment replaces the storage the first factory points into, so the new block needs a
    // factory of its own; the first one must not be used after this.
    block = mat3(t);
    Q3DMaterialFactory f2(block.data(), uint32_t(block.size()));
    Made m2(f2.create(nullptr, Q3DMaterialFactory::kNormal, 0, 0x01000000));
    EXPECT_EQ(m2->indBlock->getStageCount(), 0);
    EXPECT_EQ(*m2->tevBlock->getIndirectStage(1), 0u);
}

TEST(Q3DMaterialFactory, IndirectOffsetRule) {
    MaterialTables t = richTables();
    t.indirect.resize(1);
    BlockLayout layout;
    std::vector<uint8_t> block = buildMaterialBlock(t, ByteOrder::Host, true, &layout);
    // Offset slot 2 is the name table's, stored at header byte 12 + 2 * 4 = 20. The indirect
    // offset follows it at byte 24, where the cases overwrite it.
    uint32_t names = layout.tableOffsets[2];
    struct Case {
        uint32_t indirect;
        bool used;
    };
    // An offset four bytes past the name table's start counts as no table, and so does zero. Five
    // bytes past it, or eight before it, counts as one.
    const Case cases[] = {{names + 4, false}, {names + 5, true}, {names - 8, true}, {0, false}};
    for (const Case& c : cases) {
        std::vector<uint8_t> b = block;
        std::memcpy(b.data() + 24, &c.indirect, 4);
        Q3DMaterialFactory f(b.data(), uint32_t(b.size()));
        // The printed difference is unsigned, so the third case shows as a very large number and
        // not as -8.
        EXPECT_EQ(f.hasIndirectRecords(), c.used) << c.indirect - names;
    }
}

TEST(Q3DMaterialFactory, TexMtxIndexWords) {
    MaterialTables t = richTables();
    t.texCoords = {{1, 4, 30}, {1, 4, 33}};
    std::vector<uint8_t> block = mat3(t);
    Q3DMaterialFactory f(block.data(), uint32_t(block.size()));
    Q3DMaterial m{};
    f.setTexMtxIndices(&m, 0);
    // Each word packs matrix numbers at six bits each. The lowest field is left at 0, generator 0
    // starts at bit 6, and the generators without an entry take 60, the identity.
    EXPECT_EQ(m.currentMtx[0], 30u << 6 | 33u << 12 | 60u << 18 | 60u << 24);
    // Four more identities: 60 at bits 0, 6, 12 and 18 add up to 0xF3CF3C.
    EXPECT_EQ(m.currentMtx[1], 0x00F3CF3Cu);
    // A new material starts with every generator on the identity.
    Made made(f.create(nullptr, Q3DMaterialFactory::kNormal, 0, 0));
    // The record names matrices 30 and 33, yet create leaves them out; they come in with a
    // separate call to setTexMtxIndices.
    EXPECT_EQ(made->currentMtx[0], 0x3CF3CF00u);
    EXPECT_EQ(made->currentMtx[1], 0x00F3CF3Cu);
}

TEST(Q3DMaterialFactory, PatchedMaterial) {
    MaterialTables t = richTables();
    t.records[0].tevStageNum = kNone8; // 255 for the setter: eight stages
    // A texture in the first and last slots with gaps between them, so that a loop ending at the
    // first empty slot or at the texture count would miss number 7.
    t.records[0].texNo = {0, kNone16, kNone16, kNone16, kNone16, kNone16, kNone16, 2};
    std::vector<uint8_t> block = mat3(t);
    Q3DMaterialFactory f(block.data(), uint32_t(block.size()));
    Made m(f.create(nullptr, Q3DMaterialFactory::kPatched, 0, 0));
    // With flags 0 a normal material would get the CLOF block; a patched one has fixed kinds and
    // takes CLON, as well as the full pixel block.
    EXPECT_EQ(m->colorBlock->getKind(), Q3DKindCode("CLON"));
    EXPECT_EQ(m->texGenBlock->getKind(), Q3DKindCode("TGPT"));
    EXPECT_EQ(m->tevBlock->getKind(), Q3DKindCode("TVPT"));
    EXPECT_EQ(m->peBlock->getKind(), Q3DKindCode("PEFL"));
    EXPECT_EQ(m->indBlock->getKind(), Q3DKindCode("IBLN"));
    EXPECT_EQ(m->tevBlock->getStageCount(), 8);
    EXPECT_EQ(m->tevBlock->getTexture(7), 9); // all eight slots
    EXPECT_EQ(m->tevBlock->getKonstColorSel(7), 12);
    EXPECT_EQ(m->colorBlock->getAmbientColor(0)->r, 50); // not set
    EXPECT_EQ(m->colorBlock->getMaterialColor(0)->r, 1);
    // Patched materials ask for the indirect block with bit 25, where normal ones use bit 24.
    Made withInd(f.create(nullptr, Q3DMaterialFactory::kPatched, 0, 0x02000000));
    EXPECT_EQ(withInd->indBlock->getKind(), Q3DKindCode("IBLF"));
}

TEST(Q3DMaterialFactory, OldFormAndGivenMaterials) {
    MaterialTables t = richTables();
    // The same tables written in the older form, so the expected values can be compared with the
    // MAT3 tests.
    std::vector<uint8_t> block = buildMaterialBlock(t, ByteOrder::Host, false);
    Q3DMaterialFactory_v21 f(block.data(), uint32_t(block.size()));
    EXPECT_EQ(f.getMaterialCount(), 1);
    Made m(f.createNormalMaterial(nullptr, 0, 0x80000000 | 0x01000000 | 0x10000000));
    EXPECT_EQ(m->colorBlock->getKind(), Q3DKindCode("CLAB"));
    EXPECT_EQ(m->colorBlock->getAmbientColor(0)->r, 50); // MAT2 has no ambient colours
    EXPECT_EQ(m->colorBlock->getMaterialColor(1)->a, 8);
    EXPECT_EQ(m->colorBlock->getChannel(0)->control, 0xECF);
    EXPECT_EQ(m->tevBlock->getTexture(0), 9);
    EXPECT_EQ(m->tevBlock->getStage(0)->alphaWord(), 0xC1D629C9u);
    // The flag alone picks the indirect block's kind; with no records to fill it, its stage count
    // is 0.
    EXPECT_EQ(m->indBlock->getKind(), Q3DKindCode("IBLF"));
    EXPECT_EQ(m->indBlock->getStageCount(), 0);
    EXPECT_EQ(m->peBlock->getBlend()->logicOp, 7);

    // A given material is filled in place and keeps its links.
    Q3DMaterial given{};
    // This material lives on the stack, so it is not put in a Made, which would delete it. The
    // blocks the factory hangs on it are freed by hand at the end.
    given.initialize();
    given.materialMode = 99;
    Q3DMaterial* joint = &given;
    // Linking the material to itself just gives a pointer that can be recognised afterwards.
    given.next = joint;
    Q3DMaterial* same = f.createNormalMaterial(&given, 0, 0);
    EXPECT_EQ(same, &given);
    EXPECT_EQ(given.next, joint);
    // The mode is taken from the record and replaces the 99. A given material filled from a
    // display list keeps its mode instead.
    EXPECT_EQ(given.materialMode, 4u);
    given.next = nullptr;
    for (uint32_t i = 0; i < 8; i++) delete given.texGenBlock->getMatrix(i);
    delete given.colorBlock;
    delete given.texGenBlock;
    delete given.tevBlock;
    delete given.indBlock;
    delete given.peBlock;
}

TEST(Q3DMaterialFactory, UnknownKindReturnsTheMaterial) {
    std::vector<uint8_t> block = mat3(richTables());
    Q3DMaterialFactory f(block.data(), uint32_t(block.size()));
    Q3DMaterial m{};
    // Kinds 3 and -1 match nothing: the argument comes back as it was passed, null included, and
    // the size is 0.
    EXPECT_EQ(f.create(&m, 3, 0, 0), &m);
    EXPECT_EQ(f.create(nullptr, -1, 0, 0), nullptr);
    EXPECT_EQ(f.calcSize(nullptr, 3, 0, 0), 0u);
}

TEST(Q3DMaterialFactory, IndicesOutsideTheirTablesTakeDefaults) {
    MaterialTables t = richTables();
    t.records[0].matColor = {7, 1}; // only two colours
    // Five indices in this record are past the end of their tables. Each falls back by itself, so
    // the valid second material colour beside the bad first one must still arrive.
    t.records[0].tevStage[0] = 2;   // only two stages
    t.records[0].fog = 1;           // one fog
    t.records[0].cull = 9;
    t.records[0].texMtx[0] = 5; // one matrix
    std::vector<uint8_t> block = mat3(t);
    Q3DMaterialFactory f(block.data(), uint32_t(block.size()));
    testing::internal::CaptureStdout();
    Made m(f.create(nullptr, Q3DMaterialFactory::kNormal, 0, 0x10000000));
    // The second material meets the same bad indices again and must add nothing to the output.
    Made again(f.create(nullptr, Q3DMaterialFactory::kNormal, 0, 0x10000000));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(m->colorBlock->getMaterialColor(0)->r, 255);
    EXPECT_EQ(m->colorBlock->getMaterialColor(1)->r, 5);
    EXPECT_EQ(m->colorBlock->getCullMode(), 255);
    EXPECT_EQ(m->tevBlock->getStage(0)->colorWord(), 0xC008AFF0u); // the default stage (swap mode still merged)
    EXPECT_EQ(m->peBlock->getFog()->farZ, 10000.0f);
    // A matrix index outside its table makes no matrix, so the sum below has no term for one. It
    // has none for the material either, because calcSize is given an existing one.
    EXPECT_EQ(m->texGenBlock->getMatrix(0), nullptr);
    // One line for the whole block.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_NE(out.find("[PC Port] MAT3 block"), std::string::npos);
    // Of the bad indices in the record it is the cull mode that ends up in the one message.
    EXPECT_NE(out.find("index 9 of its cull mode table lies outside it (2 entries)"), std::string::npos) << out;
    // The size counts only the matrices that are made.
    EXPECT_EQ(f.calcSize(m.m, Q3DMaterialFactory::kNormal, 0, 0x10000000),
              Q3DMaterial::calcSizeColorBlock(0) + Q3DMaterial::calcSizeTexGenBlock(0) +
                  Q3DMaterial::calcSizeTevBlock(1) + Q3DMaterial::calcSizeIndBlock(0) +
                  Q3DMaterial::calcSizePEBlock(0x10000000, 4));
}

TEST(Q3DMaterialFactory, MaterialOrRecordOutsideTheBlock) {
    MaterialTables t = richTables();
    t.index = {0, 5}; // material 1 names a record that is not there
    std::vector<uint8_t> block = mat3(t);
    Q3DMaterialFactory f(block.data(), uint32_t(block.size()));
    testing::internal::CaptureStdout();
    // Two ways to have no record: material 1 has an index but it leads to record 5, and material 9
    // has no index at all. Both give a usable material made of defaults.
    Made m1(f.create(nullptr, Q3DMaterialFactory::kNormal, 1, 0));
    Made m9(f.create(nullptr, Q3DMaterialFactory::kNormal, 9, 0)); // past the index table
    std::string out = testing::internal::GetCapturedStdout();
    for (Q3DMaterial* m : {m1.m, m9.m}) {
        EXPECT_EQ(m->materialMode, 1u);
        EXPECT_EQ(m->colorBlock->getMaterialColor(0)->r, 255);
        EXPECT_EQ(m->tevBlock->getKind(), Q3DKindCode("TVB1"));
    }
    // Both failures belong to the same factory, so they share one message.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    // A block cut short: its size field is believed only up to what the caller has.
    Q3DMaterialFactory cut(block.data(), 140);
    testing::internal::CaptureStdout();
    // The first record starts at byte 132 and is 332 bytes long, so a limit of 140 leaves eight
    // bytes of it. It is treated as absent, although the vector and the block's own size field
    // still cover it.
    Made m0(cut.create(nullptr, Q3DMaterialFactory::kNormal, 0, 0));
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(m0->colorBlock->getMaterialColor(0)->r, 255);
    EXPECT_FALSE(out.empty());
}

// ---- MDL3 ----

std::vector<DisplayListMaterial> listMaterials() {
    // The first material has six different patch offsets and two different matrix words, so each
    // value can be followed to the field it ends in. The second leaves them at their defaults.
    DisplayListMaterial a;
    a.list.assign(64, 0x61);
    a.patchOffsets = {1, 2, 3, 4, 5, 6};
    a.texMtxWords = {0x11111111, 0x22222222};
    a.mode = 4;
    DisplayListMaterial b;
    b.list.assign(32, 0x10);
    b.mode = 2;
    return {a, b};
}

TEST(Q3DMaterialFactory, LockedMaterials) {
    std::vector<uint8_t> block = buildDisplayListBlock(listMaterials(), ByteOrder::Host);
    Q3DMaterialFactory f(Q3DMaterialFactory::DisplayListBlock{block.data(), uint32_t(block.size())});
    EXPECT_EQ(f.getMaterialCount(), 2);
    // Kind 0 over display lists makes a locked material too.
    Made m(f.create(nullptr, Q3DMaterialFactory::kNormal, 1, 0));
    EXPECT_EQ(m->materialMode, 2u);
    EXPECT_EQ(m->index, 1);
    EXPECT_EQ(m->colorBlock->getKind(), Q3DKindCode("CLNL"));
    EXPECT_EQ(m->texGenBlock->getKind(), Q3DKindCode("TGNL"));
    EXPECT_EQ(m->tevBlock->getKind(), Q3DKindCode("TVNL"));
    EXPECT_EQ(m->indBlock->getKind(), Q3DKindCode("IBLN"));
    EXPECT_EQ(m->peBlock->getKind(), Q3DKindCode("PENL"));
    ASSERT_NE(m->sharedDisplayList, nullptr);
    EXPECT_EQ(m->sharedDisplayList->size, 32u);
    EXPECT_EQ(m->sharedDisplayList->capacity, 32u);
    // Both halves of the pair show the same bytes inside the block. Nothing is copied, so the
    // block has to outlive the material.
    EXPECT_EQ(m->sharedDisplayList->front, m->sharedDisplayList->back);
    EXPECT_EQ(m->sharedDisplayList->front[0], 0x10);
    EXPECT_GE(m->sharedDisplayList->front, block.data());
    EXPECT_LE(m->sharedDisplayList->front + 32, block.data() + block.size());

    // A locked material that already has a display list keeps it; its words
    // and patch offsets are set again.
    Q3DMaterial given{};
    given.initialize();
    // Blocks that do keep patch offsets, in place of the empty kinds a locked material gets by
    // itself, so the offsets can be read back. They are on the stack and are not to be freed.
    Q3DColorBlockLightOff color;
    Q3DTevBlock4 tev;
    Q3DPEBlockFull pe;
    Q3DTexGenBlockBasic texGen;
    given.colorBlock = &color;
    given.tevBlock = &tev;
    given.peBlock = &pe;
    given.texGenBlock = &texGen;
    Q3DSwapDisplayList own;
    given.sharedDisplayList = &own;
    EXPECT_EQ(f.create(&given, Q3DMaterialFactory::kLocked, 0, 0), &given);
    EXPECT_EQ(given.sharedDisplayList, &own);
    EXPECT_EQ(given.currentMtx[0], 0x11111111u);
    EXPECT_EQ(given.currentMtx[1], 0x22222222u);
    // The six offsets go out in file order: material colour, channel, texture matrix, texture,
    // colour register, fog.
    EXPECT_EQ(color.getMaterialColorOffset(), 1u);
    EXPECT_EQ(color.getChannelOffset(), 2u);
    EXPECT_EQ(texGen.getMatrixOffset(), 3u);
    EXPECT_EQ(tev.getTextureOffset(), 4u);
    EXPECT_EQ(tev.getColorRegisterOffset(), 5u);
    EXPECT_EQ(pe.getFogOffset(), 6u);
    EXPECT_EQ(given.materialMode, 1u); // a given material keeps its mode
}

TEST(Q3DMaterialFactory, LockedMaterialWithAListOutsideTheBlock) {
    std::vector<uint8_t> block = buildDisplayListBlock(listMaterials(), ByteOrder::Host);
    // Header byte 12 holds the start of the list entries. An entry is eight bytes, an offset and
    // then a size, so material 1's offset is at entries + 8.
    uint32_t entries;
    std::memcpy(&entries, block.data() + 12, 4);
    uint32_t huge = 0x7FFFFFF0;
    std::memcpy(block.data() + entries + 8, &huge, 4); // material 1's offset
    Q3DMaterialFactory f(Q3DMaterialFactory::DisplayListBlock{block.data(), uint32_t(block.size())});
    testing::internal::CaptureStdout();
    Made m(f.create(nullptr, Q3DMaterialFactory::kLocked, 1, 0));
    // Only two materials exist, so number 7 has no entry and takes mode 1 and identity matrix
    // words.
    Made past(f.create(nullptr, Q3DMaterialFactory::kLocked, 7, 0));
    std::string out = testing::internal::GetCapturedStdout();
    // The display list object is still made, but empty, so code that follows the pointer finds
    // size 0 instead of an address outside the block.
    EXPECT_EQ(m->sharedDisplayList->front, nullptr);
    EXPECT_EQ(m->sharedDisplayList->size, 0u);
    EXPECT_EQ(past->materialMode, 1u);
    EXPECT_EQ(past->currentMtx[0], 0x3CF3CF00u);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
}

// ---- sizes against the heap ----

uint32_t usedBytes(QKRExpHeap* heap) {
    uint32_t n = 0;
    for (auto* b = heap->getUsedListHead(); b; b = b->next) n += b->size;
    return n;
}

TEST(Q3DMaterialFactory, SizesMatchWhatTheHeapGivesOut) {
    // Runs in a child process, so the root heap made here becomes the current one without
    // affecting the other tests.
    auto r = heaptest::inChild([] {
        QKRExpHeap* heap = heaptest::makeRoot(1 << 22);
        HCHECK(QKRHeap::getCurrentHeap() == heap);
        std::vector<uint8_t>* mat3Block;
        std::vector<uint8_t>* mdl3Block;
        {
            // The two file blocks come from the host's heap and therefore stay out of the used
            // list. They are held by pointer to outlast this scope.
            PcHostHeapScope host;
            mat3Block = new std::vector<uint8_t>(buildMaterialBlock(richTables(), ByteOrder::Host, true));
            mdl3Block = new std::vector<uint8_t>(buildDisplayListBlock(listMaterials(), ByteOrder::Host));
        }
        Q3DMaterialFactory f(mat3Block->data(), uint32_t(mat3Block->size()));
        Q3DMaterialFactory dl(Q3DMaterialFactory::DisplayListBlock{mdl3Block->data(), uint32_t(mdl3Block->size())});
        // The sets cover the default kinds, the larger ones with the indirect block, the lighting
        // and four-generator kinds with five stages asked for, and the indirect bit of patched
        // materials.
        const uint32_t flagSets[] = {0, 0x80000000 | 0x10000000 | 0x01000000, 0x40000000 | 0x08000000 | (5 << 16),
                                     0x02000000};
        for (uint32_t flags : flagSets) {
            for (int kind : {0, 1, 2}) {
                // Kind 1, the locked material, reads display lists; the other two read records.
                const Q3DMaterialFactory& fac = kind == 1 ? dl : f;
                uint32_t before = usedBytes(heap);
                // With null for the material, the size includes the material itself, which create
                // then has to allocate.
                uint32_t want = fac.calcSize(nullptr, kind, 0, flags);
                Q3DMaterial* m = fac.create(nullptr, kind, 0, flags);
                HCHECK(m != nullptr);
                HCHECK_EQ(usedBytes(heap) - before, want);
                // Into a given material: without the material itself.
                before = usedBytes(heap);
                // A locked material keeps a display list it already has, and none would be
                // allocated. Clearing the pointer makes both the size and the creation include one
                // again.
                if (kind == 1) m->sharedDisplayList = nullptr;
                want = fac.calcSize(m, kind, 0, flags);
                // The blocks from the first creation are already counted in the value taken
                // before, so the difference is what this call adds.
                fac.create(m, kind, 0, flags);
                HCHECK_EQ(usedBytes(heap) - before, want);
            }
        }
        return;
    });
    EXPECT_CHILD_OK(r);
}

// ---- the fixture writer itself ----

TEST(MaterialTableWriter, BigEndianHeaderAndTables) {
    MaterialTables t;
    t.records.resize(1);
    t.index = {0};
    t.texNos = {0x1234};
    // The factory tests use host order, so the big-endian output is checked here byte by byte.
    std::vector<uint8_t> b = buildMaterialBlock(t, ByteOrder::Big, true);
    // "MAT3", the size, one material, then the offsets: records at 132, the
    // index after the 332-byte record, the name table, and texture numbers.
    const std::vector<uint8_t> head = {'M',  'A',  'T',  '3',  0x00, 0x00, 0x01, 0xDC, 0x00, 0x01, 0xFF, 0xFF,
                                       0x00, 0x00, 0x00, 0x84, 0x00, 0x00, 0x01, 0xD0, 0x00, 0x00, 0x01, 0xD4};
    EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 24), head);
    // The index table at 0x1D0 takes two bytes, padded to 0x1D4. The empty name table takes four,
    // and the single texture number at 0x1D8 is padded to end at 0x1DC.
    EXPECT_EQ(b.size(), 0x1DCu);
    // Texture numbers at header offset 72 (slot 15): 0x1D8, holding 12 34.
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 72, b.begin() + 76), (std::vector<uint8_t>{0, 0, 0x01, 0xD8}));
    EXPECT_EQ(b[0x1D8], 0x12);
    EXPECT_EQ(b[0x1D9], 0x34);
    // The record: mode 1, then "none" indices; its u16 fields big-endian.
    EXPECT_EQ(b[132], 1);
    EXPECT_EQ(b[133], 0xFF);
    // A two-byte "none" index near the end of the 332-byte record shows that the default reaches
    // its last fields too.
    EXPECT_EQ(b[132 + 324], 0xFF);
}

} // namespace

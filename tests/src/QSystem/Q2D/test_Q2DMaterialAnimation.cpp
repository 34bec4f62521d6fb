// Animations bound to 2D materials: which entries a material takes from the
// lists of each kind, what `animate` writes with and without a TEV block,
// pattern frames switching images and palettes, and blocks the heap has no
// room for.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "QSystem/Q2D/Q2DAnimation.h"
#include "QSystem/Q2D/Q2DAnmLoader.h"
#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DMaterialFactory.h"
#include "QSystem/Q2D/Q2DScreen.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "tests/src/QSystem/Q2D/q2d_anm_test.h"
#include "tests/src/QSystem/Q2D/q2d_test.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/anm_file_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/scrn_writer.h"

using namespace q2dtest;
using namespace zbtest;

namespace {

// Binds colour, texture SRT, texture pattern and TEV register animations to 2D materials and
// checks what animate then writes. Helpers build small animation files in memory and load them,
// and setIds fills in material indices where a test needs particular ones. Setting an animation
// searches those indices for the material's own index and stores the matching entries in its link
// record, so the ids and setIndex must come first. animate then works from that record. Tests that
// set up a root heap run through heaptest::inChild.
class Q2DMaterialAnimationTest : public Q2DTest {};

// The material indices a list names, as binding to a screen leaves them.
void setIds(Q2DAnmTable<uint16_t>& ids, std::initializer_list<uint16_t> v) {
    // The table must already have room, since copy writes straight into it. A failed ASSERT leaves
    // only this helper, not the calling test.
    ASSERT_TRUE(ids.holds(0, uint32_t(v.size())));
    std::copy(v.begin(), v.end(), ids.data);
}

// A colour animation of three materials, each a single constant colour.
Loaded<Q2DAnmColorFull> threeColours() {
    PaBlock b;
    b.names = {"a", "b", "c"};
    // Each pair is a count and an offset into its channel's values, in the order red, green, blue,
    // alpha. Material 1 uses offset 1 in all four, so its colour is (20, 21, 22, 23).
    b.table =
        beChannels({{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 2}, {1, 2}, {1, 2}, {1, 2}});
    b.values = {{{10, 20, 30}, {11, 21, 31}, {12, 22, 32}, {13, 23, 33}}};
    return loadAs<Q2DAnmColorFull>(anmFile("bpa1", {b.bytes()}));
}

// ---- binding ----

TEST_F(Q2DMaterialAnimationTest, AColourAnimationBindsTheFirstEntryNamingTheMaterial) {
    auto c = threeColours();
    // Entries 1 and 2 both name material 2, and the first match is kept, so index 2 binds entry 1.
    // Index 4 binds entry 0, and 3 is named by none.
    setIds(c->mMaterials.ids, {4, 2, 2});
    struct Case {
        uint16_t index, entry;
    } cases[] = {{2, 1}, {4, 0}, {3, 0xFFFF}, {0xFFFF, 0xFFFF}};
    for (const Case& k : cases) {
        Q2DMaterial m;
        m.setIndex(k.index);
        m.setColorAnimation(c.get());
        ASSERT_NE(m.getAnmRecord(), nullptr);
        EXPECT_EQ(m.getAnmRecord()->color, c.get());
        EXPECT_EQ(m.getAnmRecord()->colorEntry, k.entry) << k.index;
    }
}

TEST_F(Q2DMaterialAnimationTest, NamesTheScreenLacksBindNoMaterialOutsideATable) {
    // Unresolved names hold 0xFFFF, the index of a material made by game code.
    auto c = threeColours();
    // A plain comparison of indices would match entry 0 here, because the material's own index is
    // also 0xFFFF, and animate would then overwrite its colour.
    setIds(c->mMaterials.ids, {0xFFFF, 0xFFFF, 0xFFFF});
    Q2DMaterial own(0x20000);
    own.setColorAnimation(c.get());
    EXPECT_EQ(own.getAnmRecord()->colorEntry, 0xFFFF);
    const GXColor before = *own.getColorBlock()->getMatColor(0);
    own.animate();
    EXPECT_EQ(own.getColorBlock()->getMatColor(0)->r, before.r);
}

TEST_F(Q2DMaterialAnimationTest, ANullAnimationUnbindsAndKeepsTheLinks) {
    auto c = threeColours();
    Q2DMaterial m;
    m.setIndex(0);
    m.setColorAnimation(nullptr);
    EXPECT_EQ(m.getAnmRecord(), nullptr) << "no links made to unbind nothing";
    m.setColorAnimation(c.get());
    ASSERT_EQ(m.getAnmRecord()->colorEntry, 0);
    m.setColorAnimation(nullptr);
    ASSERT_NE(m.getAnmRecord(), nullptr);
    EXPECT_EQ(m.getAnmRecord()->color, nullptr);
    EXPECT_EQ(m.getAnmRecord()->colorEntry, 0xFFFF);
}

// Two SRT materials (six entries), each a constant transform.
Loaded<Q2DAnmTextureSRTKey> twoSRTs(std::vector<uint8_t> texMtxIds) {
    TtkBlock b;
    b.first.names = {"a", "b"};
    // Per material: x (scale, rotation, translation), y, z.
    b.first.table = {{1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 0},
                     {1, 2, 0}, {0, 0, 0}, {1, 2, 0}, {1, 2, 0}, {0, 0, 0}, {1, 2, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}};
    // Each track starts with a count and an offset; a count of 0 has no keys. Material 0 reads
    // scale (2, 3) and translation (0.25, 0.5), material 1 uses offset 2 for (4, 4) and (0.75,
    // 0.75), and both turn by 0x4000 through their z rotation.
    b.first.scales = {2.0f, 3.0f, 4.0f};
    b.first.rotations = {0x4000};
    b.first.translations = {0.25f, 0.5f, 0.75f};
    b.first.texMtxIds = std::move(texMtxIds);
    b.first.centres = {0.5f, 0.5f, 0, 0.5f, 0.5f, 0};
    return loadAs<Q2DAnmTextureSRTKey>(anmFile("btk1", {b.bytes()}));
}

TEST_F(Q2DMaterialAnimationTest, SRTEntriesBindByTextureMatrixAndTheLaterOneWins) {
    auto t = twoSRTs({3, 3});
    // Both entries name material 1 and matrix 3. Unlike the colour binding, which keeps the first
    // match, a later entry overwrites an earlier one here, so entry 1 stays.
    setIds(t->mSections[0].materials.ids, {1, 1});
    Q2DMaterial m;
    m.setIndex(1);
    m.setTexSRTAnimation(t.get());
    const Q2DMaterialAnm* a = m.getAnmRecord();
    EXPECT_EQ(a->texMtxEntry[3], 1);
    for (int i : {0, 1, 2, 4, 5, 6, 7}) EXPECT_EQ(a->texMtxEntry[i], 0xFFFF) << i;

    // Matrix 9 names no entry; a count of two entries makes no material.
    auto past = twoSRTs({9, 2});
    Q2DMaterial first;
    first.setIndex(0);
    first.setTexSRTAnimation(past.get());
    EXPECT_EQ(first.getAnmRecord()->texMtxEntry[2], 1);
    for (int i : {0, 1, 3, 4, 5, 6, 7}) EXPECT_EQ(first.getAnmRecord()->texMtxEntry[i], 0xFFFF) << i;
    // Entries are counted per axis, three to a material, so 2 / 3 = 0 materials remain. Binding
    // again also clears what the earlier call left, which is why matrix 2 goes from entry 1 back
    // to 0xFFFF.
    past->mSections[0].entryCount = 2;
    first.setTexSRTAnimation(past.get());
    for (int i = 0; i < 8; ++i) EXPECT_EQ(first.getAnmRecord()->texMtxEntry[i], 0xFFFF) << i;
}

Loaded<Q2DAnmTexPattern> pattern(std::vector<uint8_t> slots, std::vector<uint16_t> numbers = {0}) {
    TptBlock b;
    b.names.assign(slots.size(), "m");
    b.table.assign(slots.size(), AnmChannel{uint16_t(numbers.size()), 0});
    b.frames = int16_t(numbers.size());
    // The sizes are read above, before the vectors are moved from; moving first would build the
    // table and frame count from an unspecified size.
    b.numbers = std::move(numbers);
    b.slots = std::move(slots);
    return loadAs<Q2DAnmTexPattern>(anmFile("btp1", {b.bytes()}));
}

TEST_F(Q2DMaterialAnimationTest, PatternEntriesBindByTextureSlotAndSlotsPastEightAreIgnored) {
    // Entries 0 and 2 both drive slot 2, so the later one wins. Entry 1 asks for slot 9, past the
    // eight there are, and entry 3 belongs to material 1, so slot 5 stays unbound.
    auto p = pattern({2, 9, 2, 5});
    setIds(p->mMaterials.ids, {0, 0, 0, 1});
    Q2DMaterial m;
    m.setIndex(0);
    m.setTexPatternAnimation(p.get());
    const Q2DMaterialAnm* a = m.getAnmRecord();
    EXPECT_EQ(a->texPattern, p.get());
    EXPECT_EQ(a->textureEntry[2], 2);
    for (int i : {0, 1, 3, 4, 5, 6, 7}) EXPECT_EQ(a->textureEntry[i], 0xFFFF) << i;
}

Loaded<Q2DAnmTevRegKey> registers() {
    TrkBlock b;
    const AnmTrack one{1, 0, 0};
    b.color.names = {"a", "b", "c"};
    // The number after each group of four tracks is the register id. All three colour entries read
    // the same values, (-5, 300, 7, 1023), and differ only in their registers 1, 5 and 3.
    b.color.entries = {{{one, one, one, one}, 1}, {{one, one, one, one}, 5}, {{one, one, one, one}, 3}};
    b.color.values = {{{-5}, {300}, {7}, {1023}}};
    b.konst.names = {"a"};
    b.konst.entries = {{{one, one, one, one}, 2}};
    b.konst.values = {{{0x12}, {0x34}, {0x56}, {0x78}}};
    return loadAs<Q2DAnmTevRegKey>(anmFile("brk1", {b.bytes()}));
}

TEST_F(Q2DMaterialAnimationTest, RegisterEntriesBindByRegisterIdInBothLists) {
    auto t = registers();
    // Entry 0 binds register 1. Entry 1 matches the material, but there are four registers, so its
    // id 5 is dropped; entry 2 has a usable id 3 but names material 1.
    setIds(t->mColor.materials.ids, {0, 0, 1});
    setIds(t->mKonst.materials.ids, {0});
    Q2DMaterial m;
    m.setIndex(0);
    m.setTevRegAnimation(t.get());
    const Q2DMaterialAnm* a = m.getAnmRecord();
    EXPECT_EQ(a->colorRegEntry[1], 0);
    EXPECT_EQ(a->konstRegEntry[2], 0);
    for (int i : {0, 2, 3}) EXPECT_EQ(a->colorRegEntry[i], 0xFFFF) << "register 5 names none: " << i;
    for (int i : {0, 1, 3}) EXPECT_EQ(a->konstRegEntry[i], 0xFFFF) << i;
}

// ---- animate ----

TEST_F(Q2DMaterialAnimationTest, WithoutATevBlockOnlyColourAndSRTApply) {
    auto c = threeColours();
    auto t = twoSRTs({5, 0});
    auto p = pattern({0});
    auto r = registers();
    // Built without flags, the material has no TEV block, so the pattern and register animations
    // are bound but have nowhere to write, and animate must pass over them.
    Q2DMaterial m;
    m.setIndex(0);
    m.setColorAnimation(c.get());
    m.setTexSRTAnimation(t.get());
    m.setTexPatternAnimation(p.get());
    m.setTevRegAnimation(r.get());
    m.animate();
    const GXColor* colour = m.getColorBlock()->getMatColor(0);
    EXPECT_EQ(colour->r, 10);
    EXPECT_EQ(colour->a, 13);
    EXPECT_EQ(m.getColorBlock()->getMatColor(1)->r, 255) << "colour 1 is not animated";

    // Texture matrix 5 did not exist: it starts from the default description.
    Q2DTexGenBlock* gen = m.getTexGenBlock();
    ASSERT_NE(gen->getTexMtxObj(5), nullptr);
    const Q2DTexMtxInfo& info = gen->getTexMtxObj(5)->getInfo();
    EXPECT_EQ(info.loadType, 1);
    EXPECT_EQ(info.calcMode, 1);
    EXPECT_EQ(info.center[0], 0.5f);
    EXPECT_EQ(info.scale[0], 2.0f);
    EXPECT_EQ(info.scale[1], 3.0f);
    EXPECT_EQ(info.translation[0], 0.25f);
    EXPECT_EQ(info.translation[1], 0.5f);
    // 0x4000 is 16384, and 16384 / 65535 * 360 is about 90.0014 degrees, hence the tolerance.
    EXPECT_NEAR(info.rotation, 90.0f, 0.01f) << "0x4000 of a 65535 turn";
    EXPECT_EQ(gen->getTexCoord(5)->mtx, 45);
    EXPECT_EQ(gen->getTexCoord(4)->mtx, 60);
    EXPECT_EQ(gen->getTexMtxObj(4), nullptr);
}

TEST_F(Q2DMaterialAnimationTest, SRTKeepsAnExistingMatrixsOwnDescription) {
    auto t = twoSRTs({1, 0});
    Q2DMaterial m;
    m.setIndex(0);
    Q2DTexMtxInfo own;
    own.loadType = 0, own.calcMode = 0;
    own.center[0] = own.center[1] = 0.25f;
    m.getTexGenBlock()->setTexMtx(1, own);
    m.setTexSRTAnimation(t.get());
    m.animate();
    Q2DTexMtx* mtx = m.getTexGenBlock()->getTexMtxObj(1);
    EXPECT_EQ(mtx->getInfo().calcMode, 0);
    EXPECT_EQ(mtx->getInfo().center[0], 0.25f);
    EXPECT_EQ(mtx->getInfo().scale[0], 2.0f);
    // Mode 0, rotation 90, scale (2, 3) about (0.25, 0.25): row 0 is
    // (0, -2, 0, 2 * 0.25 + 0.25 + 0.25) and row 1 (3, 0, 0, -3 * 0.25 + 0.25 + 0.5).
    EXPECT_NEAR(mtx->getMtx()[0][1], -2.0f, 1e-4f);
    // With the animation file's centre of 0.5 this would be 2 * 0.5 + 0.5 + 0.25 = 1.75, so 1.0
    // confirms that the matrix's own centre was used.
    EXPECT_NEAR(mtx->getMtx()[0][3], 1.0f, 1e-4f);
    EXPECT_NEAR(mtx->getMtx()[1][0], 3.0f, 1e-4f);
    EXPECT_NEAR(mtx->getMtx()[1][3], 0.0f, 1e-4f);
}

TEST_F(Q2DMaterialAnimationTest, RegistersReachTheTevBlock) {
    auto r = registers();
    setIds(r->mColor.materials.ids, {0, 0, 0});
    Q2DMaterial m(0x40000);
    m.setIndex(0);
    m.setTevRegAnimation(r.get());
    m.animate();
    Q2DTevBlock* b = m.getTevBlock();
    const Q2DTevColor* c1 = b->getTevColor(1);
    // Colour registers are signed and wider than a byte, so -5, 300 and 1023 must arrive
    // unclamped; the constant colours below fit in bytes.
    EXPECT_EQ(c1->r, -5);
    EXPECT_EQ(c1->g, 300);
    EXPECT_EQ(c1->a, 1023);
    EXPECT_EQ(b->getTevColor(3)->b, 7);
    const GXColor* k = b->getTevKonstColor(2);
    EXPECT_EQ(k->r, 0x12);
    EXPECT_EQ(k->g, 0x34);
    EXPECT_EQ(k->b, 0x56);
    EXPECT_EQ(k->a, 0x78);
}

TEST_F(Q2DMaterialAnimationTest, APatternNeedsATextureObjectInItsSlot) {
    Image shown;
    auto p = pattern({1}, {6});
    Q2DMaterial m(0x40000);
    m.setIndex(0);
    m.setTexPatternAnimation(p.get());
    m.animate();
    EXPECT_EQ(m.getTevBlock()->getTexNumber(1), 0xFFFF) << "slot 1 holds no texture";
    ASSERT_TRUE(m.getTevBlock()->insertTexture(0, shown.header()));
    ASSERT_TRUE(m.getTevBlock()->insertTexture(1, shown.header()));
    m.animate();
    EXPECT_EQ(m.getTevBlock()->getTexNumber(1), 6);
    EXPECT_EQ(m.getTevBlock()->getTexNumber(0), 0xFFFF);
}

std::vector<uint8_t> screenWithTextures(const std::vector<zbtest::ResourceEntry>& textures) {
    zbtest::Mat1Writer m;
    m.records.resize(1);
    m.names = {"m"};
    zbtest::ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    // Order matters: a pattern's numbers index this list, so 0 stands for the first entry and 1
    // for the second.
    w.resources("TEX1", textures);
    w.block(m.build()).mark("EXT1");
    return w.build();
}

TEST_F(Q2DMaterialAnimationTest, PatternFramesSwitchImagesAndLeaveAShownOneAlone) {
    const Image indexed(8, 8, true), plain(8, 8);
    zbtest::RarcWriter w("arc");
    w.root().dir("timg", "TIMG").file("pal.bti", indexed.bytes).file("rgb.bti", plain.bytes);
    const std::vector<uint8_t> archive = w.build();
    const std::vector<uint8_t> layout = screenWithTextures({{2, "pal.bti"}, {2, "rgb.bti"}});
    TptBlock t;
    t.frames = 2;
    t.names = {"m"};
    t.table = {{2, 0}};
    t.numbers = {0, 1};
    t.slots = {2};
    Bytes file = anmFile("btp1", {t.bytes()});
    auto result = heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(2u << 20);
        QKRArchive* arc = mountCopy(archive, root);
        HCHECK(arc != nullptr);
        if (!arc) return;
        {
            Q2DScreen s;
            QSUMemoryInputStream in(layout.data(), int32_t(layout.size()));
            HCHECK(s.private_set(in, 0x40000));
            std::unique_ptr<Q2DAnmBase> anm(Q2DAnmLoader::load(file.data(), uint32_t(file.size())));
            auto* p = static_cast<Q2DAnmTexPattern*>(anm.get());
            // Looks up the name m in the screen, whose single material is number 0; the material
            // below takes index 0 to match.
            p->bindMaterials(&s);
            const Image start;
            Q2DMaterial m(0x40000);
            m.setIndex(0);
            Q2DTevBlock* b = m.getTevBlock();
            // A pattern changes the texture already in its slot and makes none, so the slots up to
            // 2 are filled first.
            for (uint32_t i = 0; i < 3; ++i) HCHECK(b->insertTexture(i, start.header()));
            m.setTexPatternAnimation(p);
            QUTTexture* tex = b->getTexture(2);

            // Frame 0: the indexed image, through the animation's palette in
            // the texture's own slot.
            p->setFrame(0);
            m.animate();
            // The argument is the entry, not the frame; setFrame decides which image it yields.
            HCHECK(tex->getHeader() == p->getImage(0) && tex->getHeader() != nullptr);
            HCHECK(tex->getPalette() == p->getPalette(0) && tex->getPalette() != nullptr);
            HCHECK_EQ(int(tex->getPaletteNumber()), 2);
            HCHECK_EQ(int(b->getTexNumber(2)), 0);

            // The same frame again leaves the texture as it is.
            QUTPalette other(5, indexed.bytes.data());
            tex->storeImage(tex->getHeader(), &other, 5);
            // The number is written by animate even when the image is left alone, so this 9 turns
            // back into 0.
            b->setTexNumber(2, 9);
            m.animate();
            HCHECK(tex->getPalette() == &other);
            HCHECK_EQ(int(b->getTexNumber(2)), 0);

            // Frame 1: a direct-colour image, no palette.
            p->setFrame(1);
            m.animate();
            HCHECK(tex->getHeader() == p->getImage(0) && tex->getHeader() != nullptr);
            HCHECK(tex->getPalette() == nullptr);
            HCHECK_EQ(int(b->getTexNumber(2)), 1);
            HCHECK(b->getTexture(0)->getHeader() == start.header());
        }
        // Comes after the inner scope, so the screen, animation and material using the archive's
        // images are destroyed first.
        arc->unmount();
    });
    EXPECT_CHILD_OK(result);
}

// ---- blocks without room ----

TEST_F(Q2DMaterialAnimationTest, AFullHeapLeavesTheMaterialWithoutBlocks) {
    auto result = heaptest::inChild([] {
        QKRHeap* root = heaptest::makeRoot(64u << 10);
        root->becomeCurrentHeap();
        // Fill the heap to the last small block.
        for (uint32_t size = 4096; size >= 4; size /= 2)
            while (::operator new(size, 4) != nullptr) {}
        // By now each size from 4096 down to 4 bytes, halving each time, has been requested until
        // it failed, so neither the head (true) nor the tail (false) can take a block.
        HCHECK(Q2DMaterial::createTevBlock(16, true) == nullptr);
        HCHECK(Q2DMaterial::createTevBlock(16, false) == nullptr);
        HCHECK(Q2DMaterial::createIndBlock(true, false) == nullptr);
        Q2DMaterial m(0x1100000);
        HCHECK(m.getTevBlock() == nullptr);
        m.load(); // skips the missing blocks
        m.animate();
    });
    EXPECT_CHILD_OK(result);
}

TEST_F(Q2DMaterialAnimationTest, TheFactoryLeavesAMaterialWithoutBlocksWhenTheHeapIsFull) {
    zbtest::Mat1Writer w;
    w.records.resize(1);
    std::vector<uint8_t> block = w.build();
    Q2DConvertMat1(block.data(), uint32_t(block.size()));
    auto result = heaptest::inChild([&] {
        // Factory and material are made before the heap is filled, so what fails is what create
        // itself allocates.
        Q2DMaterialFactory f(block.data(), uint32_t(block.size()));
        Q2DMaterial m;
        QKRHeap* root = heaptest::makeRoot(64u << 10);
        root->becomeCurrentHeap();
        for (uint32_t size = 4096; size >= 4; size /= 2)
            while (::operator new(size, 4) != nullptr) {}
        // A missing block is not reported through the result: create still hands back the
        // material, so a caller has to look at the blocks themselves.
        HCHECK(f.create(&m, 0, 0x40000, nullptr, nullptr, nullptr) == &m);
        HCHECK(m.getTevBlock() == nullptr);
        HCHECK(m.getIndBlock() == nullptr);
        HCHECK(f.create(&m, 0, 0, nullptr, nullptr, nullptr) == &m); // the tail is full too
        HCHECK(m.getTevBlock() == nullptr);
    });
    EXPECT_CHILD_OK(result);
}

} // namespace

// Screens: the layout file's framing and refusals, the tree the hierarchy
// builds (levels, closing blocks, unknown kinds), the load flags keeping or
// dropping the materials, the background draw, searches and tag ranges, the
// resource tables, the MAT1 block's conversion, the log lines, loading by
// name from an archive and the broken layouts that end loading.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DMaterialFactory.h"
#include "QSystem/Q2D/Q2DPictureEx.h"
#include "QSystem/Q2D/Q2DScreen.h"
#include "QSystem/Q2D/Q2DTextBox.h"
#include "QSystem/Q2D/Q2DWindow.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTNameTab.h"
#include "tests/src/QSystem/Q2D/q2d_test.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/layout_record_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/scrn_writer.h"

using namespace q2dtest;
using gxrec::Fn;
using zbtest::ScrnWriter;

namespace {

class Q2DScreenTest : public Q2DTest {
protected:
    void TearDown() override {
        // The environment belongs to the whole process, so a case that switched the verbose lines
        // on would otherwise change the output that later cases compare exactly.
        unsetenv("ZIBBET_VERBOSE");
        Q2DTest::TearDown();
    }
};

// The tag is what most cases look for; the height is fixed at 10 and the rest keeps the writer's
// defaults.
std::vector<uint8_t> pan1(const std::string& tag, int16_t x = 0, int16_t w = 10) {
    zbtest::Pan1Fields f;
    f.tag = tag, f.x = x, f.width = w, f.height = 10;
    return zbtest::write_pan1(f);
}

// Loads `bytes`, keeping the standard output the load printed.
struct Loaded {
    bool ok = false;
    std::string out;
};
// The stream reads straight from `bytes`, which must stay alive during the call. The capture
// starts just before the load and ends right after it, so `out` holds the load's own lines and can
// be compared as a whole.
Loaded load(Q2DScreen& s, const std::vector<uint8_t>& bytes, uint32_t flags = 0) {
    QSUMemoryInputStream in(bytes.data(), int32_t(bytes.size()));
    testing::internal::CaptureStdout();
    Loaded r;
    r.ok = s.private_set(in, flags);
    r.out = testing::internal::GetCapturedStdout();
    return r;
}

// The tree as text: tag and kind per pane, children in brackets.
std::string shape(Q2DPane* p) {
    std::string s;
    // The pane passed in is not listed itself, so a screen's shape starts with its children. A
    // pane tagged 7 with one child tagged 8 reads "7:PAN1[8:PAN1 ] ", with a space after every
    // pane.
    for (Q2DPane* c = p->getFirstChild(); c; c = c->getNextSibling()) {
        const uint32_t k = c->getKindTag();
        // The kind is four characters packed into 32 bits with the first in the top byte, hence
        // the shifts from 24 down to 0.
        s += std::to_string(c->getTag()) + ":" + std::string{char(k >> 24), char(k >> 16), char(k >> 8), char(k)};
        if (c->getFirstChild()) s += "[" + shape(c) + "]";
        s += " ";
    }
    return s;
}

// Starts a layout with the INF1 block that has to come first. The caller adds the remaining blocks
// and the closing EXT1 mark; without that mark the load fails.
ScrnWriter basic(const std::string& version = "blo2") {
    ScrnWriter w(version);
    w.inf1(640, 480, {255, 255, 255, 255});
    return w;
}

const char* const kHierarchyFailed = "[PC Port] Q2DScreen::private_set: hierarchy failed (code 2)\n";

// ---- framing ----

TEST_F(Q2DScreenTest, RefusesABadSignatureOrVersionAndBuildsNothing) {
    struct Case {
        const char* magic;
        const char* version;
    } cases[] = {{"SCRX", "blo2"}, {"SCRN", "blo3"}, {"SCRN", "BLO1"}, {"scrn", "blo1"}};
    for (const Case& c : cases) {
        // The layout is complete and valid before its first eight bytes are overwritten, so the
        // signature or the version is the one thing that can cause the refusal. Both are compared
        // with their case: "BLO1" and "scrn" fail as well.
        std::vector<uint8_t> bytes = basic().block(pan1("a")).mark("EXT1").build();
        std::memcpy(bytes.data(), c.magic, 4);
        std::memcpy(bytes.data() + 4, c.version, 4);
        Q2DScreen s;
        const Loaded r = load(s, bytes);
        EXPECT_FALSE(r.ok) << c.magic << c.version;
        EXPECT_EQ(r.out, "[PC Port] Q2DScreen::private_set: bad signature\n");
        EXPECT_EQ(s.getChildCount(), 0u);
    }
    // A file shorter than its header is no layout either.
    Q2DScreen s;
    // Seven bytes end inside the version field, one short of the signature and version together.
    EXPECT_EQ(load(s, {'S', 'C', 'R', 'N', 'b', 'l', 'o'}).out, "[PC Port] Q2DScreen::private_set: bad signature\n");
}

TEST_F(Q2DScreenTest, RefusesALayoutWhoseFirstBlockIsNotInf1) {
    ScrnWriter w;
    // The TEX1 block is well formed but stands before INF1. The load must stop there without
    // taking it in, which the missing texture table shows at the end.
    w.resources("TEX1", {{2, "a.bti"}}).inf1(640, 480, {0, 0, 0, 255}).mark("EXT1");
    Q2DScreen s;
    const Loaded r = load(s, w.build());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.out, "[PC Port] Q2DScreen::private_set: bad INF1\n");
    EXPECT_EQ(s.getChildCount(), 0u);
    EXPECT_EQ(s.getTextureTable(), nullptr);
}

TEST_F(Q2DScreenTest, BothVersionsGiveTheSameTree) {
    std::string shapes[2];
    int i = 0;
    for (const char* v : {"blo1", "blo2"}) {
        ScrnWriter w = basic(v);
        w.block(pan1("a")).mark("BGN1").block(pan1("b")).block(zbtest::write_pan2({})).mark("END1");
        w.block(pan1("c")).mark("EXT1");
        Q2DScreen s;
        EXPECT_TRUE(load(s, w.build()).ok) << v;
        shapes[i++] = shape(&s);
    }
    EXPECT_EQ(shapes[0], shapes[1]);
    // Equal shapes alone would also pass if both loads had dropped the second pane kind. Finding
    // PAN2 in the text shows that it was built under "blo1" too.
    EXPECT_NE(shapes[0].find("PAN2"), std::string::npos);
}

TEST_F(Q2DScreenTest, ALongerInf1IsSkippedToItsEnd) {
    ScrnWriter w;
    w.inf1(320, 240, {1, 2, 3, 4}, 20).block(pan1("a")).mark("EXT1");
    const std::vector<uint8_t> bytes = w.build();
    // Checks the written layout first: PAN1 has to begin right behind the lengthened INF1,
    // otherwise the load would say nothing about skipping the extra bytes.
    ASSERT_EQ(std::string(bytes.begin() + 52, bytes.begin() + 56), "PAN1");
    Q2DScreen s;
    EXPECT_TRUE(load(s, bytes).ok);
    ASSERT_EQ(s.getChildCount(), 1u);
    EXPECT_EQ(s.getFirstChild()->getTag(), Q2DTagOf("a"));
    // Blue is the third value given to inf1, so the known fields are still read from the longer
    // block.
    EXPECT_EQ(s.getColor().b, 3);
}

// ---- the tree ----

TEST_F(Q2DScreenTest, Bgn1RightAfterBgn1OpensTheInnerLevelUnderTheSameParent) {
    ScrnWriter w = basic();
    // The second BGN1 has no pane before it on its own level, so there is no new parent to take
    // and "a" remains the parent. After the inner END1 the outer level is still open, and "c" goes
    // under "a" as well.
    w.block(pan1("a")).mark("BGN1").mark("BGN1").block(pan1("b")).mark("END1").block(pan1("c")).mark("END1");
    w.mark("EXT1");
    Q2DScreen s;
    EXPECT_TRUE(load(s, w.build()).ok);
    Q2DPane* a = s.search(Q2DTagOf("a"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(s.search(Q2DTagOf("b"))->getParentPane(), a);
    EXPECT_EQ(s.search(Q2DTagOf("c"))->getParentPane(), a);
}

TEST_F(Q2DScreenTest, End1AtLevelZeroEndsTheLayout) {
    ScrnWriter w = basic();
    // No level is open when END1 comes, so it closes the layout itself. That counts as a normal
    // end: the load succeeds and "b" is not made.
    w.block(pan1("a")).mark("END1").block(pan1("b")).mark("EXT1");
    Q2DScreen s;
    EXPECT_TRUE(load(s, w.build()).ok);
    EXPECT_EQ(shape(&s), std::to_string(Q2DTagOf("a")) + ":PAN1 ");
}

TEST_F(Q2DScreenTest, AnUnknownTagIsAPlainPaneAndReadingGoesOnAfterIt) {
    zbtest::Pan1Fields f;
    f.kind = "ZZZ1", f.tag = "odd", f.width = 30, f.height = 20;
    std::vector<uint8_t> odd = zbtest::write_pan1(f);
    odd.insert(odd.end(), 12, 0xAB); // the kind's own fields, unread
    zbtest::BeWriter patch;
    // The size field at byte 4 has to grow with the twelve added bytes. The reader finds the next
    // block by this size, not by how much of the record it understood, and "next" is found only if
    // the size is right.
    patch.bytes(odd.data(), odd.size()).patch_u32(4, uint32_t(odd.size()));
    ScrnWriter w = basic();
    w.block(patch.data()).block(pan1("next")).mark("EXT1");
    Q2DScreen s;
    EXPECT_TRUE(load(s, w.build()).ok);
    Q2DPane* p = s.search(Q2DTagOf("odd"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getTypeID(), Q2DPane::TypePane);
    EXPECT_EQ(p->getWidth(), 30.0f);
    EXPECT_NE(s.search(Q2DTagOf("next")), nullptr);
}

// ---- flags and materials ----

std::vector<uint8_t> withMaterials(uint16_t pic2Material = 0) {
    // The two materials come before the panes in the file because the pane records name them by
    // index. The picture takes material 0 unless told otherwise and the text box takes material 1.
    zbtest::Mat1Writer m;
    m.records.resize(2);
    m.names = {"mat0", "mat1"};
    zbtest::Pic2Fields p;
    p.pane.tag = "pic", p.material = pic2Material;
    zbtest::Tbx2Fields t;
    t.pane.tag = "tbx", t.material = 1;
    zbtest::Win2Fields win;
    win.pane.tag = "win";
    ScrnWriter w = basic();
    w.block(m.build()).block(zbtest::write_pic2(p)).block(zbtest::write_tbx2(t)).block(zbtest::write_win2(win));
    w.mark("EXT1");
    return w.build();
}

TEST_F(Q2DScreenTest, FlagsChooseWhetherTheMaterialsStay) {
    struct Case {
        uint32_t flags;
        bool kept;
    } cases[] = {{0, false}, {0x20000, true}, {0x40000, true}, {0x1100000, true}, {0x1000000, false}};
    // The last two cases differ in the bit 0x100000 alone. With it the materials stay, and
    // 0x1000000 by itself does not keep them.
    for (const Case& c : cases) {
        Q2DScreen s;
        EXPECT_TRUE(load(s, withMaterials(), c.flags).ok) << std::hex << c.flags;
        EXPECT_EQ(s.getMaterial(0) != nullptr, c.kept) << std::hex << c.flags;
        EXPECT_EQ(s.getMaterialNameTable() != nullptr, c.kept);
        // Index 2 lies one past the two materials and gives null in every case, whether the array
        // was kept or dropped.
        EXPECT_EQ(s.getMaterial(2), nullptr);
        if (c.kept) {
            EXPECT_EQ(s.getMaterialCount(), 2);
            EXPECT_EQ(s.getMaterialNameTable()->getIndex("mat1"), 1);
        }
        Q2DPane* pic = s.search(Q2DTagOf("pic"));
        ASSERT_NE(pic, nullptr);
        EXPECT_EQ(pic->getTypeID(), Q2DPane::TypePicture);
        Q2DPane* tbx = s.search(Q2DTagOf("tbx"));
        Q2DPane* win = s.search(Q2DTagOf("win"));
        ASSERT_NE(tbx, nullptr);
        ASSERT_NE(win, nullptr);
        EXPECT_EQ(tbx->getTypeID(), Q2DPane::TypeTextBox);
        EXPECT_EQ(win->getTypeID(), Q2DPane::TypeWindow);
        // The plain forms keep the first version's kind, the material-driven
        // ones the record's own.
        EXPECT_EQ(tbx->getKindTag(), c.kept ? 0x54425832u : 0x54425831u) << std::hex << c.flags;
        EXPECT_EQ(win->getKindTag(), c.kept ? 0x57494E32u : 0x57494E31u) << std::hex << c.flags;
        // The type ID is the same for the plain and the material-driven form, so the casts are
        // needed to tell which class was really built.
        EXPECT_EQ(dynamic_cast<Q2DTextBoxEx*>(tbx) != nullptr, c.kept);
        EXPECT_EQ(dynamic_cast<Q2DWindowEx*>(win) != nullptr, c.kept);
        EXPECT_EQ(dynamic_cast<Q2DPictureEx*>(pic) != nullptr, c.kept);
        // The last byte of the tag is the character of the version digit: 0x32 is '2' and 0x31 is
        // '1'. The records in the file are of the second version throughout, so a plain form does
        // not simply repeat its record's tag.
        EXPECT_EQ(pic->getKindTag(), c.kept ? 0x50494332u : 0x50494331u) << std::hex << c.flags;
    }
}

TEST_F(Q2DScreenTest, APlainPic2TakesTheFirstFormsKindTag) {
    Q2DScreen s;
    EXPECT_TRUE(load(s, withMaterials(), 0).ok);
    EXPECT_EQ(s.search(Q2DTagOf("pic"))->getKindTag(), 0x50494331u); // 'PIC1'
}

TEST_F(Q2DScreenTest, MaterialStageCountsFollowTheFlags) {
    Q2DScreen s;
    EXPECT_TRUE(load(s, withMaterials(), 0x1100000).ok);
    // Looks at the second material, so the blocks the flags ask for are seen to reach past the
    // first element of the array.
    ASSERT_NE(s.getMaterial(1), nullptr);
    EXPECT_EQ(s.getMaterial(1)->getTevBlock()->getType(), Q2DTevBlock::kTypeTV16);
    EXPECT_EQ(s.getMaterial(1)->getIndBlock()->getType(), Q2DIndBlock::kTypeIBLF);
}

// ---- drawing ----

TEST_F(Q2DScreenTest, TheBackgroundFillsTheInf1BoxAtTheColoursAlphaTimesThePanes) {
    ScrnWriter w;
    w.inf1(608, 448, {0, 0, 0, 0x80}).mark("EXT1");
    const std::vector<uint8_t> bytes = w.build();
    // Worked through with the background's alpha of 128: 128 * 255 / 255 stays 128, and 128 * 128
    // / 255 is 64.25, cut to 64. With a pane alpha of 0 no quad is sent at all.
    struct Case {
        uint8_t paneAlpha;
        int quads;
        uint8_t alpha;
    } cases[] = {{255, 1, 128}, {0, 0, 0}, {128, 1, 64}};
    for (const Case& c : cases) {
        // The log must be emptied for each case, since vertices(0) reads the first quad recorded
        // and would otherwise return that of an earlier case.
        gxrec::reset();
        Q2DScreen s;
        ASSERT_TRUE(load(s, bytes).ok);
        EXPECT_EQ(s.getBox().x1, 608.0f);
        EXPECT_EQ(s.getBox().y1, 448.0f);
        s.setAlpha(c.paneAlpha);
        s.draw(0, 0, nullptr);
        const std::vector<Vertex> v = vertices(0);
        if (!c.quads) {
            EXPECT_TRUE(v.empty());
            continue;
        }
        ASSERT_EQ(v.size(), 4u);
        // Vertex 2 is the corner opposite the origin, so its position gives the full width and
        // height from INF1.
        EXPECT_EQ(v[2].x, 608.0f);
        EXPECT_EQ(v[2].y, 448.0f);
        for (const Vertex& x : v) {
            EXPECT_EQ(x.color.r, 0);
            EXPECT_EQ(x.color.a, c.alpha) << int(c.paneAlpha);
        }
    }
}

TEST_F(Q2DScreenTest, TheDrawLeavesTheResting2DShape) {
    Q2DScreen s;
    s.draw(0, 0, nullptr);
    // Returns the latest call of a kind, because what matters is the state left behind after the
    // draw and not what was set on the way. It gives null when there was no such call.
    const auto last = [](Fn fn) {
        const gxrec::Call* found = nullptr;
        for (const gxrec::Call& c : gxrec::calls())
            if (c.fn == fn) found = &c;
        return found;
    };
    ASSERT_NE(last(Fn::GXSetTevStageCount), nullptr);
    EXPECT_EQ(last(Fn::GXSetTevStageCount)->i[0], 1);
    EXPECT_EQ(last(Fn::GXSetIndStageCount)->i[0], 0);
    EXPECT_EQ(last(Fn::GXSetCullMode)->i[0], 0);
    EXPECT_EQ(last(Fn::GXSetTexCoordGenCount)->i[0], 0);
    EXPECT_EQ(gxrec::count(Fn::GXSetTevSwapTable), 4u);
    // Collects the first n arguments of the latest call. A call that was not made gives an empty
    // list, which fails the comparison and does not read through a null pointer.
    const auto args = [&last](Fn fn, size_t n) {
        std::vector<int64_t> v;
        if (const gxrec::Call* c = last(fn))
            for (size_t k = 0; k < n; k++) v.push_back(c->i[k]);
        return v;
    };
    EXPECT_EQ(args(Fn::GXSetTevPresetOp, 2), (std::vector<int64_t>{0, 4})) << "stage 0 passes the colour";
    EXPECT_EQ(args(Fn::GXSetTevOrder, 4), (std::vector<int64_t>{0, 255, 255, 4}));
    EXPECT_EQ(args(Fn::GXSetVertexDesc, 2), (std::vector<int64_t>{13, 0})) << "no texture coordinate sent";
    EXPECT_EQ(args(Fn::GXSetChannelControl, 7), (std::vector<int64_t>{4, 0, 0, 1, 0, 0, 2}));
}

TEST_F(Q2DScreenTest, TheScissorFlagKeepsTheScissorAcrossTheDrawAndClipsThePanes) {
    struct Case {
        bool flag;
        bool saved;       // the scissor asked for before the draw
        int outsideDraws; // a child outside its parent: cut only under clipping
    } cases[] = {{false, false, 1}, {true, true, 0}};
    for (const Case& c : cases) {
        gxrec::reset();
        Q2DScreen s;
        EXPECT_FALSE(s.getScissor()) << "clear after construction";
        auto* window = new CountingPane(&s, true, 0, Q2DBox{100, 100, 200, 200});
        auto* outside = new CountingPane(window, true, 0, Q2DBox{150, 0, 200, 50});
        s.setScissor(c.flag);
        // Has to come before the draw: with the flag on, the screen reads this box back and
        // restores it at the end. With the flag off it is not saved, and the last scissor set is
        // one from the draw itself.
        GXSetScissor(10, 20, 300, 200); // the caller's own scissor
        s.draw(0, 0, nullptr);
        EXPECT_EQ(gxrec::count(Fn::GXGetScissor) != 0, c.saved) << c.flag;
        EXPECT_EQ(window->draws, 1);
        // The parent is drawn once in both cases, so a count of 0 here comes from clipping the
        // child and not from skipping the whole branch.
        EXPECT_EQ(outside->draws, c.outsideDraws) << c.flag;
        const gxrec::Call* last = gxrec::last(Fn::GXSetScissor);
        ASSERT_NE(last, nullptr);
        const std::vector<int64_t> box = {last->i[0], last->i[1], last->i[2], last->i[3]};
        if (c.flag) {
            EXPECT_EQ(box, (std::vector<int64_t>{10, 20, 300, 200})) << "put back after the tree";
        } else {
            EXPECT_NE(box, (std::vector<int64_t>{10, 20, 300, 200})) << "the port's scissor stays";
        }
    }
}

// ---- searches ----

TEST_F(Q2DScreenTest, ASearchForZeroFindsNothingEvenWhenAPaneHasTagZero) {
    ScrnWriter w = basic();
    w.block(pan1("")).block(pan1("a")).mark("EXT1");
    Q2DScreen s;
    ASSERT_TRUE(load(s, w.build()).ok);
    // Makes sure that a pane with tag 0 really exists; otherwise a failed search for 0 would prove
    // nothing.
    ASSERT_EQ(s.getFirstChild()->getTag(), 0u);
    EXPECT_EQ(s.search(0), nullptr);
    EXPECT_EQ(s.searchUserInfo(0), nullptr);
    EXPECT_NE(s.search(Q2DTagOf("a")), nullptr);
}

TEST_F(Q2DScreenTest, GatherCountsEveryMatchButStoresOnlyTheCapacity) {
    ScrnWriter w = basic();
    for (const char* t : {"p1", "p2", "x", "p3", "p4", "p5"}) w.block(pan1(t));
    w.mark("EXT1");
    Q2DScreen s;
    ASSERT_TRUE(load(s, w.build()).ok);
    // One slot more than the capacity passed in. The third must still be null afterwards, which
    // shows that nothing is stored past the limit.
    Q2DPane* out[3] = {nullptr, nullptr, nullptr};
    // Both ends of the range count, so p1 to p5 give five while "x" between them is left out. The
    // result can exceed the capacity: here 5 matches are reported and 2 stored, so a caller may
    // not use it as the number of filled slots.
    EXPECT_EQ(s.gatherPanesByTag(out, Q2DTagOf("p1"), Q2DTagOf("p5"), 2), 5);
    EXPECT_EQ(out[0]->getTag(), Q2DTagOf("p1"));
    EXPECT_EQ(out[1]->getTag(), Q2DTagOf("p2"));
    EXPECT_EQ(out[2], nullptr);
}

// ---- resource tables ----

TEST_F(Q2DScreenTest, ResourceNamesByKind) {
    ScrnWriter w = basic();
    // Kinds 2 and 3 give their name as it stands. Kind 4 keeps what follows the last slash or
    // backslash: "dir/sub\path.bti" becomes "path.bti", "ends/" becomes empty, and a name without
    // a separator stays whole. Kind 5 gives an empty name.
    w.resources(
        "TEX1",
        {{2, "typed.bti"}, {3, "named.bti"}, {4, "dir/sub\\path.bti"}, {4, "ends/"}, {5, "other"}, {4, "plain.bti"}});
    w.mark("EXT1");
    Q2DScreen s;
    ASSERT_TRUE(load(s, w.build(), 0x40000).ok);
    const Q2DResourceTable* t = s.getTextureTable();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getCount(), 6);
    const char* expected[] = {"typed.bti", "named.bti", "path.bti", "", "", "plain.bti"};
    for (uint16_t i = 0; i < 6; i++) EXPECT_STREQ(t->getName(i), expected[i]) << i;
    // One past the last entry the name is an empty string, not null, so it can be compared
    // directly, while the entry itself is null.
    EXPECT_STREQ(t->getName(6), "");
    EXPECT_EQ(t->getEntry(6), nullptr);
}

TEST_F(Q2DScreenTest, AnEntryOutsideItsTableIsNoEntry) {
    // Three entries: a good one, one whose offset points past the table and
    // one whose name length byte (0x90) runs past it.
    const uint8_t table[] = {0, 3, 0, 8, 0, 60, 0, 11, 2, 1, 'a', 2, 0x90, 'b'};
    uint8_t host[sizeof table];
    std::memcpy(host, table, sizeof table);
    // The table expects its count and offsets in host order, so these four 16-bit values are
    // swapped: 3, then 8, 60 and 11. The entries behind them are single bytes and stay as they
    // are.
    for (int i = 0; i < 4; i++) std::swap(host[2 * i], host[2 * i + 1]);
    const Q2DResourceTable t(host, sizeof host);
    EXPECT_STREQ(t.getName(0), "a");
    // Offset 60 lies beyond the 14 bytes of the table. The entry at 11 is inside, but its length
    // byte claims 144 characters where one byte is left. Both must be refused without reading
    // further.
    for (uint16_t i : {1, 2}) {
        EXPECT_EQ(t.getEntry(i), nullptr) << i;
        EXPECT_STREQ(t.getName(i), "") << i;
    }
}

TEST_F(Q2DScreenTest, TheFontCountLineIsAlwaysPrintedTheTextureLineOnlyWhenVerbose) {
    ScrnWriter w = basic();
    w.resources("FNT1", {{2, "a.bfn"}, {2, "b.bfn"}}).resources("TEX1", {{2, "x.bti"}}).mark("EXT1");
    const std::vector<uint8_t> bytes = w.build();
    Q2DScreen quiet;
    EXPECT_EQ(load(quiet, bytes).out, "[PC Port] Q2D FNT1: count=2\n");
    // Set between two loads in the same process, and the second load already follows it, so the
    // setting cannot be fixed once at start-up.
    setenv("ZIBBET_VERBOSE", "", 1);
    Q2DScreen loud;
    EXPECT_EQ(load(loud, bytes).out, "[PC Port] Q2D FNT1: count=2\n[PC Port] Q2D TEX1: count=1\n");
}

TEST_F(Q2DScreenTest, EveryFiftiethPaneSinceStartUpLogsALineWhenVerbose) {
    ScrnWriter w = basic();
    // Any 50 counts in a row contain exactly one multiple of 50, so each load crosses one such
    // mark wherever the counter stands. The result therefore does not depend on which cases ran
    // earlier.
    for (int i = 0; i < 50; i++) w.block(pan1("p"));
    w.mark("EXT1");
    const std::vector<uint8_t> bytes = w.build();
    Q2DScreen quiet;
    EXPECT_EQ(load(quiet, bytes).out, "");
    setenv("ZIBBET_VERBOSE", "1", 1);
    const int32_t before = Q2DScreen::getPaneCounter();
    Q2DScreen loud;
    const std::string out = load(loud, bytes).out;
    // The next multiple of 50 above the counter: from 73 it is (1 + 1) * 50 = 100, and from 100
    // itself it is 150, since pane 100 has already been counted.
    const int32_t hit = (before / 50 + 1) * 50;
    EXPECT_EQ(out, "[PC Port] Q2D pane#" + std::to_string(hit) + " type=PAN1 free=0\n");
    EXPECT_EQ(Q2DScreen::getPaneCounter(), before + 50);
}

// ---- MAT1 conversion ----

TEST_F(Q2DScreenTest, Mat1ConvertsOnlyTheRecordsItsIndexTableNames) {
    zbtest::Mat1Writer m;
    m.records.resize(3);
    for (auto& r : m.records) r.u16(zbtest::mat1::kFont, 0x1234);
    // Record 1 is named twice and must still be converted once, because a second swap would turn
    // it back into file order. 0xFFFF names no record, and record 2 does not appear.
    m.indices = {0, 1, 0xFFFF, 1};
    m.count = 4;
    std::vector<uint8_t> b = m.build();
    Q2DConvertMat1(b.data(), uint32_t(b.size()));
    uint32_t records, indices;
    std::memcpy(&records, b.data() + 12, 4);
    std::memcpy(&indices, b.data() + 16, 4);
    // The offsets in the block's header must be in host order by now. The reads that follow use
    // them to step into the block, so a wrong one has to stop the case here.
    ASSERT_EQ(records, 104u);
    // Copies the field out byte by byte, since nothing guarantees the vector's data is aligned for
    // a direct 16-bit read. Records lie 232 bytes apart.
    const auto font = [&](int r) {
        uint16_t v;
        std::memcpy(&v, b.data() + records + 232 * r + zbtest::mat1::kFont, 2);
        return v;
    };
    EXPECT_EQ(font(0), 0x1234);
    EXPECT_EQ(font(1), 0x1234);
    EXPECT_EQ(font(2), 0x3412) << "record 2 is named by no material and stays as stored";
    uint16_t third;
    std::memcpy(&third, b.data() + indices + 4, 2);
    EXPECT_EQ(third, 0xFFFF);
}

TEST_F(Q2DScreenTest, Mat1HeaderBytesAsStoredBecomeHostOrder) {
    // A hand-made block: size 104, two materials, no tables.
    std::vector<uint8_t> b(104, 0);
    const uint8_t head[] = {'M', 'A', 'T', '1', 0, 0, 0, 104, 0, 2, 0xFF, 0xFF};
    std::memcpy(b.data(), head, sizeof head);
    Q2DConvertMat1(b.data(), 104);
    uint32_t size;
    uint16_t count;
    std::memcpy(&size, b.data() + 4, 4);
    std::memcpy(&count, b.data() + 8, 2);
    EXPECT_EQ(size, 104u);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(b[10], 0xFF);
    // A block shorter than its header is left as read.
    std::vector<uint8_t> shortBlock(head, head + sizeof head);
    // The header still claims 104 bytes, but the length passed in is 12, and that is the one that
    // counts. Byte 7 keeping its 104 shows that the size field was not swapped either.
    Q2DConvertMat1(shortBlock.data(), uint32_t(shortBlock.size()));
    EXPECT_EQ(shortBlock[7], 104);
}

TEST_F(Q2DScreenTest, AShortMat1BuildsMaterialsFromNoTables) {
    // Count 3 but only the 12 bytes of size and count: no table is read.
    ScrnWriter w = basic();
    // The materials are still made, three of them, but with no record behind them: their cull mode
    // reads 0xFF and there is no name table. Loading then carries on with the pane after the
    // block.
    w.block({'M', 'A', 'T', '1', 0, 0, 0, 12, 0, 3, 0, 0}).block(pan1("a")).mark("EXT1");
    Q2DScreen s;
    EXPECT_TRUE(load(s, w.build(), 0x20000).ok);
    ASSERT_EQ(s.getMaterialCount(), 3);
    EXPECT_EQ(s.getMaterial(2)->getColorBlock()->getCullMode(), 0xFF);
    EXPECT_EQ(s.getMaterialNameTable(), nullptr);
    EXPECT_NE(s.search(Q2DTagOf("a")), nullptr);
}

// ---- broken layouts ----

TEST_F(Q2DScreenTest, BrokenBlocksEndLoadingWithTheHierarchyLine) {
    struct Case {
        const char* what;
        std::vector<uint8_t> tail;
    } cases[] = {
        {"pane of size 0", {'P', 'A', 'N', '1', 0, 0, 0, 0, 1, 1, 0, 0}},
        {"BGN1 of size 0", {'B', 'G', 'N', '1', 0, 0, 0, 0}},
        {"size 4", {'E', 'X', 'T', '1', 0, 0, 0, 4}},
        {"past the stream", {'E', 'X', 'T', '1', 0, 0, 1, 0}},
        {"header cut off", {'E', 'X', 'T'}},
        {"no closing block", {}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = basic().block(pan1("a")).build();
        // The broken block goes directly behind a good pane. A size of 0 would leave the reader on
        // the same block for good, 4 is less than the eight bytes of tag and size, and 256 runs
        // past the end of the data.
        bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
        Q2DScreen s;
        const Loaded r = load(s, bytes, 0x40000);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.out, kHierarchyFailed) << c.what;
        EXPECT_NE(s.search(Q2DTagOf("a")), nullptr) << "panes made before stay: " << c.what;
    }
}

// A screen kind whose factory refuses one tag.
class RefusingScreen : public Q2DScreen {
public:
    using Q2DScreen::createPaneFromBlock;
    Q2DPane* createPaneFromBlock(const BlockHeader& h, QSURandomInputStream& in, Q2DPane* parent, uint32_t flags,
                                 QKRArchive* archive) override {
        // Null from the factory means that the pane could not be made, and the load treats it as a
        // failure rather than skipping the block.
        if (h.tag == 0x50414E32) return nullptr; // 'PAN2'
        return Q2DScreen::createPaneFromBlock(h, in, parent, flags, archive);
    }
    Q2DPane* createPaneFromBlock(const BlockHeader& h, QSURandomInputStream& in, Q2DPane* parent,
                                 uint32_t flags) override {
        // Passes on to the form with an archive, so the refusal holds whichever of the two the
        // loader calls.
        return createPaneFromBlock(h, in, parent, flags, nullptr);
    }
};

TEST_F(Q2DScreenTest, AFactoryRefusingAPaneFailsTheLoadAndDropsTheMaterials) {
    zbtest::Mat1Writer m;
    m.records.resize(1);
    ScrnWriter w = basic();
    // The refused pane stands between "a" and "b": the first is already in the tree and stays, the
    // second is not reached. The materials read before it are released.
    w.block(m.build()).block(pan1("a")).block(zbtest::write_pan2({})).block(pan1("b")).mark("EXT1");
    RefusingScreen s;
    const Loaded r = load(s, w.build(), 0);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.out, kHierarchyFailed);
    EXPECT_NE(s.search(Q2DTagOf("a")), nullptr);
    EXPECT_EQ(s.search(Q2DTagOf("b")), nullptr);
    EXPECT_EQ(s.getMaterialCount(), 0);
}

// ---- by name, from an archive ----

TEST_F(Q2DScreenTest, LoadsByNameFromAnArchiveAndRefusesAMissingName) {
    ScrnWriter layout = basic();
    layout.block(pan1("a")).mark("BGN1").block(pan1("b")).mark("END1").mark("EXT1");
    zbtest::RarcWriter w("arc");
    w.root().dir("scrn", "SCRN").file("menu.blo", layout.build());
    const std::vector<uint8_t> archive = w.build();
    // The heap work runs in a child, apart from the other cases. Its checks use HCHECK, and their
    // outcome comes back through `result`.
    auto result = heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(2u << 20);
        void* image = std::malloc(archive.size());
        // The mount works on its own writable copy, as the built archive is const.
        std::memcpy(image, archive.data(), archive.size());
        QKRArchive* arc = QKRArchive::mount(image, uint32_t(archive.size()), root, 1);
        HCHECK(arc != nullptr);
        if (!arc) return;
        {
            Q2DScreen s;
            HCHECK(s.set("menu.blo", 0, arc));
            Q2DPane* a = s.search(Q2DTagOf("a"));
            HCHECK(a != nullptr);
            // The null check comes first, so a missing "a" is reported as a failed check and does
            // not crash the child.
            HCHECK(a && s.search(Q2DTagOf("b"))->getParentPane() == a);
            Q2DScreen missing;
            HCHECK(!missing.set("none.blo", 0, arc));
            HCHECK(missing.getChildCount() == 0);
        }
        // Both screens have ended with the inner block by this point, so no screen outlives the
        // archive it loaded from.
        arc->unmount();
    });
    EXPECT_CHILD_OK(result);
}

TEST_F(Q2DScreenTest, AMaterialArrayTheHeapCannotHoldFailsWithBothLines) {
    zbtest::Mat1Writer m;
    // The count alone makes the array too large, as the block carries no index table. A heap of
    // 1,048,576 bytes would leave about 17 bytes for each of 60,000 materials.
    m.count = 60000;
    m.noIndices = true;
    ScrnWriter w = basic();
    const std::vector<uint8_t> mat = m.build();
    // The pane comes before the materials, so it is already in the tree when the array fails and
    // must still be found.
    w.block(pan1("a")).block(mat).mark("EXT1");
    const std::vector<uint8_t> bytes = w.build();
    auto result = heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(1u << 20);
        QKRHeap* previous = QKRHeap::getCurrentHeap();
        root->becomeCurrentHeap();
        {
            Q2DScreen s;
            QSUMemoryInputStream in(bytes.data(), int32_t(bytes.size()));
            HCHECK(!s.private_set(in, 0));
            HCHECK(s.getMaterialCount() == 0);
            HCHECK(s.search(Q2DTagOf("a")) != nullptr);
        }
        // The screen has been destroyed in the inner block while the small heap was still current;
        // only then is the earlier heap put back.
        if (previous) previous->becomeCurrentHeap();
    });
    EXPECT_CHILD_OK(result);
    EXPECT_NE(result.out.find("[PC Port] Q2D: MAT1 createMaterial failed (len=" + std::to_string(mat.size()) +
                              ")\n[PC Port] Q2DScreen::private_set: hierarchy failed (code 2)\n"),
              std::string::npos)
        << result.out;
}

// ---- heap ends ----

// A screen kind that notes where the load's tables and materials lie while
// its panes are made (a screen without material-driven panes drops them when
// loading ends).
class ProbingScreen : public Q2DScreen {
public:
    using Q2DScreen::createPaneFromBlock;
    Q2DPane* createPaneFromBlock(const BlockHeader& h, QSURandomInputStream& in, Q2DPane* parent,
                                 uint32_t flags) override {
        // Reads through both tables, so a layout for this screen needs its TEX1 and FNT1 blocks
        // before the first pane. Each pane overwrites the list, and the last one made decides.
        seen = {getTextureTable(), getTextureTable()->data(), getFontTable(), getFontTable()->data(), getMaterial(0)};
        return Q2DScreen::createPaneFromBlock(h, in, parent, flags);
    }
    // Addresses to compare, not to read through: after a load that drops its tables the memory
    // behind them is gone.
    std::vector<const void*> seen;
};

TEST_F(Q2DScreenTest, WhatTheScreenKeepsComesFromTheHeapHeadWhatLoadingDropsFromTheTail) {
    zbtest::Mat1Writer m;
    m.records.resize(2);
    m.names = {"mat0", "mat1"};
    ScrnWriter w = basic();
    w.resources("TEX1", {{2, "x.bti"}}).resources("FNT1", {{2, "f.bfn"}}).block(m.build());
    w.block(pan1("a")).mark("EXT1");
    const std::vector<uint8_t> bytes = w.build();
    auto result = heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(1u << 20);
        root->becomeCurrentHeap();
        // The heap is far larger than what this layout needs, so blocks taken from the head stay
        // in the lower half and blocks from the tail in the upper. Comparing with the middle is
        // enough to tell them apart.
        const uintptr_t middle =
            uintptr_t(root->getStartAddr()) + (uintptr_t(root->getEndAddr()) - uintptr_t(root->getStartAddr())) / 2;
        // A null address passes neither check, so a table that was not made cannot count as being
        // in the right place.
        const auto atHead = [middle](const void* p) { return p && uintptr_t(p) < middle; };
        const auto atTail = [middle](const void* p) { return p && uintptr_t(p) > middle; };
        for (uint32_t flags : {0u, 0x40000u}) {
            const bool kept = flags != 0;
            ProbingScreen s;
            QSUMemoryInputStream in(bytes.data(), int32_t(bytes.size()));
            HCHECK(s.private_set(in, flags));
            // Texture table and its entries, font table and its entries, the
            // material array.
            HCHECK_EQ(s.seen.size(), 5u);
            // The same five addresses are expected at the head when the flags keep the materials,
            // and at the tail when they are dropped after loading.
            for (const void* p : s.seen) HCHECK(kept ? atHead(p) : atTail(p));
            if (kept) {
                HCHECK(s.getMaterialNameTable() != nullptr);
                HCHECK(atHead(s.getMaterialNameTable()));
                HCHECK(atHead(s.getMaterialNameTable()->getResource())); // the copied names
            }
        }
    });
    EXPECT_CHILD_OK(result);
}

// Every allocation the heap refused, with the end it was asked of.
struct Refusal {
    uint32_t size;
    // Negative when the memory was asked of the heap's tail.
    int alignment;
};
// A fixed array, because the handler runs while the heap is refusing memory and should not need
// any itself.
Refusal g_refusals[8];
int g_refusalCount = 0;
void noteRefusal(QKRHeap*, uint32_t size, int alignment) {
    // Beyond eight refusals nothing more is stored and the count stays at 8.
    if (g_refusalCount < 8) g_refusals[g_refusalCount++] = {size, alignment};
}

TEST_F(Q2DScreenTest, TheMat1BlockIsReadIntoTheHeapTailWhateverTheFlags) {
    // A block larger than the heap: the one allocation that must fail is
    // the buffer the block is read into, and the heap reports its end.
    zbtest::Mat1Writer m;
    m.noIndices = true; // no materials: no array to make
    std::vector<uint8_t> mat = m.build();
    mat.resize(600u << 10);
    const uint32_t size = uint32_t(mat.size());
    // The size field must match the enlarged block, in the file's byte order with the highest byte
    // first: 614,400 is 0x00096000 and becomes 0, 9, 0x60, 0. The same number is later expected as
    // the size of the refused allocation.
    mat[4] = uint8_t(size >> 24), mat[5] = uint8_t(size >> 16), mat[6] = uint8_t(size >> 8), mat[7] = uint8_t(size);
    ScrnWriter w = basic();
    w.block(mat).mark("EXT1");
    const std::vector<uint8_t> bytes = w.build();
    auto result = heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(512u << 10, true);
        QKRHeap::setErrorHandler(noteRefusal);
        root->becomeCurrentHeap();
        for (uint32_t flags : {0u, 0x40000u}) {
            // Starts each round from zero, so the expected single refusal belongs to this load and
            // not to the one before.
            g_refusalCount = 0;
            Q2DScreen s;
            QSUMemoryInputStream in(bytes.data(), int32_t(bytes.size()));
            HCHECK(!s.private_set(in, flags));
            HCHECK_EQ(g_refusalCount, 1);
            HCHECK_EQ(g_refusals[0].size, size);
            // The sign is checked for both flag values: the read buffer is temporary and comes
            // from the tail even when the materials themselves are to stay at the head.
            HCHECK(g_refusals[0].alignment < 0);
        }
    });
    EXPECT_CHILD_OK(result);
    EXPECT_NE(result.out.find("[PC Port] Q2D: MAT1 createMaterial failed"), std::string::npos) << result.out;
}

} // namespace

// 2D animations and their file loader: full and key lookups at and beyond
// their ends, the colour and TEV register clamps, the rotation shift, the
// fields each block gives its animation, one conversion for two loads, the
// conversion walk's end, binding to screens with and without material names
// and texture patterns over a screen's texture table.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QSystem/Q2D/Q2DAnimation.h"
#include "QSystem/Q2D/Q2DAnmLoader.h"
#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DScreen.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "tests/src/QSystem/Q2D/q2d_anm_test.h"
#include "tests/src/QSystem/Q2D/q2d_test.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/anm_file_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/scrn_writer.h"
#include "tests/support/timg_writer.h"

using namespace q2dtest;
using namespace zbtest;

namespace {

class Q2DAnimationTest : public Q2DTest {};

// A count of 0 makes the lookup fall back on the field's default: 1 for a scale, 0 for a rotation,
// translation or colour channel.
AnmTrack none() { return {0, 0, 0}; }

// One pane entry: every track empty but `which` (0-8: sx rx tx sy ry ty sz
// rz tz).
std::vector<AnmTrack> onlyTrack(int which, AnmTrack t) {
    // A joint takes nine tracks in a row, so the list is ready to be one joint's share of a
    // block's table. `which` is used as an index without a check and has to stay within 0-8.
    std::vector<AnmTrack> v(9, none());
    v[size_t(which)] = t;
    return v;
}

// ---- full tracks ----

TEST_F(Q2DAnimationTest, AFullTrackReadsItsValuesByTruncatedFrameAndHoldsItsEnds) {
    // The table entry {3, 1} means three values starting at index 1. The 9 at index 0 lies before
    // the track, so reading it would show that the start was ignored. Frame 1.5 is cut to 1 and
    // reads index 1 + 1, which is 20; frame -1 holds the first value, 10, and frame 50 the last,
    // 30.
    VafBlock b;
    b.frames = 3;
    b.table = {{3, 1}};
    b.values = {9, 10, 20, 30};
    auto v = loadAs<Q2DAnmVisibilityFull>(anmFile("bva1", {b.bytes()}));
    EXPECT_EQ(v->mEntryCount, 1);
    EXPECT_EQ(v->mValueCount, 4);
    struct Case {
        float frame;
        uint8_t value;
    } cases[] = {{-1, 10}, {0, 10}, {0.99f, 10}, {1.5f, 20}, {2, 30}, {2.9f, 30}, {50, 30}};
    for (const Case& c : cases) {
        v->setFrame(c.frame);
        // The answer comes back twice, as the return value and through the pointer. 0xEE is none
        // of the expected values, so a byte that was not written is noticed.
        uint8_t out = 0xEE;
        EXPECT_EQ(v->getVisibility(0, &out), c.value) << c.frame;
        EXPECT_EQ(out, c.value);
    }
    // An entry the animation does not have leaves the byte alone.
    uint8_t out = 7;
    // The animation has one entry, so index 1 is the first one past it. The return value then
    // repeats what the caller's byte already held.
    EXPECT_EQ(v->getVisibility(1, &out), 7);
}

TEST_F(Q2DAnimationTest, FullTransformsTakeEachFieldFromItsTrack) {
    // Each pair is a count and a first index into the table of its own kind, and tracks may share
    // values. At frame 1, sx {2, 0} reads scales[1] = 3, sy {1, 1} holds its single value
    // scales[1] = 3, and rz {2, 1} reads rotations[1 + 1] = 300.
    AnfBlock b;
    b.frames = 2;
    // sx rx tx sy ry ty sz rz tz
    b.table = {{2, 0}, {1, 0}, {2, 0}, {1, 1}, {0, 0}, {1, 2}, {1, 0}, {2, 1}, {1, 1}};
    b.scales = {2.0f, 3.0f};
    b.rotations = {100, 200, 300};
    b.translations = {5.0f, 6.0f, 7.0f};
    auto t = loadAs<Q2DAnmTransformFull>(anmFile("bca1", {b.bytes()}));
    t->setFrame(1);
    Q2DTransformInfo info;
    t->getTransform(0, &info);
    EXPECT_EQ(info.scaleX, 3.0f);
    EXPECT_EQ(info.rotationX, 100);
    EXPECT_EQ(info.translationX, 6.0f);
    EXPECT_EQ(info.scaleY, 3.0f);
    EXPECT_EQ(info.rotationY, 0) << "an empty full track gives the default";
    EXPECT_EQ(info.translationY, 7.0f);
    EXPECT_EQ(info.rotationZ, 300);
    // `info` still holds entry 0's values here, with a scaleX of 3. The 1 expected below therefore
    // shows that a missing entry is written as the default and does not leave the old result
    // standing.
    t->getTransform(1, &info);
    EXPECT_EQ(info.scaleX, 1.0f) << "an entry past the count stands still";
}

// ---- key tracks ----

TEST_F(Q2DAnimationTest, KeyTracksInterpolateHoldTheirEndsAndDefaultWhenEmpty) {
    // Keys take three numbers each, the frame and the value first. Joint 0's scale has the keys
    // (0, 1) and (10, 2), so frame 5 gives 1.5, halfway between them, while -3 and 12 hold the
    // nearer end.
    AnkBlock b;
    b.frames = 10;
    b.joints = 2;
    b.table = onlyTrack(0, {2, 0, 0});
    // A track with one key stores a bare value instead of a group of three, so {1, 6, 0} reads
    // translations[6] = 42.5 directly. The six zeros before it show that the start index is used.
    const std::vector<AnmTrack> single = onlyTrack(2, {1, 6, 0});
    // The second joint's nine tracks follow the first's, so joint 1 is found at track 9 of the
    // table.
    b.table.insert(b.table.end(), single.begin(), single.end());
    b.scales = {0, 1, 0, 10, 2, 0};
    b.rotations = {0};
    b.translations = {0, 0, 0, 0, 0, 0, 42.5f};
    auto t = loadAs<Q2DAnmTransformKey>(anmFile("bck1", {b.bytes()}));
    struct Case {
        float frame, scale;
    } cases[] = {{5, 1.5f}, {-3, 1.0f}, {12, 2.0f}, {0, 1.0f}, {10, 2.0f}};
    for (const Case& c : cases) {
        Q2DTransformInfo info;
        t->calcTransform(c.frame, 0, &info);
        EXPECT_FLOAT_EQ(info.scaleX, c.scale) << c.frame;
        EXPECT_EQ(info.scaleY, 1.0f) << "empty scale track";
        EXPECT_EQ(info.translationX, 0.0f) << "empty translation track";
    }
    // Without a key frame to compare with, a single key has no ends to hold: frames before 0 and
    // past the animation's 10 give the same value.
    for (float f : {-5.0f, 0.0f, 3.0f, 99.0f}) {
        Q2DTransformInfo info;
        t->calcTransform(f, 1, &info);
        EXPECT_EQ(info.translationX, 42.5f) << "a single key at every frame";
        EXPECT_EQ(info.scaleX, 1.0f);
    }
    // getTransform answers at the current frame.
    t->setFrame(5);
    Q2DTransformInfo info;
    t->getTransform(0, &info);
    EXPECT_FLOAT_EQ(info.scaleX, 1.5f);
}

// The stored angle is shifted left by the block's shift and cut to 16 bits. 0x1000 << 2 is 0x4000;
// 0x5000 << 2 is 0x14000, whose low 16 bits are 0x4000 again, so large angles wrap and are not
// clamped. A shift of 0 leaves -5 as it is.
TEST_F(Q2DAnimationTest, RotationsAreShiftedAndKeptIn16Bits) {
    struct Case {
        uint8_t shift;
        int16_t stored;
        int16_t angle;
    } cases[] = {{2, 0x1000, 0x4000}, {2, 0x5000, 0x4000}, {1, 100, 200}, {0, -5, -5}};
    for (const Case& c : cases) {
        AnkBlock b;
        b.shift = c.shift;
        // Track 7 is rz. Its single key answers at any frame, which is why getTransform can be
        // called below without setting one.
        b.table = onlyTrack(7, {1, 0, 0});
        b.scales = {1};
        b.rotations = {c.stored};
        b.translations = {0};
        auto t = loadAs<Q2DAnmTransformKey>(anmFile("bck1", {b.bytes()}));
        Q2DTransformInfo info;
        t->getTransform(0, &info);
        EXPECT_EQ(info.rotationZ, c.angle) << int(c.shift) << " " << c.stored;
    }
}

// ---- colours ----

TEST_F(Q2DAnimationTest, KeyColoursClampTo0And255AndTakeASingleValuesLowByte) {
    // Both red keys hold 270 and both green keys -4, so the value at frame 5 is out of range
    // whatever the interpolation does, and the clamp alone decides the 255 and the 0. Blue has a
    // single key and skips the clamp: 0x1234 keeps its low byte, 0x34, where a clamp would have
    // given 255.
    PaBlock b;
    b.key = true;
    b.frames = 10;
    b.names = {"m"};
    // red interpolates at 270, green at -4, blue single 0x1234, alpha empty.
    b.table = beTracks({{2, 0, 0}, {2, 0, 0}, {1, 0, 0}, {0, 0, 0}});
    b.values[0] = {0, 270, 0, 10, 270, 0};
    b.values[1] = {0, -4, 0, 10, -4, 0};
    b.values[2] = {0x1234};
    b.values[3] = {0};
    auto c = loadAs<Q2DAnmColorKey>(anmFile("bpk1", {b.bytes()}));
    c->setFrame(5);
    // Started at 1 in each channel, so that the 0 expected for the empty alpha track must have
    // been written by getColor.
    GXColor out = {1, 1, 1, 1};
    c->getColor(0, &out);
    EXPECT_EQ(out.r, 255);
    EXPECT_EQ(out.g, 0);
    EXPECT_EQ(out.b, 0x34);
    EXPECT_EQ(out.a, 0);
    // The count is of stored numbers, not of keys: two keys of three numbers make 6.
    EXPECT_EQ(c->mValueCounts[0], 6);
}

TEST_F(Q2DAnimationTest, Pak1TakesItsFrameCountFromByte12) {
    PaBlock b;
    b.key = true;
    b.frames = 77;
    b.names = {"m"};
    // The finished block is altered by hand because the two bytes have no field in PaBlock. A
    // count read from them would come out as 0x1122, or 4386, and not as 77.
    Bytes block = b.bytes();
    block[10] = 0x11, block[11] = 0x22; // bytes the block does not use
    auto c = loadAs<Q2DAnmColorKey>(anmFile("bpk1", {block}));
    EXPECT_EQ(c->getFrameMax(), 77);
}

TEST_F(Q2DAnimationTest, FullColoursReadTheirByteTables) {
    PaBlock b;
    b.frames = 2;
    b.names = {"m0", "m1"};
    // Four channels a material in the order r, g, b, a, so "m1" begins at the fifth pair. At frame
    // 1 its red {2, 0} reads index 1 = 11, its blue {1, 0} holds its one value 30, and its alpha
    // {1, 1} starts at index 1 = 41.
    b.table = beChannels({{1, 0}, {1, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 0}, {1, 0}, {1, 1}});
    b.values = {{{10, 11}, {20, 21}, {30}, {40, 41}}};
    auto c = loadAs<Q2DAnmColorFull>(anmFile("bpa1", {b.bytes()}));
    c->setFrame(1);
    GXColor out{};
    c->getColor(1, &out);
    EXPECT_EQ(out.r, 11);
    EXPECT_EQ(out.g, 21);
    EXPECT_EQ(out.b, 30);
    EXPECT_EQ(out.a, 41);
    EXPECT_EQ(c->getUpdateMaterialNum(), 2);
}

// ---- TEV registers ----

TEST_F(Q2DAnimationTest, TevColourRegistersClampTo10BitsAndKonstsToBytes) {
    // Each entry is four tracks and the number of the register they drive. Colour registers are
    // signed and clamp to -1024..1023, so -1500 and 2000 end at the two limits; konst registers
    // clamp to 0..255, so 300 becomes 255. Konst alpha runs from 100 to 200 over ten frames and is
    // 150 at frame 5.
    TrkBlock b;
    b.frames = 10;
    b.color.names = {"m"};
    b.color.entries = {{{AnmTrack{2, 0, 0}, AnmTrack{2, 0, 0}, AnmTrack{1, 0, 0}, AnmTrack{0, 0, 0}}, 2}};
    b.color.values[0] = {0, -1500, 0, 10, -1500, 0};
    b.color.values[1] = {0, 2000, 0, 10, 2000, 0};
    b.color.values[2] = {-300};
    b.konst.names = {"k"};
    b.konst.entries = {{{AnmTrack{2, 0, 0}, AnmTrack{1, 0, 0}, AnmTrack{0, 0, 0}, AnmTrack{2, 0, 0}}, 3}};
    b.konst.values[0] = {0, 300, 0, 10, 300, 0};
    b.konst.values[1] = {0x1FF};
    b.konst.values[3] = {0, 100, 0, 10, 200, 0};
    auto t = loadAs<Q2DAnmTevRegKey>(anmFile("brk1", {b.bytes()}));
    t->setFrame(5);
    Q2DTevColor c;
    t->getColorRegister(0, &c);
    EXPECT_EQ(c.r, -1024);
    EXPECT_EQ(c.g, 1023);
    EXPECT_EQ(c.b, -300) << "a single value as stored";
    EXPECT_EQ(c.a, 0);
    GXColor k{};
    t->getKonstRegister(0, &k);
    EXPECT_EQ(k.r, 255);
    EXPECT_EQ(k.g, 0xFF) << "the single value's low byte";
    EXPECT_EQ(k.b, 0);
    EXPECT_EQ(k.a, 150);
    // The register number comes from the entry and is not its position in the list: entry 0 drives
    // register 2 here, and register 3 in the konst list.
    EXPECT_EQ(t->getColorRegisterId(0), 2);
    EXPECT_EQ(t->getKonstRegisterId(0), 3);
}

TEST_F(Q2DAnimationTest, AKonstListSharingTheColourNamesConvertsThatTableOnce) {
    TrkBlock b;
    b.color.names = {"alpha", "beta"};
    b.color.entries.resize(2);
    b.konst.entries.resize(1);
    // Both lists then refer to the same name bytes in the file. Conversion works in place, so
    // going through the table once for each list would spoil the result of the first pass;
    // readable names from both sides show that this does not happen.
    b.sharedNames = true;
    auto t = loadAs<Q2DAnmTevRegKey>(anmFile("brk1", {b.bytes()}));
    ASSERT_NE(t->mKonst.materials.names.getName(1), nullptr);
    EXPECT_STREQ(t->mKonst.materials.names.getName(1), "beta");
    EXPECT_STREQ(t->mColor.materials.names.getName(0), "alpha");
}

// ---- texture SRT ----

TEST_F(Q2DAnimationTest, TextureSRTTakesScaleAndTranslationFromXAndYAndRotationFromZ) {
    // The nine tracks keep the scale, rotation, translation order of the other transforms, but a
    // texture is flat: S is taken from x, T from y and the turn from z. The z scale and z
    // translation tracks have values too, and none of the results comes from them. The rotation is
    // shifted as for panes: 0x100 << 1 = 0x200.
    TtkBlock b;
    b.shift = 1;
    b.first.names = {"m"};
    // x: scale, -, translation; y: scale, -, translation; z: -, rotation, -.
    b.first.table = {{1, 0, 0}, {0, 0, 0}, {1, 2, 0}, {1, 1, 0}, {0, 0, 0}, {1, 3, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    b.first.scales = {2.0f, 3.0f};
    b.first.rotations = {0x100};
    b.first.translations = {0, 0, 0.25f, 0.5f};
    b.first.texMtxIds = {4};
    // Three numbers an entry, so getCentre(0) points at the first of them and index 1 is the
    // second coordinate.
    b.first.centres = {0.5f, 0.5f, 0};
    b.texMtxMode = 1;
    auto t = loadAs<Q2DAnmTextureSRTKey>(anmFile("btk1", {b.bytes()}));
    Q2DTexSRTInfo info;
    t->getTransform(0, &info);
    EXPECT_EQ(info.scaleS, 2.0f);
    EXPECT_EQ(info.scaleT, 3.0f);
    EXPECT_EQ(info.rotation, 0x200);
    EXPECT_EQ(info.translationS, 0.25f);
    EXPECT_EQ(info.translationT, 0.5f);
    EXPECT_EQ(t->getUpdateMaterialNum(), 1);
    EXPECT_EQ(t->getUpdateTexMtxID(0), 4);
    ASSERT_NE(t->getCentre(0), nullptr);
    EXPECT_EQ(t->getCentre(0)[1], 0.5f);
    EXPECT_TRUE(t->isPostMode());
}

// ---- loading ----

TEST_F(Q2DAnimationTest, TwoLoadsOfOneBufferShareItsTablesAndConvertItOnce) {
    AnkBlock b;
    b.table = onlyTrack(2, {1, 0, 0});
    b.scales = {1};
    b.rotations = {0};
    b.translations = {12.5f};
    // The loaded animations point into this buffer, so it is declared before both and outlives
    // them.
    Bytes file = anmFile("bck1", {b.bytes()});
    std::unique_ptr<Q2DAnmBase> first(Q2DAnmLoader::load(file.data(), uint32_t(file.size())));
    // Checked between the two loads, so that it shows what the first one left in the buffer.
    EXPECT_EQ(file[16], 0xA5);
    // Loading without a length is allowed as well. This call meets a buffer that is already
    // converted and has to leave its tables as they are, or 12.5 could not be read below.
    std::unique_ptr<Q2DAnmBase> second(Q2DAnmLoader::load(file.data()));
    auto* a = static_cast<Q2DAnmTransformKey*>(first.get());
    auto* c = static_cast<Q2DAnmTransformKey*>(second.get());
    ASSERT_NE(c, nullptr);
    // Equal pointers mean that neither animation holds a copy of the values: whatever changes the
    // buffer changes both.
    EXPECT_EQ(a->mTranslationValues.data, c->mTranslationValues.data);
    Q2DTransformInfo info;
    c->getTransform(0, &info);
    EXPECT_EQ(info.translationX, 12.5f);
}

TEST_F(Q2DAnimationTest, Tpt1GivesItsCountsAndTexturesByFrame) {
    TptBlock b;
    b.frames = 40;
    b.names = {"a", "b", "c"};
    // Each material has a count and a start in one shared list of texture numbers. "a" is {2, 0},
    // so frame 1 reads numbers[1] = 6. The value count reported is the length of that list, 40,
    // and not the sum of the materials' counts.
    b.table = {{2, 0}, {1, 2}, {1, 3}};
    b.numbers.assign(40, 0);
    b.numbers[0] = 5, b.numbers[1] = 6;
    auto t = loadAs<Q2DAnmTexPattern>(anmFile("btp1", {b.bytes()}));
    EXPECT_EQ(t->getUpdateMaterialNum(), 3);
    EXPECT_EQ(t->mValueCount, 40);
    t->setFrame(1);
    uint16_t n = 0;
    EXPECT_EQ(t->getTexNumber(0, &n), 6);
    EXPECT_EQ(n, 6);
    EXPECT_EQ(t->getTexSlot(0), 0xAB);
    EXPECT_EQ(t->getImage(0), nullptr) << "no image list before binding";
}

TEST_F(Q2DAnimationTest, ABlockOfSize4EndsTheConversionWalk) {
    VafBlock v;
    v.table = {{1, 0}};
    v.values = {1};
    const Bytes after = v.bytes();
    // The tag and the size field alone take 8 bytes, so a size of 4 cannot be a real block, and
    // following it would land inside this one. The walk stops here instead of stepping on.
    Bytes bad = {'X', 'X', 'X', '1', 0, 0, 0, 4};
    Bytes file = anmFile("bva1", {bad, after});
    std::unique_ptr<Q2DAnmBase> anm(Q2DAnmLoader::load(file.data(), uint32_t(file.size())));
    ASSERT_NE(anm, nullptr);
    // 40 is the 32-byte file header plus the 8 bytes of the bad block. The good block behind it is
    // not reached, so its tag and contents keep their stored form.
    EXPECT_EQ(std::string(file.begin() + 40, file.begin() + 44), "VAF1") << "stays as stored";
    EXPECT_TRUE(std::equal(after.begin(), after.end(), file.begin() + 40));
    // The load still gives an animation, but one with no entries, because the block that would
    // have filled it lies behind the stop.
    EXPECT_EQ(static_cast<Q2DAnmVisibilityFull*>(anm.get())->mEntryCount, 0);
}

TEST_F(Q2DAnimationTest, Bxk1GivesAVertexColourKeyAnimationFromItsBlock) {
    // The four channels have separate value tables, and each track starts at a different index:
    // red reads the first of its table, green the second, blue the third, alpha the fourth. The
    // results 10, 60, 3 and 0 therefore show both the table and the start index at work.
    VcBlock b;
    b.key = true;
    b.frames = 8;
    b.entries[0] = beTracks({{1, 0, 0}, {1, 1, 0}, {1, 2, 0}, {1, 3, 0}});
    // Two indices starting at 1: the 9 at index 0 is passed over and the list handed out is 4, 5.
    b.vertexLists[0] = {{2, 1}};
    b.vertexIndices[0] = {9, 4, 5};
    b.values = {{{10, 20, 30, 40}, {50, 60, 70, 80}, {1, 2, 3, 4}, {255, 128, 7, 0}}};
    auto v = loadAs<Q2DAnmVtxColorKey>(anmFile("bxk1", {b.bytes()}));
    EXPECT_EQ(v->getFrameMax(), 8);
    EXPECT_EQ(v->getAnmTableNum(0), 1);
    EXPECT_EQ(v->getAnmTableNum(1), 0);
    GXColor c{};
    v->getColor(0, 0, &c);
    EXPECT_EQ(c.r, 10);
    EXPECT_EQ(c.g, 60);
    EXPECT_EQ(c.b, 3);
    EXPECT_EQ(c.a, 0);
    const uint16_t* first = nullptr;
    uint16_t count = 0;
    ASSERT_TRUE(v->getVtxColorIndices(0, 0, &first, &count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(first[0], 4);
    EXPECT_EQ(first[1], 5);
    // Table 1 was given no entries, so the lookup reports failure through its return value; the
    // pointer and count still hold the earlier answer and must not be used.
    EXPECT_FALSE(v->getVtxColorIndices(1, 0, &first, &count));
}

TEST_F(Q2DAnimationTest, RefusedBuffersGiveNullAndStayAsTheyAre) {
    AnkBlock b;
    // Serves as the starting point of two cases: one changes the last byte of its first four, the
    // other passes its bytes unchanged with a length of 31, one short of the 32-byte header.
    const Bytes good = anmFile("bck1", {b.bytes()});
    struct Case {
        const char* what;
        Bytes file;
        uint32_t length;
    } cases[] = {
        {"another signature",
         [&] {
             Bytes f = good;
             f[3] = '2';
             return f;
         }(),
         uint32_t(good.size())},
        {"a kind of no 2D animation", anmFile("blk1", {}), 32},
        {"shorter than the header", good, 31},
    };
    for (const Case& c : cases) {
        // The load gets its own copy, so the case's bytes stay available for the comparison
        // afterwards.
        Bytes f = c.file;
        EXPECT_EQ(Q2DAnmLoader::load(f.data(), c.length), nullptr) << c.what;
        // For the unknown kind only the null result is required. The other two cases must also
        // leave the buffer byte for byte as it was.
        if (std::string(c.what) != "a kind of no 2D animation") {
            EXPECT_EQ(f, c.file) << c.what;
        }
    }
    // A null buffer is refused even when a length comes with it.
    EXPECT_EQ(Q2DAnmLoader::load(nullptr, 100), nullptr);
    EXPECT_EQ(Q2DAnmLoader::load(nullptr), nullptr);
}

TEST_F(Q2DAnimationTest, ATableTheGivenLengthCutsOffIsAbsent) {
    AnfBlock b;
    b.table = std::vector<AnmChannel>(9, AnmChannel{1, 0});
    b.scales = {2.0f};
    b.translations = {3.0f, 4.0f};
    Bytes file = anmFile("bca1", {b.bytes()});
    // The whole block but its translation values.
    const uint32_t cut = uint32_t(file.size()) - 8;
    // A separate, shorter buffer, so the missing 8 bytes (two floats) are really absent and not
    // merely left out of the length.
    Bytes shortFile(file.begin(), file.begin() + cut);
    std::unique_ptr<Q2DAnmBase> anm(Q2DAnmLoader::load(shortFile.data(), cut));
    ASSERT_NE(anm, nullptr);
    auto* t = static_cast<Q2DAnmTransformFull*>(anm.get());
    // The scale 2 is still inside the shortened buffer, yet scaleX below is the default 1: a block
    // that does not fit is dropped as a whole, not table by table. The load itself still succeeds.
    EXPECT_EQ(t->mTracks.data, nullptr) << "the block runs past the buffer and is not read";
    Q2DTransformInfo info;
    t->getTransform(0, &info);
    EXPECT_EQ(info.scaleX, 1.0f);
}

TEST_F(Q2DAnimationTest, AValueIndexPastItsTableGivesTheDefault) {
    AnkBlock b;
    // Three keys of three numbers would need indices 5 to 13, while the scale table has just three
    // numbers. The track is answered like an empty one and nothing is read outside the table.
    b.table = onlyTrack(0, {3, 5, 0}); // three keys from value 5: past the table
    b.scales = {0, 1, 0};
    b.rotations = {0};
    b.translations = {0};
    auto t = loadAs<Q2DAnmTransformKey>(anmFile("bck1", {b.bytes()}));
    Q2DTransformInfo info;
    t->calcTransform(1, 0, &info);
    EXPECT_EQ(info.scaleX, 1.0f);
}

// ---- binding ----

TEST_F(Q2DAnimationTest, BindingWithoutAMaterialNameTableLeavesTheIndicesAsStored) {
    PaBlock b;
    b.names = {"m"};
    auto c = loadAs<Q2DAnmColorFull>(anmFile("bpa1", {b.bytes()}));
    // Written after the load, so that 7 can only survive if neither call below touches the
    // indices. `plain` has had no layout loaded and so has no names to match, and the null screen
    // must be accepted too.
    c->mMaterials.ids.data[0] = 7;
    Q2DScreen plain;
    c->bindMaterials(&plain);
    c->bindMaterials(nullptr);
    EXPECT_EQ(c->getUpdateMaterialID(0), 7);
}

// Builds the bytes of a small layout whose materials carry the given names, in order, so a name's
// position in `names` is its material index on the loaded screen. Textures are optional and are
// written ahead of the materials.
std::vector<uint8_t> namedScreen(const std::vector<std::string>& names,
                                 const std::vector<zbtest::ResourceEntry>& textures = {}) {
    zbtest::Mat1Writer m;
    // One record a name; the two lists have to be equally long, as they describe the same
    // materials.
    m.records.resize(names.size());
    m.names = names;
    zbtest::ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    if (!textures.empty()) w.resources("TEX1", textures);
    w.block(m.build()).mark("EXT1");
    return w.build();
}

// Loads the layout and keeps what the loader prints out of the test's output. The result is stored
// first, because the capture has to be ended before returning; the captured text is thrown away,
// even after a failure, and callers look at the return value.
bool loadScreen(Q2DScreen& s, const std::vector<uint8_t>& bytes, uint32_t flags) {
    QSUMemoryInputStream in(bytes.data(), int32_t(bytes.size()));
    testing::internal::CaptureStdout();
    const bool ok = s.private_set(in, flags);
    testing::internal::GetCapturedStdout();
    return ok;
}

// The animation stores one material index for each of its names, and binding overwrites it by
// looking the name up in the screen. On the first screen "c" is 2 and "a" is 0; on the second "c"
// is 0 and "a" is missing. Names that are not found get 0xFFFF, so the indices fit just the screen
// bound last.
TEST_F(Q2DAnimationTest, BindingRewritesTheIndicesForEachScreen) {
    const std::vector<uint8_t> one = namedScreen({"a", "b", "c"}), two = namedScreen({"c", "x"});
    Q2DScreen first, second;
    ASSERT_TRUE(loadScreen(first, one, 0x40000));
    ASSERT_TRUE(loadScreen(second, two, 0x40000));
    PaBlock b;
    b.names = {"c", "zz", "a"};
    auto c = loadAs<Q2DAnmColorFull>(anmFile("bpa1", {b.bytes()}));
    c->bindMaterials(&first);
    EXPECT_EQ(c->getUpdateMaterialID(0), 2);
    EXPECT_EQ(c->getUpdateMaterialID(1), 0xFFFF);
    EXPECT_EQ(c->getUpdateMaterialID(2), 0);
    c->bindMaterials(&second);
    EXPECT_EQ(c->getUpdateMaterialID(0), 0);
    EXPECT_EQ(c->getUpdateMaterialID(2), 0xFFFF);
    // The screen hands the animation to the materials it names.
    first.setAnimation(c.get());
    // The animation was last bound to `second`, where "c" has index 0. Material 2 of `first` can
    // only receive it if setAnimation binds again to its own screen before handing it out.
    EXPECT_EQ(first.getMaterial(2)->getAnmRecord() != nullptr, true);
}

TEST_F(Q2DAnimationTest, ScreensHandSRTAndRegisterAnimationsToTheMaterialsTheyName) {
    Q2DScreen s;
    ASSERT_TRUE(loadScreen(s, namedScreen({"a", "b", "c", "d"}), 0x40000));
    const AnmTrack one{1, 0, 0};

    // One list entry per matrix; a name the screen lacks reaches nobody.
    TtkBlock t;
    t.first.names = {"c", "zz"};
    // Two entries of nine tracks each. They all read index 0, so one number in each value table is
    // enough.
    t.first.table.assign(18, one);
    t.first.scales = {1.0f};
    t.first.rotations = {0};
    t.first.translations = {0};
    t.first.texMtxIds = {3, 1};
    t.first.centres.assign(6, 0.5f);
    auto srt = loadAs<Q2DAnmTextureSRTKey>(anmFile("btk1", {t.bytes()}));
    s.setAnimation(srt.get());
    ASSERT_NE(s.getMaterial(2)->getAnmRecord(), nullptr);
    EXPECT_EQ(s.getMaterial(2)->getAnmRecord()->texSRT, srt.get());
    // The slot is the matrix number, 3, and the content is the position in the animation's list,
    // 0. Mixing the two up would animate the wrong matrix.
    EXPECT_EQ(s.getMaterial(2)->getAnmRecord()->texMtxEntry[3], 0);
    for (uint16_t m : {0, 1, 3}) EXPECT_EQ(s.getMaterial(m)->getAnmRecord(), nullptr) << m;

    // The colour-register list names a and b, the konst list b and c: b is
    // handed the animation once per list and ends bound through both.
    TrkBlock r;
    r.color.names = {"a", "b"};
    // The number after the four tracks is the register. "a" is entry 0 on register 1 and "b" entry
    // 1 on register 2; in the konst list "b" is entry 0 on register 0 and "c" entry 1 on register
    // 3.
    r.color.entries = {{{one, one, one, one}, 1}, {{one, one, one, one}, 2}};
    r.konst.names = {"b", "c"};
    r.konst.entries = {{{one, one, one, one}, 0}, {{one, one, one, one}, 3}};
    for (int c = 0; c < 4; c++) r.color.values[size_t(c)] = r.konst.values[size_t(c)] = {7};
    auto reg = loadAs<Q2DAnmTevRegKey>(anmFile("brk1", {r.bytes()}));
    s.setAnimation(reg.get());
    struct Case {
        uint16_t material;
        int colourRegister, colourEntry, konstRegister, konstEntry; // -1: none
    } cases[] = {{0, 1, 0, -1, -1}, {1, 2, 1, 0, 0}, {2, -1, -1, 3, 1}};
    for (const Case& c : cases) {
        const Q2DMaterialAnm* a = s.getMaterial(c.material)->getAnmRecord();
        ASSERT_NE(a, nullptr) << c.material;
        EXPECT_EQ(a->tevReg, reg.get()) << c.material;
        // All four slots of both kinds are checked, so a binding that spills into a neighbour is
        // caught. A case value of -1 equals no `i`, which makes 0xFFFF, meaning unbound, the
        // expectation for each slot.
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(a->colorRegEntry[i], i == c.colourRegister ? c.colourEntry : 0xFFFF) << c.material << " " << i;
            EXPECT_EQ(a->konstRegEntry[i], i == c.konstRegister ? c.konstEntry : 0xFFFF) << c.material << " " << i;
        }
    }
    EXPECT_EQ(s.getMaterial(3)->getAnmRecord(), nullptr) << "named in neither list";
}

TEST_F(Q2DAnimationTest, AnimatingAScreenRunsItsTransformOverTheTreeThenEveryMaterial) {
    Q2DScreen s;
    ASSERT_TRUE(loadScreen(s, namedScreen({"a", "b"}), 0x40000));
    // Made as a child of the screen, so the walk over the tree reaches it.
    auto* pane = new Q2DPane(&s, true, Q2DTagOf("p"), Q2DBox{0, 0, 10, 10});
    // Picks the entry of the transform animation that moves this pane; entry 0 is the one whose x
    // translation is 42.5.
    pane->setTransformAnmIndex(0);
    AnkBlock k;
    k.table = onlyTrack(2, {1, 0, 0});
    k.scales = {1.0f};
    k.rotations = {0};
    k.translations = {42.5f};
    auto transform = loadAs<Q2DAnmTransformKey>(anmFile("bck1", {k.bytes()}));
    PaBlock c;
    // The names are in the opposite order to the screen's. Material 0 is "a" and must get the
    // second entry, 20 to 23, so matching by position instead of by name would swap the two
    // results.
    c.names = {"b", "a"};
    c.table = beChannels({{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 1}, {1, 1}, {1, 1}});
    c.values = {{{10, 20}, {11, 21}, {12, 22}, {13, 23}}};
    auto colour = loadAs<Q2DAnmColorFull>(anmFile("bpa1", {c.bytes()}));
    s.setAnimation(transform.get());
    s.setAnimation(colour.get());
    EXPECT_EQ(pane->getTranslateX(), 0.0f) << "nothing moves before animate";
    // Setting an animation only connects it: the material keeps its 255 until animate is called.
    EXPECT_EQ(s.getMaterial(1)->getColorBlock()->getMatColor(0)->r, 255);
    s.animate();
    EXPECT_EQ(pane->getTranslateX(), 42.5f);
    EXPECT_EQ(pane->getMtx()[0][3], 42.5f) << "its matrix made again";
    const GXColor* first = s.getMaterial(0)->getColorBlock()->getMatColor(0);
    const GXColor* second = s.getMaterial(1)->getColorBlock()->getMatColor(0);
    EXPECT_EQ((std::vector<int>{first->r, first->a}), (std::vector<int>{20, 23})) << "a is the second entry";
    EXPECT_EQ((std::vector<int>{second->r, second->a}), (std::vector<int>{10, 13}));
}

TEST_F(Q2DAnimationTest, TexturePatternsListTheScreensImagesWithNullForMissingOnes) {
    zbtest::TimgFields f;
    f.width = 8, f.height = 8;
    const std::vector<uint8_t> image = zbtest::write_timg(f, std::vector<uint8_t>(8 * 8 * 4, 0x40), {});
    zbtest::RarcWriter w("arc");
    // The archive has no "two.bti", although the layout below asks for it; this makes the gap in
    // the middle of the image list.
    w.root().dir("timg", "TIMG").file("one.bti", image).file("three.bti", image);
    const std::vector<uint8_t> archive = w.build();
    const std::vector<uint8_t> layout = namedScreen({"m"}, {{2, "one.bti"}, {2, "two.bti"}, {2, "three.bti"}});
    TptBlock t;
    t.frames = 4;
    t.names = {"m"};
    t.table = {{4, 0}};
    // One number a frame, equal to the frame, so setFrame below chooses directly which place in
    // the image list is looked up.
    t.numbers = {0, 1, 2, 3}; // 3 lies past the screen's three textures
    Bytes file = anmFile("btp1", {t.bytes()});
    // The heap and archive work is done inside inChild with HCHECK for its checks, and the outcome
    // comes back in `result`, which is judged at the end.
    auto result = heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(2u << 20);
        // Mounted before the screen is loaded, so that the layout's texture names can be found.
        QKRArchive* arc = mountCopy(archive, root);
        HCHECK(arc != nullptr);
        // HCHECK does not leave the function, so the return is needed before `arc` is used.
        if (!arc) return;
        {
            // Screen and animation live in an inner block and are gone before the archive is
            // unmounted, since the images they refer to belong to it.
            Q2DScreen s;
            HCHECK(loadScreen(s, layout, 0x40000));
            std::unique_ptr<Q2DAnmBase> anm(Q2DAnmLoader::load(file.data(), uint32_t(file.size())));
            auto* p = static_cast<Q2DAnmTexPattern*>(anm.get());
            s.setAnimation(p);
            // The missing texture keeps its place as a null. Leaving it out would give a count of
            // 2 and move "three.bti" to index 1, so the pattern's number 2 would no longer find
            // it.
            HCHECK(p->getImageCount() == 3);
            HCHECK(p->getUpdateMaterialID(0) == 0);
            p->setFrame(0);
            HCHECK(p->getImage(0) != nullptr);
            p->setFrame(1);
            HCHECK(p->getImage(0) == nullptr);
            p->setFrame(2);
            HCHECK(p->getImage(0) != nullptr);
            // The images were written with an empty palette, so there is none to hand out even
            // though the image itself is present.
            HCHECK(p->getPalette(0) == nullptr);
            p->setFrame(3);
            // Number 3 is one past the list of three. It gives null, just as the gap at 1 does, so
            // a caller has to expect a null image in both cases.
            HCHECK(p->getImage(0) == nullptr);
            // Binding again rebuilds the list.
            p->bindMaterials(&s);
            // Still 3 and not 6: the old list is replaced, not added to.
            HCHECK(p->getImageCount() == 3);
        }
        arc->unmount();
    });
    EXPECT_CHILD_OK(result);
}

} // namespace

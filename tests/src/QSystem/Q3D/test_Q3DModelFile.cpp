/*
 * Checks that the in-place conversion of a big-endian model file leaves its fields in host byte
 * order. Most tests describe a model as ModelFileContents, have buildModelFile turn it into a file
 * image with the place of each block, and run the conversion over that image. They then read
 * single fields back at offsets taken from the block headers, or compare the buffer with a copy
 * made beforehand where nothing may change. Refusal tests also capture stdout, since a refused
 * file is reported there. The last test never converts: it looks at the layout of the image
 * itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "QSystem/Q3D/Q3DModelFile.h"
#include "tests/support/model_file_writer.h"

namespace {

using zbtest::ModelArray;
using zbtest::ModelFileContents;

// h16, h32 and hf read in host order, so on a little-endian host they suit only fields the
// conversion has already turned. They check no bounds: the offset must lie inside the buffer.
uint16_t h16(const std::vector<uint8_t>& b, size_t at) { return Q3DRead16(b.data() + at); }
uint32_t h32(const std::vector<uint8_t>& b, size_t at) { return Q3DRead32(b.data() + at); }
float hf(const std::vector<uint8_t>& b, size_t at) { return Q3DReadF32(b.data() + at); }
// Builds the value from big-endian bytes whatever the host, for images not yet converted and for
// fields that stay as stored. The casts come before the shifts because a byte of 0x80 or more,
// promoted to int, would reach the sign bit when shifted by 24.
uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

bool convert(std::vector<uint8_t>& b) { return Q3DConvertModelFile(b.data(), uint32_t(b.size())); }

// A model with something in every block the conversion knows.
ModelFileContents fullModel() {
    ModelFileContents s = zbtest::oneTriangleModel();
    s.infFlags = 0x1002;
    // Three formats, so the written list has a fourth entry as its end mark, which is looked for
    // at byte 48 (3 * 16).
    s.formats = {{9, 1, 4}, {10, 0, 4}, {13, 1, 3}};
    // An array's index is its slot in the VTX1 header: its offset is stored at 12 + 4 * index, so
    // array 1 is found through 16, array 3 through 24 and array 5 through 32.
    s.arrays[1] = ModelArray::floats({0, 0, 1});
    s.arrays[3] = ModelArray::bytes({1, 2, 3, 4});
    s.arrays[5] = ModelArray::halves({0x1234, 0x5678});
    // One envelope blending joints 0 and 1. The second joint and its weight are the values read
    // back, so a conversion that stopped after the first element would show.
    s.envelopes = {{{0, 0.25f}, {1, 0.75f}}};
    // Rows of a 3x4 matrix, with 2, 3 and 4 in the last column. The 3 is element 7 and so lies at
    // byte 28.
    s.inverseBinds = {{1, 0, 0, 2, 0, 1, 0, 3, 0, 0, 1, 4}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    s.drawMatrices = {{0, 0}, {1, 0}};
    zbtest::ModelJoint j;
    j.kind = 0x0102;
    j.scaleComp = 0xFF;
    j.scale[0] = 2;
    // Negative, so the test also shows that the sign survives when the 16-bit field is read back
    // as int16_t.
    j.rotation[2] = -16384;
    j.translation[1] = 7.5f;
    s.joints = {j, zbtest::ModelJoint{}};
    s.jointNames = {"root", "arm"};
    s.textures = {zbtest::ModelTexture{}};
    s.textureNames = {"skin"};
    zbtest::TexMtxEntry tm;
    tm.centre[0] = 0.5f;
    tm.rotation = 0x1234;
    s.materials.texMtxs = {tm};
    s.materials.texNos = {0x0102};
    s.materials.tevColors = {{{-1, 2, 3, 4}}};
    s.materials.nbts = {zbtest::NbtEntry{1, 2, 3, 4}};
    // Points the record's first texture slot at entry 0 of texNos. The next slot is left unset and
    // reads back as 0xFFFF.
    s.materials.records[0].texNo[0] = 0;
    s.materials.names = {"mat"};
    return s;
}

// Where a table of a block lies in the file: the block's place plus the
// offset its header holds (after conversion).
size_t tableAt(const zbtest::ModelFile& f, const std::vector<uint8_t>& b, const char* tag, size_t slot) {
    size_t blk = f.blockAt.at(tag);
    return blk + h32(b, blk + slot);
}

} // namespace

// A file of one INF1 block written out byte by byte.
TEST(Q3DModelFile, HandMadeFileConvertsOnce) {
    // The stated size of 64 is the 32-byte file header plus one 32-byte block. The block starts at
    // byte 32, so its hierarchy offset of 24 leads to byte 56.
    std::vector<uint8_t> b = {
        'Q', '3', 'D', '2', 'b', 'm', 'd', '3', 0, 0,    0,    64,   0, 0, 0, 1,  // magic, kind, size, one block
        0,   0,   0,   0,   0,   0,   0,   0,   0, 0,    0,    0,    0, 0, 0, 0,  // not read
        'I', 'N', 'F', '1', 0,   0,   0,   32,  0, 2,    0xAB, 0xCD, 0, 0, 0, 5,  // tag, size, flags 2, groups 5
        0,   0,   0,   7,   0,   0,   0,   24,  0, 0x10, 0,    3,    0, 0, 0, 0}; // vertices 7, hierarchy at 24
    ASSERT_TRUE(convert(b));
    EXPECT_EQ(h32(b, 0), kQ3DModelMagic);
    EXPECT_EQ(h32(b, 4), kQ3DKindBmd3);
    EXPECT_EQ(be32(b, 8), 64u) << "the size stays as stored";
    EXPECT_EQ(h32(b, 12), 1u);
    EXPECT_EQ(h32(b, 32), kQ3DTagINF1);
    EXPECT_EQ(h32(b, 36), 32u);
    EXPECT_EQ(h16(b, 40), 2u);
    EXPECT_EQ(b[42], 0xAB) << "unread bytes stay";
    EXPECT_EQ(h32(b, 44), 5u);
    EXPECT_EQ(h32(b, 48), 7u);
    EXPECT_EQ(h16(b, 56), 0x10u);
    EXPECT_EQ(h16(b, 58), 3u);

    // A second swap on a little-endian host would put the stored order back, for example turning
    // the group count 5 into 0x05000000, so the whole buffer is compared and not just the result.
    std::vector<uint8_t> once = b;
    ASSERT_TRUE(convert(b)) << "a converted file is accepted";
    EXPECT_EQ(b, once) << "and never converted twice";
}

TEST(Q3DModelFile, NotAModelFile) {
    // Long enough to hold a whole file header, so the wrong magic is what gets the buffer refused
    // and not its length.
    std::vector<uint8_t> b(64, 0);
    std::memcpy(b.data(), "J3D2", 4);
    std::vector<uint8_t> before = b;
    EXPECT_FALSE(convert(b));
    EXPECT_EQ(b, before);
    EXPECT_FALSE(Q3DConvertModelFile(nullptr, 64));
}

TEST(Q3DModelFile, EveryBlockInHostOrder) {
    zbtest::ModelFile f = zbtest::buildModelFile(fullModel());
    std::vector<uint8_t>& b = f.bytes;
    ASSERT_TRUE(convert(b));

    // JNT1: the record's fields; the scale-compensation byte stays as stored.
    size_t rec = tableAt(f, b, "JNT1", 12);
    // In the joint record the scale starts at byte 4, the rotation at 16 and the translation at
    // 24. Thus rotation[2] is at 16 + 2 * 2 = 20 and translation[1] at 24 + 4 = 28.
    EXPECT_EQ(h16(b, rec), 0x0102u);
    EXPECT_EQ(b[rec + 2], 0xFF);
    EXPECT_EQ(hf(b, rec + 4), 2.0f);
    EXPECT_EQ(int16_t(h16(b, rec + 20)), -16384);
    EXPECT_EQ(hf(b, rec + 28), 7.5f);
    EXPECT_EQ(h16(b, tableAt(f, b, "JNT1", 16) + 2), 1u);
    // The name table starts with a 4-byte head holding the count, followed by 4-byte entries whose
    // second half is the string's offset from the table's start. For the second name that half
    // lies at 4 + 4 + 2 = 10.
    size_t names = tableAt(f, b, "JNT1", 20);
    EXPECT_EQ(h16(b, names), 2u);
    EXPECT_STREQ(reinterpret_cast<const char*>(b.data() + names + h16(b, names + 10)), "arm");

    // VTX1: floats, 16-bit coordinates, colour bytes as stored, format list.
    EXPECT_EQ(hf(b, tableAt(f, b, "VTX1", 12) + 12), 1.0f);
    EXPECT_EQ(hf(b, tableAt(f, b, "VTX1", 16) + 8), 1.0f);
    EXPECT_EQ(b[tableAt(f, b, "VTX1", 24)], 1);
    EXPECT_EQ(h16(b, tableAt(f, b, "VTX1", 32)), 0x1234u);
    // Entries are 16 bytes long and begin with the attribute: byte 16 is the second entry, and
    // byte 48 is the 255 that ends the list.
    size_t fmt = tableAt(f, b, "VTX1", 8);
    EXPECT_EQ(h32(b, fmt + 16), 10u);
    EXPECT_EQ(h32(b, fmt + 48), 255u);

    // EVP1 and DRW1.
    EXPECT_EQ(h16(b, tableAt(f, b, "EVP1", 16) + 2), 1u);
    EXPECT_EQ(hf(b, tableAt(f, b, "EVP1", 20) + 4), 0.75f);
    EXPECT_EQ(hf(b, tableAt(f, b, "EVP1", 24) + 28), 3.0f);
    EXPECT_EQ(b[tableAt(f, b, "DRW1", 12) + 1], 1);
    EXPECT_EQ(h16(b, f.blockAt.at("DRW1") + 8), 2u);

    // SHP1: record, descriptor list, group and draw records.
    size_t shp = tableAt(f, b, "SHP1", 12);
    EXPECT_EQ(h16(b, shp + 2), 1u);
    EXPECT_EQ(hf(b, shp + 12), 1.0f);
    EXPECT_EQ(h32(b, tableAt(f, b, "SHP1", 24)), 9u);
    EXPECT_EQ(h32(b, tableAt(f, b, "SHP1", 40)), 32u);
    // The primitive stays big-endian.
    EXPECT_EQ(b[tableAt(f, b, "SHP1", 32) + 2], 3);

    // MAT3: the record's 16-bit fields, its first bytes as stored; tables.
    size_t mat = tableAt(f, b, "MAT3", 12);
    EXPECT_EQ(b[mat], 1);
    EXPECT_EQ(b[mat + 1], 0xFF);
    EXPECT_EQ(h16(b, mat + 132), 0u) << "texture-number index 0";
    EXPECT_EQ(h16(b, mat + 134), 0xFFFFu);
    EXPECT_EQ(h16(b, tableAt(f, b, "MAT3", 72)), 0x0102u);
    EXPECT_EQ(int16_t(h16(b, tableAt(f, b, "MAT3", 80))), -1);
    // The values set in fullModel come back at their places in the entry: centre[0] at 4 and the
    // rotation at 24.
    size_t tm = tableAt(f, b, "MAT3", 64);
    EXPECT_EQ(hf(b, tm + 4), 0.5f);
    EXPECT_EQ(h16(b, tm + 24), 0x1234u);
    EXPECT_EQ(hf(b, tm + 36), 1.0f);
    EXPECT_EQ(hf(b, tableAt(f, b, "MAT3", 128) + 8), 3.0f);

    // TEX1: the header converted and marked; texels as stored.
    size_t tex = tableAt(f, b, "TEX1", 12);
    // The image offset at byte 28 counts from this texture header, not from the block, which is
    // why it is added to tex below.
    EXPECT_EQ(h16(b, tex + 2), 8u);
    EXPECT_EQ(b[tex + 25], kQ3DTexConvertedMark);
    EXPECT_EQ(b[tex + h32(b, tex + 28)], 0x10);
}

// The arrays' element rules, as a table of formats and what becomes of the
// array's first element.
TEST(Q3DModelFile, VertexArrayUnits) {
    struct Case {
        const char* what;
        // Attribute, component count, component type. In these cases types 0 and 1 are single
        // bytes, 2 and 3 are 16-bit values and 4 is float; the type decides the size of the unit
        // that is swapped.
        std::vector<zbtest::ModelVertexFormat> formats;
        // Slots 1 and 2 both hold normals, described by attribute 10. Where the list has no such
        // entry the array counts as floats, even if the positions are 16-bit as in the NBT case.
        int slot;
        ModelArray array;
        // At most one of the two is set in a case; with neither, the bytes must stay as they are.
        bool swapped16, swapped32;
    } cases[] = {
        {"normal missing from the list: floats", {{9, 1, 4}}, 1, ModelArray::floats({1, 0, 0}), false, true},
        {"signed 16-bit normals", {{10, 0, 3}}, 1, ModelArray::halves({0x0102, 0, 0}), true, false},
        {"unsigned 16-bit positions", {{9, 1, 2}}, 0, ModelArray::halves({0x0102, 0, 0}), true, false},
        {"8-bit positions stay", {{9, 1, 0}}, 0, ModelArray::bytes({1, 2, 3, 4}), false, false},
        {"NBT floats", {{9, 1, 3}}, 2, ModelArray::floats({1}), false, true},
        {"8-bit coordinates stay", {{13, 1, 1}}, 5, ModelArray::bytes({1, 2, 3, 4}), false, false},
        {"float coordinates", {{13, 1, 4}}, 5, ModelArray::floats({2}), false, true},
    };
    for (const Case& k : cases) {
        ModelFileContents s = zbtest::oneTriangleModel();
        s.formats = k.formats;
        s.arrays[k.slot] = k.array;
        zbtest::ModelFile f = zbtest::buildModelFile(s);
        std::vector<uint8_t> before = f.bytes;
        ASSERT_TRUE(convert(f.bytes)) << k.what;
        size_t at = tableAt(f, f.bytes, "VTX1", 12 + 4 * k.slot);
        // Both words are read with be32, so they show the order of the bytes in memory and not a
        // host value.
        uint32_t stored = be32(before, at);
        uint32_t now = be32(f.bytes, at);
        uint32_t expect = stored;
        if (k.swapped32) expect = __builtin_bswap32(stored);
        // Swaps the bytes within each half: the halves 0x0102 and 0 are stored as 0x01020000 and
        // must become 0x02010000. A 32-bit swap would give 0x00000201 instead.
        if (k.swapped16) expect = (stored >> 8 & 0x00FF00FF) | (stored << 8 & 0xFF00FF00);
        // On a big-endian host the stored order is already the host's, so no byte may move.
        if (std::endian::native == std::endian::big) expect = stored;
        EXPECT_EQ(now, expect) << k.what;
    }
}

TEST(Q3DModelFile, EnvelopeFreeBlockConvertsItsMatricesOnly) {
    ModelFileContents s = zbtest::oneTriangleModel();
    // The block has no envelopes but still holds a matrix, so a count of 0 must not end its
    // conversion early. The last of the twelve floats, at byte 11 * 4 = 44, shows that the whole
    // matrix was reached.
    s.inverseBinds = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
    zbtest::ModelFile f = zbtest::buildModelFile(s);
    ASSERT_TRUE(convert(f.bytes));
    EXPECT_EQ(h16(f.bytes, f.blockAt.at("EVP1") + 8), 0u);
    EXPECT_EQ(hf(f.bytes, tableAt(f, f.bytes, "EVP1", 24) + 44), 12.0f);
}

TEST(Q3DModelFile, IndirectRecordsOnlyWellPastTheNameTable) {
    // An empty name table is 4 bytes, so the records right after it are too
    // close to count; one name moves them far enough.
    for (bool farEnough : {true, false}) {
        ModelFileContents s = zbtest::oneTriangleModel();
        zbtest::IndirectEntry ind;
        ind.present = 1;
        ind.matrices[0].m[0] = 0.25f;
        s.materials.indirect = {ind};
        if (farEnough) s.materials.names = {"m"};
        zbtest::ModelFile f = zbtest::buildModelFile(s);
        size_t mat = f.blockAt.at("MAT3");
        // The MAT3 header holds the indirect records' offset at 24, and a record's first matrix
        // starts 20 bytes in. The place is worked out with be32 here, before the conversion turns
        // the header.
        size_t m0 = mat + be32(f.bytes, mat + 24) + 20;
        std::vector<uint8_t> before = f.bytes;
        ASSERT_TRUE(convert(f.bytes));
        // The two words are equal when the matrix was left alone. 0.25f is 0x3E800000, which
        // differs from its byte-swapped form, so a conversion cannot go unnoticed on a
        // little-endian host.
        EXPECT_EQ(be32(f.bytes, m0) == be32(before, m0), !farEnough || std::endian::native == std::endian::big);
    }
}

TEST(Q3DModelFile, UnknownBlocksAndMarkedTexturesStayUntouched) {
    ModelFileContents s = zbtest::oneTriangleModel();
    // Eight bytes of content after the 8-byte block head. The head's tag is still expected in host
    // order, while the content must keep its stored bytes.
    s.rawBlocks["XTRA"] = {0, 0, 0, 1, 0, 0, 0, 2};
    s.order.push_back("XTRA");
    s.textures = {zbtest::ModelTexture{}};
    zbtest::ModelFile f = zbtest::buildModelFile(s);
    // The first texture header follows the 32-byte block header.
    size_t tex = f.blockAt.at("TEX1") + 32;
    // Set before the conversion, so the header's fields are still big-endian and must remain so:
    // the mark alone decides, not the values.
    f.bytes[tex + 25] = kQ3DTexConvertedMark;
    std::vector<uint8_t> before = f.bytes;
    ASSERT_TRUE(convert(f.bytes));
    size_t x = f.blockAt.at("XTRA");
    EXPECT_EQ(h32(f.bytes, x), Q3DKindCode("XTRA"));
    EXPECT_TRUE(std::equal(before.begin() + x + 8, before.begin() + x + 16, f.bytes.begin() + x + 8));
    EXPECT_TRUE(std::equal(before.begin() + tex, before.begin() + tex + 32, f.bytes.begin() + tex))
        << "a texture header marked as converted is left alone";
}

// Vertex values a shape list sends directly reach the translator in host
// order; indices and the command fields stay big-endian.
TEST(Q3DModelFile, DirectShapeValues) {
    ModelFileContents s = zbtest::oneTriangleModel();
    s.formats = {{9, 1, 4}, {13, 1, 3}};
    // Pairs of attribute and how it is sent: 1 puts the value itself in the list, 3 a 16-bit
    // index. The index is two bytes wide because of the 3 here, whatever the type in the format
    // list.
    s.shapes[0].descriptors = {{0, 1}, {9, 1}, {13, 3}};
    zbtest::BeWriter dl;
    // Bytes of the list: command at 0, vertex count at 1 and 2, matrix index at 3, three position
    // floats from 4 to 15, coordinate index at 16 and 17. The third float is therefore at 4 + 8 =
    // 12.
    dl.u8(0x90).u16(1).u8(6).f32(1.5f).f32(2.5f).f32(3.5f).u16(0x0007);
    s.shapes[0].groups[0].displayList = dl.data();
    zbtest::ModelFile f = zbtest::buildModelFile(s);
    ASSERT_TRUE(convert(f.bytes));
    size_t list = tableAt(f, f.bytes, "SHP1", 32);
    EXPECT_EQ(f.bytes[list + 1], 0);
    EXPECT_EQ(f.bytes[list + 2], 1) << "the vertex count stays big-endian";
    EXPECT_EQ(f.bytes[list + 3], 6) << "the matrix index byte";
    EXPECT_EQ(hf(f.bytes, list + 4), 1.5f);
    EXPECT_EQ(hf(f.bytes, list + 12), 3.5f);
    EXPECT_EQ(f.bytes[list + 17], 7) << "a 16-bit index stays big-endian";
}

TEST(Q3DModelFile, DisplayListTablesReachTheFactoryInHostOrder) {
    ModelFileContents s = zbtest::oneTriangleModel();
    s.kind = "bdl4";
    zbtest::DisplayListMaterial m;
    // The length of 32 and the six patch offsets below are chosen to be found again: they are the
    // 32 and the 6 read from the converted tables.
    m.list.assign(32, 0);
    m.patchOffsets = {1, 2, 3, 4, 5, 6};
    s.displayLists = {m};
    s.order = {"INF1", "VTX1", "EVP1", "DRW1", "JNT1", "SHP1", "MAT3", "MDL3"};
    zbtest::ModelFile f = zbtest::buildModelFile(s);
    ASSERT_TRUE(convert(f.bytes));
    size_t mdl = f.blockAt.at("MDL3");
    EXPECT_EQ(h16(f.bytes, mdl + 8), 1u);
    // Table offsets in this header count from the start of the block, so mdl is added to each one.
    size_t recs = mdl + h32(f.bytes, mdl + 12);
    EXPECT_EQ(h32(f.bytes, recs + 4), 32u);
    EXPECT_EQ(h16(f.bytes, mdl + h32(f.bytes, mdl + 16) + 10), 6u);
    EXPECT_EQ(h32(f.bytes, mdl + h32(f.bytes, mdl + 20)), 0x3CF3CF00u);
}

TEST(Q3DModelFile, CutShortFilesAreRefusedUntouched) {
    zbtest::ModelFile f = zbtest::buildModelFile(fullModel());
    // Tries every length below 64, which takes in the file header and the start of the first
    // block, then every seventh one. The full length is never reached, so each try must fail.
    for (size_t len = 0; len < f.bytes.size(); len += (len < 64 ? 1 : 7)) {
        std::vector<uint8_t> b(f.bytes.begin(), f.bytes.begin() + len);
        std::vector<uint8_t> before = b;
        // Each capture has to be ended by GetCapturedStdout before the next one starts, so nothing
        // may leave the loop body between the two calls.
        testing::internal::CaptureStdout();
        bool ok = Q3DConvertModelFile(b.data(), uint32_t(b.size()));
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(ok) << len;
        EXPECT_EQ(b, before) << len;
        // With fewer than four bytes there is no whole magic to recognise, so no message is asked
        // for.
        if (len >= 4) {
            EXPECT_NE(out.find("not loaded"), std::string::npos) << len;
        }
    }
}

// Counts and offsets that do not fit, each in a fresh copy of the file.
TEST(Q3DModelFile, CorruptFilesAreRefusedUntouched) {
    zbtest::ModelFile f = zbtest::buildModelFile(fullModel());
    struct Spoil {
        const char* tag;
        // Counted from the start of the block. The replacement bytes are big-endian, since they go
        // into the image before it is converted.
        size_t at;
        std::vector<uint8_t> bytes;
        // Part of the line the refusal prints, or null when the changed file must still be
        // accepted.
        const char* message;
    } spoils[] = {
        {"INF1", 4, {0x7F, 0, 0, 0}, "runs past the end of the file"},
        {"INF1", 4, {0, 0, 0, 4}, "runs past the end of the file"},
        {"JNT1", 8, {0xFF, 0xFF}, "joint records run past"},
        {"SHP1", 12, {0x7F, 0, 0, 0}, "outside its block"},
        {"DRW1", 8, {0x40, 0}, "run past their block"},
        {"EVP1", 8, {0x10, 0}, "run past their block"},
        {"TEX1", 8, {0x01, 0}, "texture headers run past"},
        {"JNT1", 20, {0, 0, 0, 0}, nullptr}, // no name table: fine
    };
    for (const Spoil& sp : spoils) {
        std::vector<uint8_t> b = f.bytes;
        std::copy(sp.bytes.begin(), sp.bytes.end(), b.begin() + f.blockAt.at(sp.tag) + sp.at);
        // Taken after the damage is done, so the comparison shows that a refusal leaves no
        // half-converted block behind.
        std::vector<uint8_t> before = b;
        testing::internal::CaptureStdout();
        bool ok = convert(b);
        std::string out = testing::internal::GetCapturedStdout();
        if (!sp.message) {
            EXPECT_TRUE(ok);
            continue;
        }
        EXPECT_FALSE(ok) << sp.tag << " " << sp.at;
        EXPECT_EQ(b, before) << sp.tag;
        EXPECT_NE(out.find(sp.message), std::string::npos) << out;
        // A refusal prints exactly one line; a second message from a later check would be counted
        // here.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    }
    // A material naming a record past the records.
    std::vector<uint8_t> b = f.bytes;
    size_t mat = f.blockAt.at("MAT3");
    // The table at header offset 16 gives each material its record as a 16-bit number. The + 1
    // picks the low byte of the first entry, making it record 5.
    b[mat + be32(b, mat + 16) + 1] = 5;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(convert(b));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("names a record"), std::string::npos);
}

TEST(Q3DModelFile, BlockWalker) {
    zbtest::ModelFile f = zbtest::buildModelFile(zbtest::oneTriangleModel());
    // The walker is given a converted file: the kind and tags it returns are compared with
    // host-order constants.
    ASSERT_TRUE(convert(f.bytes));
    Q3DModelBlockWalker w(f.bytes.data(), uint32_t(f.bytes.size()));
    EXPECT_EQ(w.kind(), kQ3DKindBmd3);
    std::vector<uint32_t> tags;
    for (Q3DModelBlock blk; w.next(blk);) tags.push_back(blk.tag);
    EXPECT_EQ(tags.size(), 8u);
    EXPECT_EQ(tags[5], kQ3DTagSHP1);
    // Ten bytes into JNT1 the block's tag and size can still be read but its content is cut off.
    // The four blocks before it are returned and JNT1 is not.
    Q3DModelBlockWalker cut(f.bytes.data(), uint32_t(f.blockAt.at("JNT1") + 10));
    tags.clear();
    for (Q3DModelBlock blk; cut.next(blk);) tags.push_back(blk.tag);
    EXPECT_EQ(tags.size(), 4u) << "the walk ends before a block that runs past the length";
    EXPECT_EQ(Q3DModelFileSize(f.bytes.data()), f.bytes.size());
}

namespace {

// The models the sample disc and the draw runs are made of, each with a
// texture whose image a material's texture register points at.
struct AlignedCase {
    const char* what;
    zbtest::ModelFileContents contents;
};

std::vector<AlignedCase> texturedModels() {
    std::vector<AlignedCase> cases;
    cases.push_back(
        {"the textured ground", zbtest::courseMapModel(400, {60, 160, 60, 255}, 60, {120, 60, 200, 255}, "tex_back_v",
                                                       zbtest::GroundPaint::own_colour_texture)});
    cases.push_back({"a textured box", zbtest::texturedBoxModel("body", "skin")});
    cases.push_back({"every block", fullModel()});
    return cases;
}

} // namespace

// The console's texture address register holds an address in 32-byte units:
// every block starts on a 32-byte boundary of the file, and so does each
// texture image, which lies where its header says.
TEST(Q3DModelFile, BlocksAndTextureImagesLieOn32ByteBoundaries) {
    for (const AlignedCase& c : texturedModels()) {
        SCOPED_TRACE(c.what);
        // Not converted, so the offsets below are read with be32.
        const zbtest::ModelFile f = zbtest::buildModelFile(c.contents);
        for (const auto& [tag, at] : f.blockAt) EXPECT_EQ(at % 32, 0u) << tag;
        const size_t tex1 = f.blockAt.at("TEX1");
        const size_t headers = tex1 + be32(f.bytes, tex1 + 12);
        for (size_t i = 0; i < c.contents.textures.size(); i++) {
            const size_t header = headers + 32 * i;
            // The offset counts from the texture's own header, and headers are 32 bytes apart. Two
            // textures sharing one image would thus hold offsets that differ by 32.
            const size_t image = header + be32(f.bytes, header + 28);
            EXPECT_EQ(image % 32, 0u) << "texture " << i;
            const std::vector<uint8_t>& texels = c.contents.textures[i].texels;
            // Skips textures with no texels of their own to compare, and keeps the comparison
            // below from reading past the end of the file.
            if (texels.empty() || image + texels.size() > f.bytes.size()) continue;
            EXPECT_TRUE(std::equal(texels.begin(), texels.end(), f.bytes.begin() + std::ptrdiff_t(image)))
                << "texture " << i << " is not where its header points";
        }
    }
}

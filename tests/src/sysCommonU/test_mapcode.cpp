/*
 * Checks how a map code packs three fields into one byte, and how arrays of codes are read, copied
 * onto a mesh's triangles and written. Codes go to triangles by position in the array. One
 * CodeArray object serves several reads, and its storage is released by hand after each use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MapCode/MapCode.h"
#include "Sys/CollTables.h"
#include "coll_test_util.h"
#include "tests/support/collision_files.h"

using colltest::BytesStream;
using colltest::Mesh;

TEST(MapCode, FieldsAndSetCode) {
    struct Case {
        int attr, slip, flag;
        uint8_t want;
    };
    const Case cases[] = {
        {15, 3, 1, 0x7F}, {16, 0, 0, 0x00}, // the attribute is masked
        {0, 4, 0, 0x40},                    // the slip code spills into the no-bury bit
        {5, 2, 0, 0x25},  {1, 2, 1, 0x61},  {3, 0, 1, 0x43},
    };
    for (const auto& c : cases) {
        MapCode::Code code;
        // The attribute takes bits 0 to 3, the slip code starts at bit 4 and the flag is bit 6:
        // (5, 2, 0) gives 5 + 0x20 = 0x25.
        code.setCode(c.attr, c.slip, c.flag);
        EXPECT_EQ(code.code, c.want) << c.attr << " " << c.slip << " " << c.flag;
    }
    MapCode::Code spill;
    spill.setCode(0, 4, 0);
    EXPECT_EQ(spill.getSlipCode(), 0);
    EXPECT_EQ(spill.isUnburiable(), 1);
    // Bit 7 is set here too, and no getter lets it through.
    MapCode::Code all(0xFF);
    EXPECT_EQ(all.getAttribute(), 15);
    EXPECT_EQ(all.getSlipCode(), 3);
    EXPECT_EQ(all.isUnburiable(), 1);
}

TEST(MapCode, ReadsMapCodeFilesAndAppliesThem) {
    Mesh m({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}});
    // One code per triangle: every field reads back as stored.
    BytesStream in(zbtest::coll::writeMapCodes({0x7F, 0x25, 0x43}));
    MapCode::Mgr::CodeArray codes;
    codes.read(in.stream);
    ASSERT_EQ(codes.num, 3);
    codes.applyTo(m.tt);
    EXPECT_EQ(m[0].code.getAttribute(), 15);
    EXPECT_EQ(m[1].code.getSlipCode(), 2);
    EXPECT_EQ(m[1].code.getAttribute(), 5);
    EXPECT_EQ(m[2].code.isUnburiable(), 1);
    EXPECT_EQ(m[2].code.getAttribute(), 3);
    colltest::releaseArray(codes);

    // Fewer codes than triangles: the rest keep 0.
    Mesh fresh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}});
    // A four-byte count, high byte first, then one byte per code.
    const std::vector<uint8_t> pinned = {0, 0, 0, 1, 0x31};
    EXPECT_EQ(zbtest::coll::writeMapCodes({0x31}), pinned);
    BytesStream one(pinned);
    codes.read(one.stream);
    codes.applyTo(fresh.tt);
    EXPECT_EQ(fresh[0].code.code, 0x31);
    EXPECT_EQ(fresh[1].code.code, 0);
    EXPECT_EQ(fresh[2].code.code, 0);
    colltest::releaseArray(codes);

    // More codes than triangles: the copy stops at the table's end.
    BytesStream many(zbtest::coll::writeMapCodes({1, 2, 3, 4, 5, 6}));
    codes.read(many.stream);
    codes.applyTo(fresh.tt);
    // The table held 0x31, 0, 0 from the previous step; codes 1, 2, 3 replace them and 4 to 6 go
    // unused.
    EXPECT_EQ(fresh[2].code.code, 3);
    colltest::releaseArray(codes);
}

TEST(MapCode, WritesBinaryAndText) {
    MapCode::Mgr::CodeArray codes;
    codes.name = "codes";
    codes.alloc(2);
    // 200 is above 0x7F, so this shows that the whole byte is written, not just the three fields.
    MapCode::Code a(0x7F), b(200);
    codes.addOne(a);
    codes.addOne(b);
    std::vector<uint8_t> buf(256, 0);
    RamStream bin(buf.data(), int(buf.size()));
    codes.write(bin);
    EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + bin.position),
              (std::vector<uint8_t>{0, 0, 0, 2, 0x7F, 200}));

    RamStream text(buf.data(), int(buf.size()));
    text.mode = STREAM_MODE_TEXT;
    text.tabDepth = 0;
    codes.write(text);
    // Position bounds the comparison, since the buffer still holds older bytes further on. Codes
    // appear in decimal, followed by index/count.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf.data()), size_t(text.position)),
              "# codes\r\n{\r\n\t2 \r\n\t127 # 0/2\r\n\t200 # 1/2\r\n}\r\n");
    colltest::releaseArray(codes);
}

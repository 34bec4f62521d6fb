/*
 * Checks four-character codes and bit flag arrays, in memory and through RamStream. The stream
 * cases write into a local block and check the raw bytes or characters. Reading back goes through
 * a second stream over the same memory, because the first one's position already stands at the end
 * of its output. A stream works in binary form unless its mode is set to text.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BitFlagArray.h"
#include "ID32.h"
#include "Stream.h"

namespace {

TEST(ID32, CodeHasTheFirstCharacterMostSignificant) {
    ID32 id(makeID32("abcd"));
    EXPECT_EQ(id.getID(), 0x61626364u);
    EXPECT_STREQ(id.str, "abcd");
    EXPECT_TRUE(id == 0x61626364u);
    EXPECT_FALSE(id != 0x61626364u);
    EXPECT_STREQ(ID32().str, "none");
    EXPECT_EQ(ID32().getID(), makeID32("none"));
    EXPECT_EQ(ID32::EOF_CODE, 0x5F656F66u);
    EXPECT_TRUE(ID32(ID32::EOF_CODE).isEof());
    EXPECT_FALSE(id.isEof());

    id = makeID32("wxyz");
    char out[5];
    id.copyString(out);
    EXPECT_STREQ(out, "wxyz");
    // A direct write to str needs updateID to carry it into the code; a direct write to code needs
    // updateString for the reverse.
    std::memcpy(id.str, "p012", 4);
    id.updateID();
    EXPECT_EQ(id.getID(), makeID32("p012"));
    id.code = makeID32("q345");
    id.updateString();
    EXPECT_STREQ(id.str, "q345");
}

TEST(ID32, MatchWithWildcard) {
    const uint32_t pattern = makeID32("ab**");
    EXPECT_TRUE(ID32(makeID32("abcd")).match(pattern, '*'));
    EXPECT_TRUE(ID32(makeID32("abzz")).match(pattern, '*'));
    EXPECT_FALSE(ID32(makeID32("axcd")).match(pattern, '*'));
    EXPECT_TRUE(ID32(makeID32("abcd")).match(makeID32("****"), '*'));
}

TEST(ID32, BinaryFormWritesTheFourthCharacterFirst) {
    uint8_t block[8] = {};
    RamStream out(block, 8);
    ID32(makeID32("abcd")).write(out);
    ID32(ID32::EOF_CODE).write(out);
    // The low byte goes out first: 0x61626364 gives 64 63 62 61, "dcba".
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 8), "dcbafoe_");

    RamStream in(block, 8);
    ID32 a, b;
    a.read(in);
    b.read(in);
    EXPECT_STREQ(a.str, "abcd");
    EXPECT_EQ(a.getID(), makeID32("abcd"));
    EXPECT_TRUE(b.isEof());
}

TEST(ID32, TextForm) {
    char block[16] = {};
    RamStream out(block, 16);
    out.mode = STREAM_MODE_TEXT;
    ID32(makeID32("abcd")).write(out);
    EXPECT_EQ(std::string(block, size_t(out.position)), "{abcd} ");

    std::string text = "{abcd} abcdef ab p001";
    RamStream in(text.data(), int(text.size()));
    in.mode = STREAM_MODE_TEXT;
    ID32 ids[4];
    // Braces are dropped, and "abcdef" is consumed whole though four characters are kept, so the
    // third read starts at "ab".
    for (auto& id : ids) id.read(in);
    EXPECT_STREQ(ids[0].str, "abcd");
    EXPECT_STREQ(ids[1].str, "abcd");
    EXPECT_EQ(ids[2].getID(), 0x61620000u); // a short token is padded with zeros
    EXPECT_EQ(ids[3].getID(), makeID32("p001"));
}

TEST(BitFlagArray, BitsAndBytes) {
    uint8_t buf[3] = {0xAA, 0xAA, 0xAA};
    BitFlagArray flags(16, buf);
    // The size fits count / 8 + 1, so 16 flags need a third byte in the caller's buffer.
    EXPECT_EQ(flags.byteLength, 3);
    flags.clearAll();
    // Flag 15 is bit 7 of byte 15 / 8 = 1, hence 0x80.
    flags.setFlag(15);
    EXPECT_EQ(buf[1], 0x80);
    flags.setFlag(0);
    flags.setFlag(9);
    EXPECT_EQ(buf[0], 0x01);
    EXPECT_EQ(buf[1], 0x82);
    EXPECT_TRUE(flags.isFlag(9));
    flags.resetFlag(9);
    EXPECT_FALSE(flags.isFlag(9));
    flags.setAll();
    EXPECT_EQ(buf[2], 0xFF);
    // Bits past the buffer change nothing.
    flags.clearAll();
    flags.setFlag(24);
    flags.setFlag(60000);
    EXPECT_FALSE(flags.isFlag(60000));
    EXPECT_EQ(buf[0] | buf[1] | buf[2], 0);

    // With a null buffer the array allocates its own, which this test frees with delete[].
    BitFlagArray own(7, nullptr);
    EXPECT_EQ(own.byteLength, 1);
    ASSERT_NE(own.buffer, nullptr);
    own.clearAll();
    own.setFlag(6);
    EXPECT_EQ(own.buffer[0], 0x40);
    delete[] own.buffer;

    BitFlagArray none;
    EXPECT_EQ(none.buffer, nullptr);
    EXPECT_EQ(none.byteLength, 0);
    EXPECT_FALSE(none.isFlag(0));
}

TEST(BitFlagArray, ReadsAndWritesEachByte) {
    uint8_t src[2] = {0x05, 0xF0};
    BitFlagArray flags(8, src);
    char text[32] = {};
    RamStream t(text, 32);
    t.mode = STREAM_MODE_TEXT;
    flags.write(t);
    EXPECT_EQ(std::string(text, size_t(t.position)), "5 240 ");

    uint8_t bin[2] = {};
    RamStream b(bin, 2);
    flags.write(b);
    EXPECT_EQ(bin[0], 0x05);
    EXPECT_EQ(bin[1], 0xF0);

    uint8_t dst[2] = {};
    BitFlagArray back(8, dst);
    // The length is what was written, so the zeros after it are not parsed.
    RamStream r(text, t.position);
    r.mode = STREAM_MODE_TEXT;
    back.read(r);
    EXPECT_EQ(dst[0], 0x05);
    EXPECT_EQ(dst[1], 0xF0);
}

} // namespace

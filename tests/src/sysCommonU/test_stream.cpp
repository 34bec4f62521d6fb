/*
 * Drives RamStream over plain memory and checks both of its forms: blank-separated tokens in text
 * mode and raw values in binary mode. TextIn feeds text in and Out collects what is written, so a
 * test can compare exact bytes or hand one's output to the other. The position is the state they
 * turn on: reads and writes move it, so the order of calls within a test is part of what is
 * checked. Reads or writes past the bound, and strings too long for their buffer, are expected to
 * end the program and are wrapped in panicsWith with the text to look for.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Stream.h"
#include "tests/src/sysCommonU/panic_expect.h"

using namespace std::string_literals;

namespace {

// A text stream over a copy of `text`, bounded by its length unless told
// otherwise.
struct TextIn {
    // data is declared before s and so is built first, which lets s take the address and length of
    // the finished copy. Swapping the two members would hand s a pointer from a string not yet
    // built. A bound of -1 means no bound.
    explicit TextIn(std::string text, bool bounded = true)
        : data(std::move(text)), s(data.data(), bounded ? int(data.size()) : -1) {
        s.mode = STREAM_MODE_TEXT;
        s.tabDepth = 0;
    }
    std::string data;
    RamStream s;
};

// A writer over a fixed block; `text()` gives what has been written.
struct Out {
    // With the default bound of -1 the stream has no limit to check, so a test must keep its
    // output within the 4096 bytes of block.
    explicit Out(uint32_t mode, int bound = -1) : block(4096, 0), s(block.data(), bound) {
        s.mode = mode;
        s.tabDepth = 0;
    }
    // The length comes from the position and not from a NUL, so binary output with zero bytes in
    // it comes back whole.
    std::string text() const { return std::string(block.data(), size_t(s.position)); }
    std::vector<char> block;
    RamStream s;
};

TEST(StreamText, TokensNumbersAndCommentsWithCrLf) {
    TextIn in("{abcd} 4 17 \t# comment\r\nnext");
    EXPECT_STREQ(in.s.getNextToken(), "abcd");
    EXPECT_EQ(in.s.readInt(), 4);
    EXPECT_EQ(in.s.readInt(), 17);
    // A token takes the one separator that ends it and no more: the blank after 17 is gone and the
    // tab is next.
    EXPECT_EQ(in.data.substr(size_t(in.s.position), 2), "\t#");
    // In text mode this skips by line, not by count: even with 0 it passes the comment and stops
    // just after the CR. The LF left over is blank space to the next token.
    in.s.skipReading(0);
    EXPECT_EQ(in.data[size_t(in.s.position)], '\n');
    EXPECT_STREQ(in.s.getNextToken(), "next");
}

TEST(StreamText, SeparatorsBracesAndComments) {
    // Braces end a token as a blank does, so "cd{ef}" gives "cd" and "ef". A "#" also ends a word,
    // and its comment runs to a CR or an LF, whichever comes first. A NUL separates too, and the s
    // suffix keeps it inside the string; other control bytes and bytes above 0x7F belong to the
    // token.
    struct Case {
        std::string text;
        std::vector<std::string> tokens;
    } cases[] = {
        {"\t\r\n# a whole comment line\r\n   x ", {"x"}},
        {"word#rest of line is skipped\r\nafter ", {"word", "after"}},
        {"17}  {ab}cd{ef} ", {"17", "ab", "cd", "ef"}},
        {"# one\r\n# two\n# three\rlast ", {"last"}},
        {"\x01\x08text\x7f\xe3\x81\x82 ", {"\x01\x08text\x7f\xe3\x81\x82"}},
        {"a\0b "s, {"a", "b"}},
        // The end of a bounded stream ends the last token.
        {"alpha beta", {"alpha", "beta"}},
    };
    for (auto& c : cases) {
        TextIn in(c.text);
        for (auto& want : c.tokens) EXPECT_EQ(in.s.getNextToken(), want) << c.text;
    }
}

TEST(StreamText, NumberConversions) {
    // Values are parsed as an int and then cut to width: 70000 is 0x11170, so the byte is 0x70 and
    // the short 0x1170, which is 4464. 4294967297 is 2^32 + 1 and leaves 1. Parsing stops at the
    // first character that does not fit, so "3.7" gives 3 and "0x10" gives 0.
    struct Case {
        const char* token;
        int asInt;
        uint8_t asByte;
        int16_t asShort;
    } cases[] = {
        {"300", 300, 44, 300}, {"-1", -1, 255, -1},          {"3.7", 3, 3, 3},    {"0x10", 0, 0, 0},
        {"abc", 0, 0, 0},      {"70000", 70000, 0x70, 4464}, {"+12", 12, 12, 12}, {"4294967297", 1, 1, 1},
    };
    for (auto& c : cases) {
        // The token is repeated because each of the three reads uses one up; that is also why
        // "abc" is counted three times.
        std::string line = std::string(c.token) + " " + c.token + " " + c.token + " ";
        TextIn in(line);
        EXPECT_EQ(in.s.readInt(), c.asInt) << c.token;
        EXPECT_EQ(in.s.readByte(), c.asByte) << c.token;
        EXPECT_EQ(in.s.readShort(), c.asShort) << c.token;
        // Only a token that begins with no number is counted as holding none.
        EXPECT_EQ(in.s.numberlessTokens, std::string(c.token) == "abc" ? 3 : 0) << c.token;
    }
    TextIn floats("17.5 -0.25 x 1e3 ");
    EXPECT_EQ(floats.s.readFloat(), 17.5f);
    EXPECT_EQ(floats.s.readFloat(), -0.25f);
    // The "x" gives zero and is used up, so the read after it goes on with "1e3".
    EXPECT_EQ(floats.s.readFloat(), 0.0f);
    EXPECT_EQ(floats.s.readFloat(), 1000.0f);
    EXPECT_EQ(floats.s.numberlessTokens, 1);
}

TEST(StreamText, WritersEndEachValueWithABlank) {
    Out out(STREAM_MODE_TEXT);
    out.s.writeShort(-1);
    out.s.writeByte(200);
    out.s.writeFloat(0.5f);
    out.s.writeInt(-123456);
    // An empty string is written as its closing blank alone, hence the two blanks before "word" in
    // the expected text.
    out.s.writeString("");
    out.s.writeString("word");
    EXPECT_EQ(out.text(), "-1 200 0.500000 -123456  word ");

    // The empty string leaves a blank; reading it back gives the next token.
    TextIn in(out.text());
    // Passes the four numbers, so that readString starts at the two blanks and skips both.
    for (int i = 0; i < 4; ++i) in.s.getNextToken();
    char buf[8];
    EXPECT_STREQ(in.s.readString(buf, 7), "word");
}

TEST(StreamText, GroupsAndTabs) {
    Out out(STREAM_MODE_TEXT);
    out.s.tabDepth = 1;
    // The heading and the opening brace are written at the old depth and the depth goes up after
    // them; textEndGroup lowers it first, so both braces stand at one tab.
    out.s.textBeginGroup("abc");
    EXPECT_EQ(out.s.tabDepth, 2);
    out.s.textEndGroup();
    EXPECT_EQ(out.s.tabDepth, 1);
    // The count given here is used as it stands; tabDepth is 1 at this point, yet two tabs come
    // out.
    out.s.textWriteTab(2);
    out.s.textPrintf("%s=%d\r\n", "x", 5);
    EXPECT_EQ(out.text(), "\t# abc\r\n\t{\r\n\t}\r\n\t\tx=5\r\n");

    // The text-only helpers write nothing in binary mode; the plain ones do.
    Out bin(STREAM_MODE_BINARY);
    bin.s.textBeginGroup("abc");
    bin.s.textEndGroup();
    bin.s.textWriteTab(3);
    bin.s.textPrintf("no");
    bin.s.writeTab(1);
    bin.s.printf("%d", 42);
    // printf adds no closing NUL, so an empty result writes no byte, unlike writeString in binary
    // mode.
    bin.s.printf("%s", "");
    EXPECT_EQ(bin.text(), "\t42");
    EXPECT_EQ(bin.s.tabDepth, 0);
}

TEST(StreamText, LongTokensAndLongFormattedText) {
    std::string word(1500, 'w');
    TextIn in(word + " tail ");
    char* token = in.s.getNextToken();
    // A token keeps at most 1023 characters and its NUL. The other 477 are dropped with it, not
    // left as a second token, since the next one read is "tail".
    EXPECT_EQ(std::strlen(token), 1023u);
    EXPECT_EQ(in.s.tokenLength, 1024);
    EXPECT_STREQ(in.s.getNextToken(), "tail");

    std::vector<char> block(4096);
    RamStream out(block.data(), -1);
    // Formatted output is not held to the token limit: all 1500 characters must arrive.
    out.printf("%s", word.c_str());
    EXPECT_EQ(out.position, 1500);
    EXPECT_EQ(std::string(block.data(), 1500), word);
}

TEST(StreamText, StringsIntoBuffersAndNewArrays) {
    TextIn in("short exactly8 ");
    // With no buffer given, readString makes an array that the caller has to delete; the limit of
    // 0 does not apply then, as "short" comes back whole.
    char* fresh = in.s.readString(nullptr, 0);
    EXPECT_STREQ(fresh, "short");
    delete[] fresh;
    // The limit passed to readString leaves out the NUL, so a buffer needs one byte more: 8
    // characters go into 9 bytes.
    char buf[9];
    EXPECT_STREQ(in.s.readString(buf, 8), "exactly8");
    EXPECT_TRUE(panicsWith(
        [] {
            TextIn t("toolongtoken ");
            char b[5];
            t.s.readString(b, 4);
        },
        "Z2Assert"));
}

TEST(StreamText, EndOfBoundedStreamBeforeAToken) {
    // Blank space and comments up to the bound are passed quietly; asking for
    // a token there ends the program.
    TextIn in("  # only a comment");
    EXPECT_EQ(in.s.skipSpaces(), 0);
    EXPECT_TRUE(in.s.eof());
    EXPECT_TRUE(panicsWith(
        [] {
            // The first readInt takes 12. The second passes the comment and the line end, meets
            // the bound and panics, so both calls are needed.
            TextIn t("12 # c\r\n");
            t.s.readInt();
            t.s.readInt();
        },
        "[PC Port] PANIC: Reached EOF\n in \"sysCommonU/stream\""));
    // skipReading stops quietly at the end.
    TextIn tail("no line end");
    tail.s.skipReading(5);
    tail.s.skipReadingText();
    EXPECT_TRUE(tail.s.eof());
}

TEST(StreamText, BinaryModeHasNoTokens) {
    uint8_t data[4] = {0, 0, 0, 7};
    RamStream s(data, 4);
    // The refused call must not move the position, or the readInt after it would not find its four
    // bytes.
    EXPECT_EQ(s.getNextToken(), nullptr);
    EXPECT_EQ(s.readInt(), 7);
}

TEST(StreamBinary, BigEndianAndHostOrder) {
    Out out(STREAM_MODE_BINARY);
    out.s.writeInt(0x01020304);
    out.s.writeShort(int16_t(0xA0B0));
    out.s.writeFloat(1.0f);
    out.s.writeByte(0xEE);
    // From here values go out in host order, so the last int is expected as 4, 3, 2, 1, which
    // holds on a little-endian host.
    out.s.endian = 0;
    out.s.writeInt(0x01020304);
    const std::vector<uint8_t> want = {1, 2, 3, 4, 0xA0, 0xB0, 0x3F, 0x80, 0, 0, 0xEE, 4, 3, 2, 1};
    ASSERT_EQ(out.s.position, int(want.size()));
    EXPECT_EQ(std::vector<uint8_t>(out.block.begin(), out.block.begin() + long(want.size())), want);

    RamStream in(out.block.data(), int(want.size()));
    EXPECT_EQ(in.readInt(), 0x01020304);
    EXPECT_EQ(in.readShort(), int16_t(0xA0B0));
    EXPECT_EQ(in.readFloat(), 1.0f);
    EXPECT_EQ(in.readByte(), 0xEE);
    // Nothing in the data marks the change of order, so the reader has to switch at the same place
    // as the writer.
    in.endian = 0;
    EXPECT_EQ(in.readInt(), 0x01020304);
    EXPECT_TRUE(in.eof());
}

TEST(StreamBinary, StringsAndSkips) {
    Out out(STREAM_MODE_BINARY);
    out.s.writeString("abc");
    out.s.writeString("");
    out.s.writeString("tail");
    // The length is given because the text holds NULs: 4 bytes for "abc", 1 for the empty string
    // and 5 for "tail" make 10.
    EXPECT_EQ(out.text(), std::string("abc\0\0tail\0", 10));

    RamStream in(out.block.data(), 10);
    char buf[4];
    EXPECT_STREQ(in.readString(buf, 3), "abc");
    char* empty = in.readString(nullptr, 0);
    EXPECT_STREQ(empty, "");
    delete[] empty;
    in.skipReadingText();
    EXPECT_TRUE(in.eof());

    // A string that ends with the stream is taken without its NUL.
    char raw[] = {'x', 'y', 'z'};
    RamStream cut(raw, 3);
    char* xyz = cut.readString(nullptr, 0);
    EXPECT_STREQ(xyz, "xyz");
    delete[] xyz;

    // Skips stop at the bound; a negative count does not move backwards.
    uint8_t bytes[8] = {};
    RamStream skip(bytes, 8);
    skip.skipReading(3);
    EXPECT_EQ(skip.position, 3);
    skip.skipReading(-2);
    EXPECT_EQ(skip.position, 3);
    skip.skipReading(100);
    EXPECT_EQ(skip.position, 8);
    EXPECT_TRUE(panicsWith(
        [] {
            char r[] = "toolong";
            RamStream s(r, 8);
            char b[4];
            s.readString(b, 3);
        },
        "Z2Assert"));
}

TEST(RamStream, ReadOutOfBounds) {
    uint8_t four[4] = {0, 0, 0, 1};
    RamStream s(four, 4);
    EXPECT_FALSE(s.eof());
    EXPECT_EQ(s.readInt(), 1);
    EXPECT_TRUE(s.eof());
    EXPECT_TRUE(
        panicsWith([&] { s.readInt(); },
                   "[PC Port] PANIC: RamStream::read out of bounds (pos=4,bound=4)\n in \"sysCommonU/stream\""));
    // The whole value must fit, even when the position is still inside.
    EXPECT_TRUE(panicsWith(
        [] {
            uint8_t six[6] = {};
            RamStream r(six, 6);
            r.readInt();
            // Two bytes are left and four are wanted. The message still says pos=4, so the failed
            // read has not moved the position.
            r.readInt();
        },
        "RamStream::read out of bounds (pos=4,bound=6)"));
    EXPECT_TRUE(panicsWith(
        [] {
            uint8_t two[2] = {};
            RamStream w(two, 2);
            w.writeShort(1);
            w.writeByte(1);
        },
        "RamStream::write out of bounds (pos=2,bound=2)"));
}

TEST(RamStream, UnboundedNeverEnds) {
    uint8_t data[8] = {};
    RamStream s(data, -1);
    s.readInt();
    s.readInt();
    // All eight bytes are used, but without a bound the stream has no end to compare with.
    EXPECT_FALSE(s.eof());
    EXPECT_EQ(s.endian, 1u);
    EXPECT_EQ(s.mode, uint32_t(STREAM_MODE_BINARY));
    EXPECT_EQ(s.reservedQuery(), 0);
}

TEST(Stream, FixedStringsAreRefused) {
    EXPECT_TRUE(panicsWith(
        [] {
            TextIn t("x ");
            t.s.readFixedString();
        },
        "can not use readFixedString in text mode\n"));
    EXPECT_TRUE(panicsWith(
        [] {
            TextIn t("x ");
            t.s.writeFixedString("x");
        },
        "can not use writeFixedString in text mode\n"));
    EXPECT_TRUE(panicsWith(
        [] {
            uint8_t d[4] = {};
            RamStream s(d, 4);
            s.readFixedString();
        },
        "[PC Port] unimplemented (unused in original) function reached: char* Stream::readFixedString()\n"));
    uint8_t d[4] = {};
    RamStream s(d, 4);
    s.writeFixedString("abc");
    EXPECT_EQ(s.position, 0);
}

} // namespace

/*
 * Checks how a TagParameters list fills its parameters from a stream of names and values closed by
 * an end token. Parameters link themselves into the list when built; read then looks up each name
 * in that list, and the parameters that carry it take their values from the same stream. A
 * parameter the stream does not name keeps its value, which is how defaults survive. The list
 * cannot write itself, so the round trips write names and values one by one and read them into a
 * second owner.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Stream.h"
#include "TagParameters.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/tag_list_writer.h"

using zbtest::TagListWriter;

namespace {

// An owner as the game declares them: the list first, then one parameter per
// name, defaults set after construction.
struct Owner {
    // Each parameter goes in at the head, so the list runs backwards from the order here: label
    // first, gravity last. The text written from it later depends on this.
    Owner()
        : list("Test"),
          gravity(&list, "gravity"),
          count(&list, "count"),
          code(&list, "code"),
          message(&list, "message"),
          offset(&list, "offset"),
          label(&list, "label") {
        gravity.value = 1.0f;
        count.value = 7;
        code.value = 3;
        message.value = 0;
    }

    // Has to stay the first member: members are built in the order of declaration, and the
    // parameters below link into this list as they are built.
    TagParameters list;
    PrimTagParm<float> gravity;
    PrimTagParm<int> count;
    PrimTagParm<unsigned short> code;
    PrimTagParm<unsigned long long> message;
    PrimTagParm<Vector3f> offset;
    StringTagParm label;
};

struct TextStream {
    // The initializer of stream reads the member text, not text_, which has been moved from by
    // then. It also relies on text being declared before stream.
    explicit TextStream(std::string text_) : text(std::move(text_)), stream(text.data(), int(text.size())) {
        stream.mode = STREAM_MODE_TEXT;
    }
    std::string text;
    RamStream stream;
};

TEST(TagParameters, ConstructionPutsEachParameterAtTheHead) {
    TagParameters list("ab");
    EXPECT_EQ(list.head, nullptr);
    PrimTagParm<int> a(&list, "a");
    PrimTagParm<int> b(&list, "b");
    ASSERT_EQ(list.head, &b);
    EXPECT_EQ(b.next, &a);
    EXPECT_EQ(a.next, nullptr);
    EXPECT_STREQ(list.name, "ab");
    EXPECT_EQ(a.value, 0);
}

// Each case reads one list into a fresh owner; the token after the list is
// where the reading must have stopped.
TEST(TagParameters, ReadsListsUntilAnEndToken) {
    struct Case {
        const char* what;
        std::string text;
        float gravity;
        int count;
        const char* next; // the token left after the list
    };
    // An unknown name is passed alone, without its value, because the list cannot tell how many
    // tokens the value has. In "speed 5 count 4" the 5 is then looked up as a name, fails too, and
    // count is found next. "endless" closes a list because only its first three letters matter, so
    // in text a parameter whose name begins with "end" could not be reached.
    const Case cases[] = {
        {"one value", TagListWriter().entry("gravity", "9.8").end().token("after").str(), 9.8f, 7, "after"},
        {"a word that begins with end", "gravity 2.5 endless after", 2.5f, 7, "after"},
        {"empty list", "end after", 1.0f, 7, "after"},
        {"repeated name keeps the last", "count 1 count 2 count 3 end after", 1.0f, 3, "after"},
        {"unknown name, value read as a name", "speed 5 count 4 end after", 1.0f, 4, "after"},
        {"unknown name before a known one", "unknown count 9 end after", 1.0f, 9, "after"},
        {"comments and line ends",
         TagListWriter("\n").comment("tuning").entry("count", "12").end().token("after").str(), 1.0f, 12, "after"},
        {"names are whole-token matches", "counts 5 gravit 3 end after", 1.0f, 7, "after"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh owner holds the defaults 1.0 and 7, so a case that expects them shows that the
        // value was not touched.
        Owner o;
        TextStream t(c.text);
        o.list.read(t.stream);
        EXPECT_FLOAT_EQ(o.gravity.value, c.gravity);
        EXPECT_EQ(o.count.value, c.count);
        EXPECT_STREQ(t.stream.getNextToken(), c.next);
    }
}

TEST(TagParameters, AnEmptyListSkipsEverythingUpToEnd) {
    TagParameters list("empty");
    TextStream t("gravity 9.8 count 3 end after");
    list.read(t.stream);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_STREQ(t.stream.getNextToken(), "after");
}

// Every parameter of a name reads, in list order, each taking its own token.
TEST(TagParameters, EveryParameterOfANameReadsItsOwnToken) {
    TagParameters list("twice");
    PrimTagParm<int> first(&list, "x");
    PrimTagParm<int> second(&list, "x");
    TextStream t("x 1 2 end");
    // The search does not stop at the first match: one "x" serves both parameters, and the 2 is
    // taken as a value, not looked up as a name.
    list.read(t.stream);
    EXPECT_EQ(second.value, 1); // the head reads first
    EXPECT_EQ(first.value, 2);
}

TEST(TagParameters, ValueKindsReadTheirTokens) {
    Owner o;
    // 65535 is the largest unsigned short, and offset takes three tokens for its one name.
    TextStream t("code 65535 offset 1.5 -2 3.25 label zibbi message ABCDEFGH end");
    o.list.read(t.stream);
    EXPECT_EQ(o.code.value, 65535);
    EXPECT_EQ(o.offset.value, Vector3f(1.5f, -2.0f, 3.25f));
    ASSERT_NE(o.label.value, nullptr);
    EXPECT_STREQ(o.label.value, "zibbi");
    EXPECT_EQ(o.message.value, 0x4142434445464748ull);
    // The parameter does not free its string, so whoever read the list deletes it.
    delete[] o.label.value;
}

// Each read makes a new copy; the string before is left alone (a default may
// be a literal).
TEST(TagParameters, AStringReadIsANewCopyOfTheToken) {
    Owner o;
    TextStream t("label one end label two end");
    o.list.read(t.stream);
    char* first = o.label.value;
    ASSERT_NE(first, nullptr);
    // The stream uses its token buffer again for the next token, so a value pointing into it would
    // change under the owner.
    EXPECT_NE(first, t.stream.tokenBuffer);
    o.list.read(t.stream);
    EXPECT_STREQ(o.label.value, "two");
    EXPECT_STREQ(first, "one");
    delete[] first;
    delete[] o.label.value;
}

// The eight-character code kind: the first character is the most
// significant byte; short tokens are zero-padded, long ones keep eight.
TEST(TagParameters, CodeTokens) {
    // "1234_56" has seven characters, so its lowest byte is zero.
    struct Case {
        const char* token;
        unsigned long long value;
    } const cases[] = {
        {"ABCDEFGH", 0x4142434445464748ull},   {"AB", 0x4142000000000000ull},      {"A", 0x4100000000000000ull},
        {"ABCDEFGHIJ", 0x4142434445464748ull}, {"1234_56", 0x313233345F353600ull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        EXPECT_EQ(tagCodeFromToken(c.token), c.value);
    }
    // Room for eight characters and the NUL.
    char out[9];
    tagCodeToToken(0x4142000000000000ull, out);
    EXPECT_STREQ(out, "AB");
    tagCodeToToken(0x4100420000000000ull, out); // the token ends at the first zero byte
    EXPECT_STREQ(out, "A");
}

TEST(TagParameters, TextWriteFormsReadBack) {
    Owner o;
    o.count.value = -12;
    // 40000 does not fit a signed short and is written as 40000 - 65536 = -25536. Reading cuts
    // that back to 16 bits and gives 40000 again.
    o.code.value = 40000;
    o.message.value = 0x4142434445464748ull;
    o.gravity.value = 0.5f;
    o.offset.value = Vector3f(1, 2, 3);
    char labelText[] = "abc";
    // This string is a local array, so it is not deleted; the one read into back is new and is.
    o.label.value = labelText;
    std::vector<char> buf(256, 0);
    RamStream out(buf.data(), int(buf.size()));
    out.mode = STREAM_MODE_TEXT;
    // A list has no writer of its own: an owner writes each name and value.
    for (TagParm* p = o.list.head; p; p = p->next) {
        out.writeString(p->name);
        p->write(out);
    }
    out.writeString("end");
    const std::string text(buf.data(), size_t(out.position));
    EXPECT_EQ(text,
              "label abc offset 1.000000 2.000000 3.000000 message ABCDEFGH code -25536 count -12 "
              "gravity 0.500000 end ");

    Owner back;
    TextStream t(text);
    back.list.read(t.stream);
    EXPECT_EQ(back.count.value, -12);
    EXPECT_EQ(back.code.value, 40000); // the unsigned short keeps its bits
    EXPECT_EQ(back.message.value, 0x4142434445464748ull);
    EXPECT_FLOAT_EQ(back.gravity.value, 0.5f);
    EXPECT_EQ(back.offset.value, Vector3f(1, 2, 3));
    EXPECT_STREQ(back.label.value, "abc");
    delete[] back.label.value;
}

TEST(TagParameters, BinaryRoundTrip) {
    Owner o;
    o.count.value = 123456;
    o.code.value = 0xBEEF;
    o.message.value = 0x3132333435363738ull;
    o.gravity.value = -9.5f;
    o.offset.value = Vector3f(4, 5, 6);
    // The fill is not zero, so a zero byte found in the output was put there by a write.
    std::vector<uint8_t> buf(256, 0xAA);
    RamStream out(buf.data(), int(buf.size()));
    out.writeString("count");
    o.count.write(out);
    out.writeString("code");
    o.code.write(out);
    out.writeString("message");
    o.message.write(out);
    out.writeString("gravity");
    o.gravity.write(out);
    out.writeString("offset");
    o.offset.write(out);
    out.writeString("end");
    // Big-endian values and zero-ended strings.
    const uint8_t head[] = {'c', 'o', 'u', 'n', 't', 0, 0x00, 0x01, 0xE2, 0x40, 'c', 'o', 'd', 'e', 0, 0xBE, 0xEF};
    EXPECT_EQ(std::memcmp(buf.data(), head, sizeof head), 0);

    Owner back;
    // The bound is the length written, so the position check at the end shows that "end" and its
    // NUL were read and nothing was left.
    RamStream in(buf.data(), out.position);
    back.list.read(in);
    EXPECT_EQ(back.count.value, 123456);
    EXPECT_EQ(back.code.value, 0xBEEF);
    EXPECT_EQ(back.message.value, 0x3132333435363738ull);
    EXPECT_FLOAT_EQ(back.gravity.value, -9.5f);
    EXPECT_EQ(back.offset.value, Vector3f(4, 5, 6));
    EXPECT_EQ(in.position, out.position);
}

TEST(TagParameters, ABinaryStreamThatEndsBeforeEndStopsTheList) {
    // The name, its NUL and a big-endian 5, with no end token. In binary mode this is only logged,
    // and the value already read stays.
    std::vector<uint8_t> bytes = {'c', 'o', 'u', 'n', 't', 0, 0, 0, 0, 5};
    Owner o;
    RamStream in(bytes.data(), int(bytes.size()));
    testing::internal::CaptureStdout();
    o.list.read(in);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(o.count.value, 5);
    EXPECT_EQ(log, "[TagParameters] Test: the stream ended before \"end\"\n");
}

TEST(TagParameters, ATextStreamThatEndsBeforeEndStopsTheProgram) {
    EXPECT_TRUE(panicsWith(
        [] {
            Owner o;
            // The bound ends the token "gravity", so the name is found, but no token is left for
            // its value. Text mode panics there, where the binary list above stops with a message.
            TextStream t("count 3 gravity");
            o.list.read(t.stream);
        },
        "Reached EOF"));
}

} // namespace

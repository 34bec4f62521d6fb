/*
 * Checks how a parameter set is written to and read from text and binary streams. TestParms holds
 * a parameter of several kinds, and expectedText and expectedBinary build the matching files with
 * separate writers, so the code under test is not compared with itself. Most tests pass through
 * writeSet and readSet, which wrap a RamStream around a memory block; others drive the stream
 * directly to look at its position or to read two sets in a row. The later tests cut files short
 * and compare the panicking read with the checked one.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Parameters.h"
#include "tests/support/param_file_writer.h"
#include "tests/src/sysCommonU/panic_expect.h"

using zbtest::ParamBinaryWriter;
using zbtest::ParamTextWriter;

namespace {

// The index is the stored value, so the constructed value 1 means "medium". The array's length is
// passed separately as 3 and has to follow any change here.
const char* kKindNames[] = {"small", "medium", "large"};

// Members are constructed in declaration order and each joins the set's list as it is constructed,
// so that order is also the order in the file. Moving a member means changing expectedText,
// expectedBinary and the list test as well.
struct TestParms : Parameters {
    TestParms()
        : Parameters("Test::Parms"),
          speed(this, makeID32("f000"), "速さ", 17.5f, 0.0f, 100.0f),
          count(this, makeID32("p000"), "数", 3, 0, 10),
          level(this, makeID32("p001"), "level", 200, 0, 255),
          enabled(this, makeID32("p002"), "on", true, false, true),
          label(this, "zibbi", 16, makeID32("s000"), "name"),
          kind(this, kKindNames, 1, 3, makeID32("e000"), "kind") {}

    // Values unlike the constructed ones, so a read that does nothing shows.
    void scramble() {
        speed.value = -1.0f;
        count.value = -1;
        level.value = 0;
        enabled.value = false;
        // Ending the string at its first character is enough to make it empty.
        label.value[0] = 0;
        kind.value = -1;
    }

    Parm<float> speed;
    Parm<int> count;
    Parm<unsigned char> level;
    Parm<bool> enabled;
    ParmString label;
    ParmEnum kind;
};

// The text form of a freshly constructed set. The second field is the value's size in bytes, with
// -1 for a string, and depth is the number of tabs the whole group is indented by.
std::string expectedText(std::string_view eol = "\r\n", int depth = 0) {
    return ParamTextWriter(eol, depth)
        .begin("Test::Parms")
        .entry("f000", 4, "17.500000", "速さ")
        .entry("p000", 4, "3", "数")
        .entry("p001", 1, "200", "level")
        .entry("p002", 1, "1", "on")
        .entry("s000", -1, "zibbi", "name")
        .entry("e000", 4, "1", "kind")
        .end()
        .str();
}

// The binary form of the same set. It carries neither the set's name nor the descriptions, so only
// codes, sizes and values appear.
std::string expectedBinary() {
    return ParamBinaryWriter()
        .entryFloat("f000", 17.5f)
        .entryInt("p000", 3)
        .entryByte("p001", 200)
        .entryByte("p002", 1)
        .entryString("s000", "zibbi")
        .entryInt("e000", 1)
        .end()
        .str();
}

// Returns just the bytes written, taken from the stream position, not the whole 4096-byte block.
// Mode and depth are set before the write because both shape the output.
std::string writeSet(TestParms& set, uint32_t mode) {
    std::vector<char> block(4096);
    RamStream s(block.data(), int(block.size()));
    s.mode = mode;
    s.tabDepth = 0;
    set.write(s);
    return std::string(block.data(), size_t(s.position));
}

// Takes the data by value, so the stream works on a private copy. The data's length is the
// stream's bound, which is what lets the truncation tests cut a file with substr.
void readSet(TestParms& set, std::string data, uint32_t mode) {
    RamStream s(data.data(), int(data.size()));
    s.mode = mode;
    s.tabDepth = 0;
    set.read(s);
}

// Repeats the values from the TestParms constructor, and must change with them.
void expectConstructedValues(TestParms& p) {
    EXPECT_EQ(p.speed.value, 17.5f);
    EXPECT_EQ(p.count.value, 3);
    EXPECT_EQ(p.level.value, 200);
    EXPECT_TRUE(p.enabled.value);
    EXPECT_STREQ(p.label.value, "zibbi");
    EXPECT_EQ(p.kind.value, 1);
}

TEST(Parameters, ListKeepsDeclarationOrder) {
    TestParms p;
    std::vector<std::string> codes;
    for (BaseParm* b = p.first; b; b = b->next) codes.push_back(b->id.str);
    EXPECT_EQ(codes, (std::vector<std::string>{"f000", "p000", "p001", "p002", "s000", "e000"}));
    EXPECT_EQ(p.findParm(makeID32("p001")), &p.level);
    EXPECT_EQ(p.findParm(makeID32("zzzz")), nullptr);
    // A string reports -1 because its length varies; an enum is stored as a 4-byte int and a bool
    // as one byte.
    EXPECT_EQ(p.label.size(), -1);
    EXPECT_EQ(p.kind.size(), 4);
    EXPECT_EQ(p.enabled.size(), 1);
}

TEST(Parameters, TextRoundTripIsByteForByte) {
    TestParms p;
    std::string text = writeSet(p, STREAM_MODE_TEXT);
    EXPECT_EQ(text, expectedText());

    TestParms back;
    // Without this the constructed defaults would already match, and a read that did nothing would
    // pass.
    back.scramble();
    readSet(back, text, STREAM_MODE_TEXT);
    expectConstructedValues(back);
    EXPECT_EQ(writeSet(back, STREAM_MODE_TEXT), text);
}

TEST(Parameters, BinaryRoundTripIsByteForByte) {
    TestParms p;
    std::string bin = writeSet(p, STREAM_MODE_BINARY);
    EXPECT_EQ(bin, expectedBinary());
    // Codes are stored with their four characters reversed, so the end tag "_eof" appears as
    // "foe_".
    EXPECT_EQ(bin.substr(bin.size() - 4), "foe_");

    TestParms back;
    back.scramble();
    readSet(back, bin, STREAM_MODE_BINARY);
    expectConstructedValues(back);
    EXPECT_EQ(writeSet(back, STREAM_MODE_BINARY), bin);
}

TEST(Parameters, PinnedBinaryBytes) {
    struct One : Parameters {
        One() : Parameters("One"), v(this, makeID32("p000"), "", 0, 0, 0) {}
        Parm<int> v;
    } one;
    // Written out by hand to fix the layout without the help of the writer: reversed code,
    // big-endian size 4, big-endian value 0x2A, which is 42, then the end tag.
    const unsigned char bytes[] = {'0', '0', '0', 'p', 0, 0, 0, 4, 0, 0, 0, 0x2A, 'f', 'o', 'e', '_'};
    std::string data(reinterpret_cast<const char*>(bytes), sizeof bytes);
    RamStream s(data.data(), int(data.size()));
    one.read(s);
    EXPECT_EQ(one.v.value, 42);
    // 4 bytes each for code, size, value and end tag make 16. The end tag has no size after it,
    // and the read stops right behind it.
    EXPECT_EQ(s.position, 16);
}

TEST(Parameters, EntriesInAnyOrderAndWithoutBraces) {
    for (const char* eol : {"\r\n", "\n"}) {
        // Each code is looked up in the set, so the order in the file is free. The values differ
        // from the constructed ones to show that every entry was taken.
        std::string text = ParamTextWriter(eol)
                               .begin("Test::Parms")
                               .line("# hand-edited: reverse order, no braces on one code")
                               .entry("e000", 4, "2", "kind")
                               .entry("s000", -1, "captain", "name")
                               .entry("p002", 1, "0", "on")
                               .line("\tp001 1 7 # bare code")
                               .entry("p000", 4, "9", "数")
                               .entry("f000", 4, "-2.25", "速さ")
                               .end()
                               .str();
        TestParms p;
        readSet(p, text, STREAM_MODE_TEXT);
        EXPECT_EQ(p.kind.value, 2) << eol;
        EXPECT_STREQ(p.label.value, "captain");
        EXPECT_FALSE(p.enabled.value);
        EXPECT_EQ(p.level.value, 7);
        EXPECT_EQ(p.count.value, 9);
        EXPECT_EQ(p.speed.value, -2.25f);
    }
}

TEST(Parameters, UnknownCodesAreSkippedWithTheirLine) {
    for (const char* eol : {"\r\n", "\n"}) {
        // In text the size of an unknown code is not used for skipping: x999 claims 4 bytes, but
        // its whole line goes.
        std::string text = ParamTextWriter(eol)
                               .begin("Test::Parms")
                               .entry("x999", 4, "1 2 3 whatever the size says", "unknown")
                               .entry("y999", -1, "some string", "unknown string")
                               .entry("p000", 4, "5", "数")
                               .end()
                               .str();
        TestParms p;
        readSet(p, text, STREAM_MODE_TEXT);
        EXPECT_EQ(p.count.value, 5) << eol;
        EXPECT_EQ(p.speed.value, 17.5f);
    }

    // An unknown code whose size is the last token of its line: the line
    // break that ended the size is already consumed, so with CR LF the skip
    // stops at the LF, and with a bare LF it takes the whole next line.
    auto readWithSizeLast = [](const char* eol) {
        std::string text = ParamTextWriter(eol)
                               .begin("Test::Parms")
                               .line("\t{x999} 4")
                               .entry("p000", 4, "5", "数")
                               .entry("p001", 1, "6", "level")
                               .end()
                               .str();
        TestParms p;
        readSet(p, text, STREAM_MODE_TEXT);
        return std::make_pair(p.count.value, int(p.level.value));
    };
    // With CR LF the skip ends at the leftover LF, so p000 is read as 5.
    EXPECT_EQ(readWithSizeLast("\r\n"), std::make_pair(5, 6));
    // With a bare LF the p000 line is swallowed, so count keeps its constructed 3, and reading
    // resumes with p001.
    EXPECT_EQ(readWithSizeLast("\n"), std::make_pair(3, 6));

    // Binary: skipped by the size field, or up to the NUL for size -1.
    std::string bin = ParamBinaryWriter()
                          .entryRaw("x999", 6, "abcdef")
                          .entryString("y999", "skipped")
                          .entryInt("p000", 11)
                          .entryRaw("z999", -7, "")
                          .entryByte("p001", 12)
                          .end()
                          .str();
    TestParms p;
    // The entry with size -7 has no data, and p001 after it must still read as 12, so a negative
    // size other than -1 must not move the stream.
    readSet(p, bin, STREAM_MODE_BINARY);
    EXPECT_EQ(p.count.value, 11);
    EXPECT_EQ(p.level.value, 12);
}

TEST(Parameters, ValuesAsTheFileHasThem) {
    std::string text = ParamTextWriter()
                           .begin("Test::Parms")
                           .entry("p002", 1, "2", "on")
                           .entry("p000", 4, "500", "out of range is kept")
                           .end()
                           .str();
    TestParms p;
    readSet(p, text, STREAM_MODE_TEXT);
    // Any value with a nonzero low byte reads as true, here 2.
    EXPECT_TRUE(p.enabled.value);
    // The declared range is 0 to 10, but reading does not clamp to it.
    EXPECT_EQ(p.count.value, 500);

    // Only the low byte of a bool counts; a code given twice keeps the last.
    std::string again = ParamTextWriter()
                            .begin("Test::Parms")
                            .entry("p002", 1, "256", "on")
                            .entry("p000", 4, "1", "")
                            .entry("p000", 4, "2", "")
                            .end()
                            .str();
    // Read into the same set as before, so count goes from 500 to 2. For the bool, 256 is 0x100
    // with a low byte of 0, which gives false.
    readSet(p, again, STREAM_MODE_TEXT);
    EXPECT_FALSE(p.enabled.value);
    EXPECT_EQ(p.count.value, 2);
    // Everything the file leaves out keeps its value.
    EXPECT_EQ(p.speed.value, 17.5f);
    EXPECT_STREQ(p.label.value, "zibbi");
}

TEST(Parameters, TwoSetsInOneStream) {
    TestParms a, b;
    b.count.value = 77;
    b.speed.value = 0.125f;
    for (uint32_t mode : {uint32_t(STREAM_MODE_TEXT), uint32_t(STREAM_MODE_BINARY)}) {
        // The first read must leave the stream at a place from which the second set can be read,
        // in both modes; reading too far would lose entries of b.
        std::string data = writeSet(a, mode) + writeSet(b, mode);
        RamStream s(data.data(), int(data.size()));
        s.mode = mode;
        s.tabDepth = 0;
        TestParms ra, rb;
        ra.scramble();
        rb.scramble();
        ra.read(s);
        rb.read(s);
        EXPECT_EQ(ra.count.value, 3);
        EXPECT_EQ(rb.count.value, 77);
        EXPECT_EQ(rb.speed.value, 0.125f);
    }
}

TEST(Parameters, NestedGroupsIndentTheirLines) {
    TestParms p;
    std::vector<char> block(4096);
    RamStream s(block.data(), int(block.size()));
    s.mode = STREAM_MODE_TEXT;
    s.tabDepth = 1;
    p.write(s);
    std::string text(block.data(), size_t(s.position));
    EXPECT_EQ(text, expectedText("\r\n", 1));
    // The writer indents deeper for the entries and must restore the caller's depth, or the groups
    // that follow would drift to the right.
    EXPECT_EQ(s.tabDepth, 1);
}

TEST(Parameters, TruncatedFilesEndTheReadWithItsMessage) {
    const std::string text = expectedText();
    const std::string bin = expectedBinary();
    // Cut before "_eof", in the middle of a line, and inside the last code.
    for (size_t cut : {text.find("{_eof}"), text.find("zibbi"), text.find("{p001}") + 3}) {
        EXPECT_TRUE(panicsWith(
            [&] {
                TestParms p;
                readSet(p, text.substr(0, cut), STREAM_MODE_TEXT);
            },
            "Reached EOF\n"))
            << cut;
    }
    // The cuts drop the whole end tag, leave three of its four bytes, or stop at byte 6, halfway
    // through the first entry's size field. In binary the stream itself reports the overrun, hence
    // the different message.
    for (size_t cut : {bin.size() - 4, bin.size() - 1, size_t(6)}) {
        EXPECT_TRUE(panicsWith(
            [&] {
                TestParms p;
                readSet(p, bin.substr(0, cut), STREAM_MODE_BINARY);
            },
            "RamStream::read out of bounds"))
            << cut;
    }
}

// The checked read ends at the same cuts without stopping the program, with
// every value before the cut read and the rest kept.
TEST(Parameters, CheckedReadKeepsWhatCameBeforeTheCut) {
    const std::string text = expectedText();
    const std::string bin = expectedBinary();
    for (uint32_t mode : {STREAM_MODE_TEXT, STREAM_MODE_BINARY}) {
        const std::string& whole = mode == STREAM_MODE_TEXT ? text : bin;
        // The read is whole once the end tag is in; the group's closing line
        // after it is not needed.
        const size_t tag = mode == STREAM_MODE_TEXT ? text.find("{_eof}") : bin.size() - 4;
        // The text tag "{_eof}" is 6 characters long. In binary the tag is the last thing in the
        // file, so there only the full length counts as complete.
        const size_t tagEnd = mode == STREAM_MODE_TEXT ? tag + 6 : bin.size();
        // Tries every prefix, from empty to the whole file. Cuts inside the end tag are left open:
        // neither result is demanded between tag and tagEnd.
        for (size_t cut = 0; cut <= whole.size(); ++cut) {
            TestParms p;
            p.scramble();
            std::string data = whole.substr(0, cut);
            RamStream s(data.data(), int(data.size()));
            s.mode = mode;
            s.tabDepth = 0;
            const bool complete = p.readChecked(s);
            if (cut < tag) {
                EXPECT_FALSE(complete) << mode << " " << cut;
            }
            if (cut >= tagEnd) {
                EXPECT_TRUE(complete) << mode << " " << cut;
            }
            // A failed read must not leave the position beyond the data it was given.
            EXPECT_LE(s.position, int(data.size()));
        }
        // The loop looks at the result and the position, not at values, so one full read confirms
        // that the scrambled values are replaced.
        TestParms whole_;
        whole_.scramble();
        std::string data = whole;
        RamStream s(data.data(), int(data.size()));
        s.mode = mode;
        s.tabDepth = 0;
        ASSERT_TRUE(whole_.readChecked(s));
        EXPECT_FLOAT_EQ(whole_.speed.value, 17.5f);
        EXPECT_EQ(whole_.kind.value, 1);
    }
}

TEST(Parameters, StringsLongerThanTheirMaximum) {
    EXPECT_TRUE(panicsWith(
        [] {
            // The text has 17 characters and the label was constructed with a maximum of 16, so
            // reading it asserts instead of cutting it short.
            std::string text = ParamTextWriter().begin("x").entry("s000", -1, "seventeen-letters", "").end().str();
            TestParms p;
            readSet(p, text, STREAM_MODE_TEXT);
        },
        "Z2Assert"));
    EXPECT_TRUE(panicsWith(
        [] {
            Parameters owner("x");
            // The constructor applies the same limit to the initial string: 8 characters against a
            // maximum of 3.
            ParmString s(&owner, "too long", 3, makeID32("s000"), "");
        },
        "Z2Assert"));
}

} // namespace

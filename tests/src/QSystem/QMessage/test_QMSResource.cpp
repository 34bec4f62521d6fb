// Message and colour tables: the one-time conversion, the parsers' flags and
// refusals, the ID searches and the colour lookups, over files of the
// fixture writer.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QMessage/QMSResource.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/bmg_writer.h"
#include "tests/support/scoped_env.h"

using namespace QMessage;
using zbtest::BmgWriter;

namespace {

std::vector<uint8_t> twoMessages(uint16_t group = 3) {
    return BmgWriter().group(group).message("Hello").message("World").build();
}

// `bytes` is not const because parsing converts the table in place. The caller keeps the vector
// alive while it reads texts from the container.
bool parseTable(TResourceContainer& c, std::vector<uint8_t>& bytes, uint32_t flags = 0) {
    return TParse(&c).parseResource(bytes.data(), uint32_t(bytes.size()), flags);
}

// Unlike `parseTable`, the default here allows replacing a table; tests about refusal pass 0
// explicitly.
bool parseColours(TResourceContainer& c, std::vector<uint8_t>& bytes, uint32_t flags = kParseMayReplace) {
    return TParse_color(&c).parseResource(bytes.data(), uint32_t(bytes.size()), flags);
}

// The marker keeps a message that cannot be read apart from one whose text is empty.
std::string textOf(const TResource* r, uint16_t index) {
    const TextSpan t = r->getText(index);
    return t ? std::string(t.text) : std::string("<none>");
}

TEST(MessagePromotion, RefusedHeadersLeaveTheBufferAsItWas) {
    struct Case {
        const char* name;
        uint32_t blockCount;
    } const cases[] = {{"no blocks", 0}, {"65 blocks", 65}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = BmgWriter().message("x").blockCountOverride(c.blockCount).build();
        const std::vector<uint8_t> before = bytes;
        EXPECT_FALSE(promoteMessageResource(bytes.data(), uint32_t(bytes.size())));
        // The whole buffer is compared, so the block count has to be checked before any field is
        // converted. A half-converted header could not be read correctly in either byte order.
        EXPECT_EQ(bytes, before);
        TResourceContainer container;
        // The same bytes go through the parser as well, which must refuse them without registering
        // a resource.
        EXPECT_FALSE(parseTable(container, bytes));
        EXPECT_EQ(bytes, before);
        EXPECT_EQ(container.getResourceCount(), 0);
    }
}

TEST(MessagePromotion, TwoParsesPromoteOnce) {
    std::vector<uint8_t> bytes = twoMessages();
    // Two containers share one buffer, the case in which a second conversion would swap the fields
    // back.
    TResourceContainer a, b;
    ASSERT_TRUE(parseTable(a, bytes));
    // Taken after the first parse, so the comparison below shows that the second parse changed
    // nothing.
    const std::vector<uint8_t> afterFirst = bytes;
    ASSERT_TRUE(parseTable(b, bytes));
    EXPECT_EQ(bytes, afterFirst);
    EXPECT_EQ(textOf(b.findResourceByGroup(3), 1), "World");
    // Succeeds on a buffer that is already converted, here without passing a size.
    EXPECT_TRUE(promoteMessageResource(bytes.data()));
    EXPECT_FALSE(promoteMessageResource(nullptr));
    char notMessage[] = "RARC and more bytes";
    // Data with another magic counts as success, because there is nothing to convert; only the
    // null pointer fails.
    EXPECT_TRUE(promoteMessageResource(notMessage));
}

TEST(MessagePromotion, BrokenTablesAreRefused) {
    // Takes the vector by value, so `good` stays whole for the next case.
    auto cut = [](std::vector<uint8_t> v, size_t n) {
        v.resize(n);
        return v;
    };
    const std::vector<uint8_t> good = twoMessages();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"entry size 3", BmgWriter().entrySize(3).message("a").build()},
        {"more entries than the block holds", BmgWriter().message("a").inf1CountOverride(40).build()},
        {"cut inside the header", cut(good, 20)},
        {"cut inside a block", cut(good, good.size() - 6)},
        {"cut to the magic", cut(good, 4)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        TResourceContainer container;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(parseTable(container, c.bytes));
        const std::string out = testing::internal::GetCapturedStdout();
        // Checking the output as well as the result makes sure that a refusal is reported and not
        // silent.
        EXPECT_NE(out.find("refused"), std::string::npos) << out;
    }
    // A MID1 whose count runs past its block.
    std::vector<uint8_t> mid = BmgWriter().message("a", 0, 7).ids(0, 0).build();
    const size_t mid1 = mid.size() - 20; // its header: tag, size, count
    // The distance of 20 from the end is tied to the writer's layout with one ID. This check stops
    // the test before it patches a wrong byte if that layout changes.
    ASSERT_EQ(std::memcmp(&mid[mid1], "MID1", 4), 0);
    // The first byte of a big-endian count is its highest, so the count of 1 grows by at least 256
    // while the block still holds a single ID.
    mid[mid1 + 8] = 0x01;
    TResourceContainer container;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(parseTable(container, mid));
    // The output has to name the block, which shows that the table was refused for its ID count
    // and not for something else.
    EXPECT_NE(testing::internal::GetCapturedStdout().find("MID1"), std::string::npos);
}

TEST(MessagePromotion, VerboseListsTheFirstFiveEntriesInFileOrder) {
    BmgWriter w;
    // Eight messages, so that the limit of five listed entries has something to cut off.
    for (int i = 0; i < 8; ++i) w.message("m" + std::to_string(i));
    std::vector<uint8_t> bytes = w.build();
    zbtest::ScopedEnv verbose("ZIBBET_VERBOSE", "1");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(promoteMessageResource(bytes.data(), uint32_t(bytes.size())));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[promoteMessageResource] INF1 count=8, entrySize=8\n"), std::string::npos) << out;
    size_t lines = 0;
    // Stepping one past each hit keeps `find` from returning the same one forever.
    for (size_t at = 0; (at = out.find("  Entry ", at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, 5u);
    // Message i lies at DAT1 offset 1 + 3 i (offset 0 is the empty text, each
    // text is two characters and its terminator): each line shows the
    // field's bytes read as a host word before the conversion, in entry order.
    size_t previous = 0;
    for (uint32_t i = 0; i < 5; ++i) {
        uint32_t fileOrder = 0;
        const uint32_t offset = 1 + 3 * i;
        const uint8_t be[4] = {uint8_t(offset >> 24), uint8_t(offset >> 16), uint8_t(offset >> 8), uint8_t(offset)};
        // Copying the big-endian bytes into a host word gives what the unconverted field looks
        // like. On a little-endian host, message 1 at offset 4 is listed as 0x04000000.
        std::memcpy(&fileOrder, be, 4);
        char line[64];
        std::snprintf(line, sizeof line, "  Entry %u: original offset=0x%08x\n", unsigned(i), fileOrder);
        const size_t at = out.find(line);
        ASSERT_NE(at, std::string::npos) << line << out;
        // Each search starts at the front of the output, so the order has to be checked by
        // comparing positions.
        EXPECT_GE(at, previous);
        previous = at;
    }
    // Entries are numbered from 0, so "Entry 5" would be the sixth.
    EXPECT_EQ(out.find("  Entry 5"), std::string::npos);
}

TEST(MessageIds, SearchModesOnATableThatIsNotAscending) {
    // Neither ascending nor free of low values behind high ones: a halving that starts at 40 goes
    // right for 50 and never looks at index 0.
    const uint32_t ids[] = {50, 10, 40, 20, 30};
    for (uint8_t mode : {uint8_t(15), uint8_t(16)}) {
        SCOPED_TRACE(int(mode));
        BmgWriter w;
        for (uint32_t id : ids) w.message("t", 0, id);
        std::vector<uint8_t> bytes = w.ids(mode, 0).build();
        TResourceContainer c;
        ASSERT_TRUE(parseTable(c, bytes));
        const TResource* r = c.getFirstResource();
        int found = 0;
        for (uint16_t i = 0; i < 5; ++i) {
            const uint16_t at = r->findIndexByMessageID(ids[i], 0, nullptr);
            // 0xFFFF means not found. A mode may miss an ID here, but whatever it does find must
            // be the right index.
            if (at != 0xFFFF) {
                EXPECT_EQ(at, i);
                ++found;
            }
        }
        if (mode == 15) {
            EXPECT_EQ(found, 5);
        } else {
            // Missing at least one ID proves that mode 16 relies on ascending order. A table in
            // any other order needs mode 15, which finds all five.
            EXPECT_LT(found, 5);
        }
    }
    // Sorted, the halving finds every id and misses one that is absent.
    BmgWriter sorted;
    for (uint32_t id : {10u, 20u, 30u, 40u, 50u}) sorted.message("t", 0, id);
    std::vector<uint8_t> bytes = sorted.ids(16, 0).build();
    TResourceContainer c;
    ASSERT_TRUE(parseTable(c, bytes));
    for (uint16_t i = 0; i < 5; ++i)
        EXPECT_EQ(c.getFirstResource()->findIndexByMessageID(10u * (i + 1), 0, nullptr), i);
    // 35 lies between two stored IDs, so the search has to end without settling on a neighbour.
    EXPECT_EQ(c.getFirstResource()->findIndexByMessageID(35, 0, nullptr), 0xFFFF);
}

TEST(MessageIds, FormatsComposeTheSearchedId) {
    // Format 0 uses the main ID alone and 4 the sub ID alone; 1, 2 and 3 shift the main ID by 8,
    // 16 and 24 bits and add the sub ID. A pair is invalid when the unused part is not 0 or the
    // sub ID does not fit: in format 1 a sub ID of 256 keeps only its low 8 bits, so 2 and 256
    // give 0x200.
    struct Case {
        uint8_t format;
        uint32_t mainId, subId, stored;
        bool valid;
    } const cases[] = {
        {0, 7, 0, 7, true},       {0, 7, 1, 7, false},        {1, 2, 3, 0x203, true}, {1, 2, 256, 0x200, false},
        {2, 1, 2, 0x10002, true}, {3, 1, 2, 0x1000002, true}, {4, 0, 9, 9, true},     {4, 1, 9, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.format));
        std::vector<uint8_t> bytes = BmgWriter().message("x", 0, c.stored).ids(0, c.format).build();
        TResourceContainer container;
        ASSERT_TRUE(parseTable(container, bytes));
        // Starts as the opposite of the expected value, so a lookup that never writes the flag
        // fails the case.
        bool valid = !c.valid;
        // The index is 0 even for invalid pairs: the flag is a separate report, and the search
        // still runs with the composed ID. Callers that care must look at both.
        EXPECT_EQ(container.getFirstResource()->findIndexByMessageID(c.mainId, c.subId, &valid), 0);
        EXPECT_EQ(valid, c.valid);
    }
    // Format 5 composes no ID, so even the stored 1 is not found.
    std::vector<uint8_t> five = BmgWriter().message("x", 0, 1).ids(0, 5).build();
    // 0xFFFFFFFF cannot be looked up, even in a table that stores exactly this number.
    std::vector<uint8_t> none = BmgWriter().message("x", 0, 0xFFFFFFFF).ids(0, 0).build();
    TResourceContainer a, b;
    ASSERT_TRUE(parseTable(a, five));
    ASSERT_TRUE(parseTable(b, none));
    EXPECT_EQ(a.getFirstResource()->findIndexByMessageID(1, 0, nullptr), 0xFFFF);
    EXPECT_EQ(b.getFirstResource()->findIndexByMessageID(0xFFFFFFFF, 0, nullptr), 0xFFFF);
}

TEST(MessageTables, EncodingsAndTheirLeadByteTests) {
    TResourceContainer c;
    std::vector<uint8_t> sjis = BmgWriter().group(1).encoding(3).message("a").build();
    std::vector<uint8_t> unsaid = BmgWriter().group(2).encoding(0).message("b").build();
    std::vector<uint8_t> single = BmgWriter().group(3).encoding(1).message("c").build();
    ASSERT_TRUE(parseTable(c, sjis));
    ASSERT_TRUE(parseTable(c, unsaid));
    // The first table fixes the container's encoding at 3; the one with encoding 0 joins without
    // changing it.
    EXPECT_EQ(c.getEncoding(), 3);
    EXPECT_TRUE(c.isLeadByte(0x82));
    EXPECT_FALSE(c.isLeadByte(0x41));
    EXPECT_FALSE(parseTable(c, single)); // another non-zero encoding
    // The refused table leaves no resource behind, so only the first two count.
    EXPECT_EQ(c.getResourceCount(), 2);
    // Encodings without a test of their own read as single-byte text.
    TResourceContainer other;
    std::vector<uint8_t> four = BmgWriter().encoding(4).message("d").build();
    ASSERT_TRUE(parseTable(other, four));
    EXPECT_EQ(other.getEncoding(), 4);
    EXPECT_FALSE(other.isLeadByte(0x82));
}

TEST(MessageTables, FlagsOfTheMessageReader) {
    std::vector<uint8_t> withExtra = BmgWriter().group(4).message("x").extraBlock("FLW1", {1, 2, 3, 4}).build();
    TResourceContainer c;
    // Without flags a block of an unknown kind refuses the whole table, although its messages are
    // intact.
    EXPECT_FALSE(parseTable(c, withExtra));
    TResourceContainer d;
    EXPECT_TRUE(parseTable(d, withExtra, kParseSkipUnknown));
    // Header only: no resource.
    std::vector<uint8_t> plain = twoMessages(5);
    TResourceContainer e;
    EXPECT_TRUE(parseTable(e, plain, kParseHeaderOnly));
    EXPECT_EQ(e.getResourceCount(), 0);
    // Reading a group again with 0x80 drops the older table.
    std::vector<uint8_t> first = BmgWriter().group(6).message("old").build();
    std::vector<uint8_t> second = BmgWriter().group(6).message("new").build();
    TResourceContainer f;
    ASSERT_TRUE(parseTable(f, first));
    // Both tables carry group 6. The count of 1 below shows that the old one was removed and not
    // merely hidden behind the new one.
    ASSERT_TRUE(parseTable(f, second, kParseReplaceGroup));
    EXPECT_EQ(f.getResourceCount(), 1);
    EXPECT_EQ(textOf(f.findResourceByGroup(6), 0), "new");
}

// On a heap with no room left the list makes no record: the table is
// refused, or read without one when flag 0x20 asks; nothing is built on
// nothing.
TEST(MessageTables, NoRecordMadeGivesTheFlagBit) {
    // Runs in a forked child, so the root heap and the exhausted heap never reach the other tests.
    const zbtest::ChildResult r = heaptest::inChild([] {
        heaptest::makeRoot();
        // Tables and containers are made before the small heap is filled and made current, so the
        // parses are the only work tried on it.
        std::vector<uint8_t> strict = twoMessages(), lenient = twoMessages(4);
        TResourceContainer a, b;
        QKRExpHeap* full = QKRExpHeap::create(1024, QKRHeap::getRootHeap(), false);
        HCHECK(full != nullptr);
        // Takes 16-byte pieces until the heap returns null; they are never given back, since the
        // child ends afterwards.
        while (QKRHeap::alloc(16, 4, full)) {}
        QKRHeap* previous = full->becomeCurrentHeap();
        // The results are kept in variables and checked only after the previous heap is current
        // again, so a failing check does not have to work on the full one.
        const bool refused = !parseTable(a, strict);
        const bool allowed = parseTable(b, lenient, kParseMayReplace);
        previous->becomeCurrentHeap();
        HCHECK(refused);
        HCHECK(allowed);
        // The lenient parse returned true and still registered nothing, so success under this flag
        // does not promise a resource.
        HCHECK_EQ(a.getResourceCount() + b.getResourceCount(), 0);
    });
    EXPECT_CHILD_OK(r);
}

TEST(MessageTables, TextOffsetOutsideDat1RefusesThatMessage) {
    std::vector<uint8_t> bytes = BmgWriter().message("ok").message("bad").textOffsetOverride(1, 0x7FFFFFFF).build();
    TResourceContainer c;
    // The bad offset does not refuse the table: it is checked when the text is asked for, so the
    // other message stays readable.
    ASSERT_TRUE(parseTable(c, bytes));
    const TResource* r = c.getFirstResource();
    EXPECT_EQ(textOf(r, 0), "ok");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(r->getText(1));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("outside DAT1"), std::string::npos);
    // Index 2 is one past the last message and gives an empty span.
    EXPECT_FALSE(r->getText(2));
}

TEST(ColourTables, ASecondTableNeedsTheReplaceFlag) {
    std::vector<uint8_t> first = zbtest::bmcFile({{0, 0, 0, 0}, {1, 2, 3, 4}});
    std::vector<uint8_t> second = zbtest::bmcFile({{0, 0, 0, 0}, {9, 9, 9, 9}});
    TResourceContainer c;
    ASSERT_TRUE(parseColours(c, first, 0));
    EXPECT_FALSE(parseColours(c, second, 0));
    uint8_t rgba[4] = {};
    // The refused second table must leave the colours of the first in place.
    ASSERT_TRUE(c.getColour(1, rgba));
    EXPECT_EQ(rgba[0], 1);
    EXPECT_EQ(rgba[3], 4);
    EXPECT_TRUE(parseColours(c, second, kParseMayReplace));
    ASSERT_TRUE(c.getColour(1, rgba));
    EXPECT_EQ(rgba[0], 9);
}

TEST(ColourTables, OtherBlocksNeedTheSkipFlag) {
    // A big-endian count of 2, two further bytes, then four bytes for each colour: index 0 is all
    // zero and index 1 is 5, 6, 7, 8.
    const std::vector<uint8_t> clt1 = {0, 2, 0, 0, 0, 0, 0, 0, 5, 6, 7, 8};
    // Builds a new file on each call, so the strict and the lenient parse each work on their own
    // buffer.
    auto withExtra = [&] {
        return BmgWriter::file("MGCL", "bmc1", 0,
                               {BmgWriter::block("CLT1", clt1), BmgWriter::block("PAL2", {1, 2, 3, 4})});
    };
    std::vector<uint8_t> strict = withExtra(), lenient = withExtra();
    TResourceContainer a, b;
    EXPECT_FALSE(parseColours(a, strict, 0));
    EXPECT_TRUE(parseColours(b, lenient, kParseSkipUnknownClt));
    uint8_t rgba[4] = {};
    ASSERT_TRUE(b.getColour(1, rgba));
    EXPECT_EQ(rgba[0], 5);
    EXPECT_EQ(rgba[3], 8);
}

TEST(ColourTables, IndicesOutsideTheTableHaveNoColour) {
    std::vector<uint8_t> bytes = zbtest::bmcFile({{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}});
    TResourceContainer c;
    ASSERT_TRUE(parseColours(c, bytes));
    uint8_t rgba[4] = {7, 7, 7, 7};
    // Index 0 has no colour although the table stores an entry for it; 3 equals the count and is
    // the first index past the end. The largest value would catch a check that adds to the index
    // and wraps.
    for (uint32_t index : {0u, 3u, 255u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(c.getColour(index, rgba));
    }
    // A failed lookup leaves the caller's buffer alone, so a default put there beforehand
    // survives.
    EXPECT_EQ(rgba[0], 7);
    EXPECT_TRUE(c.getColour(2, rgba));
    std::vector<uint8_t> message = twoMessages();
    TResourceContainer d;
    EXPECT_FALSE(parseColours(d, message)); // a message table is no colour table
}

} // namespace

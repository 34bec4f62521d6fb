// Name tables and resource references.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QSupport/QSUInputStream.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTNameTab.h"
#include "QSystem/QUtility/QUTResourceRef.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/name_table_writer.h"
#include "tests/support/rarc_writer.h"

using Bytes = std::vector<std::uint8_t>;

namespace {

TEST(QUTNameTab, LooksNamesUpByKeyAndText) {
    // Two entries share a key: the text decides.
    const Bytes table = zbtest::write_name_table({"body", "arm", "head"}, {-1, zbtest::name_key("head"), -1});
    QUTNameTab tab(table.data());
    EXPECT_EQ(tab.getNameCount(), 3);
    EXPECT_EQ(tab.getIndex("body"), 0);
    EXPECT_EQ(tab.getIndex("head"), 2); // entry 1 has head's key but not its text
    EXPECT_EQ(tab.getIndex("arm"), -1); // its entry carries another key
    EXPECT_EQ(tab.getIndex("leg"), -1);
    EXPECT_STREQ(tab.getName(1), "arm");
    // Three names have the indices 0 to 2, so an index equal to the count gives null.
    EXPECT_EQ(tab.getName(3), nullptr);
    // Each step multiplies the key by 3 and adds the next character: 97 * 3 + 98 = 389.
    EXPECT_EQ(QUTNameTab::calcKeyCode("ab"), std::uint32_t('a' * 3 + 'b'));
    // Characters count as signed bytes; the 32-bit key keeps what 16 bits drop.
    EXPECT_EQ(QUTNameTab::calcKeyCode("\xFF"), 0xFFFFFFFFu);
    // Twelve times 'z' gives 122 * (3^12 - 1) / 2 = 32417840, far above the 65535 that fits in 16
    // bits.
    const std::string longName(12, 'z');
    EXPECT_GT(QUTNameTab::calcKeyCode(longName.c_str()), 0xFFFFu);

    // A null table acts as an empty one: no names, and lookups find nothing.
    QUTNameTab empty(nullptr);
    EXPECT_EQ(empty.getNameCount(), 0);
    EXPECT_EQ(empty.getIndex("body"), -1);
    const Bytes none = zbtest::write_name_table({});
    QUTNameTab zero(none.data());
    EXPECT_EQ(zero.getIndex(""), -1);
}

TEST(QUTNameTab, SizedTablesRefuseEntriesAndNamesOutsideThem) {
    const Bytes table = zbtest::write_name_table({"body", "arm"});
    const std::uint32_t size = std::uint32_t(table.size());
    QUTNameTab tab;
    EXPECT_TRUE(tab.setResource(table.data(), size));
    EXPECT_EQ(tab.getIndex("arm"), 1);
    struct Case {
        const char* what;
        std::uint32_t size;
        std::uint16_t count;
        std::uint16_t offset1;
    };
    // Each case breaks one bound. 300 entries of 4 bytes after the 4-byte header would need 1204
    // bytes. An offset1 of 0 leaves the name offset as it was.
    const Case cases[] = {
        {"cut in the header", 3, 2, 0},
        {"entries past the end", size, 300, 0},
        {"name past the end", size, 2, 0xFFF0},
        {"name without its terminator", size - 1, 2, 0},
    };
    for (const Case& c : cases) {
        Bytes bad = table;
        std::memcpy(bad.data(), &c.count, 2);
        // Skips the header, entry 0 and the key of entry 1, which puts the name offset of entry 1
        // at byte 10.
        if (c.offset1) std::memcpy(bad.data() + 4 + 4 + 2, &c.offset1, 2);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(tab.setResource(bad.data(), c.size)) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "QUTNameTab: name table outside its resource\n") << c.what;
        // A refused table also drops the one set before: the good table was loaded above, yet no
        // name is left.
        EXPECT_EQ(tab.getNameCount(), 0) << c.what;
        EXPECT_EQ(tab.getIndex("body"), -1) << c.what;
    }
    QUTNameTab fromSized(table.data(), size);
    EXPECT_EQ(fromSized.getIndex("body"), 0);

    // While a game file is read, the line names it.
    QUTException::ReadingGameFile reading("/enemy/e.brk");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(tab.setResource(table.data(), 3));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "QUTNameTab: /enemy/e.brk: name table outside its resource; its names are not read\n");
}

TEST(QUTResourceRef, ResolvesEachKindThroughTheArchives) {
    zbtest::RarcWriter w("arc");
    w.root().file("top.txt", "top");
    w.root().dir("timg", "TIMG").file("a.bti", "image");
    const Bytes archive = w.build();
    auto r = heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(2u << 20);
        void* image = std::malloc(archive.size());
        std::memcpy(image, archive.data(), archive.size());
        QKRArchive* arc = QKRArchive::mount(image, std::uint32_t(archive.size()), root, 1);
        HCHECK(arc != nullptr);
        // A failed HCHECK does not leave the function, so the null archive needs its own return.
        if (!arc) return;
        void* top = arc->getResource("top.txt");
        void* bti = arc->getResource("/timg/a.bti");
        HCHECK(top && bti);

        QUTResourceRef ref;
        // A record is a kind byte, a length byte and the text. Kind 2 looks the name up under a
        // resource type: 0x54494D47 is "TIMG" in ASCII, the type given to the directory above.
        const std::uint8_t typed[] = {2, 5, 'a', '.', 'b', 't', 'i'};
        HCHECK(ref.getResource(typed, 0x54494D47, arc) == bti);
        HCHECK(std::string(ref.getName()) == "a.bti");
        // Kind 3 needs only the name, so the type is 0.
        const std::uint8_t named[] = {3, 7, 't', 'o', 'p', '.', 't', 'x', 't'};
        HCHECK(ref.getResource(named, 0, arc) == top);
        // Kind 4 holds a full path that starts with the archive's name, so it resolves with no
        // archive passed. The 12 counts "/arc/top.txt"; the zero after it ends the text, which is
        // used in place.
        const std::uint8_t path[] = {4, 12, '/', 'a', 'r', 'c', '/', 't', 'o', 'p', '.', 't', 'x', 't', 0};
        HCHECK(QUTResourceRef::getResourceInPlace(path, 0, nullptr) == top);
        const std::uint8_t unknown[] = {7, 3, 't', 'o', 'p', 0};
        HCHECK(QUTResourceRef::getResourceInPlace(unknown, 0, arc) == nullptr);

        // From a stream; a record cut short resolves to nothing.
        QSUMemoryInputStream whole(named, sizeof named);
        HCHECK(ref.getResource(&whole, 0, arc) == top);
        // Five bytes hold the kind, the length 7 and just three of the seven characters. The name
        // is emptied too, so the one from the previous record does not linger.
        QSUMemoryInputStream cut(named, 5);
        HCHECK(ref.getResource(&cut, 0, arc) == nullptr);
        HCHECK(std::string(ref.getName()).empty());
        // Ends before the length byte.
        QSUMemoryInputStream oneByte(named, 1);
        HCHECK(ref.getResource(&oneByte, 0, arc) == nullptr);
        arc->unmount();
    });
    EXPECT_CHILD_OK(r);
}

} // namespace

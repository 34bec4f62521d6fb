// RARC image check and conversion.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QKernel/QKRArcFormat.h"
#include "tests/support/rarc_writer.h"

namespace {

using namespace QKRArcFormat;
using Bytes = std::vector<uint8_t>;

// A 4-byte aligned copy of exactly the image's size.
struct Image {
    // The storage is the byte count rounded up to whole words plus one spare zero word: 10 bytes
    // give 4 words. An empty image therefore still has memory behind data(), while size keeps the
    // exact byte count that check() is told.
    explicit Image(const Bytes& b) : words((b.size() + 3) / 4 + 1), size(uint32_t(b.size())) {
        // An empty vector may hand out a null pointer, which memcpy must not be given even for
        // zero bytes.
        if (!b.empty()) std::memcpy(words.data(), b.data(), b.size());
    }
    uint8_t* data() { return reinterpret_cast<uint8_t*>(words.data()); }
    std::vector<uint32_t> words;
    uint32_t size;
};

// The tree gives three directory nodes: the root "memory", "Dir" and "Dir/sub". The 10 bytes of
// file.bin are what the tests below find again or spoil, so a change here also changes their
// expected counts and sizes.
zbtest::RarcWriter sampleWriter() {
    zbtest::RarcWriter w("memory");
    w.dot_entries = true;
    w.root().file("top.txt", "top file");
    auto& dir = w.root().dir("Dir", "DIR ");
    dir.file("file.bin", "0123456789");
    dir.dir("sub", "SUB ").file("deep.dat", std::string(100, 'd'));
    return w;
}

// Writes big-endian, the byte order of an unconverted image, whatever the host's order. The four
// bytes from `at` must already exist, since nothing grows the vector.
void put32(Bytes& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v >> 24);
    b[at + 1] = uint8_t(v >> 16);
    b[at + 2] = uint8_t(v >> 8);
    b[at + 3] = uint8_t(v);
}
// The bytes are widened to unsigned before the shift; a byte of 0x80 or more shifted by 24 as a
// plain int would overflow.
uint32_t get32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

TEST(ArcFormat, CheckAndConvertAWrittenArchive) {
    auto w = sampleWriter();
    const Bytes bytes = w.build();
    const auto& lay = w.layout();
    Image img(bytes);
    ASSERT_TRUE(check(img.data(), img.size, "sample"));
    EXPECT_FALSE(isConverted(img.data()));
    // Conversion swaps the fields in place, so the same buffer is big-endian before this line and
    // in host order after it. The struct reads below depend on that.
    ASSERT_TRUE(convert(img.data()));
    EXPECT_TRUE(isConverted(img.data()));
    EXPECT_TRUE(check(img.data(), img.size, "sample")) << "a converted image checks in host order";

    const auto* header = reinterpret_cast<const Header*>(img.data());
    EXPECT_EQ(header->fileSize, bytes.size());
    EXPECT_EQ(header->headerSize, 0x20u);
    // The info block follows the 0x20-byte header. The node, entry and string offsets inside it
    // count from the block itself, which is why 0x20 is added to each of them below.
    const auto* info = reinterpret_cast<const InfoBlock*>(img.data() + 0x20);
    EXPECT_EQ(info->numNodes, 3u);
    EXPECT_EQ(info->numEntries, lay.num_entries);
    const auto* nodes = reinterpret_cast<const Node*>(img.data() + 0x20 + info->nodeOffset);
    const char* strings = reinterpret_cast<const char*>(img.data() + 0x20 + info->stringOffset);
    EXPECT_EQ(std::string(strings + nodes[0].nameOffset), "memory");
    EXPECT_EQ(nodes[0].type, 0x524F4F54u); // 'ROOT'
    EXPECT_EQ(nodes[0].hash, hashName("memory", 6));
    const auto* entries = reinterpret_cast<const FileEntry*>(img.data() + 0x20 + info->entryOffset);
    // The writer's layout maps a path to its index in the flat entry table, so the test does not
    // depend on the order in which entries are written.
    const FileEntry& f = entries[lay.entry_index.at("Dir/file.bin")];
    EXPECT_EQ(entryFlags(f), kFlagFile);
    EXPECT_EQ(f.dataSize, 10u);
    EXPECT_EQ(std::string(strings + entryNameOffset(f)), "file.bin");
    // Two offsets add up here: the header's data offset counts from 0x20, and the entry's own
    // offset counts from the start of the data block.
    EXPECT_EQ(std::memcmp(img.data() + 0x20 + header->dataOffset + f.dataOffset, "0123456789", 10), 0);

    // A second conversion changes nothing.
    const std::vector<uint32_t> once = img.words;
    EXPECT_TRUE(convert(img.data()));
    // Comparing the whole buffer also catches a swap that spilled into names or file data, not
    // just one that undid the header.
    EXPECT_EQ(img.words, once);
}

TEST(ArcFormat, HashAndPinnedHeader) {
    EXPECT_EQ(hashName("", 0), 0);
    EXPECT_EQ(hashName("a", 1), 97);
    // 97 * 3 + 98 = 389, so the order of the letters matters: "ba" would give 98 * 3 + 97 = 391.
    EXPECT_EQ(hashName("ab", 2), 97 * 3 + 98);
    // h * 3 + c keeps 16 bits.
    uint32_t h = 0;
    for (char c : std::string("a_rather_long_file_name.bin")) h = (h * 3 + uint8_t(c)) & 0xFFFF;
    EXPECT_EQ(hashName("a_rather_long_file_name.bin", 27), h);

    // A minimal hand-made archive: root "r" with no entries.
    Bytes b{'R', 'A', 'R', 'C', 0, 0, 0, 0x60, 0, 0, 0, 0x20, 0, 0, 0, 0x40,
            0,   0,   0,   0,   0, 0, 0, 0,    0, 0, 0, 0,    0, 0, 0, 0};
    // 0x60 is the file size written in the header. The data offset 0x40 counted from 0x20 also
    // ends at 0x60, so the data block is empty.
    b.resize(0x60, 0);
    put32(b, 0x20, 1);    // one node
    put32(b, 0x24, 0x20); // at 0x40
    put32(b, 0x30, 2);    // two string bytes
    put32(b, 0x34, 0x30); // at 0x50
    std::memcpy(&b[0x40], "ROOT", 4);
    // The zero fill supplies the terminator that makes up the second string byte. The node's hash
    // stays 0 although "r" hashes to 114, and the check must still accept the image.
    b[0x50] = 'r';
    Image img(b);
    EXPECT_TRUE(check(img.data(), img.size, "minimal"));
    EXPECT_TRUE(convert(img.data()));
}

TEST(ArcFormat, CorruptImagesAreRefusedWithALogLine) {
    auto w = sampleWriter();
    const Bytes good = w.build();
    const auto lay = w.layout();
    const uint32_t info = lay.info;
    // A file entry takes 20 bytes. Within it the rows below use byte 4 for the flags, bytes 5 to 7
    // for the name offset, 8 for the data offset or node index and 12 for the size.
    const uint32_t fileEntry = lay.entries + 20 * lay.entry_index.at("Dir/file.bin");
    const uint32_t dirEntry = lay.entries + 20 * lay.entry_index.at("Dir");

    // One way to spoil a good image, with a piece of the log text that tells which rule refused
    // it.
    struct Case {
        const char* name;
        std::function<void(Bytes&)> spoil;
        const char* log;
    };
    // Each row breaks one thing, so the expected text points at a single rule. The node count
    // 0x10000000 times 16 bytes is exactly 2^32, which would wrap to 0 in a 32-bit product and
    // look like an empty table. In "node entry range" the 16 steps over the root's node to Dir's,
    // whose first entry is moved to the last index so that its list runs off the table.
    const Case cases[] = {
        {"magic", [](Bytes& b) { b[0] = 'X'; }, "not a RARC archive"},
        {"file size", [](Bytes& b) { put32(b, 4, uint32_t(b.size()) + 1); }, "file size"},
        {"truncated", [](Bytes& b) { b.resize(b.size() - 40); }, "file size"},
        {"info offset", [](Bytes& b) { put32(b, 8, uint32_t(b.size())); }, "info block"},
        {"info inside the header", [](Bytes& b) { put32(b, 8, 0x10); }, "info block"},
        {"data block", [](Bytes& b) { put32(b, 16, get32(b, 16) + 64); }, "data block"},
        {"node count", [&](Bytes& b) { put32(b, info, 0x10000000); }, "nodes at"},
        {"no nodes", [&](Bytes& b) { put32(b, info, 0); }, "no root"},
        {"node table", [&](Bytes& b) { put32(b, info + 4, 0xFFFFFF00); }, "nodes at"},
        {"node alignment", [&](Bytes& b) { put32(b, info + 4, get32(b, info + 4) + 2); }, "nodes at"},
        {"entry count", [&](Bytes& b) { put32(b, info + 8, 0x01000000); }, "file entries"},
        {"entry table", [&](Bytes& b) { put32(b, info + 12, uint32_t(b.size())); }, "file entries"},
        {"string table", [&](Bytes& b) { put32(b, info + 16, 0x7FFFFFFF); }, "string table"},
        {"tables overlap", [&](Bytes& b) { put32(b, info + 12, get32(b, info + 4)); }, "overlaps"},
        {"node entry range", [&](Bytes& b) { put32(b, lay.nodes + 16 + 12, lay.num_entries - 1); }, "lists entries"},
        {"node name", [&](Bytes& b) { put32(b, lay.nodes + 4, 0x00FFFFFF); }, "node 0 has its name outside"},
        {"entry name", [&](Bytes& b) { b[fileEntry + 5] = 0x7F; }, "has its name outside"},
        {"directory node index", [&](Bytes& b) { put32(b, dirEntry + 8, 7); }, "names node 7"},
        {"file data", [&](Bytes& b) { put32(b, fileEntry + 12, 0x1000); }, "runs past the data block"},
        {"file offset", [&](Bytes& b) { put32(b, fileEntry + 8, 0xFFFFFFF0); }, "runs past the data block"},
    };
    for (const Case& c : cases) {
        Bytes bad = good;
        c.spoil(bad);
        Image img(bad);
        // Taken before the check so that the comparison at the end of the loop shows whether a
        // refusal had already changed some words.
        const std::vector<uint32_t> before = img.words;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(check(img.data(), img.size, "bad.arc")) << c.name;
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("[QKRArchive] bad.arc refused: "), std::string::npos) << c.name << ": " << log;
        EXPECT_NE(log.find(c.log), std::string::npos) << c.name << ": " << log;
        EXPECT_EQ(img.words, before) << "a refused image is left as it was";
    }

    // Every cut of the image is refused, never read past.
    for (size_t cut = 0; cut < good.size(); cut += 7) {
        // Cuts start with the empty image and go up in steps of 7. As 7 is odd, the lengths 0, 7,
        // 14, 21 cover all four remainders by 4.
        Bytes part(good.begin(), good.begin() + long(cut));
        Image img(part);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(check(img.data(), uint32_t(cut), "cut"));
        // The text is dropped, but the call is still needed: it ends the capture, and googletest
        // allows one stdout capture at a time.
        testing::internal::GetCapturedStdout();
    }
    // The root's ".." leads to no node and is accepted.
    Image img(good);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(check(img.data(), img.size, "good"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "a sound image is checked without a word";
}

// What no lookup uses as it is (an entry no directory lists, a hash that is
// not the name's, an entry neither file nor folder) keeps the image and is
// said in one line naming the file.
TEST(ArcFormat, EntriesNoLookupUsesAreNamedAndKept) {
    auto w = sampleWriter();
    const Bytes good = w.build();
    const auto lay = w.layout();
    const uint32_t fileEntry = lay.entries + 20 * lay.entry_index.at("Dir/file.bin");
    // The shared middle of the expected lines. The total comes from the layout, so adding a file
    // to the sample does not break them.
    const std::string of = " of its " + std::to_string(lay.num_entries) + " file entries ";
    struct Case {
        const char* name;
        std::function<void(Bytes&)> spoil;
        std::string line;
    };
    const Case cases[] = {
        {"root lists one fewer", [&](Bytes& b) { --b[lay.nodes + 11]; }, "1" + of + "lie in no directory; ignored"},
        {"an entry no directory lists is named once, whatever it holds",
         [&](Bytes& b) {
             // The root's last entry is its first index plus its count minus one. It must be
             // worked out before the count is lowered, or it would name the entry before the
             // orphaned one.
             const uint32_t last = get32(b, lay.nodes + 12) + b[lay.nodes + 11] - 1;
             --b[lay.nodes + 11];
             // The orphaned entry now has a wrong hash as well, yet the expected output still
             // holds just the line about directories.
             b[lay.entries + 20 * last + 3] ^= 1;
         },
         "1" + of + "lie in no directory; ignored"},
        {"hash", [&](Bytes& b) { b[fileEntry + 3] ^= 1; },
         "1" + of + "have a hash that is not their name's; lookups by name pass them by"},
        {"neither file nor folder", [&](Bytes& b) { b[fileEntry + 4] = 0; },
         "1" + of +
             "are marked neither file nor folder, or both; each is read as a folder when marked one, else as a file"},
    };
    for (const Case& c : cases) {
        Bytes bad = good;
        c.spoil(bad);
        Image img(bad);
        testing::internal::CaptureStdout();
        EXPECT_TRUE(check(img.data(), img.size, "/user/x/arc.szs")) << c.name;
        // Equality with the whole output, rather than a search in it, proves that one line is
        // printed and that the path appears as it was passed.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "[QKRArchive] /user/x/arc.szs: " + c.line + "\n") << c.name;
    }
}

} // namespace

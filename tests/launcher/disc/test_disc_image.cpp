// Opening plain and CISO images and reading disc bytes through them.
#include <cstring>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "launcher/disc/disc_image.h"
#include "tests/support/disc_writer.h"
#include "tests/support/temp_dir.h"

using namespace zibbet::launcher;
using zbtest::Ciso;

namespace {

// Size in bytes reported for a CISO whose block map covers less than this. A map with one
// 2048-byte block still opens as 1459978240 bytes, and the part without stored data reads as
// zeros.
constexpr uint64_t kFullDisc = 1459978240;

std::vector<uint8_t> noise(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = uint8_t(rng() | 1); // never zero, so stored blocks stay stored
    return v;
}

std::vector<uint8_t> readAt(std::istream& in, uint64_t at, size_t n) {
    std::vector<uint8_t> out(n);
    // A short read leaves eofbit and failbit set, and seekg does nothing while failbit is set.
    // Without clear(), a second call after such a read would return an empty vector.
    in.clear();
    in.seekg(std::streamoff(at));
    in.read(reinterpret_cast<char*>(out.data()), std::streamsize(n));
    out.resize(size_t(in.gcount()));
    return out;
}

class DiscImageTest : public zbtest::TempDirTest {
protected:
    std::filesystem::path put(const std::string& name, const std::vector<uint8_t>& bytes) {
        auto p = tmp / name;
        zbtest::writeFile(p, bytes);
        return p;
    }
};

} // namespace

TEST_F(DiscImageTest, KindIsDecidedByContentNotByName) {
    std::vector<uint8_t> map = {1};
    auto cisoBytes = Ciso::header(2048, map);
    cisoBytes.resize(cisoBytes.size() + 2048, 'x');
    auto cisoNamedIso = put("copy.iso", cisoBytes);
    auto plainNamedCiso = put("copy.ciso", std::vector<uint8_t>(5000, 'p'));

    EXPECT_TRUE(isCisoFile(cisoNamedIso));
    EXPECT_FALSE(isCisoFile(plainNamedCiso));
    EXPECT_FALSE(isCisoFile(tmp / "missing.ciso"));
    EXPECT_FALSE(isCisoFile(put("short", {'C', 'I', 'S'})));

    uint64_t size = 0;
    std::string err;
    auto in = openDiscImage(cisoNamedIso, size, err);
    ASSERT_TRUE(in) << err;
    EXPECT_EQ(size, kFullDisc);
    // Disc offset 0 maps to the first stored block, which lies at file offset 32768. Getting the
    // header's own bytes here would mean that the image was opened as plain because of its .iso
    // name.
    EXPECT_EQ(readAt(*in, 0, 4), std::vector<uint8_t>(4, 'x'));

    in = openDiscImage(plainNamedCiso, size, err);
    ASSERT_TRUE(in) << err;
    EXPECT_EQ(size, 5000u);
}

TEST(CisoHeader, BlockSizesAcceptedAndRefused) {
    struct Case {
        uint32_t size;
        bool ok;
    };
    // The accepted sizes are powers of two, from 2048 (2^11) to 67108864 (2^26). Just outside that
    // range, 1024 and 134217728 fail. 3000 and 6144 lie inside it but are not powers of two; 6144
    // is refused even though it is a multiple of 2048.
    for (Case c : {Case{2048, true}, Case{65536, true}, Case{67108864, true}, Case{1024, false}, Case{3000, false},
                   Case{134217728, false}, Case{0, false}, Case{4096 + 2048, false}}) {
        CisoBlockMap map;
        std::string err;
        bool ok = parseCisoHeader(Ciso::header(c.size, {1}), map, err);
        EXPECT_EQ(ok, c.ok) << c.size;
        if (c.ok) {
            EXPECT_EQ(map.blockSize, c.size);
        } else {
            EXPECT_EQ(err, "This CISO image has an invalid block size (" + std::to_string(c.size) +
                               " bytes). The file is damaged, or it isn't a Vantor game.");
            EXPECT_EQ(map.blockSize, 0u);
            EXPECT_TRUE(map.blockOffsets.empty());
            EXPECT_EQ(map.discSize, 0u);
        }
    }
}

TEST(CisoHeader, MapEntriesOffsetsAndSizes) {
    CisoBlockMap map;
    std::string err;
    // Only the value 1 means stored; entries after the last 1 do not count.
    ASSERT_TRUE(parseCisoHeader(Ciso::header(0x8000, {1, 0, 2, 255, 1, 0, 2}), map, err)) << err;
    // Stored blocks lie back to back after the 32768-byte header, so a block's file offset depends
    // on how many stored blocks come before it. Block 4 is the second stored one and starts at
    // 32768 + 32768 = 65536. The 0 and 2 after it are dropped, which leaves five entries from
    // seven, with -1 for the blocks that are not stored.
    EXPECT_EQ(map.blockOffsets, (std::vector<int64_t>{32768, -1, -1, -1, 32768 + 0x8000}));
    EXPECT_EQ(map.presentBlocks, 2u);
    EXPECT_EQ(map.dataEnd, 32768u + 2 * 0x8000);
    EXPECT_EQ(map.discSize, kFullDisc);

    // A map that reaches past a full disc reports its own size.
    std::vector<uint8_t> big(32760, 0);
    // A map has 32760 entries, the header's 32768 bytes less 8 for the magic and the block size.
    // With the last entry set, none are dropped and the map covers 32760 * 65536 = 2146959360
    // bytes, more than a full disc.
    big[32759] = 1;
    // The same map object is parsed into again, so the parser has to replace the earlier five
    // offsets; adding to them would give 32765.
    ASSERT_TRUE(parseCisoHeader(Ciso::header(0x10000, big), map, err));
    EXPECT_EQ(map.blockOffsets.size(), 32760u);
    EXPECT_EQ(map.discSize, 32760ull * 0x10000);
    EXPECT_EQ(map.dataEnd, 32768u + 0x10000);

    EXPECT_FALSE(parseCisoHeader(Ciso::header(2048, {0, 2, 255}), map, err));
    EXPECT_EQ(err, "This CISO image holds no data.");
}

TEST_F(DiscImageTest, OnlyFirstBlockStoredReadsZerosAfterIt) {
    auto bytes = Ciso::header(2048, {1});
    auto block = noise(2048, 1);
    bytes.insert(bytes.end(), block.begin(), block.end());
    uint64_t size = 0;
    std::string err;
    auto in = openDiscImage(put("one.ciso", bytes), size, err);
    ASSERT_TRUE(in) << err;
    EXPECT_EQ(size, kFullDisc);
    EXPECT_EQ(readAt(*in, 0, 2048), block);
    EXPECT_EQ(readAt(*in, 2048, 4096), std::vector<uint8_t>(4096, 0));
    EXPECT_EQ(readAt(*in, kFullDisc - 10, 10), std::vector<uint8_t>(10, 0));
}

// One read of 1 MiB from the middle of a block across stored blocks, blocks
// that are not stored and blocks beyond the map.
TEST_F(DiscImageTest, LargeReadAcrossStoredAbsentAndBeyondMapBlocks) {
    const uint32_t bs = 0x8000;
    const std::vector<uint8_t> map = {1, 1, 0, 1, 2, 0, 1, 1, 0, 0, 1, 0, 1};
    std::vector<uint8_t> disc(map.size() * bs, 0);
    std::vector<uint8_t> file = Ciso::header(bs, map);
    for (size_t b = 0; b < map.size(); ++b) {
        auto block = noise(bs, uint32_t(100 + b));
        if (map[b] == 1) {
            // A stored block goes to its own place on the expected disc but to the next free place
            // in the file. Block 3 is the third stored one: disc offset 3 * bs, file offset 32768
            // + 2 * bs.
            std::copy(block.begin(), block.end(), disc.begin() + b * bs);
            file.insert(file.end(), block.begin(), block.end());
        }
    }
    disc.resize(disc.size() + 2 * 1048576, 0); // beyond the map: zeros
    uint64_t size = 0;
    std::string err;
    auto in = openDiscImage(put("mixed.ciso", file), size, err);
    ASSERT_TRUE(in) << err;

    // The read starts at 34002, inside block 1, and ends at 1082578. The 13 mapped blocks end at
    // 425984, so more than half of the read lies beyond the map.
    const uint64_t at = bs + 1234;
    auto got = readAt(*in, at, 1048576);
    ASSERT_EQ(got.size(), 1048576u);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), disc.begin() + at));

    // Small reads through the window, across a block boundary and a window refill.
    in->clear();
    in->seekg(std::streamoff(3 * bs - 2));
    std::vector<uint8_t> small;
    for (int i = 0; i < 70000; ++i) small.push_back(uint8_t(in->get()));
    EXPECT_TRUE(std::equal(small.begin(), small.end(), disc.begin() + 3 * bs - 2));
    EXPECT_EQ(uint64_t(in->tellg()), 3 * bs - 2 + 70000u);
    // Relative seeks inside and outside the window.
    in->seekg(-5, std::ios::cur);
    EXPECT_EQ(in->get(), disc[3 * bs - 2 + 70000 - 5]);
    in->seekg(std::streamoff(bs), std::ios::cur);
    // Back 5 from 168302 is 168297, and get() moves on to 168298, hence the -4. Another 32768
    // bytes lead to 201066, which lies in stored block 6.
    EXPECT_EQ(uint64_t(in->tellg()), 3 * bs - 2 + 70000 - 4 + bs);
    EXPECT_EQ(in->get(), disc[3 * bs - 2 + 70000 - 4 + bs]);
}

TEST_F(DiscImageTest, SeekingToAndPastTheDiscSize) {
    auto bytes = Ciso::header(2048, {1});
    bytes.resize(bytes.size() + 2048, 7);
    uint64_t size = 0;
    std::string err;
    auto in = openDiscImage(put("a.ciso", bytes), size, err);
    ASSERT_TRUE(in);
    in->seekg(100);
    // The checks go to the stream buffer itself, because an istream turns a refused seek into
    // failbit and the returned positions would be lost.
    std::streambuf* buf = in->rdbuf();
    EXPECT_EQ(buf->pubseekoff(0, std::ios::end, std::ios::in), std::streampos(std::streamoff(kFullDisc)));
    char c;
    EXPECT_EQ(buf->sgetn(&c, 1), 0);
    EXPECT_EQ(buf->sgetc(), std::char_traits<char>::eof());
    buf->pubseekpos(100, std::ios::in);
    EXPECT_EQ(buf->pubseekpos(std::streamoff(kFullDisc + 1), std::ios::in), std::streampos(-1));
    EXPECT_EQ(buf->pubseekoff(-101, std::ios::cur, std::ios::in), std::streampos(-1));
    EXPECT_EQ(buf->pubseekoff(1, std::ios::end, std::ios::in), std::streampos(-1));
    // 100 + INT64_MAX does not fit in a signed 64-bit value, so this offset has to be refused
    // without forming the sum.
    EXPECT_EQ(buf->pubseekoff(INT64_MAX, std::ios::cur, std::ios::in), std::streampos(-1));
    EXPECT_EQ(buf->pubseekoff(0, std::ios::cur, std::ios::in), std::streampos(100));
    EXPECT_EQ(buf->pubseekoff(0, std::ios::cur, std::ios::out), std::streampos(-1));
    EXPECT_EQ(buf->sgetc(), 7);
}

TEST_F(DiscImageTest, CutShortLastBlockReadsItsTailAsZeros) {
    const uint32_t bs = 2048;
    auto blocks = noise(2 * bs, 5);
    auto bytes = Ciso::header(bs, {1, 0, 1});
    bytes.insert(bytes.end(), blocks.begin(), blocks.end());
    bytes.resize(bytes.size() - 1000); // the second stored block (disc block 2) loses 1000 bytes
    uint64_t size = 0;
    std::string err;
    auto in = openDiscImage(put("cut.ciso", bytes), size, err);
    ASSERT_TRUE(in) << err;
    auto got = readAt(*in, 0, 4 * bs);
    ASSERT_EQ(got.size(), 4 * bs);
    std::vector<uint8_t> want(4 * bs, 0);
    std::copy(blocks.begin(), blocks.begin() + bs, want.begin());
    // 1048 bytes of disc block 2 survive, at offsets 4096 to 5143; the 1000 after them stay zero
    // in the expected bytes.
    std::copy(blocks.begin() + bs, blocks.end() - 1000, want.begin() + 2 * bs);
    EXPECT_EQ(got, want);
}

// A file that shrinks while it is open is a read error, not a short file: the
// read stops short and the stream can be used again afterwards.
TEST_F(DiscImageTest, ReadErrorStopsTheReadAndKeepsTheStreamUsable) {
    const uint32_t bs = 2048;
    auto blocks = noise(3 * bs, 9);
    auto bytes = Ciso::header(bs, {1, 1, 1});
    bytes.insert(bytes.end(), blocks.begin(), blocks.end());
    auto path = put("shrinking.ciso", bytes);
    uint64_t size = 0;
    std::string err;
    auto in = openDiscImage(path, size, err);
    ASSERT_TRUE(in);
    // The cut has to come after the open. A file that is already short when opened has its missing
    // tail read as zeros, while here the 32768 + 2048 + 100 bytes left give 2148 disc bytes and
    // then an error.
    std::filesystem::resize_file(path, 32768 + bs + 100);
    auto got = readAt(*in, 0, 3 * bs);
    EXPECT_EQ(got.size(), bs + 100u);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), blocks.begin()));
    EXPECT_EQ(readAt(*in, 10, 10), std::vector<uint8_t>(blocks.begin() + 10, blocks.begin() + 20));
}

TEST_F(DiscImageTest, OpenFailuresSayWhy) {
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
        const char* sentence;
    };
    std::vector<uint8_t> noData = Ciso::header(2048, {0, 2});
    std::vector<uint8_t> shortHeader = Ciso::header(2048, {1});
    shortHeader.resize(32767);
    std::vector<Case> cases = {
        {"empty.iso", {}, "That file is empty."},
        {"short.ciso", shortHeader, "This CISO image is cut short: its header is incomplete."},
        {"nodata.ciso", noData, "This CISO image holds no data."},
        {"badblock.ciso", Ciso::header(1000, {1}),
         "This CISO image has an invalid block size (1000 bytes). The file is damaged, or it isn't a Vantor game."},
    };
    for (const Case& c : cases) {
        // Old values go in so that a failure is seen to reset the size to 0 and replace the
        // message.
        uint64_t size = 99;
        std::string err = "old";
        EXPECT_FALSE(openDiscImage(put(c.name, c.bytes), size, err)) << c.name;
        EXPECT_EQ(err, c.sentence);
        EXPECT_EQ(size, 0u);
    }
    uint64_t size = 0;
    std::string err;
    EXPECT_FALSE(openDiscImage(tmp / "missing.iso", size, err));
    EXPECT_EQ(err, "Could not open your copy of Zibbet 2, " + (tmp / "missing.iso").string() +
                       ": No such file or directory.");
}

TEST_F(DiscImageTest, ReadsGameIdAndRevision) {
    std::vector<uint8_t> disc(0x440, 0);
    std::memcpy(disc.data(), "KRWE5Q", 6);
    disc[6] = 9; // the disc number is not read
    disc[7] = 2;
    DiscHeader h;
    std::string err;
    ASSERT_TRUE(readDiscHeader(put("a.iso", disc), h, err)) << err;
    EXPECT_EQ(h.gameId, "KRWE5Q");
    EXPECT_EQ(h.revision, 2);

    // A CISO whose first block is not stored has six NUL bytes for its id.
    auto ciso = Ciso::header(2048, {0, 1});
    ciso.resize(ciso.size() + 2048, 'z');
    ASSERT_TRUE(readDiscHeader(put("b.ciso", ciso), h, err)) << err;
    // The expected string is built with a length, because an empty literal would not equal six
    // NULs. The success also shows that the id is not checked here, and that the values from the
    // earlier call are replaced.
    EXPECT_EQ(h.gameId, std::string(6, '\0'));
    EXPECT_EQ(h.revision, 0);

    // The revision is byte 7, so eight bytes are needed; seven hold the id but not the revision.
    EXPECT_FALSE(readDiscHeader(put("seven.iso", std::vector<uint8_t>(7, 'K')), h, err));
    EXPECT_EQ(err, "That file is too small to be a Vantor disc.");
    EXPECT_FALSE(readDiscHeader(put("zero.iso", {}), h, err));
    EXPECT_EQ(err, "That file is empty.");
}

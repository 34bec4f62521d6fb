// The storage model of the cards: names, listing order, sidecars, the write
// protocol and free space.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_port/bramlow_stubs/card/pc_card_store.h"
#include "tests/support/card_fixture.h"

namespace fs = std::filesystem;
using namespace zbtest;

namespace {

using CardStore = CardTest;

// Exposes the record as raw memory, so one string comparison against sidecar_bytes covers its name
// padding and unused area as well as the fields a test sets.
std::string record_bytes(const CardStatusRecord& r) { return std::string(reinterpret_cast<const char*>(&r), sizeof r); }

TEST(CardHostName, MapsCardNamesToHostNames) {
    const std::string forty(40, 'n');
    // The X sits at index 32, so it would appear in the host name if the mapping read past the
    // 32-byte name field.
    const char unterminated[34] = "0123456789abcdef0123456789abcdefX"; // no NUL in the first 32
    struct Case {
        const char* name;
        std::string host;
    };
    const Case cases[] = {
        {"Zibbet2_SaveData", "Zibbet2_SaveData"},
        {"a/b", "a_b"},
        {"a\\b/", "a_b_"},
        {".", "_."},
        {"..", "_.."},
        {"...", "..."},
        {"_.", "_."},
        {"", ""},
        {nullptr, ""},
        {forty.c_str(), std::string(32, 'n')},
        {unterminated, std::string(unterminated, 32)},
    };
    for (const Case& c : cases) {
        const std::string host = pc_card_host_file_name(c.name);
        EXPECT_EQ(host, c.host) << (c.name ? c.name : "(null)");
        // A mapped name must map to itself: "." becomes "_.", and "_." stays "_.". A name taken
        // from the host folder can therefore be passed back in and still reach the same file.
        EXPECT_EQ(pc_card_host_file_name(host.c_str()), host) << "mapping twice changes nothing";
    }
}

TEST_F(CardStore, FoldersFollowChannelAndRandomizer) {
    EXPECT_EQ(pc_card_folder_path(0), root / "card0");
    EXPECT_EQ(pc_card_folder_path(1), root / "card1");
    EXPECT_EQ(pc_card_folder_path(7), root / "card1");
    EXPECT_EQ(pc_card_meta_path(0, "x"), root / "card0" / ".meta_x");
    // This check has to come before the first put, which creates the folder.
    EXPECT_FALSE(fs::exists(root / "card0")) << "paths alone create nothing";

    // Stored while the randomizer is off, so it lands in the normal card. Switching the mode only
    // changes which folder is looked at, which is why the file is listed again once the mode is
    // switched back.
    put("Zibbet2_SaveData", "normal");
    fake::bramlow_stubs::modes().randomizer = true;
    EXPECT_EQ(pc_card_data_path(1, "x"), root / "randomizer" / "card1" / "x");
    EXPECT_TRUE(listed().empty()) << "a fresh randomizer card is empty";
    fake::bramlow_stubs::modes().randomizer = false;
    EXPECT_EQ(listed(), std::vector<std::string>{"Zibbet2_SaveData"});
}

TEST_F(CardStore, ListsRegularFilesInByteOrder) {
    for (const char* n : {"B", "a", "A10", ".meta_x", ".tmp_y", "\xc3\xa9t\xc3\xa9"}) put(n, "1");
    fs::create_directories(card() / "sub");
    fs::create_symlink(card() / "B", card() / "link");
    fs::create_symlink(card() / "sub", card() / "linkdir");
    fs::create_symlink(card() / "gone", card() / "dangling");
    EXPECT_EQ(listed(), (std::vector<std::string>{"A10", "B", "a", "link", "\xc3\xa9t\xc3\xa9"}));
    EXPECT_TRUE(listed(2).empty());
    EXPECT_TRUE(listed(-1).empty());
}

TEST_F(CardStore, ListingStopsAt127Files) {
    char name[8];
    // One file more than the limit. Zero padding makes byte order equal numeric order, so f127 is
    // the one cut off.
    for (int i = 0; i < 128; ++i) {
        std::snprintf(name, sizeof name, "f%03d", i);
        put(name, "");
    }
    auto names = listed();
    ASSERT_EQ(names.size(), 127u);
    EXPECT_EQ(names.back(), "f126");
    // Removing one file brings f127 into the listing, which shows that the limit hides surplus
    // files and does not delete them.
    fs::remove(card() / "f000");
    names = listed();
    ASSERT_EQ(names.size(), 127u);
    EXPECT_EQ(names.back(), "f127");
}

TEST_F(CardStore, SidecarIsTheRaw108ByteRecord) {
    put("Zibbet2_SaveData", std::string(0x36000, '\0'));
    CardStatusRecord r;
    // The filler makes leftovers visible: the bytes of fileName after "garbage" stay 0xEE, so the
    // sidecar matches only if the write replaces the whole 32-byte name and pads it with zeros.
    std::memset(&r, 0xEE, sizeof r);
    std::memcpy(r.fileName, "garbage", 8);
    r.length = 0x36000;
    r.time = 0x12345678;
    std::memcpy(r.gameName, "KRWP", 4);
    std::memcpy(r.company, "5Q", 2);
    r.bannerFormat = 5;
    r.reserved = 0;
    r.iconAddr = 0;
    r.iconFormat = 5;
    r.iconSpeed = 15;
    r.commentAddr = 6144;
    std::memset(r.unused, 0, sizeof r.unused);
    r.defaultLength = 0x36000;
    ASSERT_TRUE(pc_card_write_status(0, "Zibbet2_SaveData", r));

    // Numbers are little-endian: 0x36000 is 00 60 03 00, and 6144 (0x1800) is 00 18 00 00. The
    // pieces with embedded zeros need explicit lengths, or the string constructor would stop at
    // the first zero. Sizes add up as 32+4+4+4+2+2+8+4+44+4 = 108.
    const std::string want = std::string("Zibbet2_SaveData") + std::string(16, '\0') +   // name, from the host file
                             std::string("\x00\x60\x03\x00", 4) +                        // length
                             std::string("\x78\x56\x34\x12", 4) +                        // time
                             "KRWP" + "5Q" + std::string("\x05\x00", 2) +                // codes, banner, reserved
                             std::string("\x00\x00\x00\x00\x05\x00\x0f\x00", 8) +        // icon address, format, speed
                             std::string("\x00\x18\x00\x00", 4) +                        // comment address
                             std::string(44, '\0') + std::string("\x00\x60\x03\x00", 4); // unused, default length
    ASSERT_EQ(want.size(), 108u);
    EXPECT_EQ(read_bytes(card() / ".meta_Zibbet2_SaveData"), want);
    SidecarFields f{"Zibbet2_SaveData", 0x36000, 0x12345678, "KRWP", "5Q", 5, 0, 5, 15, 6144, 0, 0x36000};
    // Checks the fixture's own builder against the bytes spelled out by hand, because the tests
    // below use sidecar_bytes as their reference.
    EXPECT_EQ(want, sidecar_bytes(f));
    EXPECT_FALSE(fs::exists(card() / ".tmp_.meta_Zibbet2_SaveData"));
}

TEST_F(CardStore, DefaultRecordWhenTheSidecarIsMissingOrShort) {
    put("save", std::string(0x20, 'x'));
    // The empty string stands for no sidecar at all and must come first, since the second pass
    // leaves its file behind. 107 bytes is one short of a full record, and such a file is ignored
    // as a whole.
    for (const std::string& sidecar : {std::string(), std::string(107, 'z')}) {
        if (!sidecar.empty()) writeFile(card() / ".meta_save", sidecar);
        const std::uint32_t before = pc_card_now();
        CardStatusRecord r;
        pc_card_read_status(&r, 0, "save");
        SidecarFields f;
        f.name = "save";
        f.length = 0x20;
        // The time cannot be predicted, so it is copied into the expected record and then bounded
        // by clock readings taken before and after the call.
        f.time = r.time;
        f.defaultLength = 0x20;
        EXPECT_EQ(record_bytes(r), sidecar_bytes(f)) << "sidecar of " << sidecar.size() << " bytes";
        EXPECT_GE(r.time, before);
        EXPECT_LE(r.time, pc_card_now());
        EXPECT_GT(r.time, 700000000u) << "seconds since 2000, not 1970";
        EXPECT_LT(r.time, 2000000000u);
    }
}

TEST_F(CardStore, StoredRecordIsKeptButNameAndLengthComeFromTheHost) {
    put("renamed", std::string(300, 'x'));
    // The name and length disagree with the host file on purpose. The default length 7 and the
    // 0xAB filler are equally odd but must survive, because only name and length are taken from
    // the host.
    SidecarFields stored{"original", 999, 42, std::string(4, '\0'), "zz", 5, 0, 5, 15, 6144, 0xAB, 7};
    writeFile(card() / ".meta_renamed", sidecar_bytes(stored));
    CardStatusRecord r;
    pc_card_read_status(&r, 0, "renamed");
    SidecarFields want = stored;
    want.name = "renamed";
    want.length = 300;
    want.game = "KRWP"; // a zero game code takes the disc's codes
    want.maker = "5Q";
    EXPECT_EQ(record_bytes(r), sidecar_bytes(want));

    // With a nonzero game code both stored codes are kept, including the maker "zz" that was
    // replaced above.
    stored.game = "ABCD";
    writeFile(card() / ".meta_renamed", sidecar_bytes(stored));
    pc_card_read_status(&r, 0, "renamed");
    // Reads six bytes from gameName on purpose: the two company bytes follow directly after the
    // four of the game code.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(r.gameName), 6), "ABCDzz");

    // A missing data file shows the unknown length.
    fs::remove(card() / "renamed");
    pc_card_read_status(&r, 0, "renamed");
    EXPECT_EQ(r.length, 0xFFFFFFFFu);
}

TEST_F(CardStore, WritesGrowWithZerosAndReplaceTheFileWhole) {
    put("f", "0123456789abcdef");
    // Offset 100 lies beyond the 16 old bytes, so the gap of 84 bytes is filled with zeros and the
    // file ends at 104.
    ASSERT_TRUE(pc_card_write_data(card(), "f", "WXYZ", 4, 100));
    std::string want = "0123456789abcdef" + std::string(84, '\0') + "WXYZ";
    EXPECT_EQ(read_bytes(card() / "f"), want);
    ASSERT_TRUE(pc_card_write_data(card(), "f", "ab", 2, 1));
    want.replace(1, 2, "ab");
    EXPECT_EQ(read_bytes(card() / "f"), want) << "a write never shortens the file";
    EXPECT_EQ(listed(), std::vector<std::string>{"f"});
    EXPECT_FALSE(fs::exists(card() / ".tmp_f"));
    // Writing needs an existing file; a missing one is reported as failure and is not created.
    EXPECT_FALSE(pc_card_write_data(card(), "missing", "x", 1, 0));
    EXPECT_FALSE(fs::exists(card() / "missing"));
}

// A write from the start that reaches the end leaves nothing of the old
// content: the file holds exactly the new bytes, at the old size or beyond.
TEST_F(CardStore, WritesOverTheWholeFileHoldJustTheNewBytes) {
    // The old file has 8 bytes, so the cases cover a write ending exactly at the old end and one
    // going 4 bytes past it.
    const struct {
        const char* data;
        std::size_t length;
    } cases[] = {{"ABCDEFGH", 8}, {"ABCDEFGHIJKL", 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        put("f", "01234567");
        ASSERT_TRUE(pc_card_write_data(card(), "f", c.data, c.length, 0));
        EXPECT_EQ(read_bytes(card() / "f"), std::string(c.data, c.length));
        EXPECT_FALSE(fs::exists(card() / ".tmp_f"));
    }
}

TEST_F(CardStore, FailedWritesLeaveTheOldContent) {
    put("f", "old data");
    SidecarFields f{"f", 8, 1, "KRWP", "5Q", 5, 0, 5, 15, 6144, 0, 8};
    writeFile(card() / ".meta_f", sidecar_bytes(f));
    // Occupy both temporary names with folders that cannot be replaced.
    writeFile(card() / ".tmp_f" / "x", "");
    // The file x keeps the folder from being empty, so neither a plain remove nor a rename over it
    // can clear the name.
    writeFile(card() / ".tmp_.meta_f" / "x", "");
    EXPECT_FALSE(pc_card_write_data(card(), "f", "new", 3, 0));
    EXPECT_EQ(read_bytes(card() / "f"), "old data");
    CardStatusRecord r;
    pc_card_read_status(&r, 0, "f");
    // Changes the record so that a write that got through despite the blocked temporary name would
    // show in the sidecar.
    r.commentAddr = 1;
    EXPECT_FALSE(pc_card_write_status(0, "f", r));
    EXPECT_EQ(read_bytes(card() / ".meta_f"), sidecar_bytes(f));
}

// The card holds 0x1000000 bytes and 127 entries. Files a and b take 100 + 200 bytes, exact sizes
// without rounding to blocks, and two entries, leaving 125. The sidecar's 108 bytes and the
// temporary file's 5000 are not charged.
TEST_F(CardStore, FreeSpaceCountsListedDataFilesOnly) {
    put("a", std::string(100, 'a'));
    put("b", std::string(200, 'b'));
    put(".meta_a", std::string(108, 'm'));
    put(".tmp_b", std::string(5000, 't'));
    std::uint32_t bytes = 0;
    std::int32_t entries = 0;
    pc_card_free_space(0, &bytes, &entries);
    EXPECT_EQ(bytes, 0x1000000u - 300);
    EXPECT_EQ(entries, 125);

    // Together with b the files now exceed the capacity by 200 bytes. The result must stop at 0,
    // as an unsigned subtraction would wrap to a huge free space.
    fs::resize_file(card() / "a", 0x1000000); // sparse
    pc_card_free_space(0, &bytes, &entries);
    EXPECT_EQ(bytes, 0u);
}

} // namespace
